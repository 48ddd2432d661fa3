// SPDX-License-Identifier: MIT
#include "risedown/RiseDownStreaks.h"

#include <algorithm>

namespace QV {

namespace {
constexpr int codeDigits = 6;
constexpr int marketShift = 20; // above the largest code, 999999
// Both market numbers are nonzero, so even code 000000 gives a nonzero key and 0 stays free to
// mean "no such stock".
constexpr std::uint32_t shanghai = 1;
constexpr std::uint32_t shenzhen = 2;
} // namespace

constexpr std::array<int, 3> RiseDownStreaks::limits;

std::uint32_t RiseDownStreaks::keyOf(std::string_view code, std::string_view market)
{
    if (code.size() != codeDigits)
        return 0;
    std::uint32_t number = 0;
    for (const char c : code) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + std::uint32_t(c - '0');
    }
    std::uint32_t place = 0;
    if (market == "SH")
        place = shanghai;
    else if (market == "SZ")
        place = shenzhen;
    else
        return 0;
    // The largest code is below 1 << 20 = 1048576, so the two parts share no bits: "600000" in
    // "SH" gives 1048576 + 600000 = 1648576.
    return place << marketShift | number;
}

int RiseDownStreaks::limitIndex(int limitPercent)
{
    for (int i = 0; i < limitCount; ++i) {
        if (limits[i] == limitPercent)
            return i;
    }
    return -1;
}

std::int64_t RiseDownStreaks::limitUpCents(std::int64_t preCloseCents, int limitPercent)
{
    // Integer arithmetic keeps the half-cent exact: 1005 cents at 10 % gives (110550 + 50) / 100 =
    // 1106.
    return (preCloseCents * (100 + limitPercent) + 50) / 100;
}

RiseDownStreaks::RiseDownStreaks(std::vector<Entry> entries)
    : m_entries(std::move(entries))
{
    // lookUp() searches by bisection and depends on this order.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    m_entries.shrink_to_fit();
    for (const Entry& entry : m_entries) {
        // Both filters must hold a bit for every entry, or streakOf() and mayHold() would turn
        // away a stock that has a streak.
        m_filter.set(filterBit(entry.key));
        // The key's text as the snapshot spells it: "600000.SH".
        char text[keyTextSize];
        std::uint32_t number = entry.key & ((1u << marketShift) - 1);
        // Filling from the right keeps leading zeros: 1 becomes "000001".
        for (int digit = codeDigits - 1; digit >= 0; --digit, number /= 10)
            text[digit] = char('0' + number % 10);
        text[codeDigits] = '.';
        text[codeDigits + 1] = 'S';
        text[codeDigits + 2] = (entry.key >> marketShift) == shanghai ? 'H' : 'Z';
        m_textFilter.set(textBit(std::string_view(text, keyTextSize)));
    }
}

int RiseDownStreaks::lookUp(std::uint32_t key, int index) const
{
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                        [](const Entry& entry, std::uint32_t k) { return entry.key < k; });
    // Different keys can share a filter bit, so a key that passed the filter may still be absent;
    // lower_bound then gives a larger key or the end.
    return found != m_entries.end() && found->key == key ? found->streak[index] : 0;
}

} // namespace QV
