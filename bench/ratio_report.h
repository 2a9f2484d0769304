#pragma once
// The main of the benchmark programs: Google Benchmark's console table of the runs
// asked for on the command line, then the program's own summary lines (ratios against
// a baseline measured in the same run, each with its goal), from the times of its runs.
#include <functional>
#include <map>
#include <string>

namespace bench {

// Time per iteration of each run, in the benchmark's own unit. A run is found by its
// full name ("BM_Raw/120/min_time:2.000") or by its function's name ("BM_Raw"; the
// last such run, or the mean of a repeated one); 0 when there is none.
class Times {
public:
    double Real(const std::string& name) const { return Find(_real, name); }
    double Cpu(const std::string& name) const { return Find(_cpu, name); }
    // A user counter of the run ("ratio" of bench::Pairs); 0 when there is none.
    double Counter(const std::string& name, const std::string& counter) const { return Find(_counters, name + "#" + counter); }
    void Add(const std::string& fullName, const std::string& function, double real, double cpu);
    void AddCounter(const std::string& fullName, const std::string& function, const std::string& counter, double value);

private:
    static double Find(const std::map<std::string, double>& m, const std::string& name);
    std::map<std::string, double> _real, _cpu, _counters;
};

// Runs the benchmarks, prints the table, then `summary` (nothing when it is empty).
int RunBenchmarks(int argc, char** argv, const std::function<void(const Times&)>& summary);

}  // namespace bench
