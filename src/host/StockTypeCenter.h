// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// StockTypeCenter: the stock-type classifier contract.
#include "wdv_host_export.h"

#include <string>

/// The stock-type classifier. The built-in rules work from the code alone: they
/// cannot know risk-warning stocks or new listings without a price limit and
/// answer false for those types; a host that knows the names answers them from
/// them and passes the other types to the built-in rules.
///
/// @code
/// class MyTypes : public StockTypeCenter
/// {
/// public:
///     bool isTypedStock(int type, const std::string& market, const std::string& code) override
///     {
///         if (type == TypeRiskWarning)
///             return riskWarned.count(market + code) > 0;
///         return StockTypeCenter::isTypedStock(type, market, code);
///     }
///     std::set<std::string> riskWarned;   // filled before it is installed
/// };
/// @endcode
///
/// @since 0.3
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

    /// Classifies an instrument. Thread-safe; called for every instrument of each statistics run.
    /// @param type a Type value
    /// @param market the instrument's market, "SH" or "SZ"
    /// @param code the instrument's code, such as "600000"
    /// @return whether the instrument belongs to that class
    virtual bool isTypedStock(int type, const std::string& market, const std::string& code);

    /// A number that changes whenever an answer of isTypedStock() may have
    /// changed (new names, a new instrument list), so callers may keep answers until then.
    /// @return the current revision
    virtual unsigned long long revision() const;
};
