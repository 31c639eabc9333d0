// A new calculated line goes into a row of its own, inserted at the selection's bottom row, and is never taken
// into the range it calculates on; undo takes the whole entry back.
#include "FakeLineEntryTarget.h"

#include "estimate/dialogs/CalcLine.h"
#include "platform/Beep.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TItemRecord plainRow(const char* name) {
    TItemRecord r;
    r.Name = U(name) + QLatin1Char(';');
    r.RowType = 10;
    r.NetQuantity = r.PresentQuantity = Money::fromInt(1);
    r.NetPrice = r.PresentPrice = Money::fromInt(100);
    return r;
}

TItemRecord rangeRow(qint32 type, int first, int last) {
    TItemRecord r;
    r.Name = QStringLiteral("range;");
    r.RowType = type;
    r.NetQuantity = Money::fromInt(first);
    r.PresentQuantity = Money::fromInt(last);
    return r;
}

QString calcLine(int first, int last) {
    CalcLineValues v;
    v.X_Appellation = U("雑材料");
    v.X_Net_Price = v.X_Present_Price = Money::fromInt(5);
    v.X_Net_Quantity = Money::fromInt(first);
    v.X_Present_Quantity = Money::fromInt(last);
    return BuildCalcLine(1, v, Money::fromInt(11999));
}

class CalculatedLineInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1 A, 2 B, 3 C, 4 D, 5 range sum over 1..3, 6 range sum over 1..4, 7 E
        t.ds.Items.push_back(plainRow("A"));
        t.ds.Items.push_back(plainRow("B"));
        t.ds.Items.push_back(plainRow("C"));
        t.ds.Items.push_back(plainRow("D"));
        t.ds.Items.push_back(rangeRow(94, 1, 3));
        t.ds.Items.push_back(rangeRow(94, 1, 4));
        t.ds.Items.push_back(plainRow("E"));
        t.SAVERECORD(QStringLiteral("WRK"));
    }
    FakeLineEntryTarget t;
};

TEST_F(CalculatedLineInTest, InsertsARowAndLeavesTheRangeEndingAboveAsItWas) {
    t.top = t.bottom = 4;
    platform::resetBeepCount();
    ASSERT_TRUE(Data_in(t, calcLine(1, 3), 3, 1));
    ASSERT_EQ(t.rowCount(), 8);
    EXPECT_EQ(t.ds.Items[4].RowType, 50);
    EXPECT_EQ(t.ds.Items[4].NetQuantity, Money::fromInt(1));
    EXPECT_EQ(t.ds.Items[4].PresentQuantity, Money::fromInt(3));
    EXPECT_EQ(t.ds.Items[5].Name, U("D;"));
    // The range that ended on the row above does not take the new line in; the one that held row 4 follows it.
    EXPECT_EQ(t.ds.Items[6].PresentQuantity, Money::fromInt(3));
    EXPECT_EQ(t.ds.Items[7].NetQuantity, Money::fromInt(1));
    EXPECT_EQ(t.ds.Items[7].PresentQuantity, Money::fromInt(5));
    EXPECT_EQ(t.top, 5);
    EXPECT_EQ(platform::beepCount(), 0);
    // One undo takes back the insertion and the line together.
    t.undo();
    ASSERT_EQ(t.rowCount(), 7);
    EXPECT_EQ(t.ds.Items[4].Name, U("D;"));
    EXPECT_EQ(t.ds.Items[5].PresentQuantity, Money::fromInt(3));
}

TEST_F(CalculatedLineInTest, BeyondTheLastRowTheLineIsWrittenWhereTheCursorIs) {
    t.top = t.bottom = 9;
    ASSERT_TRUE(Data_in(t, calcLine(1, 7), 3, 1));
    ASSERT_EQ(t.rowCount(), 9);
    EXPECT_EQ(t.ds.Items[8], TItemRecord());
    EXPECT_EQ(t.ds.Items[9].RowType, 50);
}

TEST_F(CalculatedLineInTest, ACorrectionOverwritesItsRow) {
    t.top = t.bottom = 4;
    ASSERT_TRUE(Data_in(t, calcLine(1, 3), 3, 1));
    t.top = t.bottom = 4;
    QString corrected = calcLine(1, 3);
    corrected.replace(U("雑材料"), U("運搬費"));
    ASSERT_TRUE(Data_in(t, corrected, 1, 1));
    ASSERT_EQ(t.rowCount(), 8);
    EXPECT_EQ(t.ds.Items[4].Name, U("運搬費;"));
    EXPECT_EQ(t.ds.Items[5].Name, U("D;"));
}

}  // namespace
