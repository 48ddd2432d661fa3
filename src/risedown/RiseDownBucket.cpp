// SPDX-License-Identifier: MIT
#include "risedown/RiseDownBucket.h"

namespace QV {

using namespace RiseDown;

namespace {

// Percent covered by one bar between the small moves and the outer bars.
int barWidthPercent(bool twentyPercent)
{
    return twentyPercent ? 2 : 1;
}

QString barName(int bar, bool twentyPercent)
{
    // With BarSmallFall at 10, outer is 9 on the 1 % scale and 18 on the 2 % scale.
    const int unit = barWidthPercent(twentyPercent);
    // The outer non-limit bars also hold the moves beyond them short of a limit.
    const int outer = (BarSmallFall - 1) * unit;
    // The limit bars and their neighbours come first: bars 0 and 1 would also pass the bar <=
    // BarSmallFall test below and be named as plain ranges.
    if (bar == BarLimitDown)
        return QStringLiteral("跌停");
    if (bar == BarLimitUp)
        return QStringLiteral("涨停");
    if (bar == BarLimitDown + 1)
        return QStringLiteral("跌 > %1%").arg(outer);
    if (bar == BarLimitUp - 1)
        return QStringLiteral("涨 > %1%").arg(outer);
    if (bar <= BarSmallFall) {
        // Falls count down towards the middle: bar 10 gives 0%~1%, bar 2 gives 8%~9%, or 16%~18%
        // on the wide scale.
        const int low = (BarSmallFall - bar) * unit;
        return QStringLiteral("跌 %1%~%2%").arg(low).arg(low + unit);
    }
    // Rises count up from the middle: bar 16 is 5 above BarSmallRise (11) and gives 5%~6%, or
    // 10%~12% on the wide scale.
    const int low = (bar - BarSmallRise) * unit;
    return QStringLiteral("涨 %1%~%2%").arg(low).arg(low + unit);
}

QString countName(int countIndex)
{
    switch (countIndex) {
    case CountRise:
        return QStringLiteral("涨");
    case CountLimitUp:
        return QStringLiteral("涨停");
    case CountFall:
        return QStringLiteral("跌");
    case CountLimitDown:
        return QStringLiteral("跌停");
    case CountFlat:
        return QStringLiteral("平");
    case CountSuspended:
        return QStringLiteral("停牌");
    default:
        return QString();
    }
}

QString boardName(int index)
{
    // Every index but BoardBrokenLimitUp gets the second name, so name() checks isValid() before
    // it calls this.
    return index == RiseDownBucket::BoardBrokenLimitUp ? QStringLiteral("炸板") : QStringLiteral("跌停打开");
}

} // namespace

bool RiseDownBucket::isValid() const
{
    if (kind == Bar)
        return index >= 0 && index < BarCount;
    // The bound is CountMaxBar, not CountTotal: the largest-bar figure is a count but has no
    // stocks of its own to list.
    if (kind == Count)
        return index >= 0 && index < CountMaxBar;
    if (kind == Board)
        return index >= 0 && index < BoardCount;
    return false;
}

QString RiseDownBucket::name(bool twentyPercent) const
{
    if (!isValid())
        return QString();
    if (kind == Board)
        return boardName(index);
    return kind == Bar ? barName(index, twentyPercent) : countName(index);
}

bool RiseDownBucket::isFall() const
{
    if (kind == Bar)
        return index <= BarSmallFall;
    if (kind == Board)
        return index == BoardOpenedLimitDown;
    return kind == Count && (index == CountFall || index == CountLimitDown);
}

QString riseDownBucketToolTip(const RiseDownBucket& bucket, bool twentyPercent, int stocks)
{
    // The two-argument arg() fills both places in one pass, so percent signs inside the bucket's
    // name are not taken for place markers.
    const QString text = QStringLiteral("%1: %2 只").arg(bucket.name(twentyPercent), QString::number(stocks));
    // An invalid board bucket has an empty name and gets no explanation either.
    if (bucket.kind != RiseDownBucket::Board || !bucket.isValid())
        return text;
    return text + (bucket.index == RiseDownBucket::BoardBrokenLimitUp ? QStringLiteral(" (触及涨停后打开)")
                                                                      : QStringLiteral(" (触及跌停后打开)"));
}

} // namespace QV
