#pragma once

// Writing RTF: a header with font and colour tables, document and section settings, then one
// formatted line per run of text, optionally table rows and cells, and a closing text when the
// writer goes. The caller keeps the current format in the writer and changes it between runs.

#include "text/rtf/RtfProcessor.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace text_format_rtf {

class output;

// Lengths in twips; flags are 0 or 1.
struct document_record {
    std::int32_t view_kind = 1;
    std::int32_t view_scale = 100;
    std::int32_t paper_width = 12240;
    std::int32_t paper_height = 15840;
    std::int32_t margin_left = 1800;
    std::int32_t margin_right = 1800;
    std::int32_t margin_top = 1440;
    std::int32_t margin_bottom = 1440;
    std::uint8_t facing_pages = 0;
    std::int32_t gutter = 0;
    std::uint8_t annotation_protection = 0;
};

struct section_record {
    std::int32_t break_kind = 0; // 0 none, 1 column, 2 page, 3 even page, 4 odd page
    std::uint8_t new_section = 0;
    std::uint8_t section_defaults = 1;
    std::int32_t page_width = 12240;
    std::int32_t page_height = 15840;
    std::int32_t margin_left = 1800;
    std::int32_t margin_right = 1800;
    std::int32_t margin_top = 1440;
    std::int32_t margin_bottom = 1440;
    std::int32_t gutter = 0;
    std::int32_t header_distance = 720;
    std::int32_t footer_distance = 720;
    std::uint8_t page_number_position = 0;
    std::int32_t page_number_x = 720;
    std::int32_t page_number_y = 720;
    std::uint8_t columns = 0;
    std::int32_t column_count = 1;
    std::int32_t column_spacing = 720;
    std::uint8_t line_between_columns = 0;
};

struct format_record {
    std::int32_t break_before = 0; // 0 none, 1 page, 2 column, 3 line
    std::uint8_t new_paragraph = 0;
    std::uint8_t paragraph_defaults = 1;
    std::int32_t alignment = 0; // 0 left, 1 centre, 2 right, 3 justified
    std::int32_t first_indent = 0;
    std::int32_t left_indent = 0;
    std::int32_t right_indent = 0;
    std::int32_t space_before = 0;
    std::int32_t space_after = 0;
    std::int32_t line_spacing = 0;
    std::string text;
    std::uint8_t tab = 0; // the run is a tab followed by the text only
    std::uint8_t in_table = 0;
    std::uint8_t tab_stop = 0;
    std::int32_t tab_position = 0;
    std::int32_t tab_kind = 0;   // 0 left, 1 centre, 2 right, 3 decimal
    std::int32_t tab_leader = 0; // 0 none, 1 dots, 2 middle dots, 3 hyphens, 4 underline, 5 thick, 6 equals
    std::uint8_t numbering = 0;
    std::int32_t numbering_level = 11;
    std::int32_t numbering_spacing = 360;
    unsigned char numbering_text = 149;
    std::uint8_t border = 0;
    std::int32_t border_side = 0; // 1 top, 2 bottom, 3 left, 4 right, 5 box
    std::int32_t border_style = 0;
    std::int32_t border_width = 0;
    std::int32_t border_color = 0;
    std::int32_t border_spacing = 0;
    std::uint8_t shading = 0;
    std::int32_t shading_percent = 0;
    std::int32_t shading_pattern = 0;
    std::int32_t pattern_foreground = 0;
    std::int32_t pattern_background = 0;
    std::int32_t animation = 0;
    std::uint8_t bold = 0;
    std::uint8_t all_caps = 0;
    std::int32_t color = 0;
    std::int32_t char_scale = 100;
    std::uint8_t emboss = 0;
    std::int32_t expansion = 0;
    std::int32_t font = 0;
    std::int32_t size = 24; // half-points
    std::uint8_t italic = 0;
    std::uint8_t engrave = 0;
    std::int32_t kerning = 0;
    std::uint8_t outline = 0;
    std::uint8_t small_caps = 0;
    std::uint8_t shadow = 0;
    std::uint8_t strike = 0;
    std::uint8_t double_strike = 0;
    std::uint8_t subscript = 0;
    std::uint8_t superscript = 0;
    std::int32_t underline = 0; // 0 none, 1-17
};

struct row_record {
    std::int32_t alignment = 0; // 0 left, 1 centre, 2 right
    std::int32_t height = 0;
    std::int32_t padding_right = 0;
    std::int32_t padding_top = 0;
    std::int32_t padding_bottom = 0;
    std::int32_t padding_left = 0;
    std::int32_t left_edge = 0;
};

struct cell_border {
    std::uint8_t present = 0;
    std::int32_t style = 0;
    std::int32_t width = 5;
    std::int32_t color = 0;
    std::int32_t spacing = 0;
};

struct cell_record {
    std::int32_t vertical_alignment = 1; // 0 top, 1 centre, 2 bottom
    std::int32_t text_flow = 0;
    std::uint8_t shading = 0;
    std::int32_t shading_value = 0;
    std::int32_t pattern = 0;
    std::int32_t pattern_foreground = 0;
    std::int32_t pattern_background = 0;
    cell_border left;
    cell_border right;
    cell_border top;
    cell_border bottom;
};

class writer : public virtual fonts_stack, public virtual colors_stack {
public:
    static constexpr int status_ok = 4096;
    static constexpr int status_text_short = 6;
    static constexpr int status_section_short = 5;
    static constexpr int status_table_short = 8;

    // The output is not owned and may be null.
    explicit writer(output* out);
    // Writes the closing text when there is an output.
    virtual ~writer();
    writer(const writer&) = delete;
    writer& operator=(const writer&) = delete;

    // The code page the header announces (1252 unless set); not touched by reset.
    void set_ansi_codepage(int codepage) { m_codepage = codepage; }
    int ansi_codepage() const { return m_codepage; }

    // Every record back to its defaults.
    void reset();
    // reset, then the header with both tables and the document and section settings; false
    // without an output or when any of the three was written short.
    virtual bool begin_document();

    format_record& format() { return m_format; }
    document_record& document() { return m_document; }
    section_record& section() { return m_section; }
    row_record& row() { return m_row; }
    cell_record& cell() { return m_cell; }
    void set_format(const format_record& r) { m_format = r; }
    void set_document(const document_record& r) { m_document = r; }
    void set_section(const section_record& r) { m_section = r; }
    void set_row(const row_record& r) { m_row = r; }
    void set_cell(const cell_record& r) { m_cell = r; }

    // One run in the current format; the text is written unchanged, so it must be valid RTF.
    // status_ok or status_text_short.
    int write_text(std::string_view text, bool new_paragraph);
    // status_ok or status_section_short.
    int section_break();
    // status_ok or status_table_short.
    int begin_row();
    int cell_definition(std::int32_t right_edge);
    int end_cell();
    int end_row();

    // 2 x count lower-case hex digits.
    static std::string hex_text(const unsigned char* bytes, std::size_t count);
    // Units above 127 as \uN?, others as their low byte.
    static std::string unicode_escape(std::u16string_view text);

private:
    bool put(const std::string& text);
    std::string section_text() const;

    output* m_output;
    int m_codepage = 1252;
    document_record m_document;
    section_record m_section;
    format_record m_format;
    row_record m_row;
    cell_record m_cell;
};

} // namespace text_format_rtf
