// SPDX-License-Identifier: MIT
#pragma once
// The measuring harness: clocks, interleaved rounds of single iterations,
// summaries, and the result rows that make the table and the JSON file.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

namespace Bench {

// Monotonic wall clock and the calling thread's CPU clock, in ns.
double wallNs();
double threadCpuNs();

struct Summary
{
    int count = 0;
    double median = 0;
    double p10 = 0;
    double p90 = 0;
};
Summary summarize(std::vector<double> samples);

// One side of a comparison: an iteration returns the figure it measured
// (so a side may time only its own part, or read a CPU clock).
using Iteration = std::function<double()>;

// Runs the sides in rounds; each round runs `perRound` iterations of every
// side, in the order of the sides, reversed every other round, after
// `warmup` untimed iterations of each. Returns the samples of each side.
std::vector<std::vector<double>> interleave(const std::vector<Iteration>& sides, int rounds, int perRound, int warmup,
                                            const std::function<void()>& betweenRounds = {});

// One measured figure, its samples kept for the JSON file.
struct Figure
{
    QString unit;              // "µs", "ns/stock", "%", "ms", "MiB"
    std::vector<double> samples;
    Summary summary() const { return summarize(samples); }
    bool valid() const { return !samples.empty(); }
};

// One row of the table.
struct Row
{
    QString name;
    Figure ours;
    Figure peer;               // empty when there is no peer
    QString peerName;
    QString target;            // as printed; empty: a figure beside a judged row
    bool met = false;
    QString note;              // paint counts, shares, extra figures
    QJsonObject extra;         // further raw figures
};

QJsonObject toJson(const Row& row);
Row rowFromJson(const QJsonObject& object);
QString formatValue(double v);
QString formatFigure(const Figure& figure);
void printTable(const QVector<Row>& rows);

} // namespace Bench
