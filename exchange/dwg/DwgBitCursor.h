#pragma once

// Reading the bit-coded values of a DWG file. A cursor walks a range of bits of the file's
// bytes, most significant bit of each byte first, and refuses every read that would leave
// the range: the read throws "The DWG file is damaged near byte N." naming the file byte
// where it stopped.

#include "exchange/dwg/DwgVersion.h"

#include <cstdint>
#include <string>

struct DwgPoint2 {
    double x = 0, y = 0;
};
struct DwgPoint3 {
    double x = 0, y = 0, z = 0;
};

// A handle reference: the code (ownership, or how an offset applies) and the value read.
struct DwgHandleRef {
    int code = 0;
    std::uint64_t value = 0;

    // The handle it names, given the handle of the object it appears in (codes 6, 8, A and C
    // are relative to that one; the others stand for themselves).
    std::uint64_t Absolute(std::uint64_t reference) const;
};

constexpr int kDwgColorRgb = 0x8000, kDwgColorBook = 0x4000, kDwgColorTransparency = 0x2000;

// A colour as the file stores it: before R2004 only the index; later files may add a true
// colour and a colour-book name.
struct DwgColor {
    int index = 0;
    std::uint32_t rgb = 0;
    int flags = 0;
    std::string name;
    std::string bookName;

    // R2004 and later: a colour given by its RGB (0x00RRGGBB), not by an index.
    bool IsTrueColor() const { return (rgb >> 24) == 0xC2; }
};

// A range of bits.
struct DwgBitRange {
    std::uint64_t begin = 0, end = 0;
    bool Empty() const { return begin == end; }
};

class CDwgBitCursor {
public:
    // The bits [beginBit, endBit) of the file's bytes; endBit must lie within them.
    CDwgBitCursor(const std::uint8_t* file, std::uint64_t beginBit, std::uint64_t endBit,
                  DwgVersion version = DwgVersion::R2000);

    std::uint64_t Position() const { return m_pos; }
    std::uint64_t End() const { return m_end; }
    std::uint64_t BitsLeft() const { return m_end - m_pos; }
    DwgVersion Version() const { return m_version; }
    // The bytes the bit positions count in.
    const std::uint8_t* File() const { return m_file; }
    // Moves within the range (throws outside it).
    void Seek(std::uint64_t bit);
    // Skips to the next byte boundary (within the range).
    void AlignToByte();
    // A cursor over [Position(), endBit), which must lie within this one's range.
    CDwgBitCursor Sub(std::uint64_t endBit) const;

    bool B();
    int BB();
    int ThreeB();
    std::int16_t BS();
    std::int32_t BL();
    std::uint64_t BLL();
    double BD();
    DwgPoint2 TwoBD();
    DwgPoint3 ThreeBD();
    std::uint8_t RC();
    std::int16_t RS();
    std::int32_t RL();
    double RD();
    DwgPoint2 TwoRD();
    // A double stored as a change to the default.
    double DD(double defaultValue);
    // Thickness and extrusion: plain before R2000, then a bit for the usual value.
    double BT();
    DwgPoint3 BE();
    // Modular char: signed (the last byte's 0x40 bit), or unsigned for handle offsets. At most
    // 9 bytes, enough for any handle or file offset.
    std::int64_t MC();
    std::uint64_t UMC();
    // Modular short: at most 2 shorts (30 bits), the largest object size the format allows.
    std::uint32_t MS();
    // A handle reference; its byte count is at most 8.
    DwgHandleRef H();
    // A text: of the file's code page (R13-R2004): BS byte count, then the bytes, a trailing NUL
    // dropped; or, once ReadTextsFrom named a string stream, the next TU of that stream (an
    // empty stream holds only empty texts).
    std::string T();
    // From R2007 on an object's texts lie in a stream of their own: T() reads them from texts,
    // which must outlive the reads (null: from this cursor again).
    void ReadTextsFrom(CDwgBitCursor* texts) { m_texts = texts; }
    // A text of R2007 and later: BS count of UTF-16 units (little-endian), as UTF-8; an
    // unpaired surrogate becomes U+FFFD, a trailing NUL is dropped.
    std::string TU();
    // count little-endian UTF-16 units as UTF-8, as TU does after its count.
    std::string Utf16(std::uint16_t count);
    DwgColor CMC();
    // An entity's colour from R2004 on: a BS of index and flags (kDwgColorRgb: a BL of 0x??RRGGBB
    // follows, unless kDwgColorBook is set too: then the RGB is the book colour's, whose handle
    // stands among the handle references;
    // kDwgColorTransparency: a BL of transparency follows). Before R2004 a CMC.
    DwgColor ENC();
    // The object type: a bit short before R2010, then a bit pair and one or two bytes.
    int OT();

    // Reads count raw bytes (byte aligned or not).
    std::string Bytes(std::uint64_t count);

private:
    void Need(std::uint64_t bits) const;
    std::uint64_t Bits(int count); // count <= 57, Need() checked

    const std::uint8_t* m_file;
    std::uint64_t m_begin;
    std::uint64_t m_pos;
    std::uint64_t m_end;
    DwgVersion m_version;
    CDwgBitCursor* m_texts = nullptr;
};

// R2007 and later: where the string stream of the bits [beginBit, endBit) lies. Its present
// flag is the last bit; when set, the RS before it gives the stream's size in bits (with 0x8000
// set, the RS before that gives the bits above 15), and the stream ends where those sizes
// start. Returns the stream's range, empty at the flag when there is none; throws "The DWG file
// is damaged near byte N." when the sizes or the stream reach before beginBit.
DwgBitRange DwgStringStream(const std::uint8_t* file, std::uint64_t beginBit, std::uint64_t endBit,
                            DwgVersion version);
