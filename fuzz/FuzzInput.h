// SPDX-License-Identifier: MIT
#pragma once
// Decodes a fuzz input into small choices and awkward doubles. Reading past
// the end gives zeros, so every input decodes to something.
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <limits>

class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // 0 .. limit - 1 (0 when limit <= 0).
    int small(int limit) { return limit > 0 ? byte() % limit : 0; }
    quint16 word() { return quint16(byte() | byte() << 8); }

    // Mostly ordinary values, with the largest double (a missing price),
    // NaN, infinities, zero and values near the price tolerance.
    double value()
    {
        switch (byte() % 10) {
        case 0: return std::numeric_limits<double>::max();
        case 1: return std::numeric_limits<double>::quiet_NaN();
        case 2: return std::numeric_limits<double>::infinity();
        case 3: return -std::numeric_limits<double>::infinity();
        case 4: return 0.0;
        case 5: return 0.000001 * byte();
        case 6: return raw();
        default: return (int(byte()) - 128) * (1 + byte()) / 8.0;
        }
    }

    // Any bit pattern, denormals and NaN payloads included.
    double raw()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(byte()) << (8 * i);
        double d;
        static_assert(sizeof d == sizeof bits, "double is 64 bits");
        __builtin_memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Aborts with a message, so libFuzzer records the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                        \
        if (!(condition))                                                                       \
            qFatal("invariant failed at %s:%d: %s", __FILE__, __LINE__, #condition);            \
    } while (false)
