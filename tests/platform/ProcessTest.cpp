/*
 * Tests the platform services that reach outside the process: starting programs, beeping, the
 * clipboard and opening files. Each service has a replaceable handler in process-wide state; a
 * test installs a lambda, calls the service, then checks what the lambda recorded. Those lambdas
 * refer to locals or to the fixture, so they have to be taken out again before the test ends. The
 * ProcessStart tests install no starter and rely on the real start failing.
 */
#include "platform/Beep.h"
#include "platform/Clipboard.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Shell.h"

#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct StartCall {
    QString path;
    QStringList arguments;
};

// Records the starts instead of launching anything, and restores the real start afterwards.
class RecordedStarts : public ::testing::Test {
protected:
    void SetUp() override {
        // Returning true makes startProgram() report success, so a false result in the test can't
        // come from the recorder.
        platform::setProcessStarter([this](const QString& path, const QStringList& args) {
            m_calls.push_back({path, args});
            return true;
        });
    }
    // The lambda holds this, and the fixture object is destroyed after TearDown(), so it must not
    // stay installed.
    void TearDown() override { platform::setProcessStarter({}); }
    std::vector<StartCall> m_calls;
};

TEST_F(RecordedStarts, StartsFromTheProgramFolderWithOneArgumentAndNoExe) {
    EXPECT_TRUE(platform::startProgram(U("quaddle.exe"), U("0;1;0;系統 1;3;/db/estimateTv7WZ.db3;")));
    EXPECT_TRUE(platform::startProgram(U("orbisk"), QStringList{U("a b"), U("\"c\"")}));
    ASSERT_EQ(m_calls.size(), 2u);
    // "quaddle.exe" arrives as the program folder plus "/quaddle": the suffix is dropped and the
    // folder put in front.
    EXPECT_EQ(m_calls[0].path, platform::programFolder() + U("/quaddle"));
    // The argument travels as one token, spaces and quotes untouched: no shell is involved.
    EXPECT_EQ(m_calls[0].arguments, QStringList{U("0;1;0;系統 1;3;/db/estimateTv7WZ.db3;")});
    EXPECT_EQ(m_calls[1].arguments, (QStringList{U("a b"), U("\"c\"")}));
    // An empty name is refused before the starter is reached: the recorder would have returned
    // true and added a third call.
    EXPECT_FALSE(platform::startProgram(QString(), QStringList{}));
    EXPECT_EQ(m_calls.size(), 2u);
}

TEST(ProcessStart, AMissingProgramFailsQuietly) {
    EXPECT_FALSE(platform::startProgram(U("no-such-program-here"), U("x")));
    EXPECT_FALSE(platform::startDetachedPath(QString(), {}));
}

TEST(ProcessStart, ANonExecutableFileIsNotStarted) {
    QTemporaryDir dir;
    const QString path = dir.path() + U("/pollex");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Read and write but no execute permission: the file exists, so the refusal is not the
    // missing-file case again.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(platform::startDetachedPath(path, {}));
}

TEST(Beep, CountsEveryBeepAndSoundsTheInstalledHandler) {
    int sounded = 0;
    const auto old = platform::setBeepHandler([&sounded] { ++sounded; });
    platform::resetBeepCount();
    platform::beep();
    platform::beep();
    EXPECT_EQ(platform::beepCount(), 2);
    EXPECT_EQ(sounded, 2);
    // Puts the previous handler back while sounded still exists; the next beep then raises the
    // count to 3 but leaves sounded at 2.
    platform::setBeepHandler(old);
    platform::beep();  // no handler: silent, still counted
    EXPECT_EQ(platform::beepCount(), 3);
    EXPECT_EQ(sounded, 2);
    platform::resetBeepCount();
}

TEST(Clipboard, KeepsTextInMemoryUntilTheSystemOneIsInstalled) {
    platform::setClipboardText(U("10;配管;"));
    EXPECT_EQ(platform::clipboardText(), U("10;配管;"));
    QString system;
    const auto old = platform::setClipboardHandler(
        {[&system] { return system; }, [&system](const QString& t) { system = t; }});
    platform::setClipboardText(U("x"));
    EXPECT_EQ(system, U("x"));
    // The "x" went only to the system string, so the text kept in memory before the switch shows
    // again.
    platform::setClipboardHandler(old);
    EXPECT_EQ(platform::clipboardText(), U("10;配管;"));
}

TEST(Shell, OpensThroughTheInstalledOpener) {
    EXPECT_FALSE(platform::shellOpenPath(U("/tmp")));  // nothing installed
    std::vector<QUrl> opened;
    platform::setShellOpener([&opened](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    // Backslashes become slashes before the URL is built: \data\book.xlsx reaches the opener as
    // the local file /data/book.xlsx.
    EXPECT_TRUE(platform::shellOpenPath(U("\\data\\book.xlsx")));
    EXPECT_FALSE(platform::shellOpenPath(QString()));
    platform::setShellOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(U("/data/book.xlsx")));
}

TEST(Shell, AWrittenFileThatNothingOpensIsReportedWithWhereItIsKept) {
    testsupport::ScriptedPrompt prompt;
    bool opens = true;
    // Captured by reference, so changing opens below changes the answer without installing another
    // opener.
    platform::setShellOpener([&opens](const QUrl&) { return opens; });
    EXPECT_TRUE(platform::shellOpenWrittenFile(U("/data/temp/book.xlsx")));
    EXPECT_TRUE(prompt.shown().empty());   // opened: nothing to say

    opens = false;
    EXPECT_FALSE(platform::shellOpenWrittenFile(U("\\data\\temp\\book.xlsx")));
    // Cleared before the ASSERT, which leaves the test at once on failure and would otherwise keep
    // a lambda pointing at a dead local.
    platform::setShellOpener({});
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, U("error"));
    EXPECT_EQ(prompt.shown()[0].text,
              U("ファイルを開けませんでした。このファイルを開くプログラムが見つかりません。\r\nファイルの保存先: /data/temp/book.xlsx"));
}

}  // namespace
