// Starts the real program on the test's display, waits for its main window, asks it to close
// as a user would (WM_DELETE_WINDOW) and expects a clean exit. Under the sanitizer build a
// leak or memory error in the program makes the exit status non-zero.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 120s; // a sanitizer build on a loaded machine starts slowly

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, pipe))
            out += buf;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The program as a child process; killed if a test leaves it running.
class CChild {
public:
    CChild(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
    {
        std::vector<std::string> env = extraEnv;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e); // earlier entries win with getenv
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
    }
    ~CChild()
    {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }

    // The wait status once the child has ended.
    std::optional<int> Poll()
    {
        int status = 0;
        if (!m_status && m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = status;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

void SendDeleteWindow(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

TEST(ProgramStart, ShowsItsMainWindowAndExitsCleanlyWhenClosed)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display (scripts/test provides one)";
    ASSERT_EQ(RunCommand("command -v xdotool >/dev/null && echo ok"), "ok") << "xdotool is missing";

    testsupport::TempDir home; // the program's settings must not touch the user's
    CChild child({ZANDREL_PROGRAM},
                 {"HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + (home / "config").string()});
    ASSERT_GT(child.Pid(), 0);

    const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(child.Pid()) +
                               " --name '^Zandrel' 2>/dev/null";
    std::string window;
    for (auto start = std::chrono::steady_clock::now(); window.empty();) {
        if (auto status = child.Poll())
            FAIL() << "the program ended before showing a window, wait status " << *status;
        ASSERT_LT(std::chrono::steady_clock::now() - start, kPatience) << "no main window appeared";
        window = RunCommand(search);
        window = window.substr(0, window.find('\n'));
        if (window.empty())
            std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(RunCommand("xdotool getwindowname " + window), "Zandrel");

    SendDeleteWindow(std::stoul(window));

    std::optional<int> status;
    for (auto start = std::chrono::steady_clock::now(); !(status = child.Poll());) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, kPatience)
            << "the program did not end when closed";
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The settings store was installed under the vendor key.
    EXPECT_TRUE(std::filesystem::is_directory(home / "config" / "Orlenvik"));
}

} // namespace
