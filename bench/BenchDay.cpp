// SPDX-License-Identifier: MIT
#include "BenchDay.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <random>

namespace Bench {

namespace {
// Makes the test data of one day and packs it for the panel. Bar slots map to minutes of the day
// and then to timestamps; makeDay fills one random walk per output over those slots, and makeMeta
// and makeResult turn the same day into its description and its history, where output i reads
// column i. No state is kept between calls, so an equal seed and bar count give equal values.
constexpr int morningFirst = 9 * 60 + 30;
constexpr int morningBars = 121;          // 9:30 .. 11:30
constexpr int afternoonFirst = 13 * 60 + 1;
// Levels of the four series: counts of rising, falling, limit-up and limit-down stocks.
const double levels[lineOutputs] = {2600, 2100, 60, 12};
const double steps[lineOutputs] = {40, 35, 4, 1.5};
} // namespace

int minuteOfBar(int k)
{
    // Slot 120 is 570 + 120 = 690, or 11:30; slot 121 is 781 + 0, or 13:01, so the lunch break
    // takes no slots.
    return k < morningBars ? morningFirst + k : afternoonFirst + (k - morningBars);
}

qint64 barTime(int k)
{
    const int minute = minuteOfBar(k);
    return QDateTime(QDate::currentDate(), QTime(minute / 60, minute % 60)).toMSecsSinceEpoch();
}

BenchDay makeDay(int bars, unsigned seed)
{
    BenchDay day;
    day.names = QStringList{QStringLiteral("上涨家数"), QStringLiteral("下跌家数"), QStringLiteral("涨停家数"),
                            QStringLiteral("跌停家数")};
    // One generator feeds the series in turn, so another bar count also changes the noise of the
    // later series.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int i = 0; i < lineOutputs; ++i) {
        QVector<double> series(bars);
        double v = levels[i];
        for (int k = 0; k < bars; ++k) {
            // The walk keeps its fraction and only the stored value is rounded, so small steps are
            // not lost; the floor at zero keeps a count from going negative.
            v = std::max(0.0, v + steps[i] * noise(random));
            series[k] = double(qRound(v));
        }
        day.values.append(series);
    }
    for (int k = 0; k < bars; ++k)
        day.times.append(barTime(k));
    return day;
}

std::shared_ptr<RPCFormulaMetaResult> makeMeta(const BenchDay& day)
{
    auto meta = std::make_shared<RPCFormulaMetaResult>();
    for (int i = 0; i < day.names.size(); ++i) {
        RPCFormulaOutput o;
        o.name = day.names[i];
        o.style = 0;
        o.columns = {i};
        meta->outputs.append(o);
    }
    return meta;
}

std::shared_ptr<RPCFormulaResult> makeResult(const BenchDay& day)
{
    auto r = std::make_shared<RPCFormulaResult>();
    const int bars = day.times.size();
    r->times = day.times;
    r->barFlags = QVector<int>(bars, 1);
    for (int i = 0; i < day.values.size(); ++i) {
        r->values.append(day.values[i]);
        r->texts.append(QVector<QString>(bars));
        r->auxA.append(QVector<double>(bars, 0.0));
        r->auxB.append(QVector<double>(bars, 0.0));
        r->columnKinds.append(0);
        r->columnSeries.append(i);
    }
    return r;
}

std::shared_ptr<RPCFormulaInstantResult> makeBar(qint64 time, const QVector<double>& values)
{
    auto b = std::make_shared<RPCFormulaInstantResult>();
    b->time = time;
    b->values = values;
    b->texts = QVector<QString>(values.size());
    b->auxA = QVector<double>(values.size(), 0.0);
    b->auxB = QVector<double>(values.size(), 0.0);
    return b;
}

} // namespace Bench
