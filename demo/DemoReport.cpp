/*
 * Runs a dashboard until its rise/fall figures have settled, then prints both days to standard
 * output as JSON or text. run() holds the market data back while it builds the dashboard and
 * connects to it, releases it, and waits for a quiet spell. The figures then go through
 * dayObject() or dayText(), which walk the groups of a day in the same way. Both get their stock
 * lists from stockBuckets(), so the two formats show the same stocks in the same order.
 */
#include "DemoReport.h"

#include "DemoWait.h"

#include "SimHost.h"
#include "SimMarketDataSource.h"

#include "CWideDataView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLatin1String>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {
// dayText() uses this as the bound for countNames, so a count added to the module needs a name
// there too.
constexpr int countCount = QV::RiseDown::CountTotal;
// Indexed by the group number of the figures, so the order must follow that numbering from 0.
const char* const groupNames[] = {"沪深A股", "上证A股", "深证A股", "中小板", "创业板", "沪深300"};
const char* const countNames[] = {"涨", "涨停", "跌", "跌停", "平", "停牌", "最大柱"};
} // namespace

// Both arguments are kept as references and have to outlive this object.
DemoReport::DemoReport(SimHost& host, const DemoOptions& options)
    : m_host(host)
    , m_options(options)
{
}

int DemoReport::run()
{
    // The previous-day answers wait until we listen.
    m_host.marketData().holdDeliveries(true);
    QV::CWideDataView dashboard;
    dashboard.resize(m_options.size);
    // Started before any signal, since elapsed() has no defined result on a timer that was never
    // started.
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    bool anyToday = false;
    // Figures of either day restart the quiet time, but only today's set `anyToday`. The lambda
    // refers to locals of run(), which is fine as the dashboard does not outlive the call.
    QObject::connect(&dashboard, &QV::CWideDataView::riseDownFiguresChanged, &dashboard, [&](bool isYesterday, int) {
        anyToday |= !isYesterday;
        sinceUpdate.restart();
    });
    m_host.marketData().holdDeliveries(false);
    dashboard.show();

    // Results travel queued: wait until both previous-day answers are in and
    // nothing has arrived for a while after that.
    QElapsedTimer sinceAnswered;
    // Both timers must have run for quietMs. With the second answer in at 1000 ms and the last
    // figures at 1300 ms, the wait ends at about 1900 ms, provided that today's figures were among
    // them.
    const bool done = DemoWait::until(waitLimitMs, [&] {
        if (!sinceAnswered.isValid() && m_host.marketData().deliveredCount() >= 2)
            sinceAnswered.start();
        return anyToday && sinceAnswered.isValid() && sinceAnswered.elapsed() >= quietMs && sinceUpdate.elapsed() >= quietMs;
    });
    // A timeout is no failure: what is there gets printed and the exit code stays 0. The warning
    // goes to standard error, so that the JSON on standard output can still be parsed.
    if (!done)
        std::fprintf(stderr, "widedata-demo: the rise/fall statistics did not complete in time; printing what arrived\n");

    const QV::RiseDownDay today = dashboard.riseDownFigures(false);
    const QV::RiseDownDay yesterday = dashboard.riseDownFigures(true);
    QTextStream out(stdout);
    // Keeps the Chinese names intact whatever the locale's encoding is.
    out.setCodec("UTF-8");
    if (m_options.report == DemoOptions::ReportJson) {
        QJsonObject date;
        date.insert(QStringLiteral("today"), today.date);
        date.insert(QStringLiteral("yesterday"), yesterday.date);
        QJsonObject root;
        root.insert(QStringLiteral("date"), date);
        root.insert(QStringLiteral("hs300Members"), membersText());
        root.insert(QStringLiteral("today"), dayObject(today));
        root.insert(QStringLiteral("yesterday"), dayObject(yesterday));
        out << QJsonDocument(root).toJson(QJsonDocument::Compact) << '\n';
    } else {
        out << QStringLiteral("沪深300 members: ") << membersText() << '\n' << dayText(today) << dayText(yesterday);
    }
    out.flush();
    return 0;
}

// The groups are keyed by number, as text because JSON keys are strings. "limitBoard" and "stocks"
// are left out when there is nothing to tell, so a reader must not expect them.
QJsonObject DemoReport::dayObject(const QV::RiseDownDay& day) const
{
    QJsonObject object;
    for (const QV::RiseDownFigures& figures : day.groups) {
        QJsonArray barArray, countArray;
        for (int value : figures.bars)
            barArray.append(value);
        for (int value : figures.counts)
            countArray.append(value);
        QJsonObject entry;
        entry.insert(QStringLiteral("bars"), barArray);
        entry.insert(QStringLiteral("counts"), countArray);
        if (figures.limitBoard)
            entry.insert(QStringLiteral("limitBoard"), boardObject(figures));
        if (m_options.reportStocks)
            entry.insert(QStringLiteral("stocks"), stocksObject(figures));
        object.insert(QString::number(figures.group), entry);
    }
    return object;
}

// Turns row numbers into stock keys, the bars first and in order, then the named buckets. Missing
// lists or a missing table give empty buckets and no error.
DemoReport::StockBuckets DemoReport::stockBuckets(const QV::RiseDownFigures& figures)
{
    // Sorted keys, so the lists can be compared with an independent count.
    const auto listOf = [&figures](const QV::RiseDownStockLists::Rows& rows) {
        QStringList keys;
        if (figures.table) {
            keys.reserve(int(rows.size()));
            for (int row : rows)
                keys.append(figures.table->key(row));
        }
        keys.sort();
        return keys;
    };
    // Has to live as long as `lists`, which may refer to it.
    const QV::RiseDownStockLists empty;
    const QV::RiseDownStockLists& lists = figures.stocks ? *figures.stocks : empty;
    StockBuckets buckets;
    int bar = 0;
    // The running number and the "bar " prefix are what stocksObject() relies on to tell bars from
    // the named buckets.
    for (const QV::RiseDownStockLists::Rows& rows : lists.bars)
        buckets.append({QStringLiteral("bar %1").arg(bar++), listOf(rows)});
    buckets.append({QStringLiteral("limitUp"), listOf(lists.limitUp())});
    buckets.append({QStringLiteral("limitDown"), listOf(lists.limitDown())});
    buckets.append({QStringLiteral("flat"), listOf(lists.flat)});
    buckets.append({QStringLiteral("suspended"), listOf(lists.suspended)});
    if (figures.limitBoard) {
        buckets.append({QStringLiteral("brokenLimitUp"), listOf(lists.brokenLimitUp)});
        buckets.append({QStringLiteral("openedLimitDown"), listOf(lists.openedLimitDown)});
    }
    return buckets;
}

// The bars lose their names and go into one array, where the position takes over: "bar 3" becomes
// element 3. This holds because stockBuckets() delivers them in ascending order.
QJsonObject DemoReport::stocksObject(const QV::RiseDownFigures& figures)
{
    QJsonArray bars;
    QJsonObject stocks;
    for (const auto& bucket : stockBuckets(figures)) {
        if (bucket.first.startsWith(QLatin1String("bar ")))
            bars.append(QJsonArray::fromStringList(bucket.second));
        else
            stocks.insert(bucket.first, QJsonArray::fromStringList(bucket.second));
    }
    stocks.insert(QStringLiteral("bars"), bars);
    return stocks;
}

// The caller must have checked that limitBoard is set, as it is dereferenced here. A rate of
// 83.333 becomes 833.33, is rounded to 833 and stored as 83.3.
QJsonObject DemoReport::boardObject(const QV::RiseDownFigures& figures)
{
    QJsonObject board;
    board.insert(QStringLiteral("brokenLimitUp"), figures.limitBoard->brokenLimitUp);
    board.insert(QStringLiteral("openedLimitDown"), figures.limitBoard->openedLimitDown);
    // Percent to one decimal; left out when no stock reached the limit-up price.
    if (const std::optional<double> rate = figures.sealRate())
        board.insert(QStringLiteral("sealRate"), std::round(*rate * 10) / 10);
    return board;
}

// Gives the path of the members file, not its contents.
QString DemoReport::membersText() const
{
    return m_options.hs300.isEmpty() ? QStringLiteral("simulated") : m_options.hs300;
}

QString DemoReport::dayText(const QV::RiseDownDay& day) const
{
    QString text;
    QTextStream s(&text);
    s << (day.isYesterday ? "yesterday " : "today ") << day.date << '\n';
    for (const QV::RiseDownFigures& figures : day.groups) {
        // QTextStream reads a plain char string as Latin-1, which would garble the Chinese names;
        // hence fromUtf8().
        s << "  " << figures.group << ' ' << QString::fromUtf8(groupNames[figures.group]) << "\n    bars:";
        for (int value : figures.bars)
            s << ' ' << value;
        s << "\n    counts:";
        for (int c = 0; c < countCount; ++c)
            s << ' ' << QString::fromUtf8(countNames[c]) << ' ' << figures.counts[c];
        s << '\n';
        if (figures.limitBoard) {
            s << QStringLiteral("    board: 炸板 ") << figures.limitBoard->brokenLimitUp << QStringLiteral(" 跌停打开 ")
              << figures.limitBoard->openedLimitDown;
            // No rate means no text at all, not 0%. The fixed format keeps the decimal, so 83 is
            // printed as "83.0%".
            if (const std::optional<double> rate = figures.sealRate())
                s << QStringLiteral(" 封板率 ") << QString::number(*rate, 'f', 1) << '%';
            s << '\n';
        }
        if (!m_options.reportStocks)
            continue;
        // A bucket without stocks still gets its line, ending at the colon.
        for (const auto& bucket : stockBuckets(figures)) {
            s << "    stocks " << bucket.first << ':';
            for (const QString& key : bucket.second)
                s << ' ' << key;
            s << '\n';
        }
    }
    return text;
}
