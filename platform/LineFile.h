#pragma once
// Text files of lines: CP932, CR LF, no byte-order mark. A missing file reads as empty; writes replace the file
// atomically so a crash never leaves half a file.

#include <QByteArray>
#include <QIODevice>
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
// Writes raw bytes atomically and durably (synced before it replaces the file), as AtomicFile does.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* errorString = nullptr);

// A file written whole under a passing name beside `path` (temporaryNameFor) that takes the name in one step at
// commit(): a killed program leaves the old file or the new one, and at most a passing name the next start can
// tell for its own. As for a saved document: the new file is synced before it takes the name, a link at `path`
// is written through (the file it names is replaced, the link stays), an existing file keeps its permissions,
// and one the user may not write is refused. Dropped without commit(), the passing file goes and nothing changes.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Makes the passing file. False, with errorString(), when it cannot be made.
    bool open();
    // Where the bytes go while open (buffered).
    QIODevice* device();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Writes what is buffered, syncs and gives the file its name. False when any of it failed: the old file
    // then stays and the passing one is gone.
    bool commit();
    // Drops what was written.
    void cancel();
    QString errorString() const { return m_error; }

private:
    struct Private;
    Private* d;
    QString m_error;
};

// The passing name beside `target` that a file to take its name is written under: "<target>.tmp-<pid>-<run>-<n>",
// the writer's process id, a token drawn once per run and a count. The token keeps it from meeting a name an
// earlier run of the same process id left (inside a container every start may get the same id); the pattern is
// what tells the start's clean-up the suite's leftovers from anything a user keeps. The last component is
// shortened where the name would be too long for the file system.
QByteArray temporaryNameFor(const QByteArray& target);
// What a file name tells about the writer of a passing name: none (`suite` false) when it is no such name. Earlier
// builds wrote "<target>.tmp-<pid>-<n>", without the token: those count as the suite's too, of another run.
struct TemporaryNameOwner {
    bool suite = false;     // a passing name of the suite's writers
    qint64 pid = 0;         // the writer's process id
    bool thisRun = false;   // written by this very run of this process
};
TemporaryNameOwner temporaryNameOwner(const QString& fileName);
// The real-time clock (as realTimeNs) when this program was loaded: anything last written before it was written
// by another run.
qint64 processStartNs();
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
