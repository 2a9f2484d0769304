/*
 * Runs the benchmarks through a console reporter that also files their times and counters in a
 * Times, which goes to the summary once all runs are over. Each figure is stored under the full
 * name and under the function's name, so a later run of the same function replaces the short
 * entry.
 */
#include "ratio_report.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace bench {

void Times::Add(const std::string& fullName, const std::string& function, double real, double cpu) {
    _real[fullName] = _real[function] = real;
    _cpu[fullName] = _cpu[function] = cpu;
}

void Times::AddCounter(const std::string& fullName, const std::string& function, const std::string& counter,
                       double value) {
    // The '#' joins run and counter into one key, such as "BM_Raw#ratio"; Counter() builds the
    // same key to look it up.
    _counters[fullName + "#" + counter] = _counters[function + "#" + counter] = value;
}

double Times::Find(const std::map<std::string, double>& m, const std::string& name) {
    const auto it = m.find(name);
    return it == m.end() ? 0.0 : it->second;
}

namespace {

class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(const std::function<void(const Times&)>& summary) : _summary(summary) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Of the aggregates only the mean is kept. It arrives after the single repetitions and
            // so replaces them under the function's name.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            _times.Add(r.benchmark_name(), r.run_name.function_name, r.GetAdjustedRealTime(), r.GetAdjustedCPUTime());
            for (const auto& [key, counter] : r.counters)
                _times.AddCounter(r.benchmark_name(), r.run_name.function_name, key, counter.value);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (_summary) _summary(_times);
    }

private:
    // A reference, so the function must outlive the reporter; RunBenchmarks keeps both for the
    // whole run.
    const std::function<void(const Times&)>& _summary;
    Times _times;
};

}  // namespace

int RunBenchmarks(int argc, char** argv, const std::function<void(const Times&)>& summary) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter(summary);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
