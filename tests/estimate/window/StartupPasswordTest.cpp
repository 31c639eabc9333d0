#include "estimate/window/StartupPassword.h"

#include "common/Umodule_system.h"
#include "estimate/dialogs/UserPassword.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(StartupPasswordTest, HashedAndLegacyValues) {
    const QString stored = MakePasswordHash(U("秘密pass"), 1000);
    EXPECT_TRUE(stored.startsWith(U("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(U("秘密pass")));
    EXPECT_NE(MakePasswordHash(U("秘密pass"), 1000), stored);   // salted

    struct Case { std::optional<QString> answer; QString stored; bool ok; const char* what; } cases[] = {
        {U("秘密pass"), stored, true, "hash match"},
        {U("秘密pas"), stored, false, "hash mismatch"},
        {std::nullopt, stored, false, "cancelled"},
        {U("old"), U("old"), true, "legacy plain"},
        {U("olD"), U("old"), false, "legacy mismatch"},
        {QString(), QString(), true, "empty answer, no stored password"},
        {std::nullopt, QString(), true, "a cancelled box answers the empty text"},
        {std::nullopt, U("old"), false, "cancelled, legacy password stored"},
        {U("x"), QString(), false, "answer when none stored"},
        {U("a"), U("pbkdf2-sha256$999999999999$AAAA$AAAA"), false, "absurd iteration count"},
        {U("a"), U("pbkdf2-sha256$10$$"), false, "broken hash form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VerifyStartupPassword(c.answer, c.stored), c.ok);
    }
}

class StartupPasswordGateTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(m_appData.path());
        QDir().mkpath(m_appData.path() + QStringLiteral("/conf"));
    }
    void TearDown() override { SetDataFolderPath(QString()); }
    void conf(const QStringList& lines) { platform::writeLines(m_appData.path() + QStringLiteral("/conf/Estimate.conf"), lines); }
    testsupport::ScriptedPrompt prompt;
};

TEST_F(StartupPasswordGateTest, AsksMaskedOnlyForExactTrue) {
    conf({U("[EDIT_OPT4]=true"), U("[EDIT_OPT5]=abc")});
    EXPECT_TRUE(CheckStartupPassword(prompt));
    EXPECT_TRUE(prompt.shown().empty());

    conf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=") + MakePasswordHash(U("abc"), 1000)});
    prompt.answerInput(U("abc"));
    EXPECT_TRUE(CheckStartupPassword(prompt));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, U("input"));
    EXPECT_TRUE(prompt.shown()[0].masked);
    EXPECT_EQ(prompt.shown()[0].title, U("見積・見積ソフト「トヴァネル」"));
    EXPECT_EQ(prompt.shown()[0].text, U("ユ－ザ－パスワ－ド入力"));

    prompt.answerInput(U("abd"));
    EXPECT_FALSE(CheckStartupPassword(prompt));
    EXPECT_FALSE(CheckStartupPassword(prompt));   // cancelled
}

TEST_F(StartupPasswordGateTest, EmptyAnswerMatchesMissingPassword) {
    conf({U("[EDIT_OPT4]=TRUE")});
    prompt.answerInput(QString());
    EXPECT_TRUE(CheckStartupPassword(prompt));
    conf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=")});
    prompt.answerInput(U("x"));
    EXPECT_FALSE(CheckStartupPassword(prompt));
}

TEST(StartupPasswordTest, AcceptsThePasswordTheSettingsDialogStores) {
    const QString stored = userpassword::HashUserPassword(U("見積pw"), 1000);
    EXPECT_TRUE(VerifyStartupPassword(U("見積pw"), stored));
    EXPECT_FALSE(VerifyStartupPassword(U("見積pW"), stored));
    EXPECT_TRUE(userpassword::VerifyUserPassword(MakePasswordHash(U("見積pw"), 1000), U("見積pw")));
}

}  // namespace
