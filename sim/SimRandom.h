// SPDX-License-Identifier: MIT
#pragma once
// A small deterministic random source: the same seed gives the same market
// on every platform (the standard distributions are not portable).
#include <cmath>
#include <cstdint>
#include <random>

class SimRandom
{
public:
    explicit SimRandom(std::uint64_t seed) : m_engine(seed) {}

    // Uniform in [0, 1).
    double uniform() { return double(m_engine() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform integer in [lo, hi].
    int between(int lo, int hi) { return lo + int(uniform() * (hi - lo + 1)); }
    bool chance(double p) { return uniform() < p; }
    // Standard normal (Box-Muller).
    double normal()
    {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        double u = uniform();
        while (u <= 0)
            u = uniform();
        const double v = uniform();
        const double r = std::sqrt(-2.0 * std::log(u));
        m_spare = r * std::sin(2 * M_PI * v);
        m_hasSpare = true;
        return r * std::cos(2 * M_PI * v);
    }

    static std::uint64_t mix(std::uint64_t a, std::uint64_t b)
    {
        std::uint64_t x = a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return x;
    }

private:
    std::mt19937_64 m_engine;
    double m_spare = 0;
    bool m_hasSpare = false;
};
