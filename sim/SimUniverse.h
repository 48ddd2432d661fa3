// SPDX-License-Identifier: MIT
#pragma once
// The instruments of the simulated market, fixed by the seed: A-share codes
// on the boards of both exchanges, names (some with a risk warning), share
// counts and base prices, the "沪深300" members, the four indexes and the
// whole market (the index selector's "SHFFFFFF").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SimInstrument
{
    enum Board { ShanghaiMain, Star, ShenzhenMain, Sme, ChiNext };

    std::string market;        // "SH", "SZ"
    std::string code;          // "600000"
    std::string name;          // UTF-8
    Board board = ShanghaiMain;
    bool riskWarning = false;  // name carries "ST"
    int limitPercent = 10;     // 20 ChiNext/STAR, 5 risk warning, 10 otherwise
    double shares = 0;         // shares outstanding, for caps and weights
    int baseCents = 0;         // price level the first simulated day starts from
    double beta = 1;           // exposure to the market factor
    double dailyVol = 0.02;    // idiosyncratic volatility per day
};

struct SimIndex
{
    std::string key;           // directory key, "SH000001"
    std::string market;
    std::string code;
    std::string name;
    double baseLevel = 1000;
    std::vector<int> members;  // positions in SimUniverse::stocks()
};

class SimUniverse
{
public:
    static constexpr int hs300Size = 300;
    static constexpr int midCapSize = 500;

    explicit SimUniverse(std::uint64_t seed);

    const std::vector<SimInstrument>& stocks() const { return m_stocks; }
    const std::vector<SimIndex>& indexes() const { return m_indexes; }
    // Positions of the "沪深300" members, largest cap first.
    const std::vector<int>& hs300() const { return m_hs300; }
    // The next 500 by cap after the "沪深300" members.
    const std::vector<int>& midCaps() const { return m_midCaps; }
    // Position of the stock, -1 when unknown.
    int find(const std::string& market, const std::string& code) const;
    const SimIndex* findIndex(const std::string& key) const;

private:
    void buildStocks(std::uint64_t seed);
    void buildIndexes();

    std::vector<SimInstrument> m_stocks;
    std::vector<SimIndex> m_indexes;
    std::vector<int> m_hs300;
    std::vector<int> m_midCaps;
    std::map<std::string, int> m_byKey;   // market + code
};
