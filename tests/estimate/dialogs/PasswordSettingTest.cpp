/*
 * Drives EditPassword and SwitchPasswordRequest with scripted answers in place of a user and
 * checks what they leave in an EstimateSettings, where EDIT_OPT5 holds the password and EDIT_OPT4
 * tells whether it is requested. Answers are queued before the call, since the functions ask while
 * they run. The two results mean different things: EditPassword returns whether the password
 * changed, SwitchPasswordRequest the state in which the request ends up.
 */
#include "estimate/dialogs/PasswordSetting.h"

#include "estimate/dialogs/UserPassword.h"
#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace passwordsetting;

namespace {

class PasswordSettingTest : public ::testing::Test {
protected:
    void answer(std::initializer_list<std::optional<QString>> inputs) {
        for (const auto& i : inputs) m_prompt.answerInput(i);
    }
    // True as well when no input was shown at all, so it says something only after a call that
    // asked for one.
    bool allMasked() const {
        for (const auto& s : m_prompt.shown())
            if (s.kind == U("input") && !s.masked) return false;
        return true;
    }
    testsupport::ScriptedPrompt m_prompt;
    EstimateSettings m_s;
};

}  // namespace

TEST_F(PasswordSettingTest, ANewPasswordIsTypedTwiceMaskedAndStoredHashed) {
    answer({U("neu"), U("neu")});
    EXPECT_TRUE(EditPassword(m_s));
    EXPECT_TRUE(userpassword::IsHashedUserPassword(m_s.EDIT_OPT5));
    EXPECT_TRUE(userpassword::VerifyUserPassword(m_s.EDIT_OPT5, U("neu")));
    EXPECT_TRUE(allMasked());
}

TEST_F(PasswordSettingTest, MismatchOrCancelChangesNothing) {
    answer({U("neu"), U("neue")});
    EXPECT_FALSE(EditPassword(m_s));
    EXPECT_TRUE(m_prompt.sawText(U("パスワードが一致しません。")));
    // The first entry is given and the repetition cancelled; the next block cancels at the first
    // entry already.
    answer({U("neu"), std::nullopt});
    EXPECT_FALSE(EditPassword(m_s));
    answer({std::nullopt});
    EXPECT_FALSE(EditPassword(m_s));
    EXPECT_TRUE(m_s.EDIT_OPT5.isEmpty());
}

TEST_F(PasswordSettingTest, ChangingOrClearingAsksForTheCurrentPassword) {
    m_s.EDIT_OPT5 = U("legacy");   // a plain value of an earlier release counts as the current password
    struct Case { const char* what; std::vector<std::optional<QString>> inputs; bool changed; bool cleared; };
    const Case cases[] = {
        {"wrong current", {U("wrong")}, false, false},
        {"cancel at current", {std::nullopt}, false, false},
        {"empty current", {QString()}, false, false},
        {"right current, clear", {U("legacy"), QString()}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so a case that clears the password cannot influence
        // another.
        EstimateSettings s = m_s;
        for (const auto& i : c.inputs) m_prompt.answerInput(i);
        EXPECT_EQ(EditPassword(s), c.changed);
        EXPECT_EQ(s.EDIT_OPT5.isEmpty(), c.cleared);
        if (!c.changed) {
            EXPECT_EQ(s.EDIT_OPT5, U("legacy"));
        }
    }
    EXPECT_TRUE(m_prompt.sawText(U("パスワードが違います。")));
    EXPECT_TRUE(allMasked());
}

TEST_F(PasswordSettingTest, ThePasswordCannotBeClearedWhileTheRequestIsOn) {
    m_s.EDIT_OPT5 = userpassword::HashUserPassword(U("pw"), 1000);
    m_s.EDIT_OPT4 = true;
    // The current password is right, so the refusal can come only from EDIT_OPT4 being on.
    answer({U("pw"), QString()});
    EXPECT_FALSE(EditPassword(m_s));
    EXPECT_FALSE(m_s.EDIT_OPT5.isEmpty());
}

TEST_F(PasswordSettingTest, TheRequestNeedsAPasswordOnAndTheCurrentOneOff) {
    EXPECT_FALSE(SwitchPasswordRequest(m_s, true));
    EXPECT_FALSE(m_s.EDIT_OPT4);

    m_s.EDIT_OPT5 = userpassword::HashUserPassword(U("pw"), 1000);
    // No answer is queued here: with a password present, switching on succeeds without one.
    EXPECT_TRUE(SwitchPasswordRequest(m_s, true));
    EXPECT_TRUE(m_s.EDIT_OPT4);

    answer({std::nullopt});
    EXPECT_TRUE(SwitchPasswordRequest(m_s, false));   // cancelled: stays on
    answer({U("px")});
    EXPECT_TRUE(SwitchPasswordRequest(m_s, false));   // wrong: stays on
    answer({U("pw")});
    EXPECT_FALSE(SwitchPasswordRequest(m_s, false));
    EXPECT_FALSE(m_s.EDIT_OPT4);
}
