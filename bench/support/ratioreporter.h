#pragma once

// What every benchmark program here shares: the console table as usual, then the time of our
// code against the peer it was measured beside, as a ratio read in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

// Keeps each benchmark's time per iteration (the manual time where a benchmark measures its
// own) under the benchmark's function name, once for each pass over the benchmarks, for
// printRatio() after the table. The passes alternate the two sides of every ratio (ours, the
// peer, ours, the peer, ...: runAlternated()), so that a change in the machine's load between
// them falls on both sides alike; a ratio is the median of the passes' ratios, printed with
// their spread.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // With --benchmark_repetitions a pass keeps the median of its repetitions, so that one slow
    // repetition on a busy machine does not decide it.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::map<std::string, double> pass;
        std::set<std::string> median;
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            const bool isMedian
                    = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && !median.count(name);
            if ((isMedian || single) && !run.error_occurred && run.iterations > 0) {
                if (isMedian)
                    median.insert(name);
                pass[name] = run.real_accumulated_time / double(run.iterations);
                for (const auto &counter : run.counters)
                    m_counters[name][counter.first] = counter.second.value;
            }
        }
        for (const auto &time : pass)
            m_seconds[time.first].push_back(time.second);
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "<label>: <ours / peer> (spread <low>-<high> over <n> alternated pairs)" when both
    // ran; nothing when either did not. With an aim (the ratio the row should stay at or
    // under), the row also says whether all its pairs met it, none did, or the spread crosses
    // it, in which case one run of the row decides nothing.
    void printRatio(const char *label,
                    const std::string &ours,
                    const std::string &peer,
                    double aim = 0) const
    {
        const auto a = m_seconds.find(ours);
        const auto b = m_seconds.find(peer);
        if (a != m_seconds.end() && b != m_seconds.end())
            printPairedRatio(label, a->second, b->second, aim);
    }

    // The same of two lists of figures of each pass (times measured apart from Google
    // Benchmark's, such as a child's CPU time), pair by pair; a note goes before the verdict.
    static void printPairedRatio(const char *label,
                                 const std::vector<double> &ours,
                                 const std::vector<double> &peer,
                                 double aim = 0,
                                 const std::string &note = std::string())
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < ours.size() && i < peer.size(); ++i) {
            if (peer[i] > 0)
                ratios.push_back(ours[i] / peer[i]);
        }
        if (ratios.empty())
            return;
        const auto range = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("%-44s %.3f (spread %.3f-%.3f over %zu alternated pairs%s%s)\n",
                    (std::string(label) + ':').c_str(),
                    medianOf(ratios),
                    *range.first,
                    *range.second,
                    ratios.size(),
                    note.c_str(),
                    verdict(*range.first, *range.second, aim).c_str());
    }

    // "; meets its aim of <aim>" when the highest value is within the aim, "; misses ..." when
    // even the lowest is above it, "; spread crosses ..." otherwise; empty without an aim.
    static std::string verdict(double lowest, double highest, double aim)
    {
        if (aim <= 0)
            return std::string();
        char text[80];
        std::snprintf(text,
                      sizeof text,
                      highest <= aim ? "; meets its aim of %.2f"
                      : lowest > aim ? "; misses its aim of %.2f"
                                     : "; spread crosses its aim of %.2f",
                      aim);
        return text;
    }

    // Prints "<label>: <seconds> (spread <low>-<high> over <n> passes; ...)" of a benchmark's
    // own time, for a row whose aim is a time rather than a ratio; with an aim in seconds the
    // row says whether all passes met it, none did, or the spread crosses it.
    void printSeconds(const char *label, const std::string &name, double aim = 0) const
    {
        const auto found = m_seconds.find(name);
        if (found == m_seconds.end() || found->second.empty())
            return;
        const auto range = std::minmax_element(found->second.begin(), found->second.end());
        std::printf("%-44s %.3f (spread %.3f-%.3f over %zu passes%s)\n",
                    (std::string(label) + ':').c_str(),
                    medianOf(found->second),
                    *range.first,
                    *range.second,
                    found->second.size(),
                    verdict(*range.first, *range.second, aim).c_str());
    }

    // The median over the passes of a benchmark's time per iteration, else 0.
    double seconds(const std::string &name) const
    {
        const auto found = m_seconds.find(name);
        return found == m_seconds.end() ? 0 : medianOf(found->second);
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

    static double medianOf(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> m_seconds;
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

// Runs every registered benchmark once per pass, for as many passes as AMBREL_BENCH_PAIRS says
// (at least five, the default), so that the two sides of each ratio alternate.
inline void runAlternated(RatioReporter &reporter)
{
    const char *asked = std::getenv("AMBREL_BENCH_PAIRS");
    const int passes = std::max(5, asked ? std::atoi(asked) : 0);
    for (int pass = 0; pass < passes; ++pass)
        benchmark::RunSpecifiedBenchmarks(&reporter);
}

// Runs the registered benchmarks with the reporter, alternated; false for unknown arguments.
inline bool runBenchmarks(int *argc, char **argv, RatioReporter &reporter)
{
    benchmark::Initialize(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(*argc, argv))
        return false;
    runAlternated(reporter);
    benchmark::Shutdown();
    std::printf("\nTime ratios (ours / peer; below 1.0 ours is faster):\n");
    return true;
}
