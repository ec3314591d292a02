#pragma once

// The real program under test on the test's display, with settings, desktop files and the
// single-instance socket of its own: started with arguments in the test's home, its windows
// found by title, keys typed into them, its exit awaited.

#include "document/ZandrelDoc.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using namespace std::chrono_literals;

// The pointer goes back where the test found it: the tests click into the program, and on a
// display without a window manager the keyboard follows the pointer, so the keys of a later
// test would go to the window under it. A fixture that has a TearDown of its own calls this
// one last.
class ProgramInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (scripts/test provides one)";
        ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";
        std::filesystem::create_directory(m_run);
        std::filesystem::permissions(m_run, std::filesystem::perms::owner_all);
        m_pointer = RunCommand("xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=' | cut -d= -f2 | "
                               "tr '\\n' ' '");
    }
    void TearDown() override
    {
        if (!m_pointer.empty())
            RunCommand("xdotool mousemove " + m_pointer);
    }

    // A new drawing saved under the name in the test's home.
    std::filesystem::path Drawing(const std::string& name)
    {
        const auto path = m_home / name;
        CZandrelDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        EXPECT_TRUE(doc.SaveZ55(path.string()));
        return path;
    }

    // The program with these arguments (and environment entries), started in the test's home,
    // so relative names resolve there.
    std::unique_ptr<CChild> Start(const std::vector<std::string>& args,
                                  const std::vector<std::string>& env = {})
    {
        return StartIn(m_home.Path(), args, env);
    }

    // The same in another home, whose settings and single-instance socket (in its "run"
    // folder) are its own: a second program beside the first rather than one that hands its
    // files over to it.
    static std::unique_ptr<CChild> StartIn(const std::filesystem::path& home,
                                           const std::vector<std::string>& args,
                                           const std::vector<std::string>& env = {})
    {
        const auto run = home / "run";
        std::filesystem::create_directories(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        std::vector<std::string> argv = {ZANDREL_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> environment = {
            "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + run.string(),
            // The file chooser keeps its settings in memory, not in the user's store.
            "GSETTINGS_BACKEND=memory"};
        environment.insert(environment.end(), env.begin(), env.end());
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(home);
        auto child = std::make_unique<CChild>(argv, environment);
        std::filesystem::current_path(here);
        EXPECT_GT(child->Pid(), 0);
        return child;
    }

    // The child's visible windows whose titles match the pattern.
    static std::vector<std::string> Windows(CChild& child, const std::string& pattern)
    {
        std::istringstream lines(RunCommand("xdotool search --all --onlyvisible --pid " +
                                            std::to_string(child.Pid()) + " --name '" + pattern +
                                            "' 2>/dev/null"));
        std::vector<std::string> windows;
        for (std::string id; std::getline(lines, id);)
            if (!id.empty())
                windows.push_back(id);
        return windows;
    }

    // The child's visible windows with their titles, one a line: what a failed wait saw.
    static std::string ShownWindows(CChild& child)
    {
        std::string shown;
        for (const std::string& window : Windows(child, ".*"))
            shown += window + " \"" + RunCommand("xdotool getwindowname " + window + " 2>/dev/null") + "\"\n";
        return shown;
    }

    // The child's visible window whose title matches the pattern, other than except; empty
    // when none came in time or the child ended.
    static std::string WaitForTitle(CChild& child, const std::string& pattern, const std::string& except = {})
    {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < kPatience;) {
            if (child.Poll())
                return {};
            for (const std::string& window : Windows(child, pattern))
                if (window != except)
                    return window;
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    // Waits until the window is no longer shown; false when it still is after the patience.
    static bool WaitUntilGone(CChild& child, const std::string& window)
    {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < kPatience;) {
            const std::vector<std::string> shown = Windows(child, ".*");
            if (child.Poll() || std::find(shown.begin(), shown.end(), window) == shown.end())
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Waits until the condition holds; false when it did not in time or the child ended.
    static bool WaitUntil(CChild& child, const std::function<bool()>& done)
    {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < kPatience;) {
            if (done())
                return true;
            if (child.Poll())
                return false;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Gives the window the keyboard focus once the server shows it: a window found by its title
    // may not be viewable yet (or for a moment no longer), and focusing it then fails with
    // BadMatch. False when it never took the focus in time.
    static bool FocusWindow(const std::string& window)
    {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < kPatience;) {
            const bool viewable =
                RunCommand("xdotool search --onlyvisible --name '' 2>/dev/null | grep -cx '" + window +
                           "'") == "1";
            if (viewable) {
                const std::string said =
                    RunCommand("xdotool windowfocus --sync " + window + " 2>&1 && echo focused");
                if (said.find("X Error") == std::string::npos && said.find("focused") != std::string::npos)
                    return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // Gives the window the keyboard focus and types the keys (xdotool key names) into it.
    static void TypeKeys(const std::string& window, const std::string& keys)
    {
        EXPECT_TRUE(FocusWindow(window)) << "window " << window << " never took the focus";
        RunCommand("xdotool key --clearmodifiers " + keys);
    }

    static void ExpectCleanExit(CChild& child)
    {
        const std::optional<int> status = WaitForExit(child, kPatience);
        ASSERT_TRUE(status) << "the program did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    TempDir m_home;
    std::filesystem::path m_run = m_home / "run";
    std::string m_pointer; // "x y" where the test found the pointer
};

} // namespace testsupport
