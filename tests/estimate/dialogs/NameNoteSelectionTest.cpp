/*
 * Covers picking a stored breakdown name or note and sending it to the estimate.
 * BuildSelectionLine turns the picked text and the choices into a ";"-separated line, and
 * NameNoteLibrary keeps both kinds of text in one database. The form joins the two and passes the
 * line to a callback of its NameNoteTarget. The form's fixture builds on the library's, so a test
 * can add entries directly and then pick them in the dialog.
 */
#include "estimate/dialogs/NameNoteSelection.h"
#include "estimate/dialogs/TfDATASELECT_Dlg.h"

#include "common/SqliteAccess.h"
#include "estimate/data/EstimateDatabase.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

TEST(BuildSelectionLine, FillsTheReplyFieldsOfEachMode) {
    struct Case {
        const char* name;
        SelectionMode mode;
        SelectionChoices choices;
        const char* line;
    };
    // The mode decides which choices count. A breakdown name takes the prefix, trimmed so that "
    // A. " joins on as "A.", and ignores unit and amount text. A note ignores the prefix; with a
    // quantity it has its unit and row type 15, without one an empty unit and row type 30, though
    // fields 9 and 10 hold 1 in both cases.
    const Case kCases[] = {
        {"breakdown name with a prefix, no blank between", SelectionMode::BreakdownName,
         {U(" A. "), true, U("式"), U("別途工事")}, "WM_KEITO;A.空調設備工事;;;;;;;0;0;;;0;99999;;30000;0;0;0;0;;"},
        {"note with a quantity of 1", SelectionMode::Note, {U("A."), true, U("式"), U("別途工事")},
         "WM_ITEMNOTE;空調設備工事;;式;;;;;1;1;;;15;99999;;30000;0;0;0;0;別途工事;"},
        {"note without quantity: no unit, row type 30", SelectionMode::Note, {QString(), false, U("式"), QString()},
         "WM_ITEMNOTE;空調設備工事;;;;;;;1;1;;;30;99999;;30000;0;0;0;0;;"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildSelectionLine(c.mode, U("空調設備工事"), c.choices), U(c.line));
    }
}

TEST(SelectionRefusal, RefusesASemicolonInAnyTextOfTheLine) {
    const SelectionChoices plain{U("A."), true, U("式"), U("別途工事")};
    EXPECT_TRUE(SelectionRefusal(U("空調"), plain).isEmpty());
    EXPECT_FALSE(SelectionRefusal(U("空;調"), plain).isEmpty());
    // SelectionRefusal is not told the mode, so a bad prefix is refused even for a note, which
    // would not use it.
    for (auto field : {&SelectionChoices::prefix, &SelectionChoices::unit, &SelectionChoices::amountText}) {
        SelectionChoices c = plain;
        c.*field = U("x;y");
        EXPECT_FALSE(SelectionRefusal(U("空調"), c).isEmpty());
    }
}

class NameNoteLibraryTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        db = m_appData.path() + U("/estimateTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(db));
        library.setDatabase(db);
    }
    QStringList names(SelectionMode mode) const {
        QStringList l;
        for (const LibraryEntry& e : library.entries(mode)) l << e.name;
        return l;
    }
    testsupport::ScriptedPrompt prompt;
    QString db;
    NameNoteLibrary library;
};

TEST_F(NameNoteLibraryTest, TheTwoLibrariesAreKeptApart) {
    ASSERT_TRUE(library.add(SelectionMode::BreakdownName, U("空調設備工事")));
    ASSERT_TRUE(library.add(SelectionMode::BreakdownName, U("換気設備\r\n工事")));
    ASSERT_TRUE(library.add(SelectionMode::Note, U("既設流用")));
    EXPECT_EQ(names(SelectionMode::BreakdownName), (QStringList{U("空調設備工事"), U("換気設備工事")}));
    EXPECT_EQ(names(SelectionMode::Note), QStringList{U("既設流用")});
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT GROUPID FROM tanka WHERE ITEMNAME = ?"), {U("既設流用")}, 0), U("40"));
    // Deleting a name of the breakdown library leaves the note library alone, even by the other's ID.
    const QString noteId = library.entries(SelectionMode::Note).front().id;
    // An ID from the other library counts as success but deletes nothing, so the return value does
    // not tell whether an entry was removed.
    EXPECT_TRUE(library.remove(SelectionMode::BreakdownName, noteId));
    EXPECT_EQ(names(SelectionMode::Note), QStringList{U("既設流用")});
    const QString nameId = library.entries(SelectionMode::BreakdownName).front().id;
    // rename takes no mode; the ID alone finds the entry.
    ASSERT_TRUE(library.rename(nameId, U("衛生設備工事")));
    EXPECT_EQ(names(SelectionMode::BreakdownName).first(), U("衛生設備工事"));
}

TEST_F(NameNoteLibraryTest, ANameWithASemicolonIsRefused) {
    EXPECT_FALSE(library.add(SelectionMode::Note, U("A;B")));
    ASSERT_TRUE(library.add(SelectionMode::Note, U("AB")));
    EXPECT_FALSE(library.rename(library.entries(SelectionMode::Note).front().id, U("A;B")));
    EXPECT_EQ(names(SelectionMode::Note), QStringList{U("AB")});
    ASSERT_EQ(prompt.shown().size(), 2u);
    EXPECT_EQ(prompt.shown()[0].text, U("名称に\";\"は使用できません。"));
}

// ---- the form ----

class TfDATASELECT_DlgTest : public NameNoteLibraryTest {
protected:
    void SetUp() override {
        NameNoteLibraryTest::SetUp();
        NameNoteTarget t;
        t.estimateDatabase = [this] { return db; };
        // The flag is read when the form asks, not when the target is built, so a test can switch
        // the view while the dialog is open. The prefixes added below record which callback a line
        // took.
        t.breakdownView = [this] { return breakdown; };
        t.noteOnSheet = [this](const QString& line) { sent << U("sheet:") + line; };
        t.noteOnBreakdown = [this](const QString& line) {
            sent << U("breakdown:") + line;
            return true;
        };
        t.name = [this](const QString& line) { sent << U("name:") + line; };
        t.selectedBreakdownName = [] { return U("次の行"); };
        dialog = std::make_unique<TfDATASELECT_Dlg>(t);
    }
    template <class T> T* child(const char* name) { return dialog->findChild<T*>(QLatin1String(name)); }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // openNames and openNotes return once the dialog is closed, so the clicks are queued
    // beforehand and run when its event loop starts. The steps must end with GradBtn8, which
    // closes the dialog; without it the test would hang.
    void whenOpen(std::function<void()> inside) { QTimer::singleShot(0, dialog.get(), std::move(inside)); }

    bool breakdown = false;
    QStringList sent;
    // Declared last, so the dialog is destroyed before the flag, the list and the database path
    // that its callbacks reach through this.
    std::unique_ptr<TfDATASELECT_Dlg> dialog;
};

TEST_F(TfDATASELECT_DlgTest, NamesAreSentOnePerPickUntilCancelled) {
    ASSERT_TRUE(library.add(SelectionMode::BreakdownName, U("空調設備工事")));
    ASSERT_TRUE(library.add(SelectionMode::BreakdownName, U("換気設備工事")));
    breakdown = true;
    whenOpen([&] {
        EXPECT_TRUE(child<QGroupBox>("GroupBox1")->isVisible());
        EXPECT_EQ(dialog->statusPanelText(3), U("30"));
        child<QComboBox>("ComboBox1")->setCurrentText(U("A."));
        // Row index 1 is the second entry added, 換気設備工事, and its line is sent once per click.
        child<QTableWidget>("StrColGrid1")->setCurrentCell(1, 2);
        click("GradBtn4");
        click("GradBtn4");   // the dialog stays open: the next row is named too
        EXPECT_EQ(dialog->statusPanelText(5), U("次の行"));
        click("GradBtn8");
    });
    dialog->openNames(U("今の名前"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].startsWith(U("name:WM_KEITO;A.換気設備工事;")));
}

TEST_F(TfDATASELECT_DlgTest, NotesGoToTheSheetOrTheBreakdownListAndAnEmptyLibraryPicksNothing) {
    whenOpen([&] {
        EXPECT_FALSE(child<QGroupBox>("GroupBox1")->isVisible());
        click("GradBtn4");   // no entry in the library: nothing
        click("GradBtn8");
    });
    dialog->openNotes(true);
    EXPECT_TRUE(sent.isEmpty());

    ASSERT_TRUE(library.add(SelectionMode::Note, U("既設流用")));
    whenOpen([&] {
        child<QComboBox>("Edata1")->setCurrentIndex(1);   // 数量なし
        click("GradBtn4");
        // Switched between two picks in one opening: the first note goes to the sheet, the second
        // to the breakdown list.
        breakdown = true;
        child<QComboBox>("Edata1")->setCurrentIndex(0);
        child<QComboBox>("x_opt3")->setCurrentText(U("御支給品"));
        click("GradBtn4");
        click("GradBtn8");
    });
    dialog->openNotes(true);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], U("sheet:WM_ITEMNOTE;既設流用;;;;;;;1;1;;;30;99999;;30000;0;0;0;0;別途工事;"));
    EXPECT_EQ(sent[1], U("breakdown:WM_ITEMNOTE;既設流用;;式;;;;;1;1;;;15;99999;;30000;0;0;0;0;御支給品;"));
    EXPECT_EQ(child<QComboBox>("x_opt3")->itemText(0), U("御支給品"));   // moved to the top of its list
}

TEST_F(TfDATASELECT_DlgTest, AHandTypedNameWithASemicolonIsRefusedAndACancelSendsNothing) {
    // The answers are used in order, one per click: the first is refused for its semicolon, the
    // second is a cancel, and the third is the one name sent.
    prompt.answerInput(U("A;B"));
    prompt.answerInput(std::nullopt);
    prompt.answerInput(U("手入力の名前"));
    whenOpen([&] {
        click("GradBtn1");
        click("GradBtn1");
        click("GradBtn1");
        click("GradBtn8");
    });
    dialog->openNames(U("提案"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(U("name:WM_KEITO;手入力の名前;")));
    EXPECT_TRUE(prompt.sawText(U("名称に\";\"は使用できません。")));
}

}  // namespace
