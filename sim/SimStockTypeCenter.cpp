#include "SimStockTypeCenter.h"

#include "SimUniverse.h"

SimStockTypeCenter::SimStockTypeCenter(const SimUniverse& universe)
    : m_universe(universe)
{
}

bool SimStockTypeCenter::isRiskWarningName(const std::string& name)
{
    return name.find("ST") != std::string::npos;
}

void SimStockTypeCenter::setNames(const std::map<std::string, std::string>& names)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_names = names;
}

bool SimStockTypeCenter::isTypedStock(int type, const std::string& market, const std::string& code)
{
    if (type != TypeRiskWarning)
        return StockTypeCenter::isTypedStock(type, market, code);
    if (!StockTypeCenter::isTypedStock(TypeAShare, market, code))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_names.find(market + code);
        if (it != m_names.end())
            return isRiskWarningName(it->second);
    }
    const int stock = m_universe.find(market, code);
    return stock >= 0 && isRiskWarningName(m_universe.stocks()[stock].name);
}
