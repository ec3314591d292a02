/*
 * Walks a buffer from front to back and reverses its fields in place, turning little-endian values
 * into big-endian ones or back. Every step advances through Claim, which throws instead of passing
 * the end, and the calls chain so that a layout reads as a sequence of fields. The header maps
 * drive the same calls from tables. Counted strings are converted through a character table, in
 * place when read and into a caller's field when written.
 */
#include "shapes/records/SwapCursor.h"

#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <array>

std::uint8_t* CSwapCursor::Claim(std::size_t bytes)
{
    // The position never exceeds the size, so the subtraction cannot wrap. A claim that fails
    // leaves the position where it was.
    if (bytes > m_size - m_position)
        throw CArchiveException(CArchiveException::endOfFile);
    std::uint8_t* at = m_data + m_position;
    m_position += bytes;
    return at;
}

CSwapCursor& CSwapCursor::Reverse(std::size_t unit, std::size_t n)
{
    // Dividing avoids an overflow of unit * n for a huge count. With 10 bytes left and units of 4,
    // two pass and three throw.
    if (n > (m_size - m_position) / unit)
        throw CArchiveException(CArchiveException::endOfFile);
    std::uint8_t* at = Claim(unit * n);
    // The bytes are already claimed, so the position advances the same way in both modes.
    if (m_keepOrder)
        return *this;
    for (std::size_t i = 0; i < n; ++i, at += unit)
        std::reverse(at, at + unit);
    return *this;
}

CSwapCursor& CSwapCursor::SwapShorts(std::size_t n)
{
    return Reverse(2, n);
}

CSwapCursor& CSwapCursor::SwapLongs(std::size_t n)
{
    return Reverse(4, n);
}

CSwapCursor& CSwapCursor::SwapPoints(std::size_t n)
{
    // Reversing all eight bytes as one unit turns each coordinate and also exchanges them: x, y
    // becomes y, x.
    return Reverse(8, n);
}

CSwapCursor& CSwapCursor::SwapPointsAfterShort(std::size_t n)
{
    // Tests all entries before turning the first, so a count that is too large changes nothing.
    if (n > (m_size - m_position) / 10)
        throw CArchiveException(CArchiveException::endOfFile);
    for (std::size_t i = 0; i < n; ++i)
        Skip(2).SwapPoints(1);
    return *this;
}

CSwapCursor& CSwapCursor::SwapShapeHeader()
{
    // The fields below add up to 40 bytes; checking them together keeps a short record from being
    // half turned.
    if (GetRemaining() < 40)
        throw CArchiveException(CArchiveException::endOfFile);
    return SwapLongs(1)
        .SwapShorts(1)
        .SwapLongs(3)
        .SwapShorts(1)
        .Skip(2)
        .SwapShorts(2)
        .SwapPoints(1)
        .SwapShorts(1)
        .SwapLongs(1);
}

CSwapCursor& CSwapCursor::SwapZ55ShapeHeader()
{
    if (GetRemaining() < 42)
        throw CArchiveException(CArchiveException::endOfFile);
    // Differs from SwapShapeHeader by one more short before the point, which moves the point from
    // offset 26 to 28.
    return SwapLongs(1)
        .SwapShorts(1)
        .SwapLongs(3)
        .SwapShorts(1)
        .Skip(2)
        .SwapShorts(3)
        .SwapPoints(1)
        .SwapShorts(1)
        .SwapLongs(1);
}

namespace {

// One span of the header map: count units of unit bytes each reversed; unit 1 = as is.
struct HeaderSpan {
    std::uint8_t unit;
    std::uint8_t count;
};

// Follows PutDimFormat: the type, six single bytes, four words and three longs, 2 + 6 + 8 + 12 =
// 28 bytes.
constexpr HeaderSpan kDimFormatSpans[] = {{2, 1}, {1, 6}, {2, 4}, {4, 3}};

constexpr HeaderSpan kHeaderHead[] =
    {
        {4, 1}, {2, 6}, {4, 4}, {2, 3},  {1, 2}, {2, 3},  {4, 2}, {2, 5}, {1, 6},
        {2, 3}, {1, 2}, {4, 2}, {2, 1},  {1, 2}, {2, 19}, {4, 2}, {2, 1}, {4, 2},
        {2, 4}, {4, 1}, {2, 3}, {4, 10}, {2, 1}, {4, 10}, // to 246, then six dimension-format groups of 28
                                                          // bytes
};

// Starts at 246 + 6 x 28 = 414 and covers 90 bytes, so the whole map is 504 long.
constexpr HeaderSpan kHeaderTail[] = {
    {8, 1}, {2, 4}, {1, 2}, {2, 4}, {1, 2}, {2, 1}, {1, 2}, {2, 5}, {4, 1}, {2, 1}, {1, 4},
    {2, 2}, {8, 1}, {1, 4}, {2, 1}, {1, 2}, {2, 1}, {1, 2}, {4, 1}, {1, 2}, {4, 2},
};

constexpr std::size_t SpanBytes(std::span<const HeaderSpan> spans)
{
    std::size_t bytes = 0;
    for (const HeaderSpan& s : spans)
        bytes += std::size_t(s.unit) * s.count;
    return bytes;
}

// The assertions check totals only: two spans in the wrong order would still compile and turn the
// wrong bytes.
static_assert(SpanBytes(kHeaderHead) == 246 && SpanBytes(kDimFormatSpans) == 28);
static_assert(SpanBytes(kHeaderHead) + 6 * SpanBytes(kDimFormatSpans) + SpanBytes(kHeaderTail) ==
              CSwapCursor::kQvdHeaderMapLength);

void ApplySpans(CSwapCursor& cursor, std::span<const HeaderSpan> spans)
{
    for (const HeaderSpan& s : spans) {
        switch (s.unit) {
        case 1:
            cursor.Skip(s.count);
            break;
        case 2:
            cursor.SwapShorts(s.count);
            break;
        case 4:
            cursor.SwapLongs(s.count);
            break;
        default:
            // Unit 8, a point; the tables hold no other unit that gets here.
            cursor.SwapPoints(s.count);
            break;
        }
    }
}

} // namespace

CSwapCursor& CSwapCursor::SwapQvdHeader()
{
    if (GetRemaining() < kQvdHeaderMapLength)
        throw CArchiveException(CArchiveException::endOfFile);
    ApplySpans(*this, kHeaderHead);
    for (int group = 0; group < 6; ++group)
        ApplySpans(*this, kDimFormatSpans);
    ApplySpans(*this, kHeaderTail);
    return *this;
}

CSwapCursor& CSwapCursor::SwapTriples(std::size_t n)
{
    if (n > GetRemaining() / 3)
        throw CArchiveException(CArchiveException::endOfFile);
    std::uint8_t* at = Claim(3 * n);
    // Exchanging the outer bytes reverses a triple, as the middle one stays: 01 02 03 becomes 03
    // 02 01.
    for (std::size_t i = 0; i < n; ++i, at += 3)
        std::swap(at[0], at[2]);
    return *this;
}

CSwapCursor& CSwapCursor::Skip(std::size_t n)
{
    Claim(n);
    return *this;
}

std::int16_t CSwapCursor::TakeShort()
{
    // The address is noted before the swap moves the position. Once turned, the bytes are low byte
    // first, so 01 02 in the file reads as 0x0102, and they stay turned in the buffer.
    const std::uint8_t* at = m_data + m_position;
    SwapShorts(1);
    return ReadLittleSigned16(at);
}

std::int32_t CSwapCursor::TakeLong()
{
    const std::uint8_t* at = m_data + m_position;
    SwapLongs(1);
    return ReadLittleSigned32(at);
}

std::string_view CSwapCursor::TakeCountedString(std::size_t size, CharTable table)
{
    // Size 0 means a string with no fixed field, which still needs its length byte.
    const std::size_t field = size != 0 ? size : 1;
    if (GetRemaining() < field)
        throw CArchiveException(CArchiveException::endOfFile);
    std::uint8_t* at = m_data + m_position;
    std::size_t n = at[0];
    // A length byte larger than its field is cut: 9 in a 4-byte field becomes 3.
    n = std::min(n, GetRemaining() - 1);
    if (size != 0)
        n = std::min(n, size - 1);
    // Moving the characters down over the length byte frees room for the terminator inside the
    // field. The loop must run forwards, since each read is one ahead of its write. The returned
    // view points into this buffer.
    for (std::size_t i = 0; i < n; ++i)
        at[i] = table(at[i + 1]);
    at[n] = 0;
    // A fixed field is passed whole, however short its string.
    Skip(size != 0 ? size : 1 + n);
    return {reinterpret_cast<const char*>(at), n};
}

int PutCountedString(std::string_view text, std::span<std::uint8_t> field, CharTable table)
{
    if (field.empty())
        return 0;
    // One byte is kept for the length, which cannot express more than 255.
    const std::size_t room = std::min<std::size_t>(field.size() - 1, 255);
    const std::size_t chars = MbcsPrefixLength(text, room);
    field[0] = std::uint8_t(chars);
    for (std::size_t i = 0; i < chars; ++i)
        field[1 + i] = table(static_cast<std::uint8_t>(text[i]));
    // Clears the rest so that old contents do not remain: three characters in a 6-byte field leave
    // two zeros.
    std::fill(field.begin() + 1 + std::ptrdiff_t(chars), field.end(), std::uint8_t(0));
    return int(chars);
}
