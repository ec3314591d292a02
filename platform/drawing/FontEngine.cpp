#include "platform/drawing/FontEngine.h"

#include "platform/text/Edition.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <unordered_set>
#include <vector>

namespace {

// The cell height GDI gives a font asked for with height 0.
constexpr LONG kDefaultCellHeight = 16;
// Em sizes outside this range are clamped: FreeType refuses sizes from 64K pixels on, and hostile
// files must not overflow Pango's 22.10 fixed-point units.
constexpr double kMinEm = 0.5;
constexpr double kMaxEm = 16384.0;
constexpr size_t kMaxCachedFonts = 512;
constexpr size_t kMaxCachedWidths = 4096;
constexpr size_t kMaxCachedWidthBytes = 8;
// Runs of text beyond plain ASCII shaped for drawing, kept per font: a repaint draws them again.
constexpr size_t kMaxCachedShapes = 1024;

enum class FaceKind {
    Sans,
    SansMetric,
    Serif,
    SerifMetric,
    Mono,
    MonoMetric,
    JpGothic,
    JpGothicMono,
    JpMincho,
    JpMinchoMono
};

struct FaceAlias {
    const char* face; // lower case (ASCII) or the code-page 932 bytes of a Japanese name
    FaceKind kind;
};

// Faces drawings name that a Linux machine does not have.
const FaceAlias kAliases[] = {
    {"arial", FaceKind::SansMetric},
    {"helvetica", FaceKind::SansMetric},
    {"arial narrow", FaceKind::SansMetric},
    {"microsoft sans serif", FaceKind::SansMetric},
    {"ms sans serif", FaceKind::SansMetric},
    {"ms shell dlg", FaceKind::Sans},
    {"ms shell dlg 2", FaceKind::Sans},
    {"system", FaceKind::Sans},
    {"tahoma", FaceKind::Sans},
    {"verdana", FaceKind::Sans},
    {"segoe ui", FaceKind::Sans},
    {"calibri", FaceKind::Sans},
    {"trebuchet ms", FaceKind::Sans},
    {"century gothic", FaceKind::Sans},
    {"franklin gothic medium", FaceKind::Sans},
    {"lucida sans unicode", FaceKind::Sans},
    {"arial unicode ms", FaceKind::Sans},
    {"times new roman", FaceKind::SerifMetric},
    {"times", FaceKind::SerifMetric},
    {"ms serif", FaceKind::Serif},
    {"georgia", FaceKind::Serif},
    {"cambria", FaceKind::Serif},
    {"garamond", FaceKind::Serif},
    {"book antiqua", FaceKind::Serif},
    {"palatino linotype", FaceKind::Serif},
    {"bookman old style", FaceKind::Serif},
    {"century", FaceKind::Serif},
    {"courier new", FaceKind::MonoMetric},
    {"courier", FaceKind::MonoMetric},
    {"consolas", FaceKind::Mono},
    {"lucida console", FaceKind::Mono},
    {"fixedsys", FaceKind::Mono},
    {"terminal", FaceKind::Mono},
    {"ms pgothic", FaceKind::JpGothic},
    {"ms gothic", FaceKind::JpGothicMono},
    {"ms ui gothic", FaceKind::JpGothic},
    {"meiryo", FaceKind::JpGothic},
    {"meiryo ui", FaceKind::JpGothic},
    {"yu gothic", FaceKind::JpGothic},
    {"yu gothic ui", FaceKind::JpGothic},
    {"osaka", FaceKind::JpGothic},
    {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", FaceKind::JpGothic}, // MS PGothic
    {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", FaceKind::JpGothicMono},     // MS Gothic
    {"\x82\x6C\x82\x72\x20\x82\x74\x82\x68\x83\x53\x83\x56\x83\x62\x83\x4E",
     FaceKind::JpGothic},                                     // MS UI Gothic
    {"\x83\x81\x83\x43\x83\x8A\x83\x49", FaceKind::JpGothic}, // Meiryo
    {"ms mincho", FaceKind::JpMinchoMono},
    {"ms pmincho", FaceKind::JpMincho},
    {"yu mincho", FaceKind::JpMincho},
    {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", FaceKind::JpMinchoMono},     // MS Mincho
    {"\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9", FaceKind::JpMincho}, // MS PMincho
};

// Installed families to try for each kind, best first: the first of each list is the stand-in
// that scripts/deps installs, preferred over whatever else the machine has, so that a drawing
// sets its texts the same on every machine set up by it. The English edition, whose code page
// holds no Japanese characters, draws the Japanese faces with DejaVu, as a machine without
// Japanese fonts always did; the Japanese edition, and a Japanese text in either edition (see
// TextRunFont), with the IPA faces. When none is installed the first name is used anyway and
// Pango falls back.
const std::vector<const char*>& Candidates(FaceKind kind, bool japaneseFaces)
{
    static const std::vector<const char*> sans = {"DejaVu Sans", "Liberation Sans", "Noto Sans"};
    static const std::vector<const char*> sansMetric = {"Liberation Sans", "DejaVu Sans", "Noto Sans"};
    static const std::vector<const char*> serif = {"DejaVu Serif", "Liberation Serif", "Noto Serif"};
    static const std::vector<const char*> serifMetric = {"Liberation Serif", "DejaVu Serif", "Noto Serif"};
    static const std::vector<const char*> mono = {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"};
    static const std::vector<const char*> monoMetric = {"Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono"};
    static const std::vector<const char*> gothic = {
        "IPAPGothic",   "IPAGothic",   "Noto Sans CJK JP",    "VL PGothic",  "VL Gothic",
        "TakaoPGothic", "TakaoGothic", "Droid Sans Fallback", "DejaVu Sans", "Liberation Sans"};
    static const std::vector<const char*> gothicMono = {
        "IPAGothic",    "IPAPGothic",          "Noto Sans Mono CJK JP", "VL Gothic",      "TakaoGothic",
        "TakaoPGothic", "Droid Sans Fallback", "DejaVu Sans Mono",      "Liberation Mono"};
    static const std::vector<const char*> mincho = {"IPAPMincho",      "IPAMincho",   "Noto Serif CJK JP",
                                                    "TakaoPMincho",    "TakaoMincho", "DejaVu Serif",
                                                    "Liberation Serif"};
    static const std::vector<const char*> minchoMono = {
        "IPAMincho",    "IPAPMincho",   "Noto Serif CJK JP", "TakaoMincho",
        "TakaoPMincho", "DejaVu Serif", "Liberation Serif"};
    if (!japaneseFaces) {
        if (kind == FaceKind::JpGothic || kind == FaceKind::JpGothicMono)
            kind = FaceKind::Sans;
        else if (kind == FaceKind::JpMincho || kind == FaceKind::JpMinchoMono)
            kind = FaceKind::Serif;
    }
    switch (kind) {
    case FaceKind::Sans: return sans;
    case FaceKind::SansMetric: return sansMetric;
    case FaceKind::Serif: return serif;
    case FaceKind::SerifMetric: return serifMetric;
    case FaceKind::Mono: return mono;
    case FaceKind::MonoMetric: return monoMetric;
    case FaceKind::JpGothic: return gothic;
    case FaceKind::JpGothicMono:
        return gothicMono;
    case FaceKind::JpMincho: return mincho;
    case FaceKind::JpMinchoMono:
        return minchoMono;
    }
    return sans;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string FaceName(const LOGFONTA& lf)
{
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    while (!face.empty() && face.back() == ' ')
        face.pop_back();
    while (!face.empty() && face.front() == ' ')
        face.erase(face.begin());
    return face;
}

const FaceAlias* FindAlias(const std::string& face)
{
    const std::string lower = Lower(face);
    for (const FaceAlias& alias : kAliases)
        if (lower == alias.face)
            return &alias;
    return nullptr;
}

// Text Pango can take: valid UTF-8 without NUL bytes (it would stop or warn at them).
std::string Sanitize(std::string_view utf8)
{
    std::string out;
    if (g_utf8_validate(utf8.data(), gssize(utf8.size()), nullptr)) {
        out.assign(utf8);
    } else {
        gchar* valid = g_utf8_make_valid(utf8.data(), gssize(utf8.size()));
        out = valid;
        g_free(valid);
        // g_utf8_make_valid stops at NUL; keep the tail so the byte count stays meaningful.
    }
    for (size_t i = out.find('\0'); i != std::string::npos; i = out.find('\0', i))
        out.replace(i, 1, "\xEF\xBF\xBD");
    return out;
}

void SetSourceRgb(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Whether the text cell (in the text's frame at the reference point) meets the clip, with a
// margin for glyphs that reach out of their cell.
bool Visible(cairo_t* cr, POINT ref, double radians, double left, double top, double width, double height)
{
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const double c = std::cos(radians), s = std::sin(radians);
    const double margin = height + 2;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double u : {left - margin, left + width + margin})
        for (double v : {top - margin, top + height + margin}) {
            const double x = ref.x + u * c + v * s, y = ref.y - u * s + v * c;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    return x1 >= cx0 && x0 <= cx1 && y1 >= cy0 && y0 <= cy1;
}

} // namespace

// Every font of one family, weight, style and quality is laid out at one reference size and
// drawn scaled: a new size (each zoom step makes new sizes) then costs no font matching. Each
// glyph's advance is rounded to whole pixels at the drawn size, so extents add up character by
// character as the platform's do.
constexpr double kRefEm = 256.0;

// Printable ASCII, the characters a text of plain ASCII is made of.
constexpr char kFirstPlainAscii = 0x20, kLastPlainAscii = 0x7E;

bool IsPlainAscii(std::string_view utf8)
{
    return std::all_of(utf8.begin(), utf8.end(),
                       [](char c) { return c >= kFirstPlainAscii && c <= kLastPlainAscii; });
}

bool HasAsciiLetter(std::string_view utf8)
{
    return std::any_of(utf8.begin(), utf8.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

struct CFontEngine::RefFont {
    PangoLayout* layout = nullptr;
    // At the reference size, in pixels.
    double ascent = 0, descent = 0, lineHeight = 0, maxAdvance = 0, averageWidth = 0;
    double underlinePosition = 0, underlineThickness = 0, strikePosition = 0, strikeThickness = 0;
    bool monospace = false;

    // Plain ASCII text that the layout would give one run of one font shapes straight through
    // HarfBuzz with that font, the layout's features and the run's script and language: the same
    // glyphs and advances without the layout's itemising and line breaking, which cost most of
    // measuring a short text. Null where a probe shows the layout does otherwise.
    PangoFont* plainFont = nullptr;
    hb_buffer_t* plainBuffer = nullptr;
    std::vector<hb_feature_t> plainFeatures;
    hb_language_t lettersLanguage = HB_LANGUAGE_INVALID; // a text with a letter: a Latin run
    hb_language_t signsLanguage = HB_LANGUAGE_INVALID;   // digits, signs and spaces: a Common run

    // Each plain ASCII character's glyph and advance shaped alone, where the font shapes plain
    // ASCII text without regard to the neighbours (without kerning and ligatures it mostly does):
    // shaped text of such characters keeps no glyphs, they are looked up as it is drawn.
    struct PlainGlyph {
        hb_codepoint_t glyph = 0;
        hb_position_t advance = 0;
    };
    std::array<PlainGlyph, kLastPlainAscii - kFirstPlainAscii + 1> plainGlyphs{};
    int plainTable = -1; // not built yet; 0 none, 1 built

    const PlainGlyph& PlainGlyphOf(char c) const { return plainGlyphs[std::size_t(c - kFirstPlainAscii)]; }

    // Whether plainGlyphs holds every plain ASCII character, built on first asking: each
    // character shaped alone, then probes of whole texts (every character, the signs alone and
    // pairs that kern or join in many fonts) shaped to the same glyphs, advances and no offsets.
    bool PlainTable()
    {
        if (plainTable >= 0)
            return plainTable == 1;
        plainTable = 0;
        for (char c = kFirstPlainAscii; c <= kLastPlainAscii; ++c) {
            if (!ShapePlainBuffer(std::string_view(&c, 1)))
                return false;
            unsigned count = 0;
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(plainBuffer, &count);
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(plainBuffer, nullptr);
            if (count != 1 || positions[0].x_offset != 0 || positions[0].y_offset != 0)
                return false;
            plainGlyphs[std::size_t(c - kFirstPlainAscii)] = {infos[0].codepoint, positions[0].x_advance};
        }
        std::string all, signs;
        for (char c = kFirstPlainAscii; c <= kLastPlainAscii; ++c) {
            all += c;
            if (!HasAsciiLetter(std::string_view(&c, 1)))
                signs += c;
        }
        for (const std::string& probe :
             {all, signs, std::string("fi fl ffi ffl AV AW Av LT Ta Te To Tr Wa Yo y. 1/2 --> <= 11")}) {
            if (!ShapePlainBuffer(probe))
                return false;
            unsigned count = 0;
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(plainBuffer, &count);
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(plainBuffer, nullptr);
            if (count != probe.size())
                return false;
            for (unsigned i = 0; i < count; ++i) {
                const PlainGlyph& alone = PlainGlyphOf(probe[i]);
                if (infos[i].codepoint != alone.glyph || positions[i].x_advance != alone.advance ||
                    positions[i].x_offset != 0 || positions[i].y_offset != 0)
                    return false;
            }
        }
        plainTable = 1;
        return true;
    }

    ~RefFont()
    {
        if (plainBuffer)
            hb_buffer_destroy(plainBuffer);
        if (plainFont)
            g_object_unref(plainFont);
        if (layout)
            g_object_unref(layout);
    }

    // The glyph advances of plain ASCII text at the reference size, in Pango units; false
    // where the text is no plain ASCII or the font has no such path.
    template <class Visit> bool ShapePlain(std::string_view utf8, Visit visit) const
    {
        if (!ShapePlainBuffer(utf8))
            return false;
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(plainBuffer, &count);
        for (unsigned i = 0; i < count; ++i)
            visit(positions[i].x_advance);
        return true;
    }

    // Shapes plain ASCII text into plainBuffer; false where the text is no plain ASCII or the
    // font has no such path.
    bool ShapePlainBuffer(std::string_view utf8) const
    {
        if (plainFont == nullptr || !IsPlainAscii(utf8))
            return false;
        const bool letters = HasAsciiLetter(utf8);
        hb_buffer_clear_contents(plainBuffer);
        hb_buffer_set_direction(plainBuffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(plainBuffer, letters ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON);
        hb_buffer_set_language(plainBuffer, letters ? lettersLanguage : signsLanguage);
        hb_buffer_set_flags(plainBuffer, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
        hb_buffer_add_utf8(plainBuffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
        hb_shape(pango_font_get_hb_font(plainFont), plainBuffer, plainFeatures.data(),
                 unsigned(plainFeatures.size()));
        return true;
    }

    // Lays the probe out and takes its run's font, script and language; false unless the
    // layout gives one run of real glyphs in one font.
    bool ProbeRun(const char* probe, PangoFont*& font, PangoScript& script, PangoLanguage*& language)
    {
        pango_layout_set_text(layout, probe, -1);
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr)
            return false;
        const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
        for (int i = 0; i < run->glyphs->num_glyphs; ++i)
            if (run->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                return false;
        font = run->item->analysis.font;
        script = PangoScript(run->item->analysis.script);
        language = run->item->analysis.language;
        return font != nullptr && (font == plainFont || plainFont == nullptr);
    }

    // Whether shaping the probe straight through gives the layout's advances, glyph by glyph.
    bool ShapesAsLaidOut(const char* probe)
    {
        std::vector<int> laid;
        pango_layout_set_text(layout, probe, -1);
        const auto* run = static_cast<const PangoGlyphItem*>(pango_layout_get_line_readonly(layout, 0)->runs->data);
        for (int i = 0; i < run->glyphs->num_glyphs; ++i)
            laid.push_back(run->glyphs->glyphs[i].geometry.width);
        std::vector<int> shaped;
        ShapePlain(probe, [&](int advance) { shaped.push_back(advance); });
        return shaped == laid;
    }

    void ProbePlainAscii(PangoAttrList* attrs)
    {
        // Every plain ASCII character, and those that are no letter alone.
        char all[kLastPlainAscii - kFirstPlainAscii + 2] = {};
        char signs[sizeof all] = {};
        std::size_t nSigns = 0;
        for (char c = kFirstPlainAscii; c <= kLastPlainAscii; ++c) {
            all[c - kFirstPlainAscii] = c;
            if (!HasAsciiLetter(std::string_view(&c, 1)))
                signs[nSigns++] = c;
        }
        PangoFont* font = nullptr;
        PangoScript script{}, signsScript{};
        PangoLanguage *language = nullptr, *signsLanguageP = nullptr;
        if (!ProbeRun(all, font, script, language) || script != PANGO_SCRIPT_LATIN)
            return;
        plainFont = PANGO_FONT(g_object_ref(font));
        if (!ProbeRun(signs, font, signsScript, signsLanguageP) || signsScript != PANGO_SCRIPT_COMMON) {
            g_object_unref(plainFont);
            plainFont = nullptr;
            return;
        }
        auto hbLanguage = [](PangoLanguage* l) {
            return l != nullptr ? hb_language_from_string(pango_language_to_string(l), -1) : HB_LANGUAGE_INVALID;
        };
        lettersLanguage = hbLanguage(language);
        signsLanguage = hbLanguage(signsLanguageP);

        // The font's own features first, then the layout's, as the layout applies them.
        hb_feature_t fontFeatures[32];
        guint nFont = 0;
        pango_font_get_features(plainFont, fontFeatures, G_N_ELEMENTS(fontFeatures), &nFont);
        plainFeatures.assign(fontFeatures, fontFeatures + nFont);
        PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
        GSList* extra = pango_attr_iterator_get_attrs(it);
        for (GSList* a = extra; a != nullptr; a = a->next) {
            const auto* attr = static_cast<const PangoAttribute*>(a->data);
            if (attr->klass->type != PANGO_ATTR_FONT_FEATURES)
                continue;
            const char* list = reinterpret_cast<const PangoAttrFontFeatures*>(attr)->features;
            for (const char* p = list; *p != '\0';) {
                const char* end = std::strchr(p, ',');
                const int length = end != nullptr ? int(end - p) : int(std::strlen(p));
                hb_feature_t feature;
                if (hb_feature_from_string(p, length, &feature))
                    plainFeatures.push_back(feature);
                p += length + (end != nullptr ? 1 : 0);
            }
        }
        g_slist_free_full(extra, reinterpret_cast<GDestroyNotify>(pango_attribute_destroy));
        pango_attr_iterator_destroy(it);

        plainBuffer = hb_buffer_create();
        if (!ShapesAsLaidOut(all) || !ShapesAsLaidOut(signs) || !ShapesAsLaidOut("AV To Wa fi ffl 1/2 \"x\"")) {
            g_object_unref(plainFont);
            plainFont = nullptr;
        }
    }
};

struct CFontEngine::Impl {
    PangoFontMap* fontMap = nullptr;    // the thread's default map, not owned
    PangoContext* contexts[2] = {};     // [0] anti-aliased text, [1] aliased (NONANTIALIASED_QUALITY)
    std::unordered_map<std::string, std::string> installed; // lower-case name -> family name
    std::unordered_map<std::string, std::shared_ptr<RefFont>> refFonts;
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts;
    // The font realised last and its key's bytes: text is measured run by run, mostly in one font.
    std::array<BYTE, kLogFontBytes> lastKey{};
    std::shared_ptr<Font> last;
    // The edition the fonts were realised for: it chooses the Japanese faces' stand-ins.
    Edition edition = GetEdition();

    Impl()
    {
        fontMap = pango_cairo_font_map_get_default();
        for (int i = 0; i < 2; ++i) {
            contexts[i] = pango_font_map_create_context(fontMap);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_antialias(options, i == 0 ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
            // Unhinted outlines and metrics: they are scaled to every size and rotated.
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            pango_cairo_context_set_font_options(contexts[i], options);
            cairo_font_options_destroy(options);
            pango_context_set_round_glyph_positions(contexts[i], FALSE);
            pango_context_set_base_dir(contexts[i], PANGO_DIRECTION_LTR);
        }
        // Pango names each family once, in the locale's language where the font has it, and
        // adds its generic families (Sans, Serif, Monospace); a face is found by any of its names.
        PangoFontFamily** families = nullptr;
        int count = 0;
        pango_font_map_list_families(fontMap, &families, &count);
        for (int i = 0; i < count; ++i) {
            std::string name = pango_font_family_get_name(families[i]);
            installed.emplace(Lower(name), name);
        }
        g_free(families);
        AddEveryFamilyName();
    }

    // Every family name of every installed font, in every language: the stand-ins are then the
    // same under any locale, and a drawing's face is found by whichever name it gives.
    void AddEveryFamilyName()
    {
        FcPattern* all = FcPatternCreate();
        FcObjectSet* familyOnly = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* fonts = FcFontList(nullptr, all, familyOnly);
        for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
            FcChar8* name = nullptr;
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
                const std::string family(reinterpret_cast<const char*>(name));
                installed.emplace(Lower(family), family);
            }
        }
        if (fonts != nullptr)
            FcFontSetDestroy(fonts);
        FcObjectSetDestroy(familyOnly);
        FcPatternDestroy(all);
    }

    ~Impl()
    {
        last.reset();
        fonts.clear();
        refFonts.clear();
        for (PangoContext* c : contexts)
            g_object_unref(c);
    }

    const std::string* Installed(const std::string& name) const
    {
        auto it = installed.find(Lower(name));
        return it == installed.end() ? nullptr : &it->second;
    }

    // The installed family a drawing's face names: by the name as held or, for a Japanese font,
    // as its code-page 932 bytes read (a file holds a Japanese name so); null where none is.
    const std::string* InstalledFace(const LOGFONTA& lf, const std::string& face) const
    {
        if (const std::string* found = Installed(face))
            return found;
        const bool ascii = std::all_of(face.begin(), face.end(), [](char c) { return BYTE(c) < 0x80; });
        if (lf.lfCharSet == SHIFTJIS_CHARSET && !ascii)
            return Installed(::ToUtf8(face, CP_SHIFT_JIS));
        return nullptr;
    }

    std::string FirstInstalled(FaceKind kind, bool japaneseFaces) const
    {
        for (const char* name : Candidates(kind, japaneseFaces))
            if (const std::string* found = Installed(name))
                return *found;
        return Candidates(kind, japaneseFaces).front();
    }

    std::shared_ptr<RefFont> Reference(const std::string& family, LONG weight, bool italic, bool antialias,
                                       bool japanese)
    {
        const std::string key = family + '\n' + std::to_string(weight) + (italic ? "i" : "n") +
                                (antialias ? "a" : "m") + (japanese ? "j" : "-");
        if (auto it = refFonts.find(key); it != refFonts.end())
            return it->second;

        auto ref = std::make_shared<RefFont>();
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, family.c_str());
        pango_font_description_set_weight(desc, PangoWeight(weight));
        pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_font_description_set_absolute_size(desc, kRefEm * PANGO_SCALE);
        PangoContext* context = contexts[antialias ? 0 : 1];

        ref->layout = pango_layout_new(context);
        pango_layout_set_font_description(ref->layout, desc);
        pango_layout_set_single_paragraph_mode(ref->layout, TRUE);
        PangoAttrList* attrs = pango_attr_list_new();
        // The platform draws without kerning or ligatures: a string's extent is the sum of its
        // characters' extents.
        pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
        PangoLanguage* language = nullptr;
        if (japanese) {
            language = pango_language_from_string("ja");
            pango_attr_list_insert(attrs, pango_attr_language_new(language));
        }
        pango_layout_set_attributes(ref->layout, attrs);
        ref->ProbePlainAscii(attrs);
        pango_attr_list_unref(attrs);

        if (PangoFont* pf = pango_font_map_load_font(fontMap, context, desc)) {
            if (cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(pf))) {
                cairo_font_extents_t extents;
                cairo_scaled_font_extents(sf, &extents);
                ref->ascent = extents.ascent;
                ref->descent = extents.descent;
                ref->lineHeight = extents.height;
                ref->maxAdvance = extents.max_x_advance;
                cairo_text_extents_t sample;
                cairo_scaled_font_text_extents(sf, "abcdefghijklmnopqrstuvwxyz", &sample);
                ref->averageWidth = sample.x_advance / 26.0;
            }
            if (PangoFontFace* face = pango_font_get_face(pf))
                if (PangoFontFamily* fam = pango_font_face_get_family(face))
                    ref->monospace = pango_font_family_is_monospace(fam);
            PangoFontMetrics* m = pango_font_get_metrics(pf, language);
            ref->underlinePosition = double(pango_font_metrics_get_underline_position(m)) / PANGO_SCALE;
            ref->underlineThickness = double(pango_font_metrics_get_underline_thickness(m)) / PANGO_SCALE;
            ref->strikePosition = double(pango_font_metrics_get_strikethrough_position(m)) / PANGO_SCALE;
            ref->strikeThickness = double(pango_font_metrics_get_strikethrough_thickness(m)) / PANGO_SCALE;
            pango_font_metrics_unref(m);
            g_object_unref(pf);
        }
        if (!(ref->ascent + ref->descent > 0)) {
            // No usable font at all: keep the arithmetic sane.
            ref->ascent = kRefEm * 0.9;
            ref->descent = kRefEm * 0.2;
        }
        pango_font_description_free(desc);
        refFonts.emplace(key, ref);
        return ref;
    }
};

CFontEngine::CFontEngine() : m_impl(std::make_unique<Impl>()) {}
CFontEngine::~CFontEngine() = default;

CFontEngine& CFontEngine::Shared()
{
    thread_local CFontEngine engine;
    return engine;
}

std::string CFontEngine::ResolveFamily(const LOGFONTA& lf)
{
    return ResolveFamily(lf, GetEdition() == Edition::Japanese);
}

LOGFONTA CFontEngine::TextRunFont(const LOGFONTA& lf)
{
    if (lf.lfCharSet != SHIFTJIS_CHARSET || GetEdition() == Edition::Japanese)
        return lf;
    const std::string japanese = ResolveFamily(lf, true);
    if (japanese == ResolveFamily(lf, false) || japanese.size() >= LF_FACESIZE)
        return lf;
    LOGFONTA font = lf;
    std::memset(font.lfFaceName, 0, LF_FACESIZE);
    std::memcpy(font.lfFaceName, japanese.data(), japanese.size());
    return font;
}

std::string CFontEngine::ResolveFamily(const LOGFONTA& lf, bool japaneseFaces)
{
    const std::string face = FaceName(lf);
    if (!face.empty()) {
        if (const std::string* found = m_impl->InstalledFace(lf, face))
            return *found;
        if (const FaceAlias* alias = FindAlias(face))
            return m_impl->FirstInstalled(alias->kind, japaneseFaces);
    }
    const int family = lf.lfPitchAndFamily & 0xF0;
    const bool fixed = (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN;
    if (lf.lfCharSet == SHIFTJIS_CHARSET) {
        if (family == FF_ROMAN)
            return m_impl->FirstInstalled(fixed ? FaceKind::JpMinchoMono : FaceKind::JpMincho, japaneseFaces);
        return m_impl->FirstInstalled(fixed ? FaceKind::JpGothicMono : FaceKind::JpGothic, japaneseFaces);
    }
    if (fixed)
        return m_impl->FirstInstalled(FaceKind::Mono, japaneseFaces);
    if (family == FF_ROMAN)
        return m_impl->FirstInstalled(FaceKind::Serif, japaneseFaces);
    return m_impl->FirstInstalled(FaceKind::Sans, japaneseFaces);
}

bool CFontEngine::IsFaceInstalled(const LOGFONTA& lf)
{
    const std::string face = FaceName(lf);
    if (face.empty())
        return false;
    if (m_impl->InstalledFace(lf, face))
        return true;
    const FaceAlias* alias = FindAlias(face);
    return alias && m_impl->Installed(
                        m_impl->FirstInstalled(alias->kind, GetEdition() == Edition::Japanese)) != nullptr;
}

std::shared_ptr<const CFontEngine::Font> CFontEngine::Realize(const LOGFONTA& lf)
{
    // The key ignores whatever follows the face name's terminator.
    LOGFONTA norm = lf;
    const size_t faceLength = strnlen(lf.lfFaceName, LF_FACESIZE);
    std::memset(norm.lfFaceName + faceLength, 0, LF_FACESIZE - faceLength);
    std::array<BYTE, kLogFontBytes> bytes;
    LogFontToBytes(norm, bytes.data());
    if (m_impl->edition != GetEdition()) {
        m_impl->last.reset();
        m_impl->fonts.clear();
        m_impl->edition = GetEdition();
    }
    if (m_impl->last && bytes == m_impl->lastKey)
        return m_impl->last;
    std::string key(reinterpret_cast<const char*>(bytes.data()), kLogFontBytes);
    if (auto it = m_impl->fonts.find(key); it != m_impl->fonts.end()) {
        m_impl->lastKey = bytes;
        m_impl->last = it->second;
        return it->second;
    }

    std::shared_ptr<Font> font(new Font);
    font->m_family = ResolveFamily(lf);
    font->m_angle = lf.lfEscapement / 10.0;
    font->m_underline = lf.lfUnderline != 0;
    font->m_strikeOut = lf.lfStrikeOut != 0;
    const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 100, 1000);
    font->m_ref = m_impl->Reference(font->m_family, weight, lf.lfItalic != 0,
                                    lf.lfQuality != NONANTIALIASED_QUALITY, lf.lfCharSet == SHIFTJIS_CHARSET);
    const RefFont& ref = *font->m_ref;

    // Negative heights ask for the em height, positive ones for the cell height.
    const std::int64_t h = lf.lfHeight == 0 ? kDefaultCellHeight : std::int64_t(lf.lfHeight);
    double em = h < 0 ? double(-h) : double(h) * kRefEm / (ref.ascent + ref.descent);
    em = std::clamp(em, kMinEm, kMaxEm);
    font->m_em = em;
    font->m_scale = em / kRefEm;
    const double s = font->m_scale;

    TEXTMETRICA& tm = font->m_metrics;
    tm.tmAscent = LONG(std::lround(ref.ascent * s));
    tm.tmDescent = LONG(std::lround(ref.descent * s));
    // The cell height of a positive request is exactly what was asked.
    if (h > 0 && h >= tm.tmAscent)
        tm.tmDescent = LONG(h - tm.tmAscent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmExternalLeading = std::max<LONG>(0, LONG(std::lround(ref.lineHeight * s)) - tm.tmHeight);
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - LONG(std::lround(em)));
    tm.tmAveCharWidth = std::max<LONG>(1, LONG(std::lround(ref.averageWidth * s)));
    tm.tmMaxCharWidth = std::max(tm.tmAveCharWidth, LONG(std::lround(ref.maxAdvance * s)));
    // A width asked for (either sign) sets the average character width; 0 keeps the natural one.
    if (lf.lfWidth != 0 && ref.averageWidth > 0) {
        const double asked = std::min(std::abs(double(lf.lfWidth)), kMaxEm);
        font->m_widthScale = std::clamp(asked / (ref.averageWidth * s), 0.01, 100.0);
        tm.tmAveCharWidth = std::max<LONG>(1, LONG(std::lround(ref.averageWidth * s * font->m_widthScale)));
        tm.tmMaxCharWidth =
            std::max(tm.tmAveCharWidth, LONG(std::lround(ref.maxAdvance * s * font->m_widthScale)));
    }
    tm.tmWeight = weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmPitchAndFamily =
        BYTE((lf.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE | (ref.monospace ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = lf.lfCharSet;

    if (m_impl->fonts.size() >= kMaxCachedFonts)
        m_impl->fonts.clear();
    m_impl->fonts.emplace(std::move(key), font);
    m_impl->lastKey = bytes;
    m_impl->last = font;
    return font;
}

TEXTMETRICA CFontEngine::GetTextMetrics(const LOGFONTA& lf) { return Realize(lf)->Metrics(); }

PangoLayoutLine* CFontEngine::Font::Lay(std::string_view utf8) const
{
    const std::string text = Sanitize(utf8);
    pango_layout_set_text(m_ref->layout, text.data(), int(text.size()));
    return pango_layout_get_line_readonly(m_ref->layout, 0);
}

LONG CFontEngine::Font::Advance(int refUnits) const
{
    return LONG(std::lround(double(refUnits) / PANGO_SCALE * m_scale * m_widthScale));
}

template <class Visit> void CFontEngine::Font::ForEachAdvance(std::string_view utf8, Visit visit) const
{
    if (!m_ref->ShapePlain(utf8, visit))
        for (GSList* run = Lay(utf8)->runs; run; run = run->next) {
            const PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(run->data)->glyphs;
            for (int i = 0; i < glyphs->num_glyphs; ++i)
                visit(glyphs->glyphs[i].geometry.width);
        }
}

namespace {

// A width from the cache of short texts (a layout measures character by character), or
// computed and kept.
template <class Value, class Compute>
Value CachedWidth(std::unordered_map<std::string, Value>& cache, std::string_view utf8, Compute compute)
{
    if (utf8.size() > kMaxCachedWidthBytes)
        return compute();
    std::string key(utf8);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const Value width = compute();
    if (cache.size() >= kMaxCachedWidths)
        cache.clear();
    cache.emplace(std::move(key), width);
    return width;
}

} // namespace

LONG CFontEngine::Font::Width(std::string_view utf8) const
{
    return CachedWidth(m_widths, utf8, [&] {
        // A long text in a huge font stops at the largest width rather than wrapping round.
        std::int64_t sum = 0;
        ForEachAdvance(utf8, [&](int advance) { sum += Advance(advance); });
        return LONG(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    });
}

void CFontEngine::Font::Show(cairo_t* cr, std::string_view utf8) const
{
    double x0 = 0, y0 = 0;
    cairo_get_current_point(cr, &x0, &y0);
    PangoLayoutLine* line = Lay(utf8);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_save(cr);
    const double xScale = m_scale * m_widthScale;
    cairo_scale(cr, xScale, m_scale);
    // Glyphs go where the whole-pixel advances at this size put them.
    LONG x = 0;
    for (GSList* run = line->runs; run; run = run->next) {
        auto* item = static_cast<PangoGlyphItem*>(run->data);
        PangoGlyphString* glyphs = pango_glyph_string_copy(item->glyphs);
        LONG runWidth = 0;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const LONG advance = Advance(glyphs->glyphs[i].geometry.width);
            glyphs->glyphs[i].geometry.width = int(std::lround(advance / xScale * PANGO_SCALE));
            runWidth += advance;
        }
        cairo_move_to(cr, x / xScale, 0);
        pango_cairo_show_glyph_string(cr, item->item->analysis.font, glyphs);
        pango_glyph_string_free(glyphs);
        x += runWidth;
    }
    cairo_restore(cr);
    // Underline and strike-out in whole pixels, as the platform draws them.
    FillDecorations(cr, double(x), 1, true);
    cairo_restore(cr);
}

void CFontEngine::Font::FillDecorations(cairo_t* cr, double width, double scale, bool wholePixels) const
{
    if (width <= 0 || !(m_underline || m_strikeOut))
        return;
    const double s = m_scale * scale;
    const auto pixels = [&](double v) { return wholePixels ? std::round(v) : v; };
    auto bar = [&](double position, double thickness) {
        cairo_rectangle(cr, 0, pixels(-position * s), width, std::max(1.0, pixels(thickness * s)));
    };
    if (m_underline)
        bar(m_ref->underlinePosition, m_ref->underlineThickness);
    if (m_strikeOut)
        bar(m_ref->strikePosition, m_ref->strikeThickness);
    cairo_fill(cr);
}

double CFontEngine::Font::LinearWidth(std::string_view utf8) const
{
    return CachedWidth(m_linearWidths, utf8, [&] {
        std::int64_t units = 0;
        ForEachAdvance(utf8, [&](int advance) { units += advance; });
        return double(units) / PANGO_SCALE * m_scale * m_widthScale;
    });
}

CFontEngine::GlyphRun::GlyphRun() = default;

CFontEngine::GlyphRun::GlyphRun(GlyphRun&& other) noexcept
    : font(other.font), glyphs(std::move(other.glyphs)), units(other.units)
{
    other.font = nullptr;
}

CFontEngine::GlyphRun::~GlyphRun()
{
    if (font != nullptr)
        g_object_unref(font);
}

std::shared_ptr<const CFontEngine::GlyphRuns> CFontEngine::Font::ShapeLinear(std::string_view utf8) const
{
    if (m_ref->ShapePlainBuffer(utf8)) {
        // Plain ASCII: one run in the font the layout would take, straight from HarfBuzz.
        auto runs = std::make_shared<GlyphRuns>();
        GlyphRun& run = runs->emplace_back();
        unsigned count = 0;
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(m_ref->plainBuffer, &count);
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(m_ref->plainBuffer, nullptr);
        run.font = PANGO_FONT(g_object_ref(m_ref->plainFont));
        run.glyphs.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            PangoGlyphInfo& glyph = run.glyphs[i];
            glyph.glyph = infos[i].codepoint;
            glyph.geometry.width = positions[i].x_advance;
            glyph.geometry.x_offset = positions[i].x_offset;
            glyph.geometry.y_offset = -positions[i].y_offset;
            glyph.attr.is_cluster_start = 1;
            run.units += positions[i].x_advance;
        }
        return runs;
    }
    const std::string key(utf8);
    if (auto it = m_shaped.find(key); it != m_shaped.end())
        return it->second;
    if (m_shaped.size() >= kMaxCachedShapes)
        m_shaped.clear();
    auto runs = std::make_shared<GlyphRuns>();
    for (GSList* item = Lay(utf8)->runs; item; item = item->next) {
        auto* laid = static_cast<PangoGlyphItem*>(item->data);
        GlyphRun& run = runs->emplace_back();
        run.font = PANGO_FONT(g_object_ref(laid->item->analysis.font));
        run.glyphs.assign(laid->glyphs->glyphs, laid->glyphs->glyphs + laid->glyphs->num_glyphs);
        for (const PangoGlyphInfo& glyph : run.glyphs)
            run.units += glyph.geometry.width;
    }
    m_shaped.emplace(key, runs);
    return runs;
}

double CFontEngine::Font::ShowLinear(cairo_t* cr, const GlyphRuns& runs, double scale) const
{
    double x0 = 0, y0 = 0;
    cairo_get_current_point(cr, &x0, &y0);
    cairo_save(cr);
    cairo_translate(cr, x0, y0);
    cairo_save(cr);
    // Reference-size glyphs scaled as a whole: their positions keep the reference's fractions.
    cairo_scale(cr, m_scale * m_widthScale * scale, m_scale * scale);
    std::int64_t units = 0;
    // Drawing reads the glyphs and none of the clusters, which map glyphs to characters.
    thread_local std::vector<int> clusters;
    for (const GlyphRun& run : runs) {
        if (clusters.size() < run.glyphs.size())
            clusters.resize(run.glyphs.size());
        PangoGlyphString glyphs{int(run.glyphs.size()), const_cast<PangoGlyphInfo*>(run.glyphs.data()),
                                clusters.data(), int(run.glyphs.size())};
        cairo_move_to(cr, double(units) / PANGO_SCALE, 0);
        pango_cairo_show_glyph_string(cr, run.font, &glyphs);
        units += run.units;
    }
    cairo_restore(cr);
    const double width = double(units) / PANGO_SCALE * m_scale * m_widthScale * scale;
    FillDecorations(cr, width, scale, false);
    cairo_restore(cr);
    return width;
}

double CFontEngine::ShapedText::LinearWidth() const
{
    if (m_font == nullptr || IsEmpty())
        return 0;
    std::int64_t units = 0;
    if (m_runs == nullptr)
        for (const char c : m_plain)
            units += m_font->m_ref->PlainGlyphOf(c).advance;
    else
        for (const GlyphRun& run : *m_runs)
            units += run.units;
    return double(units) / PANGO_SCALE * m_font->m_scale * m_font->m_widthScale;
}

std::shared_ptr<const CFontEngine::Font> CFontEngine::RealizeUpright(const LOGFONTA& lf)
{
    LOGFONTA upright = lf;
    upright.lfEscapement = upright.lfOrientation = 0;
    return Realize(upright);
}

LinearFontMetrics CFontEngine::GetLinearMetrics(const LOGFONTA& lf)
{
    auto font = RealizeUpright(lf);
    const RefFont& ref = *font->m_ref;
    const double s = font->m_scale;
    LinearFontMetrics m;
    m.ascent = ref.ascent * s;
    m.descent = ref.descent * s;
    m.externalLeading = std::max(0.0, ref.lineHeight * s - (m.ascent + m.descent));
    return m;
}

double CFontEngine::GetLinearExtentUtf8(const LOGFONTA& lf, std::string_view utf8)
{
    if (utf8.empty())
        return 0;
    return RealizeUpright(lf)->LinearWidth(utf8);
}

double CFontEngine::GetLinearExtent(const LOGFONTA& lf, const char* bytes, int count, UINT codePage)
{
    if (!bytes || count <= 0)
        return 0;
    return GetLinearExtentUtf8(lf, ::ToUtf8(std::string_view(bytes, size_t(count)), codePage));
}

void CFontEngine::GetLinearCharExtents(const LOGFONTA& lf, std::string_view bytes,
                                       std::vector<double>& extents, UINT codePage)
{
    extents.assign(bytes.size(), 0.0);
    if (bytes.empty())
        return;
    const auto font = RealizeUpright(lf);
    const UINT page = ResolveCodePage(codePage);
    auto [table, added] = font->m_byteWidths.try_emplace(page);
    if (added)
        table->second.fill(std::numeric_limits<double>::quiet_NaN());
    std::array<double, 256>& widths = table->second;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = std::max<std::size_t>(1, MbcsCharLength(bytes, i, page));
        const std::string_view character = bytes.substr(i, length);
        if (length == 1) {
            double& width = widths[BYTE(character[0])];
            if (std::isnan(width))
                width = font->LinearWidth(::ToUtf8(character, page));
            extents[i] = width;
        } else {
            extents[i] = font->LinearWidth(::ToUtf8(character, page));
        }
        i += length;
    }
}

bool CFontEngine::Font::MayShow(cairo_t* cr, std::size_t bytes, double scale, double x, double y,
                                double radians) const
{
    // No glyph is wider than the widest advance: the text's box is known before it is shaped,
    // so hidden text costs no shaping.
    const double widest = double(bytes) * m_ref->maxAdvance * m_scale * m_widthScale * scale;
    return std::abs(x) < 1e7 && std::abs(y) < 1e7 &&
           Visible(cr, POINT{LONG(x), LONG(y)}, radians, 0, -m_metrics.tmAscent * scale - 1, widest + 1,
                   m_metrics.tmHeight * scale + 2);
}

double CFontEngine::Font::ShowLinearAt(cairo_t* cr, const GlyphRuns& runs, double scale, double x, double y,
                                       double radians, std::uint32_t argb) const
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (radians != 0)
        cairo_rotate(cr, -radians);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
    cairo_move_to(cr, 0, 0);
    const double width = ShowLinear(cr, runs, scale);
    cairo_restore(cr);
    return width;
}

double CFontEngine::DrawLinearUtf8(cairo_t* cr, const LOGFONTA& lf, double scale, double x, double y,
                                   double degrees, std::string_view utf8, std::uint32_t argb)
{
    if (utf8.empty() || !(scale > 0))
        return 0;
    auto font = RealizeUpright(lf);
    const double radians = degrees * std::numbers::pi / 180.0;
    if (!font->MayShow(cr, utf8.size(), scale, x, y, radians))
        return font->LinearWidth(utf8) * scale;
    return font->ShowLinearAt(cr, *font->ShapeLinear(utf8), scale, x, y, radians, argb);
}

CFontEngine::ShapedText CFontEngine::Shape(const LOGFONTA& lf, std::string_view utf8)
{
    ShapedText shaped;
    shaped.m_font = RealizeUpright(lf);
    shaped.m_bytes = utf8.size();
    if (utf8.empty())
        return shaped;
    // Plain ASCII whose glyphs the font's table gives keeps its characters, a byte a glyph.
    if (IsPlainAscii(utf8) && shaped.m_font->m_ref->PlainTable())
        shaped.m_plain.assign(utf8);
    else
        shaped.m_runs = shaped.m_font->ShapeLinear(utf8);
    return shaped;
}

double CFontEngine::DrawShaped(cairo_t* cr, const ShapedText& text, double scale, double x, double y,
                               double degrees, std::uint32_t argb)
{
    if (text.IsEmpty() || !(scale > 0))
        return 0;
    const Font& font = *text.m_font;
    const double radians = degrees * std::numbers::pi / 180.0;
    if (!font.MayShow(cr, text.m_bytes, scale, x, y, radians))
        return text.LinearWidth() * scale;
    if (text.m_plain.empty())
        return font.ShowLinearAt(cr, *text.m_runs, scale, x, y, radians, argb);
    // The plain characters' glyphs from the font's table, in a run kept for the next text.
    thread_local GlyphRuns plain(1);
    GlyphRun& run = plain.front();
    const RefFont& ref = *font.m_ref;
    if (run.font != ref.plainFont) {
        if (run.font != nullptr)
            g_object_unref(run.font);
        run.font = PANGO_FONT(g_object_ref(ref.plainFont));
    }
    run.glyphs.resize(text.m_plain.size());
    run.units = 0;
    for (std::size_t i = 0; i < text.m_plain.size(); ++i) {
        const RefFont::PlainGlyph& g = ref.PlainGlyphOf(text.m_plain[i]);
        PangoGlyphInfo& glyph = run.glyphs[i];
        glyph = PangoGlyphInfo{};
        glyph.glyph = g.glyph;
        glyph.geometry.width = g.advance;
        glyph.attr.is_cluster_start = 1;
        run.units += g.advance;
    }
    return font.ShowLinearAt(cr, plain, scale, x, y, radians, argb);
}

SIZE CFontEngine::GetTextExtentUtf8(const LOGFONTA& lf, std::string_view utf8)
{
    auto font = Realize(lf);
    return SIZE{utf8.empty() ? 0 : font->Width(utf8), font->Metrics().tmHeight};
}

SIZE CFontEngine::GetTextExtent(const LOGFONTA& lf, const char* bytes, int count, UINT codePage)
{
    if (!bytes || count <= 0)
        return GetTextExtentUtf8(lf, {});
    return GetTextExtentUtf8(lf, ::ToUtf8(std::string_view(bytes, size_t(count)), codePage));
}

void CFontEngine::TextOutUtf8(cairo_t* cr, const LOGFONTA& lf, int x, int y, std::string_view utf8,
                              const TextOutState& state, POINT* currentPos)
{
    auto font = Realize(lf);
    const TEXTMETRICA& tm = font->Metrics();
    const bool updateCp = (state.align & TA_UPDATECP) && currentPos;
    const POINT ref = updateCp ? *currentPos : POINT{x, y};
    const LONG width = utf8.empty() ? 0 : font->Width(utf8);

    // Offsets in the text's own frame (x along the baseline, y down from it).
    LONG dx = 0;
    LONG advance = width;
    if ((state.align & TA_CENTER) == TA_CENTER) {
        dx = -(width / 2);
        advance = 0;
    } else if (state.align & TA_RIGHT) {
        dx = -width;
        advance = -width;
    }
    LONG baseline = tm.tmAscent; // TA_TOP
    if ((state.align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (state.align & TA_BOTTOM)
        baseline = -tm.tmDescent;

    const double radians = font->AngleDegrees() * std::numbers::pi / 180.0;
    if (updateCp && advance != 0) {
        currentPos->x = ref.x + LONG(std::lround(advance * std::cos(radians)));
        currentPos->y = ref.y - LONG(std::lround(advance * std::sin(radians)));
    }
    if (!Visible(cr, ref, radians, dx, baseline - tm.tmAscent, width, tm.tmHeight))
        return; // also keeps far-off coordinates away from cairo's fixed point
    cairo_save(cr);
    cairo_translate(cr, ref.x, ref.y);
    if (radians != 0)
        cairo_rotate(cr, -radians); // counter-clockwise on a y-down device
    if (state.opaque && width > 0) {
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        SetSourceRgb(cr, state.bkColor);
        cairo_rectangle(cr, dx, baseline - tm.tmAscent, width, tm.tmHeight);
        cairo_fill(cr);
    }
    if (!utf8.empty()) {
        SetSourceRgb(cr, state.textColor);
        cairo_move_to(cr, dx, baseline);
        font->Show(cr, utf8);
    }
    cairo_restore(cr);
}

void CFontEngine::TextOut(cairo_t* cr, const LOGFONTA& lf, int x, int y, const char* bytes, int count,
                          const TextOutState& state, POINT* currentPos, UINT codePage)
{
    std::string utf8;
    if (bytes && count > 0)
        utf8 = ::ToUtf8(std::string_view(bytes, size_t(count)), codePage);
    TextOutUtf8(cr, lf, x, y, utf8, state, currentPos);
}

void CFontEngine::DrawStringUtf8(cairo_t* cr, const LOGFONTA& lf, double x, double y, std::string_view utf8,
                                 std::uint32_t argb)
{
    if (utf8.empty())
        return;
    auto font = Realize(lf);
    cairo_save(cr);
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          ((argb >> 24) & 0xFF) / 255.0);
    cairo_move_to(cr, x, y + font->Metrics().tmAscent);
    font->Show(cr, utf8);
    cairo_restore(cr);
}
