#include "risedown/CDrawRiseDownWidget.h"

#include "risedown/CRiseDownHistogramLayout.h"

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

} // namespace

CRiseDownHistogramLayout CDrawRiseDownWidget::histogramLayout() const
{
    return CRiseDownHistogramLayout(size(), textFont, axisLabels, shownBars, shownCounts, dateLabel(),
                                    shownFigureSet.limitBoard);
}

QString CDrawRiseDownWidget::dateLabel() const
{
    return QStringLiteral("日期 %1").arg(showYesterday ? previousTradeDate : lastTradeDate);
}

RiseDownBucket CDrawRiseDownWidget::bucketAt(const QPoint& pos) const
{
    const CRiseDownHistogramLayout layout = histogramLayout();
    const int count = layout.countAt(pos);
    if (count >= 0)
        return RiseDownBucket::count(count);
    // The seal rate names no stocks of its own: only 炸板 opens a list.
    if (layout.boardAt(pos) == CRiseDownHistogramLayout::BoardBrokenLimitUp)
        return RiseDownBucket::board(RiseDownBucket::BoardBrokenLimitUp);
    const int bar = layout.barAt(pos);
    return bar >= 0 ? RiseDownBucket::bar(bar) : RiseDownBucket();
}

QString CDrawRiseDownWidget::toolTipAt(const QPoint& pos) const
{
    const RiseDownBucket bucket = bucketAt(pos);
    if (!bucket.isValid())
        return sealRateToolTipAt(pos);
    int stocks = 0;
    if (bucket.kind == RiseDownBucket::Bar)
        stocks = shownBars.value(bucket.index, 0);
    else if (bucket.kind == RiseDownBucket::Count)
        stocks = shownCounts[bucket.index];
    else if (shownFigureSet.limitBoard)
        stocks = bucket.index == RiseDownBucket::BoardBrokenLimitUp ? shownFigureSet.limitBoard->brokenLimitUp
                                                                    : shownFigureSet.limitBoard->openedLimitDown;
    return riseDownBucketToolTip(bucket, axisLabels == twentyPercentLabels(), stocks);
}

QString CDrawRiseDownWidget::sealRateToolTipAt(const QPoint& pos) const
{
    if (histogramLayout().boardAt(pos) != CRiseDownHistogramLayout::BoardSealRate || !shownFigureSet.limitBoard)
        return QString();
    const int limitUp = shownCounts[CountLimitUp];
    const int reached = limitUp + shownFigureSet.limitBoard->brokenLimitUp;
    const std::optional<double> rate = riseDownSealRate(limitUp, shownFigureSet.limitBoard->brokenLimitUp);
    if (!rate)
        return QString();
    return QStringLiteral("封板率: %1% (涨停 %2 / 触及涨停 %3)")
        .arg(QString::number(*rate, 'f', 1), QString::number(limitUp), QString::number(reached));
}

bool CDrawRiseDownWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return UF::CBaseWidget::event(event);
}

void CDrawRiseDownWidget::mouseMoveEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseMoveEvent(event);
    // A pointing hand where a click opens a list.
    setCursor(bucketAt(event->pos()).isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CDrawRiseDownWidget::mouseReleaseEvent(QMouseEvent* event)
{
    UF::CBaseWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->pos()))
        return;
    const RiseDownBucket bucket = bucketAt(event->pos());
    if (bucket.isValid())
        Q_EMIT sigBucketClicked(bucket.kind, bucket.index);
}

void CDrawRiseDownWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(0, 0, width(), height(), color(bgKey));
    painter.setPen(color(grayKey));
    painter.setFont(textFont);
    const CRiseDownHistogramLayout layout = histogramLayout();
    paintHeader(painter, layout);
    paintAxisAndBars(painter, layout);
}

void CDrawRiseDownWidget::paintHeader(QPainter& painter, const CRiseDownHistogramLayout& layout)
{
    UF::ScopedPainterSave state(&painter);
    const int align = Qt::AlignLeft | Qt::AlignVCenter;

    painter.setPen(color(grayKey));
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
    // Derived figures, neither rise nor fall: in the gray of flat and suspended.
    painter.setPen(color(grayKey));
    for (const CRiseDownHistogramLayout::BoardText& text : layout.boardTexts())
        painter.drawText(text.rect, align, text.text);
}

void CDrawRiseDownWidget::paintAxisAndBars(QPainter& painter, const CRiseDownHistogramLayout& layout)
{
    UF::ScopedPainterSave state(&painter);
    const int y0 = layout.baselineY();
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
        painter.drawText(label.rect.left(), label.baseline, label.text);
    }

    const QVector<CRiseDownHistogramLayout::Bar>& bars = layout.bars();
    for (int i = 0; i < bars.size(); ++i) {
        const CRiseDownHistogramLayout::Bar& bar = bars[i];
        // The middle position holds the small rises: rise-coloured.
        if (!bar.bar.isEmpty())
            painter.fillRect(bar.bar, color(i < mid ? downKey : riseKey));
        if (bar.numberPixelSize <= 0)
            continue;
        UF::ScopedPainterSave numberState(&painter);
        painter.setPen(color(sidePen(i)));
        painter.setFont(layout.fontAt(bar.numberPixelSize));
        painter.drawText(bar.numberRect, Qt::AlignCenter | Qt::TextDontClip, bar.number);
    }
}

} // namespace QV
