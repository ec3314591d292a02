#pragma once

// The contents of a text shape: bytes, each with its own character style, in the code page of
// its style's font's character set. Lines are separated by line feeds (10); a double-byte character takes two
// bytes that carry the same style.

#include "platform/WinTypes.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/Object.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One character style: colour, then the font. Compared and stored byte for byte, so bytes
// after the face name's terminator count too.
struct CStyledTextStyle {
    COLORREF color; // RGB, or 0x01000000 plus a palette index in the low byte
    LOGFONTA font;

    friend bool operator==(const CStyledTextStyle& a, const CStyledTextStyle& b);
};
constexpr std::size_t kStyleBytes = 64;
static_assert(sizeof(CStyledTextStyle) == kStyleBytes, "a style is stored as 64 raw bytes");

// Gives the style another font but keeps its character set: its bytes are in that set's code
// page, whatever set the chosen font was made with.
void SetFontKeepingCharSet(CStyledTextStyle& style, const LOGFONTA& font);

// A style as it is stored: the colour, little-endian, then the font.
void StyleToBytes(const CStyledTextStyle& style, BYTE out[kStyleBytes]);
CStyledTextStyle StyleFromBytes(const BYTE in[kStyleBytes]);

class CStyledText : public CObject {
    ZANDREL_SERIAL(CStyledText, CObject, 1)
public:
    CStyledText() = default;
    ~CStyledText() override = default;

    // The first table entry equal to the style, appended when there is none.
    int FindOrAddStyle(const CStyledTextStyle& style);

    void AppendChar(BYTE ch, const CStyledTextStyle& style);
    // Appends a character from outside (a file of another code page, the clipboard) in the
    // style's character set or, where that set lacks it, in the style with a set that holds it.
    // False, with "?" appended, when no set holds it.
    bool AppendUnicode(char32_t ch, const CStyledTextStyle& style);
    // Appends UTF-8 text character by character as AppendUnicode does; the characters no set
    // holds, each once.
    std::u32string AppendUtf8(std::string_view utf8, const CStyledTextStyle& style);
    // A position beyond the end first pads with zero bytes in style 0.
    void InsertChar(int pos, BYTE ch, const CStyledTextStyle& style);
    void SetCharAt(int pos, BYTE ch, const CStyledTextStyle& style);
    void SetStyleAt(int pos, const CStyledTextStyle& style);
    void GetCharAt(int pos, BYTE& ch, CStyledTextStyle& style) const;
    void GetStyleAt(int pos, CStyledTextStyle& style) const;
    void Delete(int pos, int count);

    bool IsEmpty() const { return m_bytes.empty(); }
    void RemoveAll();
    // Replaces the contents by the other text's; the table keeps only the styles in use, in
    // order of first use.
    void Copy(const CStyledText& other);
    // Always false: an edited text is always treated as changed.
    bool IsEqual(const CStyledText& other) const;

    // 0, or -1 for an empty text.
    int GetStartPos() const { return m_bytes.empty() ? -1 : 0; }
    // The next character's position; the byte count after the last character; -1 past it.
    int GetNextPos(int pos) const;
    // The start of the character before pos; -1 at the start.
    int GetPrevPos(int pos) const;
    // The code page the byte at pos is in: its font's character set's.
    UINT CodePageAt(int pos) const;
    // The run of one style index and no line feed starting at pos; see the definition. With a
    // limit, the run ends at the first character boundary at or past it, so that a caller that
    // needs only the start of a long run does not copy the rest.
    void GetRun(int& pos, std::string& run, CStyledTextStyle& style, bool& endOfLine,
                int limit = std::numeric_limits<int>::max()) const;
    // 0 upper case, 1 lower case, 2 title case over first..last (ASCII letters only).
    void ChangeCase(int kind, int first, int last);
    // Every style's font height times numerator / denominator, truncated; 0 becomes 1.
    void ScaleFontSizes(int numerator, int denominator);
    // Palette references become the RGB colours of those entries (black past the palette).
    void ResolvePaletteRefs(std::span<const PALETTEENTRY> palette);
    void ResolvePaletteRefs(const CPalette& palette);

    // Three arrays, each a count and raw little-endian elements: the styles (64 bytes each),
    // the style indexes (int16) and the bytes. Reading refuses index and byte counts that
    // differ and indexes outside the style table.
    void Serialize(CArchive& ar) override;

    // The bytes from first up to end (-1: the end) as UTF-8, each run read in its own set.
    std::string ToUtf8Text(int first = 0, int end = -1) const;

    int GetLength() const { return int(m_bytes.size()); }
    const std::string& GetBytes() const { return m_bytes; }
    const std::vector<CStyledTextStyle>& GetStyles() const { return m_styles; }
    const std::vector<std::int16_t>& GetStyleIndexes() const { return m_styleIndex; }

private:
    void CheckPosition(int pos) const;
    // The first character boundary at or past limit, stepping from the character at start.
    int CharacterBoundaryFrom(int start, int limit) const;
    // Bytes of the character at pos (one past the end of the text: 0).
    int CharLengthAt(int pos) const;
    // Forgets the style look-up after the table changed in place.
    void StylesChanged();
    // The look-up's slot holding a style equal to this one, or the free slot where it belongs.
    std::int16_t& StyleSlot(const CStyledTextStyle& style);

    std::vector<CStyledTextStyle> m_styles;
    // The first m_lookupCount styles by the hash of their stored bytes: an open-addressed table
    // of indexes into m_styles (-1 free), at most half full, the first index of equal styles
    // kept; built only once the table is too long to search from the front.
    std::vector<std::int16_t> m_styleSlots;
    std::size_t m_lookupCount = 0;
    std::vector<std::int16_t> m_styleIndex;
    std::string m_bytes;
};
