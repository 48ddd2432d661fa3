#pragma once
// --screenshot: shows the requested dashboard offscreen, lets the simulated
// market run for --after simulated seconds (and until every panel has data),
// renders it at --size and --dpr and writes the PNG.
#include "DemoOptions.h"

class SimHost;

namespace QV {
class CWideDataView;
}

class DemoScreenshot
{
public:
    // Real time allowed beyond --after for the panels to fill.
    static constexpr int fillLimitMs = 20000;

    DemoScreenshot(SimHost& host, const DemoOptions& options);
    int run();

    // True when every formula panel holds bars and the histogram today's figures.
    static bool panelsFilled(const QV::CWideDataView& dashboard);

private:
    SimHost& m_host;
    const DemoOptions& m_options;
};
