// SPDX-License-Identifier: MIT
// minimal-host: the dashboard on four small services of its own (docs/integrating.md).
// A closed trading day of a four-stock market, each catalogue formula answered with the series its
// panel expects. --screenshot FILE renders offscreen and exits; --log FILE writes the dashboard's
// log lines there ("-": standard error), else they are switched off.
#include <widedataview/CFormulaManager.h>
#include <widedataview/CFormulaOperateManager.h>
#include <widedataview/CMarketDataSource.h>
#include <widedataview/CSingletonT.h>
#include <widedataview/CStockManager.h>
#include <widedataview/CWideDataView.h>
#include <widedataview/WideDataViewVersion.h>
#include <QApplication>
#include <QDateTime>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <log4cxx/consoleappender.h>
#include <log4cxx/fileappender.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>

namespace {
const QTimeZone china("Asia/Shanghai");
const QDate tradingDay(2026, 2, 24), previousDay(2026, 2, 23);
constexpr int barCount = 241; // 9:30-11:30 and 13:01-15:00, one bar a minute
constexpr int dataLimitMs = 60000; // a screenshot run gives up after this
struct Stock { const char* market; const char* code; double preClose; double swing; };
const Stock market[] = {{"SH", "600000", 10.0, 0.04}, {"SH", "600519", 1500.0, -0.03},
                        {"SZ", "000001", 12.0, 0.05}, {"SZ", "300750", 200.0, -0.08}};

double price(const Stock& s, int bar) { return s.preClose * (1 + s.swing * std::sin(bar / 50.0 + s.preClose)); }
double change(const Stock& s, int bar) { return (price(s, bar) / s.preClose - 1) * 100; }
// Sums f over the stocks of one market ("" for both).
double sumOver(const char* only, const std::function<double(const Stock&)>& f)
{
    double sum = 0;
    for (const Stock& s : market)
        if (!*only || qstrcmp(only, s.market) == 0)
            sum += f(s);
    return sum;
}
qint64 msAt(QDate day, QTime time) { return QDateTime(day, time, china).toMSecsSinceEpoch(); }
qint64 barTime(int bar) { return msAt(tradingDay, QTime(9, 30).addSecs(60 * (bar <= 120 ? bar : bar + 90))); }

// Runs jobs on a thread of its own; joined when the owner ends.
struct Worker {
    QThread thread;
    QObject context;
    Worker() { context.moveToThread(&thread), thread.start(); }
    ~Worker() { thread.quit(), thread.wait(); }
    template <typename F> void post(F job) { QMetaObject::invokeMethod(&context, std::move(job)); }
};

// The formula store: every catalogue name, with the name as the text the service runs.
class Store : public CFormulaOperateManager
{
public:
    std::shared_ptr<CFormulaDetail> getFormula(QString name) override
    {
        static const QStringList names = {QStringLiteral("规模风向标"), QStringLiteral("widedatatest2"),
                                          QStringLiteral("强势股持续热度"), QStringLiteral("涨停家数变化"),
                                          QStringLiteral("全市场资金流向"), QStringLiteral("多空对比"),
                                          QStringLiteral("陆港通监控"), QStringLiteral("沪深港通监控")};
        return names.contains(name) ? std::make_shared<CFormulaDetail>(CFormulaDetail{name, name}) : nullptr;
    }
    bool genLuaFormula(QString, QString) override { return true; }
};

// One output of a formula: its legend name, its style and its value at a bar.
struct Output { const char* name; int style; std::function<double(int bar)> value; };
enum Style { Line = 0, ColorStick = 2, VolStick = 10 };

// What each catalogue formula computes from the tiny market (docs/integrating.md, section 4).
const std::map<QString, std::vector<Output>>& catalogue()
{
    const auto count = [](int bar, bool rising) {
        return sumOver("", [=](const Stock& s) { return (rising ? change(s, bar) > 0 : change(s, bar) < 0) ? 1.0 : 0.0; });
    };
    const auto flow = [](const char* only, double scale) {
        return [=](int bar) { return scale * sumOver(only, [=](const Stock& s) { return change(s, bar) * s.preClose / 100; }); };
    };
    static const std::map<QString, std::vector<Output>> formulas = {
        {QStringLiteral("规模风向标"), {{"大盘", Line, [](int b) { return change(market[1], b); }},
                                         {"中盘", Line, [](int b) { return change(market[3], b); }},
                                         {"小盘", Line, [](int b) { return (change(market[0], b) + change(market[2], b)) / 2; }}}},
        {QStringLiteral("widedatatest2"), {{"平均涨跌幅", Line, [](int b) { return sumOver("", [=](const Stock& s) { return change(s, b); }) / 4; }}}},
        {QStringLiteral("强势股持续热度"), {{"昨日涨停", Line, [](int b) { return change(market[2], b); }},
                                             {"昨日跌停", Line, [](int b) { return change(market[3], b); }},
                                             {"溢价差", ColorStick, [](int b) { return change(market[2], b) - change(market[3], b); }}}},
        {QStringLiteral("涨停家数变化"), {{"上涨家数", Line, [=](int b) { return count(b, true); }},
                                           {"下跌家数", Line, [=](int b) { return count(b, false); }},
                                           {"涨幅超5%", VolStick, [](int b) { return sumOver("", [=](const Stock& s) { return change(s, b) >= 5 ? 1.0 : 0.0; }); }},
                                           {"跌幅超5%", VolStick, [](int b) { return sumOver("", [=](const Stock& s) { return change(s, b) <= -5 ? 1.0 : 0.0; }); }}}},
        {QStringLiteral("全市场资金流向"), {{"主力净流入", Line, flow("", 1.0)}, {"散户净流入", Line, flow("", -0.6)}}},
        {QStringLiteral("多空对比"), {{"多方", Line, [=](int b) { return 25 * count(b, true); }},
                                       {"空方", Line, [=](int b) { return 25 * count(b, false); }},
                                       {"多空差", ColorStick, [=](int b) { return 25 * (count(b, true) - count(b, false)); }}}},
        {QStringLiteral("陆港通监控"), {{"沪股通", Line, flow("SH", 0.2)}, {"深股通", Line, flow("SZ", 0.2)}, {"北向合计", Line, flow("", 0.2)}}},
        {QStringLiteral("沪深港通监控"), {{"港股通(沪)", Line, flow("SH", -0.1)}, {"港股通(深)", Line, flow("SZ", -0.1)}, {"南向合计", Line, flow("", -0.1)}}},
    };
    return formulas;
}

// The formula service: the day's history of each requested formula, answered by its name.
class Formulas : public CFormulaManager
{
public:
    void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback&) override
    {
        for (const CFormulaParam& p : params) {
            const QString id = QString::fromStdString(p.requestId);
            const auto found = catalogue().find(p.formula); // the source text, here the formula's name
            if (found == catalogue().end())
                continue;
            const std::vector<Output>* outputs = &found->second;
            // true: this history extends what the panel holds (a closed day sends one and no more).
            worker.post([history, id, outputs] { history(meta(*outputs), result(*outputs), id, 0, QString(), true); });
        }
    }
    void unrequestFormulas(QVector<QString>) override {} // a closed day: nothing stays subscribed
    void unrequestFormula(QString) override {}
private:
    static std::shared_ptr<RPCFormulaMetaResult> meta(const std::vector<Output>& outputs)
    {
        // Output i reads data column i; the module sets the colours from the theme.
        auto m = std::make_shared<RPCFormulaMetaResult>();
        for (int i = 0; i < int(outputs.size()); ++i) {
            m->outputs.append({QString::fromUtf8(outputs[i].name), outputs[i].style, {i}});
            m->colors.append(0), m->flags.append(1);
        }
        return m;
    }
    static std::shared_ptr<RPCFormulaResult> result(const std::vector<Output>& outputs)
    {
        auto r = std::make_shared<RPCFormulaResult>();
        r->values.resize(int(outputs.size()));
        for (int i = 0; i < int(outputs.size()); ++i)
            r->columnKinds.append(0), r->columnSeries.append(i);
        for (int bar = 0; bar < barCount; ++bar) {
            r->times.append(barTime(bar)), r->barFlags.append(1);
            for (int i = 0; i < int(outputs.size()); ++i)
                r->values[i].append(outputs[i].value(bar));
        }
        return r;
    }
    Worker worker;
};

// The calendar: one trading day, China Standard Time.
class Calendar : public CStockManager
{
public:
    int getLastTradingDay(const QString&) override { return int(msAt(tradingDay, QTime(0, 0)) / 1000); }
    std::pair<qint64, qint64> getStartEndTime(std::shared_ptr<CInstrumentDetail>, int& day) override
    {
        const QDate date = QDateTime::fromSecsSinceEpoch(day, china).date();
        return {msAt(date, QTime(9, 30)), msAt(date, QTime(15, 0))}; // one session window, midday break inside
    }
};

// The market-data source: yesterday at noon prices, today at the close.
class Quotes : public UF::CMarketDataSource
{
public:
    long long requestTodayAsync(EProxyType, const TSMetaInfo& meta, const TRegionInfo&, const DataCallback& callback) override
    {
        worker.post([callback, name = meta.market] {
            QuoteMap quotes;
            for (const Stock& s : market)
                if (name == s.market)
                    quotes[s.code].push_back(quote(s, barCount / 2)); // keyed by the bare code
            callback(0, 0, quotes);
        });
        return 0;
    }
    void getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes) override
    {
        for (const Stock& s : market)
            if (markets.count(s.market))
                quotes.emplace_back(std::string(s.code) + "." + s.market, quote(s, barCount - 1));
    }
    long long getMarketLastTradeDate(const std::string&) override { return msAt(tradingDay, QTime(0, 0)); }
    long long getMarketPreviousTradeDate(const std::string&, unsigned n) override { return msAt(n ? previousDay : tradingDay, QTime(0, 0)); }

private:
    static std::shared_ptr<QuoterAllData> quote(const Stock& s, int bar)
    {
        auto q = std::make_shared<QuoterAllData>();
        q->market = s.market, q->code = s.code, q->preClose = s.preClose, q->lastPrice = price(s, bar);
        return q;
    }
    Worker worker;
};
// The dashboard's log lines (logger "KQStdFile") to a file or standard error, or off.
void routeLog(const QString& target)
{
    const log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("KQStdFile");
    if (target.isEmpty()) {
        logger->setLevel(log4cxx::Level::getOff());
        return;
    }
    const log4cxx::LayoutPtr layout = std::make_shared<log4cxx::PatternLayout>(LOG4CXX_STR("%d{HH:mm:ss.SSS} %m%n"));
    if (target == QLatin1String("-"))
        logger->addAppender(std::make_shared<log4cxx::ConsoleAppender>(layout, LOG4CXX_STR("System.err")));
    else
        logger->addAppender(std::make_shared<log4cxx::FileAppender>(layout, target.toStdString(), false));
    logger->setAdditivity(false);
}
} // namespace

int main(int argc, char** argv)
{
    QString screenshot, log;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--screenshot") == 0)
            screenshot = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--log") == 0)
            log = QString::fromLocal8Bit(argv[i + 1]);
    }
    routeLog(log);
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Services outlive the dashboard: installed before it is built, uninstalled after it is gone.
    Store store; Formulas formulas; Calendar calendar; Quotes quotes;
    CSingletonT<CFormulaOperateManager>::setInstance(&store);
    CSingletonT<CFormulaManager>::setInstance(&formulas);
    CSingletonT<CStockManager>::setInstance(&calendar);
    CSingletonT<UF::CMarketDataSource>::setInstance(&quotes);

    int exitCode = 0;
    {
        QV::CWideDataView dashboard;
        dashboard.setWindowTitle(QStringLiteral("minimal-host · WideDataView " WIDEDATAVIEW_VERSION_STRING));
        dashboard.resize(1280, 720);
        dashboard.show();
        dashboard.request();
        if (!screenshot.isEmpty()) {
            // Once every panel holds data (the rise/fall panel: today's figures), let the queued repaints run.
            QObject::connect(&dashboard, &QV::CWideDataView::hasDataChanged, &app, [&](bool ready) {
                if (!ready)
                    return;
                QTimer::singleShot(300, &app, [&] {
                    exitCode = dashboard.grab().save(screenshot) ? 0 : 1;
                    qInfo("minimal-host: %s %s", exitCode ? "could not write" : "wrote", qPrintable(screenshot));
                    app.quit();
                });
            });
            QTimer::singleShot(dataLimitMs, &app, [&] {
                if (dashboard.hasData())
                    return;
                qWarning("minimal-host: the dashboard had no data after %d s", dataLimitMs / 1000);
                exitCode = 2;
                app.quit();
            });
        }
        app.exec();
    }

    CSingletonT<UF::CMarketDataSource>::setInstance(nullptr);
    CSingletonT<CStockManager>::setInstance(nullptr);
    CSingletonT<CFormulaManager>::setInstance(nullptr);
    CSingletonT<CFormulaOperateManager>::setInstance(nullptr);
    return exitCode; // the services end here and join their threads
}
