// SPDX-License-Identifier: MIT
#include "risedown/CDrawRiseDownWidget.h"

#include "risedown/CRiseDownHistogramLayout.h"
#include "risedown/CRiseDownLadderModel.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "ScopedPainterSave.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace QV {

using namespace RiseDown;

namespace {

// Paints the shown group and answers what lies under the mouse. Painting, tooltips, cursor shape
// and clicks each derive their geometry from histogramLayout(), so a hit test agrees with what a
// paint at the same size draws. bucketAt() decides whether a position opens a stock list; tooltips
// fall back to the derived header figures, clicks to the ladder. The code reads the shown fields
// that refreshShown() fills and belongs on the GUI thread.
const char* const bgKey = "ic_clr_risedown_widget_bg";
const char* const grayKey = "ic_clr_risedown_widget_gray_text";
const char* const riseKey = "ic_clr_risedown_widget_rise";
const char* const downKey = "ic_clr_risedown_widget_down";

const QColor& color(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}

constexpr int baselineLeft = 10;
constexpr int baselineRightInset = 25;
constexpr int tickLength = 2;
// The tooltip of 最高 names the stocks of the highest height up to this many.
constexpr int highestNamesShown = 5;

// Gives the colour key for a header count: rise and limit-up share one, fall and limit-down
// another, and the remaining counts are gray.
const char* headerPen(int countIndex)
{
    switch (countIndex) {
    case CountRise:
    case CountLimitUp:
        return riseKey;
    case CountFall:
    case CountLimitDown:
        return downKey;
    default:
        return grayKey;
    }
}

// What the header shows of the group's ladder.
CRiseDownHistogramLayout::LadderFigures ladderFiguresOf(const RiseDownFigures& figures)
{
    // A figure whose source is absent keeps the struct's default.
    CRiseDownHistogramLayout::LadderFigures ladder;
    if (figures.ladder)
        ladder.highest = figures.ladder->highest();
    if (figures.previousLimitUp)
        ladder.previousLimitUpChange = figures.previousLimitUp->meanChange();
    return ladder;
}
} // namespace

CRiseDownHistogramLayout CDrawRiseDownWidget::histogramLayout() const
{
    // Built anew on each call from the current size and shown fields, so no cached geometry can go
    // stale after a resize or a group change.
    return CRiseDownHistogramLayout(size(), textFont, axisLabels, shownBars, shownCounts, dateLabel(),
                                    shownFigureSet.limitBoard, ladderFiguresOf(shownFigureSet));
}

QString CDrawRiseDownWidget::dateLabel() const
{
    return QStringLiteral("日期 %1").arg(showYesterday ? previousTradeDate : lastTradeDate);
}

RiseDownBucket CDrawRiseDownWidget::bucketAt(const QPoint& pos) const
{
    // One layout serves the three tests, tried in the order header counts, board figures, bars;
    // the first hit wins.
    const CRiseDownHistogramLayout layout = histogramLayout();
    const int count = layout.countAt(pos);
    // Index 0 is a real hit; a negative value means nothing is there.
    if (count >= 0)
        return RiseDownBucket::count(count);
    // The seal rate names no stocks of its own: 炸板 and 跌停打开 open a list.
    const int figure = layout.boardAt(pos);
    if (figure == CRiseDownHistogramLayout::BoardBrokenLimitUp)
        return RiseDownBucket::board(RiseDownBucket::BoardBrokenLimitUp);
    if (figure == CRiseDownHistogramLayout::BoardOpenedLimitDown)
        return RiseDownBucket::board(RiseDownBucket::BoardOpenedLimitDown);
    const int bar = layout.barAt(pos);
    // With no bar either, the default bucket is returned, which callers recognise by isValid().
    return bar >= 0 ? RiseDownBucket::bar(bar) : RiseDownBucket();
}

QString CDrawRiseDownWidget::toolTipAt(const QPoint& pos) const
{
    const RiseDownBucket bucket = bucketAt(pos);
    // Not a bucket that opens a list, but possibly a derived figure such as the seal rate, which
    // has a text of its own.
    if (!bucket.isValid())
        return figureToolTipAt(pos);
    // Stays 0 for a board bucket when the group has no limit-board data.
    int stocks = 0;
    if (bucket.kind == RiseDownBucket::Bar)
        stocks = shownBars.value(bucket.index, 0);
    else if (bucket.kind == RiseDownBucket::Count)
        stocks = shownCounts[bucket.index];
    else if (shownFigureSet.limitBoard)
        stocks = bucket.index == RiseDownBucket::BoardBrokenLimitUp ? shownFigureSet.limitBoard->brokenLimitUp
                                                                    : shownFigureSet.limitBoard->openedLimitDown;
    // No flag stores the scale, so it is recognised by comparing the labels with the
    // twenty-percent list.
    return riseDownBucketToolTip(bucket, axisLabels == twentyPercentLabels(), stocks);
}

QString CDrawRiseDownWidget::figureToolTipAt(const QPoint& pos) const
{
    switch (histogramLayout().boardAt(pos)) {
    case CRiseDownHistogramLayout::BoardSealRate:
        return sealRateToolTip();
    case CRiseDownHistogramLayout::BoardHighest:
        return highestToolTip();
    case CRiseDownHistogramLayout::BoardPreviousLimitUp:
        return previousLimitUpToolTip();
    default:
        return QString();
    }
}

QString CDrawRiseDownWidget::sealRateToolTip() const
{
    if (!shownFigureSet.limitBoard)
        return QString();
    const int limitUp = shownCounts[CountLimitUp];
    // Stocks that reached the limit are those still at it plus those that fell back: 45 and 15
    // make 60, shown as "涨停 45 / 触及涨停 60".
    const int reached = limitUp + shownFigureSet.limitBoard->brokenLimitUp;
    const std::optional<double> rate = riseDownSealRate(limitUp, shownFigureSet.limitBoard->brokenLimitUp);
    // Without a rate there is no text, and event() hides the tooltip.
    if (!rate)
        return QString();
    return QStringLiteral("封板率: %1% (涨停 %2 / 触及涨停 %3)")
        .arg(QString::number(*rate, 'f', 1), QString::number(limitUp), QString::number(reached));
}

QString CDrawRiseDownWidget::highestToolTip() const
{
    if (!shownFigureSet.ladder)
        return QString();
    const RiseDownLadder& ladder = *shownFigureSet.ladder;
    const int highest = ladder.highest();
    QStringList lines;
    // A height of 0 means no stock is on the ladder; the count is then given as 0 without indexing
    // heights.
    QString top = QStringLiteral("最高连板 %1板: %2 只")
                      .arg(ladderHeightText(highest), QString::number(highest > 0 ? ladder.heights[highest] : 0));
    if (highest > 0 && shownFigureSet.hasStocks()) {
        QStringList names;
        // The list holds row numbers into the shared stock table. With 7 valid rows the text names
        // 5 and ends in "…"; with exactly 5 there is no ellipsis, since the test comes before the
        // sixth name.
        for (int row : shownFigureSet.stocks->ladder[highest]) {
            if (names.size() == highestNamesShown) {
                names << QStringLiteral("…");
                break;
            }
            // A row outside the table is skipped and does not use up one of the five places.
            if (row >= 0 && row < shownFigureSet.table->size())
                names << shownFigureSet.table->name(row);
        }
        if (!names.isEmpty())
            top += QStringLiteral(" (%1)").arg(names.join(QStringLiteral("、")));
    }
    lines << top;
    lines << QStringLiteral("首板 %1 只 · 连板 %2 只 · 一字板 %3 只")
                 .arg(QString::number(ladder.first()), QString::number(ladder.consecutive()), QString::number(ladder.oneWord));
    QStringList rates;
    // Heights with no rate are left out, and if none has one the whole line is dropped.
    for (int height = 0; height < PromotionHeightCount; ++height) {
        const RiseDownPromotion& promotion = ladder.promotion[height];
        if (const std::optional<double> rate = promotion.rate())
            rates << QStringLiteral("%1 %2% (%3/%4)")
                         .arg(CRiseDownLadderModel::promotionName(height), QString::number(*rate, 'f', 1),
                              QString::number(promotion.promoted), QString::number(promotion.candidates));
    }
    if (!rates.isEmpty())
        lines << QStringLiteral("晋级率: ") + rates.join(QStringLiteral(" · "));
    return lines.join(QLatin1Char('\n'));
}

QString CDrawRiseDownWidget::previousLimitUpToolTip() const
{
    if (!shownFigureSet.previousLimitUp)
        return QString();
    const RiseDownPreviousLimitUp& previous = *shownFigureSet.previousLimitUp;
    const std::optional<double> mean = previous.meanChange();
    const std::optional<double> upShare = previous.upShare();
    // Both values are dereferenced below, so both must be present.
    if (!mean || !upShare)
        return QString();
    // One arg() call with several strings replaces the markers in a single pass, so a percent sign
    // inside an inserted value cannot be taken for a marker.
    return QStringLiteral("昨日涨停今日表现: %1 只\n平均涨跌幅 %2 · 上涨 %3 只 (%4%) · 跌超5% %5 只")
        .arg(QString::number(previous.count), CRiseDownHistogramLayout::signedPercent(*mean, 2), QString::number(previous.up),
             QString::number(*upShare, 'f', 1), QString::number(previous.belowMinus5));
}

bool CDrawRiseDownWidget::isLadderAt(const QPoint& pos) const
{
    return histogramLayout().boardAt(pos) == CRiseDownHistogramLayout::BoardHighest;
}

bool CDrawRiseDownWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        // Hiding explicitly removes the tip of the bar the mouse has just left.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Marks the event as handled, so the base class does not show a tooltip of its own.
        return true;
    }
    return UF::CBaseWidget::event(event);
}

void CDrawRiseDownWidget::mouseMoveEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseMoveEvent(event);
    // A pointing hand where a click opens a list.
    const bool opens = bucketAt(event->pos()).isValid() || isLadderAt(event->pos());
    setCursor(opens ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CDrawRiseDownWidget::mouseReleaseEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that got the press, even if the mouse has left it;
    // dragging out before letting go therefore cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->pos()))
        return;
    // The place of release decides, not that of the press.
    const RiseDownBucket bucket = bucketAt(event->pos());
    if (bucket.isValid())
        Q_EMIT sigBucketClicked(bucket.kind, bucket.index);
    else if (isLadderAt(event->pos()))
        Q_EMIT sigLadderClicked();
}

void CDrawRiseDownWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(0, 0, width(), height(), color(bgKey));
    painter.setPen(color(grayKey));
    painter.setFont(textFont);
    // Built once and handed to both helpers. It measures with textFont, the font just set on the
    // painter, so texts fit the rectangles computed for them.
    const CRiseDownHistogramLayout layout = histogramLayout();
    paintHeader(painter, layout);
    paintAxisAndBars(painter, layout);
}

void CDrawRiseDownWidget::paintHeader(QPainter& painter, const CRiseDownHistogramLayout& layout)
{
    UF::ScopedPainterSave state(&painter);
    const int align = Qt::AlignLeft | Qt::AlignVCenter;

    painter.setPen(color(grayKey));
    // An empty rectangle tells the painter to leave the text out; the date below follows the same
    // rule.
    if (!layout.captionRect().isEmpty())
        painter.drawText(layout.captionRect(), align, QStringLiteral("赚钱效应:空"));

    const QString date = dateLabel();
    const QRect dateRect = layout.dateRect(date);
    if (!dateRect.isEmpty())
        painter.drawText(dateRect, align, date);

    for (const CRiseDownHistogramLayout::HeaderText& text : layout.headerTexts()) {
        painter.setPen(color(headerPen(text.countIndex)));
        painter.drawText(text.rect, align, text.text);
    }
    // Derived figures in the gray of flat and suspended; a move in the colour of its side.
    for (const CRiseDownHistogramLayout::BoardText& text : layout.boardTexts()) {
        painter.setPen(color(text.side > 0 ? riseKey : text.side < 0 ? downKey : grayKey));
        painter.drawText(text.rect, align, text.text);
    }
}

void CDrawRiseDownWidget::paintAxisAndBars(QPainter& painter, const CRiseDownHistogramLayout& layout)
{
    UF::ScopedPainterSave state(&painter);
    const int y0 = layout.baselineY();
    // Integer division gives the centre of an odd count: with 11 positions mid is 5, so 0 to 4 are
    // falls and 6 to 10 rises.
    const int mid = layout.tickCount() / 2;
    // Pen of a position: fall left of the middle, rise right of it, gray on it.
    auto sidePen = [mid](int i) { return i < mid ? downKey : i > mid ? riseKey : grayKey; };

    painter.setPen(color(grayKey));
    painter.drawLine(baselineLeft, y0, width() - baselineRightInset, y0);
    for (int i = 0; i < layout.tickCount(); ++i)
        painter.drawLine(layout.tickX(i), y0, layout.tickX(i), y0 + tickLength);

    const int lastLabel = axisLabels.size() - 1;
    for (const CRiseDownHistogramLayout::Label& label : layout.labels()) {
        // The limit labels stand under their bars, the others at their ticks.
        const int position = label.index == 0 ? 0 : label.index == lastLabel ? layout.tickCount() - 1 : label.index + 1;
        painter.setPen(color(sidePen(position)));
        // This overload takes the text's baseline as y, not the top of a rectangle.
        painter.drawText(label.rect.left(), label.baseline, label.text);
    }

    const QVector<CRiseDownHistogramLayout::Bar>& bars = layout.bars();
    // The index doubles as the axis position, so the layout's bars must stay in axis order for the
    // colours to be right.
    for (int i = 0; i < bars.size(); ++i) {
        const CRiseDownHistogramLayout::Bar& bar = bars[i];
        // The middle position holds the small rises: rise-coloured.
        if (!bar.bar.isEmpty())
            painter.fillRect(bar.bar, color(i < mid ? downKey : riseKey));
        // A size of 0 or less means the number is omitted; the bar itself is already drawn.
        if (bar.numberPixelSize <= 0)
            continue;
        // Restores pen and font after each number, as the pixel size can differ from bar to bar.
        UF::ScopedPainterSave numberState(&painter);
        painter.setPen(color(sidePen(i)));
        painter.setFont(layout.fontAt(bar.numberPixelSize));
        // TextDontClip lets a number wider than its rectangle be drawn whole, centred over it.
        painter.drawText(bar.numberRect, Qt::AlignCenter | Qt::TextDontClip, bar.number);
    }
}

} // namespace QV
