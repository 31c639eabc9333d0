// The tool's window on the offscreen platform, on a copy of the seed duct database.

#include "registration/mirelon/Tfmirelon.h"

#include "MirelonTestSupport.h"
#include "controls/TStrColGrid.h"
#include "platform/Cp932.h"
#include "platform/Shell.h"
#include "registration/mirelon/DactBackup.h"
#include "support/XlsxReadBack.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace mirelon;
using platform::PromptAnswer;

namespace {

// Gives every test here a shown window on its own copy of the seed database, with message boxes
// answered by m_prompt. Tests act as a user would, through click(), grid cells and action methods,
// then compare the window with what the table holds.
class TfmirelonTest : public mirelontest::SeededDuctDatabase {
protected:
    // The base set-up comes first, since it provides the temporary folder and database that the
    // window reads. A failed assertion at the end stops the test body from running, so the tests
    // use m_grid and m_tree without checking them.
    void SetUp() override {
        SeededDuctDatabase::SetUp();
        QDir().mkpath(m_appData.path() + U("/sorvane/estimate_tv7/conf"));
        m_form = std::make_unique<Tfmirelon>(U("0;1;2;3;4;5;"));
        m_form->show();
        m_grid = m_form->findChild<TStrColGrid*>(U("StrColGrid1"));
        m_tree = m_form->findChild<QTreeWidget*>(U("TreeView1"));
        ASSERT_TRUE(m_grid && m_tree);
    }
    // The window goes while the prompt and the temporary folder, which belong to the base class,
    // still exist.
    void TearDown() override {
        // Leaving without questions: whatever a test left unsaved is discarded.
        m_prompt.answerMessage(PromptAnswer::No);
        m_form.reset();
    }
    QAction* action(const char* name) { return m_form->findChild<QAction*>(U(name)); }
    // Setting the current item does not emit the tree's click signal, so the handler is called
    // directly. The selection has therefore already moved when the handler runs, and a refused
    // change of group has to put it back. A missing node ends only this helper, not the test that
    // called it.
    void click(int category, int grp) {
        QTreeWidgetItem* item = m_form->nodeOf(category, grp);
        ASSERT_NE(item, nullptr);
        m_tree->setCurrentItem(item);
        m_form->TreeView1Click(item);
    }
    // Asks the table, not the grid, so it shows what was really saved.
    int groupRows(int category, int grp) {
        return count(U("WHERE category = ? AND grp = ?"), {category, grp});
    }

    // Owns the grid and the tree below, which are children of the window; both pointers are dead
    // once this is reset.
    std::unique_ptr<Tfmirelon> m_form;
    TStrColGrid* m_grid = nullptr;
    QTreeWidget* m_tree = nullptr;
};

// Checks the window before and after its first group is shown, which is when the save command
// becomes enabled.
TEST_F(TfmirelonTest, GroupCommandsWaitForAGroupAndTheIdColumnTakesNoInput) {
    EXPECT_EQ(m_tree->topLevelItemCount(), 16);
    EXPECT_EQ(m_form->panelText(0), U("0"));
    EXPECT_EQ(m_form->panelText(5), m_db);
    for (const char* name : {"ActionDataSave", "actionCalc1AllClear", "actionCalc2AllClear", "N14", "ActionSqloutParts"}) {
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    }
    // Before a group is shown, the option commands have no category to act on: panel 0 holds argument text.
    const QStringList before = table();
    // With a Yes ready, a confirmation could not be what stops the command, so an unchanged table
    // means it found nothing to act on.
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->ClearCalcOption(1);
    EXPECT_EQ(table(), before);

    click(1, 1);
    EXPECT_EQ(m_form->panelText(0), U("1"));
    EXPECT_EQ(m_form->panelText(1), U("1"));
    EXPECT_EQ(m_form->panelText(2), U("長方形(矩形)ダクト類"));
    EXPECT_EQ(m_form->findChild<QLineEdit*>(U("categoryname"))->text(), U("低圧ダクト(アングルフランジ工法)"));
    EXPECT_EQ(m_grid->cells(colSize, 1), U("0.5mm"));
    EXPECT_EQ(m_grid->cells(colSize, 0), U("板厚/サイズ"));
    EXPECT_TRUE(action("ActionDataSave")->isEnabled());
    // Whether a cell can be edited depends on the current column, so the same row is tried once in
    // the id column and once in a price column.
    m_grid->moveCurrent(colId, 2, false);
    EXPECT_FALSE(m_grid->currentOptions() & goEditing);
    m_grid->moveCurrent(colTseisaku, 2, false);
    EXPECT_TRUE(m_grid->currentOptions() & goEditing);
    EXPECT_TRUE(m_prompt.texts().isEmpty() || !m_prompt.sawText(U("編集中のデータを保存しますか？")));
}

// Takes one edit through the three answers to the save question. The edit lives only in the grid
// until a save, so the table text taken after it still serves as the unchanged state.
TEST_F(TfmirelonTest, CancelKeepsTheEditsNoDiscardsThemYesSavesThem) {
    click(1, 1);
    m_grid->setCells(colTseisaku, 1, U("9999"));
    const QStringList before = table();
    m_prompt.answerMessage(PromptAnswer::Cancel);
    click(1, 2);
    EXPECT_TRUE(m_prompt.sawText(U("編集中のデータを保存しますか？")));
    ASSERT_TRUE(m_form->shownGroup().has_value());
    EXPECT_EQ(m_form->shownGroup()->second, 1);
    EXPECT_EQ(m_grid->cells(colTseisaku, 1), U("9999"));
    // The click had already selected group 2, so this shows the selection being returned to the
    // group whose edits were kept.
    EXPECT_EQ(m_tree->currentItem(), m_form->nodeOf(1, 1));
    EXPECT_EQ(table(), before);

    // Closing is refused the same way.
    m_prompt.answerMessage(PromptAnswer::Cancel);
    // close() returns false when the window refuses its close event.
    EXPECT_FALSE(m_form->close());
    EXPECT_TRUE(m_form->isVisible());

    m_prompt.answerMessage(PromptAnswer::No);
    click(1, 2);
    EXPECT_EQ(m_form->shownGroup()->second, 2);
    EXPECT_EQ(table(), before);

    // This edit is made in group 2 and saved by the click on group 3; the count then checks that
    // the row was written under the group being left, not the one being entered.
    m_grid->setCells(colTseisaku, 1, U("8888"));
    m_prompt.answerMessage(PromptAnswer::Yes);
    click(1, 3);
    EXPECT_EQ(count(U("WHERE category = 1 AND grp = 2 AND Tseisaku = 8888")), 1);
}

// Rows typed under the loaded ones have no id until they are saved. The test follows the stored
// count from 2 to 3 to 4 and checks that a saved row is not inserted again.
TEST_F(TfmirelonTest, TypedRowsCountAsChangesAndAreSavedOnce) {
    click(1, 5);  // two rows
    ASSERT_EQ(groupRows(1, 5), 2);
    // Rows 1 and 2 are loaded and row 3 stays blank, so saving must not stop at the first empty
    // row. After reloading, the gap is gone and this row appears as row 3.
    m_grid->setCells(colSize, 4, U("50t"));  // below a gap
    m_grid->setCells(colTseisaku, 4, U("100"));
    m_prompt.answerMessage(PromptAnswer::Yes);
    click(1, 6);
    EXPECT_TRUE(m_prompt.sawText(U("編集中のデータを保存しますか？")));
    EXPECT_EQ(groupRows(1, 5), 3);

    click(1, 5);
    EXPECT_EQ(m_grid->cells(colSize, 3), U("50t"));  // shown again, now with its id
    m_grid->setCells(colSize, 4, U("75t"));
    m_form->ActionDataSave();
    m_form->ActionDataSave();  // a second save inserts nothing again
    EXPECT_EQ(groupRows(1, 5), 4);
    EXPECT_FALSE(m_grid->cells(colId, 4).isEmpty());  // the new row shows its id
    // The question was already seen once in this test, so its text must be forgotten before
    // checking that it does not come again.
    m_prompt.clear();
    click(1, 6);  // nothing left to ask about
    EXPECT_FALSE(m_prompt.sawText(U("編集中のデータを保存しますか？")));
}

// Runs the same check for both ways of saving, by command and by leaving the group. The second way
// ends with group 3 shown, so the renamed node is then no longer the current one.
TEST_F(TfmirelonTest, TheTreeShowsAGroupsNewNameAsSoonAsItIsSaved) {
    const struct {
        const char* name;
        std::function<void()> save;
    } ways[] = {
        {"Ctrl+S 後の名称", [this] { m_form->ActionDataSave(); }},
        {"移る前に保存した名称", [this] {
             m_prompt.answerMessage(PromptAnswer::Yes);
             click(1, 3);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        click(1, 2);
        m_form->findChild<QLineEdit*>(U("categoryname"))->setText(U(way.name));
        way.save();
        // The name is stored on each row of a group, so the rows bearing the new name must be as
        // many as the group has.
        EXPECT_EQ(count(U("WHERE category = 1 AND grp = 2 AND namae = ?"), {U(way.name)}), groupRows(1, 2));
        EXPECT_EQ(m_form->nodeOf(1, 2)->text(0), U(way.name));
    }
}

// The trigger makes each UPDATE of dact fail, which stands for a database that cannot be written.
// The edits stay unsaved to the end, so closing the window relies on the No given in TearDown.
TEST_F(TfmirelonTest, AFailedSaveIsReportedAndTheEditsStay) {
    ASSERT_TRUE(DuctExec(m_db, U("CREATE TRIGGER refuse BEFORE UPDATE ON dact BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    click(1, 1);
    m_grid->setCells(colTseisaku, 1, U("9999"));
    m_form->ActionDataSave();
    EXPECT_TRUE(m_prompt.sawText(U("FALSE")));
    m_prompt.answerMessage(PromptAnswer::Yes);
    click(1, 2);  // the save fails again: the group stays
    EXPECT_EQ(m_form->shownGroup()->second, 1);
    EXPECT_EQ(m_grid->cells(colTseisaku, 1), U("9999"));
}

// Shift+Return takes the value of the current cell down the column and recalculates the rows it
// fills; plain Return only tidies the current cell.
TEST_F(TfmirelonTest, KeysRecalculateCopyDownAndNeverMakeASizeZero) {
    click(1, 1);
    m_grid->setFocus();
    m_grid->moveCurrent(colTseisaku, 2, false);
    m_grid->setCells(colTseisaku, 2, U("1,000"));
    QTest::keyClick(m_grid, Qt::Key_Return, Qt::ShiftModifier);
    // The comma is dropped from "1,000", and the copy reaches rows 2 to 5, the ones with a size.
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(m_grid->cells(colTseisaku, r), U("1000")) << r;
    EXPECT_EQ(m_grid->cells(colTseisaku, 6), QString());  // no size
    EXPECT_EQ(m_grid->cells(colGseisaku, 3), U("900"));   // GAVR 90, 有効桁1
    // Row 3 was filled by the copy, not typed, so its total of 6630 shows that copied rows are
    // recalculated too.
    EXPECT_EQ(m_grid->cells(colTtotal, 3), QString::number(1000 + 730 + 4900));

    m_grid->moveCurrent(colSize, 8, false);
    QTest::keyClick(m_grid, Qt::Key_Return);
    EXPECT_EQ(m_grid->cells(colSize, 8), QString());  // an empty size stays empty
    // An emptied amount becomes 0, unlike an emptied size: a 0 there would read as a size.
    m_grid->moveCurrent(colTsyoumou, 2, false);
    m_grid->setCells(colTsyoumou, 2, QString());
    QTest::keyClick(m_grid, Qt::Key_Return);
    EXPECT_EQ(m_grid->cells(colTsyoumou, 2), U("0"));
}

// Later groups are renumbered when one is deleted, so number 2 now means another group. The window
// must show no group at all, or the old rows would stand under a number that is no longer theirs.
TEST_F(TfmirelonTest, DeletingAGroupLeavesNoStaleRowsShown) {
    click(1, 2);
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->DeletePriceGroup();
    EXPECT_TRUE(m_prompt.sawText(U("選択中の部材[低圧ダクト(共板フランジ工法)]を削除しますか？\n")));
    EXPECT_EQ(groupRows(1, 2), 5);  // the former group 3 moved down
    EXPECT_FALSE(m_form->shownGroup().has_value());
    EXPECT_EQ(m_grid->cells(colId, 1), QString());
    EXPECT_EQ(m_form->panelText(0), QString());
    EXPECT_FALSE(action("ActionDataSave")->isEnabled());
    ASSERT_NE(m_tree->currentItem(), nullptr);
    EXPECT_EQ(m_tree->currentItem()->text(0), U("排煙ダクト(アングルフランジ工法)"));
}

// Moving group 1 to the place of group 3 turns the shown group 2 into group 1. Its number must
// change with it, as 2 now belongs to a different group.
TEST_F(TfmirelonTest, GroupsMoveWithinTheirCategoryAndTheShownGroupFollows) {
    click(4, 2);
    const QString name2 = m_form->nodeOf(4, 2)->text(0);
    m_form->MovePriceGroup(m_form->nodeOf(4, 1), m_form->nodeOf(4, 3));
    EXPECT_EQ(m_form->shownGroup()->second, 1);
    EXPECT_EQ(m_form->panelText(1), U("1"));
    EXPECT_EQ(m_form->nodeOf(4, 1)->text(0), name2);
    // The two nodes belong to categories 2 and 5, so this move is refused with a message.
    m_form->MovePriceGroup(m_form->nodeOf(2, 1), m_form->nodeOf(5, 1));
    EXPECT_TRUE(m_prompt.sawText(U("移動はカテゴリー内のみです。")));
}

// Group number 0 asks for the node of the category itself. The new group takes the next number, 2,
// and is selected in the tree without being shown in the grid.
TEST_F(TfmirelonTest, ANewGroupIsAddedToTheSelectedCategory) {
    m_tree->setCurrentItem(m_form->nodeOf(7, 0));
    m_form->NewPriceGroup();
    ASSERT_NE(m_form->nodeOf(7, 2), nullptr);
    EXPECT_EQ(m_form->nodeOf(7, 2)->text(0), U("新規登録"));
    EXPECT_EQ(m_tree->currentItem(), m_form->nodeOf(7, 2));
    EXPECT_FALSE(m_form->shownGroup().has_value());
}

// The first statement alone would empty the table, so an unchanged table shows that nothing of the
// file was carried out, not even the part before the refused statement.
TEST_F(TfmirelonTest, ARefusedBackupChangesNothingAndSaysWhichLine) {
    click(3, 1);
    const QString path = m_appData.path() + U("/bad.asql");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Delete from dact;\r\nDROP TABLE dact;\r\n");
    f.close();
    const QStringList before = table();
    m_prompt.answerFile(path);
    // The Yes is there so that a refusal comes from the content of the file and not from an
    // unanswered question.
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->ActionSqlgetAll();
    EXPECT_EQ(table(), before);
    bool reported = false;
    for (const QString& t : m_prompt.texts()) reported = reported || t.contains(U("1 行目"));
    EXPECT_TRUE(reported) << m_prompt.texts().join(U(" / ")).toStdString();
    EXPECT_EQ(m_form->shownGroup()->first, 3);
}

// The backup is taken before group 2 is deleted, so restoring it has to bring those rows back.
// Group 1 is shown first, to see that the window lets go of it afterwards.
TEST_F(TfmirelonTest, ARestoreReportsTheRowsRestoredAndReloads) {
    QString error;
    const auto lines = BuildBackupLines(m_db, BackupKind::Category, 3, &error);
    ASSERT_TRUE(lines.has_value());
    const QString path = m_appData.path() + U("/flex.psql");
    ASSERT_TRUE(WriteBackupFile(path, *lines, &error));
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM dact WHERE category = 3 AND grp = 2")));
    click(3, 1);
    m_prompt.answerFile(path);
    // Two answers are needed, in this order: Yes to the question before the restore and Ok to the
    // message with the count.
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_prompt.answerMessage(PromptAnswer::Ok);
    m_form->ActionSqlGetParts();
    EXPECT_TRUE(m_prompt.sawText(U("フレキ類\n実行してよろしいですか？")));
    // One line of the backup is not a row, so the reported count is one less than its lines.
    EXPECT_TRUE(m_prompt.sawText(QStringLiteral("%1件取り込みました。").arg(lines->size() - 1)));
    EXPECT_EQ(groupRows(3, 2), 6);
    EXPECT_FALSE(m_form->shownGroup().has_value());  // the shown ids were replaced
    EXPECT_NE(m_form->nodeOf(3, 2), nullptr);          // the tree is rebuilt
}

TEST_F(TfmirelonTest, ExcelOutputWritesTheWorkbookAndOpensIt) {
    QList<QUrl> opened;
    bool opens = true;
    // The replacement records each address instead of starting a program, and returns `opens`, so
    // the same function can later play a failed start.
    const auto old = platform::setShellOpener([&](const QUrl& url) {
        opened << url;
        return opens;
    });
    const QString caption = m_form->windowTitle();
    m_form->ActionExcelOut();
    EXPECT_EQ(m_form->windowTitle(), caption);
    ASSERT_EQ(opened.size(), 1);
    const QString book = m_form->lastWorkbook();
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(book));
    // The name is made of eight digits, a space and six digits.
    EXPECT_TRUE(QFileInfo(book).fileName().contains(QRegularExpression(U("^[0-9]{8} [0-9]{6}\\.xlsx$"))));
    EXPECT_TRUE(QFile::exists(m_appData.path() + U("/sorvane/estimate_tv7/temp/excelout.txt")));
    const auto sheets = ReadXlsxFile(book);
    ASSERT_TRUE(sheets.has_value());
    EXPECT_EQ(sheets->value(0).text(U("A2")), U("長方形(矩形)ダクト類"));

    opens = false;
    m_form->ActionExcelOut();
    // The workbook stays written; the message says where.
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    EXPECT_EQ(m_prompt.texts().last(), U("起動に失敗しました\r\nファイルの保存先: ") + m_form->lastWorkbook());
    EXPECT_TRUE(QFileInfo(m_form->lastWorkbook()).isFile());
    EXPECT_EQ(m_form->windowTitle(), caption);
    // The replacement refers to local variables of this test, so the former opener goes back
    // before they end.
    platform::setShellOpener(old);
}

}  // namespace

namespace {

// The main window (標準単価登録 starts "mirelon.exe") and the entry dialogs start the tool by that name from
// the program folder.
TEST(MirelonProgram, IsInTheProgramFolderUnderTheNameItsStartersUse) {
    // The macro is a string literal that the compiler joins with the name, so the path is fixed
    // when the test is built.
    const QFileInfo program(QStringLiteral(ESTIMATE_BIN_DIR "/mirelon"));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
}

}  // namespace

namespace {

// Has the temporary folder but no seed database in it, and so brings its own prompt.
class TfmirelonWithoutDatabaseTest : public testsupport::TempAppDataTest {
protected:
    testsupport::ScriptedPrompt m_prompt;
};

// The database is only ever opened, never created: a missing file is said once, and no empty file appears
// where the main program would copy the template.
TEST_F(TfmirelonWithoutDatabaseTest, SaysTheDatabaseIsMissingAndCreatesNone) {
    Tfmirelon form(U("0;1;2;3;4;5;"));
    form.show();
    EXPECT_TRUE(m_prompt.sawText(U("ダクト工事積算標準資料のデータベースが見つかりません。\r\n") + DuctDatabaseFilePath()));
    EXPECT_EQ(form.findChild<QTreeWidget*>(U("TreeView1"))->topLevelItemCount(), 0);
    // SQLite creates a missing file when opened with its default flags, so this fails if the
    // window opens the path that way.
    EXPECT_FALSE(QFile::exists(DuctDatabaseFilePath()));
}

}  // namespace
