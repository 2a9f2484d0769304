/*
 * Keeps two parallel lists, one entry per pair, and reduces them to medians. The caller times each
 * side, hands both figures to Add, and calls Report after its loop.
 */
#include "paired.h"

#include <time.h>
#include <algorithm>

namespace bench {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

namespace {
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the middle two: {1, 2, 4, 9} gives 3.
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
}  // namespace

void Pairs::Add(benchmark::State& state, double baseline, double measured) {
    _baseline.push_back(baseline);
    _measured.push_back(measured);
    state.SetIterationTime(baseline + measured);
}

double Pairs::Ratio() const {
    std::vector<double> r;
    // Pairs with a zero baseline are left out, so the ratio can rest on fewer pairs than the
    // "pairs" counter shows.
    for (size_t i = 0; i < _baseline.size(); ++i)
        if (_baseline[i] > 0) r.push_back(_measured[i] / _baseline[i]);
    return Median(std::move(r));
}

double Pairs::BaselineMedian() const { return Median(_baseline); }
double Pairs::MeasuredMedian() const { return Median(_measured); }

void Pairs::Report(benchmark::State& state) const {
    state.counters["ratio"] = Ratio();
    state.counters["base_ms"] = BaselineMedian() * 1e3;
    state.counters["measured_ms"] = MeasuredMedian() * 1e3;
    state.counters["pairs"] = static_cast<double>(_baseline.size());
}

}  // namespace bench
