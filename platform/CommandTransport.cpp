#include "platform/CommandTransport.h"

#include "platform/Folders.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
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

QByteArray encodeCommandFrame(quint32 dataValue, const QString& text) {
    QByteArray body(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), reinterpret_cast<uchar*>(body.data() + 2 * i));
    return u32Bytes(dataValue) + u32Bytes(static_cast<quint32>(body.size())) + body;
}

// ---- server ----------------------------------------------------------------------------------------------

namespace {
const char* const kBufferProperty = "estimateFrameBuffer";
const char* const kTimerName = "estimateFrameTimer";
}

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
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CommandServer::onNewConnection);
    if (!startListening()) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    m_watch = new QTimer(this);
    m_watch->setInterval(kCommandRelistenMs);
    connect(m_watch, &QTimer::timeout, this, &CommandServer::checkListening);
    m_watch->start();
    return true;
}

bool CommandServer::startListening() {
    if (QFileInfo::exists(m_path) || QFileInfo(m_path).isSymLink()) {
        // Listening would silently replace the socket file, so first tell a live server from the file
        // left by a run that crashed: only the latter may go.
        QLocalSocket probe;
        probe.connectToServer(m_path);
        const bool alive = probe.waitForConnected(1000);
        probe.abort();
        if (alive) {
            m_error = QStringLiteral("another program is already listening at %1").arg(m_path);
            return false;
        }
        QLocalServer::removeServer(m_path);
    }
    if (!m_server->listen(m_path)) {
        m_error = m_server->errorString();
        return false;
    }
    m_error.clear();
    return true;
}

void CommandServer::checkListening() {
    if (!m_server) return;
    // A failed accept (no file descriptor left, for one) makes the local server close its socket and remove
    // the file; the socket file may also have been removed under us. Either way no entry dialog could reach
    // this program again until it restarts, so listen anew; connections already held are kept.
    const bool fileThere = QFileInfo::exists(m_path);
    if (m_server->isListening() && fileThere) return;
    if (m_server->isListening()) m_server->close();
    if (startListening()) emit listeningRestored();
}

void CommandServer::close() {
    delete m_watch;
    m_watch = nullptr;
    if (!m_server) return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
    m_connections.clear();
}

bool CommandServer::isListening() const { return m_server && m_server->isListening(); }

void CommandServer::hold() { ++m_holds; }

void CommandServer::release() {
    if (m_holds > 0) --m_holds;
    deliverPending();
}

bool CommandServer::hasPendingFrame(const QLocalSocket* socket) const {
    for (const Pending& p : m_pending)
        if (p.socket == socket) return true;
    return false;
}

void CommandServer::forget(QLocalSocket* socket) {
    m_connections.removeIf([socket](const QPointer<QLocalSocket>& c) { return !c || c == socket; });
}

bool CommandServer::makeRoomForConnection() {
    m_connections.removeIf([](const QPointer<QLocalSocket>& c) { return !c; });
    if (m_connections.size() < kMaxCommandConnections) return true;
    // The oldest connection that has nothing waiting goes; one whose line waits for its answer never does.
    for (const QPointer<QLocalSocket>& c : std::as_const(m_connections)) {
        if (hasPendingFrame(c)) continue;
        QLocalSocket* oldest = c;
        forget(oldest);
        oldest->abort();
        oldest->deleteLater();
        emit connectionRejected(QStringLiteral("too many connections: the oldest idle one was closed"));
        return true;
    }
    return false;
}

void CommandServer::onNewConnection() {
    while (m_server && m_server->hasPendingConnections()) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!isPeerOfSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            emit connectionRejected(QStringLiteral("peer of another user"));
            continue;
        }
        if (!makeRoomForConnection()) {
            socket->abort();
            socket->deleteLater();
            emit connectionRejected(QStringLiteral("too many connections with lines waiting"));
            continue;
        }
        m_connections.append(socket);
        auto* timer = new QTimer(socket);
        timer->setObjectName(QLatin1String(kTimerName));
        timer->setSingleShot(true);
        timer->setInterval(m_frameTimeoutMs);
        connect(timer, &QTimer::timeout, this, [this, socket] { onFrameTimeout(socket); });
        timer->start();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) onReadyRead(socket);
    }
}

void CommandServer::onFrameTimeout(QLocalSocket* socket) {
    // A frame waiting for its turn is not idleness: its answer is on the way.
    if (hasPendingFrame(socket)) return;
    forget(socket);
    socket->setProperty(kBufferProperty, QByteArray());
    socket->abort();
    socket->deleteLater();
    emit connectionRejected(QStringLiteral("no complete frame in time"));
}

void CommandServer::onReadyRead(QLocalSocket* socket) {
    QByteArray buffer = socket->property(kBufferProperty).toByteArray();
    buffer += socket->readAll();
    qsizetype pos = 0;
    bool queued = false;
    while (buffer.size() - pos >= kHeaderBytes) {
        const quint32 dataValue = readU32(buffer.constData() + pos);
        const quint32 count = readU32(buffer.constData() + pos + 4);
        if (count > kMaxCommandBytes) {
            forget(socket);
            socket->setProperty(kBufferProperty, QByteArray());
            socket->abort();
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
    socket->setProperty(kBufferProperty, buffer.mid(pos));
    if (queued) {
        // The clock starts again once the frame has its answer (deliverPending).
        if (auto* timer = socket->findChild<QTimer*>(QLatin1String(kTimerName))) timer->stop();
        deliverPending();
    }
}

void CommandServer::deliverPending() {
    while (m_holds == 0 && m_handling == 0 && !m_pending.isEmpty()) {
        const Pending p = m_pending.takeFirst();
        // A sender that gave up waiting has told its user the line was not sent; handling it now would
        // write a line the user is about to send again.
        if (!p.socket || p.socket->state() != QLocalSocket::ConnectedState) continue;
        ++m_handling;
        const quint32 answer = m_handler ? m_handler(p.dataValue, p.text) : quint32(CommandAnswer::NotACommandLine);
        --m_handling;
        if (p.socket && p.socket->state() == QLocalSocket::ConnectedState) {
            p.socket->write(u32Bytes(answer));
            p.socket->flush();
            if (!hasPendingFrame(p.socket))
                if (auto* timer = p.socket->findChild<QTimer*>(QLatin1String(kTimerName))) timer->start();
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
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(msLeft(deadline)))
        return SendResult::NoWindow;
    if (!isPeerOfSameUser(socket.socketDescriptor())) {
        socket.abort();
        return SendResult::NoWindow;
    }
    socket.write(encodeCommandFrame(dataValue, text));
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(msLeft(deadline))) {
            socket.abort();
            return SendResult::Failed;
        }
    }
    while (socket.bytesAvailable() < 4) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(msLeft(deadline))) {
            socket.abort();
            return SendResult::Failed;
        }
    }
    const QByteArray reply = socket.read(4);
    const quint32 code = readU32(reply.constData());
    if (answer) *answer = code;
    socket.disconnectFromServer();
    return code == CommandAnswer::Taken ? SendResult::Delivered : SendResult::NotTaken;
}

// ---- single instance -------------------------------------------------------------------------------------

SingleInstanceLock::SingleInstanceLock(const QString& path) : m_path(path.isEmpty() ? instanceLockPath() : path) {}

bool SingleInstanceLock::tryLock() {
    if (m_path.isEmpty()) return false;
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(m_path);
        // Only a lock whose owner process is gone counts as stale, however old it is.
        m_lock->setStaleLockTime(0);
    }
    return m_lock->isLocked() || m_lock->tryLock(0);
}

void SingleInstanceLock::unlock() {
    if (m_lock) m_lock->unlock();
}

bool SingleInstanceLock::isLocked() const { return m_lock && m_lock->isLocked(); }

}  // namespace platform
