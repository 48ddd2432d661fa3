// SPDX-License-Identifier: MIT
// Behaviour of the indicator panel: construction, selector, requests,
// framework events, geometry, cross-line keys and mouse, legend clicks and
// the panel's end.
#include "PanelTestSupport.h"

#include "CBaseWidget.h"
#include "CRadioButton.h"
#include "CRadioButtonGroup.h"

#include <QSignalSpy>
#include <QtTest>

#include <boost/weak_ptr.hpp>

#include <thread>

using namespace PanelTest;
using QV::CWideDataViewData;
using QV::CWideDataViewItemWidget;

namespace {

// A framework parent that records what reaches it.
class RecordingParent : public UF::CBaseWidget
{
public:
    RecordingParent() : UF::CBaseWidget(QStringLiteral("RecordingParent"), false, nullptr) {}
    // The event is flattened to one string, so a test can compare type, both numbers and text at
    // once: event 5 with 1, 2 and "x" is kept as "5:1:2:x". The pointer argument is not recorded.
    bool handleEvent(int event, int a, int b, QString text, void*) override
    {
        // The text goes in last: a percent marker inside it would otherwise be taken as a place
        // for a later arg().
        events.append(QStringLiteral("%1:%2:%3:%4").arg(event).arg(a).arg(b).arg(text));
        return true;
    }
    QStringList events;
};

QString graphKeyOf(int output)
{
    return QV::graphIndexColorKey(output);
}

// Two outputs over `bars` bars: a rising line and a flat one.
QVector<Output> dayOutputs(int bars)
{
    // The tests count on these numbers and this order. The highest value is 50 whatever the bar
    // count, and "up" is output 0, so its line has the colour of graph index 0 and "flat" that of
    // index 1.
    return {Output{QStringLiteral("up"), 0, ramp(bars, 10, 50)}, Output{QStringLiteral("flat"), 0, constant(bars, 20)}};
}

// Sent straight to the panel: QTest's own mouse state would carry over to later tests.
void sendMouse(QWidget& widget, QEvent::Type type, const QPoint& at)
{
    // A move carries no button, neither as its cause nor as held down, so it is never a drag.
    // Every other type is sent as a left button event.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take the event over, so an event on the
    // stack will do and the caller can check the panel's state on the next line.
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot named like another plus
// "_data" fills the rows of that other one. Where a test has a Services object, it is declared
// before the panel: locals end in reverse order, so the panel can still cancel its request at the
// fake service when it is destroyed.
class tst_PanelWidget : public QObject
{
    Q_OBJECT

private slots:
    void construction_data();
    void construction();
    void indexCodes_data();
    void indexCodes();
    void selectorRequeries_data();
    void selectorRequeries();
    void selectorPosition_data();
    void selectorPosition();
    void geometry_data();
    void geometry();
    void dataEventsRepaint();
    void serviceThreadResultsShow();
    void otherEventsGoToTheBase();
    void rangeExceededRefits();
    void cancelEmptiesTheChart_data();
    void cancelEmptiesTheChart();
    void crossAndAxisShareTheRange();
    void shortPanelShowsNoOldChart_data();
    void shortPanelShowsNoOldChart();
    void crossKeys_data();
    void crossKeys();
    void homeKeepsCrossY();
    void escapeHidesCross();
    void mouseMoveFollows();
    void doubleClickToggles_data();
    void doubleClickToggles();
    void leaveKeepsIndex();
    void legendPress_data();
    void legendPress();
    void legendPressHidesNamesWithSeparators();
    void legendPressActsOnPaintedEntry();
    void themeChangeRepaintsCache();
    void themeChangeRecoloursLines();
    void destructionLetsGo_data();
    void destructionLetsGo();
};

void tst_PanelWidget::construction_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("legendHeight");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("selectorWidth");
    QTest::addColumn<QString>("code");

    QTest::newRow("scale vane") << 0 << 30 << 0 << 0 << "SH000300";
    QTest::newRow("rise/fall base") << 1 << 30 << 2 << 100 << "SH000300";
    QTest::newRow("strong stocks") << 2 << 30 << 0 << 0 << "SH000300";
    QTest::newRow("rise/fall count") << 3 << 30 << 0 << 0 << "SH000300";
    QTest::newRow("fund flow") << 4 << 30 << 0 << 0 << "SH000300";
    // The one row whose code is not SH000300: this panel's selector starts on button 0, and
    // indexCodeFor(0) is SHFFFFFF. The rise/fall base panel has a selector too, but its buttons do
    // not choose an index.
    QTest::newRow("bull/bear") << 5 << 30 << 4 << 290 << "SHFFFFFF";
    QTest::newRow("northbound") << 6 << 60 << 0 << 0 << "SH000300";
    QTest::newRow("southbound") << 7 << 60 << 0 << 0 << "SH000300";
}

// The panel is neither shown nor given data here, so all of this must hold as soon as the
// constructor returns.
void tst_PanelWidget::construction()
{
    QFETCH(int, type);
    QFETCH(int, legendHeight);
    QFETCH(int, buttons);
    QFETCH(int, selectorWidth);
    QFETCH(QString, code);

    CWideDataViewItemWidget panel(type, nullptr);
    QCOMPARE(panel.panelType(), type);
    QVERIFY(panel.data());
    QCOMPARE(panel.data()->panelType(), type);
    QCOMPARE(panel.data()->currentCode(), code);
    QCOMPARE(panel.legendRect().height(), legendHeight);
    QCOMPARE(panel.titleRect().height(), 22);
    QCOMPARE(panel.focusPolicy(), Qt::StrongFocus);
    QVERIFY(panel.isGraphVisible());
    // The panel is the data object's event target.
    QVERIFY(panel.data()->hasParentDeliverer());
    // The weak self-reference is set: the object can hand out strong references.
    QVERIFY(panel.data()->shared_from_this() == panel.data());

    // Panels without buttons have a null selector, so the row has to end before the checks below
    // use it.
    if (buttons == 0) {
        QVERIFY(!panel.selector());
        return;
    }
    QVERIFY(panel.selector());
    QCOMPARE(panel.selector()->parentWidget(), &panel);
    QCOMPARE(panel.selector()->size(), QSize(selectorWidth, 22));
    QCOMPARE(panel.selector()->checkedId(), 0);
    // Ids run from 0 without a gap. Together with the null button at id `buttons` below, this pins
    // the number of buttons.
    for (int id = 0; id < buttons; ++id)
        QVERIFY(panel.selector()->button(id));
    QVERIFY(!panel.selector()->button(buttons));
}

void tst_PanelWidget::indexCodes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");
    QTest::newRow("all A") << 0 << "SHFFFFFF";
    QTest::newRow("shanghai") << 1 << "SH000001";
    QTest::newRow("shenzhen") << 2 << "SH399001";
    QTest::newRow("chinext") << 3 << "SH399006";
    // An id outside 0 to 3 gives FFFFFF without a market prefix, which is not the SHFFFFFF of id
    // 0.
    QTest::newRow("past the buttons") << 4 << "FFFFFF";
    QTest::newRow("negative") << -1 << "FFFFFF";
}

void tst_PanelWidget::indexCodes()
{
    QFETCH(int, id);
    QFETCH(QString, code);
    QCOMPARE(CWideDataViewItemWidget::indexCodeFor(id), code);
}

void tst_PanelWidget::selectorRequeries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("code");
    QTest::newRow("bull/bear chinext") << 5 << 3 << "SH399006";
    QTest::newRow("bull/bear shanghai") << 5 << 1 << "SH000001";
    // A click on the rise/fall selector cancels and requests again like an index switch, but the
    // code has to stay as it was.
    QTest::newRow("rise/fall yesterday keeps the code") << 1 << 1 << "SH000300";
}

// Feeds a first day, clicks one selector button and then reads the fake service's call log to see
// that the old request was given up before the new one was made.
void tst_PanelWidget::selectorRequeries()
{
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(QString, code);

    Services services;
    CWideDataViewItemWidget panel(type, nullptr);
    panel.resize(500, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(30)));
    QCOMPARE(panel.data()->resultsSnapshot().size(), 1);
    // Taken before the click, since newestRequestId() names the new request afterwards.
    const QString firstId = services.newestRequestId();

    UF::CRadioButton* b = panel.selector()->button(button);
    QVERIFY(b);
    // The click goes to the button itself, so the point is in the button's coordinates and not the
    // panel's.
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());

    QCOMPARE(panel.selector()->checkedId(), button);
    QCOMPARE(panel.data()->currentCode(), code);
    // Cancelled, cleared and subscribed again, in that order.
    const QStringList log = services.formulas.callLog();
    // Three calls in all: the request from before the click, one cancel and one new request. A
    // second request for the same click would make it four.
    QCOMPARE(log.size(), 3);
    QVERIFY(log[0].startsWith(QLatin1String("request:")));
    QCOMPARE(log[1], QStringLiteral("unrequests:1"));
    QVERIFY(log[2].startsWith(QLatin1String("request:")));
    QCOMPARE(services.formulas.unrequestBatches().first(), QVector<QString>{firstId});
    QVERIFY(panel.data()->resultsSnapshot().isEmpty());
    // The old id must be gone from the data object and not just be joined by the new one.
    QCOMPARE(panel.data()->registeredIds(), QVector<QString>{services.newestRequestId()});
    // For the rise/fall selector the code does not change, so its row has no index to look for.
    // Subscriptions count from 0: number 1 is the request made by the click.
    if (type == QV::PanelBullBear) {
        // The chosen index travels with the new request.
        const FakeFormulaManager::Subscription s = services.formulas.subscription(1);
        QCOMPARE(s.params.size(), 1);
        QVERIFY(s.params.first().extraCodes == std::vector<std::string>{code.toStdString()});
    }
}

void tst_PanelWidget::selectorPosition_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    // The expected x is the larger of 100 and the panel width less the selector width. The index
    // selector is 290 wide: 350 - 290 = 60 is held at 100, and 500 - 290 gives 210. The day
    // selector is 100 wide: 350 - 100 gives 250, and 150 - 100 = 50 is held at 100.
    QTest::newRow("index selector held at 100") << 5 << 350 << 100;
    QTest::newRow("index selector at the right end") << 5 << 500 << 210;
    QTest::newRow("day selector at the right end") << 1 << 350 << 250;
    QTest::newRow("day selector held at 100") << 1 << 150 << 100;
}

void tst_PanelWidget::selectorPosition()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, x);
    CWideDataViewItemWidget panel(type, nullptr);
    panel.resize(width, 300);
    panel.show();
    // Qt holds back the resize event of a hidden widget until it is shown, so the position can be
    // read only after the panel is up.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.selector()->pos(), QPoint(x, 0));
}

void tst_PanelWidget::geometry_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("legend");
    QTest::addColumn<QRect>("graph");
    QTest::addColumn<QRect>("cross");
    QTest::addColumn<QRect>("timeline");

    // The title takes 22 pixels at the top, the legend 30 and the time axis 20 at the bottom,
    // which leaves 300 - 72 = 228 for the graph. The cross area starts with the graph but reaches
    // to the panel's bottom edge: 300 - 52 = 248.
    QTest::newRow("one-line legend") << 0 << QSize(400, 300) << QRect(0, 22, 400, 30) << QRect(0, 52, 400, 228)
                                     << QRect(0, 52, 400, 248) << QRect(0, 280, 400, 20);
    // The legend is 60 high here, so the graph starts at 82 and keeps 300 - 82 - 20 = 198 pixels.
    QTest::newRow("two-line legend") << 6 << QSize(300, 300) << QRect(0, 22, 300, 60) << QRect(0, 82, 300, 198)
                                     << QRect(0, 82, 300, 218) << QRect(0, 280, 300, 20);
    // 60 - 72 is negative, so the graph height is held at 0. The time axis still sits 20 pixels
    // above the bottom, at 40, and so overlaps the legend, which ends at 52. The cross area keeps
    // the 8 pixels left below the legend.
    QTest::newRow("smaller than its strips") << 0 << QSize(200, 60) << QRect(0, 22, 200, 30) << QRect(0, 52, 200, 0)
                                             << QRect(0, 52, 200, 8) << QRect(0, 40, 200, 20);
}

void tst_PanelWidget::geometry()
{
    QFETCH(int, type);
    QFETCH(QSize, size);
    QFETCH(QRect, legend);
    QFETCH(QRect, graph);
    QFETCH(QRect, cross);
    QFETCH(QRect, timeline);

    CWideDataViewItemWidget panel(type, nullptr);
    panel.resize(size);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.titleRect(), QRect(0, 0, size.width(), 22));
    QCOMPARE(panel.legendRect(), legend);
    QCOMPARE(panel.graphArea(), graph);
    QCOMPARE(panel.crossArea(), cross);
    QCOMPARE(panel.timelineRect(), timeline);
    // The cache has the graph area's size, at the origin.
    QCOMPARE(panel.data()->currentGraphRect(), QRect(0, 0, size.width(), graph.height()));
    // With no room for a chart, the size of the cache is left open.
    if (graph.height() > 0) {
        // The cache is sized in device pixels: at a ratio of 2, a graph area of 400 x 228 needs an
        // image of 800 x 456.
        QCOMPARE(panel.data()->cacheSnapshot().size(), graph.size() * panel.devicePixelRatioF());
        // The 50 pixels at the left are kept for the value axis, so a panel 400 wide plots its
        // bars over 350.
        QCOMPARE(panel.data()->plotWidth, size.width() - 50.0);
    }
}

// Both of the panel's own events have to be reported as handled even by a panel that was never
// shown and has no data.
void tst_PanelWidget::dataEventsRepaint()
{
    CWideDataViewItemWidget panel(0, nullptr);
    QVERIFY(panel.handleEvent(CWideDataViewItemWidget::EVT_DATA_UPDATED, 0, 0, QString(), nullptr));
    QVERIFY(panel.handleEvent(CWideDataViewItemWidget::EVT_RANGE_EXCEEDED, 0, 0, QString(), nullptr));
}

// A history merged on a service thread while the GUI thread paints and moves
// the cross (a run for the sanitizers): the panel ends up showing it.
void tst_PanelWidget::serviceThreadResultsShow()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Requested by hand, since the history must not arrive before the worker thread delivers it.
    panel.request();
    const QString id = services.newestRequestId();
    const QVector<Output> outputs = dayOutputs(241);
    const auto meta = makeMeta(outputs);
    const auto result = makeResult(outputs);
    // The lambda refers to locals of this function, so they must live until join(). No check that
    // can return early may stand between here and join(): destroying a thread that is still
    // joinable ends the whole program.
    std::thread worker([&] { services.formulas.deliverHistory(id, meta, result); });
    // The GUI thread keeps painting and moving the cross meanwhile.
    for (int x = 60; x < 440; x += 40) {
        QTest::mouseMove(&panel, QPoint(x, 150));
        panel.repaint();
    }
    // From here on the merge is done, but the repaint that fills the hit rectangles may still wait
    // in the event loop, which QTRY_COMPARE keeps running.
    worker.join();
    QTRY_COMPARE(panel.legendHitRects().size(), 2);
}

void tst_PanelWidget::otherEventsGoToTheBase()
{
    RecordingParent parent;
    auto* panel = new CWideDataViewItemWidget(0, &parent);
    // Event 5 is none of the panel's own, so it goes on to the framework parent, which records it
    // and answers true.
    QVERIFY(panel->handleEvent(5, 1, 2, QStringLiteral("x"), nullptr));
    QCOMPARE(parent.events, QStringList{QStringLiteral("5:1:2:x")});
    // The panel's own events stop at the panel.
    panel->handleEvent(CWideDataViewItemWidget::EVT_DATA_UPDATED, 0, 0, QString(), nullptr);
    QCOMPARE(parent.events.size(), 1);
}

// A live bar above the day's range: the panel has the data object refit, so
// the axis and the lines take the new bar in.
void tst_PanelWidget::rangeExceededRefits()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(100)));
    // The first member of the range is its upper end, here the last value of the rising line.
    QCOMPARE(panel.data()->valueRange().first, 50.0);

    // Bar 100 follows the fed bars 0 to 99. Each list holds one entry per output in the order of
    // dayOutputs(): 200 for "up", which is four times the old top, and 20 for "flat".
    auto bar = std::make_shared<RPCFormulaInstantResult>();
    bar->time = barTime(100);
    bar->values = {200.0, 20.0};
    bar->texts = {QString(), QString()};
    bar->auxA = {0.0, 0.0};
    bar->auxB = {0.0, 0.0};
    QVERIFY(services.formulas.deliverInstant(services.newestRequestId(), FakeFormulaManager::ModeAppend, bar));

    // The refit is asked for by an event to the panel and need not be done when deliverInstant()
    // returns, so the new top is polled for.
    QTRY_COMPARE(panel.data()->valueRange().first, 200.0);
    QCOMPARE(panel.data()->yTicksSnapshot().first().first, 200.0);
}

void tst_PanelWidget::cancelEmptiesTheChart_data()
{
    QTest::addColumn<bool>("bySelector");
    QTest::newRow("unrequest") << false;
    QTest::newRow("index switch") << true;
}

void tst_PanelWidget::cancelEmptiesTheChart()
{
    QFETCH(bool, bySelector);
    Services services;
    CWideDataViewItemWidget empty(5, nullptr);
    empty.resize(450, 300);
    CWideDataViewItemWidget panel(5, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    empty.data()->refreshCache();
    QVERIFY(feed(services, panel, dayOutputs(241)));

    // The first number of the event is the id of the chosen button, so this acts as a choice of
    // index 2 without a mouse click.
    if (bySelector)
        panel.handleEvent(CWideDataViewItemWidget::EVT_RADIO_CHOSEN, 2, 0, QString(), nullptr);
    else
        panel.unRequest();

    QVERIFY(panel.data()->resultsSnapshot().isEmpty());
    // Background, grid and axis of the last layout, and no line.
    const QImage cache = panel.data()->cacheSnapshot();
    const QColor line = themeColor(QV::graphIndexColorKey(0));
    QCOMPARE(countColor(cache, cache.rect(), line), 0);
    // The square is 10 x 10, so 100 means that every pixel in it is background. It lies left of x
    // = 50, where the plot starts, so a line could not reach it anyway; it shows that the cache
    // was painted and not just left blank.
    QCOMPARE(countColor(cache, QRect(5, 5, 10, 10), themeColor(QStringLiteral("ic_clr_realtime_graph_bg"))), 100);
}

void tst_PanelWidget::crossKeys_data()
{
    QTest::addColumn<int>("bars");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("index");

    const int L = Qt::Key_Left, R = Qt::Key_Right, H = Qt::Key_Home, E = Qt::Key_End;
    // With the cross hidden, the first arrow key shows it at one end and does not step: Left at
    // the newest bar, 240, and Right at bar 0.
    QTest::newRow("left shows the last bar") << 241 << QList<int>{L} << 240;
    QTest::newRow("right shows the first bar") << 241 << QList<int>{R} << 0;
    QTest::newRow("left stops at 0") << 241 << QList<int>{R, L, L} << 0;
    QTest::newRow("right stops at the last bar") << 241 << QList<int>{L, R, R} << 240;
    // End shows bar 240 and the two Lefts step to 239 and 238.
    QTest::newRow("left steps back") << 241 << QList<int>{E, L, L} << 238;
    QTest::newRow("end") << 241 << QList<int>{H, E} << 240;
    QTest::newRow("home") << 241 << QList<int>{E, H} << 0;
    QTest::newRow("partial day end") << 61 << QList<int>{E} << 60;
    QTest::newRow("no results left") << 0 << QList<int>{L} << -1;
    // Without results there is no last bar to stop at: the index starts at -1 and each Right adds
    // one, so three of them give 2.
    QTest::newRow("no results right is unbounded") << 0 << QList<int>{R, R, R} << 2;
    QTest::newRow("no results end") << 0 << QList<int>{E} << -1;
}

void tst_PanelWidget::crossKeys()
{
    QFETCH(int, bars);
    QFETCH(QList<int>, keys);
    QFETCH(int, index);

    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // With 0 bars nothing is fed at all, so the panel has no result, which is not the same as a
    // history without bars.
    if (bars > 0)
        QVERIFY(feed(services, panel, dayOutputs(bars)));

    for (int key : keys)
        QTest::keyClick(&panel, static_cast<Qt::Key>(key));

    const CWideDataViewData& d = *panel.data();
    // A key shows the cross even when there is no bar for it to stand on.
    QVERIFY(d.crossVisible);
    QCOMPARE(d.crossIndex, index);
    QCOMPARE(d.crossX, d.xAtIndex(index));
    // Home leaves the height of the cross alone, so after it crossY need not match the bar's
    // value; homeKeepsCrossY() checks that case.
    if (keys.last() != Qt::Key_Home) {
        // At the bar's value in the graph area; none without results.
        QCOMPARE(d.crossY, d.yAtIndex(index, panel.graphArea()));
        if (bars == 0)
            QCOMPARE(d.crossY, -1);
        else
            QVERIFY(d.crossY >= panel.graphArea().top() && d.crossY <= panel.graphArea().bottom());
    }
}

// Escape hides a shown cross and is then used up; with the cross hidden it
// goes on to the window. The arrow keys show the cross again.
void tst_PanelWidget::escapeHidesCross()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));
    const QColor line = themeColor(QStringLiteral("ic_clr_realtime_cross_line"));

    QTest::keyClick(&panel, Qt::Key_End);
    QVERIFY(panel.data()->crossVisible);
    QVERIFY(countColor(render(panel), panel.crossArea(), line) > 0);

    // The key event is built by hand because the test has to ask it after delivery whether the
    // panel accepted it, which QTest::keyClick() does not tell.
    QKeyEvent shown(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &shown);
    QVERIFY(shown.isAccepted());
    QVERIFY(!panel.data()->crossVisible);
    // Hiding clears just the visible flag; the bar the cross stood on is kept.
    QCOMPARE(panel.data()->crossIndex, 240);
    QCOMPARE(countColor(render(panel), panel.crossArea(), line), 0);

    QKeyEvent hidden(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &hidden);
    QVERIFY(!hidden.isAccepted());

    QTest::keyClick(&panel, Qt::Key_Left);
    QVERIFY(panel.data()->crossVisible);
    // Still 240 and not 239: the key that brings the cross back does not step as well.
    QCOMPARE(panel.data()->crossIndex, 240);
}

void tst_PanelWidget::homeKeepsCrossY()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));

    // The cross is still hidden, but a move stores its position all the same, and Home then shows
    // it at this height.
    QTest::mouseMove(&panel, QPoint(300, 77));
    QCOMPARE(panel.data()->crossY, 77);
    QTest::keyClick(&panel, Qt::Key_Home);
    QCOMPARE(panel.data()->crossIndex, 0);
    // Bar 0 stands at the left edge of the plot, right after the 50 pixels of the value axis.
    QCOMPARE(panel.data()->crossX, 50);
    QCOMPARE(panel.data()->crossY, 77);
    QVERIFY(panel.data()->crossVisible);

    // The rising line starts at the bottom of the axis range and ends at the top.
    QTest::keyClick(&panel, Qt::Key_End);
    // End puts the cross at the last bar's value, 50, the highest of the day, so this is the
    // smallest y the line has.
    const int top = panel.data()->crossY;
    QTest::keyClick(&panel, Qt::Key_Home);
    QCOMPARE(panel.data()->crossY, top);
    QTest::keyClick(&panel, Qt::Key_Right);
    // Right goes from bar 0 to bar 1, whose value is close to 10. Unlike Home it takes the bar's
    // height, and as y grows downwards the lower value lies at a larger y.
    QVERIFY(panel.data()->crossY > top);
}

void tst_PanelWidget::mouseMoveFollows()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));

    // Bar 0 stands at x = 50 and bar 240 at 448, about 1.66 pixels a bar, so bar 120 lies midway
    // at 249.
    QTest::mouseMove(&panel, QPoint(249, 150));
    const CWideDataViewData& d = *panel.data();
    QCOMPARE(d.crossIndex, 120);
    QCOMPARE(d.crossX, d.xAtIndex(120));
    // x is snapped to the bar, while y stays where the pointer is and does not follow the bar's
    // value.
    QCOMPARE(d.crossY, 150);
    QVERIFY(!d.crossVisible);

    // Snapped to the bar, held at the last one.
    QTest::mouseMove(&panel, QPoint(449, 100));
    QCOMPARE(d.crossIndex, 240);
    QCOMPARE(d.crossX, 448);
}

void tst_PanelWidget::doubleClickToggles_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("visible");
    QTest::newRow("left toggles") << int(Qt::LeftButton) << true;
    QTest::newRow("right is ignored") << int(Qt::RightButton) << false;
    QTest::newRow("middle is ignored") << int(Qt::MiddleButton) << false;
}

void tst_PanelWidget::doubleClickToggles()
{
    QFETCH(int, button);
    QFETCH(bool, visible);
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));

    // A double click from QTest includes plain presses. The point lies below the legend, which
    // ends at y = 52 in this panel, so those presses hide no output.
    QTest::mouseDClick(&panel, static_cast<Qt::MouseButton>(button), {}, QPoint(249, 160));
    const CWideDataViewData& d = *panel.data();
    QCOMPARE(d.crossVisible, visible);
    if (!visible)
        return;
    QCOMPARE(d.crossIndex, 120);
    QCOMPARE(d.crossY, 160);
    QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(300, 170));
    // The second double click hides the cross but still moves it: crossY takes the new height
    // although nothing is drawn there.
    QVERIFY(!d.crossVisible);
    QCOMPARE(d.crossY, 170);
}

void tst_PanelWidget::leaveKeepsIndex()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));

    QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(249, 160));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&panel, &leave);

    const CWideDataViewData& d = *panel.data();
    // Leaving sets both coordinates to -1 but keeps the index and the visible flag, so
    // crossVisible alone does not say that the cross has a place on screen.
    QCOMPARE(d.crossX, -1);
    QCOMPARE(d.crossY, -1);
    QCOMPARE(d.crossIndex, 120);
    QVERIFY(d.crossVisible);
    // The legend goes back to the newest bar: nothing on screen points at bar 120.
    QCOMPARE(panel.legendToolTip().section(QLatin1Char('\n'), 0, 0), QStringLiteral("up: ") + panel.legendValueText(50));
}

// After a cancel and a resize before new data, the axis and the cross label
// read the same (empty) range, not the cancelled one.
void tst_PanelWidget::crossAndAxisShareTheRange()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));
    sendMouse(panel, QEvent::MouseButtonDblClick, QPoint(200, 80));
    panel.unRequest();
    // The new height forces a fresh layout, with ticks computed from the range left after the
    // cancel.
    panel.resize(450, 320);
    const QRect area = panel.graphArea();
    // The second member of a tick is its y inside the graph area, so the area's top is added to
    // get a panel coordinate. QCOMPARE compares doubles relative to their size, which does not
    // work next to 0, hence the 1 added on both sides.
    for (const auto& tick : panel.data()->yTicksSnapshot())
        QCOMPARE(panel.data()->valueAtY(area.top() + tick.second, area) + 1, tick.first + 1);
    // The empty range gives 0 at the cross, so the expected sum is 1.
    QCOMPARE(panel.data()->valueAtY(panel.data()->crossY, area) + 1, 1.0);
}

void tst_PanelWidget::shortPanelShowsNoOldChart_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("shortSize");
    // Below 72 px (102 with the two-line legend) no chart fits above the time axis.
    QTest::newRow("one-line legend, 60 px high") << 4 << QSize(450, 60);
    // The strips alone take 22 + 30 + 20 = 72 pixels, so 71 is one short of the first chart row.
    // With the two-line legend they take 102.
    QTest::newRow("one-line legend, narrower and 71 px high") << 4 << QSize(300, 71);
    QTest::newRow("two-line legend, 90 px high") << 6 << QSize(450, 90);
}

// The cache of the taller panel is not drawn over the time axis, and the
// cross and ticks map to the panel's current width.
void tst_PanelWidget::shortPanelShowsNoOldChart()
{
    QFETCH(int, type);
    QFETCH(QSize, shortSize);
    Services services;
    CWideDataViewItemWidget panel(type, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Fed while the panel is still tall, so the cache holds a real chart that could show up after
    // the shrink.
    QVERIFY(feed(services, panel, dayOutputs(241)));
    panel.resize(shortSize);
    QCOMPARE(panel.graphArea().height(), 0);

    const QImage image = render(panel);
    // The legend row reaches into the strip of so short a panel.
    QRect strip = panel.timelineRect();
    // At a height of 60 the time axis covers rows 40 to 59 and the legend ends with row 51, so
    // rows 52 to 59 are searched.
    strip.setTop(panel.legendRect().bottom() + 1);
    QCOMPARE(countColor(image, strip, themeColor(QStringLiteral("ic_clr_realtime_graph_bg"))), 0);
    QCOMPARE(countColor(image, strip, themeColor(QStringLiteral("ic_clr_realtime_axis_line_border"))), 0);
    QCOMPARE(countColor(image, strip, themeColor(graphKeyOf(0))), 0);
    // The plot width has to follow the panel even when no chart is painted: at 300 wide it is 250.
    QCOMPARE(panel.data()->plotWidth, double(shortSize.width() - panel.data()->leftMargin));
    // With the old width, the last bar would stand at x = 448, far outside a panel 300 wide.
    QVERIFY(panel.data()->xAtIndex(240) < shortSize.width());
}

void tst_PanelWidget::legendPress_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("hides");
    QTest::newRow("swatch") << "swatch" << true;
    QTest::newRow("name") << "name" << true;
    QTest::newRow("top-left corner") << "topLeft" << true;
    QTest::newRow("bottom-right corner") << "bottomRight" << true;
    QTest::newRow("one pixel below") << "below" << false;
    QTest::newRow("one pixel left") << "left" << false;
}

void tst_PanelWidget::legendPress()
{
    QFETCH(QString, where);
    QFETCH(bool, hides);
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));
    // Hit rectangles are stored when the legend is painted, so the test waits for the paint that
    // follows the data.
    QTRY_COMPARE(panel.legendHitRects().size(), 2);

    // The right and bottom of a QRect are its last column and row inside. So bottomRight() still
    // hits the entry, and the points one past the bottom and one before the left are the first
    // that miss.
    const QRect r = panel.legendHitRects().value(QStringLiteral("up"));
    QVERIFY(!r.isEmpty());
    QPoint p;
    if (where == QLatin1String("swatch"))
        p = QPoint(r.left() + r.height() / 2, r.center().y());
    else if (where == QLatin1String("name"))
        p = QPoint(r.left() + r.height() + 4, r.center().y());
    else if (where == QLatin1String("topLeft"))
        p = r.topLeft();
    else if (where == QLatin1String("bottomRight"))
        p = r.bottomRight();
    else if (where == QLatin1String("below"))
        p = QPoint(r.center().x(), r.bottom() + 1);
    else
        p = QPoint(r.left() - 1, r.center().y());

    QTest::mouseClick(&panel, Qt::LeftButton, {}, p);
    QCOMPARE(panel.data()->isOutputHidden(QStringLiteral("up")), hides);
    QVERIFY(!panel.data()->isOutputHidden(QStringLiteral("flat")));
    if (!hides)
        return;
    // The second press toggles the output back. Unlike the double click on the chart, the legend
    // takes the right button too.
    QTest::mouseClick(&panel, Qt::RightButton, {}, p);
    QVERIFY(!panel.data()->isOutputHidden(QStringLiteral("up")));
}

// A click hides what it greys, whatever the output name holds.
void tst_PanelWidget::legendPressHidesNamesWithSeparators()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(600, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QString name = QStringLiteral("北向 资金:合计");
    QVERIFY(feed(services, panel, {Output{name, 0, ramp(241, 10, 50)}, Output{QStringLiteral("flat"), 0, constant(241, 20)}}));
    QTRY_VERIFY(panel.legendHitRects().contains(name));

    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.legendHitRects().value(name).center());
    QVERIFY(panel.data()->isOutputHidden(name));
    // Gone from the chart: no pixel of its colour left in the cache.
    const QImage cache = panel.data()->cacheSnapshot();
    QCOMPARE(countColor(cache, cache.rect(), themeColor(QV::graphIndexColorKey(0))), 0);
    // The other line is still there, so the zero count above does not come from an empty cache. It
    // also keeps the colour of index 1 while output 0 is hidden.
    QVERIFY(countColor(cache, cache.rect(), themeColor(QV::graphIndexColorKey(1))) > 0);
}

// Outputs Z (a whole day) and A (100 bars): with the cross past bar 99 only Z
// shows, where A stood before; a click there acts on Z.
void tst_PanelWidget::legendPressActsOnPaintedEntry()
{
    Services services;
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, {Output{QStringLiteral("Z"), 0, ramp(241, 10, 50)}, Output{QStringLiteral("A"), 0, ramp(100, 20, 30)}}));
    CWideDataViewData& d = *panel.data();
    // Bar 50 has a value in both outputs, so both entries are painted and get a rectangle.
    sendMouse(panel, QEvent::MouseButtonDblClick, QPoint(d.xAtIndex(50), 120));
    render(panel);
    QCOMPARE(panel.legendHitRects().size(), 2);
    sendMouse(panel, QEvent::MouseMove, QPoint(d.xAtIndex(200), 120));
    // The move alone leaves the old rectangles standing; painting the legend for bar 200 replaces
    // them.
    render(panel);
    QCOMPARE(d.crossIndex, 200);

    const QRect z = panel.legendHitRects().value(QStringLiteral("Z"));
    // A is no longer painted, so it has no hit rectangle left.
    QVERIFY(!panel.legendHitRects().contains(QStringLiteral("A")));
    // A press is enough: the output is toggled without waiting for the release.
    sendMouse(panel, QEvent::MouseButtonPress, z.topLeft() + QPoint(1, 1));
    QVERIFY(d.isOutputHidden(QStringLiteral("Z")));
    QVERIFY(!d.isOutputHidden(QStringLiteral("A")));
}

void tst_PanelWidget::themeChangeRepaintsCache()
{
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const QString bg = QStringLiteral("ic_clr_realtime_graph_bg");
    QCOMPARE(QColor(panel.data()->cacheSnapshot().pixel(10, 10)), themeColor(bg));

    // The cache is read right after this call with no event loop in between, so the change has to
    // reach it before setTheme() returns.
    resources->setTheme(CUiResource::ThemeLight);
    const QColor light = themeColor(bg);
    // A failed check returns from the test at once. The pixel is therefore read under the light
    // theme but compared after the dark one is back, so that a failure does not leave later tests
    // in the light theme, which all panels share.
    const QColor inCache(panel.data()->cacheSnapshot().pixel(10, 10));
    resources->setTheme(CUiResource::ThemeDark);
    QCOMPARE(inCache, light);
}

void tst_PanelWidget::themeChangeRecoloursLines()
{
    Services services;
    CUiResource* resources = CSingletonT<CUiResource>::instance();
    CWideDataViewItemWidget panel(4, nullptr);
    panel.resize(450, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(feed(services, panel, dayOutputs(241)));
    const QString key = graphKeyOf(0);
    const QColor dark = themeColor(key);
    // The dark line must be there to begin with, or finding none of it after the switch would
    // prove nothing.
    QVERIFY(countColor(panel.data()->cacheSnapshot(), QRect(0, 0, 450, 300), dark) > 0);

    resources->setTheme(CUiResource::ThemeLight);
    const QColor light = themeColor(key);
    const QImage cache = panel.data()->cacheSnapshot();
    // The result keeps the line colours itself, so a theme change has to rewrite them there as
    // well as in the image.
    const int packed = panel.data()->resultsSnapshot().first().meta.colors.value(0);
    resources->setTheme(CUiResource::ThemeDark);

    QVERIFY(light != dark);
    // Red sits in the lowest byte and blue in the third: red 0x12, green 0x34 and blue 0x56 pack
    // to 0x563412.
    QCOMPARE(packed, light.red() | light.green() << 8 | light.blue() << 16);
    QVERIFY(countColor(cache, cache.rect(), light) > 0);
    QCOMPARE(countColor(cache, cache.rect(), dark), 0);
}

void tst_PanelWidget::destructionLetsGo_data()
{
    QTest::addColumn<bool>("serviceReleases");
    QTest::newRow("service releases the callbacks") << true;
    QTest::newRow("service keeps the callbacks") << false;
}

void tst_PanelWidget::destructionLetsGo()
{
    QFETCH(bool, serviceReleases);
    Services services;
    services.formulas.setReleaseOnUnrequest(serviceReleases);
    // A weak reference does not keep the data object alive, so it shows whether anybody else still
    // holds it after the panel's end.
    boost::weak_ptr<CWideDataViewData> weak;
    QString id;
    {
        CWideDataViewItemWidget panel(4, nullptr);
        panel.resize(450, 300);
        QVERIFY(feed(services, panel, dayOutputs(10)));
        id = services.newestRequestId();
        weak = panel.data();
    }
    // The destructor of the panel cancels its request, in one batch that holds just that id.
    QCOMPARE(services.formulas.unrequestBatches().size(), 1);
    QCOMPARE(services.formulas.unrequestBatches().first(), QVector<QString>{id});
    if (serviceReleases) {
        // With the callbacks released and the panel gone, nothing holds the data object any
        // longer.
        QVERIFY(weak.expired());
        return;
    }
    // Callbacks kept by the service still hold the data object, so it outlives its panel and must
    // no longer have the panel as its event target.
    const boost::shared_ptr<CWideDataViewData> alive = weak.lock();
    QVERIFY(alive);
    QVERIFY(!alive->hasParentDeliverer());
    // A late result is not taken in and reaches nobody.
    services.formulas.deliverHistoryRaw(id, makeMeta(dayOutputs(5)), makeResult(dayOutputs(5)));
    // Still the 10 bars fed before, not the 5 of the late history, and the data object cancels
    // that id once more by itself.
    QCOMPARE(alive->maxBarCount(), 10);
    QCOMPARE(services.formulas.singleUnrequests(), QVector<QString>{id});
    // Drops the service's hold on the data object, which then ends with `alive` at the end of this
    // test.
    services.formulas.releaseCallbacks();
}

// The class has Q_OBJECT but lives in a .cpp file, so the code moc makes for it is included below,
// where the class is already defined.
QTEST_MAIN(tst_PanelWidget)
#include "tst_panelwidget.moc"
