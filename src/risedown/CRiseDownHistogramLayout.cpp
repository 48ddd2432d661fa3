// SPDX-License-Identifier: MIT
#include "risedown/CRiseDownHistogramLayout.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace QV {

using namespace RiseDown;

namespace {

constexpr int captionX = 5;
constexpr int captionY = 5;
constexpr int dateX = 20;
constexpr int dateGap = 15;
constexpr int headerRight = 20;
constexpr int headerGap = 15;
constexpr int headerUpperY = 5;
constexpr int headerLowerY = 20;
// The count header is two text rows plus this.
constexpr int headerPadding = 20;
constexpr int baselineFromBottom = 35;
constexpr int axisLeft = 10;
constexpr int axisRightInset = 10;
constexpr int labelGap = 5;
constexpr int barInset = 5;
constexpr int numberGap = 5;
// Below the baseline: the tick, the labels and their margin.
constexpr int barReserve = 45;
// Texts closer than this read as one ("-1" and "0" as "-10").
constexpr int minTextGap = 3;
// Neighbouring number boxes keep a text gap apart, so numbers centred in them do too.
constexpr int numberSlotGap = minTextGap;
// Label strides tried in turn; each divides the distance from the limit
// labels to "0", so those three stay whatever the stride.
constexpr int labelStrides[] = {1, 2, 5, 10};
constexpr double noValue = 0.00001;
// The date as wide as it gets, where the caller gives none.
const char* const widestDate = "日期 0000-00-00";

} // namespace

CRiseDownHistogramLayout::CRiseDownHistogramLayout(const QSize& size, const QFont& font, const QStringList& axisLabels,
                                                   const BarMap& bars, const std::array<int, CountTotal>& counts,
                                                   const QString& dateText, const std::optional<RiseDownLimitBoard>& board,
                                                   const LadderFigures& ladder)
    : widgetSize(size)
    , textFont(font)
{
    const QFontMetrics metrics(textFont);
    fh = metrics.height();
    header = 2 * fh + headerPadding;
    y0 = widgetSize.height() - baselineFromBottom;
    const int n = axisLabels.size();
    ticks = n + 2;
    // The last tick stays 10 pixels inside, so the limit-up bar is whole.
    stepWidth = std::max(0, (widgetSize.width() - axisLeft - axisRightInset) / (n + 1));
    layoutHeader(counts);
    layoutBoard(counts[CountLimitUp], board, ladder, dateText.isEmpty() ? QString::fromUtf8(widestDate) : dateText);
    layoutLabels(axisLabels);
    layoutBars(bars, counts[CountMaxBar]);
}

int CRiseDownHistogramLayout::tickX(int i) const
{
    return axisLeft + i * stepWidth;
}

QRect CRiseDownHistogramLayout::dateRect(const QString& dateText) const
{
    const QRect rect(dateX, fh + dateGap, QFontMetrics(textFont).horizontalAdvance(dateText), fh);
    // A narrow panel gives the header the room: the counts matter more.
    for (const HeaderText& text : headerList) {
        if (text.rect.adjusted(-headerGap, 0, 0, 0).intersects(rect))
            return QRect();
    }
    return rect;
}

void CRiseDownHistogramLayout::layoutHeader(const std::array<int, CountTotal>& counts)
{
    const QFontMetrics metrics(textFont);
    struct Column
    {
        int upper;
        int lower;
        const char* upperText;
        const char* lowerText;
    };
    // From the right edge leftwards: rise, flat, fall.
    const Column columns[] = {
        {CountRise, CountLimitUp, "涨 %1", "涨停 %1"},
        {CountFlat, CountSuspended, "平 %1", "停牌 %1"},
        {CountFall, CountLimitDown, "跌 %1", "跌停 %1"},
    };
    int right = widgetSize.width() - headerRight;
    for (const Column& column : columns) {
        const QString upper = QString::fromUtf8(column.upperText).arg(QString::number(counts[column.upper]));
        const QString lower = QString::fromUtf8(column.lowerText).arg(QString::number(counts[column.lower]));
        const int columnWidth = std::max(metrics.horizontalAdvance(upper), metrics.horizontalAdvance(lower));
        const int x = right - columnWidth;
        headerList.append({column.upper, upper, QRect(x, headerUpperY, columnWidth, fh)});
        headerList.append({column.lower, lower, QRect(x, headerLowerY, columnWidth, fh)});
        right = x - headerGap;
    }
    const QString captionText = QStringLiteral("赚钱效应:空");
    caption = QRect(captionX, captionY, metrics.horizontalAdvance(captionText), fh);
    for (const HeaderText& text : headerList) {
        // As far from the counts as the count columns are from each other.
        if (text.rect.adjusted(-headerGap, 0, 0, 0).intersects(caption))
            caption = QRect();
    }
}

QString CRiseDownHistogramLayout::boardText(int figure, int limitUp, const RiseDownLimitBoard& board)
{
    if (figure == BoardBrokenLimitUp)
        return QStringLiteral("炸板 %1").arg(QString::number(board.brokenLimitUp));
    if (figure == BoardOpenedLimitDown)
        return QStringLiteral("跌停打开 %1").arg(QString::number(board.openedLimitDown));
    const std::optional<double> rate = riseDownSealRate(limitUp, board.brokenLimitUp);
    return rate ? QStringLiteral("封板率 %1%").arg(QString::number(*rate, 'f', 0)) : QString();
}

QString CRiseDownHistogramLayout::highestText(int boards)
{
    return QStringLiteral("最高 %1板").arg(ladderHeightText(boards));
}

QString CRiseDownHistogramLayout::previousLimitUpText(double meanChange)
{
    return QStringLiteral("昨涨停 %1").arg(signedPercent(meanChange, 1));
}

QString CRiseDownHistogramLayout::signedPercent(double percent, int decimals)
{
    const QString digits = QString::number(std::abs(percent), 'f', decimals);
    // Rounded to nothing reads level, never "-0.0%".
    if (QString::number(0.0, 'f', decimals) == digits)
        return digits + QLatin1Char('%');
    return (percent > 0 ? QLatin1Char('+') : QLatin1Char('-')) + digits + QLatin1Char('%');
}

const CRiseDownHistogramLayout::BoardText* CRiseDownHistogramLayout::boardText(int figure) const
{
    for (const BoardText& text : boardList) {
        if (text.figure == figure)
            return &text;
    }
    return nullptr;
}

void CRiseDownHistogramLayout::layoutBoard(int limitUp, const std::optional<RiseDownLimitBoard>& board,
                                           const LadderFigures& ladder, const QString& dateText)
{
    const QFontMetrics metrics(textFont);
    // Columns from the counts leftwards, each an upper and a lower text
    // (either may be empty). Where they do not all fit, the one of the least
    // weight goes first: 跌停打开, then the ladder, then the board itself.
    struct Column
    {
        BoardText upper;
        BoardText lower;
        int weight;
    };
    enum Weight { WeightOpened = 0, WeightLadder = 1, WeightBoard = 2 };
    auto figureText = [](int figure, const QString& text, int side = 0) {
        BoardText board;
        board.figure = figure;
        board.text = text;
        board.side = side;
        return board;
    };
    QVector<Column> columns;
    if (board) {
        columns.append(Column{figureText(BoardBrokenLimitUp, boardText(BoardBrokenLimitUp, limitUp, *board)),
                              figureText(BoardSealRate, boardText(BoardSealRate, limitUp, *board)), WeightBoard});
        columns.append(Column{figureText(BoardOpenedLimitDown, boardText(BoardOpenedLimitDown, limitUp, *board)), BoardText(),
                              WeightOpened});
    }
    if (ladder.highest || ladder.previousLimitUpChange) {
        Column column{BoardText(), BoardText(), WeightLadder};
        if (ladder.highest)
            column.upper = figureText(BoardHighest, highestText(*ladder.highest));
        if (ladder.previousLimitUpChange) {
            const QString text = previousLimitUpText(*ladder.previousLimitUpChange);
            // Coloured as it reads: a change rounded to 0.0% is level.
            const int side = text.contains(QLatin1Char('+')) ? 1 : text.contains(QLatin1Char('-')) ? -1 : 0;
            column.lower = figureText(BoardPreviousLimitUp, text, side);
        }
        columns.append(column);
    }

    int countsLeft = widgetSize.width() - headerRight;
    for (const HeaderText& text : headerList)
        countsLeft = std::min(countsLeft, text.rect.left() - headerGap);
    const QRect date = dateRect(dateText);
    while (!columns.isEmpty()) {
        QVector<BoardText> placed;
        int right = countsLeft;
        bool fits = true;
        for (Column& column : columns) {
            const int columnWidth = std::max(metrics.horizontalAdvance(column.upper.text), metrics.horizontalAdvance(column.lower.text));
            const QRect rect(right - columnWidth, headerUpperY, columnWidth, headerLowerY - headerUpperY + fh);
            const QRect reserved = rect.adjusted(-headerGap, 0, 0, 0);
            fits = fits && rect.left() >= 0 && (caption.isEmpty() || !reserved.intersects(caption))
                   && (date.isEmpty() || !reserved.intersects(date));
            if (!column.upper.text.isEmpty()) {
                column.upper.rect = QRect(rect.left(), headerUpperY, columnWidth, fh);
                placed.append(column.upper);
            }
            if (!column.lower.text.isEmpty()) {
                column.lower.rect = QRect(rect.left(), headerLowerY, columnWidth, fh);
                placed.append(column.lower);
            }
            right = rect.left() - headerGap;
        }
        if (fits) {
            boardList = placed;
            return;
        }
        const auto lightest = std::min_element(columns.begin(), columns.end(),
                                               [](const Column& a, const Column& b) { return a.weight < b.weight; });
        columns.erase(lightest);
    }
}

void CRiseDownHistogramLayout::layoutLabels(const QStringList& axisLabels)
{
    const QFontMetrics metrics(textFont);
    const int n = axisLabels.size();
    if (n == 0)
        return;
    const int baseline = y0 + fh + labelGap;
    const int barCentreOffset = barInset + (stepWidth - barInset) / 2;
    QVector<Label> all;
    for (int i = 0; i < n; ++i) {
        // Label i names the tick between bar i and bar i + 1; the limit
        // labels name the limit bars themselves and stand under them.
        int centre = tickX(i + 1);
        if (i == 0)
            centre = tickX(0) + barCentreOffset;
        else if (i == n - 1)
            centre = tickX(n) + barCentreOffset;
        const QString& text = axisLabels.at(i);
        const int w = metrics.horizontalAdvance(text);
        all.append({i, text, QRect(centre - w / 2, baseline - metrics.ascent(), w, fh), baseline});
    }
    const int middle = n / 2;
    for (int candidate : labelStrides) {
        stride = candidate;
        shownLabels.clear();
        for (const Label& label : all) {
            if (label.index == 0 || label.index == n - 1 || (label.index - middle) % stride == 0)
                shownLabels.append(label);
        }
        bool apart = true;
        for (int i = 1; i < shownLabels.size() && apart; ++i)
            apart = shownLabels[i - 1].rect.right() + minTextGap < shownLabels[i].rect.left();
        if (apart)
            break;
    }
}

int CRiseDownHistogramLayout::basePixelSize() const
{
    return textFont.pixelSize() > 0 ? textFont.pixelSize() : QFontInfo(textFont).pixelSize();
}

QFont CRiseDownHistogramLayout::fontAt(int pixelSize) const
{
    QFont font = textFont;
    font.setPixelSize(pixelSize);
    return font;
}

void CRiseDownHistogramLayout::layoutBars(const BarMap& bars, int maxBar)
{
    // All numbers share one size: the largest that shows every number, else
    // the one that shows the most (the larger on a tie), never below the
    // smallest readable size.
    BarLayout best = barsAt(bars, maxBar, 0);
    for (int size = basePixelSize(); size >= minNumberPixelSize; --size) {
        BarLayout candidate = barsAt(bars, maxBar, size);
        if (candidate.shown > best.shown) {
            best = std::move(candidate);
            if (best.shown == int(best.bars.size()))
                break;
        }
    }
    barList = best.bars;
    room = best.room;
    withNumbers = best.pixelSize > 0;
    numberSize = best.pixelSize;
}

CRiseDownHistogramLayout::BarLayout CRiseDownHistogramLayout::barsAt(const BarMap& bars, int maxBar, int pixelSize) const
{
    BarLayout layout;
    const int numberHeight = pixelSize > 0 ? QFontMetrics(fontAt(pixelSize)).height() : 0;
    // Numbers sit in a row of their height above each bar. When that leaves
    // the bars less than a row themselves, the numbers go instead.
    const int roomWithNumbers = widgetSize.height() - barReserve - numberHeight - header;
    if (pixelSize > 0 && roomWithNumbers < numberHeight)
        return layout;
    layout.pixelSize = pixelSize;
    layout.room = std::max(0, pixelSize > 0 ? roomWithNumbers : widgetSize.height() - baselineFromBottom - numberGap - header);

    const int slotTop = header;
    const int barWidth = std::max(0, stepWidth - barInset);
    for (int i = 0; i < ticks - 1; ++i) {
        const int x = tickX(i);
        Bar bar;
        bar.value = bars.value(i, 0);
        int h = 0;
        if (std::abs(bar.value) > noValue && maxBar > 0)
            h = static_cast<int>(static_cast<double>(bar.value) / maxBar * layout.room);
        if (h > 0)
            bar.bar = QRect(x + barInset, y0 - h, barWidth, h);
        bar.slot = QRect(x + barInset, slotTop, barWidth, std::max(0, y0 - slotTop));
        bar.number = QString::number(bar.value);
        layout.bars.append(bar);
    }
    if (pixelSize > 0)
        layout.shown = placeNumbers(layout.bars, pixelSize);
    return layout;
}

int CRiseDownHistogramLayout::placeNumbers(QVector<Bar>& barsToNumber, int pixelSize) const
{
    // Each number is centred over its bar, a gap above it; where it is wider
    // than the slot it stands over the neighbours if they leave room. The
    // larger bars choose first, so the smallest bars' numbers are the ones
    // left out, and no two numbers ever touch.
    const QFontMetrics metrics(fontAt(pixelSize));
    QVector<int> order(barsToNumber.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&barsToNumber](int a, int b) { return barsToNumber[a].value > barsToNumber[b].value; });
    int shown = 0;
    for (int i : order) {
        Bar& bar = barsToNumber[i];
        const int top = bar.bar.isEmpty() ? y0 : bar.bar.top();
        const int w = metrics.horizontalAdvance(bar.number);
        const int centre = bar.slot.left() + bar.slot.width() / 2;
        const int slotWidth = std::max(0, stepWidth - numberSlotGap);
        const int boxWidth = std::max(w, slotWidth);
        const QRect rect(centre - boxWidth / 2, top - numberGap - metrics.height(), boxWidth, metrics.height());
        const QRect text(rect.left() + (rect.width() - w) / 2, rect.top(), w, rect.height());
        if (text.left() < 0 || text.right() >= widgetSize.width() || rect.top() < header)
            continue;
        bool free = true;
        for (int j = 0; j < barsToNumber.size() && free; ++j) {
            if (j == i)
                continue;
            const Bar& other = barsToNumber[j];
            if (other.bar.intersects(text))
                free = false;
            else if (other.numberPixelSize > 0 && other.numberText.intersects(text.adjusted(-minTextGap, 0, minTextGap, 0)))
                free = false;
        }
        if (!free)
            continue;
        bar.numberRect = rect;
        bar.numberText = text;
        bar.numberPixelSize = pixelSize;
        ++shown;
    }
    return shown;
}

int CRiseDownHistogramLayout::barAt(const QPoint& pos) const
{
    for (int i = 0; i < barList.size(); ++i) {
        if (barList[i].slot.contains(pos))
            return i;
    }
    return -1;
}

int CRiseDownHistogramLayout::boardAt(const QPoint& pos) const
{
    // As with the counts, the lower row wins where the two overlap.
    for (int i = boardList.size() - 1; i >= 0; --i) {
        if (boardList[i].rect.contains(pos))
            return boardList[i].figure;
    }
    return -1;
}

int CRiseDownHistogramLayout::countAt(const QPoint& pos) const
{
    // The two rows of a column overlap by a few pixels: the lower one wins there.
    for (int i = headerList.size() - 1; i >= 0; --i) {
        if (headerList[i].rect.contains(pos))
            return headerList[i].countIndex;
    }
    return -1;
}

} // namespace QV
