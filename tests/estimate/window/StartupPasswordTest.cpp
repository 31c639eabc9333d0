/*
 * Checks when the program asks for a password at start and which answers let the user in. Each
 * test writes Estimate.conf in a temporary data folder, queues answers in a scripted prompt and
 * calls CheckStartupPassword, which reads the settings and returns whether to go on. The prompt
 * also records what was shown, so tests can tell a silent refusal from one with a message. That
 * record grows over a whole test, so the expected sizes are running totals.
 */
#include "estimate/window/StartupPassword.h"

#include "common/Umodule_system.h"
#include "estimate/dialogs/UserPassword.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class StartupPasswordGateTest : public testsupport::TempAppDataTest {
protected:
    // The data folder must point at the temporary one, and conf must exist, before conf() can
    // write the settings there.
    void SetUp() override {
        SetDataFolderPath(m_appData.path());
        QDir().mkpath(m_appData.path() + QStringLiteral("/conf"));
    }
    // The path outlives the fixture, so it is reset here to keep later tests from using this
    // test's folder.
    void TearDown() override { SetDataFolderPath(QString()); }
    // Replaces the whole file: a setting left out of lines is absent afterwards, which is how the
    // tests get a request without a stored password.
    void conf(const QStringList& lines) { platform::writeLines(m_appData.path() + QStringLiteral("/conf/Estimate.conf"), lines); }
    testsupport::ScriptedPrompt prompt;
};

TEST_F(StartupPasswordGateTest, AsksMaskedOnlyForExactTrue) {
    conf({U("[EDIT_OPT4]=true"), U("[EDIT_OPT5]=abc")});
    // Lower-case true does not switch the request on, even with a password stored.
    EXPECT_TRUE(CheckStartupPassword(prompt));
    EXPECT_TRUE(prompt.shown().empty());

    conf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=") + userpassword::HashUserPassword(U("abc"), 1000)});
    prompt.answerInput(U("abc"));
    EXPECT_TRUE(CheckStartupPassword(prompt));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, U("input"));
    EXPECT_TRUE(prompt.shown()[0].masked);
    EXPECT_EQ(prompt.shown()[0].title, U("見積・見積ソフト「トヴァネル」"));
    EXPECT_EQ(prompt.shown()[0].text, U("ユ－ザ－パスワ－ド入力"));

    prompt.answerInput(U("abd"));
    EXPECT_FALSE(CheckStartupPassword(prompt));
    // Each queued answer serves one question; with none left the prompt acts as cancelled.
    EXPECT_FALSE(CheckStartupPassword(prompt));   // cancelled
}

TEST_F(StartupPasswordGateTest, CancelAndEmptyAnswersNeverPass) {
    conf({U("[EDIT_OPT4]=TRUE")});
    prompt.answerInput(QString());
    // With no password stored, an empty answer must not count as equal to the missing one.
    EXPECT_FALSE(CheckStartupPassword(prompt));
    EXPECT_FALSE(CheckStartupPassword(prompt));   // cancelled
    conf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=old")});
    EXPECT_FALSE(CheckStartupPassword(prompt));   // cancelled, legacy password stored
}

TEST_F(StartupPasswordGateTest, ARequestWithoutAStoredPasswordSaysHowToGetBackIn) {
    conf({U("[EDIT_OPT4]=TRUE")});
    prompt.answerInput(U("anything"));
    EXPECT_FALSE(CheckStartupPassword(prompt));
    // The question comes first, then the error that tells how to switch the request off in the
    // file.
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[1].kind, U("error"));
    EXPECT_TRUE(prompt.shown()[1].text.contains(U("[EDIT_OPT4] を FALSE")));

    conf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=") + userpassword::HashUserPassword(U("abc"), 1000)});
    prompt.answerInput(U("abd"));
    EXPECT_FALSE(CheckStartupPassword(prompt));
    // Two entries from the first half plus this one question; an error would make it four.
    EXPECT_EQ(prompt.shown().size(), 3u);   // a wrong answer to a real password ends without a hint
}

TEST_F(StartupPasswordGateTest, ALegacyPlainPasswordPassesOnceAndIsStoredHashed) {
    conf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=old")});
    prompt.answerInput(U("old"));
    EXPECT_TRUE(CheckStartupPassword(prompt));
    const QStringList lines = platform::readLines(m_appData.path() + QStringLiteral("/conf/Estimate.conf"));
    EXPECT_FALSE(lines.contains(U("[EDIT_OPT5]=old")));
    // Exactly one match shows that the hash replaced the plain line and was not added beside it.
    EXPECT_TRUE(lines.filter(U("[EDIT_OPT5]=pbkdf2-sha256$")).size() == 1);
    // The same word now has to pass against the stored hash.
    prompt.answerInput(U("old"));
    EXPECT_TRUE(CheckStartupPassword(prompt));
}

TEST_F(StartupPasswordGateTest, TheMasterPasswordOfTheProgramFolderOpensTheWindow) {
    conf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=") + userpassword::HashUserPassword(U("user"), 1000)});
    const QString program = m_appData.path() + U("/program");
    QDir().mkpath(program);
    prompt.answerInput(U("admin"));
    EXPECT_FALSE(CheckStartupPassword(prompt, program));   // no master password installed

    const QString file = program + U("/") + QString::fromLatin1(userpassword::kMasterPasswordFile);
    platform::writeLines(file, {U("[MASTER_PASSWORD]=") + userpassword::HashUserPassword(U("admin"), 1000)});
    // Sets the mode outright, so it does not depend on the umask of the test run: all may read,
    // only the owner may write.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    prompt.answerInput(U("admin"));
    EXPECT_TRUE(CheckStartupPassword(prompt, program));
    // The user's own password keeps working beside the master password.
    prompt.answerInput(U("user"));
    EXPECT_TRUE(CheckStartupPassword(prompt, program));
    prompt.answerInput(U("guess"));
    EXPECT_FALSE(CheckStartupPassword(prompt, program));
}

}  // namespace
