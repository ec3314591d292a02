#pragma once

// Every benchmark checks its result, since a failed operation is no time: a check that fails
// calls SkipWithError. RunCheckedBenchmarks runs the benchmarks and makes such a failure the
// program's exit status, so that a failed check fails the run that measured it; a run that
// measured nothing (a filter that matches no benchmark) is no result either and fails too.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The display the command line asks for (--benchmark_format), noting whether a run's check
// failed.
class CFailedCheckReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_failed = m_failed || run.error_occurred;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    bool Failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter* m_display = benchmark::CreateDefaultDisplayReporter(); // the library's
    bool m_failed = false;
};

// Runs the benchmarks the command line chose (benchmark::Initialize has read it), or those that
// filter matches when it is given: 1 when a check failed or nothing ran, else 0.
inline int RunCheckedBenchmarks(const std::string& filter = {})
{
    CFailedCheckReporter reporter;
    const std::size_t ran = filter.empty() ? benchmark::RunSpecifiedBenchmarks(&reporter)
                                           : benchmark::RunSpecifiedBenchmarks(&reporter, filter);
    if (ran == 0) {
        std::fputs("No benchmark ran: nothing was measured.\n", stderr);
        return 1;
    }
    return reporter.Failed() ? 1 : 0;
}
