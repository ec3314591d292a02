/*
 * Builds DXF group text in a CDxfText and compares it byte for byte with what is expected: a
 * right-aligned group code line, then a value line, both ended by CR LF. Calls chain on one object
 * and append in call order, and WriteTo moves the gathered text to a file and leaves the object
 * empty.
 */
#include "shapes/records/DxfText.h"

#include "shapes/records/DxfKeyword.h"
#include "platform/files/MemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(DxfText, GroupsFollowThePrintfForms)
{
    CDxfText dxf;
    // An integer without a width is padded to three places, so 7 gives two spaces and the digit,
    // while 123456 is written whole.
    dxf.Keyword(0, kDxfLine, kDxfEntityWords)
        .Group(8, "Layer-1")
        .Group(62, 7)
        .Group(10, 12.5)
        .Group(20, -0.0000004)
        .Group(1000, 123456)
        .Group(70, 16, 0)
        .Group(70, 1, 6)
        .LineType(6, 3)
        .LineType(6, 15)
        .Group(40, -2.25);
    EXPECT_EQ(dxf.Text(), "  0\r\nLINE\r\n"
                          "  8\r\nLayer-1\r\n"
                          " 62\r\n  7\r\n"
                          " 10\r\n12.500000\r\n"
                          " 20\r\n-0.000000\r\n"
                          "1000\r\n123456\r\n"
                          " 70\r\n16\r\n"
                          " 70\r\n     1\r\n"
                          "  6\r\nLTYPE03\r\n"
                          "  6\r\nLTYPE15\r\n"
                          " 40\r\n-2.250000\r\n");
}

TEST(DxfText, RealsKeepSixDecimalsAtAnyMagnitude)
{
    struct {
        double value;
        const char* text;
    } const cases[] = {
        {0.0, "0.000000"},           {1.0 / 3.0, "0.333333"},           {2.0 / 3.0, "0.666667"},
        {-71.1047988, "-71.104799"}, {1e15, "1000000000000000.000000"}, {0.0000015, "0.000002"},
    };
    for (const auto& c : cases) {
        CDxfText dxf;
        dxf.Group(40, c.value);
        EXPECT_EQ(dxf.Text(), " 40\r\n" + std::string(c.text) + "\r\n") << c.value;
    }
    CDxfText huge;
    huge.Group(40, -1.7976931348623157e308);
    // The code line takes 5 characters, then come the sign, 309 integer digits, the point with six
    // decimals, and CR LF: 324 in all.
    EXPECT_EQ(huge.Text().size(), 5 + 1 + 309 + 7 + 2u);
}

TEST(DxfText, ControlCharactersCannotInjectGroups)
{
    CDxfText dxf;
    // CR, LF, tab and 0x7F each turn into one space, so the value stays on one line; 0xE9 passes
    // unchanged.
    dxf.Group(8, "A\r\n  0\r\nLINE\tB\x7F\xE9");
    EXPECT_EQ(dxf.Text(), "  8\r\nA    0  LINE B \xE9\r\n");
}

TEST(DxfText, WriteToEmptiesTheText)
{
    CMemFile file;
    CDxfText dxf;
    dxf.Group(0, "SEQEND");
    dxf.WriteTo(file);
    EXPECT_TRUE(dxf.IsEmpty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength()),
              "  0\r\nSEQEND\r\n");
}

} // namespace
