// The keys reach the program without a click first: the shortcuts that act on a drawing work
// right after Ctrl+N or File > Open has made one, and the main window's own shortcuts right after
// the last drawing has closed, whose empty place shows the window's background, not black.

#include "ProgramTestSupport.h"

#include "support/ScreenShot.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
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
    // The program started on the drawing a.z55, clicked into; its main window, empty when none
    // showed.
    std::string StartOnADrawing()
    {
        program = Start({Drawing("a.z55").string()});
        const std::string window = WaitForTitle(*program, "^Zandrel - a.z55");
        if (!window.empty())
            ClickIntoView(window);
        return window;
    }
    // A click into the drawing's view: the view has the keys, as a drafter's work in it leaves them.
    static void ClickIntoView(const std::string& window) { ClickAt(window, 300, 400); }
    // A click at the point of the window (in its drawing's view, below the ribbon).
    static void ClickAt(const std::string& window, int x, int y)
    {
        RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click 1");
    }
    // The window's place on the screen.
    static Box ScreenBox(const std::string& window)
    {
        const std::string geometry =
            RunCommand("xdotool getwindowgeometry --shell " + window +
                       " | grep -E '^(X|Y|WIDTH|HEIGHT)=' | cut -d= -f2 | tr '\\n' ' '");
        int x = 0, y = 0, width = 0, height = 0;
        std::istringstream(geometry) >> x >> y >> width >> height;
        return {x, y, x + width, y + height};
    }

    std::unique_ptr<CChild> program;
};

// The drawing a.z55 open and clicked into (its view has the keys, as a drafter's work in it
// leaves them), then a new drawing made by Ctrl+N or opened by File > Open: Ctrl+F4 at once closes
// the new one.
TEST_F(KeyboardFocusProgramTest, CtrlF4ClosesADrawingRightAfterItIsMadeOrOpened)
{
    const auto second = Drawing("b.z55");
    const std::string window = StartOnADrawing();
    ASSERT_FALSE(window.empty()) << ShownWindows(*program);
    const struct {
        const char* name;
        std::function<void()> open;
        const char* title; // of the main window once the new drawing is in front
    } cases[] = {
        {"Ctrl+N", [] { Keys("ctrl+n"); }, "^Zandrel - Untitled"},
        {"File > Open",
         [&] {
             Keys("ctrl+o");
             const std::string open = WaitForTitle(*program, "^Open$");
             ASSERT_FALSE(open.empty()) << ShownWindows(*program);
             TypeKeys(open, "ctrl+l");
             RunCommand("xdotool type --delay 20 '" + second.string() + "'");
             // A Return that reaches the location entry while its completion is still being
             // offered only takes the completion: it is pressed again until the dialog goes.
             int ticks = 0;
             ASSERT_TRUE(WaitUntil([&] {
                 if (Windows(*program, "^Open$").empty())
                     return true;
                 if (ticks++ % 20 == 0)
                     TypeKeys(open, "Return");
                 return false;
             })) << ShownWindows(*program);
         },
         "^Zandrel - b.z55"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickIntoView(window);
        ASSERT_TRUE(WaitForMainTitle("^Zandrel - a.z55"));
        c.open();
        ASSERT_TRUE(WaitForMainTitle(c.title)) << ShownWindows(*program);
        Keys("ctrl+F4");
        EXPECT_TRUE(WaitForMainTitle("^Zandrel - a.z55")) << "Ctrl+F4 left " << ShownWindows(*program);
    }
}

// Ctrl+N from a drawing being worked in, then at once Ctrl+1 (Zoom In 4X) and a click on the new
// page: the page is drawn four times larger around the click, so that it covers the grey margin
// that lay left of it.
TEST_F(KeyboardFocusProgramTest, ZoomKeyActsOnANewDrawingAtOnce)
{
    const std::string window = StartOnADrawing();
    ASSERT_FALSE(window.empty()) << ShownWindows(*program);
    Keys("ctrl+n");
    ASSERT_TRUE(WaitForMainTitle("^Zandrel - Untitled")) << ShownWindows(*program);
    // A strip of the margin between the view's left edge and the page, drawn at 1x in the
    // window's first size.
    const Box frame = ScreenBox(window);
    const Box margin{frame.left + 40, frame.top + 390, frame.left + 200, frame.top + 410};
    constexpr unsigned long kPage = 0xFFFFFF;
    ASSERT_FALSE(CScreenShot().Find(kPage, margin)) << "the new page does not start at 1x";
    Keys("ctrl+1");
    ClickAt(window, 520, 460);
    EXPECT_TRUE(WaitUntil([&] {
        const std::optional<Box> page = CScreenShot().Find(kPage, margin);
        return page && page->Width() > margin.Width() / 2;
    })) << "Ctrl+1 and the click did not zoom the new drawing";
}

// The drawing a.z55 open and clicked into, then closed by Ctrl+F4: no drawing is left, and
// Ctrl+O at once opens the file dialog.
TEST_F(KeyboardFocusProgramTest, ShortcutsWorkRightAfterTheLastDrawingCloses)
{
    const std::string window = StartOnADrawing();
    ASSERT_FALSE(window.empty()) << ShownWindows(*program);
    Keys("ctrl+F4");
    ASSERT_TRUE(WaitForMainTitle("^Zandrel$")) << ShownWindows(*program);
    // The place where the drawing stood shows the window's background.
    const Box frame = ScreenBox(window);
    EXPECT_TRUE(WaitUntil([&] {
        return CScreenShot().Pixel((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2) != 0;
    })) << "the empty place is black";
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
