#pragma once
// Text files of lines: CP932, CR LF, no byte-order mark. A missing file reads as empty; writes replace the file
// atomically so a crash never leaves half a file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>

namespace platform {

// Reads every line (CR LF, LF or CR ends). Missing or unreadable file: empty list, `exists` false when given.
QStringList readLines(const QString& path, bool* exists = nullptr);
// Splits decoded text into lines the same way (a final line end adds no empty line).
QStringList splitLines(const QString& text);

// The lines splitLines gives, one at a time and without copying them: views into `text`, which must outlive them.
class LineReader {
public:
    explicit LineReader(QStringView text) : m_text(text) {}
    bool atEnd() const { return m_start >= m_text.size(); }
    // The next line (without its end); empty at the end of the text.
    QStringView next() {
        if (atEnd()) return {};
        const qsizetype n = m_text.size();
        const char16_t* p = m_text.utf16();
        qsizetype i = m_start;
        while (i < n && p[i] != u'\r' && p[i] != u'\n') ++i;
        const QStringView line = m_text.sliced(m_start, i - m_start);
        if (i < n && p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        m_start = i + 1;
        return line;
    }

private:
    QStringView m_text;
    qsizetype m_start = 0;
};

// Writes the lines, each ended by CR LF, atomically. Returns false when the file could not be written;
// `errorString` then says why.
bool writeLines(const QString& path, const QStringList& lines, QString* errorString = nullptr);
// Writes raw bytes atomically and durably (synced before it replaces the file).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* errorString = nullptr);
// Writes raw bytes atomically without waiting for the disk: a new file beside the old one that takes its name in
// one step (the two names exchanged, or a rename), so a killed program leaves the old file or the new one, never
// half a file. For caches that a lost power can only
// set back (the work files under temp/), not for the user's own files.
bool replaceFileWithoutSync(const QString& path, const QByteArray& bytes, QString* errorString = nullptr);
// Asks for large pages behind a large buffer not yet written: fresh memory is handed over a page at a time as it is
// first touched, and a buffer of a hundred megabytes would otherwise take tens of thousands of such steps. Only a
// hint: nothing changes where the system has no large pages or the buffer is small.
void adviseLargeBuffer(void* data, size_t size);

// The same replacement made with the file at `existing` as the new file: `path` becomes a second name (a hard
// link) of it, nothing copied. Only for files nobody writes in place while they have two names. False, with
// nothing changed, where the file system has no such names or `existing` is no plain file.
bool replaceFileWithLink(const QString& path, const QString& existing);

// What tells one version of a file from another without reading it: every replacement (a new file renamed over
// it) gives another inode, and a write in place another change time or size. All zero when there is no file.
struct FileIdentity {
    quint64 device = 0, inode = 0;
    qint64 size = -1, changedNs = 0, modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity fileIdentity(const QString& path);

// Whether every later change of the file, in place or not and by whatever program, is sure to give it another
// identity than `id`, read at `nowNs` (the real-time clock, in nanoseconds since 1970). A file takes its times from
// the kernel's clock, which lags the real-time clock by at most a tick, cut down to the file system's step: a
// nanosecond on most, a whole second or two where the times carry no fraction at all (ext3, ext4 with small
// inodes, FAT, HFS+). A file last changed further back than that step (and the tick) gets newer times from any
// later change; one changed more recently may be changed again within the same step and keep its times, so what
// was read of it must not be kept on the strength of its identity. Never for a missing file.
bool identitySettled(const FileIdentity& id, qint64 nowNs);
// The same at the present moment.
bool identitySettled(const FileIdentity& id);
// The real-time clock as identitySettled takes it. Read it before the identity: what is read of the file after
// both is then the version of that identity, whatever time passes before it is kept.
qint64 realTimeNs();

// Whether the file or folder at `path` lies on a file system of this machine. On a network share (NFS, SMB, and
// FUSE, which sshfs and the like use) a file's status may come from this machine's cache for many seconds after
// another machine changed or replaced the file, while opening the file asks the server: what was read of such a
// file must be read again rather than kept on the strength of its identity. False when it cannot be told.
bool onLocalFileSystem(const QString& path);
// The same for a file system type as statfs(2) gives it.
bool isLocalFileSystemType(qint64 type);

// Reads the whole file; missing or unreadable: empty, `exists` false.
QByteArray readAllBytes(const QString& path, bool* exists = nullptr);

}  // namespace platform
