/*
 * Checks how a second start of the program passes its arguments to the one already running, over a
 * Unix socket in a private folder. The message format and the choice of folder are tested on their
 * own first. The later tests run several CSingleInstance objects in one process: the first to
 * start owns the socket and queues what arrives, and the others send their message and learn that
 * it was handed over. RawExchange stands in for peers that send malformed, oversize or unfinished
 * messages.
 */
#include "platform/system/SingleInstance.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;

// A connection to the socket: what it answers to raw bytes, nothing when it closes silently.
std::optional<char> RawExchange(const std::filesystem::path& socketPath,
                                const std::vector<unsigned char>& bytes)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    // Stays empty when the connection fails, when nothing arrives in time and when the other side
    // closes without a byte.
    std::optional<char> answer;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Ten seconds is far above the 200 ms deadline used below, so a reader that drops a peer
        // is seen closing long before this wait runs out.
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        if (poll(&p, 1, 10000) > 0 && recv(fd, &c, 1, 0) == 1)
            answer = c;
    }
    // Closed only after the wait: until then the reader sees a sender that has stalled, not the
    // end of the stream.
    close(fd);
    return answer;
}

TEST(HandOverMessage, RoundTripsAndRefusesEveryMalformedForm)
{
    // An empty argument, a space and non-ASCII bytes must all survive, which a format with
    // separators could easily lose.
    const HandOver message{"token-1", {"-x", "/home/u/plan.z55", "", "/tmp/a b\xc3\xa9.zdw"}};
    const std::vector<unsigned char> bytes = EncodeHandOver(message);
    ASSERT_EQ(HandOverPayloadSize(bytes.data()), bytes.size() - kHandOverHeaderSize);
    EXPECT_EQ(DecodeHandOverPayload(bytes.data() + kHandOverHeaderSize, bytes.size() - kHandOverHeaderSize),
              message);

    // Builds a header by hand: four magic bytes, then version and payload size with the lowest
    // byte first, so a size of 8 becomes 8, 0, 0, 0.
    auto header = [](const char* magic, std::uint32_t version, std::uint32_t size) {
        std::vector<unsigned char> h(magic, magic + 4);
        for (std::uint32_t v : {version, size})
            for (int i = 0; i < 4; ++i)
                h.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return h;
    };
    // The size limit is inclusive: the maximum passes and one more is refused.
    EXPECT_TRUE(HandOverPayloadSize(header("ZNHO", 1, kMaxHandOverPayload).data()));
    EXPECT_FALSE(HandOverPayloadSize(header("ZNHO", 1, kMaxHandOverPayload + 1).data()));
    EXPECT_FALSE(HandOverPayloadSize(header("ZNHO", 2, 8).data()));
    EXPECT_FALSE(HandOverPayloadSize(header("XNHO", 1, 8).data()));

    const std::vector<unsigned char> payload(bytes.begin() + kHandOverHeaderSize, bytes.end());
    // A payload starts with a count, followed by a length before each string. Both are claims by
    // the sender and must be held against the bytes present: 0x7FFFFFFF strings cannot fit in the
    // 4 bytes that follow.
    const struct {
        const char* name;
        std::vector<unsigned char> payload;
    } bad[] = {
        {"empty", {}},
        {"no strings", {0, 0, 0, 0}},
        {"truncated", std::vector<unsigned char>(payload.begin(), payload.end() - 1)},
        {"trailing byte",
         [&] {
             auto p = payload;
             p.push_back(0);
             return p;
         }()},
        {"count beyond the bytes", {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},
        {"length beyond the bytes", {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(DecodeHandOverPayload(c.payload.data(), c.payload.size())) << c.name;
}

TEST(HandOverMessage, FileArgumentsBecomeAbsoluteAgainstTheSendersFolder)
{
    // The receiver may run in another folder, so relative names must be resolved before sending.
    // Options and absolute paths pass unchanged.
    EXPECT_EQ(AbsoluteFileArguments({"-x", "plan.z55", "sub/b.zdw", "/abs/c.zst", "-p"}, "/home/u"),
              (std::vector<std::string>{"-x", "/home/u/plan.z55", "/home/u/sub/b.zdw", "/abs/c.zst", "-p"}));
}

TEST(SingleInstanceFolder, OnlyAFolderOfThisUsersAloneServes)
{
    TempDir dir;
    const auto priv = dir / "private";
    const auto open = dir / "open";
    std::filesystem::create_directory(priv);
    std::filesystem::create_directory(open);
    // Set by chmod because the mode given at creation depends on the umask.
    chmod(priv.c_str(), 0700);
    chmod(open.c_str(), 0755);
    // The link's target passes the check by itself, so the refusal below must come from the link.
    std::filesystem::create_directory_symlink(priv, dir / "link");
    EXPECT_TRUE(IsPrivateFolder(priv));
    EXPECT_FALSE(IsPrivateFolder(open));
    EXPECT_FALSE(IsPrivateFolder(dir / "link"));
    EXPECT_FALSE(IsPrivateFolder(dir / "missing"));

    // A runtime folder others may enter is passed over for one of our own under TMPDIR.
    const std::string oldRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    // Copied into strings, since the pointer from getenv may not outlive the setenv calls below.
    const std::string oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    setenv("TMPDIR", dir.Path().c_str(), 1);
    std::string reason;
    const auto chosen = SingleInstanceFolder(reason);
    const auto own = dir / ("zandrel-" + std::to_string(geteuid()));
    EXPECT_EQ(chosen, own) << reason;
    // The folder did not exist before the call, so SingleInstanceFolder has created it with
    // private permissions.
    EXPECT_TRUE(IsPrivateFolder(own));
    // A private runtime folder takes precedence, even though the one under TMPDIR now exists.
    setenv("XDG_RUNTIME_DIR", priv.c_str(), 1);
    EXPECT_EQ(SingleInstanceFolder(reason), priv);
    // A planted folder of the same name that others may enter is refused.
    setenv("XDG_RUNTIME_DIR", "", 1);
    // With the runtime folder blank, this is the only candidate left, and it must not be used or
    // replaced by another.
    chmod(own.c_str(), 0777);
    EXPECT_FALSE(SingleInstanceFolder(reason));
    chmod(own.c_str(), 0700);
    // The environment belongs to the whole process, so later tests would otherwise look in a
    // deleted folder.
    oldRuntime.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    oldTmp.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", oldTmp.c_str(), 1);
}

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheFirstInOrder)
{
    TempDir dir;
    CSingleInstance first(dir.Path(), "zandrel");
    // Atomic because the first instance answers while this thread is still inside the later one's
    // Start, so the callback runs on another thread.
    std::atomic<int> notified = 0;
    ASSERT_EQ(first.Start({"", {}}), CSingleInstance::Role::First) << first.Error();
    first.SetNotify([&] { ++notified; });

    const HandOver one{"tok", {"-x", "/a/plan.z55"}};
    const HandOver two{"", {"/b/site.zdw"}};
    for (const HandOver& m : {one, two}) {
        CSingleInstance later(dir.Path(), "zandrel");
        EXPECT_EQ(later.Start(m), CSingleInstance::Role::HandedOver);
    }
    // Nothing waits here: the callback must have run before the sender is told that its message
    // was handed over.
    EXPECT_EQ(notified, 2);
    // The queue keeps the order of arrival and holds only what others sent, not the first
    // instance's own message.
    EXPECT_EQ(first.TakeQueued(), (std::vector<HandOver>{one, two}));
    EXPECT_TRUE(first.TakeQueued().empty());

    // Once the first has stopped, its socket is gone and the next start is the first.
    first.Stop();
    EXPECT_FALSE(std::filesystem::exists(first.SocketPath()));
    CSingleInstance next(dir.Path(), "zandrel");
    EXPECT_EQ(next.Start(one), CSingleInstance::Role::First);
}

TEST(SingleInstance, AnotherUsersPeerAndAnOversizeMessageAreRefused)
{
    TempDir dir;
    // The user allowed to connect is set to a different id, which makes this very process the
    // foreign peer.
    CSingleInstance strict(dir.Path(), "strict", getuid() + 1);
    ASSERT_EQ(strict.Start({}), CSingleInstance::Role::First);
    // The message itself is well formed, so only the sender's identity can cause the silence.
    EXPECT_EQ(RawExchange(strict.SocketPath(), EncodeHandOver({"", {"/a.z55"}})), std::nullopt);
    EXPECT_TRUE(strict.TakeQueued().empty());

    CSingleInstance first(dir.Path(), "zandrel");
    ASSERT_EQ(first.Start({}), CSingleInstance::Role::First);
    // Only a header is sent. The answer 'R' therefore has to come from the claimed size, before
    // any payload is waited for.
    std::vector<unsigned char> oversize = {'Z', 'N', 'H', 'O', 1, 0, 0, 0};
    const std::uint32_t size = kMaxHandOverPayload + 1;
    for (int i = 0; i < 4; ++i)
        oversize.push_back(static_cast<unsigned char>(size >> (8 * i)));
    EXPECT_EQ(RawExchange(first.SocketPath(), oversize), 'R');
    // Long enough for a full header, but the magic bytes are wrong.
    std::vector<unsigned char> garbage(40, 'x');
    EXPECT_EQ(RawExchange(first.SocketPath(), garbage), 'R');
    EXPECT_TRUE(first.TakeQueued().empty());
    // It still answers a proper start afterwards.
    CSingleInstance later(dir.Path(), "zandrel");
    EXPECT_EQ(later.Start({"", {"/a.z55"}}), CSingleInstance::Role::HandedOver);
}

// A peer that stops inside its message, the connection left open, gets no answer once the
// reader's deadline has passed, and the reader goes on to the next peer.
TEST(SingleInstance, AMessageCutOffIsDroppedAtTheDeadline)
{
    TempDir dir;
    CSingleInstance first(dir.Path(), "zandrel", getuid(), 200ms);
    ASSERT_EQ(first.Start({}), CSingleInstance::Role::First);
    const std::vector<unsigned char> whole = EncodeHandOver({"", {"/a.z55"}});
    // The cuts fall inside the header, right behind it, and one byte before the end of the
    // payload, so each stage of reading meets the deadline.
    for (const std::size_t cut : {std::size_t{5}, kHandOverHeaderSize, whole.size() - 1}) {
        SCOPED_TRACE(cut);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RawExchange(first.SocketPath(), {whole.begin(), whole.begin() + cut}), std::nullopt);
        // The clock starts before the connection is made, so the time measured cannot be shorter
        // than the reader's deadline.
        EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms) << "dropped before its deadline";
    }
    EXPECT_TRUE(first.TakeQueued().empty());
    CSingleInstance later(dir.Path(), "zandrel");
    EXPECT_EQ(later.Start({"", {"/b.z55"}}), CSingleInstance::Role::HandedOver);
}

TEST(SingleInstance, ASocketNobodyAnswersIsTakenOver)
{
    TempDir dir;
    const auto path = dir / "zandrel.socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());

    // A killed program leaves its socket file behind, bound by nobody.
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Closing does not remove the file that bind created, so later connections to it are
        // refused.
        close(fd);
    }
    {
        // The inner scope matters: this instance must be gone and its socket file removed, or the
        // bind below would fail because the path exists.
        CSingleInstance start(dir.Path(), "zandrel");
        EXPECT_EQ(start.Start({"", {"/a.z55"}}, 2s), CSingleInstance::Role::First);
    }
    // A hung program listens but never answers.
    const int hung = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(hung, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Without any accept, the system still completes connections into the backlog. Connecting
    // succeeds, and only the 300 ms timeout shows that nobody answers.
    ASSERT_EQ(listen(hung, 4), 0);
    CSingleInstance start(dir.Path(), "zandrel");
    EXPECT_EQ(start.Start({"", {"/a.z55"}}, 300ms), CSingleInstance::Role::First);
    CSingleInstance later(dir.Path(), "zandrel");
    EXPECT_EQ(later.Start({"", {"/b.z55"}}), CSingleInstance::Role::HandedOver);
    // The message reached the new owner of the path, although the hung socket is still open.
    EXPECT_EQ(start.TakeQueued(), (std::vector<HandOver>{{"", {"/b.z55"}}}));
    close(hung);
}

} // namespace
