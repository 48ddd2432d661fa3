// SPDX-License-Identifier: MIT
#include "BenchHarness.h"

#include <QJsonValue>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace Bench {

// Turns measured iterations into samples, a printed table and JSON. An iteration returns the
// number it measured, interleave collects these per side, and the samples then go into the figures
// of a row. Median and percentiles are worked out from the samples each time they are needed, so
// rows read back from JSON ignore the stored ones. No state is kept between calls.
double wallNs()
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// This clock stands still while the thread sleeps or waits, so the difference of two readings
// leaves out idle time; both must come from the same thread.
double threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

namespace {
// Needs ascending input. Interpolates between the two nearest ranks: for 10, 20, 30, 40 and q =
// 0.5, pos is 1.5 and the result is 20 + 10 * 0.5 = 25.
double quantile(const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0;
    const double pos = q * double(sorted.size() - 1);
    const std::size_t lo = std::size_t(std::floor(pos));
    // Clamped for q = 1 or a single sample, where lo is already the last index.
    const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - double(lo));
}
} // namespace

// Takes a copy to sort, so the caller's samples keep the order in which they were measured.
Summary summarize(std::vector<double> samples)
{
    Summary s;
    s.count = int(samples.size());
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.median = quantile(samples, 0.5);
    s.p10 = quantile(samples, 0.1);
    s.p90 = quantile(samples, 0.9);
    return s;
}

std::vector<std::vector<double>> interleave(const std::vector<Iteration>& sides, int rounds, int perRound, int warmup,
                                            const std::function<void()>& betweenRounds)
{
    std::vector<std::vector<double>> samples(sides.size());
    for (std::size_t s = 0; s < sides.size(); ++s) {
        for (int i = 0; i < warmup; ++i)
            sides[s]();
        samples[s].reserve(std::size_t(rounds * perRound));
    }
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            // With three sides, round 0 runs 0, 1, 2 and round 1 runs 2, 1, 0, so a slow drift
            // does not always hit the same side last.
            const std::size_t s = (r % 2 == 0) ? k : sides.size() - 1 - k;
            for (int i = 0; i < perRound; ++i)
                samples[s].push_back(sides[s]());
            // Runs after the batch of each side, so once per side in every round.
            if (betweenRounds)
                betweenRounds();
        }
    }
    return samples;
}

namespace {
QJsonObject figureJson(const Figure& f)
{
    QJsonObject o;
    const Summary s = f.summary();
    o["unit"] = f.unit;
    o["count"] = s.count;
    o["median"] = s.median;
    o["p10"] = s.p10;
    o["p90"] = s.p90;
    QJsonArray raw;
    for (double v : f.samples)
        raw.append(v);
    o["samples"] = raw;
    return o;
}

Figure figureFromJson(const QJsonObject& o)
{
    Figure f;
    f.unit = o["unit"].toString();
    for (const QJsonValue& v : o["samples"].toArray())
        f.samples.push_back(v.toDouble());
    return f;
}
} // namespace

QJsonObject toJson(const Row& row)
{
    QJsonObject o;
    o["name"] = row.name;
    o["ours"] = figureJson(row.ours);
    if (row.peer.valid()) {
        o["peer"] = figureJson(row.peer);
        o["peerName"] = row.peerName;
        const double p = row.peer.summary().median;
        // A peer median of zero gives 0 here, while the table prints a dash.
        o["ratio"] = p > 0 ? row.ours.summary().median / p : 0.0;
    }
    o["target"] = row.target;
    o["met"] = row.met;
    o["note"] = row.note;
    if (!row.extra.isEmpty())
        o["extra"] = row.extra;
    return o;
}

Row rowFromJson(const QJsonObject& o)
{
    Row row;
    row.name = o["name"].toString();
    row.ours = figureFromJson(o["ours"].toObject());
    if (o.contains("peer")) {
        row.peer = figureFromJson(o["peer"].toObject());
        row.peerName = o["peerName"].toString();
    }
    row.target = o["target"].toString();
    row.met = o["met"].toBool();
    row.note = o["note"].toString();
    row.extra = o["extra"].toObject();
    return row;
}

QString formatValue(double v)
{
    const double a = std::fabs(v);
    // The thresholds look at the unrounded value: 250.4 gives 250, 12.34 gives 12.3 and 0.5 gives
    // 0.50, but 99.96 gives 100.0.
    if (a >= 100)
        return QString::number(v, 'f', 0);
    if (a >= 10)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'f', 2);
}

QString formatFigure(const Figure& f)
{
    if (!f.valid())
        return QStringLiteral("—");
    const Summary s = f.summary();
    if (s.count == 1)
        return QStringLiteral("%1 %2").arg(formatValue(s.median), f.unit);
    // The arg() with several strings fills all places in one pass, so a percent sign in the unit
    // is not taken for a place marker.
    return QStringLiteral("%1 %2 (%3–%4)").arg(formatValue(s.median), f.unit, formatValue(s.p10), formatValue(s.p90));
}

void printTable(const QVector<Row>& rows)
{
    std::printf("\n| case | ours: median (p10–p90) | peer | ratio | target | met |\n|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        QString ratio = QStringLiteral("—");
        QString peer = QStringLiteral("—");
        if (r.peer.valid()) {
            peer = formatFigure(r.peer) + (r.peerName.isEmpty() ? QString() : QStringLiteral(", ") + r.peerName);
            const double p = r.peer.summary().median;
            if (p > 0) {
                const double q = r.ours.summary().median / p;
                // Below 0.1 the ratio gets two significant digits instead of two decimals: 0.034
                // stays 0.034 rather than 0.03.
                ratio = QStringLiteral("%1 ×").arg(q < 0.1 ? QString::number(q, 'g', 2) : QString::number(q, 'f', 2));
            }
        }
        const bool judged = !r.target.isEmpty();
        std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(r.name), qPrintable(formatFigure(r.ours)),
                    qPrintable(peer), qPrintable(ratio), judged ? qPrintable(r.target) : "—",
                    judged ? (r.met ? "yes" : "**no**") : "—");
    }
    std::printf("\nNotes:\n");
    for (const Row& r : rows) {
        if (!r.note.isEmpty())
            std::printf("- %s: %s\n", qPrintable(r.name), qPrintable(r.note));
    }
    std::fflush(stdout);
}

} // namespace Bench
