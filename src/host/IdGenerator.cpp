// SPDX-License-Identifier: MIT
#include "IdGenerator.h"

#include <atomic>
#include <functional>

namespace UF {

std::string generateRequestId(int mainId, const std::string& formula, const std::string& code)
{
    static std::atomic<unsigned long long> counter{0};
    const unsigned long long serial = ++counter;
    // The hash only makes ids readable per formula; the serial makes them unique.
    const size_t tag = std::hash<std::string>()(formula + '|' + code) & 0xffffffu;
    return std::to_string(mainId) + '-' + std::to_string(serial) + '-' + std::to_string(tag);
}

} // namespace UF
