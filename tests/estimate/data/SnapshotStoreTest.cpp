#include "estimate/data/SnapshotStore.h"

#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

constexpr qsizetype kPrefix = 12;
constexpr qsizetype kRecord = 8;
const SnapshotStore::Layout kLayout{kPrefix, kRecord};

QByteArray record(quint32 v) {
    QByteArray r(kRecord, '\0');
    for (int i = 0; i < 4; ++i) r[i] = char(v >> (8 * i));
    return r;
}

// Whether the two names are one file.
bool oneFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

class SnapshotStoreTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(WorkTempFolder()); }
    QString path(int level) const { return WorkTempFolder() + QStringLiteral("/%1WITEM1.UND").arg(level); }
    qint64 diskBytes() const {
        qint64 n = 0;
        for (const QFileInfo& f : QDir(WorkTempFolder()).entryInfoList(QDir::Files)) n += f.size();
        return n;
    }

    testsupport::TempAppData appData;
    QRandomGenerator random{42};
};

// Random edits of a 500-record state: every snapshot reads back as written, in any order and from a fresh store
// (from the files alone), while the files stay far smaller than a whole copy per step.
TEST_F(SnapshotStoreTest, EverySnapshotReadsBackAsWrittenWhateverTheEdits) {
    QByteArray state = QByteArray(kPrefix, 'h');
    for (quint32 i = 0; i < 500; ++i) state += record(i);
    std::vector<QByteArray> written;
    SnapshotStore store;
    quint32 next = 1000;
    for (int level = 1; level <= 200; ++level) {
        const qsizetype n = (state.size() - kPrefix) / kRecord;
        const qsizetype at = kPrefix + qsizetype(random.bounded(int(n))) * kRecord;
        switch (level % 5) {
        case 0: state.replace(at, kRecord, record(next++)); break;
        case 1: state.insert(at, record(next++)); break;
        case 2: state.remove(at, kRecord); break;
        case 3: state[level % kPrefix] = char(level); break;   // the fixed part
        case 4: state.append(record(next++)); state.replace(kPrefix, kRecord, record(next++)); break;
        }
        ASSERT_TRUE(store.write(path(level), state, kLayout));
        written.push_back(state);
    }
    EXPECT_LT(diskBytes(), 30 * written.back().size());
    for (int level = 200; level >= 1; level -= 7) ASSERT_EQ(store.read(path(level), kLayout), written[size_t(level - 1)]);
    SnapshotStore fresh;
    for (int level = 1; level <= 200; level += 3) ASSERT_EQ(fresh.read(path(level), kLayout), written[size_t(level - 1)]);
}

TEST_F(SnapshotStoreTest, AnUnchangedSnapshotIsNotWrittenAgain) {
    SnapshotStore store;
    QByteArray state = QByteArray(kPrefix, 'h') + record(1) + record(2);
    ASSERT_TRUE(store.write(path(1), state, kLayout));
    const platform::FileIdentity first = platform::fileIdentity(path(1));
    ASSERT_TRUE(store.write(path(1), state, kLayout));
    EXPECT_EQ(platform::fileIdentity(path(1)), first);
}

// A snapshot that others rest on can be rewritten: they still read as they were.
TEST_F(SnapshotStoreTest, RewritingABaseKeepsTheSnapshotsOnTopOfIt) {
    SnapshotStore store;
    QByteArray a = QByteArray(kPrefix, 'h');
    for (quint32 i = 0; i < 100; ++i) a += record(i);
    QByteArray b = a;
    b.replace(kPrefix, kRecord, record(7777));
    QByteArray c = b;
    c.append(record(8888));
    ASSERT_TRUE(store.write(path(1), a, kLayout));
    ASSERT_TRUE(store.write(path(2), b, kLayout));
    ASSERT_TRUE(store.write(path(3), c, kLayout));
    EXPECT_TRUE(SnapshotStore::isDelta(platform::readAllBytes(path(3))));
    QByteArray other = a;
    other.remove(kPrefix, 10 * kRecord);
    ASSERT_TRUE(store.write(path(2), other, kLayout));
    ASSERT_TRUE(store.write(path(1), QByteArray(kPrefix, 'x'), kLayout));
    SnapshotStore fresh;
    EXPECT_EQ(fresh.read(path(3), kLayout), c);
    EXPECT_EQ(fresh.read(path(2), kLayout), other);
    EXPECT_EQ(fresh.read(path(1), kLayout), QByteArray(kPrefix, 'x'));
}

// A delta whose base is gone or changed behind the store's back reads as missing, never as other bytes.
TEST_F(SnapshotStoreTest, ABrokenChainReadsAsMissing) {
    SnapshotStore store;
    QByteArray a = QByteArray(kPrefix, 'h');
    for (quint32 i = 0; i < 100; ++i) a += record(i);
    QByteArray b = a;
    b.replace(kPrefix + 5 * kRecord, kRecord, record(5555));
    ASSERT_TRUE(store.write(path(1), a, kLayout));
    ASSERT_TRUE(store.write(path(2), b, kLayout));
    ASSERT_TRUE(SnapshotStore::isDelta(platform::readAllBytes(path(2))));

    QByteArray changed = a;
    changed.replace(kPrefix + 6 * kRecord, kRecord, record(6666));
    ASSERT_TRUE(platform::writeFileAtomically(path(1), changed));
    EXPECT_FALSE(SnapshotStore().read(path(2), kLayout));
    ASSERT_TRUE(QFile::remove(path(1)));
    EXPECT_FALSE(SnapshotStore().read(path(2), kLayout));
    EXPECT_FALSE(store.read(path(1), kLayout));
}

TEST_F(SnapshotStoreTest, DeltasOfInsertedAndRemovedRowsCostTheRows) {
    QByteArray a = QByteArray(kPrefix, 'h');
    for (quint32 i = 0; i < 1000; ++i) a += record(i);
    QByteArray inserted = a;
    inserted.insert(kPrefix + 10 * kRecord, record(99999));
    QByteArray removed = a;
    removed.remove(kPrefix + 500 * kRecord, kRecord);
    for (const QByteArray& b : {inserted, removed}) {
        const QByteArray delta = SnapshotStore::makeDelta(a, QStringLiteral("base"), b, kLayout);
        ASSERT_FALSE(delta.isEmpty());
        EXPECT_LT(delta.size(), 200);
        EXPECT_EQ(SnapshotStore::applyDelta(a, delta), b);
        EXPECT_EQ(SnapshotStore::baseNameOf(delta), QStringLiteral("base"));
    }
    // Applied to another base, it refuses rather than give other bytes.
    QByteArray other = a;
    other[kPrefix + 3] = 'z';
    EXPECT_FALSE(SnapshotStore::applyDelta(other, SnapshotStore::makeDelta(a, QStringLiteral("base"), inserted, kLayout)));
}

// A snapshot of the bytes a work file holds becomes a second name of that file, and only where nothing can tell
// the difference: the file holds as many bytes, the writes are not being held in memory, and the name is no .WRK
// (a .WRK is written in place). Whatever way it was written, it reads back as the bytes.
TEST_F(SnapshotStoreTest, ASnapshotOfTheBytesAWorkFileHoldsIsThatFileUnderASecondName) {
    QByteArray bytes = QByteArray(kPrefix, 'h');
    for (quint32 i = 0; i < 300; ++i) bytes += record(i);
    const QString holder = WorkTempFolder() + QStringLiteral("/WITEM1.WRK");
    struct Case {
        const char* what;
        QString path;
        QByteArray holderBytes;   // empty: no holder on disk
        bool holding;
        bool linked;
    };
    const Case cases[] = {
        {"a snapshot", path(1), bytes, false, true},
        {"a holder of another size", path(1), bytes + record(999), false, false},
        {"no holder", path(1), QByteArray(), false, false},
        {"writes held", path(1), bytes, true, false},
        {"a .WRK", WorkTempFolder() + QStringLiteral("/WITEM2.WRK"), bytes, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(c.path);
        QFile::remove(holder);
        if (!c.holderBytes.isEmpty()) {
            ASSERT_TRUE(workfiles_detail::writeBytes(holder, c.holderBytes, nullptr));
        }
        HoldWorkFileWrites(c.holding);
        EXPECT_TRUE(workfiles_detail::writeBytesHeldBy(c.path, bytes, holder));
        if (c.holding) {
            EXPECT_FALSE(QFileInfo::exists(c.path));
            EXPECT_EQ(workfiles_detail::readBytes(c.path, nullptr), bytes);
            HoldWorkFileWrites(false);
            WriteHeldWorkFiles();
        }
        EXPECT_EQ(platform::readAllBytes(c.path), bytes);
        EXPECT_EQ(oneFile(c.path, holder), c.linked);
        if (!c.holderBytes.isEmpty()) {
            EXPECT_EQ(platform::readAllBytes(holder), c.holderBytes);
        }
    }

    // Through the store: written whole it is the holder's second name; a delta on it is written as a delta.
    QFile::remove(path(1));
    ASSERT_TRUE(workfiles_detail::writeBytes(holder, bytes, nullptr));
    SnapshotStore store;
    ASSERT_TRUE(store.write(path(1), bytes, kLayout, holder));
    EXPECT_TRUE(oneFile(path(1), holder));
    QByteArray changed = bytes;
    changed.replace(kPrefix + 7 * kRecord, kRecord, record(7777));
    ASSERT_TRUE(workfiles_detail::writeBytes(holder, changed, nullptr));
    ASSERT_TRUE(store.write(path(2), changed, kLayout, holder));
    EXPECT_FALSE(oneFile(path(2), holder));
    EXPECT_TRUE(SnapshotStore::isDelta(platform::readAllBytes(path(2))));
    EXPECT_EQ(platform::readAllBytes(path(1)), bytes);
    SnapshotStore fresh;
    EXPECT_EQ(fresh.read(path(1), kLayout), bytes);
    EXPECT_EQ(fresh.read(path(2), kLayout), changed);
}

}  // namespace
