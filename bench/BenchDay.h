// SPDX-License-Identifier: MIT
#pragma once
// The trading day every chart case draws: four line outputs over the 241
// one-minute bars, the same series for our panel and for the peer.
#include "RPCFormulaInstantResult.h"
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <QStringList>
#include <QVector>

#include <memory>

namespace Bench {

constexpr int dayBars = 241;
constexpr int lineOutputs = 4;

struct BenchDay
{
    QStringList names;                 // output names, as the legend shows them
    QVector<QVector<double>> values;   // per output, per bar
    QVector<qint64> times;             // bar times, ms since the epoch
};

// A seeded wandering day of `bars` bars (at most dayBars).
BenchDay makeDay(int bars = dayBars, unsigned seed = 7);
// Minute of the day of bar slot k over 9:30-11:30 and 13:01-15:00.
int minuteOfBar(int k);
qint64 barTime(int k);

std::shared_ptr<RPCFormulaMetaResult> makeMeta(const BenchDay& day);
std::shared_ptr<RPCFormulaResult> makeResult(const BenchDay& day);
std::shared_ptr<RPCFormulaInstantResult> makeBar(qint64 time, const QVector<double>& values);

} // namespace Bench
