/*
 * Implements the generator: the constructor stretches the seed over four state words and Next
 * advances them. Between, Chance and Fork each use exactly one call of Next, so the number of
 * draws does not depend on their arguments.
 */
#include "DemoRandom.h"

namespace CatalogDemo {

namespace {

std::uint64_t SplitMix(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t Rotl(std::uint64_t x, int k)
{
    // The count must be 1 to 63, as shifting by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

} // namespace

DemoRandom::DemoRandom(std::uint64_t seed)
{
    // SplitMix advances the local seed, so the words differ and cannot all be zero, a state Next
    // would never leave.
    for (auto &word : m_state)
        word = SplitMix(seed);
}

std::uint64_t DemoRandom::Next()
{
    const std::uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 45);
    return result;
}

int DemoRandom::Between(int low, int high)
{
    Q_ASSERT(low <= high);
    // Computed in 64 bits, because the full int range has 2^32 values.
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - low) + 1;
    return int(std::int64_t(low) + std::int64_t(Next() % span));
}

bool DemoRandom::Chance(int percent)
{
    return Between(1, 100) <= percent;
}

DemoRandom DemoRandom::Fork(std::uint64_t salt)
{
    return DemoRandom(Next() ^ (salt * 0xD1B54A32D192ED03ull));
}

} // namespace CatalogDemo
