#pragma once

// Writing the bit-coded values of DWG files: the inverse of CDwgBitCursor. Bits go most
// significant first within each byte; multi-byte raw values are little-endian. Each value takes
// the shortest form its code allows, so that the same values always give the same bits.

#include "exchange/dwg/DwgBitCursor.h"
#include "exchange/dwg/DwgVersion.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CDwgBitWriter {
public:
    explicit CDwgBitWriter(DwgVersion version = DwgVersion::R2000) : m_version(version) {}

    DwgVersion Version() const { return m_version; }
    std::uint64_t BitCount() const { return m_bits; }
    // The bits written, the last byte padded with zeros.
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

    // The low count bits of value, most significant first (count <= 64).
    void Bits(std::uint64_t value, int count);
    void B(bool v) { Bits(v ? 1 : 0, 1); }
    void BB(int v) { Bits(static_cast<std::uint64_t>(v), 2); }
    void ThreeB(int v);
    void BS(std::int16_t v);
    void BL(std::int32_t v);
    void BLL(std::uint64_t v);
    void BD(double v);
    void TwoBD(const DwgPoint2& p);
    void ThreeBD(const DwgPoint3& p);
    void ThreeBD(double x, double y, double z) { ThreeBD(DwgPoint3{x, y, z}); }
    void RC(std::uint8_t v) { Bits(v, 8); }
    void RS(std::uint16_t v);
    void RL(std::uint32_t v);
    void RD(double v);
    void TwoRD(const DwgPoint2& p);
    // A double as the change to the default its bytes need.
    void DD(double v, double defaultValue);
    void BT(double thickness);
    void BE(const DwgPoint3& extrusion);
    // The R2000 thickness and extrusion at their usual values.
    void BTZero() { BT(0); }
    void BEUp() { BE({0, 0, 1}); }
    void MC(std::int64_t v);
    void UMC(std::uint64_t v);
    // At most 30 bits (the largest object size).
    void MS(std::uint32_t v);
    // A handle reference with as few bytes as its value needs (absolute codes only).
    void H(int code, std::uint64_t value);
    // A text of the file's code page: BS byte count, then the bytes. At most 32,767 bytes.
    void T(std::string_view text);
    void CMC(const DwgColor& color);
    void CMC(int index)
    {
        DwgColor color;
        color.index = index;
        CMC(color);
    }
    void OT(int type);
    void RawBytes(const std::uint8_t* data, std::size_t count);
    void RawBytes(std::string_view bytes);
    // Continues with another writer's bits.
    void Append(const CDwgBitWriter& other);
    // Pads the last byte with zeros.
    void AlignToByte() { m_bits = m_bytes.size() * 8; }
    // Overwrites 32 bits at a bit position already written with an RL.
    void PatchRL(std::uint64_t bit, std::uint32_t v);

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_bits = 0;
    DwgVersion m_version;
};

// An R13-R2000 object as the file stores it: MS size, the type, (R2000) the data's size in bits,
// the handle, no extended data, (entities) no graphic, the data, the handle references padded to
// a byte, and the check sum over the size and everything before it.
std::vector<std::uint8_t> FrameDwgObject(int type, std::uint64_t handle, bool entity,
                                         const CDwgBitWriter& data, const CDwgBitWriter& handles);
