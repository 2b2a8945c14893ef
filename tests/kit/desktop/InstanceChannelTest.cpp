/*
 * Tests a single-instance channel over a Unix local socket. It covers the line encoding of
 * instance requests and an InstanceServer that answers "ok" or "refused" from its handler. It also
 * covers sendInstanceRequest and claimInstance on the client side, and how the server copes with
 * malformed lines, a flood of silent connections and running out of file descriptors. The server
 * lives on the test thread and only works while Qt events run there, so client calls go through
 * onAnotherThread, which pumps events until the worker's future is ready. FileLimit and Flood use
 * raw POSIX calls to shrink this process's descriptor limit and to hold many connections open from
 * a forked child.
 */
#include "DesktopTestSupport.h"

#include "kit/desktop/InstanceClaim.h"
#include "kit/desktop/InstanceClient.h"
#include "kit/desktop/InstanceRequest.h"
#include "kit/desktop/InstanceServer.h"

#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <atomic>
#include <future>
#include <thread>

using namespace kit::desktop;
using namespace kit::desktop::testing;

namespace {

TEST(InstanceRequestTest, EncodesAndDecodesBothForms)
{
    // Covers both forms, an empty request and one carrying a shortcut type; decoding is given the
    // line without its trailing newline.
    for (const InstanceRequest& request : {InstanceRequest{}, InstanceRequest{"FeedbackAction"}}) {
        std::string line = encodeInstanceRequest(request);
        ASSERT_EQ(line.back(), '\n');
        EXPECT_EQ(decodeInstanceRequest(std::string_view(line).substr(0, line.size() - 1)), request);
    }
    // The exact bytes a shortcut request puts on the wire.
    EXPECT_EQ(encodeInstanceRequest(InstanceRequest{"FeedbackAction"}), "shortcut FeedbackAction\n");
}

TEST(InstanceRequestTest, RefusesAnythingElse)
{
    // tooLong is one past the maximum and must be refused, while longest sits exactly at it and
    // must decode.
    const std::string tooLong(maximumShortcutTypeLength + 1, 'a');
    const std::string longest(maximumShortcutTypeLength, 'a');
    // Refused in turn: empty, trailing space or carriage return, wrong case, a missing or doubled
    // separator, a space inside the type, a control byte, a slash, bytes above 0x7f, an overlong
    // type and a tab separator. The last line uses the length constructor so the bytes after the
    // embedded NUL are kept.
    for (std::string line : {std::string(), std::string("activate "), std::string("Activate"), std::string("activate\r"),
                             std::string("shortcut"), std::string("shortcut "), std::string("shortcut  Feedback"),
                             std::string("shortcut Feedback Action"), std::string("shortcut Feedback\x01"),
                             std::string("shortcut Feedback/../x"), std::string("shortcut \xc3\xa9t\xc3\xa9"),
                             "shortcut " + tooLong, std::string("shortcut\tFeedback"),
                             std::string("activate\0shortcut x", 19)}) {
        EXPECT_FALSE(decodeInstanceRequest(line).has_value()) << line;
    }
    EXPECT_TRUE(decodeInstanceRequest("shortcut " + longest).has_value());
}

int openFileCount()
{
    // Counts the entries under /proc/self/fd, so this helper relies on Linux.
    auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<int>(std::distance(begin(entries), end(entries)));
}

// Lowers this process's limit of open files to `headroom` above what is open now, for one test.
class FileLimit {
public:
    explicit FileLimit(int headroom)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit moves, and the hard limit is kept so the destructor can put the
        // saved value back; for example, 40 descriptors open with headroom 256 gives a limit of
        // 296.
        lowered.rlim_cur = static_cast<rlim_t>(openFileCount() + headroom);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// The socket is nonblocking so that a full listen backlog fails at once with EAGAIN instead of
// waiting. On failure errno is restored after close so the caller can still tell why, and on
// success the caller owns the returned descriptor.
int connectRaw(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed struct plus copying at most size minus one bytes keeps sun_path NUL-terminated; a
    // longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        int failure = errno;
        ::close(fd);
        errno = failure;
        return -1;
    }
    return fd;
}

// Another process that opens `count` connections to `path` and holds them, silent, until released.
class Flood {
public:
    Flood(const std::string& path, int count)
    {
        // ready lets the child tell the parent it has finished connecting; release lets the parent
        // end the child by closing its write end.
        int ready[2], release[2];
        EXPECT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(release, O_CLOEXEC), 0);
        child_ = ::fork();
        if (child_ == 0) {
            // Only system calls from here on: the parent's threads do not exist in the child.
            ::close(ready[0]);
            ::close(release[1]);
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            // The child inherits any limit the test lowered, so it raises its own soft limit to
            // the hard one to be able to hold count connections.
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            // Tries are capped at 100 per wanted connection, 150000 for a count of 1500, so a
            // server that never accepts cannot keep the child looping. Opened descriptors are
            // never closed before _exit.
            for (int opened = 0, tries = 0; opened < count && tries < 100 * count; ++tries) {
                if (connectRaw(path) >= 0)
                    ++opened;
                else if (errno == EAGAIN)
                    ::usleep(200); // the backlog is full until the server accepts
                else
                    break; // nobody listens any more
            }
            // The byte's value does not matter: the write signals readiness, and the read blocks
            // until the parent closes release_ and the child sees end of file.
            char byte = 'x';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        ready_ = ready[0];
        release_ = release[1];
    }
    // Closing release_ first wakes the child, so the waitpid that follows does not hang.
    ~Flood()
    {
        ::close(release_);
        ::close(ready_);
        ::waitpid(child_, nullptr, 0);
    }
    // A zero timeout makes this a non-blocking check that the child has written its byte or closed
    // its end.
    bool isReady() const
    {
        pollfd poll{ready_, POLLIN, 0};
        return ::poll(&poll, 1, 0) == 1;
    }

private:
    pid_t child_ = -1;
    int ready_ = -1;
    int release_ = -1;
};

// A server in this thread, clients on others: the server answers only while Qt's events run here.
class InstanceChannelTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::string path = (folder.path() + "/tarvel.instance").toStdString();
    std::vector<InstanceRequest> received;

    std::unique_ptr<InstanceServer> listen()
    {
        auto server = InstanceServer::listen(path, [this](const InstanceRequest& request) {
            received.push_back(request);
            // Every request is recorded, but only activation and the FeedbackAction shortcut are
            // accepted, so any other type is answered as refused.
            return !request.shortcutType || *request.shortcutType == "FeedbackAction";
        });
        EXPECT_TRUE(server.ok());
        // Returns null after the EXPECT has already reported the failure.
        return server.ok() ? std::move(server).value() : nullptr;
    }

    template <class F>
    auto onAnotherThread(F work)
    {
        // The work runs on a new thread while this thread pumps Qt events; without the pumping the
        // server would never answer and the client would wait out its timeouts.
        auto future = std::async(std::launch::async, work);
        EXPECT_TRUE(processEventsUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return future.get();
    }

    // Sends raw bytes, in chunks with pauses between, and returns what the server answers before it hangs up.
    std::string exchange(const std::vector<QByteArray>& chunks)
    {
        return onAnotherThread([&] {
            // Created inside the worker, so the socket belongs to that thread rather than to the
            // server's.
            QLocalSocket socket;
            socket.connectToServer(QString::fromStdString(path));
            if (!socket.waitForConnected(2000))
                return std::string("no connection");
            for (const QByteArray& chunk : chunks) {
                socket.write(chunk);
                socket.waitForBytesWritten(2000);
                // The pause makes each chunk arrive at the server as a separate read.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            QByteArray reply;
            // Keeps reading until two seconds pass with nothing new and nothing buffered, which
            // ends once the server hangs up.
            while (socket.waitForReadyRead(2000) || socket.bytesAvailable())
                reply += socket.readAll();
            return reply.toStdString();
        });
    }
};

TEST_F(InstanceChannelTest, DeliversQuickActionsAndActivationToTheRunningInstance)
{
    auto server = listen();
    EXPECT_EQ(onAnotherThread([&] { return sendInstanceRequest(path, InstanceRequest{"FeedbackAction"}); }),
              InstanceDelivery::delivered);
    EXPECT_EQ(onAnotherThread([&] { return sendInstanceRequest(path, InstanceRequest{}); }),
              InstanceDelivery::delivered);
    EXPECT_EQ(onAnotherThread([&] { return sendInstanceRequest(path, InstanceRequest{"OtherAction"}); }),
              InstanceDelivery::refused);
    // A refused request still reaches the handler, and requests are recorded in the order sent.
    EXPECT_EQ(received, (std::vector<InstanceRequest>{{"FeedbackAction"}, {}, {"OtherAction"}}));
}

TEST_F(InstanceChannelTest, RefusesMalformedAndOverlongLinesUnheard)
{
    auto server = listen();
    // A type containing a space, 4096 bytes with no newline, and a 200-character type are all
    // refused before the handler sees them.
    EXPECT_EQ(exchange({"shortcut Feedback Action\n"}), "refused\n");
    EXPECT_EQ(exchange({QByteArray(4096, 'x')}), "refused\n");
    EXPECT_EQ(exchange({"shortcut " + QByteArray(200, 'F') + "\n"}), "refused\n");
    EXPECT_TRUE(received.empty());
    // A line that arrives in chunks counts once it is whole.
    EXPECT_EQ(exchange({"shortcut Feed", "backAction", "\n"}), "ok\n");
    EXPECT_EQ(received, std::vector<InstanceRequest>{{"FeedbackAction"}});
}

TEST_F(InstanceChannelTest, AFloodOfSilentConnectionsIsCappedAndAQuickActionStillGetsThrough)
{
    auto server = listen();
    FileLimit limit(256);
    // Measured after the limit is set and before the flood starts, so the growth below is the
    // server's own.
    const int before = openFileCount();
    {
        // 1500 connections is far more than the 256 descriptors of headroom would let the server
        // accept.
        Flood flood(path, 1500);
        ASSERT_TRUE(processEventsUntil([&] { return flood.isReady(); }, 60000));
        // The server may keep at most maximumWaitingConnections waiting, with 8 descriptors of
        // slack for anything else the process opens meanwhile.
        EXPECT_LE(openFileCount() - before, InstanceServer::maximumWaitingConnections + 8);
    }
    // The flood's connections are gone once the server has heard them close.
    ASSERT_TRUE(processEventsUntil([&] { return server->waitingConnections() == 0; }, 10000));
    EXPECT_EQ(onAnotherThread([&] { return sendInstanceRequest(path, InstanceRequest{"FeedbackAction"}); }),
              InstanceDelivery::delivered);
    EXPECT_EQ(received, std::vector<InstanceRequest>{{"FeedbackAction"}});
}

TEST_F(InstanceChannelTest, ListensAgainAfterRunningOutOfFileDescriptors)
{
    auto server = listen();
    {
        // Sixteen descriptors of headroom, which the loop below then uses up completely.
        FileLimit limit(16);
        std::vector<int> filler;
        // Opens /dev/null until open fails, leaving the process with no free descriptor.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            filler.push_back(fd);
        // One descriptor for the caller; the server finds none left to accept with.
        ::close(filler.back());
        filler.pop_back();
        // The one freed descriptor becomes the caller's socket, so the server has none left to
        // accept the connection with.
        int caller = connectRaw(path);
        ASSERT_GE(caller, 0);
        // Pumps events for 300 ms so the server tries to accept and fails; the false predicate
        // means the result is ignored.
        processEventsUntil([] { return false; }, 300);
        ::close(caller);
        for (int fd : filler)
            ::close(fd);
    }
    // Retried as a second launch would while the server comes back.
    EXPECT_EQ(onAnotherThread([&] {
                  InstanceDelivery delivery = InstanceDelivery::noInstance;
                  // Up to 30 attempts 100 ms apart gives the server about three seconds to resume
                  // accepting.
                  for (int attempt = 0; attempt < 30 && delivery != InstanceDelivery::delivered; ++attempt) {
                      delivery = sendInstanceRequest(path, InstanceRequest{"FeedbackAction"});
                      if (delivery != InstanceDelivery::delivered)
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  }
                  return delivery;
              }),
              InstanceDelivery::delivered);
}

TEST_F(InstanceChannelTest, WithoutAHandlerEveryRequestIsRefused)
{
    // An empty handler, so the server can only refuse.
    auto server = InstanceServer::listen(path, {});
    ASSERT_TRUE(server.ok());
    EXPECT_EQ(onAnotherThread([&] { return sendInstanceRequest(path, InstanceRequest{}); }), InstanceDelivery::refused);
}

TEST_F(InstanceChannelTest, NobodyListeningMeansNoInstance)
{
    // Nothing listens at the fresh path, so no event pumping is needed.
    EXPECT_EQ(sendInstanceRequest(path, InstanceRequest{}), InstanceDelivery::noInstance);
}

TEST_F(InstanceChannelTest, ClaimForwardsToTheRunningInstance)
{
    auto server = listen();
    InstanceClaim claim = onAnotherThread([&] { return claimInstance(path, InstanceRequest{"FeedbackAction"}); });
    // Another instance answered, so the claim hands back no server and reports the delivery
    // instead.
    EXPECT_EQ(claim.server, nullptr);
    EXPECT_EQ(claim.delivery, InstanceDelivery::delivered);
    EXPECT_EQ(received, std::vector<InstanceRequest>{{"FeedbackAction"}});
}

TEST_F(InstanceChannelTest, ClaimBecomesTheInstanceWhenNoneRuns)
{
    // The first claim finds nobody and becomes the server; its handler is set before any other
    // claim can reach it.
    InstanceClaim first = claimInstance(path, InstanceRequest{});
    ASSERT_NE(first.server, nullptr);
    first.server->setRequestHandler([this](const InstanceRequest& request) {
        received.push_back(request);
        return true;
    });
    InstanceClaim second = onAnotherThread([&] { return claimInstance(path, InstanceRequest{"FeedbackAction"}); });
    EXPECT_EQ(second.server, nullptr);
    EXPECT_EQ(second.delivery, InstanceDelivery::delivered);
    EXPECT_EQ(received, std::vector<InstanceRequest>{{"FeedbackAction"}});
}

TEST_F(InstanceChannelTest, ClaimReplacesTheSocketOfAnInstanceThatDied)
{
    // A socket file bound once and left behind, as after a crash.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // Binding creates the socket file, and closing leaves that file behind with nothing listening
    // on it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));

    InstanceClaim claim = claimInstance(path, InstanceRequest{});
    ASSERT_NE(claim.server, nullptr) << claim.problem;
    // The new server was given no handler, so the request is refused; the reply still shows it
    // listens.
    EXPECT_EQ(onAnotherThread([&] { return sendInstanceRequest(path, InstanceRequest{}); }), InstanceDelivery::refused);
}

TEST_F(InstanceChannelTest, ClaimInAFolderThatCannotHoldASocketGoesOnAlone)
{
    // The parent folders do not exist, so no socket can be bound: the claim returns no server,
    // noInstance and a non-empty problem.
    InstanceClaim claim = claimInstance(folder.path().toStdString() + "/missing/folder/tarvel.instance", InstanceRequest{});
    EXPECT_EQ(claim.server, nullptr);
    EXPECT_EQ(claim.delivery, InstanceDelivery::noInstance);
    EXPECT_FALSE(claim.problem.empty());
}

} // namespace
