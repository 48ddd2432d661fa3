#include "CMarketDataSource.h"

#include "ExchangeTime.h"

namespace {
// Weekdays only: the default source knows no holidays.
QDate previousWeekday(QDate day, unsigned n)
{
    while (n > 0) {
        day = day.addDays(-1);
        if (day.dayOfWeek() <= 5)
            --n;
    }
    return day;
}
QDate lastWeekday()
{
    QDate day = UF::ExchangeTime::today();
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}
} // namespace

namespace UF {

CMarketDataSource::~CMarketDataSource() = default;

long long CMarketDataSource::requestTodayAsync(EProxyType, const TSMetaInfo&, const TRegionInfo&, const DataCallback&)
{
    return 0;
}

void CMarketDataSource::getWholeQuoter(const MarketCodes&, WholeQuote& quotes)
{
    quotes.clear();
}

long long CMarketDataSource::getMarketLastTradeDate(const std::string&)
{
    return UF::ExchangeTime::midnightMs(lastWeekday());
}

long long CMarketDataSource::getMarketPreviousTradeDate(const std::string&, unsigned n)
{
    return UF::ExchangeTime::midnightMs(previousWeekday(lastWeekday(), n));
}

} // namespace UF
