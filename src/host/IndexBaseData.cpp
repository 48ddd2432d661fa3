// SPDX-License-Identifier: MIT
#include "IndexBaseData.h"

namespace {
// Decides which formula outputs share the panel's value range.
constexpr int styleBoolLine = 37;
}

// QObject gets a null parent, so Qt's object tree takes no ownership through this constructor.
IndexBaseData::IndexBaseData(CEventDeliverer* parent)
    : QObject(nullptr)
    , CEventDeliverer(parent)
{
}

IndexBaseData::~IndexBaseData() = default;

bool IndexBaseData::isMainGraph(QString) const
{
    return false;
}

bool IndexBaseData::isNeedYAxis(const RPCFormulaResultCache& cache, int index)
{
    const auto& outputs = cache.meta.outputs;
    if (index < 0 || index >= outputs.size())
        return true;
    if (outputs[index].style == styleBoolLine)
        return false;
    const auto& flags = cache.meta.flags;
    // An output beyond the end of the flags list shares the range.
    return index >= flags.size() || flags[index] != 0;
}
