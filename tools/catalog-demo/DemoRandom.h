#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>

namespace CatalogDemo {

// A small pseudo-random generator (xoshiro256**, seeded through splitmix64)
// whose sequence depends on the seed alone, never on the platform's
// standard library: the same seed yields the same catalogue everywhere.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed);

    std::uint64_t Next();
    // Uniform in [low, high], both included.
    int Between(int low, int high);
    // True with the given chance in percent.
    bool Chance(int percent);
    template<typename List> const auto &Pick(const List &list)
    {
        return list[Between(0, int(list.size()) - 1)];
    }
    // An independent generator for a sub-task, so that adding draws to one
    // part of the catalogue does not shift the others.
    DemoRandom Fork(std::uint64_t salt);

private:
    std::array<std::uint64_t, 4> m_state;
};

} // namespace CatalogDemo
