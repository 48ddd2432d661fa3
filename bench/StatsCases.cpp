#include "StatsCases.h"

#include "MemberWalkStats.h"

#include "SimHost.h"
#include "SimSnapshotCsvReader.h"

#include "risedown/RiseDownStatistics.h"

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
constexpr double msPerRunTarget = 1.0;
constexpr double speedUpTarget = 100.0;
constexpr double boardCostTarget = 1.2;
constexpr double firstRunMsTarget = 2.0;

QDate lastWeekday(QDate day)
{
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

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
QVector<Row> measure(const QString& market, const QString& number, const QV::SnapshotList& list, bool quick)
{
    StockTypeCenter& types = *CSingletonT<StockTypeCenter>::instance();
    QV::RiseDownClassCache cache;
    QV::RiseDownClassCache listCache;
    MemberWalkStats walk;
    const double stocks = double(list.size());
    std::size_t oursGroups = 0;
    int walkGroups = 0;
    // The members are looked up once per run, as the refresh does.
    QV::RiseDownClassCache boardOffCache;
    auto run = [&](QV::RiseDownLists lists, QV::RiseDownClassCache* kept, QV::RiseDownBoard board = QV::RiseDownBoard::With) {
        const double t0 = wallNs();
        const QV::RiseDownRun r = QV::calcRiseDown(list, types, QV::riseDownHs300Members(), lists, kept, board);
        const double t = (wallNs() - t0) / stocks;
        oursGroups = r.groups.size();
        return t;
    };
    auto steady = [&] { return run(QV::RiseDownLists::Without, &cache); };
    auto withLists = [&] { return run(QV::RiseDownLists::With, &listCache); };
    auto cold = [&] { return run(QV::RiseDownLists::Without, nullptr); };
    auto boardOff = [&] { return run(QV::RiseDownLists::Without, &boardOffCache, QV::RiseDownBoard::Without); };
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
    const auto samples = interleave({steady, cold, withLists, literal, boardOff}, rounds, 3, 1);
    const Figure steadyFig{QStringLiteral("ns/stock"), samples[0]};
    const Figure coldFig{QStringLiteral("ns/stock"), samples[1]};
    const Figure listsFig{QStringLiteral("ns/stock"), samples[2]};
    const Figure walkFig{QStringLiteral("ns/stock"), samples[3]};
    const Figure boardOffFig{QStringLiteral("ns/stock"), samples[4]};
    auto msPerRun = [stocks](const Figure& f) { return f.summary().median * stocks / 1e6; };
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
    QJsonArray coldRaw;
    for (double v : coldFig.samples)
        coldRaw.append(v);
    stats.extra["firstRunOfDay"] = coldRaw;
    stats.extra["stocks"] = double(list.size());
    stats.extra["msPerRun"] = msPerRun(steadyFig);
    stats.extra["speedUp"] = speedUp(steadyFig);
    rows.append(stats);

    Row lists;
    lists.name = QStringLiteral("3%1 the same with the stock lists on (ours) vs off (peer column)").arg(number == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("d"));
    lists.ours = listsFig;
    lists.peer = steadyFig;
    lists.peerName = QStringLiteral("lists off");
    lists.target = QStringLiteral("≤ 1.5 × lists off");
    lists.met = steadyFig.summary().median > 0 && listsFig.summary().median / steadyFig.summary().median <= 1.5;
    lists.note = QStringLiteral("%1: %2 ms a run with lists").arg(market).arg(msPerRun(listsFig), 0, 'f', 3);
    rows.append(lists);

    // The limit board is told in the same pass: what it adds to a run.
    Row board;
    board.name = QStringLiteral("3%1 the statistics with the limit board (ours) vs without (peer column), %2")
                     .arg(number == QLatin1String("a") ? QStringLiteral("e") : QStringLiteral("f"), market);
    board.ours = steadyFig;
    board.peer = boardOffFig;
    board.peerName = QStringLiteral("board off");
    board.target = QStringLiteral("≤ %1 × board off; first run of a day < %2 ms").arg(boardCostTarget).arg(firstRunMsTarget);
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
    return rows;
}
} // namespace

QString realDaySnapshotPath()
{
    QStringList dirs;
    const QByteArray env = qgetenv("WDV_SHARED_DATA_DIR");
    if (!env.isEmpty())
        dirs << QString::fromLocal8Bit(env);
    dirs << QStringLiteral("data") << QStringLiteral("../shared/data") << QStringLiteral(WDV_SHARED_DATA_DIR);
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(snapshotName));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QVector<Row> runStatsCases(bool quick)
{
    SimHost::Options options;
    options.start = QDateTime(lastWeekday(QDate::currentDate()), QTime(14, 30));
    SimHost host(options);
    QVector<Row> rows;
    rows += measure(QStringLiteral("simulated market"), QStringLiteral("a"), wholeMarket(), quick);

    const QString path = realDaySnapshotPath();
    std::vector<SimSnapshotRow> day;
    SimSnapshotCsvReader reader;
    if (!path.isEmpty() && reader.read(path, day)) {
        host.useCurrentSnapshot(day);
        rows += measure(QStringLiteral("real-day snapshot"), QStringLiteral("c"), wholeMarket(), quick);
    } else {
        Row missing;
        missing.name = QStringLiteral("3c rise/fall statistics, real-day snapshot");
        missing.note = QStringLiteral("snapshot not found (data/ or ../shared/data/%1)").arg(QString::fromLatin1(snapshotName));
        rows.append(missing);
    }
    return rows;
}

} // namespace Bench
