// The cells of the take-off grid in both layouts, the piping quantity formats, the take-off CSV, the system
// names and the cost table's rows, numbering, CSV and print files.
#include "common/Umodule_system.h"
#include "common/XlsxWorkbook.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/takeoff/CostTable.h"
#include "estimate/takeoff/KeitoNames.h"
#include "estimate/takeoff/TakeoffGridText.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Takes the parse result without testing it, so pass only literals that are numbers; a test for
// text that is no number has to hand over the string itself.
Money M(const char* text) { return Money::parse(QString::fromLatin1(text)).value(); }

// A duct record with its marks set so that the tested columns are filled. A test changes one field
// of a fresh copy and sees which cells go blank. The money fits together: 12000 + 300 + 4500 =
// 16800.
TPickupRecord ductRecord() {
    TPickupRecord r;
    r.Layout = PickupLayoutDuct;
    r.Name = U("角ダクト;0.5t");
    r.AuxFlag1 = 500;
    r.AuxFlag2 = 300;
    r.AuxAmount1 = M("1.6");
    r.PresentQuantity = M("2.5");
    r.Unit = U("m2");
    r.NetPrice = M("1000");
    r.PresentPrice = M("12000");
    r.AuxValue2 = M("300");
    r.AuxValue4 = M("4500");
    r.PresentAmount = M("16800");
    r.AuxAmount8 = M("0");
    r.AuxAmount9 = M("1");
    r.Opt1 = 1;
    r.PipeLocation = 12;
    r.SortKey = M("1001");
    return r;
}

TEST(TakeoffGridText, ADuctRecordFillsItsColumns) {
    // The 3 is the row number for column 0 and the 7 the INPUT number for column 16. The name is
    // split at its semicolon into columns 1 and 2, and the two flags 500 and 300 become the one
    // size text of column 3.
    const QStringList c = DuctPickupCells(ductRecord(), 3, 7, false);
    ASSERT_EQ(c.size(), kPickupGridColumns);
    EXPECT_EQ(c[0], U("3"));
    EXPECT_EQ(c[1], U("角ダクト"));
    EXPECT_EQ(c[2], U("0.5t"));
    EXPECT_EQ(c[3], U("500×300"));
    EXPECT_EQ(c[4], U("1.6"));
    EXPECT_EQ(c[5], U("2.5"));
    EXPECT_EQ(c[7], U("12,000"));
    EXPECT_EQ(c[8], U("300"));
    EXPECT_EQ(c[9], U("4,500"));
    EXPECT_EQ(c[10], U("16,800"));
    EXPECT_EQ(c[11], U("低圧ダクト"));
    EXPECT_EQ(c[12], U("(W+H) × 2 × L"));
    EXPECT_EQ(c[16], U("7"));
    EXPECT_EQ(c[17], U("1001"));
    // The last argument chooses the price of column 7: false shows PresentPrice, 12,000, and true
    // shows NetPrice, 1,000.
    EXPECT_EQ(DuctPickupCells(ductRecord(), 3, 7, true)[7], U("1,000"));
}

TEST(TakeoffGridText, DuctRecordsHideWhatTheirMarksSay) {
    TPickupRecord r = ductRecord();
    r.AuxAmount8 = M("-1");
    QStringList c = DuctPickupCells(r, 1, 1, false);
    EXPECT_EQ(c[4], QString());    // no area
    EXPECT_EQ(c[11], QString());   // no gauge rule
    // Starts again from a full record, so that the blanks below come from the new mark alone and
    // not from the -1 set before.
    r = ductRecord();
    r.PipeLocation = 999;
    c = DuctPickupCells(r, 1, 1, false);
    EXPECT_EQ(c[4] + c[11] + c[12], QString());
    r = ductRecord();
    // Without a semicolon the name has no specification part, and the row is then treated as a
    // bare title: even the INPUT number 1 passed here is not shown.
    r.Name = U("名称だけ");
    c = DuctPickupCells(r, 4, 1, false);
    EXPECT_EQ(c[0], U("4"));
    EXPECT_EQ(c.mid(1).join(QString()), QString());   // only the row number
}

// Whole numbers are grouped by thousands and not padded. One to three decimals are right-aligned
// to seven characters, sign included, so 12.5 gets three leading blanks and -12.125 none. A fourth
// decimal gives an empty text instead of a rounded one.
TEST(TakeoffGridText, PipingQuantityIsFormattedByItsDecimals) {
    struct Case { const char* quantity; const char* shown; };
    const Case cases[] = {{"12", "12"},           {"1234", "1,234"},     {"12.5", "   12.5"},
                          {"12.25", "  12.25"},   {"12.125", " 12.125"}, {"0.1234", ""},
                          {"-12.125", "-12.125"}, {"-12.5", "  -12.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_EQ(PipingQuantityText(M(c.quantity)), QString::fromLatin1(c.shown));
    }
}

TEST(TakeoffGridText, APipingRecordShowsItsSystemModesAndCode) {
    SystemNameList names;
    names[1] = U("2F系統");
    TPickupRecord r;
    r.Name = U("鋼管;20A");
    r.SystemNo = 1;
    r.Unit = U("m");
    r.PresentQuantity = M("3");
    r.RowType = 115;
    r.AuxCode = U("一式");
    r.Construction = M("0.125");
    r.PipeLocation = 2;
    r.SortKey = M("12001");
    r.AuxFlag4 = 1;
    r.AuxFlag5 = 2;
    r.AuxValue2 = M("1500");
    r.PriceCode = U("複合単価:0012001");
    // The 2 goes to column 0 and the 5 to the INPUT column. SystemNo 1 is looked up in the names
    // by index, which is why names[1] is the one filled above.
    const QStringList c = PipingPickupCells(r, 2, 5, false, names);
    EXPECT_EQ(c[0], U("2"));
    EXPECT_EQ(c[4], U("3"));
    EXPECT_EQ(c[5], U("一式"));
    EXPECT_EQ(c[6], U("  0.125"));
    EXPECT_EQ(c[7], U("屋外架空"));
    EXPECT_EQ(c[8], U("2F系統"));
    EXPECT_EQ(c[17], U("1,500"));
    EXPECT_EQ(c[18], U("5"));
    EXPECT_EQ(c[20], U("資材乗算"));
    EXPECT_EQ(c[21], U("（資材＋付帯１）乗算"));
    EXPECT_EQ(c[22], U("複合単価:0012001"));
    // The mode texts follow the key: the same record, its flags untouched, now reads as piping
    // mode because its key is 1198.
    r.SortKey = M("1198");
    EXPECT_EQ(PipingMode1Text(r), U("配管モード"));
    EXPECT_EQ(PipingMode2Text(r), U("その他1"));
    // A blank record fills only its INPUT cell.
    const QStringList blank = PipingPickupCells(BlankPickupRecord(0, 0), 3, 9, false, names);
    EXPECT_EQ(blank[kPipingInputColumn], U("9"));
    // Joining all cells proves the rest empty, the row number 3 included.
    EXPECT_EQ(blank.join(QString()), U("9"));
}

TEST(TakeoffGridText, TheCsvListsEverySystemQuotedAndLeavesOutLayoutOne) {
    SystemNameList names;
    names[0] = U("系統A");
    names[2] = U("系統C");
    // Element 0 stands for the sentinel and gives no CSV line, so the records begin at index 1.
    std::vector<TPickupRecord> list(4);
    list[1].Name = U("鋼管, 白;20A");
    list[1].NetQuantity = M("0.1234");
    list[1].PresentQuantity = M("0.1234");
    list[2].Name = U("除外;x");
    list[2].Layout = 1;
    list[3].Name = U("継手;25A");
    list[3].SystemNo = 2;
    list[3].RowType = 25;
    list[3].AuxCode = U("一式");
    list[3].Note = U("注");
    const QStringList lines = TakeoffCsvLines(list, false, names);
    // The heading and two records: the one of layout 1 is gone. The numbers are list positions and
    // not a running count, so the line after the gap starts with 3.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(U("No,系　統,名    称  ＆  仕    様,")));
    EXPECT_EQ(lines[0].count(QLatin1Char(',')), 20);
    // Only the name holding a comma is quoted; unquoted it would shift the columns after it. The
    // quantity keeps its four decimals, for which the grid's format would show nothing.
    EXPECT_TRUE(lines[1].startsWith(U("1,系統A,\"鋼管, 白\",20A,,0.1234,")));
    EXPECT_TRUE(lines[2].startsWith(U("3,系統C,継手,25A,")));
    // AuxCode and Note share one column, with a blank after them.
    EXPECT_TRUE(lines[2].contains(U(",一式注 ,")));
}

class KeitoNamesTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override { SetDataFolderPath(QString()); }
    void TearDown() override { SetDataFolderPath(QString()); }
};

// Each kana counts as two bytes, so the limit of twenty leaves ten of the thirteen characters.
TEST_F(KeitoNamesTest, NamesAreCutToTwentyBytesAndLinesWithSemicolonsAreRefused) {
    const QString path = KeitoNamePath(false);
    SystemNameList names;
    names[0] = U("あいうえおかきくけこさしす");   // 26 bytes
    names[1] = U("二階");
    ASSERT_TRUE(WriteKeitoNames(path, names));
    SystemNameList back;
    back[2] = U("そのまま");
    ReadKeitoNames(path, back);
    EXPECT_EQ(back[0], U("あいうえおかきくけこ"));
    EXPECT_EQ(back[1], U("二階"));
    EXPECT_EQ(back[2], QString());   // the file has a line for every system
    // The numbers in the file count from 1 and the list from 0: KEITO_NAME4 belongs to back[3].
    // Its line is refused for the semicolon, so the name set beforehand must survive the read.
    ASSERT_TRUE(platform::writeLines(path, {U("[KEITO_NAME4]=a;b"), U("[KEITO_NAME5]=x"), U("[KEITO_NAME5]=y")}));
    back[3] = U("前");
    ReadKeitoNames(path, back);
    EXPECT_EQ(back[3], U("前"));
    EXPECT_EQ(back[4], U("y"));   // a later line wins
}

TEST_F(KeitoNamesTest, DigitTempHoldsTheSixSettingsInPlainText) {
    SheetCalcSettings s;
    s.QuantityPrecision = M("100");
    s.TotalCut = M("0.9");
    EXPECT_EQ(DigitTempLines(s), (QStringList{U("[CUTLEVEL1]=0.5"), U("[CUTLEVEL2]=0.5"), U("[CUTLEVEL3]=100"),
                                              U("[CUTLEVEL4]=1"), U("[CUTLEVEL5]=0.5"), U("[CUTLEVEL6]=0.9")}));
}

// Builds n cost lines with the keys 1000, 1001 and so on, already in code order. Counted from 0,
// the 1200 is value 26, the remark 27, the print mark 28 and the final x 29; the expected columns
// below depend on these places.
QStringList tableOf(int n) {
    QStringList table;
    for (int i = 0; i < n; ++i)
        table << PriceCodeOfKey(Money::fromInt(1000 + i)) + U(";名%1;用途;種別;摘要;規格;m;100;90;5;1;;;;;;;;;;;;;;;;1200;備考;印刷;x;").arg(i);
    return table;
}

TEST(CostTable, RowsCsvAndPrintDataFollowTheLines) {
    const QStringList table = tableOf(3);
    const QStringList row = CostTableRow(table, 1);
    ASSERT_EQ(row.size(), kCostTableColumns);
    // The row number takes the place of the code, which is value 0 of the line; the other values
    // checked keep their index.
    EXPECT_EQ(row[0], U("2"));
    EXPECT_EQ(row[1], U("名1"));
    EXPECT_EQ(row[26], U("1200"));
    EXPECT_EQ(row[27], U("備考"));
    const QStringList csv = CostTableCsvLines(table);
    ASSERT_EQ(csv.size(), 4);
    EXPECT_TRUE(csv[0].startsWith(U("名  称,用　途,")));
    EXPECT_EQ(csv[0].count(QLatin1Char(',')), 27);
    const QStringList print = CostTablePrintDataLines(table);
    // Unlike the CSV, the print data has no heading line. Each line has the number and values 1 to
    // 28, each closed by a semicolon, which makes 29; the final x is left out.
    ASSERT_EQ(print.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(print[i].startsWith(QString::number(i + 1) + QLatin1Char(';')));
        EXPECT_EQ(print[i].count(QLatin1Char(';')), 29);
    }
    EXPECT_TRUE(print[0].endsWith(U("備考;印刷;")));
}

TEST(CostTable, TheWorkbookHoldsTitleHeadingsAndTextValues) {
    XlsxWorkbook book;
    FillCostTableWorkbook(book, tableOf(2));
    EXPECT_EQ(book.cell(0, 1, 1).text, U("代価表"));
    EXPECT_EQ(book.cell(0, 3, 1).text, U("名  称"));
    // Title in row 1, headings in row 3, data from row 4. Sheets count from 0, but rows and
    // columns from 1, so the value columns carry the same numbers as in CostTableRow.
    EXPECT_EQ(book.cell(0, 4, 1).text, U("名0"));
    EXPECT_EQ(book.cell(0, 5, 26).kind, XlsxWorkbook::Kind::Text);   // values passed as text
    EXPECT_EQ(book.cell(0, 5, 26).text, U("1200"));
}

class CostTableNumberingTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        // The test below writes record files into this folder, so it has to exist first.
        QDir().mkpath(WorkTempFolder());
    }
    void TearDown() override { SetDataFolderPath(QString()); }
};

TEST_F(CostTableNumberingTest, KeepsLinesOfDetailRowsAndOfTakeoffNotYetAggregated) {
    const QStringList table = tableOf(5);
    std::vector<TItemRecord> items(2);
    items[1].PriceCode = PriceCodeOfKey(Money::fromInt(1003));
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), items));
    std::vector<TPickupRecord> takeoff(2);
    takeoff[1].PriceCode = PriceCodeOfKey(Money::fromInt(1001));
    ASSERT_TRUE(WriteRecordFile(PickupWorkPath(2), takeoff));
    // The 2 covers both sheets: 1003 is named only in the item file of sheet 1, 1001 only in the
    // take-off file of sheet 2. Of the keys 1000 to 1004 these two lines stay, unchanged and in
    // table order.
    const QStringList kept = RenumberedCostTable(table, CostTableCodesInUse(2));
    EXPECT_EQ(kept, (QStringList{table[1], table[3]}));
}

}  // namespace
