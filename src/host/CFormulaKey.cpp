#include "CFormulaKey.h"

uint qHash(const CFormulaKey& key, uint seed) noexcept
{
    return qHash(key.code, seed) ^ (qHash(key.name, seed) * 31u);
}
