// The real tovanel keeps its command socket and its single-instance locks whatever happens to their files while
// it runs: each case does something to them, and then the program takes lines again within a few seconds while
// a second start on the same data folder says it is running and leaves the first one's work files as they were.
#include "platform/CommandTransport.h"
#include "platform/Folders.h"
#include "support/PrivateRuntimeFolder.h"
#include "support/RunningTovanel.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <utility>

#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::PrivateRuntimeFolder;

// Polls `done` until it holds; false when it did not within `ms`. The program runs in its own process, so
// there is no event of ours to wait for.
bool pollUntil(const std::function<bool()>& done, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

bool isSocket(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

QByteArray holderOf(const QString& lockPath) {
    QFile f(lockPath);
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray();
}

class TovanelSingleInstanceTest : public testsupport::TempAppDataTest {
protected:
    PrivateRuntimeFolder m_runtime;
    testsupport::RunningTovanel tovanel{m_appData.path()};

    // Every file of the work folder with its bytes.
    QMap<QString, QByteArray> workFiles() const {
        QMap<QString, QByteArray> files;
        const QDir temp(m_appData.path() + QStringLiteral("/sorvane/estimate_tv7/temp"));
        for (const QString& name : temp.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile f(temp.filePath(name));
            files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
        }
        return files;
    }

    struct SecondStart {
        int exitCode = -1;
        QString stderrText;
    };
    // A second tovanel on the same data folder, as a user would start it (from another login session when
    // `runtimeFolder` is given: its own $XDG_RUNTIME_DIR); a bounded wait for its end.
    SecondStart startASecondOne(const QString& runtimeFolder = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ESTIMATE_APPDATA"), m_appData.path());
        if (!runtimeFolder.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TOVANEL_PROMPT"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("TOVANEL_PROMPT_ANSWERS"), QStringLiteral("no,no,no"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ESTIMATE_BIN_DIR "/tovanel"), {});
        SecondStart r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            r.stderrText = QStringLiteral("(still running after 30 s)");
            return r;
        }
        r.exitCode = p.exitCode();
        r.stderrText = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    static QString line(const QString& name) {
        return QStringLiteral("WM_DATAWRITE;") + name +
               QStringLiteral(";400x200;m2;1000;1200;0;0;2;2;0;0;20;11999;;0;0;0;0;0;;;");
    }
};

TEST_F(TovanelSingleInstanceTest, WhateverHappensToTheSocketAndLockFilesLinesAreTakenAgainAndASecondStartIsRefused) {
    struct Case {
        const char* what;
        // What happens to the files, given the socket path, the lock beside it and the data folder's lock.
        std::function<bool(const QString&, const QString&, const QString&)> upset;
        // Whether the second start comes at once, or once the locks are taken again (a start at once would make
        // the command folder the program must make again itself).
        bool secondStartAtOnce;
    };
    const Case cases[] = {
        {"the command folder removed (a cleaner of /tmp)",
         [](const QString& socket, const QString&, const QString&) {
             return QDir(QFileInfo(socket).absolutePath()).removeRecursively();
         },
         false},
        {"the lock file beside the socket removed",
         [](const QString&, const QString& besideSocket, const QString&) { return QFile::remove(besideSocket); },
         true},
        {"both lock files removed",
         [](const QString&, const QString& besideSocket, const QString& inDataFolder) {
             return QFile::remove(besideSocket) && QFile::remove(inDataFolder);
         },
         true},
        {"a plain file put where the socket was",
         [](const QString& socket, const QString&, const QString&) {
             QFile f(socket);
             return QFile::remove(socket) && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         },
         true},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
        const QString socket = platform::commandServerPath();
        const QString besideSocket = platform::instanceLockPath();
        const QString inDataFolder = platform::dataFolderLockPath();
        const QByteArray pid = QByteArray::number(tovanel.processId());
        ASSERT_EQ(holderOf(besideSocket), pid);
        ASSERT_EQ(holderOf(inDataFolder), pid);

        ASSERT_TRUE(c.upset(socket, besideSocket, inDataFolder));
        const auto refusedLeavingTheWorkFiles = [&] {
            const QMap<QString, QByteArray> before = workFiles();
            ASSERT_FALSE(before.isEmpty());
            const SecondStart second = startASecondOne();
            EXPECT_EQ(second.exitCode, 1) << second.stderrText.toStdString();
            EXPECT_TRUE(second.stderrText.contains(U("すでに起動しています。"))) << second.stderrText.toStdString();
            EXPECT_TRUE(workFiles() == before) << "the first one's work files changed";
        };
        if (c.secondStartAtOnce) refusedLeavingTheWorkFiles();

        // Lines are taken again: the program listens again by itself (the path is asked without making the
        // command folder, which the program must make again itself).
        ASSERT_TRUE(pollUntil([&] { return isSocket(socket); })) << "the socket did not come back";
        const QString name = QStringLiteral("line %1").arg(++sent);
        ASSERT_EQ(platform::SendCommandMessage(1, line(name), 30000, socket), platform::SendResult::Delivered);
        const std::vector<TItemRecord> rows = tovanel.sheetRows();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TItemRecord& r) { return r.Name.startsWith(name); }));
        // And both locks are held again.
        EXPECT_TRUE(pollUntil([&] { return holderOf(besideSocket) == pid && holderOf(inDataFolder) == pid; }))
            << "the locks were not taken again";

        if (!c.secondStartAtOnce) refusedLeavingTheWorkFiles();

        tovanel.stop();
        // A close takes the socket and both locks with it.
        EXPECT_FALSE(QFileInfo::exists(socket));
        EXPECT_FALSE(QFileInfo::exists(besideSocket));
        EXPECT_FALSE(QFileInfo::exists(inDataFolder));
    }
}

TEST_F(TovanelSingleInstanceTest, WhileTheDataFolderLockFileIsGoneOrReplacedAStartFromAnotherSessionIsRefused) {
    // The lock file goes just after the program's check, the worst moment: the next check is a second away.
    // The second start comes at once, 0.3 s and 0.9 s later.
    struct Case { const char* what; bool replaced; int delayMs; };
    const Case cases[] = {
        {"removed, at once", false, 0},       {"removed, 0.3 s later", false, 300},
        {"removed, 0.9 s later", false, 900}, {"replaced, at once", true, 0},
        {"replaced, 0.3 s later", true, 300}, {"replaced, 0.9 s later", true, 900},
    };
    QTemporaryDir anotherSession;
    ASSERT_TRUE(anotherSession.isValid());
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
        const QString inDataFolder = platform::dataFolderLockPath();
        const QByteArray pid = QByteArray::number(tovanel.processId());
        // A line first, so the work folder holds an undo snapshot as well.
        ASSERT_EQ(platform::SendCommandMessage(1, line(QStringLiteral("before %1").arg(++sent)), 30000),
                  platform::SendResult::Delivered);
        ASSERT_EQ(holderOf(inDataFolder), pid);

        ASSERT_TRUE(QFile::remove(inDataFolder));
        const QDeadlineTimer retaken(10000);
        while (holderOf(inDataFolder) != pid) {
            ASSERT_FALSE(retaken.hasExpired()) << "the lock file was not taken again";
            QThread::msleep(2);
        }
        if (c.replaced) {
            const QString made = inDataFolder + QStringLiteral(".new");
            QFile f(made);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x\n") == 2);
            f.close();
            ASSERT_EQ(::rename(QFile::encodeName(made).constData(), QFile::encodeName(inDataFolder).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::remove(inDataFolder));
        }
        const QMap<QString, QByteArray> before = workFiles();
        ASSERT_FALSE(before.isEmpty());
        if (c.delayMs > 0) QThread::msleep(c.delayMs);
        const SecondStart second = startASecondOne(anotherSession.path());
        EXPECT_EQ(second.exitCode, 1) << second.stderrText.toStdString();
        EXPECT_TRUE(second.stderrText.contains(U("すでに起動しています。"))) << second.stderrText.toStdString();
        EXPECT_TRUE(workFiles() == before) << "the first one's work files changed";

        // The first one takes its lock file back and goes on taking lines.
        EXPECT_TRUE(pollUntil([&] { return holderOf(inDataFolder) == pid; })) << "the lock file was not taken again";
        const QString name = QStringLiteral("after %1").arg(sent);
        quint32 answer = 99;
        EXPECT_EQ(platform::SendCommandMessage(1, line(name), 30000, QString(), &answer),
                  platform::SendResult::Delivered) << answer;
        tovanel.stop();
    }
}

TEST_F(TovanelSingleInstanceTest, AnInstanceThatLostItsLockSaysSoAndAnswersEveryLineWithTheErrorWritingNothing) {
    ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
    ASSERT_EQ(platform::SendCommandMessage(1, line(QStringLiteral("taken")), 30000), platform::SendResult::Delivered);
    const QString inDataFolder = platform::dataFolderLockPath();
    // An earlier build that started while the lock file was gone holds the one at the path now.
    const QByteArray made = QFile::encodeName(inDataFolder + QStringLiteral(".earlier"));
    int earlier = ::open(made.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(earlier, 0);
    ASSERT_EQ(::flock(earlier, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::rename(made.constData(), QFile::encodeName(inDataFolder).constData()), 0);

    QString said;
    EXPECT_TRUE(pollUntil([&] {
        QCoreApplication::processEvents();   // the program's output is read by the event loop
        said += tovanel.errorOutput();
        return said.contains(U("これ以降に受信した明細は書き込みません。"));
    })) << said.toStdString();
    EXPECT_TRUE(said.contains(platform::dataFolder())) << said.toStdString();

    const QMap<QString, QByteArray> before = workFiles();
    for (const char* name : {"after the loss", "after the other let go"}) {
        SCOPED_TRACE(name);
        quint32 answer = 99;
        EXPECT_EQ(platform::SendCommandMessage(1, line(U(name)), 30000, QString(), &answer),
                  platform::SendResult::NotTaken);
        EXPECT_EQ(answer, platform::CommandAnswer::InstanceLockLost);
        EXPECT_TRUE(workFiles() == before) << "a line was written after the lock was lost";
        // The other one gone, the lock does not come back: its work may be in the files by now.
        if (earlier >= 0) ::close(std::exchange(earlier, -1));
        QThread::msleep(2 * platform::kCommandRelistenMs);
    }
    // Closing would write the work state beside the other one's: the test ends the program outright.
    tovanel.endWithSignal(SIGKILL);
}

}  // namespace
