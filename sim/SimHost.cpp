// SPDX-License-Identifier: MIT
#include "SimHost.h"

#include "StockTypeCenter.h"

#include "SimExchangeDriver.h"
#include "SimFormulaService.h"
#include "SimFormulaStore.h"
#include "SimInstrumentDirectory.h"
#include "SimMarket.h"
#include "SimMarketDataSource.h"
#include "SimSectorService.h"
#include "SimStockTypeCenter.h"
#include "SimTradingClock.h"

#include "CExchangeClient.h"
#include "CSingletonT.h"

#include <map>

// Builds the simulated services around one market and one clock and publishes them through the
// singleton setters, so that code asking a singleton reaches the simulation. The constructor
// creates them in dependency order and then installs them; the destructor withdraws them before it
// destroys anything. Loaded snapshots pass through to the market-data source, and on the way their
// A-share names are kept here, because the classifier takes one merged name table each time.
SimHost::SimHost()
    : SimHost(Options())
{
}

// Members are initialised in the order the class declares them, and the list depends on it: the
// market takes its first date from the clock, and the services after it are handed references to
// objects that must already exist.
SimHost::SimHost(const Options& options)
    : m_clock(std::make_unique<SimTradingClock>(options.start, options.speed, options.stop))
    , m_market(std::make_unique<SimMarket>(options.seed, m_clock->tradingDate()))
    , m_store(std::make_unique<SimFormulaStore>())
    , m_formulas(std::make_unique<SimFormulaService>(*m_market, *m_clock, options.liveIntervalMs))
    , m_directory(std::make_unique<SimInstrumentDirectory>(*m_market))
    , m_sectors(std::make_unique<SimSectorService>(m_market->universe()))
    , m_types(std::make_unique<SimStockTypeCenter>(m_market->universe()))
    , m_marketData(std::make_unique<SimMarketDataSource>(*m_market, *m_clock))
    , m_client(std::make_unique<CExchangeClient>())
    , m_driver(std::make_unique<SimExchangeDriver>(*m_market, *m_clock, *m_client))
{
    install();
}

SimHost::~SimHost()
{
    uninstall();
    // The driver was given references to the market, the clock and the client, so it goes before
    // any of them.
    m_driver.reset();
    // Threads stop here; the callbacks they held are released with them.
    m_formulas.reset();
    m_marketData.reset();
}

void SimHost::install()
{
    // The singletons get raw pointers while the unique_ptr members keep ownership, so uninstall()
    // has to run before any service is destroyed.
    CSingletonT<CFormulaOperateManager>::setInstance(m_store.get());
    CSingletonT<CFormulaManager>::setInstance(m_formulas.get());
    CSingletonT<CStockManager>::setInstance(m_directory.get());
    CSingletonT<CSectorManager>::setInstance(m_sectors.get());
    CSingletonT<StockTypeCenter>::setInstance(m_types.get());
    CSingletonT<UF::CMarketDataSource>::setInstance(m_marketData.get());
    CManualSingletonT<CExchangeClient>::setInstance(m_client.get());
}

void SimHost::uninstall()
{
    CManualSingletonT<CExchangeClient>::setInstance(nullptr);
    CSingletonT<UF::CMarketDataSource>::setInstance(nullptr);
    CSingletonT<StockTypeCenter>::setInstance(nullptr);
    CSingletonT<CSectorManager>::setInstance(nullptr);
    CSingletonT<CStockManager>::setInstance(nullptr);
    CSingletonT<CFormulaManager>::setInstance(nullptr);
    CSingletonT<CFormulaOperateManager>::setInstance(nullptr);
}

namespace {
// The classifier reads names of A-shares only: the names of other instruments need no room.
std::map<std::string, std::string> namesOf(const std::vector<SimSnapshotRow>& rows)
{
    StockTypeCenter codes;
    std::map<std::string, std::string> names;
    for (const SimSnapshotRow& r : rows) {
        if (codes.isTypedStock(StockTypeCenter::TypeAShare, r.market(), r.code()))
            names[r.market() + r.code()] = r.name();
    }
    return names;
}
} // namespace

void SimHost::useCurrentSnapshot(std::vector<SimSnapshotRow> rows)
{
    // The names are collected first because the next line moves the rows away.
    m_currentNames = namesOf(rows);
    m_marketData->setCurrentSnapshot(std::move(rows));
    registerNames();
}

void SimHost::usePreviousSnapshot(std::vector<SimSnapshotRow> rows)
{
    m_previousNames = namesOf(rows);
    m_marketData->setPreviousSnapshot(std::move(rows));
    registerNames();
}

void SimHost::useHistory(std::map<QDate, std::vector<SimSnapshotRow>> days)
{
    // Their names carry no risk-warning marks: today's names decide the limits.
    m_marketData->setHistory(std::move(days));
}

void SimHost::useSnapshotDate(const QDate& date)
{
    m_marketData->setTradeDate(date);
}

void SimHost::useHs300Members(const std::vector<std::pair<std::string, std::string>>& members)
{
    m_sectors->setHs300Members(members);
}

void SimHost::registerNames()
{
    // The classifier knows one name per instrument: today's where both files hold it.
    std::map<std::string, std::string> names = m_currentNames;
    // insert() leaves existing keys untouched, which lets today's name win; a code found only in
    // the previous file still gets that file's name.
    names.insert(m_previousNames.begin(), m_previousNames.end());
    m_types->setNames(names);
}
