// SPDX-License-Identifier: MIT
#include "CChartPixelPool.h"

#include <algorithm>

#include <sys/mman.h>

namespace QV {

CChartPixelPool& CChartPixelPool::instance()
{
    // Never destroyed: a picture may be freed after static destruction began.
    static CChartPixelPool* const pool = new CChartPixelPool;
    return *pool;
}

// The caller owns the block until it hands it to give() with the same length. Null means a zero
// length or a failed mapping.
void* CChartPixelPool::take(std::size_t length, bool* reused)
{
    // Tells the caller whether old contents remain: a fresh anonymous mapping reads as zeros, a
    // spare still holds its last pixels.
    if (reused)
        *reused = false;
    if (length == 0)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The newest spare first: its pages are the likeliest still in the CPU caches.
        for (auto it = spares.rbegin(); it != spares.rend(); ++it) {
            // Only an exact fit is taken, because the caller returns the block with the length it
            // asked for, and that length is later unmapped.
            if (it->length == length) {
                void* data = it->data;
                // A reverse iterator's base() lies one element further on, so the next one's
                // base() is this element. The pointer is copied first, since erasing invalidates
                // the iterator.
                spares.erase(std::next(it).base());
                if (reused)
                    *reused = true;
                return data;
            }
        }
    }
    void* data = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return data == MAP_FAILED ? nullptr : data;
}

void CChartPixelPool::give(void* data, std::size_t length)
{
    if (!data)
        return;
    // Such a block could never stay within the byte limit and would first push out every other
    // spare.
    if (length > maxSpareBytes) {
        unmap(Block{data, length});
        return;
    }
    std::vector<Block> gone;
    {
        std::lock_guard<std::mutex> lock(mutex);
        spares.push_back(Block{data, length});
        std::size_t bytes = 0;
        for (const Block& b : spares)
            bytes += b.length;
        // The oldest go first, until both limits hold. If the limit were 100 bytes, spares of 40
        // and 40 plus a new 30 make 110, so one 40 goes and 70 remain.
        while (int(spares.size()) > maxSpareBlocks || bytes > maxSpareBytes) {
            bytes -= spares.front().length;
            gone.push_back(spares.front());
            spares.erase(spares.begin());
        }
    }
    // Off the lock: another thread's take() does not wait for the system.
    for (const Block& b : gone)
        unmap(b);
}

int CChartPixelPool::spareBlocks() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(spares.size());
}

std::size_t CChartPixelPool::spareBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t bytes = 0;
    for (const Block& b : spares)
        bytes += b.length;
    return bytes;
}

void CChartPixelPool::clear()
{
    std::vector<Block> gone;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapping empties the pool under the mutex and leaves the slow unmapping for after it.
        // Blocks in use are not in the list and stay mapped.
        gone.swap(spares);
    }
    for (const Block& b : gone)
        unmap(b);
}

void CChartPixelPool::unmap(const Block& block)
{
    munmap(block.data, block.length);
}

} // namespace QV
