// SPDX-License-Identifier: MIT
// The cross and the legend of a panel as functions of the frame it shows:
// where the cross stands and how it follows its bar, and which entries the
// legend reads for the bar it is told to show.
#include "PanelTestSupport.h"

#include "indicator/CChartFrame.h"
#include "panel/CPanelCross.h"
#include "panel/CPanelLegend.h"
#include "text/CTextImageCache.h"

#include <QPainter>
#include <QtTest>

using namespace PanelTest;
using QV::CChartFrame;
using QV::CPanelCross;
using QV::CPanelLegend;
using QV::CWideDataViewData;

namespace {

const QRect graph(0, 52, 450, 228);
const CFormulaKey key(QStringLiteral("SH000300"), QStringLiteral("F"));

// A frame of a 450-px panel (plot 400 px from x 50, 241 bar slots) holding
// `outputs` on the axis `axis`.
CChartFrame frameOf(const QVector<Output>& outputs, QPair<double, double> axis)
{
    CChartFrame f;
    f.state.leftMargin = 50;
    f.state.plotWidth = 400;
    f.state.barCount = 241;
    f.state.axis = axis;
    RPCFormulaResultCache r;
    r.meta = *makeMeta(outputs);
    r.result = *makeResult(outputs);
    f.state.results.insert(key, r);
    f.state.bars = outputs.isEmpty() ? 0 : outputs.first().values.size();
    f.ranges.insert(key, axis);
    return f;
}

// A one-line legend style of panel type `type`, its values formatted as that panel does.
CPanelLegend::Style oneLineStyle(const QV::CWideDataViewItemWidget& panel)
{
    CPanelLegend::Style style;
    style.rowHeight = 30;
    style.nameFont = style.valueFont = style.nameDrawFont = style.valueDrawFont =
        themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text"));
    style.text = Qt::white;
    style.rise = Qt::red;
    style.fall = Qt::green;
    style.cancel = Qt::gray;
    style.ground = Qt::black;
    style.swatches = {Qt::yellow, Qt::blue, Qt::magenta, Qt::white};
    style.valueText = [&panel](double v) { return panel.legendValueText(v); };
    return style;
}

// Four entries, every one showing `value`.
QVector<CPanelLegend::Entry> entriesOf(const CPanelLegend::Style& style, double value)
{
    QVector<CPanelLegend::Entry> entries;
    for (const QString& name : {QStringLiteral("上涨家数"), QStringLiteral("下跌家数"), QStringLiteral("涨停家数"), QStringLiteral("跌停家数")}) {
        CPanelLegend::Entry e;
        e.name = name;
        e.label = name + QStringLiteral(": ");
        e.value = style.valueText(value);
        e.rises = value > 0;
        e.swatch = Qt::yellow;
        entries.append(e);
    }
    return entries;
}

QVector<Output> day()
{
    return {Output{QStringLiteral("a"), 0, ramp(241, 0, 240)}, Output{QStringLiteral("b"), 0, ramp(241, 240, 0)}};
}

} // namespace

class tst_PanelParts : public QObject
{
    Q_OBJECT

private slots:
    void cross_data();
    void cross();
    void legendEntries_data();
    void legendEntries();
    void legendSlots_data();
    void legendSlots();
};

void tst_PanelParts::cross_data()
{
    // Steps: "p x y" pointer at x, y; "d x y" double-click; "b i" keys to bar i
    // (standing on its value); "f i" to bar i keeping the height; "h" Escape;
    // "l" leave; "r" the axis doubled and the cross following.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("visible");

    // Bar 120 stands at x 50 + 199 = 249; value 120 of 0..240 at half height.
    QTest::newRow("pointer: the nearest bar, its own height") << QStringList{"p 249 100"} << 120 << 249 << 100 << false;
    QTest::newRow("pointer left of the plot: bar 0") << QStringList{"p 3 100"} << 0 << 50 << 100 << false;
    QTest::newRow("pointer right of the plot: the last slot") << QStringList{"p 449 100"} << 240 << 448 << 100 << false;
    QTest::newRow("double-click shows it") << QStringList{"d 249 100"} << 120 << 249 << 100 << true;
    QTest::newRow("a second double-click hides it") << QStringList{"d 249 100", "d 249 100"} << 120 << 249 << 100 << false;
    QTest::newRow("keys: on the bar's value") << QStringList{"b 120"} << 120 << 249 << 166 << true;
    QTest::newRow("home keeps the height") << QStringList{"b 120", "f 0"} << 0 << 50 << 166 << true;
    QTest::newRow("escape hides, the bar stays for the keys") << QStringList{"b 120", "h"} << 120 << -1 << 166 << false;
    QTest::newRow("leave takes it off, the bar stays") << QStringList{"b 120", "l"} << 120 << -1 << -1 << true;
    QTest::newRow("on its value through a refit") << QStringList{"b 120", "r"} << 120 << 249 << 166 + 57 << true;
    QTest::newRow("at the pointer's height through a refit") << QStringList{"p 249 100", "r"} << 120 << 249 << 100 << false;
    QTest::newRow("taken away, it stays away") << QStringList{"b 120", "l", "r"} << 120 << -1 << -1 << true;
}

void tst_PanelParts::cross()
{
    QFETCH(QStringList, steps);
    QFETCH(int, index);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, visible);
    CWideDataViewData data(QV::PanelFundFlow, nullptr);
    CPanelCross cross;
    CChartFrame f = frameOf(day(), qMakePair(240.0, 0.0));
    for (const QString& step : steps) {
        const QStringList w = step.split(QLatin1Char(' '));
        const QChar what = w.first().at(0);
        if (what == QLatin1Char('p') || what == QLatin1Char('d'))
            cross.placeAtPointer(data, f, QPoint(w.at(1).toInt(), w.at(2).toInt()), what == QLatin1Char('d'));
        else if (what == QLatin1Char('b') || what == QLatin1Char('f'))
            cross.placeAtBar(data, f, w.at(1).toInt(), graph, what == QLatin1Char('b'));
        else if (what == QLatin1Char('h'))
            cross.hide(data);
        else if (what == QLatin1Char('l'))
            cross.leave(data);
        else if (what == QLatin1Char('r')) {
            f = frameOf(day(), qMakePair(480.0, 0.0));
            cross.follow(data, f, graph);
        }
    }
    QCOMPARE(data.crossIndex, index);
    QCOMPARE(data.crossX, x);
    QCOMPARE(data.crossY, y);
    QCOMPARE(data.crossVisible, visible);
}

void tst_PanelParts::legendEntries_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<bool>("twoLines");
    QTest::addColumn<QStringList>("texts"); // label + value of each entry
    QTest::addColumn<QVector<bool>>("hidden");

    QTest::newRow("the bar it is told") << 60 << false << QStringList{"a: 60", "b: 180"} << QVector<bool>{false, true};
    QTest::newRow("no bar: the newest") << -1 << false << QStringList{"a: 240", "b: 0"} << QVector<bool>{false, true};
    QTest::newRow("past the bars: the newest") << 300 << false << QStringList{"a: 240", "b: 0"} << QVector<bool>{false, true};
    QTest::newRow("two lines show no hidden state") << 60 << true << QStringList{"a: 60", "b: 180"}
                                                   << QVector<bool>{false, false};
}

void tst_PanelParts::legendEntries()
{
    QFETCH(int, bar);
    QFETCH(bool, twoLines);
    QFETCH(QStringList, texts);
    QFETCH(QVector<bool>, hidden);
    QVector<Output> outputs = day();
    // Without a data column: not in the legend.
    outputs.append(Output{QStringLiteral("c"), 0, ramp(241, 1, 1), false});
    CChartFrame f = frameOf(outputs, qMakePair(240.0, 0.0));
    f.state.hiddenOutputs.insert(QStringLiteral("b"), true);
    CPanelLegend::Style style;
    style.twoLines = twoLines;
    style.valueText = [](double v) { return QString::number(v); };
    const QVector<CPanelLegend::Entry> entries = CPanelLegend::entriesAt(f, bar, style);
    QStringList got;
    QVector<bool> gotHidden;
    for (const CPanelLegend::Entry& e : entries) {
        got << e.label + e.value;
        gotHidden << e.hidden;
    }
    QCOMPARE(got, texts);
    QCOMPARE(gotHidden, hidden);
}

void tst_PanelParts::legendSlots_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<QVector<double>>("values"); // each shown by every entry in turn, all inside the axis
    QTest::addColumn<bool>("slotted");            // whether the row has room for them

    QTest::newRow("counts") << int(QV::PanelRiseFallCount) << 533 << 3427.0 << 0.0
                            << QVector<double>{3427, 7, 0, 1854, 64} << true;
    QTest::newRow("rounding up to five digits") << int(QV::PanelRiseFallCount) << 533 << 9999.7 << 0.0
                                                << QVector<double>{9999.4, 9999.7, 1, 0} << true;
    QTest::newRow("万 below 亿, negative") << int(QV::PanelFundFlow) << 900 << 2.0e8 << -1.5e8
                                             << QVector<double>{-99999999, -1.5e8, 5e7, 2e8, 0, 12} << true;
    QTest::newRow("percent") << int(QV::PanelScaleVane) << 640 << 2.19 << -2.19
                             << QVector<double>{-2.19, 0, 1.1, -0.005, 2.19} << true;
    // 0: just wide enough for the values' own widths.
    QTest::newRow("too narrow for slots") << int(QV::PanelFundFlow) << 0 << 2.0e8 << -1.5e8
                                          << QVector<double>{12, 2e8, -7} << false;
}

// A one-line legend gives each value a slot that any value of the axis fits:
// names and swatches stay where they are whatever the values, no value is
// cut or reaches the next entry, and a change of values repaints their
// slots only. Where the row has no room for slots the values take their own
// widths, and the whole row is repainted when one changes.
void tst_PanelParts::legendSlots()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(double, largest);
    QFETCH(double, smallest);
    QFETCH(QVector<double>, values);
    QFETCH(bool, slotted);
    Services services;
    const QV::CWideDataViewItemWidget panel(type, nullptr);
    const CPanelLegend::Style style = oneLineStyle(panel);
    const QFontMetrics fm(style.nameFont);
    if (width == 0) {
        width = 10 + 1 - 5;
        for (const CPanelLegend::Entry& e : entriesOf(style, values.at(1)))
            width += fm.height() + fm.horizontalAdvance(e.label) + 5 + fm.horizontalAdvance(e.value) + 5 + 5;
    }
    const QRect row(0, 22, width, 30);
    QImage image(width, 60, QImage::Format_ARGB32_Premultiplied);
    QV::CTextImageCache texts;
    CPanelLegend legend;

    QVector<QRect> placed;
    for (double value : values) {
        CPanelLegend::Shown shown;
        shown.row = row;
        shown.entries = entriesOf(style, value);
        shown.slot = legend.valueSlot(style, largest, smallest, texts);
        const QString text = style.valueText(value);
        const QVector<QRect> changes = legend.changes(shown, style, texts);
        image.fill(Qt::black);
        QPainter painter(&image);
        QVERIFY(legend.paint(&painter, shown, style, QRegion(row), texts).isEmpty());
        QVector<QRect> now;
        for (const CPanelLegend::Painted& entry : legend.painted()) {
            now.append(entry.bounds);
            QCOMPARE(entry.label, entry.key + QStringLiteral(": "));
            const int valueWidth = entry.bounds.width() - fm.height() - fm.horizontalAdvance(entry.label) - 5;
            QVERIFY2(valueWidth >= fm.horizontalAdvance(text) + 5, qPrintable(text));
            if (!slotted)
                QCOMPARE(valueWidth, fm.horizontalAdvance(text) + 5);
        }
        QCOMPARE(now.size(), 4);
        for (int k = 1; k < now.size(); ++k)
            QVERIFY2(now[k].right() < now[k - 1].left(), qPrintable(text)); // leftwards, apart
        QVERIFY(now.last().left() >= row.left());
        QCOMPARE(now.first().right(), width - 12);
        if (!placed.isEmpty() && slotted) {
            QCOMPARE(now, placed);
            // The changed values' slots, inside their entries and right of their names.
            QCOMPARE(changes.size(), 4);
            for (int k = 0; k < 4; ++k) {
                const QRect& entry = now[k];
                QVERIFY(entry.contains(QRect(changes[k].left(), entry.top(), changes[k].width(), entry.height())));
                QCOMPARE(changes[k].right(), entry.right());
                QVERIFY(changes[k].left() > entry.left() + fm.height() + fm.horizontalAdvance(legend.painted()[k].label));
            }
        } else if (!placed.isEmpty() && now != placed) {
            QCOMPARE(changes, QVector<QRect>{row});
        }
        placed = now;
    }
}

QTEST_MAIN(tst_PanelParts)
#include "tst_panelparts.moc"
