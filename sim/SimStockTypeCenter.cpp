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

bool SimStockTypeCenter::isNoPriceLimitName(const std::string& name)
{
    // The exchanges put an ASCII "N" or "C" before the name of such a listing.
    return !name.empty() && (name[0] == 'N' || name[0] == 'C');
}

void SimStockTypeCenter::setNames(const std::map<std::string, std::string>& names)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_names = names;
    ++m_revision;
}

unsigned long long SimStockTypeCenter::revision() const
{
    return m_revision.load();
}

bool SimStockTypeCenter::isTypedStock(int type, const std::string& market, const std::string& code)
{
    if (type != TypeRiskWarning && type != TypeNoPriceLimit)
        return StockTypeCenter::isTypedStock(type, market, code);
    if (!StockTypeCenter::isTypedStock(TypeAShare, market, code))
        return false;
    const auto byName = [type](const std::string& name) {
        return type == TypeRiskWarning ? isRiskWarningName(name) : isNoPriceLimitName(name);
    };
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_names.find(market + code);
        if (it != m_names.end())
            return byName(it->second);
    }
    const int stock = m_universe.find(market, code);
    return stock >= 0 && byName(m_universe.stocks()[stock].name);
}
