// What new data and a double click open for each kind of row, the calculated-line dialog's correction call, the
// renamed names, and the removal of the welfare rows alone.
#include "EditingTestSheet.h"

#include "estimate/editing/SheetRowEntry.h"
#include "platform/Cp932.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using editingtest::L;
using editingtest::Sheet;
using editingtest::Words;
using A = SheetEntryAction;

// Only the type differs from a plain row, so a different action comes from the type alone. With
// one row in the sheet, row 2 is the place below the last.
EstimateDataSet oneRowOf(qint32 type) {
    EstimateDataSet ds = Sheet(L("a"));
    ds.Items[1].RowType = type;
    return ds;
}

// Many of the types stand at the edge of a band: 56 and 57, 100 and 101, 200 and 201. Calculated,
// renamed and welfare rows open their own dialog only on a double click; new data on them opens
// the line entry.
TEST(SheetRowEntry, TheRowTypeDecidesWhatOpens) {
    struct Case { qint32 type; A newData; A doubleClick; };
    const Case cases[] = {
        {10, A::LineEntry, A::LineEntry},
        {30, A::LineEntry, A::LineEntry},
        {40, A::LineEntry, A::LineEntry},
        {50, A::LineEntry, A::CalcEntry},
        {56, A::LineEntry, A::CalcEntry},
        {57, A::LineEntry, A::LineEntry},
        {60, A::LineEntry, A::CalcEntry},
        {66, A::LineEntry, A::CalcEntry},
        {70, A::LineEntry, A::CalcEntry},
        {76, A::LineEntry, A::CalcEntry},
        {81, A::LineEntry, A::LineEntry},
        {90, A::TaxRow, A::TaxRow},
        {93, A::LineEntry, A::RenameRow},
        {94, A::LineEntry, A::RenameRow},
        {95, A::LineEntry, A::RenameRow},
        {96, A::LineEntry, A::RenameRow},
        {97, A::LineEntry, A::WelfareReentry},
        {98, A::LineEntry, A::WelfareReentry},
        {99, A::LineEntry, A::RenameRow},
        {100, A::RenameSheet, A::RenameSheet},
        {101, A::TakeoffRow, A::TakeoffRow},
        {150, A::TakeoffRow, A::TakeoffRow},
        {200, A::TakeoffRow, A::TakeoffRow},
        {201, A::LineEntry, A::LineEntry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const EstimateDataSet ds = oneRowOf(c.type);
        EXPECT_EQ(NewDataAction(ds, 1, false), c.newData);
        EXPECT_EQ(EditRowAction(ds, 1), c.doubleClick);
        // below the last row a new row is entered, whatever stands above
        EXPECT_EQ(NewDataAction(ds, 2, false), A::LineEntry);
        EXPECT_EQ(EditRowAction(ds, 2), A::LineEntry);
        // The third argument outranks the row type, even for tax, title and take-off rows.
        EXPECT_EQ(NewDataAction(ds, 1, true), A::BreakdownMode);
    }
}

// Mode and panel follow the family, not the exact type: 53 opens like 50, with mode 1 and panel
// "50". The stored name is split at its semicolon into the two text fields.
TEST(SheetRowEntry, ARangeRowIsCorrectedInItsFamilysMode) {
    struct Case { qint32 type; int mode; const char* panel1; };
    for (const Case& c : {Case{50, 1, "50"}, {53, 1, "50"}, {60, 2, "60"}, {66, 2, "60"}, {70, 3, "70"}, {75, 3, "70"}}) {
        SCOPED_TRACE(c.type);
        EstimateDataSet ds = Sheet(L("a b c d"));
        TItemRecord& r = ds.Items[4];
        r.RowType = c.type;
        r.Name = U("諸経費;本体工事");
        r.Unit = U("式");
        r.Note = U("備考");
        r.NetPrice = Money::fromInt(5);
        r.PresentPrice = Money::fromInt(6);
        r.NetAmount = Money::fromInt(700);
        r.PresentAmount = Money::fromInt(800);
        r.Opt2 = *Money::parse(u"3.7");
        r.NetQuantity = Money::fromInt(1);
        r.PresentQuantity = Money::fromInt(3);
        const CalcEntryRequest q = CalcEntryFor(ds, 4);
        EXPECT_EQ(q.row, 4);
        EXPECT_EQ(q.mode, c.mode);
        EXPECT_EQ(q.panel1, U(c.panel1));
        EXPECT_EQ(q.X_Appellation, U("諸経費"));
        EXPECT_EQ(q.X_Specificaion, U("本体工事"));
        EXPECT_EQ(q.X_Ci, U("式"));
        EXPECT_EQ(q.COMMENTin, U("備考"));
        EXPECT_EQ(q.X_Net_Price, Money::fromInt(5));
        EXPECT_EQ(q.X_Present_Price, Money::fromInt(6));
        // The two Number fields take the row's amounts; the quantities have fields of their own.
        EXPECT_EQ(q.X_Net_Number, Money::fromInt(700));
        EXPECT_EQ(q.X_Present_Number, Money::fromInt(800));
        // The fraction is dropped, not rounded: 3.7 gives 3.
        EXPECT_EQ(q.x_opt2, 3);
        EXPECT_EQ(q.X_Net_Quantity, Money::fromInt(1));
        EXPECT_EQ(q.X_Present_Quantity, Money::fromInt(3));
    }
    // Mode 0 marks a type outside the three families, such as 57 just above the first.
    EXPECT_EQ(CalcModeOfRowType(57), 0);
    EXPECT_EQ(CalcModeOfRowType(93), 0);
}

// A semicolon divides the stored name into two parts, so a typed one is turned into its full-width
// form, and line breaks are taken out. A row name ends with the divider, which leaves the second
// part empty; a sheet name gets none.
TEST(SheetRowEntry, TypedNamesCannotReachAnotherField) {
    struct Case { const char* typed; const char* row; const char* sheet; };
    const Case cases[] = {
        {"合計", "合計;", "合計"},
        {"合;計", "合；計;", "合；計"},
        {"一行目\r\n二行目", "一行目二行目;", "一行目二行目"},
        {"", ";", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RenamedRowName(U(c.typed)), U(c.row));
        EXPECT_EQ(RenamedSheetName(U(c.typed)), U(c.sheet));
    }
    // The 80 characters take two bytes each in CP932, 160 in all, so the result has to be cut to
    // the 100 byte limit.
    EXPECT_EQ(platform::encodeCp932(RenamedRowName(QString(80, QChar(0x3042)))).size(), 100);
    EXPECT_EQ(NamePart(U("【合　計】;旧仕様")), U("【合　計】"));
}

// The rows are found by their types 97 and 98 and must go one by one, not as the block 2 to 6. The
// view leaves row 5 for row 2, where the first of them stood.
TEST(SheetRowEntry, WelfareReentryRemovesTheWelfareRowsAlone) {
    EstimateDataSet ds = Sheet(L("a W97 b c d W98 e R94:1-7"));
    EXPECT_EQ(WelfareRows(ds), (std::vector<int>{2, 6}));
    SheetEditView view{5, 5, 5};
    ASSERT_TRUE(RemoveWelfareRows(ds, view).done());
    // the three rows between them stay; the range sum lost the two rows it covered
    EXPECT_EQ(Words(ds), L("a b c d e R94:1-5"));
    EXPECT_EQ(view.top, 2);
    EXPECT_EQ(view.bottom, 2);
    // With no such row left, a second call changes nothing and is not done.
    EXPECT_FALSE(RemoveWelfareRows(ds, view).done());
    EXPECT_EQ(WelfareReentryQuestion(), U("法定福利費を再入力しますか？"));
    EXPECT_EQ(TakeoffRowQuestion(), U("数量調書からのデータです。編集すると積算データとなります。\r\n編集しますか？"));
}

}  // namespace
