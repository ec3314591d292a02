/*
 * Decodes bit-packed DWG values one after another from a range of the file's bytes. Raw reads
 * check their whole width with Need, then pull it through Bits, which has no bounds check of its
 * own; coded reads look at a short prefix and then call the raw ones. No marker shows where a
 * value starts, so fields must be read in exactly the stored order. The version given at
 * construction picks the layout of thickness, extrusion, colours and object types. Positions count
 * from the start of the file bytes, in sub-cursors too, so errors name a file byte.
 */
#include "exchange/dwg/DwgBitCursor.h"

#include "exchange/dwg/DwgStrings.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

std::uint64_t DwgHandleRef::Absolute(std::uint64_t reference) const
{
    switch (code) {
    case 0x6:
        return reference + 1;
    case 0x8:
        return reference - 1;
    case 0xA:
        return reference + value;
    case 0xC:
        return reference - value;
    default:
        return value;
    }
}

// A reversed range becomes an empty one at beginBit. This keeps m_begin <= m_pos <= m_end, which
// the unsigned subtractions in Need and BitsLeft depend on.
CDwgBitCursor::CDwgBitCursor(const std::uint8_t* file, std::uint64_t beginBit, std::uint64_t endBit,
                             DwgVersion version)
    : m_file(file), m_begin(beginBit), m_pos(beginBit), m_end(endBit < beginBit ? beginBit : endBit),
      m_version(version)
{
}

void CDwgBitCursor::Need(std::uint64_t bits) const
{
    // Compares with the remainder instead of adding to m_pos, so a huge bits value cannot wrap
    // around and pass.
    if (bits > m_end - m_pos)
        ThrowDwgDamaged(m_pos / 8);
}

// Takes what the current byte still has, then goes on with the next. Eight bits from offset 6 are
// the low 2 bits of one byte and the high 6 of the next, joined most significant first. Callers
// must have called Need for the full count.
std::uint64_t CDwgBitCursor::Bits(int count)
{
    std::uint64_t value = 0;
    while (count > 0) {
        const unsigned offset = static_cast<unsigned>(m_pos & 7);
        const int take = std::min(count, static_cast<int>(8 - offset));
        const unsigned byte = m_file[m_pos >> 3];
        const unsigned chunk = (byte >> (8 - offset - take)) & ((1u << take) - 1);
        value = (value << take) | chunk;
        m_pos += static_cast<unsigned>(take);
        count -= take;
    }
    return value;
}

void CDwgBitCursor::Seek(std::uint64_t bit)
{
    if (bit < m_begin || bit > m_end)
        ThrowDwgDamaged(bit / 8);
    m_pos = bit;
}

void CDwgBitCursor::AlignToByte()
{
    // The outer mask makes an aligned position skip 0 bits, not 8; from bit 13 the rest is 3,
    // which leads to 16.
    const std::uint64_t rest = (8 - (m_pos & 7)) & 7;
    Need(rest);
    m_pos += rest;
}

// The new cursor starts at the current position, and this one does not move. A string stream set
// by ReadTextsFrom is not passed on, so T() on the result reads inline until it is given one.
CDwgBitCursor CDwgBitCursor::Sub(std::uint64_t endBit) const
{
    if (endBit < m_pos || endBit > m_end)
        ThrowDwgDamaged(m_pos / 8);
    return CDwgBitCursor(m_file, m_pos, endBit, m_version);
}

bool CDwgBitCursor::B()
{
    Need(1);
    return Bits(1) != 0;
}

int CDwgBitCursor::BB()
{
    Need(2);
    return static_cast<int>(Bits(2));
}

int CDwgBitCursor::ThreeB()
{
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        const bool bit = B();
        value = (value << 1) | (bit ? 1 : 0);
        if (!bit)
            break;
    }
    return value;
}

std::uint8_t CDwgBitCursor::RC()
{
    Need(8);
    return static_cast<std::uint8_t>(Bits(8));
}

std::int16_t CDwgBitCursor::RS()
{
    Need(16);
    const auto lo = static_cast<std::uint16_t>(Bits(8));
    const auto hi = static_cast<std::uint16_t>(Bits(8));
    return static_cast<std::int16_t>(lo | (hi << 8));
}

std::int32_t CDwgBitCursor::RL()
{
    Need(32);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(Bits(8)) << (8 * i);
    return static_cast<std::int32_t>(value);
}

double CDwgBitCursor::RD()
{
    Need(64);
    std::uint64_t raw = 0;
    for (int i = 0; i < 8; ++i)
        raw |= Bits(8) << (8 * i);
    return std::bit_cast<double>(raw);
}

DwgPoint2 CDwgBitCursor::TwoRD()
{
    Need(128);
    const double x = RD();
    return {x, RD()};
}

std::int16_t CDwgBitCursor::BS()
{
    switch (BB()) {
    case 0:
        return RS();
    case 1:
        return RC();
    case 2:
        return 0;
    default:
        return 256;
    }
}

std::int32_t CDwgBitCursor::BL()
{
    const std::uint64_t start = m_pos;
    switch (BB()) {
    case 0:
        return RL();
    case 1:
        return RC();
    case 2:
        return 0;
    default:
        // The fourth code is not used: the file is damaged here.
        ThrowDwgDamaged(start / 8);
    }
}

std::uint64_t CDwgBitCursor::BLL()
{
    // Three plain bits count the bytes (the R2013 header's first value shows it: three zero
    // bits before the next value, where a bit triplet would take one).
    Need(3);
    const int count = static_cast<int>(Bits(3));
    Need(static_cast<std::uint64_t>(count) * 8);
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= Bits(8) << (8 * i);
    return value;
}

double CDwgBitCursor::BD()
{
    const std::uint64_t start = m_pos;
    switch (BB()) {
    case 0:
        return RD();
    case 1:
        return 1.0;
    case 2:
        return 0.0;
    default:
        ThrowDwgDamaged(start / 8);
    }
}

DwgPoint2 CDwgBitCursor::TwoBD()
{
    const double x = BD();
    return {x, BD()};
}

DwgPoint3 CDwgBitCursor::ThreeBD()
{
    const double x = BD();
    const double y = BD();
    return {x, y, BD()};
}

// Code 0 keeps the default, 1 replaces its low four bytes, 2 its low six, and 3 reads a whole
// double.
double CDwgBitCursor::DD(double defaultValue)
{
    const int code = BB();
    if (code == 0)
        return defaultValue;
    if (code == 3)
        return RD();
    std::uint8_t bytes[8];
    std::memcpy(bytes, &defaultValue, 8);
    if (code == 1) {
        Need(32);
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(Bits(8));
    } else {
        // The file holds bytes 4 and 5 ahead of bytes 0 to 3. Bytes 6 and 7, with the sign, the
        // exponent and the top mantissa bits, stay those of the default.
        Need(48);
        bytes[4] = static_cast<std::uint8_t>(Bits(8));
        bytes[5] = static_cast<std::uint8_t>(Bits(8));
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(Bits(8));
    }
    double value;
    std::memcpy(&value, bytes, 8);
    return value;
}

double CDwgBitCursor::BT()
{
    if (m_version < DwgVersion::R2000)
        return BD();
    return B() ? 0.0 : BD();
}

DwgPoint3 CDwgBitCursor::BE()
{
    if (m_version < DwgVersion::R2000)
        return ThreeBD();
    if (B())
        return {0, 0, 1};
    return ThreeBD();
}

// Seven bits per byte, lowest group first, with 0x80 meaning that another byte follows: 0xAC 0x02
// gives 0x2C + (2 << 7) = 300. A ninth byte that still has 0x80 set is an error.
std::uint64_t CDwgBitCursor::UMC()
{
    const std::uint64_t start = m_pos;
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        const std::uint8_t byte = RC();
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80))
            return value;
    }
    ThrowDwgDamaged(start / 8);
}

std::int64_t CDwgBitCursor::MC()
{
    const std::uint64_t start = m_pos;
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        const std::uint8_t byte = RC();
        if (!(byte & 0x80)) {
            // The last byte gives up 0x40 to the sign and keeps six value bits: 0x85 0x41 is 5 +
            // (1 << 7) = 133, negated to -133.
            value |= static_cast<std::uint64_t>(byte & 0x3F) << (7 * i);
            const auto magnitude = static_cast<std::int64_t>(value);
            return (byte & 0x40) ? -magnitude : magnitude;
        }
        value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    }
    ThrowDwgDamaged(start / 8);
}

std::uint32_t CDwgBitCursor::MS()
{
    const std::uint64_t start = m_pos;
    std::uint32_t value = 0;
    for (int i = 0; i < 2; ++i) {
        const auto word = static_cast<std::uint16_t>(RS());
        value |= static_cast<std::uint32_t>(word & 0x7FFF) << (15 * i);
        if (!(word & 0x8000))
            return value;
    }
    ThrowDwgDamaged(start / 8);
}

DwgHandleRef CDwgBitCursor::H()
{
    const std::uint64_t start = m_pos;
    Need(8);
    DwgHandleRef ref;
    ref.code = static_cast<int>(Bits(4));
    const int count = static_cast<int>(Bits(4));
    if (count > 8) {
        // Puts the cursor back on the start of the reference, so a caller that catches the error
        // finds the position unmoved.
        m_pos = start;
        ThrowDwgDamaged(start / 8);
    }
    Need(static_cast<std::uint64_t>(count) * 8);
    // Handle bytes come highest first, unlike the raw numbers; a count of 0 leaves value at 0.
    for (int i = 0; i < count; ++i)
        ref.value = (ref.value << 8) | Bits(8);
    return ref;
}

std::string CDwgBitCursor::Bytes(std::uint64_t count)
{
    // Checked before the string is allocated, so a damaged count cannot ask for more memory than
    // the range has bytes. Dividing BitsLeft avoids an overflow in count * 8.
    if (count > BitsLeft() / 8)
        ThrowDwgDamaged(m_pos / 8);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    for (auto& c : bytes)
        c = static_cast<char>(Bits(8));
    return bytes;
}

std::string CDwgBitCursor::T()
{
    // An empty stream has no count to read, and TU would throw on it. Otherwise TU advances the
    // stream's cursor while this one stays where it is.
    if (m_texts != nullptr)
        return m_texts->m_begin == m_texts->m_end ? std::string() : m_texts->TU();
    const auto length = static_cast<std::uint16_t>(BS());
    std::string text = Bytes(length);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

std::string CDwgBitCursor::TU()
{
    return Utf16(static_cast<std::uint16_t>(BS()));
}

std::string CDwgBitCursor::Utf16(std::uint16_t count)
{
    if (count > BitsLeft() / 16)
        ThrowDwgDamaged(m_pos / 8);
    std::u16string units(count, u'\0');
    for (auto& unit : units)
        unit = static_cast<char16_t>(Bits(8) | (Bits(8) << 8));
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    // An unpaired surrogate becomes U+FFFD there.
    return FromUtf16(units, CP_UTF8);
}

DwgColor CDwgBitCursor::CMC()
{
    DwgColor color;
    color.index = BS();
    if (m_version < DwgVersion::R2004)
        return color;
    color.rgb = static_cast<std::uint32_t>(BL());
    color.flags = RC();
    // The index moved into the RGB value: its high byte tells how to read the rest.
    switch (color.rgb >> 24) {
    case 0xC0:
        color.index = 256; // by layer
        break;
    case 0xC1:
        color.index = 0; // by block
        break;
    case 0xC3:
        color.index = static_cast<int>(color.rgb & 0xFF);
        break;
    default:
        break;
    }
    if (color.flags & 1)
        color.name = T();
    if (color.flags & 2)
        color.bookName = T();
    return color;
}

DwgColor CDwgBitCursor::ENC()
{
    if (m_version < DwgVersion::R2004)
        return CMC();
    DwgColor color;
    const auto value = static_cast<std::uint16_t>(BS());
    color.index = value & 0x1FF;
    // These are the high bits of the short that also holds the index, whereas CMC reads flags from
    // a byte of its own, where bits 1 and 2 announce names. 0x8007 gives index 7 with an RGB value
    // to follow.
    color.flags = value & (kDwgColorRgb | kDwgColorBook | kDwgColorTransparency);
    // A colour-book colour keeps its RGB in the object the handle names.
    if ((color.flags & kDwgColorRgb) && !(color.flags & kDwgColorBook))
        color.rgb = static_cast<std::uint32_t>(BL());
    // The transparency is not kept, but its bits must be consumed or the next value would be read
    // from the wrong place.
    if (color.flags & kDwgColorTransparency)
        (void)BL();
    return color;
}

int CDwgBitCursor::OT()
{
    if (m_version < DwgVersion::R2010)
        return static_cast<std::uint16_t>(BS());
    switch (BB()) {
    case 0:
        return RC();
    case 1:
        return RC() + 0x1F0;
    default:
        return static_cast<std::uint16_t>(RS());
    }
}

DwgBitRange DwgStringStream(const std::uint8_t* file, std::uint64_t beginBit, std::uint64_t endBit,
                            DwgVersion version)
{
    if (endBit <= beginBit)
        ThrowDwgDamaged(beginBit / 8);
    // The stream is found from the back. In the bits [0, 1000) the flag is bit 999, the size short
    // takes bits 983 to 998, and a size of 160 gives the stream [823, 983).
    CDwgBitCursor flag(file, endBit - 1, endBit, version);
    if (!flag.B())
        return {endBit - 1, endBit - 1};
    std::uint64_t end = endBit - 1;
    auto readShort = [&] {
        if (end - beginBit < 16)
            ThrowDwgDamaged(beginBit / 8);
        end -= 16;
        CDwgBitCursor at(file, end, end + 16, version);
        return static_cast<std::uint16_t>(at.RS());
    };
    std::uint64_t size = readShort();
    // The short next to the flag has the low 15 bits. Reading the second one moves end down again,
    // so the stream then ends below both.
    if (size & 0x8000)
        size = (size & 0x7FFF) | (std::uint64_t{readShort()} << 15);
    if (size > end - beginBit)
        ThrowDwgDamaged(beginBit / 8);
    return {end - size, end};
}
