// SPDX-License-Identifier: MIT
#include "CUpdateCoalescer.h"

namespace QV {

// Folds merge flags while one event is pending, so that several merges cost one delivery; take()
// or delivered() lets the next merge raise another.
bool CUpdateCoalescer::fold(int merged)
{
    flags |= merged;
    if (pending)
        return false;
    pending = true;
    ++raised;
    return true;
}

int CUpdateCoalescer::take()
{
    const int taken = flags;
    flags = 0;
    pending = false;
    return taken;
}

void CUpdateCoalescer::delivered(unsigned long long serial)
{
    // An event raised since has a higher serial and keeps its flags.
    if (pending && raised == serial) {
        pending = false;
        flags = 0;
    }
}

bool CUpdateCoalescer::arm()
{
    if (armed)
        return false;
    armed = true;
    return true;
}

bool CUpdateCoalescer::takeRefit()
{
    const bool was = refit;
    refit = false;
    return was;
}

} // namespace QV
