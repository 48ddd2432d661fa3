// SPDX-License-Identifier: MIT
#pragma once
// The time axis of a trading day: the sessions walked once, into the minute
// of every bar slot and the steps of the axis (the open, a step every half
// hour, each session's end, the close). The grid, the clock texts and the
// labels of the strip are read from them; nothing walks the sessions again.
#include <QDateTime>
#include <QPair>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

namespace QV {

class CTimeAxis
{
public:
    using Sessions = QVector<QPair<int, int>>; // (first minute, last minute) of each session

    // One step of the axis: a tick, and a label where there is room.
    struct Step
    {
        enum Kind {
            Open,       // the first bar
            Inner,      // half an hour on
            SessionEnd, // a session other than the last ends
            Close,      // the last bar of the day
        };
        int bar = 0;
        Kind kind = Inner;
        bool wholeStep = true; // a session end half an hour after the step before it
    };
    struct Label
    {
        QRect rect;   // the label's advance over the strip's height
        QString text; // the clock time shown
    };
    struct Layout
    {
        QVector<Label> labels; // left to right
        QVector<int> ticks;    // x of each tick
    };

    static constexpr int labelGap = 48; // free pixels between labels

    CTimeAxis() = default;
    CTimeAxis(const Sessions& sessions, int barCount);

    int barCount() const { return minutes.size(); }
    const QVector<Step>& steps() const { return walk; }
    // The minute of the day of bar `index`: the close beyond the day, 0 before it.
    int minuteAt(int index) const;
    // The bar's slot on the exchange's clock, on its trading date.
    QDateTime timeAt(int index) const;
    // timeAt(index) as "hh:mm", without building a date.
    QString clockText(int index) const;

    // x of each dotted grid line: every step but the open and the close.
    QVector<int> gridX(const std::function<int(int)>& xAtBar) const;
    // The labels and ticks of a strip: the open and the close are placed
    // first, the other steps' labels only where they keep clear of them and
    // of each other.
    Layout layOut(const QRect& strip, int leftMargin, const std::function<int(int)>& xAtBar,
                  const std::function<int(const QString&)>& advance) const;

private:
    QVector<int> minutes; // by bar slot
    QVector<Step> walk;
};

} // namespace QV
