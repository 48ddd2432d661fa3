// SPDX-License-Identifier: MIT
// The dashboard at the window sizes traders run it at, on the simulated host:
// every group button and index choice inside its panel, histogram texts
// apart and whole, bars proportional to their values.
#include "DashboardTestSupport.h"
#include "dashboard/CWideDataView.h"
#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/CRiseDownHistogramLayout.h"
#include "risedown/CRiseDownStockListWindow.h"
#include "risedown/CRiseDownWidget.h"

#include "CPushButton.h"
#include "CPushButtonGroup.h"
#include "CRadioButton.h"
#include "CRadioButtonGroup.h"
#include "CSingletonT.h"
#include "CUiResource.h"
#include "SimHost.h"
#include "TestPaths.h"

#include <QtTest>

#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTableView>

#include <cmath>

namespace {
// Steps back from today until Qt's day number is at most 5 (Monday is 1, Sunday 7), so a Sunday
// gives the Friday two days before. Only weekends are skipped; a public holiday on a weekday is
// returned as it is.
QDate lastWeekday()
{
    QDate day = QDate::currentDate();
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

// The seed is the same on each run, while the date follows the calendar through lastWeekday();
// only the time of day comes from the caller.
SimHost::Options frozenAt(const QTime& time)
{
    SimHost::Options options;
    options.seed = 1234;
    options.start = QDateTime(lastWeekday(), time);
    options.speed = 0;
    return options;
}

// The child's rectangle in the panel's own coordinates, so it can be held against panel->rect().
// mapTo() needs the panel to be an ancestor of the child.
QRect inPanel(const QWidget* child, const QWidget* panel)
{
    return QRect(child->mapTo(panel, QPoint(0, 0)), child->size());
}
} // namespace

// The simulated host answers on its own threads; slow under a sanitizer on a busy machine.
constexpr int simHostDataWaitMs = 30000;

// Qt Test calls initTestCase() first, then runs each test once for every row of its _data
// function. The host made there serves all rows, while each row builds its own view.
class TestDashboardFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everythingFits_data();
    void everythingFits();
    void stockListOverDashboard_data();
    void stockListOverDashboard();

private:
    // Outlives the views, which are local to the test functions.
    std::unique_ptr<SimHost> host;
};

void TestDashboardFit::initTestCase()
{
    host = std::make_unique<SimHost>(frozenAt(QTime(14, 30)));
}

void TestDashboardFit::everythingFits_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("roomy"); // the designed sizes fit
    QTest::newRow("1920x1080") << QSize(1920, 1080) << true;
    QTest::newRow("1600x900") << QSize(1600, 900) << true;
    QTest::newRow("1366x768") << QSize(1366, 768) << false;
    QTest::newRow("1280x720") << QSize(1280, 720) << false;
    QTest::newRow("1024x600") << QSize(1024, 600) << false;
    QTest::newRow("800x500") << QSize(800, 500) << false;
    // This row builds a throwaway view just to ask for its hint. The host exists by then, because
    // initTestCase() runs before any _data function.
    QTest::newRow("minimumSizeHint") << QV::CWideDataView().minimumSizeHint() << false;
}

void TestDashboardFit::everythingFits()
{
    QFETCH(QSize, window);
    QFETCH(bool, roomy);
    QV::CWideDataView view;
    view.resize(window);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto panels = panelsOf(view);
    auto* riseDown = dynamic_cast<QV::CRiseDownWidget*>(panels.value(QV::PanelRiseDown));
    QVERIFY(riseDown);
    QV::CDrawRiseDownWidget* histogram = riseDown->histogram();
    // The largest bar is the divisor of the proportion check further down, so it has to be above
    // zero before anything is measured.
    QTRY_VERIFY_WITH_TIMEOUT(histogram->counts()[QV::RiseDown::CountMaxBar] > 0, simHostDataWaitMs);
    // Each group's figures arrive queued one by one; the 20 % scale below reads group 4's.
    QTRY_VERIFY_WITH_TIMEOUT(histogram->figures(false).groups.size() == QV::RiseDown::GroupCount, simHostDataWaitMs);

    // The six group buttons, whole, side by side, inside the panel.
    UF::CPushButtonGroup* strip = riseDown->groupStrip();
    // First column the next button may use. QRect::right() is the last column inside, hence the +
    // 1 below: a button at 0 with width 80 ends at 79, and the next may start at 80.
    int right = 0;
    for (int id = 0; id < QV::RiseDown::GroupCount; ++id) {
        UF::CPushButton* button = strip->button(id);
        QVERIFY(button->isVisible());
        const QRect g = inPanel(button, riseDown);
        QVERIFY2(riseDown->rect().contains(g), qPrintable(button->text()));
        QVERIFY(g.left() >= right);
        right = g.right() + 1;
        if (roomy)
            QCOMPARE(button->width(), 80);
    }
    // Six buttons of 80 take 480 pixels, which leaves 12 of the strip's width for the space beside
    // them.
    if (roomy)
        QCOMPARE(strip->width(), 492);

    // The index selector's four choices inside the bull/bear panel, right of its title.
    QV::CWideDataViewItemWidget* bullBear = panels.value(QV::PanelBullBear);
    UF::CRadioButtonGroup* selector = bullBear->selector();
    for (int id = 0; id < 4; ++id) {
        const QRect g = inPanel(selector->button(id), bullBear);
        QVERIFY2(bullBear->rect().contains(g), qPrintable(selector->button(id)->text()));
    }
    if (roomy)
        QCOMPARE(selector->width(), 290);

    // The histogram as painted now, for both scales.
    for (bool twenty : {false, true}) {
        histogram->resetAxisLabels(twenty);
        histogram->selectGroup(twenty ? QV::RiseDown::GroupChiNext : QV::RiseDown::GroupAllA);
        // Taken after both calls above, so the layout belongs to the scale and group just chosen.
        const QV::CRiseDownHistogramLayout layout = histogram->histogramLayout();
        const QString scale = twenty ? "20 %: " : "10 %: ";
        const auto& labels = layout.labels();
        // right() is a column inside the label, so the strict comparison lets neighbours touch but
        // not share a column.
        for (int i = 1; i < labels.size(); ++i)
            QVERIFY2(labels[i - 1].rect.right() < labels[i].rect.left(), qPrintable(scale + labels[i - 1].text + " / " + labels[i].text));
        // With neighbours already known to be in order, the two outer labels bound the whole row.
        QVERIFY(labels.first().rect.left() >= 0 && labels.last().rect.right() < histogram->width());
        const int maxBar = histogram->counts()[QV::RiseDown::CountMaxBar];
        QVERIFY(layout.barRoom() > 0);
        const auto& bars = layout.bars();
        for (const QV::CRiseDownHistogramLayout::Bar& bar : bars) {
            // A value of 50 with a largest bar of 200 and 120 pixels of room wants 30 pixels. The
            // tolerance stays under one pixel, enough for rounding to whole pixels either way.
            const double wanted = double(bar.value) / maxBar * layout.barRoom();
            QVERIFY2(std::abs(bar.bar.height() - wanted) < 1.0, qPrintable(scale + QString::number(bar.value)));
            QVERIFY(bar.bar.isEmpty() || histogram->rect().contains(bar.bar));
            // Size 0 marks a bar whose number is not painted, so it has no text to measure; the
            // inner loop passes over such bars' number rectangles for the same reason.
            if (bar.numberPixelSize == 0)
                continue;
            // One size for every number of the histogram, never below 9 pixels.
            QCOMPARE(bar.numberPixelSize, layout.numberPixelSize());
            QVERIFY2(bar.numberPixelSize >= 9, qPrintable(scale + bar.number));
            // Measured in the font of the painted size, so the check is on the text itself and not
            // only on the rectangle set aside for it.
            const int w = QFontMetrics(layout.fontAt(bar.numberPixelSize)).horizontalAdvance(bar.number);
            QVERIFY2(w <= bar.numberRect.width() && histogram->rect().contains(bar.numberRect), qPrintable(scale + bar.number));
            // Both loops hand out references into the same container, so comparing addresses is
            // enough to leave a bar out of the comparison with itself.
            for (const QV::CRiseDownHistogramLayout::Bar& other : bars) {
                if (&other == &bar)
                    continue;
                QVERIFY2(!bar.numberRect.intersects(other.bar), qPrintable(scale + bar.number + " over a bar"));
                QVERIFY2(other.numberPixelSize == 0 || !bar.numberRect.intersects(other.numberRect),
                         qPrintable(scale + bar.number + " / " + other.number));
            }
        }
        // The count header stays clear of the caption and the date.
        const QRect date = layout.dateRect(QStringLiteral("日期 %1").arg(histogram->lastDate()));
        // A null rectangle intersects nothing, so a caption or date left out for lack of room
        // passes here. The roomy sizes must show both, which is checked after this loop.
        for (const auto& text : layout.headerTexts()) {
            QVERIFY2(text.rect.left() >= 0 && !text.rect.intersects(layout.captionRect()), qPrintable(scale + text.text));
            QVERIFY2(!text.rect.intersects(date), qPrintable(scale + text.text));
        }
        if (roomy)
            QVERIFY(!date.isEmpty() && !layout.captionRect().isEmpty());
    }
    // The loop ends on the 20 % scale, so that is the layout asked here.
    if (roomy)
        QVERIFY(histogram->histogramLayout().numbersShown());
}

void TestDashboardFit::stockListOverDashboard_data()
{
    QTest::addColumn<bool>("light");
    QTest::newRow("dark") << false;
    QTest::newRow("light") << true;
}

// The limit-up list open over the dashboard, in each theme, as a picture to read.
void TestDashboardFit::stockListOverDashboard()
{
    QFETCH(bool, light);
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    // The resources are a shared singleton, so the theme is set before the view is built and put
    // back to dark at the end for whatever runs next.
    resources->setTheme(light ? CUiResource::ThemeLight : CUiResource::ThemeDark);
    QV::CWideDataView view;
    view.resize(1366, 768);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Paired with unRequest() at the end of the test.
    view.request();
    auto* riseDown = dynamic_cast<QV::CRiseDownWidget*>(panelsOf(view).value(QV::PanelRiseDown));
    QTRY_VERIFY_WITH_TIMEOUT(riseDown->histogram()->shownFigures().hasStocks(), simHostDataWaitMs);
    riseDown->openStockList(QV::RiseDownBucket::count(QV::RiseDown::CountLimitUp));
    QV::CRiseDownStockListWindow* list = riseDown->stockList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The list must have one row for each stock that the histogram counts in its limit-up bar.
    const int limitUp = riseDown->histogram()->counts()[QV::RiseDown::CountLimitUp];
    QCOMPARE(list->sortModel()->rowCount(), limitUp);
    list->tableView()->selectRow(1);

    // The indicator panels behind it filled, as a trader sees them.
    QTRY_VERIFY_WITH_TIMEOUT(panelsOf(view).value(QV::PanelBullBear)->data()->maxBarCount() > 0, simHostDataWaitMs);
    // The list is a window of its own and is not part of the dashboard's grab, so it is painted in
    // by hand. The inner block ends the painter before the image is saved.
    QImage screen = view.grab().toImage();
    {
        // Where a window manager would put it: over the upper middle of the dashboard.
        QPainter painter(&screen);
        const QPoint at(riseDown->mapTo(&view, QPoint(40, 30)));
        const QImage window = list->grab().toImage();
        // A widget's grab has no window frame. A plain title strip of this height is drawn
        // instead, and the list's picture starts right below it.
        const int titleHeight = 24;
        painter.fillRect(QRect(at, QSize(window.width(), titleHeight)), resources->getColor(QStringLiteral("clr_order_operation_background"))->darker(120));
        painter.setPen(*resources->getColor(QStringLiteral("clr_push_button_text")));
        painter.drawText(QRect(at + QPoint(8, 0), QSize(window.width() - 16, titleHeight)), Qt::AlignVCenter | Qt::AlignLeft, list->windowTitle());
        painter.drawImage(at + QPoint(0, titleHeight), window);
    }
    QVERIFY(screen.save(TestPaths::outputFile(light ? "stocklist_light.png" : "stocklist_dark.png")));
    // Reading the colour back from the table's palette shows that the list follows the theme set
    // above.
    const QColor base = list->tableView()->palette().color(QPalette::Base);
    QCOMPARE(base, *resources->getColor(QStringLiteral("ic_clr_risedown_widget_bg")));
    view.unRequest();
    resources->setTheme(CUiResource::ThemeDark);
}

QTEST_MAIN(TestDashboardFit)
#include "tst_dashboardfit.moc"
