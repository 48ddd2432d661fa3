// SPDX-License-Identifier: MIT
#pragma once
// --report: builds the dashboard offscreen, lets the rise/fall histogram run
// its first refresh and prints, per day and market group, the 22 bars and
// seven counts the module stored (with --report-stocks also the stocks behind
// each bar and count: in JSON a list per bucket, in text a line per bucket).
#include "DemoOptions.h"

#include "RiseDownFigures.h"

#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class SimHost;

class DemoReport
{
public:
    static constexpr int waitLimitMs = 30000;
    static constexpr int quietMs = 600;

    DemoReport(SimHost& host, const DemoOptions& options);
    // Exit code: 0 when printed, 2 when standard output could not take it.
    int run();

private:
    // Bucket name ("bar 0" to "bar 21", "limitUp", "limitDown", "flat",
    // "suspended", with the limit board also "brokenLimitUp" and "openedLimitDown")
    // and its stocks as "600000.SH", sorted.
    using StockBuckets = QVector<QPair<QString, QStringList>>;

    QJsonObject dayObject(const QV::RiseDownDay& day) const;
    QString dayText(const QV::RiseDownDay& day) const;
    static StockBuckets stockBuckets(const QV::RiseDownFigures& figures);
    static QJsonObject stocksObject(const QV::RiseDownFigures& figures);
    static QJsonObject boardObject(const QV::RiseDownFigures& figures);
    static QJsonObject ladderObject(const QV::RiseDownLadder& ladder);
    static QJsonObject previousLimitUpObject(const QV::RiseDownPreviousLimitUp& previous);
    static QJsonObject ladderStocksObject(const QV::RiseDownFigures& figures);
    static QString ladderText(const QV::RiseDownFigures& figures);
    static QStringList keysOf(const QV::RiseDownFigures& figures, const QV::RiseDownStockLists::Rows& rows);
    QString membersText() const;

    SimHost& m_host;
    const DemoOptions& m_options;
};
