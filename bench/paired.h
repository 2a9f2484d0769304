#pragma once
// A comparison timed in pairs: each iteration of the benchmark runs the baseline and
// the measured side once each, back to back, the order swapped from one pair to the
// next, so that load from the rest of the machine falls on both sides alike. A side's
// time is this thread's CPU time over its timed part only (set-up and teardown stay
// out), and the comparison is the median of the pairs' ratios.
#include <benchmark/benchmark.h>
#include <vector>

namespace bench {

// This thread's CPU time in seconds.
double ThreadSeconds();

// Starts at construction; Seconds() is the thread CPU time since.
class CpuTimer {
public:
    CpuTimer() : _start(ThreadSeconds()) {}
    double Seconds() const { return ThreadSeconds() - _start; }

private:
    double _start;
};

class Pairs {
public:
    // True when this pair runs the baseline first.
    bool BaselineFirst() const { return _baseline.size() % 2 == 0; }
    // Records one pair (seconds each) and gives the benchmark its manual time.
    void Add(benchmark::State& state, double baseline, double measured);
    double Ratio() const;             // median of measured / baseline
    double BaselineMedian() const;    // seconds
    double MeasuredMedian() const;    // seconds
    // Counters "ratio", "base_ms", "measured_ms" and "pairs" on the benchmark's row.
    void Report(benchmark::State& state) const;

private:
    std::vector<double> _baseline, _measured;
};

}  // namespace bench
