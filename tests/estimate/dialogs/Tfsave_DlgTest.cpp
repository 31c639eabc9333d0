/*
 * Tests the save dialog mostly through its logic class, without a window, and then through the
 * form itself. The head goes from memory to the work file, show() reads that file into the labels,
 * and save() stores the estimate in the SQLite table and leaves a snapshot at DbSaveFilePath(). A
 * change to ds.Head therefore has to be written out before show() can display it. The value save()
 * returns says whether the dialog is finished, while result() tells how it ended.
 */
#include "estimate/dialogs/Tfsave_Dlg.h"

#include "common/SqliteAccess.h"
#include "common/master_estimate.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include "controls/TBoxLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

class Tfsave_DlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The work folder has to exist before writeHead() below can put the head file there.
        QDir().mkpath(WorkTempFolder());
        db = appData.path() + QStringLiteral("/estimateTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(db));
        ResetWorkArea(ds, 0);
        // Set after the reset, so that the reset cannot clear it, and before writeHead(), so that
        // it reaches the work file.
        ds.Head.ATESAKI_1 = U("山田設備");
        writeHead();
        SaveDialogSettings s;
        s.estimateDatabase = db;
        // Numbering has a database path of its own. Both paths name the same file here, so numbers
        // are drawn from the database that the estimates are stored in.
        s.numbering.estimateDatabase = db;
        logic.setSettings(s);
    }
    void writeHead() { ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), ds.Head, ds.Breakdown)); }
    // Changes memory and the work file together, which most tests need before calling show().
    void setNumber(const char* number) {
        ds.Head.NUMBER = U(number);
        writeHead();
    }
    // Counts rows under the number, so a test can tell an overwrite (still 1) from a second row
    // (2).
    qint64 storedRows(const QString& number) {
        return SqlSelectFirstRow(db, QStringLiteral("SELECT COUNT(*) FROM estimate WHERE estnumber = ?"), {number}, 0)
            .toLongLong();
    }

    // The order of these members matters: logic comes last because it is built with a reference to
    // ds and a callback that uses headWrites, and it is destroyed first.
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    QString db;
    int headWrites = 0;
    // The callback is how the logic has the head written back to the work file. Counting the calls
    // lets a test see that it happened, and how often.
    Tfsave_DlgLogic logic{ds, [this] {
                              ++headWrites;
                              WriteHeadFile(HeadWorkPath(), ds.Head, ds.Breakdown);
                          }};
};

TEST_F(Tfsave_DlgTest, ShowingFillsTheLabelsFromTheWorkFile) {
    setNumber("E-7");
    ds.Head.NUMBER.clear();   // the work file, not memory, is what the dialog shows
    logic.show();
    EXPECT_EQ(logic.labels().DATA7, QStringLiteral("E-7"));
    // The label has a space after the name even though nothing follows it.
    EXPECT_EQ(logic.labels().DATA1, U("山田設備 "));
    // Cancelled is the result from the moment of showing, so leaving without a save needs no extra
    // step.
    EXPECT_EQ(logic.result(), SaveResult::Cancelled);
    EXPECT_TRUE(logic.newNumberEnabled());
}

TEST_F(Tfsave_DlgTest, TheDateShowsAsAnEraDate) {
    struct Case {
        qint32 dy, dm, dd;
        const char* shown;
    };
    // DY goes on counting in Heisei years after the era changed: 38 less 30 is Reiwa 8. The last
    // two cases sit on either side of the change, where year 31 is still Heisei on 4/30 and is
    // Reiwa 1 from 5/1.
    constexpr Case kCases[] = {{38, 4, 1, "令和8/4/1"}, {31, 4, 30, "平成31/4/30"}, {31, 5, 1, "令和1/5/1"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        ds.Head.DY = c.dy;
        ds.Head.DM = c.dm;
        ds.Head.DD = c.dd;
        writeHead();
        logic.show();
        EXPECT_EQ(logic.labels().DATA5, U(c.shown));
    }
}

TEST_F(Tfsave_DlgTest, ShowingTakesTheCoverCaptionsFromEstimateConf) {
    // Makes the conf file's folder before the lines are written into it.
    QDir().mkpath(QFileInfo(EstimateConfPath()).path());
    ASSERT_TRUE(platform::writeLines(EstimateConfPath(),
                                     {U("[TITLE1]=受渡場所"), U("[TITLE1]=後の行"), U("[TITLE2]=物件名称")}));
    logic.show();
    EXPECT_EQ(logic.title1(), U("受渡場所"));   // the first line of a key counts
    EXPECT_EQ(logic.title2(), U("物件名称"));
    // A caption gone from the file is not kept from the previous showing.
    ASSERT_TRUE(platform::writeLines(EstimateConfPath(), {U("[TITLE2]=工事名")}));
    logic.show();
    EXPECT_EQ(logic.title1(), QString());
    EXPECT_EQ(logic.title2(), U("工事名"));
}

TEST_F(Tfsave_DlgTest, ASavedEstimateIsStoredAndAnOverwriteIsAskedFirst) {
    setNumber("E-1");
    logic.show();
    // No answer is queued, since nothing is stored under E-1 yet and no overwrite question is due.
    ASSERT_TRUE(logic.save());
    EXPECT_EQ(logic.result(), SaveResult::Saved);
    EXPECT_EQ(storedRows(QStringLiteral("E-1")), 1);
    EXPECT_TRUE(QFileInfo::exists(DbSaveFilePath()));

    const QString question = U("E-1\r\nデータは既に存在します。上書き保存しますか？");
    // Showing again sets the result back from Saved to Cancelled, which the check after the
    // refused overwrite relies on.
    logic.show();
    prompt.answerMessage(PromptAnswer::No);
    // Answering No returns false, so the dialog stays open and the user can change the number or
    // try again.
    EXPECT_FALSE(logic.save());
    EXPECT_TRUE(prompt.sawText(question));
    EXPECT_EQ(logic.result(), SaveResult::Cancelled);

    // No show() comes in between: the same showing can go on to save after a refusal.
    prompt.answerMessage(PromptAnswer::Yes);
    EXPECT_TRUE(logic.save());
    EXPECT_EQ(logic.result(), SaveResult::Saved);
    // Still one row, so the overwrite replaced the stored estimate and did not add to it.
    EXPECT_EQ(storedRows(QStringLiteral("E-1")), 1);
}

TEST_F(Tfsave_DlgTest, AFailedSaveAnswersFailedAndLeavesTheStoredSnapshotAsItWas) {
    // The estimate table cannot take rows: counting works, the insert fails.
    ASSERT_TRUE(SqlExec(db, QStringLiteral("DROP TABLE estimate")));
    // A view with WHERE 0 can be counted and gives 0, so no overwrite question comes up. SQLite
    // refuses an insert into a view that has no trigger for it, so the failure comes at the store
    // itself.
    ASSERT_TRUE(SqlExec(db, QStringLiteral("CREATE VIEW estimate AS SELECT 'x' AS estnumber WHERE 0")));
    // Known bytes stand in for an earlier snapshot, so that even a partial rewrite would show in
    // the comparison.
    ASSERT_TRUE(platform::writeFileAtomically(DbSaveFilePath(), QByteArray("previous\r\n")));
    setNumber("E-2");
    logic.show();
    // True although nothing was stored: the dialog is done and may close. A caller has to look at
    // result() to learn that the save failed.
    EXPECT_TRUE(logic.save());
    EXPECT_EQ(logic.result(), SaveResult::Failed);
    EXPECT_EQ(platform::readAllBytes(DbSaveFilePath()), QByteArray("previous\r\n"));

    // Without an earlier snapshot none is left behind.
    QFile::remove(DbSaveFilePath());
    logic.show();
    EXPECT_TRUE(logic.save());
    EXPECT_EQ(logic.result(), SaveResult::Failed);
    // The failed save may not leave its own snapshot, which would describe an estimate that is not
    // in the database.
    EXPECT_FALSE(QFileInfo::exists(DbSaveFilePath()));
}

TEST_F(Tfsave_DlgTest, WithoutANumberTheDialogStaysOpen) {
    struct Case { bool autoNumbering; bool perCustomer; const char* message; };
    // In the second case the message says no customer is selected although SetUp filled in
    // ATESAKI_1, so a name in the head does not count as a selected customer.
    const Case cases[] = {
        {false, false, "保存には見積番号が必要です。見積番号を入力してください。"},
        {true, true, "保存には見積番号が必要です。\r\n得意先が選択されていません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Starts from the current settings to keep the database paths from SetUp; both flags are
        // then set anew for each case.
        SaveDialogSettings s = logic.settings();
        s.autoNumbering = c.autoNumbering;
        s.numbering.perCustomer = c.perCustomer;
        logic.setSettings(s);
        logic.show();
        // False keeps the dialog open, so a number can still be entered.
        EXPECT_FALSE(logic.save());
        EXPECT_TRUE(prompt.sawText(U(c.message)));
        EXPECT_EQ(storedRows(QString()), 0);
    }
}

TEST_F(Tfsave_DlgTest, AutomaticNumberingIssuesOnTheFirstPressAndSavesOnTheSecond) {
    SaveDialogSettings s = logic.settings();
    s.autoNumbering = true;
    logic.setSettings(s);
    logic.show();
    prompt.answerMessage(PromptAnswer::Yes);
    // The first press issues the number but returns false. The user sees it in the label before
    // anything is stored under it.
    EXPECT_FALSE(logic.save());
    EXPECT_EQ(ds.Head.NUMBER, QStringLiteral("QZ00001"));
    EXPECT_EQ(logic.labels().DATA7, QStringLiteral("QZ00001"));
    // The new number is written to the work file once; otherwise the next show() would read back a
    // head without it.
    EXPECT_EQ(headWrites, 1);
    // Only 新規見積番号取得 itself is disabled after issuing a number.
    EXPECT_TRUE(logic.newNumberEnabled());
    EXPECT_EQ(storedRows(QStringLiteral("QZ00001")), 0);

    // The head now has a number and no row carries it, so this press stores without a further
    // question.
    EXPECT_TRUE(logic.save());
    EXPECT_EQ(logic.result(), SaveResult::Saved);
    EXPECT_EQ(storedRows(QStringLiteral("QZ00001")), 1);
}

TEST_F(Tfsave_DlgTest, NewNumberButtonIssuesOncePerShowingAndNeedsACustomerWhenNumberedPerCustomer) {
    SaveDialogSettings s = logic.settings();
    s.autoNumbering = true;
    s.numbering.perCustomer = true;
    logic.setSettings(s);
    logic.show();
    EXPECT_FALSE(logic.issueNumber());
    EXPECT_TRUE(prompt.sawText(U("得意先が選択されていません。")));
    EXPECT_TRUE(ds.Head.NUMBER.isEmpty());
    // A refused request does not use up the button, so it can be pressed again once numbering is
    // possible.
    EXPECT_TRUE(logic.newNumberEnabled());

    s.numbering.perCustomer = false;
    // The new settings take effect within the same showing; show() is not needed for them.
    logic.setSettings(s);
    EXPECT_TRUE(logic.issueNumber());
    EXPECT_EQ(ds.Head.NUMBER, QStringLiteral("QZ00001"));
    EXPECT_FALSE(logic.newNumberEnabled());
    EXPECT_FALSE(logic.issueNumber());   // disabled until shown again
    // The second press changes nothing, so the head keeps the number it was given.
    EXPECT_EQ(ds.Head.NUMBER, QStringLiteral("QZ00001"));
    logic.show();
    EXPECT_TRUE(logic.newNumberEnabled());
}

TEST_F(Tfsave_DlgTest, ATypedNumberIsCutOnACharacterBoundaryAndMustNameAFile) {
    struct Case { const char* typed; bool taken; const char* stored; };
    const Case cases[] = {
        {"見積番号ABCDEFG", true, "見積番号ABCD"},   // 12 bytes
        {"あいうえおかX", true, "あいうえおか"},      // six double-byte characters fill the 12 bytes
        {"ab/cd", false, ""},
        {"..", false, ""},
        {"a\\b", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied for each case, so the empty text expected after a refusal cannot be a leftover
        // from the case before.
        ds.Head.NUMBER.clear();
        EXPECT_EQ(logic.takeTypedNumber(U(c.typed)), c.taken);
        EXPECT_EQ(ds.Head.NUMBER, U(c.stored));
        // The limit is on CP932 bytes: 見積番号 takes 8, which leaves room for the four letters ABCD.
        EXPECT_LE(platform::encodeCp932(ds.Head.NUMBER).size(), 12);
    }
}

// Adds nothing to the fixture; it gives the tests that open the real form a suite name of their
// own.
class Tfsave_DlgFormTest : public Tfsave_DlgTest {};

TEST_F(Tfsave_DlgFormTest, ACommandArrivingWhileOpenDoesNotTurnACancelIntoASave) {
    setNumber("E-3");
    // The callback can be empty because setNumber() has already written the number to the work
    // file.
    Tfsave_Dlg dialog(ds, [] {});
    SaveDialogSettings s;
    s.estimateDatabase = db;
    dialog.setSettings(s);
    const QString target = appData.path() + QStringLiteral("/elsewhere.est2");
    // Runs inside execute(), while the dialog is open. The command names a target file, and the
    // cancel that follows must still win.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.commandMessage(QStringLiteral("WM_SAVECOMP;") + target + QStringLiteral(";"));
        dialog.Button5Click();
    });
    EXPECT_EQ(dialog.execute(QString()), SaveResult::Cancelled);
    // The panel still says DB, so the command did not switch the dialog over to its file.
    EXPECT_EQ(dialog.statusPanelText(0), QStringLiteral("DB"));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(storedRows(QStringLiteral("E-3")), 0);

    // A close command ends the dialog as a cancel, without a button being pressed.
    QTimer::singleShot(0, &dialog, [&] { dialog.commandMessage(QStringLiteral("WM_CLOSE;")); });
    EXPECT_EQ(dialog.execute(QString()), SaveResult::Cancelled);

    // The same dialog object still saves to the database afterwards, so neither the command nor
    // the two cancels left anything behind that gets in the way.
    QTimer::singleShot(0, &dialog, [&] { dialog.Button4Click(); });
    EXPECT_EQ(dialog.execute(QString()), SaveResult::Saved);
    EXPECT_EQ(storedRows(QStringLiteral("E-3")), 1);
}

TEST_F(Tfsave_DlgFormTest, EveryCaptionAndValueIsShownWholeInTheFormsHeight) {
    Tfsave_Dlg dialog(ds, [] {});
    dialog.show();
    // Lets the pending show and layout events run, so that the heights measured below are the
    // laid-out ones.
    QCoreApplication::processEvents();
    EXPECT_LE(dialog.height(), 400);
    const auto boxes = dialog.findChildren<TBoxLabel*>();
    // Asserting the number first keeps the loop from passing because boxes are missing.
    ASSERT_EQ(boxes.size(), 11);
    for (const TBoxLabel* box : boxes) {
        SCOPED_TRACE(box->caption().toStdString());
        // Kept by the layout on every platform, not only where the fonts happen to be small.
        EXPECT_GE(box->minimumHeight(), box->fontMetrics().height() + 2);
        // The minimum alone would not show what the form really gives the box, so the actual
        // height is measured too.
        EXPECT_GE(box->height(), box->fontMetrics().height() + 2);
    }
    // These plain labels need just the font's height, without the 2 extra pixels asked of the
    // boxes.
    for (const char* name : {"DATA7", "DATA5", "DATA1", "tag1"}) {
        SCOPED_TRACE(name);
        const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr);
        EXPECT_GE(label->minimumHeight(), label->fontMetrics().height());
        EXPECT_GE(label->height(), label->fontMetrics().height());
    }
    dialog.hide();
}

}  // namespace
