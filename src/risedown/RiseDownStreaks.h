// SPDX-License-Identifier: MIT
#pragma once
// What the statistics need of the trading days before today for the ladder:
// of each stock that closed at its limit-up price yesterday, its streak
// through yesterday under each limit it may have (5, 10 or 20 %; today's
// name and board decide which). Built once a trading day from the previous
// days' closes (RiseDownPreviousDays), then shared read-only between runs.
// Not installed.
#include <QtGlobal>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace QV {

class RiseDownStreaks
{
public:
    // The limits a previous day may have had, in percent.
    static constexpr std::array<int, 3> limits{{5, 10, 20}};
    static constexpr int limitCount = int(limits.size());

    struct Entry
    {
        std::uint32_t key = 0;
        // Streak through yesterday under limits[i]; 0: not at that limit-up yesterday.
        std::array<std::uint8_t, limitCount> streak{};
    };

    // A stock as a number: the six-digit code with the market above it; 0 for
    // a code that is not six digits or a market other than SH and SZ.
    static std::uint32_t keyOf(std::string_view code, std::string_view market);
    // Index of a limit in `limits`, -1 for one not there (no limit, Beijing's 30 %).
    static int limitIndex(int limitPercent);
    // The limit-up price in cents: previous close x (1 + L / 100), half up.
    static std::int64_t limitUpCents(std::int64_t preCloseCents, int limitPercent);

    // entries: at most one per key, any order.
    explicit RiseDownStreaks(std::vector<Entry> entries);

    // The streak through yesterday of the stock under limitPercent; 0 when
    // it did not close at that limit-up price yesterday.
    int streakOf(std::uint32_t key, int limitPercent) const
    {
        const int index = limitIndex(limitPercent);
        if (key == 0 || index < 0 || !m_filter.test(filterBit(key)))
            return 0;
        return lookUp(key, index);
    }
    // False when the stock of a "600000.SH" key surely has no entry: one
    // load and one bit, before any parsing of the key.
    bool mayHold(std::string_view key) const
    {
        return key.size() != keyTextSize || m_textFilter.test(textBit(key));
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    std::size_t memoryBytes() const { return sizeof(*this) + m_entries.capacity() * sizeof(Entry); }

private:
    // Most stocks did not close at a limit yesterday: one bit test turns them away.
    static constexpr std::size_t filterBits = 1u << 15;
    static std::size_t filterBit(std::uint32_t key) { return (key * 2654435761u) >> (32 - 15); }
    static constexpr std::size_t keyTextSize = 9; // "600000.SH"
    static std::size_t textBit(std::string_view key)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, key.data(), sizeof(word));
        word ^= std::uint64_t(static_cast<unsigned char>(key[8])) << 56;
        return std::size_t((word * 0x9E3779B97F4A7C15ull) >> (64 - 15));
    }
    int lookUp(std::uint32_t key, int index) const;

    std::vector<Entry> m_entries; // by key
    std::bitset<filterBits> m_filter;
    std::bitset<filterBits> m_textFilter;
};

} // namespace QV
