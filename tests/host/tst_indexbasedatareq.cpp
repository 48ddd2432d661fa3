// SPDX-License-Identifier: MIT
#include "IndexBaseDataReq.h"

#include <QtTest>

// Checks the mapping from request ids to formula keys in IndexBaseDataReq: several ids may share a
// key, each id leads back to it, and clear empties both the id list and the lookup.
class TestIndexBaseDataReq : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void keepsEveryIdUnderOneKey();
    void unknownIdHasNoKey();
    void clearForgetsEverything();
};

void TestIndexBaseDataReq::keepsEveryIdUnderOneKey()
{
    IndexBaseDataReq req;
    const CFormulaKey key(QStringLiteral("SH000300"), QStringLiteral("规模风向标"));
    req.add(key, QStringLiteral("id-1"));
    req.add(key, QStringLiteral("id-2"));

    // The ids must come back in the order they were added.
    QCOMPARE(req.reqIds(), (QVector<QString>{QStringLiteral("id-1"), QStringLiteral("id-2")}));
    for (const QString& id : {QStringLiteral("id-1"), QStringLiteral("id-2")}) {
        CFormulaKey found;
        QVERIFY(req.getKey(found, id));
        QCOMPARE(found, key);
    }
}

void TestIndexBaseDataReq::unknownIdHasNoKey()
{
    IndexBaseDataReq req;
    req.add(CFormulaKey(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("id-1"));
    // Starts with a recognisable code, so the test can see that a failed lookup leaves the
    // caller's key as it was.
    CFormulaKey found(QStringLiteral("untouched"), QString());
    QVERIFY(!req.getKey(found, QStringLiteral("id-9")));
    QCOMPARE(found.code, QStringLiteral("untouched"));
}

void TestIndexBaseDataReq::clearForgetsEverything()
{
    IndexBaseDataReq req;
    req.add(CFormulaKey(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("id-1"));
    req.clear();
    CFormulaKey found;
    QVERIFY(req.reqIds().isEmpty());
    QVERIFY(!req.getKey(found, QStringLiteral("id-1")));
}

QTEST_GUILESS_MAIN(TestIndexBaseDataReq)
#include "tst_indexbasedatareq.moc"
