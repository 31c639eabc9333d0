/*
 * Pins down small text and message helpers by their results. The field functions split text at a
 * separator, either by position or by cutting from the front; cutting keeps the remainder between
 * calls, so CutFirstField must come before CutNextField and RestOfLine. The message functions run
 * against a scripted prompt, which supplies the answer and records the title, text and buttons it
 * was given.
 */
#include "common/Umodule_system.h"

#include "platform/Prompt.h"

#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// A text, the number of the field wanted and the field expected.
struct FieldCase {
    const char* text;
    int n;
    const char* expected;
};

TEST(GetDelimitedField, ReturnsTheNthFieldOrEmpty) {
    // A closing semicolon ends the last field and does not open another, so \"a;b;c;\" and
    // \"a;b;c\" both have three. An empty result does not tell an empty field from one that is
    // missing.
    constexpr FieldCase kCases[] = {
        {"a;b;c;", 2, "b"}, {"a;b;c;", 3, "c"}, {"a;b;c;", 4, ""},
        {"a;b;c", 2, "b"},  {"a;b;c", 3, "c"},  {"a;b;c", 4, ""},   // the last field needs no ";"
        {"a;;c;", 2, ""},                                            // empty between two ";"
        {"", 1, ""},        {"", 2, ""},                             // an empty text has only empty fields
        {"a;b;c;", 0, ""},  {"a;b;c;", -1, ""},                      // fields count from 1
        {"㈱テスト;①～;", 2, "①～"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " #" + std::to_string(c.n));
        EXPECT_EQ(GetDelimitedField(U(c.text), c.n), U(c.expected));
    }
}

TEST(GetSepField, SplitsByAnySeparatorText) {
    struct Case {
        const char* text;
        const char* separator;
        int n;
        const char* expected;
    };
    // A separator of several characters counts only as a whole: \"ab:cd\" split by \"::\" is a
    // single field.
    constexpr Case kCases[] = {
        {"1.2.3", ".", 3, "3"}, {"1.2.3", ".", 4, ""}, {"1.2.3", ".", 1, "1"}, {"1.2.3", ".", 0, ""},
        {"ab::cd::ef", "::", 2, "cd"}, {"ab::cd::ef", "::", 3, "ef"}, {"ab:cd", "::", 1, "ab:cd"},
        {"a,,b", ",", 2, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " sep " + c.separator + " #" + std::to_string(c.n));
        EXPECT_EQ(GetSepField(U(c.text), U(c.separator), c.n), U(c.expected));
    }
}

TEST(CutFirstField, CutsOneFieldAndKeepsTheRest) {
    // The cut returns \"a\" and leaves \"b;c\" for the calls that follow, which take no text of
    // their own.
    EXPECT_EQ(CutFirstField(U("a;b;c")), U("a"));
    EXPECT_EQ(RestOfLine(), U("b;c"));
    EXPECT_EQ(CutNextField(), U("b"));
    EXPECT_EQ(RestOfLine(), U("c"));
    // The last field has no ";": it comes back whole and the rest becomes empty, so a loop ends.
    EXPECT_EQ(CutNextField(), U("c"));
    EXPECT_EQ(RestOfLine(), QString());
    EXPECT_EQ(CutFirstField(U("abc")), U("abc"));
    EXPECT_EQ(RestOfLine(), QString());
    // A leading semicolon gives an empty field, but the remainder is not empty, so there is more
    // to read.
    EXPECT_EQ(CutFirstField(U(";x")), QString());
    EXPECT_EQ(RestOfLine(), U("x"));
}

TEST(CutFirstField, ALoopUntilTheRestIsEmptyEnds) {
    QStringList fields;
    // The remainder goes \"2;;4;\", \";4;\", \"4;\" and then empty. The loop watches it and not
    // the field, so the empty third field does not end the loop early.
    QString field = CutFirstField(U("1;2;;4;"));
    fields << field;
    while (!RestOfLine().isEmpty()) fields << CutNextField();
    EXPECT_EQ(fields, (QStringList{U("1"), U("2"), QString(), U("4")}));
}

TEST(EstimateStatusText, CoversTheSevenStatuses) {
    EXPECT_EQ(EstimateStatusText(0), U("下書き"));
    EXPECT_EQ(EstimateStatusText(6), U("領収済"));
    // The statuses run from 0 to 6; numbers on either side give empty text.
    EXPECT_EQ(EstimateStatusText(7), QString());
    EXPECT_EQ(EstimateStatusText(-1), QString());
}

TEST(ShowTaskMessage, MapsTheAnswersOfAYesNoCancelQuestion) {
    struct Case {
        platform::PromptAnswer answer;
        int expected;
    };
    // These are the numbers Windows uses for the Yes, No and Cancel buttons, which callers compare
    // against.
    constexpr Case kCases[] = {
        {platform::PromptAnswer::Yes, 6}, {platform::PromptAnswer::No, 7}, {platform::PromptAnswer::Cancel, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        testsupport::ScriptedPrompt prompt;
        // The answer has to be waiting before the call, because the call returns it.
        prompt.answerMessage(c.answer);
        EXPECT_EQ(ShowTaskMessage(nullptr, U("見積"), U("確認"), U("編集中のデータを保存しますか？"), 14,
                                  TD_QUESTION_ICON),
                  c.expected);
        // Exactly one message, checked before the first one is indexed.
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].title, U("見積"));
        EXPECT_EQ(prompt.shown()[0].text, U("編集中のデータを保存しますか？"));
        EXPECT_EQ(prompt.shown()[0].buttons, platform::PromptButtons::YesNoCancel);
    }
}

TEST(ShowTaskMessage, ALoneYesButtonAnswersYes) {
    testsupport::ScriptedPrompt prompt;
    EXPECT_EQ(ShowTaskMessage(nullptr, U("見積"), U("確認"), U("これ以上は戻れません"), platform::TaskButton::Yes,
                              TD_INFORMATION_ICON),
              6);
    // The prompt shows a plain Ok box, yet the caller still receives 6, the number of the Yes
    // button it asked for.
    EXPECT_EQ(prompt.shown().at(0).buttons, platform::PromptButtons::Ok);
}

TEST(ShowTaskMessage, CutsEachTextTo1024Characters) {
    testsupport::ScriptedPrompt prompt;
    // The content has 2000 characters, well past the limit, so the shown text must have been cut.
    ShowTaskMessage(nullptr, U("t"), U("確認"), QString(2000, QLatin1Char('x')), 1, 0);
    EXPECT_EQ(prompt.shown().at(0).text.size(), 1024);
}

TEST(ShowConfirm, ShowsTheContentUnderTheApplicationTitle) {
    // The title is shared by the whole process, so it is saved here and put back before the
    // checks; a failing ASSERT then cannot leave the changed title to other tests.
    const QString oldTitle = platform::applicationTitle();
    platform::setApplicationTitle(U("見積 tv7"));
    testsupport::ScriptedPrompt prompt;
    ShowConfirm(nullptr, U("確認"), U("現在は内訳モードです。"));
    platform::setApplicationTitle(oldTitle);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].title, U("見積 tv7"));
    EXPECT_EQ(prompt.shown()[0].text, U("現在は内訳モードです。"));
    EXPECT_EQ(prompt.shown()[0].buttons, platform::PromptButtons::Ok);
}

}  // namespace
