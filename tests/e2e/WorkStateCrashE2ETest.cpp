// A main program killed (kill -9) in the middle of a burst of lines from an entry program leaves work files and a
// backup that open: every work file whole, the backup a complete estimate text that reads back.
#include "estimate/data/Est2Reader.h"
#include "estimate/data/RecordCodec.h"
#include "platform/CommandTransport.h"
#include "platform/LineFile.h"
#include "support/RunningTovanel.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString line(int i) {
    return QStringLiteral("WM_DATAWRITE;角ダクト %1;500x300;m2;1500;1800;0;0;%2;%2;0;0;10;11999;;0;0;0;0;0;;;")
        .arg(i)
        .arg(1 + i % 5);
}

// The backup may stay behind the last recorded step while the program runs, by at most this long.
constexpr auto kBackupBound = std::chrono::milliseconds(1000);

TEST(WorkStateCrashE2ETest, AKillDuringABurstOfLinesLeavesFilesThatOpen) {
    using Clock = std::chrono::steady_clock;
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        testsupport::TempAppData appData;
        testsupport::RunningTovanel tovanel(appData.path());
        ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
        const qint64 pid = tovanel.processId();
        ASSERT_GT(pid, 0);
        // Trial 3 pauses after 10 lines for longer than the backup may stay behind, then goes on.
        const int killAfter = trial == 3 ? 15 : 5 + 17 * trial;
        std::atomic<int> sent{0};
        Clock::time_point killedAt;
        // The kill lands at a different moment of the burst in each trial.
        std::thread killer([&] {
            while (sent.load() < killAfter) std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::microseconds(700 * trial));
            killedAt = Clock::now();
            ::kill(pid_t(pid), SIGKILL);
        });
        std::vector<Clock::time_point> answered;
        for (int i = 0; i < 2000; ++i) {
            if (platform::SendCommandMessage(1, line(i), 5000) != platform::SendResult::Delivered) break;
            answered.push_back(Clock::now());
            sent.store(i + 1);
            if (trial == 3 && i == 9) std::this_thread::sleep_for(kBackupBound + std::chrono::milliseconds(300));
        }
        killer.join();
        tovanel.waitUntilEnded();
        ASSERT_GE(int(answered.size()), killAfter);

        const QString temp = appData.path() + QStringLiteral("/sorvane/estimate_tv7/temp/");
        bool exists = false;
        const QByteArray head = platform::readAllBytes(temp + QStringLiteral("HEAD.WRK"), &exists);
        ASSERT_TRUE(exists);
        ASSERT_GE(head.size(), THeadRecord::RecordSize + 4);
        const qint32 count = qFromLittleEndian<qint32>(head.constData() + THeadRecord::RecordSize);
        EXPECT_EQ(head.size(), THeadRecord::RecordSize + 4 + qsizetype(count) * TBreakdownRecord::RecordSize);
        const QByteArray rows = platform::readAllBytes(temp + QStringLiteral("WITEM1.WRK"), &exists);
        ASSERT_TRUE(exists);
        EXPECT_EQ(rows.size() % TItemRecord::RecordSize, 0);
        // Every answered line is in the work file.
        QStringList names;
        for (const TItemRecord& r : RecordCodec::decodeAll<TItemRecord>(rows)) names << r.Name.section(QLatin1Char(';'), 0, 0);
        for (int i = 0; i < int(answered.size()); ++i)
            EXPECT_TRUE(names.contains(QStringLiteral("角ダクト %1").arg(i))) << i;
        for (const QFileInfo& f : QDir(temp).entryInfoList({QStringLiteral("*.UND")}, QDir::Files))
            EXPECT_GT(f.size(), 0) << f.fileName().toStdString();

        const QString backup = appData.path() + QStringLiteral("/sorvane/estimate_tv7/backup/backup.est2");
        const QByteArray text = platform::readAllBytes(backup, &exists);
        ASSERT_TRUE(exists);
        EXPECT_TRUE(text.endsWith("</EOF>\r\n"));
        Est2Reader reader;
        const auto e = reader.read(text);
        ASSERT_TRUE(e) << reader.errorString().toStdString();
        ASSERT_TRUE(e->sheets.count(1));
        QStringList backedUp;
        for (const TItemRecord& r : e->sheets.at(1)) backedUp << r.Name.section(QLatin1Char(';'), 0, 0);
        // The backup holds every line answered more than the bound before the kill.
        for (int i = 0; i < int(answered.size()); ++i) {
            if (killedAt - answered[size_t(i)] > kBackupBound) {
                EXPECT_TRUE(backedUp.contains(QStringLiteral("角ダクト %1").arg(i))) << i;
            }
        }
    }
}

QStringList rowNames(const QByteArray& est2) {
    Est2Reader reader;
    const auto e = reader.read(est2);
    QStringList names;
    if (!e || !e->sheets.count(1)) return names;
    for (const TItemRecord& r : e->sheets.at(1)) names << r.Name.section(QLatin1Char(';'), 0, 0);
    return names;
}

void writeAged(const QString& path, qint64 ageSeconds) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(98304, 'x'));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

// Killed right after a burst's last answer, before the backup caught up: the next start first writes the backup
// from the work files, which it then keeps as the previous run's backup (what バックアップファイルを読み込む
// offers first), so every answered line comes back. The same start removes what killed writers left half-written,
// but not a file of a process that still runs, nor a file of the user's.
TEST(WorkStateCrashE2ETest, TheNextStartBringsTheBackupUpToEveryLineAnsweredBeforeAKill) {
    testsupport::TempAppData appData;
    const QString data = appData.path() + QStringLiteral("/sorvane/estimate_tv7/");
    QStringList answered;
    {
        testsupport::RunningTovanel tovanel(appData.path());
        ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(platform::SendCommandMessage(1, line(i), 5000), platform::SendResult::Delivered) << i;
            answered << QStringLiteral("角ダクト %1").arg(i);
        }
        ::kill(pid_t(tovanel.processId()), SIGKILL);
        tovanel.waitUntilEnded();
    }

    // What killed writers leave: a work file's temporary of an ended process and of this one (which runs), a saved
    // file's temporary of an ended process; and a copy a user keeps under a name such as another library's
    // writer would give.
    QProcess done;
    done.start(QStringLiteral("true"), {});
    ASSERT_TRUE(done.waitForStarted());
    const qint64 ended = done.processId();
    ASSERT_TRUE(done.waitForFinished());
    const QString deadTemp = data + QStringLiteral("temp/WITEM1.WRK.tmp-%1-860").arg(ended);
    const QString liveTemp = data + QStringLiteral("temp/WITEM1.WRK.tmp-%1-861").arg(::getpid());
    const QString deadBackupTemp = data + QStringLiteral("backup/backup.est2.tmp-%1-0a1b2c3d-2").arg(ended);
    const QString usersCopy = data + QStringLiteral("backup/backup.est2.QhZtWa");
    writeAged(deadTemp, 10);
    writeAged(liveTemp, 3600);
    writeAged(deadBackupTemp, 3600);
    writeAged(usersCopy, 3600);

    testsupport::RunningTovanel restarted(appData.path());
    ASSERT_TRUE(restarted.start()) << restarted.errorOutput().toStdString();
    const QStringList previous = rowNames(platform::readAllBytes(data + QStringLiteral("backup/backup.prev.est2")));
    for (const QString& name : answered) EXPECT_TRUE(previous.contains(name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(deadTemp));
    EXPECT_TRUE(QFileInfo::exists(liveTemp));
    EXPECT_FALSE(QFileInfo::exists(deadBackupTemp));
    EXPECT_TRUE(QFileInfo::exists(usersCopy));
}

// Every file under the data folder's own folders, by its path inside the data folder.
QStringList filesUnder(const QString& data) {
    QStringList files;
    for (const char* sub : {"temp", "backup", "conf", "printdata"}) {
        QDirIterator it(data + QString::fromLatin1(sub), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next().mid(data.size());
    }
    files.sort();
    return files;
}

// Inside a container every start may get the same process id, so what a killed run left carries the id the next
// run gets. Left for every file the first lines write, under every passing name a run of that id gives them
// (an earlier build's and this one's, of another run): the start removes them, and every line is taken.
TEST(WorkStateCrashE2ETest, LeftoversCarryingTheProgramsOwnProcessIdBlockNoLine) {
    testsupport::TempAppData appData;
    const QString data = appData.path() + QStringLiteral("/sorvane/estimate_tv7/");
    constexpr int kLines = 3;
    // The files the first lines write: those a first run holds after them.
    {
        testsupport::RunningTovanel first(appData.path());
        ASSERT_TRUE(first.start()) << first.errorOutput().toStdString();
        for (int i = 0; i < kLines; ++i)
            ASSERT_EQ(platform::SendCommandMessage(1, line(i), 5000), platform::SendResult::Delivered) << i;
        first.stop();
    }
    const QStringList written = filesUnder(data);
    ASSERT_TRUE(written.contains(QStringLiteral("temp/WITEM1.WRK"))) << written.join(QLatin1Char(' ')).toStdString();

    QStringList planted;
    testsupport::RunningTovanel tovanel(appData.path());
    ASSERT_TRUE(tovanel.start([&](qint64 pid) {
        for (const QString& file : written) {
            for (int n = 0; n < 300; ++n) {
                planted << QStringLiteral("%1.tmp-%2-%3").arg(file).arg(pid).arg(n);
                if (n < 3) planted << QStringLiteral("%1.tmp-%2-0a1b2c3d-%3").arg(file).arg(pid).arg(n);
            }
        }
        for (const QString& name : planted) {
            QFile f(data + name);
            if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << name.toStdString();
        }
    })) << tovanel.errorOutput().toStdString();
    for (int i = 0; i < kLines; ++i) {
        quint32 answer = 99;
        EXPECT_EQ(platform::SendCommandMessage(1, line(100 + i), 5000, QString(), &answer),
                  platform::SendResult::Delivered)
            << i;
        EXPECT_EQ(answer, 0u) << i;
    }
    QStringList left;
    for (const QString& name : planted)
        if (QFileInfo::exists(data + name)) left << name;
    EXPECT_EQ(left.size(), 0) << left.mid(0, 10).join(QLatin1Char(' ')).toStdString();
}

}  // namespace
