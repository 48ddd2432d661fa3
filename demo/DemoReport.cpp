// SPDX-License-Identifier: MIT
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
// Drives a dashboard through its first rise/fall refresh and prints the figures of today and
// yesterday to standard output, as JSON or as text. run() holds the data source's answers back
// until its signal handler is connected, spins the event loop until the figures settle, then reads
// both days from the dashboard. dayObject() and dayText() each walk a day's groups and hand the
// optional parts to smaller builders. Both take their stock lists from stockBuckets() and
// keysOf(), so the two formats name the same stocks.
constexpr int countCount = QV::RiseDown::CountTotal;
// Indexed by figures.group in dayText() without a range check: the order must match the group
// numbers, and a group must lie in 0 to 5.
const char* const groupNames[] = {"沪深A股", "上证A股", "深证A股", "中小板", "创业板", "沪深300"};
// Indexed by position in figures.counts up to countCount, so a count added to the module needs its
// name here at the same place.
const char* const countNames[] = {"涨", "涨停", "跌", "跌停", "平", "停牌", "最大柱"};
// The previous day of both markets, then the ladder's days of both.
constexpr int expectedAnswers = 2 + 2 * QV::RiseDown::ladderPreviousDays;

// Scales, rounds half away from zero and scales back: 1.237 with 2 decimals becomes 123.7, then
// 124, then 1.24. Meant for JSON numbers; the text report formats with QString::number() and so
// keeps trailing zeros.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}
// Shared by the JSON keys and the text lines, so that a height is spelled the same in both.
QString heightKey(int height)
{
    return QV::RiseDown::ladderHeightText(height);
}
} // namespace

DemoReport::DemoReport(SimHost& host, const DemoOptions& options)
    : m_host(host)
    , m_options(options)
{
}

// Runs without exec(): DemoWait::until() processes the events itself, and the method returns once
// the report is written.
int DemoReport::run()
{
    // The previous-day answers wait until we listen.
    m_host.marketData().holdDeliveries(true);
    QV::CWideDataView dashboard;
    dashboard.resize(m_options.size);
    // Restarted by each figures signal of either day, and started here so that elapsed() is
    // meaningful before the first one.
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    bool anyToday = false;
    // Yesterday's figures alone must not end the wait, so today's are remembered separately; the
    // group argument does not matter here.
    QObject::connect(&dashboard, &QV::CWideDataView::riseDownFiguresChanged, &dashboard, [&](bool isYesterday, int) {
        anyToday |= !isYesterday;
        sinceUpdate.restart();
    });
    m_host.marketData().holdDeliveries(false);
    dashboard.show();

    // Results travel queued: wait until both previous-day answers are in and
    // nothing has arrived for a while after that.
    QElapsedTimer sinceAnswered;
    // Both timers must show quietMs of silence. With the last expected answer counted at 2000 ms
    // and the last figures signal at 2300 ms, the wait ends at about 2900 ms.
    const bool done = DemoWait::until(waitLimitMs, [&] {
        // An unstarted QElapsedTimer is invalid, which stands for "not answered yet". It is
        // started once only; restarting it at each poll would keep the quiet time from ever
        // passing.
        if (!sinceAnswered.isValid() && m_host.marketData().deliveredCount() >= expectedAnswers)
            sinceAnswered.start();
        return anyToday && sinceAnswered.isValid() && sinceAnswered.elapsed() >= quietMs && sinceUpdate.elapsed() >= quietMs;
    });
    // A timeout only warns: the report is still printed and the exit code stays 0 if the output
    // succeeds.
    if (!done)
        std::fprintf(stderr, "widedata-demo: the rise/fall statistics did not complete in time; printing what arrived\n");

    const QV::RiseDownDay today = dashboard.riseDownFigures(false);
    const QV::RiseDownDay yesterday = dashboard.riseDownFigures(true);
    QTextStream out(stdout);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    out.setCodec("UTF-8"); // Qt 6 streams are UTF-8 unless told otherwise
#endif
    if (m_options.report == DemoOptions::ReportJson) {
        QJsonObject date;
        date.insert(QStringLiteral("today"), today.date);
        date.insert(QStringLiteral("yesterday"), yesterday.date);
        QJsonObject root;
        root.insert(QStringLiteral("date"), date);
        root.insert(QStringLiteral("hs300Members"), membersText());
        root.insert(QStringLiteral("today"), dayObject(today));
        root.insert(QStringLiteral("yesterday"), dayObject(yesterday));
        // Compact output puts the whole report on one line, closed by the newline.
        out << QJsonDocument(root).toJson(QJsonDocument::Compact) << '\n';
    } else {
        out << QStringLiteral("沪深300 members: ") << membersText() << '\n' << dayText(today) << dayText(yesterday);
    }
    // Two buffers lie between the report and the system: flush() hands the stream's text to
    // stdout, and the fflush() below pushes stdout's own buffer out. A write error may show only
    // at the second step.
    out.flush();
    // A report lost on a full disk or a closed pipe is no success.
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "widedata-demo: --report: cannot write the report to standard output\n");
        return 2;
    }
    return 0;
}

// One entry per market group. Bars and counts are plain arrays, so a reader finds a value by its
// position alone, while the optional parts are left out entirely when the group does not have
// them.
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
        if (figures.ladder)
            entry.insert(QStringLiteral("ladder"), ladderObject(*figures.ladder));
        if (figures.previousLimitUp)
            entry.insert(QStringLiteral("previousLimitUp"), previousLimitUpObject(*figures.previousLimitUp));
        if (m_options.reportStocks) {
            entry.insert(QStringLiteral("stocks"), stocksObject(figures));
            // Without stock lists this key is still written, with an empty object, whereas
            // previousLimitUpStocks is then left out.
            if (figures.ladder)
                entry.insert(QStringLiteral("ladderStocks"), ladderStocksObject(figures));
            if (figures.previousLimitUp && figures.stocks)
                entry.insert(QStringLiteral("previousLimitUpStocks"),
                             QJsonArray::fromStringList(keysOf(figures, figures.stocks->previousLimitUp)));
        }
        // The key is the group number as a string, since JSON objects have no numeric keys; a
        // second entry with the same number would replace the first.
        object.insert(QString::number(figures.group), entry);
    }
    return object;
}

// Builds the lists in a fixed order: the bars by rising index, then the named buckets. The text
// report prints them in that order, and stocksObject() relies on it for its bar array.
DemoReport::StockBuckets DemoReport::stockBuckets(const QV::RiseDownFigures& figures)
{
    // Sorted keys, so the lists can be compared with an independent count.
    const auto listOf = [&figures](const QV::RiseDownStockLists::Rows& rows) {
        QStringList keys;
        // Rows are only indexes into the table, so without a table no stock can be named and the
        // list stays empty.
        if (figures.table) {
            keys.reserve(int(rows.size()));
            for (int row : rows)
                keys.append(figures.table->key(row));
        }
        keys.sort();
        return keys;
    };
    // Stands in when the figures carry no stock lists, so the named buckets still appear, each
    // with an empty list.
    const QV::RiseDownStockLists empty;
    const QV::RiseDownStockLists& lists = figures.stocks ? *figures.stocks : empty;
    StockBuckets buckets;
    int bar = 0;
    for (const QV::RiseDownStockLists::Rows& rows : lists.bars)
        buckets.append({QStringLiteral("bar %1").arg(bar++), listOf(rows)});
    buckets.append({QStringLiteral("limitUp"), listOf(lists.limitUp())});
    buckets.append({QStringLiteral("limitDown"), listOf(lists.limitDown())});
    buckets.append({QStringLiteral("flat"), listOf(lists.flat)});
    buckets.append({QStringLiteral("suspended"), listOf(lists.suspended)});
    // Follows the same condition as the board figures, so these two lists appear only beside the
    // counts they explain.
    if (figures.limitBoard) {
        buckets.append({QStringLiteral("brokenLimitUp"), listOf(lists.brokenLimitUp)});
        buckets.append({QStringLiteral("openedLimitDown"), listOf(lists.openedLimitDown)});
    }
    return buckets;
}

// Splits the buckets again by name: those starting with "bar " go into one array, whose index
// equals the bar number because they arrive in order, and the rest become keys of their own.
// Changing the bucket names in stockBuckets() must keep that prefix.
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

// Requires figures.limitBoard to be set, which dayObject() checks before the call.
QJsonObject DemoReport::boardObject(const QV::RiseDownFigures& figures)
{
    QJsonObject board;
    board.insert(QStringLiteral("brokenLimitUp"), figures.limitBoard->brokenLimitUp);
    board.insert(QStringLiteral("openedLimitDown"), figures.limitBoard->openedLimitDown);
    // Percent to one decimal; left out when no stock reached the limit-up price.
    if (const std::optional<double> rate = figures.sealRate())
        board.insert(QStringLiteral("sealRate"), std::round(*rate * 10) / 10);
    // A rate of 83.333 gives 833.33, then 833, and is written as 83.3.
    return board;
}

// Heights count from 1 to ladderTopHeight inclusive and index the array directly. A height without
// stocks is left out, so a missing key means zero.
QJsonObject DemoReport::ladderObject(const QV::RiseDownLadder& ladder)
{
    QJsonObject heights;
    for (int height = 1; height <= QV::RiseDown::ladderTopHeight; ++height) {
        if (ladder.heights[height] > 0)
            heights.insert(heightKey(height), ladder.heights[height]);
    }
    // Percent to one decimal, as sealRate; a height without yesterday's stocks is left out.
    QJsonObject promotion;
    for (int p = 0; p < QV::RiseDown::PromotionHeightCount; ++p) {
        if (const std::optional<double> rate = ladder.promotion[p].rate())
            promotion.insert(QLatin1String(QV::RiseDown::promotionKey(p)), rounded(*rate, 1));
    }
    QJsonObject object;
    object.insert(QStringLiteral("highest"), ladder.highest());
    object.insert(QStringLiteral("first"), ladder.first());
    object.insert(QStringLiteral("consecutive"), ladder.consecutive());
    object.insert(QStringLiteral("oneWord"), ladder.oneWord);
    object.insert(QStringLiteral("heights"), heights);
    object.insert(QStringLiteral("promotion"), promotion);
    return object;
}

// The mean and the share have no value in some cases and are then left out rather than written as
// 0, which would read as a real result. The mean keeps two decimals, the share one.
QJsonObject DemoReport::previousLimitUpObject(const QV::RiseDownPreviousLimitUp& previous)
{
    QJsonObject object;
    object.insert(QStringLiteral("count"), previous.count);
    if (const std::optional<double> mean = previous.meanChange())
        object.insert(QStringLiteral("meanChange"), rounded(*mean, 2));
    if (const std::optional<double> share = previous.upShare())
        object.insert(QStringLiteral("upShare"), rounded(*share, 1));
    object.insert(QStringLiteral("belowMinus5"), previous.belowMinus5);
    return object;
}

// Sorted for the same reason as the lists of stockBuckets(), and likewise empty without a table.
QStringList DemoReport::keysOf(const QV::RiseDownFigures& figures, const QV::RiseDownStockLists::Rows& rows)
{
    QStringList keys;
    if (figures.table) {
        for (int row : rows)
            keys.append(figures.table->key(row));
    }
    keys.sort();
    return keys;
}

// Uses the height keys of ladderObject(), so a list can be matched with its count; heights without
// stocks are skipped here too.
QJsonObject DemoReport::ladderStocksObject(const QV::RiseDownFigures& figures)
{
    QJsonObject object;
    if (!figures.stocks)
        return object;
    for (int height = 1; height <= QV::RiseDown::ladderTopHeight; ++height) {
        const QV::RiseDownStockLists::Rows& rows = figures.stocks->ladder[height];
        if (!rows.empty())
            object.insert(heightKey(height), QJsonArray::fromStringList(keysOf(figures, rows)));
    }
    return object;
}

// Returns whole lines ending in a newline, or an empty string when the group has neither part, so
// dayText() can append the result unconditionally.
QString DemoReport::ladderText(const QV::RiseDownFigures& figures)
{
    QString text;
    // A stream on a QString appends to it directly, so the text can be returned without a flush.
    QTextStream s(&text);
    if (const std::optional<QV::RiseDownLadder>& ladder = figures.ladder) {
        s << QStringLiteral("    ladder: 最高连板 ") << heightKey(ladder->highest()) << QStringLiteral(" 首板 ") << ladder->first()
          << QStringLiteral(" 连板 ") << ladder->consecutive() << QStringLiteral(" 一字板 ") << ladder->oneWord << '\n'
          << QStringLiteral("    heights:");
        // From the top height down, unlike the JSON object, whose keys carry the height
        // themselves.
        for (int height = QV::RiseDown::ladderTopHeight; height >= 1; --height) {
            if (ladder->heights[height] > 0)
                s << ' ' << heightKey(height) << QStringLiteral("板 ") << ladder->heights[height];
        }
        s << QStringLiteral("\n    晋级率:");
        // In the order of the promotion indexes, like the keys promotionKey() gives the JSON
        // report.
        const char* const names[QV::RiseDown::PromotionHeightCount] = {"1进2", "2进3", "3进4", "高位"};
        for (int p = 0; p < QV::RiseDown::PromotionHeightCount; ++p) {
            const QV::RiseDownPromotion& promotion = ladder->promotion[p];
            s << ' ' << QString::fromUtf8(names[p]) << ' ';
            // A rate of 50 from 3 promoted of 6 candidates prints "50.0% (3/6)"; without a rate a
            // dash keeps the column, where JSON drops the key.
            if (const std::optional<double> rate = promotion.rate())
                s << QString::number(*rate, 'f', 1) << "% (" << promotion.promoted << '/' << promotion.candidates << ')';
            else
                s << '-';
        }
        s << '\n';
    }
    if (const std::optional<QV::RiseDownPreviousLimitUp>& previous = figures.previousLimitUp) {
        s << QStringLiteral("    昨日涨停今日表现: ") << previous->count << QStringLiteral(" 只");
        if (const std::optional<double> mean = previous->meanChange())
            s << QStringLiteral(" 平均涨跌幅 ") << QString::number(*mean, 'f', 2) << '%';
        if (const std::optional<double> share = previous->upShare())
            s << QStringLiteral(" 上涨占比 ") << QString::number(*share, 'f', 1) << '%';
        s << QStringLiteral(" 跌超5% ") << previous->belowMinus5 << '\n';
    }
    return text;
}

// Names the source of the group's members: the value given with --hs300, or "simulated" when none
// was given.
QString DemoReport::membersText() const
{
    return m_options.hs300.isEmpty() ? QStringLiteral("simulated") : m_options.hs300;
}

// Text counterpart of dayObject(): a heading for the day, then an indented block for each group.
QString DemoReport::dayText(const QV::RiseDownDay& day) const
{
    QString text;
    QTextStream s(&text);
    s << (day.isYesterday ? "yesterday " : "today ") << day.date << '\n';
    for (const QV::RiseDownFigures& figures : day.groups) {
        // The Chinese names go through fromUtf8() because a Qt 5 stream reads a plain char string
        // as Latin-1.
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
            if (const std::optional<double> rate = figures.sealRate())
                s << QStringLiteral(" 封板率 ") << QString::number(*rate, 'f', 1) << '%';
            s << '\n';
        }
        s << ladderText(figures);
        // Everything after this point lists stocks, so a line that belongs in each report must be
        // written above it.
        if (!m_options.reportStocks)
            continue;
        for (const auto& bucket : stockBuckets(figures)) {
            s << "    stocks " << bucket.first << ':';
            for (const QString& key : bucket.second)
                s << ' ' << key;
            s << '\n';
        }
        if (figures.ladder && figures.stocks) {
            // Empty heights get no line here, while the buckets above print theirs even when
            // empty.
            for (int height = QV::RiseDown::ladderTopHeight; height >= 1; --height) {
                const QStringList keys = keysOf(figures, figures.stocks->ladder[height]);
                if (!keys.isEmpty())
                    s << "    stocks ladder " << heightKey(height) << ": " << keys.join(QLatin1Char(' ')) << '\n';
            }
        }
        if (figures.previousLimitUp && figures.stocks)
            s << "    stocks previousLimitUp: " << keysOf(figures, figures.stocks->previousLimitUp).join(QLatin1Char(' ')) << '\n';
    }
    return text;
}
