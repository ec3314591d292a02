// One keystroke in the in-place text editor (the insert, the layout of the box, the repaint
// and the caret) in a 5,000-character, 100-line text, against laying the same text out once
// (the ratio_to_layout counter). The editor lays the text out again from its first byte on
// every key, so this ratio is the price of keeping no layout cache.

#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/DC.h"
#include "tests/support/QuietEditHost.h"
#include "text/InplaceEdit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

// A window that repaints the editor into its image whenever it is asked to update.
class CPaintingHost : public testsupport::CQuietEditHost {
public:
    CPaintingHost() { surface.CreateImage(900, 2200); }
    void UpdateWindow() override
    {
        CDrawContext context(&surface, &mapper);
        TextParams params;
        edit->GetTypingParams(params);
        context.SetTextParams(params);
        edit->Draw(context);
    }

    CDC surface;
    CMapper mapper;
    CInplaceEdit* edit = nullptr;
};

CStyledText HundredLines(const LOGFONTA& font)
{
    CStyledText text;
    const CStyledTextStyle style{0, font};
    const std::string line = "The quick brown fox jumps over the lazy dog again.";
    for (int i = 0; i < 100; ++i) {
        for (char c : line.substr(0, i == 99 ? 50 : 49))
            text.AppendChar(BYTE(c), style);
        if (i != 99)
            text.AppendChar('\n', style);
    }
    return text;
}

LOGFONTA Font()
{
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lf.lfWeight = 400;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    return lf;
}

// The time of one layout of the whole text in lines, as the editor's box lays it out; it
// fails the run when the layout does not hold the text's hundred lines.
double LayoutSeconds(benchmark::State& state, const CStyledText& text, const TextParams& params)
{
    if (CTextLayout(text, params, true, 0).Lines().size() != 100) // warms the font cache too
        state.SkipWithError("the text is not laid out in its 100 lines");
    const int rounds = 20;
    std::size_t lines = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        lines += CTextLayout(text, params, true, 0).Lines().size();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(lines);
    return seconds / rounds;
}

void BM_InplaceEditKeystroke(benchmark::State& state)
{
    TextParams params;
    params.font = Font();
    const CStyledText text = HundredLines(params.font);
    const double baseline = LayoutSeconds(state, text, params);

    CPaintingHost host;
    CInplaceEdit edit;
    host.edit = &edit;
    edit.SetAnchor(10, 10);
    edit.SetTextParams(params);
    edit.SetText(text);
    edit.SetSelection(2500, 2500, 2500);
    edit.SetView(&host);
    edit.SetMapper(&host.mapper);
    edit.UpdateDisplay(false);

    double seconds = 0;
    int typed = 0;
    for (auto _ : state) {
        // Keep the text at its size: start again every so often, outside the timing.
        if (++typed == 50) {
            edit.SetText(text);
            edit.SetSelection(2500, 2500, 2500);
            typed = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        edit.InsertChar('x');
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ratio_to_layout"] = seconds / double(state.iterations()) / baseline;
}
BENCHMARK(BM_InplaceEditKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
