// Rulers, the coordinate panel and reports format many lengths per repaint; numeric fields
// parse on every keystroke.

#include "dimensions/units/DimUnit.h"

#include <benchmark/benchmark.h>

namespace {

// Times formatting and parsing of lengths under several unit codes, and one angle parsed and then
// formatted. Unit builds the CDimUnit before the timed loop starts, with the same settings apart
// from the code, so that the benchmarks differ only in unit and text.
CDimUnit Unit(int code)
{
    CDimUnit unit;
    unit.SetUnits(code, false, 2, 72, 1, 2);
    return unit;
}

void FormatLength(benchmark::State& state, int code)
{
    const CDimUnit unit = Unit(code);
    double length = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unit.FormatLength(length, false));
        // The length changes each time, so no iteration repeats the last one's input: 0, 7.25,
        // 14.5 and so on.
        length += 7.25;
    }
}
BENCHMARK_CAPTURE(FormatLength, Millimetres, int(CDimUnit::kUnitsMillimetres));
BENCHMARK_CAPTURE(FormatLength, FeetDecimalInches, int(CDimUnit::kUnitsFeetDecimalInches));
BENCHMARK_CAPTURE(FormatLength, FeetFractionalInches, int(CDimUnit::kUnitsFeetFractionalInches));

// The code need not be the text's own unit: "12.5 cm" is parsed with the millimetre code.
void ParseLength(benchmark::State& state, int code, std::string text)
{
    const CDimUnit unit = Unit(code);
    double value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(unit.ParseLength(text, value));
}
BENCHMARK_CAPTURE(ParseLength, MetricInMillimetres, int(CDimUnit::kUnitsMillimetres), std::string("12.5 cm"));
BENCHMARK_CAPTURE(ParseLength, FeetInchesInMillimetres, int(CDimUnit::kUnitsMillimetres),
                  std::string("2' 6-1/2\""));
BENCHMARK_CAPTURE(ParseLength, FeetFractionalInches, int(CDimUnit::kUnitsFeetFractionalInches),
                  std::string("3' 4-1/2\""));

void AngleText(benchmark::State& state)
{
    const CDimUnit unit = Unit(CDimUnit::kUnitsDecimalInches);
    Fixed angle = 0;
    for (auto _ : state) {
        // Parsed first, since FormatAngle then takes the same angle variable.
        benchmark::DoNotOptimize(unit.ParseAngle("30 15 10", angle));
        benchmark::DoNotOptimize(unit.FormatAngle(angle, false));
    }
}
BENCHMARK(AngleText);

} // namespace
