#pragma once

// The real program as a child process of a test, and a shell command's output.

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

// How long a test waits for the program to start, show a window or end: a sanitizer build on
// a loaded machine starts slowly.
constexpr std::chrono::seconds kPatience{120};

inline std::string RunCommand(const std::string& command)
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

// The child's first visible window whose name begins with "Zandrel" (an X window id), polled
// with xdotool; empty when the child ends first or none appears in time, with the reason.
inline std::string WaitForMainWindow(CChild& child, std::chrono::seconds patience, std::string& failure)
{
    using namespace std::chrono_literals;
    const std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(child.Pid()) +
                               " --name '^Zandrel' 2>/dev/null";
    for (auto start = std::chrono::steady_clock::now();;) {
        if (auto status = child.Poll()) {
            failure = "the program ended before showing a window, wait status " + std::to_string(*status);
            return {};
        }
        if (std::chrono::steady_clock::now() - start > patience) {
            failure = "no main window appeared";
            return {};
        }
        std::string window = RunCommand(search);
        window = window.substr(0, window.find('\n'));
        if (!window.empty())
            return window;
        std::this_thread::sleep_for(100ms);
    }
}

// The child's wait status once it has ended; nothing when it is still running after the
// patience.
inline std::optional<int> WaitForExit(CChild& child, std::chrono::seconds patience)
{
    using namespace std::chrono_literals;
    std::optional<int> status;
    for (auto start = std::chrono::steady_clock::now(); !(status = child.Poll());) {
        if (std::chrono::steady_clock::now() - start > patience)
            return std::nullopt;
        std::this_thread::sleep_for(50ms);
    }
    return status;
}

// The X calls are in ChildProcess.cpp, built into the test programs that talk to X; no X header
// here, its macros clash.

// Asks a window to close as a user would (WM_DELETE_WINDOW).
void SendDeleteWindow(unsigned long window);

// A text property of the window (an 8-bit one, such as _NET_STARTUP_ID); empty when unset.
std::string WindowTextProperty(const std::string& window, const char* name);

} // namespace testsupport
