// The running program reading a later start's connection. The first input byte says how the
// peer behaves: bit 0 runs it as another user, bit 1 leaves the connection open after its last
// byte (so only the reader's deadline ends a cut-off message), bits 2-7 give the size of the
// pieces the rest is written in (0: all at once). The answer must be what the bytes deserve: an
// acknowledgement with the message queued for a well-formed message, a refusal for a header
// that is not ours or a payload that does not decode, and silence for a message cut off or
// another user's peer, all within the reader's deadline.

#include "platform/system/SingleInstance.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kReadPatience = std::chrono::milliseconds(200);

struct Servers {
    Servers()
    {
        char folder[] = "/tmp/zandrel-fuzz-socket.XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        own = std::make_unique<CSingleInstance>(folder, "own", getuid(), kReadPatience);
        foreign = std::make_unique<CSingleInstance>(folder, "foreign", getuid() + 1, kReadPatience);
        if (own->Start({}) != CSingleInstance::Role::First || foreign->Start({}) != CSingleInstance::Role::First)
            std::abort();
    }
    std::unique_ptr<CSingleInstance> own;
    std::unique_ptr<CSingleInstance> foreign;
};

enum class Answer { Acknowledged, Refused, Silence };

// What the reader owes a peer that sent these bytes.
Answer Deserved(const std::uint8_t* data, std::size_t size, std::optional<HandOver>& message)
{
    if (size < kHandOverHeaderSize)
        return Answer::Silence;
    const std::optional<std::size_t> payload = HandOverPayloadSize(data);
    if (!payload)
        return Answer::Refused;
    if (size - kHandOverHeaderSize < *payload)
        return Answer::Silence;
    message = DecodeHandOverPayload(data + kHandOverHeaderSize, *payload);
    return message ? Answer::Acknowledged : Answer::Refused;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Servers servers;
    if (size < 1)
        return 0;
    const bool otherUser = (data[0] & 1) != 0;
    const bool keepOpen = (data[0] & 2) != 0;
    const std::size_t piece = data[0] >> 2;
    ++data;
    --size;
    CSingleInstance& server = otherUser ? *servers.foreign : *servers.own;

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, server.SocketPath().c_str(), sizeof address.sun_path - 1);
    const auto connected = Clock::now();
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        std::abort();
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = piece == 0 ? size - at : std::min(piece, size - at);
        const ssize_t sent = send(fd, data + at, length, MSG_NOSIGNAL);
        if (sent <= 0)
            break; // the reader has stopped listening
        at += static_cast<std::size_t>(sent);
    }
    if (!keepOpen)
        shutdown(fd, SHUT_WR);

    // The reader answers or closes within its deadline; far longer means it hangs. (libFuzzer's
    // timer signal interrupts the wait now and then.)
    pollfd ready{fd, POLLIN, 0};
    int polled = 0;
    while ((polled = poll(&ready, 1, 20000)) < 0 && errno == EINTR) {
    }
    if (polled != 1)
        std::abort();
    unsigned char byte = 0;
    const ssize_t got = recv(fd, &byte, 1, 0);
    const bool late = Clock::now() - connected >= kReadPatience;
    close(fd);
    const Answer answer = got != 1 ? Answer::Silence : byte == 'A' ? Answer::Acknowledged : Answer::Refused;
    if (got == 1 && byte != 'A' && byte != 'R')
        std::abort();

    std::optional<HandOver> message;
    const Answer deserved = otherUser ? Answer::Silence : Deserved(data, size, message);
    // A slow writer may miss the deadline: silence is then what it deserves.
    if (answer != deserved && !(answer == Answer::Silence && late))
        std::abort();
    const std::vector<HandOver> queued = server.TakeQueued();
    if (answer == Answer::Acknowledged ? queued != std::vector<HandOver>{*message} : !queued.empty())
        std::abort();
    return 0;
}
