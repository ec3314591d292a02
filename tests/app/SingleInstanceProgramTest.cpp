// The real program, started twice: a later start hands its files (and its launch's start-up
// token) to the running one and ends, even while the running one is still starting; a killed
// program's socket is taken over. A start goes on when one of its files opens, and ends when
// none does. And what a start with no file shows, from the stored "WindowAtStartUp".

#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;

TEST_F(ProgramInstanceTest, ALaterStartHandsItsFileToTheRunningProgramAndEnds)
{
    Drawing("plan.z55");
    Drawing("site.z55");
    auto first = Start({"plan.z55"});
    const std::string window = WaitForTitle(*first, "^Zandrel - plan\\.z55 ");
    ASSERT_FALSE(window.empty()) << "the first start did not show its drawing";

    // A switch is not a file (had it been taken for one, its failure message would hold up the
    // drawing after it), and the relative name is the later start's.
    auto later = Start({"-x", "site.z55"}, {"DESKTOP_STARTUP_ID=launcher-42_TIME4711"});
    ExpectCleanExit(*later);
    EXPECT_FALSE(WaitForTitle(*first, "^Zandrel - site\\.z55 ").empty())
        << "the handed-over file did not open";
    // The window came forward for the later start's launch: it carries that start's token.
    std::string token;
    for (auto start = std::chrono::steady_clock::now();
         token.empty() && std::chrono::steady_clock::now() - start < kPatience;
         std::this_thread::sleep_for(50ms))
        token = WindowTextProperty(window, "_NET_STARTUP_ID");
    EXPECT_EQ(token, "launcher-42_TIME4711");

    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*first);
}

TEST_F(ProgramInstanceTest, AStartDuringTheFirstsStartUpStillGetsItsFileOpened)
{
    std::ofstream(m_home / "empty.z55").flush();
    Drawing("plan.z55");
    Drawing("site.z55");
    // Start-up stops at the message about the first file until it is answered.
    auto first = Start({"empty.z55", "plan.z55"});
    const std::string message = WaitForTitle(*first, "^Zandrel$");
    ASSERT_FALSE(message.empty()) << "no message about the empty file";

    auto later = Start({"site.z55"});
    ExpectCleanExit(*later);

    SendDeleteWindow(std::stoul(message));
    const std::string window = WaitForTitle(*first, "^Zandrel - site\\.z55 ");
    ASSERT_FALSE(window.empty()) << "the file handed over during start-up did not open";
    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*first);
}

TEST_F(ProgramInstanceTest, AStartGoesOnWhenOneOfItsFilesOpensAndEndsWhenNoneDoes)
{
    Drawing("plan.z55");
    auto program = Start({"missing.z55", "plan.z55"});
    std::string message = WaitForTitle(*program, "^Zandrel$");
    ASSERT_FALSE(message.empty()) << "no message about the missing file";
    SendDeleteWindow(std::stoul(message));
    const std::string window = WaitForTitle(*program, "^Zandrel - plan\\.z55 ");
    ASSERT_FALSE(window.empty()) << "the second file did not open";
    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*program);

    auto failing = Start({"missing.z55"});
    message = WaitForTitle(*failing, "^Zandrel$");
    ASSERT_FALSE(message.empty());
    SendDeleteWindow(std::stoul(message));
    EXPECT_TRUE(WaitForExit(*failing, kPatience)) << "the start did not end after its message";
}

TEST_F(ProgramInstanceTest, AKilledProgramsSocketIsTakenOver)
{
    Drawing("plan.z55");
    Drawing("site.z55");
    {
        auto first = Start({"plan.z55"});
        ASSERT_FALSE(WaitForTitle(*first, "^Zandrel - plan\\.z55 ").empty());
        kill(first->Pid(), SIGKILL);
        ASSERT_TRUE(WaitForExit(*first, kPatience));
    }
    auto next = Start({"site.z55"});
    const std::string window = WaitForTitle(*next, "^Zandrel - site\\.z55 ");
    ASSERT_FALSE(window.empty()) << "the next start did not run on its own";
    SendDeleteWindow(std::stoul(window));
    ExpectCleanExit(*next);
}

TEST_F(ProgramInstanceTest, WithNoFileNamedTheStoredChoiceDecidesWhatOpens)
{
    const struct {
        int windowAtStartUp;
        const char* title;
        const char* next; // what follows the title: the drawing's layer, or nothing
    } cases[] = {{0, "Zandrel - Untitled-1", " "}, {2, "Zandrel", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowAtStartUp);
        std::filesystem::create_directories(m_home / "config" / "Orlenvik");
        std::ofstream(m_home / "config" / "Orlenvik" / "Zandrel.conf")
            << "[ApplicationDefaults]\nWindowAtStartUp=" << c.windowAtStartUp << "\n";
        auto first = Start({});
        std::string failure;
        const std::string window = WaitForMainWindow(*first, kPatience, failure);
        ASSERT_FALSE(window.empty()) << failure;
        // A file that cannot open gives a message once everything start-up queued has run.
        auto later = Start({"missing.z55"});
        ExpectCleanExit(*later);
        std::string message;
        for (auto start = std::chrono::steady_clock::now();
             message.empty() && std::chrono::steady_clock::now() - start < kPatience;) {
            const std::string all =
                RunCommand("xdotool search --onlyvisible --pid " + std::to_string(first->Pid()) +
                           " --name '^Zandrel' 2>/dev/null");
            std::istringstream lines(all);
            for (std::string id; std::getline(lines, id);)
                if (id != window)
                    message = id;
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(message.empty()) << "no message about the missing file";
        EXPECT_EQ(RunCommand("xdotool getwindowname " + window).substr(0, std::string(c.title).size() + 1),
                  std::string(c.title) + c.next);
        SendDeleteWindow(std::stoul(message));
        SendDeleteWindow(std::stoul(window));
        ExpectCleanExit(*first);
    }
}

} // namespace
