/*
 * Checks how the fields of a calculation line become a row type and a semicolon-separated line,
 * first through the free functions and then through the Tfcalctanka_Dlg window. The window tests
 * hand the dialog a CalcLineTarget whose callbacks record each line and the row it is meant for,
 * so the result can be read without a real sheet. openNew and openCorrection return only when the
 * window has closed, so the steps to run inside it are queued before the call. A recorded row of
 * nullopt marks a new line, a number marks the row to overwrite.
 */
#include "estimate/dialogs/CalcLine.h"
#include "estimate/dialogs/Tfcalctanka_Dlg.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "estimate/data/EstimateDatabase.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parseOr0(QString::fromUtf8(text)); }

// The group is added to the family unless allGroups is set: mode 1 has family 50, so group 3 gives
// 53 and all groups gives 50. Mode 4 ignores the group and takes its row type from the flag, here
// 1 to 20.
TEST(CalcLineRowType, IsTheFamilyPlusTheGroupOrTheFlagsRowType) {
    struct Case {
        int mode;
        bool allGroups;
        int group;
        int flag;
        qint32 rowType;
    };
    const Case kCases[] = {
        {1, true, 3, 0, 50}, {1, false, 3, 0, 53}, {2, false, 1, 0, 61},
        {3, true, 6, 0, 70}, {3, false, 6, 0, 76}, {4, false, 2, 1, 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.rowType);
        CalcLineValues v;
        v.allGroups = c.allGroups;
        v.group = c.group;
        v.flag = c.flag;
        EXPECT_EQ(CalcLineRowType(c.mode, v), c.rowType);
    }
    // The way back reads the last digit as the group. 70 yields nullopt and not group 0, because
    // it stands for all groups.
    EXPECT_EQ(CalcLineGroupOfRowType(53), 3);
    EXPECT_EQ(CalcLineGroupOfRowType(66), 6);
    EXPECT_EQ(CalcLineGroupOfRowType(70), std::nullopt);
}

TEST(CalcLineModes, PanelTwoGivesTheModeAndTheFamily) {
    EXPECT_EQ(CalcLineModeOfText(U("3")), 3);
    // Text that is no number or names no mode falls back to mode 1, so a blank panel still gives a
    // mode.
    for (const char* text : {"", "x", "9", "0"}) EXPECT_EQ(CalcLineModeOfText(U(text)), 1) << text;
    EXPECT_EQ(CalcLineModeOf(2).panel1, U("60"));
    EXPECT_EQ(CalcLineModeOf(4).heading, U("計算単価用の名称を通常使用"));
    EXPECT_EQ(CalcLineModeOfFamily(U("70")), 3);
}

TEST(BuildCalcLine, WritesTheRangeOrTheQuantitiesAndTheRounding) {
    CalcLineValues v;
    v.X_Appellation = U("雑材料");
    v.X_Specificaion = U("配管材の");
    v.X_Ci = U("式");
    v.COMMENTin = U("備考");
    v.X_Net_Price = M("5");
    v.X_Present_Price = M("7.5");
    v.X_Net_Quantity = M("6");
    v.X_Present_Quantity = M("11");
    v.X_Net_Number = M("2");
    v.X_Present_Number = M("3.5");
    v.br1 = 8;   // 有効3桁
    v.allGroups = false;
    v.group = 2;
    v.x_opt2 = 1;
    // Fields count from 1. A rate line puts the X_..._Quantity pair, 6 and 11, in fields 9 and 10,
    // the row type 50 + 2 in field 13 and br1 in field 17.
    EXPECT_EQ(BuildCalcLine(1, v, M("14999")),
              U("WM_CALCDATA;雑材料;配管材の;式;5;7.5;0;0;6;11;0;0;52;14999;備考;0;8;0;0;1;;;"));
    // The group and br1 stay as set above, so the second line also proves that mode 4 drops them:
    // field 13 is 20, and field 17 is 0 although br1 is 8. Fields 9 and 10 switch to the
    // X_..._Number pair.
    v.flag = 1;
    // A plain line carries its quantities and no labour factor.
    EXPECT_EQ(BuildCalcLine(4, v, M("11999")),
              U("WM_DATAWRITE;雑材料;配管材の;式;5;7.5;0;0;2;3.5;0;0;20;11999;備考;0;0;0;0;1;;;"));
}

TEST(CalcRateRefusal, RefusesRatesAboveFiveHundredInTheRateModes) {
    CalcLineValues v;
    v.X_Present_Price = M("600");
    EXPECT_EQ(CalcRateRefusal(1, v), U("%の値が大きすぎます。"));
    EXPECT_EQ(CalcRateRefusal(3, v), U("%の値が大きすぎます。"));
    // In mode 2 the field is an amount in yen, not a percentage, so 600 is an ordinary value.
    EXPECT_TRUE(CalcRateRefusal(2, v).isEmpty());
    // The limit itself passes; only values above 500 are refused.
    v.X_Present_Price = M("500");
    EXPECT_TRUE(CalcRateRefusal(1, v).isEmpty());
    // A semicolon inside a text would shift the fields after it in the built line, so the text is
    // refused.
    v.COMMENTin = U("a;b");
    EXPECT_FALSE(CalcLineTextRefusal(v).isEmpty());
}

// Gives a test its own estimate database and a recording target. dlg is declared last, so it is
// destroyed first, while the prompt, the path and the target still exist.
class TfcalctankaTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(DataFolderPath() + U("/conf")));
        db = m_appData.path() + U("/estimateTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(db));
        target.estimateDatabase = [this] { return db; };
        target.settings = [] {
            EstimateSettings s;
            s.GROUP_NAME = {U("A"), U("B"), U("C"), U("D"), U("E"), U("F")};
            return s;
        };
        // Both lists grow together, so written[i] and rows[i] belong to the same line. Returning
        // true reports the line as taken.
        target.writeLine = [this](const QString& line, std::optional<int> row) {
            written << line;
            rows.push_back(row);
            return true;
        };
    }
    // The lookup goes by object name and type and gives null when either does not match.
    template <class T> T* child(const char* name) { return dlg->findChild<T*>(QLatin1String(name)); }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }
    // The timer belongs to dlg, so the dialog must be created before this call. It fires once
    // openNew or openCorrection runs the event loop.
    void whenOpen(std::function<void()> inside) { QTimer::singleShot(0, dlg.get(), std::move(inside)); }
    testsupport::ScriptedPrompt prompt;
    QString db;
    CalcLineTarget target;
    QStringList written;
    std::vector<std::optional<int>> rows;
    std::unique_ptr<Tfcalctanka_Dlg> dlg;
};

TEST_F(TfcalctankaTest, ANewRateLineIsRefusedAbove500OnlyByTheTransferButton) {
    dlg = std::make_unique<Tfcalctanka_Dlg>(target);
    whenOpen([this] {
        EXPECT_EQ(child<QLabel>("Panel14")->text(), U("選択範囲に対して単価計算"));
        EXPECT_EQ(dlg->statusPanelText(1), U("50"));
        EXPECT_EQ(child<QLabel>("pne")->text(), U("掛率仕切(%)"));
        EXPECT_FALSE(child<QWidget>("GradBtn2")->isEnabled());   // no category yet
        child<QLineEdit>("X_Appellation")->setText(U("雑材料"));
        child<QLineEdit>("X_Net_Price")->setText(U("600"));
        // The refusal leaves the window open with its text, so the same 600 can then go out
        // through gb3, which skips the rate check.
        click("Button2");
        EXPECT_TRUE(written.isEmpty());
        EXPECT_TRUE(prompt.sawText(U("%の値が大きすぎます。")));
        click("gb3");
    });
    dlg->openNew(1, 6, 11);
    // One line in total, since the refused attempt recorded nothing. The range 6 to 11 given to
    // openNew arrives in fields 9 and 10.
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(GetDelimitedField(written[0], 9), U("6"));
    EXPECT_EQ(GetDelimitedField(written[0], 10), U("11"));
    EXPECT_EQ(GetDelimitedField(written[0], 13), U("50"));
    EXPECT_EQ(GetDelimitedField(written[0], 14), U("17999"));
    EXPECT_EQ(rows[0], std::nullopt);
    // Closing empties the editor.
    EXPECT_TRUE(child<QLineEdit>("X_Appellation")->text().isEmpty());
}

TEST_F(TfcalctankaTest, ACorrectionKeepsTheFamilyAndGroupAndOverwritesItsRow) {
    dlg = std::make_unique<Tfcalctanka_Dlg>(target);
    // Panel 2 is set to mode 1 while the correction works in mode 2, so a correction that
    // overwrote it would show at the end.
    dlg->setStatusPanelText(2, U("1"));
    CalcLineCorrection c;
    c.row = 9;
    // 63 splits into family 60, which is mode 2, and group 3; a single group means CheckBox1 opens
    // unchecked.
    c.rowType = 63;
    c.values.X_Appellation = U("労務");
    // 20000 is far above 500 but must pass Button2, because mode 2 has no rate limit.
    c.values.X_Net_Price = c.values.X_Present_Price = M("20000");
    c.values.X_Net_Quantity = M("1");
    c.values.X_Present_Quantity = M("8");
    c.values.br1 = 2;
    whenOpen([this] {
        EXPECT_EQ(dlg->statusPanelText(1), U("60"));
        EXPECT_EQ(child<QLabel>("pne")->text(), U("歩掛単価仕切(\\)"));
        EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked());
        click("Button2");
    });
    dlg->openCorrection(c);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(rows[0], 9);
    EXPECT_EQ(GetDelimitedField(written[0], 13), U("63"));
    EXPECT_EQ(GetDelimitedField(written[0], 17), U("2"));
    // The mode of the next new line is still the one the window wrote.
    EXPECT_EQ(dlg->statusPanelText(2), U("1"));
}

TEST_F(TfcalctankaTest, ThePlainModeSendsTheFlagsRowTypeAndTheQuantities) {
    dlg = std::make_unique<Tfcalctanka_Dlg>(target);
    whenOpen([this] {
        EXPECT_FALSE(child<QWidget>("br1")->isVisible());
        child<QLineEdit>("X_Appellation")->setText(U("運搬費"));
        child<QComboBox>("flag")->setCurrentIndex(1);
        child<QLineEdit>("X_Net_Number")->setText(U("2.5"));
        child<QLineEdit>("X_Present_Number")->setText(U("3"));
        click("Button2");
    });
    dlg->openNew(4, 1, 1);
    ASSERT_EQ(written.size(), 1);
    // Prices left untouched go out as 0, while empty texts stay empty between their semicolons.
    EXPECT_TRUE(written[0].startsWith(U("WM_DATAWRITE;運搬費;;;0;0;0;0;2.5;3;0;0;20;11999;")));
}

TEST_F(TfcalctankaTest, TheLibraryTakesNamesIntoCategoriesAndCorrectsTheEntryInHand) {
    dlg = std::make_unique<Tfcalctanka_Dlg>(target);
    whenOpen([this] {
        child<QLineEdit>("X_Appellation")->setText(U("雑材料"));
        child<QLineEdit>("X_Net_Price")->setText(U("5"));
        // The category is asked for in a prompt, so its answer has to be queued before the click.
        // The second save reuses the same category.
        prompt.answerInput(U("共通"));
        click("GradBtn1");
        child<QLineEdit>("X_Appellation")->setText(U("運搬費"));
        prompt.answerInput(U("共通"));
        click("GradBtn1");
        EXPECT_TRUE(child<QWidget>("GradBtn2")->isEnabled());
        auto* grid = child<QTableWidget>("StrColGrid1");
        EXPECT_EQ(grid->item(1, 1)->text(), U("運搬費"));
        grid->setCurrentCell(0, 1);
        // setCurrentCell does not emit cellClicked, so the click that loads the entry is raised by
        // hand.
        emit grid->cellClicked(0, 1);
        EXPECT_EQ(child<QLineEdit>("X_Appellation")->text(), U("雑材料"));
        child<QLineEdit>("X_Appellation")->setText(U("雑材料費"));
        // GradBtn2 must correct the entry loaded by the last click, not the selected row.
        // Following the selection would leave 雑材料/雑材料費 in the table instead of 雑材料費/運搬費.
        grid->setCurrentCell(1, 1);   // the selection moves on without a click
        prompt.answerInput(U("共通"));
        click("GradBtn2");
        click("Button3");
    });
    dlg->openNew(1, 1, 1);
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT GROUP_CONCAT(ITEMNAME, '/') FROM (SELECT ITEMNAME FROM tanka "
                                      "WHERE GROUPID = 20 ORDER BY ID)"), {}, 0),
              U("雑材料費/運搬費"));
    // Working on the library alone sends no line.
    EXPECT_TRUE(written.isEmpty());
}

}  // namespace
