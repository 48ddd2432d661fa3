// SPDX-License-Identifier: MIT
// What the renderer leaves in the cache and what the newest-bar overlay
// draws over it: together every bar once, whatever the cache holds.
#include "IndicatorTestSupport.h"
#include "indicator/CChartRenderer.h"

#include <QtTest>

#include <functional>

using namespace IndicatorTest;
using QV::CChartRenderer;

// Compares pictures and bar numbers rather than a chart on screen. The axis column cases paint the
// same state with a renderer that has painted before and with a new one, and require equal images.
// The other cases need no painting: they check the static functions that say how far the cache
// reaches, from which bar the overlay starts and which strip of the chart it covers. A full
// repaint leaves the two newest bars out of fullCacheThrough, and overlayFrom steps back one bar
// from what the cache holds so that the two parts join.
class TestChartRenderer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cacheAndOverlay_data();
    void cacheAndOverlay();
    void overlayBand_data();
    void overlayBand();
    void keptAxisColumnEqualsAFreshOne_data();
    void keptAxisColumnEqualsAFreshOne();
};

namespace {
using StateChange = std::function<void(QV::CChartRenderState&)>;
} // namespace
// Lets a table column carry a function. The macro has to stand at global scope, which is why the
// unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(StateChange)

namespace {

QV::CChartRenderState axisState()
{
    QV::CChartRenderState state;
    state.type = QV::PanelRiseDown;
    state.graphRect = QRect(0, 0, 300, 160);
    state.leftMargin = 60;
    state.barCount = 241;
    state.plotWidth = 230;
    state.axis = qMakePair(2.0, -2.0);
    // Positions follow the axis: 4.0 of range over 160 px is 40 px per unit, so 1.0 lies at y 40
    // and -1.0 at 120. The bottom value -2.0 gets no tick.
    state.yTicks = {{2.0, 0}, {1.0, 40}, {0.0, 80}, {-1.0, 120}};
    state.background = QColor(20, 20, 24);
    state.border = QColor(70, 70, 80);
    state.grid = QColor(50, 50, 60);
    state.axisSingle = QColor(200, 200, 200);
    state.axisRise = QColor(230, 60, 60);
    state.axisFall = QColor(60, 200, 90);
    state.axisMiddle = QColor(190, 190, 190);
    state.axisFont = QFont(QStringLiteral("Noto Sans CJK SC"), 9);
    return state;
}

QImage paintedCache(const CChartRenderer& renderer, const QV::CChartRenderState& state)
{
    // The image is sized in device pixels, 600 x 320 at ratio 2, and the ratio set on it lets the
    // renderer go on using chart coordinates. It is not filled beforehand, so images compare equal
    // only if paintCache covers every pixel.
    QImage image(state.graphRect.size() * state.pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(state.pixelRatio);
    renderer.paintCache(image, state, state.graphRect, nullptr);
    return image;
}
} // namespace

// Each row changes something the axis column may depend on, while "nothing" covers plain reuse. A
// new input to the column's painting needs a row here, or a stale column would go unnoticed.
void TestChartRenderer::keptAxisColumnEqualsAFreshOne_data()
{
    QTest::addColumn<StateChange>("change");
    QTest::newRow("nothing") << StateChange([](QV::CChartRenderState&) {});
    QTest::newRow("another range") << StateChange([](QV::CChartRenderState& s) {
        s.yTicks = {{3.5, 0}, {1.75, 40}, {0.0, 80}, {-1.75, 120}};
    });
    QTest::newRow("ticks moved") << StateChange([](QV::CChartRenderState& s) {
        // The values stay and only their positions move, the reverse of the row before; a column
        // matched by its values alone would fail here.
        s.yTicks = {{2.0, 0}, {1.0, 35}, {0.0, 70}, {-1.0, 105}};
    });
    QTest::newRow("one label") << StateChange([](QV::CChartRenderState& s) { s.yTicks = {{0.0, 80}}; });
    QTest::newRow("percent panel") << StateChange([](QV::CChartRenderState& s) { s.type = QV::PanelScaleVane; });
    QTest::newRow("rise colour") << StateChange([](QV::CChartRenderState& s) { s.axisRise = Qt::yellow; });
    QTest::newRow("fall colour") << StateChange([](QV::CChartRenderState& s) { s.axisFall = Qt::cyan; });
    QTest::newRow("middle colour") << StateChange([](QV::CChartRenderState& s) { s.axisMiddle = Qt::magenta; });
    QTest::newRow("single colour") << StateChange([](QV::CChartRenderState& s) {
        // This row differs from "one label" only in axisSingle, so it isolates that colour.
        s.yTicks = {{0.0, 80}};
        s.axisSingle = Qt::blue;
    });
    QTest::newRow("ground") << StateChange([](QV::CChartRenderState& s) { s.background = QColor(240, 240, 240); });
    QTest::newRow("outline") << StateChange([](QV::CChartRenderState& s) { s.border = Qt::red; });
    QTest::newRow("font") << StateChange([](QV::CChartRenderState& s) { s.axisFont.setPointSize(12); });
    QTest::newRow("taller") << StateChange([](QV::CChartRenderState& s) { s.graphRect.setHeight(200); });
    // 40 px is less than the left margin of 60, so the column is wider than the whole chart.
    QTest::newRow("narrower than the column") << StateChange([](QV::CChartRenderState& s) { s.graphRect.setWidth(40); });
    QTest::newRow("ratio 2") << StateChange([](QV::CChartRenderState& s) { s.pixelRatio = 2; });
}

// The column kept from the paint before shows what a renderer that never
// painted would.
void TestChartRenderer::keptAxisColumnEqualsAFreshOne()
{
    QFETCH(StateChange, change);
    CChartRenderer kept;
    // This first paint gives the renderer a column to keep; without it both renderers would be
    // fresh and the comparison would prove nothing.
    paintedCache(kept, axisState());
    QV::CChartRenderState next = axisState();
    change(next);
    const QImage again = paintedCache(kept, next);
    CChartRenderer fresh;
    QCOMPARE(again, paintedCache(fresh, next));
}

// A full repaint reaches bar count - 2: 1 for three bars, 239 for 241. With two bars that would be
// 0, but the answer is -1, nothing cached. The overlay starts one bar before the cache's last: 239
// gives 238, 234 gives 233, and it never starts below 0.
void TestChartRenderer::cacheAndOverlay_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("cachedThrough"); // -2: as a full repaint leaves it
    QTest::addColumn<int>("through");
    QTest::addColumn<int>("overlayFrom");
    QTest::newRow("no bars") << 0 << -2 << -1 << 0;
    QTest::newRow("two bars: all in the overlay") << 2 << -2 << -1 << 0;
    QTest::newRow("three bars") << 3 << -2 << 1 << 0;
    QTest::newRow("a full day") << 241 << -2 << 239 << 238;
    // Bars appended since the cache was painted: the overlay starts where it ends.
    QTest::newRow("cache five bars behind") << 241 << 234 << 239 << 233;
    // -1 is a real state, a cache holding no bars, which is why the marker for a full repaint is
    // -2.
    QTest::newRow("cache of an empty chart") << 241 << -1 << 239 << 0;
}

void TestChartRenderer::cacheAndOverlay()
{
    QFETCH(int, bars);
    QFETCH(int, cachedThrough);
    QFETCH(int, through);
    QFETCH(int, overlayFrom);
    QCOMPARE(CChartRenderer::fullCacheThrough(bars), through);
    const int held = cachedThrough == -2 ? through : cachedThrough;
    const int from = CChartRenderer::overlayFrom(bars, held);
    QCOMPARE(from, overlayFrom);
    // The painters draw through `to` + 1: the cache (to held - 1) and the
    // overlay (from `from`) leave no bar between them.
    QVERIFY(from <= std::max(held, 0));
}

void TestChartRenderer::overlayBand_data()
{
    QTest::addColumn<QVector<int>>("styles");
    QTest::addColumn<int>("from");
    QTest::addColumn<QRect>("band");
    const QRect area(0, 52, 450, 228);
    // Plot 400 px from x 51, a step of 398 / 240 per bar: bar 238 at 445.7, less 8 px of reach and two steps.
    QTest::newRow("lines: the newest bars' strip") << QVector<int>{0, 0} << 238 << QRect(QPoint(434, 52), area.bottomRight());
    // By the same sum bar 0 is at 51, less 8 and two steps of 1.66, which is 39.7 and is cut to
    // 39. The band may thus begin left of the plot.
    QTest::newRow("from the first bar") << QVector<int>{0} << 0 << QRect(QPoint(39, 52), area.bottomRight());
    // One output of style 13 is enough to widen the band to the whole area, even beside an
    // ordinary line.
    QTest::newRow("a text output: all of it") << QVector<int>{0, 13} << 238 << area;
    QTest::newRow("a number output: all of it") << QVector<int>{28} << 238 << area;
}

void TestChartRenderer::overlayBand()
{
    QFETCH(QVector<int>, styles);
    QFETCH(int, from);
    QFETCH(QRect, band);
    QStringList names;
    QVector<QVector<double>> series;
    for (int i = 0; i < styles.size(); ++i) {
        names << QStringLiteral("o%1").arg(i);
        // One value for each of the 241 bars; result() takes its bar count from the first series,
        // and it has to agree with the count passed to overlayBand.
        series << QVector<double>(241, 1.0);
    }
    QMap<CFormulaKey, RPCFormulaResultCache> results;
    RPCFormulaResultCache r;
    r.meta = *meta(names, styles);
    r.result = *result(series);
    results.insert(CFormulaKey(QStringLiteral("SH000300"), QStringLiteral("F")), r);
    // The left margin 50, plot width 400 and area repeat the numbers behind the expected bands, so
    // they must change together with the table.
    QCOMPARE(CChartRenderer::overlayBand(results, 50, 400, 241, QRect(0, 52, 450, 228), from), band);
}

// Painting text with fonts needs a GUI application object, so the guiless main would not do here.
QTEST_MAIN(TestChartRenderer)
#include "tst_chartrenderer.moc"
