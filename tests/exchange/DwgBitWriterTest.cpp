/*
 * Checks the DWG bit writer in three ways: against bit strings given by hand, by reading its
 * output back with CDwgBitCursor, and by framing whole objects that CDwgObjectFrame then reads.
 * The stream has no marks between codes, so the reads must repeat the writes in the same order and
 * for the same version; one code of the wrong length shifts all that follow. Values that a code
 * has no room for must throw when they are written.
 */
#include "exchange/dwg/DwgBitWriter.h"
#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgBitCursor.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgObjectFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Goes by BitCount() and not by the number of bytes, so unused bits in the last byte are left out.
// Bit 10, for example, is mask 0x20 of byte 1.
std::string BitsOf(const CDwgBitWriter& w)
{
    std::string text;
    for (std::uint64_t i = 0; i < w.BitCount(); ++i)
        text += (w.Bytes()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return text;
}

// The spaces in the examples only separate the codes for the reader's eye; BitsOf produces none.
std::string Strip(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// The description's examples, written: exactly the bits it gives.
TEST(DwgBitWriterTest, DescriptionExamplesComeOutAsGiven)
{
    struct Example {
        const char* what;
        std::function<void(CDwgBitWriter&)> write;
        const char* bits;
    };
    // MC puts seven bits in each byte, lowest first, with 0x80 for "more follows": 4610 is 2 + 36
    // * 128, hence 0x82 0x24. In the last byte 0x40 is the sign: 1413 is 5 + 11 * 128, so -1413
    // ends in 0x0B | 0x40. MS does the same with 15-bit words, low byte first: 4650033 is 0x7431 +
    // 141 * 32768, giving 31 F4 8D 00.
    const std::vector<Example> examples = {
        {"BITSHORT",
         [](CDwgBitWriter& w) {
             // The writer has to choose the shortest form: 0 and 256 have two-bit codes of their
             // own, 15 fits one byte, and 257 needs the whole short.
             for (int v : {257, 0, 256, 15})
                 w.BS(static_cast<std::int16_t>(v));
         },
         "00 00000001 00000001 10 11 01 00001111"},
        {"BITLONG",
         [](CDwgBitWriter& w) {
             for (int v : {257, 0, 15})
                 w.BL(v);
         },
         "00 00000001 00000001 00000000 00000000 10 01 00001111"},
        {"MC 4610", [](CDwgBitWriter& w) { w.MC(4610); }, "10000010 00100100"},
        {"MC 112823273", [](CDwgBitWriter& w) { w.MC(112823273); }, "11101001 10010111 11100110 00110101"},
        {"MC -1413", [](CDwgBitWriter& w) { w.MC(-1413); }, "10000101 01001011"},
        {"MS 4650033", [](CDwgBitWriter& w) { w.MS(4650033); }, "00110001 11110100 10001101 00000000"},
        {"handle 5.2.05E7", [](CDwgBitWriter& w) { w.H(5, 0x05E7); }, "0101 0010 00000101 11100111"},
        {"null handle", [](CDwgBitWriter& w) { w.H(4, 0); }, "0100 0000"},
        {"BD 1 and 0", [](CDwgBitWriter& w) { w.BD(1), w.BD(0); }, "01 10"},
        {"BE up, BT zero", [](CDwgBitWriter& w) { w.BEUp(), w.BTZero(); }, "1 1"},
        {"3B", [](CDwgBitWriter& w) { w.ThreeB(0), w.ThreeB(2), w.ThreeB(6), w.ThreeB(7); }, "0 10 110 111"},
        {"BLL 258", [](CDwgBitWriter& w) { w.BLL(258); }, "010 00000010 00000001"},
    };
    for (const Example& e : examples) {
        // A new writer for each example, so that its bits start at bit 0.
        CDwgBitWriter w;
        e.write(w);
        EXPECT_EQ(BitsOf(w), Strip(e.bits)) << e.what;
    }
}

// Every code written after 0 to 7 bits reads back with the reader's cursor, to the last bit.
TEST(DwgBitWriterTest, EveryTypeRoundTripsAtEveryBitOffset)
{
    const double dd = 12.5;
    double nearDd = dd, farDd = -7.0e300;
    // Differs from the default in the low four bytes only (DD 01) and in six bytes (DD 10).
    std::uint64_t raw;
    std::memcpy(&raw, &nearDd, 8);
    // Changes each of the low four bytes and nothing above them.
    raw ^= 0x00000000A5A5A5A5ull;
    std::memcpy(&nearDd, &raw, 8);
    double sixDd;
    // `raw` still holds the first change, so this value differs from the default in bytes 0 to 5,
    // while the top two stay equal. `farDd` differs in sign and exponent as well and needs the
    // whole double.
    raw ^= 0x00003C3C00000000ull;
    std::memcpy(&sixDd, &raw, 8);
    // Longer than 255, so the length no longer fits the one-byte form of BS.
    const std::string longText(300, 'x');

    for (int offset = 0; offset < 8; ++offset) {
        // BE and BT are coded differently before R2000, so both forms are written and read.
        for (DwgVersion version : {DwgVersion::R14, DwgVersion::R2000}) {
            CDwgBitWriter w(version);
            // Filler of 0 to 7 bits that moves every later code off the byte boundary. It is not
            // read back: the cursor below starts at `offset`.
            w.Bits(0x55, offset);
            w.B(true);
            w.BB(3);
            for (int v : {0, 2, 6, 7})
                w.ThreeB(v);
            for (int v : {0, 1, 255, 256, 257, -1, 32767, -32768})
                w.BS(static_cast<std::int16_t>(v));
            for (std::int32_t v : {0, 1, 255, 256, -1, std::numeric_limits<std::int32_t>::max()})
                w.BL(v);
            // The last value fills seven bytes, the most that BLL's three-bit count can announce.
            for (std::uint64_t v : {0ull, 1ull, 0x10000ull, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull})
                w.BLL(v);
            for (double v : {0.0, 1.0, -0.0, 0.1, -1e308})
                w.BD(v);
            w.TwoBD({3, -4});
            w.ThreeBD({1, 0, 2.5});
            w.RC(0xA7);
            w.RS(0xBEEF);
            w.RL(0xDEADBEEF);
            w.RD(M_PI);
            w.TwoRD({-1.5, 2.5});
            for (double v : {dd, nearDd, sixDd, farDd})
                w.DD(v, dd);
            for (double v : {0.0, 2.0})
                w.BT(v);
            w.BE({0, 0, 1});
            w.BE({0, 1, 0});
            // 63 and 64 lie on either side of a length change: the last byte of a signed MC has
            // six value bits beside its sign. The unsigned form has seven there, hence 127 and 128
            // below.
            for (std::int64_t v : {0ll, 63ll, 64ll, -64ll, -1413ll, 1ll << 40, -(1ll << 50)})
                w.MC(v);
            for (std::uint64_t v : {0ull, 127ull, 128ull, 1ull << 60})
                w.UMC(v);
            for (std::uint32_t v : {0u, 0x7FFFu, 0x8000u, (1u << 30) - 1})
                w.MS(v);
            w.H(3, 0);
            w.H(5, 0x1234567890ABCDEFull);
            w.T("");
            w.T(longText);
            w.CMC(256);
            w.OT(0x1F6);

            CDwgBitCursor c(w.Bytes().data(), static_cast<std::uint64_t>(offset), w.BitCount(), version);
            const std::string what = "offset " + std::to_string(offset);
            EXPECT_TRUE(c.B()) << what;
            EXPECT_EQ(c.BB(), 3) << what;
            for (int v : {0, 2, 6, 7})
                EXPECT_EQ(c.ThreeB(), v) << what;
            for (int v : {0, 1, 255, 256, 257, -1, 32767, -32768})
                EXPECT_EQ(c.BS(), v) << what;
            for (std::int32_t v : {0, 1, 255, 256, -1, std::numeric_limits<std::int32_t>::max()})
                EXPECT_EQ(c.BL(), v) << what;
            for (std::uint64_t v : {0ull, 1ull, 0x10000ull, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFull})
                EXPECT_EQ(c.BLL(), v) << what;
            for (double v : {0.0, 1.0, -0.0, 0.1, -1e308}) {
                const double read = c.BD();
                EXPECT_EQ(read, v) << what;
                // -0.0 equals 0.0 in the comparison above, so only the sign bit shows whether it
                // was wrongly shortened to the code for zero.
                EXPECT_EQ(std::signbit(read), std::signbit(v)) << what;
            }
            const DwgPoint2 two = c.TwoBD();
            EXPECT_EQ(two.x, 3) << what;
            EXPECT_EQ(two.y, -4) << what;
            const DwgPoint3 three = c.ThreeBD();
            EXPECT_EQ(three.z, 2.5) << what;
            EXPECT_EQ(c.RC(), 0xA7) << what;
            // The top bit is set in this value and in the next, so the casts compare bit patterns
            // and a result read as negative still matches.
            EXPECT_EQ(static_cast<std::uint16_t>(c.RS()), 0xBEEF) << what;
            EXPECT_EQ(static_cast<std::uint32_t>(c.RL()), 0xDEADBEEFu) << what;
            EXPECT_EQ(c.RD(), M_PI) << what;
            EXPECT_EQ(c.TwoRD().y, 2.5) << what;
            for (double v : {dd, nearDd, sixDd, farDd})
                EXPECT_EQ(c.DD(dd), v) << what;
            for (double v : {0.0, 2.0})
                EXPECT_EQ(c.BT(), v) << what;
            EXPECT_EQ(c.BE().z, 1) << what;
            EXPECT_EQ(c.BE().y, 1) << what;
            for (std::int64_t v : {0ll, 63ll, 64ll, -64ll, -1413ll, 1ll << 40, -(1ll << 50)})
                EXPECT_EQ(c.MC(), v) << what;
            for (std::uint64_t v : {0ull, 127ull, 128ull, 1ull << 60})
                EXPECT_EQ(c.UMC(), v) << what;
            for (std::uint32_t v : {0u, 0x7FFFu, 0x8000u, (1u << 30) - 1})
                EXPECT_EQ(c.MS(), v) << what;
            // A null handle stores no value bytes, but its code must still come back.
            const DwgHandleRef null = c.H();
            EXPECT_EQ(null.code, 3) << what;
            EXPECT_EQ(null.value, 0u) << what;
            EXPECT_EQ(c.H().value, 0x1234567890ABCDEFull) << what;
            EXPECT_EQ(c.T(), "") << what;
            EXPECT_EQ(c.T(), longText) << what;
            EXPECT_EQ(c.CMC().index, 256) << what;
            EXPECT_EQ(c.OT(), 0x1F6) << what;
            EXPECT_EQ(c.BitsLeft(), 0u) << what;
        }
    }
}

TEST(DwgBitWriterTest, ValuesTheCodesCannotHoldAreRefused)
{
    CDwgBitWriter w;
    // Two words of 15 bits hold up to 2^30 - 1, which the round trip above writes; this is the
    // first value past it.
    EXPECT_THROW(w.MS(1u << 30), std::length_error);
    // 2^56 needs an eighth byte, one more than the count can express.
    EXPECT_THROW(w.BLL(1ull << 56), std::length_error);
    // 3B has patterns for 0, 2, 6 and 7 only.
    EXPECT_THROW(w.ThreeB(1), std::invalid_argument);
    EXPECT_THROW(w.T(std::string(0x8000, 'a')), std::length_error);
}

// A framed object checks with the reader's frame: size, check sum, type, handle and the two
// streams where they were written; a flipped bit fails its check sum.
TEST(DwgBitWriterTest, FramedObjectChecks)
{
    for (bool entity : {false, true}) {
        for (DwgVersion version : {DwgVersion::R14, DwgVersion::R2000}) {
            // Data and handles are written separately, because the frame keeps them as two
            // streams, each read with a cursor of its own.
            CDwgBitWriter data(version), handles(version);
            data.BL(0);
            data.T("LAYER NAME");
            data.BS(-1);
            handles.H(4, 0x2);
            handles.H(5, 0x1234);
            const int type = entity ? 0x13 : 0x33;
            std::vector<std::uint8_t> bytes = FrameDwgObject(type, 0x10F, entity, data, handles);
            const CDwgObjectFrame frame =
                CDwgObjectFrame::Read(bytes.data(), bytes.size(), 0, version, nullptr, true);
            EXPECT_EQ(frame.type, type);
            EXPECT_EQ(frame.isEntity, entity);
            EXPECT_EQ(frame.handle, 0x10Fu);
            EXPECT_EQ(frame.size + 2 + 2, bytes.size()); // MS of one word, check sum
            CDwgBitCursor d = frame.Data();
            EXPECT_EQ(d.BL(), 0);
            EXPECT_EQ(d.T(), "LAYER NAME");
            EXPECT_EQ(d.BS(), -1);
            EXPECT_EQ(d.BitsLeft(), 0u);
            CDwgBitCursor h = frame.Handles();
            EXPECT_EQ(h.H().value, 0x2u);
            EXPECT_EQ(h.H().value, 0x1234u);
            // The data stream ends on its exact bit, but the handle stream may leave the few bits
            // that fill up its last byte.
            EXPECT_LT(h.BitsLeft(), 8u);

            // Byte 5 lies behind the two-byte size, so the frame still spans the same bytes and
            // the damage is in its contents.
            bytes[5] ^= 0x10;
            EXPECT_THROW(CDwgObjectFrame::Read(bytes.data(), bytes.size(), 0, version, nullptr, true),
                         CDxfReadError);
        }
    }
}

} // namespace
