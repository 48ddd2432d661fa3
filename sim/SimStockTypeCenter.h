#pragma once
// The stock-type classifier of the simulated host: the built-in code rules,
// and the risk-warning type from the instrument names ("ST", "*ST").
#include "StockTypeCenter.h"

#include <map>
#include <mutex>
#include <string>

class SimUniverse;

class SimStockTypeCenter : public StockTypeCenter
{
public:
    explicit SimStockTypeCenter(const SimUniverse& universe);

    bool isTypedStock(int type, const std::string& market, const std::string& code) override;

    // Names that override the universe's (a loaded snapshot's), keyed market + code.
    void setNames(const std::map<std::string, std::string>& names);

    static bool isRiskWarningName(const std::string& name);

private:
    const SimUniverse& m_universe;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_names;
};
