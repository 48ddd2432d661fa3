#pragma once
// The stock-type classifier of the simulated host: the built-in code rules,
// and from the instrument names the risk-warning type ("ST", "*ST") and the
// new listings without a price limit ("N…" on the first day, "C…" after).
#include "StockTypeCenter.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

class SimUniverse;

class SimStockTypeCenter : public StockTypeCenter
{
public:
    explicit SimStockTypeCenter(const SimUniverse& universe);

    bool isTypedStock(int type, const std::string& market, const std::string& code) override;
    unsigned long long revision() const override;

    // Names that override the universe's (a loaded snapshot's), keyed market + code.
    void setNames(const std::map<std::string, std::string>& names);

    static bool isRiskWarningName(const std::string& name);
    static bool isNoPriceLimitName(const std::string& name);

private:
    const SimUniverse& m_universe;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_names;
    std::atomic<unsigned long long> m_revision{0};
};
