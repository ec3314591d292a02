#pragma once

// What the RTF reader reports to: the callback interface of a user processor, with the font
// table, colour table and character-attribute stack the reader fills and the user consults.
// The writer reuses the font and colour tables and their RTF texts.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace text_format_rtf {

class output;
namespace impl {
class processor;
}

// Numbers of the character attributes on the attribute stack; each pair's value is 0 unless
// said otherwise.
namespace attribute {
constexpr int bold = 1;
constexpr int italic = 2;
constexpr int underline = 3; // single
constexpr int underline_dotted = 4;
constexpr int underline_words = 5;
constexpr int underline_thick = 6;
constexpr int underline_wave = 7;
constexpr int underline_double = 8;
constexpr int underline_dash = 9;
constexpr int underline_dot_dash = 10;
constexpr int underline_dot_dot_dash = 11;
constexpr int font_size = 12;  // value: half-points
constexpr int font = 14;       // value: font number
constexpr int foreground = 15; // value: colour index
constexpr int background = 16; // value: colour index
constexpr int all_caps = 17;
constexpr int small_caps = 18;
constexpr int shadow = 19;
constexpr int outline = 20;
constexpr int emboss = 21;  // value: the word's parameter
constexpr int engrave = 22; // value: the word's parameter
constexpr int superscript = 23;
constexpr int subscript = 24;
constexpr int strike = 25;
constexpr int double_strike = 26;
constexpr int expansion = 27; // value: the word's parameter

// Every kind of underline, in the order they are removed.
inline constexpr int underlines[] = {3, 8, 9, 10, 11, 5, 7, 6, 4};
constexpr int underline_count = 9;
} // namespace attribute

// Codes of processor::special.
namespace special_code {
constexpr int bullet = 0;
constexpr int right_quote = 2;
constexpr int left_quote = 3;
constexpr int right_double_quote = 4;
constexpr int nonbreaking_space = 5;
constexpr int em_dash = 6;
constexpr int en_dash = 7;
constexpr int nonbreaking_hyphen = 13;
constexpr int optional_hyphen = 14;
constexpr int left_double_quote = 15;
constexpr int line_end = 16; // line or paragraph
constexpr int page_break = 17;
constexpr int section_break = 18;
constexpr int centre_begin = 19;
constexpr int right_begin = 20;
constexpr int justify_begin = 21;
constexpr int centre_end = 22;
constexpr int right_end = 23;
constexpr int justify_end = 24;
constexpr int tab = 25;
} // namespace special_code

// One entry of a style sheet; the last five fields are -1 when the entry does not give them.
struct style_record {
    int number = 0;
    int kind = 0; // 0 paragraph, 1 character, 2 section, 3 table, 4 table row
    std::string name;
    int revision_id = -1;
    int bold = -1;
    int italic = -1;
    int size = -1;
    int font = -1;
};

// What a picture group announced before its data.
struct picture_description {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits_per_pixel = 0;
    std::int32_t type = 0; // 1 metafile, 2 PICT, 3 OS/2 metafile, 5 unknown, 6 JPEG, 7 PNG
    std::int32_t mapping_mode = 0;
    std::string mapping_mode_name;
};

class processor_base {
public:
    virtual ~processor_base() = default;
    // Non-zero: font_table_text writes the PostScript form of the entries.
    unsigned char postscript_names = 0;
    virtual bool uses_postscript_names() const { return postscript_names != 0; }
};

class fonts : public virtual processor_base {
public:
    virtual void define_font(std::int32_t number, const std::string& name, std::int32_t charset) = 0;
    virtual const std::string& font_entry(std::int32_t number) = 0;
    virtual std::int32_t font_charset(std::int32_t number) = 0;
};

class colors {
public:
    virtual ~colors() = default;
    virtual void append_color(int red, int green, int blue) = 0;
};

// Fonts by number, in number order.
class fonts_stack : public virtual fonts {
public:
    // The number of the font of that name, or a new number (the count of entries) for it.
    virtual std::int32_t add_font(const std::string& name, std::int32_t charset);
    // The lowest number whose name is exactly this one, else -1.
    virtual std::int32_t find_font(const std::string& name) const;

    void define_font(std::int32_t number, const std::string& name, std::int32_t charset) override;
    // A negative number reads as 0; an absent number gets an empty entry, which stays.
    const std::string& font_entry(std::int32_t number) override;
    std::int32_t font_charset(std::int32_t number) override;

    // The entries as the body of an RTF font table.
    std::string font_table_text() const;
    std::size_t font_count() const { return m_fonts.size(); }

private:
    struct entry {
        std::string name;
        std::int32_t charset = 0;
    };
    entry& entry_for(std::int32_t number);

    std::map<std::int32_t, entry> m_fonts;
};

struct rgb_color {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

// Colours by index; every component keeps its low byte.
class colors_stack : public virtual colors {
public:
    // The index of the colour, appended when it is not there yet.
    virtual int add_color(int red, int green, int blue);
    void append_color(int red, int green, int blue) override;
    int find_color(int red, int green, int blue) const;

    // "\redR\greenG\blueB;" per colour.
    std::string color_table_text() const;
    const std::vector<rgb_color>& color_list() const { return m_colors; }

private:
    std::vector<rgb_color> m_colors;
};

// Character attributes as (number, value) pairs in nested groups, the last group on top, and
// the style sheet's entries. Every operation acts on the top group and does nothing without one.
class attributes_stack {
public:
    virtual ~attributes_stack() = default;

    // Called after a pair was added (is_set) or removed; the hook for following attributes.
    virtual void notify(int number, int value, bool is_set) {}
    virtual void set(int number, int value);
    virtual void push_group();
    // Removes the top group, its pairs notified as removed from the last.
    virtual void pop_group();
    // Removes the most recent pair of that number; the pairs above it are notified as set again.
    // False when there is no group or the top one is empty.
    virtual bool unset(int number);
    // Removes the top group without notifications.
    virtual void drop_group();
    // Empties the top group, notifying from the last pair.
    virtual void clear_group();
    virtual void clear_cell_group();
    virtual void unset_any(const int* numbers, int count);
    // Applies a known style's bold, italic, font and size.
    virtual void apply_style(int kind, int number);
    // The first definition of a kind and number stays.
    virtual void define_style(const style_record& record);
    // The most recent value of that number in any group, else -1.
    virtual int get(int number) const;

private:
    using pair = std::pair<std::int32_t, std::int32_t>;
    std::vector<std::vector<pair>> m_groups;
    std::map<std::pair<int, int>, style_record> m_styles;
};

// The reader's callbacks; each default does nothing (or answers false or no sink).
class processor : public virtual fonts_stack, public virtual colors_stack, public virtual attributes_stack {
public:
    virtual void begin_document() {}
    virtual void end_document() {}
    virtual void info_title(const char* text) {}
    virtual void info_keywords(const char* text) {}
    virtual void info_author(const char* text) {}
    // kind: 0 pages, 1 words, 2 characters.
    virtual void info_count(int kind, int number) {}
    virtual void info_hyperlink_base(const char* text) {}
    // A run of text, valid during the call only.
    virtual void text(impl::processor& engine, const char* text) {}
    // A Unicode escape's code; true would mean the processor took the fallback character too.
    virtual bool unicode(int code) { return false; }
    virtual void hyperlink(const char* text) {}
    virtual void special(int code) {}
    virtual void table_begin() {}
    virtual void table_end() {}
    virtual void cell_begin() {}
    virtual void cell_end() {}
    virtual void row_begin() {}
    virtual void row_end() {}
    // The sink for the picture's decoded bytes (staying the processor's), or none.
    virtual output* picture_begin(const picture_description& picture) { return nullptr; }
    virtual void picture_end(output* sink) {}
    // 1 ansi, 2 mac, 3 pc, 4 pca.
    virtual void charset(int kind) {}
    virtual void codepage(int number) {}
};

// Font names as the PostScript form writes them: "Times New Roman" becomes TimesNewRomanPSMT.
std::string postscript_font_name(const std::string& name);
// The reverse, for entries read in that form.
std::string display_font_name(const std::string& name);

} // namespace text_format_rtf
