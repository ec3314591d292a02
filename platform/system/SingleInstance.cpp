/*
 * Decides at start-up whether this process is the running program or hands its command line to
 * one, over a Unix-domain stream socket. Start takes a file lock, tries Send, and falls back to
 * Bind when no valid answer came. Bind launches the thread that runs Serve, which passes one
 * connection at a time to Answer; Answer checks the peer's user, decodes and queues the message,
 * announces it and replies with one byte. The queue and callback are shared with the application
 * under m_mutex; Stop joins the thread before it closes the descriptors.
 */
#include "platform/system/SingleInstance.h"

#include "platform/ByteOrder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned char kMagic[4] = {'Z', 'N', 'H', 'O'};
constexpr unsigned char kAcknowledged = 'A';
constexpr unsigned char kRefused = 'R';

// Waits until the descriptor is ready for the events or the deadline passes.
bool WaitReady(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // Rounded up: poll's whole milliseconds never end the wait before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // A poll that times out returns 0 and comes round to this test, which ends the wait; after
        // a signal only the time still left is waited for.
        if (left.count() <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// Collects exactly size bytes under one deadline, so a peer sending byte by byte cannot stretch
// the wait. A size of 0 succeeds at once; an end of stream before the last byte is a failure.
bool ReadFull(int fd, unsigned char* data, std::size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        if (!WaitReady(fd, POLLIN, deadline))
            return false;
        // Readiness may be gone by the time of the call, so it must not block: EAGAIN goes back to
        // waiting against the same deadline.
        const ssize_t n = recv(fd, data, size, MSG_DONTWAIT);
        if (n == 0)
            return false;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFull(int fd, const unsigned char* data, std::size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        if (!WaitReady(fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; without it SIGPIPE would by
        // default end the process.
        const ssize_t n = send(fd, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SocketAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    const std::string& text = path.native();
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // The terminating zero needs room too: with Linux's 108-byte sun_path, 107 characters fit and
    // 108 are refused.
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

// The count covers the token as well as the arguments: an empty token and the one argument "a"
// give 4 + 4 + 5 = 13 payload bytes, 25 with the header. The size limit is not tested here; the
// receiver applies it.
std::vector<unsigned char> EncodeHandOver(const HandOver& message)
{
    std::vector<unsigned char> payload;
    AppendLittle32(payload, static_cast<std::uint32_t>(message.arguments.size() + 1));
    auto putString = [&](const std::string& s) {
        AppendLittle32(payload, static_cast<std::uint32_t>(s.size()));
        payload.insert(payload.end(), s.begin(), s.end());
    };
    putString(message.startupToken);
    for (const std::string& argument : message.arguments)
        putString(argument);

    std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
    AppendLittle32(out, kHandOverVersion);
    AppendLittle32(out, static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Reads 12 bytes unconditionally, so the caller must hold a whole header. Answer sizes its buffer
// from the result, which is why the limit is tested first: 1048576 passes, 1048577 does not.
std::optional<std::size_t> HandOverPayloadSize(const unsigned char* header)
{
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0 || ReadLittle32(header + 4) != kHandOverVersion)
        return std::nullopt;
    const std::uint32_t size = ReadLittle32(header + 8);
    if (size > kMaxHandOverPayload)
        return std::nullopt;
    return size;
}

std::optional<HandOver> DecodeHandOverPayload(const unsigned char* payload, std::size_t size)
{
    std::size_t at = 0;
    auto getU32 = [&](std::uint32_t& value) {
        // at never passes size, so this subtraction cannot wrap, and comparing with what is left
        // avoids adding an untested length to at.
        if (size - at < 4)
            return false;
        value = ReadLittle32(payload + at);
        at += 4;
        return true;
    };
    // Zero is refused because the token is always sent. In a 13-byte payload 9 bytes follow the
    // count, so 9 / 4 = 2 strings at most are accepted.
    std::uint32_t count = 0;
    // Every string takes at least its four length bytes.
    if (!getU32(count) || count == 0 || count > (size - at) / 4)
        return std::nullopt;
    HandOver message;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        if (!getU32(length) || length > size - at)
            return std::nullopt;
        std::string text(reinterpret_cast<const char*>(payload + at), length);
        at += length;
        if (i == 0)
            message.startupToken = std::move(text);
        else
            message.arguments.push_back(std::move(text));
    }
    if (at != size)
        return std::nullopt;
    return message;
}

std::vector<std::string> AbsoluteFileArguments(const std::vector<std::string>& arguments,
                                               const std::filesystem::path& folder)
{
    std::vector<std::string> out;
    out.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        // An empty argument stays empty, since joining would turn it into the folder itself.
        // Joining does not tidy: "../b" against "/home/u" gives "/home/u/../b".
        if (argument.empty() || argument[0] == '-' || std::filesystem::path(argument).is_absolute())
            out.push_back(argument);
        else
            out.push_back((folder / argument).string());
    }
    return out;
}

bool IsPrivateFolder(const std::filesystem::path& folder)
{
    struct stat st {};
    // lstat examines a link itself, so a link to a private folder fails the directory test. Mode
    // 0700 passes; 0750 leaves 050 under the mask and fails.
    if (lstat(folder.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> SingleInstanceFolder(std::string& reason)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (IsPrivateFolder(runtime))
            return std::filesystem::path(runtime);
    }
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored: it would lead starts from different working folders to
    // different sockets.
    std::filesystem::path folder = (tmp && *tmp && tmp[0] == '/') ? tmp : "/tmp";
    folder /= "zandrel-" + std::to_string(geteuid());
    // An existing folder is accepted for now, but another user may have made it, so the check
    // below applies to new and old folders alike.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (!IsPrivateFolder(folder)) {
        reason = folder.string() + " is not a folder of this user's alone";
        return std::nullopt;
    }
    return folder;
}

CSingleInstance::CSingleInstance(std::filesystem::path folder, std::string name, uid_t allowedUid,
                                 std::chrono::milliseconds readPatience)
    : m_folder(std::move(folder)), m_socketPath(m_folder / (name + ".socket")),
      m_lockPath(m_folder / (name + ".lock")), m_allowedUid(allowedUid), m_readPatience(readPatience)
{
}

CSingleInstance::~CSingleInstance()
{
    Stop();
}

CSingleInstance::Role CSingleInstance::Start(const HandOver& message, std::chrono::milliseconds patience)
{
    m_error.clear();
    // Starts take turns between looking for a running program and binding, so two starts at
    // once do not both become the first.
    CFd lock(open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // Held until Start returns and the destructor closes the descriptor, so a second start waits
    // until the first is listening and its Send then finds that socket. If the lock file cannot be
    // opened, the start goes on without it.
    if (lock.Get() >= 0)
        while (flock(lock.Get(), LOCK_EX) != 0 && errno == EINTR) {
        }

    switch (Send(message, patience)) {
    case Sent::Acknowledged:
        return Role::HandedOver;
    case Sent::Refused:
        m_error = "the running program refused the command line";
        return Role::Refused;
    case Sent::Unanswered:
        break;
    }
    return Bind() ? Role::First : Role::Failed;
}

CSingleInstance::Sent CSingleInstance::Send(const HandOver& message, std::chrono::milliseconds patience)
{
    sockaddr_un address{};
    // Not reported here: Bind meets the same long path and sets the error.
    if (!SocketAddress(m_socketPath, address))
        return Sent::Unanswered;
    CFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0 || connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return Sent::Unanswered; // no socket, or one whose program has gone
    const auto deadline = Clock::now() + patience;
    const std::vector<unsigned char> bytes = EncodeHandOver(message);
    if (!WriteFull(fd.Get(), bytes.data(), bytes.size(), deadline)) {
        // A refusing peer may close before reading everything: its answer still counts.
    }
    unsigned char answer = 0;
    if (!ReadFull(fd.Get(), &answer, 1, deadline))
        return Sent::Unanswered;
    if (answer == kAcknowledged)
        return Sent::Acknowledged;
    if (answer == kRefused)
        return Sent::Refused;
    return Sent::Unanswered;
}

bool CSingleInstance::Bind()
{
    sockaddr_un address{};
    if (!SocketAddress(m_socketPath, address)) {
        m_error = m_socketPath.string() + ": the path is too long for a socket";
        return false;
    }
    CFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
        m_error = std::strerror(errno);
        return false;
    }
    // Whatever is there is stale: nobody answered on it.
    unlink(m_socketPath.c_str());
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd.Get(), 16) != 0) {
        m_error = m_socketPath.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (lstat(m_socketPath.c_str(), &st) == 0)
        m_boundInode = st.st_ino;
    // Stop interrupts the poll in Serve through this pipe. It and m_listen must be set before the
    // thread starts, because Serve reads both without a lock.
    if (pipe2(m_wake, O_CLOEXEC) != 0) {
        m_error = std::strerror(errno);
        unlink(m_socketPath.c_str());
        return false;
    }
    m_listen = fd.Release();
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void CSingleInstance::Serve()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tested before the listening socket, so Stop wins over connections still waiting.
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & POLLIN) {
            CFd connection(accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.Get() >= 0)
                Answer(connection.Get());
        }
    }
}

void CSingleInstance::Answer(int connection)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer ||
        peer.uid != m_allowedUid)
        return; // another user's program gets no answer at all
    const auto deadline = Clock::now() + m_readPatience;
    unsigned char header[kHandOverHeaderSize];
    if (!ReadFull(connection, header, sizeof header, deadline))
        return;
    const std::optional<std::size_t> size = HandOverPayloadSize(header);
    std::optional<HandOver> message;
    // A bad header leaves message empty and shares the refusal below with a bad payload. A message
    // cut short or late gets no answer, which its sender takes as Unanswered.
    if (size) {
        std::vector<unsigned char> payload(*size);
        if (!ReadFull(connection, payload.data(), payload.size(), deadline))
            return;
        message = DecodeHandOverPayload(payload.data(), payload.size());
    }
    if (!message) {
        WriteFull(connection, &kRefused, 1, deadline);
        return;
    }
    // Copied under the mutex but called outside it: std::mutex is not recursive, so a callback
    // that calls TakeQueued would otherwise deadlock.
    Notify notify;
    {
        std::lock_guard guard(m_mutex);
        m_queue.push_back(std::move(*message));
        notify = m_notify;
    }
    // Told before the sender hears back, so whoever waits on the sender finds it queued and
    // announced.
    if (notify)
        notify();
    WriteFull(connection, &kAcknowledged, 1, deadline);
}

// Messages queued earlier are not announced by this call, so the queue needs taking once after the
// callback is set.
void CSingleInstance::SetNotify(Notify notify)
{
    std::lock_guard guard(m_mutex);
    m_notify = std::move(notify);
}

std::vector<HandOver> CSingleInstance::TakeQueued()
{
    std::lock_guard guard(m_mutex);
    std::vector<HandOver> out(std::make_move_iterator(m_queue.begin()),
                              std::make_move_iterator(m_queue.end()));
    // The moved-from messages are still in the deque; without this the next call would hand them
    // out again.
    m_queue.clear();
    return out;
}

// May be repeated: afterwards the thread is not joinable and the descriptors are -1. It must not
// be called from the notify callback, which runs on the very thread joined here. The join comes
// before the closes, or Serve could use a descriptor number already reused.
void CSingleInstance::Stop()
{
    if (m_thread.joinable()) {
        const unsigned char wake = 1;
        while (write(m_wake[1], &wake, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (int& fd : m_wake) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    if (m_listen >= 0) {
        close(m_listen);
        m_listen = -1;
        // Only our own socket goes: a later program may have taken the name over.
        struct stat st {};
        if (lstat(m_socketPath.c_str(), &st) == 0 && st.st_ino == m_boundInode)
            unlink(m_socketPath.c_str());
    }
}
