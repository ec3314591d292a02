/*
 * Splits a DXF stream into groups, each a code and a value whose type follows from the code.
 * Detect comes first: it loads the first block, recognises the form and leaves the read position
 * at the first group. Next then hands out one group at a time through NextAscii or NextBinary,
 * which fill the same m_last again and again. Both draw on one block buffer that Refill replaces,
 * so a group may straddle two blocks. The end of the data between groups ends the sequence
 * quietly, while an end inside a group throws.
 */
#include "exchange/DxfTokenizer.h"

#include "exchange/DxfStrings.h"
#include "platform/files/File.h"
#include "platform/text/StringTable.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a"; // followed by a NUL
// sizeof counts the literal's own terminator, so this is 22: 21 visible and control characters
// plus the NUL.
constexpr std::size_t kSentinelSize = sizeof(kBinarySentinel);   // with that NUL

// A line without the blanks and tabs around it, nor the carriage return of a CR LF line end.
std::string_view TrimLine(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// std::from_chars takes neither leading blanks nor a plus sign, so both are removed first. The
// whole text must be used up: "  70" gives 70, while "70a", an empty line and a number beyond 64
// bits fail.
bool ParseInteger(std::string_view s, std::int64_t& out)
{
    s = TrimLine(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseReal(std::string_view s, double& out)
{
    s = TrimLine(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    // from_chars ignores the locale, so the decimal separator is always a point. It also accepts
    // "inf" and "nan", which the isfinite test below turns away.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

template <typename T> T LittleEndian(const unsigned char* p, std::size_t n)
{
    std::uint64_t v = 0;
    // Starts at the highest byte, so the result does not depend on the byte order of the machine:
    // 34 12 becomes 0x1234.
    for (std::size_t i = n; i-- > 0;)
        v = (v << 8) | p[i];
    T out;
    // Eight-byte types take the bit pattern as it is, which a double needs; a cast would convert
    // the integer's value instead. Narrower types are cut to size, which restores the sign: FF FF
    // read as int16_t is -1.
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&out, &v, 8);
    } else {
        out = static_cast<T>(v);
    }
    return out;
}

} // namespace

// In a binary file the type also decides how many bytes the value takes, so a wrong range here
// would put every later group out of step. Code 1004 is left out of the string ranges around it
// because it holds a binary chunk.
DxfValueType DxfValueTypeOf(int code)
{
    auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
    if (in(0, 9) || in(100, 102) || code == 105 || in(300, 309) || in(320, 369) ||
        in(390, 399) || in(410, 419) || in(430, 439) || in(470, 481) || code == 999 || in(1000, 1003) ||
        in(1005, 1009))
        return DxfValueType::String;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return DxfValueType::Real;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return DxfValueType::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return DxfValueType::Int32;
    if (in(160, 169))
        return DxfValueType::Int64;
    if (in(290, 299))
        return DxfValueType::Bool;
    if (in(310, 319) || code == 1004)
        return DxfValueType::Binary;
    return DxfValueType::Unknown;
}

// Clamps instead of wrapping, since an ASCII value may be any 64-bit number whatever its code:
// 3000000000 becomes INT_MAX.
int DxfGroup::Int() const
{
    if (integer > INT_MAX)
        return INT_MAX;
    if (integer < INT_MIN)
        return INT_MIN;
    return static_cast<int>(integer);
}

CDxfTokenizer::CDxfTokenizer(CFile& file, std::function<void()> onBlock)
    : m_file(file), m_onBlock(std::move(onBlock)), m_buffer(kBlockSize)
{
}

// Replaces the whole buffer, so it may be called only when m_pos has reached m_end; unread bytes
// would be lost. Returns false once there is nothing more to read.
bool CDxfTokenizer::Refill()
{
    if (m_eof)
        return false;
    // m_consumed is the file offset of the buffer's first byte, so m_consumed + m_pos is the
    // offset of the next byte.
    m_consumed += m_end;
    m_pos = m_end = 0;
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so only a read of 0 counts as the end of the
    // file. A file that exactly fills its last block is found to have ended on the next call,
    // which gets nothing.
    while (got < m_buffer.size()) {
        const std::size_t n = m_file.Read(m_buffer.data() + got, m_buffer.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    m_end = got;
    if (got < m_buffer.size())
        m_eof = true;
    // Runs after the positions are set, so the buffer state is already consistent if the callback
    // throws.
    if (got > 0 && m_onBlock)
        m_onBlock();
    return got > 0;
}

int CDxfTokenizer::GetByte()
{
    if (m_pos == m_end && !Refill())
        return -1;
    return static_cast<unsigned char>(m_buffer[m_pos++]);
}

// Copies in pieces because a value may begin in one block and end in the next. On false, part of
// the output may already be written.
bool CDxfTokenizer::ReadBytes(void* out, std::size_t n)
{
    auto* dst = static_cast<char*>(out);
    while (n > 0) {
        if (m_pos == m_end && !Refill())
            return false;
        const std::size_t take = std::min(n, m_end - m_pos);
        std::memcpy(dst, m_buffer.data() + m_pos, take);
        m_pos += take;
        dst += take;
        n -= take;
    }
    return true;
}

CDxfTokenizer::Form CDxfTokenizer::Detect()
{
    Refill();
    const std::string_view head(m_buffer.data(), m_end);
    if (head.size() >= kSentinelSize && std::memcmp(head.data(), kBinarySentinel, kSentinelSize) == 0) {
        // The first group is (0, "SECTION"): a one-byte code (before R13) or a two-byte one.
        const std::string_view rest = head.substr(kSentinelSize);
        // The lengths are given because the texts begin with NUL, where a plain literal would end
        // at once.
        if (rest.size() >= 9 && rest.substr(0, 9) == std::string_view("\0SECTION\0", 9))
            m_twoByteCodes = false;
        else if (rest.size() >= 10 && rest.substr(0, 10) == std::string_view("\0\0SECTION\0", 10))
            m_twoByteCodes = true;
        else
            DamagedAt(kSentinelSize);
        m_pos = kSentinelSize;
        return m_form = Form::Binary;
    }
    if (head.substr(0, 4) == "AC10")
        return m_form = Form::Dwg;
    std::string_view text = head;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        // Skips the byte order mark, which would otherwise become part of the first group code and
        // make it unreadable. The first line itself is only looked at here, and NextAscii reads it
        // again as a group.
        m_pos = 3;
    }
    // The first line holds a group code: 0 (the first section) or 999 (a comment).
    const std::string_view first = TrimLine(text.substr(0, text.find('\n')));
    if (first == "0" || first == "999")
        return m_form = Form::Ascii;
    return m_form = Form::Neither;
}

const DxfGroup* CDxfTokenizer::Next()
{
    // Hands the last group out once more without reading. The pointer always leads to m_last, so
    // its content lasts only until the next group is read.
    if (m_unget) {
        m_unget = false;
        return &m_last;
    }
    const bool got = m_form == Form::Binary ? NextBinary(m_last) : NextAscii(m_last);
    return got ? &m_last : nullptr;
}

bool CDxfTokenizer::ReadLine(std::string& line)
{
    line.clear();
    if (m_pos == m_end && !Refill())
        return false;
    ++m_lineNo;
    for (;;) {
        const char* start = m_buffer.data() + m_pos;
        const auto* nl = static_cast<const char*>(std::memchr(start, '\n', m_end - m_pos));
        const std::size_t take = nl != nullptr ? static_cast<std::size_t>(nl - start) : m_end - m_pos;
        // One character over kMaxValue is let through for the carriage return that is removed
        // below. The test comes before the append, so a file without line ends cannot make the
        // string grow without limit.
        if (line.size() + take > kMaxValue + 1)
            DamagedAt(m_lineNo);
        line.append(start, take);
        m_pos += take;
        if (nl != nullptr) {
            ++m_pos;
            break;
        }
        if (!Refill())
            break; // the last line of the file has no line end
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Avoids a copy when the line lies within the block; a line that crosses blocks or is too long
// goes through ReadLine, which also checks the length. The view points into m_buffer or
// m_longLine, so it is valid only until the next read.
bool CDxfTokenizer::ReadLineView(std::string_view& line)
{
    if (m_pos < m_end) {
        const char* start = m_buffer.data() + m_pos;
        const std::size_t left = m_end - m_pos;
        if (const auto* nl = static_cast<const char*>(std::memchr(start, '\n', std::min(left, kMaxValue + 1)))) {
            // The usual case: the whole line lies in the block.
            ++m_lineNo;
            std::size_t take = static_cast<std::size_t>(nl - start);
            m_pos += take + 1;
            if (take > 0 && start[take - 1] == '\r')
                --take;
            line = std::string_view(start, take);
            return true;
        }
    }
    if (!ReadLine(m_longLine))
        return false;
    line = m_longLine;
    return true;
}

bool CDxfTokenizer::NextAscii(DxfGroup& g)
{
    for (;;) {
        std::string_view codeLine;
        if (!ReadLineView(codeLine))
            return false;
        g.line = m_lineNo;
        std::int64_t code = 0;
        // The code must be parsed before the value is read, as that read may overwrite what
        // codeLine points to. The range is that of the two-byte codes of the binary form.
        if (!ParseInteger(codeLine, code) || code < -32768 || code > 32767) {
            g.text = codeLine;
            // Blank lines after the end of the data are no group.
            if (TrimLine(g.text).empty()) {
                while (m_pos < m_end || Refill()) {
                    if (!ReadLine(g.text))
                        return false;
                    if (!TrimLine(g.text).empty())
                        DamagedAt(m_lineNo);
                }
                return false;
            }
            DamagedAt(m_lineNo);
        }
        g.code = static_cast<int>(code);
        g.type = DxfValueTypeOf(g.code);
        std::string_view value;
        if (!ReadLineView(value))
            EndsEarly();
        // The comment's text has been read by now, so the next pass starts at a code line again.
        if (g.code == 999)
            continue;
        // The text is kept for every type, and a number is parsed in addition. A field that the
        // type does not use still holds the value of an earlier group, so callers must go by
        // g.type.
        g.text = value;
        switch (g.type) {
        case DxfValueType::Real:
            if (!ParseReal(g.text, g.real))
                DamagedAt(m_lineNo);
            break;
        case DxfValueType::Int16:
        case DxfValueType::Int32:
        case DxfValueType::Int64:
        case DxfValueType::Bool:
            if (!ParseInteger(g.text, g.integer))
                DamagedAt(m_lineNo);
            break;
        // Strings, binary chunks and unknown codes stay as the text of the line. An unknown code
        // does no harm here because the line end shows where its value stops.
        default:
            break;
        }
        return true;
    }
}

bool CDxfTokenizer::NextBinary(DxfGroup& g)
{
    for (;;) {
        // Here the place is a byte offset, not a line: the first group after the sentinel is at
        // 22.
        g.line = m_consumed + m_pos;
        unsigned char codeBytes[2];
        const int first = GetByte();
        if (first < 0)
            return false;
        codeBytes[0] = static_cast<unsigned char>(first);
        if (m_twoByteCodes) {
            if (!ReadBytes(codeBytes + 1, 1))
                EndsEarly();
            // Reading the code as signed keeps negative codes: FE FF is -2.
            g.code = LittleEndian<std::int16_t>(codeBytes, 2);
        } else if (first == 255) {
            // In the one-byte form 255 announces a two-byte code, which overwrites the marker in
            // codeBytes: FF E9 03 is code 1001.
            if (!ReadBytes(codeBytes, 2))
                EndsEarly();
            g.code = LittleEndian<std::int16_t>(codeBytes, 2);
        } else {
            g.code = first;
        }
        g.type = DxfValueTypeOf(g.code);
        unsigned char raw[8];
        switch (g.type) {
        case DxfValueType::String: {
            g.text.clear();
            for (;;) {
                const int c = GetByte();
                if (c < 0)
                    EndsEarly();
                if (c == 0)
                    break;
                // Tested before the append, so a string of exactly kMaxValue bytes is still
                // accepted.
                if (g.text.size() == kMaxValue)
                    DamagedAt(g.line);
                g.text += static_cast<char>(c);
            }
            break;
        }
        case DxfValueType::Real:
            if (!ReadBytes(raw, 8))
                EndsEarly();
            g.real = LittleEndian<double>(raw, 8);
            if (!std::isfinite(g.real))
                DamagedAt(g.line);
            break;
        case DxfValueType::Int16:
            if (!ReadBytes(raw, 2))
                EndsEarly();
            g.integer = LittleEndian<std::int16_t>(raw, 2);
            break;
        case DxfValueType::Int32:
            if (!ReadBytes(raw, 4))
                EndsEarly();
            g.integer = LittleEndian<std::int32_t>(raw, 4);
            break;
        case DxfValueType::Int64:
            if (!ReadBytes(raw, 8))
                EndsEarly();
            g.integer = static_cast<std::int64_t>(LittleEndian<std::uint64_t>(raw, 8));
            break;
        case DxfValueType::Bool:
            if (!ReadBytes(raw, 1))
                EndsEarly();
            g.integer = raw[0];
            break;
        case DxfValueType::Binary: {
            // One length byte comes before the data, so a chunk holds 0 to 255 bytes, and NULs
            // among them are kept.
            const int n = GetByte();
            if (n < 0)
                EndsEarly();
            g.text.resize(static_cast<std::size_t>(n));
            if (!ReadBytes(g.text.data(), g.text.size()))
                EndsEarly();
            break;
        }
        case DxfValueType::Unknown:
            // Its length cannot be known, so nothing after it can be read.
            DamagedAt(g.line);
        }
        // A comment's value has to be read like any string to get past it; only then is the group
        // dropped.
        if (g.code != 999)
            return true;
    }
}

// For callers that find a group's content wrong after Next: the message names the place where the
// last group read began.
void CDxfTokenizer::Damaged() const
{
    DamagedAt(m_last.line);
}

void CDxfTokenizer::DamagedAt(std::uint64_t where) const
{
    throw CDxfReadError(
        FormatDxfMessage(m_form == Form::Binary ? kIdsDxfDamagedAtByte : kIdsDxfDamagedNearLine, where));
}

void CDxfTokenizer::EndsEarly()
{
    throw CDxfReadError(LoadString(kIdsDxfEndsEarly));
}
