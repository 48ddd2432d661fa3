// SPDX-License-Identifier: MIT
#pragma once
// Classification of the instruments of a snapshot, kept between runs: which
// groups each instrument is in and its price limit. One run asks the host
// classifier about each instrument once; later runs over the same instrument
// list ask nothing. An entry holds while the snapshot has the same key at the
// same position, the classifier and its revision and the "沪深300" members
// are unchanged; clear() drops everything (new trading day: names change).
// Not thread-safe: one cache per thread of runs.
#include <cstddef>
#include <memory>

namespace QV {

class RiseDownClassCache
{
public:
    RiseDownClassCache();
    ~RiseDownClassCache();
    RiseDownClassCache(const RiseDownClassCache&) = delete;
    RiseDownClassCache& operator=(const RiseDownClassCache&) = delete;

    void clear();
    // Instruments classified and kept.
    std::size_t size() const;

private:
    friend struct RiseDownClassCacheAccess;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace QV
