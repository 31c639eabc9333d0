// The main window's receiver of command messages, on a real window over the offscreen platform.
#include "estimate/window/CommandReceiver.h"

#include "common/Umodule_system.h"
#include "estimate/window/TFESTIMATE.h"
#include "support/ScriptedPrompt.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

class CommandReceiverTest : public testsupport::OpenEstimateWindowTest {};

TEST_F(CommandReceiverTest, EveryWorkStateWriteAdvancesTheCountAcrossASheetSwitch) {
    // A batch of lines is open while no work-state write followed its first line; the count it is measured
    // by must never come back to an earlier value, or an old batch would look open again.
    CommandReceiver* receiver = window->commandReceiver();
    ASSERT_NE(receiver, nullptr);
    for (int i = 0; i < 3; ++i) receiver->handleInProcess(QStringLiteral("WM_SAVERECORD;"));
    const quint64 before = receiver->workStateWrites();
    window->SelectUchiwake(2);   // starts a new undo history
    receiver->handleInProcess(QStringLiteral("WM_SAVERECORD;"));
    EXPECT_GT(receiver->workStateWrites(), before);
}

}  // namespace
