// A full repaint of a drawing of 10,000 wrapped frame texts of several paragraphs and colours
// through the drawing view at full HD, against cairo drawing the same lines from Pango layouts
// made once before the loop, turn about in the same loop (ratio_to_cairo). lines_per_repaint
// counts the lines laid out again by a repaint of the unchanged drawing: the texts keep theirs.

#include "BenchViewHost.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/drawing/FontEngine.h"
#include "shapes/QVText.h"
#include "view/ZandrelView.h"

#include <benchmark/benchmark.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kColumns = 100;
constexpr int kRows = 100;
constexpr double kFrameWidth = 70;  // points
constexpr double kFrameHeight = 60; // points
constexpr LONG kFontHeight = -11;

LOGFONTA Font()
{
    LOGFONTA lf{};
    lf.lfHeight = kFontHeight;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

struct Piece {
    std::string bytes;
    COLORREF colour;
};

// Three paragraphs, the middle one in two colours; every text a little different.
std::vector<Piece> Pieces(int i)
{
    return {{"Room " + std::to_string(i % 97) + "\n", RGB(0, 0, 0)},
            {"oak floor ", RGB(200, 40, 0)},
            {"laid in herringbone pattern, " + std::to_string(10 + i % 13) + " m\xB2\n", RGB(0, 0, 160)},
            {"skirting to match", RGB(0, 120, 0)}};
}

LongPoint Corner(int i)
{
    return {DoubleToFixed((i % kColumns) * (kWidth - kFrameWidth) / kColumns),
            DoubleToFixed((i / kColumns) * (kHeight - kFrameHeight) / kRows)};
}

class CBenchHost : public CBenchViewHost {
public:
    CBenchHost() : CBenchViewHost({kWidth, kHeight}) {}
};

// Whether some pixel of the image is not the paper's white or grey.
bool Inked(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            if (((p >> 16) & 0xFF) > (p & 0xFF) + 40 || (p & 0xFF) > ((p >> 8) & 0xFF) + 40)
                return true;
        }
    return false;
}

// The same texts as Pango layouts, one a text with its lines and colours, made once.
class CCairoBaseline {
public:
    CCairoBaseline()
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)), m_cr(cairo_create(m_surface))
    {
        PangoContext* context = pango_cairo_create_context(m_cr);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, CFontEngine::Shared().ResolveFamily(Font()).c_str());
        pango_font_description_set_absolute_size(desc, -kFontHeight * kPointsPerFontUnit * PANGO_SCALE);
        for (int i = 0; i < kColumns * kRows; ++i) {
            // The lines our layout makes, as Pango text with the same breaks.
            CQVText text(CQVText::kFrame);
            for (const Piece& piece : Pieces(i))
                for (char c : piece.bytes)
                    text.styledText.AppendChar(BYTE(c), {piece.colour, Font()});
            const CTextLayout layout(text.styledText, text.textParams, false, kFrameWidth - 2 * kTextMarginPoints);
            std::string bytes;
            for (const auto& line : layout.Lines()) {
                const int end = line.next == -1 ? text.styledText.GetLength() : line.next;
                std::string part =
                    text.styledText.GetBytes().substr(std::size_t(line.start), std::size_t(end - line.start));
                if (!part.empty() && part.back() == '\n')
                    part.pop_back();
                bytes += (bytes.empty() ? "" : "\n") + part;
            }
            PangoLayout* pango = pango_layout_new(context);
            pango_layout_set_font_description(pango, desc);
            const std::string utf8 = ToUtf8(bytes);
            pango_layout_set_text(pango, utf8.data(), int(utf8.size()));
            PangoAttrList* attrs = pango_attr_list_new();
            PangoAttribute* red = pango_attr_foreground_new(200 * 257, 40 * 257, 0);
            red->start_index = guint(utf8.find("oak"));
            red->end_index = red->start_index + 10;
            pango_attr_list_insert(attrs, red);
            pango_layout_set_attributes(pango, attrs);
            pango_attr_list_unref(attrs);
            const LongPoint corner = Corner(i);
            m_texts.push_back({pango, corner.x / 65536.0 + kTextMarginPoints, corner.y / 65536.0 + kTextMarginPoints});
        }
        pango_font_description_free(desc);
        g_object_unref(context);
    }
    ~CCairoBaseline()
    {
        for (const Text& t : m_texts)
            g_object_unref(t.layout);
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    CCairoBaseline(const CCairoBaseline&) = delete;
    CCairoBaseline& operator=(const CCairoBaseline&) = delete;

    double Seconds()
    {
        const auto start = std::chrono::steady_clock::now();
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
        for (const Text& t : m_texts) {
            cairo_set_source_rgb(m_cr, 0, 0, 0.6);
            cairo_move_to(m_cr, t.x, t.y);
            pango_cairo_show_layout(m_cr, t.layout);
        }
        cairo_surface_flush(m_surface);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bool Inked() const { return ::Inked(m_surface); }

private:
    struct Text {
        PangoLayout* layout;
        double x, y;
    };
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    std::vector<Text> m_texts;
};

struct Fixture {
    Fixture()
    {
        SetUpPlainDrawing(doc, kWidth, kHeight);
        CLayer& layer = doc.GetLayer(0);
        for (int i = 0; i < kColumns * kRows; ++i) {
            auto* text = new CQVText(CQVText::kFrame);
            text->textParams.font = Font();
            text->pen.kind = kAttrColor;
            text->pen.value = 0;
            for (const Piece& piece : Pieces(i))
                for (char c : piece.bytes)
                    text->styledText.AppendChar(BYTE(c), {piece.colour, Font()});
            const LongPoint corner = Corner(i);
            const Fixed w = DoubleToFixed(kFrameWidth), h = DoubleToFixed(kFrameHeight);
            text->framePoints[0] = corner;
            text->framePoints[1] = {corner.x + w, corner.y};
            text->framePoints[2] = {corner.x + w, corner.y + h};
            text->framePoints[3] = {corner.x, corner.y + h};
            text->UpdateExtents();
            layer.m_shapes.push_back(text);
        }
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
    }
    ~Fixture() { view.OnDestroy(); }

    double Seconds()
    {
        const auto start = std::chrono::steady_clock::now();
        host.PaintWhole(view);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    CBenchHost host;
    CZandrelDoc doc;
    CZandrelView view{host};
};

void BM_TextRepaint(benchmark::State& state)
{
    CCairoBaseline baseline;
    Fixture fixture;
    // The first repaint lays the texts out and touches the backing image before anything is timed.
    const std::uint64_t before = TextLinesStepped();
    fixture.Seconds();
    const std::uint64_t firstLines = TextLinesStepped() - before;
    baseline.Seconds();
    if (!Inked(fixture.host.backing) || !baseline.Inked() || firstLines < std::uint64_t(kColumns * kRows) * 3) {
        state.SkipWithError("the repaint or the baseline drew no text");
        return;
    }
    double seconds = 0, cairoSeconds = 0;
    const std::uint64_t steppedBefore = TextLinesStepped();
    for (auto _ : state) {
        seconds += fixture.Seconds();
        state.PauseTiming();
        cairoSeconds += baseline.Seconds();
        state.ResumeTiming();
    }
    state.counters["ratio_to_cairo"] = seconds / cairoSeconds;
    state.counters["lines_first_repaint"] = double(firstLines);
    state.counters["lines_per_repaint"] = double(TextLinesStepped() - steppedBefore) / double(state.iterations());
}
BENCHMARK(BM_TextRepaint)->Unit(benchmark::kMillisecond);

} // namespace
