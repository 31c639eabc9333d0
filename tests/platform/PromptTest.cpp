/*
 * Calls taskMessage() on a scripted prompt and compares the plain button set shown, the text shown
 * and the code returned. The answer is scripted before the call, so nothing waits for a user. The
 * prompt object receives what goes through platform::prompt() while it is in scope.
 */
#include "platform/Prompt.h"

#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;
using platform::PromptButtons;
namespace TB = platform::TaskButton;

// A prompt that knows only plain message boxes still answers every task dialog with the task dialog's codes.
TEST(PromptTaskMessage, MapsButtonSetsOntoPlainMessageBoxes) {
    struct Case {
        int buttons;
        // Given in the plain box's terms. Retry with Cancel is shown as OkCancel, so an Ok there
        // has to come back as 4, not as the 1 of a real Ok button.
        PromptAnswer answer;
        PromptButtons shownAs;
        int expected;
    };
    constexpr Case kCases[] = {
        {TB::Ok, PromptAnswer::Ok, PromptButtons::Ok, 1},
        {TB::Yes, PromptAnswer::Ok, PromptButtons::Ok, 6},
        {TB::Yes | TB::No, PromptAnswer::Yes, PromptButtons::YesNo, 6},
        {TB::Yes | TB::No, PromptAnswer::No, PromptButtons::YesNo, 7},
        {TB::Yes | TB::No | TB::Cancel, PromptAnswer::Cancel, PromptButtons::YesNoCancel, 2},
        {TB::Ok | TB::Cancel, PromptAnswer::Ok, PromptButtons::OkCancel, 1},
        {TB::Ok | TB::Cancel, PromptAnswer::Cancel, PromptButtons::OkCancel, 2},
        {TB::Retry | TB::Cancel, PromptAnswer::Ok, PromptButtons::OkCancel, 4},
        {TB::Close, PromptAnswer::Ok, PromptButtons::Ok, 3},
        {TB::Cancel, PromptAnswer::Ok, PromptButtons::Ok, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.buttons);
        // A new prompt for each case, so exactly one box is expected in shown().
        testsupport::ScriptedPrompt prompt;
        prompt.answerMessage(c.answer);
        EXPECT_EQ(platform::prompt().taskMessage(nullptr, U("見積"), U("確認"), U("本文"), c.buttons,
                                                 platform::PromptIcon::Question),
                  c.expected);
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_EQ(prompt.shown()[0].buttons, c.shownAs);
        EXPECT_EQ(prompt.shown()[0].text, U("本文"));
    }
}

TEST(PromptTaskMessage, ShowsTheInstructionWhenThereIsNoContent) {
    testsupport::ScriptedPrompt prompt;
    // With an empty content the instruction takes its place as the box text; in the cases above
    // the content alone is the text.
    platform::prompt().taskMessage(nullptr, U("t"), U("すでに起動しています。"), QString(), TB::Ok,
                                   platform::PromptIcon::None);
    EXPECT_TRUE(prompt.sawText(U("すでに起動しています。")));
}

}  // namespace
