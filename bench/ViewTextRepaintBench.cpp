// A full repaint of a drawing of 10,000 wrapped frame texts of several paragraphs and colours
// through the drawing view at full HD, against cairo drawing the same texts in the same colours
// at the same places from Pango layouts made once before the loop, turn about in the same loop
// (ratio_to_cairo). Pango wraps the baseline's texts itself, without kerning or ligatures, as
// the program lays out text: the baseline takes nothing from the layout under test but the
// font's line pitch.
//
// Before anything is timed, a drawing of the same kind of texts side by side, none over
// another, is compared text by text with its baseline: each text's box may differ in only a
// few pixels (a misplaced run or a line broken elsewhere differs in many). The timed pictures
// are compared after the loop (alike_pixels). A mismatch fails the run: the program exits 1.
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
// The points between the texts of the checked drawing.
constexpr double kGap = 8;
// The view's picture and the baseline's: the share of pixels that must be alike, within so
// many levels of each channel.
constexpr double kAlikePixels = 0.999;
constexpr int kLevelsAlike = 64;
// In the checked drawing, the pixels of one text's box that may differ by more than that: a
// few glyph edges rounded the other way.
constexpr int kUnlikePixelsPerText = 12;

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

// The drawing: every text whole inside the part of the page the view shows; spread over it in a
// grid of kColumns by kRows, overlapping, or side by side kGap apart, as many as fit.
struct Fixture {
    explicit Fixture(bool sideBySide = false)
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
        const int columns = sideBySide ? int(across / (kFrameWidth + kGap)) + 1 : kColumns;
        const int rows = sideBySide ? int(down / (kFrameHeight + kGap)) + 1 : kRows;
        const double stepAcross = sideBySide ? kFrameWidth + kGap : across / (kColumns - 1);
        const double stepDown = sideBySide ? kFrameHeight + kGap : down / (kRows - 1);
        CLayer& layer = doc.GetLayer(0);
        for (int i = 0; i < columns * rows; ++i) {
            const LongPoint corner{first.x + DoubleToFixed((i % columns) * stepAcross),
                                   first.y + DoubleToFixed((i / columns) * stepDown)};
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
        // The font's own line pitch and ascent, in pixels, as the view spaces single lines.
        const LinearFontMetrics metrics = CFontEngine::Shared().GetLinearMetrics(Font());
        const double ascent = z * metrics.ascent * kPointsPerFontUnit;
        const double linePitch =
            z * (metrics.ascent + metrics.descent + metrics.externalLeading) * kPointsPerFontUnit;
        for (int i = int(fixture.corners.size()) - 1; i >= 0; --i) {
            const std::unique_ptr<CQVText> text = MakeText(i, fixture.corners[std::size_t(i)]);
            const CStyledText& styled = text->styledText;
            // The whole text, each run of one colour coloured; Pango breaks the lines.
            const std::string utf8 = ToUtf8(styled.GetBytes());
            PangoAttrList* attrs = pango_attr_list_new();
            pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
            std::size_t at = 0;
            for (int p = 0; p < styled.GetLength();) {
                CStyledTextStyle style{}, next{};
                styled.GetStyleAt(p, style);
                int q = p + 1;
                for (; q < styled.GetLength(); ++q) {
                    styled.GetStyleAt(q, next);
                    if (next.color != style.color)
                        break;
                }
                PangoAttribute* colour = pango_attr_foreground_new(guint16(GetRValue(style.color) * 257),
                                                                   guint16(GetGValue(style.color) * 257),
                                                                   guint16(GetBValue(style.color) * 257));
                colour->start_index = guint(at);
                at += ToUtf8(styled.GetBytes().substr(std::size_t(p), std::size_t(q - p))).size();
                colour->end_index = guint(at);
                pango_attr_list_insert(attrs, colour);
                p = q;
            }
            PangoLayout* pango = pango_layout_new(context);
            pango_layout_set_font_description(pango, desc);
            pango_layout_set_text(pango, utf8.data(), int(utf8.size()));
            pango_layout_set_attributes(pango, attrs);
            pango_attr_list_unref(attrs);
            pango_layout_set_width(pango, int(z * (kFrameWidth - 2 * kTextMarginPoints) * PANGO_SCALE));
            pango_layout_set_wrap(pango, PANGO_WRAP_WORD_CHAR);
            // Baselines a line pitch apart, the first an ascent below the margin.
            PangoLayoutIter* iter = pango_layout_get_iter(pango);
            const double firstBaseline = double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
            if (pango_layout_iter_next_line(iter)) {
                const double pitch = double(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE - firstBaseline;
                pango_layout_set_spacing(pango, int(std::lround((linePitch - pitch) * PANGO_SCALE)));
            }
            pango_layout_iter_free(iter);
            const POINT origin = mapper.PointToView(fixture.corners[std::size_t(i)]);
            m_texts.push_back({pango, origin.x - scroll.x + z * kTextMarginPoints,
                               origin.y - scroll.y + z * kTextMarginPoints + ascent - firstBaseline});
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

std::uint32_t Pixel(cairo_surface_t* s, int x, int y)
{
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                  y * cairo_image_surface_get_stride(s))[x];
}

// Whether two pixels are alike within kLevelsAlike in every channel.
bool Alike(std::uint32_t p, std::uint32_t q)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > kLevelsAlike)
            return false;
    return true;
}

Comparison Compare(cairo_surface_t* view, cairo_surface_t* baseline, const RECT& shown)
{
    cairo_surface_flush(view);
    cairo_surface_flush(baseline);
    std::uint64_t alike = 0, all = 0;
    bool red = false, green = false, blue = false;
    for (int y = shown.top; y < shown.bottom; ++y)
        for (int x = shown.left; x < shown.right; ++x) {
            const std::uint32_t p = Pixel(view, x, y), q = Pixel(baseline, x, y);
            alike += Alike(p, q);
            ++all;
            const int r = int(p >> 16) & 0xFF, g = int(p >> 8) & 0xFF, b = int(p) & 0xFF;
            red |= r > g + 80 && r > b + 80;
            green |= g > r + 40 && g > b + 40;
            blue |= b > r + 80 && b > g + 80;
        }
    return {all > 0 ? double(alike) / double(all) : 0, red && green && blue};
}

// The texts of a drawing side by side, each compared with its baseline in its own box: the
// most pixels one box has unlike, or -1 when the pictures hold no text.
int MostUnlikeInATextBox(Fixture& fixture, CCairoBaseline& baseline)
{
    fixture.Seconds();
    baseline.Seconds();
    cairo_surface_t* view = fixture.host.backing;
    const RECT shown = fixture.view.GetDrawingClipRect();
    if (!Compare(view, baseline.Surface(), shown).coloured)
        return -1;
    const CMapper& mapper = fixture.view.GetMapper();
    const POINT scroll = fixture.view.GetScrollOrigin(true);
    const double z = mapper.PixelsPerPoint();
    int most = 0;
    for (const LongPoint& corner : fixture.corners) {
        const POINT origin = mapper.PointToView(corner);
        const int left = std::max<int>(shown.left, origin.x - scroll.x);
        const int top = std::max<int>(shown.top, origin.y - scroll.y);
        const int right =
            std::min<int>(shown.right, origin.x - scroll.x + int(std::ceil(z * kFrameWidth)) + 1);
        const int bottom =
            std::min<int>(shown.bottom, origin.y - scroll.y + int(std::ceil(z * kFrameHeight)) + 1);
        int unlike = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                unlike += !Alike(Pixel(view, x, y), Pixel(baseline.Surface(), x, y));
        most = std::max(most, unlike);
    }
    return most;
}

void BM_TextRepaint(benchmark::State& state)
{
    {
        Fixture sideBySide(true);
        CCairoBaseline baseline(sideBySide);
        const int unlike = MostUnlikeInATextBox(sideBySide, baseline);
        state.counters["texts_checked"] = double(sideBySide.corners.size());
        state.counters["most_unlike_pixels_of_a_text"] = unlike;
        if (unlike < 0 || unlike > kUnlikePixelsPerText) {
            state.SkipWithError("a text drawn by the view differs from its baseline");
            return;
        }
    }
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
