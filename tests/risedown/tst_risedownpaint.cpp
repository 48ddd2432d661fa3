// SPDX-License-Identifier: MIT
// Pixel checks of the histogram: ticks, labels, bars inside the edge, bar
// heights, the count header and the date of the shown data set.
#include "RiseDownFixture.h"

#include "risedown/CRiseDownHistogramLayout.h"

#include "CUiResource.h"

#include <QtTest>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

using namespace QV;
using namespace QV::RiseDown;

namespace {

// Checks the histogram in two ways: by rendering the widget into an image and probing single
// pixels, and by reading the rectangles a CRiseDownHistogramLayout computes. In the pixel checks
// show() feeds bars and counts through the widget's own signal, render() paints it without a
// window, and is() and hasInk() look for exact colours or for anything that is not background. The
// expected positions are worked out again in the tests from the same margins, so a change of the
// layout's constants has to be repeated here. The colours come from the shared CUiResource at each
// call.
QColor key(const char* name)
{
    return *CSingletonT<CUiResource>::instance()->getColor(QString::fromLatin1(name));
}
QColor bg() { return key("ic_clr_risedown_widget_bg"); }
QColor gray() { return key("ic_clr_risedown_widget_gray_text"); }
QColor rise() { return key("ic_clr_risedown_widget_rise"); }
QColor down() { return key("ic_clr_risedown_widget_down"); }

QImage render(CDrawRiseDownWidget& widget)
{
    // Magenta marks what the widget leaves unpainted: it is not the background colour, so such a
    // pixel counts as ink.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

bool is(const QImage& image, int x, int y, const QColor& color)
{
    // QColor::rgb() leaves the alpha out, so only red, green and blue must match, and they must
    // match exactly.
    return image.pixelColor(x, y).rgb() == color.rgb();
}

// Leftmost x in [x0, x1) of a pixel in rows [y0, y1) that is not background.
int leftmostInk(const QImage& image, int x0, int x1, int y0, int y1)
{
    // Columns form the outer loop, so the first hit is the leftmost in all the rows. An empty
    // range gives -1, like one without ink.
    for (int x = x0; x < x1; ++x) {
        for (int y = y0; y < y1; ++y) {
            if (!is(image, x, y, bg()))
                return x;
        }
    }
    return -1;
}

bool hasInk(const QImage& image, const QRect& rect)
{
    // QRect::right() and bottom() are the last pixels inside, while leftmostInk() takes exclusive
    // ends, hence the + 1.
    return leftmostInk(image, rect.left(), rect.right() + 1, rect.top(), rect.bottom() + 1) >= 0;
}

int fontHeight(const CDrawRiseDownWidget& widget)
{
    return QFontMetrics(widget.labelFont()).height();
}

void show(CDrawRiseDownWidget& widget, const QMap<int, int>& bars, QVector<int> counts)
{
    // counts must hold seven numbers in this order: rise, limit-up, fall, limit-down, flat,
    // suspended, and the value of the largest bar. Tests that measure bars must keep the last one
    // equal to the maximum of bars.
    Q_EMIT widget.sigUpdateData(false, GroupAllA, bars, counts[0], counts[1], counts[2], counts[3], counts[4], counts[5],
                                counts[6]);
}

} // namespace

// A slot whose name ends in _data fills the table for the test of the same name. The tests declare
// RiseDownServices before the widget, so the widget is destroyed first.
class TestRiseDownPaint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ticksAndBarsInsideTheEdge();
    void labelsCentredOnTheirTicks_data();
    void labelsCentredOnTheirTicks();
    void layoutKeepsTextsApart_data();
    void layoutKeepsTextsApart();
    void narrowPanelKeepsLimitLabels();
    void wideNumberStandsWhereThereIsRoom();
    void barsProportionalInAnyRoom_data();
    void barsProportionalInAnyRoom();
    void barHeights_data();
    void barHeights();
    void emptyDataShowsZeros();
    void numbersShareOneReadableSize_data();
    void numbersShareOneReadableSize();
    void dateOfTheShownDay_data();
    void dateOfTheShownDay();
    void headerColumnTakesWiderText();
    void headerColumnColours_data();
    void headerColumnColours();
};

void TestRiseDownPaint::initTestCase()
{
    qputenv("TZ", "Asia/Shanghai");
    // Makes the C library take up the TZ just set, before the first widget is built, so local
    // dates do not depend on the machine.
    tzset();
}

void TestRiseDownPaint::ticksAndBarsInsideTheEdge()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    // The numbers below follow from this size: the baseline is at 300 - 35 = 265, and 22 slots
    // share 440 - 20 = 420 pixels, which truncates to 19 each.
    widget.resize(440, 300);
    QMap<int, int> bars;
    for (int i = 0; i < BarCount; ++i)
        bars[i] = 10;
    show(widget, bars, {110, 10, 110, 10, 0, 0, 10});
    const QImage image = render(widget);

    const int y0 = 300 - 35;
    const int step = (440 - 20) / 22;
    QCOMPARE(step, 19);
    // 22 slots have 23 ticks, so the loop includes 22. Background two pixels to the right shows
    // that a tick is a thin line and not a filled area.
    for (int i = 0; i <= 22; ++i) {
        const int x = 10 + i * step;
        QVERIFY2(is(image, x, y0 + 2, gray()), qPrintable(QString::number(i)));
        QVERIFY(is(image, x + 2, y0 + 2, bg()));
    }
    // The last tick stays 10 pixels inside; bar 21 is whole, in the rise colour.
    QCOMPARE(10 + 22 * step, 428);
    // A bar leaves 5 pixels free after its left tick and ends before the next one, so bar 21
    // covers x = 414 to 427. Row y0 - 1 is its lowest.
    for (int x = 10 + 21 * step + 5; x < 10 + 22 * step; ++x)
        QVERIFY2(is(image, x, y0 - 1, rise()), qPrintable(QString::number(x)));
    QVERIFY(!is(image, 10 + 22 * step + 1, y0 - 1, rise()));
    // All bars equal the maximum, so bar 21 has the full room of 300 - 45 - 3 fh - 20 for a font
    // height fh. With fh = 15 that is 190, and the number is looked for in the 15 rows from y =
    // 54.
    QVERIFY(hasInk(image, QRect(10 + 21 * step + 5, y0 - 1 - (300 - 45 - fontHeight(widget) * 3 - 20) - fontHeight(widget) - 5,
                                step - 5, fontHeight(widget))));
    // Left of the middle in the fall colour, the middle bar and right of it in the rise colour.
    QVERIFY(is(image, 10 + 10 * step + 8, y0 - 1, down()));
    // Offset 8 is inside the bar, which starts at offset 5. Bar 11 is the first in the rise
    // colour.
    QVERIFY(is(image, 10 + 11 * step + 8, y0 - 1, rise()));
    QVERIFY(is(image, 10 + 0 * step + 8, y0 - 1, down()));
    // The baseline ends at W - 25.
    QVERIFY(is(image, 415, y0, gray()) || is(image, 415, y0, rise()));
    // x = 433 is to the right of the baseline's end at 415 and of the last tick at 428.
    QVERIFY(is(image, 433, y0, bg()));
}

void TestRiseDownPaint::labelsCentredOnTheirTicks_data()
{
    // At 440 pixels (step 19) the 10 % scale shows every label, the 20 % scale every other one.
    QTest::addColumn<bool>("twenty");
    // An index into widget.labels(). Labels 0 and 20 are the limit labels, centred under bars 0
    // and 21; a label i between them stands at tick i + 1, so label 1 (-9) is at tick 2, x = 10 +
    // 38 = 48.
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("centre");
    QTest::addColumn<QString>("colorKey");
    const int step = 19;
    // The middle of a bar counted from its left tick: 5 + 14 / 2 = 12.
    const int barCentre = 5 + (step - 5) / 2;
    QTest::newRow("limit-down under bar 0") << false << 0 << 10 + barCentre << "ic_clr_risedown_widget_down";
    QTest::newRow("-9 at tick 2") << false << 1 << 10 + 2 * step << "ic_clr_risedown_widget_down";
    QTest::newRow("0 at the middle tick, gray") << false << 10 << 10 + 11 * step << "ic_clr_risedown_widget_gray_text";
    QTest::newRow("9 at tick 20") << false << 19 << 10 + 20 * step << "ic_clr_risedown_widget_rise";
    QTest::newRow("limit-up under bar 21") << false << 20 << 10 + 21 * step + barCentre << "ic_clr_risedown_widget_rise";
    // The rows for this scale use even indices only, since the odd labels are not drawn at this
    // width.
    QTest::newRow("20 % scale -4 at tick 9") << true << 8 << 10 + 9 * step << "ic_clr_risedown_widget_down";
    QTest::newRow("20 % scale 16 at tick 19") << true << 18 << 10 + 19 * step << "ic_clr_risedown_widget_rise";
    QTest::newRow("20 % scale limit-down under bar 0") << true << 0 << 10 + barCentre << "ic_clr_risedown_widget_down";
}

void TestRiseDownPaint::labelsCentredOnTheirTicks()
{
    QFETCH(bool, twenty);
    QFETCH(int, label);
    QFETCH(int, centre);
    QFETCH(QString, colorKey);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);
    // Scale and group are set as a pair: the 20 % labels go with GroupChiNext, the 10 % labels
    // with GroupAllA.
    widget.resetAxisLabels(twenty);
    widget.selectGroup(twenty ? GroupChiNext : GroupAllA);
    const QImage image = render(widget);

    const QFontMetrics metrics(widget.labelFont());
    // The text's baseline, not the axis: the labels stand one font height and 5 pixels below the
    // axis at 265. Ascent and descent then give the rows to search.
    const int baseline = 265 + metrics.height() + 5;
    const int top = baseline - metrics.ascent();
    const int bottom = baseline + metrics.descent();
    const int w = metrics.horizontalAdvance(widget.labels().at(label));
    // Labels stand at least 3 pixels apart: 2 pixels of margin catch no neighbour.
    const int x0 = centre - w / 2 - 2;
    const int x1 = centre + w / 2 + 3;
    int left = -1;
    int right = -1;
    // Goes through the window in strips one pixel wide. left keeps the first strip with ink and
    // right ends up on the last.
    for (int x = x0; x < x1; ++x) {
        if (hasInk(image, QRect(x, top, 1, bottom - top))) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    QVERIFY2(left >= 0, "the label is drawn");
    // The centre of the ink, not of the advance width. The two differ by the blank space beside
    // the glyphs and by integer halving, hence the tolerance of 2 pixels.
    const int inkCentre = (left + right + 1) / 2;
    QVERIFY2(std::abs(inkCentre - centre) <= 2, qPrintable(QString("ink %1..%2, centre %3").arg(left).arg(right).arg(centre)));
    const QColor wanted = key(colorKey.toLatin1().constData());
    bool found = false;
    // One pixel of the exact colour is enough, because smoothed edges are blends with the
    // background.
    for (int px = left; px <= right && !found; ++px) {
        for (int py = top; py < bottom && !found; ++py)
            found = is(image, px, py, wanted);
    }
    QVERIFY(found);
}

void TestRiseDownPaint::layoutKeepsTextsApart_data()
{
    QTest::addColumn<bool>("twenty");
    QTest::addColumn<int>("height");
    QTest::newRow("10 % scale") << false << 300;
    QTest::newRow("20 % scale") << true << 300;
    QTest::newRow("10 % scale, short") << false << 150;
    QTest::newRow("20 % scale, short") << true << 150;
}

// Every width from 300 pixels up: labels and bar numbers never touch, no number
// is cut or set below 9 pixels, and the limit labels and "0" always stay.
void TestRiseDownPaint::layoutKeepsTextsApart()
{
    QFETCH(bool, twenty);
    QFETCH(int, height);
    const QStringList labels = twenty ? twentyPercentLabels() : tenPercentLabels();
    // Counts of a whole-market day: four digits around the middle.
    BarMap bars;
    // The largest value, 1344, is repeated as the last of counts, where the layout expects the
    // maximum.
    const int values[BarCount] = {22, 8, 11, 12, 27, 36, 73, 131, 262, 590, 1344, 1327,
                                  991, 793, 502, 316, 221, 99, 68, 46, 39, 110};
    for (int i = 0; i < BarCount; ++i)
        bars[i] = values[i];
    const std::array<int, CountTotal> counts{3763, 110, 1344, 22, 72, 10, 1344};
    RiseDownServices services;
    // Only its label font is used. The layouts are built directly and nothing is painted, which
    // keeps a loop over 1701 widths affordable.
    CDrawRiseDownWidget probe(nullptr);
    const QFont font = probe.labelFont();
    for (int width = 300; width <= 2000; ++width) {
        const CRiseDownHistogramLayout layout(QSize(width, height), font, labels, bars, counts);
        const QString at = QString("width %1").arg(width);
        const QVector<CRiseDownHistogramLayout::Label>& shown = layout.labels();
        QVERIFY2(shown.first().text == labels.first() && shown.last().text == labels.last(), qPrintable(at));
        bool middle = false;
        for (int i = 0; i < shown.size(); ++i) {
            middle = middle || shown[i].text == QLatin1String("0");
            QVERIFY2(shown[i].rect.left() >= 0 && shown[i].rect.right() < width, qPrintable(at));
            // right() is the last pixel inside, so the strict comparison means that two labels
            // share no column.
            if (i > 0)
                QVERIFY2(shown[i - 1].rect.right() < shown[i].rect.left(),
                         qPrintable(at + ": " + shown[i - 1].text + " runs into " + shown[i].text));
        }
        QVERIFY2(middle, qPrintable(at));

        const QVector<CRiseDownHistogramLayout::Bar>& barList = layout.bars();
        QCOMPARE(barList.size(), int(BarCount));
        // Default rectangles are null, and a null entry marks a bar without a number in the
        // comparisons further down.
        QVector<QRect> texts(BarCount);
        for (int i = 0; i < BarCount; ++i) {
            const CRiseDownHistogramLayout::Bar& bar = barList[i];
            // Size 0 means the number was left out, which is allowed; the rules below hold for the
            // numbers that are shown.
            if (bar.numberPixelSize == 0)
                continue;
            QVERIFY2(bar.numberPixelSize >= CRiseDownHistogramLayout::minNumberPixelSize, qPrintable(at));
            const QFontMetrics metrics(layout.fontAt(bar.numberPixelSize));
            const int textWidth = metrics.horizontalAdvance(bar.number);
            QVERIFY2(textWidth <= bar.numberRect.width() && metrics.height() <= bar.numberRect.height(),
                     qPrintable(at + ": " + bar.number + " is cut"));
            QVERIFY2(bar.numberRect.left() >= 0 && bar.numberRect.right() < width, qPrintable(at));
            QVERIFY2(bar.numberRect.top() >= layout.headerHeight(), qPrintable(at + ": number under the header"));
            // numberRect can be wider than its text, so the centred text is what gets compared: 20
            // pixels of text in a rectangle of 30 start 5 pixels in.
            texts[i] = QRect(bar.numberRect.left() + (bar.numberRect.width() - textWidth) / 2, bar.numberRect.top(), textWidth,
                             bar.numberRect.height());
        }
        // All ordered pairs are visited, not just i < j, because a number against another's bar is
        // a different check in each direction. The null test in the inner condition skips a bar
        // without a number.
        for (int i = 0; i < BarCount; ++i) {
            for (int j = 0; j < BarCount && !texts[i].isNull(); ++j) {
                if (j == i)
                    continue;
                // A number neither runs into another (3 pixels apart, so they never read
                // as one) nor into another bar.
                QVERIFY2(texts[j].isNull() || !texts[i].adjusted(-3, 0, 3, 0).intersects(texts[j]),
                         qPrintable(at + ": " + barList[i].number + " runs into " + barList[j].number));
                QVERIFY2(!texts[i].intersects(barList[j].bar), qPrintable(at + ": " + barList[i].number + " over a bar"));
            }
        }
    }
}

void TestRiseDownPaint::narrowPanelKeepsLimitLabels()
{
    // Where the step is too narrow for every label, every other one goes.
    RiseDownServices services;
    CDrawRiseDownWidget probe(nullptr);
    // The step here is (300 - 20) / 22 = 12. Empty bars and counts will do, since only the labels
    // are looked at.
    const CRiseDownHistogramLayout layout(QSize(300, 200), probe.labelFont(), twentyPercentLabels(), {}, {});
    QVERIFY(layout.labelStride() > 1);
    QStringList texts;
    for (const CRiseDownHistogramLayout::Label& label : layout.labels())
        texts << label.text;
    // The limit labels and "0" have the indices 0, 20 and 10, so they survive when every other
    // label goes; -18 has index 1 and does not.
    QVERIFY(texts.contains(QStringLiteral("跌停")));
    QVERIFY(texts.contains(QStringLiteral("0")));
    QVERIFY(texts.contains(QStringLiteral("涨停")));
    QVERIFY(!texts.contains(QStringLiteral("-18")));
}

void TestRiseDownPaint::wideNumberStandsWhereThereIsRoom()
{
    // The rise/fall histogram of a 1024-pixel dashboard: slots of 11 pixels.
    RiseDownServices services;
    CDrawRiseDownWidget probe(nullptr);
    const QFont font = probe.labelFont();
    BarMap bars;
    for (int i = 0; i < BarCount; ++i)
        bars[i] = 5;
    bars[11] = 753; // a tall bar between low ones: room above the neighbours
    bars[4] = 600;
    bars[5] = 590;  // two tall neighbours: their numbers would meet
    const CRiseDownHistogramLayout layout(QSize(338, 151), font, tenPercentLabels(), bars, {0, 0, 0, 0, 0, 0, 753});
    // (338 - 20) / 22 = 14 after truncation; less 3 pixels of spacing that is the slot of 11.
    QCOMPARE(layout.step(), 14);
    const QFontMetrics smallest(layout.fontAt(CRiseDownHistogramLayout::minNumberPixelSize));
    QVERIFY2(smallest.horizontalAdvance(QStringLiteral("753")) > layout.step() - 3, "wider than its slot even at the smallest size");
    // Bars 10 and 12 have the value 5, so the number of bar 11 stands far above them and may
    // spread over their slots.
    QVERIFY(layout.bars().at(11).numberPixelSize > 0);
    // Of two neighbours of nearly the same height, the larger keeps its number.
    QVERIFY(layout.bars().at(4).numberPixelSize > 0);
    QCOMPARE(layout.bars().at(5).numberPixelSize, 0);
    // The dropped number of bar 5 must not take others with it: a single digit still fits its own
    // slot.
    QVERIFY(layout.bars().at(0).numberPixelSize > 0);
}

void TestRiseDownPaint::barsProportionalInAnyRoom_data()
{
    // Histogram heights of the rise/fall panel in dashboards from 1920 x 1080 down to 800 x 500.
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("numbers");
    QTest::newRow("1920x1080") << 311 << true;
    QTest::newRow("1366x768") << 207 << true;
    QTest::newRow("1024x600") << 151 << true;
    // With numbers, the bars would have 118 - 65 - 3 fh pixels, only 8 at a font height of 15 and
    // less than one line of text.
    QTest::newRow("800x500") << 118 << false;
    QTest::newRow("very short") << 90 << false;
}

void TestRiseDownPaint::barsProportionalInAnyRoom()
{
    QFETCH(int, height);
    QFETCH(bool, numbers);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, height);
    QMap<int, int> bars;
    for (int i = 0; i < BarCount; ++i)
        bars[i] = i * 37 % 500;
    bars[11] = 500;
    show(widget, bars, {1, 2, 3, 4, 5, 6, 500});
    // Taken after show(), so that it describes the data that render() paints below.
    const CRiseDownHistogramLayout layout = widget.histogramLayout();
    QCOMPARE(layout.numbersShown(), numbers);
    // Without numbers the room is height - 40 - (2 fh + 20). At fh = 15 a height of 118 leaves 28,
    // and a height of 90 leaves 0, where the max() in the check keeps it from going negative.
    const int fh = fontHeight(widget);
    // The numbers go before the bars lose their room.
    if (numbers)
        QVERIFY(layout.barRoom() >= fh);
    else
        QCOMPARE(layout.barRoom(), std::max(0, height - 40 - (2 * fh + 20)));
    const QImage image = render(widget);
    const int y0 = height - 35;
    for (int i = 0; i < BarCount; ++i) {
        const int x = 10 + i * 19 + 8;
        const QColor fill = i < 11 ? down() : rise();
        // Counts upwards from the row just above the baseline until the colour changes, which
        // gives the painted height of the bar.
        int painted = 0;
        while (painted < height && is(image, x, y0 - 1 - painted, fill))
            ++painted;
        // Painted heights are whole pixels, so a difference below 1 is accepted: 37 of 500 in a
        // room of 28 is 2.07, and 2 rows are right.
        const double wanted = double(bars[i]) / 500 * layout.barRoom();
        QVERIFY2(std::abs(painted - wanted) < 1.0, qPrintable(QString("bar %1: %2 for %3").arg(i).arg(painted).arg(wanted)));
        if (!numbers)
            QVERIFY(layout.bars().at(i).numberPixelSize == 0);
    }
}

void TestRiseDownPaint::barHeights_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maxBar");
    QTest::addColumn<int>("room"); // wanted bar room; the widget height follows from it
    QTest::addColumn<int>("height");
    QTest::newRow("largest bar gets the full room") << 1000 << 1000 << 200 << 200;
    QTest::newRow("1 of 1000 in 200 truncates 0.2 to 0") << 1 << 1000 << 200 << 0;
    QTest::newRow("half") << 500 << 1000 << 200 << 100;
    // Separates truncating from rounding: 999 * 200 / 1000 = 199.8 must give 199, not 200.
    QTest::newRow("999 of 1000 truncates 199.8") << 999 << 1000 << 200 << 199;
    QTest::newRow("wide number, same room") << 123456 << 123456 << 120 << 120;
}

void TestRiseDownPaint::barHeights()
{
    QFETCH(int, value);
    QFETCH(int, maxBar);
    QFETCH(int, room);
    QFETCH(int, height);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    const int fh = fontHeight(widget);
    // room = H - 45 - fh - (2 fh + 20)
    const int H = room + 65 + 3 * fh;
    // The formula above solved for the height: a room of 200 at a font height of 15 needs 200 + 65
    // + 45 = 310.
    widget.resize(440, H);
    QMap<int, int> bars;
    for (int i = 0; i < BarCount; ++i)
        bars[i] = 0;
    // Bar 3, on the fall side, carries the value under test. Bar 15, on the rise side, carries the
    // maximum that sets the scale.
    bars[3] = value;
    bars[15] = maxBar;
    show(widget, bars, {maxBar, 0, value, 0, 0, 0, maxBar});
    const QImage image = render(widget);

    const int y0 = H - 35;
    const int x = 10 + 3 * 19 + 8;
    int painted = 0;
    while (painted < H && is(image, x, y0 - 1 - painted, down()))
        ++painted;
    QCOMPARE(painted, height);
    // The maximum must fill the wanted room exactly; this also confirms that H was derived
    // correctly.
    int full = 0;
    while (full < H && is(image, 10 + 15 * 19 + 8, y0 - 1 - full, rise()))
        ++full;
    QCOMPARE(full, room);
}

void TestRiseDownPaint::emptyDataShowsZeros()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);
    // Rendered without a call to show(), so this is what the widget paints before any update
    // arrives.
    const QImage image = render(widget);
    const int fh = fontHeight(widget);
    for (int i = 0; i < BarCount; ++i) {
        // Row 264 is the lowest row of a bar at this height, so even a bar one pixel high would
        // show up there.
        const int x = 10 + i * 19;
        QVERIFY(!is(image, x + 8, 264, rise()) && !is(image, x + 8, 264, down()));
        // The number "0" just above the baseline.
        QVERIFY2(hasInk(image, QRect(x + 5, 265 - fh - 5, 14, fh)), qPrintable(QString::number(i)));
    }
}

void TestRiseDownPaint::numbersShareOneReadableSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVector<int>>("values");
    // Histogram sizes of the dashboard; a whole-market day and a quiet one.
    const QVector<int> busy{22, 8, 11, 12, 27, 36, 73, 131, 262, 590, 1064, 1239,
                            991, 793, 502, 316, 221, 99, 68, 46, 39, 110};
    const QVector<int> quiet{3, 0, 1, 2, 7, 16, 33, 61, 92, 190, 344, 327,
                             291, 193, 102, 56, 21, 9, 8, 6, 3, 10};
    // The widths of 532, 455 and 340 give steps of 23, 19 and 14 pixels, so the same digits get
    // less and less space.
    QTest::newRow("1600 x 900, four digits") << 532 << 251 << busy;
    QTest::newRow("1366 x 768, two and three digits") << 455 << 207 << quiet;
    QTest::newRow("1366 x 768, four digits") << 455 << 207 << busy;
    QTest::newRow("1024 x 600 in a window, short") << 340 << 136 << quiet;
}

// Every shown number in one font size of at least 9 pixels, drawn at one
// height; a number that does not fit is left out, never drawn smaller.
void TestRiseDownPaint::numbersShareOneReadableSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVector<int>, values);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(width, height);
    QMap<int, int> bars;
    for (int i = 0; i < BarCount; ++i)
        bars[i] = values[i];
    // The largest bar has to be passed along as the last count, because the signal carries it
    // separately.
    const int maxBar = *std::max_element(values.begin(), values.end());
    show(widget, bars, {1, 2, 3, 4, 5, 6, maxBar});
    const CRiseDownHistogramLayout layout = widget.histogramLayout();
    QVERIFY(layout.numbersShown());
    QVERIFY(layout.numberPixelSize() >= 9);

    const QImage image = render(widget);
    int shown = 0;
    // Start values at the opposite ends, so the first number measured replaces both.
    int lowest = height;
    int highest = 0;
    for (const CRiseDownHistogramLayout::Bar& bar : layout.bars()) {
        if (bar.numberPixelSize == 0)
            continue;
        ++shown;
        QCOMPARE(bar.numberPixelSize, layout.numberPixelSize());
        // Rows of the digits' own ink: the same for every number of one size.
        int top = -1;
        int bottom = -1;
        // A row counts as ink as soon as one pixel differs clearly from the background, by more
        // than 200 summed over the three channels; faint smoothing is ignored. The break leaves
        // only the inner loop, so the next row is still examined.
        for (int y = bar.numberText.top(); y <= bar.numberText.bottom(); ++y) {
            for (int x = bar.numberText.left(); x <= bar.numberText.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - bg().red()) + std::abs(c.green() - bg().green()) + std::abs(c.blue() - bg().blue()) > 200) {
                    top = top < 0 ? y : top;
                    bottom = y;
                    break;
                }
            }
        }
        QVERIFY2(top >= 0, qPrintable(bar.number));
        lowest = std::min(lowest, bottom - top + 1);
        highest = std::max(highest, bottom - top + 1);
    }
    // Without this, a layout that left out all numbers would pass the comparison of heights.
    QVERIFY(shown > 0);
    // One row of difference is allowed because digits of the same font size need not have ink in
    // exactly the same rows.
    QVERIFY2(highest - lowest <= 1, qPrintable(QStringLiteral("digits %1 to %2 rows high").arg(lowest).arg(highest)));
}

void TestRiseDownPaint::dateOfTheShownDay_data()
{
    QTest::addColumn<bool>("yesterday");
    QTest::addColumn<QString>("date");
    QTest::newRow("today") << false << "2026-02-24";
    QTest::newRow("yesterday") << true << "2026-02-23";
}

void TestRiseDownPaint::dateOfTheShownDay()
{
    QFETCH(bool, yesterday);
    QFETCH(QString, date);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);
    // Has to come before render(), since the image is taken only once.
    widget.setShowYesterday(yesterday);
    const QImage image = render(widget);

    // The same text drawn on its own at the date's place.
    const int fh = fontHeight(widget);
    const QString text = QStringLiteral("日期 %1").arg(date);
    // The rectangle is exactly as wide as the text, so the comparison covers the date and nothing
    // beside it.
    const QRect rect(20, fh + 15, QFontMetrics(widget.labelFont()).horizontalAdvance(text), fh);
    QImage expected(widget.size(), QImage::Format_ARGB32);
    // The comparison is pixel by pixel, so background, font, pen and alignment must all equal the
    // widget's.
    expected.fill(bg());
    {
        // The block ends the painter, and with it the painting, before the image is read.
        QPainter painter(&expected);
        painter.setFont(widget.labelFont());
        painter.setPen(gray());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    QCOMPARE(image.copy(rect), expected.copy(rect));
}

void TestRiseDownPaint::headerColumnTakesWiderText()
{
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);
    show(widget, {}, {1234, 5, 0, 0, 0, 0, 0});
    const QImage image = render(widget);

    const QFontMetrics metrics(widget.labelFont());
    const int fh = metrics.height();
    // A column is as wide as the wider of its two texts, and both start at its left edge. The
    // column ends 20 pixels from the right: a width of 50 puts x1 at 370.
    const int width1 = std::max(metrics.horizontalAdvance(QStringLiteral("涨 1234")), metrics.horizontalAdvance(QStringLiteral("涨停 5")));
    const int x1 = 440 - 20 - width1;
    // Rows that only the upper (y = 5) or only the lower (y = 20) text can reach.
    const int upper = leftmostInk(image, x1 - 6, 440, 5, 20);
    const int lower = leftmostInk(image, x1 - 6, 440, 5 + fh, 20 + fh);
    QVERIFY(upper >= x1 && upper <= x1 + 2);
    // Both texts begin with the same character, so their first ink must be in the same column, not
    // just close to it.
    QCOMPARE(lower, upper);
    // The flat column ends 15 pixels left of the rise column.
    const int flatWidth = std::max(metrics.horizontalAdvance(QStringLiteral("平 0")), metrics.horizontalAdvance(QStringLiteral("停牌 0")));
    // With x1 at 370 and a flat column 40 pixels wide, x2 is 370 - 15 - 40 = 315.
    const int x2 = x1 - 15 - flatWidth;
    const int flatInk = leftmostInk(image, x2 - 6, x1, 5, 20);
    QVERIFY(flatInk >= x2 && flatInk <= x2 + 2);
}

void TestRiseDownPaint::headerColumnColours_data()
{
    // Column 1 is the rightmost; the texts of both rows take the column's pen.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row"); // 0 upper, 1 lower
    QTest::addColumn<QString>("colorKey");
    QTest::newRow("rise") << 1 << 0 << "ic_clr_risedown_widget_rise";
    QTest::newRow("limit-up") << 1 << 1 << "ic_clr_risedown_widget_rise";
    QTest::newRow("flat") << 2 << 0 << "ic_clr_risedown_widget_gray_text";
    QTest::newRow("suspended") << 2 << 1 << "ic_clr_risedown_widget_gray_text";
    QTest::newRow("fall") << 3 << 0 << "ic_clr_risedown_widget_down";
    QTest::newRow("limit-down") << 3 << 1 << "ic_clr_risedown_widget_down";
}

void TestRiseDownPaint::headerColumnColours()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, colorKey);
    RiseDownServices services;
    CDrawRiseDownWidget widget(nullptr);
    widget.resize(440, 300);
    // The values are all different, so each text can belong to one count only.
    show(widget, {}, {1234, 5, 66, 7, 8, 9, 0});
    const QImage image = render(widget);

    const QFontMetrics metrics(widget.labelFont());
    const int fh = metrics.height();
    // Listed from the right as on screen: rise, flat, fall. The signal sends the fall counts
    // before the flat ones, so 66 and 7 belong to the third row here.
    const QString texts[3][2] = {{QStringLiteral("涨 1234"), QStringLiteral("涨停 5")},
                                 {QStringLiteral("平 8"), QStringLiteral("停牌 9")},
                                 {QStringLiteral("跌 66"), QStringLiteral("跌停 7")}};
    int right = 440 - 20;
    int left = right;
    // Walks left from the right margin, column by column. With widths of 50 and 40, column 1 spans
    // 370 to 420, and column 2 spans 315 to 355.
    for (int c = 0; c < column; ++c) {
        right = c == 0 ? right : left - 15;
        left = right - std::max(metrics.horizontalAdvance(texts[c][0]), metrics.horizontalAdvance(texts[c][1]));
    }
    // The two rows overlap when the font is higher than 15 pixels. That does no harm, because both
    // texts of a column have the same colour.
    const QRect rect(left, row == 0 ? 5 : 20, right - left, fh);
    // The text of the column, and nothing of the other colours of the header.
    const QColor wanted = key(colorKey.toLatin1().constData());
    bool found = false;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            found = found || is(image, x, y, wanted);
            for (const QColor& other : {rise(), gray(), down()}) {
                // Skips the wanted colour itself, which is in the list too.
                if (other.rgb() != wanted.rgb())
                    QVERIFY2(!is(image, x, y, other), qPrintable(QString("%1,%2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(found);
}

// Supplies main() with the QApplication that the widgets and font metrics need; the moc include
// serves the Q_OBJECT class defined in this .cpp file.
QTEST_MAIN(TestRiseDownPaint)
#include "tst_risedownpaint.moc"
