// The real program shows a drawing named on its command line: a saved red rectangle appears
// at its size in pixels on the view's background, and one wheel notch scrolls it up by 60
// pixels. The screen is read back through X.

#include "document/ZandrelDoc.h"
#include "support/ChildProcess.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"
#include "view/ZandrelView.h"

#include <gtest/gtest.h>

#include "support/ScreenShot.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace programViewTest {

namespace {

using namespace std::chrono_literals;
using namespace testsupport;


constexpr unsigned long kRed = 0xFF0000;

// Waits until the screen shows a red box that the check accepts; the last one seen.
std::optional<Box> WaitForRed(const std::function<bool(const Box&)>& accept)
{
    std::optional<Box> last;
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        CScreenShot shot;
        if (!shot.IsOk())
            return std::nullopt;
        last = shot.Find(kRed);
        if (last && accept(*last))
            return last;
        std::this_thread::sleep_for(100ms);
    }
    return last;
}

TEST(ProgramView, ShowsASavedRectangleAtItsPixelSizeAndOneWheelNotchMovesItUpSixtyPixels)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (scripts/test provides one)";
    ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";

    TempDir home;
    const std::string path = (home / "red.z55").string();
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_size.pagesDown = 3; // taller than any screen: the vertical bar is live
        doc.AddShape(testsupport::NewOutlinedRect(testsupport::DocRect(20, 20, 140, 80), RGB(255, 0, 0)), nullptr);
        ASSERT_TRUE(doc.SaveZ55(path));
    }

    // The program's single-instance socket in a folder of this test's own.
    const auto run = home / "run";
    std::filesystem::create_directory(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    CChild child({ZANDREL_PROGRAM, path},
                 {"HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                  "XDG_DATA_HOME=" + (home / "data").string(), "XDG_CACHE_HOME=" + (home / "cache").string(),
                  "XDG_RUNTIME_DIR=" + run.string()});
    ASSERT_GT(child.Pid(), 0);
    std::string failure;
    const std::string window = WaitForMainWindow(child, kPatience, failure);
    ASSERT_FALSE(window.empty()) << failure;

    // The 120 x 60 point rectangle at 100 %, its one-point pen centred on the outline.
    const std::optional<Box> before =
        WaitForRed([](const Box& b) { return b.Width() >= 120 && b.Height() >= 60; });
    ASSERT_TRUE(before) << "no red rectangle on the screen";
    EXPECT_EQ(before->Width(), 121);
    EXPECT_EQ(before->Height(), 61);
    {
        // 20 points above the rectangle is the drawing's white; the margin above the drawing
        // is the view's background.
        CScreenShot shot;
        ASSERT_TRUE(shot.IsOk());
        EXPECT_EQ(shot.Pixel(before->left + 10, before->top - 10), 0xFFFFFFu);
        EXPECT_EQ(shot.Pixel(before->left + 10, before->top - 20 - 25),
                  static_cast<unsigned long>(GetRValue(kColor3DLight)) << 16 | GetGValue(kColor3DLight) << 8 |
                      GetBValue(kColor3DLight));
    }

    const int cx = (before->left + before->right) / 2, cy = (before->top + before->bottom) / 2;
    RunCommand("xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy) + " click 5");
    const std::optional<Box> after =
        WaitForRed([&](const Box& b) { return b.top != before->top && b.Height() == before->Height(); });
    ASSERT_TRUE(after);
    EXPECT_EQ(after->top, before->top - 60);
    EXPECT_EQ(after->left, before->left);

    SendDeleteWindow(std::stoul(window));
    const std::optional<int> status = WaitForExit(child, kPatience);
    ASSERT_TRUE(status) << "the program did not end when closed";
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

} // namespace

} // namespace programViewTest
