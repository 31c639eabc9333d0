#include "estimate/data/WorkFileWrites.h"

#include "platform/LineFile.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace workfiles_detail {

namespace {

// The page cache copies a write page by page and a killed process stops between two pages, never inside one.
// Pages are at least this large wherever the program runs (larger pages only hold more of a write together).
constexpr qsizetype kPage = 4096;

// A work file as this program last wrote it: its bytes, and its status right after the write.
struct KnownFile {
    QByteArray bytes;
    struct stat status {};
};

// Only the .WRK files (a fixed set per estimate) are kept, so memory does not grow with the undo history.
QHash<QString, KnownFile>& knownFiles() {
    static QHash<QString, KnownFile> files;
    return files;
}

InPlaceWriteCall g_inPlaceWrite = nullptr;

ssize_t writeAt(int fd, const void* data, size_t size, off_t offset) {
    return g_inPlaceWrite ? g_inPlaceWrite(fd, data, size, offset) : ::pwrite(fd, data, size, offset);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The file is the one this program last wrote and nobody has written it since. A replacement gives another inode
// (or, should a new file get the number of a removed one, other times); a write in place another size or
// modification time. That time was stamped to the nanosecond after our write (preciseNow), so a later write,
// which takes its time from the kernel's clock, changes it even within one tick of that clock.
bool unchangedSince(const struct stat& now, const struct stat& then) {
    return S_ISREG(now.st_mode) && now.st_dev == then.st_dev && now.st_ino == then.st_ino &&
           now.st_size == then.st_size && sameTime(now.st_mtim, then.st_mtim) && sameTime(now.st_ctim, then.st_ctim);
}

// The modification time set to the present to the nanosecond. File systems take file times from a clock that
// moves in ticks of a few milliseconds, so a second write in the tick of ours would otherwise leave the times
// exactly as ours left them, and the file would be taken for unchanged.
timespec* preciseNow(timespec (&times)[2]) {
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    if (::clock_gettime(CLOCK_REALTIME, &times[1]) != 0) return nullptr;
    return times;
}

// The status after our write tells a later write apart only when the file system kept the time we set to the
// nanosecond: one whose times carry no fraction (whole seconds, or FAT's two) cut it, and a later write in the
// same step, in place or as a new file that got the number of a removed one, could leave the status as it is.
bool keepsPreciseTimes(const struct stat& status) { return status.st_mtim.tv_nsec != 0; }

// Offset of the first byte where a and b differ within their first n bytes; n when none.
qsizetype firstDifference(const char* a, const char* b, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        const qsizetype len = std::min(kPage, n - i);
        if (std::memcmp(a + i, b + i, size_t(len)) != 0) break;
        i += len;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// One past the last byte where a and b differ within their first n bytes; 0 when none.
qsizetype lastDifferenceEnd(const char* a, const char* b, qsizetype n) {
    qsizetype end = n;
    while (end > 0) {
        const qsizetype len = std::min(kPage, end);
        if (std::memcmp(a + end - len, b + end - len, size_t(len)) != 0) break;
        end -= len;
    }
    while (end > 0 && a[end - 1] == b[end - 1]) --end;
    return end;
}

enum class InPlace { Written, WrittenNotKept, NotWritten };

// Writes into the file what `bytes` changes of `known.bytes`, when that is one step a kill cannot cut: records
// overwritten or appended within one page, or records dropped from the end alone (one truncation). NotWritten
// leaves the file holding its old bytes whenever the system lets them be put back.
InPlace writeChangeInPlace(const QByteArray& name, KnownFile& known, const QByteArray& bytes) {
    const QByteArray& old = known.bytes;
    const qsizetype common = std::min(old.size(), bytes.size());
    const qsizetype from = firstDifference(old.constData(), bytes.constData(), common);
    const bool truncation = bytes.size() < old.size();
    if (truncation && from < common) return InPlace::NotWritten;   // dropped and changed: two steps
    const qsizetype to = bytes.size() > old.size() ? bytes.size()
                                                   : lastDifferenceEnd(old.constData(), bytes.constData(), common);
    if (!truncation && (from >= to || from / kPage != (to - 1) / kPage)) return InPlace::NotWritten;

    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return InPlace::NotWritten;
    struct stat opened {};
    // Another name for the same file would see the change too.
    if (::fstat(fd, &opened) != 0 || !unchangedSince(opened, known.status) || opened.st_nlink != 1) {
        ::close(fd);
        return InPlace::NotWritten;
    }
    bool written = false;
    if (truncation) {
        written = ::ftruncate(fd, off_t(bytes.size())) == 0;
    } else {
        const size_t size = size_t(to - from);
        ssize_t n = -1;
        do {
            n = writeAt(fd, bytes.constData() + from, size, off_t(from));
        } while (n < 0 && errno == EINTR);
        written = n == ssize_t(size);
        if (!written) {
            // Part of the change may have landed: the old bytes and length go back, and the whole new file
            // replaces this one after.
            const qsizetype oldEnd = std::min(to, old.size());
            if (oldEnd > from) (void)!::pwrite(fd, old.constData() + from, size_t(oldEnd - from), off_t(from));
            (void)!::ftruncate(fd, off_t(old.size()));
        }
    }
    if (!written) {
        ::close(fd);
        return InPlace::NotWritten;
    }
    timespec times[2];
    const bool kept = preciseNow(times) && ::futimens(fd, times) == 0 && ::fstat(fd, &known.status) == 0 &&
                      keepsPreciseTimes(known.status);
    ::close(fd);
    if (!kept) return InPlace::WrittenNotKept;
    known.bytes = bytes;
    return InPlace::Written;
}

}  // namespace

bool addSecondName(const QString& holder, const QString& path) {
    auto& files = knownFiles();
    const auto found = files.find(QDir::cleanPath(holder));
    const QByteArray name = QFile::encodeName(holder);
    struct stat before {};
    const bool known = found != files.end() && ::stat(name.constData(), &before) == 0 &&
                       unchangedSince(before, found->status);
    if (!platform::replaceFileWithLink(path, holder)) return false;
    if (known) {
        struct stat after {};
        // Only the count of names and the change time may differ from what our write left.
        if (::stat(name.constData(), &after) == 0 && after.st_dev == before.st_dev && after.st_ino == before.st_ino &&
            after.st_size == before.st_size && sameTime(after.st_mtim, before.st_mtim))
            found->status = after;
        else
            files.erase(found);
    }
    return true;
}

void setInPlaceWriteCallForTest(InPlaceWriteCall call) { g_inPlaceWrite = call; }

WorkFileWrite writeWorkFile(const QString& path, const QByteArray& bytes, QString* errorString) {
    auto& files = knownFiles();
    const QString key = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(path);
    const auto found = files.find(key);
    if (found != files.end()) {
        struct stat now {};
        if (::stat(name.constData(), &now) == 0 && unchangedSince(now, found->status)) {
            if (found->bytes == bytes) return WorkFileWrite::Unchanged;
            switch (writeChangeInPlace(name, *found, bytes)) {
            case InPlace::Written: return WorkFileWrite::InPlace;
            case InPlace::WrittenNotKept: files.erase(found); return WorkFileWrite::InPlace;
            case InPlace::NotWritten: break;
            }
        }
        files.erase(found);
    }
    if (!platform::replaceFileWithoutSync(path, bytes, errorString)) return WorkFileWrite::Failed;
    timespec times[2];
    KnownFile written{bytes, {}};
    if (preciseNow(times) && ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0 &&
        ::stat(name.constData(), &written.status) == 0 && written.status.st_size == bytes.size() &&
        keepsPreciseTimes(written.status))
        files.insert(key, std::move(written));
    return WorkFileWrite::Replaced;
}

}  // namespace workfiles_detail
