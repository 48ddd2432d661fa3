#include "StatsCases.h"

#include "MemberWalkStats.h"

#include "SimHost.h"
#include "SimSnapshotCsvReader.h"

#include "risedown/CDrawRiseDownWidget.h"

#include "CMarketDataSource.h"
#include "CSingletonT.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace Bench {

namespace {
const char* const snapshotName = "a-share-day.csv";
constexpr double msPerRunTarget = 1.0;
constexpr double speedUpTarget = 100.0;

QDate lastWeekday(QDate day)
{
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}

QV::SnapshotList wholeMarket()
{
    CMarketDataSource::MarketCodes markets{{"SH", {}}, {"SZ", {}}};
    CMarketDataSource::WholeQuote quotes;
    CSingletonT<CMarketDataSource>::instance()->getWholeQuoter(markets, quotes);
    return quotes;
}

Row measure(const QString& name, const QV::SnapshotList& list, bool quick)
{
    QV::CDrawRiseDownWidget widget(nullptr);
    // The results normally cross to the GUI thread queued; here they are
    // only counted, so the figure is the statistics alone.
    QObject::disconnect(&widget, &QV::CDrawRiseDownWidget::sigUpdateData, nullptr, nullptr);
    int groups = 0;
    int oursRuns = 0;
    QObject::connect(&widget, &QV::CDrawRiseDownWidget::sigUpdateData, [&groups](bool, int, QMap<int, int>, int, int,
                                                                                  int, int, int, int, int) { ++groups; });
    MemberWalkStats walk;
    int walkGroups = 0;
    int walkRuns = 0;
    const double stocks = double(list.size());
    auto ours = [&] {
        const double t0 = wallNs();
        widget.calcDistribution(list, false);
        ++oursRuns;
        return (wallNs() - t0) / stocks;
    };
    auto literal = [&] {
        const double t0 = wallNs();
        const auto r = walk.run(list);
        const double t = (wallNs() - t0) / stocks;
        for (const auto& g : r)
            walkGroups += g.present ? 1 : 0;
        ++walkRuns;
        return t;
    };
    const auto samples = interleave({ours, literal}, quick ? 2 : 6, 3, 1);
    Row row;
    row.name = name;
    row.ours = Figure{QStringLiteral("ns/stock"), samples[0]};
    row.peer = Figure{QStringLiteral("ns/stock"), samples[1]};
    row.peerName = QStringLiteral("literal per-stock member walk");
    const double msPerRun = row.ours.summary().median * stocks / 1e6;
    const double speedUp = row.ours.summary().median > 0 ? row.peer.summary().median / row.ours.summary().median : 0;
    row.target = QStringLiteral("≤ 1 ms a run, ≥ 100 × faster");
    row.met = msPerRun <= msPerRunTarget && speedUp >= speedUpTarget;
    row.note = QStringLiteral("%1 stocks, %2 ms a run, %3 × faster than the walk; groups a run: ours %4, walk %5")
                   .arg(list.size())
                   .arg(msPerRun, 0, 'f', 3)
                   .arg(speedUp, 0, 'f', 0)
                   .arg(oursRuns > 0 ? groups / oursRuns : 0)
                   .arg(walkRuns > 0 ? walkGroups / walkRuns : 0);
    row.extra["stocks"] = double(list.size());
    row.extra["msPerRun"] = msPerRun;
    row.extra["speedUp"] = speedUp;
    return row;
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
    rows.append(measure(QStringLiteral("3a rise/fall statistics, simulated market"), wholeMarket(), quick));

    const QString path = realDaySnapshotPath();
    std::vector<SimSnapshotRow> day;
    SimSnapshotCsvReader reader;
    if (!path.isEmpty() && reader.read(path, day)) {
        host.useCurrentSnapshot(day);
        rows.append(measure(QStringLiteral("3b rise/fall statistics, real-day snapshot"), wholeMarket(), quick));
    } else {
        Row missing;
        missing.name = QStringLiteral("3b rise/fall statistics, real-day snapshot");
        missing.note = QStringLiteral("snapshot not found (data/ or ../shared/data/%1)").arg(QString::fromLatin1(snapshotName));
        rows.append(missing);
    }
    return rows;
}

} // namespace Bench
