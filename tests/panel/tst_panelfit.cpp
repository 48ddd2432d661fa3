// SPDX-License-Identifier: MIT
// The indicator panels at the window sizes traders run the dashboard at:
// titles and legends stay inside their panels, value-axis labels stand at
// their values, and what fits keeps the full layout.
#include "PanelTestSupport.h"

#include "FakeStockManager.h"
#include "dashboard/CWideDataView.h"

#include <QSet>
#include <QToolTip>
#include <QtTest>

#include <cmath>

using namespace PanelTest;
using QV::CWideDataViewData;
using QV::CWideDataViewItemWidget;

namespace {

// Output names as the formulas of each panel type name them, and a magnitude.
struct PanelDay
{
    QStringList names;
    QVector<int> styles;
    double scale;
};

PanelDay dayOf(int type)
{
    switch (type) {
    case QV::PanelScaleVane:
        return {{QStringLiteral("大盘股"), QStringLiteral("中盘股"), QStringLiteral("小盘股")}, {0, 0, 0}, 1.8};
    case QV::PanelStrongStocks:
        return {{QStringLiteral("昨日涨停"), QStringLiteral("昨日跌停"), QStringLiteral("强弱差")}, {0, 0, 2}, 6.5};
    case QV::PanelRiseFallCount:
        return {{QStringLiteral("上涨家数"), QStringLiteral("下跌家数"), QStringLiteral("涨停家数"), QStringLiteral("跌停家数")}, {0, 0, 10, 10}, 3200};
    case QV::PanelFundFlow:
        return {{QStringLiteral("主力净流入"), QStringLiteral("散户净流入")}, {0, 0}, -3.6e10};
    case QV::PanelBullBear:
        return {{QStringLiteral("多方力量"), QStringLiteral("空方力量"), QStringLiteral("多空差")}, {0, 0, 2}, 850};
    case QV::PanelNorthbound:
        return {{QStringLiteral("沪股通"), QStringLiteral("深股通"), QStringLiteral("北向合计")}, {0, 0, 0}, 7.5e9};
    default:
        return {{QStringLiteral("港股通(沪)"), QStringLiteral("港股通(深)"), QStringLiteral("南向合计")}, {0, 0, 0}, -4.2e9};
    }
}

QVector<Output> outputsOf(int type)
{
    const PanelDay day = dayOf(type);
    QVector<Output> outputs;
    for (int i = 0; i < day.names.size(); ++i) {
        QVector<double> v(241);
        for (int k = 0; k < v.size(); ++k)
            v[k] = day.scale * (0.8 * std::sin(k / 240.0 * (3.1 + i)) + 0.15 * std::cos(k / 9.0 + i)) / (i + 1);
        outputs.append(Output{day.names[i], day.styles[i], v});
    }
    return outputs;
}

int panelTypeOfFormula(const QString& formula)
{
    for (int t = 0; t < QV::PanelTypeCount; ++t) {
        if (formula == QStringLiteral("src:") + QV::panelFormulaName(t))
            return t;
    }
    return -1;
}

// The dashboard's indicator panels, keyed by type.
QMap<int, CWideDataViewItemWidget*> indicatorPanelsOf(QV::CWideDataView& view)
{
    QMap<int, CWideDataViewItemWidget*> panels;
    for (QObject* child : view.findChildren<QObject*>()) {
        auto* panel = dynamic_cast<CWideDataViewItemWidget*>(child);
        if (panel && panel->panelType() != QV::PanelRiseDown)
            panels.insert(panel->panelType(), panel);
    }
    return panels;
}

bool isTwoLine(int type)
{
    return type == QV::PanelNorthbound || type == QV::PanelSouthbound;
}

// The painted legend (last shown entry first) against the data's entries:
// what is shown is a run from the first entry, each name whole or elided
// to at least two characters and "…", no two reading alike. Empty when so.
QString legendFault(const QVector<CWideDataViewItemWidget::LegendPaint>& painted,
                    const QList<CWideDataViewData::LegendItem>& items)
{
    if (painted.isEmpty() || items.isEmpty())
        return QStringLiteral("no entry painted");
    QSet<QString> seen;
    for (int k = 0; k < painted.size(); ++k) {
        const CWideDataViewData::LegendItem& item = items.at(painted.size() - 1 - k);
        const QString& label = painted[k].label;
        if (painted[k].key != item.name)
            return QStringLiteral("entry %1 is %2, not %3").arg(k).arg(painted[k].key, item.name);
        if (label != item.label) {
            const QString kept = label.left(label.size() - QStringLiteral("…: ").size());
            if (!label.endsWith(QStringLiteral("…: ")) || kept.size() < 2 || !item.name.startsWith(kept))
                return QStringLiteral("%1 shown as %2").arg(item.name, label);
        }
        if (seen.contains(label))
            return QStringLiteral("two entries read %1").arg(label);
        seen.insert(label);
    }
    return QString();
}

} // namespace

class tst_PanelFit : public QObject
{
    Q_OBJECT

private slots:
    void dashboardSizes_data();
    void dashboardSizes();
    void oneLineLegendGivesWayFromTheEnd();
    void legendToolTipListsEveryEntry();
};

void tst_PanelFit::dashboardSizes_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("1600 x 900") << QSize(1600, 900);
    QTest::newRow("1366 x 768") << QSize(1366, 768);
    QTest::newRow("1280 x 720") << QSize(1280, 720);
    QTest::newRow("1024 x 600") << QSize(1024, 600);
    QTest::newRow("800 x 500") << QSize(800, 500);
}

void tst_PanelFit::dashboardSizes()
{
    QFETCH(QSize, window);
    Services services;
    FakeStockManager stocks;
    stocks.addInstrument(QStringLiteral("SH000300"), "SH", "000300");
    ScopedService<CStockManager> stocksScope(&stocks);

    QV::CWideDataView view;
    view.resize(window);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.request();
    for (int i = 0; i < services.formulas.requestCount(); ++i) {
        const FakeFormulaManager::Subscription s = services.formulas.subscription(i);
        for (const CFormulaParam& p : s.params) {
            const int type = panelTypeOfFormula(p.formula);
            if (type < 0)
                continue;
            const QVector<Output> outputs = outputsOf(type);
            QVERIFY(services.formulas.deliverHistory(QString::fromStdString(p.requestId), makeMeta(outputs), makeResult(outputs)));
        }
    }
    QCoreApplication::processEvents();

    const QMap<int, CWideDataViewItemWidget*> panels = indicatorPanelsOf(view);
    QCOMPARE(panels.size(), 7);
    const QFontMetrics titleMetrics(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text")));
    const bool roomy = window.width() >= 1600 && window.height() >= 900;
    for (CWideDataViewItemWidget* panel : panels) {
        const int type = panel->panelType();
        const QString where = QStringLiteral("type %1, %2 x %3").arg(type).arg(panel->width()).arg(panel->height());
        render(*panel);
        const int w = panel->width();

        // The title ends inside the panel.
        QVERIFY2(8 + titleMetrics.horizontalAdvance(panel->shownTitle()) <= w, qPrintable(where));

        // No legend entry crosses an edge; the first entry always stays,
        // entries are left out only from the end, names stay readable and distinct.
        const QList<CWideDataViewData::LegendItem> items = panel->data()->legendItems();
        const QVector<CWideDataViewItemWidget::LegendPaint> painted = panel->paintedLegendEntries();
        const QString fault = legendFault(painted, items);
        QVERIFY2(fault.isEmpty(), qPrintable(where + QStringLiteral(": ") + fault));
        for (int k = 0; k < painted.size(); ++k) {
            const QRect b = painted[k].bounds;
            QVERIFY2(b.left() >= 0 && b.right() < w, qPrintable(where + QStringLiteral(", entry ") + painted[k].key));
        }
        // Where the designed layout fits it is kept, whole names and every entry.
        if (!isTwoLine(type)) {
            const QFontMetrics fm(themeFont(QStringLiteral("fnt_wide_data_item_widet_title_text")));
            int full = -5;
            for (const auto& item : items)
                full += fm.height() + fm.horizontalAdvance(item.label) + fm.horizontalAdvance(panel->legendValueText(item.value)) + 15;
            if (full <= w - 11 || roomy) {
                QCOMPARE(painted.size(), items.size());
                for (int k = 0; k < painted.size(); ++k)
                    QCOMPARE(painted[k].label, items.at(items.size() - 1 - k).label);
                QCOMPARE(painted.first().bounds.right(), w - 12);
            }
        } else if (roomy) {
            QVERIFY2(painted.size() == items.size(), qPrintable(where));
        }

        // Each value-axis label stands where its value lies, within a pixel.
        const QRect area = panel->graphArea();
        const auto range = panel->data()->axisRange();
        const auto ticks = panel->data()->yTicksSnapshot();
        QVERIFY2(!ticks.isEmpty(), qPrintable(where));
        const double pixel = (range.first - range.second) / area.height();
        for (const auto& tick : ticks) {
            const double at = panel->data()->valueAtY(area.top() + tick.second, area);
            QVERIFY2(std::fabs(at - tick.first) <= pixel,
                     qPrintable(where + QStringLiteral(": tick %1 at y %2 reads %3").arg(tick.first).arg(tick.second).arg(at)));
        }
    }
}

// A one-line legend too wide for its panel: names shortened first, then
// whole entries left out from the end; the values stay whole.
void tst_PanelFit::oneLineLegendGivesWayFromTheEnd()
{
    Services services;
    CWideDataViewItemWidget panel(3, nullptr);
    panel.resize(600, 300);
    QVERIFY(feed(services, panel, outputsOf(QV::PanelRiseFallCount)));
    const QList<CWideDataViewData::LegendItem> items = panel.data()->legendItems();
    QCOMPARE(items.size(), 4);

    int previousEntries = 4;
    bool elided = false;
    bool dropped = false;
    for (int w = 600; w >= 120; w -= 20) {
        panel.resize(w, 300);
        render(panel);
        const QVector<CWideDataViewItemWidget::LegendPaint> painted = panel.paintedLegendEntries();
        const QString fault = legendFault(painted, items);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("width %1: ").arg(w) + fault));
        QVERIFY(painted.size() <= previousEntries);
        for (int k = 0; k < painted.size(); ++k) {
            QVERIFY(painted[k].bounds.left() >= 0);
            QVERIFY(painted[k].bounds.right() < w);
            if (painted[k].label != items.at(painted.size() - 1 - k).label)
                elided = true;
        }
        // Entries go only when their names are as short as they get.
        if (painted.size() < previousEntries)
            dropped = true;
        if (painted.size() == 4 && w < 600)
            QVERIFY(elided || painted[0].label == items.last().label);
        previousEntries = painted.size();
    }
    QVERIFY(elided);
    QVERIFY(dropped);
}

// Where the row leaves entries out, the tooltip over it still gives every
// entry with its value; elsewhere in the panel the legend gives no tooltip.
void tst_PanelFit::legendToolTipListsEveryEntry()
{
    Services services;
    CWideDataViewItemWidget panel(QV::PanelRiseFallCount, nullptr);
    panel.resize(200, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, outputsOf(QV::PanelRiseFallCount)));
    render(panel);
    const QList<CWideDataViewData::LegendItem> items = panel.data()->legendItems();
    QCOMPARE(items.size(), 4);
    QVERIFY(panel.paintedLegendEntries().size() < items.size());

    QStringList expected;
    for (const auto& item : items)
        expected << item.label + panel.legendValueText(item.value);
    QCOMPARE(panel.legendToolTip(), expected.join(QLatin1Char('\n')));

    const QPoint overLegend = panel.legendRect().center();
    QHelpEvent help(QEvent::ToolTip, overLegend, panel.mapToGlobal(overLegend));
    QVERIFY(QCoreApplication::sendEvent(&panel, &help));
    QTRY_COMPARE(QToolTip::text(), expected.join(QLatin1Char('\n')));
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());

    const QPoint overChart = panel.graphArea().center();
    QHelpEvent chartHelp(QEvent::ToolTip, overChart, panel.mapToGlobal(overChart));
    QCoreApplication::sendEvent(&panel, &chartHelp);
    QVERIFY(QToolTip::text().isEmpty());
}

QTEST_MAIN(tst_PanelFit)
#include "tst_panelfit.moc"
