#include "platform/CommandTransport.h"

#include "platform/Folders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kHeaderBytes = 8;

// Makes `folder` exist as a directory of ours that nobody else may enter.
bool makePrivateFolder(const QString& folder, QString* errorString) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (errorString) *errorString = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (errorString) *errorString = QStringLiteral("%1 is not a folder").arg(folder);
        return false;
    }
    if (st.st_uid != ::getuid()) {
        if (errorString) *errorString = QStringLiteral("%1 belongs to another user").arg(folder);
        return false;
    }
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        if (errorString) *errorString = QStringLiteral("%1 cannot be made private").arg(folder);
        return false;
    }
    return true;
}

quint32 readU32(const char* p) { return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p)); }

// What is left of the exchange's time, at least 1 ms so a wait never means "forever".
int msLeft(const QDeadlineTimer& deadline) { return static_cast<int>(qMax<qint64>(1, deadline.remainingTime())); }

QByteArray u32Bytes(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(b.data()));
    return b;
}

}  // namespace

long long peerUidOf(qintptr socketDescriptor) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (socketDescriptor < 0 ||
        ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return static_cast<long long>(cred.uid);
}

bool isPeerOfUser(qintptr socketDescriptor, long long expectedUid) {
    const long long uid = peerUidOf(socketDescriptor);
    return uid >= 0 && uid == expectedUid;
}

bool isPeerOfSameUser(qintptr socketDescriptor) {
    return isPeerOfUser(socketDescriptor, static_cast<long long>(::getuid()));
}

QString commandFolder(QString* errorString) {
    const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString folder = !xdg.isEmpty() && QFileInfo(xdg).isDir()
                               ? QDir::cleanPath(xdg) + QStringLiteral("/estimate")
                               : QStringLiteral("/tmp/estimate-%1").arg(static_cast<qulonglong>(::getuid()));
    return makePrivateFolder(folder, errorString) ? folder : QString();
}

QString installKey() {
    const QString common = commonAppDataFolder();
    QString canonical = QFileInfo(common).canonicalFilePath();
    if (canonical.isEmpty()) canonical = QDir::cleanPath(QDir(common).absolutePath());
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(12));
}

QString commandServerPath() {
    const QString folder = commandFolder();
    if (folder.isEmpty()) return QString();
    return folder + QStringLiteral("/TFESTIMATE-") + installKey();
}

QString instanceLockPath() {
    const QString folder = commandFolder();
    if (folder.isEmpty()) return QString();
    return folder + QStringLiteral("/ESTIMATE-") + installKey() + QStringLiteral(".lock");
}

QString dataFolderLockPath() { return dataFolder() + QStringLiteral("/ESTIMATE.lock"); }

QByteArray encodeCommandFrame(quint32 dataValue, const QString& text) {
    QByteArray body(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), reinterpret_cast<uchar*>(body.data() + 2 * i));
    return u32Bytes(dataValue) + u32Bytes(static_cast<quint32>(body.size())) + body;
}

// ---- connections ----------------------------------------------------------------------------------------

// One accepted connection: its descriptor, the bytes of a frame not yet complete and the answers the peer has
// not taken yet. The server owns it; a QPointer to it tells a waiting frame whether its sender is still there.
class CommandConnection : public QObject {
public:
    CommandConnection(int fd, QObject* parent) : QObject(parent), m_fd(fd) {
        m_read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        m_write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        m_write->setEnabled(false);
        QObject::connect(m_write, &QSocketNotifier::activated, this, [this] { flush(); });
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
    }
    ~CommandConnection() override { shut(); }

    bool isConnected() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    QSocketNotifier* readNotifier() const { return m_read; }
    QTimer* frameTimer() const { return m_timer; }
    QByteArray& buffer() { return m_in; }

    enum class ReadResult { Data, Nothing, Closed };
    // Appends what the peer has sent to buffer(); Closed when the peer is gone (end of stream or an error).
    ReadResult readAvailable() {
        if (m_fd < 0) return ReadResult::Closed;
        int available = 0;
        if (::ioctl(m_fd, FIONREAD, &available) != 0 || available < 4096) available = 4096;
        const qsizetype old = m_in.size();
        m_in.resize(old + available);
        ssize_t n;
        do {
            n = ::recv(m_fd, m_in.data() + old, static_cast<size_t>(available), 0);
        } while (n < 0 && errno == EINTR);
        m_in.resize(old + qMax<ssize_t>(n, 0));
        if (n > 0) return ReadResult::Data;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::Nothing;
        return ReadResult::Closed;
    }

    // Queues `bytes` and sends as much as the socket takes now; the rest goes when it can. False when the peer
    // is gone.
    bool write(const QByteArray& bytes) {
        if (m_fd < 0) return false;
        m_out += bytes;
        // Answers the peer has not taken yet go first, when the socket takes them.
        return m_write->isEnabled() || flush();
    }

    // Closes the descriptor; nothing is read or written afterwards.
    void shut() {
        m_read->setEnabled(false);
        m_write->setEnabled(false);
        m_timer->stop();
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        m_in.clear();
        m_out.clear();
    }

private:
    bool flush() {
        while (m_fd >= 0 && !m_out.isEmpty()) {
            const ssize_t n = ::send(m_fd, m_out.constData(), static_cast<size_t>(m_out.size()), MSG_NOSIGNAL);
            if (n > 0) {
                m_out.remove(0, n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                m_write->setEnabled(true);
                return true;
            } else {
                // The peer went away; its reading side reports the close.
                m_out.clear();
                m_write->setEnabled(false);
                return false;
            }
        }
        m_write->setEnabled(false);
        return m_fd >= 0;
    }

    int m_fd = -1;
    QSocketNotifier* m_read = nullptr;
    QSocketNotifier* m_write = nullptr;
    QTimer* m_timer = nullptr;
    QByteArray m_in;
    QByteArray m_out;
};

namespace {

// The status bar has always shown these texts for a socket that could not be made; they stay as they were.
QString listenError(int error) {
    const QString function = QStringLiteral("QLocalServer::listen");
    switch (error) {
    case EACCES:
        return QStringLiteral("%1: Permission denied").arg(function);
    case ELOOP:
    case ENOENT:
    case ENAMETOOLONG:
    case EROFS:
    case ENOTDIR:
        return QStringLiteral("%1: Name error").arg(function);
    case EADDRINUSE:
        return QStringLiteral("%1: Address in use").arg(function);
    default:
        return QStringLiteral("%1: Unknown error %2").arg(function).arg(error);
    }
}

// Fills `addr` with `path`; false when the path does not fit.
bool unixAddress(const QByteArray& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof(*addr));
    addr->sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) + 1 > sizeof(addr->sun_path)) return false;
    std::memcpy(addr->sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

// A new non-blocking stream socket connected to `path`, or -1 (errno set). A listener whose queue of
// connections is full is tried again until the deadline.
int connectUnix(const QByteArray& path, const QDeadlineTimer& deadline) {
    sockaddr_un addr;
    if (!unixAddress(path, &addr)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) return fd;
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EAGAIN && !deadline.hasExpired()) {
            ::poll(nullptr, 0, qMin(10, msLeft(deadline)));
            continue;
        }
        ::close(fd);
        errno = error;
        return -1;
    }
}

// Waits until `fd` is ready for `events` or the deadline passes; false on the deadline or an error.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        if (deadline.hasExpired()) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, msLeft(deadline));
        if (n > 0) return true;  // ready, or an error/hang-up the next call reports
        if (n == 0) continue;
        if (errno != EINTR) return false;
    }
}

// Sends (POLLOUT) or receives (POLLIN) exactly `size` bytes on the non-blocking `fd`, waiting for it until the
// deadline; false when the peer went away, an error came or the deadline passed first.
bool transferAll(int fd, char* data, qsizetype size, short direction, const QDeadlineTimer& deadline) {
    qsizetype done = 0;
    while (done < size) {
        const auto left = static_cast<size_t>(size - done);
        const ssize_t n = direction == POLLOUT ? ::send(fd, data + done, left, MSG_NOSIGNAL) : ::recv(fd, data + done, left, 0);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, direction, deadline)) continue;
        return false;
    }
    return true;
}

}  // namespace

// ---- server ----------------------------------------------------------------------------------------------
//
// Plain Unix-domain sockets and socket notifiers, not Qt Network: that module and the libraries it brings in
// would be loaded by every program of the suite before main() for this one socket.

CommandServer::CommandServer(QObject* parent) : QObject(parent) {}

CommandServer::~CommandServer() { close(); }

bool CommandServer::listen(const QString& path) {
    close();
    m_path = path.isEmpty() ? commandServerPath() : path;
    if (m_path.isEmpty()) {
        QString why;
        commandFolder(&why);
        m_error = why.isEmpty() ? QStringLiteral("no private folder for the command socket") : why;
        return false;
    }
    if (!startListening()) return false;
    m_watch = new QTimer(this);
    m_watch->setInterval(kCommandRelistenMs);
    connect(m_watch, &QTimer::timeout, this, &CommandServer::checkListening);
    m_watch->start();
    return true;
}

bool CommandServer::startListening() {
    const QByteArray native = QFile::encodeName(m_path);
    struct stat there {};
    if (::lstat(native.constData(), &there) == 0) {
        // Listening replaces what is at the path. A socket may be a server that still answers (a second
        // program): only one left by a run that crashed may go. A plain file or a link of our user is never a
        // server, and a link is not followed to ask.
        if (there.st_uid != ::getuid()) {
            m_error = QStringLiteral("%1 belongs to another user").arg(m_path);
            return false;
        }
        if (S_ISSOCK(there.st_mode)) {
            const int probe = connectUnix(native, QDeadlineTimer(1000));
            if (probe >= 0) {
                ::close(probe);
                m_error = QStringLiteral("another program is already listening at %1").arg(m_path);
                return false;
            }
        }
    }
    sockaddr_un addr;
    if (!unixAddress(native, &addr)) {
        m_error = listenError(ENAMETOOLONG);
        return false;
    }
    // The socket is made under a private temporary name and renamed into place (over whatever the path held)
    // once it listens and only its owner may use it: no moment where the file is there with looser permissions
    // or not yet listening.
    QByteArray tempFolder = QFile::encodeName(QFileInfo(m_path).absolutePath()) + "/XXXXXX";
    if (!::mkdtemp(tempFolder.data())) {
        m_error = listenError(errno);
        return false;
    }
    const QByteArray tempPath = tempFolder + "/s";
    sockaddr_un tempAddr;
    struct stat made {};
    int error = 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || !unixAddress(tempPath, &tempAddr)) {
        error = fd < 0 ? errno : ENAMETOOLONG;
    } else if (::bind(fd, reinterpret_cast<const sockaddr*>(&tempAddr), sizeof(tempAddr)) != 0 ||
               ::listen(fd, 50) != 0 || ::chmod(tempPath.constData(), S_IRWXU) != 0 ||
               ::lstat(tempPath.constData(), &made) != 0 || ::rename(tempPath.constData(), native.constData()) != 0) {
        error = errno;
    }
    ::unlink(tempPath.constData());
    ::rmdir(tempFolder.constData());
    if (error != 0) {
        if (fd >= 0) ::close(fd);
        m_error = listenError(error);
        return false;
    }
    m_listenFd = fd;
    m_socketDevice = static_cast<quint64>(made.st_dev);
    m_socketInode = static_cast<quint64>(made.st_ino);
    m_listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &CommandServer::onNewConnection);
    m_error.clear();
    return true;
}

bool CommandServer::pathNamesOurSocket() const {
    struct stat st {};
    return m_listenFd >= 0 && ::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
           static_cast<quint64>(st.st_dev) == m_socketDevice && static_cast<quint64>(st.st_ino) == m_socketInode;
}

void CommandServer::stopListening() {
    delete m_listenNotifier;
    m_listenNotifier = nullptr;
    if (m_listenFd < 0) return;
    // What the path names now may be another server's socket or a file someone put there: only ours goes.
    if (pathNamesOurSocket()) ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_listenFd);
    m_listenFd = -1;
}

void CommandServer::checkListening() {
    if (!m_watch) return;
    // A failed accept (no file descriptor left, for one) closes the listening socket and removes its file; the
    // socket file may also have been removed or replaced under us, or gone with its folder. Either way no
    // entry dialog could reach this program again until it restarts, so listen anew; connections already held
    // are kept.
    if (pathNamesOurSocket()) return;
    stopListening();
    QString why;
    if (!makePrivateFolder(QFileInfo(m_path).absolutePath(), &why)) {
        m_error = why;
        return;
    }
    if (startListening()) emit listeningRestored();
}

void CommandServer::close() {
    delete m_watch;
    m_watch = nullptr;
    stopListening();
    for (const QPointer<CommandConnection>& c : std::as_const(m_connections)) delete c.data();
    m_connections.clear();
}

bool CommandServer::isListening() const { return m_listenFd >= 0; }

void CommandServer::hold() { ++m_holds; }

void CommandServer::release() {
    if (m_holds > 0) --m_holds;
    deliverPending();
}

bool CommandServer::hasPendingFrame(const CommandConnection* socket) const {
    for (const Pending& p : m_pending)
        if (p.socket == socket) return true;
    return false;
}

void CommandServer::forget(CommandConnection* socket) {
    m_connections.removeIf([socket](const QPointer<CommandConnection>& c) { return !c || c == socket; });
}

void CommandServer::drop(CommandConnection* socket) {
    forget(socket);
    socket->shut();
    socket->deleteLater();
}

bool CommandServer::makeRoomForConnection() {
    m_connections.removeIf([](const QPointer<CommandConnection>& c) { return !c; });
    if (m_connections.size() < kMaxCommandConnections) return true;
    // The oldest connection that has nothing waiting goes; one whose line waits for its answer never does.
    for (const QPointer<CommandConnection>& c : std::as_const(m_connections)) {
        if (hasPendingFrame(c)) continue;
        CommandConnection* oldest = c;
        drop(oldest);
        emit connectionRejected(QStringLiteral("too many connections: the oldest idle one was closed"));
        return true;
    }
    return false;
}

void CommandServer::onNewConnection() {
    while (m_listenFd >= 0) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            // Out of descriptors or memory: the waiting connection would wake the notifier again at once, so
            // stop listening; checkListening listens again a moment later.
            stopListening();
            return;
        }
        if (!isPeerOfSameUser(fd)) {
            ::close(fd);
            emit connectionRejected(QStringLiteral("peer of another user"));
            continue;
        }
        if (!makeRoomForConnection()) {
            ::close(fd);
            emit connectionRejected(QStringLiteral("too many connections with lines waiting"));
            continue;
        }
        auto* socket = new CommandConnection(fd, this);
        m_connections.append(socket);
        QTimer* timer = socket->frameTimer();
        timer->setInterval(m_frameTimeoutMs);
        connect(timer, &QTimer::timeout, this, [this, socket] { onFrameTimeout(socket); });
        timer->start();
        connect(socket->readNotifier(), &QSocketNotifier::activated, this, [this, socket] { onReadyRead(socket); });
    }
}

void CommandServer::onFrameTimeout(CommandConnection* socket) {
    // A frame waiting for its turn is not idleness: its answer is on the way.
    if (hasPendingFrame(socket)) return;
    drop(socket);
    emit connectionRejected(QStringLiteral("no complete frame in time"));
}

void CommandServer::onReadyRead(CommandConnection* socket) {
    const CommandConnection::ReadResult read = socket->readAvailable();
    if (read == CommandConnection::ReadResult::Closed) {
        // The peer went away, in the middle of a frame or not: nothing of it is handled, and a frame of its
        // that still waits for its turn is dropped when that turn comes.
        drop(socket);
        return;
    }
    if (read == CommandConnection::ReadResult::Nothing) return;
    QByteArray& buffer = socket->buffer();
    qsizetype pos = 0;
    bool queued = false;
    while (buffer.size() - pos >= kHeaderBytes) {
        const quint32 dataValue = readU32(buffer.constData() + pos);
        const quint32 count = readU32(buffer.constData() + pos + 4);
        if (count > kMaxCommandBytes) {
            drop(socket);
            emit connectionRejected(QStringLiteral("frame of %1 bytes").arg(count));
            return;
        }
        if (buffer.size() - pos - kHeaderBytes < static_cast<qsizetype>(count)) break;
        const char* body = buffer.constData() + pos + kHeaderBytes;
        QString text(static_cast<qsizetype>(count / 2), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(body + 2 * i)));
        m_pending.append(Pending{socket, dataValue, text});
        queued = true;
        pos += kHeaderBytes + count;
    }
    buffer.remove(0, pos);
    if (queued) {
        // The clock starts again once the frame has its answer (deliverPending).
        socket->frameTimer()->stop();
        deliverPending();
    }
}

void CommandServer::deliverPending() {
    while (m_holds == 0 && m_handling == 0 && !m_pending.isEmpty()) {
        const Pending p = m_pending.takeFirst();
        // A sender that gave up waiting has told its user the line was not sent; handling it now would
        // write a line the user is about to send again.
        if (!p.socket || !p.socket->isConnected()) continue;
        ++m_handling;
        const quint32 answer = m_handler ? m_handler(p.dataValue, p.text) : quint32(CommandAnswer::NotACommandLine);
        --m_handling;
        if (p.socket && p.socket->isConnected()) {
            if (p.socket->write(u32Bytes(answer))) {
                if (!hasPendingFrame(p.socket)) p.socket->frameTimer()->start();
            } else {
                drop(p.socket);
            }
        }
        emit frameHandled(p.dataValue, p.text);
    }
}

// ---- client ----------------------------------------------------------------------------------------------

SendResult SendCommandMessage(quint32 dataValue, const QString& text, int timeoutMs, const QString& serverPath,
                              quint32* answer) {
    const QString path = serverPath.isEmpty() ? commandServerPath() : serverPath;
    if (path.isEmpty()) return SendResult::NoWindow;
    QDeadlineTimer deadline(timeoutMs);
    const int fd = connectUnix(QFile::encodeName(path), deadline);
    if (fd < 0) return SendResult::NoWindow;
    if (!isPeerOfSameUser(fd)) {
        ::close(fd);
        return SendResult::NoWindow;
    }
    QByteArray frame = encodeCommandFrame(dataValue, text);
    char reply[4];
    if (!transferAll(fd, frame.data(), frame.size(), POLLOUT, deadline)
        || !transferAll(fd, reply, sizeof reply, POLLIN, deadline)) {
        ::close(fd);
        return SendResult::Failed;
    }
    ::close(fd);
    const quint32 code = readU32(reply);
    if (answer) *answer = code;
    return code == CommandAnswer::Taken ? SendResult::Delivered : SendResult::NotTaken;
}

// ---- single instance -------------------------------------------------------------------------------------

SingleInstanceLock::SingleInstanceLock(const QString& path, On on)
    : m_path(path.isEmpty() ? instanceLockPath() : path), m_on(on) {}

SingleInstanceLock::~SingleInstanceLock() { unlock(); }

namespace {

// Whether `fd` is open on what `name` names now. A folder may be reached through a link (a data folder kept on
// another disk); a lock file's link is never followed.
bool namesOpenFile(const QByteArray& name, int fd, bool followLink) {
    struct stat held {}, named {};
    return fd >= 0 && ::fstat(fd, &held) == 0 &&
           (followLink ? ::stat(name.constData(), &named) : ::lstat(name.constData(), &named)) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

bool SingleInstanceLock::tryLock() {
    if (m_fd >= 0) return true;
    m_heldElsewhere = false;
    if (m_path.isEmpty()) return false;
    const QByteArray name = QFile::encodeName(m_path);
    const bool folder = m_on == On::Folder;
    // A holder that lets go removes the file first: a lock taken on the file it removed would not be the lock the
    // path names now, so it is given up and the path opened again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = folder ? ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            m_heldElsewhere = errno == EWOULDBLOCK;
            ::close(fd);
            return false;
        }
        if (namesOpenFile(name, fd, folder)) {
            if (!folder) {
                // Who holds it, for a person looking at the folder; nothing reads it back.
                char host[256] = {};
                ::gethostname(host, sizeof host - 1);
                const QByteArray owner = QByteArray::number(qint64(::getpid())) + '\n' +
                                         QCoreApplication::applicationName().toUtf8() + '\n' + QByteArray(host) +
                                         '\n';
                if (::ftruncate(fd, 0) == 0) (void)!::write(fd, owner.constData(), size_t(owner.size()));
            }
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
    return false;
}

bool SingleInstanceLock::pathNamesLockedFile() const {
    return namesOpenFile(QFile::encodeName(m_path), m_fd, m_on == On::Folder);
}

bool SingleInstanceLock::keep() {
    if (pathNamesLockedFile()) return true;
    // The locked file is no longer at the path (removed, or another put in its place), so a second instance
    // would find the path free: the lock is taken on what the path names now.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return tryLock();
}

void SingleInstanceLock::unlock() {
    if (m_fd < 0) return;
    if (m_on == On::File && pathNamesLockedFile()) ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

bool SingleInstanceLock::isLocked() const { return m_fd >= 0; }

SingleInstanceGuard::SingleInstanceGuard(QObject* parent)
    : QObject(parent), m_dataFolder(dataFolder(), SingleInstanceLock::On::Folder),
      m_inDataFolder(dataFolderLockPath()) {}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::acquire() {
    // The data folder's own lock first, when there is a folder: a start it refuses makes or takes no lock file,
    // so the running instance never finds one of its files held by a start that is about to give up.
    if (!m_dataFolder.tryLock() && m_dataFolder.isHeldElsewhere()) return false;
    const auto refuse = [this] {
        m_inDataFolder.unlock();
        m_besideSocket.unlock();
        m_dataFolder.unlock();
        return false;
    };
    // Then the lock beside the socket: a start an earlier build refuses there has not even made the data folder.
    if (!m_besideSocket.tryLock() && m_besideSocket.isHeldElsewhere()) return refuse();
    QDir().mkpath(dataFolder());
    if (!m_dataFolder.tryLock() && m_dataFolder.isHeldElsewhere()) return refuse();
    if (!m_inDataFolder.tryLock() && m_inDataFolder.isHeldElsewhere()) return refuse();
    if (!m_dataFolder.isLocked() && !m_inDataFolder.isLocked() && !m_besideSocket.isLocked()) return refuse();
    m_keep = new QTimer(this);
    m_keep->setInterval(kCommandRelistenMs);
    connect(m_keep, &QTimer::timeout, this, &SingleInstanceGuard::keepLocks);
    m_keep->start();
    return true;
}

void SingleInstanceGuard::keepLocks() {
    m_dataFolder.keep();
    m_inDataFolder.keep();
    // The lock beside the socket goes with the command folder, which is then made again as at the start.
    if (!m_besideSocket.path().isEmpty() && !m_besideSocket.keep() && !m_besideSocket.isHeldElsewhere()) {
        commandFolder();
        m_besideSocket.keep();
    }
    if (!m_dataFolder.isHeldElsewhere() && !m_inDataFolder.isHeldElsewhere() && !m_besideSocket.isHeldElsewhere())
        return;
    // Another process runs on this data folder: taking the locks back later would not undo what it wrote.
    m_keep->stop();
    m_lost = true;
    emit lost();
}

}  // namespace platform
