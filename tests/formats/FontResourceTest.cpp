/*
 * Checks the list that ties font numbers to a face name and a character set, kept as texts such as
 * Arial|238 behind a big-endian number and a length byte. A writing context hands out the numbers,
 * the resource is built from its table, and reading fills either two maps or another context.
 * Texts without a usable character set still give a face, while entries cut short throw.
 */
#include "formats/native/FontResource.h"

#include "platform/Exception.h"
#include "platform/images/Dib.h" // the context header deletes bitmaps inline
#include "shapes/records/Z55Context.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace fontResourceTest {

namespace {

// The length is one byte, so the text must stay within 255 characters.
std::vector<std::uint8_t> Entry(std::uint16_t number, const std::string& text)
{
    std::vector<std::uint8_t> bytes{std::uint8_t(number >> 8), std::uint8_t(number),
                                    std::uint8_t(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

TEST(FontResourceTest, OneFaceInTwoCharacterSetsIsTwoNumbers)
{
    // The writer's font table as text records fill it.
    CZ55Context writing(nullptr, nullptr);
    EXPECT_EQ(writing.FindFontNumber("Arial", 0), 1);
    EXPECT_EQ(writing.FindFontNumber("Arial", 238), 2);
    EXPECT_EQ(writing.FindFontNumber("MS Gothic", 128), 3);
    // The same face and set again gives back number 2 and adds no entry.
    EXPECT_EQ(writing.FindFontNumber("Arial", 238), 2);
    const auto data = BuildFontResource(writing.GetFontTable());

    std::vector<std::uint8_t> expected = Entry(1, "Arial|0");
    for (const auto& more : {Entry(2, "Arial|238"), Entry(3, "MS Gothic|128")})
        expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(data, expected);

    std::map<int, std::string> names;
    std::map<int, std::uint8_t> sets;
    ReadFontResource(data, names, sets);
    EXPECT_EQ(names, (std::map<int, std::string>{{1, "Arial"}, {2, "Arial"}, {3, "MS Gothic"}}));
    EXPECT_EQ(sets, (std::map<int, std::uint8_t>{{1, 0}, {2, 238}, {3, 128}}));

    CZ55Context reading(nullptr, nullptr);
    ReadFontResource(data, reading);
    // Number 2 has to bring back its set as well, since number 1 has the same face.
    const LOGFONTA font = reading.GetTextParams(2, 12, 0);
    EXPECT_STREQ(font.lfFaceName, "Arial");
    EXPECT_EQ(font.lfCharSet, 238);
}

TEST(FontResourceTest, TextsWithoutACharacterSetGiveOnlyTheFace)
{
    std::vector<std::uint8_t> data;
    // Just number 5 gets a set: what follows its second bar is ignored, an empty set counts as
    // none, and 300 does not fit in a byte.
    for (const auto& entry :
         {Entry(4, "Times"), Entry(5, "Symbol|2|x"), Entry(6, "Bad|"), Entry(7, "Big|300"), Entry(8, "")})
        data.insert(data.end(), entry.begin(), entry.end());
    std::map<int, std::string> names;
    std::map<int, std::uint8_t> sets;
    ReadFontResource(data, names, sets);
    EXPECT_EQ(names,
              (std::map<int, std::string>{{4, "Times"}, {5, "Symbol"}, {6, "Bad"}, {7, "Big"}, {8, ""}}));
    EXPECT_EQ(sets, (std::map<int, std::uint8_t>{{5, 2}}));
}

TEST(FontResourceTest, EntriesRunningPastTheDataAreRefused)
{
    std::map<int, std::string> names;
    std::map<int, std::uint8_t> sets;
    auto longer = Entry(1, "Arial|0");
    // Byte 2 is the length; seven characters follow it.
    longer[2] = 40; // claims more text than there is
    EXPECT_THROW(ReadFontResource(longer, names, sets), CArchiveException);
    auto stray = Entry(1, "Arial|0");
    stray.push_back(0); // half a font number
    EXPECT_THROW(ReadFontResource(stray, names, sets), CArchiveException);
}

} // namespace

} // namespace fontResourceTest
