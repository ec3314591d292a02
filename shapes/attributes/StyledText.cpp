/*
 * Holds text as bytes with a style index for each byte, the indexes pointing into a table of
 * styles. FindOrAddStyle supplies the index for text being added, and the character set of a
 * byte's style gives the code page it is read in, so walking, cutting and converting text all
 * depend on the styles. m_bytes and m_styleIndex keep the same length, and an index must name an
 * entry of m_styles. Positions count bytes, not characters; stepping by character goes through
 * CharLengthAt. Whatever rewrites m_styles must call StylesChanged, or the look-up would answer
 * from old styles.
 */
#include "shapes/attributes/StyledText.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/text/CharSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The colour takes bytes 0-3 and the font starts at byte 4. Comparison, hashing and the archive
// all use this form, so a change here alters the stored format as well as what counts as an equal
// style.
void StyleToBytes(const CStyledTextStyle& style, BYTE out[kStyleBytes])
{
    WriteLittle32(out, style.color);
    LogFontToBytes(style.font, out + 4);
}

CStyledTextStyle StyleFromBytes(const BYTE in[kStyleBytes])
{
    CStyledTextStyle style{};
    style.color = ReadLittle32(in);
    style.font = LogFontFromBytes(in + 4);
    return style;
}

namespace {

// Space, or 9 to 13: tab, line feed, vertical tab, form feed and carriage return.
bool IsWhite(BYTE c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

} // namespace

// Compares the byte forms, so equality agrees with the look-up, which hashes and compares the same
// bytes.
bool operator==(const CStyledTextStyle& a, const CStyledTextStyle& b)
{
    BYTE x[kStyleBytes];
    BYTE y[kStyleBytes];
    StyleToBytes(a, x);
    StyleToBytes(b, y);
    return std::memcmp(x, y, kStyleBytes) == 0;
}

namespace {

// Tables up to this length are searched from the front; longer ones through a look-up, so a
// paste of thousands of styles stays linear.
constexpr std::size_t kStylesSearchedInOrder = 16;

// Takes the bytes in words of 8, so kStyleBytes must stay a multiple of 8 or the last copy would
// read past the end. The hash is used in memory only and is not stored.
std::size_t HashStyleBytes(const BYTE bytes[kStyleBytes])
{
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < kStyleBytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
    }
    // Every byte reaches the low bits the table's slots are taken from.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 33;
    return std::size_t(hash);
}

} // namespace

// An empty slot table makes the next search of a long style table build the look-up again from the
// first style.
void CStyledText::StylesChanged()
{
    m_styleSlots.clear();
    m_lookupCount = 0;
}

// Returns the index of the first equal style, or appends the style and returns its new index. Up
// to 16 styles are compared one by one; beyond that StyleSlot finds either the match or the free
// slot for the new index.
int CStyledText::FindOrAddStyle(const CStyledTextStyle& style)
{
    // Where a new style's index goes in the look-up, once there is one.
    std::int16_t* freeSlot = nullptr;
    if (m_styles.size() <= kStylesSearchedInOrder) {
        for (std::size_t i = 0; i < m_styles.size(); ++i)
            if (m_styles[i] == style)
                return int(i);
    } else {
        // Kept at most half full: made anew, larger, before it would pass that.
        if (m_styleSlots.size() < 2 * (m_styles.size() + 1)) {
            // The size stays a power of two, as StyleSlot masks with size - 1. With 17 styles the
            // first table needs at least 72 slots and gets 128; that lasts until there are 64
            // styles, when 260 are needed and 512 are made.
            std::size_t slots = 64;
            while (slots < 4 * (m_styles.size() + 1))
                slots *= 2;
            m_styleSlots.assign(slots, -1);
            m_lookupCount = 0;
        }
        // Entering in order keeps the first index of equal styles, as the search from the front does.
        for (; m_lookupCount < m_styles.size(); ++m_lookupCount) {
            std::int16_t& entry = StyleSlot(m_styles[m_lookupCount]);
            if (entry < 0)
                entry = std::int16_t(m_lookupCount);
        }
        std::int16_t& entry = StyleSlot(style);
        if (entry >= 0)
            return entry;
        // Stays valid over the push_back below, which grows m_styles and not m_styleSlots.
        freeSlot = &entry;
    }
    // Style indexes are 16-bit in memory and in files.
    if (m_styles.size() > 0x7FFF)
        throw CInvalidArgException("Too many character styles.");
    m_styles.push_back(style);
    if (freeSlot != nullptr) {
        *freeSlot = std::int16_t(m_styles.size() - 1);
        // Counts the new style as entered, so that m_lookupCount again equals the table's length.
        ++m_lookupCount;
    }
    return int(m_styles.size() - 1);
}

// Probes slot after slot from the hash, wrapping at the end, and returns the slot holding an equal
// style or the first free one (-1). The caller must have sized the table; the search ends because
// FindOrAddStyle keeps at least half of it free.
std::int16_t& CStyledText::StyleSlot(const CStyledTextStyle& style)
{
    BYTE wanted[kStyleBytes];
    BYTE stored[kStyleBytes];
    StyleToBytes(style, wanted);
    const std::size_t mask = m_styleSlots.size() - 1;
    for (std::size_t slot = HashStyleBytes(wanted) & mask;; slot = (slot + 1) & mask) {
        std::int16_t& entry = m_styleSlots[slot];
        if (entry < 0)
            return entry;
        StyleToBytes(m_styles[std::size_t(entry)], stored);
        if (std::memcmp(stored, wanted, kStyleBytes) == 0)
            return entry;
    }
}

// The position just past the last byte is refused too, so in an empty text every position throws.
void CStyledText::CheckPosition(int pos) const
{
    if (pos < 0 || pos >= GetLength())
        throw CInvalidArgException();
}

void CStyledText::AppendChar(BYTE ch, const CStyledTextStyle& style)
{
    const int index = FindOrAddStyle(style);
    m_bytes.push_back(char(ch));
    m_styleIndex.push_back(std::int16_t(index));
}

void CStyledText::InsertChar(int pos, BYTE ch, const CStyledTextStyle& style)
{
    if (pos < 0)
        throw CInvalidArgException();
    // Done before the padding below, which uses style 0: in an empty text that entry exists only
    // after this call.
    const int index = FindOrAddStyle(style);
    // Inserting past the end fills the gap with zero bytes: position 5 in a text of 3 bytes adds
    // two, then the character.
    if (pos > GetLength()) {
        m_bytes.resize(std::size_t(pos), '\0');
        m_styleIndex.resize(std::size_t(pos), 0);
    }
    m_bytes.insert(m_bytes.begin() + pos, char(ch));
    m_styleIndex.insert(m_styleIndex.begin() + pos, std::int16_t(index));
}

void CStyledText::SetCharAt(int pos, BYTE ch, const CStyledTextStyle& style)
{
    const int index = FindOrAddStyle(style);
    CheckPosition(pos);
    m_bytes[std::size_t(pos)] = char(ch);
    m_styleIndex[std::size_t(pos)] = std::int16_t(index);
}

void CStyledText::SetStyleAt(int pos, const CStyledTextStyle& style)
{
    const int index = FindOrAddStyle(style);
    CheckPosition(pos);
    m_styleIndex[std::size_t(pos)] = std::int16_t(index);
}

void CStyledText::GetCharAt(int pos, BYTE& ch, CStyledTextStyle& style) const
{
    CheckPosition(pos);
    ch = BYTE(m_bytes[std::size_t(pos)]);
    style = m_styles[std::size_t(m_styleIndex[std::size_t(pos)])];
}

void CStyledText::GetStyleAt(int pos, CStyledTextStyle& style) const
{
    CheckPosition(pos);
    style = m_styles[std::size_t(m_styleIndex[std::size_t(pos)])];
}

// The count is in bytes, so callers must pass whole characters to avoid splitting a double-byte
// one. Styles no longer used stay in the table, which keeps the other indexes valid.
void CStyledText::Delete(int pos, int count)
{
    CheckPosition(pos);
    // Compared by subtraction, since pos + count could overflow an int.
    if (count < 0 || count > GetLength() - pos)
        throw CInvalidArgException();
    m_bytes.erase(std::size_t(pos), std::size_t(count));
    m_styleIndex.erase(m_styleIndex.begin() + pos, m_styleIndex.begin() + pos + count);
}

// Swapping with empty temporaries gives the memory back, which clear() need not do.
void CStyledText::RemoveAll()
{
    std::vector<CStyledTextStyle>().swap(m_styles);
    StylesChanged();
    std::vector<std::int16_t>().swap(m_styleIndex);
    std::string().swap(m_bytes);
}

// Rebuilds the table through AppendChar, so styles the source no longer uses are dropped and equal
// ones are merged; the indexes may therefore differ from the source's.
void CStyledText::Copy(const CStyledText& other)
{
    if (this == &other) {
        // RemoveAll would empty the source as well, so copying a text onto itself goes through a
        // temporary.
        const CStyledText source(other);
        Copy(source);
        return;
    }
    RemoveAll();
    m_bytes.reserve(other.m_bytes.size());
    m_styleIndex.reserve(other.m_styleIndex.size());
    for (std::size_t i = 0; i < other.m_bytes.size(); ++i)
        AppendChar(BYTE(other.m_bytes[i]), other.m_styles[std::size_t(other.m_styleIndex[i])]);
}

bool CStyledText::IsEqual(const CStyledText&) const
{
    return false;
}

// The character set decides how the bytes are decoded, so taking the new font's would turn
// existing text into other characters.
void SetFontKeepingCharSet(CStyledTextStyle& style, const LOGFONTA& font)
{
    const BYTE charSet = style.font.lfCharSet;
    style.font = font;
    style.font.lfCharSet = charSet;
}

// Tries the style's own character set first, then another that holds the character, changing only
// the character set of the style used. If neither works it appends '?' and returns false, so the
// text grows either way.
bool CStyledText::AppendUnicode(char32_t ch, const CStyledTextStyle& style)
{
    if (ch < 0x80) {
        AppendChar(BYTE(ch), style);
        return true;
    }
    CStyledTextStyle held = style;
    std::string bytes = CodePageCharFromUnicode(ch, CharSetCodePage(style.font.lfCharSet));
    if (bytes.empty())
        if (const std::optional<BYTE> set = CharSetHolding(ch, style.font.lfCharSet)) {
            held.font.lfCharSet = *set;
            bytes = CodePageCharFromUnicode(ch, CharSetCodePage(*set));
        }
    if (bytes.empty()) {
        AppendChar('?', style);
        return false;
    }
    // Both bytes of a double-byte character get the same style, so they stay in one run and are
    // decoded together.
    for (const char b : bytes)
        AppendChar(BYTE(b), held);
    return true;
}

// Returns the characters replaced by '?', once each and in the order they were first met.
std::u32string CStyledText::AppendUtf8(std::string_view utf8, const CStyledTextStyle& style)
{
    std::u32string lost;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = NextUtf8Char(utf8, pos);
        if (!AppendUnicode(ch, style) && lost.find(ch) == std::u32string::npos)
            lost.push_back(ch);
    }
    return lost;
}

// Converts run by run, as the code page can change with the style. A negative end means the end of
// the text, and the range is cut to what exists.
std::string CStyledText::ToUtf8Text(int first, int end) const
{
    const int stop = end < 0 ? GetLength() : std::min(end, GetLength());
    std::string utf8;
    for (int pos = std::max(first, 0); pos < stop;) {
        const std::int16_t index = m_styleIndex[std::size_t(pos)];
        int runEnd = pos;
        while (runEnd < stop && m_styleIndex[std::size_t(runEnd)] == index)
            ++runEnd;
        utf8 += ToUtf8(std::string_view(m_bytes).substr(std::size_t(pos), std::size_t(runEnd - pos)),
                       CharSetCodePage(m_styles[std::size_t(index)].font.lfCharSet));
        pos = runEnd;
    }
    return utf8;
}

// Outside the text there is no style to ask, so the edition's character set stands in.
UINT CStyledText::CodePageAt(int pos) const
{
    if (pos < 0 || pos >= GetLength())
        return CharSetCodePage(EditionCharSet());
    return CharSetCodePage(m_styles[std::size_t(m_styleIndex[std::size_t(pos)])].font.lfCharSet);
}

int CStyledText::CharLengthAt(int pos) const
{
    return int(MbcsCharLength(m_bytes, std::size_t(pos), CodePageAt(pos)));
}

int CStyledText::GetNextPos(int pos) const
{
    if (pos < 0 || pos >= GetLength())
        return -1;
    return pos + CharLengthAt(pos);
}

int CStyledText::GetPrevPos(int pos) const
{
    if (pos <= 0)
        return -1;
    if (pos > GetLength())
        pos = GetLength();
    // Character boundaries are only certain from the start of the text.
    int start = 0;
    // Example: a single byte followed by a double-byte character. From position 3 the walk visits
    // 0 and 1, then reaches 3 and returns 1; from position 2, inside the character, it returns 1
    // as well.
    for (int next = 0; next < pos; next += CharLengthAt(next))
        start = next;
    return start;
}

// Returns the first boundary at or after limit, so the result can lie past it: with characters of
// 1 and 2 bytes, start 0 and limit 2 give 3.
int CStyledText::CharacterBoundaryFrom(int start, int limit) const
{
    // Character boundaries are only certain from a character's start.
    int next = start;
    while (next < limit)
        next += CharLengthAt(next);
    return next;
}

// Returns the next piece of one style on one line and moves pos past it; pos should be at a
// character's start. In "ab\ncd" of one style, calls from 0 give "ab" with endOfLine and pos 3,
// then "cd" without it and pos 5, then an empty run with pos -1. That last call still reports the
// final byte's style, which gives a caller a font even after the text has run out.
void CStyledText::GetRun(int& pos, std::string& run, CStyledTextStyle& style, bool& endOfLine, int limit) const
{
    run.clear();
    const int n = GetLength();
    if (pos < 0 || pos >= n) {
        style = n > 0 ? m_styles[std::size_t(m_styleIndex[std::size_t(n - 1)])] : CStyledTextStyle{};
        pos = -1;
        endOfLine = true;
        return;
    }
    const std::int16_t index = m_styleIndex[std::size_t(pos)];
    style = m_styles[std::size_t(index)];
    // The bytes up to a line feed, another style or the limit, copied at once.
    const int stop = std::min(n, limit);
    int end = pos;
    while (end < stop && m_bytes[std::size_t(end)] != '\n' && m_styleIndex[std::size_t(end)] == index)
        ++end;
    // The byte test is only a first sign, as a trail byte can have a lead byte's value; the walk
    // from pos settles it and takes the whole character even if that passes the limit.
    if (end == limit && end < n && end > pos &&
        IsDBCSLeadByteEx(CharSetCodePage(style.font.lfCharSet), BYTE(m_bytes[std::size_t(end - 1)])))
        end = CharacterBoundaryFrom(pos, end); // the limit parts a double-byte character
    run.assign(m_bytes, std::size_t(pos), std::size_t(end - pos));
    pos = end;
    endOfLine = pos < n && m_bytes[std::size_t(pos)] == '\n';
    // The line feed is stepped over but is not part of the run.
    if (endOfLine)
        ++pos;
}

// Kinds are 0 upper, 1 lower and 2 title; others do nothing. The last position is included, and a
// negative one means the end of the text. Title case turns "hELLO wORLD" into "Hello World".
void CStyledText::ChangeCase(int kind, int first, int last)
{
    if (kind < 0 || kind > 2 || m_bytes.empty())
        return;
    const int n = GetLength();
    const int from = first < 0 ? 0 : first;
    const int to = last < 0 || last >= n ? n - 1 : last;
    // The first character of the range counts as a word start, even when the range begins inside a
    // word.
    bool wordStart = true;
    for (int i = from; i <= to;) {
        const int length = CharLengthAt(i);
        char& c = m_bytes[std::size_t(i)];
        // Only single-byte characters are changed: the second byte of a double-byte one can have a
        // letter's value, and changing it would make another character.
        if (length == 1) {
            const bool upper = kind == 0 || (kind == 2 && wordStart);
            if (kind == 2 && IsWhite(BYTE(c))) {
                wordStart = true;
            } else {
                if (upper && c >= 'a' && c <= 'z')
                    c = char(c - 'a' + 'A');
                else if (!upper && c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
                wordStart = false;
            }
        } else {
            wordStart = false;
        }
        i += length;
    }
}

void CStyledText::ScaleFontSizes(int numerator, int denominator)
{
    if (denominator == 0)
        return;
    for (CStyledTextStyle& style : m_styles) {
        // Worked out in double so the product cannot overflow 32 bits. -16 by 3/2 gives -24; -1 by
        // 1/2 truncates to 0 and is set to 1, since a height of 0 asks Windows for a default size.
        const LONG height = TruncToInt32(double(numerator) * style.font.lfHeight / denominator);
        style.font.lfHeight = height == 0 ? 1 : height;
        // A font of a set character width keeps its proportions.
        if (style.font.lfWidth != 0) {
            // A width of 0 lets Windows choose one to suit the height, so it is left alone above,
            // and a scaled width must not become 0.
            const LONG width = TruncToInt32(double(numerator) * style.font.lfWidth / denominator);
            style.font.lfWidth = width == 0 ? 1 : width;
        }
    }
    // The heights are part of the hashed bytes, so the old slots no longer fit.
    StylesChanged();
}

void CStyledText::ResolvePaletteRefs(std::span<const PALETTEENTRY> palette)
{
    for (CStyledTextStyle& style : m_styles) {
        if ((style.color & 0x01000000u) == 0)
            continue;
        // The low byte is the index: 0x01000005 takes entry 5. An index past the palette's end
        // gives black, from the zeroed entry.
        const std::size_t index = style.color & 0xFF;
        const PALETTEENTRY entry = index < palette.size() ? palette[index] : PALETTEENTRY{};
        style.color = RGB(entry.peRed, entry.peGreen, entry.peBlue);
    }
    StylesChanged();
}

void CStyledText::ResolvePaletteRefs(const CPalette& palette)
{
    std::vector<PALETTEENTRY> entries(std::size_t(std::max(palette.GetEntryCount(), 0)));
    // Shrinks to the number of entries actually delivered, so later ones count as out of range.
    entries.resize(palette.GetPaletteEntries(0, UINT(entries.size()), entries.data()));
    ResolvePaletteRefs(entries);
}

// The record holds three counted arrays: styles, style indexes, then bytes. Unused styles are
// written too, so the indexes can be stored as they are.
void CStyledText::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_styles.size());
        for (const CStyledTextStyle& style : m_styles) {
            BYTE bytes[kStyleBytes];
            StyleToBytes(style, bytes);
            ar.Write(bytes, kStyleBytes);
        }
        ar.WriteCount(m_styleIndex.size());
        for (std::int16_t index : m_styleIndex)
            ar << index;
        ar.WriteCount(m_bytes.size());
        ar.Write(m_bytes.data(), m_bytes.size());
        return;
    }

    // Read into fresh arrays and take them only when they keep the invariants.
    const std::uint64_t styleCount = ar.ReadCount();
    // Comes before the array is sized from a count taken from the file.
    ar.RequireBytes(styleCount * kStyleBytes);
    std::vector<CStyledTextStyle> styles(styleCount);
    for (CStyledTextStyle& style : styles) {
        BYTE bytes[kStyleBytes];
        ar.Read(bytes, kStyleBytes);
        style = StyleFromBytes(bytes);
    }
    const std::uint64_t indexCount = ar.ReadCount();
    ar.RequireBytes(indexCount * 2);
    std::vector<std::int16_t> indexes(indexCount);
    for (std::int16_t& index : indexes) {
        ar >> index;
        // Other methods use these indexes on m_styles without checking, so a bad one has to be
        // refused here.
        if (index < 0 || std::size_t(index) >= styles.size())
            throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }
    const std::uint64_t byteCount = ar.ReadCount();
    // There must be one index for each byte, as positions are checked against one length and used
    // in both arrays.
    if (byteCount != indexes.size())
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    std::string bytes(byteCount, '\0');
    ar.Read(bytes.data(), bytes.size());
    // From here nothing more is read, so a record refused above leaves the old text whole.
    m_styles = std::move(styles);
    StylesChanged();
    m_styleIndex = std::move(indexes);
    m_bytes = std::move(bytes);
}
