// The real program's main window under a bare X server: its own caption band (black, with a
// white title and close symbol), a drag on the band moves the window, and the band's close
// button ends the program cleanly with the window's placement stored.

#include "support/ButtonRelease.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include "support/ScreenShot.h"

// X11 after the test framework: its macros (None, Bool) would clash.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kWhite = 0xFFFFFF;

// The window's top-left corner on the screen, as X reports it.
std::pair<int, int> WindowPosition(const std::string& window)
{
    const std::string shell = RunCommand("xdotool getwindowgeometry --shell " + window);
    int x = -1;
    int y = -1;
    std::istringstream lines(shell);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0)
            x = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0)
            y = std::stoi(line.substr(2));
    }
    return {x, y};
}

bool WaitFor(const std::function<bool()>& condition)
{
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::string Xdo(const std::string& args)
{
    return RunCommand("xdotool " + args);
}

std::string At(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y);
}

// A home of the program's own for one run: its settings and single-instance socket stay there.
struct ProgramHome {
    TempDir dir;
    ProgramHome()
    {
        std::filesystem::create_directory(dir / "run");
        std::filesystem::permissions(dir / "run", std::filesystem::perms::owner_all);
    }
    std::vector<std::string> Environment() const
    {
        return {"HOME=" + dir.Path().string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                "XDG_DATA_HOME=" + (dir / "data").string(), "XDG_RUNTIME_DIR=" + (dir / "run").string()};
    }
};

// Another X client of the test, to take the keyboard focus from the program.
class CFocusThief {
public:
    CFocusThief()
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 900, 900, 50, 50, 0, 0, 0);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    ~CFocusThief()
    {
        if (m_display == nullptr)
            return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    void Focus(Window window)
    {
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    Window Own() const { return m_window; }
    bool IsOk() const { return m_display != nullptr; }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
};

TEST(MainFrameProgram, PaintsItsBandMovesByItAndClosesFromItsButtonStoringThePlacement)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (scripts/test provides one)";
    ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";

    ProgramHome home;
    // A stored normal placement of 800 by 600 at 100, 100 (a first start would maximise).
    const auto settings = home.dir / "config" / "Orlenvik";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "Zandrel.conf")
        << "[MainWindow]\nPlacement=2C000000000000000100000000000000000000000000"
           "00000000000064000000640000008403000064020000\n";
    CChild child({ZANDREL_PROGRAM}, home.Environment());
    ASSERT_GT(child.Pid(), 0);
    std::string failure;
    const std::string window = WaitForMainWindow(child, kPatience, failure);
    ASSERT_FALSE(window.empty()) << failure;
    ASSERT_TRUE(WaitFor([&] { return WindowPosition(window) == std::make_pair(100, 100); }));

    // The band: black, the white close symbol centred 20 pixels from the right edge, and white
    // title pixels between the quick commands and the window buttons.
    constexpr int kWidth = 800;
    auto bandShown = [&](int left, int top) {
        CScreenShot shot;
        if (!shot.IsOk() || shot.Pixel(left + 200, top + 2) != kBlack ||
            shot.Pixel(left + 300, top + 30) != kBlack)
            return false;
        if (shot.Pixel(left + kWidth - 20, top + 16) != kWhite)
            return false;
        for (int y = top + 8; y < top + 26; ++y)
            for (int x = left + 140; x < left + kWidth - 120; ++x)
                if (shot.Pixel(x, y) == kWhite)
                    return true;
        return false;
    };
    EXPECT_TRUE(WaitFor([&] { return bandShown(100, 100); }));

    // A drag on the band moves the window with the mouse, step by step. The button is let go
    // however the test ends, so the tests after it find it up.
    CButtonRelease release;
    Xdo("mousemove " + At(400, 116) + " mousedown 1");
    // The program takes the press some time after X has, and a move that reaches it before the
    // press is not part of the drag: nudge the pointer a pixel each way in turn until the window
    // follows it, which shows the drag has begun.
    int nudges = 0;
    ASSERT_TRUE(WaitFor([&] {
        Xdo("mousemove " + At(401 + nudges++ % 2, 117));
        return WindowPosition(window) != std::make_pair(100, 100);
    })) << "the window never followed the pressed band";
    const struct {
        int x, y;
    } steps[] = {{401, 117}, {420, 140}, {450, 166}};
    for (const auto& step : steps) {
        Xdo("mousemove " + At(step.x, step.y));
        const std::pair<int, int> expected{100 + step.x - 400, 100 + step.y - 116};
        ASSERT_TRUE(WaitFor([&] { return WindowPosition(window) == expected; }))
            << "the window is at " << WindowPosition(window).first << "," << WindowPosition(window).second;
    }
    Xdo("mouseup 1");
    EXPECT_TRUE(WaitFor([&] { return bandShown(150, 150); }));

    Xdo("mousemove " + At(150 + kWidth - 20, 166) + " click 1");
    const std::optional<int> status = WaitForExit(child, kPatience);
    ASSERT_TRUE(status) << "the program did not end from its close button";
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);

    // The normal rectangle starts at the new place (150 = 0x96, little-endian).
    std::ifstream stored(settings / "Zandrel.conf");
    std::string line;
    std::string placement;
    while (std::getline(stored, line))
        if (line.rfind("Placement=", 0) == 0)
            placement = line.substr(10);
    ASSERT_EQ(placement.size(), 88u);
    EXPECT_EQ(placement.substr(16, 8), "01000000"); // shown normally
    EXPECT_EQ(placement.substr(56, 16), "9600000096000000");
}

// The program's visible windows other than the main one (X window ids).
std::vector<std::string> OtherVisibleWindows(CChild& child, const std::string& main)
{
    std::vector<std::string> windows;
    std::istringstream lines(RunCommand("xdotool search --all --onlyvisible --pid " +
                                        std::to_string(child.Pid()) + " --name '' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line != main)
            windows.push_back(line);
    return windows;
}

TEST(MainFrameProgram, PalettesFloatOverTheFrameAndHideWhileAnotherClientHasTheFocus)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (scripts/test provides one)";
    ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";
    ProgramHome home;
    CChild child({ZANDREL_PROGRAM}, home.Environment());
    ASSERT_GT(child.Pid(), 0);
    std::string failure;
    const std::string window = WaitForMainWindow(child, kPatience, failure);
    ASSERT_FALSE(window.empty()) << failure;

    // The tool palette floats at its first place near the work area's top-left corner.
    std::string palette;
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& other : OtherVisibleWindows(child, window))
            if (WindowPosition(other) == std::make_pair(10, 50))
                palette = other;
        return !palette.empty();
    })) << "no palette at 10, 50";

    CFocusThief thief;
    ASSERT_TRUE(thief.IsOk());
    thief.Focus(std::stoul(window));
    thief.Focus(thief.Own());
    EXPECT_TRUE(WaitFor([&] { return OtherVisibleWindows(child, window).empty(); }))
        << "the palettes stay while another client has the focus";
    thief.Focus(std::stoul(window));
    EXPECT_TRUE(WaitFor([&] {
        const auto shown = OtherVisibleWindows(child, window);
        return std::find(shown.begin(), shown.end(), palette) != shown.end();
    })) << "the palette did not come back";

    SendDeleteWindow(std::stoul(window));
    const std::optional<int> status = WaitForExit(child, kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

} // namespace
