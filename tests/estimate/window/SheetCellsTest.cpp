/*
 * Checks the texts, colours and alignment that the detail sheet and the breakdown list show for
 * their stored records. BuildDetailRowTexts gives the texts of one row, while DetailCell and
 * BreakdownCell are asked by row and column, with row 0 for the headings. Entry 0 of both record
 * lists is a placeholder, so a row number is also the index of its record. What a detail row shows
 * depends on its RowType and on the view's switches for the net side, ancillary prices and ten or
 * nine columns.
 */
#include "estimate/window/SheetCells.h"

#include "estimate/data/EstimateDataSet.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parseOr0(QString::fromLatin1(text)); }

class SheetCellsTest : public ::testing::Test {
protected:
    // One row on the current sheet, returned as row 1.
    TItemRecord& addRow(qint32 rowType) {
        // Net and submitted figures differ throughout (price 800 and 1000, amount 1600 and 3000),
        // so a text taken from the wrong side is noticed. The name holds two parts: the one before
        // ";" is shown as the name, the one after it as the specification.
        TItemRecord r;
        r.RowType = rowType;
        r.Name = U("ダクト;φ150");
        r.Unit = U("m");
        r.NetQuantity = M("2");
        r.PresentQuantity = M("3");
        r.NetPrice = M("800");
        r.PresentPrice = M("1000");
        r.NetAmount = M("1600");
        r.PresentAmount = M("3000");
        r.NetAdditional = M("50");
        r.PresentAdditional = M("70");
        r.Opt3 = U("一式");
        r.Note = U("天井内");
        ds.Items.push_back(r);
        // The reference points into the vector, so it is good until the next row is added or the
        // list is resized.
        return ds.Items.back();
    }
    EstimateDataSet ds;
    SheetViewState view;   // ten columns, submitted side
};

TEST(GroupLetterTest, BoundsAndLowerCaseForRowsOutsideExpenses) {
    // Upper bounds belong to the lower group: 12000 is still A and 12001 is B, 27000 is F and
    // 27001 is "+". A negative key also gives "+". The fraction is cut before comparing, so
    // 12000.9 stays A. Row types 12 and 22 turn the letter to lower case, while "+" stays as it
    // is.
    struct Case { const char* key; qint32 type; const char* letter; } cases[] = {
        {"0", 10, "A"}, {"11999", 10, "A"}, {"12000", 10, "A"}, {"12001", 10, "B"}, {"14999", 10, "B"},
        {"15001", 20, "C"}, {"18001", 20, "D"}, {"21001", 10, "E"}, {"26999", 10, "F"}, {"27000", 10, "F"},
        {"27001", 10, "+"}, {"-1", 10, "+"}, {"14999", 12, "b"}, {"100", 22, "a"}, {"30000", 12, "+"},
        {"12000.9", 10, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GroupLetter(M(c.key), c.type), U(c.letter));
    }
}

TEST(DigitModeNoteTest, ChoicesAndOthers) {
    // Low modes are powers of ten, from 1 for mode 0 to 1000000 for mode 6; modes 8 and 9 name a
    // count of digits instead. 9.7 counts as 9, so the fraction is cut, since rounding up to 10
    // would give no note.
    EXPECT_EQ(DigitModeNote(M("0")), U("※有効桁1"));
    EXPECT_EQ(DigitModeNote(M("6")), U("※有効桁1000000"));
    EXPECT_EQ(DigitModeNote(M("8")), U("※有効3桁"));
    EXPECT_EQ(DigitModeNote(M("9.7")), U("※有効4桁"));
    EXPECT_EQ(DigitModeNote(M("10")), QString());
    EXPECT_EQ(DigitModeNote(M("-1")), QString());
}

TEST_F(SheetCellsTest, TextsPerRowType) {
    // Several types fill a column from another field. Type 40 shows the price 1000 in the quantity
    // column, 50, 53 and 72 show it there as a percentage, and 60 and 66 show the additional price
    // 70 as 70.0. In 53, 66 and 72 the last digit picks the group letter, 3 for C, 6 for F and 2
    // for B, and a 0 as in 50 and 60 means all groups. Types 11 and 21 put the reduction mark
    // before price and amount.
    struct Case {
        qint32 type;
        const char* quantity;
        const char* price;
        const char* amount;
        const char* labour;
        const char* group;
    } cases[] = {
        {10, "3", "1,000", "3,000", "", "A"},
        {12, "3", "1,000", "3,000", "", "a"},
        {11, "3", "△1,000", "△3,000", "", "A"},
        {15, "3", "", "一式", "", "A"},
        {118, "3", "", "一式", "", "A"},
        {20, "3.0", "1,000", "3,000", "", "A"},
        {21, "3.0", "△1,000", "△3,000", "", "A"},
        {125, "3.0", "", "一式", "", "A"},
        {30, "", "", "一式", "", "A"},
        {40, "1,000", "", "3,000", "", "A"},
        {50, "1,000%", "", "3,000", "全単価", "A"},
        {53, "1,000%", "", "3,000", "C単価", "A"},
        {60, "70.0", "1,000", "3,000", "全歩掛", "A"},
        {66, "70.0", "1,000", "3,000", "F歩掛", "A"},
        {72, "1,000%", "", "3,000", "B付帯", "A"},
        {81, "3.0", "", "3,000", "経費内", "A"},
        {84, "3.0", "", "3,000", "経費抜", "A"},
        {90, "3", "", "3,000", "", "税"},
        {93, "", "", "3,000", "", "A"},
        {95, "", "", "3,000", "", "="},
        {97, "1", "", "3,000", "", "福利"},
        {99, "", "", "9,999", "", "\\"},
        {110, "3", "1,000", "3,000", "", "A"},
        {160, "3", "1,000", "3,000", "", "拾"},
        {145, "3.0", "1,000", "3,000", "", "拾"},
        {7, "", "", "", "", "A"},
    };
    // Differs from the row's own 3000, which proves that type 99 takes its amount from the sheet
    // total and not from the record.
    ds.SheetPresentTotal = M("9999");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Keeps the placeholder and drops the row of the previous case, so the new row is row 1
        // again.
        ds.Items.resize(1);
        addRow(c.type);
        const DetailRowTexts t = BuildDetailRowTexts(ds, 1, view, U("△"));
        // Trimmed because the quantity may carry blanks around the number; those are not part of
        // this check.
        EXPECT_EQ(t.quantity.trimmed(), U(c.quantity));
        EXPECT_EQ(t.price, U(c.price));
        EXPECT_EQ(t.amount, U(c.amount));
        EXPECT_EQ(t.labour, U(c.labour));
        EXPECT_EQ(t.group, U(c.group));
        EXPECT_EQ(t.name, U("ダクト"));
        EXPECT_EQ(t.remarks, U("天井内"));
    }
}

TEST_F(SheetCellsTest, RangeRowsShowTheirRangeAndDigitNote) {
    TItemRecord& r = addRow(50);
    // On a range row this field holds the digit mode, here 8 for three digits. The net quantity is
    // the lower end of the range and the submitted quantity the upper end, hence [3～10].
    r.Construction = M("8");
    r.NetQuantity = M("3");
    r.PresentQuantity = M("10");
    const DetailRowTexts t = BuildDetailRowTexts(ds, 1, view, U("△"));
    EXPECT_EQ(t.spec, U("φ150 [3～10]※有効3桁"));
    EXPECT_EQ(t.labour, U("全単価"));

    // Type 93 keeps the range but shows neither the digit note nor the unit.
    ds.Items[1].RowType = 93;
    const DetailRowTexts hidden = BuildDetailRowTexts(ds, 1, view, U("△"));
    EXPECT_EQ(hidden.spec, U("φ150 [3～10]"));
    EXPECT_EQ(hidden.unit, QString());
}

TEST_F(SheetCellsTest, SideAncillaryAndZeroAmount) {
    addRow(10);
    view.netSide = true;
    DetailRowTexts t = BuildDetailRowTexts(ds, 1, view, QString());
    EXPECT_EQ(t.price, U("800"));
    EXPECT_EQ(t.amount, U("1,600"));

    view.ancillary = true;   // net ancillary price 50 x net quantity 2
    t = BuildDetailRowTexts(ds, 1, view, QString());
    EXPECT_EQ(t.price, U("50"));
    EXPECT_EQ(t.amount, U("100"));

    // A zero amount is left empty, and a positive normal amount then shows in the price column.
    ds.Items[1].NetAdditional = Money();
    t = BuildDetailRowTexts(ds, 1, view, QString());
    EXPECT_EQ(t.amount, QString());
    // 1,600 is the row's NetAmount, since the view is still on the net side.
    EXPECT_EQ(t.price, U("1,600"));
}

TEST_F(SheetCellsTest, LabourCostRowsAreMaroonWithTheirMarkAndLetterColourInNineColumns) {
    TItemRecord& r = addRow(10);
    // Opt2 of 1 makes this a labour cost row. The sort key 11999 falls in group A, so the mark and
    // the letter join to 労A.
    r.Opt2 = M("1");
    r.SortKey = M("11999");
    const CellText ten = DetailCell(ds, 1, 4, view, QString());
    EXPECT_EQ(ten.text, U("労A"));
    EXPECT_EQ(ten.colour, cellcolour::Maroon);
    EXPECT_EQ(DetailCell(ds, 1, 1, view, QString()).colour, cellcolour::Maroon);

    // Nine columns join name and specification in column 1, with a blank in place of the ";". The
    // columns after it move one to the left: the group from 4 to 3, the amount from 8 to 7.
    view.tenColumns = false;
    const CellText nine = DetailCell(ds, 1, 3, view, QString());
    EXPECT_EQ(nine.text, U("労A"));
    EXPECT_EQ(nine.colour, 0x000080u);
    EXPECT_EQ(DetailCell(ds, 1, 1, view, QString()).text, U("ダクト φ150"));
    EXPECT_EQ(DetailCell(ds, 1, 7, view, QString()).text, U("3,000"));
    EXPECT_EQ(DetailCell(ds, 1, 7, view, QString()).align, CellAlign::Right);
}

TEST_F(SheetCellsTest, HeadingsFollowTheSwitchesAndRowsPastTheListAreEmpty) {
    addRow(10);
    EXPECT_EQ(DetailCell(ds, 0, 7, view, QString()).text, U("単  価"));
    EXPECT_EQ(DetailCell(ds, 0, 8, view, QString()).text, U("金  額[提 出]"));
    view.netSide = true;
    view.ancillary = true;
    EXPECT_EQ(DetailCell(ds, 0, 7, view, QString()).text, U("付帯単価"));
    EXPECT_EQ(DetailCell(ds, 0, 8, view, QString()).text, U("金  額[仕 切]"));
    view.tenColumns = false;
    EXPECT_EQ(DetailCell(ds, 0, 1, view, QString()).text, U("名    称　＆　仕　　様"));
    EXPECT_EQ(DetailCell(ds, 0, 8, view, QString()).text, U("備    考"));
    // Past the end of the list column 0 still numbers the row, while the other cells must come
    // back empty without reading a record.
    EXPECT_EQ(DetailCell(ds, 5, 0, view, QString()).text, U("5"));
    EXPECT_EQ(DetailCell(ds, 5, 1, view, QString()).text, QString());
}

TEST(BreakdownCellTest, TextsPerKind) {
    EstimateDataSet ds;
    // All rows share the tax, note and cut values, so a difference between two rows comes from the
    // kind, the name or the two totals.
    auto row = [](qint32 kind, const char* name, const char* present, const char* net) {
        TBreakdownRecord r;
        r.Kind = kind;
        r.Name = U(name);
        r.PresentTotal = M(present);
        r.NetTotal = M(net);
        r.NetTax = M("500");
        r.Note = U("備考");
        r.AmountCut = M("1");
        r.ExpenseCut = M("3");
        return r;
    };
    ds.Breakdown = {TBreakdownRecord(),
                    row(10, "空調;詳細", "10000", "8000"),
                    row(20, "親", "10000", "8000"),
                    row(22, "子", "10000", "8000"),
                    row(31, "節", "10000", "8000"),
                    row(91, "減額", "1000", "900"),
                    row(95, "小計", "20000", "16000"),
                    row(96, "注記", "0", "0"),
                    row(99, "合計", "0", "0"),
                    row(101, "法定福利費;労務費", "10", "10")};
    // The index of the last row, not the number of entries: ten entries with the placeholder give
    // 9. Row 10 in the cases below is therefore the first one past the end.
    ds.ItemMax = static_cast<qint32>(ds.Breakdown.size()) - 1;
    // The grand total row (kind 99) is computed from these and not from its record, whose totals
    // are 0. Submitted is 30000 - 1000 = 29,000, net is 20000 - 500 = 19,500, and the difference
    // between them is 9,500. Its column 7 shows the labour total.
    ds.EstimatePresentTotal = M("30000");
    ds.EstimatePresentWelfare = M("1000");
    ds.EstimateNetTotal = M("20000");
    ds.EstimateNetWelfare = M("500");
    ds.EstimateLabourTotal = M("700");
    // The yen sign is given by its code to keep it apart from the backslash that marks the grand
    // total row in column 1.
    const QString yen = QString(QChar(0x00A5));
    // Column 6 is submitted less net, 10000 - 8000 = 2,000 in row 1. The reduction row has 1000 -
    // 900 = 100 and shows it with a minus, while column 3 carries the reduction mark. Kind 20 sets
    // its amount in square brackets, kind 22 in round ones, and kind 31 moves it to column 4. The
    // range [1]～[3] comes from AmountCut and ExpenseCut. Kind 10 drops the name's part after ";",
    // whereas kind 101 keeps it after a blank.
    struct Case { int row, column; QString text; } cases[] = {
        {1, 1, QString()}, {1, 2, U("空調")}, {1, 3, yen + U("10,000")}, {1, 5, yen + U("8,000")},
        {1, 6, yen + U("2,000")}, {1, 7, yen + U("500")}, {1, 8, U("備考")},
        {2, 1, U("→")}, {2, 3, U("[") + yen + U("10,000]")}, {2, 4, U("[1]～[3]")},
        {3, 2, U("　　子")}, {3, 3, U("(") + yen + U("10,000)")},
        {4, 2, U("　　節")}, {4, 3, QString()}, {4, 4, yen + U("10,000")},
        {5, 3, U("△") + yen + U("1,000")}, {5, 6, U("-") + yen + U("100")},
        {6, 4, U("[1]～[3]")}, {6, 7, QString()},
        {7, 3, QString()}, {7, 8, U("備考")},
        {8, 1, U("\\")}, {8, 3, yen + U("29,000")}, {8, 5, yen + U("19,500")}, {8, 6, yen + U("9,500")},
        {8, 7, yen + U("700")},
        {9, 1, U("法")}, {9, 2, U("法定福利費 労務費")}, {9, 7, QString()},
        {10, 2, QString()}, {0, 2, U("内 訳 名 称")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(BreakdownCell(ds, c.row, c.column, U("△")).text, c.text);
    }
    EXPECT_EQ(BreakdownCell(ds, 1, 3, QString()).align, CellAlign::Right);
    EXPECT_EQ(BreakdownCell(ds, 1, 8, QString()).align, CellAlign::Left);
}

}  // namespace
