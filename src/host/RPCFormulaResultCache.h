// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The module's copy of one subscription's data: what the painters draw.
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <limits>

/// The module's copy of one subscription's data: what the painters draw.
struct RPCFormulaResultCache
{
    /// The missing value: the largest finite double.
    static constexpr double unset() { return std::numeric_limits<double>::max(); }

    /// The outputs of the formula.
    RPCFormulaMetaResult meta;
    /// The merged history and live bars.
    RPCFormulaResult result;
    double largest = unset();    ///< largest value seen, unset until computed
    double smallest = unset();   ///< smallest value seen, unset until computed
};

/// A value within this distance of the largest double is missing/unset.
/// Whether @p v stands for no value: near the largest double, NaN, or at or below its negative.
inline bool isMissingValue(double v)
{
    return v >= RPCFormulaResultCache::unset() - 0.00001 || v != v || v <= -RPCFormulaResultCache::unset();
}
