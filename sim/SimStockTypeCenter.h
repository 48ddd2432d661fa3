// SPDX-License-Identifier: MIT
#pragma once
// The stock-type classifier of the simulated host: the built-in code rules,
// and from the instrument names the risk-warning type ("ST", "*ST") and the
// new listings without a price limit ("N…" on the first day, "C…" after).
#include "StockTypeCenter.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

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
    // Bits of what a name says, by market + code: asked for every stock of
    // the first run of a day, so one hash look-up rather than two map walks.
    enum NameFlag : std::uint8_t { FlagRiskWarning = 1, FlagNoPriceLimit = 2 };
    using Flags = std::unordered_map<std::string, std::uint8_t>;
    static std::uint8_t flagsOf(const std::string& name);

    Flags m_universeFlags;
    std::mutex m_mutex;
    Flags m_flags; // the universe's, with the set names over them
    std::atomic<unsigned long long> m_revision{0};
};
