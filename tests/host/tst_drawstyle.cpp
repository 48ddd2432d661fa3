// SPDX-License-Identifier: MIT
// The graph painters on fixed-size images: where each style puts its pixels,
// which bars it draws, how it scales, and the two range computations.
#include "CDrawStyle.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "TestPaths.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QtTest>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

using Series = QVector<double>;
using SeriesList = QVector<QVector<double>>;

namespace {

// The same value doubles as the "unset" start of a range: calcMaxMin is given hi = lo = M, and the
// tests expect M back when no usable value was found.
constexpr double M = std::numeric_limits<double>::max(); // missing value
// Opaque black, alpha included, because the helpers below compare whole QRgb values and a pixel
// that differs in alpha alone would count as drawn.
const QRgb background = qRgb(0, 0, 0);
const QColor outputColour(40, 200, 240);
const QColor secondColour(250, 160, 30);
const QColor thirdColour(190, 90, 250);
const QSize imageSize(320, 220);
// Lies 40 px in from the left and right of the image and 30 px in from the top and bottom, so
// stray pixels have somewhere to show. The width of 240 divides evenly into the 2, 4, 6, 8, 40 and
// 240 slots used by the tests. Its last column is 279 and its last row 189, since QRect edges are
// inclusive.
const QRect plotRect(40, 30, 240, 160);
const QString arrowKey = QStringLiteral("ic_img_arrow_up");

// Every style code that has a painter, with its name for the sample sheet.
const QVector<QPair<int, const char*>> paintedStyles = {
    {0, "simple line"}, {1, "circle dot"}, {2, "colour stick"}, {5, "dash-dot line"}, {10, "volume stick"},
    {12, "K-line"}, {13, "text"}, {14, "vertical line"}, {26, "icon"}, {28, "number"}, {31, "text-ex"},
    {36, "stick K-line"}, {37, "bool line"}, {41, "segment line"}, {42, "stacked volume"},
    {4, "dotted line"}, {6, "dotted line"}, {8, "dotted line"}, {27, "simple line"}, {40, "volume from bottom"},
    {15, "dotted vertical"}, {16, "dotted vertical"}, {17, "dash-dot vertical"}, {18, "dash-dot-dot vertical"},
    {19, "vertical line"},
};

// Red goes in the lowest byte and blue in the third, the reverse of QRgb, and alpha is dropped.
// outputColour (40, 200, 240) becomes 0xF0C828.
int pack(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Copies the colour out of the shared resource object. The pointer is dereferenced without a test,
// so the key has to name a colour the resource holds.
QColor theme(const char* key)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(key));
}

// The arguments a chart passes for each style code.
void drawStyle(CDrawStyle& ds, QPainter* p, QRect rect, const RPCFormulaResultCache& c, const CDrawStyle::Range& r,
               int style, int i, int from, int to, int last, bool realtimeVolume = false)
{
    // The painters order their arguments differently and nearly all are plain ints, so the
    // compiler does not notice a swap. Most take i, from, to, but some take from, to, i, and the
    // place of `last` varies too. Check the declaration of the painter before editing a case.
    switch (style) {
    case 0:
    case 27:
        ds.drawSimpleLine(p, rect, c, r, Qt::SolidLine, i, from, to, last, 1, true, false, 1.0, false, true);
        break;
    case 4:
    case 6:
    case 8:
        ds.drawSimpleLine(p, rect, c, r, Qt::DotLine, i, from, to, last, 1, false, false, 1.0, false, false);
        break;
    case 5:
        ds.drawSimpleLine(p, rect, c, r, Qt::DashDotLine, i, from, to, last, 1, false, false, 1.0, false, false);
        break;
    case 1:
        ds.drawCircleDot(p, rect, c, r, i, from, to, 1, true, last, true);
        break;
    case 2:
        // The one case that passes realtimeVolume on; with the other styles the argument has no
        // effect.
        ds.drawColorStick(p, rect, c, r, Qt::SolidLine, i, from, to, 1, true, last, realtimeVolume, true);
        break;
    case 10:
        ds.drawVolStick(p, rect, c, r, i, from, to, 1, false, true, last, 0.0, true);
        break;
    case 40:
        // The same painter as for style 10; just the last two arguments differ, 1.0 and false here
        // against 0.0 and true there.
        ds.drawVolStick(p, rect, c, r, i, from, to, 1, false, true, last, 1.0, false);
        break;
    case 12:
        ds.drawKLine(p, rect, c, r, i, from, to, last, 1, 60, false, 1.0, 2);
        break;
    case 13:
        ds.drawText(p, rect, c, r, i, from, to, 1, last);
        break;
    case 14:
    case 19:
        ds.drawVertLine(p, rect, c, r, Qt::SolidLine, i, from, to, 1, last);
        break;
    case 15:
    case 16:
        ds.drawVertLine(p, rect, c, r, Qt::DotLine, i, from, to, 1, last);
        break;
    case 17:
        ds.drawVertLine(p, rect, c, r, Qt::DashDotLine, i, from, to, 1, last);
        break;
    case 18:
        ds.drawVertLine(p, rect, c, r, Qt::DashDotDotLine, i, from, to, 1, last);
        break;
    case 37:
        ds.drawBoolLine(p, rect, c, r, Qt::SolidLine, i, from, to, 1, last);
        break;
    case 26:
        // Here i comes after from and to, as it does for drawNumber and drawStickKline.
        ds.drawIcon(p, rect, arrowKey, r, c, from, to, i, 1, last);
        break;
    case 28:
        ds.drawNumber(p, rect, r, c, from, to, i, 1, false, last);
        break;
    case 31:
        // Takes no from or to, so the bar window given to drawStyle does not reach this painter.
        ds.drawTextEx(p, rect, c, r, i, 1, last);
        break;
    case 36:
        ds.drawStickKline(p, rect, r, c, from, to, i, 1, false, last);
        break;
    case 41:
        ds.drawSegmentLine(p, rect, c, r, i, from, to, last, 1, false);
        break;
    case 42:
        ds.drawStackVolstick(p, rect, c, r, i, from, to, 1, true, last, true);
        break;
    default:
        // QFAIL records the failure and returns from this helper only; the calling test runs on
        // with nothing drawn for the style.
        QFAIL("no painter for this style");
    }
}

// Builds one output per series. Only output 0 gets `style`; the later ones get 3, which has no
// case in drawStyle, so a K-line's high, low and close are data for output 0 and not graphs of
// their own. A test that needs other styles or flags overwrites them afterwards.
RPCFormulaResultCache makeCache(const SeriesList& values, int style, const QVector<QColor>& colours = {outputColour})
{
    RPCFormulaResultCache cache;
    // The longest series sets the number of bar times, so series of unequal length leave some bars
    // without a value in the shorter ones.
    int bars = 0;
    for (const Series& s : values)
        bars = std::max(bars, static_cast<int>(s.size()));
    for (int i = 0; i < values.size(); ++i) {
        cache.meta.outputs.append(RPCFormulaOutput{QStringLiteral("OUT%1").arg(i), i == 0 ? style : 3, {i}});
        // Colours may run out before the outputs do: with the default list only output 0 has one.
        if (i < colours.size())
            cache.meta.colors.append(pack(colours[i]));
        cache.meta.flags.append(1);
    }
    for (int b = 0; b < bars; ++b)
        cache.result.times.append(1700000000000LL + 60000LL * b);
    cache.result.values = values;
    return cache;
}

// Series of `bars` bars that make `style` show its character.
RPCFormulaResultCache sampleCache(int style, int bars)
{
    const auto series = [bars](const std::function<double(int)>& f) {
        Series s;
        for (int b = 0; b < bars; ++b)
            s.append(f(b));
        return s;
    };
    const auto wave = [](int b) { return 5.0 * std::sin(b / 8.0) + 2.0 * std::cos(b / 3.0); };
    switch (style) {
    case 2:
        // Swings between -6 and 6, so there are sticks on both sides of the zero line and both
        // stick colours appear.
        return makeCache({series([](int b) { return 6.0 * std::sin(b / 6.0); })}, style);
    case 10:
    case 40:
        // Stays between 2 and 8, because volumes have no negative side.
        return makeCache({series([](int b) { return 2.0 + 6.0 * std::fabs(std::sin(b / 5.0)); })}, style);
    case 12:
    case 36: {
        // Each candle opens at the close of the one before, the first at 0. High and low are built
        // from the larger and smaller of open and close with a margin of at least 0.8, so low <
        // open, close < high holds for every bar. The series order open, high, low, close is the
        // one the K-line painters are given throughout.
        Series open, high, low, close;
        double last = 0.0;
        for (int b = 0; b < bars; ++b) {
            const double o = last;
            const double c = 5.0 * std::sin(b / 7.0) + 2.5 * std::sin(b * 1.3);
            open.append(o);
            close.append(c);
            high.append(std::max(o, c) + 0.8 + std::fabs(std::sin(b * 2.1)));
            low.append(std::min(o, c) - 0.8 - std::fabs(std::cos(b * 1.7)));
            last = c;
        }
        return makeCache({open, high, low, close}, style);
    }
    case 13:
    case 31: {
        RPCFormulaResultCache cache = makeCache({series(wave)}, style);
        QVector<QString> texts(bars);
        // Marks bars 6, 20, 34 and so on, alternating between the two words because b / 14 is 0,
        // 1, 2 there. The other bars keep an empty string.
        for (int b = 6; b < bars; b += 14)
            texts[b] = (b / 14) % 2 ? QStringLiteral("卖") : QStringLiteral("买");
        cache.result.texts = {texts};
        return cache;
    }
    case 26:
        // Nonzero at bars 4, 13, 22 and so on. The bars between hold 0 and not M, unlike the
        // number style below, which marks its idle bars as missing.
        return makeCache({series([&](int b) { return b % 9 == 4 ? wave(b) - 2.0 : 0.0; })}, style);
    case 28:
        return makeCache({series([&](int b) { return b % 12 == 5 ? wave(b) : M; })}, style);
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        // Flags bars 7, 22, 37 and so on with 1, which gives separate lines with clear space
        // between them.
        return makeCache({series([](int b) { return b % 15 == 7 ? 1.0 : 0.0; })}, style);
    case 37:
        return makeCache({series([](int b) { return std::sin(b / 7.0) > 0.0 ? 1.0 : 0.0; })}, style);
    case 41:
        // Rounding leaves only the even levels from -6 to 6, so neighbouring bars share a level
        // and form flat segments.
        return makeCache({series([](int b) { return std::round(3.0 * std::sin(b / 10.0)) * 2.0; })}, style);
    case 42: {
        // Three outputs with a colour each, so the layers of a stack can be told apart on the
        // sample sheet.
        RPCFormulaResultCache cache = makeCache(
            {series([](int b) { return 1.0 + std::fabs(std::sin(b / 5.0)) * 3.0; }),
             series([](int b) { return 1.0 + std::fabs(std::cos(b / 4.0)) * 2.0; }),
             series([](int b) { return 0.5 + (b % 7) * 0.3; })},
            style, {outputColour, secondColour, thirdColour});
        // makeCache gave the second and third output style 3; all three need the stacked style to
        // count as one stack.
        for (auto& output : cache.meta.outputs)
            output.style = style;
        return cache;
    }
    default:
        return makeCache({series(wave)}, style);
    }
}

// Range of the whole sample plus a margin of 1 at both ends. The lower end is at most -1, so the
// zero line stays in view even for all-positive data: volumes from 2 up give a lower end of min(2,
// 0) - 1 = -1.
CDrawStyle::Range sampleRange(const RPCFormulaResultCache& cache)
{
    double hi = M, lo = M;
    // Starting from M means "no bounds yet". The count of 1000 is far above the 41 or 61 bars the
    // samples have, so no bar is cut off.
    CDrawStyle::calcMaxMin(hi, lo, 0, 1000, cache, plotRect, false, false, 1.0, false);
    return {hi + 1.0, std::min(lo, 0.0) - 1.0};
}

QImage blankImage(const QSize& size = imageSize)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Fills with the raw pixel value; for an opaque colour the premultiplied form is the same
    // number, so pixel() later returns exactly `background`.
    image.fill(background);
    return image;
}

// Counts exact matches only. A pixel blended with the background, as antialiasing or a translucent
// fill produces, is not counted.
int countInside(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <= here
    // and in the other scans.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += image.pixel(x, y) == colour.rgb();
    return n;
}

// An empty rectangle contains no point, so with one every drawn pixel of the image counts as
// outside; the degenerate-input test relies on that.
int countDrawnOutside(const QImage& image, const QRect& rect)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += !rect.contains(x, y) && image.pixel(x, y) != background;
    return n;
}

// Rows of column x inside the rect that hold `colour`.
QVector<int> rowsInColumn(const QImage& image, const QRect& rect, int x, const QColor& colour)
{
    // Filled from top to bottom, so first() is the highest drawn row and last() the lowest.
    QVector<int> rows;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        if (image.pixel(x, y) == colour.rgb())
            rows.append(y);
    return rows;
}

bool columnsHold(const QImage& image, const QRect& rect, int x0, int x1, const QColor& colour)
{
    // Clipped to the rectangle, so a probe that straddles an edge looks at the columns that are
    // left, and one wholly outside returns false.
    for (int x = std::max(x0, rect.left()); x <= std::min(x1, rect.right()); ++x)
        if (!rowsInColumn(image, rect, x, colour).isEmpty())
            return true;
    return false;
}

// Counts the calls a painter makes, by kind.
class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating some operations by other means, which
    // would hide the calls the painters really made.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Must return true, or QPainter treats the device as not paintable and no drawing call
    // arrives.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Polylines drawn with integer points end up here as well, because the base class converts
    // them to QPointF and calls this overload. Closed polygons, such as fills, are left out of the
    // record.
    void drawPolygon(const QPointF*, int pointCount, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode)
            polylinePoints.append(pointCount);
    }
    void drawLines(const QLineF*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return QPaintEngine::User; }

    // One entry per polyline call, holding its number of points. The number of entries is what
    // oneCallPerRun compares.
    QVector<int> polylinePoints;
};

// A device whose only purpose is to hand QPainter the recording engine. It owns the engine, so it
// has to outlive any painter opened on it.
class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const yet has to return a pointer through which the painter
    // changes the engine.
    mutable RecordingEngine engine;

protected:
    // QPainter asks for these when it begins, so they describe a plausible surface: the size of
    // the test images at 96 dpi and a pixel ratio of 1.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return imageSize.width();
        case PdmHeight:
            return imageSize.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt divides this metric by the same scale to get a fractional ratio, so a bare 1
            // would be read as a ratio close to zero.
            return 1 * QPaintDevice::devicePixelRatioFScale();
        default:
            return 100;
        }
    }
};

} // namespace

// Qt Test runs the slots in the order declared here. It calls a _data slot first to build the
// table, then the slot of the same name once per row. The tests share no members: each makes its
// own cache, target and CDrawStyle, so any of them can run alone.
class TestDrawStyle : public QObject
{
    Q_OBJECT

private slots:
    void drawsOnlyInsideItsRect_data();
    void drawsOnlyInsideItsRect();
    void missingValueBreaksLine_data();
    void missingValueBreaksLine();
    void oneCallPerRun_data();
    void oneCallPerRun();
    void drawsThroughNewestBar_data();
    void drawsThroughNewestBar();
    void mapsValuesToRows_data();
    void mapsValuesToRows();
    void lineOptions_data();
    void lineOptions();
    void placesBarsAcrossSlots_data();
    void placesBarsAcrossSlots();
    void colourSticksBySign_data();
    void colourSticksBySign();
    void rangeOverAllOutputs_data();
    void rangeOverAllOutputs();
    void rangeOfOneOutput_data();
    void rangeOfOneOutput();
    void toleratesDegenerateInput_data();
    void toleratesDegenerateInput();
    void reusedPainterDrawsAsFresh_data();
    void reusedPainterDrawsAsFresh();
    void writesSampleSheet();
};

void TestDrawStyle::drawsOnlyInsideItsRect_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("shortColourList");
    QTest::addColumn<QColor>("expected");
    for (const auto& entry : paintedStyles) {
        // Icons and colour sticks take their colour from the theme and not from the output's own
        // colour, so those two styles look for a different one.
        const QColor expected = entry.first == 26 ? theme("ic_img_arrow_up")
                                : entry.first == 2 ? theme("ic_clr_index_default_rise")
                                                   : outputColour;
        QTest::addRow("style %d %s", entry.first, entry.second) << entry.first << false << expected;
    }
    // makeCache's colour is removed for this row, and output 0 is then expected in the theme's
    // first graph colour.
    QTest::newRow("colour list too short: theme colour of the output")
        << 0 << true << theme("ic_clr_wide_data_item_widet_graph_index_1");
}

void TestDrawStyle::drawsOnlyInsideItsRect()
{
    QFETCH(int, style);
    QFETCH(bool, shortColourList);
    QFETCH(QColor, expected);
    // 41 bars have indices 0 to 40. The call below passes to = 39, two less than the count,
    // because the painters draw through bar to + 1; the other tests follow the same convention.
    RPCFormulaResultCache cache = sampleCache(style, 41);
    if (shortColourList)
        cache.meta.colors.clear();
    QImage image = blankImage();
    CDrawStyle ds;
    {
        // The inner scope ends the painter before the image is read. The other image tests do the
        // same.
        QPainter p(&image);
        drawStyle(ds, &p, plotRect, cache, sampleRange(cache), style, 0, 0, 39, 40);
    }
    // Without this check a painter that draws nothing would pass the test for stray pixels.
    QVERIFY2(countInside(image, plotRect, expected) > 0, "no pixel of the output colour");
    QCOMPARE(countDrawnOutside(image, plotRect), 0);
}

void TestDrawStyle::missingValueBreaksLine_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("simple line") << 0;
    QTest::newRow("dotted line") << 4;
    QTest::newRow("bool line") << 37;
    QTest::newRow("segment line") << 41;
}

void TestDrawStyle::missingValueBreaksLine()
{
    QFETCH(int, style);
    // Five bars on a level, the middle one missing; slots 40 px apart.
    const RPCFormulaResultCache cache = makeCache({{1.0, 1.0, M, 1.0, 1.0}}, style);
    QImage image = blankImage();
    CDrawStyle ds;
    {
        QPainter p(&image);
        drawStyle(ds, &p, plotRect, cache, {2.0, 0.0}, style, 0, 0, 3, 6);
    }
    // 240 / 6 = 40, which puts bars 0 to 4 at x = 40, 80, 120, 160 and 200.
    const int step = plotRect.width() / 6;
    // The middle of the stretch from `bar` to the next one: 60, 100, 140 and 180 for bars 0 to 3.
    // The lambda below scans 4 columns to either side.
    const auto between = [&](int bar) { return plotRect.left() + bar * step + step / 2; };
    // Dotted pens leave gaps, so look along a few columns.
    const auto drawn = [&](int bar) { return columnsHold(image, plotRect, between(bar) - 4, between(bar) + 4, outputColour); };
    // Bar 2 is missing, so both stretches that touch it, 1 to 2 and 2 to 3, must stay empty, while
    // 0 to 1 and 3 to 4 are drawn. A line bridging the gap would fail the two middle checks.
    QVERIFY(drawn(0));
    QVERIFY(!drawn(1));
    QVERIFY(!drawn(2));
    QVERIFY(drawn(3));
}

void TestDrawStyle::oneCallPerRun_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<Series>("values");
    QTest::addColumn<int>("runs");
    Series day, gappy, toggles, levels;
    for (int b = 0; b < 241; ++b) {
        day.append(std::sin(b / 9.0));
        // Bars 60 and 61 together make one gap and bar 150 another, which leaves the runs 0-59,
        // 62-149 and 151-240.
        gappy.append(b == 60 || b == 61 || b == 150 ? M : std::sin(b / 9.0));
        // Changes between 0 and 1 every 20 bars, yet the expected count is 1: a step belongs to
        // the same polyline and does not start a new one.
        toggles.append((b / 20) % 2);
        // Three level stretches, 0-79, 80-159 and 160-240. For the segment line a change of level
        // does end a run, so three calls are expected.
        levels.append(b < 80 ? 0.5 : b < 160 ? -0.5 : 0.25);
    }
    QTest::newRow("simple line, full day") << 0 << day << 1;
    QTest::newRow("simple line, two gaps") << 0 << gappy << 3;
    QTest::newRow("dash-dot line, two gaps") << 5 << gappy << 3;
    QTest::newRow("bool line, many steps") << 37 << toggles << 1;
    QTest::newRow("segment line, three levels") << 41 << levels << 3;
}

void TestDrawStyle::oneCallPerRun()
{
    QFETCH(int, style);
    QFETCH(Series, values);
    QFETCH(int, runs);
    const RPCFormulaResultCache cache = makeCache({values}, style);
    // Pixels cannot tell one long polyline from many short ones, so this test counts calls instead
    // of using an image.
    RecordingDevice device;
    CDrawStyle ds;
    {
        QPainter p(&device);
        drawStyle(ds, &p, plotRect, cache, {1.0, -1.0}, style, 0, 0, values.size() - 2, 240);
    }
    // Drawing bar by bar would give the same picture but some 240 calls for a full day; this keeps
    // the cost at one call per unbroken run.
    QCOMPARE(device.engine.polylinePoints.size(), runs);
}

void TestDrawStyle::drawsThroughNewestBar_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("segments"); // lines: look between bars, not at them
    // A line that starts at bar 3 already touches bar 3's column, so lines are judged by the
    // stretch before a bar, and the other styles by the bar's own column.
    for (int style : {0, 5, 37, 41})
        QTest::addRow("style %d (line)", style) << style << true;
    for (int style : {1, 2, 10, 12, 13, 14, 26, 28, 36, 42})
        QTest::addRow("style %d", style) << style << false;
}

void TestDrawStyle::drawsThroughNewestBar()
{
    QFETCH(int, style);
    QFETCH(bool, segments);
    // Five stored bars, so the chart passes from = to = 3; slots 30 px apart.
    const bool kLine = style == 12 || style == 36;
    // For the K-lines every bar is the same rising candle: open 4, high 6, low 3, close 5.
    SeriesList values = kLine ? SeriesList{{4, 4, 4, 4, 4}, {6, 6, 6, 6, 6}, {3, 3, 3, 3, 3}, {5, 5, 5, 5, 5}}
                              : SeriesList{{5, 5, 5, 5, 5}};
    RPCFormulaResultCache cache = makeCache(values, style);
    // A text for every bar, so that the text style has something to draw at bar 4.
    cache.result.texts = {QVector<QString>(5, QStringLiteral("H"))};
    const QColor expected = style == 26 ? theme("ic_img_arrow_up") : style == 2 ? theme("ic_clr_index_default_rise") : outputColour;
    QImage image = blankImage();
    CDrawStyle ds;
    {
        QPainter p(&image);
        drawStyle(ds, &p, plotRect, cache, {10.0, 0.0}, style, 0, 3, 3, 8);
    }
    const int step = plotRect.width() / 8;
    // With 30 px slots bar 4 is at x = 160 and bar 2 at x = 100. For lines the probe moves back
    // half a slot, to 145 between bars 3 and 4, and to 85 between bars 1 and 2.
    const auto at = [&](int bar) { return plotRect.left() + bar * step + (segments ? -step / 2 : 0); };
    // Bar 4 is to + 1. A painter that stopped at `to` would leave out the newest bar.
    QVERIFY2(columnsHold(image, plotRect, at(4) - 2, at(4) + 2, expected), "newest bar missing");
    QVERIFY2(!columnsHold(image, plotRect, at(2) - 2, at(2) + 2, expected), "drew a bar before from");
}

void TestDrawStyle::mapsValuesToRows_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<int>("row");
    // For plotRect these are rows 30, 189 and (30 + 189) / 2 = 109. The larger value belongs to
    // the smaller row number.
    const int top = plotRect.top(), bottom = plotRect.bottom(), mid = (top + bottom) / 2;
    QTest::newRow("largest at the top row") << 10.0 << 10.0 << 0.0 << top;
    QTest::newRow("smallest at the bottom row") << 0.0 << 10.0 << 0.0 << bottom;
    QTest::newRow("middle of the range") << 5.0 << 10.0 << 0.0 << mid;
    QTest::newRow("negative range") << -7.5 << -5.0 << -10.0 << mid;
    QTest::newRow("above the range held at the top") << 25.0 << 10.0 << 0.0 << top;
    // The unbounded row for this value would not fit an int, and converting such a double is
    // undefined in C++, so it has to be held to the range while it is still a double.
    QTest::newRow("huge negative held at the bottom") << -1e308 << 10.0 << 0.0 << bottom;
    // Largest minus smallest is 0 here and in the unset row below, where both are M, so the usual
    // division has no usable result and the middle row is expected instead.
    QTest::newRow("flat range at mid-height") << 5.0 << 5.0 << 5.0 << mid;
    QTest::newRow("unset range at mid-height") << 5.0 << M << M << mid;
    // A largest below the smallest gives a negative span, which would turn the graph upside down;
    // it is treated like a flat range.
    QTest::newRow("reversed range at mid-height") << 5.0 << 0.0 << 10.0 << mid;
}

void TestDrawStyle::mapsValuesToRows()
{
    QFETCH(double, value);
    QFETCH(double, largest);
    QFETCH(double, smallest);
    QFETCH(int, row);
    // Three equal bars make a level line, so the probed row depends on the value alone and not on
    // the column.
    const RPCFormulaResultCache cache = makeCache({{value, value, value}}, 0);
    QImage image = blankImage();
    CDrawStyle ds;
    {
        QPainter p(&image);
        drawStyle(ds, &p, plotRect, cache, {largest, smallest}, 0, 0, 0, 1, 4);
    }
    // Slots are 60 px wide here (240 / 4), so this column is halfway between bars 0 and 1, clear
    // of the line's end.
    const QVector<int> rows = rowsInColumn(image, plotRect, plotRect.left() + 30, outputColour);
    // Exactly one row means a line one pixel thick without blended edges; the check below then
    // allows one row of rounding.
    QCOMPARE(rows.size(), 1);
    QVERIFY2(std::abs(rows.first() - row) <= 1, qPrintable(QStringLiteral("row %1").arg(rows.first())));
}

void TestDrawStyle::lineOptions_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("stepped");
    QTest::addColumn<int>("probeRow");   // row that holds the line colour in the probe column
    QTest::addColumn<bool>("shadeBelow"); // something drawn under the line there
    const int top = plotRect.top(), bottom = plotRect.bottom();
    const int mid = (top + bottom) / 2;
    // Values 5 then 10 over bars 0 and 1 of 2 slots, range (10, 0); the probe
    // column lies a quarter of the way across.
    QTest::newRow("plain: rising slope") << false << 1.0 << false << (mid + (top - mid) / 2) << false;
    // Bar 0 is at x = 40 and bar 1 at x = 160, so the probe at x = 100 is halfway between them.
    // The plain line has reached 7.5 there, row 109 - 39 = 70, while the stepped line is still at
    // 5, row 109.
    QTest::newRow("stepped: holds 5 until bar 1") << false << 1.0 << true << mid << false;
    // 5 * 2 = 10 is the top of the range. Bar 1 becomes 20, beyond the range, and must not be
    // drawn above the rectangle.
    QTest::newRow("scaled by 2: starts at the top") << false << 2.0 << true << top << false;
    // Stepped as well, so the line row stays at 109 and the shading below it can be probed at a
    // known place.
    QTest::newRow("filled: shaded down to the bottom") << true << 1.0 << true << mid << true;
}

void TestDrawStyle::lineOptions()
{
    QFETCH(bool, fill);
    QFETCH(double, scale);
    QFETCH(bool, stepped);
    QFETCH(int, probeRow);
    QFETCH(bool, shadeBelow);
    const RPCFormulaResultCache cache = makeCache({{5.0, 10.0}}, 0);
    QImage image = blankImage();
    CDrawStyle ds;
    {
        QPainter p(&image);
        QRect rect = plotRect;
        // Called directly because drawStyle fixes fill, scale and stepped for style 0.
        ds.drawSimpleLine(&p, rect, cache, {10.0, 0.0}, Qt::SolidLine, 0, 0, 0, 2, 1, true, fill, scale, stepped, false);
    }
    const int x = plotRect.left() + plotRect.width() / 4;
    const QVector<int> rows = rowsInColumn(image, plotRect, x, outputColour);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(std::abs(rows.first() - probeRow) <= 1, qPrintable(QStringLiteral("row %1").arg(rows.first())));
    // Samples one pixel midway between the line and the bottom edge, for a line at row 109 that is
    // row 149. Any colour other than the background counts as shading, so the test does not depend
    // on the shade.
    const QRgb under = image.pixel(x, (rows.first() + plotRect.bottom()) / 2);
    QCOMPARE(under != background, shadeBelow);
    QCOMPARE(countDrawnOutside(image, plotRect), 0);
}

void TestDrawStyle::placesBarsAcrossSlots_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("x");
    QTest::newRow("first bar at the left edge") << 0 << 8 << plotRect.left();
    // A `last` of 8 means 8 steps of 30 px between 9 bars, so bar 2 is 60 px in.
    QTest::newRow("bar 2 of 9 slots") << 2 << 8 << plotRect.left() + 60;
    QTest::newRow("bar 120 of a day") << 120 << 240 << plotRect.left() + 120;
    // With last = 0 the width cannot be divided by it; one slot is assumed and bar 0 sits at the
    // left edge.
    QTest::newRow("no slots: one slot") << 0 << 0 << plotRect.left();
    // 40 + 240 * 1 = 280 is one column past the right edge at 279, so the newest bar must be held
    // inside or it would vanish. The row below reaches 280 too, as 40 + 8 * 30.
    QTest::newRow("last bar of a day at the right edge") << 240 << 240 << plotRect.right();
    QTest::newRow("last of 9 slots at the right edge") << 8 << 8 << plotRect.right();
}

void TestDrawStyle::placesBarsAcrossSlots()
{
    QFETCH(int, bar);
    QFETCH(int, last);
    QFETCH(int, x);
    // Zeros except for the bar under test, so a single vertical line is expected.
    Series values(bar + 1, 0.0);
    values[bar] = 1.0;
    const RPCFormulaResultCache cache = makeCache({values}, 14);
    QImage image = blankImage();
    CDrawStyle ds;
    {
        QPainter p(&image);
        // Passes to = bar, so to + 1 is one past the end of the series, and the painter has to
        // stop at the series' length.
        drawStyle(ds, &p, plotRect, cache, {1.0, 0.0}, 14, 0, 0, bar, last);
    }
    QVector<int> columns;
    for (int c = plotRect.left(); c <= plotRect.right(); ++c)
        if (!rowsInColumn(image, plotRect, c, outputColour).isEmpty())
            columns.append(c);
    // Also shows that the zero bars leave no line behind.
    QCOMPARE(columns.size(), 1);
    QVERIFY2(std::abs(columns.first() - x) <= 1, qPrintable(QStringLiteral("column %1").arg(columns.first())));
    // The line has to fill the whole height, whatever the value's place in the range.
    QCOMPARE(rowsInColumn(image, plotRect, columns.first(), outputColour).size(), plotRect.height());
}

void TestDrawStyle::colourSticksBySign_data()
{
    QTest::addColumn<Series>("values");
    QTest::addColumn<bool>("realtimeVolume");
    QTest::addColumn<int>("rise");
    QTest::addColumn<int>("fall");
    // 3 and 4 rise, -2 and -1 fall. The missing value and the 0 count as neither, which is why six
    // bars give only 2 and 2.
    QTest::newRow("up red, down green") << Series{3, -2, 4, -1, M, 0} << false << 2 << 2;
    // All values are positive, so the sign cannot decide. 5 and 6 rise against the bar before, the
    // first 2 and the 1 fall. The opening 3, with nothing before it, and the repeated 2 count as
    // rising, which makes 4 and 2.
    QTest::newRow("volume: coloured by change") << Series{3, 5, 2, 2, 1, 6} << true << 4 << 2;
}

void TestDrawStyle::colourSticksBySign()
{
    QFETCH(Series, values);
    QFETCH(bool, realtimeVolume);
    QFETCH(int, rise);
    QFETCH(int, fall);
    const RPCFormulaResultCache cache = makeCache({values}, 2);
    QImage image = blankImage();
    CDrawStyle ds;
    {
        QPainter p(&image);
        // A range symmetric about zero puts the zero line at mid-height, which the last check of
        // this test uses.
        drawStyle(ds, &p, plotRect, cache, {6.0, -6.0}, 2, 0, 0, values.size() - 2, 8, realtimeVolume);
    }
    const int step = plotRect.width() / 8;
    int rises = 0, falls = 0;
    for (int bar = 0; bar < values.size(); ++bar) {
        const int x = plotRect.left() + bar * step;
        // Counts bars and not pixels: a bar adds one when its own column holds the colour at all.
        rises += !rowsInColumn(image, plotRect, x, theme("ic_clr_index_default_rise")).isEmpty();
        falls += !rowsInColumn(image, plotRect, x, theme("ic_clr_index_default_fall")).isEmpty();
    }
    QCOMPARE(rises, rise);
    QCOMPARE(falls, fall);
    if (!realtimeVolume) {
        // From the zero line: the stick of 3 ends at mid-height.
        const QVector<int> rows = rowsInColumn(image, plotRect, plotRect.left(), theme("ic_clr_index_default_rise"));
        QVERIFY(std::abs(rows.last() - (plotRect.top() + plotRect.bottom()) / 2) <= 1);
    }
}

void TestDrawStyle::rangeOverAllOutputs_data()
{
    QTest::addColumn<SeriesList>("values");
    QTest::addColumn<QVector<int>>("styles");
    QTest::addColumn<QVector<int>>("flags");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("barCount");
    QTest::addColumn<double>("startLargest");
    QTest::addColumn<double>("startSmallest");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("smallest");
    const QVector<int> lines{0, 0};
    const QVector<int> shared{1, 1};
    QTest::newRow("plain") << SeriesList{{1, 5, 3}, {-2, 4, 0}} << lines << shared << 0 << 241 << M << M << 5.0 << -2.0;
    // NaN is skipped just like M.
    QTest::newRow("missing values skipped") << SeriesList{{M, 5, M}, {-2, M, std::nan("")}} << lines << shared << 0 << 241
                                            << M << M << 5.0 << -2.0;
    QTest::newRow("all missing stays unset") << SeriesList{{M, M}, {M}} << lines << shared << 0 << 241 << M << M << M << M;
    QTest::newRow("no series stays unset") << SeriesList{} << QVector<int>{} << QVector<int>{} << 0 << 241 << M << M << M << M;
    QTest::newRow("from index on") << SeriesList{{9, 1, 2}, {-9, 3, 1}} << lines << shared << 1 << 241 << M << M << 3.0 << 1.0;
    QTest::newRow("from the newest bar") << SeriesList{{9, 1, 2}, {-9, 3, 1}} << lines << shared << 2 << 241 << M << M << 2.0 << 1.0;
    // Bars 0 to 2 are looked at, so the 40 at bar 3 does not raise the upper bound.
    QTest::newRow("at most barCount bars") << SeriesList{{1, 2, 3, 40}} << QVector<int>{0} << QVector<int>{1} << 0 << 3
                                           << M << M << 3.0 << 1.0;
    QTest::newRow("from past the end stays unset") << SeriesList{{1, 2}} << QVector<int>{0} << QVector<int>{1} << 5 << 241
                                                   << M << M << M << M;
    // Bounds already set are only ever widened: 10 stays although the data ends at 5, and 2 drops
    // to 1.
    QTest::newRow("widens the given bounds") << SeriesList{{1, 5}} << QVector<int>{0} << QVector<int>{1} << 0 << 241
                                             << 10.0 << 2.0 << 10.0 << 1.0;
    // Output 1 is left out for its style, 37, and output 2 for its flag of 0, so neither 100 nor
    // -50 shows in the result.
    QTest::newRow("own-range outputs left out") << SeriesList{{1, 2}, {0, 100}, {-50, 3}} << QVector<int>{0, 37, 0}
                                                << QVector<int>{1, 1, 0} << 0 << 241 << M << M << 2.0 << 1.0;
    // The largest is the tallest stack, 2 + 3 + 4 = 9 at bar 0. At bar 1 the missing value adds
    // nothing and the total is 2. The smallest is still a single value, 1, and not a total.
    QTest::newRow("stacked sticks reach their total") << SeriesList{{2, 1}, {3, M}, {4, 1}} << QVector<int>{42, 42, 42}
                                                      << QVector<int>{1, 1, 1} << 0 << 241 << M << M << 9.0 << 1.0;
}

void TestDrawStyle::rangeOverAllOutputs()
{
    QFETCH(SeriesList, values);
    QFETCH(QVector<int>, styles);
    QFETCH(QVector<int>, flags);
    QFETCH(int, from);
    QFETCH(int, barCount);
    QFETCH(double, startLargest);
    QFETCH(double, startSmallest);
    QFETCH(double, largest);
    QFETCH(double, smallest);
    RPCFormulaResultCache cache = makeCache(values, 0);
    // Replaces what makeCache set, so a row may not list more styles than it has series.
    for (int i = 0; i < styles.size(); ++i)
        cache.meta.outputs[i].style = styles[i];
    cache.meta.flags = flags;
    double hi = startLargest, lo = startSmallest;
    // In this overload the fourth argument is a number of bars; in the one that takes an output
    // index it is the bar index `to`. Both are ints, so mixing them up compiles.
    CDrawStyle::calcMaxMin(hi, lo, from, barCount, cache, plotRect, true, false, 1.0, false);
    QCOMPARE(hi, largest);
    QCOMPARE(lo, smallest);
}

void TestDrawStyle::rangeOfOneOutput_data()
{
    QTest::addColumn<SeriesList>("values");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("smallest");
    // The panel's range (100, -100) goes in; an output's own range comes out.
    QTest::newRow("own range through bar to + 1") << SeriesList{{1, 2, 8, 9}, {50, 60}} << 0 << 0 << 0 << 1 << 8.0 << 1.0;
    QTest::newRow("from index on") << SeriesList{{1, 2, 8, 9}} << 0 << 0 << 1 << 2 << 9.0 << 2.0;
    // `to` is far past the third and last bar, so the scan ends with the series; the missing value
    // in the middle is skipped.
    QTest::newRow("second output") << SeriesList{{1, 2}, {-3, M, 7}} << 0 << 1 << 0 << 5 << 7.0 << -3.0;
    QTest::newRow("short series bounded") << SeriesList{{4, 6}} << 0 << 0 << 0 << 239 << 6.0 << 4.0;
    QTest::newRow("no value keeps the inputs") << SeriesList{{M, M, M}} << 0 << 0 << 0 << 1 << 100.0 << -100.0;
    QTest::newRow("no series keeps the inputs") << SeriesList{{1, 2}} << 0 << 3 << 0 << 1 << 100.0 << -100.0;
    // Bars 0 and 1 of all four series: the highest high is 7 and the lowest low is 2, though
    // output 0 itself holds only 4 and 5.
    QTest::newRow("K-line over its four series") << SeriesList{{4, 5}, {6, 7}, {3, 2}, {5, 4}} << 12 << 0 << 0 << 0 << 7.0 << 2.0;
}

void TestDrawStyle::rangeOfOneOutput()
{
    QFETCH(SeriesList, values);
    QFETCH(int, style);
    QFETCH(int, index);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, largest);
    QFETCH(double, smallest);
    const RPCFormulaResultCache cache = makeCache(values, style);
    // Bounds that no row's data reaches, so untouched inputs can be told from a computed result.
    double hi = 100.0, lo = -100.0;
    CDrawStyle::calcMaxMin(hi, lo, from, to, cache, index, plotRect);
    QCOMPARE(hi, largest);
    QCOMPARE(lo, smallest);
}

void TestDrawStyle::toleratesDegenerateInput_data()
{
    QTest::addColumn<SeriesList>("values");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("last");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<CDrawStyle::Range>("range");
    const CDrawStyle::Range r{10.0, -10.0};
    const SeriesList four{{1, 2, 3, 4}, {5, 6, 7, 8}, {0, 1, 2, 3}, {2, 3, 4, 5}};
    QTest::newRow("series shorter than the bar times") << SeriesList{{1, 2, 3}, {4}} << 0 << 0 << 239 << 240 << plotRect << r;
    QTest::newRow("K-line series of unequal length") << SeriesList{{1, 2, 3}, {4, 5}, {1}, {2, 3, 4, 5}} << 0 << 0 << 10 << 20
                                                     << plotRect << r;
    QTest::newRow("output past the series") << SeriesList{{1, 2}} << 5 << 0 << 1 << 240 << plotRect << r;
    QTest::newRow("negative output") << SeriesList{{1, 2}} << -1 << 0 << 1 << 240 << plotRect << r;
    QTest::newRow("no slots") << four << 0 << 0 << 2 << 0 << plotRect << r;
    QTest::newRow("negative last") << four << 0 << 0 << 2 << -5 << plotRect << r;
    QTest::newRow("from after to") << four << 0 << 3 << 1 << 240 << plotRect << r;
    QTest::newRow("negative from and to") << four << 0 << -7 << -3 << 240 << plotRect << r;
    // to + 1 would overflow a signed int here, so the bar index has to be limited before anything
    // is added to it.
    QTest::newRow("to at the int limit") << four << 0 << 0 << INT_MAX << INT_MAX << plotRect << r;
    // Nothing may be drawn at all in this row, as an empty rectangle has no inside.
    QTest::newRow("empty rectangle") << four << 0 << 0 << 2 << 240 << QRect(40, 30, 0, 0) << r;
    QTest::newRow("one-pixel rectangle") << four << 0 << 0 << 2 << 3 << QRect(60, 60, 1, 1) << r;
    QTest::newRow("infinities and NaN") << SeriesList{{std::numeric_limits<double>::infinity(), std::nan(""),
                                                       -std::numeric_limits<double>::infinity(), 1e308, -1e308}}
                                        << 0 << 0 << 3 << 4 << plotRect << r;
    // The span, 2e308, is larger than a double can hold and becomes infinity, although both bounds
    // are finite.
    QTest::newRow("range of the largest doubles") << four << 0 << 0 << 2 << 4 << plotRect
                                                  << CDrawStyle::Range{1e308, -1e308};
    // Comparisons with NaN are false, so a guard written as "largest <= smallest" alone does not
    // catch this range.
    QTest::newRow("NaN range") << four << 0 << 0 << 2 << 4 << plotRect << CDrawStyle::Range{std::nan(""), 0.0};
}

void TestDrawStyle::toleratesDegenerateInput()
{
    QFETCH(SeriesList, values);
    QFETCH(int, index);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, last);
    QFETCH(QRect, rect);
    QFETCH(CDrawStyle::Range, range);
    // Every row has at least one series, so output 0 exists for the style set in the loop, even
    // where `index` points outside the series.
    RPCFormulaResultCache cache = makeCache(values, 0);
    for (int b = 0; b < 240; ++b)
        cache.result.times.append(b); // many more bar times than values
    // Only two texts, fewer than the bars of most rows, so the text painters meet a list that ends
    // early.
    cache.result.texts = {{QStringLiteral("a"), QStringLiteral("b")}};
    CDrawStyle ds;
    // One CDrawStyle goes through all the styles, so whatever it keeps from one painter is also
    // met by the next under the same odd input.
    for (const auto& entry : paintedStyles) {
        cache.meta.outputs[0].style = entry.first;
        QImage image = blankImage();
        {
            QPainter p(&image);
            drawStyle(ds, &p, rect, cache, range, entry.first, index, from, to, last);
        }
        QVERIFY2(countDrawnOutside(image, rect) == 0, entry.second);
        // The results are not compared; the calls only have to return. The second call starts from
        // the bounds the first one left and takes `to` as its bar count, so it meets negative and
        // huge counts too.
        double hi = M, lo = M;
        CDrawStyle::calcMaxMin(hi, lo, from, to, cache, index, rect);
        CDrawStyle::calcMaxMin(hi, lo, from, to, cache, rect, true, false, 1.0, false);
    }
    // A painter that is not painting, or none at all, is left alone.
    QPainter idle;
    QRect r = plotRect;
    ds.drawSimpleLine(&idle, r, cache, range, Qt::SolidLine, 0, 0, 2, 4, 1, true, false, 1.0, false, true);
    ds.drawText(nullptr, r, cache, range, 0, 0, 2, 1, 4);
}

void TestDrawStyle::reusedPainterDrawsAsFresh_data()
{
    // One painter object serves every output of a chart and keeps its buffers
    // from one call to the next: a call after a longer one must not draw what
    // the longer one left behind.
    QTest::addColumn<int>("firstStyle");
    QTest::addColumn<Series>("firstValues");
    QTest::addColumn<int>("style");
    QTest::addColumn<Series>("values");
    Series day, gappy, toggles;
    for (int b = 0; b < 241; ++b) {
        day.append(std::sin(b / 9.0));
        toggles.append((b / 20) % 2);
    }
    // The two missing values leave runs of one, two and one bars, so the short runs include single
    // points with no neighbour to join.
    gappy = {0.5, M, -0.5, -0.25, M, 0.75};
    QTest::newRow("short line after a full day") << 0 << day << 0 << Series{-0.5, 0.5, 0.0};
    QTest::newRow("broken line after a full day") << 0 << day << 0 << gappy;
    QTest::newRow("short bool line after a long one") << 37 << toggles << 37 << Series{0, 1, 0};
    QTest::newRow("line after an icon") << 26 << Series{0.5, 0.0, 0.5, 0.5} << 0 << Series{-0.5, 0.5, 0.0};
    QTest::newRow("icon after a full day") << 0 << day << 26 << Series{0.5, 0.0, 0.5};
    QTest::newRow("segment line after a full day") << 0 << day << 41 << Series{0.5, 0.5, -0.5};
}

void TestDrawStyle::reusedPainterDrawsAsFresh()
{
    QFETCH(int, firstStyle);
    QFETCH(Series, firstValues);
    QFETCH(int, style);
    QFETCH(Series, values);
    const CDrawStyle::Range range{1.0, -1.0};
    // Draws a single series with the given CDrawStyle on a new image and painter. The CDrawStyle
    // is then the only thing that can carry anything from one call to the next.
    const auto draw = [&](CDrawStyle& ds, const Series& series, int code) {
        const RPCFormulaResultCache cache = makeCache({series}, code);
        QImage image = blankImage();
        QPainter p(&image);
        // last = size - 1 puts the newest bar at the right edge, whatever the length of the
        // series.
        drawStyle(ds, &p, plotRect, cache, range, code, 0, 0, series.size() - 2, series.size() - 1);
        // The painter has to be finished before the image is returned, as an image must not be
        // handed on while it is still being painted.
        p.end();
        return image;
    };
    CDrawStyle reused;
    // The picture is thrown away; the call is made only for what it leaves in `reused`.
    draw(reused, firstValues, firstStyle);
    CDrawStyle fresh;
    // Compares the images pixel by pixel, so a single leftover point is enough to fail.
    QCOMPARE(draw(reused, values, style), draw(fresh, values, style));
}

// Makes a picture for the eye. It checks only that the file could be saved, not what the tiles
// show.
void TestDrawStyle::writesSampleSheet()
{
    const int columns = 4;
    const int rows = 4;
    const QSize tile(320, 190);
    const int labelHeight = 22;
    QImage sheet(columns * tile.width(), rows * tile.height(), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(theme("ic_clr_realtime_graph_bg"));
    CDrawStyle ds;
    QPainter p(&sheet);
    const QFont font = *CSingletonT<CUiResource>::instance()->getFont(QStringLiteral("fnt_graph_axis_text"));
    // Takes the first 15 entries of paintedStyles, one for each distinct look; the entries after
    // them go to painters already shown. The order of that table therefore matters, and a new look
    // needs this count raised. The 4 by 4 grid has one tile left.
    for (int k = 0; k < 15; ++k) {
        const int style = paintedStyles[k].first;
        // Candles need wider slots than a day's worth of them gets in a tile.
        const bool kLine = style == 12 || style == 36;
        // `last` is larger than the index of the newest bar, 27 against 24 and 64 against 60, so
        // some room stays free at the right of each plot.
        const int bars = kLine ? 25 : 61;
        const int last = kLine ? 27 : 64;
        // Fills the grid row by row: k = 5 gives column 1, row 1, and so the origin (320, 190).
        const QPoint origin((k % columns) * tile.width(), (k / columns) * tile.height());
        // Leaves 6 px at the sides and the bottom and the label's height at the top, which makes a
        // frame of 308 by 162.
        const QRect frame(origin + QPoint(6, labelHeight), tile - QSize(12, labelHeight + 6));
        p.setPen(theme("ic_clr_realtime_axis_line_border"));
        // An outline drawn with a one-pixel pen covers one column and one row more than the
        // rectangle's size, so it is reduced by 1 to stay inside the frame.
        p.drawRect(frame.adjusted(0, 0, -1, -1));
        // Font and pen are set again for every tile, so a label does not depend on what the
        // previous tile's painter left set.
        p.setFont(font);
        p.setPen(theme("ic_clr_realtime_axis_default_text"));
        p.drawText(QRect(origin + QPoint(8, 2), QSize(tile.width() - 16, labelHeight - 4)), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1  (style %2)").arg(QString::fromLatin1(paintedStyles[k].second)).arg(style));
        // Keeps the graph off the border line, so pixels at the edge of the plot do not cover it.
        const QRect plot = frame.adjusted(2, 3, -2, -3);
        const RPCFormulaResultCache cache = sampleCache(style, bars);
        const CDrawStyle::Range range = sampleRange(cache);
        // A stack is drawn with one call per output, while a K-line has four outputs but needs a
        // single call for output 0.
        const int outputs = style == 42 ? cache.meta.outputs.size() : 1;
        for (int i = 0; i < outputs; ++i)
            drawStyle(ds, &p, plot, cache, range, style, i, 0, bars - 2, last);
    }
    // Painting has to end before the sheet is saved.
    p.end();
    const QString path = TestPaths::outputFile(QStringLiteral("drawstyle_all.png"));
    QVERIFY(sheet.save(path));
    qInfo("sample sheet: %s", qPrintable(path));
}

// Creates the application object before the tests run; drawing text needs it for the fonts. The
// .moc include below is required because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(TestDrawStyle)
#include "tst_drawstyle.moc"
