// The real program's selection from the keyboard: Ctrl+A paints the handles of every shape,
// Ctrl+Shift+A takes them away, Ctrl+Z brings the same handles back, and none of it changes the
// drawing (it closes without asking and its file is untouched). The screen is read back.

#include "ProgramTestSupport.h"

#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

#include "support/ScreenShot.h"

#include <functional>
#include <optional>

namespace selectionProgramTest {

namespace {

using namespace testsupport;

constexpr unsigned long kRed = 0xFF0000;
// A handle inverts what is under it: red turns cyan.
constexpr unsigned long kInvertedRed = 0x00FFFF;

// The inverted pixels in and around the box.
int HandlePixels(const CScreenShot& shot, const Box& box)
{
    int count = 0;
    for (int y = std::max(0, box.top - 4); y < std::min(shot.Height(), box.bottom + 4); ++y)
        for (int x = std::max(0, box.left - 4); x < std::min(shot.Width(), box.right + 4); ++x)
            count += shot.Pixel(x, y) == kInvertedRed ? 1 : 0;
    return count;
}

// Reads the screen until the check accepts it; the last value seen.
std::optional<int> WaitForScreen(const std::function<std::optional<int>(const CScreenShot&)>& read,
                                 const std::function<bool(int)>& accept)
{
    std::optional<int> last;
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        CScreenShot shot;
        if (!shot.IsOk())
            return std::nullopt;
        last = read(shot);
        if (last && accept(*last))
            return last;
        std::this_thread::sleep_for(100ms);
    }
    return last;
}

TEST_F(ProgramInstanceTest, SelectAllAndReselectShowAndHideTheHandlesAndUndoBringsThemBack)
{
    const auto path = m_home / "two.z55";
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        for (const int left : {20, 180})
            doc.AddShape(testsupport::NewOutlinedRect(testsupport::DocRect(left, 20, left + 120, 80), RGB(255, 0, 0)),
                         nullptr);
        ASSERT_TRUE(doc.SaveZ55(path.string()));
    }
    const std::vector<unsigned char> saved = ReadFileBytes(path);

    std::unique_ptr<CChild> program = Start({path.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - two");
    ASSERT_FALSE(window.empty()) << "the drawing did not open";

    // Both rectangles, 280 points wide together, shown at 100 %.
    std::optional<Box> box;
    ASSERT_TRUE(WaitForScreen(
        [&](const CScreenShot& shot) -> std::optional<int> {
            box = shot.Find(kRed);
            return box ? std::optional<int>(box->Width()) : std::nullopt;
        },
        [](int width) { return width >= 280; }))
        << "no red rectangles on the screen";
    const auto handles = [&](const CScreenShot& shot) -> std::optional<int> {
        return HandlePixels(shot, *box);
    };
    {
        CScreenShot shot;
        ASSERT_TRUE(shot.IsOk());
        ASSERT_EQ(HandlePixels(shot, *box), 0);
    }

    TypeKeys(window, "ctrl+a");
    const std::optional<int> selected = WaitForScreen(handles, [](int n) { return n > 0; });
    ASSERT_TRUE(selected && *selected > 0) << "Select All painted no handles";
    // The same count a moment later: every handle of both shapes is painted.
    const std::optional<int> all = WaitForScreen(handles, [&](int n) { return n == *selected; });
    ASSERT_TRUE(all);

    TypeKeys(window, "ctrl+shift+a");
    EXPECT_EQ(WaitForScreen(handles, [](int n) { return n == 0; }), 0)
        << "the handles stayed after Ctrl+Shift+A";

    TypeKeys(window, "ctrl+z");
    EXPECT_EQ(WaitForScreen(handles, [&](int n) { return n == *all; }), *all)
        << "Undo did not bring the handles back";

    // Selecting and undoing changed nothing of the drawing: it closes without asking.
    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*program);
    EXPECT_EQ(ReadFileBytes(path), saved);
}

} // namespace

} // namespace selectionProgramTest
