#pragma once
// The module's copy of one subscription's data: what the painters draw.
#include "RPCFormulaMetaResult.h"
#include "RPCFormulaResult.h"

#include <limits>

struct RPCFormulaResultCache
{
    static constexpr double unset() { return std::numeric_limits<double>::max(); }

    RPCFormulaMetaResult meta;
    RPCFormulaResult result;
    double largest = unset();    // largest value seen, unset until computed
    double smallest = unset();   // smallest value seen, unset until computed
};

// A value within this distance of the largest double is missing/unset.
inline bool isMissingValue(double v)
{
    return v >= RPCFormulaResultCache::unset() - 0.00001 || v != v || v <= -RPCFormulaResultCache::unset();
}
