// SPDX-License-Identifier: MIT
#include "CFormulaKey.h"

// Hashes both fields with one seed, so equal keys hash alike.
CFormulaKeyHash qHash(const CFormulaKey& key, CFormulaKeyHash seed) noexcept
{
    // Without the factor, every key whose code equals its name would hash to 0.
    return qHash(key.code, seed) ^ (qHash(key.name, seed) * 31u);
}
