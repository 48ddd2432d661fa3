// SPDX-License-Identifier: MIT
#include "risedown/RiseDownPreviousDays.h"

#include "risedown/RiseDownLadder.h"
#include "risedown/RiseDownTypes.h"

#include "QuoterAllData.h"

#include <algorithm>
#include <cmath>

namespace QV {

namespace {
// Keeps one list of closes per past day and turns the lists into limit-up streaks. add() appends
// rows unsorted and marks the day, and closesOf() sorts and removes duplicates at the first read
// after that, so find() can search by halving. closedAtLimitUp() compares a close with the day
// before it, and streaks() repeats that test backwards from yesterday. Prices are whole cents,
// which lets the limit test be an exact comparison.
constexpr double centsPerYuan = 100.0;
// A close beyond this many yuan is no price (the feed's missing value).
constexpr double largestClose = 1e7;

// Ignores the cents, so a stable sort keeps rows of one key in the order they were added.
bool byKey(const RiseDownPreviousDays::Close& a, const RiseDownPreviousDays::Close& b)
{
    return a.key < b.key;
}

std::uint32_t marketBits(std::uint32_t key)
{
    return key >> 20;
}
} // namespace

// The clamp comes before the cast, as a negative count would turn into a huge unsigned size. With
// zero days add() ignores every answer.
RiseDownPreviousDays::RiseDownPreviousDays(int days)
    : m_days(std::size_t(std::max(0, days)))
{
}

void RiseDownPreviousDays::add(int age, const std::string& market, const UF::CMarketDataSource::QuoteMap& data)
{
    if (age < 1 || age > days())
        return;
    // Only the market part of the key matters here, so a placeholder code will do.
    const std::uint32_t place = marketBits(RiseDownStreaks::keyOf("000000", market));
    if (place == 0)
        return;
    // An answer without rows still clears what the market had for that day.
    Day& day = m_days[std::size_t(age - 1)];
    // A repeated answer replaces the market's rows.
    day.closes.erase(std::remove_if(day.closes.begin(), day.closes.end(),
                                    [place](const Close& c) { return marketBits(c.key) == place; }),
                     day.closes.end());
    day.closes.reserve(day.closes.size() + data.size());
    for (const auto& entry : data) {
        const std::uint32_t key = RiseDownStreaks::keyOf(entry.first, market);
        if (key == 0)
            continue;
        // The last usable quote of the instrument.
        for (auto it = entry.second.rbegin(); it != entry.second.rend(); ++it) {
            const QuoterAllData* quote = dynamic_cast<const QuoterAllData*>(it->get());
            if (!quote)
                continue;
            // The newest quote of the right type decides alone: if it is suspended or unusable,
            // the stock gets no row and older quotes are not tried. The upper bound also keeps the
            // cents within 32 bits, 1e7 yuan being 1e9 cents.
            if (quote->suspendStatus == QuoterAllData::Suspended || !std::isfinite(quote->lastPrice)
                || quote->lastPrice <= RiseDown::tolerance || quote->lastPrice > largestClose)
                break;
            // Rounded, not truncated: 4.35 * 100 is slightly below 435 in doubles.
            day.closes.push_back({key, std::int32_t(std::llround(quote->lastPrice * centsPerYuan))});
            break;
        }
    }
    day.sorted = false;
}

// Expects age within 1 .. days(). The sort changes the day even in this const method, and the
// reference holds until the next add().
const std::vector<RiseDownPreviousDays::Close>& RiseDownPreviousDays::closesOf(int age) const
{
    Day& day = m_days[std::size_t(age - 1)];
    if (!day.sorted) {
        std::stable_sort(day.closes.begin(), day.closes.end(), byKey);
        // A code twice in one answer: the later row stands.
        auto last = std::unique(day.closes.rbegin(), day.closes.rend(),
                                [](const Close& a, const Close& b) { return a.key == b.key; });
        // Walking backwards, unique() gathers the kept rows at the back, so the leftovers to erase
        // are at the front: A1 A2 B becomes A2 B.
        day.closes.erase(day.closes.begin(), last.base());
        day.closes.shrink_to_fit();
        day.sorted = true;
    }
    return day.closes;
}

const RiseDownPreviousDays::Close* RiseDownPreviousDays::find(int age, std::uint32_t key) const
{
    if (age < 1 || age > days())
        return nullptr;
    const std::vector<Close>& closes = closesOf(age);
    const auto found = std::lower_bound(closes.begin(), closes.end(), Close{key, 0}, byKey);
    return found != closes.end() && found->key == key ? &*found : nullptr;
}

// The day before must have a row, so the earliest day never counts. The rise is required because
// the limit price of a very cheap stock can round to the previous close, and a flat day would then
// pass.
bool RiseDownPreviousDays::closedAtLimitUp(int age, std::uint32_t key, std::int32_t cents, int limitPercent) const
{
    const Close* before = find(age + 1, key);
    if (!before || cents <= before->cents)
        return false;
    // Exactly the limit price: a close above it had no limit that day (a new listing).
    return cents == RiseDownStreaks::limitUpCents(before->cents, limitPercent);
}

std::shared_ptr<const RiseDownStreaks> RiseDownPreviousDays::streaks() const
{
    // The count is tested first, since closesOf(2) needs a second day.
    if (days() < 2 || closesOf(1).empty() || closesOf(2).empty())
        return nullptr;
    std::vector<RiseDownStreaks::Entry> entries;
    for (const Close& close : closesOf(1)) {
        RiseDownStreaks::Entry entry;
        entry.key = close.key;
        bool any = false;
        // The stock's own limit is not known here, so a streak is worked out for each possible
        // one.
        for (int index = 0; index < RiseDownStreaks::limitCount; ++index) {
            const int limit = RiseDownStreaks::limits[index];
            int streak = 0;
            std::int32_t cents = close.cents;
            // Stops at days() - 1 because each test needs an older close. Closes of 12.10, 11.00
            // and 10.00, newest first, give a streak of 2 at 10 %.
            for (int age = 1; age < days() && streak < RiseDown::ladderTopHeight; ++age) {
                if (!closedAtLimitUp(age, close.key, cents, limit))
                    break;
                ++streak;
                // Not null, as closedAtLimitUp() has just found this row.
                cents = find(age + 1, close.key)->cents;
            }
            entry.streak[index] = std::uint8_t(streak);
            any = any || streak > 0;
        }
        if (any)
            entries.push_back(entry);
    }
    // May hold no entries, which means that no stock closed at its limit, unlike the null above.
    return std::make_shared<const RiseDownStreaks>(std::move(entries));
}

std::size_t RiseDownPreviousDays::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + m_days.capacity() * sizeof(Day);
    for (const Day& day : m_days)
        bytes += day.closes.capacity() * sizeof(Close);
    return bytes;
}

} // namespace QV
