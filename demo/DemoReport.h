#pragma once
// --report: builds the dashboard offscreen, lets the rise/fall histogram run
// its first refresh and prints, per day and market group, the 22 bars and
// seven counts the module stored (with --report-stocks, in JSON, also the
// stocks behind each bar and count).
#include "DemoOptions.h"

#include "RiseDownFigures.h"

#include <QJsonObject>
#include <QString>

class SimHost;

class DemoReport
{
public:
    static constexpr int waitLimitMs = 30000;
    static constexpr int quietMs = 600;

    DemoReport(SimHost& host, const DemoOptions& options);
    // Exit code: 0 when printed.
    int run();

private:
    QJsonObject dayObject(const QV::RiseDownDay& day) const;
    static QJsonObject stocksObject(const QV::RiseDownFigures& figures);
    static QString dayText(const QV::RiseDownDay& day);
    static QJsonObject boardObject(const QV::RiseDownFigures& figures);
    QString membersText() const;

    SimHost& m_host;
    const DemoOptions& m_options;
};
