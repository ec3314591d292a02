// The keys reach the program without a click first: the main window's own shortcuts work right
// after the last drawing has closed, whose empty place shows the window's background, not black.

#include "ProgramTestSupport.h"

#include "support/ScreenShot.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <thread>

namespace keyboardFocusProgramTest {

namespace {

using namespace testsupport;

class KeyboardFocusProgramTest : public ProgramInstanceTest {
protected:
    void TearDown() override
    {
        program.reset();
        ProgramInstanceTest::TearDown();
    }
    // Waits until the condition holds; false when it did not in time or the program ended.
    bool WaitUntil(const std::function<bool()>& done)
    {
        return ProgramInstanceTest::WaitUntil(*program, done);
    }
    bool WaitForMainTitle(const std::string& pattern)
    {
        return WaitUntil([&] { return !Windows(*program, pattern).empty(); });
    }
    // Types the keys into whatever window has the keyboard, as a drafter's keys go.
    static void Keys(const std::string& keys) { RunCommand("xdotool key --clearmodifiers " + keys); }

    std::unique_ptr<CChild> program;
};

// The drawing a.z55 open and clicked into, then closed by Ctrl+F4: no drawing is left, and
// Ctrl+O at once opens the file dialog.
TEST_F(KeyboardFocusProgramTest, ShortcutsWorkRightAfterTheLastDrawingCloses)
{
    const auto first = Drawing("a.z55");
    program = Start({first.string()});
    const std::string window = WaitForTitle(*program, "^Zandrel - a.z55");
    ASSERT_FALSE(window.empty()) << ShownWindows(*program);
    RunCommand("xdotool mousemove --window " + window + " 300 400 click 1");
    Keys("ctrl+F4");
    ASSERT_TRUE(WaitForMainTitle("^Zandrel$")) << ShownWindows(*program);
    // The place where the drawing stood shows the window's background.
    const std::string geometry = RunCommand("xdotool getwindowgeometry --shell " + window +
                                            " | grep -E '^(X|Y|WIDTH|HEIGHT)=' | cut -d= -f2 | tr '\\n' ' '");
    int x = 0, y = 0, width = 0, height = 0;
    std::istringstream(geometry) >> x >> y >> width >> height;
    EXPECT_TRUE(WaitUntil([&] { return CScreenShot().Pixel(x + width / 2, y + height / 2) != 0; }))
        << "the empty place is black";
    Keys("ctrl+o");
    const std::string open = WaitForTitle(*program, "^Open$");
    EXPECT_FALSE(open.empty()) << "Ctrl+O opened nothing: " << ShownWindows(*program);
    if (!open.empty()) {
        TypeKeys(open, "Escape");
        EXPECT_TRUE(WaitUntilGone(*program, open));
    }
}

} // namespace

} // namespace keyboardFocusProgramTest
