// SPDX-License-Identifier: MIT
#include "CTimeAxis.h"

#include "ExchangeTime.h"

#include <algorithm>

namespace QV {

namespace {
constexpr int minutesPerStep = 30;
constexpr int minutesPerDay = 24 * 60;
constexpr int closeInset = 2; // the close ends this far left of its tick
} // namespace

CTimeAxis::CTimeAxis(const Sessions& sessions, int bars)
{
    minutes.reserve(std::max(bars, 0));
    int session = 0;
    int k = 0; // slot within the session
    for (int i = 0; i < bars; ++i) {
        while (session < sessions.size() && k > sessions[session].second - sessions[session].first) {
            k = 0;
            ++session;
        }
        // Slots past the sessions read as no time, as before the day.
        minutes.append(session < sessions.size() ? sessions[session].first + k : 0);
        ++k;
    }
    // Steps: a session after the first starts one minute before its first
    // bar (13:01 counts from 13:00), so that its steps fall on the half hours.
    int m = 0;
    for (int i = 0; i < sessions.size(); ++i) {
        int s = sessions[i].first;
        const int e = sessions[i].second;
        const bool last = i == sessions.size() - 1;
        if (i == 0)
            walk.append(Step{0, Step::Open, true});
        else
            s -= 1;
        while (e - s > minutesPerStep) {
            m += minutesPerStep;
            walk.append(Step{m, Step::Inner, true});
            s += minutesPerStep;
        }
        if (e > s) {
            walk.append(Step{m + (e - s), last ? Step::Close : Step::SessionEnd, e - s == minutesPerStep});
            m += e - s;
        }
    }
}

int CTimeAxis::minuteAt(int index) const
{
    if (index < 0 || minutes.isEmpty())
        return 0;
    return minutes[std::min(index, int(minutes.size()) - 1)];
}

QDateTime CTimeAxis::timeAt(int index) const
{
    const int minute = minuteAt(index);
    return UF::ExchangeTime::at(UF::ExchangeTime::today(), QTime(minute / 60, minute % 60));
}

QString CTimeAxis::clockText(int index) const
{
    const int minute = minuteAt(index);
    if (minute < 0 || minute >= minutesPerDay)
        return QString(); // as an invalid clock time prints
    const QChar zero(QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minute / 60, 2, 10, zero).arg(minute % 60, 2, 10, zero);
}

QVector<int> CTimeAxis::gridX(const std::function<int(int)>& xAtBar) const
{
    QVector<int> xs;
    for (const Step& step : walk) {
        if (step.kind == Step::Inner || step.kind == Step::SessionEnd)
            xs.append(xAtBar(step.bar));
    }
    return xs;
}

CTimeAxis::Layout CTimeAxis::layOut(const QRect& strip, int leftMargin, const std::function<int(int)>& xAtBar,
                                    const std::function<int(const QString&)>& advance) const
{
    Layout layout;
    const int top = strip.top();
    const int h = strip.height();
    auto label = [&](int x, const QString& text) { layout.labels.append(Label{QRect(x, top, advance(text), h), text}); };

    // The open and the close first: they are what a trader reads the day by.
    int right = leftMargin;  // labels start at or after this
    int closeLeft = 0;       // and end before this (0: no close shown)
    Label close;
    bool hasClose = false;
    for (const Step& step : walk) {
        if (step.kind == Step::Open) {
            const QString text = clockText(step.bar);
            label(static_cast<int>(leftMargin + 1.0), text);
            right = leftMargin + advance(text) + labelGap;
        }
    }
    for (const Step& step : walk) {
        if (step.kind != Step::Close)
            continue;
        const QString text = clockText(step.bar);
        const int x = xAtBar(step.bar);
        const int w = advance(text);
        if (x - w >= right) {
            close = Label{QRect(x - w - closeInset, top, w, h), text};
            hasClose = true;
            closeLeft = x - w;
        }
    }
    for (const Step& step : walk) {
        const int x = xAtBar(step.bar);
        if (step.kind == Step::Open) {
            layout.ticks.append(leftMargin);
            continue;
        }
        // A session end short of a whole step shows neither tick nor label.
        if (step.kind == Step::SessionEnd && !step.wholeStep)
            continue;
        layout.ticks.append(x);
        if (step.kind == Step::Close)
            continue;
        const QString text = clockText(step.bar);
        const int half = advance(text) / 2;
        // Clear of the label before it and, with its gap, of the close.
        if (x - half >= right && (!hasClose || x + half + labelGap <= closeLeft)) {
            label(x - half, text);
            right = x + half + labelGap;
        }
    }
    if (hasClose)
        layout.labels.append(close);
    return layout;
}

} // namespace QV
