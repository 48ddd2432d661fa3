// SPDX-License-Identifier: MIT
// Classifies arbitrary whole-market snapshots: any codes, markets, keys,
// prices (missing, zero, non-finite, beyond the limits), suspensions and
// null quotes. Every group result must add up: the bars sum to rise + fall,
// no bar is negative, the limit counts are the outer bars, the largest bar is
// the largest, and each group's stocks are those of "沪深A股" at most, which
// holds every A-share with a usable price or a suspension, unless that price lies
// beyond its limits (a wrong quote), no group more.
#include "FuzzInput.h"

#include "FakeMarketDataSource.h"
#include "FakeSectorManager.h"
#include "ManualStrandEngine.h"

#include "risedown/CDrawRiseDownWidget.h"
#include "risedown/RiseDownDayRange.h"

#include "CExchangeClient.h"
#include "CSingletonT.h"
#include "QuoterAllData.h"
#include "StockTypeCenter.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace QV::RiseDown;

// Code prefixes of every board, and a few that are no A-share.
const char* const prefixes[] = {"600", "601", "603", "605", "688", "689", "000", "001", "002", "003",
                                "300", "301", "302", "900", "200", "510", "159", "430", "830", "12"};
const char* const markets[] = {"SH", "SZ", "BJ", "", "sh"};

// A risk-warning set the built-in classifier cannot know.
class FuzzStockTypes : public StockTypeCenter
{
public:
    bool isTypedStock(int type, const std::string& market, const std::string& code) override
    {
        if (type == TypeRiskWarning)
            return !code.empty() && code.back() == '7';
        return StockTypeCenter::isTypedStock(type, market, code);
    }
};

bool usable(double price)
{
    return std::isfinite(price) && price > tolerance && std::fabs(price - missingPrice) > tolerance;
}

std::string key(FuzzInput& in, std::string& code, std::string& market)
{
    code = prefixes[in.small(int(sizeof prefixes / sizeof *prefixes))];
    while (code.size() < 6)
        code += char('0' + in.small(10));
    market = markets[in.small(int(sizeof markets / sizeof *markets))];
    switch (in.small(16)) {
    case 0: return code;                    // no market
    case 1: return code + "." + market + ".x";
    case 2: return "." + market;
    default: return code + "." + market;
    }
}

struct GroupFigures
{
    QMap<int, int> bars;
    int rise = 0, limitUp = 0, fall = 0, limitDown = 0, flat = 0, suspended = 0, maxBar = 0;
    int total() const { return rise + fall + flat + suspended; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_risedownstats";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    static FakeMarketDataSource source;
    static FakeSectorManager sectors;
    static FuzzStockTypes types;
    static ManualStrandEngine engine;
    static CExchangeClient exchange;
    static QV::CDrawRiseDownWidget* widget = [] {
        CSingletonT<UF::CMarketDataSource>::setInstance(&source);
        CSingletonT<CSectorManager>::setInstance(&sectors);
        CSingletonT<StockTypeCenter>::setInstance(&types);
        CSingletonT<RPCEngine>::setInstance(&engine);
        CManualSingletonT<CExchangeClient>::setInstance(&exchange);
        for (const char* member : {"600000", "600001", "000001", "300001", "688001", "002001"})
            sectors.addMember(QStringLiteral("沪深300"), member[0] == '6' ? "SH" : "SZ", member);
        sectors.addMember(QStringLiteral("沪深300"), "", ""); // a null member
        return new QV::CDrawRiseDownWidget(nullptr);
    }();

    FuzzInput in(data, size);
    QV::SnapshotList list;
    int expectedAllA = 0;
    while (!in.empty()) {
        std::string code, market;
        const std::string instrument = key(in, code, market);
        std::shared_ptr<QuoterAllData> quote;
        if (in.small(16)) {
            quote = std::make_shared<QuoterAllData>();
            quote->preClose = in.value();
            // Mostly near the previous close, so every bar and limit is reached.
            const int move = in.small(4);
            quote->lastPrice = move == 0 ? in.value() : quote->preClose * (1 + (int(in.byte()) - 128) / 500.0);
            quote->suspendStatus = in.small(8) == 0 ? QuoterAllData::Suspended : in.small(8) == 0 ? 7 : QuoterAllData::Trading;
        }
        list.emplace_back(instrument, quote);
        const bool aShare = quote && instrument == code + "." + market && types.isTypedStock(StockTypeCenter::TypeAShare, market, code);
        const int limit = aShare ? limitPercentOf(types.isTypedStock(StockTypeCenter::TypeNoPriceLimit, market, code),
                                                  types.isTypedStock(StockTypeCenter::TypeChiNext, "SZ", code)
                                                      || types.isTypedStock(StockTypeCenter::TypeStarBoard, market, code),
                                                  types.isTypedStock(StockTypeCenter::TypeRiskWarning, market, code))
                                 : 0;
        if (aShare
            && (quote->suspendStatus == QuoterAllData::Suspended
                || (usable(quote->preClose) && usable(quote->lastPrice) && !lastBeyondLimit(quote->preClose, quote->lastPrice, limit))))
            ++expectedAllA;
    }

    std::map<int, GroupFigures> results;
    const QMetaObject::Connection collector = QObject::connect(
        widget, &QV::CDrawRiseDownWidget::sigUpdateData, widget,
        [&results](bool, int group, QMap<int, int> bars, int rise, int lu, int fall, int ld, int flat, int susp, int maxBar) {
            FUZZ_CHECK(results.count(group) == 0);
            results[group] = GroupFigures{bars, rise, lu, fall, ld, flat, susp, maxBar};
        },
        Qt::DirectConnection);
    widget->calcDistribution(list, in.byte() & 1);
    QObject::disconnect(collector);
    // The widget's own queued slot would store every result; nothing to check there.
    QCoreApplication::removePostedEvents(widget);

    FUZZ_CHECK(expectedAllA == 0 ? results.empty() : results.count(GroupAllA) == 1);
    for (const auto& entry : results) {
        const int group = entry.first;
        const GroupFigures& g = entry.second;
        FUZZ_CHECK(group >= 0 && group < GroupCount);
        FUZZ_CHECK(g.bars.size() == BarCount && g.bars.firstKey() == 0 && g.bars.lastKey() == BarCount - 1);
        int sum = 0, largest = 0;
        for (int bar = 0; bar < BarCount; ++bar) {
            FUZZ_CHECK(g.bars.value(bar) >= 0);
            sum += g.bars.value(bar);
            largest = std::max(largest, g.bars.value(bar));
        }
        FUZZ_CHECK(sum == g.rise + g.fall);
        FUZZ_CHECK(g.limitUp == g.bars.value(BarLimitUp) && g.limitDown == g.bars.value(BarLimitDown));
        FUZZ_CHECK(g.maxBar == largest);
        FUZZ_CHECK(g.flat >= 0 && g.suspended >= 0 && g.total() > 0);
        FUZZ_CHECK(g.total() <= expectedAllA);
    }
    if (!results.empty())
        FUZZ_CHECK(results[GroupAllA].total() == expectedAllA);
    return 0;
}
