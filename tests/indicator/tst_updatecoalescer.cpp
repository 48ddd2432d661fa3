// SPDX-License-Identifier: MIT
// The update events of one data object: at most one on its way, later merges
// folded into it, an event delivered on the GUI thread counted as taken, the
// idle repaint armed once and a refit taken once.
#include "indicator/CUpdateCoalescer.h"

#include <QtTest>

using QV::CUpdateCoalescer;

class TestUpdateCoalescer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void foldAndTake_data();
    void foldAndTake();
    void armOnce();
    void refitTakenOnce();
};

void TestUpdateCoalescer::foldAndTake_data()
{
    // Steps: "f<n>" folds flags n, "t" takes, "d" marks the newest event
    // delivered, "o" marks an older one delivered.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QVector<int>>("raised"); // for each fold: 1 when the caller raises an event
    QTest::addColumn<QVector<int>>("taken");  // for each take: the flags it returns
    QTest::addColumn<bool>("pending");

    QTest::newRow("one merge") << QStringList{"f1", "t"} << QVector<int>{1} << QVector<int>{1} << false;
    QTest::newRow("merges fold into the event on its way")
        << QStringList{"f1", "f2", "f4", "t"} << QVector<int>{1, 0, 0} << QVector<int>{7} << false;
    QTest::newRow("a merge after the take raises again")
        << QStringList{"f1", "t", "f2", "t"} << QVector<int>{1, 1} << QVector<int>{1, 2} << false;
    QTest::newRow("a take without merges") << QStringList{"t"} << QVector<int>{} << QVector<int>{0} << false;
    QTest::newRow("delivered on the GUI thread ends it")
        << QStringList{"f1", "d", "f2"} << QVector<int>{1, 1} << QVector<int>{} << true;
    QTest::newRow("an older delivery leaves the newer event")
        << QStringList{"f1", "t", "f2", "o", "f4", "t"} << QVector<int>{1, 1, 0} << QVector<int>{1, 6} << false;
    QTest::newRow("still on its way") << QStringList{"f1", "f2"} << QVector<int>{1, 0} << QVector<int>{} << true;
}

void TestUpdateCoalescer::foldAndTake()
{
    QFETCH(QStringList, steps);
    QFETCH(QVector<int>, raised);
    QFETCH(QVector<int>, taken);
    QFETCH(bool, pending);
    CUpdateCoalescer c;
    QVector<int> gotRaised, gotTaken;
    unsigned long long older = c.serial();
    for (const QString& step : steps) {
        if (step.startsWith(QLatin1Char('f'))) {
            older = c.serial();
            gotRaised << (c.fold(step.mid(1).toInt()) ? 1 : 0);
        } else if (step == QLatin1String("t")) {
            gotTaken << c.take();
        } else if (step == QLatin1String("d")) {
            c.delivered(c.serial());
        } else if (step == QLatin1String("o")) {
            c.delivered(older);
        }
    }
    QCOMPARE(gotRaised, raised);
    QCOMPARE(gotTaken, taken);
    QCOMPARE(c.isPending(), pending);
}

void TestUpdateCoalescer::armOnce()
{
    CUpdateCoalescer c;
    QVERIFY(c.arm());
    QVERIFY(!c.arm());
    c.disarm();
    QVERIFY(c.arm());
}

void TestUpdateCoalescer::refitTakenOnce()
{
    CUpdateCoalescer c;
    QVERIFY(!c.takeRefit());
    c.requestRefit();
    c.requestRefit();
    QVERIFY(c.isRefitRequested());
    QVERIFY(c.takeRefit());
    QVERIFY(!c.takeRefit());
    QVERIFY(!c.isRefitRequested());
}

QTEST_GUILESS_MAIN(TestUpdateCoalescer)
#include "tst_updatecoalescer.moc"
