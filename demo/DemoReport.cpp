#include "DemoReport.h"

#include "DemoWait.h"

#include "SimHost.h"
#include "SimMarketDataSource.h"

#include "dashboard/CWideDataView.h"
#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/RiseDownTypes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>

#include <cstdio>

namespace {
constexpr int barCount = 22;
constexpr int countCount = 7;
const char* const groupNames[] = {"沪深A股", "上证A股", "深证A股", "中小板", "创业板", "沪深300"};
const char* const countNames[] = {"涨", "涨停", "跌", "跌停", "平", "停牌", "最大柱"};
} // namespace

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
    auto* histogram = dashboard.findChild<QV::CDrawRiseDownWidget*>();
    if (!histogram) {
        std::fprintf(stderr, "widedata-demo: the dashboard has no rise/fall histogram\n");
        return 1;
    }
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    bool anyToday = false;
    QObject::connect(histogram, &QV::CDrawRiseDownWidget::sigUpdateData, &dashboard,
                     [&](bool isYesterday, int group, QMap<int, int>, int, int, int, int, int, int, int) {
                         m_groups[isYesterday ? 1 : 0].insert(group);
                         anyToday |= !isYesterday;
                         sinceUpdate.restart();
                     }, Qt::QueuedConnection);
    m_host.marketData().holdDeliveries(false);
    dashboard.show();

    // Results travel queued: wait until both previous-day answers are in and
    // nothing has arrived for a while after that.
    QElapsedTimer sinceAnswered;
    const bool done = DemoWait::until(waitLimitMs, [&] {
        if (!sinceAnswered.isValid() && m_host.marketData().deliveredCount() >= 2)
            sinceAnswered.start();
        return anyToday && sinceAnswered.isValid() && sinceAnswered.elapsed() >= quietMs && sinceUpdate.elapsed() >= quietMs;
    });
    if (!done)
        std::fprintf(stderr, "widedata-demo: the rise/fall statistics did not complete in time; printing what arrived\n");

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    if (m_options.report == DemoOptions::ReportJson) {
        QJsonObject date;
        date.insert(QStringLiteral("today"), histogram->lastDate());
        date.insert(QStringLiteral("yesterday"), histogram->previousDate());
        QJsonObject root;
        root.insert(QStringLiteral("date"), date);
        root.insert(QStringLiteral("today"), dayObject(*histogram, false));
        root.insert(QStringLiteral("yesterday"), dayObject(*histogram, true));
        out << QJsonDocument(root).toJson(QJsonDocument::Compact) << '\n';
    } else {
        out << dayText(*histogram, false) << dayText(*histogram, true);
    }
    out.flush();
    return 0;
}

QJsonObject DemoReport::dayObject(const QV::CDrawRiseDownWidget& histogram, bool yesterday) const
{
    QJsonObject day;
    const QMap<int, QV::BarMap>& bars = histogram.barsOf(yesterday);
    for (int group : m_groups[yesterday ? 1 : 0]) {
        QJsonArray barArray, countArray;
        const QV::BarMap groupBars = bars.value(group);
        for (int p = 0; p < barCount; ++p)
            barArray.append(groupBars.value(p));
        for (int c = 0; c < countCount; ++c)
            countArray.append(histogram.countOf(yesterday, c, group));
        QJsonObject entry;
        entry.insert(QStringLiteral("bars"), barArray);
        entry.insert(QStringLiteral("counts"), countArray);
        day.insert(QString::number(group), entry);
    }
    return day;
}

QString DemoReport::dayText(const QV::CDrawRiseDownWidget& histogram, bool yesterday) const
{
    QString text;
    QTextStream s(&text);
    s << (yesterday ? "yesterday " : "today ") << (yesterday ? histogram.previousDate() : histogram.lastDate()) << '\n';
    QList<int> groups = m_groups[yesterday ? 1 : 0].values();
    std::sort(groups.begin(), groups.end());
    const QMap<int, QV::BarMap>& bars = histogram.barsOf(yesterday);
    for (int group : groups) {
        s << "  " << group << ' ' << QString::fromUtf8(groupNames[group]) << "\n    bars:";
        const QV::BarMap groupBars = bars.value(group);
        for (int p = 0; p < barCount; ++p)
            s << ' ' << groupBars.value(p);
        s << "\n    counts:";
        for (int c = 0; c < countCount; ++c)
            s << ' ' << QString::fromUtf8(countNames[c]) << ' ' << histogram.countOf(yesterday, c, group);
        s << '\n';
    }
    return text;
}
