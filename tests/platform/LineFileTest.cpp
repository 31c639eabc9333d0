// Splitting decoded text into lines: the list and the line-at-a-time reader give the same lines. Replacing a
// cache file without a sync: the new bytes under the name in one step, whatever stood there. Replacing a saved
// file, and the passing names both go through.
#include "platform/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <vector>
#include <chrono>
#include <thread>

namespace {

TEST(LineReader, SplitsAtEveryLineEndAndAddsNoLineAfterTheLast) {
    struct Case {
        const char16_t* text;
        std::vector<const char16_t*> lines;
    };
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\nb\rc\r\n", {u"a", u"b", u"c"}},
        {u"\r\n\r\n", {u"", u""}},
        {u"a\r\rb", {u"a", u"", u"b"}},  // two CRs are two line ends
        {u"a\n\rb", {u"a", u"", u"b"}},  // LF CR is two line ends too
        {u"a\r", {u"a"}},                // a CR at the very end, no LF after it
        {u"\n", {u""}},
        {u"全角\r\n;末尾;\r\n", {u"全角", u";末尾;"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        QStringList expected;
        for (const char16_t* l : c.lines) expected.append(QString::fromUtf16(l));
        QStringList read;
        platform::LineReader reader(text);
        while (!reader.atEnd()) read.append(reader.next().toString());
        EXPECT_EQ(read, expected);
        EXPECT_EQ(platform::splitLines(text), expected);
        EXPECT_TRUE(reader.next().isEmpty());  // past the end: nothing, never a read outside the text
    }
}

// A settings file is read again and again; whatever happened to it since the last read, the next read gives
// the file as it is now. The files are left alone for a moment first, as settings files are between two starts.
TEST(ReadLines, ReadTheFileAsItIsNowAfterItWasChangedReplacedOrDeleted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray original = "[A]=1\r\n[B]=2\r\n";
    const QByteArray other = "[A]=3\r\n[B]=4\r\n";   // the same size
    auto writeInPlace = [&](const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(other), other.size());
    };
    const std::pair<const char*, std::function<void(const QString&)>> changes[] = {
        {"written in place", writeInPlace},
        // Its modification time put back as it was: the change time alone tells.
        {"written in place, time put back", [&](const QString& path) {
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
             writeInPlace(path);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         }},
        {"replaced", [&](const QString& path) { ASSERT_TRUE(platform::writeFileAtomically(path, other)); }},
        {"deleted", [&](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    auto pathOf = [&](const char* name) { return dir.filePath(QString::fromLatin1(name) + QStringLiteral(".conf")); };
    for (const auto& [name, change] : changes) ASSERT_TRUE(platform::writeFileAtomically(pathOf(name), original));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const QString path = pathOf(name);
        const QStringList before{QStringLiteral("[A]=1"), QStringLiteral("[B]=2")};
        EXPECT_EQ(platform::readLines(path), before);
        EXPECT_EQ(platform::readLines(path), before);
        change(path);
        bool exists = false;
        const QStringList after = platform::readLines(path, &exists);
        EXPECT_EQ(exists, QFileInfo::exists(path));
        EXPECT_EQ(after, exists ? platform::splitLines(QString::fromLatin1(other)) : QStringList());
    }
}

// What is read of a file is kept only while any later change must show in its identity. A file system whose
// times carry no fraction (a whole second or FAT's two) gives a file written again within that step the very
// same times, so such a file counts as settled only once that step has passed.
TEST(IdentitySettled, OnlyWhenAnyLaterChangeMustGiveOtherTimes) {
    constexpr qint64 s = 1'000'000'000, ms = 1'000'000;
    const qint64 t = 1'800'000'000 * s;   // a whole second
    struct Case {
        const char* what;
        qint64 changed, modified, now;
        bool settled;
    };
    const Case cases[] = {
        {"fine times, just changed", t + 123'456'789, t + 123'456'789, t + 123'456'789 + 100 * ms, false},
        {"fine times, settled", t + 123'456'789, t + 123'456'789, t + 123'456'789 + 300 * ms, true},
        {"whole seconds, half a second on", t, t, t + 500 * ms, false},
        {"whole seconds, a second and a half on", t, t, t + 1500 * ms, false},
        {"whole seconds, past two seconds", t, t, t + 2300 * ms, true},
        {"fraction in the change time only", t + 5 * ms, t, t + 300 * ms, true},
        {"modification time put back, changed just now", t + 7 * ms, t - 3600 * s, t + 7 * ms + 50 * ms, false},
        {"modification time in the future", t - 60 * s, t + 3600 * s, t, false},
        {"change time ahead of the clock (clock set back)", t + 60 * s, t + 60 * s, t, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FileIdentity id;
        id.device = 1;
        id.inode = 2;
        id.size = 10;
        id.changedNs = c.changed;
        id.modifiedNs = c.modified;
        EXPECT_EQ(platform::identitySettled(id, c.now), c.settled);
    }
    EXPECT_FALSE(platform::identitySettled(platform::FileIdentity{}, t));   // no file
}

// A network share's file status may be an old one from this machine's cache: nothing read there is kept.
TEST(OnLocalFileSystem, NetworkSharesAreNotLocal) {
    const std::pair<qint64, bool> types[] = {
        {0xEF53, true},        // ext2/3/4
        {0x01021994, true},    // tmpfs
        {0x58465342, true},    // xfs
        {0x9123683E, true},    // btrfs
        {0x6969, false},       // NFS
        {0x517B, false},       // SMB
        {0xFF534D42, false},   // CIFS
        {0xFE534D42, false},   // SMB2
        {0x65735546, false},   // FUSE (sshfs and the like)
        {0x01021997, false},   // 9p
        {0x00C36400, false},   // Ceph
    };
    for (const auto& [type, local] : types) {
        SCOPED_TRACE(type);
        EXPECT_EQ(platform::isLocalFileSystemType(type), local);
    }
    QTemporaryDir dir;
    EXPECT_TRUE(platform::onLocalFileSystem(dir.path()));
    EXPECT_FALSE(platform::onLocalFileSystem(dir.filePath(QStringLiteral("missing/x.conf"))));
}

TEST(ReplaceFileWithoutSync, PutsTheNewBytesUnderTheNameInOneStepAndLeavesNothingBeside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sub/WITEM1.WRK"));
    const QByteArray old(100000, 'o');
    struct Case {
        const char* what;
        std::function<void()> before;
        bool replaced;
    };
    const Case cases[] = {
        {"no file yet, nor its folder", [] {}, true},
        {"a file", [&] { ASSERT_TRUE(platform::replaceFileWithoutSync(path, old)); }, true},
        {"a link to a file (the link is replaced, its file stays)",
         [&] {
             ASSERT_TRUE(platform::replaceFileWithoutSync(dir.filePath(QStringLiteral("other")), old));
             ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
             ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("other")), path));
         },
         true},
        {"a folder (refused, the folder stays)", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively();
        QFile::remove(dir.filePath(QStringLiteral("other")));
        c.before();
        const QByteArray bytes = QByteArray("new ") + c.what;
        QString error;
        EXPECT_EQ(platform::replaceFileWithoutSync(path, bytes, &error), c.replaced);
        EXPECT_EQ(error.isEmpty(), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(platform::readAllBytes(path), bytes);
            EXPECT_FALSE(QFileInfo(path).isSymLink());
        } else {
            EXPECT_TRUE(QFileInfo(path).isDir());
        }
        if (QFileInfo::exists(dir.filePath(QStringLiteral("other")))) {
            EXPECT_EQ(platform::readAllBytes(dir.filePath(QStringLiteral("other"))), old);
        }
        const QDir sub(dir.filePath(QStringLiteral("sub")));
        EXPECT_EQ(sub.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("WITEM1.WRK")});
    }
}

// A saved file is replaced as a user expects of a save: through a link at its name, keeping its permissions, never
// into a folder or a file the user may not write; a name as long as the file system takes is written too. Nothing
// but the file stays in the folder, and a write dropped before its end leaves the old file.
TEST(WriteFileAtomically, ReplacesTheFileAsASaveShouldAndLeavesNothingBeside) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sub/Estimate.conf"));
    const QString other = dir.filePath(QStringLiteral("sub/linked.conf"));
    const QString longName = dir.filePath(QStringLiteral("sub/") + QString(85, QChar(0x898B)));   // 255 bytes
    const QByteArray old("old settings");
    auto mode = [](const QString& p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    struct Case {
        const char* what;
        QString target;
        std::function<void()> before;
        bool written;
        QStringList names;   // what the folder holds afterwards
    };
    const Case cases[] = {
        {"no file yet, nor its folder", path, [] {}, true, {QStringLiteral("Estimate.conf")}},
        {"a file of the owner alone (its permissions stay)", path,
         [&] {
             ASSERT_TRUE(platform::writeFileAtomically(path, old));
             ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
         },
         true, {QStringLiteral("Estimate.conf")}},
        {"a link to a file (the link stays, its file is replaced)", path,
         [&] {
             ASSERT_TRUE(platform::writeFileAtomically(other, old));
             ASSERT_TRUE(QFile::link(QStringLiteral("linked.conf"), path));
         },
         true, {QStringLiteral("Estimate.conf"), QStringLiteral("linked.conf")}},
        {"a file nobody may write (refused)", path,
         [&] {
             ASSERT_TRUE(platform::writeFileAtomically(path, old));
             ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
         },
         ::geteuid() == 0, {QStringLiteral("Estimate.conf")}},
        {"a folder (refused)", path, [&] { ASSERT_TRUE(QDir().mkpath(path)); }, false, {QStringLiteral("Estimate.conf")}},
        {"a name of 255 bytes", longName, [&] { ASSERT_TRUE(platform::writeFileAtomically(longName, old)); }, true,
         {QFileInfo(longName).fileName()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively();
        c.before();
        const QFileInfo before(c.target);
        const bool wasFile = before.isFile();
        const bool wasLink = before.isSymLink();
        const auto permissions = mode(c.target);
        const QByteArray bytes = QByteArray("new ") + c.what;
        QString error;
        EXPECT_EQ(platform::writeFileAtomically(c.target, bytes, &error), c.written);
        EXPECT_EQ(error.isEmpty(), c.written) << error.toStdString();
        if (c.written) {
            EXPECT_EQ(platform::readAllBytes(c.target), bytes);
            EXPECT_EQ(QFileInfo(c.target).isSymLink(), wasLink);
            if (wasFile) {
                EXPECT_EQ(mode(c.target), permissions);
            }
        } else if (wasFile) {
            EXPECT_EQ(platform::readAllBytes(c.target), old);
        }
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub")))
                      .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name),
                  c.names);
    }

    // Dropped before its end: the old file stays, and nothing beside it.
    QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively();
    ASSERT_TRUE(platform::writeFileAtomically(path, old));
    {
        platform::AtomicFile f(path);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write(QByteArray(100000, 'n')));
    }
    EXPECT_EQ(platform::readAllBytes(path), old);
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Estimate.conf")});
}

// The passing names tell the suite's writers, the process and the run; nothing else is taken for one.
TEST(TemporaryNameFor, NamesThatTellTheWriterAndNothingElse) {
    const QByteArray name = platform::temporaryNameFor("/data/temp/WITEM1.WRK");
    const platform::TemporaryNameOwner owner = platform::temporaryNameOwner(QFileInfo(QFile::decodeName(name)).fileName());
    EXPECT_TRUE(owner.suite && owner.thisRun) << name.toStdString();
    EXPECT_EQ(owner.pid, qint64(::getpid()));
    EXPECT_NE(platform::temporaryNameFor("/data/temp/WITEM1.WRK"), name);
    const QString token = QFile::decodeName(name).section(QLatin1Char('-'), 2, 2);
    QString otherToken = token;
    otherToken[7] = otherToken[7] == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
    const struct {
        QString name;
        bool suite;
        qint64 pid;
        bool thisRun;
    } cases[] = {
        {QStringLiteral("HEAD.WRK.tmp-%1-%2-0").arg(::getpid()).arg(token), true, ::getpid(), true},
        {QStringLiteral("HEAD.WRK.tmp-%1-%2-0").arg(::getpid()).arg(otherToken), true, ::getpid(), false},
        {QStringLiteral("HEAD.WRK.tmp-%1-0").arg(::getpid()), true, ::getpid(), false},
        {QStringLiteral("backup.est2.tmp-77-3"), true, 77, false},
        {QStringLiteral("a.tmp-1-2.tmp-33-0123abcd-4"), true, 33, false},
        {QStringLiteral("backup.est2.Backup"), false, 0, false},
        {QStringLiteral("backup.est2.xYzAbC"), false, 0, false},
        {QStringLiteral("notes.tmp"), false, 0, false},
        {QStringLiteral(".tmp-1-2"), false, 0, false},
        {QStringLiteral("HEAD.WRK.tmp-12-0123ABCD-4"), false, 0, false},
        {QStringLiteral("HEAD.WRK.tmp-12-x"), false, 0, false},
        {QStringLiteral("HEAD.WRK.tmp-12-0123abcd-"), false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const platform::TemporaryNameOwner o = platform::temporaryNameOwner(c.name);
        EXPECT_EQ(o.suite, c.suite);
        EXPECT_EQ(o.pid, c.pid);
        EXPECT_EQ(o.thisRun, c.thisRun);
    }
    // A name near the file system's limit is shortened, not refused, and still known.
    const QByteArray longTarget = "/data/" + QByteArray(250, 'a');
    const QByteArray shortened = platform::temporaryNameFor(longTarget);
    const QByteArray last = shortened.mid(shortened.lastIndexOf('/') + 1);
    EXPECT_LE(last.size(), 255);
    EXPECT_TRUE(platform::temporaryNameOwner(QFile::decodeName(last)).thisRun);
}

TEST(ReplaceFileWithoutSync, AReaderOfTheOldFileKeepsReadingIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HEAD.WRK"));
    ASSERT_TRUE(platform::replaceFileWithoutSync(path, QByteArray(5000, 'a')));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const platform::FileIdentity before = platform::fileIdentity(path);
    ASSERT_TRUE(platform::replaceFileWithoutSync(path, QByteArray(3000, 'b')));
    EXPECT_NE(platform::fileIdentity(path), before);   // another file under the name, never the old one rewritten
    QByteArray read(6000, '\0');
    const ssize_t n = ::read(fd, read.data(), size_t(read.size()));
    ::close(fd);
    EXPECT_EQ(read.left(n), QByteArray(5000, 'a'));
    EXPECT_EQ(platform::readAllBytes(path), QByteArray(3000, 'b'));
}

// The name becomes a second name of the existing file, or, refused, is left as it was; no temporary name stays.
TEST(ReplaceFileWithLink, TheNameBecomesTheExistingFileOrStaysAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("1WITEM1.UND"));
    const QString existing = dir.filePath(QStringLiteral("WITEM1.WRK"));
    const QString target = dir.filePath(QStringLiteral("target"));
    const QByteArray rows(9000, 'r');
    const QByteArray old("old snapshot");
    auto inode = [](const QString& p) {
        struct stat st {};
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
    };
    // Every name in the folder, temporary ones included.
    auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                          QDir::Name);
    };
    struct Case {
        const char* what;
        std::function<void()> before;   // puts what is at `existing` and at `path`
        bool linked;
    };
    const Case cases[] = {
        {"no file under the name yet", [&] { ASSERT_TRUE(platform::replaceFileWithoutSync(existing, rows)); }, true},
        {"another file under the name",
         [&] {
             ASSERT_TRUE(platform::replaceFileWithoutSync(existing, rows));
             ASSERT_TRUE(platform::replaceFileWithoutSync(path, old));
         },
         true},
        {"the name already the same file",
         [&] {
             ASSERT_TRUE(platform::replaceFileWithoutSync(existing, rows));
             ASSERT_EQ(::link(QFile::encodeName(existing).constData(), QFile::encodeName(path).constData()), 0);
         },
         true},
        {"the existing file missing", [&] { ASSERT_TRUE(platform::replaceFileWithoutSync(path, old)); }, false},
        {"a folder in place of the existing file",
         [&] {
             ASSERT_TRUE(QDir().mkpath(existing));
             ASSERT_TRUE(platform::replaceFileWithoutSync(path, old));
         },
         false},
        {"a symbolic link to a file in place of the existing file",
         [&] {
             ASSERT_TRUE(platform::replaceFileWithoutSync(target, rows));
             ASSERT_TRUE(QFile::link(target, existing));
             ASSERT_TRUE(platform::replaceFileWithoutSync(path, old));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& name : entries()) {
            const QString full = dir.filePath(name);
            if (QFileInfo(full).isDir() && !QFileInfo(full).isSymLink()) QDir(full).removeRecursively();
            else QFile::remove(full);
        }
        c.before();
        const QStringList namesBefore = entries();
        const bool pathExisted = QFileInfo::exists(path);
        const QByteArray pathBefore = platform::readAllBytes(path);
        const quint64 pathInode = inode(path);

        EXPECT_EQ(platform::replaceFileWithLink(path, existing), c.linked);
        if (c.linked) {
            EXPECT_EQ(inode(path), inode(existing));
            EXPECT_EQ(platform::readAllBytes(path), rows);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(existing).constData(), &st), 0);
            EXPECT_EQ(st.st_nlink, 2u);
        } else {
            EXPECT_EQ(QFileInfo::exists(path), pathExisted);
            EXPECT_EQ(inode(path), pathInode);
            EXPECT_EQ(platform::readAllBytes(path), pathBefore);
        }
        // Linked, the name is there (added when it was not); refused, nothing changed.
        QStringList namesAfter = namesBefore;
        if (c.linked && !namesAfter.contains(QStringLiteral("1WITEM1.UND"))) namesAfter << QStringLiteral("1WITEM1.UND");
        namesAfter.sort();
        EXPECT_EQ(entries(), namesAfter);
    }
}

}  // namespace
