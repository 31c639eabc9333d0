#pragma once
// What happened to the entries of one folder while it was watched (inotify): the names files were made under,
// opened for writing under (IN_CLOSE_WRITE: a file opened to be written and closed again), renamed to and removed.
// Tells what a writer's passing files were called and whether any byte went into a file under its own name,
// however fast the writer is. Header only.

#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport {

class FolderEvents {
public:
    struct Event {
        std::uint32_t mask;
        QString name;
    };

    explicit FolderEvents(const QString& folder) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                          IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
    }
    ~FolderEvents() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    bool watching() const { return m_watch >= 0; }

    // Takes in what the kernel has queued so far; call it now and then during a long write, as the queue is
    // bounded. False once events were lost to a full queue.
    bool collect() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                inotify_event e;
                std::memcpy(&e, buffer + at, sizeof e);
                if (e.mask & IN_Q_OVERFLOW) m_overflowed = true;
                if (e.len > 0)
                    m_events.push_back(Event{e.mask, QFile::decodeName(QByteArray(buffer + at + sizeof e).constData())});
                at += ssize_t(sizeof e + e.len);
            }
        }
        return !m_overflowed;
    }

    const std::vector<Event>& events() const { return m_events; }

    // The names with an event of `mask`, in the order of their first such event, each once.
    QStringList names(std::uint32_t mask) const {
        QStringList out;
        for (const Event& e : m_events)
            if ((e.mask & mask) && !out.contains(e.name)) out << e.name;
        return out;
    }

    // Whether the first things that happened under `name` were its making and its removal: a scratch file open
    // without a name, which nothing can leave behind.
    bool removedAsMade(const QString& name) const {
        int seen = 0;
        for (const Event& e : m_events) {
            if (e.name != name) continue;
            if (seen == 0 && !(e.mask & IN_CREATE)) return false;
            if (seen == 1) return (e.mask & IN_DELETE) != 0;
            ++seen;
        }
        return false;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
    bool m_overflowed = false;
    std::vector<Event> m_events;
};

}  // namespace testsupport
