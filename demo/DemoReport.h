#pragma once
// --report: builds the dashboard offscreen, lets the rise/fall histogram run
// its first refresh and prints, per day and market group, the 22 bars and
// seven counts the module stored.
#include "DemoOptions.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

class SimHost;

namespace QV {
class CDrawRiseDownWidget;
}

class DemoReport
{
public:
    static constexpr int waitLimitMs = 30000;
    static constexpr int quietMs = 600;

    DemoReport(SimHost& host, const DemoOptions& options);
    // Exit code: 0 when printed.
    int run();

private:
    QJsonObject dayObject(const QV::CDrawRiseDownWidget& histogram, bool yesterday) const;
    QString dayText(const QV::CDrawRiseDownWidget& histogram, bool yesterday) const;

    SimHost& m_host;
    const DemoOptions& m_options;
    QSet<int> m_groups[2];       // groups reported, today [0] and yesterday [1]
};
