// SPDX-License-Identifier: MIT
// The panel's picture follows its state: legend clicks act on what is
// painted, axis and lines share one range, a refit or a resize repaints and
// moves the cross with its bar, and appended bars end as a full repaint.
#include "PanelTestSupport.h"

#include "RPCFormulaInstantResult.h"
#include "panel/CWideDataViewItemWidget_p.h"

#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace PanelTest;
using QV::CWideDataViewData;
using QV::CWideDataViewItemWidget;

namespace {

constexpr int idleTimeoutMs = 2000; // for QTRY_*: the panel repaints after a short quiet time

struct ShownPanel
{
    ShownPanel(int type, QSize size)
        : panel(type, nullptr)
    {
        panel.resize(size);
        panel.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&panel); }
    CWideDataViewData& data() { return *panel.data(); }

    CWideDataViewItemWidget panel;
};

QImage onScreen(QWidget& widget)
{
    return widget.windowHandle()->screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The first `bars` values of every output.
QVector<Output> firstBars(const QVector<Output>& outputs, int bars)
{
    QVector<Output> cut = outputs;
    for (Output& o : cut)
        o.values = o.values.mid(0, bars);
    return cut;
}

QVector<double> valuesAt(const QVector<Output>& outputs, int k)
{
    QVector<double> v;
    for (const Output& o : outputs)
        v.append(o.values.at(k));
    return v;
}

void sendMouse(QWidget& widget, QEvent::Type type, const QPoint& at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// A host's theme: colours of its own for some of what the panel paints over
// its chart, the built-in answers for the rest.
class HostTheme : public CUiResource
{
public:
    const QColor* getColor(const QString& key) const override
    {
        const auto it = colours.constFind(key);
        return it != colours.cend() ? &it.value() : CUiResource::getColor(key);
    }
    QHash<QString, QColor> colours{{QStringLiteral("ic_clr_wide_data_item_widet_title_rise"), QColor(0x12, 0x34, 0x56)},
                                   {QStringLiteral("ic_clr_realtime_cross_line_bg"), QColor(0x65, 0x43, 0x21)},
                                   {QStringLiteral("ic_clr_timeline_text"), QColor(0xab, 0xcd, 0xef)},
                                   {QStringLiteral("ic_clr_wide_data_item_widet_title_graph_bg"), QColor(0x20, 0x40, 0x20)}};
};

// Puts the built-in dark theme back, whatever a test switched to.
struct ThemeRestorer
{
    ~ThemeRestorer()
    {
        CSingletonT<CUiResource>::setInstance(nullptr);
        CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeDark);
    }
};

} // namespace

class tst_PanelState : public QObject
{
    Q_OBJECT

private slots:
    void legendClickActsOnPaintedEntries_data();
    void legendClickActsOnPaintedEntries();
    void axisAndLinesShareOneRange();
    void shortPanelRepaintsAfterRefit();
    void crossKeysOnAShortPanel_data();
    void crossKeysOnAShortPanel();
    void appendedBarsEndAsFullRepaint_data();
    void appendedBarsEndAsFullRepaint();
    void crossFollowsItsBar_data();
    void crossFollowsItsBar();
    void liveBarRepaintsNewestBarsOnly_data();
    void liveBarRepaintsNewestBarsOnly();
    void sweptPanelKeepsBoundedTexts_data();
    void sweptPanelKeepsBoundedTexts();
    void themeChangeReachesEveryPart_data();
    void themeChangeReachesEveryPart();
};

void tst_PanelState::legendClickActsOnPaintedEntries_data()
{
    QTest::addColumn<bool>("cancel"); // unRequest(), else a history that renames the second output
    QTest::newRow("after unRequest") << true;
    QTest::newRow("after a rename") << false;
}

void tst_PanelState::legendClickActsOnPaintedEntries()
{
    QFETCH(bool, cancel);
    Services services;
    ShownPanel p(4, QSize(450, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("up"), 0, ramp(241, 10, 50)}, Output{QStringLiteral("flat"), 0, constant(241, 20)}}));
    render(p.panel);
    const QRect flat = p.panel.legendHitRects().value(QStringLiteral("flat"));
    QVERIFY(!flat.isEmpty());

    if (cancel) {
        p.panel.unRequest();
        render(p.panel);
        QVERIFY(p.panel.legendHitRects().isEmpty());
        // Nothing is painted there any more: the click does nothing.
        sendMouse(p.panel, QEvent::MouseButtonPress, flat.center());
        QVERIFY(!p.data().isOutputHidden(QStringLiteral("flat")));
        return;
    }
    QVERIFY(services.formulas.deliverHistory(services.newestRequestId(),
                                             makeMeta({Output{QStringLiteral("up"), 0, ramp(241, 10, 50)}, Output{QStringLiteral("down"), 0, ramp(241, 50, 10)}}),
                                             makeResult({Output{QStringLiteral("up"), 0, ramp(241, 10, 50)}, Output{QStringLiteral("down"), 0, ramp(241, 50, 10)}})));
    render(p.panel);
    QCOMPARE(p.panel.legendHitRects().keys(), (QList<QString>{QStringLiteral("down"), QStringLiteral("up")}));
    sendMouse(p.panel, QEvent::MouseButtonPress, p.panel.legendHitRects().value(QStringLiteral("down")).center());
    QVERIFY(p.data().isOutputHidden(QStringLiteral("down")));
    QVERIFY(!p.data().isOutputHidden(QStringLiteral("flat")));
}

// A history of no bars that drops the range, then live bars inside the old
// range: labels, grid and lines read the range of the bars now stored.
void tst_PanelState::axisAndLinesShareOneRange()
{
    Services services;
    ShownPanel p(3, QSize(450, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(241, -400, 500)}}));
    const QString id = services.newestRequestId();
    QVERIFY(services.formulas.deliverHistory(id, makeMeta({Output{QStringLiteral("v"), 0, {}}}), makeResult({Output{QStringLiteral("v"), 0, {}}}), false));
    QVERIFY(services.formulas.deliverInstant(id, FakeFormulaManager::ModeAppend, liveBar(0, {120.0})));
    QVERIFY(services.formulas.deliverInstant(id, FakeFormulaManager::ModeAppend, liveBar(1, {150.0})));

    QTRY_COMPARE_WITH_TIMEOUT(p.data().axisRange(), qMakePair(150.0, 0.0), idleTimeoutMs);
    const QVector<QPair<double, int>> ticks = p.data().yTicksSnapshot();
    QVERIFY(ticks.size() > 1);
    QCOMPARE(ticks.first().first, 150.0);

    Services freshServices;
    ShownPanel fresh(3, QSize(450, 300));
    QVERIFY(fresh.exposed());
    QVERIFY(feed(freshServices, fresh.panel, {Output{QStringLiteral("v"), 0, {120.0, 150.0}}}));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(p.panel), render(fresh.panel), idleTimeoutMs);
}

// Type 7 at 178 x 102 has no room for a chart; its cross value label reads
// the axis all the same and follows a refit.
void tst_PanelState::shortPanelRepaintsAfterRefit()
{
    Services services;
    ShownPanel p(7, QSize(178, 102));
    QVERIFY(p.exposed());
    QCOMPARE(p.panel.graphArea().height(), 0);
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(200, 1e7, 5e7)}}));
    sendMouse(p.panel, QEvent::MouseButtonDblClick, QPoint(100, 95));
    QTRY_COMPARE(onScreen(p.panel), render(p.panel));
    const QString before = p.panel.crossValueText();

    QVERIFY(services.formulas.deliverInstant(services.newestRequestId(), FakeFormulaManager::ModeAppend, liveBar(200, {-1.89e8})));
    QTRY_VERIFY_WITH_TIMEOUT(p.panel.crossValueText() != before, idleTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(p.panel), render(p.panel), idleTimeoutMs);
}

void tst_PanelState::crossKeysOnAShortPanel_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("key");
    // No cross area: the time axis lies over the title strip, or over the legend row.
    QTest::newRow("22 high, End") << 22 << int(Qt::Key_End);
    QTest::newRow("33 high, End") << 33 << int(Qt::Key_End);
    QTest::newRow("33 high, Left") << 33 << int(Qt::Key_Left);
    QTest::newRow("33 high, Home") << 33 << int(Qt::Key_Home);
    // A cross area of a few rows: the tag shows in part, the labels under it go whole.
    QTest::newRow("62 high, End") << 62 << int(Qt::Key_End);
}

// A panel shorter than its strips: a key that moves the cross leaves the
// screen as grab(), render() and a fresh panel paint it, and where no cross
// area shows the tag, no label of the time axis goes.
void tst_PanelState::crossKeysOnAShortPanel()
{
    QFETCH(int, height);
    QFETCH(int, key);
    const QVector<Output> day{Output{QStringLiteral("v"), 0, ramp(241, 10, 50)}};
    Services services;
    ShownPanel p(4, QSize(450, height));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, day));
    QTRY_COMPARE(onScreen(p.panel), render(p.panel));
    const QImage before = render(p.panel);
    QTest::keyClick(&p.panel, Qt::Key(key));
    QCoreApplication::processEvents();

    Services freshServices;
    ShownPanel fresh(4, QSize(450, height));
    QVERIFY(fresh.exposed());
    QVERIFY(feed(freshServices, fresh.panel, day));
    QTest::keyClick(&fresh.panel, Qt::Key(key));
    const QImage full = render(fresh.panel);
    QCOMPARE(render(p.panel), full);
    QCOMPARE(p.panel.grab().toImage().convertToFormat(QImage::Format_ARGB32), full);
    QCOMPARE(onScreen(p.panel), full);
    // End and Left show the newest bar, which the legend showed already.
    if (p.panel.crossArea().isEmpty())
        QCOMPARE(full, before);
}

void tst_PanelState::appendedBarsEndAsFullRepaint_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("alternate"); // first output alternating in sign, else rising past the axis
    QTest::newRow("lines past the axis") << 3 << QSize(450, 300) << 0 << false;
    QTest::newRow("sticks past the axis") << 4 << QSize(450, 300) << 2 << false;
    QTest::newRow("sticks under a pixel a bar") << 4 << QSize(178, 160) << 2 << true;
}

// Bars appended over an older cache: once no data came for a while, the
// screen is the full repaint of a panel given all bars at once.
void tst_PanelState::appendedBarsEndAsFullRepaint()
{
    QFETCH(int, type);
    QFETCH(QSize, size);
    QFETCH(int, style);
    QFETCH(bool, alternate);
    QVector<Output> day{Output{QStringLiteral("a"), style, ramp(241, -30, 40)}, Output{QStringLiteral("b"), 0, ramp(241, 35, -25)}};
    for (int k = 0; k < 241; ++k)
        day[0].values[k] = (alternate && k % 2 != 0 ? -1 : 1) * (day[0].values[k] + (k % 7) * 3.0);

    Services services;
    ShownPanel p(type, size);
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, firstBars(day, 100)));
    render(p.panel);
    for (int k = 100; k < 112; ++k)
        QVERIFY(services.formulas.deliverInstant(services.newestRequestId(), FakeFormulaManager::ModeAppend, liveBar(k, valuesAt(day, k))));

    Services freshServices;
    ShownPanel fresh(type, size);
    QVERIFY(fresh.exposed());
    QVERIFY(feed(freshServices, fresh.panel, firstBars(day, 112)));
    const QImage full = render(fresh.panel);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(p.panel), full, idleTimeoutMs);
    QCOMPARE(render(p.panel), full);
}

void tst_PanelState::crossFollowsItsBar_data()
{
    QTest::addColumn<bool>("resize"); // else a refit
    QTest::addColumn<bool>("keys");   // the cross placed by keys follows the bar's value; by the mouse it keeps its height
    QTest::newRow("resize, mouse") << true << false;
    QTest::newRow("resize, keys") << true << true;
    QTest::newRow("refit, keys") << false << true;
    QTest::newRow("refit, mouse") << false << false;
}

void tst_PanelState::crossFollowsItsBar()
{
    QFETCH(bool, resize);
    QFETCH(bool, keys);
    Services services;
    ShownPanel p(3, QSize(450, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(200, 10, 50)}}));
    CWideDataViewData& d = p.data();
    if (keys) {
        QTest::keyClick(&p.panel, Qt::Key_End);
        for (int i = 0; i < 50; ++i)
            QTest::keyClick(&p.panel, Qt::Key_Left);
    } else {
        sendMouse(p.panel, QEvent::MouseButtonDblClick, QPoint(d.xAtIndex(149), 140));
    }
    QCOMPARE(d.crossIndex, 149);
    const int y = d.crossY;

    if (resize) {
        p.panel.resize(300, 260);
    } else {
        QVERIFY(services.formulas.deliverInstant(services.newestRequestId(), FakeFormulaManager::ModeUpdateLast, liveBar(199, {500.0})));
        QTRY_COMPARE_WITH_TIMEOUT(d.axisRange().first, 500.0, idleTimeoutMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(p.panel), render(p.panel), idleTimeoutMs);
    QCOMPARE(d.crossIndex, 149);
    QCOMPARE(d.crossX, d.xAtIndex(149));
    QCOMPARE(d.crossY, keys ? d.yAtIndex(149, p.panel.graphArea()) : y);
}

void tst_PanelState::liveBarRepaintsNewestBarsOnly_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("whole"); // the whole panel is repainted
    QTest::newRow("renewal inside the axis") << int(FakeFormulaManager::ModeUpdateLast) << 30.0 << false;
    QTest::newRow("append inside the axis") << int(FakeFormulaManager::ModeAppend) << 30.0 << false;
    QTest::newRow("append past the axis") << int(FakeFormulaManager::ModeAppend) << 500.0 << true;
}

// A live bar the overlay takes repaints the newest bars, the legend and the
// value label; the screen is then what a whole repaint paints.
void tst_PanelState::liveBarRepaintsNewestBarsOnly()
{
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(bool, whole);
    Services services;
    ShownPanel p(3, QSize(533, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, {Output{QStringLiteral("v"), 0, ramp(200, 10, 50)}}));
    QTRY_COMPARE(onScreen(p.panel), render(p.panel));

    struct Painted : QObject
    {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } painted;
    p.panel.installEventFilter(&painted);
    const int k = mode == FakeFormulaManager::ModeAppend ? 200 : 199;
    QVERIFY(services.formulas.deliverInstant(services.newestRequestId(), mode, liveBar(k, {value})));
    QTRY_VERIFY(!painted.region.isEmpty());
    // render() paints too: what the live bar painted is taken first.
    p.panel.removeEventFilter(&painted);
    QCOMPARE(onScreen(p.panel), render(p.panel));
    const QRegion rest = QRegion(p.panel.rect()).subtracted(painted.region);
    QCOMPARE(rest.isEmpty(), whole);
    if (!whole) {
        // Nothing left of the newest bars' band but the legend row.
        QVERIFY(!painted.region.intersects(QRect(0, p.panel.graphArea().top(), p.data().xAtIndex(150), p.panel.graphArea().height())));
    }
}

void tst_PanelState::sweptPanelKeepsBoundedTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("one-line legend") << 4;
    QTest::newRow("two-line legend") << 6;
}

// The pointer sweeps a shown cross over every bar at many heights, three times:
// each move brings new cross labels and legend values, yet the panel keeps
// no more texts than its bounds, and then paints as a fresh panel does.
void tst_PanelState::sweptPanelKeepsBoundedTexts()
{
    QFETCH(int, type);
    QVector<Output> day;
    for (int i = 0; i < 3; ++i) {
        QVector<double> v(241);
        for (int k = 0; k < v.size(); ++k)
            v[k] = 3.7e9 * std::sin(k / (17.0 + 9 * i) + i) + 1.3e7 * k;
        day.append(Output{QStringLiteral("o%1").arg(i), 0, v});
    }
    Services services;
    ShownPanel p(type, QSize(533, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, day));
    const QRect graph = p.panel.graphArea();
    sendMouse(p.panel, QEvent::MouseButtonDblClick, graph.center());
    const QV::CTextImageCache& texts = QV::CWideDataViewItemWidgetPrivate::get(&p.panel)->textCache;
    // After two passes the texts kept are those of the bars (legend names, kept from their second
    // paint over a plain ground, as the columns fit); the numbers of a third pass, at other
    // heights, add nothing.
    int images = -1, lines = -1, remembered = -1;
    QPoint last;
    for (int round = 0; round < 3; ++round) {
        if (round == 2) {
            images = texts.keptImageCount();
            lines = texts.keptLineCount();
            remembered = texts.rememberedTextCount();
        }
        for (int k = 0; k < 241; ++k) {
            last = QPoint(p.data().xAtIndex(k), graph.top() + (k * 37 + round * 11) % graph.height());
            sendMouse(p.panel, QEvent::MouseMove, last);
            QCoreApplication::processEvents();
        }
    }
    QVERIFY2(texts.keptImageCount() <= QV::CTextImageCache::maxKeptImages, qPrintable(QString::number(texts.keptImageCount())));
    QVERIFY(texts.keptImageCount() > 0);
    QVERIFY(texts.keptImageBytes() <= QV::CTextImageCache::maxKeptImageBytes);
    QVERIFY2(texts.keptLineCount() <= QV::CTextImageCache::maxKeptLines, qPrintable(QString::number(texts.keptLineCount())));
    QCOMPARE(texts.keptImageCount(), images);
    QCOMPARE(texts.keptLineCount(), lines);
    QCOMPARE(texts.rememberedTextCount(), remembered);

    Services freshServices;
    ShownPanel fresh(type, QSize(533, 300));
    QVERIFY(fresh.exposed());
    QVERIFY(feed(freshServices, fresh.panel, day));
    sendMouse(fresh.panel, QEvent::MouseButtonDblClick, last);
    const QImage full = render(fresh.panel);
    QCOMPARE(onScreen(p.panel), full);
    QCOMPARE(render(p.panel), full);
}

void tst_PanelState::themeChangeReachesEveryPart_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("host"); // a host installs its own theme, else the built-in one switches
    QTest::newRow("built-in theme switched") << 3 << false;
    QTest::newRow("built-in theme switched, two-line legend") << 6 << false;
    QTest::newRow("host theme installed") << 3 << true;
}

// The panel looks its colours and fonts up once per theme: after a theme
// change every part of it is painted in the new one, on screen and in a full
// paint as a panel made in that theme.
void tst_PanelState::themeChangeReachesEveryPart()
{
    QFETCH(int, type);
    QFETCH(bool, host);
    const ThemeRestorer restorer;
    const QVector<Output> day{Output{QStringLiteral("up"), 0, ramp(241, 10, 50)}, Output{QStringLiteral("down"), 0, ramp(241, 50, -10)}};
    Services services;
    ShownPanel p(type, QSize(533, 300));
    QVERIFY(p.exposed());
    QVERIFY(feed(services, p.panel, day));
    const QPoint at(p.data().xAtIndex(150), 160);
    sendMouse(p.panel, QEvent::MouseButtonDblClick, at);
    QTRY_COMPARE(onScreen(p.panel), render(p.panel));

    HostTheme theme;
    // An installed resource is taken out again before it ends, as the host asks.
    struct Uninstall
    {
        ~Uninstall() { CSingletonT<CUiResource>::setInstance(nullptr); }
    } uninstall;
    if (host) {
        CSingletonT<CUiResource>::setInstance(&theme);
        CUiResource::notifyThemeChanged();
    } else {
        CSingletonT<CUiResource>::instance()->setTheme(CUiResource::ThemeLight);
    }
    Services freshServices;
    ShownPanel fresh(type, QSize(533, 300));
    QVERIFY(fresh.exposed());
    QVERIFY(feed(freshServices, fresh.panel, day));
    sendMouse(fresh.panel, QEvent::MouseButtonDblClick, at);
    const QImage expected = render(fresh.panel);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(p.panel), expected, idleTimeoutMs);
    QCOMPARE(render(p.panel), expected);
    // A move paints in the new theme too.
    const QPoint next(p.data().xAtIndex(90), 120);
    sendMouse(p.panel, QEvent::MouseMove, next);
    sendMouse(fresh.panel, QEvent::MouseMove, next);
    QCoreApplication::processEvents();
    QCOMPARE(onScreen(p.panel), render(fresh.panel));
}

QTEST_MAIN(tst_PanelState)
#include "tst_panelstate.moc"
