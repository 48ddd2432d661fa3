// SPDX-License-Identifier: MIT
// Catalogue, initial state and lifecycle of the indicator data object.
#include "ExchangeTime.h"
#include "IndicatorTestSupport.h"

#include <QtTest>

#include <boost/smart_ptr/bad_weak_ptr.hpp>

using namespace IndicatorTest;
using QV::CWideDataViewData;

// Exercises CWideDataViewData at two levels. The catalogue, initial state and bar time cases read
// a bare object on the stack, which needs no services. The cases that call request() first install
// Services, whose fakes record what was subscribed and withdrawn. They normally build the object
// through makeData, because request() needs an object owned by a shared pointer. Services has to
// be declared before the data object, so that the object is destroyed while the fakes are still
// installed.
class TestCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catalogueOfType_data();
    void catalogueOfType();
    void initialState();
    void barSlotTimes_data();
    void barSlotTimes();
    void typeOutsideCatalogueRequestsNothing();
    void destructorWithdrawsRemainingIds();
    void requestWithoutOwnerRegistersThenThrows();
};

// Types 0 to 7 are known; 8 and -1 lie just outside on either side. Title and formula are separate
// columns because they differ for types 1, 3, 6 and 7; for type 3 by a single character.
void TestCatalogue::catalogueOfType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("formula");
    QTest::newRow("0 scale vane") << 0 << QStringLiteral("规模风向标") << QStringLiteral("规模风向标");
    QTest::newRow("1 rise/fall") << 1 << QStringLiteral("涨跌分布") << QStringLiteral("widedatatest2");
    QTest::newRow("2 strong stocks") << 2 << QStringLiteral("强势股持续热度") << QStringLiteral("强势股持续热度");
    QTest::newRow("3 title and formula differ") << 3 << QStringLiteral("涨跌家数变化") << QStringLiteral("涨停家数变化");
    QTest::newRow("4 fund flow") << 4 << QStringLiteral("全市场资金流向") << QStringLiteral("全市场资金流向");
    QTest::newRow("5 bull/bear") << 5 << QStringLiteral("多空对比") << QStringLiteral("多空对比");
    QTest::newRow("6 northbound") << 6 << QStringLiteral("沪深港通监控 - 北向") << QStringLiteral("陆港通监控");
    QTest::newRow("7 southbound") << 7 << QStringLiteral("沪深港通监控 - 南向") << QStringLiteral("沪深港通监控");
    QTest::newRow("8 unknown") << 8 << QStringLiteral("未知") << QString();
    QTest::newRow("-1 unknown") << -1 << QStringLiteral("未知") << QString();
}

void TestCatalogue::catalogueOfType()
{
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, formula);

    QCOMPARE(QV::panelTitle(type), title);
    CWideDataViewData data(type, nullptr);
    QCOMPARE(data.panelType(), type);
    // An empty formula column stands for an empty list, not for a list holding one empty name.
    const QList<QString> expected = formula.isEmpty() ? QList<QString>() : QList<QString>{formula};
    QCOMPARE(data.formulas(), expected);
    QCOMPARE(data.barCount, 241);
    // Minutes of the day, both ends included: 570 to 690 is 9:30 to 11:30 with 121 bars, 781 to
    // 900 is 13:01 to 15:00 with 120, together the 241 of barCount.
    const QVector<QPair<int, int>> sessions{{570, 690}, {781, 900}};
    QCOMPARE(data.sessions, sessions);
}

void TestCatalogue::initialState()
{
    CWideDataViewData data(4, nullptr);
    // -1 marks no position, since 0 is a valid bar index and pixel.
    QCOMPARE(data.crossIndex, -1);
    QCOMPARE(data.crossX, -1);
    QCOMPARE(data.crossY, -1);
    QCOMPARE(data.crossVisible, false);
    QCOMPARE(data.leftMargin, 50);
    QCOMPARE(data.rightMargin, 0);
    QCOMPARE(data.plotWidth, 0.0);
    QVERIFY(data.currentCode().isEmpty());
    QVERIFY(data.resultsSnapshot().isEmpty());
    QVERIFY(data.rangesSnapshot().isEmpty());
    QCOMPARE(data.valueRange(), CWideDataViewData::Range(0, 0));
    QCOMPARE(data.currentGraphRect(), QRect());
    QVERIFY(data.cacheSnapshot().isNull());
    QVERIFY(data.yTicksSnapshot().isEmpty());
    QVERIFY(data.gridXSnapshot().isEmpty());
    QVERIFY(data.registeredIds().isEmpty());
    QVERIFY(!data.isOutputHidden(QStringLiteral("A")));
}

// Bar 120 is minute 570 + 120 = 690, the end of the morning; bar 121 jumps to 781, and bar 240 is
// 781 + 119 = 900. An index past the day is held at the close, but a negative one gives midnight,
// not the open.
void TestCatalogue::barSlotTimes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QTime>("time");
    QTest::newRow("first bar") << 0 << QTime(9, 30);
    QTest::newRow("last morning bar") << 120 << QTime(11, 30);
    QTest::newRow("first afternoon bar") << 121 << QTime(13, 1);
    QTest::newRow("close") << 240 << QTime(15, 0);
    QTest::newRow("beyond the day holds the close") << 500 << QTime(15, 0);
    QTest::newRow("negative") << -1 << QTime(0, 0);
}

void TestCatalogue::barSlotTimes()
{
    QFETCH(int, index);
    QFETCH(QTime, time);
    CWideDataViewData data(0, nullptr);
    const QDateTime t = data.timeAtIndex(index);
    QCOMPARE(t.time(), time);
    // The exchange's date, which is not the PC's from 16:00 UTC on.
    QCOMPARE(t.date(), UF::ExchangeTime::today());
}

void TestCatalogue::typeOutsideCatalogueRequestsNothing()
{
    Services services;
    auto data = makeData(8, nullptr);
    data->request();
    // The subscription is still made, with no parameters, and no id is registered for it.
    QCOMPARE(services.formulas.requestCount(), 1);
    QVERIFY(services.formulas.subscription(0).params.isEmpty());
    QVERIFY(data->registeredIds().isEmpty());
}

void TestCatalogue::destructorWithdrawsRemainingIds()
{
    Services services;
    services.formulas.setReleaseOnUnrequest(true);
    QString id;
    {
        // The inner scope drops the test's pointer, yet no batch is withdrawn until
        // releaseCallbacks() lets go of the last owner. Only then does the destructor run and
        // withdraw the id, in a single batch.
        auto data = makeData(4, nullptr);
        id = requestOne(services, data);
        QVERIFY(!id.isEmpty());
        // The service's callbacks keep the object alive after the panel's pointer goes.
    }
    QVERIFY(services.formulas.unrequestBatches().isEmpty());
    services.formulas.releaseCallbacks();
    QCOMPARE(services.formulas.unrequestBatches(), QVector<QVector<QString>>{{id}});
}

void TestCatalogue::requestWithoutOwnerRegistersThenThrows()
{
    Services services;
    // On the stack no shared pointer owns the object, so taking one from it throws bad_weak_ptr.
    // The id is registered before that point and the service is called after it: one id remains,
    // with no request behind it.
    CWideDataViewData data(4, nullptr);
    data.setCode(QStringLiteral("SH000300"));
    QVERIFY_EXCEPTION_THROWN(data.request(), boost::bad_weak_ptr);
    QCOMPARE(data.registeredIds().size(), 1);
    QCOMPARE(services.formulas.requestCount(), 0);
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
