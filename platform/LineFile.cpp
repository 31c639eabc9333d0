#include "platform/LineFile.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {

QByteArray readAllBytes(const QString& path, bool* exists) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        if (exists) *exists = false;
        return {};
    }
    if (exists) *exists = true;
    return f.readAll();
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    LineReader reader(text);
    while (!reader.atEnd()) lines.append(reader.next().toString());
    return lines;
}

namespace {

// The lines of a file read lately, and the file's identity when they were read.
struct KeptLines {
    QString path;
    FileIdentity identity;
    QStringList lines;
};

// Settings files are small; a large file is read again rather than kept.
constexpr qint64 kKeptSizeLimit = 64 * 1024;

qint64 nowNs() {
    struct timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Far above the kernel clock's tick.
constexpr qint64 kTickMarginNs = 200'000'000;
// The coarsest step of the file systems whose times carry no fraction: FAT's two seconds.
constexpr qint64 kCoarseStepNs = 2'000'000'000;

}  // namespace

bool identitySettled(const FileIdentity& id, qint64 nowNs) {
    if (id.inode == 0) return false;
    // Both times without a fraction: a file system of whole seconds, not a nanosecond clock that met one twice.
    const bool wholeSeconds = id.changedNs % 1'000'000'000 == 0 && id.modifiedNs % 1'000'000'000 == 0;
    return nowNs - std::max(id.changedNs, id.modifiedNs) > kTickMarginNs + (wholeSeconds ? kCoarseStepNs : 0);
}

bool identitySettled(const FileIdentity& id) { return identitySettled(id, nowNs()); }

qint64 realTimeNs() { return nowNs(); }

bool isLocalFileSystemType(qint64 type) {
    switch (quint32(type)) {
    case 0x6969:       // NFS
    case 0x517B:       // SMB
    case 0xFF534D42:   // CIFS
    case 0xFE534D42:   // SMB2
    case 0x65735546:   // FUSE
    case 0x01021997:   // 9p
    case 0x00C36400:   // Ceph
    case 0x5346414F:   // AFS
    case 0x6B414653:   // kAFS
    case 0x73757245:   // Coda
    case 0x564C:       // NCP
    case 0x7461636F:   // OCFS2
    case 0x01161970:   // GFS2
    case 0x0BD00BD0:   // Lustre
        return false;
    default:
        return true;
    }
}

bool onLocalFileSystem(const QString& path) {
    struct statfs fs {};
    if (::statfs(QFile::encodeName(path).constData(), &fs) != 0) return false;
    return isLocalFileSystemType(qint64(fs.f_type));
}

QStringList readLines(const QString& path, bool* exists) {
    // The settings files are read one value at a time, the same file several times in a row (a window's first
    // showing reads Estimate.conf eight times): the lines of the last few files read serve again while the file
    // keeps the identity it had (device, inode, size and times), which one stat tells, instead of the file being
    // opened, read and decoded again.
    thread_local std::array<KeptLines, 4> kept;
    thread_local size_t next = 0;
    const qint64 statAt = nowNs();
    const FileIdentity id = fileIdentity(path);
    if (id.inode != 0) {
        for (const KeptLines& k : kept) {
            if (k.identity == id && k.path == path) {
                if (exists) *exists = true;
                return k.lines;
            }
        }
    }
    bool found = false;
    QStringList lines = splitLines(decodeCp932(readAllBytes(path, &found)));
    if (exists) *exists = found;
    // Kept only when settled before the read (a write during a slow read could otherwise have kept the times of
    // the version read) and unchanged by the end of it, and where the file's status is the file's own, not a
    // network share's cached one.
    if (found && id.size <= kKeptSizeLimit && identitySettled(id, statAt) && fileIdentity(path) == id &&
        onLocalFileSystem(path)) {
        kept[next] = KeptLines{path, id, lines};
        next = (next + 1) % kept.size();
    }
    return lines;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* errorString) {
    const QFileInfo info(path);
    if (!info.dir().exists()) QDir().mkpath(info.absolutePath());
    AtomicFile f(path);
    if (f.open() && f.write(bytes) && f.commit()) return true;
    if (errorString) *errorString = f.errorString();
    return false;
}

FileIdentity fileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.changedNs = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return id;
}

namespace {

const qint64 kLoadedNs = nowNs();

// Drawn once per run: two runs that get the same process id (each start of a container's first program) still
// make other passing names.
const QByteArray& runToken() {
    static const QByteArray token = [] {
        quint32 random = 0;
        if (::getrandom(&random, sizeof random, 0) != ssize_t(sizeof random))
            random = quint32(nowNs() ^ (quint64(nowNs()) >> 32) ^ quint64(::getpid()) * 0x9E3779B1u);
        return QByteArray::number(random, 16).rightJustified(8, '0');
    }();
    return token;
}

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Gives the file at `temp` the name `target` in one step. False, with errno, when it keeps its passing name.
bool putInPlace(const QByteArray& temp, const QByteArray& target) {
#ifdef RENAME_EXCHANGE
    // A rename over an existing file makes some file systems (ext4) start writing the new file out there and
    // then, a millisecond or more per file on a busy disk. Exchanging the two names is as atomic and starts
    // nothing; the old version, now under the temporary name, is removed. Only over a plain file: anything else
    // (a folder, a link) is left to the rename and its refusals.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.constData());
        return true;
    }
#endif
    return ::rename(temp.constData(), target.constData()) == 0;
}

}  // namespace

QByteArray temporaryNameFor(const QByteArray& target) {
    static std::atomic<quint64> counter{0};
    const QByteArray suffix = ".tmp-" + QByteArray::number(qint64(::getpid())) + '-' + runToken() + '-' +
                              QByteArray::number(counter.fetch_add(1));
    const qsizetype nameStart = target.lastIndexOf('/') + 1;
    qsizetype keep = target.size();
    if (keep - nameStart + suffix.size() > NAME_MAX) {
        keep = std::max(nameStart + 1, qsizetype(NAME_MAX) - suffix.size() + nameStart);
        // Not inside a character's bytes.
        while (keep > nameStart + 1 && (uchar(target[keep]) & 0xC0) == 0x80) --keep;
    }
    return target.left(keep) + suffix;
}

TemporaryNameOwner temporaryNameOwner(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.tmp-(\\d{1,10})-(?:([0-9a-f]{8})-)?\\d{1,20}$"));
    const QRegularExpressionMatch m = pattern.match(fileName);
    if (!m.hasMatch()) return {};
    TemporaryNameOwner owner;
    owner.suite = true;
    owner.pid = m.captured(1).toLongLong();
    owner.thisRun = owner.pid == qint64(::getpid()) && m.captured(2) == QLatin1String(runToken());
    return owner;
}

qint64 processStartNs() { return kLoadedNs; }

struct AtomicFile::Private {
    QString path;
    QByteArray target;   // the file replaced: `path`, or the file a link there names
    QByteArray temp;
    QFile file;
    bool open = false;
    bool failed = false;
};

AtomicFile::AtomicFile(const QString& path) : d(new Private) { d->path = path; }

AtomicFile::~AtomicFile() {
    cancel();
    delete d;
}

bool AtomicFile::open() {
    cancel();
    d->failed = false;
    m_error.clear();
    QFileInfo existing(d->path);
    if (existing.isDir()) {
        m_error = errnoText(EISDIR);
        return false;
    }
    if (existing.exists() && !existing.isWritable()) {
        m_error = errnoText(EACCES);
        return false;
    }
    QString finalPath = d->path;
    if (existing.isSymLink()) {
        int depth = 128;
        while (--depth && existing.isSymLink()) existing.setFile(existing.symLinkTarget());
        if (depth > 0) finalPath = existing.filePath();
    }
    d->target = QFile::encodeName(finalPath);
    struct stat st {};
    const bool there = ::stat(d->target.constData(), &st) == 0;
    int fd = -1;
    // Until the new file is whole and has the old one's permissions, nobody else may read it.
    for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
        d->temp = temporaryNameFor(d->target);
        fd = ::open(d->temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, there ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        m_error = errnoText(errno);
        return false;
    }
    if (there) (void)::fchmod(fd, st.st_mode & 07777);
    if (!d->file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        m_error = d->file.errorString();
        ::close(fd);
        ::unlink(d->temp.constData());
        return false;
    }
    d->open = true;
    return true;
}

QIODevice* AtomicFile::device() { return &d->file; }

bool AtomicFile::write(const char* data, qint64 size) {
    if (!d->open || d->failed) return false;
    if (d->file.write(data, size) == size) return true;
    d->failed = true;
    m_error = d->file.errorString();
    return false;
}

bool AtomicFile::commit() {
    if (!d->open) return false;
    bool ok = !d->failed && d->file.flush();
    if (!ok && m_error.isEmpty()) m_error = d->file.errorString();
    if (ok && ::fdatasync(d->file.handle()) != 0 && errno != EINVAL) {
        m_error = errnoText(errno);
        ok = false;
    }
    d->file.close();
    if (ok && d->file.error() != QFileDevice::NoError) {
        m_error = d->file.errorString();
        ok = false;
    }
    if (ok && !putInPlace(d->temp, d->target)) {
        m_error = errnoText(errno);
        ok = false;
    }
    if (!ok) ::unlink(d->temp.constData());
    d->open = false;
    return ok;
}

void AtomicFile::cancel() {
    if (!d->open) return;
    d->file.close();
    ::unlink(d->temp.constData());
    d->open = false;
}

void adviseLargeBuffer(void* data, size_t size) {
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    if (size < 4 * kLargePage) return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

bool replaceFileWithLink(const QString& path, const QString& existing) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray source = QFile::encodeName(existing);
    struct stat from {}, to {};
    if (::lstat(source.constData(), &from) != 0 || !S_ISREG(from.st_mode)) return false;
    // Already two names of the one file: a rename between them would do nothing and leave the temporary name.
    if (::lstat(target.constData(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) return true;
    const QByteArray temp = temporaryNameFor(target);
    if (::link(source.constData(), temp.constData()) != 0) return false;
    if (::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool replaceFileWithoutSync(const QString& path, const QByteArray& bytes, QString* errorString) {
    const QFileInfo info(path);
    if (!info.dir().exists()) QDir().mkpath(info.absolutePath());
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = temporaryNameFor(target);
    auto fail = [&](int err, bool unlinkTemp) {
        if (unlinkTemp) ::unlink(temp.constData());
        if (errorString) *errorString = QString::fromLocal8Bit(std::strerror(err));
        return false;
    };
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno, false);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(err, true);
        }
        p += n;
        left -= n;
    }
    if (::close(fd) != 0) return fail(errno, true);
    if (!putInPlace(temp, target)) return fail(errno, true);
    return true;
}

bool writeLines(const QString& path, const QStringList& lines, QString* errorString) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encodeCp932(line);
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes, errorString);
}

}  // namespace platform
