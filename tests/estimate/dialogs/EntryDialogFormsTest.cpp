// The forms of the calculation settings, expense, pattern and statutory welfare dialogs on the offscreen
// platform: what their controls hand to the logic and to the window.
#ifdef ESTIMATE_TEST_WIDGETS
#include "FakeEntryWindow.h"

#include "estimate/dialogs/TFKEIHI_Dlg.h"
#include "estimate/dialogs/TFPlan_Dlg.h"
#include "estimate/dialogs/Tfhouteifukuri.h"
#include "estimate/dialogs/Tkeihiplan.h"

#include "common/ConfFile.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

// The parse result is unwrapped without a check, so pass only literals that are valid amounts.
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// Looks through the whole widget tree below parent for this type and object name. A miss is
// reported with the name but is not fatal, and null goes back to the caller. The tests dereference
// the result at once, so a renamed control shows up as this message followed by a crash.
template <class W>
W* child(QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// gtest builds a new fixture for each test, so the scripted answers, the recorded sheet lines and
// the window's settings start afresh and nothing carries over between tests.
class EntryDialogFormsTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override { QDir().mkpath(platform::dataFolder() + QStringLiteral("/data")); }
    testsupport::ScriptedPrompt prompt;
    FakeEntryWindow w;
};

// ---- 諸経費 ---------------------------------------------------------------------------------------------------------

TEST_F(EntryDialogFormsTest, ANameButtonARateButtonAndCalculateWriteTheSheetLine) {
    TFKEIHI_Dlg dlg(&w);
    dlg.show();
    EXPECT_EQ(child<QPushButton>(dlg, "Button1")->text(), U("計　算"));
    QTest::mouseClick(child<TGradBtn>(dlg, "kbutton_2"), Qt::LeftButton);
    QTest::mouseClick(child<TGradBtn>(dlg, "GradBtn6"), Qt::LeftButton);   // 7 %
    // GBOX is filled after the rate button is clicked, so the 8 in the expected line is the typed
    // value while the 7 before it comes from the button. Two different numbers show that the
    // fields are not mixed up.
    child<TNumberEdit>(dlg, "GBOX")->setText(QStringLiteral("8"));
    child<QRadioButton>(dlg, "cut_1")->setChecked(true);
    child<QPushButton>(dlg, "Button1")->click();
    EXPECT_EQ(w.lines, QStringList{U("WM_DATAWRITE;運搬交通費;;式;0;0;0;0;7;8;0;0;81;99993;;;;;1;")});
    // The dialog stays open for the next expense.
    EXPECT_TRUE(dlg.isVisible());
}

// The digit group has to follow the selection both ways, so the test goes back to the first kind
// as well. click() emits clicked() as well as toggled(), as a user's click does, whereas
// setChecked() would leave out clicked().
TEST_F(EntryDialogFormsTest, KindsThreeAndFourDisableTheDigitChoice) {
    TFKEIHI_Dlg dlg(&w);
    dlg.show();
    auto* cut = child<QGroupBox>(dlg, "cut");
    EXPECT_TRUE(cut->isEnabled());
    child<QRadioButton>(dlg, "target_2")->click();
    EXPECT_FALSE(cut->isEnabled());
    child<QRadioButton>(dlg, "target_1")->click();
    EXPECT_TRUE(cut->isEnabled());
}

TEST_F(EntryDialogFormsTest, OnTheBreakdownListThePatternTabIsHidden) {
    TFKEIHI_Dlg dlg(&w);
    // The panel text is set before show(), and the dialog is hidden before the text changes again.
    // The test therefore pins the tab's state as of each showing, not a reaction to a text
    // changing under an open dialog.
    dlg.setStatusPanelText(0, QStringLiteral("1"));
    dlg.show();
    auto* tabs = child<QTabWidget>(dlg, "PageControl1");
    EXPECT_FALSE(tabs->isTabVisible(1));
    dlg.hide();
    dlg.setStatusPanelText(0, QString());
    dlg.show();
    EXPECT_TRUE(tabs->isTabVisible(1));
}

TEST_F(EntryDialogFormsTest, RenamingAButtonRefusesASemicolonAndStoresTheTarget) {
    TFKEIHI_Dlg dlg(&w);
    dlg.show();
    child<QRadioButton>(dlg, "target_3")->click();
    // The answer is queued first because the name is asked for inside kbuttonRightClick(). The
    // index there counts from 0, so 4 is the button kbutton_5 and line [4] of the names file.
    prompt.answerInput(U("安全;費"));
    dlg.kbuttonRightClick(4);
    EXPECT_EQ(prompt.texts().last(), U("名称に\";\"は使用できません。"));
    EXPECT_EQ(child<TGradBtn>(dlg, "kbutton_5")->text(), U("諸 経 費"));

    prompt.answerInput(U("安全費"));
    dlg.kbuttonRightClick(4);
    EXPECT_EQ(prompt.texts().last(), U("計算対象:経費外抜(端数処理有)\r\nとして登録しました。"));
    // The stored line separates its fields with semicolons: name, then the 3 of target_3. A name
    // with its own semicolon would push the target out of its place, which is why the first answer
    // is refused and the caption stays as it was.
    EXPECT_EQ(platform::readLines(ExpenseNamesPath(platform::dataFolder()))[4], U("安全費;3;"));
}

// A folder standing where the file goes makes its write fail, whoever runs the test.
TEST_F(EntryDialogFormsTest, AnExpenseNameOrPatternThatCannotBeWrittenIsSaidAndNotTakenAsDone) {
    const QString names = ExpenseNamesPath(platform::dataFolder());
    ASSERT_TRUE(QDir().mkpath(names));
    TFKEIHI_Dlg dlg(&w);
    dlg.show();
    prompt.answerInput(U("安全費"));
    dlg.kbuttonRightClick(4);
    // All messages are searched, not just the last, so a success message followed by an error
    // would fail as well.
    for (const QString& text : prompt.texts()) EXPECT_FALSE(text.endsWith(U("として登録しました。")));
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_TRUE(prompt.texts().last().startsWith(U("経費名称を登録できませんでした。\r\n") + names))
        << prompt.texts().last().toStdString();

    const QString pattern = ExpensePatternPath(platform::dataFolder(), 4);
    ASSERT_TRUE(QDir().mkpath(pattern));
    Tkeihiplan editor;
    // Panel 1 carries the path of the pattern file, which is how the editor knows where to save.
    // It is set before the editor is shown.
    editor.setStatusPanelText(1, pattern);
    editor.show();
    child<QLineEdit>(editor, "A1")->setText(U("現場管理費"));
    child<TNumberEdit>(editor, "D1")->setText(QStringLiteral("3"));
    child<TNumberEdit>(editor, "E1")->setText(QStringLiteral("4"));
    child<QPushButton>(editor, "Button2")->click();
    EXPECT_TRUE(prompt.texts().last().startsWith(U("経費類パターンを保存できませんでした。\r\n") + pattern))
        << prompt.texts().last().toStdString();
    // Still open with what was typed, so it can be written once the way is clear.
    EXPECT_TRUE(editor.isVisible());
    // Rejected is also the value a QDialog starts with, so this only proves that accept() was not
    // reached. The visibility check above is what shows that the editor did not close.
    EXPECT_EQ(editor.result(), int(QDialog::Rejected));
    // With the folder gone the same path can become a file. The second click uses the values typed
    // before the failure, and nothing is entered again.
    ASSERT_TRUE(QDir(pattern).removeRecursively());
    child<QPushButton>(editor, "Button2")->click();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_TRUE(platform::readLines(pattern).value(0).startsWith(U("現場管理費;"))) << platform::readLines(pattern).value(0).toStdString();
}

TEST_F(EntryDialogFormsTest, ThePatternButtonsShowTheShortNamesAndRates) {
    // Pattern 2 is on disk before the dialog is built, so it is there whenever the captions are
    // read. Its first row gives the caption: the short name 管理 and the rate 3.5, the fifth field.
    // Pattern 1 has no file, and its button stays blank.
    ASSERT_TRUE(platform::writeLines(ExpensePatternPath(platform::dataFolder(), 2),
                                     {U("現場管理費;管理;％;3;3.5;81;"), U(";;式;;;81;")}));
    TFKEIHI_Dlg dlg(&w);
    dlg.show();
    EXPECT_EQ(child<TGradBtn>(dlg, "rkburron_2")->text(), U("管理(3.5%) "));
    EXPECT_EQ(child<TGradBtn>(dlg, "rkburron_1")->text(), QString());
    dlg.patternButtonClick(2, false);
    // The pattern file has two rows, the second without a name, and two lines reach the window.
    EXPECT_EQ(w.lines.size(), 2);
    EXPECT_FALSE(dlg.isVisible());   // closed after a pattern
}

// ---- 経費類パターン設定 ---------------------------------------------------------------------------------------------

TEST_F(EntryDialogFormsTest, ThePatternEditorStoresTenRowsWithDecimalRates) {
    const QString path = ExpensePatternPath(platform::dataFolder(), 3);
    {
        // The inner scope destroys this editor before the file is read, so the second editor can
        // get its values only from disk.
        Tkeihiplan editor;
        editor.setStatusPanelText(1, path);
        editor.show();
        child<QLineEdit>(editor, "A1")->setText(U("現場管理費"));
        child<QLineEdit>(editor, "B1")->setText(U("管理"));
        child<QComboBox>(editor, "C1")->setCurrentText(U("％"));
        // Index 2 of this box is stored as 83 in the last field, and the second editor has to turn
        // 83 back into index 2.
        child<QComboBox>(editor, "F1")->setCurrentIndex(2);
        child<TNumberEdit>(editor, "D1")->setText(QStringLiteral("2.5"));
        child<TNumberEdit>(editor, "E1")->setText(QStringLiteral("2.5"));
        child<QPushButton>(editor, "Button2")->click();
    }
    const QStringList lines = platform::readLines(path);
    // Ten rows are written although only the first was filled in.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], U("現場管理費;管理;％;2.5;2.5;83;"));
    Tkeihiplan again;
    again.setStatusPanelText(1, path);
    again.show();
    EXPECT_EQ(child<TNumberEdit>(again, "D1")->text(), QStringLiteral("2.5"));
    EXPECT_EQ(child<QComboBox>(again, "F1")->currentIndex(), 2);
}

// ---- 計算処理設定 ---------------------------------------------------------------------------------------------------

TEST_F(EntryDialogFormsTest, ThePlanDialogShowsTheSettingsAndDisablesTheOtherPage) {
    // The number in a button's name is the index of the digit choice, not the stored value: 10000
    // is choice 4, so bd1_4 is checked, and bd1_8 stores 8.
    w.ds.CalcSettings.TotalDigitMode = M("10000");
    TFPlan_Dlg dlg(&w);
    dlg.show();
    EXPECT_TRUE(child<QRadioButton>(dlg, "bd1_4")->isChecked());
    EXPECT_TRUE(child<QGroupBox>(dlg, "bd1")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(dlg, "aCalc_Opt3")->isEnabled());
    child<QRadioButton>(dlg, "bd1_8")->setChecked(true);   // 有効3桁
    child<QPushButton>(dlg, "Button1")->click();
    EXPECT_EQ(w.ds.CalcSettings.TotalDigitMode, M("8"));

    // The same dialog is shown again after the flag changes, so the enabled groups must be worked
    // out at each showing and not once in the constructor.
    w.breakdown = true;
    dlg.show();
    EXPECT_FALSE(child<QGroupBox>(dlg, "bd1")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(dlg, "ac1")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(dlg, "tax_opt_1")->isEnabled());
}

// ---- 法定福利費 -----------------------------------------------------------------------------------------------------

TEST_F(EntryDialogFormsTest, TheWelfareDialogSumsTheRatesGetsTheRatioAndStoresItsSettingsOnCancel) {
    QDir().mkpath(platform::dataFolder() + QStringLiteral("/conf"));
    // The present total includes the tax: 110000 - 10000 = 100000 without it. The ratio is taken
    // from that figure, 25000 / 100000 = 25 %; on the taxed total it would come to about 22.7.
    w.ds.EstimateLabourTotal = M("25000");
    w.ds.EstimatePresentTotal = M("110000");
    w.ds.EstimatePresentTax = M("10000");
    Tfhouteifukuri dlg(&w);
    dlg.show();
    EXPECT_EQ(dlg.statusPanelText(0), U("労務費:25000"));
    EXPECT_EQ(dlg.statusPanelText(1), U("税抜計:100000"));
    EXPECT_EQ(dlg.statusPanelText(2), U("消費税:10000"));
    child<TNumberEdit>(dlg, "itemValue1")->setText(QStringLiteral("5"));
    child<TNumberEdit>(dlg, "itemValue2")->setText(QStringLiteral("9.15"));
    // 5 + 9.15, summed as soon as the rates are entered, with no button pressed.
    EXPECT_EQ(child<QLabel>(dlg, "valuesum")->text(), QStringLiteral("14.15"));
    child<QPushButton>(dlg, "Button1")->click();   // 比率取得: 25000 / 100000
    EXPECT_EQ(child<TNumberEdit>(dlg, "fukuri1")->text(), QStringLiteral("25"));
    // Leaving by this button still stores the settings, both the ratio that was fetched and the
    // rates that were typed.
    child<QPushButton>(dlg, "Button4")->click();
    const QString conf = WelfareSettingsPath(platform::dataFolder());
    EXPECT_EQ(ReadLastConfValue(conf, QStringLiteral("[NAVR]")), QStringLiteral("25"));
    EXPECT_EQ(ReadLastConfValue(conf, QStringLiteral("[ITEMVALUE2]")), QStringLiteral("9.15"));
}

TEST_F(EntryDialogFormsTest, TheWelfareRowGoesToTheSheetAndTheDialogCloses) {
    Tfhouteifukuri dlg(&w);
    dlg.show();
    child<TNumberEdit>(dlg, "fukuri1")->setText(QStringLiteral("20"));
    child<TNumberEdit>(dlg, "itemValue1")->setText(QStringLiteral("15"));
    // setEditText() has an effect only on an editable combo box, so the row's name can be free
    // text as well as a listed entry.
    child<QComboBox>(dlg, "ComboBox1")->setEditText(U("法定福利費"));
    QTest::mouseClick(child<TGradBtn>(dlg, "GradBtn1"), Qt::LeftButton);
    // The name comes from the combo box, the 20 from fukuri1 and the 15 from itemValue1, the only
    // rate entered.
    EXPECT_EQ(w.lines, QStringList{U("WM_DATAWRITE;法定福利費;;式;0;0;0;100;20;15;0;0;97;99999;;;;;0;0;False;")});
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(EntryDialogFormsTest, WithoutRatesTheWelfareDialogWritesNothingAndStaysOpen) {
    Tfhouteifukuri dlg(&w);
    dlg.show();
    QTest::mouseClick(child<TGradBtn>(dlg, "GradBtn3"), Qt::LeftButton);
    // Comparing the whole list also proves that this one message is all that was said.
    EXPECT_EQ(prompt.texts(), QStringList{U("掛け率が入力されていません。")});
    EXPECT_TRUE(w.lines.isEmpty());
    EXPECT_TRUE(dlg.isVisible());
}

}  // namespace
#endif
