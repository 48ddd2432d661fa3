// SPDX-License-Identifier: MIT
#include "SimUniverse.h"

#include "SimRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>

namespace {
// Builds a market from a seed: a table of code prefixes and counts drives one random generator,
// which draws each stock's code, name, risk warning, share count, price and volatility in turn.
// The stocks are then ranked by market cap to choose the "沪深300" and mid-cap lists, and the
// indexes are put together last. buildStocks() must run before buildIndexes(), which reads its
// results. As the draws share one sequence, adding, removing or moving one changes what is drawn
// after it.
struct BoardRange
{
    const char* market;
    const char* prefix;
    SimInstrument::Board board;
    int count;
};

// About 5,300 A-shares, roughly in the proportions of the real boards.
const BoardRange boardRanges[] = {
    {"SH", "600", SimInstrument::ShanghaiMain, 980},
    {"SH", "601", SimInstrument::ShanghaiMain, 290},
    {"SH", "603", SimInstrument::ShanghaiMain, 690},
    {"SH", "605", SimInstrument::ShanghaiMain, 100},
    {"SH", "688", SimInstrument::Star, 560},
    {"SZ", "000", SimInstrument::ShenzhenMain, 440},
    {"SZ", "001", SimInstrument::ShenzhenMain, 90},
    {"SZ", "002", SimInstrument::Sme, 980},
    {"SZ", "003", SimInstrument::Sme, 90},
    {"SZ", "300", SimInstrument::ChiNext, 930},
    {"SZ", "301", SimInstrument::ChiNext, 150},
};

const char* const namePlaces[] = {"华", "中", "东", "海", "长", "新", "金", "天", "国", "宝", "深", "广",
                                  "江", "南", "北", "西", "鲁", "浙", "川", "湘", "京", "沪", "闽", "粤",
                                  "云", "黔", "晋", "皖", "赣", "鄂", "豫", "辽", "吉", "蒙", "津", "渝"};
const char* const nameCores[] = {"兴", "达", "泰", "丰", "盛", "信", "源", "通", "安", "康", "恒", "瑞",
                                 "宏", "远", "峰", "光", "联", "创", "利", "华", "科", "润", "和", "凯",
                                 "鑫", "明", "力", "德", "正", "嘉", "晶", "微", "智", "星", "航", "电"};
const char* const nameTrades[] = {"科技", "股份", "电子", "医药", "银行", "能源", "材料", "智能", "控股",
                                  "实业", "机械", "化工", "证券", "传媒", "汽车", "食品", "环保", "电气",
                                  "软件", "通信", "地产", "物流", "生物", "新材", "光电", "重工", "药业", "矿业"};

constexpr double riskWarningShare = 0.035;
// Applies to both 20 percent boards, ChiNext as well as Star.
constexpr double starRiskWarningShare = 0.005;

// Relies on uniform() staying below 1: a result of 1 would index one past the end.
template <typename T, std::size_t N>
const T& pick(SimRandom& rng, const T (&items)[N])
{
    return items[std::size_t(rng.uniform() * N)];
}

// The first five tries draw place + core + trade, which has 36 * 36 * 28 = 36288 combinations;
// later ones add a second core to widen the choice. Try 22 is accepted even when taken, so the
// loop ends but a unique name isn't guaranteed.
std::string makeName(SimRandom& rng, std::set<std::string>& taken)
{
    for (int attempt = 0;; ++attempt) {
        std::string name = std::string(pick(rng, namePlaces)) + pick(rng, nameCores) + pick(rng, nameTrades);
        if (attempt > 4)
            name = std::string(pick(rng, namePlaces)) + pick(rng, nameCores) + pick(rng, nameCores) + pick(rng, nameTrades);
        if (taken.insert(name).second || attempt > 20)
            return name;
    }
}
} // namespace

SimUniverse::SimUniverse(std::uint64_t seed)
{
    buildStocks(seed);
    buildIndexes();
}

void SimUniverse::buildStocks(std::uint64_t seed)
{
    SimRandom rng(SimRandom::mix(seed, 0x5354u));
    std::set<std::string> names;
    for (const BoardRange& range : boardRanges) {
        int number = rng.between(1, 8);
        for (int i = 0; i < range.count; ++i) {
            SimInstrument s;
            s.market = range.market;
            char code[8];
            std::snprintf(code, sizeof code, "%s%03d", range.prefix, number);
            s.code = code;
            // Gaps between codes only while the board's thousand codes leave room.
            const int slack = 999 - number - (range.count - i - 1);
            // `slack` is how many numbers can be skipped with the rest of the board still fitting
            // up to 999. For 980 stocks, the first at number 5, it is 999 - 5 - 979 = 15. The
            // min() keeps a jump within the slack, so the code stays at three digits after its
            // prefix.
            number += (slack > 1 && rng.chance(0.3)) ? 1 + rng.between(1, std::min(2, slack - 1)) : 1;
            s.board = range.board;
            s.name = makeName(rng, names);
            const bool twentyPercent = s.board == SimInstrument::ChiNext || s.board == SimInstrument::Star;
            s.riskWarning = rng.chance(twentyPercent ? starRiskWarningShare : riskWarningShare);
            // A Chinese character takes three bytes in UTF-8, so 9 bytes keep three whole
            // characters: "华兴科技" becomes "ST华兴科". Another length could cut one in half.
            if (s.riskWarning)
                s.name = (rng.chance(0.5) ? "*ST" : "ST") + s.name.substr(0, 9);
            // The board comes before the warning: a risk-warning stock on a 20 percent board keeps
            // 20, elsewhere it gets 5.
            s.limitPercent = twentyPercent ? 20 : (s.riskWarning ? 5 : 10);
            // Caps are heavy-tailed: a few giants, many small companies.
            s.shares = std::exp(19.5 + 1.3 * rng.normal()) * (range.prefix[2] == '1' && range.market[1] == 'H' ? 4 : 1);
            // A normal draw of 0 gives exp(2.5), about 12.18 yuan or 1218 cents. The bounds keep
            // the tails between 1.60 and 380 yuan.
            const double price = std::min(380.0, std::max(1.6, std::exp(2.5 + 0.7 * rng.normal())));
            s.baseCents = int(std::lround(price * 100));
            // The floors here and in the next line keep a far negative draw from making beta or
            // volatility zero or negative.
            s.beta = std::max(0.3, 1.0 + 0.3 * rng.normal());
            s.dailyVol = (twentyPercent ? 0.03 : 0.02) * std::max(0.4, 1.0 + 0.3 * rng.normal());
            // The size before push_back() is the position the stock is about to take.
            m_byKey[s.market + s.code] = int(m_stocks.size());
            m_stocks.push_back(s);
        }
    }

    // Positions are sorted, not the stocks, because m_byKey and the member lists refer to places
    // in m_stocks. The sort is stable, so equal caps stay in code order.
    std::vector<int> order(m_stocks.size());
    std::iota(order.begin(), order.end(), 0);
    auto cap = [this](int i) { return m_stocks[i].shares * m_stocks[i].baseCents; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cap(a) > cap(b); });
    for (int i : order) {
        // Risk-warning stocks enter neither list, however large; the next one in rank takes the
        // place.
        if (m_stocks[i].riskWarning)
            continue;
        if (int(m_hs300.size()) < hs300Size)
            m_hs300.push_back(i);
        else if (int(m_midCaps.size()) < midCapSize)
            m_midCaps.push_back(i);
    }
}

void SimUniverse::buildIndexes()
{
    SimIndex sh{"SH000001", "SH", "000001", "上证指数", 3200, {}};
    SimIndex sz{"SH399001", "SZ", "399001", "深证成指", 10500, {}};
    SimIndex gem{"SH399006", "SZ", "399006", "创业板指", 2150, {}};
    // The members are copied here, so m_hs300 must be complete by now; the lists left empty are
    // filled in the loop below.
    SimIndex hs{"SH000300", "SH", "000300", "沪深300", 3900, m_hs300};
    // The selector's "沪深全A": every A-share of both exchanges.
    SimIndex all{"SHFFFFFF", "SH", "FFFFFF", "沪深全A", 5000, {}};
    for (int i = 0; i < int(m_stocks.size()); ++i) {
        const SimInstrument& s = m_stocks[i];
        (s.market == "SH" ? sh : sz).members.push_back(i);
        // Not exclusive: a ChiNext stock is a member of 深证成指, 创业板指 and 沪深全A alike.
        if (s.board == SimInstrument::ChiNext)
            gem.members.push_back(i);
        all.members.push_back(i);
    }
    m_indexes = {sh, sz, gem, hs, all};
}

int SimUniverse::find(const std::string& market, const std::string& code) const
{
    const auto it = m_byKey.find(market + code);
    return it == m_byKey.end() ? -1 : it->second;
}

const SimIndex* SimUniverse::findIndex(const std::string& key) const
{
    for (const SimIndex& index : m_indexes) {
        // The directory key and the real market can differ: 深证成指 is found as "SH399001" and as
        // "SZ399001". The pointer returned leads into m_indexes and lives no longer than the
        // universe.
        if (index.key == key || index.market + index.code == key)
            return &index;
    }
    return nullptr;
}
