// SPDX-License-Identifier: MIT
#include "RPCEngine.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Exercises the strands and timers of RPCEngine. Handlers posted to a strand run on the engine's
// own threads, or, when it is built with 0, only when the test calls runOne or runReady. The first
// tests use the threaded form to check that a strand never overlaps its handlers and that the
// engine works again after stop. The last two drive the engine by hand, which makes the order of
// events repeatable.
class TestRPCEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameNameSameStrand();
    void strandRunsHandlersOneAtATime();
    void stopJoinsAndRestarts();
    void strandAskedForDuringStopRunsAfterIt();
    void timerHandlerSaysWhetherCancelled_data();
    void timerHandlerSaysWhetherCancelled();
    void ownerRunEngineRunsNothingByItself();
};

void TestRPCEngine::sameNameSameStrand()
{
    RPCEngine engine;
    QCOMPARE(engine.getStrand("make_money"), engine.getStrand("make_money"));
    QVERIFY(engine.getStrand("make_money") != engine.getStrand("other"));
}

void TestRPCEngine::strandRunsHandlersOneAtATime()
{
    RPCEngine engine;
    auto strand = engine.getStrand("make_money");
    constexpr int handlers = 200;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> done{0};
    std::mutex m;
    std::condition_variable cv;
    for (int i = 0; i < handlers; ++i) {
        strand->post([&] {
            // A previous value other than 0 means another handler is inside at the same moment.
            if (inside.fetch_add(1) != 0)
                ++overlaps;
            // Keeps each handler inside for a while, so an overlap has a real chance to show.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            inside.fetch_sub(1);
            if (++done == handlers) {
                // done changes without the lock, so the notifier takes it here. Otherwise the
                // signal could fall between the waiter's check and its sleep and be lost.
                std::lock_guard<std::mutex> lock(m);
                cv.notify_all();
            }
        });
    }
    std::unique_lock<std::mutex> lock(m);
    // The time limit turns a lost handler into a failure instead of a hang.
    QVERIFY(cv.wait_for(lock, std::chrono::seconds(30), [&] { return done.load() == handlers; }));
    QCOMPARE(overlaps.load(), 0);
}

void TestRPCEngine::stopJoinsAndRestarts()
{
    RPCEngine engine;
    auto strand = engine.getStrand("a");
    engine.stop();
    // A strand asked for after a stop runs again.
    std::atomic<bool> ran{false};
    // The strand is fetched anew after stop, since asking for it is what gets the engine running
    // again.
    engine.getStrand("a")->post([&] { ran = true; });
    QTRY_VERIFY(ran.load());
}

void TestRPCEngine::strandAskedForDuringStopRunsAfterIt()
{
    // A handler still running when stop() begins asks for a strand, as a
    // refresh re-arming its timer does; the engine must not end up marked
    // running with no thread left to run it.
    RPCEngine engine;
    std::atomic<bool> started{false};
    std::atomic<bool> stopping{false};
    engine.getStrand("a")->post([&] {
        started = true;
        while (!stopping.load())
            std::this_thread::yield();
        // Give stop() time to stop the context before the strand is asked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        engine.getStrand("b");
    });
    // Waits until the handler is really running, so that stop() meets a busy thread and not just a
    // queued handler.
    while (!started.load())
        std::this_thread::yield();
    stopping = true;
    engine.stop();

    std::atomic<bool> ran{false};
    engine.getStrand("a")->post([&] { ran = true; });
    QTRY_VERIFY(ran.load());
}

void TestRPCEngine::timerHandlerSaysWhetherCancelled_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<QVector<int>>("expected"); // per wait: 1 fired, 0 cancelled

    QTest::newRow("waited out") << QString() << QVector<int>{1};
    QTest::newRow("waited again") << QStringLiteral("wait") << QVector<int>{0, 1};
    QTest::newRow("cancelled") << QStringLiteral("cancel") << QVector<int>{0};
    QTest::newRow("timer destroyed") << QStringLiteral("destroy") << QVector<int>{0};
}

void TestRPCEngine::timerHandlerSaysWhetherCancelled()
{
    QFETCH(QString, then);
    QFETCH(QVector<int>, expected);

    // With 0 the handlers run on this thread inside runOne, so outcomes needs no lock.
    RPCEngine engine(0);
    std::shared_ptr<UF::RPCStrand> strand = engine.getStrand("make_money");
    std::unique_ptr<UF::RPCTimer> timer = strand->createTimer();
    QVector<int> outcomes;
    const auto record = [&outcomes](bool cancelled) { outcomes.append(cancelled ? 0 : 1); };
    timer->wait(std::chrono::milliseconds(1), record);
    // A second wait on the same timer cancels the first. Both handlers are called, the first with
    // cancelled set, which gives 0 and then 1.
    if (then == QLatin1String("wait"))
        timer->wait(std::chrono::milliseconds(1), record);
    else if (then == QLatin1String("cancel"))
        timer->cancel();
    else if (then == QLatin1String("destroy"))
        timer.reset();
    // Runs handlers one by one until runOne reports that there was none left. Cancelled waits
    // still call their handler, so they are collected here as well.
    while (engine.runOne()) {
    }
    QCOMPARE(outcomes, expected);
}

void TestRPCEngine::ownerRunEngineRunsNothingByItself()
{
    RPCEngine engine(0);
    std::atomic<int> ran{0};
    engine.getStrand("a")->post([&] { ++ran; });
    engine.getStrand("b")->post([&] { ++ran; });
    QCOMPARE(ran.load(), 0);
    // runReady returns how many handlers it ran, here one from each of the two strands.
    QCOMPARE(engine.runReady(), std::size_t(2));
    QCOMPARE(ran.load(), 2);
}

QTEST_GUILESS_MAIN(TestRPCEngine)
#include "tst_rpcengine.moc"
