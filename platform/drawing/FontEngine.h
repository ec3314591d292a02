#pragma once

// Text through Pango for the device context: a LOGFONTA becomes a Pango font (face through an
// alias table, the height rules of the platform, weight, italic, underline, strike-out,
// escapement as rotation), with metrics, extents and TextOut-style drawing on a cairo_t.
// Realised fonts are cached per LOGFONTA, so measuring character by character stays cheap.

#include "platform/WinTypes.h"
#include "platform/text/CharSet.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef struct _PangoLayoutLine PangoLayoutLine;
typedef struct _PangoFont PangoFont;
typedef struct _PangoGlyphInfo PangoGlyphInfo;

// Values of LOGFONTA fields (the character sets come with platform/text/CharSet.h).
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// Text alignment flags (SetTextAlign).
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// tmPitchAndFamily bits (note: TMPF_FIXED_PITCH set means a variable-pitch font).
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct TEXTMETRICA {
    LONG tmHeight;           // ascent + descent: the cell height
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;  // cell height minus em height
    LONG tmExternalLeading;  // extra space the font asks for between lines
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// Metrics of a font that scale linearly with its size: nothing rounded to pixels, in the units
// of the LOGFONTA's height (pixels when the font is drawn as it is asked for).
struct LinearFontMetrics {
    double ascent = 0;
    double descent = 0;
    double externalLeading = 0;
};

// What TextOut needs of the device context besides the font.
struct TextOutState {
    UINT align = TA_LEFT | TA_TOP;
    COLORREF textColor = RGB(0, 0, 0); // plain RGB (palette references resolved by the caller)
    COLORREF bkColor = RGB(255, 255, 255);
    bool opaque = false; // fill the text cell with bkColor first
};

class CFontEngine {
public:
    // One realised font: the Pango description and the metrics, in device pixels.
    class Font;
    // Text shaped in one font, kept to be drawn again at any scale and place without shaping it
    // again. Copies share the glyphs.
    class ShapedText;

    CFontEngine();
    ~CFontEngine();
    CFontEngine(const CFontEngine&) = delete;
    CFontEngine& operator=(const CFontEngine&) = delete;

    // The engine of the calling thread (Pango font maps are per thread).
    static CFontEngine& Shared();

    std::shared_ptr<const Font> Realize(const LOGFONTA& lf);

    // The installed family a LOGFONTA face resolves to ("DejaVu Sans" for "Arial", ...).
    std::string ResolveFamily(const LOGFONTA& lf);
    // The font a run of a drawing's text is set in. A run of the Shift JIS set holds Japanese
    // text, which the English edition sets as the Japanese edition does: a Japanese face, or one
    // the machine lacks, is named by the Japanese edition's stand-in. Any other font is lf.
    LOGFONTA TextRunFont(const LOGFONTA& lf);
    // Whether a face name resolves to an installed family by itself or through its alias;
    // false for an empty name.
    bool IsFaceInstalled(const LOGFONTA& lf);

    TEXTMETRICA GetTextMetrics(const LOGFONTA& lf);

    // Extent along the baseline (cx) and the cell height (cy), unrotated.
    SIZE GetTextExtentUtf8(const LOGFONTA& lf, std::string_view utf8);
    // Bytes in the given code page (CP_ACP: the edition's ANSI code page).
    SIZE GetTextExtent(const LOGFONTA& lf, const char* bytes, int count, UINT codePage = CP_ACP);

    // Linear measures: a glyph's advance is not rounded, so a text's extent is the same at every
    // size once divided by the size. In the units of lf's height; lf's escapement is ignored.
    LinearFontMetrics GetLinearMetrics(const LOGFONTA& lf);
    double GetLinearExtentUtf8(const LOGFONTA& lf, std::string_view utf8);
    double GetLinearExtent(const LOGFONTA& lf, const char* bytes, int count, UINT codePage = CP_ACP);
    // Each character's linear extent as GetLinearExtent measures the character alone, at the
    // character's first byte (0 at the second byte of a double-byte one): line breaking measures
    // a run character by character, and the font is realised once for the run, its single-byte
    // characters' extents kept with it.
    void GetLinearCharExtents(const LOGFONTA& lf, std::string_view bytes, std::vector<double>& extents,
                              UINT codePage = CP_ACP);
    // Draws the text in lf magnified by scale (device pixels per unit of lf's height) with its
    // baseline starting at (x, y), turned counter-clockwise by degrees, in colour argb (alpha in
    // the high byte). Advances are not rounded: the text is exactly scale times its linear
    // extent long. Underline and strike-out as lf asks. Returns that length in pixels.
    double DrawLinearUtf8(cairo_t* cr, const LOGFONTA& lf, double scale, double x, double y, double degrees,
                        std::string_view utf8, std::uint32_t argb);
    // The text in lf shaped for DrawShaped; lf's escapement is ignored.
    ShapedText Shape(const LOGFONTA& lf, std::string_view utf8);
    // As DrawLinearUtf8, for text this engine has shaped.
    double DrawShaped(cairo_t* cr, const ShapedText& text, double scale, double x, double y, double degrees,
                      std::uint32_t argb);

    // Draws at the reference point (x, y) in the cairo_t's user space, aligned by state.align
    // along the font's escapement. With TA_UPDATECP the reference point is *currentPos, which
    // then moves by the extent along the baseline (left: forward, right: back, centre: stays).
    void TextOutUtf8(cairo_t* cr, const LOGFONTA& lf, int x, int y, std::string_view utf8,
                     const TextOutState& state, POINT* currentPos = nullptr);
    void TextOut(cairo_t* cr, const LOGFONTA& lf, int x, int y, const char* bytes, int count,
                 const TextOutState& state, POINT* currentPos = nullptr, UINT codePage = CP_ACP);

    // Translucent text: the cell's top-left at (x, y), unrotated (the way a graphics object's
    // font made from a device context draws), in colour argb (alpha in the high byte).
    void DrawStringUtf8(cairo_t* cr, const LOGFONTA& lf, double x, double y, std::string_view utf8,
                        std::uint32_t argb);

private:
    std::string ResolveFamily(const LOGFONTA& lf, bool japaneseFaces);
    struct RefFont;
    // The font with no escapement: linear text is shaped upright and turned as it is drawn.
    std::shared_ptr<const Font> RealizeUpright(const LOGFONTA& lf);
    struct Impl;
    // Glyphs of one font as a layout shaped them, at the reference size.
    struct GlyphRun {
        GlyphRun();
        GlyphRun(const GlyphRun&) = delete;
        GlyphRun& operator=(const GlyphRun&) = delete;
        GlyphRun(GlyphRun&& other) noexcept;
        GlyphRun& operator=(GlyphRun&&) = delete;
        ~GlyphRun();
        PangoFont* font = nullptr;
        std::vector<PangoGlyphInfo> glyphs; // no more room than they take: texts keep them
        std::int64_t units = 0;             // the glyphs' advance in Pango units
    };
    using GlyphRuns = std::vector<GlyphRun>;
    std::unique_ptr<Impl> m_impl;
};

class CFontEngine::Font {
public:
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const TEXTMETRICA& Metrics() const { return m_metrics; }
    const std::string& Family() const { return m_family; }
    double EmPixels() const { return m_em; }
    // Escapement in degrees, counter-clockwise.
    double AngleDegrees() const { return m_angle; }

private:
    friend class CFontEngine;
    Font() = default;
    PangoLayoutLine* Lay(std::string_view utf8) const;
    LONG Advance(int refUnits) const;
    LONG Width(std::string_view utf8) const;
    // Calls visit with each glyph's advance at the reference size, in Pango units.
    template <class Visit> void ForEachAdvance(std::string_view utf8, Visit visit) const;
    // Draws with the baseline's start at the current point.
    void Show(cairo_t* cr, std::string_view utf8) const;
    // Unrounded width in the units of the font's height, as the font's size asks.
    double LinearWidth(std::string_view utf8) const;
    // The text's glyphs at the reference size, advances unrounded.
    std::shared_ptr<const GlyphRuns> ShapeLinear(std::string_view utf8) const;
    // Draws the glyphs with the baseline's start at the current point, magnified by scale.
    // Returns the advance drawn.
    double ShowLinear(cairo_t* cr, const GlyphRuns& runs, double scale) const;
    // Whether text of that many bytes, magnified by scale with its baseline's start at (x, y)
    // and turned counter-clockwise by radians, may reach the clip; far-off text also stays away
    // from cairo's fixed point.
    bool MayShow(cairo_t* cr, std::size_t bytes, double scale, double x, double y, double radians) const;
    // ShowLinear with the baseline's start at (x, y), turned by radians, in colour argb.
    double ShowLinearAt(cairo_t* cr, const GlyphRuns& runs, double scale, double x, double y, double radians,
                        std::uint32_t argb) const;
    // Fills the underline and strike-out bars the font asks for along width, from the baseline at
    // the origin, at scale times the font's size; in whole pixels, at least one thick, where asked.
    void FillDecorations(cairo_t* cr, double width, double scale, bool wholePixels) const;

    std::shared_ptr<RefFont> m_ref; // the family's layout at the reference size
    std::string m_family;
    double m_em = 0;
    double m_scale = 1; // em / reference em
    // The characters' widths to their natural widths: a font asked for with an average
    // character width (the LOGFONT's width) is stretched or narrowed to it.
    double m_widthScale = 1;
    double m_angle = 0;
    bool m_underline = false;
    bool m_strikeOut = false;
    TEXTMETRICA m_metrics{};
    // Widths of short strings, since layout measures character by character.
    mutable std::unordered_map<std::string, LONG> m_widths;
    mutable std::unordered_map<std::string, double> m_linearWidths;
    // The linear width of each single byte as a character of a code page (NaN until measured).
    mutable std::unordered_map<UINT, std::array<double, 256>> m_byteWidths;
    // Glyphs of text that is not plain ASCII, as the layout shaped them, kept for drawing again.
    mutable std::unordered_map<std::string, std::shared_ptr<const GlyphRuns>> m_shaped;
};

class CFontEngine::ShapedText {
public:
    ShapedText() = default;

    bool IsEmpty() const { return (m_runs == nullptr || m_runs->empty()) && m_plain.empty(); }
    // Whether it holds plain characters whose glyphs the font's table gives, no glyphs.
    bool IsPlain() const { return !m_plain.empty(); }
    // The advance along the baseline in the units of the font's height, as GetLinearExtent
    // measures it.
    double LinearWidth() const;

private:
    friend class CFontEngine;
    std::shared_ptr<const Font> m_font;
    std::shared_ptr<const GlyphRuns> m_runs; // null for plain text
    std::string m_plain;                     // plain ASCII text whose glyphs the font's table gives
    std::size_t m_bytes = 0; // of the text's UTF-8: no glyph more than one a byte
};
