/*
 * Checks the DWG bit reader on streams mostly spelled out as strings of binary digits. FromBits
 * packs the digits into bytes, a CDwgBitCursor is opened over exactly that many bits, and the text
 * a reader lambda returns is compared with the expected text. One table of cases serves two tests:
 * read whole, each case has to use its range up to the last bit, and with that bit withheld it has
 * to throw CDxfReadError. The remaining tests cover codes that run too long, UTF-16 texts, and
 * finding an object's string stream backwards from its end.
 */
#include "exchange/dwg/DwgBitCursor.h"
#include "exchange/DxfTokenizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bytes from a string of '0' and '1' (spaces ignored), the last byte padded with zeros.
struct Bits {
    std::vector<std::uint8_t> bytes;
    // Digits taken, without the padding. Passed as the cursor's end, it keeps the padding bits out
    // of range and lets BitsLeft() come down to zero.
    std::uint64_t count = 0;
};

// The first digit becomes the top bit: "01 10" gives the single byte 0x60 and a count of 4. Text
// without digits gives no bytes and a count of 0.
Bits FromBits(const std::string& text)
{
    Bits bits;
    for (char c : text) {
        if (c != '0' && c != '1')
            continue;
        // The byte is added before its first digit is stored, so bytes.back() below exists from
        // the first digit on.
        if (bits.count % 8 == 0)
            bits.bytes.push_back(0);
        // Digit 0 of a byte lands on 0x80, digit 7 on 0x01. A '0' needs no write because the byte
        // was added as zero.
        if (c == '1')
            bits.bytes.back() |= static_cast<std::uint8_t>(0x80 >> (bits.count % 8));
        ++bits.count;
    }
    return bits;
}

// The reverse of FromBits for whole bytes: 0x11 gives "00010001". The result can be appended to a
// prefix of two bits, which puts the bytes off their boundaries in the stream.
std::string BytesToBits(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (std::uint8_t b : bytes)
        for (int i = 7; i >= 0; --i)
            text += (b >> i) & 1 ? '1' : '0';
    return text;
}

// Takes the bytes in the machine's own memory order, so cases built with it hold where that order
// is also the stream's.
std::string DoubleBits(double value)
{
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return BytesToBits(bytes);
}

using Reader = std::function<std::string(CDwgBitCursor&)>;

// Runs one read `count` times on the same cursor and joins the results with single spaces. Each
// code starts where the previous one stopped, so a wrong length spoils the values after it.
// Doubles are printed with the stream's default precision of six digits.
template <typename F> Reader Many(int count, F read)
{
    return [count, read](CDwgBitCursor& c) {
        std::ostringstream out;
        for (int i = 0; i < count; ++i)
            out << (i ? " " : "") << read(c);
        return out.str();
    };
}

std::string Point(const DwgPoint3& p)
{
    std::ostringstream out;
    out << p.x << "," << p.y << "," << p.z;
    return out.str();
}

// One row: under `version`, `read` has to turn `bits` into `expected` and use up every bit.
struct Case {
    const char* what;
    std::string bits;
    DwgVersion version;
    Reader read;
    std::string expected;
};

// A row added here must need its very last bit, because EveryReadOneBitShortFails cuts that bit
// off and expects the read to throw.
std::vector<Case> Cases()
{
    const double def = 12.5;
    std::vector<std::uint8_t> d(8);
    std::memcpy(d.data(), &def, 8);
    // DD patches: 01 replaces bytes 0-3, 10 bytes 4-5 (first) then 0-3.
    std::vector<std::uint8_t> patched4 = d, patched6 = d;
    const std::vector<std::uint8_t> four{0x11, 0x22, 0x33, 0x44}, two{0x55, 0x66};
    std::memcpy(patched4.data(), four.data(), 4);
    std::memcpy(patched6.data(), four.data(), 4);
    std::memcpy(patched6.data() + 4, two.data(), 2);
    double p4, p6;
    std::memcpy(&p4, patched4.data(), 8);
    std::memcpy(&p6, patched6.data(), 8);
    // Prints as Many does, so expected and read doubles are rounded alike before they are compared
    // as text.
    auto str = [](double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    // The first row, traced: 00 takes a whole short, low byte first, so 01 01 is 257; 10 stands
    // for 0 and 11 for 256 with no data after them; 01 takes one byte, 0x0F, which is 15; the last
    // 10 is 0 again.
    return {
        {"BITSHORT example", "00 00000001 00000001 10 11 01 00001111 10", DwgVersion::R2000,
         Many(5, [](CDwgBitCursor& c) { return c.BS(); }), "257 0 256 15 0"},
        {"BITLONG example", "00 00000001 00000001 00000000 00000000 10 01 00001111 10", DwgVersion::R2000,
         Many(4, [](CDwgBitCursor& c) { return c.BL(); }), "257 0 15 0"},
        {"modular char 4610", "10000010 00100100", DwgVersion::R2000,
         Many(1, [](CDwgBitCursor& c) { return c.MC(); }), "4610"},
        {"modular char 112823273", "11101001 10010111 11100110 00110101", DwgVersion::R2000,
         Many(1, [](CDwgBitCursor& c) { return c.MC(); }), "112823273"},
        {"modular char -1413", "10000101 01001011", DwgVersion::R2000,
         Many(1, [](CDwgBitCursor& c) { return c.MC(); }), "-1413"},
        {"modular short", "00110001 11110100 10001101 00000000", DwgVersion::R2000,
         Many(1, [](CDwgBitCursor& c) { return c.MS(); }), "4650033"},
        {"DD 00 keeps the default", "00", DwgVersion::R2000,
         Many(1, [def](CDwgBitCursor& c) { return c.DD(def); }), str(def)},
        {"DD 01 patches four bytes", "01" + BytesToBits(four), DwgVersion::R2000,
         Many(1, [def](CDwgBitCursor& c) { return c.DD(def); }), str(p4)},
        {"DD 10 patches six bytes", "10" + BytesToBits(two) + BytesToBits(four), DwgVersion::R2000,
         Many(1, [def](CDwgBitCursor& c) { return c.DD(def); }), str(p6)},
        {"DD 11 reads a double", "11" + DoubleBits(-3.25), DwgVersion::R2000,
         Many(1, [def](CDwgBitCursor& c) { return c.DD(def); }), "-3.25"},
        {"BE default bit", "1", DwgVersion::R2000, [](CDwgBitCursor& c) { return Point(c.BE()); }, "0,0,1"},
        {"BE explicit", "0 01 10 01", DwgVersion::R2000, [](CDwgBitCursor& c) { return Point(c.BE()); },
         "1,0,1"},
        {"BE before R2000 is 3BD", "10 10 01", DwgVersion::R14,
         [](CDwgBitCursor& c) { return Point(c.BE()); }, "0,0,1"},
        {"BT default bit", "1", DwgVersion::R2000, Many(1, [](CDwgBitCursor& c) { return c.BT(); }), "0"},
        {"BT explicit", "0 01", DwgVersion::R2000, Many(1, [](CDwgBitCursor& c) { return c.BT(); }), "1"},
        {"BT before R2000 is BD", "01", DwgVersion::R14, Many(1, [](CDwgBitCursor& c) { return c.BT(); }),
         "1"},
        {"handle 5.2.05E7", "0101 0010 00000101 11100111", DwgVersion::R2000,
         [](CDwgBitCursor& c) {
             // Four bits of code (5), four bits counting the value bytes (2), then the value with
             // its high byte first: 0x05E7 is 1511. The next row resolves relative codes against
             // 0x100: 6 adds one (257), 8 takes one away (255), 10 adds the stored 3 (259) and 12
             // subtracts it (253).
             const DwgHandleRef h = c.H();
             return std::to_string(h.code) + ":" + std::to_string(h.value);
         },
         "5:1511"},
        {"offset handles from 0x100", "0110 0000 1000 0000 1010 0001 00000011 1100 0001 00000011",
         DwgVersion::R2000, Many(4, [](CDwgBitCursor& c) { return c.H().Absolute(0x100); }),
         "257 255 259 253"},
        {"text", "01 00000011 01000001 01000010 00000000", DwgVersion::R2000,
         [](CDwgBitCursor& c) { return c.T(); }, "AB"},
        {"BB, 3B and B", "10 110 0 1", DwgVersion::R2000,
         [](CDwgBitCursor& c) {
             // Each read has its own statement because the operands of a chain of + may be
             // evaluated in any order, and the cursor moves with every read. 10 is 2, 110 is 6, a
             // lone 0 ends a 3B at once as 0, and the last bit is true: "2601".
             const int bb = c.BB();
             const int three = c.ThreeB();
             const int zero = c.ThreeB();
             return std::to_string(bb) + std::to_string(three) + std::to_string(zero) + (c.B() ? "1" : "0");
         },
         "2601"},
        {"BLL", "010 00000010 00000001", DwgVersion::R2000, Many(1, [](CDwgBitCursor& c) { return c.BLL(); }),
         "258"},
        {"RC RS RL", "00000111 00000001 00000010 00000100 00000011 00000010 00000001", DwgVersion::R2000,
         [](CDwgBitCursor& c) {
             // Raw values come low byte first: 01 02 is 0x0201, or 513, and 04 03 02 01 is
             // 0x01020304, or 16909060.
             const int rc = c.RC();
             const int rs = c.RS();
             return std::to_string(rc) + " " + std::to_string(rs) + " " + std::to_string(c.RL());
         },
         "7 513 16909060"},
        {"RD and BD", DoubleBits(2.5) + "00" + DoubleBits(-1) + "01 10", DwgVersion::R2000,
         Many(4, [](CDwgBitCursor& c) { return c.Position() == 0 ? c.RD() : c.BD(); }), "2.5 -1 1 0"},
        {"CMC before R2004 is the index", "01 00000111", DwgVersion::R2000,
         [](CDwgBitCursor& c) { return std::to_string(c.CMC().index); }, "7"},
        {"object type before R2010", "01 00110011", DwgVersion::R2000,
         [](CDwgBitCursor& c) { return std::to_string(c.OT()); }, "51"},
    };
}

TEST(DwgBitCursorTest, DescriptionExamplesRead)
{
    for (const Case& c : Cases()) {
        const Bits bits = FromBits(c.bits);
        CDwgBitCursor cursor(bits.bytes.data(), 0, bits.count, c.version);
        EXPECT_EQ(c.read(cursor), c.expected) << c.what;
        // A read that gave the right value but stopped early or late would pass the comparison
        // above; this catches it.
        EXPECT_EQ(cursor.BitsLeft(), 0u) << c.what;
    }
}

TEST(DwgBitCursorTest, EveryReadOneBitShortFails)
{
    for (const Case& c : Cases()) {
        const Bits bits = FromBits(c.bits);
        // The byte with the withheld bit is still in the buffer, so only the cursor's own end can
        // make the read fail.
        CDwgBitCursor cursor(bits.bytes.data(), 0, bits.count - 1, c.version);
        try {
            c.read(cursor);
            ADD_FAILURE() << c.what << " read past its range";
        } catch (const CDxfReadError& e) {
            // rfind from position 0 can match only at the start, which makes this a prefix test.
            // The byte number after the prefix depends on the row and is not compared.
            EXPECT_EQ(std::string(e.what()).rfind("The DWG file is damaged near byte ", 0), 0u) << c.what;
        }
    }
}

TEST(DwgBitCursorTest, ModularAndHandleLimits)
{
    // Twenty continuation bytes, a third modular-short word, a handle of nine bytes, the
    // unused fourth codes of BL and BD: each is damage, named by the byte where it started.
    struct Limit {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::function<void(CDwgBitCursor&)> read;
    };
    // 0x80 says that another byte follows and adds no value bits. The closing 0x01 would end the
    // number properly, so the failure comes from the length of the code and not from a lack of
    // data.
    std::vector<std::uint8_t> longMc(20, 0x80);
    longMc.push_back(0x01);
    // 0x49 is a handle of code 4 with nine value bytes, and 0xC0 begins with the bits 11. Each row
    // holds enough bytes for the code to go on, so running out of range is not what fails.
    const std::vector<Limit> limits = {
        {"MC", longMc, [](CDwgBitCursor& c) { c.MC(); }},
        {"unsigned MC", longMc, [](CDwgBitCursor& c) { c.UMC(); }},
        {"MS", {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}, [](CDwgBitCursor& c) { c.MS(); }},
        {"H", std::vector<std::uint8_t>(12, 0x49), [](CDwgBitCursor& c) { c.H(); }},
        {"BL", {0xC0, 0, 0, 0, 0}, [](CDwgBitCursor& c) { c.BL(); }},
        {"BD", std::vector<std::uint8_t>(9, 0xC0), [](CDwgBitCursor& c) { c.BD(); }},
    };
    for (const Limit& limit : limits) {
        // Three bytes in front put the start at bit 24, which is byte 3. The message must count
        // from the start of the buffer and name where the code began, not where reading gave up.
        std::vector<std::uint8_t> bytes(3, 0);
        bytes.insert(bytes.end(), limit.bytes.begin(), limit.bytes.end());
        CDwgBitCursor cursor(bytes.data(), 24, bytes.size() * 8);
        try {
            limit.read(cursor);
            ADD_FAILURE() << limit.what;
        } catch (const CDxfReadError& e) {
            EXPECT_STREQ(e.what(), "The DWG file is damaged near byte 3.") << limit.what;
        }
    }
    // A text whose length is far beyond its range fails before anything is reserved.
    const Bits huge = FromBits("00 11111111 11111111 01000001");
    // The count reads as 0xFFFF, while a single byte, 0x41, follows it.
    CDwgBitCursor text(huge.bytes.data(), 0, huge.count);
    EXPECT_THROW(text.T(), CDxfReadError);
}

} // namespace

namespace {

// Little-endian UTF-16 units after a BS count, as R2007 and later store texts.
std::vector<std::uint8_t> Utf16Text(const std::vector<std::uint16_t>& units)
{
    std::string bits = "01"; // a BS of one RC
    // The count gets one byte, so this helper serves texts of up to 255 units.
    for (int i = 7; i >= 0; --i)
        bits += (units.size() >> i) & 1 ? '1' : '0';
    // Each unit goes out low byte first: 0x56F3 becomes F3 56.
    for (std::uint16_t u : units)
        for (int byte = 0; byte < 2; ++byte)
            for (int i = 7; i >= 0; --i)
                bits += ((u >> (8 * byte)) >> i) & 1 ? '1' : '0';
    // The bit count is dropped here. Callers work it out as 10 + 16 per unit: two bits of BS code,
    // eight of count, then the units.
    return FromBits(bits).bytes;
}

TEST(DwgBitCursorTest, Utf16TextsBecomeUtf8)
{
    // The pair D83D DE00 joins as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without
    // its partner becomes U+FFFD (EF BF BD), and the unit after it must survive: 'y' and 'z' are
    // still there.
    struct Case {
        std::vector<std::uint16_t> units;
        std::string expected;
    } cases[] = {
        {{'A', 'b', 0}, "Ab"},                          // trailing NUL dropped
        {{0x56F3, 0x9762}, "\xE5\x9B\xB3\xE9\x9D\xA2"}, // 図面
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},         // a pair: U+1F600
        {{'x', 0xD83D, 'y'}, "x\xEF\xBF\xBDy"},         // a lone high surrogate
        {{0xDE00, 'z'}, "\xEF\xBF\xBDz"},               // a lone low surrogate
        {{0xD83D}, "\xEF\xBF\xBD"},                     // cut at the end
        {{}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = Utf16Text(c.units);
        CDwgBitCursor cursor(bytes.data(), 0, 10 + 16 * c.units.size());
        EXPECT_EQ(cursor.TU(), c.expected);
        EXPECT_EQ(cursor.BitsLeft(), 0u);
    }
    // A count beyond the bits left fails before anything is reserved.
    const std::vector<std::uint8_t> cut = Utf16Text({'a', 'b', 'c'});
    // The count says three units, but the range ends after two, at bit 42 of the 58 written.
    CDwgBitCursor cursor(cut.data(), 0, 10 + 16 * 2);
    EXPECT_THROW(cursor.TU(), CDxfReadError);
}

// Data bits, a string stream of `streamBits`, its size (one RS, or two with 0x8000) and the
// present flag: where the stream lies is found from the end.
TEST(DwgBitCursorTest, StringStreamIsFoundFromTheEnd)
{
    // `sizeField` is given apart from `streamBits` so that a size that does not fit the layout can
    // be written too. Data and stream are all zeros, since only positions are tested.
    auto layout = [](std::size_t dataBits, std::size_t streamBits, bool flag, std::uint32_t sizeField,
                     bool twoShorts) {
        std::string bits(dataBits + streamBits, '0');
        auto rs = [&bits](std::uint16_t v) {
            for (int byte = 0; byte < 2; ++byte)
                for (int i = 7; i >= 0; --i)
                    bits += ((v >> (8 * byte)) >> i) & 1 ? '1' : '0';
        };
        if (flag) {
            // Read from the end, the last short comes first, so it carries the low 15 bits and the
            // 0x8000 mark, with the high bits in the short before it. 0x9000 is written as 1, then
            // 0x1000 | 0x8000.
            if (twoShorts) {
                rs(static_cast<std::uint16_t>(sizeField >> 15));
                rs(static_cast<std::uint16_t>((sizeField & 0x7FFF) | 0x8000));
            } else {
                rs(static_cast<std::uint16_t>(sizeField));
            }
        }
        bits += flag ? '1' : '0';
        return FromBits(bits);
    };
    {
        // 77 bits in all: the flag is bit 76, the size fills bits 60 to 75, so the stream ends at
        // 60 and begins 40 bits earlier, at 20.
        const Bits b = layout(20, 40, true, 40, false);
        const DwgBitRange range = DwgStringStream(b.bytes.data(), 0, b.count, DwgVersion::R2010);
        EXPECT_EQ(range.begin, 20u);
        EXPECT_EQ(range.end, 60u);
    }
    {
        const Bits b = layout(3, 0x9000, true, 0x9000, true); // a stream above 15 bits of size
        const DwgBitRange range = DwgStringStream(b.bytes.data(), 0, b.count, DwgVersion::R2010);
        EXPECT_EQ(range.begin, 3u);
        EXPECT_EQ(range.end, 3u + 0x9000);
    }
    {
        const Bits b = layout(20, 0, false, 0, false); // no stream: empty, at the flag
        const DwgBitRange range = DwgStringStream(b.bytes.data(), 0, b.count, DwgVersion::R2010);
        EXPECT_TRUE(range.Empty());
        EXPECT_EQ(range.begin, 20u);
    }
    // A size reaching before the object's data, sizes cut off, an empty range: damaged.
    const Bits before = layout(20, 40, true, 61, false);
    // The stream would end at bit 60, and 61 bits back from there lies before the start of the
    // range.
    EXPECT_THROW(DwgStringStream(before.bytes.data(), 0, before.count, DwgVersion::R2010), CDxfReadError);
    const Bits cut = FromBits("0000 0001"); // flag set, no room for the size
    EXPECT_THROW(DwgStringStream(cut.bytes.data(), 0, cut.count, DwgVersion::R2010), CDxfReadError);
    // Begin and end are equal, so there is not even a bit for the flag.
    EXPECT_THROW(DwgStringStream(cut.bytes.data(), 5, 5, DwgVersion::R2010), CDxfReadError);
}

} // namespace
