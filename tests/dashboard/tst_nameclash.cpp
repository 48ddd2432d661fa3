// SPDX-License-Identifier: MIT
// A client that defines functions under the names the host layer's helpers
// carry, linked against the shared libraries as an integrator links them: the
// dashboard still runs on the libraries' own helpers.
#include "CSingletonT.h"
#include "CWideDataView.h"
#include "FakeFormulaManager.h"
#include "FakeFormulaOperateManager.h"
#include "FakeStockManager.h"
#include "LogCapture.h"
#include "ScopedService.h"

#include <QtTest>

#include <string>

// The client's own helpers, with the signatures of the host layer's.
long long millisecondsToTime(long long)
{
    return 42;
}

QString sToQs(const std::string&)
{
    return QStringLiteral("clash");
}

class IdGenerator
{
public:
    static std::string genId(int, const std::string&, const std::string&);
};

std::string IdGenerator::genId(int, const std::string&, const std::string&)
{
    return "clash-id";
}

class TestNameClash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clientFunctionsReplaceNothing();
};

void TestNameClash::clientFunctionsReplaceNothing()
{
    FakeFormulaOperateManager store;
    FakeFormulaManager formulas;
    FakeStockManager stocks; // today is 2026-02-24 in China Standard Time
    store.addPlainFormula(QStringLiteral("规模风向标"));
    stocks.addInstrument(QStringLiteral("SH000300"), "SH", "000300");
    ScopedService<CFormulaOperateManager> storeService(&store);
    ScopedService<CFormulaManager> formulaService(&formulas);
    ScopedService<CStockManager> stockService(&stocks);
    LogCapture log;

    QV::CWideDataView view;
    view.request();

    QVERIFY(formulas.requestCount() > 0);
    const CFormulaParam record = formulas.subscription(0).params.value(0);
    // sToQs reads the instrument's market and code.
    QCOMPARE(record.market, QStringLiteral("SH"));
    QCOMPARE(record.code, QStringLiteral("000300"));
    // IdGenerator::genId numbers the request.
    QVERIFY(!record.requestId.empty());
    QVERIFY(record.requestId != "clash-id");
    // millisecondsToTime writes the window into the request's log line.
    const QVector<QString> lines = log.messages();
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.first().contains(QLatin1String("range:20260224093000 - 20260224150000")), qPrintable(lines.first()));
}

QTEST_MAIN(TestNameClash)
#include "tst_nameclash.moc"
