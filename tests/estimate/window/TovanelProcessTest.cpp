// Starts the real tovanel from the build's bin folder on the offscreen platform, with its own application-data
// folder, and looks at what it leaves on disk and says on standard error.
#include "estimate/dialogs/UserPassword.h"
#include "estimate/window/StartupPassword.h"
#include "platform/CommandTransport.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Runs the built tovanel as a separate process and judges it from outside, by exit code, output
// text and the files it leaves. Each test prepares the application-data folder if it needs to,
// calls run() with scripted answers to the program's questions, then checks the result. The folder
// outlives a single run, so a second run in the same test meets what the first one left. Runs
// meant to reach the window pass a picture path; those meant to end earlier pass none.
class TovanelProcessTest : public testsupport::TempAppDataTest {
protected:
    struct Run {
        // Stays -1 when the program had to be killed, so a test expecting 0 or 1 fails on it as
        // well.
        int exitCode = -1;
        QString stderrText;
        QString stdoutText;
    };
    QString dataFolder() const { return m_appData.path() + QStringLiteral("/sorvane/estimate_tv7"); }
    QString databaseFolder() const { return m_appData.path() + QStringLiteral("/sorvane/database"); }

    // The child gets this process's environment with the entries below put over it. Answers are
    // one comma-separated string, used up in the order the questions come: "input:right,no" types
    // a password, then says No.
    Run run(const QStringList& arguments, const QString& answers, const QString& grab = QString(),
            const QStringList& moreEnvironment = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ESTIMATE_APPDATA"), m_appData.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TOVANEL_PROMPT"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("TOVANEL_PROMPT_ANSWERS"), answers);
        if (!grab.isEmpty()) env.insert(QStringLiteral("TOVANEL_GRAB"), grab);
        // These are plain switches: only the name is given, and the value is set to 1.
        for (const QString& name : moreEnvironment) env.insert(name, QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ESTIMATE_BIN_DIR "/tovanel"), arguments);
        Run r;
        // False after two minutes, but also when the program could not be started at all. The
        // second wait lets the killed process end before the QProcess is destroyed.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "tovanel did not end";
            return r;
        }
        r.exitCode = p.exitCode();
        r.stderrText = QString::fromUtf8(p.readAllStandardError());
        r.stdoutText = QString::fromUtf8(p.readAllStandardOutput());
        return r;
    }
};

TEST_F(TovanelProcessTest, FirstStartSettlesFoldersAndDatabasesOpensTheFileAndKeepsItsPosition) {
    const QString shot = m_appData.path() + QStringLiteral("/shot.png");
    const Run r = run({QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2")}, U("no"), shot);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    for (const char* sub : {"temp", "backup", "printdata", "conf", "estimate_data", "style", "part", "data"}) {
        SCOPED_TRACE(sub);
        EXPECT_TRUE(QFileInfo(dataFolder() + QLatin1Char('/') + QString::fromLatin1(sub)).isDir());
    }
    EXPECT_TRUE(QFileInfo::exists(databaseFolder() + QStringLiteral("/estimateTv7.db3")));
    EXPECT_TRUE(QFileInfo::exists(databaseFolder() + QStringLiteral("/addressTv7.db3")));
    // The file's sheets are in the work files.
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/temp/HEAD.WRK")));
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/temp/WITEM2.WRK")));
    // Closing asked about the unsaved estimate, and the answer No closed the window leaving its position.
    EXPECT_TRUE(r.stderrText.contains(U("編集中のデータを保存しますか？"))) << r.stderrText.toStdString();
    const QStringList position = platform::readLines(dataFolder() + QStringLiteral("/conf/FEstimate.ini"));
    // The designed 1592 x 938 does not fit the offscreen platform's screen, so the window was brought inside it.
    // (as far as the window's minimum size allows: 800 x 600 is smaller than that).
    auto value = [&](const char* key) {
        // A missing key gives -1, which passes the upper bounds below; the checks against 0 are
        // what catch it. A line "[Screen_Width]=800" gives 800, the part after the equals sign.
        const QStringList found = position.filter(QString::fromLatin1(key));
        return found.isEmpty() ? -1 : found.first().section(QLatin1Char('='), 1).toInt();
    };
    EXPECT_GT(value("[Screen_Width]="), 0) << position.join(QLatin1Char('|')).toStdString();
    EXPECT_LT(value("[Screen_Width]="), 1592);
    EXPECT_GT(value("[Screen_Height]="), 0);
    EXPECT_LT(value("[Screen_Height]="), 938);
    EXPECT_EQ(value("[Screen_Left]="), 0);
    EXPECT_EQ(value("[Screen_Top]="), 0);
    // A QImage is null when its file is missing or can't be decoded, so this covers both.
    EXPECT_FALSE(QImage(shot).isNull());
    EXPECT_FALSE(r.stdoutText.contains(U("first paint"))) << r.stdoutText.toStdString();
}

TEST_F(TovanelProcessTest, AskedForItTheFirstPaintIsReportedOnceWithTheWindowsSizeAndTheTimeUsed) {
    const QString shot = m_appData.path() + QStringLiteral("/shot.png");
    const Run r = run({}, U("no"), shot, {U("TOVANEL_REPORT_FIRST_PAINT")});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText.toStdString();
    const QStringList lines = r.stdoutText.split(QLatin1Char('\n')).filter(U("first paint"));
    // Must stop the test here on failure, since lines[0] is read below.
    ASSERT_EQ(lines.size(), 1) << r.stdoutText.toStdString();
    const QImage picture(shot);
    // Anchored at both ends, so nothing else may stand on the line. "first paint 800x600 cpu 12.3
    // ms" gives 800, 600 and 12.3.
    const QRegularExpressionMatch m =
        QRegularExpression(U("^first paint (\\d+)x(\\d+) cpu (\\d+\\.\\d) ms$")).match(lines[0]);
    ASSERT_TRUE(m.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(m.captured(1).toInt(), picture.width());
    EXPECT_EQ(m.captured(2).toInt(), picture.height());
    EXPECT_GT(m.captured(3).toDouble(), 0.0);
}

TEST_F(TovanelProcessTest, SecondStartSaysItIsRunningAndEnds) {
    // The test itself plays the first instance. The lock has to stay in scope until run() returns,
    // or the program would find it free.
    platform::SingleInstanceLock running;
    ASSERT_TRUE(running.tryLock());
    const Run r = run({}, QString());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stderrText.contains(U("すでに起動しています。"))) << r.stderrText.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));   // ended before any window was made
}

TEST_F(TovanelProcessTest, WrongPasswordEndsWithThePreviousWorkFilesUntouched) {
    // Both folders are made by hand because the program has not run here yet and the files below
    // need them.
    QDir().mkpath(dataFolder() + QStringLiteral("/conf"));
    QDir().mkpath(dataFolder() + QStringLiteral("/temp"));
    // Only the hash of the password goes into the settings; the plain word is given later as an
    // answer.
    platform::writeLines(dataFolder() + QStringLiteral("/conf/Estimate.conf"),
                         {U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=") + userpassword::HashUserPassword(U("right"), 1000)});
    const QString head = dataFolder() + QStringLiteral("/temp/HEAD.WRK");
    const QString sheet = dataFolder() + QStringLiteral("/temp/WITEM1.WRK");
    platform::writeLines(head, {U("previous head")});
    platform::writeLines(sheet, {U("previous sheet")});

    const Run r = run({}, U("input:wrong"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stderrText.contains(U("ユ－ザ－パスワ－ド入力")));
    // The prompt's title reaches standard error, but what was typed must not.
    EXPECT_FALSE(r.stderrText.contains(U("wrong")));
    EXPECT_EQ(platform::readLines(head), QStringList{U("previous head")});
    EXPECT_EQ(platform::readLines(sheet), QStringList{U("previous sheet")});
    // No HEAD.bak means the old work files were not rotated, and no FEstimate.ini means no window
    // position was saved: the program ended before either step.
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/temp/HEAD.bak")));
    EXPECT_FALSE(QFileInfo::exists(dataFolder() + QStringLiteral("/conf/FEstimate.ini")));

    // The right password lets the program start (and rotate the old work files as usual).
    const Run ok = run({}, U("input:right,no"), m_appData.path() + QStringLiteral("/ok.png"));
    EXPECT_EQ(ok.exitCode, 0) << ok.stderrText.toStdString();
    // The refused start left HEAD.WRK in place, so this start still had a file to rotate.
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("/temp/HEAD.bak")));
}

}  // namespace
