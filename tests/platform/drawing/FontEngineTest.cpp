#include "platform/drawing/FontEngine.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace fontEngineTest {

namespace {

LOGFONTA MakeFont(const char* face, LONG height, LONG escapement = 0)
{
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE);
    return lf;
}

// A white ARGB image to draw into.
class Canvas {
public:
    Canvas(int w, int h)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), m_cr(cairo_create(m_surface))
    {
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
    }
    ~Canvas()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }
    cairo_t* Cr() { return m_cr; }
    std::uint32_t Pixel(int x, int y)
    {
        cairo_surface_flush(m_surface);
        auto* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        return reinterpret_cast<std::uint32_t*>(row)[x] & 0xFFFFFF;
    }
    // Bounding box of every pixel that is not white; empty when there is none.
    RECT InkBox()
    {
        RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        const int w = cairo_image_surface_get_width(m_surface), h = cairo_image_surface_get_height(m_surface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Pixel(x, y) != 0xFFFFFF) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box.left == INT_MAX ? RECT{} : box;
    }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

} // namespace

TEST(FontEngineTest, FacesMapToInstalledFamilies)
{
    // The test font configuration has only the DejaVu families and the Liberation ones, whose
    // metrics are those of Arial, Times New Roman and Courier New.
    struct Case {
        const char* face;
        BYTE charSet;
        BYTE pitchAndFamily;
        const char* family;
    };
    const Case cases[] = {
        {"Arial", ANSI_CHARSET, 0, "Liberation Sans"},
        {"times new roman", ANSI_CHARSET, 0, "Liberation Serif"},
        {"Courier New", ANSI_CHARSET, 0, "Liberation Mono"},
        {"Verdana", ANSI_CHARSET, 0, "DejaVu Sans"},
        {"DejaVu Serif", ANSI_CHARSET, 0, "DejaVu Serif"},
        {"dejavu sans mono", ANSI_CHARSET, 0, "DejaVu Sans Mono"},
        {"MS PGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, "DejaVu Sans"},
        {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", SHIFTJIS_CHARSET, 0, "DejaVu Serif"}, // MS Mincho in 932
        {"No Such Face", ANSI_CHARSET, FF_ROMAN, "DejaVu Serif"},
        {"No Such Face", ANSI_CHARSET, FIXED_PITCH, "DejaVu Sans Mono"},
        {"", ANSI_CHARSET, FF_MODERN, "DejaVu Sans Mono"},
        {"", ANSI_CHARSET, 0, "DejaVu Sans"},
    };
    CFontEngine& engine = CFontEngine::Shared();
    for (const Case& c : cases) {
        LOGFONTA lf = MakeFont(c.face, -16);
        lf.lfCharSet = c.charSet;
        lf.lfPitchAndFamily = c.pitchAndFamily;
        EXPECT_EQ(engine.ResolveFamily(lf), c.family) << c.face;
        EXPECT_EQ(engine.Realize(lf)->Family(), c.family) << c.face;
    }
}

// A drawing's texts in these faces wrap where their authors' did only with the same advance
// widths: those of the faces' published metrics, per 1000 units of the em.
TEST(FontEngineTest, MetricCompatibleFacesAdvanceAsTheFacesTheyStandFor)
{
    struct Case {
        const char* face;
        const char* text;
        int width;
    };
    const Case cases[] = {
        {"Arial", "W", 944},           {"Arial", "i", 222},           {"Arial", "m", 833},
        {"Arial", "a b", 556 * 2 + 278}, {"Times New Roman", "W", 944}, {"Times New Roman", "a", 444},
        {"Times New Roman", "m", 778}, {"Courier New", "W", 600},     {"Courier New", "i", 600},
    };
    CFontEngine& engine = CFontEngine::Shared();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.text);
        const SIZE size = engine.GetTextExtent(MakeFont(c.face, -1000), c.text, int(std::strlen(c.text)));
        EXPECT_NEAR(size.cx, c.width, 2);
    }
}

TEST(FontEngineTest, NegativeHeightIsEmPositiveHeightIsCell)
{
    CFontEngine& engine = CFontEngine::Shared();
    for (LONG h : {7, 12, 16, 33, 100}) {
        const TEXTMETRICA em = engine.GetTextMetrics(MakeFont("DejaVu Sans", -h));
        EXPECT_EQ(em.tmHeight - em.tmInternalLeading, h) << h;
        EXPECT_EQ(em.tmHeight, em.tmAscent + em.tmDescent);
        EXPECT_GT(em.tmHeight, h); // DejaVu's cell is taller than its em

        const TEXTMETRICA cell = engine.GetTextMetrics(MakeFont("DejaVu Sans", h));
        EXPECT_EQ(cell.tmHeight, h) << h;
        EXPECT_EQ(cell.tmHeight, cell.tmAscent + cell.tmDescent);
        EXPECT_GE(cell.tmExternalLeading, 0);
        EXPECT_GT(cell.tmAveCharWidth, 0);
    }
    // Bold is wider; hostile heights are clamped rather than crashing or overflowing.
    LOGFONTA bold = MakeFont("DejaVu Sans", -40);
    bold.lfWeight = FW_BOLD;
    EXPECT_GT(engine.GetTextExtentUtf8(bold, "Mmmm").cx, engine.GetTextExtentUtf8(MakeFont("DejaVu Sans", -40), "Mmmm").cx);
    EXPECT_EQ(engine.GetTextMetrics(bold).tmWeight, FW_BOLD);
    // The pitch bit is set for proportional fonts only.
    EXPECT_EQ(engine.GetTextMetrics(bold).tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
    EXPECT_EQ(engine.GetTextMetrics(MakeFont("Courier New", -12)).tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    for (LONG h : {INT_MIN, INT_MAX, 0, 1, -1}) {
        const TEXTMETRICA tm = engine.GetTextMetrics(MakeFont("DejaVu Sans", h));
        EXPECT_GE(tm.tmHeight, 0) << h;
        EXPECT_GE(engine.GetTextExtentUtf8(MakeFont("DejaVu Sans", h), "x").cx, 0) << h;
    }
}

TEST(FontEngineTest, ExtentsOfCodePageBytes)
{
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = MakeFont("DejaVu Sans", -16);
    const TEXTMETRICA tm = engine.GetTextMetrics(lf);

    // 0xB2 is the superscript two in Windows-1252.
    const SIZE squared = engine.GetTextExtent(lf, "m\xB2", 2, CP_WESTERN);
    EXPECT_EQ(squared, engine.GetTextExtentUtf8(lf, "m\xC2\xB2"));
    EXPECT_EQ(squared.cy, tm.tmHeight);
    // Pinned with DejaVu Sans at a 16-pixel em: m 16, superscript two 6 (whole-pixel advances).
    EXPECT_EQ(squared.cx, 22);
    EXPECT_NE(squared.cx, engine.GetTextExtentUtf8(lf, "m?").cx);

    // Extents add up character by character (no kerning: "AV" and "To" kern in DejaVu).
    for (const char* text : {"AVAV", "Tomato", "fi fl", "m\xB2 x \xB2"}) {
        const std::string s = text;
        LONG sum = 0;
        for (char c : s)
            sum += engine.GetTextExtent(lf, &c, 1, CP_WESTERN).cx;
        EXPECT_EQ(engine.GetTextExtent(lf, s.data(), int(s.size()), CP_WESTERN).cx, sum) << text;
    }

    // A double-byte character of code page 932 is one character.
    EXPECT_EQ(engine.GetTextExtent(lf, "\x82\xA0", 2, CP_SHIFT_JIS), engine.GetTextExtentUtf8(lf, "\xE3\x81\x82"));
    EXPECT_EQ(engine.GetTextExtent(lf, "", 0).cx, 0);
    EXPECT_EQ(engine.GetTextExtent(lf, nullptr, 5).cy, tm.tmHeight);
}

// The width a Pango layout of its own gives the text: the family the engine resolves, laid out
// at 256 pixels without kerning or ligatures, each glyph's advance rounded at the font's em.
LONG LaidOutWidth(CFontEngine& engine, const LOGFONTA& lf, const std::string& text)
{
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, lf.lfQuality == NONANTIALIASED_QUALITY ? CAIRO_ANTIALIAS_NONE
                                                                                      : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, engine.ResolveFamily(lf).c_str());
    pango_font_description_set_weight(desc, PangoWeight(lf.lfWeight));
    pango_font_description_set_style(desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(desc, 256.0 * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
    if (lf.lfCharSet == SHIFTJIS_CHARSET)
        pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string("ja")));
    pango_layout_set_attributes(layout, attrs);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    LONG width = 0;
    for (GSList* run = pango_layout_get_line_readonly(layout, 0)->runs; run; run = run->next) {
        const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(run->data)->glyphs;
        for (int i = 0; i < glyphs->num_glyphs; ++i)
            width += LONG(std::lround(double(glyphs->glyphs[i].geometry.width) / PANGO_SCALE * double(-lf.lfHeight) / 256.0));
    }
    pango_attr_list_unref(attrs);
    pango_font_description_free(desc);
    g_object_unref(layout);
    g_object_unref(context);
    return width;
}

TEST(FontEngineTest, PlainAsciiMeasuresAsALayoutDoes)
{
    // Plain ASCII text takes a shorter way to its glyphs than a layout; the widths must not
    // tell the difference, for letters (a Latin run), digits and signs alone (a Common run),
    // pairs that kern or join in the fonts, and random text.
    CFontEngine& engine = CFontEngine::Shared();
    std::vector<LOGFONTA> fonts = {MakeFont("DejaVu Sans", -16), MakeFont("Times New Roman", -37),
                                   MakeFont("Courier New", -11), MakeFont("BigFont", -23),
                                   MakeFont("DejaVu Sans", -300)};
    fonts[1].lfWeight = FW_BOLD;
    fonts[2].lfItalic = 1;
    fonts[3].lfCharSet = SHIFTJIS_CHARSET;
    fonts[4].lfQuality = NONANTIALIASED_QUALITY;
    std::vector<std::string> texts = {"Part 123456", "AVAV To Wa Ty", "fi fl ffi ffl office", "0123456789",
                                      "  -1,234.50 %  ", "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", "x", " ",
                                      "A very long line of text, much longer than any cached string."};
    std::mt19937 random(76);
    for (int i = 0; i < 40; ++i) {
        std::string text(std::size_t(random() % 30 + 1), ' ');
        for (char& c : text)
            c = char(0x20 + random() % 95);
        texts.push_back(text);
    }
    for (const LOGFONTA& lf : fonts)
        for (const std::string& text : texts)
            EXPECT_EQ(engine.GetTextExtentUtf8(lf, text).cx, LaidOutWidth(engine, lf, text))
                << lf.lfFaceName << " " << lf.lfHeight << " \"" << text << "\"";
}

TEST(FontEngineTest, AlignmentPlacesTheCellAroundTheReferencePoint)
{
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = MakeFont("DejaVu Sans", -20);
    const TEXTMETRICA tm = engine.GetTextMetrics(lf);
    const char* text = "Hgx";
    const LONG w = engine.GetTextExtentUtf8(lf, text).cx;
    const int x = 100, y = 60;

    struct Case {
        UINT align;
        LONG left, top;
    };
    const Case cases[] = {
        {TA_LEFT | TA_TOP, x, y},
        {TA_RIGHT | TA_TOP, x - w, y},
        {TA_CENTER | TA_TOP, x - w / 2, y},
        {TA_LEFT | TA_BOTTOM, x, y - tm.tmHeight},
        {TA_RIGHT | TA_BASELINE, x - w, y - tm.tmAscent},
        {TA_CENTER | TA_BASELINE, x - w / 2, y - tm.tmAscent},
    };
    for (const Case& c : cases) {
        Canvas canvas(200, 120);
        TextOutState state;
        state.align = c.align;
        state.opaque = true;
        state.bkColor = RGB(200, 220, 240);
        state.textColor = RGB(0, 0, 0);
        engine.TextOutUtf8(canvas.Cr(), lf, x, y, text, state);
        // The opaque cell is exactly the extent box; the glyphs stay inside it.
        EXPECT_EQ(canvas.InkBox(), (RECT{c.left, c.top, c.left + w, c.top + tm.tmHeight})) << c.align;
        EXPECT_EQ(canvas.Pixel(c.left, c.top), 0xC8DCF0u) << c.align;

        // Transparent: only the glyphs, in the text colour, inside the cell.
        Canvas clear(200, 120);
        state.opaque = false;
        state.textColor = RGB(255, 0, 0);
        engine.TextOutUtf8(clear.Cr(), lf, x, y, text, state);
        const RECT ink = clear.InkBox();
        EXPECT_GE(ink.left, c.left);
        EXPECT_LE(ink.right, c.left + w);
        EXPECT_GE(ink.top, c.top);
        EXPECT_LE(ink.bottom, c.top + tm.tmHeight);
        const std::uint32_t stem = clear.Pixel(ink.left + 1, c.top + tm.tmAscent - 3); // inside the H's stem
        EXPECT_EQ(stem >> 16, 0xFFu);
        EXPECT_LT(stem & 0xFFFF, 0x4040u);
    }
}

TEST(FontEngineTest, EscapementRotatesTextCounterClockwise)
{
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = MakeFont("DejaVu Sans", -20, 900);
    const TEXTMETRICA tm = engine.GetTextMetrics(lf);
    const LONG w = engine.GetTextExtentUtf8(lf, "Hello").cx;
    ASSERT_EQ(w, engine.GetTextExtentUtf8(MakeFont("DejaVu Sans", -20), "Hello").cx); // extents are unrotated

    Canvas canvas(120, 160);
    TextOutState state;
    state.opaque = true;
    state.bkColor = RGB(0, 0, 255);
    POINT cp{40, 130};
    state.align = TA_LEFT | TA_TOP | TA_UPDATECP;
    engine.TextOutUtf8(canvas.Cr(), lf, 0, 0, "Hello", state, &cp);
    // Running upwards from the reference point, the cell's top on its left.
    EXPECT_EQ(canvas.InkBox(), (RECT{40, 130 - w, 40 + tm.tmHeight, 130}));
    EXPECT_EQ(cp, (POINT{40, 130 - w}));
}

TEST(FontEngineTest, UpdateCpAdvancesByTheExtent)
{
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = MakeFont("Times New Roman", -18);
    Canvas canvas(300, 60);
    TextOutState state;
    state.align = TA_BASELINE | TA_UPDATECP;
    POINT cp{10, 40};
    engine.TextOut(canvas.Cr(), lf, 999, 999, "ab\xB2", 3, state, &cp); // x and y are ignored
    engine.TextOut(canvas.Cr(), lf, 999, 999, "cd", 2, state, &cp);
    EXPECT_EQ(cp, (POINT{10 + engine.GetTextExtent(lf, "ab\xB2" "cd", 5).cx, 40}));
    const RECT ink = canvas.InkBox();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, cp.x);

    // Right alignment moves back by the extent, centring leaves the position.
    const LONG w = engine.GetTextExtentUtf8(lf, "xyz").cx;
    state.align = TA_RIGHT | TA_UPDATECP;
    engine.TextOutUtf8(canvas.Cr(), lf, 0, 0, "xyz", state, &cp);
    EXPECT_EQ(cp.x, 10 + engine.GetTextExtent(lf, "ab\xB2" "cd", 5).cx - w);
    const POINT before = cp;
    state.align = TA_CENTER | TA_UPDATECP;
    engine.TextOutUtf8(canvas.Cr(), lf, 0, 0, "xyz", state, &cp);
    EXPECT_EQ(cp, before);
    // Without the flag the position is left alone.
    state.align = TA_LEFT;
    engine.TextOutUtf8(canvas.Cr(), lf, 5, 5, "xyz", state, &cp);
    EXPECT_EQ(cp, before);
}

TEST(FontEngineTest, UnderlineAndStrikeOutDrawLines)
{
    CFontEngine& engine = CFontEngine::Shared();
    TextOutState state;
    state.align = TA_BASELINE;
    const int baseline = 50;
    struct Case {
        bool underline, strike;
        bool inkBelow, inkAbove;
    };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, true, false}, Case{false, true, false, true}}) {
        LOGFONTA lf = MakeFont("DejaVu Sans", -30);
        lf.lfUnderline = c.underline;
        lf.lfStrikeOut = c.strike;
        Canvas canvas(120, 80);
        engine.TextOutUtf8(canvas.Cr(), lf, 10, baseline, "....", state); // ink only just above the baseline
        const RECT ink = canvas.InkBox();
        EXPECT_EQ(ink.bottom > baseline + 1, c.inkBelow);
        EXPECT_EQ(ink.top < baseline - 6, c.inkAbove);
    }
}

TEST(FontEngineTest, TranslucentStringBlendsWithTheBackground)
{
    CFontEngine& engine = CFontEngine::Shared();
    const LOGFONTA lf = MakeFont("DejaVu Sans", -60);
    const TEXTMETRICA tm = engine.GetTextMetrics(lf);
    Canvas canvas(100, 100);
    // A full block at alpha 128 in red over white, its cell's top-left at (10, 10).
    engine.DrawStringUtf8(canvas.Cr(), lf, 10, 10, "\xE2\x96\x88", 0x80FF0000u);
    const std::uint32_t p = canvas.Pixel(10 + 10, 10 + tm.tmAscent - 10);
    EXPECT_EQ(p >> 16, 0xFFu);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 127, 1);
    EXPECT_NEAR(int(p & 0xFF), 127, 1);
    // The block fills its cell (anti-aliased edges may touch the next pixel).
    const RECT ink = canvas.InkBox();
    EXPECT_NEAR(ink.left, 10, 1);
    EXPECT_NEAR(ink.top, 10, 1);
    EXPECT_NEAR(ink.bottom, 10 + tm.tmHeight, 1);
}

} // namespace fontEngineTest
