// The layout of one long paragraph in a frame narrower than a character ("A " repeated, one
// letter a line), at 4,000, 16,000 and 64,000 characters, side by side: each round lays out the
// three in turn, so that all of them see the same load. The counters are each length's time per
// character and "per_char_64k_over_4k", the longest's time per character over the shortest's:
// near 1 when a line costs what its own characters cost, and growing with the length when each
// line costs what the rest of the paragraph does. Each layout is checked: one line a letter.

#include "geometry/drawing/TextLayout.h"
#include "shapes/attributes/StyledText.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>

namespace {

CStyledText Paragraph(int characters)
{
    LOGFONTA font{};
    font.lfHeight = -16;
    font.lfWeight = FW_NORMAL;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    CStyledText text;
    for (int i = 0; i < characters; ++i)
        text.AppendChar(i % 2 == 0 ? 'A' : ' ', {0, font});
    return text;
}

void BM_NarrowParagraphLayout(benchmark::State& state)
{
    constexpr std::array<int, 3> kLengths = {4'000, 16'000, 64'000};
    std::array<CStyledText, 3> texts;
    for (std::size_t i = 0; i < kLengths.size(); ++i)
        texts[i] = Paragraph(kLengths[i]);
    TextParams params;
    params.font = texts[0].GetStyles()[0].font;
    constexpr double kWidth = 5; // points: narrower than an "A"

    std::array<double, 3> seconds{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < kLengths.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            const CTextLayout layout(texts[i], params, false, kWidth);
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (layout.Lines().size() != std::size_t(kLengths[i] / 2)) {
                state.SkipWithError("the paragraph is not laid out one letter a line");
                return;
            }
        }
    }
    const double rounds = double(state.iterations());
    for (std::size_t i = 0; i < kLengths.size(); ++i)
        state.counters["ns_per_char_" + std::to_string(kLengths[i] / 1000) + "k"] =
            seconds[i] / rounds / kLengths[i] * 1e9;
    state.counters["per_char_64k_over_4k"] = (seconds[2] / kLengths[2]) / (seconds[0] / kLengths[0]);
}
BENCHMARK(BM_NarrowParagraphLayout)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
