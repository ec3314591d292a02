#pragma once

// Writing the bit-coded values of DWG files, for objects made by hand in tests: the inverse of
// CDwgBitCursor (most significant bit of each byte first), and whole R13-R2000 objects with
// their size, type, handle, data, handle references and check sum.

#include "exchange/dwg/DwgCrc.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

class CDwgBitWriter {
public:
    std::size_t BitCount() const { return m_bits.size(); }

    void Bits(std::uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            m_bits.push_back(((value >> i) & 1) != 0);
    }
    void B(bool v) { Bits(v ? 1 : 0, 1); }
    void BB(int v) { Bits(static_cast<std::uint64_t>(v), 2); }
    void RC(std::uint8_t v) { Bits(v, 8); }
    void RS(std::uint16_t v)
    {
        RC(static_cast<std::uint8_t>(v));
        RC(static_cast<std::uint8_t>(v >> 8));
    }
    void RL(std::uint32_t v)
    {
        RS(static_cast<std::uint16_t>(v));
        RS(static_cast<std::uint16_t>(v >> 16));
    }
    void RD(double v)
    {
        std::uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        for (std::uint8_t b : bytes)
            RC(b);
    }
    void BS(std::int16_t v)
    {
        if (v == 0)
            BB(2);
        else if (v == 256)
            BB(3);
        else if (v > 0 && v < 256) {
            BB(1);
            RC(static_cast<std::uint8_t>(v));
        } else {
            BB(0);
            RS(static_cast<std::uint16_t>(v));
        }
    }
    void BL(std::int32_t v)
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
    void BD(double v)
    {
        if (v == 0.0)
            BB(2);
        else if (v == 1.0)
            BB(1);
        else {
            BB(0);
            RD(v);
        }
    }
    void ThreeBD(double x, double y, double z)
    {
        BD(x);
        BD(y);
        BD(z);
    }
    void DD(double v, double defaultValue)
    {
        if (v == defaultValue)
            BB(0);
        else {
            BB(3);
            RD(v);
        }
    }
    // R2000 thickness and extrusion at their usual values.
    void BTZero() { B(true); }
    void BEUp() { B(true); }
    void H(int code, std::uint64_t value)
    {
        int count = 0;
        for (std::uint64_t v = value; v != 0; v >>= 8)
            ++count;
        Bits(static_cast<std::uint64_t>(code), 4);
        Bits(static_cast<std::uint64_t>(count), 4);
        for (int i = count - 1; i >= 0; --i)
            RC(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void T(const std::string& s)
    {
        BS(static_cast<std::int16_t>(s.size()));
        for (char c : s)
            RC(static_cast<std::uint8_t>(c));
    }
    void Append(const CDwgBitWriter& other)
    {
        m_bits.insert(m_bits.end(), other.m_bits.begin(), other.m_bits.end());
    }

    // The bits as bytes, the last padded with zeros.
    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out((m_bits.size() + 7) / 8, 0);
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            if (m_bits[i])
                out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        return out;
    }

private:
    std::vector<bool> m_bits;
};

// An R2000 object: type, handle, no extended data, (entities) no graphic, then data, then the
// handle references; framed with its size and check sum.
inline std::vector<std::uint8_t> MakeDwgR2000Object(int type, std::uint64_t handle, bool entity,
                                                    const CDwgBitWriter& data, const CDwgBitWriter& handles)
{
    CDwgBitWriter head;
    head.BS(static_cast<std::int16_t>(type));
    CDwgBitWriter rest;
    rest.H(0, handle);
    rest.BS(0);
    if (entity)
        rest.B(false);
    rest.Append(data);
    CDwgBitWriter object;
    object.Append(head);
    object.RL(static_cast<std::uint32_t>(head.BitCount() + 32 + rest.BitCount()));
    object.Append(rest);
    object.Append(handles);
    const std::vector<std::uint8_t> body = object.Bytes();
    std::vector<std::uint8_t> out;
    const auto size = static_cast<std::uint16_t>(body.size());
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.insert(out.end(), body.begin(), body.end());
    const std::uint16_t crc = DwgCrc16(kDwgCrcSeed, out.data(), out.size());
    out.push_back(static_cast<std::uint8_t>(crc));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    return out;
}

} // namespace testsupport
