#pragma once

// A text shape's styled text as RTF and back: the processor that appends what the RTF reader
// finds to a text shape, and the writer side that turns the runs of a styled text into RTF.

#include "shapes/attributes/StyledText.h"
#include "text/rtf/RtfProcessor.h"

#include <string_view>

class CPalette;
struct TextParams;

namespace text_format_rtf {
class output;
}

// Appends every character of the RTF text to the target styled text with its colour and
// font (face, charset, weight, italic, underline, size); everything else is dropped. After the
// parse the target text parameters carry the font of the last run of text.
class qv_text_rtf_processor : public text_format_rtf::processor {
public:
    qv_text_rtf_processor();

    // Not owned; set before the parse. The parameters' other fields are left as they are.
    void set_target(CStyledText* text, TextParams* params)
    {
        m_target = text;
        m_params = params;
    }

    void text(text_format_rtf::impl::processor& engine, const char* text) override;
    // Line and paragraph ends become line feeds and tabs tab bytes; the rest is dropped.
    void special(int code) override;
    void codepage(int number) override { m_codepage = number; }
    // The last paragraph mark only closes the last line.
    void end_document() override;

private:
    // The style from the attributes in force.
    void update_style();
    void append(BYTE ch, const CStyledTextStyle& style);
    void flush_line_end();

    CStyledText* m_target = nullptr;
    TextParams* m_params = nullptr;
    CStyledTextStyle m_style{};
    int m_codepage = 0;
    bool m_line_end_pending = false;
    CStyledTextStyle m_line_end_style{};
};

// Writes the runs of the text as one RTF document: font and colour tables in order of first
// use (palette colours resolved through the palette, black past it), then one run per style
// and line with its font, size, colour, bold, italic and underline; the text's special bytes
// escaped. The header announces the edition's code page. False when a piece was written short.
bool WriteStyledTextRtf(const CStyledText& text, const CPalette* palette, text_format_rtf::output& out);

// Reads one RTF text into a text shape's styled text and text parameters (the diagnostics are
// not kept).
void ReadStyledTextRtf(std::string_view rtf, CStyledText& text, TextParams& params);

// The text as RTF body text: backslash and braces escaped, tabs as words, bytes above 127 and
// other control bytes as hex, and a space after a space as hex so that it is kept.
std::string EscapeRtfText(std::string_view text);
