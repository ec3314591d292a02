/*
 * Pins the byte layout of palette and dash resources by building them, checking the bytes and
 * reading them back. Both readers report malformed data with CArchiveException, while a palette
 * resource with no entries only makes its reader return false.
 */
#include "formats/native/PaletteResource.h"
#include "formats/native/DashResource.h"

#include "platform/Exception.h"
#include "platform/drawing/GdiObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace paletteResourceTest {

namespace {

std::vector<PALETTEENTRY> EntriesOf(const CPalette& palette)
{
    std::vector<PALETTEENTRY> entries(static_cast<std::size_t>(palette.GetEntryCount()));
    palette.GetPaletteEntries(0, UINT(entries.size()), entries.data());
    return entries;
}

TEST(PaletteResourceTest, PaletteRoundTripsAsQuickDrawColours)
{
    CPalette palette;
    palette.CreatePalette({{0, 0, 0, 0}, {0xFF, 0x80, 0x01, 4}, {0x12, 0x34, 0x56, 0}});
    const auto data = BuildPaletteResource(palette);
    // A 16-byte header and 16 bytes per entry: three entries give 64 bytes, with the second entry
    // at 32.
    ASSERT_EQ(data.size(), 16u + 3 * 16);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.begin() + 16),
              (std::vector<std::uint8_t>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Each component is the high byte of a 16-bit field, so 0x80 is stored as 0x80, 0.
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin() + 32, data.begin() + 48),
              (std::vector<std::uint8_t>{0xFF, 0, 0x80, 0, 0x01, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));

    CPalette back;
    // Starting with one entry shows that a read also changes the entry count.
    back.CreatePalette({{9, 9, 9, 0}});
    ASSERT_TRUE(ReadPaletteResource(data, back));
    // Flags are not stored.
    EXPECT_EQ(EntriesOf(back),
              (std::vector<PALETTEENTRY>{{0, 0, 0, 0}, {0xFF, 0x80, 0x01, 0}, {0x12, 0x34, 0x56, 0}}));
}

TEST(PaletteResourceTest, EmptyOrShortPalettesLeaveThePaletteAlone)
{
    CPalette palette;
    palette.CreatePalette({{9, 8, 7, 0}});
    const std::vector<std::uint8_t> empty(16, 0);
    EXPECT_FALSE(ReadPaletteResource(empty, palette));

    std::vector<std::uint8_t> hostile(16 + 16, 0);
    // The count is big-endian in the first two bytes, so 0xFF, 0 reads as 0xFF00.
    hostile[0] = 0xFF; // 65280 entries in 32 bytes
    EXPECT_THROW(ReadPaletteResource(hostile, palette), CArchiveException);
    EXPECT_THROW(ReadPaletteResource(std::vector<std::uint8_t>(10, 0), palette), CArchiveException);
    EXPECT_EQ(EntriesOf(palette), (std::vector<PALETTEENTRY>{{9, 8, 7, 0}}));
}

TEST(PaletteResourceTest, DashStylesAreCopiedUnchanged)
{
    std::array<std::uint8_t, 256> styles{};
    for (std::size_t i = 0; i < styles.size(); ++i)
        styles[i] = std::uint8_t(255 - i);
    auto data = BuildDashResource(styles);
    EXPECT_EQ(data, std::vector<std::uint8_t>(styles.begin(), styles.end()));
    std::array<std::uint8_t, 256> back{};
    ReadDashResource(data, back);
    EXPECT_EQ(back, styles);
    // One byte short of 256 must be refused.
    data.pop_back();
    EXPECT_THROW(ReadDashResource(data, back), CArchiveException);
}

} // namespace

} // namespace paletteResourceTest
