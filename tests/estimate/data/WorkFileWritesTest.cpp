#include "estimate/data/WorkFileWrites.h"

#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

using workfiles_detail::WorkFileWrite;
using workfiles_detail::writeWorkFile;

constexpr qsizetype kRecord = 312;   // a sheet row

// A record that tells its step: the step's number, then a byte of it over the rest.
QByteArray record(qint64 step) {
    QByteArray r(kRecord, char('a' + step % 26));
    std::memcpy(r.data(), &step, sizeof step);
    return r;
}

QByteArray records(int count, qint64 firstStep) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) bytes += record(firstStep + i);
    return bytes;
}

void putRecord(QByteArray& bytes, qsizetype index, qint64 step) { bytes.replace(index * kRecord, kRecord, record(step)); }

quint64 inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

const char* pathName(WorkFileWrite w) {
    switch (w) {
    case WorkFileWrite::Unchanged: return "unchanged";
    case WorkFileWrite::InPlace: return "in place";
    case WorkFileWrite::Replaced: return "replaced";
    case WorkFileWrite::Failed: return "failed";
    }
    return "?";
}

class WorkFileWritesTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        path = WorkTempFolder() + QStringLiteral("/WITEM1.WRK");
    }
    void TearDown() override { workfiles_detail::setInPlaceWriteCallForTest(nullptr); }
    QByteArray onDisk() const { return platform::readAllBytes(path); }

    QString path;
};

// Each kind of change a sheet's rows go through, one after the other on one file (40 records of 312 bytes at the
// start, so pages of 4,096 bytes end inside records 13, 26 and 39). A change that lies within one page is written
// into the file, one that spans two pages or moves records replaces the file; either way the file holds exactly
// the bytes a whole rewrite gives (a second file, always written whole).
TEST_F(WorkFileWritesTest, EveryChangeLeavesTheBytesOfAWholeRewriteAndOnlyAChangeWithinAPageIsWrittenInPlace) {
    struct Step {
        const char* what;
        std::function<void(QByteArray&)> change;
        WorkFileWrite expected;
    };
    const Step steps[] = {
        {"nothing changed", [](QByteArray&) {}, WorkFileWrite::Unchanged},
        {"one record overwritten", [](QByteArray& b) { putRecord(b, 1, 101); }, WorkFileWrite::InPlace},
        {"one record across a page end", [](QByteArray& b) { putRecord(b, 13, 102); }, WorkFileWrite::Replaced},
        {"the record after it", [](QByteArray& b) { putRecord(b, 14, 103); }, WorkFileWrite::InPlace},
        {"two neighbours", [](QByteArray& b) { putRecord(b, 2, 104); putRecord(b, 3, 105); }, WorkFileWrite::InPlace},
        {"two records pages apart", [](QByteArray& b) { putRecord(b, 1, 106); putRecord(b, 30, 107); },
         WorkFileWrite::Replaced},
        {"one byte of a record", [](QByteArray& b) { b[5 * kRecord + 100] = 'Z'; }, WorkFileWrite::InPlace},
        {"one record appended", [](QByteArray& b) { b += record(108); }, WorkFileWrite::InPlace},
        {"two records appended", [](QByteArray& b) { b += records(2, 109); }, WorkFileWrite::InPlace},
        {"the last record changed and one appended",
         [](QByteArray& b) { putRecord(b, b.size() / kRecord - 1, 111); b += record(112); }, WorkFileWrite::InPlace},
        {"the last record dropped", [](QByteArray& b) { b.chop(kRecord); }, WorkFileWrite::InPlace},
        {"the last record dropped and the first changed",
         [](QByteArray& b) { b.chop(kRecord); putRecord(b, 0, 113); }, WorkFileWrite::Replaced},
        {"a record inserted", [](QByteArray& b) { b.insert(5 * kRecord, record(114)); }, WorkFileWrite::Replaced},
        {"a record removed", [](QByteArray& b) { b.remove(5 * kRecord, kRecord); }, WorkFileWrite::Replaced},
        {"appended across a page end",
         [](QByteArray& b) { while (b.size() % 4096 < 4096 - kRecord) b += record(115); b += record(116); },
         WorkFileWrite::Replaced},
        {"every record dropped", [](QByteArray& b) { b.clear(); }, WorkFileWrite::InPlace},
        {"records into the empty file", [](QByteArray& b) { b = records(3, 117); }, WorkFileWrite::InPlace},
        {"the same again", [](QByteArray&) {}, WorkFileWrite::Unchanged},
    };
    const QString whole = WorkTempFolder() + QStringLiteral("/whole.bin");
    QByteArray bytes = records(40, 0);
    ASSERT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Replaced);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(bytes);
        ASSERT_TRUE(platform::replaceFileWithoutSync(whole, bytes));
        const quint64 before = inode(path);
        const WorkFileWrite w = writeWorkFile(path, bytes, nullptr);
        EXPECT_STREQ(pathName(w), pathName(s.expected));
        EXPECT_EQ(onDisk(), platform::readAllBytes(whole));
        EXPECT_EQ(onDisk(), bytes);
        // Written in place, the file is the same file; replaced, another one.
        if (w == WorkFileWrite::Replaced) EXPECT_NE(inode(path), before);
        else EXPECT_EQ(inode(path), before);
    }
}

// Another writer changes the file right after ours, in the same tick of the file system's clock and without
// changing its size: the file is neither taken for holding our bytes nor patched as if it did.
TEST_F(WorkFileWritesTest, AFileChangedByAnotherWriterRightAfterOursIsWrittenWhole) {
    QByteArray bytes = records(20, 0);
    ASSERT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Replaced);
    putRecord(bytes, 1, 50);
    ASSERT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::InPlace);
    auto otherWriter = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write("zz", 2), 2);
    };
    otherWriter();
    EXPECT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Replaced);
    EXPECT_EQ(onDisk(), bytes);
    otherWriter();
    putRecord(bytes, 2, 51);
    EXPECT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Replaced);
    EXPECT_EQ(onDisk(), bytes);
}

// A work file with a second name (an undo snapshot of the rows it holds) stays known as written: the same bytes
// again are not written. A change that would go into a file of one name replaces it instead, so the second name
// keeps the old bytes; the file then has one name and the next such change is written in place again.
TEST_F(WorkFileWritesTest, AChangeOfAFileWithASecondNameLeavesThatNameTheOldBytes) {
    struct Change {
        const char* what;
        std::function<void(QByteArray&, qint64 step)> apply;
    };
    const Change changes[] = {
        {"one record overwritten", [](QByteArray& b, qint64 step) { putRecord(b, 1, step); }},
        {"one record appended", [](QByteArray& b, qint64 step) { b += record(step); }},
        {"the last record dropped", [](QByteArray& b, qint64) { b.chop(kRecord); }},
    };
    const QString second = WorkTempFolder() + QStringLiteral("/1WITEM1.UND");
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        QFile::remove(second);
        QByteArray bytes = records(40, 0);
        ASSERT_NE(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Failed);
        ASSERT_TRUE(workfiles_detail::addSecondName(path, second));
        ASSERT_EQ(inode(second), inode(path));
        EXPECT_STREQ(pathName(writeWorkFile(path, bytes, nullptr)), pathName(WorkFileWrite::Unchanged));

        const QByteArray old = bytes;
        c.apply(bytes, 201);
        EXPECT_STREQ(pathName(writeWorkFile(path, bytes, nullptr)), pathName(WorkFileWrite::Replaced));
        EXPECT_EQ(onDisk(), bytes);
        EXPECT_EQ(platform::readAllBytes(second), old);
        EXPECT_NE(inode(second), inode(path));

        c.apply(bytes, 202);
        EXPECT_STREQ(pathName(writeWorkFile(path, bytes, nullptr)), pathName(WorkFileWrite::InPlace));
        EXPECT_EQ(onDisk(), bytes);
        EXPECT_EQ(platform::readAllBytes(second), old);
    }
}

ssize_t failingWrite(int, const void*, size_t, off_t) {
    errno = EIO;
    return -1;
}

// Writes the first half of the change, as a write cut short would.
ssize_t halfWrite(int fd, const void* data, size_t size, off_t offset) {
    return ::pwrite(fd, data, size / 2, offset);
}

// A change that could not be written into the file is written as a whole new file: the row is never lost, and
// the next change is written in place again.
TEST_F(WorkFileWritesTest, AChangeThatCannotBeWrittenInPlaceReplacesTheFile) {
    for (auto call : {&failingWrite, &halfWrite}) {
        SCOPED_TRACE(call == &failingWrite ? "write refused" : "write cut short");
        QByteArray bytes = records(20, 0);
        ASSERT_NE(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Failed);
        workfiles_detail::setInPlaceWriteCallForTest(call);
        putRecord(bytes, 2, 60);
        EXPECT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Replaced);
        EXPECT_EQ(onDisk(), bytes);
        bytes += record(61);
        EXPECT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::Replaced);
        EXPECT_EQ(onDisk(), bytes);
        workfiles_detail::setInPlaceWriteCallForTest(nullptr);
        putRecord(bytes, 3, 63);
        EXPECT_EQ(writeWorkFile(path, bytes, nullptr), WorkFileWrite::InPlace);
        EXPECT_EQ(onDisk(), bytes);
    }
}

// The file may not grow (a limit on file sizes, as a full disk): neither the append in place nor a whole new
// file can be written. The write says so, and the file still holds its old bytes.
TEST_F(WorkFileWritesTest, AnAppendThatCannotBeWrittenAtAllIsReportedAndTheOldFileStays) {
    const QByteArray old = records(20, 0);
    ASSERT_EQ(writeWorkFile(path, old, nullptr), WorkFileWrite::Replaced);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    struct rlimit limit = was;
    limit.rlim_cur = rlim_t(old.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    const QByteArray grown = old + record(70);
    QString error;
    EXPECT_EQ(writeWorkFile(path, grown, &error), WorkFileWrite::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(workfiles_detail::writeBytes(path, grown, nullptr));
    EXPECT_EQ(onDisk(), old);

    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
    ASSERT_EQ(::sigaction(SIGXFSZ, &previous, nullptr), 0);
    EXPECT_TRUE(workfiles_detail::writeBytes(path, grown, nullptr));
    EXPECT_EQ(onDisk(), grown);
}

// ---- a kill at any moment ----

// Step k of the sequence a killed writer goes through: mostly a record overwritten, appended or dropped from the
// end (written in place), now and then a record inserted or removed (a new file).
void applyStep(QByteArray& bytes, qint64 k) {
    const qsizetype n = bytes.size() / kRecord;
    if (k % 40 == 0) bytes.insert((k % n) * kRecord, record(k));
    else if (k % 40 == 20) bytes.remove((k % n) * kRecord, kRecord);
    else if (k % 6 == 0) bytes += record(k);
    else if (k % 6 == 3 && n > 8) bytes.chop(kRecord);
    else putRecord(bytes, (k * 37) % n, k);
}

struct Progress {
    volatile qint64 begun;
    volatile qint64 done;
    volatile qint64 failed;
};

// A writer killed (SIGKILL) at moments spread over its steps leaves the file of the last step it finished or
// of the one it had begun, never a mix of the two.
TEST_F(WorkFileWritesTest, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
    auto* progress = static_cast<Progress*>(
        ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    std::mt19937 random(7);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        QFile::remove(path);
        progress->begun = 0;
        progress->done = 0;
        progress->failed = 0;
        const qint64 startAfter = 20 + 37 * trial;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            QByteArray bytes = records(24, 1'000'000);
            if (writeWorkFile(path, bytes, nullptr) == WorkFileWrite::Failed) ::_exit(1);
            for (qint64 k = 1;; ++k) {
                applyStep(bytes, k);
                progress->begun = k;
                if (writeWorkFile(path, bytes, nullptr) == WorkFileWrite::Failed) {
                    progress->failed = k;
                    ::_exit(1);
                }
                progress->done = k;
            }
        }
        while (progress->done < startAfter && progress->failed == 0) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_EQ(progress->failed, 0);
        const qint64 done = progress->done, begun = progress->begun;
        ASSERT_GE(done, startAfter);
        QByteArray state = records(24, 1'000'000);
        for (qint64 k = 1; k <= done; ++k) applyStep(state, k);
        const QByteArray file = onDisk();
        if (file == state) continue;
        applyStep(state, done + 1);
        EXPECT_TRUE(begun == done + 1 && file == state)
            << "after step " << done << " (begun " << begun << "): the file holds " << file.size() << " bytes";
    }
    ::munmap(progress, sizeof(Progress));
}

}  // namespace
