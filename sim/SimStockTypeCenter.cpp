// SPDX-License-Identifier: MIT
#include "SimStockTypeCenter.h"

#include "SimUniverse.h"

// Turns instrument names into bit flags keyed by market + code and answers the two name-based
// stock types from them, leaving the other types to the base class. The universe's flags are kept
// unchanged as the base that setNames() lays newer names over. Look-ups and the table swap share
// one mutex.
SimStockTypeCenter::SimStockTypeCenter(const SimUniverse& universe)
{
    m_universeFlags.reserve(universe.stocks().size());
    for (const SimInstrument& s : universe.stocks())
        m_universeFlags[s.market + s.code] = flagsOf(s.name);
    m_flags = m_universeFlags;
}

std::uint8_t SimStockTypeCenter::flagsOf(const std::string& name)
{
    return std::uint8_t((isRiskWarningName(name) ? FlagRiskWarning : 0) | (isNoPriceLimitName(name) ? FlagNoPriceLimit : 0));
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
    // Starts from the universe's flags, not the current ones, so names of an earlier call don't
    // linger. The table is built before the lock is taken, so look-ups wait for the swap alone.
    Flags flags = m_universeFlags;
    for (const auto& entry : names)
        flags[entry.first] = flagsOf(entry.second);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flags.swap(flags);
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
    // The name doesn't decide alone: the code must first be an A-share by the base class's rules.
    if (!StockTypeCenter::isTypedStock(TypeAShare, market, code))
        return false;
    const std::uint8_t wanted = type == TypeRiskWarning ? FlagRiskWarning : FlagNoPriceLimit;
    const std::string key = market + code;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_flags.find(key);
    return it != m_flags.end() && (it->second & wanted) != 0;
}
