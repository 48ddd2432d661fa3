// SPDX-License-Identifier: MIT
#pragma once
// Pixel blocks of chart pictures, mapped whole from the system and kept for
// reuse up to a small fixed number.
//
// Every repaint paints a new picture (a frame taken before it keeps the old
// one whole), so the pages of a newly mapped block would fault in at every
// repaint; the picture the last frame let go of is usually of the same size
// and is taken again instead. The spares are few and shared by all panels,
// so the memory they hold stays within one or two pictures whatever the
// panels do. Any thread.
#include <cstddef>
#include <mutex>
#include <vector>

namespace QV {

class CChartPixelPool
{
public:
    static constexpr int maxSpareBlocks = 2;
    static constexpr std::size_t maxSpareBytes = std::size_t(8) << 20; // two pictures at ratio 2

    // The one of the process; it outlives every picture.
    static CChartPixelPool& instance();

    // A block of `length` bytes: a kept spare of that length (`reused` set;
    // it holds an earlier picture's pixels), or a newly mapped one, zeroed.
    // Null when the system has none.
    void* take(std::size_t length, bool* reused = nullptr);
    // Keeps the block as a spare, the oldest spare going when they are too
    // many, or gives it back to the system.
    void give(void* data, std::size_t length);

    int spareBlocks() const;
    std::size_t spareBytes() const;
    // Gives every spare back to the system.
    void clear();

private:
    struct Block
    {
        void* data;
        std::size_t length;
    };
    static void unmap(const Block& block);

    mutable std::mutex mutex;
    std::vector<Block> spares; // oldest first
};

} // namespace QV
