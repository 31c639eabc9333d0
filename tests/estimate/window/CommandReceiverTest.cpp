// The main window's receiver of command messages, on a real window over the offscreen platform.
#include "estimate/window/CommandReceiver.h"

#include "common/Umodule_system.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkState.h"
#include "support/ScriptedPrompt.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include "platform/CommandTransport.h"

#include <QDialog>
#include <QPointer>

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

TEST_F(CommandReceiverTest, ASaveAskedByLineWritesThePendingBackupToo) {
    // The backup of the steps is written a moment after them, and always before the estimate is saved.
    CommandReceiver* receiver = window->commandReceiver();
    ASSERT_NE(receiver, nullptr);
    window->dataSet().Breakdown[1].Name = U("saved by a line");
    receiver->handleInProcess(QStringLiteral("WM_SAVERECORD;"));
    const QString saved = m_appData.path() + QStringLiteral("/saved.est2");
    receiver->handleInProcess(QStringLiteral("WM_SAVECOMP;") + saved + QLatin1Char(';'));
    ASSERT_TRUE(QFileInfo::exists(saved));
    EstimateDataSet fromBackup;
    QString error;
    ASSERT_TRUE(ImportEst2(fromBackup, WorkState::BackupFilePath(), &error)) << error.toStdString();
    LoadHeadWork(fromBackup);
    ASSERT_GE(fromBackup.Breakdown.size(), 2u);
    EXPECT_EQ(fromBackup.Breakdown[1].Name, U("saved by a line"));
}

// Lines wait while a modal dialog of the program is open: the server is held from its showing until it is hidden
// or destroyed, once per dialog, and a window that is not modal, or a modeless dialog, holds nothing.
TEST_F(CommandReceiverTest, AModalDialogHoldsTheLinesUntilItIsHiddenOrDestroyed) {
    CommandReceiver* receiver = window->commandReceiver();
    ASSERT_NE(receiver, nullptr);
    platform::CommandServer& server = receiver->server();
    ASSERT_FALSE(server.isHeld());

    QDialog modeless(window.get());
    modeless.show();
    EXPECT_FALSE(server.isHeld());
    modeless.hide();

    QDialog first(window.get());
    first.setModal(true);
    first.show();
    EXPECT_TRUE(server.isHeld());
    first.show();   // shown again while open: still one hold
    QPointer<QDialog> second = new QDialog(window.get());
    second->setModal(true);
    second->show();
    first.hide();
    EXPECT_TRUE(server.isHeld());   // the second still holds
    delete second;
    EXPECT_FALSE(server.isHeld());

    // Hidden and shown again: held again, and released again.
    first.show();
    EXPECT_TRUE(server.isHeld());
    first.hide();
    EXPECT_FALSE(server.isHeld());
}

}  // namespace
