#pragma once

// What every benchmark program here shares: the console table as usual, then the time of our
// code against the peer it was measured beside, as a ratio read in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

// Keeps each benchmark's time per iteration (the manual time where a benchmark measures its
// own) under the benchmark's function name, for printRatio() after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // With --benchmark_repetitions the median of the repetitions is kept, so that one slow
    // repetition on a busy machine does not decide the ratio.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && !m_median.count(name);
            if ((median || single) && !run.error_occurred && run.iterations > 0) {
                if (median)
                    m_median.insert(name);
                m_seconds[name] = run.real_accumulated_time / double(run.iterations);
                for (const auto &counter : run.counters)
                    m_counters[name][counter.first] = counter.second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "<label>: <ours / peer>" when both ran; nothing when either did not.
    void printRatio(const char *label, const std::string &ours, const std::string &peer) const
    {
        const auto a = m_seconds.find(ours);
        const auto b = m_seconds.find(peer);
        if (a != m_seconds.end() && b != m_seconds.end() && b->second > 0)
            std::printf("%-44s %.3f\n", (std::string(label) + ':').c_str(), a->second / b->second);
    }

    // The time per iteration of a benchmark that ran, else 0.
    double seconds(const std::string &name) const
    {
        const auto found = m_seconds.find(name);
        return found == m_seconds.end() ? 0 : found->second;
    }

    // Prints "<label>: <ours / peer>" of a user counter both benchmarks set.
    void printCounterRatio(const char *label,
                           const std::string &counter,
                           const std::string &ours,
                           const std::string &peer) const
    {
        const auto a = m_counters.find(ours);
        const auto b = m_counters.find(peer);
        if (a == m_counters.end() || b == m_counters.end())
            return;
        const auto x = a->second.find(counter);
        const auto y = b->second.find(counter);
        if (x != a->second.end() && y != b->second.end() && y->second > 0) {
            std::printf("%-44s %.3f (%.0f against %.0f)\n",
                        (std::string(label) + ':').c_str(),
                        x->second / y->second,
                        x->second,
                        y->second);
        }
    }

    // Prints "<label>: <value>" of a user counter a benchmark set (a figure of our own, such
    // as memory over the file's size, that no peer has).
    void printCounter(const char *label, const std::string &counter, const std::string &name) const
    {
        const auto a = m_counters.find(name);
        if (a == m_counters.end())
            return;
        const auto x = a->second.find(counter);
        if (x != a->second.end())
            std::printf("%-44s %.3f\n", (std::string(label) + ':').c_str(), x->second);
    }

private:
    std::map<std::string, double> m_seconds;
    std::set<std::string> m_median;
    std::map<std::string, std::map<std::string, double>> m_counters;
};

// Runs the body once per iteration and reports the wall-clock time it took, for benchmarks
// registered with UseManualTime(): time spent in child processes (the peer tools) counts too.
template<typename Body>
void timeEachIteration(benchmark::State &state, Body body)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
}

// Runs the registered benchmarks with the reporter; false for unknown arguments.
inline bool runBenchmarks(int *argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nTime ratios (ours / peer; below 1.0 ours is faster):\n");
    return true;
}
