/*
 * Checks the fixed palette and the patterns and gradients that a new fill list is built from.
 * BuildFills writes into a fake document, whose pattern and gradient counts are set first, and the
 * tests then read the slots and list entries it filled. In the list the patterns come before the
 * gradients.
 */
#include "document/BuiltInFills.h"

#include "support/FakeFillDocument.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::CFakeFillDocument;

TEST(BuiltInFillsTest, PaletteHasTheEightyThreeColours)
{
    const std::vector<PALETTEENTRY> entries = CBuiltInFills::GetPaletteEntries();
    ASSERT_EQ(entries.size(), 83u);
    EXPECT_EQ(entries[0], (PALETTEENTRY{0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(entries[3], (PALETTEENTRY{0xDD, 0x08, 0x06, 0}));
    EXPECT_EQ(entries[71], (PALETTEENTRY{0x3A, 0x3A, 0x3A, 0}));
    EXPECT_EQ(entries[82], (PALETTEENTRY{0x00, 0xFF, 0xFF, 0}));

    CPalette palette;
    CBuiltInFills::CreatePalette(palette);
    EXPECT_EQ(palette.GetEntryCount(), 83);
    CBuiltInFills::CreatePalette(palette); // replaces, does not add
    EXPECT_EQ(palette.GetEntryCount(), 83);
}

TEST(BuiltInFillsTest, BuildsPatternsGradientsAndTheFillList)
{
    CFakeFillDocument document;
    document.patternCount = 71;
    document.gradientCount = 8;
    ASSERT_TRUE(CBuiltInFills::BuildFills(document));
    // 71 patterns and 8 gradients make 79 entries. An entry's index is its slot within its own
    // kind, so entry 71 is gradient 0 and entry 78 is gradient 7.
    ASSERT_EQ(document.fillList.size(), 79u);
    for (int i = 0; i < 79; ++i) {
        const CPackedItem& item = document.fillList[std::size_t(i)];
        EXPECT_EQ(item.GetKind(), i < 71 ? CPackedItem::kPattern : CPackedItem::kGradient);
        EXPECT_EQ(item.GetIndex(document), i < 71 ? i : i - 71);
    }

    // Pattern 2 is rows FF BF FB FF FF EF FF FE, bit 7 leftmost, 1 white.
    auto dib = document.patterns[2].CreateDIBSection();
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->Width(), 8);
    const std::uint8_t rows[8] = {0xFF, 0xBF, 0xFB, 0xFF, 0xFF, 0xEF, 0xFF, 0xFE};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const RGBQUAD c = dib->GetPixelColor(x, y);
            // Row 1 is BF, binary 10111111: at x = 1 the shift is 6, which picks the zero bit, so
            // that pixel is black.
            const bool white = (rows[y] >> (7 - x)) & 1;
            EXPECT_EQ(c.rgbRed, white ? 0xFF : 0x00) << x << "," << y;
        }

    const CGradientPack& radial = document.gradients[6];
    EXPECT_TRUE(radial.radial);
    EXPECT_EQ(radial.centreX, -0.25);
    EXPECT_EQ(radial.centreY, -0.25);
    EXPECT_EQ(radial.colours.front(), 0xFF2E2DEBu);
    EXPECT_EQ(radial.positions.front(), 0.4);
    const CGradientPack& last = document.gradients[7];
    EXPECT_FALSE(last.radial);
    EXPECT_EQ(last.angle, 45);
    EXPECT_EQ(last.GetStopCount(), 6);
    EXPECT_EQ(document.gradients[0].GetStopCount(), 9);
    // Gradients run from 0 to 7; the index just past them answers a gradient without stops.
    EXPECT_EQ(CBuiltInFills::GetGradient(8).GetStopCount(), 0);
}
