// SPDX-License-Identifier: MIT
// Delivery of framework events from a child deliverer to its parent.
#include "CEventDeliverer.h"

#include <QCoreApplication>
#include <QThread>
#include <QVector>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Checks that an event given to a CEventDeliverer reaches its parent's handleEvent on the GUI
// thread: directly when sent from that thread, through the event queue when sent from a worker.
// Receiver plays the parent and keeps a record of each call, with the thread it ran on. Tests send
// from a worker through onWorker, which returns only after the worker has ended, and then let the
// GUI thread run its events before they look at the records. Other cases cover a receiver or
// sender that is gone by then, a lost posted event and a missing parent.
struct Delivery
{
    int event = 0;
    int a = 0;
    int b = 0;
    QString text;
    void* data = nullptr;
    QThread* thread = nullptr;
};

// Keeps its records in a plain QVector without a lock, which holds up only while handlers run on
// the thread that reads them. The thread stored in each record lets a test check that.
class Receiver : public CEventDeliverer
{
public:
    explicit Receiver(bool result = true) : m_result(result) {}
    bool handleEvent(int event, int a, int b, QString text, void* data) override
    {
        deliveries.append({event, a, b, text, data, QThread::currentThread()});
        ++handledAnywhere;
        return m_result;
    }
    QVector<Delivery> deliveries;
    // Counts calls over all receivers, so the total can still be read after one of them is
    // destroyed.
    static std::atomic<int> handledAnywhere;

private:
    bool m_result;
};
std::atomic<int> Receiver::handledAnywhere{0};

// Runs `work` on a worker thread and waits for it.
template <typename F>
void onWorker(F work)
{
    // The join means every deliverEvent in work has returned before the test goes on, and that
    // locals captured by reference outlive their use on the worker.
    std::thread worker(work);
    worker.join();
}

} // namespace

class tst_EventDeliverer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function and data row, so no count carries over from an
    // earlier one.
    void init() { Receiver::handledAnywhere = 0; }

    void reachesParentOnGuiThread_data();
    void reachesParentOnGuiThread();
    void queuedDeliveryToDestroyedReceiverIsDropped();
    void senderDestroyedBeforeQueueRunsStillDelivers();
    void workerDeliveriesKeepTheirOrder();
    void deliveryWhosePostedEventWasDroppedStillArrives();
    void detachedOrParentlessDeliversNothing();
    void defaultHandlerDoesNotHandle();
};

void tst_EventDeliverer::reachesParentOnGuiThread_data()
{
    QTest::addColumn<bool>("fromWorker");
    QTest::newRow("called on the GUI thread, direct") << false;
    QTest::newRow("called on a worker thread, queued") << true;
}

void tst_EventDeliverer::reachesParentOnGuiThread()
{
    QFETCH(bool, fromWorker);
    Receiver panel;
    CEventDeliverer dataObject(&panel);
    int payload = 0;
    const QString text = QStringLiteral("更新");
    auto send = [&] { dataObject.deliverEvent(3029, 7, -3, text, &payload); };

    if (fromWorker) {
        onWorker(send);
        // Queued: nothing has run before the GUI thread gets to its events.
        QCOMPARE(panel.deliveries.size(), 0);
        // QTRY_COMPARE keeps processing events until the size matches or its timeout ends, which
        // is what lets the queued call run.
        QTRY_COMPARE(panel.deliveries.size(), 1);
    } else {
        send();
        QCOMPARE(panel.deliveries.size(), 1);  // direct, before deliverEvent returns
    }
    const Delivery& d = panel.deliveries.first();
    QCOMPARE(d.event, 3029);
    QCOMPARE(d.a, 7);
    QCOMPARE(d.b, -3);
    QCOMPARE(d.text, text);
    // The data pointer must arrive unchanged. Only the address travels, so payload has to live
    // until the queued call has run.
    QCOMPARE(d.data, static_cast<void*>(&payload));
    QCOMPARE(d.thread, QCoreApplication::instance()->thread());
}

void tst_EventDeliverer::queuedDeliveryToDestroyedReceiverIsDropped()
{
    // Held by pointer so that the test can destroy it at a chosen moment, between queueing and
    // delivery.
    auto panel = std::make_unique<Receiver>();
    CEventDeliverer dataObject(panel.get());
    onWorker([&] {
        dataObject.deliverEvent(3029, 0, 0, QString(), nullptr);
        dataObject.deliverEvent(3151, 0, 0, QString(), nullptr);
    });
    panel.reset();  // the panel closes while both events are still queued

    // A later receiver proves the queue really ran past the dropped calls.
    Receiver next;
    dataObject.setParentDeliverer(&next);
    onWorker([&] { dataObject.deliverEvent(3029, 1, 0, QString(), nullptr); });
    QTRY_COMPARE(next.deliveries.size(), 1);
    QCOMPARE(next.deliveries.first().a, 1);
    // Only the call to next may count. Had the two events queued for the destroyed panel also run,
    // the total would be 3.
    QCOMPARE(Receiver::handledAnywhere.load(), 1);
    QVERIFY(dataObject.hasParentDeliverer());
}

void tst_EventDeliverer::senderDestroyedBeforeQueueRunsStillDelivers()
{
    // Data objects may end on a service thread right after reporting.
    Receiver panel;
    onWorker([&] {
        // Local to the lambda, so it is destroyed on the worker before the GUI thread handles the
        // event. The queued call must not depend on it.
        CEventDeliverer dataObject(&panel);
        dataObject.deliverEvent(3151, 0, 0, QString(), nullptr);
    });
    QTRY_COMPARE(panel.deliveries.size(), 1);
    QCOMPARE(panel.deliveries.first().event, 3151);
}

void tst_EventDeliverer::workerDeliveriesKeepTheirOrder()
{
    Receiver panel;
    CEventDeliverer dataObject(&panel);
    // Each event carries its index in a, so a lost, doubled or swapped event shows up as a wrong
    // size or a mismatch at that index.
    constexpr int count = 200;
    onWorker([&] {
        for (int i = 0; i < count; ++i)
            dataObject.deliverEvent(3029, i, 0, QString(), nullptr);
    });
    QTRY_COMPARE(panel.deliveries.size(), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(panel.deliveries[i].a, i);
}

void tst_EventDeliverer::deliveryWhosePostedEventWasDroppedStillArrives()
{
    Receiver panel;
    CEventDeliverer dataObject(&panel);
    onWorker([&] { dataObject.deliverEvent(3029, 1, 0, QStringLiteral("first"), nullptr); });
    // The event posted for it is lost (as when a host flushes the queue).
    QCoreApplication::removePostedEvents(nullptr);
    onWorker([&] { dataObject.deliverEvent(3151, 2, 0, QStringLiteral("second"), nullptr); });
    // One surviving posted event has to bring both deliveries, the stranded one first.
    QTRY_COMPARE(panel.deliveries.size(), 2);
    QCOMPARE(panel.deliveries[0].text, QStringLiteral("first"));
    QCOMPARE(panel.deliveries[1].text, QStringLiteral("second"));
    // A further pass over the queue would expose a repeat: the size would grow past 2 if either
    // delivery were still pending somewhere.
    QCoreApplication::processEvents();
    QCOMPARE(panel.deliveries.size(), 2);
}

void tst_EventDeliverer::detachedOrParentlessDeliversNothing()
{
    Receiver panel;
    CEventDeliverer orphan;
    CEventDeliverer detached(&panel);
    detached.setParentDeliverer(nullptr);
    QVERIFY(!orphan.hasParentDeliverer());
    QVERIFY(!detached.hasParentDeliverer());
    orphan.deliverEvent(3029, 0, 0, QString(), nullptr);
    detached.deliverEvent(3029, 0, 0, QString(), nullptr);
    onWorker([&] { detached.deliverEvent(3029, 0, 0, QString(), nullptr); });
    // Without this pass a call wrongly queued by the worker would stay unseen and the size would
    // be 0 regardless.
    QCoreApplication::processEvents();
    QCOMPARE(panel.deliveries.size(), 0);
}

void tst_EventDeliverer::defaultHandlerDoesNotHandle()
{
    CEventDeliverer plain;
    QVERIFY(!plain.handleEvent(5, 1, 2, QStringLiteral("x"), nullptr));
}

// The guiless main creates a QCoreApplication, which queued delivery needs, without needing a
// display.
QTEST_GUILESS_MAIN(tst_EventDeliverer)
#include "tst_eventdeliverer.moc"
