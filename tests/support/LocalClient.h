#pragma once
// A bare client of a Unix stream socket for the command transport's tests: it writes any bytes (a broken frame,
// half a header, many frames at once) and reads the answers back, each call bounded by a timeout. Blocking: a
// server on the same thread answers only while the test runs its event loop, so such exchanges run on a thread
// of their own.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

class LocalClient {
public:
    LocalClient() = default;
    ~LocalClient() { close(); }
    LocalClient(const LocalClient&) = delete;
    LocalClient& operator=(const LocalClient&) = delete;

    bool connectTo(const QString& path, int ms = 5000) {
        close();
        m_closed = false;
        m_received.clear();
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        if (static_cast<size_t>(native.size()) >= sizeof(addr.sun_path)) return false;
        std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const QDeadlineTimer deadline(ms);
        while (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            if ((errno != EAGAIN && errno != EINTR) || deadline.hasExpired()) {
                close();
                return false;
            }
            ::poll(nullptr, 0, 5);
        }
        return m_fd >= 0;
    }

    bool isOpen() const { return m_fd >= 0; }

    // Writes all of `bytes`; false when the peer is gone or the time ran out.
    bool write(const QByteArray& bytes, int ms = 10000) {
        const QDeadlineTimer deadline(ms);
        qsizetype sent = 0;
        while (m_fd >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0) {
                sent += n;
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR) && wait(POLLOUT, deadline)) {
                continue;
            } else {
                return false;
            }
        }
        return m_fd >= 0;
    }

    // Reads until received() holds at least `count` bytes; false when the peer closed first or the time ran out.
    bool readAtLeast(qsizetype count, int ms = 10000) {
        const QDeadlineTimer deadline(ms);
        while (m_received.size() < count) {
            if (readSome() <= 0 && !wait(POLLIN, deadline)) return false;
            if (m_closed) return m_received.size() >= count;
        }
        return true;
    }

    // True once the peer has closed the connection (what it sent before is kept in received()); waits at
    // most `ms` for that, 0 only looks.
    bool waitForClosed(int ms = 0) {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            readSome();
            if (m_closed) return true;
            if (!wait(POLLIN, deadline)) return m_closed;
        }
    }

    const QByteArray& received() const { return m_received; }

    void close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    // Bytes read now (0 when none are waiting or the peer closed).
    ssize_t readSome() {
        if (m_fd < 0 || m_closed) return 0;
        char chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n > 0) m_received.append(chunk, n);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) m_closed = true;
        return qMax<ssize_t>(n, 0);
    }

    bool wait(short events, const QDeadlineTimer& deadline) {
        if (m_fd < 0 || deadline.hasExpired()) return false;
        pollfd p{m_fd, events, 0};
        return ::poll(&p, 1, int(qMax<qint64>(1, deadline.remainingTime()))) > 0;
    }

    int m_fd = -1;
    bool m_closed = false;
    QByteArray m_received;
};

}  // namespace testsupport
