// SPDX-License-Identifier: MIT
#include "SimInstrumentDirectory.h"

#include "SimMarket.h"
#include "SimTradingClock.h"

#include <QDateTime>

namespace {
// Answers instrument lookups from the simulated universe and trading-day questions from the
// market's current day and the clock's calendar helpers. Days are passed as seconds since the
// epoch, session bounds as milliseconds, so each method converts at its edge.
constexpr qint64 msPerMinute = 60 * 1000;
constexpr int marketLength = 2;
}

SimInstrumentDirectory::SimInstrumentDirectory(SimMarket& market)
    : m_market(market)
{
}

std::shared_ptr<CInstrumentDetail> SimInstrumentDirectory::getInstrumentDetail(const QString& code)
{
    const std::string key = code.toStdString();
    const SimUniverse& universe = m_market.universe();
    // Indexes are matched on the whole string first; what is left is split into a two-letter
    // market and a stock code.
    if (const SimIndex* index = universe.findIndex(key)) {
        auto detail = std::make_shared<CInstrumentDetail>();
        detail->market = index->market;
        detail->code = index->code;
        detail->name = index->name;
        return detail;
    }
    // A bare "SH" has no code after the market, and substr() would throw on anything shorter than
    // the prefix.
    if (key.size() <= marketLength)
        return nullptr;
    const int stock = universe.find(key.substr(0, marketLength), key.substr(marketLength));
    if (stock < 0)
        return nullptr;
    const SimInstrument& s = universe.stocks()[stock];
    auto detail = std::make_shared<CInstrumentDetail>();
    detail->market = s.market;
    detail->code = s.code;
    detail->name = s.name;
    return detail;
}

int SimInstrumentDirectory::getLastTradingDay(const QString&)
{
    return int(SimTradingClock::midnightMs(m_market.day()->date()) / 1000);
}

// `day` is read and written: any second in, the midnight of its trading date out.
std::pair<qint64, qint64> SimInstrumentDirectory::getStartEndTime(std::shared_ptr<CInstrumentDetail>, int& day)
{
    const QDate date = SimTradingClock::tradingDateOf(QDateTime::fromSecsSinceEpoch(day));
    day = int(SimTradingClock::midnightMs(date) / 1000);
    const qint64 midnight = SimTradingClock::midnightMs(date);
    return {midnight + SimTradingClock::morningFirstMinute * msPerMinute, midnight + SimTradingClock::closeMinute * msPerMinute};
}
