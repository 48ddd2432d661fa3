// SPDX-License-Identifier: MIT
// The dashboard against recording fakes: grid, and the order of the
// request, unrequest and parameter calls that reach the formula service.
#include "DashboardTestSupport.h"
#include "dashboard/CWideDataView.h"
#include "indicator/CWideDataViewData.h"
#include "indicator/IndicatorCatalogue.h"
#include "panel/CWideDataViewItemWidget.h"
#include "risedown/CRiseDownWidget.h"

#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"
#include "FakeStockManager.h"
#include "ScopedService.h"

#include "CUiResource.h"

#include <QtTest>

#include <QVBoxLayout>

#include <memory>
#include <thread>

namespace {
// The panel type of each subscription, from its formula text "src:<name>".
QVector<int> requestedTypes(const FakeFormulaManager& formulas)
{
    // Entry i belongs to subscription i, so the result shows the order of the requests as well as
    // their types. A first formula of "src:" plus the name of type 4 gives 4.
    QVector<int> types;
    for (int i = 0; i < formulas.requestCount(); ++i) {
        const auto params = formulas.subscription(i).params;
        // Stays -1 for a subscription with no parameters or an unknown formula, which makes the
        // comparisons with 0 to 7 fail instead of skipping the entry.
        int type = -1;
        for (int t = 0; t < QV::PanelTypeCount; ++t) {
            // The empty check comes first because first() needs at least one element.
            if (!params.isEmpty() && params.first().formula == QStringLiteral("src:") + QV::panelFormulaName(t))
                type = t;
        }
        types.append(type);
    }
    return types;
}

// The formula service's answer: one output, a few bars of the morning.
std::shared_ptr<RPCFormulaMetaResult> oneOutput()
{
    // The output refers to column 0, the only column that fewBars() fills, so the two are meant to
    // be delivered together.
    auto meta = std::make_shared<RPCFormulaMetaResult>();
    RPCFormulaOutput output;
    output.name = QStringLiteral("A");
    output.columns = {0};
    meta->outputs.append(output);
    return meta;
}

std::shared_ptr<RPCFormulaResult> fewBars()
{
    auto result = std::make_shared<RPCFormulaResult>();
    // Milliseconds since the epoch for 01:30 UTC on 2026-02-24, which is 09:30 in China. The loop
    // adds a minute per bar, giving 09:30, 09:31 and 09:32.
    const qint64 nineThirty = 1771896600000LL;
    // One column of three values. Times and flags below get one entry per bar, kinds and series
    // one per column, so a change to either count has to be made in all of them.
    result->values.append(QVector<double>{1, 2, 3});
    for (int b = 0; b < 3; ++b)
        result->times.append(nineThirty + b * 60000LL), result->barFlags.append(1);
    result->columnKinds.append(0);
    result->columnSeries.append(0);
    return result;
}

// A host's theme: one colour of its own for one key, the built-in answer for the rest.
class HostTheme : public CUiResource
{
public:
    // Key and colour are copied into members, so the pointer that getColor() hands out stays valid
    // as long as the theme does.
    HostTheme(const QString& key, const QColor& colour) : m_key(key), m_colour(colour) {}
    const QColor* getColor(const QString& key) const override
    {
        // Every other key falls through to the base class, so a test changes exactly one colour.
        return key == m_key ? &m_colour : CUiResource::getColor(key);
    }

private:
    const QString m_key;
    const QColor m_colour;
};

// Lists the ids in the order of the subscriptions. Entry t is the id of panel type t only while
// each subscription carries one parameter and the requests come in type order, which
// requestReachesEveryPanelInTypeOrder() checks.
QVector<QString> requestIds(const FakeFormulaManager& formulas)
{
    QVector<QString> ids;
    for (int i = 0; i < formulas.requestCount(); ++i) {
        for (const CFormulaParam& p : formulas.subscription(i).params)
            ids.append(QString::fromStdString(p.requestId));
    }
    return ids;
}
} // namespace

// Each test builds its own dashboard as a local, between init() and cleanup(). The dashboard
// reaches the fakes through the service slots, so it has to be gone before cleanup() takes them
// down, which the end of the test function ensures.
class TestWideDataView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test knows init() and cleanup() by name and runs them around every test function and
    // every data row, so no recorded call carries over.
    void init();
    void cleanup();

    void gridPlacesPanelsByType_data();
    void gridPlacesPanelsByType();
    void newDashboardRequestsNothing();
    void requestReachesEveryPanelInTypeOrder();
    void unRequestWithdrawsEveryPanelInTypeOrder();
    void setParamUnrequestsAllBeforeRequesting_data();
    void setParamUnrequestsAllBeforeRequesting();
    void paramIsAlwaysEmpty();
    void panelsAreFoundByTheirClass_data();
    void panelsAreFoundByTheirClass();
    void hostServingSomeFormulasLearnsWhichPanelsAreReady();
    void hostColoursReachThePixels_data();
    void hostColoursReachThePixels();
    void windowLayoutFollowsTheSizeHints();

private:
    // The fakes own the recorded calls; the slots below hold plain pointers to them. Members are
    // destroyed in reverse order, so the slots go first here as well.
    std::unique_ptr<FakeFormulaManager> formulas;
    std::unique_ptr<FakeFormulaOperateManager> store;
    std::unique_ptr<FakeStockManager> stocks;
    std::unique_ptr<ScopedService<CFormulaManager>> formulasSlot;
    std::unique_ptr<ScopedService<CFormulaOperateManager>> storeSlot;
    std::unique_ptr<ScopedService<CStockManager>> stocksSlot;
};

void TestWideDataView::init()
{
    formulas = std::make_unique<FakeFormulaManager>();
    store = std::make_unique<FakeFormulaOperateManager>();
    stocks = std::make_unique<FakeStockManager>();
    // Each panel type gets a formula under its own name. The requests carry it as "src:" plus that
    // name, which is what requestedTypes() matches.
    for (int t = 0; t < QV::PanelTypeCount; ++t)
        store->addPlainFormula(QV::panelFormulaName(t));
    // The instrument behind the "request:000300" entries that the tests expect.
    stocks->addInstrument(QStringLiteral("SH000300"), "SH", "000300");
    // The slots are filled last, once the fakes hold their formulas and the instrument.
    formulasSlot = std::make_unique<ScopedService<CFormulaManager>>(formulas.get());
    storeSlot = std::make_unique<ScopedService<CFormulaOperateManager>>(store.get());
    stocksSlot = std::make_unique<ScopedService<CStockManager>>(stocks.get());
}

void TestWideDataView::cleanup()
{
    // Slots before fakes: the other way round, the services would for a moment point at deleted
    // objects.
    formulasSlot.reset();
    storeSlot.reset();
    stocksSlot.reset();
    formulas.reset();
    store.reset();
    stocks.reset();
}

void TestWideDataView::gridPlacesPanelsByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // The number of panels in that row, not in the grid. The last row holds two, so its cells are
    // wider.
    QTest::addColumn<int>("columns");
    QTest::newRow("scale vane") << 0 << 0 << 0 << 3;
    QTest::newRow("rise/fall") << 1 << 0 << 1 << 3;
    QTest::newRow("strong stocks") << 2 << 0 << 2 << 3;
    QTest::newRow("rise/fall counts") << 3 << 1 << 0 << 3;
    QTest::newRow("fund flow") << 4 << 1 << 1 << 3;
    QTest::newRow("bull/bear") << 5 << 1 << 2 << 3;
    QTest::newRow("northbound") << 6 << 2 << 0 << 2;
    QTest::newRow("southbound") << 7 << 2 << 1 << 2;
}

void TestWideDataView::gridPlacesPanelsByType()
{
    QFETCH(int, type);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, columns);
    // Chosen to divide almost evenly: rows are (604 - 4) / 3 = 200 high, and cells are 1198 / 3 =
    // 399 wide in a row of three or 1200 / 2 = 600 in a row of two. Type 5 is thus expected at
    // left 2 * 401 = 802 and top 202.
    constexpr int width = 1202, height = 604, spacing = 2;
    QV::CWideDataView view;
    view.resize(width, height);
    view.show();
    // The geometry is read only after the window is exposed, when the layout has placed the
    // panels.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto panels = panelsOf(view);
    // Also guards the look-up below: a missing type stops the test here instead of yielding a null
    // panel.
    QCOMPARE(panels.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    QWidget* panel = panels.value(type);
    QCOMPARE(panel->isVisible(), true);
    // Mapped into the dashboard's coordinates, so the check holds even if a panel sits inside a
    // container of its row.
    const QRect r(panel->mapTo(&view, QPoint(0, 0)), panel->size());
    // Equal rows, equal shares of each row, 2 px apart, no margin.
    const int rowHeight = (height - 2 * spacing) / 3;
    const int cellWidth = (width - (columns - 1) * spacing) / columns;
    // One pixel of slack, here and below, absorbs the rounding when a width such as 1198 does not
    // divide by three.
    QVERIFY2(qAbs(r.top() - row * (rowHeight + spacing)) <= 1, qPrintable(QString::number(r.top())));
    QVERIFY2(qAbs(r.height() - rowHeight) <= 1, qPrintable(QString::number(r.height())));
    QVERIFY2(qAbs(r.left() - column * (cellWidth + spacing)) <= 1, qPrintable(QString::number(r.left())));
    QVERIFY2(qAbs(r.width() - cellWidth) <= 1, qPrintable(QString::number(r.width())));
    if (type == QV::PanelRiseDown) {
        QVERIFY(dynamic_cast<QV::CRiseDownWidget*>(panel));
        QVERIFY(!panels.value(type)->isGraphVisible());
    }
}

void TestWideDataView::newDashboardRequestsNothing()
{
    QV::CWideDataView view;
    // Building the dashboard must not touch the service; requests start with request() or
    // setParam().
    QCOMPARE(formulas->requestCount(), 0);
    QVERIFY(formulas->callLog().isEmpty());
    for (auto* panel : panelsOf(view))
        QCOMPARE(panel->data()->maxBarCount(), 0);
}

void TestWideDataView::requestReachesEveryPanelInTypeOrder()
{
    QV::CWideDataView view;
    view.request();
    QCOMPARE(requestedTypes(*formulas), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const QStringList log = formulas->callLog();
    QCOMPARE(log.size(), 8);
    for (int t = 0; t < QV::PanelTypeCount; ++t) {
        // The bull/bear panel asks for the Shanghai composite; the others for their own code.
        QCOMPARE(log[t], t == QV::PanelBullBear ? QStringLiteral("request:000001") : QStringLiteral("request:000300"));
        // One parameter per subscription is what lets other tests use the position in requestIds()
        // as the panel type.
        QCOMPARE(formulas->subscription(t).params.size(), 1);
    }
}

void TestWideDataView::unRequestWithdrawsEveryPanelInTypeOrder()
{
    QV::CWideDataView view;
    // Nothing has been requested yet, so there is nothing to withdraw and no call may reach the
    // service.
    view.unRequest();
    QVERIFY(formulas->callLog().isEmpty());

    view.request();
    // The ids are read before clear() empties the record, which then holds only the withdrawals.
    const QVector<QString> ids = requestIds(*formulas);
    formulas->clear();
    view.unRequest();
    const auto batches = formulas->unrequestBatches();
    // Eight batches of one id each: every panel withdraws its own request, and they are not
    // gathered into one call.
    QCOMPARE(batches.size(), 8);
    for (int t = 0; t < QV::PanelTypeCount; ++t)
        QCOMPARE(batches[t], QVector<QString>{ids[t]});
    // Withdrawing also drops the panel's bars, so no old data stay behind.
    for (auto* panel : panelsOf(view))
        QCOMPARE(panel->data()->maxBarCount(), 0);
}

void TestWideDataView::setParamUnrequestsAllBeforeRequesting_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("requestedBefore");
    // The parameter text makes no difference to the expected calls; only an earlier request does.
    QTest::newRow("empty, while requested") << QString() << true;
    QTest::newRow("any text, while requested") << QStringLiteral("code=SH600000;period=5") << true;
    QTest::newRow("new dashboard") << QStringLiteral("x") << false;
}

void TestWideDataView::setParamUnrequestsAllBeforeRequesting()
{
    QFETCH(QString, param);
    QFETCH(bool, requestedBefore);
    QV::CWideDataView view;
    QVector<QString> oldIds;
    if (requestedBefore) {
        view.request();
        // Saved now, because setParam() requests again and the withdrawals must name these earlier
        // ids.
        oldIds = requestIds(*formulas);
        formulas->clear();
    }
    view.setParam(param);
    // While requested, the log should hold 16 entries: eight withdrawals, then eight requests. A
    // new dashboard gives the eight requests alone. Comparing the whole list catches a request
    // slipped in between two withdrawals.
    QStringList expected;
    if (requestedBefore) {
        for (int t = 0; t < QV::PanelTypeCount; ++t)
            expected << QStringLiteral("unrequests:1");
    }
    for (int t = 0; t < QV::PanelTypeCount; ++t)
        expected << (t == QV::PanelBullBear ? QStringLiteral("request:000001") : QStringLiteral("request:000300"));
    QCOMPARE(formulas->callLog(), expected);
    if (requestedBefore) {
        const auto batches = formulas->unrequestBatches();
        for (int t = 0; t < QV::PanelTypeCount; ++t)
            QCOMPARE(batches[t], QVector<QString>{oldIds[t]});
    }
    QCOMPARE(requestedTypes(*formulas), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

void TestWideDataView::paramIsAlwaysEmpty()
{
    QV::CWideDataView view;
    QVERIFY(view.param().isEmpty());
    // setParam() triggers requests but its text cannot be read back.
    view.setParam(QStringLiteral("anything"));
    QVERIFY(view.param().isEmpty());
}

// The macro needs only the class declaration above, so member functions may still be defined after
// it.
QTEST_MAIN(TestWideDataView)
void TestWideDataView::panelsAreFoundByTheirClass_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    for (int t = 0; t < QV::PanelTypeCount; ++t) {
        QTest::newRow(qPrintable(QV::panelTitle(t)))
            << t << (t == QV::PanelRiseDown ? "QV::CRiseDownWidget" : "QV::CWideDataViewItemWidget");
    }
}

// The eight tiles of the grid, the rise/fall panel (a subclass) among them, and
// nothing else: no list, button group or histogram.
void TestWideDataView::panelsAreFoundByTheirClass()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    QV::CWideDataView view;
    // findChildren() searches the whole widget tree and matches subclasses too, so the rise/fall
    // panel is found under its base type.
    const QList<QV::CWideDataViewItemWidget*> found = view.findChildren<QV::CWideDataViewItemWidget*>();
    QCOMPARE(found.size(), QV::PanelTypeCount);
    QV::CWideDataViewItemWidget* panel = nullptr;
    for (QV::CWideDataViewItemWidget* p : found) {
        if (p->panelType() == type) {
            QVERIFY2(!panel, "two panels of one type");
            panel = p;
        }
    }
    QVERIFY(panel);
    // The meta-object reports the most derived class, namespace included, which tells the
    // rise/fall panel from the seven plain ones.
    QCOMPARE(QString::fromLatin1(panel->metaObject()->className()), className);
}

// Three formulas of eight answered, on a thread of the service: the host is told
// of each of the three panels as its first data arrive, and of nothing else.
void TestWideDataView::hostServingSomeFormulasLearnsWhichPanelsAreReady()
{
    const QVector<int> served = {QV::PanelScaleVane, QV::PanelFundFlow, QV::PanelNorthbound};
    QV::CWideDataView view;
    // Both spies are attached before the request, so no signal can be missed.
    QSignalSpy panelReady(&view, &QV::CWideDataView::panelHasDataChanged);
    QSignalSpy allReady(&view, &QV::CWideDataView::hasDataChanged);
    view.request();
    const QVector<int> types = requestedTypes(*formulas);
    QVector<QString> ids;
    // Types and subscriptions share their index, so the type at i picks the request id at i.
    for (int i = 0; i < types.size(); ++i) {
        if (served.contains(types[i]))
            ids.append(QString::fromStdString(formulas->subscription(i).params.first().requestId));
    }
    QCOMPARE(ids.size(), served.size());
    // The thread gets its own copy of the ids. It is joined before the test goes on, so the fake
    // is not used from two threads at once.
    std::thread service([this, ids]() {
        for (const QString& id : ids)
            formulas->deliverHistory(id, oneOutput(), fewBars());
    });
    service.join();

    // After the join the results may still be waiting for this thread's event loop, so the count
    // is polled.
    QTRY_COMPARE(panelReady.count(), served.size());
    QSet<int> ready;
    for (const QList<QVariant>& args : qAsConst(panelReady)) {
        ready.insert(args.at(0).toInt());
        QCOMPARE(args.at(1).toBool(), true);
    }
    // Three signals and three distinct types together show that no panel reported twice.
    QCOMPARE(ready, QSet<int>(served.cbegin(), served.cend()));
    for (int t = 0; t < QV::PanelTypeCount; ++t)
        QCOMPARE(view.panelHasData(t), served.contains(t));
    // Five panels are still empty, so the dashboard as a whole does not count as having data.
    QCOMPARE(view.hasData(), false);
    QCOMPARE(view.property("hasData").toBool(), false);

    // Cancelled: the three are empty again, and the host is told so.
    panelReady.clear();
    view.unRequest();
    // Checked without waiting, so the signals must come during unRequest(). Only the three panels
    // that had data report a change; the five empty ones stay silent.
    QCOMPARE(panelReady.count(), served.size());
    for (const QList<QVariant>& args : qAsConst(panelReady))
        QCOMPARE(args.at(1).toBool(), false);
    for (int t = 0; t < QV::PanelTypeCount; ++t)
        QVERIFY(!view.panelHasData(t));
    // The overall state was false from start to end, so its signal never had a reason to fire.
    QCOMPARE(allReady.count(), 0);
}

void TestWideDataView::hostColoursReachThePixels_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    // Counted inwards from the corner: (2, 2) in a panel of width w and height h is the pixel (w -
    // 3, h - 3). With fromTop set, (4, 30) is (w - 5, 30).
    QTest::addColumn<QPoint>("fromBottomRight"); // where the key's colour shows, from the panel's bottom-right corner
    QTest::addColumn<bool>("fromTop");           // the point's y counts from the top instead
    QTest::newRow("title strip") << "ic_clr_wide_data_item_widet_title_graph_bg" << int(QV::PanelScaleVane) << QPoint(4, 4) << true;
    QTest::newRow("legend row") << "ic_clr_wide_data_item_widet_graph_bg" << int(QV::PanelScaleVane) << QPoint(4, 30) << true;
    QTest::newRow("time axis") << "ic_clr_account_report_timeline_bg" << int(QV::PanelFundFlow) << QPoint(2, 2) << false;
    QTest::newRow("histogram ground") << "ic_clr_risedown_widget_bg" << int(QV::PanelRiseDown) << QPoint(40, 60) << false;
}

// A host that installs a theme of its own sees its colours painted, with no
// theme switch: the look-ups go to the host's object.
void TestWideDataView::hostColoursReachThePixels()
{
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(QPoint, fromBottomRight);
    QFETCH(bool, fromTop);
    // Given to one key only, so finding it at the sampled pixel shows that this key paints that
    // spot.
    const QColor hostColour(0x12, 0x34, 0x56);
    HostTheme theme(key, hostColour);
    // Installed before the dashboard is built, so the first look-ups already reach it. The
    // dashboard is declared later and so destroyed while the theme still exists.
    ScopedService<CUiResource> themeService(&theme);
    QV::CWideDataView view;
    view.resize(1200, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget* panel = panelsOf(view).value(type);
    QImage image(panel->size(), QImage::Format_ARGB32);
    // Renders the panel alone into the image, so the coordinates are relative to the panel and
    // other windows cannot cover it.
    panel->render(&image);
    const QPoint at(image.width() - 1 - fromBottomRight.x(),
                    fromTop ? fromBottomRight.y() : image.height() - 1 - fromBottomRight.y());
    QCOMPARE(QColor(image.pixel(at)), hostColour);
}

// In a host window's layout: the window asks for the designed size and cannot be
// made smaller than the dashboard's smallest fitting size.
void TestWideDataView::windowLayoutFollowsTheSizeHints()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Without margins the layout's hint equals the dashboard's own, so 1600 by 900 can be compared
    // directly.
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs no delete: adding it to the layout makes it a child of the window, which destroys it.
    auto* view = new QV::CWideDataView;
    layout->addWidget(view);
    QCOMPARE(layout->sizeHint(), QSize(1600, 900));
    // Far too small on purpose. Once the window is shown, the layout sets its minimum size and the
    // window grows to fit.
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.minimumSize(), view->minimumSizeHint());
    QVERIFY(window.width() >= view->minimumSizeHint().width() && window.height() >= view->minimumSizeHint().height());
}

#include "tst_widedataview.moc"
