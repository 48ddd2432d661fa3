// minimal-host: the dashboard on four small services of its own (docs/integrating.md).
// A closed trading day of a four-stock market; --screenshot FILE renders offscreen and exits.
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
#include <atomic>
#include <cmath>

namespace {
const QTimeZone china("Asia/Shanghai");
const QDate tradingDay(2026, 2, 24), previousDay(2026, 2, 23);
constexpr int barCount = 241; // 9:30-11:30 and 13:01-15:00, one bar a minute
constexpr int formulaCount = 8;
struct Stock { const char* market; const char* code; double preClose; double swing; };
const Stock market[] = {{"SH", "600000", 10.0, 0.04}, {"SH", "600519", 1500.0, -0.03},
                        {"SZ", "000001", 12.0, 0.05}, {"SZ", "300750", 200.0, -0.08}};

double price(const Stock& s, int bar) { return s.preClose * (1 + s.swing * std::sin(bar / 50.0 + s.preClose)); }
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
        static const QStringList names = {"规模风向标", "widedatatest2", "强势股持续热度", "涨停家数变化",
                                          "全市场资金流向", "多空对比", "陆港通监控", "沪深港通监控"};
        return names.contains(name) ? std::make_shared<CFormulaDetail>(CFormulaDetail{name, name}) : nullptr;
    }
    bool genLuaFormula(QString, QString) override { return true; }
};

// The formula service: two series of the tiny market for every formula, history only.
class Formulas : public CFormulaManager
{
public:
    std::atomic<int> delivered{0};
    void requestFormulas(QVector<CFormulaParam>& params, const HistoryCallback& history, const InstantCallback&) override
    {
        for (const CFormulaParam& p : params) {
            const QString id = QString::fromStdString(p.requestId);
            worker.post([this, history, id] { history(meta(), result(), id, 0, QString(), true); ++delivered; });
        }
    }
    void unrequestFormulas(QVector<QString>) override {} // a closed day: nothing stays subscribed
    void unrequestFormula(QString) override {}
private:
    static std::shared_ptr<RPCFormulaMetaResult> meta()
    {
        // A line and colour sticks; the module sets the colours from the theme.
        return std::make_shared<RPCFormulaMetaResult>(
            RPCFormulaMetaResult{{{"平均涨跌幅", 0, {0}}, {"涨跌家数差", 2, {1}}}, {0, 0}, {1, 1}});
    }
    static std::shared_ptr<RPCFormulaResult> result()
    {
        auto r = std::make_shared<RPCFormulaResult>();
        r->values.resize(2);
        r->columnKinds = {0, 0}, r->columnSeries = {0, 1};
        for (int bar = 0; bar < barCount; ++bar) {
            double change = 0, balance = 0;
            for (const Stock& s : market) {
                const double c = (price(s, bar) / s.preClose - 1) * 100;
                change += c / std::size(market);
                balance += c > 0 ? 1 : c < 0 ? -1 : 0;
            }
            r->times.append(barTime(bar)), r->barFlags.append(1);
            r->values[0].append(change), r->values[1].append(balance);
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
class Quotes : public CMarketDataSource
{
public:
    std::atomic<int> wholeQuotes{0};
    long long requestTodayAsync(EProxyType, const TSMetaInfo& meta, const TRegionInfo&, const DataCallback& callback) override
    {
        worker.post([callback, name = meta.market] {
            QuoteMap quotes;
            for (const Stock& s : market)
                if (name == s.market)
                    quotes[s.code].push_back(quote(s, barCount / 2));
            callback(0, 0, quotes);
        });
        return 0;
    }
    void getWholeQuoter(const MarketCodes& markets, WholeQuote& quotes) override
    {
        for (const Stock& s : market)
            if (markets.count(s.market))
                quotes.emplace_back(std::string(s.code) + "." + s.market, quote(s, barCount - 1));
        ++wholeQuotes;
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
} // namespace

int main(int argc, char** argv)
{
    QString screenshot;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--screenshot") == 0)
            screenshot = QString::fromLocal8Bit(argv[i + 1]);
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Services outlive the dashboard: installed before it is built, uninstalled after it is gone.
    Store store; Formulas formulas; Calendar calendar; Quotes quotes;
    CSingletonT<CFormulaOperateManager>::setInstance(&store);
    CSingletonT<CFormulaManager>::setInstance(&formulas);
    CSingletonT<CStockManager>::setInstance(&calendar);
    CSingletonT<CMarketDataSource>::setInstance(&quotes);

    int exitCode = 0;
    {
        QV::CWideDataView dashboard;
        dashboard.setWindowTitle(QStringLiteral("minimal-host · WideDataView " WIDEDATAVIEW_VERSION_STRING));
        dashboard.resize(1280, 720);
        dashboard.show();
        dashboard.request();
        QTimer poll;
        if (!screenshot.isEmpty()) {
            // Once every history and the first whole-market quote are in, let the queued repaints run.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (formulas.delivered < formulaCount || quotes.wholeQuotes < 1)
                    return;
                poll.stop();
                QTimer::singleShot(300, [&] {
                    exitCode = dashboard.grab().save(screenshot) ? 0 : 1;
                    qInfo("minimal-host: %s %s", exitCode ? "could not write" : "wrote", qPrintable(screenshot));
                    app.quit();
                });
            });
            poll.start(50);
        }
        app.exec();
    }

    CSingletonT<CMarketDataSource>::setInstance(nullptr);
    CSingletonT<CStockManager>::setInstance(nullptr);
    CSingletonT<CFormulaManager>::setInstance(nullptr);
    CSingletonT<CFormulaOperateManager>::setInstance(nullptr);
    return exitCode; // the services end here and join their threads
}
