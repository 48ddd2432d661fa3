// SPDX-License-Identifier: MIT
// The one decision on the chart cache, what a change asks of it, and the one
// decision on an update event, whether the newest bars are all that changed.
#include "indicator/CChartFrame.h"
#include "indicator/CachePolicy.h"

#include <QtTest>

using QV::CacheAction;
using QV::CacheChange;
using QV::CacheState;
using QV::CChartFrame;
using QV::ShownChart;

// Qt Test runs each _data slot first and then its test slot once per row, so the tables hold the
// rules and the test slots only call cacheAction or newestBarsOnly and compare. Rows start from a
// common baseline, built by settled or frameOf, and mostly change one field of it, so a failing
// row points at the field that decided. The metatype declarations let these types travel through
// the table columns. A new condition in either decision needs a row that differs from its baseline
// in that condition alone.
Q_DECLARE_METATYPE(CacheChange)
Q_DECLARE_METATYPE(CacheAction)
Q_DECLARE_METATYPE(CacheState)
Q_DECLARE_METATYPE(CChartFrame)

namespace {

// A cache of the panel's size, full, overlay short, every output on the shared axis.
CacheState settled()
{
    // The baseline has to permit an overlay in every field: one bar over the cache against a limit
    // of 15, nothing behind, no output on its own axis. Otherwise a row that spoils one field
    // would prove nothing about that field.
    CacheState s;
    s.exists = true;
    s.behind = false;
    s.barsOver = 1;
    s.maxBarsOver = 15;
    s.sharedAxisOnly = true;
    return s;
}

CChartFrame frameOf(quint64 version, QPair<double, double> axis, QSize size, qreal ratio = 1.0)
{
    // repaintDue and refitDue keep their defaults here; the rows about them set the flag on their
    // own copy.
    CChartFrame f;
    f.chartVersion = version;
    f.state.axis = axis;
    f.state.graphRect = QRect(QPoint(0, 0), size);
    f.state.pixelRatio = ratio;
    return f;
}

} // namespace

class TestCachePolicy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actionOfChange_data();
    void actionOfChange();
    void newestBarsOnly_data();
    void newestBarsOnly();
};

void TestCachePolicy::actionOfChange_data()
{
    QTest::addColumn<CacheChange>("change");
    QTest::addColumn<CacheState>("state");
    QTest::addColumn<CacheAction>("action");

    CacheState none = settled();
    // barsOver stays at 1, well inside the limit, so only the missing cache can turn the append
    // into a later repaint.
    none.exists = false;
    CacheState longOverlay = settled();
    longOverlay.barsOver = 16;
    CacheState atLimit = settled();
    // The limit is inclusive: 15 of 15 still gives Overlay, while 16 in longOverlay is the first
    // count that gives RepaintLater.
    atLimit.barsOver = 15;
    CacheState ownAxis = settled();
    ownAxis.sharedAxisOnly = false;
    CacheState behind = settled();
    behind.behind = true;

    // A renewed last bar adds nothing to the overlay's length, and even an output on its own axis
    // leaves it an Overlay. The same ownAxis state sends an append to RepaintLater below.
    QTest::newRow("renewal over any cache") << CacheChange::RenewedLastBar << ownAxis << CacheAction::Overlay;
    QTest::newRow("append, overlay short") << CacheChange::AppendedBars << settled() << CacheAction::Overlay;
    QTest::newRow("append, overlay at its limit") << CacheChange::AppendedBars << atLimit << CacheAction::Overlay;
    QTest::newRow("append, overlay past its limit") << CacheChange::AppendedBars << longOverlay << CacheAction::RepaintLater;
    QTest::newRow("append, no cache") << CacheChange::AppendedBars << none << CacheAction::RepaintLater;
    QTest::newRow("append, an output on its own axis") << CacheChange::AppendedBars << ownAxis << CacheAction::RepaintLater;
    QTest::newRow("range grew inside the axis") << CacheChange::RangeGrew << settled() << CacheAction::Overlay;
    QTest::newRow("range grew, own axis") << CacheChange::RangeGrew << ownAxis << CacheAction::RepaintLater;
    // Growth inside the axis keeps the scale and so the cached pixels; once the range is exceeded
    // the answer is Refit, even with an otherwise settled cache.
    QTest::newRow("range exceeded") << CacheChange::RangeExceeded << settled() << CacheAction::Refit;
    QTest::newRow("history") << CacheChange::History << settled() << CacheAction::RepaintLater;
    QTest::newRow("history that moved the shared range") << CacheChange::HistoryRange << settled() << CacheAction::Relayout;
    QTest::newRow("resize") << CacheChange::Resize << settled() << CacheAction::RepaintNow;
    QTest::newRow("pixel ratio") << CacheChange::PixelRatio << settled() << CacheAction::RepaintNow;
    QTest::newRow("theme") << CacheChange::Theme << settled() << CacheAction::RepaintNow;
    QTest::newRow("output hidden") << CacheChange::Visibility << settled() << CacheAction::RepaintNow;
    QTest::newRow("repaint asked for") << CacheChange::Requested << settled() << CacheAction::RepaintNow;
    QTest::newRow("results cleared") << CacheChange::Cleared << settled() << CacheAction::RefitNow;
    // Without any change the behind flag alone decides, so a cache that fell behind still gets its
    // repaint.
    QTest::newRow("quiet, cache behind") << CacheChange::Quiet << behind << CacheAction::RepaintLater;
    QTest::newRow("quiet, cache full") << CacheChange::Quiet << settled() << CacheAction::Nothing;
}

void TestCachePolicy::actionOfChange()
{
    QFETCH(CacheChange, change);
    QFETCH(CacheState, state);
    QFETCH(CacheAction, action);
    QCOMPARE(QV::cacheAction(change, state), action);
}

void TestCachePolicy::newestBarsOnly_data()
{
    QTest::addColumn<CChartFrame>("frame");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("only");

    // The upper end comes first in the pair. Axis and size must equal the literals in
    // newestBarsOnly(), or the row that expects true fails.
    const QPair<double, double> axis(100, -50);
    const QSize size(450, 228);
    CChartFrame repaintDue = frameOf(7, axis, size);
    repaintDue.repaintDue = true;
    CChartFrame refitDue = frameOf(7, axis, size);
    refitDue.refitDue = true;

    QTest::newRow("the chart on screen") << frameOf(7, axis, size) << size << true;
    QTest::newRow("another picture") << frameOf(8, axis, size) << size << false;
    QTest::newRow("another axis") << frameOf(7, qMakePair(120.0, -50.0), size) << size << false;
    QTest::newRow("another chart size") << frameOf(7, axis, QSize(450, 200)) << size << false;
    QTest::newRow("another pixel ratio") << frameOf(7, axis, size, 2.0) << size << false;
    // The frame itself matches the shown chart; only the area passed in differs, 200 high against
    // 228.
    QTest::newRow("a chart area of another size") << frameOf(7, axis, size) << QSize(450, 200) << false;
    QTest::newRow("a repaint due") << repaintDue << size << false;
    QTest::newRow("a refit due") << refitDue << size << false;
}

void TestCachePolicy::newestBarsOnly()
{
    QFETCH(CChartFrame, frame);
    QFETCH(QSize, area);
    QFETCH(bool, only);
    // The reference is fixed at version 7, axis 100 to -50, 450 x 228 and ratio 1, and each row's
    // frame is held against it.
    const ShownChart shown = ShownChart::of(frameOf(7, qMakePair(100.0, -50.0), QSize(450, 228)));
    QCOMPARE(QV::newestBarsOnly(shown, frame, area), only);
    // Nothing painted yet: all of it.
    QVERIFY(!QV::newestBarsOnly(ShownChart(), frame, area));
}

QTEST_GUILESS_MAIN(TestCachePolicy)
#include "tst_cachepolicy.moc"
