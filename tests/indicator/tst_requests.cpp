// SPDX-License-Identifier: MIT
// Building, registering, logging, subscribing and withdrawing requests.
#include "IndicatorTestSupport.h"
#include "IndicatorUtils.h"
#include "LogCapture.h"

#include <QtTest>

#include <chrono>
#include <future>
#include <thread>

using namespace IndicatorTest;
using QV::CWideDataViewData;

namespace {
using Params = QMap<QString, QString>;
using Codes = QVector<QString>;

// A store that answers one given formula for any name.
class OneFormulaStore : public CFormulaOperateManager
{
public:
    // Copies the detail, so the store stays valid after the caller's temporary formula(...) is
    // gone.
    explicit OneFormulaStore(const CFormulaDetail& d) : detail(std::make_shared<CFormulaDetail>(d)) {}
    // Ignores the name asked for. A row can therefore give panel type 1 the formula
    // "widedatatest2", and the record must follow the detail's own name.
    std::shared_ptr<CFormulaDetail> getFormula(QString) override { return detail; }
    bool genLuaFormula(QString, QString) override { return true; }
    std::shared_ptr<CFormulaDetail> detail;
};

// A service that checks, from another thread, that the data object's mutex
// is free while it is called.
class ProbingFormulaManager : public FakeFormulaManager
{
public:
    void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback& instant) override
    {
        // Probes before forwarding, while the data object is still inside its call to the service.
        // A mutex held across that call is still held here.
        probe();
        FakeFormulaManager::requestFormulas(params, history, instant);
    }
    void unrequestFormulas(QVector<QString> ids) override
    {
        probe();
        FakeFormulaManager::unrequestFormulas(ids);
    }
    // Calls registeredIds() on a second thread and waits up to 10 seconds for it to finish. The
    // second thread matters: on the calling thread, a recursive mutex that was held would look
    // free.
    void probe()
    {
        std::promise<void> done;
        std::future<void> f = done.get_future();
        std::thread t([this, &done] {
            target->registeredIds(); // takes the mutex
            done.set_value();
        });
        // Bounded so that a held mutex fails the test instead of hanging it.
        if (f.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            ++freeCalls;
        else
            ++blockedCalls;
        t.detach();
        f.wait_for(std::chrono::seconds(0));
        pending.push_back(std::move(f));
    }
    // Must be set before the first request, because probe() dereferences it without a null check.
    CWideDataViewData* target = nullptr;
    int freeCalls = 0;
    int blockedCalls = 0;
    std::vector<std::future<void>> pending;
};

// The source is "src:" plus the name, so a test can tell whether a record carries the source text
// or a path built from the name. Names and defaults may differ in length, which is how the rows
// get parameters without a default.
CFormulaDetail formula(const QString& name, int kind, const QStringList& numberNames = {},
                       const QVector<double>& numberDefaults = {}, const QStringList& textNames = {},
                       const QStringList& textDefaults = {})
{
    CFormulaDetail d;
    d.name = name;
    d.source = QStringLiteral("src:") + name;
    d.kind = kind;
    d.numberParamNames = numberNames;
    d.numberDefaults = numberDefaults;
    d.textParamNames = textNames;
    d.textDefaults = textDefaults;
    return d;
}

// Converts to QString so that the codes compare directly with the expected column of type Codes.
Codes codesOf(const std::vector<std::string>& codes)
{
    Codes out;
    for (const std::string& c : codes)
        out.append(QString::fromStdString(c));
    return out;
}
} // namespace

// Needed to hold a CFormulaDetail in a test data column. The macro specialises a Qt template, so
// it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(CFormulaDetail)

class TestRequests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test pairs a slot with the one of the same name plus _data, and runs the test once per
    // row. Renaming one without the other breaks the pair.
    void recordFields_data();
    void recordFields();
    void dataDemandAtDayEnd_data();
    void dataDemandAtDayEnd();
    void logLinePerRecord();
    void callbacksKeepObjectAndDeliver();
    void serviceCalledWithoutMutex();
    void unknownFormulaSkippedSilently();
    void unsafePythonNameSkipped_data();
    void unsafePythonNameSkipped();
    void unRequestCases_data();
    void unRequestCases();
    void clearResultsKeepsRange();
};

void TestRequests::initTestCase()
{
    UF::setPythonDir(QStringLiteral("C:\\py"));
}

// Values in a row are matched to columns by position, so a new column needs a value at the same
// place in every row.
void TestRequests::recordFields_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("code");
    QTest::addColumn<CFormulaDetail>("detail");
    QTest::addColumn<QString>("market");
    QTest::addColumn<QString>("recordCode");
    QTest::addColumn<QString>("formulaText");
    QTest::addColumn<Params>("params");
    QTest::addColumn<Codes>("extraCodes");

    const QString fund = QV::panelFormulaName(4);
    const QString bull = QV::panelFormulaName(5);
    QTest::newRow("plain formula, known instrument")
        << 4 << "SH000300" << formula(fund, 0) << "SH" << "000300" << ("src:" + fund) << Params() << Codes();
    QTest::newRow("unknown instrument made from the code")
        << 4 << "XYZ" << formula(fund, 0) << "XYZ" << "XYZ" << ("src:" + fund) << Params() << Codes();
    // Type 5 puts SH000001 in the record whatever the selector holds. The selector's SH399006
    // travels in extraCodes instead.
    QTest::newRow("bull/bear asks SH000001 and carries the selector code")
        << 5 << "SH399006" << formula(bull, 0) << "SH" << "000001" << ("src:" + bull) << Params() << Codes{"SH399006"};
    // Same panel with kind 1: the formula becomes a file path and extraCodes stays empty.
    QTest::newRow("bull/bear python formula carries no further code")
        << 5 << "SH399006" << formula(bull, 1) << "SH" << "000001" << (QStringLiteral("C:\\py\\") + bull + ".py")
        << Params() << Codes();
    // The file name is upper-cased. N takes its default 5, while M has no default at its index and
    // becomes "0".
    QTest::newRow("python lower-case name, short defaults")
        << 1 << "SH000300" << formula("widedatatest2", 1, {"N", "M"}, {5}) << "SH" << "000300"
        << "C:\\py\\WIDEDATATEST2.py" << Params{{"N", "5"}, {"M", "0"}} << Codes();
    // N is both numeric with 2.0 and text with "abc", and the text value wins. S has no text
    // default, so it becomes "0" too.
    QTest::newRow("text parameter overrides a numeric one")
        << 1 << "SH000300" << formula("widedatatest2", 1, {"N"}, {2.0}, {"N", "S"}, {"abc"}) << "SH" << "000300"
        << "C:\\py\\WIDEDATATEST2.py" << Params{{"N", "abc"}, {"S", "0"}} << Codes();
    // 0.1 has no exact binary form, so 17 significant digits show 0.10000000000000001. -2.5 is
    // exact and stays short.
    QTest::newRow("0.1 as its 17-digit text, negatives and non-finite")
        << 1 << "SH000300"
        << formula("widedatatest2", 1, {"A", "B", "C"}, {0.1, -2.5, std::numeric_limits<double>::infinity()}) << "SH"
        << "000300" << "C:\\py\\WIDEDATATEST2.py" << Params{{"A", "0.10000000000000001"}, {"B", "-2.5"}, {"C", "inf"}}
        << Codes();
}

void TestRequests::recordFields()
{
    QFETCH(int, type);
    QFETCH(QString, code);
    QFETCH(CFormulaDetail, detail);
    QFETCH(QString, market);
    QFETCH(QString, recordCode);
    QFETCH(QString, formulaText);
    QFETCH(Params, params);
    QFETCH(Codes, extraCodes);

    Services services;
    OneFormulaStore store(detail);
    // Declared after services so that this store is the one in use during the request, and after
    // store so that the slot is destroyed before the object it points to.
    ScopedService<CFormulaOperateManager> storeSlot(&store);
    auto data = makeData(type, nullptr, code);
    data->request();

    QCOMPARE(services.formulas.requestCount(), 1);
    // A local copy of the records, which keeps the reference r valid for the rest of the test.
    const QVector<CFormulaParam> records = services.formulas.subscription(0).params;
    QCOMPARE(records.size(), 1);
    const CFormulaParam& r = records.first();
    // The trading day is in seconds and the record's times are in milliseconds. The cast comes
    // before the multiplication, so the product is computed in 64 bits.
    const qint64 dayMs = qint64(services.stocks.lastTradingDay) * 1000;
    QCOMPARE(r.reserved0, 0);
    QCOMPARE(r.reserved1, 1);
    QCOMPARE(r.market, market);
    QCOMPARE(r.code, recordCode);
    QCOMPARE(r.period, qint64(60000));
    QCOMPARE(r.formula, formulaText);
    QCOMPARE(r.startTime, dayMs + services.stocks.startOffsetMs);
    QCOMPARE(r.startReserved, qint64(0));
    QCOMPARE(r.endTime, dayMs + services.stocks.endOffsetMs);
    QCOMPARE(r.endReserved, qint64(0));
    QCOMPARE(r.barCount, 2147483647);
    QCOMPARE(r.barCountFlag, true);
    QCOMPARE(r.dataDemand, 3);
    QVERIFY(!r.requestId.empty());
    QCOMPARE(r.requestReserved, 0);
    QCOMPARE(r.formulaKind, detail.kind);
    QCOMPARE(r.params, params);
    QCOMPARE(r.level, 0);
    QCOMPARE(codesOf(r.extraCodes), extraCodes);
    // Fixes the order as well as the set of calls: the instrument gives the market, the market
    // gives the trading day, and the day gives the start and end times. The instrument is looked
    // up by the selector's code, even for type 5.
    QCOMPARE(services.stocks.calls(),
             QStringList({"getInstrumentDetail:" + code, "getLastTradingDay:" + market,
                          QStringLiteral("getStartEndTime:%1").arg(services.stocks.lastTradingDay)}));

    // The id is registered under the panel's code and the formula's own name.
    const QString id = QString::fromStdString(r.requestId);
    QCOMPARE(data->registeredIds(), QVector<QString>{id});
    // A non-zero return shows that the id was recognised. The merged result then appears under the
    // selector's code, so type 5 gives SH399006 here although its record asks for 000001.
    QVERIFY(data->mergeHistory(id, meta({"A"}), result({{1, 2}}), true) != 0);
    QCOMPARE(data->resultsSnapshot().keys(), QList<CFormulaKey>{CFormulaKey(code, detail.name)});
}

void TestRequests::dataDemandAtDayEnd_data()
{
    QTest::addColumn<qint64>("endOffset");
    QTest::addColumn<int>("demand");
    // The end time is day x 1000 plus the offset. The demand is 3 only when the end lies beyond
    // day x 1000, so offsets -1 and 0 give 1, and offset 1 gives 3.
    QTest::newRow("end before the day") << qint64(-1) << 1;
    QTest::newRow("end exactly day x 1000") << qint64(0) << 1;
    QTest::newRow("end after") << qint64(1) << 3;
}

void TestRequests::dataDemandAtDayEnd()
{
    QFETCH(qint64, endOffset);
    QFETCH(int, demand);
    Services services;
    // Has to be set before request(), which reads the times while it builds the record.
    services.stocks.endOffsetMs = endOffset;
    auto data = makeData(4, nullptr);
    data->request();
    QCOMPARE(services.formulas.subscription(0).params.first().dataDemand, demand);
}

void TestRequests::logLinePerRecord()
{
    Services services;
    LogCapture capture;
    auto data = makeData(5, nullptr, QStringLiteral("SH399006"));
    data->request();
    const CFormulaParam r = services.formulas.subscription(0).params.first();

    const QVector<CapturedLine> lines = capture.lines();
    QCOMPARE(lines.size(), 1);
    // The key is the record's market and code, SH000001, not the selector's SH399006. The first
    // field is the object's address as a signed decimal number.
    const QString expected =
        QStringLiteral("[%1] [QV::CWideDataViewData::request] mainID:0,requstID:%2, range:%3 - %4, "
                       "key:SH000001,period:60000,dataDemand:3,level:0")
            .arg(static_cast<long long>(reinterpret_cast<intptr_t>(data.get())))
            .arg(QString::fromStdString(r.requestId))
            .arg(millisecondsToTime(r.startTime))
            .arg(millisecondsToTime(r.endTime));
    QCOMPARE(QString::fromStdString(lines[0].message), expected);
    QCOMPARE(lines[0].level, 20000);
    QCOMPARE(QString::fromStdString(lines[0].functionName), QStringLiteral("request"));
    // Compares the end only, since the directory part depends on where the build runs.
    QVERIFY(QString::fromStdString(lines[0].fileName).endsWith(QLatin1String("CWideDataViewDataRequest.cpp")));
}

void TestRequests::callbacksKeepObjectAndDeliver()
{
    Services services;
    auto data = makeData(4, nullptr);
    const QString id = requestOne(services, data);
    // Each callback owns a share of the object, so it outlives a panel that lets go while an
    // answer is still due.
    QCOMPARE(data.use_count(), 3L); // the panel's and one per callback

    QVERIFY(services.formulas.deliverHistory(id, meta({"A"}), result({{1, 2}})));
    QCOMPARE(data->maxBarCount(), 2);
    // History filled bars 0 and 1, so a value at the time of bar 2 adds a third bar instead of
    // replacing one.
    QVERIFY(services.formulas.deliverInstant(id, 1, bar(timeOfBar(2), {3})));
    QCOMPARE(data->maxBarCount(), 3);

    // Back to one owner once the callbacks are dropped, so nothing else keeps the object alive.
    services.formulas.releaseCallbacks();
    QCOMPARE(data.use_count(), 1L);
}

void TestRequests::serviceCalledWithoutMutex()
{
    ProbingFormulaManager probing;
    Services services;
    ScopedService<CFormulaManager> slot(&probing);
    auto data = makeData(4, nullptr);
    probing.target = data.get();
    data->request();
    data->unRequest();
    QCOMPARE(probing.blockedCalls, 0);
    // One probe from request() and one from unRequest(). Checking the count also catches a service
    // call that was never made.
    QCOMPARE(probing.freeCalls, 2);
    for (auto& f : probing.pending)
        f.wait();
}

void TestRequests::unknownFormulaSkippedSilently()
{
    Services services;
    FakeFormulaOperateManager empty;
    ScopedService<CFormulaOperateManager> slot(&empty);
    LogCapture capture;
    auto data = makeData(4, nullptr);
    data->request();
    // The service is still called when no formula is found, but with an empty list. No id is
    // registered and no line is logged.
    QCOMPARE(services.formulas.requestCount(), 1);
    QVERIFY(services.formulas.subscription(0).params.isEmpty());
    QVERIFY(data->registeredIds().isEmpty());
    QVERIFY(capture.lines().isEmpty());
    QCOMPARE(empty.calls(), QStringList{"getFormula:" + QV::panelFormulaName(4)});
}

// Python names become part of a file path, so separators, colons, double dots and control
// characters cause a skip. The NUL row passes its length because the text would otherwise end at
// the NUL: seven characters of 3 bytes, the NUL and the x make 23 bytes.
void TestRequests::unsafePythonNameSkipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("skipped");
    QTest::addColumn<QString>("logged");
    QTest::newRow("slash") << "../evil" << true << "../evil";
    QTest::newRow("forward slash only") << "a/b" << true << "a/b";
    QTest::newRow("backslash") << "a\\b" << true << "a\\b";
    QTest::newRow("drive colon") << "c:evil" << true << "c:evil";
    QTest::newRow("dot dot") << "x..y" << true << "x..y";
    QTest::newRow("single dot is fine") << "a.b" << false << "";
    // As a C string the path would end at the NUL, without ".py".
    QTest::newRow("embedded NUL") << QString::fromUtf8("全市场资金流向\0x", 23) << true
                                  << QString::fromUtf8("全市场资金流向\\u0000x");
    QTest::newRow("newline") << "a\nb" << true << "a\\u000ab";
    QTest::newRow("unit separator") << "a\x1f" << true << "a\\u001f";
    QTest::newRow("delete") << "a\x7f" << true << "a\\u007f";
    // Space is 0x20, directly above the last rejected low control character, 0x1f.
    QTest::newRow("space is fine") << "a b" << false << "";
}

void TestRequests::unsafePythonNameSkipped()
{
    QFETCH(QString, name);
    QFETCH(bool, skipped);
    QFETCH(QString, logged);
    Services services;
    OneFormulaStore store(formula(name, 1));
    ScopedService<CFormulaOperateManager> slot(&store);
    LogCapture capture;
    auto data = makeData(4, nullptr);
    data->request();

    QCOMPARE(services.formulas.requestCount(), 1);
    const QVector<CFormulaParam> records = services.formulas.subscription(0).params;
    const QVector<CapturedLine> lines = capture.lines();
    // One line either way: the skip message from buildParams, or the usual line from request()
    // when a record was built.
    QCOMPARE(lines.size(), 1);
    if (skipped) {
        QVERIFY(records.isEmpty());
        QVERIFY(data->registeredIds().isEmpty());
        const QString expected = QStringLiteral("[%1] [QV::CWideDataViewData::buildParams] mainID:9999, python formula "
                                                "skipped, unsafe name:%2")
                                     .arg(static_cast<long long>(reinterpret_cast<intptr_t>(data.get())))
                                     .arg(logged);
        QCOMPARE(QString::fromStdString(lines[0].message), expected);
    } else {
        QCOMPARE(records.size(), 1);
        // The whole name is upper-cased before .py is added, so a.b gives A.B.py.
        QCOMPARE(records[0].formula, QStringLiteral("C:\\py\\%1.py").arg(name.toUpper()));
        QCOMPARE(QString::fromStdString(lines[0].functionName), QStringLiteral("request"));
    }
}

void TestRequests::unRequestCases_data()
{
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("unrequests");
    // Holds one entry per expected batch, giving the number of ids in it.
    QTest::addColumn<QVector<int>>("batchSizes");
    QTest::newRow("before any request") << 0 << 1 << QVector<int>();
    // The first call empties the registered ids, so the second finds nothing and sends no batch.
    QTest::newRow("twice in a row") << 1 << 2 << QVector<int>{1};
    // Both requests use the same code and formula. Neither id may replace the other, and one call
    // withdraws both in a single batch.
    QTest::newRow("two requests, two ids under one key") << 2 << 1 << QVector<int>{2};
}

void TestRequests::unRequestCases()
{
    QFETCH(int, requests);
    QFETCH(int, unrequests);
    QFETCH(QVector<int>, batchSizes);
    Services services;
    auto data = makeData(4, nullptr);
    QVector<QString> ids;
    for (int i = 0; i < requests; ++i)
        ids.append(requestOne(services, data));
    QCOMPARE(data->registeredIds(), ids);
    for (int i = 0; i < unrequests; ++i)
        data->unRequest();

    const QVector<QVector<QString>> batches = services.formulas.unrequestBatches();
    // Checked first because the loop below indexes batchSizes by batch number.
    QCOMPARE(batches.size(), batchSizes.size());
    for (int i = 0; i < batches.size(); ++i)
        QCOMPARE(batches[i].size(), batchSizes[i]);
    if (!batches.isEmpty())
        QCOMPARE(batches.first(), ids);
    QVERIFY(data->registeredIds().isEmpty());
    // Withdrawal goes through the list call even for a single id.
    QVERIFY(services.formulas.singleUnrequests().isEmpty());
}

void TestRequests::clearResultsKeepsRange()
{
    Services services;
    auto data = makeData(4, nullptr);
    const QString id = requestOne(services, data);
    data->mergeHistory(id, meta({"A"}), result({{1, 5}}), true);
    // The values 1 and 5 give a range written with the highest first.
    QCOMPARE(data->valueRange(), CWideDataViewData::Range(5, 1));
    data->clearResults();
    QVERIFY(data->resultsSnapshot().isEmpty());
    QVERIFY(data->rangesSnapshot().isEmpty());
    // Clearing drops the results and the stored ranges, but the overall value range keeps its last
    // state.
    QCOMPARE(data->valueRange(), CWideDataViewData::Range(5, 1));
}

QTEST_MAIN(TestRequests)
#include "tst_requests.moc"
