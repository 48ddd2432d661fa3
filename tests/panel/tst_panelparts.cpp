// SPDX-License-Identifier: MIT
// The cross and the legend of a panel as functions of the frame it shows:
// where the cross stands and how it follows its bar, and which entries the
// legend reads for the bar it is told to show.
#include "PanelTestSupport.h"

#include "indicator/CChartFrame.h"
#include "panel/CPanelCross.h"
#include "panel/CPanelLegend.h"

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

QTEST_MAIN(tst_PanelParts)
#include "tst_panelparts.moc"
