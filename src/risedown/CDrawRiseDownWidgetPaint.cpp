#include "risedown/CDrawRiseDownWidget.h"

#include "CSingletonT.h"
#include "CUiResource.h"
#include "ScopedPainterSave.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace QV {

using namespace RiseDown;

namespace {

const char* const bgKey = "ic_clr_risedown_widget_bg";
const char* const grayKey = "ic_clr_risedown_widget_gray_text";
const char* const riseKey = "ic_clr_risedown_widget_rise";
const char* const downKey = "ic_clr_risedown_widget_down";

const QColor& color(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}

// Margins and offsets of the layout.
constexpr int captionX = 5;
constexpr int captionY = 5;
constexpr int dateX = 20;
constexpr int dateGap = 15;
constexpr int headerRight = 20;
constexpr int headerGap = 15;
constexpr int headerUpperY = 5;
constexpr int headerLowerY = 20;
constexpr int baselineFromBottom = 35;
constexpr int baselineLeft = 10;
constexpr int baselineRightInset = 25;
constexpr int axisLeft = 10;
constexpr int axisRightInset = 10;
constexpr int tickLength = 2;
constexpr int labelGap = 5;
constexpr int barInset = 5;
constexpr int numberGap = 5;
// Smallest size a bar's count is shrunk to before it may spill over its bar.
constexpr int minNumberPixelSize = 7;
constexpr int barReserve = 45;
// The count header is two text rows plus this.
constexpr int headerPadding = 20;

} // namespace

void CDrawRiseDownWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(0, 0, width(), height(), color(bgKey));
    painter.setPen(color(grayKey));
    painter.setFont(textFont);
    const int fh = QFontMetrics(textFont).height();
    paintHeader(painter, fh);
    paintAxisAndBars(painter, fh);
}

void CDrawRiseDownWidget::paintHeader(QPainter& painter, int fh)
{
    ScopedPainterSave state(&painter);
    const QFontMetrics metrics(textFont);
    const int align = Qt::AlignLeft | Qt::AlignVCenter;

    const QString caption = QStringLiteral("赚钱效应:空");
    painter.setPen(color(grayKey));
    painter.drawText(QRect(captionX, captionY, metrics.horizontalAdvance(caption), fh), align, caption);

    const QString date = QStringLiteral("日期 %1").arg(showYesterday ? previousTradeDate : lastTradeDate);
    painter.drawText(QRect(dateX, fh + dateGap, metrics.horizontalAdvance(date), fh), align, date);

    struct Column
    {
        const char* pen;
        QString upper;
        QString lower;
    };
    const Column columns[] = {
        {riseKey, QStringLiteral("涨 %1").arg(QString::number(shownCounts[CountRise])),
         QStringLiteral("涨停 %1").arg(QString::number(shownCounts[CountLimitUp]))},
        {grayKey, QStringLiteral("平 %1").arg(QString::number(shownCounts[CountFlat])),
         QStringLiteral("停牌 %1").arg(QString::number(shownCounts[CountSuspended]))},
        {downKey, QStringLiteral("跌 %1").arg(QString::number(shownCounts[CountFall])),
         QStringLiteral("跌停 %1").arg(QString::number(shownCounts[CountLimitDown]))},
    };
    int right = width() - headerRight;
    for (const Column& column : columns) {
        const int columnWidth = std::max(metrics.horizontalAdvance(column.upper), metrics.horizontalAdvance(column.lower));
        const int x = right - columnWidth;
        painter.setPen(color(column.pen));
        painter.drawText(QRect(x, headerUpperY, columnWidth, fh), align, column.upper);
        painter.drawText(QRect(x, headerLowerY, columnWidth, fh), align, column.lower);
        right = x - headerGap;
    }
}

void CDrawRiseDownWidget::paintAxisAndBars(QPainter& painter, int fh)
{
    ScopedPainterSave state(&painter);
    const int W = width();
    const int H = height();
    const int y0 = H - baselineFromBottom;
    const int headerHeight = 2 * fh + headerPadding;

    painter.setPen(color(grayKey));
    painter.drawLine(baselineLeft, y0, W - baselineRightInset, y0);

    const int n = axisLabels.size();
    // The last tick stays at W - 10 at most, so the limit-up bar is whole.
    const int step = (W - axisLeft - axisRightInset) / (n + 1);
    const int mid = (n + 2) / 2;
    // The number box above each bar is one font height, whatever its text.
    const int room = std::max(0, H - barReserve - fh - headerHeight);
    const int maxBar = shownCounts[CountMaxBar];

    for (int i = 0; i <= n + 1; ++i) {
        const int x = axisLeft + i * step;
        painter.setPen(color(grayKey));
        painter.drawLine(x, y0, x, y0 + tickLength);

        if (i < mid)
            painter.setPen(color(downKey));
        else if (i > mid)
            painter.setPen(color(riseKey));

        if (i >= 1 && i <= n)
            painter.drawText(x, y0 + fh + labelGap, axisLabels.at(i - 1));

        if (i > n)
            continue;
        const int v = shownBars.value(i, 0);
        int h = 0;
        if (std::abs(v) > tolerance && maxBar > 0)
            h = static_cast<int>(static_cast<double>(v) / maxBar * room);
        painter.fillRect(x + barInset, H - baselineFromBottom - h, step - barInset, h,
                         color(i < mid ? downKey : riseKey));
        drawBarNumber(painter, QRect(x + barInset, H - baselineFromBottom - h - fh - numberGap, step - barInset, fh),
                      QString::number(v));
    }
}

void CDrawRiseDownWidget::drawBarNumber(QPainter& painter, const QRect& box, const QString& text) const
{
    const QFontMetrics metrics(painter.font());
    const int textWidth = metrics.horizontalAdvance(text);
    if (textWidth <= box.width() || box.width() <= 0) {
        painter.drawText(box, Qt::AlignCenter, text);
        return;
    }
    // A count wider than its bar (four digits on a narrow panel) is shrunk to
    // the bar rather than cut to a few unreadable digits.
    ScopedPainterSave state(&painter);
    QFont smaller = painter.font();
    const qreal scale = qreal(box.width()) / textWidth;
    if (smaller.pixelSize() > 0)
        smaller.setPixelSize(std::max(minNumberPixelSize, int(smaller.pixelSize() * scale)));
    else
        smaller.setPointSizeF(std::max(qreal(minNumberPixelSize), smaller.pointSizeF() * scale));
    painter.setFont(smaller);
    painter.drawText(box, Qt::AlignCenter | Qt::TextDontClip, text);
}

} // namespace QV
