/*
 * Exercises the local-socket command channel, the single-instance locks and the peer-uid check
 * against real sockets, files, threads and processes. In the transport tests a client usually
 * works on a second thread while the test spins its own event loop in waitUntil(), because the
 * server reads, handles and answers there; atomic flags and the server's counters tell the test
 * when to go on. The fixture's handler collects lines in m_received, which is touched on the
 * test's thread alone and compared once the exchange is over. The lock tests take a lock, remove
 * or replace its file, and then look at who holds the path. The guard tests also need the event
 * loop, since lost files are taken back by a check that runs from it.
 */
#include "platform/CommandTransport.h"
#include "platform/Folders.h"

#include "support/LocalClient.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::CommandServer;
using platform::SendResult;

namespace {

// Runs the event loop of this thread until `done` holds; false when it did not within `ms`.
bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    // The condition is tested before the deadline, so one that already holds gives true even with
    // a spent time limit.
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        // The 20 ms bound keeps a steady stream of events from holding off the next look at the
        // condition and the deadline. Conditions set by another thread are noticed on that next
        // look, without any event being sent here.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// One line as the handler saw it.
struct Received {
    quint32 dataValue;
    QString text;
};

// A sender on its own thread: the server answers only from the event loop of this (the test's) thread, so a
// sender blocking here would wait for itself.
class SenderThread {
public:
    // Starts sending at once. The lambda takes its arguments by value but works on this object's
    // members through the captured pointer, so the object must stay where it is until the thread
    // has ended. The thread is started in the body, when all members have their initial values.
    SenderThread(quint32 dataValue, QString text, QString path, int timeoutMs = 10000) {
        m_thread.reset(QThread::create([this, dataValue, text, path, timeoutMs] {
            // The result is stored before the atomic flag, so whoever sees m_done true also sees
            // the final m_result.
            m_result = platform::SendCommandMessage(dataValue, text, timeoutMs, path);
            m_done = true;
        }));
        m_thread->start();
    }
    // Blocks without running the event loop, so the server cannot answer a send still under way
    // here; that send would have to run into its own timeout. Tests therefore call finish() first.
    ~SenderThread() { m_thread->wait(); }
    bool finish() { return waitUntil([this] { return m_done.load(); }); }
    // Valid only after finish() returned true, since m_result itself is not atomic. If the send
    // did not end in time, finish() gives false and this must not be read.
    SendResult result() const { return m_result; }

private:
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_done{false};
    SendResult m_result = SendResult::Failed;
};

// Gives each test a listening server at a path of its own whose handler records the line and
// answers Taken. A test that needs another answer replaces the handler.
class CommandTransportTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        m_path = m_socketDir.path() + QStringLiteral("/TFESTIMATE-test");
        // The handler is in place before listen(), so no line can arrive without one.
        m_server.setHandler([this](quint32 v, const QString& t) {
            m_received.push_back({v, t});
            return quint32(platform::CommandAnswer::Taken);
        });
        ASSERT_TRUE(m_server.listen(m_path)) << m_server.errorString().toStdString();
    }

    // Declared before the server and so destroyed after it: the folder is still there when the
    // server goes.
    QTemporaryDir m_socketDir;
    QString m_path;
    CommandServer m_server;
    std::vector<Received> m_received;
};

// The line mixes full-width characters, a squared-metre sign and ASCII, and the 2000 padding
// characters add 4000 bytes as UTF-16, so both the encoding and the byte count have to be right
// for the texts to be equal.
TEST_F(CommandTransportTest, AFrameArrivesWithItsDataValueAndTextAndTheSenderGetsTheAnswer) {
    const QString line = U("WM_DATAWRITE;角ダクト ０．５ｍｍ;500×300;㎡;3000;12.5;") + QString(2000, QLatin1Char('x'));
    SenderThread sender(1, line, m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].dataValue, 1u);
    EXPECT_EQ(m_received[0].text, line);
}

TEST(CommandFrame, IsDataValueByteCountAndUtf16LeWithoutTerminator) {
    const QByteArray frame = platform::encodeCommandFrame(7, U("A㎡"));
    // Eight bytes of header and four of text: two UTF-16 units, with no terminating zero counted
    // or sent.
    ASSERT_EQ(frame.size(), 8 + 4);
    EXPECT_EQ(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(frame.constData())), 7u);
    EXPECT_EQ(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(frame.constData() + 4)), 4u);
    // "A" is U+0041 and gives 41 00; the square-metre sign is U+33A1 and gives a1 33, low byte
    // first.
    EXPECT_EQ(frame.mid(8), QByteArray::fromHex("4100a133"));
}

// Only a header is sent, so the server has to refuse on the announced size without waiting for the
// text.
TEST_F(CommandTransportTest, AnOversizeFrameClosesTheConnectionUnhandled) {
    std::atomic<bool> closed{false};
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> t(QThread::create([&] {
        testsupport::LocalClient s;
        // done is set on this early way out too; otherwise the test would sit in waitUntil() for
        // its full time instead of failing on the checks below.
        if (!s.connectTo(m_path)) { done = true; return; }
        QByteArray header(8, '\0');
        qToLittleEndian<quint32>(1, reinterpret_cast<uchar*>(header.data()));
        // Two bytes over the limit rather than one keeps the count a whole number of UTF-16 units
        // past it, so the size is what gets the frame refused and not an odd count.
        qToLittleEndian<quint32>(platform::kMaxCommandBytes + 2, reinterpret_cast<uchar*>(header.data() + 4));
        closed = s.write(header) && s.waitForClosed(10000);
        done = true;
    }));
    int rejected = 0;
    // Connected before the event loop runs, so a rejection cannot pass uncounted.
    QObject::connect(&m_server, &CommandServer::connectionRejected, [&] { ++rejected; });
    t->start();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    t->wait();
    EXPECT_TRUE(closed);
    EXPECT_EQ(rejected, 1);
    EXPECT_TRUE(m_received.empty());
}

// An odd count must not shift the stream: the server has to consume all the announced bytes even
// though the last one is half a character.
TEST_F(CommandTransportTest, AnOddByteCountLeavesTheLastByteOutAndTheNextFrameInPlace) {
    std::atomic<int> answers{0};
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> t(QThread::create([&] {
        testsupport::LocalClient s;
        if (!s.connectTo(m_path)) { done = true; return; }
        // "AB" and one stray byte, then a whole frame, in one write.
        QByteArray odd(8, '\0');
        qToLittleEndian<quint32>(1, reinterpret_cast<uchar*>(odd.data()));
        // Five bytes are announced: 41 00 is "A", 42 00 is "B", and 43 is left over. Were only
        // four consumed, the 43 would be read as the first byte of the next header and the second
        // frame would be lost.
        qToLittleEndian<quint32>(5, reinterpret_cast<uchar*>(odd.data() + 4));
        odd += QByteArray::fromHex("4100420043");
        // An answer is four bytes, so eight bytes mean that both frames were answered.
        if (s.write(odd + platform::encodeCommandFrame(1, QStringLiteral("WM_DATADISP;")))) s.readAtLeast(8);
        // Counted in whole answers: eight bytes received give 2, and a second frame gone astray
        // would give 1.
        answers = static_cast<int>(s.received().size() / 4);
        done = true;
    }));
    t->start();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    t->wait();
    EXPECT_EQ(answers.load(), 2);
    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[0].text, QStringLiteral("AB"));
    EXPECT_EQ(m_received[1].text, QStringLiteral("WM_DATADISP;"));
}

TEST_F(CommandTransportTest, AFrameOfExactlyTheLimitIsHandled) {
    // U+3042 is a single UTF-16 unit of two bytes, so half the limit in characters fills the limit
    // in bytes. This is the counterpart of the oversize test: the limit itself is still allowed.
    const QString big(platform::kMaxCommandBytes / 2, QChar(0x3042));
    SenderThread sender(1, big, m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_EQ(m_received[0].text.size(), big.size());
}

TEST(CommandTransport, WithoutAServerTheSendReportsNoWindow) {
    QTemporaryDir dir;
    // The folder exists and only the socket is absent, which is reported as NoWindow and not as
    // the general Failed.
    EXPECT_EQ(platform::SendCommandMessage(1, U("WM_DATAWRITE;"), 5000, dir.path() + QStringLiteral("/none")),
              SendResult::NoWindow);
}

TEST_F(CommandTransportTest, HeldFramesWaitAndAreHandledInArrivalOrderAfterTheRelease) {
    // While held, the server still reads frames and queues them; pendingCount() shows the queue,
    // and no handler is called and no answer sent.
    m_server.hold();
    SenderThread first(1, U("first"), m_path);
    // The first line must be in the queue before the second sender starts. Two threads started
    // together could arrive either way round, and the order checked below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return m_server.pendingCount() == 1; }));
    SenderThread second(1, U("second"), m_path);
    ASSERT_TRUE(waitUntil([&] { return m_server.pendingCount() == 2; }));
    EXPECT_TRUE(m_received.empty());

    m_server.release();
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(first.result(), SendResult::Delivered);
    EXPECT_EQ(second.result(), SendResult::Delivered);
    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[0].text, U("first"));
    EXPECT_EQ(m_received[1].text, U("second"));
}

// Two holds need two releases, so that one user of hold() cannot let lines through while another
// still needs them kept back.
TEST_F(CommandTransportTest, HoldsAreCounted) {
    m_server.hold();
    m_server.hold();
    SenderThread sender(1, U("line"), m_path);
    ASSERT_TRUE(waitUntil([&] { return m_server.pendingCount() == 1; }));
    m_server.release();
    // One hold is left after the first release, so the line is still queued and the handler has
    // not seen it.
    EXPECT_EQ(m_server.pendingCount(), 1);
    EXPECT_TRUE(m_received.empty());
    m_server.release();
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(m_received.size(), 1u);
}

TEST_F(CommandTransportTest, AFrameArrivingWhileAHandlerRunsWaitsForIt) {
    // The handler of the first frame runs its own event loop (as a dialog would) until the second frame
    // has arrived; the second must not be handled inside the first.
    std::vector<QString> order;
    // Lives outside the handler because the second line is answered only after the first handler
    // has returned. Destroying the sender inside the handler would block this thread while it
    // waits for an answer this same thread has to give.
    std::unique_ptr<SenderThread> second;
    m_server.setHandler([&](quint32, const QString& t) {
        order.push_back(QStringLiteral("begin ") + t);
        if (t == U("first")) {
            second = std::make_unique<SenderThread>(1, U("second"), m_path);
            // Runs a nested event loop inside the handler. It ends when the second line is queued,
            // which is the moment a re-entrant server would have handled it instead.
            waitUntil([&] { return m_server.pendingCount() == 1; });
        }
        order.push_back(QStringLiteral("end ") + t);
        return quint32(platform::CommandAnswer::Taken);
    });
    SenderThread first(1, U("first"), m_path);
    ASSERT_TRUE(first.finish());
    // second is still null if the first line never reached the handler, hence the test before the
    // call.
    ASSERT_TRUE(second && second->finish());
    // Handling the second line inside the first would give begin first, begin second, end second,
    // end first.
    const std::vector<QString> expected{U("begin first"), U("end first"), U("begin second"), U("end second")};
    EXPECT_EQ(order, expected);
}

TEST_F(CommandTransportTest, ASecondServerOnALiveSocketIsRefusedAndAStaleOneIsReplaced) {
    CommandServer other;
    // The refusal must also leave the first server alone: its socket is neither removed nor taken
    // over, as the check of isListening() shows.
    EXPECT_FALSE(other.listen(m_path));
    EXPECT_EQ(other.errorString(), QStringLiteral("another program is already listening at ") + m_path);
    EXPECT_TRUE(m_server.isListening());

    // What a run that went away without cleaning up can leave at the path.
    const QString stale = m_socketDir.path() + QStringLiteral("/TFESTIMATE-stale");
    // leave puts something at the path and tells whether that worked, so a failed preparation is
    // not taken for a failure of the server.
    struct Case { const char* what; std::function<bool()> leave; };
    const Case cases[] = {
        {"a socket bound, never unlinked", [&] {
             // Bound but without listen(), and then closed: closing a Unix socket does not remove
             // its file, so the file stays and a connection to it is refused.
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             // One byte less than the array is copied into a zeroed structure, so the path is
             // terminated whatever its length.
             std::strncpy(addr.sun_path, QFile::encodeName(stale).constData(), sizeof(addr.sun_path) - 1);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
             ::close(fd);
             return bound;
         }},
        {"a plain file", [&] {
             QFile f(stale);
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         }},
        {"a link to nowhere", [&] { return QFile::link(m_socketDir.path() + QStringLiteral("/gone"), stale); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.leave());
        // exists() follows links and is false for a link whose target is missing, so isSymLink()
        // is needed for the third case.
        ASSERT_TRUE(QFileInfo(stale).exists() || QFileInfo(stale).isSymLink());
        CommandServer replacing;
        replacing.setHandler([](quint32, const QString&) { return quint32(platform::CommandAnswer::Taken); });
        ASSERT_TRUE(replacing.listen(stale)) << replacing.errorString().toStdString();
        // A socket only its owner may use, answering.
        struct stat st {};
        // lstat looks at the path itself; with stat, a link leading to some socket would pass as
        // one.
        ASSERT_EQ(::lstat(QFile::encodeName(stale).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        SenderThread sender(1, U("WM_DATADISP;"), stale);
        ASSERT_TRUE(sender.finish());
        EXPECT_EQ(sender.result(), SendResult::Delivered);
        // Closing removes the socket file, which also frees the path for the next case.
        replacing.close();
        EXPECT_FALSE(QFileInfo(stale).exists() || QFileInfo(stale).isSymLink());
    }
    // Nothing of the temporary names the sockets were made under is left beside them.
    EXPECT_EQ(QDir(m_socketDir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("TFESTIMATE-test")});
}

TEST(CommandTransport, ASocketThatCannotBeMadeSaysWhy) {
    QTemporaryDir dir;
    // Two ways to fail before any socket exists: a folder that is missing, and a name of 120
    // characters, which does not fit the 108 bytes Linux gives a Unix socket path. Both must come
    // back as an error text, with the server not listening.
    const QString cases[] = {
        dir.path() + QStringLiteral("/missing/TFESTIMATE-x"),
        dir.path() + QLatin1Char('/') + QString(120, QLatin1Char('n')),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        CommandServer server;
        EXPECT_FALSE(server.listen(path));
        EXPECT_FALSE(server.isListening());
        EXPECT_EQ(server.errorString(), QStringLiteral("QLocalServer::listen: Name error"));
    }
}

// ---- answers, the connection cap, idle connections and a failed accept ----

TEST_F(CommandTransportTest, TheHandlersAnswerReachesTheSender) {
    // Only Taken counts as delivered; the other two answers both become NotTaken, and the answer
    // itself is handed out beside the result so the caller can tell them apart.
    struct Case { quint32 answer; SendResult result; };
    const Case cases[] = {
        {platform::CommandAnswer::Taken, SendResult::Delivered},
        {platform::CommandAnswer::BreakdownShown, SendResult::NotTaken},
        {platform::CommandAnswer::NotWritten, SendResult::NotTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        m_server.setHandler([&](quint32, const QString&) { return c.answer; });
        // 99 is there to be overwritten: the comparison below wants the handler's answer in its
        // place.
        quint32 answer = 99;
        std::atomic<SendResult> result{SendResult::Failed};
        std::atomic<bool> done{false};
        // A thread of its own instead of a SenderThread, because the answer is wanted as well as
        // the result. answer is a plain variable and is read only after the thread was waited for.
        std::unique_ptr<QThread> t(QThread::create([&] {
            result = platform::SendCommandMessage(1, U("WM_DATAWRITE;x;"), 10000, m_path, &answer);
            done = true;
        }));
        t->start();
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        t->wait();
        EXPECT_EQ(result.load(), c.result);
        EXPECT_EQ(answer, c.answer);
    }
}

// Connects without ever sending a whole frame; the connection stays with the caller's thread.
std::unique_ptr<testsupport::LocalClient> idleConnection(const QString& path, const QByteArray& partial = QByteArray()) {
    // Null means that connecting or writing failed. Otherwise the caller owns the connection, and
    // it stays open for as long as the pointer lives.
    auto s = std::make_unique<testsupport::LocalClient>();
    if (!s->connectTo(path)) return nullptr;
    if (!partial.isEmpty() && !s->write(partial)) return nullptr;
    return s;
}

TEST_F(CommandTransportTest, MoreConnectionsThanTheCapStillLeaveRoomForALine) {
    std::vector<std::unique_ptr<testsupport::LocalClient>> idle;
    // Eight connections more than the server keeps, so eight of them have to give way.
    for (int i = 0; i < platform::kMaxCommandConnections + 8; ++i) {
        idle.push_back(idleConnection(m_path));
        ASSERT_NE(idle.back(), nullptr);
    }
    // The count can reach the cap while the extra connections are still to be accepted, so this
    // alone does not show that any was closed; the wait for the oldest one does.
    ASSERT_TRUE(waitUntil([&] { return m_server.connectionCount() == platform::kMaxCommandConnections; }));
    // The oldest were closed to make room.
    EXPECT_TRUE(waitUntil([&] { return idle.front()->waitForClosed(); }));

    // One more connection arrives with the server full of idle ones. It must be let in and
    // answered, not turned away.
    SenderThread sender(1, U("WM_DATADISP;"), m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_LE(m_server.connectionCount(), platform::kMaxCommandConnections);
}

TEST_F(CommandTransportTest, AConnectionThatNeverCompletesItsFrameIsClosedAndOthersAreAnswered) {
    m_server.setFrameTimeoutMs(200);
    // Half a header, then nothing more.
    auto stuck = idleConnection(m_path, QByteArray("\x01\x00\x00\x00\x10", 5));
    ASSERT_NE(stuck, nullptr);
    SenderThread sender(1, U("WM_DATADISP;"), m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);

    QStringList reasons;
    QObject::connect(&m_server, &CommandServer::connectionRejected, [&](const QString& r) { reasons << r; });
    // By now the other sender has had its answer, so the stuck connection did not hold it up; this
    // waits for the frame timeout to close it.
    ASSERT_TRUE(waitUntil([&] { return stuck->waitForClosed(); }));
    EXPECT_EQ(reasons, QStringList{QStringLiteral("no complete frame in time")});
    EXPECT_EQ(m_received.size(), 1u);
}

// The frame timeout is for connections that have not completed a frame. A complete frame waiting
// behind a hold must not run into it, or the line would be lost and its sender told that it
// failed.
TEST_F(CommandTransportTest, AFrameWaitingForItsTurnIsNotClosedAsIdle) {
    m_server.setFrameTimeoutMs(100);
    m_server.hold();
    SenderThread sender(1, U("held"), m_path);
    ASSERT_TRUE(waitUntil([&] { return m_server.pendingCount() == 1; }));
    // Several frame timeouts go by: the waiting line keeps its connection.
    QDeadlineTimer past(1000);
    // A full second passes against a timeout of 100 ms. It is spent in the event loop because the
    // server's timers fire there; in a plain sleep nothing could be closed and the test would
    // prove nothing. The result is of no interest, only the time.
    waitUntil([&] { return past.hasExpired(); }, 2000);
    m_server.release();
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
    ASSERT_EQ(m_received.size(), 1u);
}

TEST_F(CommandTransportTest, AfterAFailedAcceptTheServerListensAgain) {
    // Every free descriptor taken by connections waiting to be accepted: the accept then fails with EMFILE,
    // and the local server closes its socket and removes the file.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The highest descriptor in use, read from the process's own list, where each entry is named
    // by its number.
    int highest = 0;
    for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
        highest = std::max(highest, name.toInt());
    struct rlimit low = saved;
    // The limit is one above the highest number allowed. With 20 as the highest in use it becomes
    // 28, so 21 to 27 can still be opened, besides any gaps below: enough for the three clients,
    // and few enough to use up quickly.
    low.rlim_cur = rlim_t(highest + 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> clients;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, QFile::encodeName(m_path).constData(), sizeof(addr.sun_path) - 1);
    // Three connections wait to be accepted; then every free descriptor is taken.
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so that a full queue would make connect() fail instead of stopping the
        // thread that has to accept.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        clients.push_back(fd);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    }
    // Takes descriptors until open() fails. The event loop has not run since the connects, so the
    // three clients are still waiting when the last descriptor goes.
    for (;;) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) break;
        clients.push_back(fd);
    }
    // Only now does the event loop run, and the server tries to accept with no descriptor left.
    const bool knockedOut = waitUntil([&] { return !m_server.isListening(); }, 5000);
    // Descriptors and limit are given back before the result is checked, so a failure here does
    // not leave later tests in this process without descriptors. The server needs them too for
    // listening again.
    for (int fd : clients) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(knockedOut) << "the accept never failed";

    bool restored = false;
    // Connected before the event loop runs again, so the signal cannot be missed.
    QObject::connect(&m_server, &CommandServer::listeningRestored, [&] { restored = true; });
    ASSERT_TRUE(waitUntil([&] { return restored; }, platform::kCommandRelistenMs * 10));
    EXPECT_TRUE(QFileInfo::exists(m_path));
    SenderThread sender(1, U("WM_DATADISP;"), m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
}

TEST_F(CommandTransportTest, ARemovedSocketFileIsMadeAgain) {
    // Removing the file does not disturb the listening descriptor, which goes on without an error.
    // The server therefore has to look at the path itself to notice that nobody can reach it any
    // more.
    ASSERT_TRUE(QFile::remove(m_path));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(m_path); }, platform::kCommandRelistenMs * 10));
    SenderThread sender(1, U("WM_DATADISP;"), m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
}

// What is at `path` without following a link: a socket, a plain file, a link, nothing.
struct stat statOf(const QString& path) {
    struct stat st {};
    // Mode 0 stands for nothing there: it matches no file type, so S_ISSOCK and S_ISDIR both fail
    // on it.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) st.st_mode = 0;
    return st;
}

TEST_F(CommandTransportTest, AnythingButItsOwnSocketAtThePathIsReplacedAndTheSocketAnswersAgain) {
    // Another server in a folder of its own, for the link that would lead the lines away.
    QTemporaryDir elsewhere;
    const QString otherPath = elsewhere.path() + QStringLiteral("/TFESTIMATE-other");
    // Stands for a foreign server that would gladly answer. If the link were accepted as a live
    // socket, lines meant for m_server would end up here and be counted.
    CommandServer other;
    int otherReceived = 0;
    other.setHandler([&](quint32, const QString&) {
        ++otherReceived;
        return quint32(platform::CommandAnswer::Taken);
    });
    ASSERT_TRUE(other.listen(otherPath)) << other.errorString().toStdString();
    const QString folder = m_socketDir.path();

    struct Case { const char* what; std::function<bool()> upset; };
    const Case cases[] = {
        {"its folder removed with it (a cleaner of /tmp)", [&] { return QDir(folder).removeRecursively(); }},
        {"a plain file put where it was", [&] {
             QFile f(m_path);
             // The socket file has to go first, since a socket cannot be opened as a file; open()
             // then creates a plain file under the same name.
             return QFile::remove(m_path) && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         }},
        {"a socket nobody listens on put where it was", [&] {
             // bind() refuses a path that exists, so the old file must be gone before the new
             // socket can take the name.
             if (!QFile::remove(m_path)) return false;
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::strncpy(addr.sun_path, QFile::encodeName(m_path).constData(), sizeof(addr.sun_path) - 1);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
             ::close(fd);
             return bound;
         }},
        {"a link to another server's socket put where it was",
         [&] { return QFile::remove(m_path) && QFile::link(otherPath, m_path); }},
    };
    int restored = 0;
    QObject::connect(&m_server, &CommandServer::listeningRestored, [&] { ++restored; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_received.clear();
        // The counter runs on over all cases, so each round waits for a restoration later than its
        // own start.
        const int before = restored;
        ASSERT_TRUE(c.upset());
        ASSERT_TRUE(waitUntil([&] { return restored > before; }, platform::kCommandRelistenMs * 10))
            << m_server.errorString().toStdString();
        // Its own socket again, in a folder only its user may enter.
        const struct stat socket = statOf(m_path);
        EXPECT_TRUE(S_ISSOCK(socket.st_mode));
        EXPECT_EQ(socket.st_mode & 0777, 0700u);
        // In the first case the folder was removed as well, so the server had to make it again,
        // with these rights and this owner.
        const struct stat made = statOf(folder);
        EXPECT_TRUE(S_ISDIR(made.st_mode));
        EXPECT_EQ(made.st_mode & 0777, 0700u);
        EXPECT_EQ(made.st_uid, ::getuid());
        SenderThread sender(1, U("WM_DATADISP;"), m_path);
        ASSERT_TRUE(sender.finish());
        EXPECT_EQ(sender.result(), SendResult::Delivered);
        EXPECT_EQ(m_received.size(), 1u);
    }
    // No line went through the link during the whole test, not even the one sent after it was put
    // in place.
    EXPECT_EQ(otherReceived, 0);
    // The link was replaced, not followed: the other server's socket is still there.
    EXPECT_TRUE(S_ISSOCK(statOf(otherPath).st_mode));
}

TEST_F(CommandTransportTest, AnotherServerListeningAtThePathKeepsIt) {
    // Frees the path so that the other server can take it, while m_server still listens on a
    // socket no longer reachable by name.
    ASSERT_TRUE(QFile::remove(m_path));
    CommandServer other;
    int otherReceived = 0;
    other.setHandler([&](quint32, const QString&) {
        ++otherReceived;
        return quint32(platform::CommandAnswer::Taken);
    });
    ASSERT_TRUE(other.listen(m_path)) << other.errorString().toStdString();
    // The check finds a socket that answers, and neither removes nor replaces it.
    const QString refused = QStringLiteral("another program is already listening at ") + m_path;
    // m_server reports the refusal as its error text, the same one listen() gives on a live
    // socket, and that is what shows its check has run.
    ASSERT_TRUE(waitUntil([&] { return m_server.errorString() == refused; }, platform::kCommandRelistenMs * 10));
    SenderThread sender(1, U("WM_DATADISP;"), m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
    // The line reaches whoever owns the path now, so m_server receives nothing although it was
    // started first.
    EXPECT_EQ(otherReceived, 1);
    EXPECT_TRUE(m_received.empty());
}

// ---- frames split, cut short, back to back ----

TEST_F(CommandTransportTest, AFrameArrivingInPiecesIsOneFrame) {
    const QString shortLine = U("WM_DATAWRITE;角ダクト;400x200;m2;1000;");
    const QString longLine = shortLine + QString(20000, QChar(0x3042));
    struct Case { qsizetype piece; QString text; };
    // Pieces of 1 and 3 bytes split the header, 9 brings the whole header and half a character,
    // and 4099 is odd, so it cuts characters in a long text. That last frame has 34 + 20000
    // characters, 40076 bytes with the header, and goes out in ten pieces.
    const Case cases[] = {{1, shortLine}, {3, shortLine}, {9, shortLine}, {4099, longLine}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        m_received.clear();
        std::atomic<bool> answered{false};
        std::atomic<bool> done{false};
        std::unique_ptr<QThread> t(QThread::create([&] {
            testsupport::LocalClient s;
            if (s.connectTo(m_path)) {
                const QByteArray frame = platform::encodeCommandFrame(1, c.text);
                bool written = true;
                for (qsizetype at = 0; written && at < frame.size(); at += c.piece) {
                    written = s.write(frame.mid(at, c.piece));
                    QThread::usleep(200);  // lets the server read each piece on its own
                }
                // Taken goes over the wire as four zero bytes. Comparing everything received also
                // shows that the pieces were answered once and not several times.
                answered = written && s.readAtLeast(4) && s.received() == QByteArray(4, '\0');
            }
            done = true;
        }));
        t->start();
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        t->wait();
        EXPECT_TRUE(answered);
        ASSERT_EQ(m_received.size(), 1u);
        EXPECT_EQ(m_received[0].text, c.text);
    }
}

TEST_F(CommandTransportTest, ASenderThatGoesAwayIsForgottenAndOnlyItsCompleteFrameIsHandled) {
    const QByteArray frame = platform::encodeCommandFrame(1, U("WM_DATADISP;"));
    struct Case { const char* what; qsizetype sent; size_t handled; };
    // The frame is 32 bytes: 8 of header and 24 for twelve characters. 13 bytes therefore end in
    // the middle of the text, after five of its bytes.
    const Case cases[] = {
        {"inside the header", 3, 0},
        {"after the header", 8, 0},
        {"inside the text", 13, 0},
        {"after the whole frame, not waiting for the answer", frame.size(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_received.clear();
        testsupport::LocalClient s;
        ASSERT_TRUE(s.connectTo(m_path));
        ASSERT_TRUE(s.write(frame.left(c.sent)));
        // Waiting for the connection to be counted first matters: without it the wait for 0 could
        // succeed before the server had even accepted.
        ASSERT_TRUE(waitUntil([&] { return m_server.connectionCount() == 1; }));
        s.close();
        // Once the count is back at 0 the server is done with this sender, so a line not handled
        // by now will not come later.
        ASSERT_TRUE(waitUntil([&] { return m_server.connectionCount() == 0; }));
        EXPECT_EQ(m_received.size(), c.handled);
    }
    // The server goes on answering.
    SenderThread sender(1, U("WM_DATADISP;"), m_path);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Delivered);
}

TEST_F(CommandTransportTest, ManyFramesBackToBackAreAllHandledInOrderAndAnswered) {
    // The sender reads no answer before every frame was handled: more answers than the socket takes at once
    // wait in the server until it reads.
    constexpr int kFrames = 3000;
    QByteArray frames;
    // Each text is its own index, so a lost, repeated or swapped frame shows at the position where
    // it happened.
    for (int i = 0; i < kFrames; ++i) frames += platform::encodeCommandFrame(1, QString::number(i));
    std::atomic<int> handled{0};
    m_server.setHandler([&](quint32 v, const QString& t) {
        // The vector belongs to this thread; the sender's thread watches only the atomic counter
        // beside it.
        m_received.push_back({v, t});
        ++handled;
        // Odd and even lines get different answers, so the order of the answers can be checked and
        // not just their number.
        return t.toInt() % 2 ? quint32(platform::CommandAnswer::NotOnThisPage) : quint32(platform::CommandAnswer::Taken);
    });
    QByteArray answers;
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> t(QThread::create([&] {
        testsupport::LocalClient s;
        if (s.connectTo(m_path) && s.write(frames)) {
            // Shorter than the 30 seconds the test waits, so the thread comes to an end by itself
            // even if the server stops handling.
            const QDeadlineTimer deadline(20000);
            while (handled < kFrames && !deadline.hasExpired()) QThread::msleep(1);
            // answers stays empty unless all 12000 bytes came, so the size check below fails
            // before any answer is looked at.
            if (s.readAtLeast(4 * kFrames)) answers = s.received();
        }
        done = true;
    }));
    t->start();
    ASSERT_TRUE(waitUntil([&] { return done.load(); }, 30000));
    t->wait();
    ASSERT_EQ(answers.size(), 4 * kFrames);
    ASSERT_EQ(m_received.size(), size_t(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(m_received[size_t(i)].text, QString::number(i));
        ASSERT_EQ(qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(answers.constData() + 4 * i)),
                  i % 2 ? quint32(platform::CommandAnswer::NotOnThisPage) : quint32(platform::CommandAnswer::Taken))
            << i;
    }
}

TEST_F(CommandTransportTest, ASendWhoseAnswerDoesNotComeInTimeFailsAndItsLineIsNeverHandled) {
    m_server.hold();
    // The hold keeps the answer back for longer than the 300 ms this sender allows.
    SenderThread sender(1, U("WM_DATAWRITE;late;"), m_path, 300);
    ASSERT_TRUE(sender.finish());
    EXPECT_EQ(sender.result(), SendResult::Failed);
    // The server must have noticed the sender's leaving before the release. The queued line goes
    // with its connection; releasing earlier would handle a line whose sender was already told it
    // failed and may send it again.
    ASSERT_TRUE(waitUntil([&] { return m_server.connectionCount() == 0; }));
    m_server.release();
    EXPECT_TRUE(m_received.empty());
}

TEST(CommandTransport, TheKeyFollowsTheApplicationDataFolder) {
    QString a, b;
    {
        // Each scope has its own application data folder. Within one the key must stay the same
        // from call to call, since a sender and a server can only meet if both work out the same
        // path.
        testsupport::TempAppData one;
        a = platform::installKey();
        EXPECT_EQ(a, platform::installKey());
    }
    {
        testsupport::TempAppData two;
        b = platform::installKey();
        // Checked inside the scope because both paths are worked out from the data folder in force
        // at the time of the call.
        EXPECT_TRUE(platform::commandServerPath().endsWith(QStringLiteral("/TFESTIMATE-") + b));
        EXPECT_TRUE(platform::instanceLockPath().endsWith(QStringLiteral("/ESTIMATE-") + b + QStringLiteral(".lock")));
    }
    EXPECT_EQ(a.size(), 12);
    EXPECT_NE(a, b);
}

TEST(CommandTransport, TheCommandFolderIsPrivate) {
    const QString folder = platform::commandFolder();
    ASSERT_FALSE(folder.isEmpty());
    struct stat st {};
    // The folder has to exist by the time its path is returned, with no access for group or
    // others.
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SingleInstanceLock, ASecondInstanceIsRefusedUntilTheFirstLetsGo) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ESTIMATE-test.lock");
    // Two lock objects in one process can stand for two instances because flock() locks belong to
    // the open file and not to the process.
    platform::SingleInstanceLock first(path);
    platform::SingleInstanceLock second(path);
    ASSERT_TRUE(first.tryLock());
    EXPECT_FALSE(second.tryLock());
    first.unlock();
    EXPECT_TRUE(second.tryLock());
}

TEST(SingleInstanceLock, AHolderThatDiedLeavesItsFileAndTheLockIsTakenOver) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ESTIMATE-test.lock");
    // Encoded before the fork, so the child needs nothing but plain system calls; in a copy of a
    // process with several threads, library code could wait for a mutex that nobody will release.
    const QByteArray name = QFile::encodeName(path);
    int ready[2] = {-1, -1};
    // The child reports through this pipe once it has the lock. Without it the parent could try
    // first and take the lock itself.
    ASSERT_EQ(::pipe(ready), 0);
    // The child holds the lock the way a running instance does and is then killed: it never lets go itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    // The parent has closed its own writing end, so if the child dies before reporting, this
    // returns 0 instead of waiting for good.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, '1');

    platform::SingleInstanceLock mine(path);
    EXPECT_FALSE(mine.tryLock());   // its holder is alive
    ::kill(child, SIGKILL);
    int status = 0;
    // After the wait the child is certainly gone, and the kernel has dropped its lock with its
    // descriptors. Trying right after the kill could still find the lock held.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The file outlives its holder, so its mere existence must not count as being locked; only the
    // lock on it does.
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(mine.tryLock());
    EXPECT_TRUE(mine.isLocked());
    platform::SingleInstanceLock other(path);
    EXPECT_FALSE(other.tryLock());
    mine.unlock();
    // Letting go removes the file as well, and the other lock then makes a new one.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(other.tryLock());
}

// The first line of a lock file: the pid of its holder.
QByteArray holderOf(const QString& path) {
    QFile f(path);
    // A file that is missing, unreadable or empty gives an empty array, which equals no pid, so
    // callers can compare without checking first.
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray();
}

TEST(SingleInstanceLock, ALockFileRemovedOrReplacedIsTakenAgainByKeep) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ESTIMATE.lock");
    const QString elsewhere = dir.path() + QStringLiteral("/other");
    const QByteArray me = QByteArray::number(qint64(::getpid()));
    struct Case { const char* what; std::function<bool()> upset; };
    const Case cases[] = {
        {"removed", [&] { return QFile::remove(path); }},
        {"another file renamed over it", [&] {
             QFile f(elsewhere);
             // The comma expression closes the file inside the chain, so its content is written
             // out before the rename. The rename leaves a different file under the same name at no
             // moment without one, and the held lock stays with the old file.
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1 && (f.close(), true) &&
                    ::rename(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SingleInstanceLock first(path);
        ASSERT_TRUE(first.tryLock());
        EXPECT_TRUE(first.keep());   // nothing happened: still held
        ASSERT_TRUE(c.upset());
        // Here keep() has to notice that the path no longer names the file it locked, lock the one
        // that is there or make it, and write the pid again.
        EXPECT_TRUE(first.keep());
        EXPECT_EQ(holderOf(path), me);
        platform::SingleInstanceLock second(path);
        EXPECT_FALSE(second.tryLock());
        // Tells a refusal by another holder from a file that could not be opened.
        EXPECT_TRUE(second.isHeldElsewhere());
        first.unlock();
        EXPECT_FALSE(QFileInfo::exists(path));
        // second still holds the lock at the end of the round, so the next round can only start if
        // a lock going out of scope lets go.
        EXPECT_TRUE(second.tryLock());
    }
}

// Letting go normally removes the file, but here the path names a file locked by someone else.
// Removing that would let a third start make a new file and run beside the second.
TEST(SingleInstanceLock, LettingGoLeavesAFileItDoesNotHold) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ESTIMATE.lock");
    platform::SingleInstanceLock first(path);
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(QFile::remove(path));
    // Another holder's file at the path by now.
    platform::SingleInstanceLock second(path);
    ASSERT_TRUE(second.tryLock());
    // The path is locked by second, so it cannot be taken back, and the reason is reported as held
    // elsewhere.
    EXPECT_FALSE(first.keep());
    EXPECT_TRUE(first.isHeldElsewhere());
    first.unlock();
    EXPECT_TRUE(QFileInfo::exists(path));
    platform::SingleInstanceLock third(path);
    // second must still be protected after first has let go.
    EXPECT_FALSE(third.tryLock());
}

TEST(SingleInstanceLock, AFileThatCannotBeOpenedIsNotAnotherHolder) {
    QTemporaryDir dir;
    // The folder is missing, so the file can be neither opened nor made. That is a refusal, but
    // not a sign of another running instance.
    platform::SingleInstanceLock lock(dir.path() + QStringLiteral("/missing/ESTIMATE.lock"));
    EXPECT_FALSE(lock.tryLock());
    EXPECT_FALSE(lock.isHeldElsewhere());
}

using testsupport::PrivateRuntimeFolder;

class SingleInstanceGuardTest : public testsupport::TempAppDataTest {
protected:
    // Gives the test its own runtime folder, so the lock beside the socket is apart from that of a
    // program really running for this user.
    PrivateRuntimeFolder m_runtime;
};

TEST_F(SingleInstanceGuardTest, ASecondGuardIsRefusedWhateverHappensToTheLockFilesWhileTheFirstRuns) {
    const QByteArray me = QByteArray::number(qint64(::getpid()));
    const QString besideSocket = platform::instanceLockPath();
    const QString inDataFolder = platform::dataFolderLockPath();
    ASSERT_FALSE(besideSocket.isEmpty());
    EXPECT_EQ(inDataFolder, platform::dataFolder() + QStringLiteral("/ESTIMATE.lock"));
    // Both guards run in this process and would write the same pid, so this shows that the files
    // are in place and filled; which guard holds them follows from the refusal of the second.
    const auto bothHeldByUs = [&] { return holderOf(besideSocket) == me && holderOf(inDataFolder) == me; };

    struct Case { const char* what; std::function<bool()> upset; bool refusedAtOnce; };
    const Case cases[] = {
        {"nothing", [] { return true; }, true},
        {"the command folder removed", [&] { return QDir(platform::commandFolder()).removeRecursively(); }, true},
        {"the lock beside the socket removed", [&] { return QFile::remove(besideSocket); }, true},
        {"the lock in the data folder removed", [&] { return QFile::remove(inDataFolder); }, true},
        // With both gone the data folder's own lock still keeps a start out.
        {"both lock files removed", [&] { return QFile::remove(besideSocket) && QFile::remove(inDataFolder); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SingleInstanceGuard first;
        ASSERT_TRUE(first.acquire());
        ASSERT_TRUE(bothHeldByUs());
        ASSERT_TRUE(c.upset());
        if (c.refusedAtOnce) {
            // Tried before the event loop has run, so the first guard has had no chance to repair
            // anything. This guard is gone again before the wait below.
            platform::SingleInstanceGuard second;
            EXPECT_FALSE(second.acquire());
        }
        // The check takes back what was lost.
        ASSERT_TRUE(waitUntil(bothHeldByUs, platform::kCommandRelistenMs * 10));
        platform::SingleInstanceGuard second;
        EXPECT_FALSE(second.acquire());
        // A refused start must not remove or rewrite the lock files when it gives up.
        EXPECT_TRUE(bothHeldByUs());
    }
    // The guards gone, nothing is left and a new one starts.
    EXPECT_FALSE(QFileInfo::exists(besideSocket));
    EXPECT_FALSE(QFileInfo::exists(inDataFolder));
    // Each round's guards were destroyed at its end and took their files along, so nothing stands
    // in the way of a new start.
    platform::SingleInstanceGuard next;
    EXPECT_TRUE(next.acquire());
}

// A file locked by another process, renamed over `path` in one step (as an earlier build that started while the
// lock file was gone would hold it); the descriptor holding the lock, or -1.
int holdAFileRenamedOver(const QString& path) {
    const QByteArray target = QFile::encodeName(path);
    // In the same folder as the target, because rename() replaces in one step only within a file
    // system.
    const QByteArray made = target + ".other";
    const int fd = ::open(made.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // Locked before it is renamed, so the path never shows this file unlocked and a check cannot
    // slip in between. The separate open file counts as a foreign holder for flock(), although it
    // belongs to this process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::rename(made.constData(), target.constData()) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor; closing it ends the lock.
    return fd;
}

TEST_F(SingleInstanceGuardTest, AStartOnAnotherRuntimeFolderIsRefusedWithoutTakingALockFileWhileTheFileIsGoneOrReplaced) {
    const QString inDataFolder = platform::dataFolderLockPath();
    const QByteArray me = QByteArray::number(qint64(::getpid()));
    struct Case { const char* what; std::function<bool()> upset; };
    const Case cases[] = {
        {"removed", [&] { return QFile::remove(inDataFolder); }},
        {"replaced", [&] {
             const QString other = inDataFolder + QStringLiteral(".new");
             QFile f(other);
             return f.open(QIODevice::WriteOnly) && f.write("x") == 1 && (f.close(), true) &&
                    ::rename(QFile::encodeName(other).constData(), QFile::encodeName(inDataFolder).constData()) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SingleInstanceGuard first;
        ASSERT_TRUE(first.acquire());
        ASSERT_TRUE(c.upset());
        // Empty after the removal and "x" after the replacement, which is what the second start
        // has to leave behind.
        const QByteArray left = holderOf(inDataFolder);
        {
            // Another login session: its own command folder, so the lock beside the socket is not the first's.
            PrivateRuntimeFolder anotherSession;
            platform::SingleInstanceGuard second;
            EXPECT_FALSE(second.acquire());
        }
        // The second start neither made nor wrote the lock file, so the first takes it back at its check.
        EXPECT_EQ(holderOf(inDataFolder), left);
        ASSERT_TRUE(waitUntil([&] { return holderOf(inDataFolder) == me; }, platform::kCommandRelistenMs * 10));
        EXPECT_FALSE(first.isLost());
    }
}

TEST_F(SingleInstanceGuardTest, AnotherProcessHoldingOneOfTheLockFilesAtTheCheckLosesTheGuardForGood) {
    struct Case { const char* what; QString path; };
    const Case cases[] = {
        {"the lock file in the data folder", platform::dataFolderLockPath()},
        {"the lock file beside the socket", platform::instanceLockPath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SingleInstanceGuard guard;
        int lostSignals = 0;
        // Connected before the lock is taken, so no loss goes uncounted.
        QObject::connect(&guard, &platform::SingleInstanceGuard::lost, [&] { ++lostSignals; });
        ASSERT_TRUE(guard.acquire());
        EXPECT_FALSE(guard.isLost());
        const int other = holdAFileRenamedOver(c.path);
        ASSERT_GE(other, 0) << std::strerror(errno);
        ASSERT_TRUE(waitUntil([&] { return guard.isLost(); }, platform::kCommandRelistenMs * 10));
        ::close(other);
        // The other process gone, the guard stays lost: what it wrote meanwhile is not undone by a lock taken back.
        QThread::msleep(platform::kCommandRelistenMs * 2);
        // Two check intervals have passed and the lock is free again, so a check that is due runs
        // now. It must neither bring the guard back nor send the signal a second time.
        QCoreApplication::processEvents();
        EXPECT_TRUE(guard.isLost());
        EXPECT_EQ(lostSignals, 1);
        // The guard leaves a file it does not hold, so the foreign one is still there and is
        // cleared away for the next case.
        ASSERT_TRUE(QFile::remove(c.path));
    }
}

TEST_F(SingleInstanceGuardTest, AnEarlierBuildHoldingTheLockBesideTheSocketRefusesTheStartBeforeTheDataFolderIsMade) {
    // Made without a path, this is the lock beside the socket alone, with nothing in the data
    // folder.
    platform::SingleInstanceLock earlier;
    ASSERT_TRUE(earlier.tryLock());
    platform::SingleInstanceGuard guard;
    EXPECT_FALSE(guard.acquire());
    // acquire() has to try the lock beside the socket before it touches the data folder; in the
    // other order a refused start would leave the folder behind.
    EXPECT_FALSE(QFileInfo::exists(platform::dataFolder()));
}

}  // namespace

namespace {

TEST(CommandPeerCheck, APeerOfOurUserIsAcceptedAnyOtherUidOrAnUnknownPeerIsRefused) {
    // Both ends of a socket pair belong to this process, so each sees our own uid as its peer.
    int pair[2] = {-1, -1};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0) << std::strerror(errno);
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeEnds), 0) << std::strerror(errno);
    // Wider than a uid, so that -1 can stand for an unknown peer without matching a real one.
    const long long me = static_cast<long long>(::getuid());

    EXPECT_EQ(platform::peerUidOf(pair[0]), me);
    EXPECT_TRUE(platform::isPeerOfSameUser(pair[0]));
    EXPECT_TRUE(platform::isPeerOfSameUser(pair[1]));

    // Passing the expected uid in lets a foreign user be tested without having one: the peer is
    // still ourselves, and only the expectation changes. For root, which expects uid 0 of itself,
    // the third case takes 1 instead.
    struct Case { const char* what; qintptr fd; long long expected; bool accepted; };
    const Case cases[] = {
        {"our own uid", pair[0], me, true},
        {"another user's uid", pair[0], me + 1, false},
        {"root expected, we are not root", pair[0], me == 0 ? 1 : 0, false},
        {"not a socket", pipeEnds[0], me, false},
        {"no descriptor", -1, me, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::isPeerOfUser(c.fd, c.expected), c.accepted);
    }
    // A pipe has no peer uid. It must give the unknown value and be refused, not fall back to our
    // own uid.
    EXPECT_EQ(platform::peerUidOf(pipeEnds[0]), -1);
    EXPECT_FALSE(platform::isPeerOfSameUser(-1));

    for (int fd : {pair[0], pair[1], pipeEnds[0], pipeEnds[1]}) ::close(fd);
}

}  // namespace
