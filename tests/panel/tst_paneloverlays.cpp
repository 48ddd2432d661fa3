// SPDX-License-Identifier: MIT
// What the indicator panel paints over its chart: title, time axis, cross
// line with its labels and the legend; pictures of finished panels.
#include "PanelTestSupport.h"

#include "FormatNumber.h"
#include "TestPaths.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <cmath>

using namespace PanelTest;
using QV::CWideDataViewData;
using QV::CWideDataViewItemWidget;

namespace {

// The same key fills both cross labels, the value box in the value column and the time tag in the
// strip. A count over crossArea() therefore sees either of them, and a test that wants only one
// has to pick a row or column that the other does not reach.
const QString crossBg = QStringLiteral("ic_clr_realtime_cross_line_bg");
const QString crossLine = QStringLiteral("ic_clr_realtime_cross_line");

// A shown panel of the given type and size.
struct ShownPanel
{
    // The constructor only resizes and shows the window. A test has to pass exposed() before it
    // sends events or reads pixels, because show() returns before the window system has put the
    // window up.
    explicit ShownPanel(int type, QSize size = QSize(450, 300)) : panel(type, nullptr)
    {
        panel.resize(size);
        panel.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&panel); }
    CWideDataViewData& data() { return *panel.data(); }

    // Held by value and without a parent, so it is a top-level window that closes with this
    // struct. Tests that use Services declare it ahead of the ShownPanel; locals are destroyed in
    // reverse order, so the services outlive the panel that was fed from them.
    CWideDataViewItemWidget panel;
};

// Columns of `row` in `image` that hold exactly `color`, as (first, last); (-1, -1) when none.
QPair<int, int> colorSpan(const QImage& image, int row, const QColor& color)
{
    // Only the outermost hits are kept, so gaps do not show: a row with the colour at x = 3 and x
    // = 9 gives (3, 9), the same as a solid run. That lets a label box be measured although its
    // text interrupts the background.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Both sides go through QColor::rgb(), which reports full opacity, so the comparison is by
        // red, green and blue alone. The match is exact; an antialiased edge pixel does not count.
        if (QColor(image.pixel(x, row)).rgb() != color.rgb())
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    return qMakePair(first, last);
}

// Rows of `column` in `image` that hold exactly `color`, as (first, last).
QPair<int, int> colorRows(const QImage& image, int column, const QColor& color, const QRect& within)
{
    // Of `within` only the top and bottom are used; its left and right do not restrict `column`.
    // The rows must lie inside the image. As in colorSpan(), no hit gives (-1, -1) and gaps
    // between the first and last hit are not reported.
    int first = -1, last = -1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        if (QColor(image.pixel(column, y)).rgb() != color.rgb())
            continue;
        if (first < 0)
            first = y;
        last = y;
    }
    return qMakePair(first, last);
}

// The key of the theme colour nearest to `c` among `keys`.
QString nearestKey(const QColor& c, const QStringList& keys)
{
    QString best;
    // Starts above any distance the loop is expected to meet, so the first key is taken. The
    // strict comparison below leaves a tie with the earlier key, and an empty `keys` returns an
    // empty string.
    int bestDistance = 1 << 30;
    for (const QString& key : keys) {
        const int d = colorDistance(c, themeColor(key));
        if (d < bestDistance) {
            bestDistance = d;
            best = key;
        }
    }
    return best;
}

// A full day of four outputs in the manner of a breadth indicator.
QVector<Output> fullDay(int bars, double scale, bool withSticks,
                        const QStringList& names = {QStringLiteral("大盘"), QStringLiteral("中盘"), QStringLiteral("小盘"), QStringLiteral("微盘")})
{
    // The four series differ in frequency and phase so that their lines cross and their signs
    // change over the day. With `scale` 10 the first bar of `a` is 10 * 0.1 = 1 and that of `b` is
    // 10 * 0.4 = 4.
    QVector<double> a(bars), b(bars), c(bars), d(bars);
    for (int k = 0; k < bars; ++k) {
        // One bar stands for a minute of trading, so 241 bars run t from 0 at the open to exactly
        // 1 at the close. A smaller `bars` gives the beginning of the same day, not a compressed
        // one.
        const double t = k / 240.0;
        a[k] = scale * (0.6 * std::sin(t * 6.3) + 0.25 * std::sin(t * 23.0) + 0.1);
        b[k] = scale * (0.4 * std::cos(t * 4.1) - 0.15 * std::sin(t * 17.0));
        c[k] = scale * (0.55 * std::sin(t * 9.7 + 1.0) * (0.4 + t));
        d[k] = scale * (0.3 * std::sin(t * 2.2 + 0.5) + 0.05 * std::cos(t * 40.0));
    }
    // The first two outputs stay lines whatever `withSticks` says; only the last two switch to
    // style 2. names.value() yields an empty string past the end of the list, so a short `names`
    // gives outputs without a name rather than an out-of-range access.
    return {Output{names.value(0), 0, a}, Output{names.value(1), 0, b},
            Output{names.value(2), withSticks ? 2 : 0, c}, Output{names.value(3), withSticks ? 2 : 0, d}};
}

} // namespace

// Qt Test runs the private slots in the order declared here and pairs a slot ending in _data with
// the test of the same name. Each test builds its own panel, and its own services where it needs
// data, so no cross position, hidden output or mouse state carries over to the next.
class tst_PanelOverlays : public QObject
{
    Q_OBJECT

private slots:
    void backgroundAndTitle();
    void noDataPaintsBackgroundAndTitleOnly();
    void hiddenGraphPaintsNothing();
    void timelineTicks();
    void timelineLabels();
    void crossTimeLabelHeldInPlot_data();
    void crossTimeLabelHeldInPlot();
    void crossLineHeld_data();
    void crossLineHeld();
    void crossTimeTagHidesLabelsUnderIt_data();
    void crossTimeTagHidesLabelsUnderIt();
    void crossLabelsGoWithTheMouse();
    void crossValueReadsTheAxis();
    void crossValueFormat_data();
    void crossValueFormat();
    void legendLayout_data();
    void legendLayout();
    void legendValueColours_data();
    void legendValueColours();
    void legendHiddenEntryGreyed();
    void legendFollowsCross();
    void legendShowsTheMarkedBar_data();
    void legendShowsTheMarkedBar();
    void twoLineLegend();
    void liveBarStaysInPlot();
    void crossMoveRepaintsLikeFullPaint_data();
    void crossMoveRepaintsLikeFullPaint();
    void crossMoveRepaintsLegendValuesOnly_data();
    void crossMoveRepaintsLegendValuesOnly();
    void renderFinishedPanels_data();
    void renderFinishedPanels();
};

void tst_PanelOverlays::backgroundAndTitle()
{
    ShownPanel p(4);
    QVERIFY(p.exposed());
    const QImage image = render(p.panel);
    const QColor titleBg = themeColor(QStringLiteral("ic_clr_wide_data_item_widet_title_graph_bg"));
    // Both probes avoid the title text, which begins at x = 8: one lies near the right end of the
    // strip, the other in the margin to the left of the text.
    QCOMPARE(QColor(image.pixel(440, 2)), titleBg);
    QCOMPARE(QColor(image.pixel(2, 11)), titleBg);
    // The title starts 8 pixels in, in the title colour.
    const QRect title(8, 0, 80, 22);
    QCOMPARE(countColor(image, QRect(0, 0, 8, 22), titleBg), 8 * 22);
    // Antialiased glyphs may hold hardly a pixel of the exact text colour. So the strongest pixel
    // against the background is taken and matched to the nearer of the two theme colours, instead
    // of counting exact hits.
    QCOMPARE(nearestKey(strongestPixel(image, title, titleBg),
                        {QStringLiteral("ic_clr_wide_data_item_widet_title_text"), QStringLiteral("ic_clr_wide_data_item_widet_title_graph_bg")}),
             QStringLiteral("ic_clr_wide_data_item_widet_title_text"));
}

void tst_PanelOverlays::noDataPaintsBackgroundAndTitleOnly()
{
    // No results: the time axis still shows its ticks, the legend is empty.
    ShownPanel p(4);
    QVERIFY(p.exposed());
    const QImage image = render(p.panel);
    const QColor panelBg = themeColor(QStringLiteral("ic_clr_wide_data_item_widet_graph_bg"));
    // The count equals the area of the rectangle only when each pixel has the background colour,
    // so a single stray pixel of a name, value or swatch fails the comparison.
    QCOMPARE(countColor(image, p.panel.legendRect(), panelBg), p.panel.legendRect().width() * p.panel.legendRect().height());
    QVERIFY(countColor(image, p.panel.timelineRect(), themeColor(QStringLiteral("ic_clr_timeline_time_scale"))) > 0);
    QVERIFY(p.panel.legendHitRects().isEmpty());
}

void tst_PanelOverlays::hiddenGraphPaintsNothing()
{
    ShownPanel p(4);
    QVERIFY(p.exposed());
    // The panel is already exposed at this point, so what is tested is that a visible widget stops
    // painting, not that a window which was never shown stays blank.
    p.panel.setGraphVisible(false);
    QImage image(p.panel.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    // The default flags of QWidget::render() would have Qt fill the window background itself and
    // wipe the magenta. With empty flags only the panel's own painting can change the image, so an
    // untouched fill proves that it drew nothing.
    p.panel.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(countColor(image, image.rect(), QColor(Qt::magenta)), image.width() * image.height());
}

void tst_PanelOverlays::timelineTicks()
{
    ShownPanel p(4);
    QVERIFY(p.exposed());
    const QImage image = render(p.panel);
    const QColor tick = themeColor(QStringLiteral("ic_clr_timeline_time_scale"));
    // Ticks at the open and every 30 minutes, the midday break and the close; nothing left of the plot.
    QVector<int> expected;
    for (int k : {0, 30, 60, 90, 120, 150, 180, 210, 240})
        expected.append(p.data().xAtIndex(k));
    // Row 298 lies inside the four tick rows, 296 to 299, and below the rows that timelineLabels()
    // searches for text, so only ticks should meet it.
    const int tickRow = 300 - 2;
    QVector<int> found;
    for (int x = 0; x < image.width(); ++x)
        if (QColor(image.pixel(x, tickRow)).rgb() == tick.rgb())
            found.append(x);
    // The scan runs from left to right over the full width and the lists are compared whole. A
    // missing tick, an extra one, one that is a pixel off or one in the value column all fail
    // here.
    QCOMPARE(found, expected);
    // Four pixels long, at the bottom of the strip.
    QCOMPARE(colorRows(image, expected[1], tick, p.panel.timelineRect()), qMakePair(296, 299));
}

void tst_PanelOverlays::timelineLabels()
{
    ShownPanel p(4);
    QVERIFY(p.exposed());
    const QImage image = render(p.panel);
    const QRect strip = p.panel.timelineRect();
    const QColor bg = themeColor(QStringLiteral("ic_clr_account_report_timeline_bg"));
    const QFontMetrics fm(themeFont(QStringLiteral("fnt_timeline_text_default")));
    // One width serves for the four labels measured below. That holds as long as the timeline font
    // gives its digits equal widths.
    const int w = fm.horizontalAdvance(QStringLiteral("15:00"));
    auto inked = [&](int from, int to) {
        // The lowest four rows of the strip are left out because the ticks stand there; with them
        // a bare tick would pass for text. `to` is exclusive, so inked(0, 50) looks at columns 0
        // to 49.
        const QRect box(from, strip.top(), to - from, strip.height() - 4);
        return colorDistance(strongestPixel(image, box, bg), bg) > 3 * 40;
    };
    // Clipped to the plot: nothing in the value column.
    QVERIFY(!inked(0, 50));
    QVERIFY(inked(51, 51 + w));
    // The close ends two pixels left of its tick.
    const int close = p.data().xAtIndex(240);
    QVERIFY(inked(close - w - 2, close - 2));
    QVERIFY(!inked(close - 1, 450));
    // 10:00 would start within 48 pixels of 09:30's end: left out, its tick kept.
    const int ten = p.data().xAtIndex(30);
    // The range is the left half of the box that a label centred on this tick would fill. It stops
    // short of the tick's own column.
    QVERIFY(!inked(ten - w / 2 + 1, ten - 1));
    // 11:30 centred on the midday tick.
    const int noon = p.data().xAtIndex(120);
    // Ink is required on both sides of the tick. A label that started or ended at the tick would
    // satisfy only one of the two checks.
    QVERIFY(inked(noon - w / 2, noon - 1));
    QVERIFY(inked(noon + 1, noon + w / 2));
}

void tst_PanelOverlays::crossTimeLabelHeldInPlot_data()
{
    QTest::addColumn<int>("leftMargin");
    QTest::addColumn<int>("mouseX");
    QTest::addColumn<QString>("held");
    // The default plot runs from x = 50 to 449. At 449 the cross is on the last bars, where a tag
    // centred on the line would stick out past the edge, so it has to be pushed left.
    QTest::newRow("right end at the plot's right edge") << 50 << 449 << "right";
    // Without a left margin the plot begins at column 0, and a tag centred on the first bar would
    // start at a negative x.
    QTest::newRow("left end at 0") << 0 << 0 << "left";
    QTest::newRow("centred on the line") << 50 << 249 << "centre";
}

void tst_PanelOverlays::crossTimeLabelHeldInPlot()
{
    QFETCH(int, leftMargin);
    QFETCH(int, mouseX);
    QFETCH(QString, held);
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    p.data().leftMargin = leftMargin;
    // Assigning the field does not lay the panel out again. Two resizes follow because a widget
    // that is told to take the size it already has gets no resize event; the detour over 451
    // forces one and ends at the width the rows are written for.
    p.panel.resize(451, 300);
    p.panel.resize(450, 300);
    QVERIFY(feed(services, p.panel, fullDay(241, 10, false)));
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(mouseX, 150));

    const QImage image = render(p.panel);
    // Row 288 crosses the time strip, 280 to 299. The double-click at y = 150 keeps the value box,
    // which has the same background, far above this row, so the span is that of the time tag
    // alone.
    const QPair<int, int> span = colorSpan(image, 300 - 12, themeColor(crossBg));
    const QFontMetrics fm(themeFont(QStringLiteral("fnt_timeline_text_default")));
    const QString text = p.data().timeAtIndex(p.data().crossIndex).toString(QStringLiteral("hh:mm"));
    const int w = fm.horizontalAdvance(text) + 10;
    // First column past the plot: with a margin of 50 and a plot width of 400 it is 450, so a tag
    // held at the right covers 450 - w to 449.
    const int plotRight = leftMargin + static_cast<int>(p.data().plotWidth);
    if (held == QLatin1String("right")) {
        QCOMPARE(span.second, plotRight - 1);
        QCOMPARE(span.first, plotRight - w);
    } else if (held == QLatin1String("left")) {
        QCOMPARE(span.first, 0);
        QCOMPARE(span.second, w - 1);
    } else {
        // The integer halving matters for the odd pixel. A tag of width 41 runs from crossX - 20
        // to crossX + 20, one of width 40 from crossX - 20 to crossX + 19.
        QCOMPARE(span.first, p.data().crossX - w / 2);
        QCOMPARE(span.second, p.data().crossX - w / 2 + w - 1);
    }
}

void tst_PanelOverlays::crossLineHeld_data()
{
    QTest::addColumn<int>("mouseY");
    QTest::addColumn<int>("lineY");
    QTest::addColumn<int>("boxTop");
    // Graph area 52..279, time strip 280..299; the cross area ends at 299.
    QTest::newRow("inside the graph") << 150 << 150 << 130;
    QTest::newRow("in the time strip: line held 20 above the bottom") << 292 << 279 << 272;
    QTest::newRow("at the bottom row") << 299 << 279 << 279;
    QTest::newRow("near the top: box held at the top") << 60 << 60 << 52;
}

void tst_PanelOverlays::crossLineHeld()
{
    QFETCH(int, mouseY);
    QFETCH(int, lineY);
    QFETCH(int, boxTop);
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, fullDay(241, 10, false)));
    // x = 300 keeps the vertical line and the time tag away from the two columns examined below,
    // column 400 for the horizontal line and column 1 for the value box.
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(300, mouseY));

    const QImage image = render(p.panel);
    const QColor line = themeColor(crossLine);
    // The horizontal line runs from the plot's left edge to the panel's right.
    const QPair<int, int> row = colorSpan(image, lineY, line);
    QCOMPARE(row.first, 50);
    QVERIFY(row.second >= 440);
    // The first and last hit are the same row, so the line is one pixel thick and no second line
    // is left anywhere in the cross area at this column.
    QCOMPARE(colorRows(image, 400, line, p.panel.crossArea()), qMakePair(lineY, lineY));
    // The vertical line runs through the time strip down to the last row.
    const int x = p.data().crossX;
    // The rectangle covers rows 52 to 251 and only the first hit is used: the line has to start at
    // the very top of the graph. Its lower end is checked on the panel's last row instead.
    QCOMPARE(colorRows(image, x, line, QRect(0, 52, 450, 200)).first, 52);
    QCOMPARE(QColor(image.pixel(x, 299)), line);
    // The value box: the value column, 20 high, not held above the time strip.
    const QPair<int, int> box = colorRows(image, 1, themeColor(crossBg), p.panel.crossArea());
    QCOMPARE(box.first, boxTop);
    // Twenty rows counted from the top: 130 gives 130 to 149, and the lowest case, 279, ends at
    // 298.
    QCOMPARE(box.second, qMin(boxTop + 19, 299));
    QCOMPARE(colorSpan(image, boxTop, themeColor(crossBg)).first, 0);
}

void tst_PanelOverlays::crossTimeTagHidesLabelsUnderIt_data()
{
    QTest::addColumn<int>("index");
    // Each tag box overlaps the axis label next to it: "10:19" over "10:30" read as "10:19:30".
    QTest::newRow("10:19 next to 10:30") << 49;
    QTest::newRow("09:31 next to 09:30") << 1;
    QTest::newRow("11:17 next to 11:30") << 107;
}

// While the cross time tag shows, no axis label sticks out beside it; they
// come back when the tag goes.
void tst_PanelOverlays::crossTimeTagHidesLabelsUnderIt()
{
    QFETCH(int, index);
    Services services;
    ShownPanel p(4); // as wide as a panel of the dashboard at 1366 x 768
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, fullDay(241, 10, false)));
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(p.data().xAtIndex(index), 150));
    QCOMPARE(p.data().crossIndex, index);

    const QRect tag = p.panel.crossTimeTag();
    QVERIFY(!tag.isEmpty());
    // The layout is taken once and used for both pictures, so the label rectangles searched with
    // the tag shown and after it has gone are the same ones.
    const CWideDataViewItemWidget::TimelineLayout layout = p.panel.timelineLayout(p.panel.timelineRect());
    const QVector<int> under = CWideDataViewItemWidget::labelsUnderTag(layout, tag);
    // Without this the two loops below would run zero times and the test would pass without having
    // looked at a label.
    QVERIFY(!under.isEmpty());

    const QColor bg = themeColor(QStringLiteral("ic_clr_account_report_timeline_bg"));
    // Above the ticks and off the vertical line.
    auto inkBesideTag = [&](const QImage& image, const QRect& label) {
        // Leaves the part of the label that the tag does not cover. The bottom four rows go
        // because of the ticks, and the column at crossX because the vertical line runs through
        // the strip and would count as ink.
        QRegion beside = QRegion(label.adjusted(0, 0, 0, -4)) - tag;
        beside -= QRect(p.data().crossX, label.top(), 1, label.height());
        for (const QRect& r : beside) {
            if (colorDistance(strongestPixel(image, r, bg), bg) > 3 * 40)
                return true;
        }
        return false;
    };
    const QImage shown = render(p.panel);
    for (int i : under)
        QVERIFY2(!inkBesideTag(shown, layout.labels[i].rect), qPrintable(layout.labels[i].text));

    // The event is sent directly, so the result does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&p.panel, &leave);
    QVERIFY(p.panel.crossTimeTag().isEmpty());
    const QImage left = render(p.panel);
    // The counterpart of the check above: the same areas must now hold text. It shows that they
    // were blank because of the tag and not because a label has nothing there to begin with.
    for (int i : under)
        QVERIFY2(inkBesideTag(left, layout.labels[i].rect), qPrintable(layout.labels[i].text));
}

void tst_PanelOverlays::crossLabelsGoWithTheMouse()
{
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, fullDay(241, 10, false)));
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(countColor(render(p.panel), p.panel.crossArea(), themeColor(crossBg)) > 0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&p.panel, &leave);
    const QImage image = render(p.panel);
    // The cross area takes in the time strip, so a zero covers the value box and the time tag
    // together, and the next line does the same for both cross lines.
    QCOMPARE(countColor(image, p.panel.crossArea(), themeColor(crossBg)), 0);
    QCOMPARE(countColor(image, p.panel.crossArea(), themeColor(crossLine)), 0);

    // Still shown after the leave: a double-click now hides it, and a hidden
    // cross draws nothing wherever the mouse goes.
    QVERIFY(p.data().crossVisible);
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(!p.data().crossVisible);
    // A move still reaches the panel while the cross is hidden and updates the marked bar, as
    // legendFollowsCross() relies on. It must not bring the lines back; only the double-click that
    // follows does.
    QTest::mouseMove(&p.panel, QPoint(200, 120));
    QCOMPARE(countColor(render(p.panel), p.panel.crossArea(), themeColor(crossLine)), 0);
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(countColor(render(p.panel), p.panel.crossArea(), themeColor(crossLine)) > 0);
}

// Values 10 to 50 on an axis from 50 to 0: the cross label at each tick's
// height reads that tick, as the lines do.
void tst_PanelOverlays::crossValueReadsTheAxis()
{
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(241, 10, 50)}}));
    const QRect graph = p.panel.graphArea();
    const QVector<QPair<double, int>> ticks = p.data().yTicksSnapshot();
    // Guards the loop below against running over an empty or one-sided axis.
    QVERIFY(ticks.size() >= 2);
    QCOMPARE(ticks.first().first, 50.0);

    for (const auto& tick : ticks) {
        // Each double-click toggles the cross, so every round needs two: this one shows it at the
        // tick's row, and the one at the end of the round hides it again so that the next round's
        // first click shows it.
        QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(300, graph.top() + tick.second));
        bool ok = false;
        const double shown = p.panel.crossValueText().toDouble(&ok);
        QVERIFY(ok);
        // The graph is 228 rows high, 52 to 279, for a range of 50, so a row is worth about 0.22.
        // The tolerance of 1 allows for the rounding of the tick position and of the mouse row,
        // but not for a label that reads a different scale.
        QVERIFY2(std::fabs(shown - tick.first) <= 1.0,
                 qPrintable(QStringLiteral("tick %1 at y %2 reads %3").arg(tick.first).arg(tick.second).arg(shown)));
        QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(300, graph.top() + tick.second));
    }
    // The line of the last bar (50) sits at the top of the plot, where the label reads 50.
    QTest::keyClick(&p.panel, Qt::Key_End);
    QVERIFY(std::fabs(p.panel.crossValueText().toDouble() - 50) <= 1.0);
}

void tst_PanelOverlays::crossValueFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("top");
    QTest::addColumn<QString>("text");
    // At the top of the graph area the label reads the top of the axis.
    QTest::newRow("percent panel") << 0 << 1.5 << "1.50%";
    QTest::newRow("strong stocks percent") << 2 << 0.25 << "0.25%";
    QTest::newRow("count panel") << 3 << 120.0 << "120.00";
    QTest::newRow("fund flow in hundred millions") << 4 << 3.5e8 << "3.50亿";
    QTest::newRow("fund flow in ten thousands") << 4 << 25000.0 << "2.50万";
}

void tst_PanelOverlays::crossValueFormat()
{
    QFETCH(int, type);
    QFETCH(double, top);
    QFETCH(QString, text);
    Services services;
    ShownPanel p(type);
    QVERIFY(p.exposed());
    // The series runs from a quarter of `top` up to `top`, so its largest value sets the upper end
    // of the axis that the label is read from.
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(241, top / 4, top)}}));
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(300, p.panel.graphArea().top()));
    QCOMPARE(p.panel.crossValueText(), text);
}

void tst_PanelOverlays::legendLayout_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("leftOut"); // output without a data column, or -1
    QTest::addColumn<QStringList>("swatches");
    const QString c1 = QStringLiteral("ic_clr_wide_data_item_widet_graph_index_1");
    const QString c2 = QStringLiteral("ic_clr_wide_data_item_widet_graph_index_2");
    const QString c3 = QStringLiteral("ic_clr_wide_data_item_widet_graph_index_3");
    const QString c4 = QStringLiteral("ic_clr_wide_data_item_widet_graph_index_4");
    QTest::newRow("two outputs") << 2 << -1 << QStringList{c1, c2};
    QTest::newRow("five outputs wrap around") << 5 << -1 << QStringList{c1, c2, c3, c4, c1};
    // The colour goes by the position of the output in the formula, not by its position in the
    // legend: with o1 left out, o2 still takes the third colour.
    QTest::newRow("a left-out output keeps the others' colours") << 3 << 1 << QStringList{c1, c3};
}

void tst_PanelOverlays::legendLayout()
{
    QFETCH(int, outputs);
    QFETCH(int, leftOut);
    QFETCH(QStringList, swatches);
    Services services;
    ShownPanel p(4, QSize(600, 300));
    QVERIFY(p.exposed());
    QVector<Output> list;
    // The last field says whether the output gets a data column. The constants 10, 20, 30 and so
    // on are whole numbers, so the expected value text can be formed with QString::number() below.
    for (int i = 0; i < outputs; ++i)
        list.append(Output{QStringLiteral("o%1").arg(i), 0, constant(241, 10.0 * (i + 1)), i != leftOut});
    QVERIFY(feed(services, p.panel, list));
    const QImage image = render(p.panel);
    const QMap<QString, QRect> rects = p.panel.legendHitRects();
    QCOMPARE(rects.size(), swatches.size());

    const QFont f = themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text"));
    const QFontMetrics fm(f);
    const int fh = fm.height();
    // An exclusive edge: the last entry covers columns up to 588. The loop then walks leftwards
    // from the last output to the first, as the legend is laid out from the right.
    int right = 600 - 11; // the last entry's value box ends here
    int shown = swatches.size() - 1;
    for (int i = outputs - 1; i >= 0; --i) {
        if (i == leftOut)
            continue;
        const QString name = QStringLiteral("o%1").arg(i);
        QVERIFY(rects.contains(name));
        const QRect r = rects.value(name);
        const int vw = fm.horizontalAdvance(QString::number(10 * (i + 1))) + 5;
        const int nw = fm.horizontalAdvance(name + QStringLiteral(": ")) + 5;
        // An entry is a square swatch of the font height, the name box and the value box, side by
        // side. Its top is the title's 22 rows, a gap of 5 and half of what the text height leaves
        // of 30.
        QCOMPARE(r, QRect(right - vw - nw - fh, 22 + 5 + (30 - fh) / 2, fh + nw + vw, fh));
        // The swatch, fully in its output's colour.
        const QRect swatch(r.left(), r.top(), fh, fh);
        QCOMPARE(countColor(image, swatch, themeColor(swatches.at(shown))), fh * fh);
        right = r.left() - 5;
        // Counts the shown entries only. It is not moved for the left-out output, so `swatches`
        // holds one colour for each painted entry.
        --shown;
    }
}

void tst_PanelOverlays::legendValueColours_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("key");
    QTest::newRow("rise") << 12.0 << "ic_clr_wide_data_item_widet_title_rise";
    QTest::newRow("zero falls") << 0.0 << "ic_clr_wide_data_item_widet_title_fall";
    // The limit itself still counts as a fall; a value has to lie above it to be painted in the
    // rise colour.
    QTest::newRow("at the threshold falls") << 0.00001 << "ic_clr_wide_data_item_widet_title_fall";
    QTest::newRow("negative") << -7.0 << "ic_clr_wide_data_item_widet_title_fall";
}

void tst_PanelOverlays::legendValueColours()
{
    QFETCH(double, value);
    QFETCH(QString, key);
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, constant(241, value)}}));
    const QImage image = render(p.panel);
    const QRect r = p.panel.legendHitRects().value(QStringLiteral("v"));
    const QFontMetrics fm(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text")));
    const int vw = fm.horizontalAdvance(p.panel.legendValueText(value)) + 5;
    // A single entry ends at the right end of the row, so its value box can be found from that
    // side. Taking only this box keeps the swatch and the name from supplying the strongest pixel.
    const QRect valueBox(450 - 11 - vw, r.top(), vw, r.height());
    const QColor bg = themeColor(QStringLiteral("ic_clr_wide_data_item_widet_graph_bg"));
    QCOMPARE(nearestKey(strongestPixel(image, valueBox, bg),
                        {QStringLiteral("ic_clr_wide_data_item_widet_title_rise"), QStringLiteral("ic_clr_wide_data_item_widet_title_fall"),
                         QStringLiteral("ic_clr_wide_data_item_widet_title_text"), QStringLiteral("ic_clr_wide_data_item_widet_title_cancel")}),
             key);
}

void tst_PanelOverlays::legendHiddenEntryGreyed()
{
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("a"), 0, constant(241, 5)}, Output{QStringLiteral("b"), 0, constant(241, 8)}}));
    // No render() has been called yet, so this waits for the entries to have rectangles; a click
    // aimed at an empty one would hit nothing.
    QTRY_COMPARE(p.panel.legendHitRects().size(), 2);
    const QRect r = p.panel.legendHitRects().value(QStringLiteral("a"));
    QTest::mouseClick(&p.panel, Qt::LeftButton, {}, r.center());

    const QImage image = render(p.panel);
    const int fh = r.height();
    const QColor cancel = themeColor(QStringLiteral("ic_clr_wide_data_item_widet_title_cancel"));
    QCOMPARE(countColor(image, QRect(r.topLeft(), QSize(fh, fh)), cancel), fh * fh);
    const QColor bg = themeColor(QStringLiteral("ic_clr_wide_data_item_widet_graph_bg"));
    // Everything to the right of the swatch, name and value together: a value still in its rise
    // colour would be found here as well as a name still in the normal text colour.
    const QRect texts(r.left() + fh, r.top(), r.width() - fh, fh);
    QCOMPARE(nearestKey(strongestPixel(image, texts, bg),
                        {QStringLiteral("ic_clr_wide_data_item_widet_title_cancel"), QStringLiteral("ic_clr_wide_data_item_widet_title_text"),
                         QStringLiteral("ic_clr_wide_data_item_widet_title_rise")}),
             QStringLiteral("ic_clr_wide_data_item_widet_title_cancel"));
    // The other entry keeps its colour.
    const QRect other = p.panel.legendHitRects().value(QStringLiteral("b"));
    // The second output keeps the second colour: hiding the first one does not move the colours
    // up.
    QCOMPARE(countColor(image, QRect(other.topLeft(), QSize(fh, fh)), themeColor(QV::graphIndexColorKey(1))), fh * fh);
}

void tst_PanelOverlays::legendFollowsCross()
{
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    // The ramp makes a bar's value equal its index, so the legend's value tells directly which bar
    // it shows.
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(241, 0, 240)}}));
    QCOMPARE(p.data().legendItems().first().value, 240.0);
    render(p.panel);
    const QRect atNewest = p.panel.legendHitRects().value(QStringLiteral("v"));
    // There has been no double-click, so the cross is hidden, yet the move still sets crossIndex
    // and the legend follows it.
    QTest::mouseMove(&p.panel, QPoint(p.data().xAtIndex(60), 150));
    QCOMPARE(p.data().crossIndex, 60);
    QCOMPARE(p.data().timeAtIndex(60).toString(QStringLiteral("hh:mm")), QStringLiteral("10:30"));
    render(p.panel);
    QCOMPARE(p.data().legendItems().first().value, 60.0);
    // "60" is narrower than "240", yet the entry keeps its place and width:
    // its value has a slot as wide as the axis's widest.
    QCOMPARE(p.panel.legendHitRects().value(QStringLiteral("v")), atNewest);
    const QFontMetrics fm(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text")));
    QVERIFY(atNewest.width() >= fm.height() + fm.horizontalAdvance(QStringLiteral("v: ")) + 5 + fm.horizontalAdvance(QStringLiteral("240")) + 5);
}

void tst_PanelOverlays::legendShowsTheMarkedBar_data()
{
    // Steps on a day of 200 bars valued 100 to 299; the bar the legend then shows, -1 the newest.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("bar");
    QTest::newRow("pointer over, cross hidden") << "move 60" << 60;
    QTest::newRow("pointer gone, cross hidden") << "move 60; leave" << -1;
    QTest::newRow("pointer gone, a new bar") << "move 60; leave; append" << -1;
    QTest::newRow("cross hidden again, pointer over") << "dclick 60; dclick 80" << 80;
    QTest::newRow("cross at the pointer") << "dclick 60; move 90" << 90;
    QTest::newRow("cross shown, pointer gone") << "dclick 60; leave" << -1;
    // End marks the newest bar, 199, and each Left goes one back, which gives 197.
    QTest::newRow("cross by the keys") << "key End; key Left; key Left" << 197;
    // The mark stays on its bar when the day grows: 199 less one is 198, and the appended bar 200
    // does not pull it along.
    QTest::newRow("cross by the keys, a new bar") << "key End; key Left; append" << 198;
    QTest::newRow("Escape") << "dclick 60; escape" << -1;
    QTest::newRow("Escape, a new bar") << "key End; key Left; escape; append" << -1;
    // Escape takes the mark away but does not switch the pointer off: the next move marks a bar
    // again.
    QTest::newRow("Escape, then a move") << "dclick 60; escape; move 90" << 90;
}

// The legend shows the bar the cross or the pointer marks, else the newest:
// its row reads as that of a panel whose newest bar it is, on screen as in a
// full paint.
void tst_PanelOverlays::legendShowsTheMarkedBar()
{
    QFETCH(QString, steps);
    QFETCH(int, bar);
    // Of three digits throughout, so that the fresh panel's axis gives the
    // values a slot as wide as this one's.
    const QVector<double> values = ramp(241, 100, 340);
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, values.mid(0, 200)}}));
    QScreen* screen = p.panel.windowHandle()->screen();
    auto onScreen = [&]() { return screen->grabWindow(p.panel.winId()).toImage().convertToFormat(QImage::Format_ARGB32); };
    // Waits until the window shows the finished picture of the data just fed, so that a later
    // difference can only come from the steps.
    QTRY_COMPARE(onScreen(), render(p.panel));
    int bars = 200;
    const int y = p.panel.graphArea().center().y();
    for (const QString& step : steps.split(QStringLiteral("; "))) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        // For End, Left and the verbs without an argument toInt() gives 0; the point is then
        // computed but not used.
        const QPoint at(p.data().xAtIndex(arg.toInt()), y);
        if (verb == QLatin1String("move") || verb == QLatin1String("dclick")) {
            const bool click = verb == QLatin1String("dclick");
            const Qt::MouseButton button = click ? Qt::LeftButton : Qt::NoButton;
            // The event is built by hand so that one step is exactly one event. A double-click
            // made by Qt Test also sends the press and release events around it.
            QMouseEvent event(click ? QEvent::MouseButtonDblClick : QEvent::MouseMove, at, p.panel.mapToGlobal(at), button,
                              button, Qt::NoModifier);
            QCoreApplication::sendEvent(&p.panel, &event);
        } else if (verb == QLatin1String("leave")) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(&p.panel, &leave);
        } else if (verb == QLatin1String("key") || verb == QLatin1String("escape")) {
            const int key = verb == QLatin1String("escape") ? Qt::Key_Escape
                : arg == QLatin1String("End")               ? Qt::Key_End
                                                            : Qt::Key_Left;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&p.panel, &press);
        } else {
            // Comparing the verb here makes a mistyped step fail the test instead of being passed
            // over.
            QCOMPARE(verb, QStringLiteral("append"));
            // `bars` is the index of the next bar as well as the count so far, so the first append
            // delivers bar 200 with the value 300. The ramp has values for 41 such steps.
            QVERIFY(services.formulas.deliverInstant(services.newestRequestId(), FakeFormulaManager::ModeAppend,
                                                     liveBar(bars, {values[bars]})));
            ++bars;
        }
        // Lets the repaint of this step reach the window before the next step, so that the steps
        // are not merged into one larger repaint.
        QCoreApplication::processEvents();
    }

    Services freshServices;
    ShownPanel fresh(4);
    QVERIFY(fresh.exposed());
    // Cut so that the expected bar is the newest: bar 60 takes 61 values, the last of them 160.
    // For -1 the panel gets as many bars as the other has by now, appended ones included.
    QVERIFY(feed(freshServices, fresh.panel, {Output{QStringLiteral("v"), 0, values.mid(0, bar < 0 ? bars : bar + 1)}}));
    const QRect row = p.panel.legendRect();
    // Only the legend row is compared, because the charts of the two panels hold different numbers
    // of bars.
    const QImage expected = render(fresh.panel).copy(row);
    QCOMPARE(render(p.panel).copy(row), expected);
    // At once: a later whole repaint (the quiet time's) would hide a legend the moves left behind.
    QCOMPARE(onScreen().copy(row), expected);
}

void tst_PanelOverlays::twoLineLegend()
{
    Services services;
    ShownPanel p(6, QSize(450, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("沪股通"), 0, constant(241, 2.5e8)},
                                     Output{QStringLiteral("深股通"), 0, constant(241, -1.2e8)}}));
    const QImage image = render(p.panel);
    // Two-line entries take no clicks, so they have no hit rectangles; the press at the end of the
    // test checks the same from the user's side.
    QVERIFY(p.panel.legendHitRects().isEmpty());
    const QColor bg = themeColor(QStringLiteral("ic_clr_wide_data_item_widet_graph_bg"));
    const QFontMetrics names(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text1")));
    const QFontMetrics values(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text2")));
    const int y0 = 22 + 5;
    const QRect nameLine(0, y0, 450, names.height());
    const QRect valueLine(0, y0 + names.height() + 15, 450, values.height());
    QCOMPARE(nearestKey(strongestPixel(image, nameLine, bg),
                        {QStringLiteral("ic_clr_wide_data_item_widet_title_text"), QStringLiteral("ic_clr_wide_data_item_widet_title_rise")}),
             QStringLiteral("ic_clr_wide_data_item_widet_title_text"));
    // The last entry is the leftmost: its value (a fall) starts the value line.
    const int firstWidth = names.horizontalAdvance(QStringLiteral("深股通: ")) + 5;
    const QStringList valueKeys{QStringLiteral("ic_clr_wide_data_item_widet_title_rise"), QStringLiteral("ic_clr_wide_data_item_widet_title_fall")};
    QCOMPARE(nearestKey(strongestPixel(image, QRect(0, valueLine.top(), firstWidth, valueLine.height()), bg), valueKeys),
             QStringLiteral("ic_clr_wide_data_item_widet_title_fall"));
    // Three columns share the row whatever the number of entries, and the rest is split into two
    // gaps. With a column of 60 the gap is (450 - 1 - 10 - 180) / 2 = 129 and the second column
    // starts at 189.
    const int secondX = firstWidth + (450 - 1 - 10 - 3 * firstWidth) / 2;
    QCOMPARE(nearestKey(strongestPixel(image, QRect(secondX, valueLine.top(), 60, valueLine.height()), bg), valueKeys),
             QStringLiteral("ic_clr_wide_data_item_widet_title_rise"));
    // No swatches, and a press in the legend hides nothing.
    QCOMPARE(countColor(image, p.panel.legendRect(), themeColor(QV::graphIndexColorKey(0))), 0);
    // The point lies on the first column's name line, over the leftmost entry, which is the one
    // asked about next.
    QTest::mouseClick(&p.panel, Qt::LeftButton, {}, QPoint(20, y0 + 5));
    QVERIFY(!p.data().isOutputHidden(QStringLiteral("深股通")));
}

// A live bar far above the day's range is taken into the range at once and
// drawn inside the plot, never over the legend or the title.
void tst_PanelOverlays::liveBarStaysInPlot()
{
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(200, 10, 50)}}));
    // The bar continues the 200 fed ones at index 200. Its lists run parallel, one element for the
    // single output in each.
    auto bar = std::make_shared<RPCFormulaInstantResult>();
    bar->time = barTime(200);
    bar->values = {500.0};
    bar->texts = {QString()};
    bar->auxA = {0.0};
    bar->auxB = {0.0};
    QVERIFY(services.formulas.deliverInstant(services.newestRequestId(), FakeFormulaManager::ModeAppend, bar));
    // The range has to be taken in before the picture is made; a chart still scaled to 50 would
    // have no place for a bar of 500.
    QTRY_COMPARE(p.data().valueRange().first, 500.0);

    const QImage image = render(p.panel);
    const QColor line = themeColor(QV::graphIndexColorKey(0));
    // Rows 0 to 51 over the full width, the title and the legend. An overshooting line would add
    // to the count there, as it has the same colour as the swatch.
    const QRect above(p.panel.legendRect().left(), 0, 450, p.panel.graphArea().top());
    // Only the legend swatch carries the line's colour above the chart.
    const int fh = QFontMetrics(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text"))).height();
    QCOMPARE(countColor(image, above, line), fh * fh);
    QVERIFY(countColor(image, p.panel.graphArea(), line) > 0);
}

void tst_PanelOverlays::crossMoveRepaintsLikeFullPaint_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("labels inside their boxes") << 3e8;
    QTest::newRow("values wider than the value column") << 3e11;
}

// Partial repaints of cross moves leave the screen as a full repaint would.
void tst_PanelOverlays::crossMoveRepaintsLikeFullPaint()
{
    QFETCH(double, scale);
    Services services;
    ShownPanel p(4);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, fullDay(241, scale, true)));
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(200, 150));
    QCoreApplication::processEvents();

    // The points go to the borders where leftovers are likely: the right end with the time strip,
    // the top left corner beside the value column, and low in the strip where the horizontal line
    // is held.
    const QList<QPoint> path{{260, 90}, {300, 230}, {448, 280}, {52, 60}, {120, 295}};
    QScreen* screen = p.panel.windowHandle()->screen();
    for (const QPoint& at : path) {
        QTest::mouseMove(&p.panel, at);
        // Moves the cross one bar on from where the mouse put it, so that both ways of moving it
        // add their partial repaints before the comparison.
        QTest::keyClick(&p.panel, Qt::Key_Left);
        QCoreApplication::processEvents();
        // What the window holds is the sum of the partial repaints so far, while render() paints
        // the panel afresh. Both need the same pixel format, since images of different formats do
        // not compare equal.
        const QImage onScreen = screen->grabWindow(p.panel.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage full = render(p.panel);
        QCOMPARE(onScreen.size(), full.size());
        QVERIFY2(onScreen == full, qPrintable(QStringLiteral("differs after a move to %1,%2").arg(at.x()).arg(at.y())));
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&p.panel, &leave);
    QCoreApplication::processEvents();
    // Going away is a partial repaint too: the lines, both labels and the axis labels hidden under
    // the tag have to be put back.
    QCOMPARE(screen->grabWindow(p.panel.winId()).toImage().convertToFormat(QImage::Format_ARGB32), render(p.panel));
}

void tst_PanelOverlays::crossMoveRepaintsLegendValuesOnly_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("slotted"); // the row has room for value slots
    QTest::newRow("counts") << 3 << 533 << 3000.0 << true;
    QTest::newRow("亿 values") << 4 << 900 << 3e9 << true;
    // The same type and values as the row before, at half the width, so that only the room for the
    // slots differs.
    QTest::newRow("亿 values, no room for slots") << 4 << 450 << 3e9 << false;
    QTest::newRow("percent") << 0 << 533 << 2.0 << true;
    QTest::newRow("two-line legend") << 6 << 533 << 6e9 << true;
}

// A cross move over bars whose values differ in width repaints only the
// legend's values, its names and swatches staying where they are; where the
// row has no room for value slots the names move with the values. Either
// way the screen is what a full paint gives.
void tst_PanelOverlays::crossMoveRepaintsLegendValuesOnly()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(double, scale);
    QFETCH(bool, slotted);
    Services services;
    ShownPanel p(type, QSize(width, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, fullDay(241, scale, true)));
    QScreen* screen = p.panel.windowHandle()->screen();
    auto onScreen = [&]() { return screen->grabWindow(p.panel.winId()).toImage().convertToFormat(QImage::Format_ARGB32); };
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(p.data().xAtIndex(100), 150));
    QTRY_COMPARE(onScreen(), render(p.panel));

    struct Painted : QObject
    {
        // Adds up the areas of the paint events that arrive while the filter is installed.
        // Returning false passes them on, so the panel still paints as usual.
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    };
    const bool twoLines = type == QV::PanelNorthbound || type == QV::PanelSouthbound;
    const QRect row = p.panel.legendRect();
    const QFontMetrics fm(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text")));
    const int valueLine = row.top() + 5 + QFontMetrics(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text1"))).height() + 15;
    const QVector<CWideDataViewItemWidget::LegendPaint> first = p.panel.paintedLegendEntries();
    QVERIFY(first.size() >= 2);
    bool moved = false;
    int k = 0;
    for (int bar : {130, 60, 200, 61, 240, 10, 175}) {
        Painted painted;
        p.panel.installEventFilter(&painted);
        // Seven moves take y from 70 to 256 in steps of 31. That stays inside the graph, so the
        // pointer itself does not enter the legend or the time strip.
        const QPoint at(p.data().xAtIndex(bar), 70 + 31 * k++);
        QMouseEvent move(QEvent::MouseMove, at, p.panel.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&p.panel, &move);
        QCoreApplication::processEvents();
        // Has to come before the render() in the next check: that paints the entire panel and
        // would be recorded as if the move had caused it.
        p.panel.removeEventFilter(&painted);
        const QString where = QStringLiteral("bar %1").arg(bar);
        QVERIFY2(onScreen() == render(p.panel), qPrintable(where));
        const QVector<CWideDataViewItemWidget::LegendPaint> now = p.panel.paintedLegendEntries();
        if (!slotted) {
            // Entries may also drop out or return when the values change width, so a change in
            // their number counts as movement. The common entries are then compared by position.
            moved = moved || now.size() != first.size();
            for (int j = 0; j < qMin(now.size(), first.size()); ++j)
                moved = moved || now[j].bounds != first[j].bounds;
            continue;
        }
        QCOMPARE(now.size(), first.size());
        for (int j = 0; j < now.size(); ++j) {
            // A two-line entry's bounds take in its value's own width; its column stays.
            moved = moved || now[j].label != first[j].label || now[j].bounds.topLeft() != first[j].bounds.topLeft()
                || (!twoLines && now[j].bounds != first[j].bounds);
        }
        // What the move repainted of the row lies in the values' slots.
        QRegion values;
        for (const CWideDataViewItemWidget::LegendPaint& entry : now) {
            // Start of the value slot: the entry's left edge, the swatch, the name and its 5
            // pixels, the same parts legendLayout() adds up.
            const int left = entry.bounds.left() + fm.height() + fm.horizontalAdvance(entry.label) + 5;
            values += twoLines ? QRect(0, valueLine, width, row.bottom() + 1 - valueLine)
                               : QRect(left, row.top() + 5, entry.bounds.right() + 1 - left, row.height() - 5);
        }
        // The cross lines and labels are repainted elsewhere in the panel on the same move, so
        // only what falls into the legend row is judged.
        const QRegion inRow = painted.region & row;
        // An empty region would pass the containment check below without the values having been
        // repainted at all.
        QVERIFY2(!inRow.isEmpty(), qPrintable(where));
        QVERIFY2(inRow.subtracted(values).isEmpty(), qPrintable(where));
    }
    // Works both ways: with slots nothing may have moved in any round, and without them something
    // must have, which confirms that the narrow row really has no room.
    QCOMPARE(moved, !slotted);
}

void tst_PanelOverlays::renderFinishedPanels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("sticks");
    QTest::addColumn<int>("outputs");
    QTest::addColumn<QString>("file");
    QTest::newRow("one-line legend") << 4 << 2.4e9 << true << 4 << "panel_fundflow.png";
    QTest::newRow("percent panel") << 0 << 2.0 << false << 4 << "panel_scalevane.png";
    // The two-line legend spreads three columns over the row; a fourth entry lies past its right end.
    QTest::newRow("two-line legend") << 6 << 6.0e9 << true << 4 << "panel_northbound.png";
    QTest::newRow("two-line legend, three outputs") << 7 << 3.0e9 << true << 3 << "panel_southbound.png";
}

void tst_PanelOverlays::renderFinishedPanels()
{
    QFETCH(int, type);
    QFETCH(double, scale);
    QFETCH(bool, sticks);
    QFETCH(int, outputs);
    QFETCH(QString, file);
    Services services;
    ShownPanel p(type, QSize(640, 340));
    QVERIFY(p.exposed());
    const QStringList names = type == QV::PanelNorthbound || type == QV::PanelSouthbound
                                  ? QStringList{QStringLiteral("沪股通"), QStringLiteral("深股通"), QStringLiteral("合计"), QStringLiteral("净流入")}
                                  : QStringList{QStringLiteral("大盘"), QStringLiteral("中盘"), QStringLiteral("小盘"), QStringLiteral("微盘")};
    const QVector<Output> day = fullDay(241, scale, sticks, names).mid(0, outputs);
    QVERIFY(feed(services, p.panel, day));
    QTest::mouseMove(&p.panel, QPoint(p.data().xAtIndex(150), 160));
    // The move and the double-click are at the same point, so the saved pictures show the cross at
    // bar 150 with the legend giving that bar's values.
    QTest::mouseDClick(&p.panel, Qt::LeftButton, {}, QPoint(p.data().xAtIndex(150), 160));

    const QImage image = render(p.panel);
    const QString path = TestPaths::outputFile(file);
    // Saved before the colours are checked, so the picture is there to look at when a check below
    // fails.
    QVERIFY(image.save(path));
    // Every line in its own colour; sticks take the rise and fall colours.
    for (int i = 0; i < day.size(); ++i) {
        // The position in `day` is also the position of the colour, since each output here has a
        // data column.
        if (day[i].style == 0)
            QVERIFY(countColor(image, p.panel.graphArea(), themeColor(QV::graphIndexColorKey(i))) > 0);
    }
}

QTEST_MAIN(tst_PanelOverlays)
#include "tst_paneloverlays.moc"
