#pragma once

// One running program per user. The first start binds a Unix-domain socket in a private
// folder; a later start connects to it, hands over its command line and ends once the first
// has acknowledged it. The first start answers on a thread of its own, so a busy or modal user
// interface never keeps a later start waiting; what arrives is queued until the application
// takes it. A socket that nobody answers (its program was killed or hangs) is taken over.
//
// The hand-over is data: the receiver opens only the file arguments, through the program's
// ordinary open, and refuses peers of another user and messages above a size limit.

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What a later start hands to the running program.
struct HandOver {
    // The desktop's start-up notification token of the later start (empty when none), so the
    // running program's window may come forward for it.
    std::string startupToken;
    // The command-line arguments, file arguments made absolute by the sender.
    std::vector<std::string> arguments;

    bool operator==(const HandOver&) const = default;
};

// The wire form: "ZNHO", a 32-bit version, a 32-bit payload size, then the payload (a count
// and length-prefixed strings, the token first), all little-endian.
constexpr std::uint32_t kHandOverVersion = 1;
constexpr std::size_t kHandOverHeaderSize = 12;
constexpr std::size_t kMaxHandOverPayload = 1 << 20;

std::vector<unsigned char> EncodeHandOver(const HandOver& message);
// The payload size a header announces; nothing when the header is not ours (magic, version)
// or announces more than the limit.
std::optional<std::size_t> HandOverPayloadSize(const unsigned char* header);
// Nothing unless the payload holds exactly one well-formed message.
std::optional<HandOver> DecodeHandOverPayload(const unsigned char* payload, std::size_t size);

// The arguments as a running program needs them: those not beginning with '-' made absolute
// against the folder given.
std::vector<std::string> AbsoluteFileArguments(const std::vector<std::string>& arguments,
                                               const std::filesystem::path& folder);

// A folder only this user can enter: a real folder (not a link) owned by the effective user,
// with no permission for group or others.
bool IsPrivateFolder(const std::filesystem::path& folder);

// Where the socket lives: $XDG_RUNTIME_DIR when that is a private folder; else a folder of our
// own under the temporary folder ("zandrel-<uid>"), created with mode 0700 and checked the same
// way. Nothing (with the reason) when neither is private.
std::optional<std::filesystem::path> SingleInstanceFolder(std::string& reason);

class CSingleInstance {
public:
    enum class Role {
        First,      // this is the running program: the socket is bound and answered
        HandedOver, // a running program took the arguments: end now
        Refused,    // a running program refused them (too large): end now
        Failed,     // no socket could be made: run on without one
    };
    // Called on the answering thread after a message has been queued.
    using Notify = std::function<void()>;

    // The socket "<name>.socket" and its lock "<name>.lock" in the folder. Peers must run as
    // allowedUid (the real user unless a test says otherwise) and finish their message within
    // readPatience of connecting.
    CSingleInstance(std::filesystem::path folder, std::string name, uid_t allowedUid = getuid(),
                    std::chrono::milliseconds readPatience = std::chrono::seconds(5));
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Hands the message to a running program, or becomes the running program. patience bounds
    // the wait for a running program's answer.
    Role Start(const HandOver& message, std::chrono::milliseconds patience = std::chrono::seconds(10));

    // The first start's queue: set where to be told of arrivals, then take them in order.
    void SetNotify(Notify notify);
    std::vector<HandOver> TakeQueued();

    // Stops answering and removes the socket when it is still ours.
    void Stop();

    const std::filesystem::path& SocketPath() const { return m_socketPath; }
    // Why the last Start failed or was refused.
    const std::string& Error() const { return m_error; }

private:
    enum class Sent { Acknowledged, Refused, Unanswered };
    Sent Send(const HandOver& message, std::chrono::milliseconds patience);
    bool Bind();
    void Serve();
    void Answer(int connection);

    std::filesystem::path m_folder;
    std::filesystem::path m_socketPath;
    std::filesystem::path m_lockPath;
    uid_t m_allowedUid;
    std::chrono::milliseconds m_readPatience;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    ino_t m_boundInode = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::deque<HandOver> m_queue;
    Notify m_notify;
    std::string m_error;
};
