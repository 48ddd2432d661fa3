#pragma once
/// @file
/// The stock-type classifier. The built-in rules work from the code alone:
/// they cannot know risk-warning stocks or new listings without a price limit
/// and answer false for those types; a host that knows the names answers them
/// from them.
#include "wdv_host_export.h"

#include <string>

/// The stock-type classifier.
class WDV_HOST_EXPORT StockTypeCenter
{
public:
    /// The type numbers isTypedStock() answers for.
    enum Type {
        TypeShanghaiA = 101,     ///< Shanghai A-share
        TypeShenzhenA = 10001,   ///< Shenzhen A-share
        TypeSmeBoard = 10005,    ///< SME board: SZ 002, 003
        TypeChiNext = 10006,     ///< ChiNext: SZ 300, 301, 302
        TypeStarBoard = 10090,   ///< STAR market: SH 688, 689 (20 % limits)
        TypeRiskWarning = 10091, ///< ST and *ST stocks (5 % limits on the main boards)
        TypeNoPriceLimit = 10092, ///< new listings trading without a limit: names "N…" (first day), "C…"
        TypeAShare = 100001,     ///< every A-share of both exchanges
    };

    /// Ends the classifier.
    virtual ~StockTypeCenter();

    /// Whether the instrument @p code of @p market belongs to the class @p type (a Type value).
    /// Thread-safe; called for every instrument of each statistics run.
    virtual bool isTypedStock(int type, const std::string& market, const std::string& code);

    /// Changes whenever an answer of isTypedStock() may have changed (new
    /// names, a new instrument list), so callers may keep answers until then.
    virtual unsigned long long revision() const;
};
