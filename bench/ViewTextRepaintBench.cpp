// A full repaint of a drawing of 10,000 wrapped frame texts of several paragraphs and colours
// through the drawing view at full HD, against cairo drawing the same lines in the same colours
// at the same places from Pango layouts made once before the loop, turn about in the same loop
// (ratio_to_cairo). Both pictures are compared before and after the timed loop (alike_pixels).
// lines_per_repaint counts the lines laid out again by a repaint of the unchanged drawing: the
// texts keep theirs.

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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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
// The view's picture and the baseline's: the share of pixels that must be alike, within so
// many levels of each channel.
constexpr double kAlikePixels = 0.999;
constexpr int kLevelsAlike = 64;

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

class CBenchHost : public CBenchViewHost {
public:
    CBenchHost() : CBenchViewHost({kWidth, kHeight}) {}
};

// A text as the view has it.
std::unique_ptr<CQVText> MakeText(int i, LongPoint corner)
{
    auto text = std::make_unique<CQVText>(CQVText::kFrame);
    text->textParams.font = Font();
    text->pen.kind = kAttrColor;
    text->pen.value = 0;
    for (const Piece& piece : Pieces(i))
        for (char c : piece.bytes)
            text->styledText.AppendChar(BYTE(c), {piece.colour, Font()});
    const Fixed w = DoubleToFixed(kFrameWidth), h = DoubleToFixed(kFrameHeight);
    text->framePoints[0] = corner;
    text->framePoints[1] = {corner.x + w, corner.y};
    text->framePoints[2] = {corner.x + w, corner.y + h};
    text->framePoints[3] = {corner.x, corner.y + h};
    text->UpdateExtents();
    return text;
}

// The drawing: every text whole inside the part of the page the view shows.
struct Fixture {
    Fixture()
    {
        SetUpPlainDrawing(doc, kWidth, kHeight);
        view.OnSize(kWidth, kHeight);
        view.OnInitialUpdate(doc);
        const RECT shown = view.GetDrawingClipRect();
        const POINT scroll = view.GetScrollOrigin(true);
        const CMapper& mapper = view.GetMapper();
        const LongPoint first = mapper.PointToDoc({shown.left + scroll.x + 1, shown.top + scroll.y + 1});
        const LongPoint last = mapper.PointToDoc({shown.right + scroll.x - 1, shown.bottom + scroll.y - 1});
        const double across = (last.x - first.x) / 65536.0 - kFrameWidth;
        const double down = (last.y - first.y) / 65536.0 - kFrameHeight;
        CLayer& layer = doc.GetLayer(0);
        for (int i = 0; i < kColumns * kRows; ++i) {
            const LongPoint corner{first.x + DoubleToFixed((i % kColumns) * across / (kColumns - 1)),
                                   first.y + DoubleToFixed((i / kColumns) * down / (kRows - 1))};
            corners.push_back(corner);
            layer.m_shapes.push_back(MakeText(i, corner).release());
        }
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
    std::vector<LongPoint> corners;
};

// The same texts as Pango layouts made once, one a text with its lines and colours, placed and
// sized as the view draws them and drawn in the view's order.
class CCairoBaseline {
public:
    explicit CCairoBaseline(Fixture& fixture)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight)), m_cr(cairo_create(m_surface))
    {
        const CMapper& mapper = fixture.view.GetMapper();
        const double z = mapper.PixelsPerPoint();
        const POINT scroll = fixture.view.GetScrollOrigin(true);
        PangoContext* context = pango_cairo_create_context(m_cr);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, CFontEngine::Shared().ResolveFamily(Font()).c_str());
        pango_font_description_set_absolute_size(desc, -kFontHeight * kPointsPerFontUnit * z * PANGO_SCALE);
        for (int i = kColumns * kRows - 1; i >= 0; --i) {
            const std::unique_ptr<CQVText> text = MakeText(i, fixture.corners[std::size_t(i)]);
            const CStyledText& styled = text->styledText;
            const CTextLayout layout(styled, text->textParams, false, kFrameWidth - 2 * kTextMarginPoints);
            std::string utf8;
            PangoAttrList* attrs = pango_attr_list_new();
            for (const auto& line : layout.Lines()) {
                if (!utf8.empty())
                    utf8 += '\n';
                const int end = line.next == -1 ? styled.GetLength() : line.next;
                for (int p = line.start; p < end && styled.GetBytes()[std::size_t(p)] != '\n';) {
                    CStyledTextStyle style{}, next{};
                    styled.GetStyleAt(p, style);
                    int q = p + 1;
                    for (; q < end && styled.GetBytes()[std::size_t(q)] != '\n'; ++q) {
                        styled.GetStyleAt(q, next);
                        if (next.color != style.color)
                            break;
                    }
                    PangoAttribute* colour =
                        pango_attr_foreground_new(guint16(GetRValue(style.color) * 257),
                                                  guint16(GetGValue(style.color) * 257),
                                                  guint16(GetBValue(style.color) * 257));
                    colour->start_index = guint(utf8.size());
                    utf8 += ToUtf8(styled.GetBytes().substr(std::size_t(p), std::size_t(q - p)));
                    colour->end_index = guint(utf8.size());
                    pango_attr_list_insert(attrs, colour);
                    p = q;
                }
            }
            PangoLayout* pango = pango_layout_new(context);
            pango_layout_set_font_description(pango, desc);
            pango_layout_set_text(pango, utf8.data(), int(utf8.size()));
            pango_layout_set_attributes(pango, attrs);
            pango_attr_list_unref(attrs);
            // The view's baselines: the first where our layout puts it, the next a line pitch on.
            const auto& lines = layout.Lines();
            PangoLayoutIter* iter = pango_layout_get_iter(pango);
            const double firstBaseline = double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
            if (lines.size() > 1 && pango_layout_iter_next_line(iter)) {
                const double pitch = double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE - firstBaseline;
                pango_layout_set_spacing(pango, int(std::lround((z * (lines[1].baseline - lines[0].baseline) - pitch) *
                                                                PANGO_SCALE)));
            }
            pango_layout_iter_free(iter);
            const POINT origin = mapper.PointToView(fixture.corners[std::size_t(i)]);
            m_texts.push_back({pango, origin.x - scroll.x + z * kTextMarginPoints,
                               origin.y - scroll.y + z * (kTextMarginPoints + lines.front().baseline) - firstBaseline});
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
            cairo_move_to(m_cr, t.x, t.y);
            pango_cairo_show_layout(m_cr, t.layout);
        }
        cairo_surface_flush(m_surface);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    cairo_surface_t* Surface() const { return m_surface; }

private:
    struct Text {
        PangoLayout* layout;
        double x, y;
    };
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
    std::vector<Text> m_texts;
};

// How far the two images agree inside the shown part of the page: the share of pixels alike
// within a few levels of each channel (a glyph placed half a pixel the other way by rounding
// differs more), and whether the view's holds text in every colour the texts have.
struct Comparison {
    double alike = 0;
    bool coloured = false;
    bool Passes() const { return coloured && alike >= kAlikePixels; }
};

Comparison Compare(cairo_surface_t* view, cairo_surface_t* baseline, const RECT& shown)
{
    cairo_surface_flush(view);
    cairo_surface_flush(baseline);
    const auto pixel = [](cairo_surface_t* s, int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                      y * cairo_image_surface_get_stride(s))[x];
    };
    std::uint64_t alike = 0, all = 0;
    bool red = false, green = false, blue = false;
    for (int y = shown.top; y < shown.bottom; ++y)
        for (int x = shown.left; x < shown.right; ++x) {
            const std::uint32_t p = pixel(view, x, y), q = pixel(baseline, x, y);
            int most = 0;
            for (int shift = 0; shift < 24; shift += 8)
                most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
            alike += most <= kLevelsAlike;
            ++all;
            const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
            red |= r > g + 80 && r > b + 80;
            green |= g > r + 40 && g > b + 40;
            blue |= b > r + 80 && b > g + 80;
        }
    return {all > 0 ? double(alike) / double(all) : 0, red && green && blue};
}

void BM_TextRepaint(benchmark::State& state)
{
    Fixture fixture;
    CCairoBaseline baseline(fixture);
    // The first repaint lays the texts out and touches the backing image before anything is timed.
    const std::uint64_t before = TextLinesStepped();
    fixture.Seconds();
    const std::uint64_t firstLines = TextLinesStepped() - before;
    baseline.Seconds();
    const RECT shown = fixture.view.GetDrawingClipRect();
    if (!Compare(fixture.host.backing, baseline.Surface(), shown).Passes() ||
        firstLines < std::uint64_t(kColumns * kRows) * 3) {
        state.SkipWithError("the repaint and the baseline drew different pictures");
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
    const Comparison last = Compare(fixture.host.backing, baseline.Surface(), shown);
    if (!last.Passes()) {
        state.SkipWithError("a timed repaint drew another picture than the baseline");
        return;
    }
    state.counters["ratio_to_cairo"] = seconds / cairoSeconds;
    state.counters["lines_first_repaint"] = double(firstLines);
    state.counters["lines_per_repaint"] = double(TextLinesStepped() - steppedBefore) / double(state.iterations());
    state.counters["alike_pixels"] = last.alike;
}
BENCHMARK(BM_TextRepaint)->Unit(benchmark::kMillisecond);

} // namespace
