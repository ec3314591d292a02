// The benchmark programs' run: a benchmark whose check fails (SkipWithError) fails the program,
// and so does a run that measured nothing.

#include "bench/CheckedBenchmarks.h"

#include <gtest/gtest.h>

namespace {

void Passes(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(Passes)->Name("CheckedBenchmarksTest/Passes")->Iterations(1);

void FailsItsCheck(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
    state.SkipWithError("the operation gave a wrong result");
}
BENCHMARK(FailsItsCheck)->Name("CheckedBenchmarksTest/Fails")->Iterations(1);

void FailsBeforeTiming(benchmark::State& state)
{
    state.SkipWithError("the drawing could not be made");
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(FailsBeforeTiming)->Name("CheckedBenchmarksTest/FailsFirst")->Iterations(1);

} // namespace

TEST(CheckedBenchmarksTest, AFailedCheckFailsTheProgram)
{
    EXPECT_EQ(RunCheckedBenchmarks("^CheckedBenchmarksTest/Passes/"), 0);
    EXPECT_EQ(RunCheckedBenchmarks("^CheckedBenchmarksTest/Fails/"), 1);
    EXPECT_EQ(RunCheckedBenchmarks("^CheckedBenchmarksTest/FailsFirst/"), 1);
    EXPECT_EQ(RunCheckedBenchmarks("^CheckedBenchmarksTest/"), 1); // one of three fails
    EXPECT_EQ(RunCheckedBenchmarks("^CheckedBenchmarksTest/NoSuchBenchmark/"), 1);
}
