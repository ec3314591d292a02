#pragma once

// ASCII DXF text as the writers emit it: each group is its code right-aligned in three
// columns, CR LF, then its value and CR LF. Numbers go through platform/text/NumberText (the C
// locale, whatever the user's locale), and a string value cannot break the two-line
// structure: control characters in it (a CR or LF in a layer name, say) become blanks.

#include <string>
#include <string_view>

class CFile;

// A DXF text's height (group 40) is the height of its capitals: the font's em size is this
// much larger.
constexpr double kDxfTextHeightToEm = 100.0 / 72.0;

class CDxfText {
public:
    // "%3d\r\n%s\r\n"
    CDxfText& Group(int code, std::string_view value);
    CDxfText& Group(int code, const char* value) { return Group(code, std::string_view(value)); }
    // "%3d\r\n%*d\r\n": the shapes print integers in three columns ("%3d"), the document
    // writer with no padding (width 0) and the text style's flags in six.
    CDxfText& Group(int code, int value, int width = 3);
    // "%3d\r\n%.6f\r\n"
    CDxfText& Group(int code, double value);
    // A coordinate or length of an entity: six places, or as many as it takes to read back the
    // same double, so that a drawing written and read again keeps every raw unit.
    CDxfText& Coordinate(int code, double value);
    // The word of a keyword table entry as a string value.
    CDxfText& Keyword(int code, int keywordCode, int kind);
    // A line-type reference: "%3d\r\nLTYPE%02d\r\n" with the dash index.
    CDxfText& LineType(int code, int dashIndex);

    const std::string& Text() const { return m_text; }
    bool IsEmpty() const { return m_text.empty(); }
    void Clear() { m_text.clear(); }
    // Writes the collected text to the file (file errors raise its exception) and clears it.
    void WriteTo(CFile& file);

private:
    void AppendCode(int code);

    std::string m_text;
};

// The value with every control character (below 0x20, and 0x7F) replaced by a blank.
// A control character, which a DXF string cannot hold (written as a blank).
bool IsDxfControlChar(char c);
void AppendDxfString(std::string& out, std::string_view value);
