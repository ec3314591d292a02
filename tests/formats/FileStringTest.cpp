// Character tables of the drawing files, counted strings and the byte-order cursor's
// header and pixel forms.

#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/Edition.h"
#include "shapes/records/SwapCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The edition is global state, so the destructor puts English back even when a failed ASSERT
// leaves the test early. It sets English outright and does not restore an earlier value, so
// objects of this class must not be nested.
class JapaneseEdition {
public:
    JapaneseEdition() { SetEdition(Edition::Japanese); }
    ~JapaneseEdition() { SetEdition(Edition::English); }
};

std::uint8_t Identity(std::uint8_t byte)
{
    return byte;
}

} // namespace

TEST(FileCharTables, EveryHighByteRoundTripsAndLowBytesPass)
{
    std::set<int> written;
    for (int b = 0; b < 256; ++b) {
        const BYTE mac = MacRomanFromWestern(BYTE(b));
        if (b < 0x80)
            EXPECT_EQ(mac, b);
        else
            EXPECT_GE(mac, 0x80);
        // 256 different results from 256 bytes mean that no two characters share a file byte,
        // which the way back depends on.
        written.insert(mac);
        EXPECT_EQ(WesternFromMacRoman(mac), b) << "byte " << b;
    }
    EXPECT_EQ(written.size(), 256u);
}

TEST(FileCharTables, PublishedPairsKeptAndPairedBytes)
{
    struct Case {
        BYTE western, mac;
    };
    const Case cases[] = {
        {0xE9, 0x8E},               // e acute
        {0x80, 0xDB},               // euro
        {0xFF, 0xD8},               // y diaeresis: a whole character now, no longer the end of the string
        {0xD8, 0xAF},               // O stroke
        {0x85, 0xC9},               // ellipsis
        {0xA0, 0xCA},               // no-break space
        {0xAD, 0xAD},               // Mac OS Roman lacks it, and 0xAD there is a character Windows lacks
        {0xF0, 0xF0}, {0x81, 0xB0}, // unassigned, paired with the first free Mac OS Roman byte
        {0xDD, 0xFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacRomanFromWestern(c.western), c.mac) << int(c.western);
        EXPECT_EQ(WesternFromMacRoman(c.mac), c.western) << int(c.mac);
    }
}

TEST(FileCharTables, JapaneseEditionAppliesNoTable)
{
    // The English table still applies at this point, which shows that the unchanged bytes below
    // come from the edition object.
    EXPECT_EQ(FileCharFromText(0xE9), 0x8E);
    JapaneseEdition japanese;
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(FileCharFromText(BYTE(b)), b);
        EXPECT_EQ(TextCharFromFile(BYTE(b)), b);
    }
}

TEST(CountedString, FieldNameOfThirtyOneCharactersKeepsThirty)
{
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"; // 31
    std::array<std::uint8_t, 32> field;
    field.fill(0xEE);
    // The count takes one of the 31 bytes given, which leaves 30 for text: the final e is dropped
    // and the result is 30.
    EXPECT_EQ(PutCountedString(name, std::span(field).first(31), FileCharFromText), 30);
    EXPECT_EQ(field[0], 30);
    EXPECT_EQ(std::string(field.begin() + 1, field.begin() + 31), name.substr(0, 30));
    EXPECT_EQ(field[31], 0xEE); // outside the size given

    CSwapCursor cursor(field.data(), field.size());
    EXPECT_EQ(cursor.TakeCountedString(32, TextCharFromFile), name.substr(0, 30));
    EXPECT_EQ(cursor.GetPosition(), 32u);
    // Reading changes the buffer: byte 30 held the last character, d, after the write and now
    // holds the closing zero.
    EXPECT_EQ(field[30], 0);
}

TEST(CountedString, ZerosBehindAndEveryHighByteRoundTrips)
{
    std::string text(128, ' ');
    std::iota(text.begin(), text.end(), char(0x80));
    // Filled with 0xEE so that the zeros in the 71 bytes behind the text can only come from the
    // writer.
    std::vector<std::uint8_t> field(200, 0xEE);
    EXPECT_EQ(PutCountedString(text, field, FileCharFromText), 128);
    EXPECT_TRUE(std::all_of(field.begin() + 129, field.end(), [](std::uint8_t b) { return b == 0; }));
    CSwapCursor cursor(field.data(), field.size());
    // A field size of 0 lets the length byte decide: the cursor moves by 1 + 128 = 129 and not to
    // the end of the 200 bytes.
    EXPECT_EQ(cursor.TakeCountedString(0, TextCharFromFile), text);
    EXPECT_EQ(cursor.GetPosition(), 129u);
}

TEST(CountedString, LengthByteNeverReachesPastFieldOrBuffer)
{
    // A length byte of 255 in an 8-byte field: 7 characters, the cursor moves by 8.
    std::vector<std::uint8_t> bytes = {255, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'X', 'Y'};
    CSwapCursor fixed(bytes.data(), bytes.size());
    EXPECT_EQ(fixed.TakeCountedString(8, Identity), "abcdefg");
    EXPECT_EQ(fixed.GetPosition(), 8u);
    EXPECT_EQ(bytes[8], 'X');

    // Without a field, the characters stop at the end of the buffer, the zero on the last.
    std::vector<std::uint8_t> tail = {200, 'a', 'b', 'c', 'd'};
    // The cursor is given 4 of the 5 bytes, so a length of 200 is cut to 4 - 1 = 3 characters, and
    // the d behind them shows whether anything was written past the end.
    CSwapCursor open(tail.data(), 4);
    EXPECT_EQ(open.TakeCountedString(0, Identity), "abc");
    EXPECT_EQ(open.GetRemaining(), 0u);
    EXPECT_EQ(tail[3], 0);
    EXPECT_EQ(tail[4], 'd');

    // A field larger than the bytes left is an end of file, and nothing changes.
    std::vector<std::uint8_t> shortField = {3, 'a', 'b', 'c'};
    CSwapCursor past(shortField.data(), shortField.size());
    EXPECT_THROW(past.TakeCountedString(8, Identity), CArchiveException);
    EXPECT_EQ(shortField[0], 3);
    // No bytes at all: even the length byte is missing, so this too is an end of file.
    CSwapCursor empty(shortField.data() + 4, 0);
    EXPECT_THROW(empty.TakeCountedString(0, Identity), CArchiveException);
}

TEST(CountedString, WriterNeverSplitsADoubleByteCharacter)
{
    JapaneseEdition japanese;
    const std::string text = "ab\x82\xA0"; // two letters and one double-byte character
    // Four bytes leave room for three after the count. The two letters and the lead byte 0x82
    // would fit, but not its second byte 0xA0, so the pair is left out and the freed byte is zero.
    // Five bytes hold all of it.
    std::array<std::uint8_t, 4> field{};
    EXPECT_EQ(PutCountedString(text, field, FileCharFromText), 2);
    EXPECT_EQ(field[3], 0);
    std::array<std::uint8_t, 5> wide{};
    EXPECT_EQ(PutCountedString(text, wide, FileCharFromText), 4);
    EXPECT_EQ(wide[3], 0x82); // no table in this edition
}

TEST(SwapCursorHeader, MapAppliedTwiceRestoresAnyBufferAndLeavesTheTail)
{
    std::mt19937 random(55);
    for (std::size_t size : {std::size_t(520), std::size_t(506)}) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes)
            b = std::uint8_t(random());
        std::vector<std::uint8_t> swapped = bytes;
        CSwapCursor(swapped.data(), swapped.size()).SwapQvdHeader();
        // The first swap must change something, or restoring the buffer would prove nothing.
        EXPECT_NE(swapped, bytes);
        EXPECT_TRUE(std::equal(bytes.begin() + 504, bytes.end(), swapped.begin() + 504));
        CSwapCursor(swapped.data(), swapped.size()).SwapQvdHeader();
        EXPECT_EQ(swapped, bytes);
    }
    // The map covers bytes 0 to 503, so 503 bytes are one too few.
    std::vector<std::uint8_t> tooShort(503);
    EXPECT_THROW(CSwapCursor(tooShort.data(), tooShort.size()).SwapQvdHeader(), CArchiveException);
}

TEST(SwapCursorHeader, FileBytesOfKnownFields)
{
    std::array<std::uint8_t, 520> header{};
    // Writes the low byte first on any host: 612 is 0x0264 and goes in as 0x64, 0x02.
    auto putShort = [&](std::size_t at, std::uint16_t v) {
        header[at] = std::uint8_t(v);
        header[at + 1] = std::uint8_t(v >> 8);
    };
    const std::uint32_t tag = 'Q' << 24 | 'V' << 16 | 'D' << 8 | 'C';
    std::memcpy(header.data(), &tag, 4);
    putShort(4, 0x3230);
    putShort(6, 55);
    putShort(20, 612);
    putShort(22, 792);
    putShort(32, 871);
    header[39] = 2;
    const std::int64_t origin = 0x0102030405060708;
    std::memcpy(header.data() + 414, &origin, 8);
    header[499] = 0xA1; // angle-snap divisions high, second zoom low, angle-snap low
    header[502] = 0xB2;
    header[503] = 0xC3;
    header[504] = 0x12; // fillet radius, as is

    CSwapCursor(header.data(), header.size()).SwapQvdHeader();
    const std::uint8_t head[] = {'Q', 'V', 'D', 'C', 0x32, 0x30, 0, 55};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), header.begin()));
    // Width and height turn round as one four-byte group, so they also change places: 64 02 18 03
    // becomes 03 18 02 64, and the height 792 now comes first.
    const std::uint8_t page[] = {0x03, 0x18, 0x02, 0x64};
    EXPECT_TRUE(std::equal(std::begin(page), std::end(page), header.begin() + 20));
    EXPECT_EQ(header[32], 0x03);
    EXPECT_EQ(header[33], 0x67);
    EXPECT_EQ(header[39], 2);
    EXPECT_EQ(header[414], 0x01);
    EXPECT_EQ(header[421], 0x08);
    // These follow four-byte reversals starting at 496 and at 500: byte 499 goes to 496, 502 to
    // 501 and 503 to 500.
    EXPECT_EQ(header[496], 0xA1);
    EXPECT_EQ(header[500], 0xC3);
    EXPECT_EQ(header[501], 0xB2);
    EXPECT_EQ(header[504], 0x12);
}

TEST(SwapCursorRecords, Z55ShapeHeaderAndTriples)
{
    std::array<std::uint8_t, 42> head;
    // Every byte holds its own offset, so the expected list names the place each one came from: 35
    // down to 28 is one eight-byte value turned round, while 20 and 21 stay as two single bytes.
    std::iota(head.begin(), head.end(), std::uint8_t(0));
    CSwapCursor cursor(head.data(), head.size());
    cursor.SwapZ55ShapeHeader();
    EXPECT_EQ(cursor.GetRemaining(), 0u);
    const std::uint8_t expected[] = {3,  2,  1,  0,  5,  4,  9,  8,  7,  6,  13, 12, 11, 10,
                                     17, 16, 15, 14, 19, 18, 20, 21, 23, 22, 25, 24, 27, 26,
                                     35, 34, 33, 32, 31, 30, 29, 28, 37, 36, 41, 40, 39, 38};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), head.begin()));
    EXPECT_THROW(CSwapCursor(head.data(), 41).SwapZ55ShapeHeader(), CArchiveException);

    std::uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7};
    // Two triples use six of the seven bytes and the last is left alone; three would need nine.
    CSwapCursor(pixels, sizeof pixels).SwapTriples(2);
    const std::uint8_t turned[] = {3, 2, 1, 6, 5, 4, 7};
    EXPECT_TRUE(std::equal(std::begin(turned), std::end(turned), pixels));
    EXPECT_THROW(CSwapCursor(pixels, sizeof pixels).SwapTriples(3), CArchiveException);
}
