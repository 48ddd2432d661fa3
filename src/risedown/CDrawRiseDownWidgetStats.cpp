#include "risedown/CDrawRiseDownWidget.h"

#include "CSectorManager.h"
#include "CSingletonT.h"
#include "FormatNumber.h"
#include "QuoterAllData.h"
#include "StockTypeCenter.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QV {

using namespace RiseDown;

namespace {

const char* const hs300Sector = "沪深300";

bool usablePrice(double price)
{
    return std::isfinite(price) && price > tolerance && std::fabs(price - missingPrice) > tolerance;
}

// The exchange's limit price: previous close x (1 +- L / 100), half up to the
// cent. Worked in cents; the bias absorbs closes such as 3.35 that binary
// doubles store a hair below the half.
double limitPrice(double preClose, int limitPercent)
{
    return std::floor(preClose * (100 + limitPercent) + 0.5 + 1e-6) / 100.0;
}

int limitOf(StockTypeCenter* types, bool chiNext, const std::string& market, const std::string& code)
{
    if (chiNext || types->isTypedStock(StockTypeCenter::TypeStarBoard, market, code))
        return limitGrowthBoard;
    if (types->isTypedStock(StockTypeCenter::TypeRiskWarning, market, code))
        return limitRiskWarning;
    return limitMainBoard;
}

// Bucket key of one stock, false when its price is missing.
bool bucketOf(const QuoterAllData& quote, int limit, int& key, double& change)
{
    const double q = quote.preClose;
    const double p = quote.lastPrice;
    const bool priced = usablePrice(q) && usablePrice(p);
    change = priced ? (p - q) / q * 100.0 : 0.0;

    // A suspended stock often carries no price at all.
    if (quote.suspendStatus == QuoterAllData::Suspended) {
        key = BucketSuspended;
        return true;
    }
    if (!priced)
        return false;

    const double c = change;
    if (c - limit >= -tolerance || (p > q && std::fabs(p - limitPrice(q, limit)) <= limitPriceTolerance))
        key = BucketLimitUp;
    else if (c + limit <= tolerance || (p < q && std::fabs(p - limitPrice(q, -limit)) <= limitPriceTolerance))
        key = BucketLimitDown;
    else if (std::fabs(c) <= tolerance)
        key = BucketFlat;
    else {
        // Strictly inside the limits here, so the conversion is defined.
        const int k = static_cast<int>(c);
        key = k != 0 ? k : (c < 0 ? BucketSmallFall : BucketSmallRise);
    }
    return true;
}

// Bar of a bucket key; -1 for flat and suspended. Moves beyond the outer
// labelled tick of the scale go to the outermost non-limit bar.
int barOf(int key, bool twentyPercent)
{
    switch (key) {
    case BucketLimitDown: return BarLimitDown;
    case BucketSmallFall: return BarSmallFall;
    case BucketSmallRise: return BarSmallRise;
    case BucketLimitUp: return BarLimitUp;
    case BucketFlat:
    case BucketSuspended: return -1;
    default: break;
    }
    int bar = 0;
    if (twentyPercent)
        bar = key < 0 ? (key + 21) / 2 : (key + 22) / 2;
    else
        bar = key < 0 ? key + 10 : key + 11;
    return std::clamp(bar, BarLimitDown + 1, BarLimitUp - 1);
}

} // namespace

QSet<QString> CDrawRiseDownWidget::hs300MemberSet()
{
    QList<std::shared_ptr<CInstrumentDetail>> members;
    CSingletonT<CSectorManager>::instance()->getSectorStockList(QString::fromUtf8(hs300Sector), members);
    QSet<QString> set;
    for (const std::shared_ptr<CInstrumentDetail>& member : members) {
        if (member)
            set.insert(sToQs(member->market + member->code));
    }
    return set;
}

bool CDrawRiseDownWidget::isHs300Member(const QString& marketCode)
{
    QList<std::shared_ptr<CInstrumentDetail>> members;
    CSingletonT<CSectorManager>::instance()->getSectorStockList(QString::fromUtf8(hs300Sector), members);
    for (const std::shared_ptr<CInstrumentDetail>& member : members) {
        if (member && sToQs(member->market + member->code) == marketCode)
            return true;
    }
    return false;
}

bool CDrawRiseDownWidget::isChiNextStock(const std::string&, const std::string& code)
{
    return CSingletonT<StockTypeCenter>::instance()->isTypedStock(StockTypeCenter::TypeChiNext, "SZ", code);
}

void CDrawRiseDownWidget::calcDistribution(const SnapshotList& list, bool isYesterday)
{
    BucketMap maps[GroupCount];
    StockTypeCenter* types = CSingletonT<StockTypeCenter>::instance();
    // One look-up per run, not one per stock.
    const QSet<QString> hs300 = hs300MemberSet();

    std::vector<std::string> parts;
    for (const auto& item : list) {
        if (!item.second)
            continue;
        parts.clear();
        boost::split(parts, item.first, boost::is_any_of("."));
        if (parts.size() != 2)
            continue;
        const std::string& code = parts[0];
        const std::string& market = parts[1];
        if (!types->isTypedStock(StockTypeCenter::TypeAShare, market, code))
            continue;

        bool inGroup[GroupCount] = {true};
        inGroup[GroupShanghaiA] = types->isTypedStock(StockTypeCenter::TypeShanghaiA, market, code);
        inGroup[GroupShenzhenA] = types->isTypedStock(StockTypeCenter::TypeShenzhenA, market, code);
        inGroup[GroupChiNext] = isChiNextStock(market, code);
        inGroup[GroupHs300] = hs300.contains(sToQs(market + code));
        inGroup[GroupSme] = types->isTypedStock(StockTypeCenter::TypeSmeBoard, market, code);

        int key = 0;
        double change = 0.0;
        if (!bucketOf(*item.second, limitOf(types, inGroup[GroupChiNext], market, code), key, change))
            continue;
        for (int group = 0; group < GroupCount; ++group) {
            if (inGroup[group])
                maps[group][key].append(change);
        }
    }

    for (int group = 0; group < GroupCount; ++group) {
        if (!maps[group].isEmpty())
            calcGroupBars(group, maps[group], isYesterday);
    }
}

void CDrawRiseDownWidget::calcGroupBars(int group, const BucketMap& buckets, bool isYesterday)
{
    const bool twentyPercent = group == GroupChiNext;
    BarMap bars;
    for (int bar = 0; bar < BarCount; ++bar)
        bars.insert(bar, 0);
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it) {
        const int bar = barOf(it.key(), twentyPercent);
        if (bar >= 0)
            bars[bar] += it.value().size();
    }

    const int flat = buckets.value(BucketFlat).size();
    const int suspended = buckets.value(BucketSuspended).size();
    const int limitUp = buckets.value(BucketLimitUp).size();
    const int limitDown = buckets.value(BucketLimitDown).size();
    int fall = 0;
    int rise = 0;
    int maxBar = 0;
    for (int bar = 0; bar < BarCount; ++bar) {
        const int value = bars.value(bar);
        (bar <= BarSmallFall ? fall : rise) += value;
        maxBar = std::max(maxBar, value);
    }

    Q_EMIT sigUpdateData(isYesterday, group, bars, rise, limitUp, fall, limitDown, flat, suspended, maxBar);
}

} // namespace QV
