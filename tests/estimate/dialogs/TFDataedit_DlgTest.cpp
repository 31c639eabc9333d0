/*
 * Runs the line entry dialog on item files written to a temporary folder and checks what it shows,
 * computes and sends. The status panels choose the sheet and row, so they are set before show(),
 * which loads that row. A transfer leaves through target.dataIn as one line of fields parted by
 * semicolons, and the tests read it from `sent`. Moving to the next row is reported through
 * target.cursorDown and counted in `downs`.
 */
#include "estimate/dialogs/TFDataedit_Dlg.h"

#include "common/Umodule_system.h"
#include "controls/TNumberEdit.h"
#include "estimate/dialogs/LineEntry.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class TFDataedit_DlgTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(DataFolderPath() + U("/conf")));
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        // Row numbers equal vector indexes: row 1 is items[1], and items[0] is only a filler. Row
        // 2 has another row type, so moving there must also change the look of the form.
        std::vector<TItemRecord> items(3);
        items[1].Name = U("白ガス管;25A");
        items[1].RowType = 10;
        items[1].NetQuantity = items[1].PresentQuantity = Money::fromInt(4);
        items[1].SortKey = Money::fromInt(11999);
        items[2].Name = U("銅管;15A");
        items[2].RowType = 53;
        ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), items));
        target.settings = [] {
            EstimateSettings s;
            s.GROUP_NAME = {U("A工事"), U("B工事"), U("C"), U("D"), U("E"), U("F")};
            s.KINGAKU_NAME = {U("御支給品"), U("別途工事"), U("撤去品"), U("既設")};
            return s;
        };
        // Collects the lines in order instead of changing a sheet, and returns true for each of
        // them.
        target.dataIn = [this](const QString& line) {
            sent << line;
            return true;
        };
        target.cursorDown = [this] { ++downs; };
    }
    // Returns null for an unknown name without reporting it, and the tests use the result
    // directly.
    template <class T> static T* child(QWidget& w, const char* name) { return w.findChild<T*>(QLatin1String(name)); }
    static void click(QWidget& w, const char* name) { child<QAbstractButton>(w, name)->click(); }
    testsupport::ScriptedPrompt prompt;
    LineEntryDialogTarget target;
    QStringList sent;
    int downs = 0;
};

TEST_F(TFDataedit_DlgTest, ShowsTheRowAndTransfersItWithContinuousEntry) {
    TFDataedit_Dlg dlg(target);
    // Panel 0 is the sheet, here the file ItemWorkPath(1), and panel 1 the row within it.
    dlg.setStatusPanelText(0, U("1"));
    dlg.setStatusPanelText(1, U("1"));
    dlg.show();
    EXPECT_EQ(child<QLineEdit>(dlg, "X_Appellation")->text(), U("白ガス管"));
    EXPECT_EQ(child<QLineEdit>(dlg, "X_Specificaion")->text(), U("25A"));
    EXPECT_EQ(child<QAbstractButton>(dlg, "kb2")->text(), U("B工事"));
    EXPECT_EQ(child<QComboBox>(dlg, "x_opt3")->itemText(0), U("御支給品"));
    EXPECT_TRUE(child<QWidget>(dlg, "GroupBox1")->property("title").toString().contains(U("A工事")));

    click(dlg, "kb2");
    ASSERT_EQ(sent.size(), 1);
    // Name, specification, both quantities of 4 and row type 10 come from the record. The stored
    // sort key 11999 goes out as 14999, so the chosen group button takes part in the line too.
    EXPECT_EQ(sent[0], U("WM_DATAWRITE;白ガス管;25A;;0;0;0;0;4;4;0;0;10;14999;;30000;0;1;0;0;;"));
    // 連続入力: the next row is loaded and the dialog stays.
    EXPECT_EQ(dlg.statusPanelText(1), U("2"));
    EXPECT_EQ(child<QLineEdit>(dlg, "X_Appellation")->text(), U("銅管"));
    // Row type 53 changes captions and disables the construction box, so these checks prove that
    // the form was set up again and not merely refilled.
    EXPECT_EQ(child<QLabel>(dlg, "Panel4")->text(), U("範　囲"));
    EXPECT_FALSE(child<QWidget>(dlg, "X_Construction")->isEnabled());
    EXPECT_EQ(child<QLabel>(dlg, "a1")->text(), U("単価掛率"));
    EXPECT_TRUE(dlg.isVisible());
}

// The 金額 boxes show a row's amounts as the sheet computed them (a rate row of an aggregation takes its quantity
// as a percentage of the price), and a product beyond the range of amounts as out of range, never a clamped
// figure.
TEST_F(TFDataedit_DlgTest, AmountsAreTheSheetsAndAProductBeyondTheRangeSaysSo) {
    std::vector<TItemRecord> items(2);
    items[1].Name = U("消耗品費;");
    items[1].RowType = 140;
    items[1].NetQuantity = Money::fromInt(3);
    items[1].PresentQuantity = Money::fromInt(5);
    items[1].NetPrice = Money::fromInt(99975);
    items[1].PresentPrice = Money::fromInt(100400);
    // The stored amount differs from any product the dialog could form: 3 percent of 99,975 is
    // 2,999.25, and 3 x 99,975 is 299,925. Showing 3,000 therefore proves that the figure was
    // taken from the record.
    items[1].NetAmount = Money::fromInt(3000);
    items[1].PresentAmount = Money::fromInt(5020);
    // Replaces the file from SetUp, and has to do so before the dialog loads the row.
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), items));
    TFDataedit_Dlg dlg(target);
    dlg.setStatusPanelText(0, U("1"));
    dlg.setStatusPanelText(1, U("1"));
    dlg.show();
    auto* net = child<TNumberEdit>(dlg, "netPrice");
    auto* gross = child<TNumberEdit>(dlg, "grossPrice");
    EXPECT_EQ(net->text(), U("3,000"));
    EXPECT_EQ(gross->text(), U("5,020"));

    // A changed factor shows quantity x unit price again.
    child<TNumberEdit>(dlg, "X_Net_Quantity")->setValue(2);
    // 2 x 99,975 = 199,950; the percentage reading is no longer used once a factor has been
    // edited.
    EXPECT_EQ(net->text(), U("199,950"));

    child<TNumberEdit>(dlg, "X_Net_Quantity")->setValue(999999999999.0L);
    // The product is near 10 to the power of 23. The box then stays empty and says so in its
    // placeholder, while the gross box, whose factors were not touched, shows no such text.
    child<TNumberEdit>(dlg, "X_Net_Price")->setValue(99999999999.0L);
    EXPECT_TRUE(net->text().isEmpty()) << net->text().toStdString();
    EXPECT_EQ(net->placeholderText(), AmountOutOfRangeText());
    EXPECT_TRUE(gross->placeholderText().isEmpty());
    child<TNumberEdit>(dlg, "X_Net_Price")->setValue(2);
    // 999,999,999,999 x 2 fits again, so the figure returns and the placeholder has to go.
    EXPECT_EQ(net->text(), U("1,999,999,999,998"));
    EXPECT_TRUE(net->placeholderText().isEmpty());
}

TEST_F(TFDataedit_DlgTest, APickedEntryComesBackOnEveryRowUntilTheDialogCloses) {
    TFDataedit_Dlg dlg(target);
    dlg.setStatusPanelText(0, U("1"));
    dlg.setStatusPanelText(1, U("1"));
    // Set before show() so that the picked entry covers the row's own name. It must do the same on
    // row 2, where the file says 銅管.
    dlg.setPrefill(U("[code];継手;20A;ケ;50;60;0;0;0;0;0;0;;"));
    dlg.show();
    EXPECT_EQ(child<QLineEdit>(dlg, "X_Appellation")->text(), U("継手"));
    click(dlg, "Button2");   // →
    EXPECT_EQ(dlg.statusPanelText(1), U("2"));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(child<QLineEdit>(dlg, "X_Appellation")->text(), U("継手"));
    click(dlg, "Button1");   // ←
    EXPECT_EQ(child<QLineEdit>(dlg, "X_Appellation")->text(), U("継手"));
    click(dlg, "Button4");   // キャンセル
    // Cancelling drops the picked entry, so it cannot turn up when the dialog is used next. Moving
    // between the rows has sent nothing either.
    EXPECT_TRUE(dlg.prefill().isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(TFDataedit_DlgTest, RefusalsKeepTheInputsAndSendNothing) {
    TFDataedit_Dlg dlg(target);
    dlg.setStatusPanelText(0, U("1"));
    dlg.setStatusPanelText(1, U("1"));
    dlg.show();
    // The semicolon parts the fields of the transferred line, so a remark containing one would
    // shift all fields after it.
    child<QLineEdit>(dlg, "X_Note")->setText(U("A;B"));
    click(dlg, "GradBtn1");
    EXPECT_TRUE(sent.isEmpty());
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_EQ(prompt.shown().back().title, U("ESTIMATE"));
    EXPECT_EQ(child<QLineEdit>(dlg, "X_Note")->text(), U("A;B"));
}

TEST_F(TFDataedit_DlgTest, EnterMovesThroughTheStopsAndTransfersAtTheLast) {
    TFDataedit_Dlg dlg(target);
    dlg.setStatusPanelText(0, U("1"));
    // Row 3 lies behind the last record of the file, so the test begins without stored inputs.
    dlg.setStatusPanelText(1, U("3"));
    // With continuous entry off the dialog closes after the transfer, which the visibility check
    // below relies on.
    child<QCheckBox>(dlg, "Renzoku")->setChecked(false);
    // Turns on two stops, the name and the net quantity. Return in the name only moves on, and
    // Return in the quantity, the last stop, transfers.
    for (const char* stop : {"SB1", "SB4"}) child<QCheckBox>(dlg, stop)->setChecked(true);
    dlg.show();
    auto* name = child<QLineEdit>(dlg, "X_Appellation");
    name->setText(U("ダクト"));
    QTest::keyClick(name, Qt::Key_Return);
    auto* quantity = child<QLineEdit>(dlg, "X_Net_Quantity");
    QTest::keyClicks(quantity, U("2"));
    QTest::keyClick(quantity, Qt::Key_Return);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(U("WM_DATAWRITE;ダクト;;;0;0;0;0;2;0;")));
    EXPECT_FALSE(dlg.isVisible());
    // Enter in the remarks never transfers.
    dlg.show();
    QTest::keyClick(child<QLineEdit>(dlg, "X_Note"), Qt::Key_Return);
    EXPECT_EQ(sent.size(), 1);
}

}  // namespace
