/*
 * Builds RTF text from the records held in the writer and hands it to the output piece by piece.
 * The records keep their values between calls, so a setting stays in force until the caller
 * changes it or resets them. begin_document comes first: it opens the outer group, which the
 * destructor closes. A table row goes begin_row, cell_definition for each cell, the text and
 * end_cell of each cell, then end_row. A failed write shows in the method's return value, and
 * nothing already written is taken back.
 */
#include "text/rtf/RtfWriter.h"

#include "text/rtf/RtfStreams.h"

#include <initializer_list>

namespace text_format_rtf {

namespace {

// The word for a number of a small list; a number outside the list writes nothing.
std::string pick(std::initializer_list<const char*> words, std::int32_t index)
{
    // The border style list has 18 words, so 17 gives \brdrengrave and 18 gives an empty string.
    // Lists that begin with an empty word do so to make 0 mean none.
    if (index < 0 || std::size_t(index) >= words.size())
        return {};
    return words.begin()[index];
}

std::string border_style(std::int32_t style)
{
    return pick({"\\brdrs", "\\brdrth", "\\brdrsh", "\\brdrdb", "\\brdrdot", "\\brdrdash", "\\brdrhair",
                 "\\brdrinset", "\\brdrdashsm", "\\brdrdashd", "\\brdrdashdd", "\\brdroutset", "\\brdrtriple",
                 "\\brdrwavy", "\\brdrwavydb", "\\brdrdashdotstr", "\\brdremboss", "\\brdrengrave"},
                style);
}

std::string word(const char* name, std::int32_t value)
{
    return name + std::to_string(value);
}

} // namespace

writer::writer(output* out) : m_output(out)
{
}

writer::~writer()
{
    // The output has to outlive the writer. put catches whatever a failing output throws, so no
    // exception leaves the destructor.
    if (m_output)
        put("\n\\par}");
}

void writer::reset()
{
    m_document = document_record{};
    m_section = section_record{};
    m_format = format_record{};
    m_row = row_record{};
    m_cell = cell_record{};
}

bool writer::put(const std::string& text)
{
    // An output that fails throws; the piece then counts as not written.
    try {
        m_output->write(text.data(), text.size());
        return true;
    } catch (...) {
        return false;
    }
}

bool writer::begin_document()
{
    if (!m_output)
        return false;
    // The records go back to their defaults before anything is written, so changes made to them
    // earlier do not reach the header; the code page is kept outside the records and survives.
    reset();
    if (!put(word("{\\rtf1\\ansi\\ansicpg", m_codepage) + "\\deff0{\\fonttbl" + font_table_text() +
             "}{\\colortbl" + color_table_text() + "}"))
        return false;
    const document_record& d = m_document;
    std::string settings = word("\\viewkind", d.view_kind) + word("\\viewscale", d.view_scale) +
                           word("\\paperw", d.paper_width) + word("\\paperh", d.paper_height) +
                           word("\\margl", d.margin_left) + word("\\margr", d.margin_right) +
                           word("\\margt", d.margin_top) + word("\\margb", d.margin_bottom) +
                           word("\\gutter", d.gutter);
    if (d.facing_pages)
        settings += "\\facingp";
    if (d.annotation_protection)
        settings += "\\annotprot";
    if (!put(settings))
        return false;
    return put(section_text());
}

std::string writer::section_text() const
{
    const section_record& s = m_section;
    std::string text = "\n";
    if (s.new_section)
        text += "\\sect";
    if (s.section_defaults)
        text += "\\sectd";
    if (s.page_number_position)
        text += word("\\pgnx", s.page_number_x) + word("\\pgny", s.page_number_y);
    text += pick({"\\sbknone", "\\sbkcol", "\\sbkpage", "\\sbkeven", "\\sbkodd"}, s.break_kind);
    if (s.columns == 1) {
        text += word("\\cols", s.column_count) + word("\\colsx", s.column_spacing);
        if (s.line_between_columns)
            text += "\\linebetcol";
    }
    return text + word("\\pgwsxn", s.page_width) + word("\\pghsxn", s.page_height) +
           word("\\marglsxn", s.margin_left) + word("\\margrsxn", s.margin_right) +
           word("\\margtsxn", s.margin_top) + word("\\margbsxn", s.margin_bottom) +
           word("\\guttersxn", s.gutter) + word("\\headery", s.header_distance) +
           word("\\footery", s.footer_distance);
}

int writer::write_text(std::string_view text, bool new_paragraph)
{
    format_record& f = m_format;
    f.text = text;
    f.new_paragraph = new_paragraph ? 1 : 0;
    // A tab run skips all formatting, and new_paragraph with it: the text takes the format already
    // in force in the document.
    if (f.tab)
        return put("\\tab " + f.text) ? status_ok : status_text_short;

    std::string line = "\n";
    if (f.new_paragraph)
        line += "\\par";
    // \pard clears paragraph settings and \plain character settings, so both have to precede the
    // words below. Bold, italic and the like are written only when set; outside a table it is
    // \plain that ends those of an earlier run.
    if (f.paragraph_defaults)
        line += "\\pard";
    if (f.in_table)
        line += "\\intbl";
    else if (f.new_paragraph || f.paragraph_defaults)
        line += "\\plain";
    line += pick({"", "\\page", "\\column", "\\line"}, f.break_before);
    line += pick({"\\ql", "\\qc", "\\qr", "\\qj"}, f.alignment);
    // \tx completes the tab stop, so kind and leader come before it: kind 2, leader 1 and position
    // 1440 give \tqr\tldot\tx1440.
    if (f.tab_stop == 1) {
        line += pick({"", "\\tqc", "\\tqr", "\\tqdec"}, f.tab_kind);
        line += pick({"", "\\tldot", "\\tlmdot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq"}, f.tab_leader);
        line += word("\\tx", f.tab_position);
    }
    if (f.numbering == 1)
        line += word("{\\*\\pn\\pnlvl", f.numbering_level) + word("\\pnsp", f.numbering_spacing) +
                "\\pntxtb " + char(f.numbering_text) + "}";
    // The side word names the border that the words after it describe: side 5, style 0, width 15,
    // spacing 20 and colour 2 give \box\brdrs\brdrw15\brsp20\brdrcf2.
    if (f.border == 1)
        line += pick({"", "\\brdrt", "\\brdrb", "\\brdrl", "\\brdrr", "\\box"}, f.border_side) +
                border_style(f.border_style) + word("\\brdrw", f.border_width) +
                word("\\brsp", f.border_spacing) + word("\\brdrcf", f.border_color);
    if (f.shading == 1)
        line +=
            word("\\shading", f.shading_percent) +
            pick({"", "\\bghoriz", "\\bgvert", "\\bgfdiag", "\\bgbdiag", "\\bgcross", "\\bgdcross",
                  "\\bgdkhoriz", "\\bgdkvert", "\\bgdkfdiag", "\\bgdkbdiag", "\\bgdkcross", "\\bgdkdcross"},
                 f.shading_pattern) +
            word("\\cfpat", f.pattern_foreground) + word("\\cbpat", f.pattern_background);

    line += word("\\fi", f.first_indent) + word("\\li", f.left_indent) + word("\\ri", f.right_indent) +
            word("\\sb", f.space_before) + word("\\sa", f.space_after) + word("\\sl", f.line_spacing);

    if (f.animation != 0)
        line += word("\\animtext", f.animation);
    if (f.expansion != 0)
        line += word("\\expndtw", f.expansion);
    if (f.kerning != 0)
        line += word("\\kerning", f.kerning);
    if (f.char_scale != 0)
        line += word("\\charscalex", f.char_scale);
    line += word("\\f", f.font) + word("\\fs", f.size) + word("\\cf", f.color);
    const std::pair<std::uint8_t, const char*> flags[] = {
        {f.bold, "\\b"},        {f.all_caps, "\\caps"}, {f.double_strike, "\\striked1"},
        {f.emboss, "\\embo"},   {f.engrave, "\\impr"},  {f.italic, "\\i"},
        {f.outline, "\\outl"},  {f.shadow, "\\shad"},   {f.small_caps, "\\scaps"},
        {f.strike, "\\strike"}, {f.subscript, "\\sub"}, {f.superscript, "\\super"}};
    for (const auto& [set, name] : flags)
        if (set)
            line += name;
    line += pick({"", "\\ul", "\\uld", "\\uldash", "\\uldashd", "\\uldashdd", "\\uldb", "\\ulhwave",
                  "\\ulldash", "\\ulth", "\\ulthd", "\\ulthdash", "\\ulthdashd", "\\ulthdashdd",
                  "\\ulthldash", "\\ululdbwave", "\\ulw", "\\ulwave"},
                 f.underline);
    // The space ends the last control word and is not shown. Without it the text 12 after \cf0
    // would read as \cf012.
    line += ' ';
    line += f.text;
    return put(line) ? status_ok : status_text_short;
}

int writer::section_break()
{
    // The flag stays set afterwards. begin_document writes the first section straight after a
    // reset, so that one has no \sect.
    m_section.new_section = 1;
    return put(section_text()) ? status_ok : status_section_short;
}

int writer::begin_row()
{
    const row_record& r = m_row;
    // \trowd drops the previous row's definition, so each row needs its own cell_definition calls
    // after this one, before any cell text.
    const std::string text =
        "\n\\trowd\\trgaph115" + pick({"\\trql", "\\trqc", "\\trqr"}, r.alignment) +
        word("\\trleft", r.left_edge) + word("\\trrh", r.height) + word("\\trpaddb", r.padding_bottom) +
        "\\trpaddfb3" + word("\\trpaddl", r.padding_left) + "\\trpaddfl3" +
        word("\\trpaddr", r.padding_right) + "\\trpaddfr3" + word("\\trpaddt", r.padding_top) + "\\trpaddft3";
    return put(text) ? status_ok : status_table_short;
}

int writer::cell_definition(std::int32_t right_edge)
{
    const cell_record& c = m_cell;
    std::string text =
        "\n\\tcelld" + pick({"\\clvertalt", "\\clvertalc", "\\clvertalb"}, c.vertical_alignment) +
        pick({"\\cltxlrtb", "\\cltxtbrl", "\\cltxbtlr", "\\cltxlrtbv", "\\cltxtbrlv"}, c.text_flow);
    const std::pair<const cell_border*, const char*> borders[] = {
        {&c.bottom, "\\clbrdrb"}, {&c.left, "\\clbrdrl"}, {&c.right, "\\clbrdrr"}, {&c.top, "\\clbrdrt"}};
    for (const auto& [b, side] : borders)
        if (b->present == 1)
            text += side + border_style(b->style) + word("\\brdrw", b->width) + word("\\brsp", b->spacing) +
                    word("\\brdrcf", b->color);
    if (c.shading == 1)
        text += pick({"", "\\clbghoriz", "\\clbgvert", "\\clbgfdiag", "\\clbgbdiag", "\\clbgcross",
                      "\\clbgdcross", "\\clbgdkhoriz", "\\clbgdkvert", "\\clbgdkfdiag", "\\clbgdkbdiag",
                      "\\clbgdkcross", "\\clbgdkdcross"},
                     c.pattern) +
                word("\\clshdng", c.shading_value) + word("\\clcfpat", c.pattern_foreground) +
                word("\\clcbpat", c.pattern_background);
    // \cellx closes the cell's definition and so comes last. It takes the position of the right
    // edge, not a width: cells 2000 and 3000 wide, starting at 0, need 2000 and 5000.
    text += word("\\cellx", right_edge);
    return put(text) ? status_ok : status_table_short;
}

int writer::end_cell()
{
    return put("\n\\cell ") ? status_ok : status_table_short;
}

int writer::end_row()
{
    // \pard after \row drops \intbl, so what follows is outside the table until in_table writes it
    // again.
    return put("\n\\trgaph115\\row\\pard") ? status_ok : status_table_short;
}

std::string writer::hex_text(const unsigned char* bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first: byte 0x4f gives 4 and then f.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string writer::unicode_escape(std::u16string_view text)
{
    std::string result;
    for (char16_t unit : text) {
        if (unit > 127)
            result += "\\u" + std::to_string(unsigned(unit)) + "?";
        else
            result += char(unit);
    }
    return result;
}

} // namespace text_format_rtf
