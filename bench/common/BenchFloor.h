// A floor beside which benchmarks report their time: the mean of every run
// of the floor measured so far (repetitions included), so that a ratio does
// not depend on whichever run came last.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

class TBenchFloor {
public:
    // Adds the floor's runs of one benchmark call.
    void Add(double seconds, benchmark::IterationCount iterations)
    {
        FSeconds += seconds;
        FRuns += iterations;
    }
    // Seconds per run, or 0 before the floor ran.
    double Mean() const { return FRuns > 0 ? FSeconds / double(FRuns) : 0; }
    // Sets the counter to the mean of seconds over the state's iterations
    // divided by the floor's mean.
    void Report(benchmark::State &state, const std::string &counter, double seconds) const
    {
        if (Mean() > 0 && state.iterations() > 0)
            state.counters[counter] = seconds / double(state.iterations()) / Mean();
    }

private:
    double FSeconds = 0;
    benchmark::IterationCount FRuns = 0;
};

// Seconds since start.
inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
