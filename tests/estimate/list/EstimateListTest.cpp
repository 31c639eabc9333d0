/*
 * Checks the estimate list against an SQLite file in a temporary folder, from reading rows to
 * deleting, exporting and copying them. The fixture creates the tables before a test starts, and
 * its add helper stores estimates as column values plus a matching stored text. Tests read them
 * back through the list functions by filter, sort code, limit and offset, or by plain SQL as a
 * second witness. The estimate number ties the steps together: marks, deletion, print files and
 * duplication work with numbers, not with row positions.
 */
#include "estimate/list/EstimateDuplication.h"
#include "estimate/list/EstimateList.h"

#include "common/SqliteAccess.h"
#include "common/XlsxWorkbook.h"
#include "estimate/data/EstimateDatabase.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "support/XlsxReadBack.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct Seed {
    const char* number;
    const char* atesaki;
    const char* tag;
    int status;
    qint64 total;
    const char* body;   // a line of the stored text besides the title
};

class EstimateListTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        m_db = m_appData.path() + QStringLiteral("/estimateTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(m_db));
        // Cleared after the tables are made, so that a later look at the shown messages covers
        // only the test itself.
        m_prompt.clear();
    }
    // The number goes into both number columns and into the title block of the stored text, so
    // column and text agree. The body follows the title block, where search and print tests put
    // lines of their own.
    void add(const Seed& s) {
        EstimateRowValues row;
        row.estnumber = row.NUMBER = U(s.number);
        row.ATESAKI_1 = U(s.atesaki);
        row.tag1str = U(s.tag);
        row.status = s.status;
        row.ALLGTOTAL = Money::fromInt(s.total);
        row.NWHERE = U("site");
        row.created = row.modified = U("2025-01-01 00:00:00");
        row.data = U("<TITLE>\r\n[NUMBER]=") + row.NUMBER + U("\r\n[DY]=37\r\n[DM]=1\r\n[DD]=5\r\n[ULIMIT]=old\r\n</TITLE>\r\n") +
                   U(s.body) + U("\r\n</EOF>\r\n");
        // A failed ASSERT leaves only this helper; the calling test goes on, though it is marked
        // as failed.
        ASSERT_TRUE(SaveEstimateRow(m_db, row));
    }
    // A limit of -1 reads without a limit. A failed read gives an empty list just like a search
    // without a match, so a test that expects no rows needs a second check.
    QStringList numbers(const EstimateListFilter& f, int sort = 1, qint64 limit = -1, qint64 offset = 0) {
        const auto rows = ReadEstimateListRows(m_db, f, sort, limit, offset);
        QStringList out;
        if (rows)
            for (const auto& r : *rows) out << r.estnumber;
        return out;
    }
    // Plain SQL keeps this list independent of the query and sort code under test.
    QStringList allNumbers() {
        const SqliteResult r = SqlQuery(m_db, QStringLiteral("select estnumber from estimate order by estnumber"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) out << r.text(i, 0);
        return out;
    }

    testsupport::ScriptedPrompt m_prompt;
    QString m_db;
};

// The seeds come in pairs that only a literal match tells apart: as a wildcard, "100%" would also
// find the "1000" of A2, and "配管_" the "配管ba" of A4. The addressee with quotes must be compared as
// a value; as part of the SQL text its "or" would change the condition. A status of -1 means any
// status.
TEST_F(EstimateListTest, FiltersBindEveryValueAndMatchWildcardsLiterally) {
    add({"A1", "東京;商事", "t1", 0, 100, "ダクト 100%"});
    add({"A2", "大阪", "t2", 1, 200, "ダクト 1000"});
    add({"A3", "東京;商事", "t1", 2, 300, "配管_a"});
    add({"A4", "x' or '1'='1", "", 1, 400, "配管ba"});
    struct Case {
        EstimateListFilter filter;
        QStringList expected;
    } cases[] = {
        {{}, {U("A1"), U("A2"), U("A3"), U("A4")}},
        {{U("100%"), {}, {}, -1}, {U("A1")}},           // "%" matches only itself
        {{U("配管_"), {}, {}, -1}, {U("A3")}},          // "_" too
        {{U("ダクト"), {}, {}, -1}, {U("A1"), U("A2")}},  // anywhere in the stored text
        {{{}, U("東京;商事"), {}, -1}, {U("A1"), U("A3")}},
        {{{}, U("x' or '1'='1"), {}, -1}, {U("A4")}},
        {{{}, {}, U("t1"), -1}, {U("A1"), U("A3")}},
        {{{}, {}, {}, 1}, {U("A2"), U("A4")}},
        {{{}, U("東京;商事"), U("t1"), 2}, {U("A3")}},
        {{U("\\"), {}, {}, -1}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers(c.filter), c.expected) << qPrintable(c.filter.searchText) << "|" << qPrintable(c.filter.addressee);
        // No count can be -1, so a failed count is not taken for an expected zero.
        EXPECT_EQ(CountEstimates(m_db, c.filter).value_or(-1), c.expected.size());
    }
}

TEST_F(EstimateListTest, ColumnsAreReadSeparatelyWhateverTheValuesHold) {
    // The semicolons in the addressee would shift the later values if a row were joined into one
    // text and split again.
    add({"B1", "a;b;c", "", 3, 1234, ""});
    const auto rows = ReadEstimateListRows(m_db, {}, 0, -1, 0);
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->at(0).atesaki_1, U("a;b;c"));
    EXPECT_EQ(rows->at(0).nwhere, U("site"));
    EXPECT_EQ(rows->at(0).statusName(), U("不成約"));
    EXPECT_EQ(EstimateListTotal(*rows), Money::fromInt(1234));
    EXPECT_EQ(EstimateListTotalText(EstimateListTotal(*rows)), U("¥1,234"));
}

// In the codes listed, an even one sorts down and an odd one up. 14, -3 and 999 have no entry and
// fall back to the number alone, so an unknown code still gives a valid clause.
TEST_F(EstimateListTest, SortComesFromTheFixedTableWithTheNumberAsTieBreaker) {
    struct Case {
        int code;
        QString clause;
    } cases[] = {
        {0, U(" order by estnumber desc")},
        {1, U(" order by estnumber asc")},
        {2, U(" order by atesaki_1 desc, estnumber")},
        {9, U(" order by ALLGTOTAL asc, estnumber")},
        {13, U(" order by created asc, estnumber")},
        {20, U(" order by status desc, estnumber")},
        {21, U(" order by status asc, estnumber")},
        {14, U(" order by estnumber")},
        {-3, U(" order by estnumber")},
        {999, U(" order by estnumber")},
    };
    for (const Case& c : cases) EXPECT_EQ(EstimateListOrderClause(c.code), c.clause) << c.code;
}

TEST_F(EstimateListTest, PagesOfEqualSortKeysNeverRepeatOrSkipARow) {
    // Padding to three digits makes text order equal to number order. The seed keeps only the
    // pointer from qPrintable, which stays valid until the whole expression ends and so through
    // the add call.
    for (int i = 0; i < 25; ++i) add({qPrintable(QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0'))), "same", "", 1, 5, ""});
    QStringList seen;
    // All 25 rows have status 1, so sort 20 is decided by the tie-breaker alone. Without it SQLite
    // promises no order among equal rows, and the pages of 10, 10 and 5 could overlap between
    // queries.
    for (int page = 0; page < 3; ++page) seen += numbers({}, 20, 10, page * 10);
    EXPECT_EQ(seen, allNumbers());
}

// A request for -1 means the last page, and a number outside the range is moved into it: 9 of
// three pages gives 3, 0 gives 1. Pages are rounded up, so 201 rows at 100 make three and 200 make
// two. Showing all is one page, even with a size of 0.
TEST_F(EstimateListTest, PagingTable) {
    struct Case {
        qint64 count, size, requested;
        bool all;
        qint64 page, pages;
        QString label;
        bool top, before, next, last;
    } cases[] = {
        {0, 100, 1, false, 1, 0, U("0件 1/0"), false, false, true, true},
        {250, 100, 2, false, 2, 3, U("250件 2/3"), true, true, true, true},
        {200, 100, -1, false, 2, 2, U("200件 2/2"), true, true, false, false},
        {201, 100, -1, false, 3, 3, U("201件 3/3"), true, true, false, false},
        {201, 100, 9, false, 3, 3, U("201件 3/3"), true, true, false, false},
        {50, 100, 0, false, 1, 1, U("50件 1/1"), false, false, false, false},
        {50, 0, 3, true, 1, 1, U("50件 1/1"), false, false, false, false},
    };
    for (const Case& c : cases) {
        const EstimateListPaging p = PageEstimateList(c.count, c.size, c.requested, c.all);
        EXPECT_EQ(p.page, c.page) << qPrintable(c.label);
        EXPECT_EQ(p.pages, c.pages) << qPrintable(c.label);
        EXPECT_EQ(p.label, c.label);
        EXPECT_EQ(std::make_tuple(p.topEnabled, p.beforeEnabled, p.addEnabled, p.lastEnabled),
                  std::make_tuple(c.top, c.before, c.next, c.last))
            << qPrintable(c.label);
    }
    // Page -1 resolves to page 2, and (2 - 1) * 100 rows are skipped before it.
    EXPECT_EQ(PageEstimateList(200, 100, -1, false).offset(), 100);
}

TEST_F(EstimateListTest, MarksStayWithTheirEstimatesAcrossPagesAndSorts) {
    for (const char* n : {"C1", "C2", "C3", "C4"}) add({n, "", "", 0, 1, ""});
    EstimateListMarks marks;
    const QStringList firstPage = numbers({}, 1, 2, 0);   // C1 C2
    marks.toggle(firstPage.at(1));
    const QStringList resorted = numbers({}, 0, 2, 0);     // C4 C3: the second row is now another estimate
    EXPECT_FALSE(marks.isMarked(resorted.at(1)));
    marks.toggle(U("C4"));
    // Marked estimates on the given page come first, in page order; C2 is marked but not on this
    // page, so it follows.
    EXPECT_EQ(marks.ordered(resorted), (QStringList{U("C4"), U("C2")}));
    marks.toggle(U("C4"));
    EXPECT_EQ(marks.ordered(), QStringList{U("C2")});
    EXPECT_EQ(DeleteEstimates(m_db, marks.ordered()), 1);
    EXPECT_EQ(allNumbers(), (QStringList{U("C1"), U("C3"), U("C4")}));
}

// D1 and D3 share one addressee, which must be listed once, and D2 must not add a blank entry. The
// tags are sorted first because their order is not what is checked.
TEST_F(EstimateListTest, DistinctSideListsSkipEmptyValues) {
    add({"D1", "b", "x", 0, 1, ""});
    add({"D2", "", "", 0, 1, ""});
    add({"D3", "b", "y", 0, 1, ""});
    QStringList a = DistinctAddressees(m_db);
    QStringList t = DistinctTags(m_db);
    t.sort();
    EXPECT_EQ(a, QStringList{U("b")});
    EXPECT_EQ(t, (QStringList{U("x"), U("y")}));
}

TEST_F(EstimateListTest, IndexesAreAddedOnceAndAMissingFileIsLeftAlone) {
    EXPECT_TRUE(EnsureEstimateListIndexes(m_db));
    EXPECT_TRUE(EnsureEstimateListIndexes(m_db));
    // In LIKE a bare "_" matches any character, so it is escaped to find only names that begin
    // with "estimate_". Nine after two calls shows that the second added none.
    const SqliteResult r = SqlQuery(
        m_db, QStringLiteral("select count(*) from sqlite_master where type='index' and name like 'estimate\\_%' escape '\\'"));
    EXPECT_EQ(r.text(0, 0), U("9"));
    const QString missing = m_appData.path() + QStringLiteral("/none.db3");
    EXPECT_FALSE(EnsureEstimateListIndexes(missing));
    // Opening an SQLite database can create its file, so the refusal must not leave an empty one
    // behind.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(EstimateListTest, SettingsFileRoundTripAndDefaults) {
    FileListConf conf;
    conf.widths = StandardFileListWidths(true);
    // Nine columns mean indexes 0 to 8, so the width for index 9 is ignored, while 77 lands at
    // index 3. File_Sort comes twice and the later 21 wins over 9. The 8 for Row_Num is not taken
    // over.
    ApplyFileListConf({U("[Grid_Colwidths[3]]=77"), U("[Grid_Colwidths[4]]=zz"), U("[File_Sort]=9"),
                       U("[Row_Num]=8"), U("[Splitter2]=120"), U("[Atesaki_List]=1"), U("[File_Sort]=21"),
                       U("[Grid_Colwidths[9]]=5")},
                      9, conf);
    EXPECT_EQ(conf.widths, (QList<int>{15, 110, 110, 77, 50, 230, 100, 100, 100}));
    EXPECT_EQ(conf.sortCode, 21);
    EXPECT_EQ(conf.rowNum, 0);
    EXPECT_EQ(conf.splitter2, 120);
    EXPECT_TRUE(conf.atesakiList);
    const QStringList lines = FileListConfLines(conf);
    EXPECT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.last(), U("[Atesaki_List]=1"));
    FileListConf back;
    // Reading the written lines into an empty conf shows that they alone carry the widths and the
    // sort code.
    ApplyFileListConf(lines, 9, back);
    EXPECT_EQ(back.widths, conf.widths);
    EXPECT_EQ(back.sortCode, 21);
    EXPECT_TRUE(FileListConfPath(U("/d"), false).endsWith(U("conf/filesel_Dlg1.conf")));
}

TEST_F(EstimateListTest, CsvDropsCommasAndAFailedWriteIsReported) {
    // Values are not quoted, so a comma inside one would start a new column; it is dropped, and
    // "1,234" becomes 1234. Each value is followed by a comma, the last one too.
    EXPECT_EQ(EstimateListCsvLine({U("A1"), U("下書き"), U("a,b"), U("1,234")}), U("A1,下書き,ab,1234,"));
    const QString path = m_appData.path() + QStringLiteral("/list.csv");
    QString error;
    ASSERT_TRUE(WriteEstimateListCsv(path, {U("A1,x,"), U("A2,y,")}, &error));
    EXPECT_EQ(platform::readLines(path), (QStringList{U("A1,x,"), U("A2,y,")}));
    // A file where the folder should be: the write fails and says why.
    const QString blocker = m_appData.path() + QStringLiteral("/blocker");
    ASSERT_TRUE(platform::writeLines(blocker, {U("x")}));
    EXPECT_FALSE(WriteEstimateListCsv(blocker + QStringLiteral("/list.csv"), {U("x")}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(EstimateListTest, ExcelSheetKeepsTypesAndSumsEveryRow) {
    // Numbers like these must stay text in the sheet: "00123" would lose its zeros as a number,
    // and a spreadsheet may take "1-2" for a date.
    add({"00123", "東京", "", 2, 1500, ""});
    add({"1-2", "大阪", "", 0, 250, ""});
    const auto rows = ReadEstimateListRows(m_db, {}, 1, -1, 0);
    ASSERT_TRUE(rows);
    XlsxWorkbook book;
    const QStringList headings{U("No"), U("見積番号↑"), U("ステータス"), U(""), U("物件名称"), U("受渡場所"),
                               U("金    額"), U("御依頼者"), U("日  付")};
    // 0 means success. The sheet has its title in row 1, the total in row 2 and the headings in
    // row 3, so the first estimate stands in row 4.
    ASSERT_EQ(BuildEstimateListSheet(book, headings, *rows, false), 0);
    const QString path = m_appData.path() + QStringLiteral("/list.xlsx");
    ASSERT_TRUE(book.save(path));
    QString error;
    const auto sheets = ReadXlsxFile(path, &error);
    ASSERT_TRUE(sheets) << qPrintable(error);
    const XlsxReadSheet& s = sheets->at(0);
    EXPECT_EQ(s.text(U("D1")), U("見積一覧表"));
    EXPECT_EQ(s.text(U("F2")), U("合計金額"));
    // 1500 + 250, stored as a plain number without currency sign or separator.
    EXPECT_EQ(s.text(U("G2")), U("1750"));
    EXPECT_TRUE(s.cells.value(U("G2")).isNumber);
    EXPECT_EQ(s.text(U("B3")), U("見積番号↑"));
    EXPECT_EQ(s.text(U("B4")), U("00123"));
    EXPECT_FALSE(s.cells.value(U("B4")).isNumber);
    EXPECT_TRUE(s.cells.value(U("A5")).isNumber);
    EXPECT_EQ(s.text(U("C4")), U("成約"));
    EXPECT_FALSE(s.cells.contains(U("D4")));   // addressee hidden: column 4 stays empty
    EXPECT_EQ(s.text(U("G5")), U("250"));
    EXPECT_TRUE(s.cells.value(U("G5")).isNumber);
    EXPECT_EQ(s.text(U("I4")), U("2025-01-01 00:00:00"));
}

TEST_F(EstimateListTest, PrintDataFilesHaveSafeNamesAndSkipMissingRows) {
    add({"P1", "", "", 0, 1, "line"});
    add({"../evil", "", "", 0, 1, "x"});
    const QString folder = m_appData.path() + QStringLiteral("/printdata");
    bool ok = false;
    // Two files are written for three numbers: "gone" has no stored row and is passed over without
    // turning ok to false. Joined to the folder unchanged, "../evil" would land one level up,
    // which is why that place is looked at below.
    EXPECT_EQ(WriteListPrintData(m_db, folder, {U("P1"), U("gone"), U("../evil")}, true, &ok), 2);
    EXPECT_TRUE(ok);
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files.size(), 2);
    EXPECT_TRUE(files.contains(U("P1.dat")));
    EXPECT_FALSE(QFile::exists(m_appData.path() + QStringLiteral("/evil.dat")));
    EXPECT_TRUE(platform::readLines(folder + QStringLiteral("/P1.dat")).contains(U("[NUMBER]=P1")));
}

// The print data of a stored estimate is what the window's print of it writes: the rows gathered as unlisted are
// left out (an expense row's digit choice in the same field is no such mark), and a named sheet begins with its
// title row as the sheet title switch says.
TEST_F(EstimateListTest, PrintDataLeavesOutUnlistedRowsAndFollowsTheSheetTitleSwitch) {
    // "hidden" and "expense" both have 1 in their 18th field, but the row type in the 7th differs:
    // 10 makes it a mark to leave the row out, 81 a digit choice. "gathered", the type 50 row, has
    // 0 there and stays.
    add({"U1", "", "", 0, 1,
         "<ITEM>\r\n10;section;0;0;0;0;100;0;0;0;0;;0;0;\r\n</ITEM>\r\n<DATA>\r\n"
         "1;shown;;0;0;m;10;1;1;100;100;0;0;0;100;100;0;0;0;;;;\r\n"
         "1;hidden;;0;0;m;10;1;1;100;100;0;0;0;100;100;0;1;0;;;;\r\n"
         "1;gathered;;0;0;;50;1;1;100;100;0;0;0;100;100;0;0;0;;;;\r\n"
         "1;expense;;1;0;;81;0;0;0;0;0;0;0;10;10;0;1;0;;;;\r\n</DATA>"});
    const QString folder = m_appData.path() + QStringLiteral("/printdata");
    const struct {
        bool sheetTitle;
        QStringList rows;
    } cases[] = {
        {true, {U("section"), U("shown"), U("gathered"), U("expense")}},
        {false, {U("shown"), U("gathered"), U("expense")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheetTitle);
        bool ok = false;
        ASSERT_EQ(WriteListPrintData(m_db, folder, {U("U1")}, c.sheetTitle, &ok), 1);
        EXPECT_TRUE(ok);
        QStringList rows;
        // The test on "1;" takes only the rows of the first sheet; the item line begins with "10;"
        // and does not pass. So "section" in the result comes from a title row among the data, and
        // its name is the second field.
        for (const QString& line : platform::readLines(folder + QStringLiteral("/U1.dat")))
            if (line.startsWith(QStringLiteral("1;"))) rows << line.section(QLatin1Char(';'), 1, 1);
        EXPECT_EQ(rows, c.rows);
    }
}

// A stored text that cannot be read as an estimate prints nothing, and says which estimate and why.
TEST_F(EstimateListTest, PrintDataOfAStoredTextThatCannotBeReadIsRefusedNamingTheEstimate) {
    add({"B1", "", "", 0, 1, "<ITEM>\r\n10;section;0;0;0;0;100;0;0;0;0;;0;0;\r\n</ITEM>"});
    // The helper always writes 37 as the year, so the unreadable value is put in afterwards by
    // SQL.
    ASSERT_TRUE(SqlExec(m_db, QStringLiteral("update estimate set data = replace(data, '[DY]=37', '[DY]=x')")));
    const QString folder = m_appData.path() + QStringLiteral("/printdata");
    // Starts as true, so the false expected below must come from the call.
    bool ok = true;
    QString error;
    EXPECT_EQ(WriteListPrintData(m_db, folder, {U("B1")}, true, &ok, &error), 0);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.startsWith(U("B1\r\n"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/B1.dat")));
}

// ---- duplication ----

TEST_F(EstimateListTest, NumberingRowIsCreatedWithItsDefaultsAndUpdated) {
    // No test step has stored this row, so reading it is what creates it with the defaults checked
    // here.
    const auto row = ReadCopyNumberingRow(m_db);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->header, U("MA"));
    EXPECT_EQ(row->keta, 7);
    EXPECT_EQ(row->number, 1);
    ASSERT_TRUE(WriteCopyNumberingRow(m_db, {U("R"), 4, 9}));
    const auto again = ReadCopyNumberingRow(m_db);
    EXPECT_EQ(again->header, U("R"));
    EXPECT_EQ(again->number, 9);
}

// Only lines between the TITLE tags are rewritten, so the item text that holds "[DD]" and
// "[NUMBER]=x" comes out as it went in. Month and day are written with two digits: March turns "1"
// into "03". MLIMIT stays because only ULIMIT was given a new value.
TEST_F(EstimateListTest, RewriteTouchesOnlyTitleKeysAndKeepsTheGregorianYearRule) {
    EstimateDuplication how;
    how.date = QDate(2025, 3, 31);
    how.ulimit = U("new");
    const QStringList in{U("<TITLE>"), U("[NUMBER]=A1"), U("[DY]=37"), U("[DM]=1"), U("[DD]=5"), U("[ULIMIT]=old"),
                         U("[MLIMIT]=keep"), U("</TITLE>"), U("<ITEM>"), U("name [DD] and [NUMBER]=x"), U("</ITEM>")};
    const QStringList out = RewriteCopiedEst2(in, U("MA00005"), how);
    EXPECT_EQ(out, (QStringList{U("<TITLE>"), U("[NUMBER]=MA00005"), U("[DY]=37"), U("[DM]=03"), U("[DD]=31"),
                                U("[ULIMIT]=new"), U("[MLIMIT]=keep"), U("</TITLE>"), U("<ITEM>"),
                                U("name [DD] and [NUMBER]=x"), U("</ITEM>")}));
}

TEST_F(EstimateListTest, RunningNumbersCopyRowsByColumnAndConflictsStopBeforeWriting) {
    add({"S1", "a;b", "tg", 2, 700, "x"});
    add({"S2", "c", "", 1, 10, "y"});
    add({"S3", "d", "", 0, 20, "z"});
    EstimateDuplication how;
    how.running = true;
    // The index is added to 5 and padded to five digits, so the first copy becomes MA00005.
    how.numberFor = [](const QString&, int i) { return std::optional<QString>(QStringLiteral("MA%1").arg(5 + i, 5, 10, QLatin1Char('0'))); };
    EXPECT_EQ(FirstConflictingCopyNumber(m_db, {U("S1"), U("S2"), U("S3")}, how), std::nullopt);
    // A refused number is answered with the refusal's own reason, not as a duplicate: no such number is stored.
    const auto refuseLong = [](const QString& n) { return n.toUtf8().size() > 12 ? U("too long") : QString(); };
    EstimateDuplication longOnes = how;
    longOnes.numberFor = [](const QString& n, int) { return std::optional<QString>(n + QStringLiteral("-copy-too-long")); };
    EXPECT_EQ(FirstConflictingCopyNumber(m_db, {U("S1")}, longOnes, refuseLong),
              (CopyNumberConflict{U("S1-copy-too-long"), U("too long")}));
    EXPECT_EQ(FirstConflictingCopyNumber(m_db, {U("S1")}, how, refuseLong), std::nullopt);

    // "gone" is skipped and uses up no number: S2 follows S1 directly with MA00006. The missing
    // source does not stop the run, and runningUsed counts the three copies made, not the four
    // numbers asked for.
    const DuplicationResult result =
        DuplicateEstimates(m_db, {}, {U("S1"), U("gone"), U("S2"), U("S3")}, how, QDateTime(QDate(2025, 4, 1), QTime(9, 0)));
    EXPECT_EQ(result.newNumbers, (QStringList{U("MA00005"), U("MA00006"), U("MA00007")}));
    EXPECT_EQ(result.runningUsed, 3);
    const SqliteResult r = SqlQuery(m_db, QStringLiteral("select ATESAKI_1, NWHERE, status, tag1str, ALLGTOTAL, NUMBER, "
                                                         "created, data from estimate where estnumber = 'MA00005'"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, 0), U("a;b"));
    EXPECT_EQ(r.text(0, 1), U("site"));
    EXPECT_EQ(r.text(0, 2), U("2"));
    EXPECT_EQ(r.text(0, 3), U("tg"));
    EXPECT_EQ(r.text(0, 4), U("700"));
    EXPECT_EQ(r.text(0, 5), U("MA00005"));
    // The copy is dated with the time passed to the call, not with the creation time of its
    // source.
    EXPECT_EQ(r.text(0, 6), U("2025-04-01 00:00:00"));
    // The stored text has to carry the new number as well, or column and title block would
    // disagree.
    EXPECT_TRUE(r.text(0, 7).contains(U("[NUMBER]=MA00005\r\n")));
    // A second run with the same numbers meets the copies.
    EXPECT_EQ(FirstConflictingCopyNumber(m_db, {U("S1")}, how), (CopyNumberConflict{U("MA00005"), U("番号が重複しています")}));
}

TEST_F(EstimateListTest, AutomaticNumbersAreDrawnFromTheCounter) {
    add({"S1", "", "", 0, 1, ""});
    EstimateNumbering numbering;
    numbering.estimateDatabase = m_db;
    // Without a number function the numbers come from the counter in the database named by
    // numbering. They are not running numbers, so runningUsed stays 0 although a copy was made.
    EstimateDuplication how;   // automatic
    const DuplicationResult result = DuplicateEstimates(m_db, numbering, {U("S1")}, how, QDateTime::currentDateTime());
    EXPECT_EQ(result.newNumbers, QStringList{U("QZ00001")});
    EXPECT_EQ(result.runningUsed, 0);
}

}  // namespace
