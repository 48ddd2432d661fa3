// SPDX-License-Identifier: MIT
#include "StatsCases.h"

#include "MemberWalkStats.h"

#include "SimHistoryReader.h"
#include "SimHost.h"
#include "SimMarket.h"
#include "SimSnapshotCsvReader.h"

#include "risedown/RiseDownPreviousDays.h"
#include "risedown/RiseDownStatistics.h"

#include "QuoterAllData.h"

#include "CMarketDataSource.h"
#include "CSingletonT.h"
#include "StockTypeCenter.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace Bench {

namespace {
// The spot file keeps the day's high and low, so the limit board works on it.
const char* const snapshotName = "a-share-day-spot.csv";
// The two limits of the first row also stand as plain text in its target string in measure(), so a
// change here has to be made there too. The board and ladder rows fill their ratio and first-run
// limits in from these constants; the 1 MiB is again written out.
constexpr double msPerRunTarget = 1.0;
constexpr double speedUpTarget = 100.0;
constexpr double boardCostTarget = 1.2;
constexpr double firstRunMsTarget = 2.0;
constexpr double ladderCostTarget = 1.2;
constexpr std::size_t previousDaysBytesTarget = 1024 * 1024;

// The days before today as the market-data source answers them, latest first.
struct PreviousDays
{
    // Index 0 is the day just before today; streaksOf() turns the index into an age by adding one.
    // Each entry maps a market to its quotes by stock code.
    std::vector<std::map<std::string, UF::CMarketDataSource::QuoteMap>> days;
};

// Builds a quote for a past day with just the fields set here; everything else keeps the default
// of QuoterAllData.
std::shared_ptr<QuoterAllData> closeQuote(double preClose, double close, bool suspended)
{
    auto q = std::make_shared<QuoterAllData>();
    q->preClose = preClose;
    q->lastPrice = close;
    q->suspendStatus = suspended ? QuoterAllData::Suspended : QuoterAllData::Trading;
    return q;
}

// Walks the history from its end, so the latest day comes out first, and stops at
// ladderPreviousDays or at the start of the history, whichever comes first.
PreviousDays simulatedDays(const SimMarket& market)
{
    PreviousDays out;
    const auto history = market.history();
    const auto& stocks = market.universe().stocks();
    const auto& days = history->days();
    for (auto day = days.rbegin(); day != days.rend() && int(out.days.size()) < QV::RiseDown::ladderPreviousDays; ++day) {
        std::map<std::string, UF::CMarketDataSource::QuoteMap> answer;
        // The day's columns run parallel to the stock list, so index i must mean the same stock in
        // all of them. Prices are held in cents: 1234 becomes 12.34.
        for (std::size_t i = 0; i < stocks.size(); ++i)
            answer[stocks[i].market][stocks[i].code].push_back(
                closeQuote(day->preCloseCents[i] / 100.0, day->closeCents[i] / 100.0, day->suspended[i] != 0));
        out.days.push_back(std::move(answer));
    }
    return out;
}

// The same shape as simulatedDays(), built from rows read from files. It reads from the back, so
// the answer is latest first as long as the files are held oldest first.
PreviousDays fileDays(const SimHistoryReader::Days& files)
{
    PreviousDays out;
    for (auto day = files.rbegin(); day != files.rend(); ++day) {
        std::map<std::string, UF::CMarketDataSource::QuoteMap> answer;
        for (const SimSnapshotRow& row : day->second)
            answer[row.market()][row.code()].push_back(closeQuote(row.preClose, row.close, row.suspended()));
        out.days.push_back(std::move(answer));
    }
    return out;
}

// The streaks as the widget builds them once a day, and what the closes held meanwhile.
std::shared_ptr<const QV::RiseDownStreaks> streaksOf(const PreviousDays& input, std::size_t& bytes)
{
    QV::RiseDownPreviousDays previous(QV::RiseDown::ladderPreviousDays);
    for (std::size_t age = 0; age < input.days.size(); ++age) {
        // Ages count from 1: the day at index 0 is added as one day back, the day at index 4 as
        // five days back.
        for (const auto& market : input.days[age])
            previous.add(int(age + 1), market.first, market.second);
    }
    // Taken once every day has been added and before the streaks are asked for, so the figure
    // covers the closes held at that point. The ladder row checks it against its memory limit.
    bytes = previous.memoryBytes();
    return previous.streaks();
}

// Qt numbers Monday 1 to Sunday 7, so a Saturday steps back once and a Sunday twice, both to
// Friday. A weekday comes back unchanged; public holidays are not considered.
QDate lastWeekday(QDate day)
{
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

// Asks the shared data source for both markets with empty code lists. The answer depends on what
// the source holds at the time of the call, which is why runStatsCases() calls it again after
// switching to the real day.
QV::SnapshotList wholeMarket()
{
    UF::CMarketDataSource::MarketCodes markets{{"SH", {}}, {"SZ", {}}};
    UF::CMarketDataSource::WholeQuote quotes;
    CSingletonT<UF::CMarketDataSource>::instance()->getWholeQuoter(markets, quotes);
    return quotes;
}

// One market: the statistics as the 10-s refresh runs them (classification
// kept from the previous run), the first run of a day (nothing kept), the
// same with the stock lists, and the literal walk; all interleaved.
QVector<Row> measure(const QString& market, const QString& number, const QV::SnapshotList& list, bool quick,
                     const PreviousDays& previousDays)
{
    // The streaks are built once, before any timing starts, so their cost is in none of the
    // figures below.
    std::size_t previousBytes = 0;
    const std::shared_ptr<const QV::RiseDownStreaks> streaks = streaksOf(previousDays, previousBytes);
    StockTypeCenter& types = *CSingletonT<StockTypeCenter>::instance();
    // Each variant that keeps its classification has a cache of its own. A shared one would let a
    // run with other options leave its state to the next variant and blur the comparison.
    QV::RiseDownClassCache cache;
    QV::RiseDownClassCache listCache;
    MemberWalkStats walk;
    const double stocks = double(list.size());
    std::size_t oursGroups = 0;
    int walkGroups = 0;
    // The members are looked up once per run, as the refresh does.
    QV::RiseDownClassCache boardOffCache;
    QV::RiseDownClassCache ladderCache;
    // Stays at -1, and shows as such in the note, when no run delivers a ladder.
    int ladderHighest = -1;
    // Times one run and returns nanoseconds per stock: 2,000,000 ns over 5000 stocks gives 400. A
    // null `kept` means nothing is carried over, which is how the first run of a day is imitated.
    // The board is on unless a caller turns it off.
    auto run = [&](QV::RiseDownLists lists, QV::RiseDownClassCache* kept, QV::RiseDownBoard board = QV::RiseDownBoard::With,
                   const QV::RiseDownStreaks* ladder = nullptr) {
        const double t0 = wallNs();
        const QV::RiseDownRun r = QV::calcRiseDown(list, types, QV::riseDownHs300Members(), lists, kept, board, ladder);
        const double t = (wallNs() - t0) / stocks;
        // Stored after the clock has been read, so the bookkeeping is not timed. Every variant
        // overwrites the count, and the note shows the one written last.
        oursGroups = r.groups.size();
        if (ladder && !r.groups.empty() && r.groups.front().ladder)
            ladderHighest = r.groups.front().ladder->highest();
        return t;
    };
    auto withLadder = [&] { return run(QV::RiseDownLists::Without, &ladderCache, QV::RiseDownBoard::With, streaks.get()); };
    // The heaviest first run: no cache, stock lists and ladder both on.
    auto coldLadder = [&] { return run(QV::RiseDownLists::With, nullptr, QV::RiseDownBoard::With, streaks.get()); };
    auto steady = [&] { return run(QV::RiseDownLists::Without, &cache); };
    auto withLists = [&] { return run(QV::RiseDownLists::With, &listCache); };
    auto cold = [&] { return run(QV::RiseDownLists::Without, nullptr); };
    auto boardOff = [&] { return run(QV::RiseDownLists::Without, &boardOffCache, QV::RiseDownBoard::Without); };
    // The peer of the first row, timed in the same unit over the same list. Its groups are counted
    // after the time is taken, and just those marked present count.
    auto literal = [&] {
        const double t0 = wallNs();
        const auto r = walk.run(list);
        const double t = (wallNs() - t0) / stocks;
        walkGroups = 0;
        for (const auto& g : r)
            walkGroups += g.present ? 1 : 0;
        return t;
    };
    const int rounds = quick ? 2 : 6;
    // The order of this list fixes the sample indexes below: samples[0] is steady, samples[6] is
    // coldLadder. A variant added in the middle shifts those after it.
    const auto samples = interleave({steady, cold, withLists, literal, boardOff, withLadder, coldLadder}, rounds, 3, 1);
    const Figure steadyFig{QStringLiteral("ns/stock"), samples[0]};
    const Figure coldFig{QStringLiteral("ns/stock"), samples[1]};
    const Figure listsFig{QStringLiteral("ns/stock"), samples[2]};
    const Figure walkFig{QStringLiteral("ns/stock"), samples[3]};
    const Figure boardOffFig{QStringLiteral("ns/stock"), samples[4]};
    const Figure ladderFig{QStringLiteral("ns/stock"), samples[5]};
    const Figure coldLadderFig{QStringLiteral("ns/stock"), samples[6]};
    // Turns a median per stock back into a whole run: 400 ns × 5000 stocks / 1e6 = 2 ms.
    auto msPerRun = [stocks](const Figure& f) { return f.summary().median * stocks / 1e6; };
    // How many times faster than the walk a figure is: 50,000 against 400 ns gives 125. A zero
    // median gives 0, so the target is missed instead of dividing by zero.
    auto speedUp = [&walkFig](const Figure& f) {
        return f.summary().median > 0 ? walkFig.summary().median / f.summary().median : 0.0;
    };

    QVector<Row> rows;
    Row stats;
    stats.name = QStringLiteral("3%1 rise/fall statistics, %2").arg(number, market);
    stats.ours = steadyFig;
    stats.peer = walkFig;
    stats.peerName = QStringLiteral("literal per-stock member walk");
    stats.target = QStringLiteral("≤ 1 ms a run, ≥ 100 × faster");
    // Both limits must hold, on medians. With 5000 stocks, 1 ms a run leaves 200 ns a stock.
    stats.met = msPerRun(steadyFig) <= msPerRunTarget && speedUp(steadyFig) >= speedUpTarget;
    stats.note = QStringLiteral("%1 stocks, classification kept from the previous run (the 10-s refresh): %2 ms a run, "
                                "%3 × faster than the walk; first run of a day (nothing kept): %4 = %5 ms a run, "
                                "%6 × faster; walk %7 ms a run; groups: ours %8, walk %9")
                     .arg(list.size())
                     .arg(msPerRun(steadyFig), 0, 'f', 3)
                     .arg(speedUp(steadyFig), 0, 'f', 0)
                     .arg(formatFigure(coldFig))
                     .arg(msPerRun(coldFig), 0, 'f', 3)
                     .arg(speedUp(coldFig), 0, 'f', 0)
                     .arg(msPerRun(walkFig), 0, 'f', 1)
                     .arg(oursGroups)
                     .arg(walkGroups);
    // The first-run samples are in neither column of this row, so they travel in `extra`.
    QJsonArray coldRaw;
    for (double v : coldFig.samples)
        coldRaw.append(v);
    stats.extra["firstRunOfDay"] = coldRaw;
    stats.extra["stocks"] = double(list.size());
    stats.extra["msPerRun"] = msPerRun(steadyFig);
    stats.extra["speedUp"] = speedUp(steadyFig);
    rows.append(stats);

    Row lists;
    // The first market, "a", also takes the letters b, e and g; any other number takes d, f and h.
    lists.name = QStringLiteral("3%1 the same with the stock lists on (ours) vs off (peer column)").arg(number == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("d"));
    lists.ours = listsFig;
    lists.peer = steadyFig;
    lists.peerName = QStringLiteral("lists off");
    lists.target = QStringLiteral("≤ 1.5 × lists off");
    // A zero median in the peer column counts as a miss, since there is nothing to divide by.
    lists.met = steadyFig.summary().median > 0 && listsFig.summary().median / steadyFig.summary().median <= 1.5;
    lists.note = QStringLiteral("%1: %2 ms a run with lists").arg(market).arg(msPerRun(listsFig), 0, 'f', 3);
    rows.append(lists);

    // The limit board is told in the same pass: what it adds to a run.
    Row board;
    board.name = QStringLiteral("3%1 the statistics with the limit board (ours) vs without (peer column), %2")
                     .arg(number == QLatin1String("a") ? QStringLiteral("e") : QStringLiteral("f"), market);
    // The steady run has the board on by default, so it is "ours" here, while in the ladder row
    // below the same figure is the peer.
    board.ours = steadyFig;
    board.peer = boardOffFig;
    board.peerName = QStringLiteral("board off");
    board.target = QStringLiteral("≤ %1 × board off; first run of a day < %2 ms").arg(boardCostTarget).arg(firstRunMsTarget);
    // A ratio of 0 stands for no usable peer figure, and `met` rejects it.
    const double ratio = boardOffFig.summary().median > 0 ? steadyFig.summary().median / boardOffFig.summary().median : 0.0;
    board.met = ratio > 0 && ratio <= boardCostTarget && msPerRun(coldFig) < firstRunMsTarget;
    board.note = QStringLiteral("%1 stocks: %2 × board off (%3 vs %4 ms a run); first run of a day (nothing kept, board on) %5 ms")
                     .arg(list.size())
                     .arg(ratio, 0, 'f', 3)
                     .arg(msPerRun(steadyFig), 0, 'f', 3)
                     .arg(msPerRun(boardOffFig), 0, 'f', 3)
                     .arg(msPerRun(coldFig), 0, 'f', 3);
    board.extra["boardRatio"] = ratio;
    board.extra["firstRunMs"] = msPerRun(coldFig);
    rows.append(board);

    // The ladder is told in the same pass too, from the streaks built once a day.
    Row ladder;
    ladder.name = QStringLiteral("3%1 the statistics with the limit-up ladder (ours) vs without (peer column), %2")
                      .arg(number == QLatin1String("a") ? QStringLiteral("g") : QStringLiteral("h"), market);
    ladder.ours = ladderFig;
    ladder.peer = steadyFig;
    ladder.peerName = QStringLiteral("ladder off");
    ladder.target = QStringLiteral("≤ %1 × ladder off; first run of a day with lists < %2 ms; previous days ≤ 1 MiB")
                        .arg(ladderCostTarget)
                        .arg(firstRunMsTarget);
    const double ladderRatio = steadyFig.summary().median > 0 ? ladderFig.summary().median / steadyFig.summary().median : 0.0;
    // With null streaks the ladder runs would be plain runs and the ratio would look fine with no
    // ladder built, so the pointer is checked first.
    ladder.met = streaks && ladderRatio > 0 && ladderRatio <= ladderCostTarget && msPerRun(coldLadderFig) < firstRunMsTarget
        && previousBytes <= previousDaysBytesTarget;
    ladder.note = QStringLiteral("%1 stocks, %2 previous days (%3 KiB of closes): %4 × ladder off (%5 vs %6 ms a run); "
                                 "first run of a day (nothing kept, lists and ladder on) %7 ms; highest streak %8")
                      .arg(list.size())
                      .arg(previousDays.days.size())
                      .arg(previousBytes / 1024.0, 0, 'f', 0)
                      .arg(ladderRatio, 0, 'f', 3)
                      .arg(msPerRun(ladderFig), 0, 'f', 3)
                      .arg(msPerRun(steadyFig), 0, 'f', 3)
                      .arg(msPerRun(coldLadderFig), 0, 'f', 3)
                      .arg(ladderHighest);
    ladder.extra["ladderRatio"] = ladderRatio;
    ladder.extra["firstRunWithLadderMs"] = msPerRun(coldLadderFig);
    ladder.extra["previousDaysBytes"] = double(previousBytes);
    rows.append(ladder);
    return rows;
}
} // namespace

QString realDaySnapshotPath()
{
    QStringList dirs;
    const QByteArray env = qgetenv("WDV_SHARED_DATA_DIR");
    // An unset variable and an empty one are treated alike. When set, its folder is searched
    // before the others.
    if (!env.isEmpty())
        dirs << QString::fromLocal8Bit(env);
    // The first two are relative to the working directory of the process, not to the binary.
    dirs << QStringLiteral("data") << QStringLiteral("../shared/data") << QStringLiteral(WDV_SHARED_DATA_DIR);
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(snapshotName));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// The order matters: the simulated market is measured first, because useCurrentSnapshot() then
// replaces what wholeMarket() answers.
QVector<Row> runStatsCases(bool quick)
{
    SimHost::Options options;
    // A weekend start is moved to Friday, and the time of day is fixed, so neither depends on when
    // the benchmark is started.
    options.start = QDateTime(lastWeekday(QDate::currentDate()), QTime(14, 30));
    SimHost host(options);
    QVector<Row> rows;
    rows += measure(QStringLiteral("simulated market"), QStringLiteral("a"), wholeMarket(), quick, simulatedDays(host.market()));

    const QString path = realDaySnapshotPath();
    std::vector<SimSnapshotRow> day;
    SimSnapshotCsvReader reader;
    // No file found and a file that cannot be read both end in the placeholder row.
    if (!path.isEmpty() && reader.read(path, day)) {
        host.useCurrentSnapshot(day);
        // The closing files of the days before the real day, where they are.
        SimHistoryReader historyReader;
        SimHistoryReader::Days files;
        // The history folder is looked for beside the snapshot that was found. The result is not
        // checked: the rows are measured with whatever days were read, and the ladder note shows
        // how many.
        historyReader.read({QFileInfo(path).dir().filePath(QStringLiteral("history"))}, QDate(2026, 2, 24), files);
        rows += measure(QStringLiteral("real-day snapshot"), QStringLiteral("c"), wholeMarket(), quick, fileDays(files));
    } else {
        // Keeps case 3c in the table with the reason in its note; 3d, 3f and 3h are then left out.
        Row missing;
        missing.name = QStringLiteral("3c rise/fall statistics, real-day snapshot");
        missing.note = QStringLiteral("snapshot not found (data/ or ../shared/data/%1)").arg(QString::fromLatin1(snapshotName));
        rows.append(missing);
    }
    return rows;
}

} // namespace Bench
