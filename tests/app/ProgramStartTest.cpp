// Starts the real program on the test's display, waits for its main window, asks it to close
// as a user would (WM_DELETE_WINDOW) and expects a clean exit. Under the sanitizer build a
// leak or memory error in the program makes the exit status non-zero.

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace testsupport;

TEST(ProgramStart, ShowsItsMainWindowAndExitsCleanlyWhenClosed)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (scripts/test provides one)";
    ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";

    TempDir home; // the program's settings must not touch the user's
    const auto run = home / "run"; // nor its single-instance socket
    std::filesystem::create_directory(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    CChild child({ZANDREL_PROGRAM}, {"HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                                     "XDG_DATA_HOME=" + (home / "data").string(), "XDG_RUNTIME_DIR=" + run.string()});
    ASSERT_GT(child.Pid(), 0);

    std::string failure;
    const std::string window = WaitForMainWindow(child, kPatience, failure);
    ASSERT_FALSE(window.empty()) << failure;
    // The product name, then the new drawing's title once the start-up's New Drawing has run.
    EXPECT_EQ(RunCommand("xdotool getwindowname " + window).substr(0, 7), "Zandrel");

    SendDeleteWindow(std::stoul(window));

    const std::optional<int> status = WaitForExit(child, kPatience);
    ASSERT_TRUE(status) << "the program did not end when closed";
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The settings store was installed under the vendor key.
    EXPECT_TRUE(std::filesystem::is_directory(home / "config" / "Orlenvik"));
}

} // namespace
