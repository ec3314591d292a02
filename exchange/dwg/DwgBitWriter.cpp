/*
 * Packs values into a growing byte buffer in the forms the cursor reads back. Coded values test
 * for their short forms first and fall back to the raw form, and the bits are added by Bits or,
 * for whole bytes on a byte boundary, copied by RawBytes. m_bits counts the bits written; m_bytes
 * has just enough bytes for them, with zeros in the unused places, which AlignToByte builds on.
 * FrameDwgObject joins two finished writers, one with data and one with handle references, into a
 * stored object with its size and check sum.
 */
#include "exchange/dwg/DwgBitWriter.h"

#include "exchange/dwg/DwgCrc.h"

#include <bit>
#include <cstring>
#include <stdexcept>

void CDwgBitWriter::Bits(std::uint64_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        // A multiple of 8 means that the last byte is full or that none exists yet. The new byte
        // starts as zero, so only the 1 bits need setting.
        if (m_bits % 8 == 0)
            m_bytes.push_back(0);
        if ((value >> i) & 1)
            m_bytes.back() |= static_cast<std::uint8_t>(0x80 >> (m_bits % 8));
        ++m_bits;
    }
}

void CDwgBitWriter::ThreeB(int v)
{
    // Bits up to the first 0, at most three: only 0 ("0"), 2 ("10"), 6 ("110") and 7 ("111").
    switch (v) {
    case 0:
        Bits(0, 1);
        break;
    case 2:
        Bits(2, 2);
        break;
    case 6:
        Bits(6, 3);
        break;
    case 7:
        Bits(7, 3);
        break;
    default:
        throw std::invalid_argument("no 3B code for this value");
    }
}

void CDwgBitWriter::BS(std::int16_t v)
{
    if (v == 0)
        BB(2);
    else if (v == 256)
        BB(3);
    else if (v > 0 && v < 256) {
        BB(1);
        RC(static_cast<std::uint8_t>(v));
    } else {
        // Negative numbers end up here too, because the reader takes the one-byte form as 0 to
        // 255.
        BB(0);
        RS(static_cast<std::uint16_t>(v));
    }
}

void CDwgBitWriter::BL(std::int32_t v)
{
    if (v == 0)
        BB(2);
    else if (v > 0 && v < 256) {
        BB(1);
        RC(static_cast<std::uint8_t>(v));
    } else {
        BB(0);
        RL(static_cast<std::uint32_t>(v));
    }
}

void CDwgBitWriter::BLL(std::uint64_t v)
{
    int needed = 0;
    for (std::uint64_t rest = v; rest != 0; rest >>= 8)
        ++needed;
    // The byte count is three plain bits, so at most 7 bytes.
    if (needed > 7)
        throw std::length_error("BLL value too large");
    // The bytes follow the count lowest first: 0x1234 becomes 010, 0x34, 0x12, and 0 is three zero
    // bits alone.
    Bits(static_cast<std::uint64_t>(needed), 3);
    for (int i = 0; i < needed; ++i)
        RC(static_cast<std::uint8_t>(v >> (8 * i)));
}

void CDwgBitWriter::BD(double v)
{
    // Bit patterns, not values: -0.0 needs its sign.
    const auto raw = std::bit_cast<std::uint64_t>(v);
    if (raw == std::bit_cast<std::uint64_t>(0.0))
        BB(2);
    else if (raw == std::bit_cast<std::uint64_t>(1.0))
        BB(1);
    else {
        BB(0);
        RD(v);
    }
}

void CDwgBitWriter::TwoBD(const DwgPoint2& p)
{
    BD(p.x);
    BD(p.y);
}

void CDwgBitWriter::ThreeBD(const DwgPoint3& p)
{
    BD(p.x);
    BD(p.y);
    BD(p.z);
}

void CDwgBitWriter::RS(std::uint16_t v)
{
    RC(static_cast<std::uint8_t>(v));
    RC(static_cast<std::uint8_t>(v >> 8));
}

void CDwgBitWriter::RL(std::uint32_t v)
{
    RS(static_cast<std::uint16_t>(v));
    RS(static_cast<std::uint16_t>(v >> 16));
}

void CDwgBitWriter::RD(double v)
{
    const auto raw = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        RC(static_cast<std::uint8_t>(raw >> (8 * i)));
}

void CDwgBitWriter::TwoRD(const DwgPoint2& p)
{
    RD(p.x);
    RD(p.y);
}

// Tries the shortest form first: 2 bits for equal doubles, 34 when the upper four bytes match, 50
// when only the upper two do, else 66. With default 1.0, the value 1.03125 differs in byte 5 and
// takes the 50-bit form. The byte numbers count from the low end, as in little-endian memory.
void CDwgBitWriter::DD(double v, double defaultValue)
{
    std::uint8_t value[8], base[8];
    std::memcpy(value, &v, 8);
    std::memcpy(base, &defaultValue, 8);
    if (std::memcmp(value, base, 8) == 0) {
        BB(0);
    } else if (std::memcmp(value + 4, base + 4, 4) == 0) {
        BB(1);
        for (int i = 0; i < 4; ++i)
            RC(value[i]);
    } else if (std::memcmp(value + 6, base + 6, 2) == 0) {
        BB(2);
        RC(value[4]);
        RC(value[5]);
        for (int i = 0; i < 4; ++i)
            RC(value[i]);
    } else {
        BB(3);
        RD(v);
    }
}

void CDwgBitWriter::BT(double thickness)
{
    if (m_version < DwgVersion::R2000) {
        BD(thickness);
        return;
    }
    // Compares bits, so -0.0 does not count as zero and goes out as a full BD.
    const bool zero = std::bit_cast<std::uint64_t>(thickness) == 0;
    B(zero);
    if (!zero)
        BD(thickness);
}

void CDwgBitWriter::BE(const DwgPoint3& extrusion)
{
    if (m_version < DwgVersion::R2000) {
        ThreeBD(extrusion);
        return;
    }
    const bool up = extrusion.x == 0 && extrusion.y == 0 && extrusion.z == 1;
    B(up);
    if (!up)
        ThreeBD(extrusion);
}

// The sign takes 0x40 of the last byte, so 64 already needs two bytes, 0xC0 0x00, and -133 becomes
// 0x85 0x41.
void CDwgBitWriter::MC(std::int64_t v)
{
    const bool negative = v < 0;
    std::uint64_t rest = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    // Groups of 7 bits while more than 6 remain; the last byte has 6 value bits and the sign.
    while (rest >= 0x40) {
        RC(static_cast<std::uint8_t>(0x80 | (rest & 0x7F)));
        rest >>= 7;
    }
    RC(static_cast<std::uint8_t>(rest | (negative ? 0x40 : 0)));
}

void CDwgBitWriter::UMC(std::uint64_t v)
{
    while (v >= 0x80) {
        RC(static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
        v >>= 7;
    }
    RC(static_cast<std::uint8_t>(v));
}

void CDwgBitWriter::MS(std::uint32_t v)
{
    if (v >= (1u << 30))
        throw std::length_error("DWG object too large");
    // The low 15 bits go first, marked with 0x8000: 0x12345 becomes 0xA345, 0x0002. The limit
    // above leaves at most 15 bits for the last short, so it never carries the mark.
    if (v >= 0x8000) {
        RS(static_cast<std::uint16_t>(0x8000 | (v & 0x7FFF)));
        v >>= 15;
    }
    RS(static_cast<std::uint16_t>(v));
}

// Counts the bytes up to the highest non-zero one and writes them highest first: code 5 with 0x1A2
// gives 0x52 0x01 0xA2. Value 0 has a count of 0 and no bytes. Only the low four bits of code are
// stored.
void CDwgBitWriter::H(int code, std::uint64_t value)
{
    int count = 0;
    for (std::uint64_t rest = value; rest != 0; rest >>= 8)
        ++count;
    Bits(static_cast<std::uint64_t>(code), 4);
    Bits(static_cast<std::uint64_t>(count), 4);
    for (int i = count - 1; i >= 0; --i)
        RC(static_cast<std::uint8_t>(value >> (8 * i)));
}

void CDwgBitWriter::T(std::string_view text)
{
    if (text.size() > 0x7FFF)
        throw std::length_error("DWG text too long");
    BS(static_cast<std::int16_t>(text.size()));
    RawBytes(text);
}

void CDwgBitWriter::CMC(const DwgColor& color)
{
    BS(static_cast<std::int16_t>(color.index));
    if (m_version < DwgVersion::R2004)
        return;
    BL(static_cast<std::int32_t>(color.rgb));
    RC(static_cast<std::uint8_t>(color.flags));
    if (color.flags & 1)
        T(color.name);
    if (color.flags & 2)
        T(color.bookName);
}

void CDwgBitWriter::OT(int type)
{
    if (m_version < DwgVersion::R2010) {
        BS(static_cast<std::int16_t>(type));
        return;
    }
    if (type >= 0 && type < 0x100) {
        BB(0);
        RC(static_cast<std::uint8_t>(type));
    } else if (type >= 0x1F0 && type < 0x2F0) {
        // The offset type must fit one byte, hence the end at 0x2F0; type 500 is written as 01 and
        // the byte 4.
        BB(1);
        RC(static_cast<std::uint8_t>(type - 0x1F0));
    } else {
        BB(2);
        RS(static_cast<std::uint16_t>(type));
    }
}

void CDwgBitWriter::RawBytes(const std::uint8_t* data, std::size_t count)
{
    // On a byte boundary the bytes are copied whole, and m_bits has to be raised here because Bits
    // is not involved.
    if (m_bits % 8 == 0) {
        m_bytes.insert(m_bytes.end(), data, data + count);
        m_bits += count * 8;
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        RC(data[i]);
}

void CDwgBitWriter::RawBytes(std::string_view bytes)
{
    RawBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void CDwgBitWriter::Append(const CDwgBitWriter& other)
{
    // Whole bytes go first, then only the used high bits of the last one, so the other writer's
    // padding is left out. With 13 bits that is one byte, then the second byte shifted right by 3.
    const std::uint64_t whole = other.m_bits / 8;
    RawBytes(other.m_bytes.data(), static_cast<std::size_t>(whole));
    const int rest = static_cast<int>(other.m_bits % 8);
    if (rest != 0)
        Bits(static_cast<std::uint64_t>(other.m_bytes.back() >> (8 - rest)), rest);
}

// Works bit by bit since the field may start inside a byte. Bit i of the field belongs to
// little-endian byte i / 8, highest bit first: i = 0 takes bit 7 of v, i = 8 takes bit 15. The 32
// bits must exist already; the buffer does not grow.
void CDwgBitWriter::PatchRL(std::uint64_t bit, std::uint32_t v)
{
    for (int i = 0; i < 32; ++i) {
        const std::uint64_t at = bit + static_cast<std::uint64_t>(i);
        const int byteIndex = i / 8;
        const int bitInByte = 7 - i % 8;
        const bool set = ((v >> (8 * byteIndex + bitInByte)) & 1) != 0;
        std::uint8_t& target = m_bytes[static_cast<std::size_t>(at / 8)];
        const auto mask = static_cast<std::uint8_t>(0x80 >> (at % 8));
        target = set ? static_cast<std::uint8_t>(target | mask) : static_cast<std::uint8_t>(target & ~mask);
    }
}

std::vector<std::uint8_t> FrameDwgObject(int type, std::uint64_t handle, bool entity,
                                         const CDwgBitWriter& data, const CDwgBitWriter& handles)
{
    const DwgVersion version = data.Version();
    CDwgBitWriter object(version);
    object.OT(type);
    std::uint64_t sizeAt = 0;
    if (version >= DwgVersion::R2000) {
        // The size is known only once the data is in, so a zero holds its place and the position
        // is kept for PatchRL. Before R2000 the field comes later, after the handle and the flags.
        sizeAt = object.BitCount();
        object.RL(0);
    }
    object.H(0, handle);
    object.BS(0); // no extended data
    if (entity)
        object.B(false); // no graphic
    if (version < DwgVersion::R2000) {
        sizeAt = object.BitCount();
        object.RL(0);
    }
    object.Append(data);
    // The data's size counts from the type up to the handle references.
    object.PatchRL(sizeAt, static_cast<std::uint32_t>(object.BitCount()));
    // Appended after the patch, so the size does not include the references, and before the
    // alignment, so no padding parts them from the data.
    object.Append(handles);
    object.AlignToByte();

    CDwgBitWriter framed(version);
    // Counts the object's bytes without this size or the check sum. MS writes whole shorts, so the
    // copy after it starts on a byte boundary.
    framed.MS(static_cast<std::uint32_t>(object.Bytes().size()));
    framed.RawBytes(object.Bytes().data(), object.Bytes().size());
    std::vector<std::uint8_t> out = framed.Bytes();
    // Computed before its own two bytes are added, which then follow low byte first.
    const std::uint16_t crc = DwgCrc16(kDwgCrcSeed, out.data(), out.size());
    out.push_back(static_cast<std::uint8_t>(crc));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    return out;
}
