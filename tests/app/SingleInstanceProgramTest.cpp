// The real program, started twice: a later start hands its files to the running one and ends,
// even while the running one is still starting; a killed program's socket is taken over. And
// what a start with no file shows, from the stored "WindowAtStartUp".

#include "document/ZandrelDoc.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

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

constexpr auto kPatience = 120s; // a sanitizer build on a loaded machine starts slowly

class ProgramInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (scripts/test provides one)";
        ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";
        std::filesystem::create_directory(m_run);
        std::filesystem::permissions(m_run, std::filesystem::perms::owner_all);
    }

    std::filesystem::path Drawing(const std::string& name)
    {
        const auto path = m_home / name;
        CZandrelDoc doc;
        EXPECT_TRUE(doc.OnNewDocument());
        EXPECT_TRUE(doc.SaveZ55(path.string()));
        return path;
    }

    // The program with these arguments, started in folder (the test's home when empty).
    std::unique_ptr<CChild> Start(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {ZANDREL_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        // The child starts in the test's home, so relative names resolve there.
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(m_home.Path());
        auto child = std::make_unique<CChild>(
            argv, std::vector<std::string>{
                      "HOME=" + m_home.Path().string(), "XDG_CONFIG_HOME=" + (m_home / "config").string(),
                      "XDG_DATA_HOME=" + (m_home / "data").string(), "XDG_RUNTIME_DIR=" + m_run.string()});
        std::filesystem::current_path(here);
        EXPECT_GT(child->Pid(), 0);
        return child;
    }

    // The child's visible window whose title matches the pattern; empty when none came in time.
    static std::string WaitForTitle(CChild& child, const std::string& pattern)
    {
        const std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(child.Pid()) +
                                   " --name '" + pattern + "' 2>/dev/null";
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < kPatience;) {
            if (child.Poll())
                return {};
            std::string window = RunCommand(search);
            window = window.substr(0, window.find('\n'));
            if (!window.empty())
                return window;
            std::this_thread::sleep_for(100ms);
        }
        return {};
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
};

TEST_F(ProgramInstanceTest, ALaterStartHandsItsFileToTheRunningProgramAndEnds)
{
    Drawing("plan.z55");
    Drawing("site.z55");
    auto first = Start({"plan.z55"});
    const std::string window = WaitForTitle(*first, "^Zandrel - plan\\.z55 ");
    ASSERT_FALSE(window.empty()) << "the first start did not show its drawing";

    // A switch is not a file (had it been taken for one, its failure message would hold up the
    // drawing after it), and the relative name is the later start's.
    auto later = Start({"-x", "site.z55"});
    ExpectCleanExit(*later);
    EXPECT_FALSE(WaitForTitle(*first, "^Zandrel - site\\.z55 ").empty())
        << "the handed-over file did not open";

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
