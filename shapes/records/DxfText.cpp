#include "shapes/records/DxfText.h"

#include "shapes/records/DxfKeyword.h"
#include "platform/File.h"

#include <charconv>

void AppendDxfInt(std::string& out, int value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = std::size_t(result.ptr - digits);
    if (length < 3)
        out.append(3 - length, ' ');
    out.append(digits, length);
}

void AppendDxfReal(std::string& out, double value)
{
    // Wide enough for the fixed form of any double (309 integer digits).
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    out.append(digits, std::size_t(result.ptr - digits));
}

void AppendDxfString(std::string& out, std::string_view value)
{
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
    }
}

void CDxfText::AppendCode(int code)
{
    AppendDxfInt(m_text, code);
    m_text += "\r\n";
}

CDxfText& CDxfText::Group(int code, std::string_view value)
{
    AppendCode(code);
    AppendDxfString(m_text, value);
    m_text += "\r\n";
    return *this;
}

CDxfText& CDxfText::Group(int code, int value)
{
    AppendCode(code);
    AppendDxfInt(m_text, value);
    m_text += "\r\n";
    return *this;
}

CDxfText& CDxfText::Group(int code, double value)
{
    AppendCode(code);
    AppendDxfReal(m_text, value);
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
    // "%02d": at least two digits, a minus sign counted in the width.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, dashIndex);
    const auto length = std::size_t(result.ptr - digits);
    if (length < 2)
        m_text.push_back('0');
    m_text.append(digits, length);
    m_text += "\r\n";
    return *this;
}

void CDxfText::WriteTo(CFile& file)
{
    if (!m_text.empty())
        file.Write(m_text.data(), m_text.size());
    m_text.clear();
}
