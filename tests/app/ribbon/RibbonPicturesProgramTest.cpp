// The ribbon's pictures in the real main window: every tab, shown by a click, paints each item's
// own picture (the SVG rendering the bar holds, not a placeholder), and on a screen of double
// density (GDK_SCALE=2) the bar holds the pictures' 2x renderings and the screen shows them.

#include "app/ribbon/RibbonBarWindow.h"
#include "app/ribbon/RibbonImages.h"
#include "support/ChildProcess.h"
#include "support/ScreenShot.h"

#include "../MainFrameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <sys/wait.h>
#include <string>

namespace ribbonPicturesProgramTest {

namespace {

using testsupport::CInputPlayer;
using testsupport::WaitFor;

constexpr unsigned kPaper = 0xFAFAFA;

// The bitmap's pixel (premultiplied ARGB) over the bar's paper (or another ground), as 0xRRGGBB.
unsigned OverPaper(const CGpBitmap& bitmap, int x, int y, unsigned ground = kPaper)
{
    cairo_surface_t* s = bitmap.Surface();
    cairo_surface_flush(s);
    const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    const unsigned a = argb >> 24;
    unsigned out = 0;
    for (int shift : {16, 8, 0}) {
        const unsigned c = (argb >> shift) & 0xFF;
        const unsigned paper = (ground >> shift) & 0xFF;
        out |= std::min(255u, c + paper * (255 - a) / 255) << shift;
    }
    return out;
}

bool Near(unsigned a, unsigned b)
{
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
            return false;
    return true;
}

class RibbonPicturesProgramTest : public testsupport::CMainFrameTest {
protected:
    RibbonPicturesProgramTest() { frameRect = wxRect(0, 0, 1270, 700); }

    // The pixels of the current tab's items that differ from what their pictures should show;
    // their hash per item, for comparing items with each other.
    int Mismatches(const testsupport::CScreenShot& shot, std::vector<std::size_t>& hashes)
    {
        CRibbonBarWindow* ribbon = frame->GetRibbon();
        CRibbonBar& bar = ribbon->Bar();
        const int dx = -bar.GetGroupScrollOffset();
        int wrong = 0;
        hashes.clear();
        for (const CRibbonBar::CGroup& group : bar.Tab(bar.GetCurrentTab()).groups)
            for (const CRibbonBar::CItem& item : group.items) {
                // A checked item is drawn on grey.
                const unsigned ground = item.enabled && item.checked && !item.dropDown ? 0xBEBEBE : kPaper;
                if (item.currentImage == nullptr) {
                    ++wrong;
                    continue;
                }
                const CGpBitmap& picture = *item.currentImage;
                // On a screen of double density the window's pixels are two screen pixels each way, as
                // are the bar's pictures.
                const int scale = bar.GetImageScale();
                const wxPoint at = ribbon->ClientToScreen(wxPoint(item.imageRect.left + dx, item.imageRect.top)) * scale;
                std::size_t hash = 0;
                int drawn = 0;
                for (int y = 0; y < picture.Height(); ++y)
                    for (int x = 0; x < picture.Width(); ++x) {
                        const unsigned shown = shot.Pixel(at.x + x, at.y + y);
                        hash = hash * 31 + shown;
                        drawn += shown != ground;
                        // A disabled item's picture is drawn in greys.
                        const bool grey = ((shown >> 16) & 0xFF) == (shown & 0xFF) &&
                                          ((shown >> 8) & 0xFF) == (shown & 0xFF);
                        if (item.enabled ? !Near(shown, OverPaper(picture, x, y, ground)) : !grey)
                            ++wrong;
                    }
                if (drawn < picture.Width())
                    ++wrong; // blank
                hashes.push_back(hash);
            }
        return wrong;
    }

    // The mismatches of the current tab once its paint has reached the screen (or the last seen).
    int ShownMismatches(std::vector<std::size_t>& hashes)
    {
        int wrong = -1;
        WaitFor([&] {
            frame->GetRibbon()->UpdateItems();
            wxTheApp->Yield(true);
            testsupport::CScreenShot shot;
            return shot.IsOk() && (wrong = Mismatches(shot, hashes)) == 0;
        });
        return wrong;
    }
};

TEST_F(RibbonPicturesProgramTest, EveryTabShowsEachItemsOwnPicture)
{
    OpenDrawing("pictures.z55");
    CRibbonBarWindow* ribbon = frame->GetRibbon();
    CRibbonBar& bar = ribbon->Bar();
    ASSERT_TRUE(WaitFor([&] { return ribbon->IsShownOnScreen() && !bar.IsLayoutNeeded(); }));

    for (int tab = 0; tab < CRibbonBar::kPropertiesTab; ++tab) {
        RECT r{};
        bar.GetTabRect(tab, r);
        const wxPoint at = ribbon->ClientToScreen(wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        CInputPlayer click({[&](wxUIActionSimulator& sim) { sim.MouseMove(at); },
                            [&](wxUIActionSimulator& sim) { sim.MouseClick(); }});
        click.Play();
        ASSERT_TRUE(WaitFor([&] { return bar.GetCurrentTab() == tab && !bar.IsLayoutNeeded(); })) << tab;

        // Each item shows the picture the bar holds, once the paint has reached the screen.
        std::vector<std::size_t> hashes;
        EXPECT_EQ(ShownMismatches(hashes), 0) << bar.Tab(tab).label;

        // Different pictures differ on the screen.
        for (std::size_t i = 0; i < hashes.size(); ++i)
            for (std::size_t j = i + 1; j < hashes.size(); ++j)
                EXPECT_NE(hashes[i], hashes[j]) << bar.Tab(tab).label << " items " << i << " and " << j;
    }
}

// Run again in a process of its own with GDK_SCALE=2, where it checks the pictures.
TEST_F(RibbonPicturesProgramTest, OnADoubleDensityScreenTheBarHoldsThe2xRenderings)
{
    const char* scale = std::getenv("GDK_SCALE");
    if (scale == nullptr || std::string(scale) != "2") {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        testsupport::CChild child(
            {self, "--gtest_filter=RibbonPicturesProgramTest.OnADoubleDensityScreenTheBarHoldsThe2xRenderings"},
            {"GDK_SCALE=2"});
        const auto status = testsupport::WaitForExit(child, std::chrono::seconds(120));
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        return;
    }
    CRibbonBarWindow* ribbon = frame->GetRibbon();
    CRibbonBar& bar = ribbon->Bar();
    ASSERT_EQ(ribbon->GetContentScaleFactor(), 2.0);
    EXPECT_EQ(bar.GetImageScale(), 2);
    ASSERT_TRUE(WaitFor([&] { return ribbon->IsShownOnScreen() && !bar.IsLayoutNeeded(); }));

    // New Document: 64 pixels for a 32-pixel place, the SVG drawn at 64, not a 32 scaled up.
    const CRibbonBar::CItem& item = bar.Item(0, 0, 0);
    ASSERT_NE(item.largeImage, nullptr);
    EXPECT_EQ(item.largeImage->Width(), 64);
    EXPECT_EQ(item.largeImage->Height(), 64);
    EXPECT_EQ(item.imageRect.right - item.imageRect.left, 32);
    auto expected = LoadRibbonImage(3011, 2);
    auto single = LoadRibbonImage(3011, 1);
    ASSERT_NE(expected, nullptr);
    int same = 0, sharper = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            same += OverPaper(*item.largeImage, x, y) == OverPaper(*expected, x, y);
            // A 32-pixel picture scaled up would repeat each pixel in 2 by 2 blocks.
            sharper += OverPaper(*expected, x, y) != OverPaper(*single, x / 2, y / 2);
        }
    EXPECT_EQ(same, 64 * 64);
    EXPECT_GT(sharper, 100);
    ASSERT_NE(bar.GetHelpIcon(), nullptr);
    EXPECT_EQ(bar.GetHelpIcon()->Width(), 48);

    // The screen shows each picture of the first tab pixel for pixel from its 2x rendering, not
    // shrunk to the window's pixels and scaled up again: where a 2 by 2 block of the rendering's
    // pixels differs clearly, so does the screen's (a picture scaled up repeats each pixel in such
    // a block).
    EXPECT_EQ(ribbon->GetBackingScale(), 2);
    std::vector<std::size_t> hashes;
    EXPECT_EQ(ShownMismatches(hashes), 0);
    testsupport::CScreenShot shot;
    ASSERT_TRUE(shot.IsOk());
    // The largest difference of a channel within a block of four pixels.
    const auto spread = [](std::initializer_list<unsigned> block) {
        int most = 0;
        for (int shift : {16, 8, 0}) {
            int low = 255, high = 0;
            for (unsigned p : block) {
                low = std::min(low, static_cast<int>((p >> shift) & 0xFF));
                high = std::max(high, static_cast<int>((p >> shift) & 0xFF));
            }
            most = std::max(most, high - low);
        }
        return most;
    };
    int detailed = 0, flattened = 0;
    for (const CRibbonBar::CGroup& group : bar.Tab(0).groups)
        for (const CRibbonBar::CItem& item : group.items) {
            // Only the items the window shows whole (it is narrower than the tab at this scale).
            const int dx = -bar.GetGroupScrollOffset();
            if (item.currentImage == nullptr || item.imageRect.left + dx < 0 ||
                item.imageRect.right + dx > ribbon->GetClientSize().x)
                continue;
            const CGpBitmap& picture = *item.currentImage;
            // A disabled item's picture is drawn in greys: its detail is in its brightness.
            const auto shown = [&](int x, int y) {
                const unsigned rgb = OverPaper(picture, x, y);
                const unsigned grey = (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
                return item.enabled ? rgb : grey * 0x010101;
            };
            const wxPoint at = ribbon->ClientToScreen(wxPoint(item.imageRect.left + dx, item.imageRect.top)) * 2;
            if (at.x + picture.Width() > shot.Width())
                continue;
            for (int y = 0; y + 1 < picture.Height(); y += 2)
                for (int x = 0; x + 1 < picture.Width(); x += 2) {
                    if (spread({shown(x, y), shown(x + 1, y), shown(x, y + 1), shown(x + 1, y + 1)}) < 32)
                        continue;
                    ++detailed;
                    const auto pixel = [&](int dx, int dy) {
                        return static_cast<unsigned>(shot.Pixel(at.x + x + dx, at.y + y + dy));
                    };
                    flattened += spread({pixel(0, 0), pixel(1, 0), pixel(0, 1), pixel(1, 1)}) <= 3;
                }
        }
    EXPECT_GT(detailed, 100);
    EXPECT_EQ(flattened, 0) << "of " << detailed << " detailed blocks";
}

} // namespace

} // namespace ribbonPicturesProgramTest
