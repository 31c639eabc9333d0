/*
 * Writes the price master as a workbook and reads it back to compare cells, merges, borders and
 * widths. The database is first turned into text commands, the commands go through a file, and a
 * second step plays them into the workbook; a bad command has to fail that step and leave no
 * workbook. A category's block starts where the one before it ends, so tests find a block by its
 * title instead of a fixed row.
 */
#include "registration/mirelon/master_excel.h"

#include "MirelonTestSupport.h"
#include "platform/LineFile.h"
#include "support/XlsxReadBack.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace mirelon;

namespace {

class MasterExcelTest : public mirelontest::SeededDuctDatabase {
protected:
    XlsxReadSheet writeAndRead() {
        const QString commands = m_appData.path() + U("/excelout.txt");
        EXPECT_TRUE(platform::writeLines(commands, BuildExcelCommands(m_db)));
        const QString book = m_appData.path() + U("/20260101 120000.xlsx");
        QString error;
        int lastLine = -1, lines = 0;
        // The callback counts lines from 0, so the last call for a file of 10 lines reports 9.
        EXPECT_TRUE(ExcelOutFromCommandFile(commands, book, &error, [&](int line, int total, const QString&) {
            lastLine = line;
            lines = total;
        })) << error.toStdString();
        EXPECT_EQ(lastLine, lines - 1);
        const auto sheets = ReadXlsxFile(book, &error);
        EXPECT_TRUE(sheets.has_value()) << error.toStdString();
        return sheets ? sheets->value(0) : XlsxReadSheet();
    }
    // The first row of the block of `category`: where its title stands.
    int titleRow(const XlsxReadSheet& s, int category) {
        // The title text in column E is the same for each category, so the category name in column
        // A one row below has to match too. Category 1 has them in E1 and A2 and gives 1; -1 means
        // no block was found.
        for (int r = 1; r < 2000; ++r) {
            if (s.text(QStringLiteral("A%1").arg(r + 1)) == DuctWorkCategoryName(category) &&
                s.text(QStringLiteral("E%1").arg(r)) == U("ダクト工事積算標準資料")) {
                return r;
            }
        }
        return -1;
    }
};

TEST_F(MasterExcelTest, EachCategoryHasItsTitleHeadersAndRowsOneBelowTheOther) {
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET namae = ? WHERE category = 2 AND grp = 1"), {U("スパイラル;ダクト")}));
    const XlsxReadSheet s = writeAndRead();
    EXPECT_EQ(s.rowText(1), U("E=ダクト工事積算標準資料"));
    EXPECT_EQ(s.rowText(2), U("A=長方形(矩形)ダクト類"));
    EXPECT_EQ(s.rowText(3), U("A=内　容|B=板厚/サイズ|C=標準単価|G=積算単計|K=提出率"));
    EXPECT_EQ(s.rowText(4), U("C=計|D=制作費|E=消耗材|F=取り付け費|G=計|H=制作費|I=消耗材|J=取り付け費"));
    // A, B and K span both header rows, while C3:F3 and G3:J3 each head four price columns.
    EXPECT_EQ(s.merges.mid(0, 5), (QStringList{U("A3:A4"), U("B3:B4"), U("K3:K4"), U("C3:F3"), U("G3:J3")}));
    for (const char* cell : {"A3", "F3", "K3"}) EXPECT_EQ(s.cells.value(U(cell)).top, U("thick")) << cell;
    for (const char* cell : {"A4", "F4", "K4"}) EXPECT_EQ(s.cells.value(U(cell)).bottom, U("thick")) << cell;
    EXPECT_TRUE(s.cells.value(U("A3")).wrap);
    // The first price row, in group and id order; numbers land as numbers.
    EXPECT_EQ(s.rowText(5), U("A=低圧ダクト(アングルフランジ工法)|B=0.5mm|C=10150|D=5200|E=650|F=4300|G=9140|H=4680|I=590|"
                              "J=3870|K=90"));
    EXPECT_TRUE(s.cells.value(U("C5")).isNumber);
    EXPECT_FALSE(s.cells.value(U("B5")).isNumber);
    // Category 1 holds 23 rows (rows 5..27); category 2 follows at once.
    EXPECT_EQ(titleRow(s, 2), 28);
    // The title is in row 28, the category name in 29 and the headers in 30 and 31, so the first
    // price row is 32.
    EXPECT_EQ(s.text(U("A32")), U("スパイラル;ダクト"));  // a ";" in a name does not cut it
    EXPECT_GT(s.widths.value(1), 20);                     // column A fitted to the longest name
    EXPECT_EQ(titleRow(s, 17), -1);                       // 共通費 is not part of the master
}

TEST_F(MasterExcelTest, AnEmptyCategoryKeepsItsTitleAndHeaders) {
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM dact WHERE category = 3")));
    const XlsxReadSheet s = writeAndRead();
    const int three = titleRow(s, 3);
    ASSERT_GT(three, 0);
    EXPECT_EQ(s.text(QStringLiteral("A%1").arg(three + 2)), U("内　容"));
    EXPECT_EQ(titleRow(s, 4), three + 4);  // the next category starts right after the two header rows
}

TEST_F(MasterExcelTest, ABadCommandStopsTheOutputWithoutAWorkbook) {
    const QString book = m_appData.path() + U("/bad.xlsx");
    // In the overlapping case B2 belongs to both ranges; MergeCells;A1;; lacks its second corner.
    struct Case { const char* name; QStringList commands; bool ok; };
    const Case cases[] = {
        {"unknown commands do nothing", {U("DATA;1;1;a;"), U("xlEdgeLeft;A1;B1;"), U("Hello")}, true},
        {"a cell before A1", {U("DATA;0;1;a;")}, false},
        {"a row that is no number", {U("DATA;x;1;a;")}, false},
        {"a range that is no range", {U("MergeCells;A1;;")}, false},
        {"overlapping merges", {U("MergeCells;A1;B2;"), U("MergeCells;B2;C3;")}, false},
        {"AutoFit without column", {U("AutoFit;;")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the workbook of the first, successful case would still be there when a
        // failing case checks that none exists.
        QFile::remove(book);
        QString error;
        EXPECT_EQ(ExcelOutFromCommands(c.commands, book, &error), c.ok);
        EXPECT_EQ(QFile::exists(book), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    QString error;
    EXPECT_FALSE(ExcelOutFromCommandFile(m_appData.path() + U("/missing.txt"), book, &error));
}

}  // namespace
