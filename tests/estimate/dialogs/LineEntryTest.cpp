/*
 * Covers the entry form for one estimate row in both directions. LoadLineEntryRow fills the inputs
 * from a stored record or a prefill line and chooses captions and enabled parts by row type.
 * BuildLineEntryTransfer goes the other way: it corrects the inputs, then gives either a refusal
 * or the ";"-separated line. The remaining tests cover the sort key groups, the Enter key's path
 * through the fields and the reading of a row from the work file.
 */
#include "estimate/dialogs/LineEntry.h"
#include "estimate/dialogs/UnitPriceLibrary.h"

#include "common/Umodule_system.h"
#include "estimate/data/WorkFiles.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parseOr0(QString::fromUtf8(text)); }

// The amount text is filled in on purpose, so a test can see whether it reaches field 21 of a row
// that must not carry it.
LineEntryValues plainRow() {
    LineEntryValues v;
    v.X_Appellation = U("白ガス管");
    v.X_Specificaion = U("25A");
    v.X_Ci = U("ｍ");
    v.X_Net_Quantity = v.X_Present_Quantity = M("1");
    v.X_Net_Price = M("1000");
    v.X_Present_Price = M("1200");
    v.x_opt3 = U("別途工事");
    return v;
}

TEST(BuildLineEntryTransfer, WritesTheTwentyOneFields) {
    LineEntryValues v = plainRow();
    v.X_Net_Additional = M("10");
    v.X_Present_Additional = M("12");
    v.X_Construction = M("0.5");
    v.X_Note = U("備考");
    v.x_opt2 = 1;
    const LineEntryTransfer t = BuildLineEntryTransfer(v, DataGroupSortKey(4), U("3"));
    EXPECT_TRUE(t.refusal.isEmpty());
    // Net and submitted values stand in pairs: prices in fields 5 and 6, additions in 7 and 8,
    // quantities in 9 and 10. The sort key in field 14 is 8999 + 3000 * group, so group 4 gives
    // 20999 and group 1 gives 11999.
    EXPECT_EQ(t.line, U("WM_DATAWRITE;白ガス管;25A;ｍ;1000;1200;10;12;1;1;0;0;10;20999;備考;30000;0.5;3;0;1;;"));
    EXPECT_EQ(GetDelimitedField(BuildLineEntryTransfer(v, DataGroupSortKey(1), U("3")).line, 14), U("11999"));
}

TEST(BuildLineEntryTransfer, CorrectsTheFlagBeforeTheRowType) {
    struct Case {
        const char* name;
        int flag;
        const char* quantity;
        const char* price;
        const char* unit;
        int rowType;
        bool amountText;   // field 21 carries x_opt3
    };
    // The flag is corrected first and the row type is then read from the result. Flag 4 with
    // quantity 2.5 becomes type 25 while there is no price, but type 20 with a price of 1000,
    // since a priced row cannot show a text in place of its amount. Types 15, 25 and 30 are the
    // ones that carry the text.
    const Case kCases[] = {
        {"a fraction turns 数量実数 into 数量小数", 0, "2.5", "1000", "ｍ", 20, false},
        {"a fraction turns 減額(数量実数) into 減額(数量小数)", 2, "2.5", "1000", "ｍ", 21, false},
        {"金額欄摘要(数量実数) with a fraction and no price", 4, "2.5", "0", "ｍ", 25, true},
        {"金額欄摘要(数量実数) without a price sends the amount text", 4, "1", "0", "式", 15, true},
        {"a price turns 金額欄摘要 back to 数量実数", 4, "1", "1000", "ｍ", 10, false},
        {"a price turns 金額欄摘要(小数) back to 数量小数", 4, "2.5", "1000", "ｍ", 20, false},
        {"nothing priced and no unit: 金額欄摘要(数量なし)", 0, "0", "0", "", 30, true},
        {"数量実数 never sends the amount text", 0, "1", "1000", "ｍ", 10, false},
        {"数量小数+経費対象外", 8, "1", "5", "ｍ", 22, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LineEntryValues v = plainRow();
        v.edata = c.flag;
        v.X_Net_Quantity = v.X_Present_Quantity = M(c.quantity);
        v.X_Net_Price = v.X_Present_Price = M(c.price);
        v.X_Ci = U(c.unit);
        const LineEntryTransfer t = BuildLineEntryTransfer(v, DataGroupSortKey(1), U("1"));
        ASSERT_TRUE(t.refusal.isEmpty());
        EXPECT_EQ(GetDelimitedField(t.line, 13), QString::number(c.rowType));
        EXPECT_EQ(GetDelimitedField(t.line, 21), c.amountText ? U("別途工事") : QString());
        if (c.rowType == 15 || c.rowType == 25 || c.rowType == 30) {
            EXPECT_EQ(GetDelimitedField(t.line, 5), U("0"));
            EXPECT_EQ(t.corrected.X_Present_Price, Money());
        }
    }
}

TEST(BuildLineEntryTransfer, RefusesNegativeValuesAfterTheCorrections) {
    LineEntryValues v = plainRow();
    v.X_Present_Quantity = M("-1");
    v.X_Net_Quantity = M("2.5");
    // The net quantity 2.5 alone moves the flag to 1, and the submitted -1 then causes the
    // refusal. The corrections are reported all the same, so the caller can tell that the inputs
    // changed although no line was made.
    const LineEntryTransfer t = BuildLineEntryTransfer(v, DataGroupSortKey(1), U("1"));
    EXPECT_EQ(t.refusal, NegativeRefusalText());
    EXPECT_TRUE(t.corrections);
    EXPECT_EQ(t.corrected.edata, 1);
    EXPECT_TRUE(t.line.isEmpty());
}

TEST(BuildLineEntryTransfer, RefusesASemicolonInEveryFreeText) {
    for (auto field : {&LineEntryValues::X_Appellation, &LineEntryValues::X_Specificaion, &LineEntryValues::X_Ci,
                       &LineEntryValues::X_Note, &LineEntryValues::x_opt3}) {
        LineEntryValues v = plainRow();
        v.*field = U("A;B");
        const LineEntryTransfer t = BuildLineEntryTransfer(v, DataGroupSortKey(1), U("1"));
        EXPECT_FALSE(t.refusal.isEmpty());
        // The semicolon check comes before the corrections, unlike the check for negative values.
        // It also covers x_opt3, although a priced row like this one would not send that text.
        EXPECT_FALSE(t.corrections);
        EXPECT_TRUE(t.line.isEmpty());
    }
    LineEntryValues v = plainRow();
    v.X_Appellation = U("A;B");
    EXPECT_EQ(BuildLineEntryTransfer(v, DataGroupSortKey(1), U("1")).refusal, U("名称、仕様に\";\"は使用できません。"));
}

TEST(DataGroupOfSortKey, GroupsByTheWholePartOfTheKey) {
    // Group 1 ends at 12000 and the next ones are 3000 wide, up to 27000 for group 6. The fraction
    // is cut off before comparing, so 12000.9 still counts as 12000, while 12001 opens group 2.
    // Keys outside the range have no group.
    const std::pair<const char*, std::optional<int>> kCases[] = {
        {"0", 1},      {"11999", 1}, {"12000", 1}, {"12000.9", 1}, {"12001", 2}, {"15000", 2},
        {"15001", 3},  {"26999", 6}, {"27000", 6}, {"27001", std::nullopt},   {"-1", std::nullopt},
    };
    for (const auto& [key, group] : kCases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(DataGroupOfSortKey(M(key)), group);
    }
}

TEST(LoadLineEntryRow, SplitsTheNameAndMapsTheRowType) {
    TItemRecord r;
    r.Name = U("白ガス管;25A");
    r.Unit = U("ｍ");
    r.NetQuantity = M("2.5");
    r.PresentQuantity = M("3");
    r.NetPrice = M("100");
    r.PresentPrice = M("120");
    r.Note = U("備考");
    r.Opt3 = U("支給");
    r.Opt2 = M("1");
    r.SortKey = M("15001");
    r.RowType = 120;
    // Stands for what the form held before. Its flag 5 shows which row types set the flag and
    // which leave it: 120 gives 1 and 82 gives 0, but 63 keeps the 5.
    LineEntryValues current;
    current.edata = 5;
    const LoadedLineEntryRow row = LoadLineEntryRow(QString(), r, current);
    EXPECT_EQ(row.values.X_Appellation, U("白ガス管"));
    EXPECT_EQ(row.values.X_Specificaion, U("25A"));
    EXPECT_EQ(row.values.X_Net_Quantity, M("2.5"));
    EXPECT_EQ(row.values.x_opt3, U("支給"));
    EXPECT_EQ(row.values.x_opt2, 1);
    EXPECT_EQ(row.values.edata, 1);   // a take-off row reads as 数量小数
    EXPECT_EQ(row.layout.dataGroup, 3);
    EXPECT_FALSE(row.layout.a1);

    r.Name = U("名前だけ");
    r.RowType = 63;
    const LoadedLineEntryRow range = LoadLineEntryRow(QString(), r, current);
    EXPECT_EQ(range.values.X_Specificaion, QString());
    EXPECT_EQ(range.values.edata, 5);   // kept
    EXPECT_EQ(range.layout.Panel4, U("範　囲"));
    EXPECT_EQ(range.layout.Panel3, U("単　価(\\)"));
    EXPECT_FALSE(range.layout.extrasEnabled);
    EXPECT_TRUE(range.layout.pricesEnabled);
    EXPECT_EQ(range.layout.a1, U("歩掛掛率"));

    r.RowType = 90;
    const LoadedLineEntryRow tax = LoadLineEntryRow(QString(), r, current);
    EXPECT_EQ(tax.layout.Panel4, U("消費税率"));
    EXPECT_FALSE(tax.layout.pricesEnabled);
    EXPECT_FALSE(tax.layout.groupsEnabled);
    EXPECT_EQ(tax.layout.a1, U("消費税"));

    r.RowType = 82;
    const LoadedLineEntryRow expense = LoadLineEntryRow(QString(), r, current);
    EXPECT_EQ(expense.values.edata, 0);
    EXPECT_EQ(expense.layout.a1, U("経費関係"));
}

TEST(LoadLineEntryRow, AMissingWorkFileLeavesTheInputsEmptyButTheUnit) {
    LineEntryValues current = plainRow();
    current.edata = 2;
    // No record empties the inputs, so the price of 1000 goes, but the unit and the flag are
    // carried over from the current values.
    const LoadedLineEntryRow row = LoadLineEntryRow(QString(), std::nullopt, current);
    EXPECT_TRUE(row.values.X_Appellation.isEmpty());
    EXPECT_EQ(row.values.X_Net_Price, Money());
    EXPECT_EQ(row.values.X_Ci, U("ｍ"));
    EXPECT_EQ(row.values.edata, 2);
    EXPECT_EQ(row.layout.Panel4, U("数　　 量"));
}

TEST(LoadLineEntryRow, APrefillLineComesBackWhateverTheRow) {
    TankaEntry e;
    e.ITEMNAME = U("銅管");
    e.ITEMSIZE = U("15A");
    e.CI = U("ｍ");
    e.NET_Price = M("900.5");
    e.Price1 = M("1100");
    e.Net_Construction = M("3");
    e.Present_Construction1 = M("4");
    e.Construction = M("0.25");
    e.FLAG = 25;
    e.OPT3 = U("支給");
    const QString prefill = TankaPrefillLine(e);
    TItemRecord other;
    other.Name = U("別の行;");
    // The prefill wins over the record, and the second pass shows that loading does not use it up.
    // Net_Construction and Present_Construction1 arrive as the two additions, whereas Construction
    // keeps its own field. FLAG 25 becomes edata 5, and the quantity stays zero.
    for (int row = 0; row < 2; ++row) {
        const LoadedLineEntryRow loaded = LoadLineEntryRow(prefill, other, LineEntryValues());
        EXPECT_TRUE(loaded.fromPrefill);
        EXPECT_EQ(loaded.values.X_Appellation, U("銅管"));
        EXPECT_EQ(loaded.values.X_Specificaion, U("15A"));
        EXPECT_EQ(loaded.values.X_Net_Price, M("900.5"));
        EXPECT_EQ(loaded.values.X_Present_Price, M("1100"));
        EXPECT_EQ(loaded.values.X_Net_Additional, M("3"));
        EXPECT_EQ(loaded.values.X_Present_Additional, M("4"));
        EXPECT_EQ(loaded.values.X_Construction, M("0.25"));
        EXPECT_EQ(loaded.values.X_Net_Quantity, Money());
        EXPECT_EQ(loaded.values.edata, 5);
        EXPECT_EQ(loaded.values.x_opt3, U("支給"));
    }
    EXPECT_FALSE(ParsePrefillLine(U("WM_DATAWRITE;銅管;")));
}

TEST(MoveToNextField, StopsAtTheCheckedFieldsAndTransfersAtTheLast) {
    // The search goes first to the next usable stop ahead. If there is none, a field that is
    // itself a stop transfers the row, as 7 does here, and any other field moves to the next
    // usable one, as 8 does to 9.
    std::array<bool, 12> stops{}, usable{};
    usable.fill(true);
    stops[1] = stops[4] = stops[7] = true;
    EXPECT_EQ(MoveToNextField(0, stops, usable).field, 1);
    EXPECT_EQ(MoveToNextField(1, stops, usable).field, 4);
    EXPECT_EQ(MoveToNextField(4, stops, usable).field, 7);
    EXPECT_EQ(MoveToNextField(7, stops, usable).kind, EnterMove::Kind::Transfer);
    // Without a stop ahead and without its own stop, the next usable field.
    EXPECT_EQ(MoveToNextField(8, stops, usable).field, 9);
    usable[9] = false;
    EXPECT_EQ(MoveToNextField(8, stops, usable).field, 10);
    // A disabled stop is passed over.
    usable[4] = false;
    EXPECT_EQ(MoveToNextField(1, stops, usable).field, 7);
    // The remarks never transfer, even with their own stop.
    stops[11] = true;
    EXPECT_EQ(MoveToNextField(11, stops, usable).kind, EnterMove::Kind::Nothing);
}

class LineEntryRecordTest : public testsupport::TempAppDataTest {};

TEST_F(LineEntryRecordTest, ReadsRowMinusOneOfTheSheetsWorkFile) {
    EXPECT_FALSE(ReadLineEntryRecord(2, 1));
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    // Entry 0 is not a row: row 2 comes back as items[2]. A row past the end of the file gives an
    // empty record, while a missing file gives no record, as checked above.
    std::vector<TItemRecord> items(3);
    items[1].Name = U("一;");
    items[2].Name = U("二;");
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(2), items));
    EXPECT_EQ(ReadLineEntryRecord(2, 2)->Name, U("二;"));
    EXPECT_EQ(*ReadLineEntryRecord(2, 3), TItemRecord());
}

}  // namespace
