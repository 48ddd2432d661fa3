// SPDX-License-Identifier: MIT
// The series of one panel: what a live bar does to the stored bars and the
// ranges, and which live bars are refused.
#include "IndicatorTestSupport.h"
#include "indicator/CIndicatorSeries.h"

#include <QtTest>

using namespace IndicatorTest;
using QV::CIndicatorSeries;

// Lets QVariant carry the enum, which addColumn and QFETCH need for the rejection column; it has
// to stand at global scope and ahead of its first use.
Q_DECLARE_METATYPE(CIndicatorSeries::LiveRejection)

namespace {
const QRect chart(0, 0, 450, 228);
constexpr int dayBars = 241;

// Builds a record with one output "A" by copying what the helper pointers refer to; largest and
// smallest keep their default values.
RPCFormulaResultCache record(const QVector<double>& values)
{
    RPCFormulaResultCache r;
    r.meta = *meta({"A"});
    r.result = *result({values});
    return r;
}
} // namespace

// Each row stores an optional history, offers one live bar and checks the returned flags, the
// rejection reason, the bar count, the newest value and the recorded range together.
class TestIndicatorSeries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void liveBar_data();
    void liveBar();
};

void TestIndicatorSeries::liveBar_data()
{
    QTest::addColumn<bool>("stored");   // a history of bars 0..9, values 1..10
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("time");      // bar slot of the live bar
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("flags");
    QTest::addColumn<CIndicatorSeries::LiveRejection>("rejection");
    QTest::addColumn<int>("bars");
    QTest::addColumn<double>("last");   // the newest stored value

    using R = CIndicatorSeries::LiveRejection;
    const int append = CFormulaManager::ModeAppend;
    const int renew = CFormulaManager::ModeUpdateLast;
    const int repaint = CIndicatorSeries::MergeRepaint;
    const int grew = CIndicatorSeries::MergeRangeGrew;
    const int changed = CIndicatorSeries::MergeSeriesChanged;
    // The stored range is 1 to 10, so 5 adds bar 10 without widening it, while 50 in the next row
    // moves the upper bound and adds the grew flag.
    QTest::newRow("append inside the range") << true << append << 10 << 5.0 << (repaint | changed) << R::None << 11 << 5.0;
    QTest::newRow("append past the range") << true << append << 10 << 50.0 << (repaint | changed | grew) << R::None << 11
                                           << 50.0;
    QTest::newRow("renew inside the range") << true << renew << 9 << 4.0 << repaint << R::None << 10 << 4.0;
    QTest::newRow("renew past the range") << true << renew << 9 << -7.0 << (repaint | grew) << R::None << 10 << -7.0;
    // Append mode with the time of bar 9 replaces that bar: the count stays at 10 and the
    // series-changed flag is absent.
    QTest::newRow("append at the newest time renews") << true << append << 9 << 3.0 << repaint << R::None << 10 << 3.0;
    QTest::newRow("append older than the newest") << true << append << 4 << 3.0 << 0 << R::OlderBar << 10 << 10.0;
    // Without a stored history the key is unknown and the bar creates no entry, so zero bars
    // remain and the last column goes unread.
    QTest::newRow("no history yet") << false << append << 0 << 3.0 << 0 << R::UnknownKey << 0 << 0.0;
}

void TestIndicatorSeries::liveBar()
{
    QFETCH(bool, stored);
    QFETCH(int, mode);
    QFETCH(int, time);
    QFETCH(double, value);
    QFETCH(int, flags);
    QFETCH(CIndicatorSeries::LiveRejection, rejection);
    QFETCH(int, bars);
    QFETCH(double, last);

    CIndicatorSeries series(false);
    const CFormulaKey key(QStringLiteral("SH000300"), QStringLiteral("F"));
    if (stored)
        series.storeHistory(key, record({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), true, dayBars, chart);
    // Taken ahead of the live bar for the comparisons below; with no history this is the default
    // range, which a refused bar must leave as it is.
    const CIndicatorSeries::Range before = series.ranges().value(key);

    CIndicatorSeries::LiveRejection why = CIndicatorSeries::LiveRejection::None;
    QCOMPARE(series.takeLiveBar(key, mode, *bar(timeOfBar(time), {value}), dayBars, chart, why), flags);
    QCOMPARE(why, rejection);
    QCOMPARE(series.maxBarCount(), bars);
    if (bars > 0)
        QCOMPARE(series.results().value(key).result.values.first().last(), last);
    // The recorded range only ever widens, and the flag says when; the
    // shared range waits for a refit.
    const CIndicatorSeries::Range shared = series.valueRange();
    const CIndicatorSeries::Range after = series.ranges().value(key);
    QCOMPARE(series.valueRange(), shared);
    QCOMPARE(after != before, (flags & CIndicatorSeries::MergeRangeGrew) != 0);
    // first is the upper bound and second the lower, so widening raises first or lowers second: -7
    // turns (10, 1) into (10, -7).
    QVERIFY(after.first >= before.first && after.second <= before.second);
}

QTEST_GUILESS_MAIN(TestIndicatorSeries)
#include "tst_indicatorseries.moc"
