// SPDX-License-Identifier: MIT
#pragma once
// The name of a snapshot row in 16 bytes: up to 15 bytes in place (a name of
// four or five Chinese characters, "*ST" and four), a longer one on the heap.
// Half of a std::string, for files of millions of rows.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class SimRowName
{
public:
    SimRowName() { m_bytes[marker] = 0; }
    SimRowName(const SimRowName& other) : SimRowName() { assign(other.view()); }
    SimRowName(SimRowName&& other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.m_bytes[marker] = 0;
    }
    SimRowName& operator=(const SimRowName& other)
    {
        if (this != &other) {
            SimRowName copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    SimRowName& operator=(SimRowName&& other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.m_bytes[marker] = 0;
        }
        return *this;
    }
    ~SimRowName() { release(); }

    std::string_view view() const
    {
        if (!onHeap())
            return std::string_view(m_bytes, std::size_t(std::uint8_t(m_bytes[marker])));
        return std::string_view(heapBytes(), heapSize());
    }
    std::string str() const { return std::string(view()); }

    void assign(std::string_view text)
    {
        release();
        if (text.size() <= inPlace) {
            std::memcpy(m_bytes, text.data(), text.size());
            m_bytes[marker] = char(text.size());
            return;
        }
        char* heap = new char[text.size()];
        std::memcpy(heap, text.data(), text.size());
        const std::uint32_t size = std::uint32_t(text.size());
        std::memcpy(m_bytes, &heap, sizeof heap);
        std::memcpy(m_bytes + sizeof heap, &size, sizeof size);
        m_bytes[marker] = char(heapMarker);
    }

private:
    static constexpr std::size_t inPlace = 15;
    static constexpr int marker = 15;            // the size in place, or heapMarker
    static constexpr unsigned char heapMarker = 0xFF;

    bool onHeap() const { return std::uint8_t(m_bytes[marker]) == heapMarker; }
    char* heapBytes() const
    {
        char* heap = nullptr;
        std::memcpy(&heap, m_bytes, sizeof heap);
        return heap;
    }
    std::size_t heapSize() const
    {
        std::uint32_t size = 0;
        std::memcpy(&size, m_bytes + sizeof(char*), sizeof size);
        return size;
    }
    void release()
    {
        if (onHeap())
            delete[] heapBytes();
        m_bytes[marker] = 0;
    }

    alignas(8) char m_bytes[16];
};
