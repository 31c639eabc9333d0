/*
 * Builds workbooks in memory, saves them as xlsx into a temporary folder and reads them back
 * through a separate reader, so the checks reach the written file and not just the object's own
 * state. Sheets are numbered from 0, rows and columns from 1. A refused call answers false, or -1
 * when a sheet is added, and the tests then look at errorString or at the unchanged content. The
 * parsing of A1 names comes first because later tests dereference its result directly to describe
 * merges and edges.
 */
#include "common/XlsxWorkbook.h"

#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "support/XlsxReadBack.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

class XlsxWorkbookTest : public testsupport::TempAppDataTest {
protected:
    QString path(const char* name = "book.xlsx") const { return m_appData.path() + QLatin1Char('/') + U(name); }
    // A failed read is reported with the reader's message and yields an empty list, so callers
    // assert the sheet count before they index into the result.
    QList<XlsxReadSheet> readBack(const QString& file) {
        QString error;
        const auto sheets = ReadXlsxFile(file, &error);
        EXPECT_TRUE(sheets.has_value()) << error.toStdString();
        return sheets.value_or(QList<XlsxReadSheet>());
    }
};

TEST(XlsxRange, ParsesA1NamesAndRanges) {
    // The range lists first row, first column, last row, last column, the reverse of the A1 order:
    // "A3:K3" is {3, 1, 3, 11}.
    struct Case { const char* text; bool ok; XlsxRange range; };
    // Column letters count in base 26 without a zero: "AA" is 1*26 + 1 = 27 and "XFD" is 24*676 +
    // 6*26 + 4 = 16384, the last column. "K4:A3" comes out sorted, with rows 3 to 4 and columns 1
    // to 11.
    const Case cases[] = {
        {"A1", true, {1, 1, 1, 1}},
        {"A3:K3", true, {3, 1, 3, 11}},
        {"K4:A3", true, {3, 1, 4, 11}},        // either corner first
        {"$B$2:$C$9", true, {2, 2, 9, 3}},
        {"aa10", true, {10, 27, 10, 27}},
        {"XFD1048576", true, {1048576, 16384, 1048576, 16384}},
        {"XFE1", false, {}},                    // beyond the last column
        {"A0", false, {}},
        {"A1048577", false, {}},
        {"1A", false, {}},
        {"", false, {}},
        {"A1:B2:C3", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = XlsxRange::parse(U(c.text));
        // This has to be an ASSERT: it ends the test on a mismatch, so *r below is not read from
        // an empty optional.
        ASSERT_EQ(r.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*r, c.range);
        }
    }
    EXPECT_EQ(XlsxColumnName(1), U("A"));
    EXPECT_EQ(XlsxColumnName(26), U("Z"));
    EXPECT_EQ(XlsxColumnName(27), U("AA"));
    EXPECT_EQ(XlsxColumnName(16384), U("XFD"));
}

TEST_F(XlsxWorkbookTest, TypedValuesBecomeNumbersOnlyWhenTheyArePlainDecimals) {
    struct Case { const char* typed; bool number; const char* stored; };
    // An optional sign, digits and one decimal point make a number, which is stored in normal
    // form: "+7" becomes 7, ".5" becomes 0.5 and "80." becomes 80. Grouping commas, units,
    // exponents and a lone sign leave the text exactly as typed.
    const Case cases[] = {
        {"1200", true, "1200"},     {"-3.5", true, "-3.5"},   {"+7", true, "7"},
        {".5", true, "0.5"},        {"80.", true, "80"},      {"1,200", false, "1,200"},
        {"300x200", false, "300x200"}, {"0.5t", false, "0.5t"}, {"㎡", false, "㎡"},
        {"1e5", false, "1e5"},      {"-", false, "-"},        {"O'Neil", false, "O'Neil"},
    };
    XlsxWorkbook book;
    const int sheet = book.addSheet();
    int row = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(book.setValue(sheet, row++, 1, U(c.typed)));
    }
    ASSERT_TRUE(book.save(path())) << book.errorString().toStdString();
    const auto sheets = readBack(path());
    ASSERT_EQ(sheets.size(), 1);
    // Counting starts again because case n was written to cell An; both loops must walk the table
    // in the same order.
    row = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const XlsxReadCell cell = sheets[0].cells.value(QStringLiteral("A%1").arg(row++));
        EXPECT_EQ(cell.isNumber, c.number);
        EXPECT_EQ(cell.value, U(c.stored));
    }
}

TEST_F(XlsxWorkbookTest, TextStaysTextAndEmptyValuesWriteNoCell) {
    XlsxWorkbook book;
    const int sheet = book.addSheet(U("一覧"));
    // setText skips the number test that setValue makes, so "0012" keeps its leading zeros and
    // reads back as text.
    book.setText(sheet, 1, 1, U("0012"));
    // An empty value creates no cell at all: row 1 reads back as "A=0012" with no entry for B.
    book.setValue(sheet, 1, 2, QString());
    book.setNumber(sheet, 2, 1, 1060);
    book.setText(sheet, 2, 2, U("ダクト工事積算標準資料"));
    book.setValue(sheet, 3, 1, U("gone"));
    book.clearValue(sheet, 3, 1);
    ASSERT_TRUE(book.save(path()));
    const auto sheets = readBack(path());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, U("一覧"));
    EXPECT_EQ(sheets[0].rowText(1), U("A=0012"));
    EXPECT_FALSE(sheets[0].cells.value(U("A1")).isNumber);
    // 1060 went in through setNumber, and the two columns are joined with "|" in the reader's row
    // text.
    EXPECT_EQ(sheets[0].rowText(2), U("A=1060|B=ダクト工事積算標準資料"));
    EXPECT_EQ(sheets[0].rowText(3), QString());
}

TEST_F(XlsxWorkbookTest, MergeKeepsTheTopLeftValueWrapsTheRangeAndRefusesOverlaps) {
    XlsxWorkbook book;
    const int sheet = book.addSheet();
    book.setValue(sheet, 3, 1, U("内　容"));
    // A4 will be covered by the merge of A3:A4, so this text is dropped and only the one in A3
    // reaches the file.
    book.setValue(sheet, 4, 1, U("lost"));
    ASSERT_TRUE(book.merge(sheet, *XlsxRange::parse(U("A3:A4"))));
    ASSERT_TRUE(book.merge(sheet, *XlsxRange::parse(U("C3:F3"))));
    // F3 already belongs to C3:F3. The overlapping range is refused as a whole, so the sheet still
    // has two merges afterwards.
    EXPECT_FALSE(book.merge(sheet, *XlsxRange::parse(U("F3:G3"))));
    EXPECT_FALSE(book.errorString().isEmpty());
    EXPECT_EQ(book.merges(sheet).size(), 2);
    ASSERT_TRUE(book.save(path()));
    const auto sheets = readBack(path());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].merges, (QStringList{U("A3:A4"), U("C3:F3")}));
    EXPECT_EQ(sheets[0].text(U("A3")), U("内　容"));
    EXPECT_EQ(sheets[0].text(U("A4")), QString());
    EXPECT_TRUE(sheets[0].cells.value(U("A3")).wrap);
    // D3 never got a value, yet it is written as a cell of its own because merging also sets the
    // wrap on covered cells.
    EXPECT_TRUE(sheets[0].cells.value(U("D3")).wrap);
}

TEST_F(XlsxWorkbookTest, EdgesGoOnTheOuterCellsOfTheRangeAndCombineWithMerges) {
    XlsxWorkbook book;
    const int sheet = book.addSheet();
    book.setValue(sheet, 3, 1, U("内　容"));
    // The merge comes before the edges, so A3 and A4 already carry a wrap style that the border
    // calls must add to and not replace.
    book.merge(sheet, *XlsxRange::parse(U("A3:A4")));
    // The next two calls draw the top and bottom of the block A3:K4. The line runs through to K,
    // the last column of the range, and L3 gets no cell.
    ASSERT_TRUE(book.setEdge(sheet, *XlsxRange::parse(U("A3:K3")), XlsxEdge::Top, XlsxBorder::Thick));
    ASSERT_TRUE(book.setEdge(sheet, *XlsxRange::parse(U("A4:K4")), XlsxEdge::Bottom, XlsxBorder::Thick));
    ASSERT_TRUE(book.setEdge(sheet, *XlsxRange::parse(U("B6:B8")), XlsxEdge::Left, XlsxBorder::Thin));
    ASSERT_TRUE(book.save(path()));
    const auto sheets = readBack(path());
    ASSERT_EQ(sheets.size(), 1);
    const auto& s = sheets[0];
    EXPECT_EQ(s.cells.value(U("A3")).top, U("thick"));
    EXPECT_EQ(s.cells.value(U("A3")).bottom, QString());
    EXPECT_TRUE(s.cells.value(U("A3")).wrap);
    EXPECT_EQ(s.cells.value(U("A4")).bottom, U("thick"));
    EXPECT_EQ(s.cells.value(U("A4")).top, QString());  // only the range's own first row carries the top edge
    EXPECT_TRUE(s.cells.value(U("A4")).wrap);
    EXPECT_EQ(s.cells.value(U("K3")).top, U("thick"));
    EXPECT_EQ(s.cells.value(U("K4")).bottom, U("thick"));
    EXPECT_FALSE(s.cells.contains(U("L3")));
    // B7 is the middle of B6:B8. A left edge goes on every row of a one-column range, while the
    // other sides stay bare.
    EXPECT_EQ(s.cells.value(U("B7")).left, U("thin"));
    EXPECT_EQ(s.cells.value(U("B7")).top, QString());
}

TEST_F(XlsxWorkbookTest, AutoFitCountsWideCharactersTwiceAndSkipsCellsMergedAcrossColumns) {
    struct Case { const char* text; double width; };
    // The width is that of the widest line plus 1, with full-width characters counted as 2 and
    // half-width katakana as 1. "角ダクト 0.5t" gives 4*2 + 1 + 4 + 1 = 14, and "ab\nabcd" gives 4 + 1
    // = 5.
    const Case cases[] = {{"", 1}, {"abc", 4}, {"ダクト", 7}, {"ｱｲｳ", 4}, {"角ダクト 0.5t", 14}, {"ab\nabcd", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(XlsxWorkbook::fittedWidth(U(c.text)), c.width);
    }
    XlsxWorkbook book;
    const int sheet = book.addSheet();
    book.setValue(sheet, 1, 1, U("ダクト工事積算標準資料ダクト工事積算標準資料"));  // merged across A:B
    book.merge(sheet, *XlsxRange::parse(U("A1:B1")));
    book.setValue(sheet, 2, 1, U("長方形ダクト"));
    book.setValue(sheet, 3, 1, U("1234567"));
    // "長方形ダクト" decides the result with 6*2 + 1 = 13, against 8 for the digits. The text in A1
    // would ask for 22*2 + 1 = 45, but it spans two columns and is not counted.
    ASSERT_TRUE(book.autoFitColumn(sheet, 1));
    EXPECT_DOUBLE_EQ(book.columnWidth(sheet, 1).value_or(0), 13);
    ASSERT_TRUE(book.autoFitColumn(sheet, 5));  // an empty column keeps the default width
    EXPECT_FALSE(book.columnWidth(sheet, 5).has_value());
    ASSERT_TRUE(book.setColumnWidth(sheet, 3, 20));
    // Excel allows a column to be at most 255 characters wide, so 300 is refused.
    EXPECT_FALSE(book.setColumnWidth(sheet, 4, 300));
    ASSERT_TRUE(book.save(path()));
    const auto sheets = readBack(path());
    ASSERT_EQ(sheets.size(), 1);
    // Excel stores the width with its padding added: a little more than the characters asked for.
    EXPECT_GT(sheets[0].widths.value(1), 13);
    EXPECT_LT(sheets[0].widths.value(1), 14);
    EXPECT_GT(sheets[0].widths.value(3), 20);
    EXPECT_LT(sheets[0].widths.value(3), 21);
    EXPECT_FALSE(sheets[0].widths.contains(5));
}

TEST_F(XlsxWorkbookTest, SheetNamesFollowExcelsRules) {
    XlsxWorkbook book;
    EXPECT_EQ(book.addSheet(U("角ダクト")), 0);
    EXPECT_EQ(book.addSheet(), 1);
    // The default name follows the sheet's position, not the number of unnamed sheets: the second
    // sheet is "Sheet2" although no "Sheet1" exists.
    EXPECT_EQ(book.sheetName(1), U("Sheet2"));
    struct Case { const char* name; bool ok; };
    // Names are compared without regard to case, so "SHEET2" collides with the existing "Sheet2".
    // The length limit is 31 characters: the name with 31 passes and the one with 32 does not.
    const Case cases[] = {
        {"角ダクト", false},  {"SHEET2", false}, {"a/b", false}, {"a[1]", false}, {"x:y", false},
        {"'quoted'", false},  {"", false},       {"1234567890123456789012345678901", true},
        {"12345678901234567890123456789012", false}, {"VS-100 (丸)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(book.sheetNameProblem(U(c.name)).isEmpty(), c.ok);
    }
    // A refused name adds no sheet, so the count below is still 2.
    EXPECT_EQ(book.addSheet(U("a/b")), -1);
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_TRUE(book.renameSheet(1, U("丸ダクト")));
    EXPECT_FALSE(book.renameSheet(1, U("角ダクト")));
    EXPECT_TRUE(book.renameSheet(0, U("角ダクト")));  // its own name again
    book.setValue(1, 1, 1, U("x"));
    ASSERT_TRUE(book.save(path()));
    const auto sheets = readBack(path());
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, U("角ダクト"));
    EXPECT_EQ(sheets[1].name, U("丸ダクト"));
    EXPECT_EQ(sheets[1].text(U("A1")), U("x"));
}

TEST_F(XlsxWorkbookTest, CallsOutsideTheSheetChangeNothing) {
    XlsxWorkbook book;
    const int sheet = book.addSheet();
    EXPECT_FALSE(book.setValue(sheet, 0, 1, U("x")));
    EXPECT_FALSE(book.setValue(sheet, 1, 0, U("x")));
    EXPECT_FALSE(book.setValue(sheet, XlsxWorkbook::kMaxRows + 1, 1, U("x")));
    EXPECT_FALSE(book.setValue(sheet + 1, 1, 1, U("x")));
    EXPECT_FALSE(book.setText(sheet, 1, 1, QString(XlsxWorkbook::kMaxTextLength + 1, QLatin1Char('x'))));
    // Filling the struct directly bypasses parse, which would have sorted the corners. Here the
    // last row, 3, lies before the first, 4, and merge must refuse it.
    EXPECT_FALSE(book.merge(sheet, XlsxRange{4, 1, 3, 1}));
    EXPECT_FALSE(book.errorString().isEmpty());
    // The overlong text was aimed at this cell. Finding it empty shows that the text was refused
    // and not cut to the limit.
    EXPECT_EQ(book.cell(sheet, 1, 1).kind, XlsxWorkbook::Kind::Empty);
}

TEST_F(XlsxWorkbookTest, AWorkbookWithoutSheetsGetsOneEmptySheet) {
    XlsxWorkbook book;
    // An xlsx workbook needs at least one sheet, so save supplies one instead of failing.
    ASSERT_TRUE(book.save(path()));
    const auto sheets = readBack(path());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, U("Sheet1"));
}

TEST_F(XlsxWorkbookTest, AFailedSaveLeavesTheOldFileAndSaysWhy) {
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old workbook");
    old.close();
    XlsxWorkbook book;
    book.setValue(book.addSheet(), 1, 1, U("1"));
    // save does not create missing folders; it fails and leaves a message.
    EXPECT_FALSE(book.save(m_appData.path() + U("/missing-folder/book.xlsx")));
    EXPECT_FALSE(book.errorString().isEmpty());
    // A path that is a folder cannot take the workbook: the folder stays, nothing is left beside it.
    EXPECT_FALSE(book.save(m_appData.path()));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old workbook"));
    // A good save replaces the old file whole.
    ASSERT_TRUE(book.save(path()));
    // value(0) yields a default sheet when reading failed, so the comparison fails without an
    // index out of range.
    EXPECT_EQ(readBack(path()).value(0).text(U("A1")), U("1"));
}

}  // namespace
