/*
 * Collects DXF groups in one string in memory and hands them to a file in a single write. The
 * group methods each put the code line first, then the value line, and return the object so that
 * calls can be chained in file order. Nothing reaches the file before WriteTo.
 */
#include "shapes/records/DxfText.h"

#include "platform/files/File.h"
#include "platform/text/NumberText.h"
#include "shapes/records/DxfKeyword.h"

#include <charconv>
#include <cmath>
#include <iterator>

bool IsDxfControlChar(char c)
{
    // Plain char may be signed: without the cast, bytes from 0x80 up would be negative, count as
    // below 0x20 and turn accented letters into blanks.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

void AppendDxfString(std::string& out, std::string_view value)
{
    for (const char c : value)
        out.push_back(IsDxfControlChar(c) ? ' ' : c);
}

void CDxfText::AppendCode(int code)
{
    m_text += FormatInteger(code, 3);
    m_text += "\r\n";
}

CDxfText& CDxfText::Group(int code, std::string_view value)
{
    AppendCode(code);
    AppendDxfString(m_text, value);
    m_text += "\r\n";
    return *this;
}

CDxfText& CDxfText::Group(int code, int value, int width)
{
    AppendCode(code);
    m_text += FormatInteger(value, width);
    m_text += "\r\n";
    return *this;
}

CDxfText& CDxfText::Group(int code, double value)
{
    AppendCode(code);
    m_text += FormatFixedPoint(value, 6);
    m_text += "\r\n";
    return *this;
}

CDxfText& CDxfText::Coordinate(int code, double value)
{
    AppendCode(code);
    std::string text = FormatFixedPoint(value, 6);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // 0.1234567 in six places reads back as 0.123457, a different double, so the longer form
    // replaces it. A NaN never equals itself, hence the test for finite values.
    if (std::isfinite(value) && back != value) {
        char digits[400];
        // Gives the shortest digits that read back exactly, without an exponent; even the smallest
        // doubles, with over 320 decimals, fit the buffer.
        const auto [end, error] =
            std::to_chars(std::begin(digits), std::end(digits), value, std::chars_format::fixed);
        if (error == std::errc())
            text.assign(digits, end);
    }
    m_text += text;
    m_text += "\r\n";
    return *this;
}

CDxfText& CDxfText::Keyword(int code, int keywordCode, int kind)
{
    std::string word;
    GetDxfKeyword(keywordCode, &word, kind);
    return Group(code, word);
}

CDxfText& CDxfText::LineType(int code, int dashIndex)
{
    std::string word;
    GetDxfKeyword(kDxfLType, &word, kDxfTableWords);
    AppendCode(code);
    m_text += word;
    m_text += FormatInteger(dashIndex, 2, true);
    m_text += "\r\n";
    return *this;
}

void CDxfText::WriteTo(CFile& file)
{
    if (!m_text.empty())
        file.Write(m_text.data(), m_text.size());
    m_text.clear();
}
