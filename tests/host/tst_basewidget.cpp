// SPDX-License-Identifier: MIT
// The base widget: shown flag, content widget, mouse tracking and the way
// unhandled events travel up to framework ancestors.
#include "CBaseWidget.h"

#include <QVector>
#include <QtTest>

using UF::CBaseWidget;

namespace {

// Handles the codes it is given, passes every other one to the base.
class Panel : public CBaseWidget
{
public:
    // With the default empty list the panel handles nothing, which makes it a pure sender for the
    // tests.
    Panel(QWidget* parent, QVector<int> handled = {}, bool result = true)
        : CBaseWidget(QStringLiteral("Panel"), false, parent), m_handled(handled), m_result(result)
    {
    }
    bool handleEvent(int event, int a, int b, QString text, void* data) override
    {
        // The base's answer is returned unchanged, so the result of an ancestor comes back to the
        // first caller.
        if (!m_handled.contains(event))
            return CBaseWidget::handleEvent(event, a, b, text, data);
        // Recorded whatever m_result is: a panel that answers false has still handled the event.
        seen.append({event, a, b, text, data});
        return m_result;
    }
    struct Seen
    {
        int event, a, b;
        QString text;
        // Not owned; the tests compare only the address.
        void* data;
    };
    QVector<Seen> seen;
    using CBaseWidget::contentWidget;

private:
    QVector<int> m_handled;
    bool m_result;
};

} // namespace

class tst_BaseWidget : public QObject
{
    Q_OBJECT
private slots:
    void unhandledEventsGoUp_data();
    void unhandledEventsGoUp();
    void deliverEventFollowsTheQtParent();
    void contentWidgetCoversTheWidget_data();
    void contentWidgetCoversTheWidget();
    void shownFlagFollowsShowAndHide();
};

void tst_BaseWidget::unhandledEventsGoUp_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("handledBy");  // 0 none, 1 parent, 2 grandparent
    QTest::newRow("parent handles, result true") << 94 << true << 1;
    // A handler's false must come back as its answer and not be taken for "unhandled".
    QTest::newRow("parent handles, result false kept") << 5 << false << 1;
    QTest::newRow("skips a plain QWidget to the grandparent") << 3029 << true << 2;
    // 777 is in neither list, so the event passes both ancestors and ends in the base's false.
    QTest::newRow("nobody handles: false at the top") << 777 << false << 0;
}

void tst_BaseWidget::unhandledEventsGoUp()
{
    QFETCH(int, event);
    QFETCH(bool, result);
    QFETCH(int, handledBy);

    // Parents are declared before their children: locals are destroyed in reverse, so a child
    // leaves its parent before the parent would delete it.
    Panel grandparent(nullptr, {3029}, true);
    // The parent answers true to 94 and false to 5, as the rows expect.
    Panel parent(&grandparent, {94, 5}, event == 94);
    QWidget plain(&parent);  // not a framework widget: skipped
    // Takes the parent out of the chain: child, plain, grandparent. In the other rows it is child,
    // plain, parent, grandparent.
    if (event == 3029)
        plain.setParent(&grandparent);
    Panel child(&plain);

    int payload = 0;
    QCOMPARE(child.handleEvent(event, 11, 22, QStringLiteral("t"), &payload), result);
    QCOMPARE(child.seen.size(), 0);
    // Null when nobody handles the event, and then both recorded counts must be 0.
    const Panel* receiver = handledBy == 1 ? &parent : handledBy == 2 ? &grandparent : nullptr;
    QCOMPARE(parent.seen.size(), receiver == &parent ? 1 : 0);
    QCOMPARE(grandparent.seen.size(), receiver == &grandparent ? 1 : 0);
    if (receiver) {
        const Panel::Seen& s = receiver->seen.first();
        QCOMPARE(s.event, event);
        QCOMPARE(s.a, 11);
        QCOMPARE(s.b, 22);
        QCOMPARE(s.text, QStringLiteral("t"));
        QCOMPARE(s.data, static_cast<void*>(&payload));
    }
}

void tst_BaseWidget::deliverEventFollowsTheQtParent()
{
    // Both possible receivers handle 42; the first number, 1 or 2, tells which delivery reached
    // which.
    Panel first(nullptr, {42});
    Panel second(nullptr, {42});
    Panel child(&first);
    child.deliverEvent(42, 1, 0, QString(), nullptr);
    // The receiver has to be found at the time of delivery; one remembered from construction would
    // send the second event to the first panel.
    child.setParent(&second);
    child.deliverEvent(42, 2, 0, QString(), nullptr);
    QCOMPARE(first.seen.size(), 1);
    QCOMPARE(first.seen.first().a, 1);
    QCOMPARE(second.seen.size(), 1);
    QCOMPARE(second.seen.first().a, 2);
}

void tst_BaseWidget::contentWidgetCoversTheWidget_data()
{
    QTest::addColumn<bool>("setBeforeResize");
    QTest::newRow("content set, then resized") << true;
    QTest::newRow("resized, then content set and shown") << false;
}

void tst_BaseWidget::contentWidgetCoversTheWidget()
{
    QFETCH(bool, setBeforeResize);
    Panel dashboard(nullptr);
    // Owned by the dashboard through its Qt parent, so it is not deleted here.
    auto* content = new QWidget(&dashboard);
    if (setBeforeResize)
        dashboard.contentWidget = content;
    dashboard.resize(640, 480);
    // Set this late, the content has missed the resize, so showing the dashboard has to fit it.
    if (!setBeforeResize)
        dashboard.contentWidget = content;
    dashboard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dashboard));
    QCOMPARE(content->geometry(), QRect(0, 0, 640, 480));
    dashboard.resize(300, 200);
    // Needs no waiting: a visible widget gets its resize event before resize() returns.
    QCOMPARE(content->geometry(), QRect(0, 0, 300, 200));
}

void tst_BaseWidget::shownFlagFollowsShowAndHide()
{
    QWidget window;
    Panel panel(&window);
    QVERIFY(!panel.isShownFlag());
    // Showing a window also shows the children that were not explicitly hidden, so the panel's
    // flag changes without a call on the panel itself.
    window.show();
    QVERIFY(panel.isShownFlag());
    panel.hide();
    QVERIFY(!panel.isShownFlag());
    // The window is still visible, so the panel appears at once and the flag can be checked on the
    // next line.
    panel.show();
    QVERIFY(panel.isShownFlag());
    window.hide();  // hidden with its window
    QVERIFY(!panel.isShownFlag());
}

QTEST_MAIN(tst_BaseWidget)
#include "tst_basewidget.moc"
