// The attribute choosers' state and picture, apart from their windows.

#include "view/controls/AttribSettingsState.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kFace = 0xF0F0F0;
constexpr std::uint32_t kInk = 0x102030;

// A 4 x 2 picture: the face colour, its last column inked.
ChooserImage Picture()
{
    ChooserImage image{4, 2, std::vector<std::uint32_t>(8, kFace)};
    image.pixels[3] = image.pixels[7] = kInk;
    return image;
}

// Black (the swatch shows) in the two left columns.
ChooserImage Mask()
{
    ChooserImage image{4, 2, std::vector<std::uint32_t>(8, 0xFFFFFF)};
    image.pixels[0] = image.pixels[1] = image.pixels[4] = image.pixels[5] = 0;
    return image;
}

std::unique_ptr<CDib> Swatch(BYTE r, BYTE g, BYTE b)
{
    auto dib = std::make_unique<CDib>(2, -2, WORD(32));
    for (int i = 0; i < 4; ++i) {
        dib->Bits()[i * 4] = b;
        dib->Bits()[i * 4 + 1] = g;
        dib->Bits()[i * 4 + 2] = r;
    }
    return dib;
}

} // namespace

TEST(AttribSettingsState, OpacityTextsAndTyping)
{
    CAttribSettingsState chooser(1, RGB(250, 250, 250));
    const std::pair<int, const char*> cases[] = {{255, "100"}, {128, "50"}, {1, "0"}, {0, "0"}, {-1, ""}};
    for (const auto& [opacity, text] : cases) {
        EXPECT_TRUE(chooser.SetOpacity(opacity, false));
        EXPECT_EQ(chooser.GetText(), text) << opacity;
    }
    chooser.SetOpacity(255, false);
    // While the user types the text stays and the update is refused.
    EXPECT_FALSE(chooser.SetOpacity(0, true));
    EXPECT_EQ(chooser.GetText(), "100");
}

TEST(AttribSettingsState, TheSwatchShowsWhereTheMaskIsBlackAndThePagePaperReplacesTheFace)
{
    CAttribSettingsState chooser(0, RGB(250, 250, 250));
    const ChooserImage picture = Picture();
    const ChooserImage mask = Mask();

    // No swatch: the plain picture, its face pixels taking the page's paper.
    ChooserImage shown = chooser.Compose(picture, picture, mask, mask, RGB(240, 240, 240));
    EXPECT_EQ(shown.At(1, 0), 0xFAFAFAu);
    EXPECT_EQ(shown.At(3, 1), kInk);

    chooser.SetSwatch(1, Swatch(200, 10, 20));
    const CDib* first = chooser.GetSwatch();
    shown = chooser.Compose(picture, picture, mask, mask, RGB(240, 240, 240));
    EXPECT_EQ(shown.At(0, 0), 0xFAFAFAu) << "a face pixel of the plain picture takes the paper";
    EXPECT_EQ(shown.At(3, 0), kInk);

    // A picture without face pixels under the mask shows the swatch there.
    ChooserImage inked = picture;
    std::fill(inked.pixels.begin(), inked.pixels.end(), kInk);
    shown = chooser.Compose(inked, inked, mask, mask, RGB(240, 240, 240));
    EXPECT_EQ(shown.At(1, 1), 0xC80A14u);
    EXPECT_EQ(shown.At(2, 1), kInk);

    // A second swatch replaces (and frees) the first; style 0 shows the plain picture again.
    chooser.SetSwatch(2, Swatch(1, 2, 3));
    EXPECT_NE(chooser.GetSwatch(), first);
    chooser.SetSwatch(0, nullptr);
    shown = chooser.Compose(inked, inked, mask, mask, RGB(240, 240, 240));
    EXPECT_EQ(shown.At(0, 0), kInk);
}

TEST(AttribSettingsState, TheSwatchRectangleIsTheClientUntilFixed)
{
    CAttribSettingsState chooser(0, 0);
    const RECT client{0, 0, 30, 20};
    RECT r = chooser.GetSwatchRect(client);
    EXPECT_EQ(r.right, 30);
    chooser.FixSwatchRect(client);
    // Resized later: the fixed rectangle stays.
    r = chooser.GetSwatchRect(RECT{0, 0, 60, 40});
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 20);
}
