/*
 * Drives the settings dialog and the version dialog through their own widgets and handlers, with a
 * test database behind them. The dialog tests call Userread(), Dataread() and show() in that
 * order. Later clicks and keys change dlg.settings() at once, and Button1 writes the values to the
 * conf file. The number counter lives in the database and can move while the dialog is open, so it
 * is read back with SQL and not taken from the dialog.
 */
#include "estimate/dialogs/Tfconfig_Dlg.h"

#include "common/ConfFile.h"
#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "controls/TBoxLabel.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/dialogs/EstimateSettingsStore.h"
#include "estimate/dialogs/TFversionInfo.h"
#include "platform/Shell.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ConfigDialogTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        m_paths = CurrentSettingsPaths();
        // SQLite creates a missing database file but not a missing folder, so the folder has to
        // come first.
        QDir().mkpath(DatabaseFolderPath());
        ASSERT_TRUE(CreateEstimateTables(m_paths.estimateDatabase));
    }
    // Goes straight to the table, past any copy the dialog holds. A missing row would read as 0,
    // because toLongLong() gives 0 for an invalid value.
    qint64 counter() const {
        return SqlSelectFirstRow(m_paths.estimateDatabase, U("SELECT number FROM estconf WHERE conf = ?"),
                                 {U("ESTIMATE")}, 0).toLongLong();
    }
    // Moves the counter without the dialog knowing. A failed ASSERT leaves just this helper, and
    // the calling test goes on.
    void drawNumber() {
        QString n;
        ASSERT_TRUE(NextEstimateNumber({m_paths.estimateDatabase, QString(), false}, QString(), n));
    }
    testsupport::ScriptedPrompt m_prompt;
    SettingsPaths m_paths;
};

}  // namespace

TEST_F(ConfigDialogTest, ABoxedLabelEditsTheLiveSettingThroughTheInputBox) {
    Tfconfig_Dlg dlg;
    dlg.Userread();
    dlg.Dataread();
    ASSERT_TRUE(QFileInfo::exists(m_paths.estimateConf()));
    dlg.show();
    auto* ci1 = dlg.findChild<TBoxLabel*>(U("ci1"));
    ASSERT_NE(ci1, nullptr);
    EXPECT_EQ(ci1->caption(), U("ｍ"));

    // The steps share one dialog, so each starts from the caption the step before it left. A
    // nullopt answer is Cancel, while an empty QString is OK on an empty input.
    struct Step { std::optional<QString> answer; const char* caption; bool refused; };
    const Step steps[] = {
        {U("m;2"), "ｍ", true},      // a unit becomes a field of transfer lines
        {std::nullopt, "ｍ", false}, // Cancel keeps the caption
        {U("㎥"), "㎥", false},
        {QString(), "", false},      // OK on an empty input empties it
        {U("本"), "本", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        // Clearing makes shown()[0] this step's input box. The answer must be queued before the
        // click, as the click opens the box and waits for it.
        m_prompt.clear();
        m_prompt.answerInput(s.answer);
        QTest::mouseClick(ci1, Qt::LeftButton);
        ASSERT_FALSE(m_prompt.shown().empty());
        EXPECT_EQ(m_prompt.shown()[0].kind, U("input"));
        EXPECT_EQ(m_prompt.shown()[0].title, U("ESTIMATE"));
        EXPECT_EQ(m_prompt.shown()[0].text, U("環境設定"));
        EXPECT_EQ(ci1->caption(), U(s.caption));
        EXPECT_EQ(dlg.settings().CI[0], U(s.caption));   // what every reader sees at once
        // A refusal shows as a second prompt after the input box; an accepted or cancelled input
        // leaves exactly one.
        EXPECT_EQ(m_prompt.shown().size() > 1, s.refused);
    }

    m_prompt.clear();
    QTest::mouseClick(dlg.findChild<QPushButton*>(U("Button1")), Qt::LeftButton);
    EXPECT_EQ(ReadFirstConfValue(m_paths.estimateConf(), U("[CI_1]")), U("本"));
    EXPECT_TRUE(m_prompt.sawText(U("環境設定を登録しました。\r設定を反映するにはソフトウェアを再起動してください。")));
}

TEST_F(ConfigDialogTest, ShowingReReadsTheCounterAndRegisteringKeepsNumbersDrawnMeanwhile) {
    Tfconfig_Dlg dlg;
    dlg.Userread();
    dlg.Dataread();
    drawNumber();
    drawNumber();
    dlg.show();
    // Both draws came after Dataread(), so 2 can only come from a fresh read in show().
    EXPECT_EQ(dlg.settings().NUMBER_OPT3, 2);
    EXPECT_EQ(dlg.settings().NetworkFolder, DatabaseFolderPath());
    drawNumber();
    QTest::mouseClick(dlg.findChild<QPushButton*>(U("Button1")), Qt::LeftButton);
    // The dialog still holds 2 here. Writing that back would make the next draw repeat the third
    // number.
    EXPECT_EQ(counter(), 3);

    // A number is kept in 12 bytes, so no longer length can be set.
    auto* length = dlg.findChild<TNumberEdit*>(U("NUMBER_OPT2"));
    ASSERT_NE(length, nullptr);
    length->selectAll();
    QTest::keyClicks(length, U("20"));
    EXPECT_EQ(dlg.settings().NUMBER_OPT2, 12);
    length->selectAll();
    QTest::keyClicks(length, U("9"));
    EXPECT_EQ(dlg.settings().NUMBER_OPT2, 9);

    // The request cannot be switched on while no password is set.
    auto* request = dlg.findChild<QCheckBox*>(U("EDIT_OPT4"));
    // The click does reach the box, which has to fall back to unchecked, and the setting must
    // agree with it.
    QTest::mouseClick(request, Qt::LeftButton);
    EXPECT_FALSE(request->isChecked());
    EXPECT_FALSE(dlg.settings().EDIT_OPT4);
}

TEST(VersionInfoDialog, BuildsTheReleaseTextAndOpensOnlyHttpsPages) {
    QList<QUrl> opened;
    // The lambda holds a reference to the local list, so the previous opener has to be put back
    // before the test returns.
    const auto previous = platform::setShellOpener([&](const QUrl& u) { opened << u; return true; });
    TFversionInfo dlg;
    EXPECT_EQ(dlg.releaseVersion(), U("Release Version 7.0.0.0"));
    dlg.LinkLabel1LinkClick(U("file:///bin/sh"));
    dlg.LinkLabel1LinkClick(U("https://www.example.jp/tovanel/"));
    platform::setShellOpener(previous);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(U("https://www.example.jp/tovanel/")));
}
