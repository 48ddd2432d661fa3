// SPDX-License-Identifier: MIT
#pragma once
// The simulated host: a seeded market and real implementations of the host
// services on it, installed through CSingletonT<T>::setInstance() for the
// life of this object (the exchange client through CManualSingletonT).
//
// Create it on the GUI thread before any dashboard and destroy it after the
// last one: the destructor first uninstalls every service (later calls reach
// the built-in defaults), then stops the service threads and releases the
// callbacks they hold. The strand engine stays the built-in one.
#include "SimSnapshotCsvReader.h"

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CExchangeClient;
class SimExchangeDriver;
class SimFormulaService;
class SimFormulaStore;
class SimInstrumentDirectory;
class SimMarket;
class SimMarketDataSource;
class SimSectorService;
class SimStockTypeCenter;
class SimTradingClock;

class SimHost
{
public:
    struct Options
    {
        std::uint64_t seed = 20240101;
        QDateTime start = QDateTime::currentDateTime();
        double speed = 1;                    // simulated seconds per real second
        QDateTime stop;                      // where simulated time ends; invalid: never
        int liveIntervalMs = 3000;           // mode-2 bars of the formula service
    };

    SimHost();
    explicit SimHost(const Options& options);
    ~SimHost();

    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    // Replace the simulated whole-market quote / previous-day snapshot; the
    // names of either go to the stock-type classifier (risk warnings). The
    // rows are taken over, not copied: a file may hold millions.
    void useCurrentSnapshot(std::vector<SimSnapshotRow> rows);
    void usePreviousSnapshot(std::vector<SimSnapshotRow> rows);
    // The closing files of the days before the current snapshot, by date (taken over).
    void useHistory(std::map<QDate, std::vector<SimSnapshotRow>> days);
    // The trading date of the current snapshot (the dates the market-data source answers).
    void useSnapshotDate(const QDate& date);
    // The "沪深300" members of a real day, (market, code) pairs.
    void useHs300Members(const std::vector<std::pair<std::string, std::string>>& members);

    SimTradingClock& clock() { return *m_clock; }
    SimMarket& market() { return *m_market; }
    SimFormulaService& formulaService() { return *m_formulas; }
    SimMarketDataSource& marketData() { return *m_marketData; }
    SimExchangeDriver& exchangeDriver() { return *m_driver; }
    CExchangeClient& exchangeClient() { return *m_client; }

private:
    void install();
    void uninstall();
    void registerNames();

    std::unique_ptr<SimTradingClock> m_clock;
    std::unique_ptr<SimMarket> m_market;
    std::unique_ptr<SimFormulaStore> m_store;
    std::unique_ptr<SimFormulaService> m_formulas;
    std::unique_ptr<SimInstrumentDirectory> m_directory;
    std::unique_ptr<SimSectorService> m_sectors;
    std::unique_ptr<SimStockTypeCenter> m_types;
    std::unique_ptr<SimMarketDataSource> m_marketData;
    std::unique_ptr<CExchangeClient> m_client;
    std::unique_ptr<SimExchangeDriver> m_driver;
    std::map<std::string, std::string> m_currentNames;    // market + code: name
    std::map<std::string, std::string> m_previousNames;
};
