// SPDX-License-Identifier: MIT
#include "StockTypeCenter.h"

#include <initializer_list>

namespace {
// Only the first three characters are compared, and each against a whole prefix, so an entry of
// any other length would never match.
bool hasPrefix(const std::string& code, std::initializer_list<const char*> prefixes)
{
    // A code of any other length, an empty one included, belongs to no class: "600000" goes on,
    // "60000" stops here.
    if (code.size() != 6)
        return false;
    for (const char* p : prefixes) {
        if (code.compare(0, 3, p) == 0)
            return true;
    }
    return false;
}
bool isShanghaiA(const std::string& market, const std::string& code)
{
    return market == "SH" && hasPrefix(code, {"600", "601", "603", "605", "688", "689"});
}
bool isShenzhenA(const std::string& market, const std::string& code)
{
    return market == "SZ" && hasPrefix(code, {"000", "001", "002", "003", "300", "301", "302"});
}
} // namespace

StockTypeCenter::~StockTypeCenter() = default;

unsigned long long StockTypeCenter::revision() const
{
    // The answers below depend on the arguments alone, so the number stays constant. An override
    // whose answers can change has to override this too, or callers would keep old ones.
    return 0;
}

bool StockTypeCenter::isTypedStock(int type, const std::string& market, const std::string& code)
{
    switch (type) {
    // Classes overlap: an "SZ" code starting with 300 is true for TypeAShare, TypeShenzhenA and
    // TypeChiNext.
    case TypeAShare:
        return isShanghaiA(market, code) || isShenzhenA(market, code);
    case TypeShanghaiA:
        return isShanghaiA(market, code);
    case TypeShenzhenA:
        return isShenzhenA(market, code);
    case TypeSmeBoard:
        return market == "SZ" && hasPrefix(code, {"002", "003"});
    case TypeChiNext:
        return market == "SZ" && hasPrefix(code, {"300", "301", "302"});
    case TypeStarBoard:
        return market == "SH" && hasPrefix(code, {"688", "689"});
    // TypeRiskWarning and TypeNoPriceLimit end here along with unknown numbers.
    default:
        return false;
    }
}
