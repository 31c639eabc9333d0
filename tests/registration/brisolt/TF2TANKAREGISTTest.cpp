// The outlet price tool's window offscreen: it shows the first item, saves edits to both files, deletes only
// on an explicit Yes and leaves the databases alone when a backup file is refused.

#include "registration/brisolt/TF2TANKAREGIST.h"

#include "controls/TStrColGrid.h"
#include "registration/brisolt/BrisoltTestSupport.h"
#include "support/TestPrinters.h"
#include "support/UnopenedWorkbook.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Beep.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

using namespace brisolt;
using platform::PromptAnswer;

// Gives each test a shown window over its own copies of both databases. Dialogs do not wait for a
// user: a test queues its answers in m_prompt before the action, and m_prompt keeps the texts that
// were shown.
class BrisoltForm : public brisolttest::SeededOutletDatabases {
protected:
    void SetUp() override {
        // The base has to run first, since it creates the files and sets the paths the form is
        // built with.
        SeededOutletDatabases::SetUp();
        m_form = std::make_unique<TF2TANKAREGIST>(QString(), m_db, m_copy);
        m_form->resize(1200, 800);
        m_form->show();
    }
    // Finds a control by its object name, so the tests depend on those names. A wrong name or type
    // gives nullptr.
    template <class T> T* child(const char* name) { return m_form->findChild<T*>(QString::fromLatin1(name)); }
    std::unique_ptr<TF2TANKAREGIST> m_form;
};

TEST_F(BrisoltForm, ShowsTheFirstItemAndSavesEditsToBothFiles) {
    auto* list = child<QListWidget>("CheckListBox1");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1:ユニバーサル吹出口 VHS"));
    EXPECT_EQ(child<QLineEdit>("goodsedit")->text(), QStringLiteral("ユニバーサル吹出口 VHS"));
    auto* grid = child<TStrColGrid>("StrColGrid2");
    const int n = m_form->item().matrix.count();
    ASSERT_GT(n, 1);
    // One more than the sizes, because column 0 holds the row headings. Size index i is therefore
    // grid column and row i + 1.
    EXPECT_EQ(grid->colCount(), n + 1);
    EXPECT_EQ(grid->cells(1, 0), QString::number(m_form->item().matrix.size(0)));

    // A price typed below the diagonal is the pair's price, with the rates of the item (45% / 60%, "1000",
    // 切り上げ) applied to its other sides.
    m_form->EnterCellText(1, 2, QStringLiteral("15800"));
    // The cell is given as column 1, row 2, which is the pair (0, 1). The gross side follows from
    // the item's rate: 15,800 × 60% = 9,480, raised to the next thousand.
    EXPECT_EQ(m_form->item().matrix.at(0, 1).TEIKA, Money::fromInt(15800));
    EXPECT_EQ(m_form->item().matrix.at(1, 0).GROSS, Money::fromInt(10000));  // 9480 → 10000
    // The mirrored cell has to be redrawn too, not only the one typed in.
    EXPECT_EQ(grid->cells(2, 1), QStringLiteral("15800"));
    // Taking a price moves the current cell one column to the right, from 1 to 2.
    EXPECT_EQ(grid->col(), 2);
    child<QLineEdit>("goodsedit")->setText(QStringLiteral("改名した吹出口"));
    m_form->ActionSaveDataExecute();
    EXPECT_TRUE(m_prompt.sawText(QStringLiteral("保存しました。")));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1:改名した吹出口"));
    for (const QString& db : {m_db, m_copy}) {
        // The store is given the same file twice, so each database is read by itself and the copy
        // cannot pass on the strength of the master.
        OutletStore store(db, db);
        EXPECT_EQ(store.loadItem(1, 1)->GOODS, QStringLiteral("改名した吹出口"));
        EXPECT_EQ(store.loadItem(1, 1)->matrix.at(0, 1).TEIKA, Money::fromInt(15800));
    }
    // Nothing unsaved is left, so changing category asks nothing.
    m_prompt.clear();
    // Tab index 2 is category 3, since categories count from 1.
    child<QTabBar>("TabControl2")->setCurrentIndex(2);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_EQ(child<QLineEdit>("goodsedit")->text(), QStringLiteral("角型風量調節ダンパー VD"));
}

TEST_F(BrisoltForm, EmptyItemShowsOneCellAndFailedSaveKeepsTheEdits) {
    // Only the price rows go. The name row stays, so item 2 can still be opened but has no sizes.
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("DELETE FROM vhsData WHERE category=1 AND grp=2")));
    // The argument is a row of the list, counted from 0, so row 1 opens item 2.
    m_form->CheckListBox1DblClick(1);
    EXPECT_EQ(m_form->item().matrix.count(), 0);
    EXPECT_EQ(child<TStrColGrid>("StrColGrid2")->colCount(), 1);
    m_form->resize(900, 700);  // lays the grid out again without sizes

    // Saving updates the name row, so this trigger makes the save fail from here on.
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON vhsName BEGIN "
                                              "SELECT RAISE(ABORT, 'refused'); END")));
    child<QLineEdit>("goodsedit")->setText(QStringLiteral("x"));
    m_form->ActionSaveDataExecute();
    EXPECT_FALSE(m_prompt.sawText(QStringLiteral("保存しました。")));
    // Still unsaved: the change question comes on the next item.
    m_prompt.clear();
    m_prompt.answerMessage(PromptAnswer::No);
    // Leaving the item asks about the edits, which the failed save must not have marked as saved.
    // The answer No lets them go.
    m_form->CheckListBox1DblClick(0);
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    // The number in brackets is the difference code, 6 for a changed name. The question uses the
    // name as typed, not as saved.
    EXPECT_TRUE(m_prompt.texts().first().startsWith(QStringLiteral("xのデータが変更されています。\n保存しますか?\n(6)")));
}

TEST_F(BrisoltForm, ClosingWithASaveThatFailsKeepsTheWindowAndTheEdits) {
    child<QLineEdit>("goodsedit")->setText(QStringLiteral("閉じる前の名前"));
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON vhsName BEGIN "
                                              "SELECT RAISE(ABORT, 'refused'); END")));
    m_prompt.answerMessage(PromptAnswer::Yes);
    // The user answered Yes, but the save fails. Closing now would lose the edits, so the close is
    // refused and the window stays.
    EXPECT_FALSE(m_form->close());
    EXPECT_TRUE(m_form->isVisible());
    EXPECT_EQ(child<QLineEdit>("goodsedit")->text(), QStringLiteral("閉じる前の名前"));

    // Once the save goes through, the close does too; answered No, the edits are let go.
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("DROP TRIGGER refuse")));
    m_prompt.answerMessage(PromptAnswer::Yes);
    EXPECT_TRUE(m_form->close());
    EXPECT_EQ(OutletStore(m_db, m_copy).loadItem(1, 1)->GOODS, QStringLiteral("閉じる前の名前"));
    // Closing only hides the form here, so the same one can be shown again for the answer No.
    m_form->show();
    child<QLineEdit>("goodsedit")->setText(QStringLiteral("捨てる名前"));
    m_prompt.answerMessage(PromptAnswer::No);
    EXPECT_TRUE(m_form->close());
}

// Each way of leaving the item asks first and is answered Yes. When that save fails the action
// must stop before it changes anything, or the edits would be lost or end up under another item's
// number.
TEST_F(BrisoltForm, ASaveThatFailsBeforeAnotherItemKeepsTheShownItemAndItsEdits) {
    auto* list = child<QListWidget>("CheckListBox1");
    auto* tabs = child<QTabBar>("TabControl2");
    child<QLineEdit>("goodsedit")->setText(QStringLiteral("保存できない名前"));
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON vhsName BEGIN "
                                              "SELECT RAISE(ABORT, 'refused'); END")));
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"another item", [&] { m_form->CheckListBox1DblClick(1); }},
        {"another category", [&] { tabs->setCurrentIndex(2); }},
        {"a new item", [&] { m_form->ActionGroupAddExecute(); }},
        {"moving down", [&] { list->setCurrentRow(0); m_form->ActionGroupMoveDownExecute(); }},
    };
    // Each step has to leave the form as it found it, so they can run one after another on the
    // same edits, with a fresh answer queued for each.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        m_prompt.answerMessage(PromptAnswer::Yes);
        step.act();
        // Clicking a tab moves the bar before the save is tried, so the bar has to be set back to
        // the category still shown.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(m_form->itemNumber(), 1);
        EXPECT_EQ(child<QLineEdit>("goodsedit")->text(), QStringLiteral("保存できない名前"));
        EXPECT_EQ(list->count(), 3);
        // The list shows the saved name. The edit field alone holds the new one, since it never
        // reached the database.
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("1:ユニバーサル吹出口 VHS"));
    }
    // Once the save goes through, the next item is shown.
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("DROP TRIGGER refuse")));
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->CheckListBox1DblClick(1);
    EXPECT_EQ(m_form->itemNumber(), 2);
    EXPECT_EQ(OutletStore(m_db, m_copy).loadItem(1, 1)->GOODS, QStringLiteral("保存できない名前"));
}

TEST_F(BrisoltForm, DeleteOnlyOnAnExplicitYes) {
    auto* list = child<QListWidget>("CheckListBox1");
    list->setCurrentRow(1);
    // Cancel and a question left unanswered both count as no; only Yes may delete.
    m_prompt.answerMessage(PromptAnswer::Cancel);
    m_form->ActionGroupDeleteExecute();
    EXPECT_EQ(list->count(), 3);
    // The row is chosen again before each try, so the command always has item 2 as its target.
    list->setCurrentRow(1);
    m_form->ActionGroupDeleteExecute();  // nobody answered
    EXPECT_EQ(list->count(), 3);
    list->setCurrentRow(1);
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->ActionGroupDeleteExecute();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("2:線状吹出口 2スロット"));
    // The item that took over the deleted number is shown, so the number, the edit fields and the
    // selected data still agree.
    EXPECT_EQ(m_form->itemNumber(), 2);
    EXPECT_EQ(child<QLineEdit>("goodsedit")->text(), QStringLiteral("線状吹出口 2スロット"));
}

TEST_F(BrisoltForm, ASaveInACategoryEmptiedByDeletesIsNoSuccess) {
    auto* list = child<QListWidget>("CheckListBox1");
    // The copy is made before the category changes, because the emptied category will have no
    // prices of its own to paste.
    m_form->CopyAllExecute();  // the prices of the first outlet
    child<QTabBar>("TabControl2")->setCurrentIndex(3);  // ガラリ, two items
    // Each delete asks once, so each needs its own answer.
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->ActionGroupDeleteExecute();
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->ActionGroupDeleteExecute();
    ASSERT_EQ(list->count(), 0);
    const QStringList before = allRows(m_db);

    // The blank item shown takes a name and those prices, then is saved.
    m_form->PasteAllExecute();
    ASSERT_GT(m_form->item().matrix.count(), 0);
    child<QLineEdit>("goodsedit")->setText(QStringLiteral("外壁ガラリ 新"));
    m_prompt.clear();
    m_form->ActionSaveDataExecute();
    // In SQL an UPDATE that meets no row is not an error. The save has to notice that the item
    // does not exist and report failure instead of success.
    EXPECT_FALSE(m_prompt.sawText(QStringLiteral("保存しました。")));
    EXPECT_TRUE(m_prompt.sawText(QStringLiteral("ERROR")));
    EXPECT_EQ(allRows(m_db), before);
    // Price rows written for an item without a name row would belong to nothing, so none may be
    // left behind.
    EXPECT_EQ(DuctQuery(m_db, QStringLiteral("SELECT count(*) FROM vhsData WHERE category = 4")).text(0, 0), QStringLiteral("0"));
}

TEST_F(BrisoltForm, NewItemIsNamedAndMovesDown) {
    auto* list = child<QListWidget>("CheckListBox1");
    m_form->ActionGroupAddExecute();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("4:新規データ"));
    // A new item starts with the 24 default sizes, not with an empty grid.
    EXPECT_EQ(m_form->item().matrix.count(), 24);
    list->setCurrentRow(3);
    m_form->ActionGroupMoveDownExecute();  // the last does not move
    EXPECT_EQ(list->item(3)->text(), QStringLiteral("4:新規データ"));
    list->setCurrentRow(3);
    // Items 3 and 4 change places and are renumbered. The selection follows the moved item to row
    // 2, so the command can be repeated.
    m_form->ActionGroupMoveUpExecute();
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("3:新規データ"));
    EXPECT_EQ(list->currentRow(), 2);
}

TEST_F(BrisoltForm, RefusedBackupLeavesBothDatabasesAlone) {
    const QStringList before = allRows(m_db);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.vsql"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two acceptable deletes come before a line that is not allowed. Were the lines run as they
    // are read, both tables would be empty by the time the third is refused.
    f.write("Delete from vhsName;\r\nDelete from vhsData;\r\nDROP TABLE dact;\r\n");
    f.close();
    m_prompt.answerFile(path);
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->ActionSqlImportExecute();
    EXPECT_FALSE(m_prompt.sawText(QStringLiteral("3件取り込みました。")));
    EXPECT_EQ(allRows(m_db), before);
    EXPECT_EQ(allRows(m_copy), before);
    EXPECT_EQ(child<QListWidget>("CheckListBox1")->count(), 3);

    // A backup written by the tool comes back whole, and the list is shown again from it.
    const QString good = dir.filePath(QStringLiteral("good"));
    m_prompt.answerFile(good);
    m_form->ActionSqlOutExecute();
    EXPECT_TRUE(QFile::exists(good + QStringLiteral(".vsql")));
    // Only the master loses a name row, so the restore has something to bring back.
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("DELETE FROM vhsName WHERE category=1 AND grp=3")));
    // The import is given the name without its ending, just as the export was, and has to find the
    // file with ".vsql" added.
    m_prompt.answerFile(good);
    m_prompt.answerMessage(PromptAnswer::Yes);
    m_form->ActionSqlImportExecute();
    EXPECT_EQ(allRows(m_db), before);
    EXPECT_EQ(child<QListWidget>("CheckListBox1")->count(), 3);
}

TEST_F(BrisoltForm, ABackupThatWouldComeBackWrongIsNotWritten) {
    // A name with a character the CP932 file cannot hold would be restored as "?".
    child<QLineEdit>("goodsedit")->setText(QStringLiteral("吹出口 \U00020BB7"));
    // The database takes the name; the refusal comes only when the backup is written.
    m_form->ActionSaveDataExecute();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("all"));
    m_prompt.clear();
    m_prompt.answerFile(path);
    m_form->ActionSqlOutExecute();
    // No file may be left, not even a partial one, since it could later be taken for a complete
    // backup.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".vsql")));
    EXPECT_FALSE(m_prompt.sawText(QStringLiteral("出力しました。")));
    const QStringList shown = m_prompt.texts();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("改行または保存できない文字を含む値があるため出力できません: "));
    })) << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(BrisoltForm, SizeCommandsRefuseDuplicatesAndUndoRestores) {
    auto* grid = child<TStrColGrid>("StrColGrid2");
    const OutletMatrix loaded = m_form->item().matrix;
    ASSERT_GE(loaded.count(), 3);
    // The current column decides where a size goes: from column 1 the new size has to fit between
    // 150 and 200, so 175 is taken.
    grid->moveCurrent(1, 1, false);
    const struct {
        const char* typed;
        const char* message;  // nullptr: taken
    } cases[] = {
        {"abc", "数値ではありません"},
        {"-50", "サイズは1以上の整数で入力してください"},  // below column 2's size, but no size
        {"150", "値が適切ではありません"},  // the size of column 1 itself
        {"200", "値が適切ではありません"},  // the size of column 2
        {"175", nullptr},
    };
    for (const auto& c : cases) {
        m_prompt.clear();
        m_prompt.answerInput(QString::fromLatin1(c.typed));
        m_form->InsertSizeExecute();
        if (c.message) {
            EXPECT_TRUE(m_prompt.sawText(QString::fromUtf8(c.message))) << c.typed;
            // A refused size must leave both the sizes and the prices as they were loaded.
            EXPECT_EQ(m_form->item().matrix, loaded) << c.typed;
        }
    }
    ASSERT_EQ(m_form->item().matrix.count(), loaded.count() + 1);
    // 175 stands at index 1, which the grid shows in column 2 because of its heading column.
    EXPECT_EQ(m_form->item().matrix.size(1), 175);
    EXPECT_EQ(grid->cells(2, 0), QStringLiteral("175"));

    // A changed size that another column has is refused.
    grid->moveCurrent(1, 1, false);
    m_prompt.clear();
    m_prompt.answerInput(QStringLiteral("175"));
    m_form->ChangeSizeExecute();
    EXPECT_TRUE(m_prompt.sawText(QStringLiteral("同じサイズが存在します")));
    m_prompt.clear();
    m_prompt.answerInput(QStringLiteral("-175"));
    const OutletMatrix before = m_form->item().matrix;
    m_form->ChangeSizeExecute();
    EXPECT_TRUE(m_prompt.sawText(QStringLiteral("サイズは1以上の整数で入力してください")));
    EXPECT_EQ(m_form->item().matrix, before);

    // One undo leads back to the loaded sizes, past the insert; the two refused changes do not
    // stand in between.
    m_form->ActionUndoExecute();
    EXPECT_EQ(m_form->item().matrix, loaded);
    // The grid has to drop the extra column as well, not only the matrix behind it.
    EXPECT_EQ(grid->colCount(), loaded.count() + 1);
}

TEST_F(BrisoltForm, AnExcelOutputThatNothingOpensSaysSoAndWhereTheWorkbookIsKept) {
    auto* list = child<QListWidget>("CheckListBox1");
    ASSERT_GT(list->count(), 0);
    // The export works on the ticked items of the list, so one has to be ticked before the action
    // runs.
    list->item(0)->setCheckState(Qt::Checked);
    testsupport::ExpectUnopenedWorkbookSaid(m_prompt, [&] { m_form->ActionExcelOutExecute(); });
}

TEST_F(BrisoltForm, GridKeysEditTakeOrBeepByTheirRules) {
    auto* grid = child<TStrColGrid>("StrColGrid2");
    grid->setFocus();
    // Column 1, row 2 is the pair (0, 1). The key that opens the editor counts as its first
    // character, so 1 followed by 5800 gives 15800.
    grid->moveCurrent(1, 2, false);
    // The beep count is shared by the process, so it starts from zero here.
    platform::resetBeepCount();
    // A digit opens the cell editor with itself; Enter in the editor takes the price and moves right.
    QTest::keyClick(grid, Qt::Key_1);
    ASSERT_TRUE(grid->editorMode());
    QTest::keyClicks(grid->inplaceEditor(), QStringLiteral("5800"));
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(m_form->item().matrix.at(0, 1).TEIKA, Money::fromInt(15800));
    EXPECT_EQ(grid->col(), 2);
    EXPECT_EQ(platform::beepCount(), 0);

    // Any other key closes the editor with a beep and still takes what was typed; the letter is not typed.
    grid->moveCurrent(1, 3, false);
    QTest::keyClick(grid, Qt::Key_7);
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_A);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(platform::beepCount(), 1);
    // The 7 was taken when the editor closed, for column 1, row 3, which is the pair (0, 2). The
    // rejected letter did not change it.
    EXPECT_EQ(m_form->item().matrix.at(0, 2).TEIKA, Money::fromInt(7));
    EXPECT_EQ(grid->cells(1, 3), QStringLiteral("7"));

    // Arrows with no editor open only move.
    const OutletMatrix before = m_form->item().matrix;
    grid->moveCurrent(2, 3, false);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(m_form->item().matrix, before);
    // Still the one beep from the letter: moving with an arrow is no mistake and makes no sound.
    EXPECT_EQ(platform::beepCount(), 1);
}

TEST_F(BrisoltForm, TheLogoOpensAndClosesTheSideMenu) {
    auto* side = child<QWidget>("SplitView1");
    ASSERT_NE(side, nullptr);
    ASSERT_TRUE(side->isVisible());
    // The same click closes an open menu and opens a closed one, so two clicks bring back the
    // starting state.
    QTest::mouseClick(child<QWidget>("Logo"), Qt::LeftButton);
    EXPECT_FALSE(side->isVisible());
    QTest::mouseClick(child<QWidget>("Logo"), Qt::LeftButton);
    EXPECT_TRUE(side->isVisible());
    auto* help = child<QAction>("ActionHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
}
