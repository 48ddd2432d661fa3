#include "CMarketDataSource.h"

#include <QDateTime>

namespace {
qint64 localMidnightMs(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
}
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
    QDate day = QDate::currentDate();
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    return day;
}
} // namespace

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
    return localMidnightMs(lastWeekday());
}

long long CMarketDataSource::getMarketPreviousTradeDate(const std::string&, unsigned n)
{
    return localMidnightMs(previousWeekday(lastWeekday(), n));
}
