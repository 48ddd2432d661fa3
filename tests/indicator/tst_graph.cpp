// SPDX-License-Identifier: MIT
// Graph cache, value axis, outputs and coordinate operations.
#include "IndicatorTestSupport.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "TestPaths.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

using namespace IndicatorTest;
using QV::CWideDataViewData;

namespace {
using Ticks = QVector<QPair<double, int>>;
using Range = CWideDataViewData::Range;
// Marks a bar without a value in a series; the tests use it to leave gaps.
const double missing = RPCFormulaResultCache::unset();

// Checks compare with the theme's own colour, fetched by key, so they hold under whichever theme
// values are loaded.
QColor themeColor(const QString& key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(key);
}

// The height differs between machines, so tests state areas in font heights and multiply by this.
// QFontMetrics needs a running GUI application, so this is called from within tests and not for a
// constant at namespace level.
int axisFontHeight()
{
    return QFontMetrics(*CSingletonT<CUiResource>::instance()->getFont(QStringLiteral("fnt_graph_axis_text"))).height();
}

// Pixels of `colour` inside `rect` of `image` (logical coordinates at ratio 1).
int countColour(const QImage& image, const QColor& colour, const QRect& rect)
{
    // Alpha is forced to opaque on both sides of the comparison, so only red, green and blue
    // decide.
    const QRgb wanted = colour.rgb();
    int n = 0;
    // Cutting to the image keeps pixel() within bounds. QRect's bottom() and right() are
    // inclusive, hence the <= in the loops; a rectangle outside the image is empty and counts 0.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) | 0xff000000u) == (wanted | 0xff000000u);
    return n;
}

// The keys count from 1 and outputs from 0: output 0 is drawn in index_1, output 1 in index_2.
const QString firstOutputKey = QStringLiteral("ic_clr_wide_data_item_widet_graph_index_1");
const QString secondOutputKey = QStringLiteral("ic_clr_wide_data_item_widet_graph_index_2");

// A data object with one registered key and a graph area.
struct Chart
{
    // Declared before data, so it is destroyed after it.
    Services services;
    boost::shared_ptr<CWideDataViewData> data;
    QString id;

    // The default area gives a plot 400 px wide right of a 50 px label column; most expected
    // coordinates in these tests are worked out from that.
    explicit Chart(int type = 4, const QRect& rect = QRect(0, 0, 450, 228))
    {
        // No panel is attached, so nothing but the test's own calls reacts to a delivery. The area
        // is set before the request, so a layout exists when results arrive.
        data = makeData(type, nullptr);
        data->setGraphRect(rect);
        id = requestOne(services, data);
    }
    // Through the callback: stored, ranges, axis and cache redone.
    void history(const QStringList& names, const QVector<QVector<double>>& series, const QVector<int>& styles = {})
    {
        // The delivery runs on the calling thread, so snapshots taken after this returns already
        // show it.
        services.formulas.deliverHistory(id, meta(names, styles), result(series));
    }
};
} // namespace

// The tests feed a Chart through its services or merge into the data directly, then read snapshots
// or paint into a QImage. Two pictures make up the chart: the cache, which leaves out the newest
// bar, and an overlay drawn over it at each paint. Many tests therefore compare the cache alone
// with the result of drawGraph, or a cheap repaint with a full one. Expected colours come from the
// theme, and expected positions from the layout of the default area.
class TestGraph : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ticks_data();
    void ticks();
    void gridAtHalfHours();
    void layoutReadInPlace();
    void axisLabelText_data();
    void axisLabelText();
    void axisLabelColours_data();
    void axisLabelColours();
    void cacheBackgroundAndBorder();
    void tickLinesAsStroked_data();
    void tickLinesAsStroked();
    void zeroSizedAreaKeepsLayout();
    void devicePixelRatio();
    void xMapping_data();
    void xMapping();
    void narrowPanel_data();
    void narrowPanel();
    void valueAtY_data();
    void valueAtY();
    void yAtIndex_data();
    void yAtIndex();
    void lineReadsAgainstAxis();
    void crossFollowsTheLinesScale_data();
    void crossFollowsTheLinesScale();
    void styleDrawn_data();
    void styleDrawn();
    void hiddenOutputAbsentAndBack();
    void overlayBars_data();
    void overlayBars();
    void overlayClippedToArea();
    void rewrittenNewestBarLeavesNoTrace_data();
    void rewrittenNewestBarLeavesNoTrace();
    void cancelEmptiesChart();
    void legendEntries_data();
    void legendEntries();
    void legendItemsKeepOutputColours();
    void fullDayRendersEveryOutput();
    void textStylesDrawnOnce_data();
    void textStylesDrawnOnce();
    void shortAreaDrawsNoChart();
    void partialRepaintFollowsNewestBar_data();
    void partialRepaintFollowsNewestBar();
    void partialRepaintKeepsPlainCache_data();
    void partialRepaintKeepsPlainCache();
    void cacheStampFollowsRepaints_data();
    void cacheStampFollowsRepaints();
};

void TestGraph::ticks_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<double>("heightInFonts"); // area height in font heights
    QTest::addColumn<QVector<double>>("tickValues");
    // 228 px with a 14 px font: n = 5, made even: 4 ticks.
    QTest::newRow("four ticks, positive range from 50 to 0") << QVector<double>{10, 50} << 228.0 / 14 << QVector<double>{50, 37.5, 25, 12.5};
    // The largest value, -8, gives way to 0 as the top of the axis; steps of 10 then lead down to
    // the unlabelled -40.
    QTest::newRow("negative range runs from 0") << QVector<double>{-40, -8} << 228.0 / 14 << QVector<double>{0, -10, -20, -30};
    QTest::newRow("mixed range") << QVector<double>{-20, 20} << 228.0 / 14 << QVector<double>{20, 10, 0, -10};
    // One label fits: at half height it reads the middle of the range the lines are scaled to.
    QTest::newRow("single tick in a low area") << QVector<double>{10, 50} << 6.0 << QVector<double>{25};
    QTest::newRow("no data: one zero line") << QVector<double>{} << 228.0 / 14 << QVector<double>{0};
}

void TestGraph::ticks()
{
    QFETCH(QVector<double>, values);
    QFETCH(double, heightInFonts);
    QFETCH(QVector<double>, tickValues);
    const int fh = axisFontHeight();
    // Pinned to 228 for a 14 px font; otherwise the height follows the font so that as many labels
    // fit. With a 20 px font, 228 / 14 * 20 rounds to 326.
    const int height = fh == 14 && heightInFonts > 16 ? 228 : qRound(heightInFonts * fh);
    Chart chart(4, QRect(0, 0, 450, height));
    if (!values.isEmpty())
        chart.history({"A"}, {values});

    const Ticks ticks = chart.data->yTicksSnapshot();
    QCOMPARE(ticks.size(), tickValues.size());
    for (int i = 0; i < ticks.size(); ++i) {
        QCOMPARE(ticks[i].first, tickValues[i]);
        // Integer division, as in the layout: four ticks on 228 px lie at 0, 57, 114 and 171. A
        // lone tick sits at half height instead of at the top.
        const int y = ticks.size() == 1 ? height / 2 : height * i / ticks.size();
        QCOMPARE(ticks[i].second, y);
    }
    if (fh == 14 && height == 228)
        QCOMPARE(ticks.size() == 4 ? ticks[3].second : -1, 171);
}

// Each x is 50 + bar * 398 / 240 cut to an integer: bar 30 gives 99.75 and so 99, bar 150 gives
// 298.75 and so 298. The first and last bars, 0 and 240, get no line.
void TestGraph::gridAtHalfHours()
{
    Chart chart;
    // Bars 30, 60, 90, 120 (the break), 150, 180, 210 of a 450-px panel.
    QCOMPARE(chart.data->gridXSnapshot(), (QVector<int>{99, 149, 199, 249, 298, 348, 398}));
}

// The panel reads the layout members on the GUI thread without the mutex and
// may keep copies of them: laying out the grid on a service thread must only
// read them, or it would detach and rewrite them under the panel's reads.
void TestGraph::layoutReadInPlace()
{
    Chart chart;
    // This copy shares its storage with sessions. With a second owner, any non-const access to
    // sessions would detach it to a new address, which the pointer comparison below notices; with
    // a single owner such an access would go unseen.
    const QVector<QPair<int, int>> kept = chart.data->sessions;
    // constData() is used because data() or begin() on the member would itself detach.
    const QPair<int, int>* shared = chart.data->sessions.constData();
    chart.data->setGraphRect(QRect(0, 0, 300, 200));
    chart.history({"A"}, {QVector<double>(10, 1.0)});
    QCOMPARE(chart.data->sessions.constData(), shared);
    QCOMPARE(kept.constData(), shared);
}

void TestGraph::axisLabelText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("type 0 always percent") << 0 << 5.0 << "5.00%";
    QTest::newRow("type 2 percent above 100000 too") << 2 << 200000.0 << "200000.00%";
    QTest::newRow("type 4 plain") << 4 << 5.0 << "5.00";
    // The limit itself is still written out; only magnitudes above it are folded.
    QTest::newRow("type 4 at 100000 still plain") << 4 << 100000.0 << "100000.00";
    // 200000 / 10000 = 20.00. The next row divides by 100000000 and keeps the sign.
    QTest::newRow("type 4 magnitude above 100000") << 4 << 200000.0 << "20.00万";
    QTest::newRow("type 6 negative magnitude") << 6 << -300000000.0 << "-3.00亿";
}

void TestGraph::axisLabelText()
{
    QFETCH(int, type);
    QFETCH(double, value);
    QFETCH(QString, text);
    // No services and no area are needed: the text depends on the type and the value alone.
    CWideDataViewData data(type, nullptr);
    QCOMPARE(data.axisLabelText(value), text);
}

void TestGraph::axisLabelColours_data()
{
    QTest::addColumn<double>("heightInFonts");
    QTest::addColumn<QStringList>("keys"); // colour of each tick's label, top down
    // Values -40 to 40 give ticks at 40, 20, 0 and -20, so the third is the middle and the fourth
    // lies below it.
    QTest::newRow("four ticks: rise, rise, middle, fall") << 16.0 << QStringList{"ic_clr_index_default_rise", "ic_clr_index_default_rise", "ic_clr_realtime_axis_default_text", "ic_clr_index_default_fall"};
    QTest::newRow("single tick") << 5.0 << QStringList{"ic_clr_realtime_axis_text"};
}

void TestGraph::axisLabelColours()
{
    QFETCH(double, heightInFonts);
    QFETCH(QStringList, keys);
    const int fh = axisFontHeight();
    const int height = qRound(heightInFonts * fh);
    Chart chart(4, QRect(0, 0, 450, height));
    // The range is symmetric about 0, so a label's colour can be told from its place.
    chart.history({"A"}, {{-40, 40}});
    const Ticks ticks = chart.data->yTicksSnapshot();
    QCOMPARE(ticks.size(), keys.size());
    const QImage cache = chart.data->cacheSnapshot();
    for (int i = 0; i < ticks.size(); ++i) {
        // The label's own rows: below the top tick, above the last, around the rest.
        const int y = ticks[i].second;
        // The first label hangs below its tick and the last stands above it, and those between are
        // centred on theirs. The box is 48 px wide, within the 50 px label column.
        const QRect box = i == 0 && ticks.size() > 1 ? QRect(1, y, 48, fh)
                          : i == ticks.size() - 1 && ticks.size() > 1 ? QRect(1, y - fh, 48, fh)
                                                                      : QRect(1, y - fh / 2, 48, fh);
        // More than 0 is enough, as the edges of antialiased glyphs blend with the background and
        // the exact count depends on the font.
        QVERIFY2(countColour(cache, themeColor(keys[i]), box) > 0, qPrintable(keys[i]));
        const QStringList all{"ic_clr_index_default_rise", "ic_clr_index_default_fall",
                              "ic_clr_realtime_axis_default_text", "ic_clr_realtime_axis_text"};
        // No other label colour may appear in the box, which also rules out a neighbouring label
        // reaching into it.
        for (const QString& other : all) {
            if (other != keys[i])
                QCOMPARE(countColour(cache, themeColor(other), box), 0);
        }
    }
}

void TestGraph::cacheBackgroundAndBorder()
{
    // No history is delivered, so the cache holds only background, border, grid and the one zero
    // line.
    Chart chart;
    const QImage cache = chart.data->cacheSnapshot();
    QCOMPARE(cache.size(), QSize(450, 228));
    QCOMPARE(QColor(cache.pixel(0, 100)), themeColor("ic_clr_realtime_axis_line_border"));
    QCOMPARE(QColor(cache.pixel(449, 227)), themeColor("ic_clr_realtime_axis_line_border"));
    QCOMPARE(QColor(cache.pixel(200, 30)), themeColor("ic_clr_realtime_graph_bg"));
    // A solid grid line at every tick right of the label column (no data: one, at half height).
    const int tickY = chart.data->yTicksSnapshot().last().second;
    // x = 120 lies between the dotted lines at 99 and 149, so the colour can only come from the
    // tick line.
    QCOMPARE(QColor(cache.pixel(120, tickY)), themeColor("ic_clr_realtime_axis_line"));
    // The dotted grid line alternates.
    const int gridX = chart.data->gridXSnapshot().first();
    // A dotted line colours only part of these 20 rows; 8 leaves room for where the dots happen to
    // start.
    QVERIFY(countColour(cache, themeColor("ic_clr_realtime_axis_line"), QRect(gridX, 20, 1, 20)) >= 8);
}

void TestGraph::tickLinesAsStroked_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("one device pixel a pixel") << 1.0;
    QTest::newRow("two device pixels a pixel") << 2.0;
}

// However the cache draws its tick lines, they are the 1-pixel lines a
// stroked pen gives: not a row more, not a pixel shorter.
void TestGraph::tickLinesAsStroked()
{
    QFETCH(qreal, ratio);
    Chart chart;
    QVector<double> values(60);
    // Values run from -3 to 3, so the axis reaches to both sides of 0 and has several ticks to
    // compare.
    for (int i = 0; i < values.size(); ++i)
        values[i] = i % 7 - 3;
    chart.history({"A"}, {values});
    chart.data->setDevicePixelRatio(ratio);
    const QImage cache = chart.data->cacheSnapshot();
    const Ticks ticks = chart.data->yTicksSnapshot();
    QVERIFY(ticks.size() >= 2);
    const QRect rect = chart.data->currentGraphRect();
    const int left = chart.data->leftMargin;

    QImage stroked(cache.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so the same logical coordinates land on the same device
    // pixels as in the cache.
    stroked.setDevicePixelRatio(ratio);
    stroked.fill(themeColor("ic_clr_realtime_graph_bg"));
    {
        QPainter painter(&stroked);
        painter.setPen(QPen(themeColor("ic_clr_realtime_axis_line"), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (const auto& tick : ticks)
            painter.drawLine(left, tick.second, rect.width(), tick.second);
    }
    // The rows around each tick, away from the dotted grid, the border and the lines of data.
    const QVector<int> grid = chart.data->gridXSnapshot();
    const int r = int(ratio);
    for (const auto& tick : ticks) {
        // The band covers one logical row above the tick to one below it. At ratio 2 a tick at 57
        // gives device rows 112 to 117, and a tick at 0 starts at row 0 instead of -2.
        const int top = std::max(0, (tick.second - 1) * r);
        const int bottom = std::min(cache.height(), (tick.second + 2) * r);
        for (int y = top; y < bottom; ++y) {
            for (int x = left * r; x < (rect.width() - 1) * r; ++x) {
                // Grid positions are logical while x counts device pixels, so x is divided back
                // before the comparison.
                const int lx = x / r;
                // One pixel to each side of a dotted line is left out too, as at ratio 2 its edge
                // may not fall on a whole logical pixel.
                if (std::any_of(grid.begin(), grid.end(), [lx](int g) { return std::abs(g - lx) <= 1; }))
                    continue;
                if (QColor(cache.pixel(x, y)) != themeColor("ic_clr_realtime_axis_line")
                    && QColor(cache.pixel(x, y)) != themeColor("ic_clr_realtime_graph_bg"))
                    continue; // a line of data crosses here
                QVERIFY2(cache.pixel(x, y) == stroked.pixel(x, y),
                         qPrintable(QStringLiteral("tick at %1, device pixel (%2, %3)").arg(tick.second).arg(x).arg(y)));
            }
        }
    }
}

void TestGraph::zeroSizedAreaKeepsLayout()
{
    Chart chart;
    chart.history({"A"}, {{1, 5, 3}});
    const QImage cache = chart.data->cacheSnapshot();
    const Ticks ticks = chart.data->yTicksSnapshot();
    const QVector<int> grid = chart.data->gridXSnapshot();
    // With no width there is nothing to lay out, so picture, ticks, grid and plot width all stay
    // as they were. A height of 0 with a real width is treated differently: shortAreaDrawsNoChart
    // has the bar coordinates follow.
    chart.data->setGraphRect(QRect(0, 0, 0, 100));
    chart.data->refreshCache();
    QCOMPARE(chart.data->cacheSnapshot(), cache);
    QCOMPARE(chart.data->yTicksSnapshot(), ticks);
    QCOMPARE(chart.data->gridXSnapshot(), grid);
    QCOMPARE(chart.data->plotWidth, 400.0);
}

void TestGraph::devicePixelRatio()
{
    Chart chart;
    QVector<double> values(60);
    for (int i = 0; i < values.size(); ++i)
        values[i] = i % 7;
    chart.history({"A"}, {values});
    chart.data->setDevicePixelRatio(2.0);
    const QImage cache = chart.data->cacheSnapshot();
    // Both sides double: 450 x 228 logical pixels become 900 x 456 device pixels.
    QCOMPARE(cache.size(), QSize(900, 456));
    QCOMPARE(cache.devicePixelRatio(), 2.0);
    // Coordinates stay logical.
    QCOMPARE(chart.data->xAtIndex(240), 448);
    QCOMPARE(chart.data->gridXSnapshot().first(), 99);
    QCOMPARE(QColor(cache.pixel(0, 200)), themeColor("ic_clr_realtime_axis_line_border"));
    // The rectangle is in device pixels: 100 is logical 50, where the plot begins.
    QVERIFY(countColour(cache, themeColor(firstOutputKey), QRect(100, 0, 800, 456)) > 0);

    QImage screen(450, 228, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(2.0);
    screen = QImage(900, 456, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(2.0);
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        chart.data->drawGraph(&painter, QRect(0, 0, 450, 228));
    }
    // What shows is the cache, pixel for pixel, at the screen's resolution,
    // up to the newest bars that the overlay adds.
    const QRect cached(0, 0, 2 * chart.data->xAtIndex(values.size() - 3), 456);
    // QImage equality also compares formats, hence the conversion before the copies are compared.
    QCOMPARE(screen.convertToFormat(cache.format()).copy(cached), cache.copy(cached));
}

void TestGraph::xMapping_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("indexX");
    // 450 px: plotWidth 400, step 398 / 240.
    QTest::newRow("bar 0 at the margin") << 50 << 0 << 50;
    // 50 + 120 * 398 / 240 = 249 exactly, so both directions agree without rounding.
    QTest::newRow("x 249 is bar 120") << 249 << 120 << 249;
    QTest::newRow("last bar") << 448 << 240 << 448;
    QTest::newRow("left of the plot clamps to 0") << 0 << 0 << 50;
    QTest::newRow("right of the plot clamps to 240") << 1000 << 240 << 448;
}

void TestGraph::xMapping()
{
    QFETCH(int, x);
    QFETCH(int, index);
    QFETCH(int, indexX);
    Chart chart;
    QCOMPARE(chart.data->indexAtX(x), index);
    QCOMPARE(chart.data->xAtIndex(index), indexX);
    // Bar 300 would fall at 547, outside the panel, and is held at the last pixel column, 449.
    // That is one past bar 240 at 448. Negative indices stop at the left margin.
    QCOMPARE(chart.data->xAtIndex(300), 449);
    QCOMPARE(chart.data->xAtIndex(-5), 50);
}

void TestGraph::narrowPanel_data()
{
    QTest::addColumn<int>("width");
    // The step is (plot width - 2) / 240: 0 for a panel of 52 px, negative for 51 and 20. Turning
    // x into an index by such a step would divide by 0 or run backwards.
    QTest::newRow("plot of 2 px: step 0") << 52;
    QTest::newRow("plot of 1 px: negative step") << 51;
    QTest::newRow("narrower than the margin") << 20;
}

// On a panel too narrow for a step, every x must map to bar 0 and every index to the margin,
// whatever the input.
void TestGraph::narrowPanel()
{
    QFETCH(int, width);
    Chart chart(4, QRect(0, 0, width, 100));
    chart.history({"A"}, {{1, 5, 3}});
    for (int x : {-100, 0, 50, 51, 1000})
        QCOMPARE(chart.data->indexAtX(x), 0);
    for (int i : {-1, 0, 120, 240, 1000})
        QCOMPARE(chart.data->xAtIndex(i), 50);
}

void TestGraph::valueAtY_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("y");
    QTest::addColumn<double>("value");
    const QRect area(0, 20, 300, 200);
    QTest::newRow("top of a positive range is its largest") << QVector<double>{10, 50} << area << 20 << 50.0;
    QTest::newRow("bottom reads 0, as the axis") << QVector<double>{10, 50} << area << 220 << 0.0;
    // (120 - 20) / 200 is half the height, and half of the axis from 50 to 0 is 25. The middle of
    // the data itself, 30, would disagree with the axis.
    QTest::newRow("half height reads 25, not 30") << QVector<double>{10, 50} << area << 120 << 25.0;
    QTest::newRow("negative range: top reads 0") << QVector<double>{-50, -10} << area << 20 << 0.0;
    QTest::newRow("flat range gives the smallest") << QVector<double>{} << area << 50 << 0.0;
    // Without a guard this row would divide by a height of 0.
    QTest::newRow("area of height 0") << QVector<double>{10, 50} << QRect(0, 20, 300, 0) << 20 << 0.0;
}

void TestGraph::valueAtY()
{
    QFETCH(QVector<double>, values);
    QFETCH(QRect, area);
    QFETCH(int, y);
    QFETCH(double, value);
    Chart chart;
    if (!values.isEmpty())
        chart.history({"A"}, {values});
    const double v = chart.data->valueAtY(y, area);
    // Checked first, as a NaN or infinity from a zero height or a flat range would give a less
    // telling failure below.
    QVERIFY(std::isfinite(v));
    // QCOMPARE compares doubles relative to their size, which is useless against an expected 0.
    // Adding 1000 to both sides makes it a small absolute tolerance.
    QCOMPARE(v + 1000, value + 1000);
}

void TestGraph::yAtIndex_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("y");
    // Area 0, 10, 300 x 200; axis from max(50, 0) to min(10, 0).
    QTest::newRow("30 of 0..50") << QVector<double>{10, 30, 50} << 1 << 10 + 200 - 120;
    QTest::newRow("largest at the top") << QVector<double>{10, 30, 50} << 2 << 10;
    // -1 means that there is no position to mark; the rows for a bar beyond the series and for a
    // missing value expect the same.
    QTest::newRow("negative index") << QVector<double>{10, 30, 50} << -1 << -1;
    QTest::newRow("beyond the series") << QVector<double>{10, 30, 50} << 3 << -1;
    QTest::newRow("missing value: no line") << QVector<double>{10, missing, 50} << 1 << -1;
    // With equal ends there is no scale, so the value is put in the middle of the area rather than
    // divided by a range of 0.
    QTest::newRow("flat range: half height") << QVector<double>{0, 0} << 1 << 10 + 100;
}

void TestGraph::yAtIndex()
{
    QFETCH(QVector<double>, values);
    QFETCH(int, index);
    QFETCH(int, y);
    Chart chart;
    chart.history({"A"}, {values});
    // The rectangle passed here differs from the chart's own 450 x 228 area, so the result must
    // follow the argument and its offset of 10.
    QCOMPARE(chart.data->yAtIndex(index, QRect(0, 10, 300, 200)), y);
}

void TestGraph::lineReadsAgainstAxis()
{
    // Values 10 to 50: a flat line of 30 sits where the axis reads 30.
    Chart chart(4, QRect(0, 0, 450, 228));
    // B exists only to stretch the range and ends at bar 1. At bar 50 the column therefore crosses
    // A alone, at about 228 - 30 / 50 * 228 = 91.
    chart.history({"A", "B"}, {QVector<double>(100, 30), {10, 50}});
    const QImage cache = chart.data->cacheSnapshot();
    const QRect area(0, 0, 450, 228);
    const int x = chart.data->xAtIndex(50);
    int lineY = -1;
    for (int y = 0; y < 228 && lineY < 0; ++y) {
        if (QColor(cache.pixel(x, y)) == themeColor(firstOutputKey))
            lineY = y;
    }
    QVERIFY(lineY >= 0);
    // Three pixels allow for pen width and rounding. The next check turns the same tolerance into
    // a value: 3 * 50 / 228, about 0.66.
    QVERIFY2(std::abs(lineY - chart.data->yAtIndex(50, area)) <= 3, qPrintable(QString::number(lineY)));
    QVERIFY(std::fabs(chart.data->valueAtY(lineY, area) - 30) <= 3 * 50.0 / 228);
    // The tick nearest the line reads about the same.
    QCOMPARE(chart.data->axisRange(), Range(50, 0));
}

void TestGraph::crossFollowsTheLinesScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("axis 0 to 50") << 1.0;
    // Painters scale any range wider than 0; the cross must too.
    QTest::newRow("axis 0 to 8e-6, under the old flat threshold") << 1.6e-7;
}

// yAtIndex and valueAtY put a value where the painters draw it.
void TestGraph::crossFollowsTheLinesScale()
{
    QFETCH(double, scale);
    Chart chart(4, QRect(0, 0, 450, 228));
    chart.history({"A", "B"}, {QVector<double>(100, 30 * scale), {10 * scale, 50 * scale}});
    const QImage cache = chart.data->cacheSnapshot();
    const QRect area(0, 0, 450, 228);
    const int x = chart.data->xAtIndex(50);
    int lineY = -1;
    for (int y = 0; y < 228 && lineY < 0; ++y) {
        if (QColor(cache.pixel(x, y)) == themeColor(firstOutputKey))
            lineY = y;
    }
    QVERIFY(lineY >= 0);
    QVERIFY2(std::abs(lineY - chart.data->yAtIndex(50, area)) <= 3,
             qPrintable(QStringLiteral("line at %1, yAtIndex %2").arg(lineY).arg(chart.data->yAtIndex(50, area))));
    // The tolerance shrinks with the scale; a fixed one would accept any answer in the tiny range.
    QVERIFY(std::fabs(chart.data->valueAtY(lineY, area) - 30 * scale) <= 3 * 50.0 * scale / 228);
}

void TestGraph::styleDrawn_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("0 solid line") << 0 << true;
    QTest::newRow("27 solid line") << 27 << true;
    QTest::newRow("5 dash-dot line") << 5 << true;
    QTest::newRow("2 colour stick") << 2 << true;
    // A code without a painter, negative ones included, must leave no mark and cause no failure.
    QTest::newRow("3 has no painter") << 3 << false;
    QTest::newRow("50 has no painter") << 50 << false;
    QTest::newRow("negative code") << -1 << false;
}

void TestGraph::styleDrawn()
{
    QFETCH(int, style);
    QFETCH(bool, drawn);
    Chart chart;
    // Positive and negative values are mixed, so a stick style has something to draw on both sides
    // of 0.
    chart.history({"A"}, {{1, 5, -3, 4}}, {style});
    const QImage shown = chart.data->cacheSnapshot();
    // The picture with the output hidden serves as the blank reference: a difference means that
    // the style draws. For the styles without a painter, equality also requires that hiding leaves
    // the axis as it was.
    chart.data->toggleOutputHidden("A");
    chart.data->refreshCache();
    QCOMPARE(shown != chart.data->cacheSnapshot(), drawn);
    // Its legend entry shows either way.
    QCOMPARE(chart.data->legendEntries().size(), 1);
}

void TestGraph::hiddenOutputAbsentAndBack()
{
    Chart chart;
    chart.history({"A", "B"}, {{1, 5, 3, 4}, {2, 2, 2, 2}});
    // Inside the border and right of the label column, so only data, grid and tick lines can lie
    // in it.
    const QRect plot(51, 3, 398, 223);
    // Draws the outputs straight onto an empty image without the cache. Hiding has to work on this
    // path as well, because the overlay for the newest bars isn't part of the cached picture.
    auto overlay = [&chart] {
        QImage screen(450, 228, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        chart.data->drawOutputs(&painter, QRect(0, 0, 450, 228), 0, 2, 240);
        return screen;
    };
    QVERIFY(countColour(chart.data->cacheSnapshot(), themeColor(firstOutputKey), plot) > 0);

    chart.data->toggleOutputHidden("A");
    QVERIFY(chart.data->isOutputHidden("A"));
    chart.data->refreshCache();
    QCOMPARE(countColour(chart.data->cacheSnapshot(), themeColor(firstOutputKey), plot), 0);
    QCOMPARE(countColour(overlay(), themeColor(firstOutputKey), plot), 0);
    // The other output must stay, so hiding goes by name and doesn't blank the whole chart.
    QVERIFY(countColour(chart.data->cacheSnapshot(), themeColor(secondOutputKey), plot) > 0);

    chart.data->toggleOutputHidden("A");
    QVERIFY(!chart.data->isOutputHidden("A"));
    chart.data->refreshCache();
    QVERIFY(countColour(chart.data->cacheSnapshot(), themeColor(firstOutputKey), plot) > 0);
    QVERIFY(countColour(overlay(), themeColor(firstOutputKey), plot) > 0);
}

void TestGraph::overlayBars_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("inCache");
    // The newest bar is never in the cache: the overlay draws it at each paint.
    QTest::newRow("three bars: bars 0 to 1 cached") << 3 << true << true;
    QTest::newRow("two bars: bar 0 to bar 0") << 2 << true << false;
    QTest::newRow("one bar: nothing") << 1 << false << false;
    QTest::newRow("none") << 0 << false << false;
}

void TestGraph::overlayBars()
{
    QFETCH(int, bars);
    QFETCH(bool, drawn);
    QFETCH(bool, inCache);
    Chart chart;
    // Merged without the callback: the cache still holds no output, so
    // what shows after drawGraph is the newest-bar overlay.
    chart.data->mergeHistory(chart.id, meta({"A"}), result({QVector<double>{1, 5, 2}.mid(0, bars)}, bars), true);
    QImage screen(450, 228, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&screen);
        chart.data->drawGraph(&painter, QRect(0, 0, 450, 228));
    }
    const QRect plot(51, 3, 398, 223);
    // Before the refresh, all colour found comes from the overlay; after it, the cache is examined
    // without the overlay.
    QCOMPARE(countColour(screen, themeColor(firstOutputKey), plot) > 0, drawn);
    chart.data->refreshCache();
    QCOMPARE(countColour(chart.data->cacheSnapshot(), themeColor(firstOutputKey), plot) > 0, inCache);
}

void TestGraph::rewrittenNewestBarLeavesNoTrace_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("mode");
    QTest::newRow("line, mode 2") << 0 << 2;
    QTest::newRow("line, mode 1 repeating the last time") << 0 << 1;
    QTest::newRow("colour stick, mode 2") << 2 << 2;
    QTest::newRow("volume stick, mode 2") << 10 << 2;
}

// A live bar that rewrites the newest bar does not repaint the cache; the
// chart must still show only the bar's new state, as a full repaint would.
void TestGraph::rewrittenNewestBarLeavesNoTrace()
{
    QFETCH(int, style);
    QFETCH(int, mode);
    Chart chart;
    QVector<double> values(10, 10.0);
    // The newest bar stands out at 50, so a remnant of it would show clearly once the bar has been
    // rewritten to 12.
    values[9] = 50;
    chart.history({"A"}, {values}, {style});
    const QImage cached = chart.data->cacheSnapshot();
    // The time of bar 9 is repeated, so the newest bar is rewritten in mode 1 as well, where a
    // later time would append one.
    chart.services.formulas.deliverInstant(chart.id, mode, bar(timeOfBar(9), {12}));
    QCOMPARE(chart.data->resultsSnapshot().first().result.values[0].last(), 12.0);
    QCOMPARE(chart.data->cacheSnapshot(), cached); // repaint only, as the merge flags say

    auto paint = [&chart]() {
        QImage screen(450, 228, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        chart.data->drawGraph(&painter, QRect(0, 0, 450, 228));
        return screen;
    };
    const QImage shown = paint();
    chart.data->refreshCache();
    // The first picture combines the old cache with the new bar, the second a new cache with the
    // same bar. Equality requires that the cache never held the 50 and that both use the same
    // axis.
    QCOMPARE(shown, paint());
}

void TestGraph::overlayClippedToArea()
{
    Chart chart(4, QRect(0, 0, 450, 200));
    chart.history({"A"}, {{1, 2, 3}});
    // A live bar far above the shared range, before the panel refits.
    chart.data->mergeInstant(1, chart.id, bar(timeOfBar(3), {1000}));
    QVERIFY(chart.data->isRangeExceeded());
    QImage screen(450, 400, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        // The area starts 100 px down an image 400 px high, which leaves a strip above and one
        // below to catch stray drawing. On an axis from 0 to 3 the value 1000 would lie about
        // 66,000 px above the area.
        chart.data->drawGraph(&painter, QRect(0, 100, 450, 200));
    }
    QVERIFY(countColour(screen, themeColor(firstOutputKey), QRect(0, 100, 450, 200)) > 0);
    QCOMPARE(countColour(screen, themeColor(firstOutputKey), QRect(0, 0, 450, 100)), 0);
    QCOMPARE(countColour(screen, themeColor(firstOutputKey), QRect(0, 300, 450, 100)), 0);
}

void TestGraph::cancelEmptiesChart()
{
    Chart chart;
    chart.history({"A"}, {{1, 5, 3, 4}});
    const QRect plot(51, 3, 398, 223);
    QVERIFY(countColour(chart.data->cacheSnapshot(), themeColor(firstOutputKey), plot) > 0);
    // Withdrawing, clearing and repainting are separate steps, taken in the same order as in a
    // real cancel followed by a new request.
    chart.data->unRequest();
    chart.data->clearResults();
    chart.data->refreshCache();
    const QImage cache = chart.data->cacheSnapshot();
    QCOMPARE(countColour(cache, themeColor(firstOutputKey), plot), 0);
    // The frame must remain: an empty chart is still painted, not left blank.
    QCOMPARE(QColor(cache.pixel(0, 100)), themeColor("ic_clr_realtime_axis_line_border"));
    QCOMPARE(chart.data->maxBarCount(), 0);
}

void TestGraph::legendEntries_data()
{
    QTest::addColumn<int>("crossIndex");
    QTest::addColumn<double>("value");
    QTest::newRow("no cross: the latest bar") << -1 << 4.0;
    QTest::newRow("cross inside") << 1 << 5.0;
    QTest::newRow("cross beyond the bars") << 10 << 4.0;
}

void TestGraph::legendEntries()
{
    QFETCH(int, crossIndex);
    QFETCH(double, value);
    Chart chart;
    auto m = meta({"A", "no column", "bad column", "B"});
    // Two outputs that can't be shown: one without a column, one that names column 7 of only four.
    // Both must be skipped without shifting the values of B behind them.
    m->outputs[1].columns.clear();
    m->outputs[2].columns = {7};
    // B has three values for four bars, so its last bar counts as missing.
    auto r = result({{1, 5, 3, 4}, {9, 9, 9, 9}, {9, 9, 9, 9}, {2, 6, 2}});
    r->columnSeries = {0, 1, 2, 3};
    chart.services.formulas.deliverHistory(chart.id, m, r);
    chart.data->crossIndex = crossIndex;
    const QList<CWideDataViewData::LegendEntry> entries = chart.data->legendEntries();
    QCOMPARE(entries.size(), crossIndex == 1 ? 2 : 1); // B has no value at the last bar
    // With no cross, or one at bar 10 of 4, the value is that of bar 3, so 4; a cross at bar 1
    // reads 5.
    QCOMPARE(entries[0], CWideDataViewData::LegendEntry("A: ", value));
    if (crossIndex == 1)
        QCOMPARE(entries[1], CWideDataViewData::LegendEntry("B: ", 6.0));
}

void TestGraph::legendItemsKeepOutputColours()
{
    Chart chart;
    // A space and a colon in the names check that the label's own ": " is never used to recover
    // the name.
    auto m = meta({"a b", "skipped", "c:d"});
    m->outputs[1].columns.clear();
    chart.services.formulas.deliverHistory(chart.id, m, result({{1, 2}, {3, 4}, {5, 6}}));
    const QList<CWideDataViewData::LegendItem> items = chart.data->legendItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[1].name, QStringLiteral("c:d"));
    QCOMPARE(items[1].label, QStringLiteral("c:d: "));
    // The index counts the skipped output as well. The colour follows it, so hiding an entry from
    // the legend doesn't recolour the lines behind it.
    QCOMPARE(items[1].output, 2);
    const QColor third = themeColor("ic_clr_wide_data_item_widet_graph_index_3");
    // Packed with red in the lowest byte: red 0x11, green 0x22 and blue 0x33 give 0x332211. This
    // is the reverse of QRgb's order.
    QCOMPARE(items[1].color, third.red() | third.green() << 8 | third.blue() << 16);
    chart.data->toggleOutputHidden(items[0].name);
    QVERIFY(chart.data->isOutputHidden("a b"));
}

void TestGraph::fullDayRendersEveryOutput()
{
    Chart chart(4, QRect(0, 0, 600, 260));
    QVector<double> a, b, c;
    // 241 bars fill every index from 0 to 240. A swings between 5 and 35, B climbs from 10 to 30,
    // and C changes between 5 and -5 every ten bars.
    for (int i = 0; i < 241; ++i) {
        a.append(20 + 15 * std::sin(i / 25.0));
        b.append(10 + i / 12.0);
        c.append(i % 20 < 10 ? 5 : -5);
    }
    chart.history({"A", "B", "C"}, {a, b, c}, {0, 4, 2});
    QImage screen(600, 260, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&screen);
        chart.data->drawGraph(&painter, QRect(0, 0, 600, 260));
    }
    // The picture is kept as a sample to look at, and a failed save fails the test.
    QVERIFY(screen.save(TestPaths::outputFile("indicator_graph_sample.png")));
    const QRect plot(51, 3, 548, 255);
    QVERIFY(countColour(screen, themeColor(firstOutputKey), plot) > 200);
    QVERIFY(countColour(screen, themeColor(secondOutputKey), plot) > 50);
    // The third output has style 2, so it is looked for in the rise and fall colours instead of an
    // output colour of its own.
    QVERIFY(countColour(screen, themeColor("ic_clr_index_default_rise"), plot) > 0);
    QVERIFY(countColour(screen, themeColor("ic_clr_index_default_fall"), plot) > 0);
}

void TestGraph::textStylesDrawnOnce_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("bars");
    QTest::addColumn<int>("labelled");     // the bar with the label, drawn by cache and overlay alike
    QTest::addColumn<int>("referenceBars");
    QTest::addColumn<int>("reference");    // a bar whose label is drawn by one of them only
    QTest::addColumn<int>("shift");        // pixels from the reference to the labelled text
    // 532 px wide: 2 px per bar, so labels five bars apart are the same pixels 10 px apart.
    QTest::newRow("text, style 13") << 13 << 20 << 18 << 20 << 13 << 10;
    QTest::newRow("number, style 28") << 28 << 20 << 18 << 20 << 13 << 10;
    // The newest label at the right edge; with two bars only the overlay draws.
    QTest::newRow("newest text, style 31") << 31 << 20 << 19 << 2 << 1 << 0;
}

// Antialiased text drawn twice looks bold: each bar's label is drawn once,
// by the cache or by the newest-bar overlay.
void TestGraph::textStylesDrawnOnce()
{
    QFETCH(int, style);
    QFETCH(int, bars);
    QFETCH(int, labelled);
    QFETCH(int, referenceBars);
    QFETCH(int, reference);
    QFETCH(int, shift);
    const QRect area(0, 0, 532, 228);
    // Builds a new chart with a single labelled bar, so nothing of another label can reach the
    // compared patch. The value is 20 in each call, which keeps the range and the label's height
    // equal.
    auto paintLabelAt = [&](int count, int at) {
        Chart chart(4, area);
        QVector<double> values(count, missing);
        values[at] = 20;
        auto r = result({values});
        r->texts[0][at] = QStringLiteral("B20");
        chart.services.formulas.deliverHistory(chart.id, meta({"T"}, {style}), r);
        QImage screen(area.size(), QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        chart.data->drawGraph(&painter, area);
        return screen;
    };
    const QImage twice = paintLabelAt(bars, labelled);
    const QImage once = paintLabelAt(referenceBars, reference);
    // Clear of the grid line at bar 30 (x = 110) and of the axis labels.
    const int x = style == 31 ? area.width() - 20 : 51 + 2 * labelled;
    const QRect patch(x - 20, 0, 40, area.height());
    // Text blended onto itself gets darker edges, so a label drawn by both cache and overlay would
    // differ from one drawn once.
    QCOMPARE(twice.copy(patch), once.copy(patch.translated(-shift, 0)));
    // Keeps the comparison from passing on two patches without any text.
    QVERIFY(countColour(twice, themeColor(firstOutputKey), patch) > 0);
}

// A resize to no height leaves the old cache: it is not drawn, and the bar
// coordinates follow the new width.
void TestGraph::shortAreaDrawsNoChart()
{
    Chart chart(4, QRect(0, 0, 450, 228));
    chart.history({"A"}, {{1, 5, 3, 4}});
    chart.data->setGraphRect(QRect(0, 0, 300, 0));
    // 300 - 50 = 250, so bar 240 moves to 50 + 248 = 298 although no new picture can be made.
    QCOMPARE(chart.data->plotWidth, 250.0);
    QCOMPARE(chart.data->xAtIndex(240), 298);
    QCOMPARE(chart.data->gridXSnapshot().first(), chart.data->xAtIndex(30));
    QImage screen(300, 100, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        // Nothing may appear at y = 50; the count of black pixels from row 30 down checks this
        // together with the next call.
        chart.data->drawGraph(&painter, QRect(0, 50, 300, 0));
        // An area smaller than the cache gets only its own part of it.
        chart.data->setGraphRect(QRect(0, 0, 300, 40));
        // The cache is 40 px high and only 30 are asked for, so rows 30 to 39 must stay black.
        // That accounts for the full 300 * 70 pixels.
        chart.data->drawGraph(&painter, QRect(0, 0, 300, 30));
    }
    QCOMPARE(countColour(screen, Qt::black, QRect(0, 30, 300, 70)), 300 * 70);
    QCOMPARE(QColor(screen.pixel(0, 10)), themeColor("ic_clr_realtime_axis_line_border"));
}

void TestGraph::partialRepaintFollowsNewestBar_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("mode 1 at the newest bar's time") << 1;
    QTest::newRow("mode 2 a minute later") << 2;
}

// A partial repaint (a cross move) shows what a full one shows, also after a
// live bar changed the newest bars without a cache repaint.
void TestGraph::partialRepaintFollowsNewestBar()
{
    QFETCH(int, mode);
    Chart chart;
    QVector<double> values(10, 10.0);
    // The newest bar is set apart at 50, so changing it to 30, or adding a 30 behind it, alters
    // the picture without leaving the range.
    values[9] = 50;
    chart.history({"A"}, {values});
    const QRect area(0, 40, 450, 228);
    chart.data->setGraphRect(QRect(QPoint(0, 0), area.size()));
    // The cross line's rows and columns, and the right part where the newest bars are.
    const QRegion partial = QRegion(0, 100, 450, 3) + QRegion(60, 40, 3, 228) + QRegion(50, 40, 40, 228);
    auto paint = [&](const QRegion& region) {
        QImage screen(450, 300, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        // The clip stands for the one a paint event would set, and the same region is passed on to
        // drawGraph so that it can choose the cheaper path.
        painter.setClipRegion(region);
        chart.data->drawGraph(&painter, area, region);
        return screen;
    };
    // The full repaint seen through the partial region.
    auto fullThroughPartial = [&]() {
        // The reference is painted whole and cut to the region afterwards, so it doesn't depend on
        // the partial path at all.
        const QImage full = paint(QRegion(area));
        QImage masked(full.size(), full.format());
        masked.fill(Qt::black);
        QPainter p(&masked);
        p.setClipRegion(partial);
        p.drawImage(0, 0, full);
        return masked;
    };
    // Painting once before the live bar matters: whatever this keeps of the newest bars is out of
    // date afterwards and must not be reused.
    const QImage before = paint(partial);
    QCOMPARE(before, fullThroughPartial());
    chart.services.formulas.deliverInstant(chart.id, mode, bar(timeOfBar(mode == 1 ? 9 : 10), {30}));
    const QImage after = paint(partial);
    // Proves that the live bar is visible within the region; otherwise the last comparison could
    // pass on an outdated picture.
    QVERIFY(after != before);
    QCOMPARE(after, fullThroughPartial());
}

void TestGraph::partialRepaintKeepsPlainCache_data()
{
    QTest::addColumn<QString>("between");
    QTest::newRow("nothing") << QString();
    QTest::newRow("renewed newest bar") << QStringLiteral("renew");
    QTest::newRow("resized and back") << QStringLiteral("resize");
    QTest::newRow("pixel ratio 2") << QStringLiteral("ratio");
    QTest::newRow("output hidden") << QStringLiteral("hide");
}

// The newest bars a partial repaint keeps in the cache never reach the plain
// cache: a full repaint, and the cache itself, look as on a chart that was
// never partly repainted.
void TestGraph::partialRepaintKeepsPlainCache()
{
    QFETCH(QString, between);
    const QRect area(0, 40, 450, 228);
    const QRegion partial = QRegion(0, 100, 450, 3) + QRegion(300, 40, 150, 228);
    QVector<double> values(10, 10.0);
    // The high newest bar makes any trace of the overlay in the cache easy to detect.
    values[9] = 50;
    auto prepare = [&](Chart& chart) {
        chart.history({"A", "B"}, {values, values});
        chart.data->setGraphRect(QRect(QPoint(0, 0), area.size()));
    };
    auto change = [&](Chart& chart) {
        if (between == QLatin1String("renew")) {
            chart.services.formulas.deliverInstant(chart.id, 1, bar(timeOfBar(9), {30, 20}));
        } else if (between == QLatin1String("resize")) {
            // The area ends at the size it had, so what was kept can't be judged by comparing
            // sizes alone.
            chart.data->setGraphRect(QRect(0, 0, 200, 100));
            chart.data->setGraphRect(QRect(QPoint(0, 0), area.size()));
        } else if (between == QLatin1String("ratio")) {
            chart.data->setDevicePixelRatio(2.0);
        } else if (between == QLatin1String("hide")) {
            chart.data->toggleOutputHidden(QStringLiteral("B"));
            // The toggle changes only which outputs are hidden; the change is announced here,
            // where other tests call refreshCache().
            chart.data->noteChange(QV::CacheChange::Visibility);
        }
    };
    auto paint = [&](Chart& chart, const QRegion& region) {
        QImage screen(450, 300, QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::black);
        QPainter painter(&screen);
        painter.setClipRegion(region);
        chart.data->drawGraph(&painter, area, region);
        return screen;
    };

    // Both charts go through the same data and the same change. Only the second is partly painted,
    // once before the change so that something is kept, and once after it so that a wrong reuse
    // would show.
    Chart fresh;
    prepare(fresh);
    change(fresh);
    Chart partlyRepainted;
    prepare(partlyRepainted);
    paint(partlyRepainted, partial);
    change(partlyRepainted);
    paint(partlyRepainted, partial);

    // The caches are compared before either chart is painted in full, as a full paint could hide a
    // difference.
    QCOMPARE(partlyRepainted.data->cacheSnapshot(), fresh.data->cacheSnapshot());
    QCOMPARE(paint(partlyRepainted, QRegion(area)), paint(fresh, QRegion(area)));
}

void TestGraph::cacheStampFollowsRepaints_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("moves");
    // The stamp counts repaints, not differences: an identical picture still gets a new one.
    QTest::newRow("repaint of an unchanged chart") << QStringLiteral("refresh") << true;
    QTest::newRow("history repainted where it arrived") << QStringLiteral("history") << true;
    QTest::newRow("resize") << QStringLiteral("resize") << true;
    QTest::newRow("partial repaint") << QStringLiteral("partial") << false;
    QTest::newRow("renewed newest bar") << QStringLiteral("renew") << false;
}

// The panel repaints only the newest bars while the stamp it last painted the
// whole chart from holds: it moves with every repaint of the cache, and only then.
void TestGraph::cacheStampFollowsRepaints()
{
    QFETCH(QString, step);
    QFETCH(bool, moves);
    Chart chart;
    QVector<double> values(10, 10.0);
    chart.history({"A"}, {values});
    // Only inequality with this value is checked, so the size of the step doesn't matter.
    const quint64 before = chart.data->cacheStamp();
    QVERIFY(!chart.data->isCacheStale());
    if (step == QLatin1String("refresh")) {
        chart.data->refreshCache();
    } else if (step == QLatin1String("history")) {
        values[3] = 12;
        chart.history({"A"}, {values});
    } else if (step == QLatin1String("resize")) {
        chart.data->setGraphRect(QRect(0, 0, 300, 200));
    } else if (step == QLatin1String("partial")) {
        QImage screen(450, 228, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&screen);
        // Just the top three rows are asked for, which must take the partial path and leave the
        // cache's own picture alone.
        chart.data->drawGraph(&painter, screen.rect(), QRegion(0, 0, 450, 3));
    } else if (step == QLatin1String("renew")) {
        // The 11 lies slightly above the range set by the tens. Even so, a rewritten newest bar is
        // left to the overlay, and with no panel attached nothing asks for a refit.
        chart.services.formulas.deliverInstant(chart.id, 2, bar(timeOfBar(9), {11}));
    }
    QCOMPARE(chart.data->cacheStamp() != before, moves);
    // Whichever step ran, no repaint may be left owing, or an unmoved stamp would vouch for an
    // outdated picture.
    QVERIFY(!chart.data->isCacheStale());
}

// The macro creates the application object before the tests run, which the fonts and text painting
// here depend on.
QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
