// Text is converted on every draw, so short conversions must stay cheap.

#include "platform/text/CodePage.h"

#include <benchmark/benchmark.h>

namespace {

// Times conversions of short texts between code pages, and one comparison that ignores case;
// DoNotOptimize keeps the compiler from dropping the unused results.
void Convert(benchmark::State& state, std::string text, UINT from, UINT to)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertText(text, from, to));
}

BENCHMARK_CAPTURE(Convert, AsciiWesternToUtf8, std::string("Room 12"), CP_WESTERN, CP_UTF8);
BENCHMARK_CAPTURE(Convert, WesternToUtf8, std::string("12 m\xB2 \xB1 5\xB0"), CP_WESTERN, CP_UTF8);
BENCHMARK_CAPTURE(Convert, ShiftJisToUtf8, std::string("\x95\x94\x89\xAE 12 m"), CP_SHIFT_JIS, CP_UTF8);
// The same two kanji as above, going the other way.
BENCHMARK_CAPTURE(Convert, Utf8ToShiftJis, std::string("\u90E8\u5C4B 12 m"), CP_UTF8, CP_SHIFT_JIS);

void CompareNoCase(benchmark::State& state)
{
    // The paths differ only in letter case, so no early mismatch ends the comparison.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MbsICompare("C:/Drawings/Library.NOSKLIBRARY", "c:/drawings/library.nosklibrary", CP_SHIFT_JIS));
}
BENCHMARK(CompareNoCase);

} // namespace
