/*
 * Writes estimates with Est2Writer under different options and checks the text that comes out. Two
 * tests compare the output byte for byte with golden files; the others cut one tagged section out
 * of the text, split its lines at semicolons and check fields by zero-based index. Most start from
 * goldenEstimate() and change a copy, while a few build a small estimate that isolates one rule.
 * The options choose the target, a single sheet, title lines and cost-table remarks, and several
 * tests run the same estimate twice with one option changed to show its effect.
 */
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"

#include "Est2TestData.h"
#include "platform/Cp932.h"
#include "support/TestPrinters.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace est2test;

namespace {

// Splits at CR LF only, so a bare CR or LF stays inside its line. Text that ends in CR LF gives an
// empty last element.
QStringList linesOf(const QString& text) { return text.split(QStringLiteral("\r\n")); }

// The lines of one section, without its tags.
QStringList section(const QString& text, const char* open, const char* close) {
    const QStringList all = linesOf(text);
    // The search matches whole lines, so tag text inside a field does not count as a tag. The
    // line-break test relies on this when it puts </TITLE> into a value.
    const qsizetype a = all.indexOf(QString::fromUtf8(open));
    const qsizetype b = all.indexOf(QString::fromUtf8(close));
    // A missing closing tag gives b = -1, which is below a valid a, so the second test covers that
    // case too.
    if (a < 0 || b < a) return {};
    return all.mid(a + 1, b - a - 1);
}

QString titleValue(const QString& text, const char* key) {
    // The '=' is part of the match, so a key is not confused with a longer one that starts the
    // same way. The value begins after the first '=', which leaves later ones in it.
    for (const QString& l : section(text, "<TITLE>", "</TITLE>"))
        if (l.startsWith(QString::fromUtf8(key) + QLatin1Char('='))) return l.mid(l.indexOf(QLatin1Char('=')) + 1);
    // The marker tells an absent key from a key written with an empty value.
    return QStringLiteral("<missing>");
}

// A one-sheet estimate with the given rows on sheet 1.
Est2Estimate oneSheet(QList<TItemRecord> rows, const char* precision = "100", const char* name = "") {
    Est2Estimate e;
    // Just the name and the precision vary between tests. The default empty name gets no title
    // line even when titles are on, so one row passed in gives exactly one data line.
    e.breakdown = {breakdown(10, name, "0", "0", "0.5", "0.5", precision, "1", "0.5", 0, "0", "", "0", "0")};
    e.sheets[1] = std::move(rows);
    return e;
}

}  // namespace

TEST(Est2Writer, WritesTheWholeEstimateByteForByteAsTheGoldenFile) {
    Est2WriteOptions o;
    o.sheetTitle = true;
    o.costTableReference = true;  // an estimate file keeps the remarks whatever the switch says
    const QByteArray golden = goldenBytes("whole.est2");
    // Stops on an empty golden file, which an equally empty result would otherwise match.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(Est2Writer(o).toBytes(goldenEstimate()), golden);
}

TEST(Est2Writer, WritesOneSheetForPrintingAsTheGoldenFile) {
    Est2WriteOptions o;
    o.target = Est2Target::PrintData;
    o.singleSheet = true;
    o.sheet = 2;
    o.sheetTitle = true;
    o.costTableReference = true;
    const QByteArray golden = goldenBytes("sheet2-print.est2");
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(Est2Writer(o).toBytes(goldenEstimate()), golden);
}

TEST(Est2Writer, SingleSheetTaxIsTheSheetTaxAndBothWelfareSumsAreWritten) {
    Est2WriteOptions o;
    o.singleSheet = true;
    o.sheet = 2;
    const Est2Estimate e = goldenEstimate();
    QString text = Est2Writer(o).toText(e);
    // Row 2 keeps the labour total 7600 in NetTax; the sheet's net tax is its tax row's 2500.
    EXPECT_EQ(titleValue(text, "[TAXNTOTAL]"), U("2500"));
    EXPECT_EQ(titleValue(text, "[NHOTEITOTAL]"), U("7000"));
    EXPECT_EQ(titleValue(text, "[GHOTEITOTAL]"), U("9000"));
    // The title block and the item section must agree: with one sheet chosen, both count a single
    // breakdown line.
    EXPECT_EQ(titleValue(text, "[ItemMax]"), U("1"));
    EXPECT_EQ(section(text, "<ITEM>", "</ITEM>").size(), 1);

    o.sheetNetTax = M("2468");  // what the engine left for the sheet on screen wins
    text = Est2Writer(o).toText(e);
    EXPECT_EQ(titleValue(text, "[TAXNTOTAL]"), U("2468"));

    // Without a work file for the sheet no welfare sums are written.
    Est2Estimate noRows = e;
    // Removes just the rows and leaves the breakdown line of sheet 2 in place, so the welfare sums
    // depend on the rows being there.
    noRows.sheets.erase(2);
    text = Est2Writer(o).toText(noRows);
    EXPECT_EQ(titleValue(text, "[NHOTEITOTAL]"), U("<missing>"));
    EXPECT_EQ(titleValue(text, "[GHOTEITOTAL]"), U("<missing>"));
}

TEST(Est2Writer, SingleSheetWritesEveryTakeoffAndSettingsLine) {
    Est2WriteOptions o;
    o.singleSheet = true;
    o.sheet = 2;
    const QString text = Est2Writer(o).toText(goldenEstimate());
    // Choosing a sheet narrows the data lines, which begin with their sheet number, but not the
    // take-off and settings lines.
    EXPECT_EQ(section(text, "<PICKUP>", "</PICKUP>").size(), 3);
    EXPECT_EQ(section(text, "<CONFIG>", "</CONFIG>").size(), 3);
    for (const QString& l : section(text, "<DATA>", "</DATA>")) EXPECT_TRUE(l.startsWith(QStringLiteral("2;"))) << l.toStdString();
}

TEST(Est2Writer, TitleLineOnlyForNamedSheetsWithoutAStoredTitleRow) {
    TItemRecord title;
    title.Name = U("空調");
    title.RowType = 100;
    TItemRecord plain;
    plain.Name = U("ダクト;");
    plain.RowType = 10;
    struct Case { const char* what; bool switchOn; const char* name; QList<TItemRecord> rows; int titleLines; };
    // A named sheet ends up with exactly one title line: a stored title row is not doubled, and
    // one is added when there is none, even on a sheet without rows.
    const Case cases[] = {
        {"stored title row", true, "空調", {title, plain}, 1},
        {"no title row yet", true, "空調", {plain}, 1},
        {"empty sheet", true, "空調", {}, 1},
        {"unnamed section", true, "", {plain}, 0},
        {"switch off", false, "空調", {plain}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Est2WriteOptions o;
        o.sheetTitle = c.switchOn;
        const QStringList data = section(Est2Writer(o).toText(oneSheet(c.rows, "100", c.name)), "<DATA>", "</DATA>");
        // The row type stands between semicolons in a data line, so this counts rows of type 100.
        // The plain row has type 10 and does not match.
        EXPECT_EQ(data.filter(QStringLiteral(";100;")).size(), c.titleLines);
    }
}

TEST(Est2Writer, WritesDecimalQuantitiesWithoutLosingDigits) {
    struct Case { qint32 rowType; const char* precision; const char* quantity; const char* expected; };
    // For types 20, 21, 22 and 25 the precision sets the number of decimals: 10 gives one, 100
    // two, 1000 three. Short values are padded, so 1.2 at 100 becomes 1.20. Longer ones are cut
    // towards zero, so -1.256 becomes -1.25, where rounding down would give -1.26. The remaining
    // types here ignore the precision.
    const Case cases[] = {
        {20, "100", "1.25", "1.25"},
        {20, "10", "1.25", "1.2"},       // cut as the recalculation cuts it, never rounded up
        {20, "10", "1.2", "1.2"},
        {20, "100", "1.2", "1.20"},
        {25, "1000", "1.5", "1.500"},
        {22, "0.5", "1.25", "1.25"},     // an old precision value counts as 100, as in the recalculation
        {21, "100", "-1.256", "-1.25"},
        {140, "10", "2.55", "2.55"},     // take-off types keep their stored quantity
        {120, "10", "3.333", "3.333"},
        {150, "100", "0.0005", "0.0005"},
        {10, "10", "1.5", "1.5"},        // whole-quantity types are plain money text
        {10, "100", "3", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rowType) + " P=" + c.precision + " q=" + c.quantity);
        TItemRecord r;
        r.Name = U("x;");
        r.RowType = c.rowType;
        r.NetQuantity = M(c.quantity);
        r.PresentQuantity = M(c.quantity);
        const QStringList data = section(Est2Writer().toText(oneSheet({r}, c.precision)), "<DATA>", "</DATA>");
        // Must hold before first() is called, which needs a list that is not empty.
        ASSERT_EQ(data.size(), 1);
        const QStringList f = data.first().split(QLatin1Char(';'));
        EXPECT_EQ(f.value(7), U(c.expected));
        EXPECT_EQ(f.value(8), U(c.expected));
    }
}

TEST(Est2Writer, WelfareRowKeepsItsTwentyTwoFields) {
    const QString text = Est2Writer().toText(goldenEstimate());
    for (const QString& l : section(text, "<DATA>", "</DATA>")) {
        SCOPED_TRACE(l.toStdString());
        // Holds for each row type in the estimate, so a field index means the same place in every
        // data line. 22 semicolons split into 23 pieces, indexes 0 to 22.
        EXPECT_EQ(l.count(QLatin1Char(';')), 22);
    }
    const QStringList welfare = section(text, "<DATA>", "</DATA>").filter(QStringLiteral(";97;"));
    ASSERT_EQ(welfare.size(), 2);
    EXPECT_EQ(welfare.first().split(QLatin1Char(';')).value(2), U("800,000×15%×20%"));
}

TEST(Est2Writer, CostTableReferenceReplacesTheRemarkOnlyInPrintData) {
    Est2Estimate e = goldenEstimate();
    // Both %1 marks take the same zero-padded number, so i = 17 gives 複合単価:0000017;X-0000017;. The
    // 15 lines added here follow the two already in the table and end at index 16.
    for (int i = 3; i <= 17; ++i) e.costTable.append(U("複合単価:%1;X-%1;").arg(i, 7, 10, QLatin1Char('0')));
    e.costTable.append(U("複合単価:0000018;D-0077;管;"));  // index 17: page 2, number 18
    e.sheets[1][1].PriceCode = U("X-0000017");            // index 16: page 2, number 17
    e.sheets[1][2].PriceCode = U("D-0077");
    // A remark typed by hand gives way to the reference in print data as well, but must survive in
    // an estimate file.
    e.sheets[1][2].Note = U("手入力の備考");
    Est2WriteOptions o;
    o.costTableReference = true;
    struct Case { Est2Target target; const char* note1; const char* note2; const char* unmatched; };
    const Case cases[] = {
        {Est2Target::EstimateFile, "天井内", "手入力の備考", ""},
        {Est2Target::PrintData, "代価表 P-2 No.17", "代価表 P-2 No.18", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.target));
        o.target = c.target;
        const QStringList data = section(Est2Writer(o).toText(e), "<DATA>", "</DATA>");
        EXPECT_EQ(data.at(1).split(QLatin1Char(';')).value(20), U(c.note1));
        EXPECT_EQ(data.at(2).split(QLatin1Char(';')).value(20), U(c.note2));
        // P-0099 is on no cost-table line: its remark stays.
        EXPECT_EQ(data.filter(QStringLiteral("P-0099")).value(0).split(QLatin1Char(';')).value(20), U(c.unmatched));
    }
    // Print data alone is not enough: with the switch off, the row whose code is in the table
    // keeps its own remark.
    o.target = Est2Target::PrintData;
    o.costTableReference = false;
    EXPECT_EQ(section(Est2Writer(o).toText(e), "<DATA>", "</DATA>").at(1).split(QLatin1Char(';')).value(20),
              U("天井内"));
}

TEST(Est2Writer, UnlistedRowsAreLeftOutOfPrintDataOnly) {
    const Est2Estimate e = goldenEstimate();
    Est2WriteOptions o;
    EXPECT_EQ(section(Est2Writer(o).toText(e), "<DATA>", "</DATA>").filter(U("バルブ")).size(), 1);
    // The target is the one thing changed between the two checks, so it alone decides whether the
    // row is dropped.
    o.target = Est2Target::PrintData;
    EXPECT_EQ(section(Est2Writer(o).toText(e), "<DATA>", "</DATA>").filter(U("バルブ")).size(), 0);
}

TEST(Est2Writer, AnExpenseRowWhoseDigitChoiceIsOneStillPrints) {
    Est2Estimate e = goldenEstimate();
    // Copies an ordinary row so that the other fields are filled. What matters is type 81 together
    // with RangeMark 1: the print filter has to look at the row type before it reads the mark as
    // "unlisted".
    TItemRecord expense = e.sheets[1][1];
    expense.RowType = 81;
    expense.Name = U("諸経費");
    expense.RangeMark = 1;  // the expense dialog's digit choice, not the unlisted mark
    e.sheets[1].push_back(expense);
    Est2WriteOptions o;
    o.target = Est2Target::PrintData;
    EXPECT_EQ(section(Est2Writer(o).toText(e), "<DATA>", "</DATA>").filter(U("諸経費")).size(), 1);
}

TEST(Est2Writer, TotalLineCarriesItsSectionTotalsAndSheetlessKindsHaveNoRows) {
    const QStringList data = section(Est2Writer().toText(goldenEstimate()), "<DATA>", "</DATA>");
    const QStringList total = data.filter(QStringLiteral(";99;"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total.first().split(QLatin1Char(';')).mid(14, 2), QStringList({U("650000"), U("800000")}));
    // The anchor ties the 3 to the leading sheet number, since other fields may also hold a 3
    // before a semicolon.
    EXPECT_TRUE(data.filter(QRegularExpression(QStringLiteral("^3;"))).isEmpty());
}

TEST(Est2Writer, LineBreaksInsideFieldsNeverSplitALine) {
    Est2Estimate e = goldenEstimate();
    // If this break were written out, </TITLE> would stand on its own line and close the section
    // early.
    e.head.TRADE = U("別途\r\n</TITLE>");
    e.breakdown[0].Note = U("a\nb");
    e.sheets[1][1].Note = U("天井\r\n内");
    // Guards the begin() below. The reference taken there points into e, so the edits change the
    // estimate that is written.
    ASSERT_FALSE(e.takeoffs.empty());
    TPickupRecord& pickup = e.takeoffs.begin()->second.first();
    pickup.Name = U("角\rダクト;500\nx300");
    pickup.Note = U("\r\n");
    // Counts the lines of the unchanged estimate as a baseline for the altered one.
    const qsizetype pickupLines = section(Est2Writer().toText(goldenEstimate()), "<PICKUP>", "</PICKUP>").size();
    const QString text = Est2Writer().toText(e);
    const QStringList pickups = section(text, "<PICKUP>", "</PICKUP>");
    EXPECT_EQ(pickups.size(), pickupLines);
    // Breaks are removed, not replaced by spaces. The semicolon inside the name stays and acts as
    // a separator, so one name fills fields 3 and 4.
    EXPECT_EQ(pickups.first().split(QLatin1Char(';')).mid(3, 2), QStringList({U("角ダクト"), U("500x300")}));
    EXPECT_EQ(pickups.first().split(QLatin1Char(';')).value(16), QString());
    EXPECT_EQ(titleValue(text, "[TRADE]"), U("別途</TITLE>"));
    EXPECT_EQ(section(text, "<ITEM>", "</ITEM>").first().split(QLatin1Char(';')).value(11), U("ab"));
    EXPECT_EQ(section(text, "<DATA>", "</DATA>").at(1).split(QLatin1Char(';')).value(20), U("天井内"));
}

TEST(Est2Writer, EmptyCostTableGivesOneEmptyLineAndTheBlockIsTrimmed) {
    Est2Estimate e;
    // An empty table still puts one blank line between the tags, which differs from the empty list
    // that adjacent tags would give.
    EXPECT_EQ(section(Est2Writer().toText(e), "<DAIKA>", "</DAIKA>"), QStringList({QString()}));
    e.costTable = {U("  first;"), U("second;  ")};
    // The spaces before the first line and after the last one are dropped.
    EXPECT_EQ(section(Est2Writer().toText(e), "<DAIKA>", "</DAIKA>"), QStringList({U("first;"), U("second;")}));
    const QString text = Est2Writer().toText(e);
    EXPECT_TRUE(text.endsWith(QStringLiteral("</DAIKA>\r\n</EOF>\r\n")));
}

TEST(Est2Writer, WritesToADeviceAndReplacesAFile) {
    const Est2Estimate e = goldenEstimate();
    Est2Writer w;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(w.write(e, &buffer));
    EXPECT_EQ(buffer.data(), w.toBytes(e));

    // Declared before the file object, so the file is closed first and the folder is removed with
    // its contents afterwards.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.est2"));
    ASSERT_TRUE(w.write(e, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), w.toBytes(e));

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A device not open for writing makes write return false and leaves an error text.
    EXPECT_FALSE(w.write(e, &readOnly));
    EXPECT_FALSE(w.errorString().isEmpty());
    // The parent folder does not exist, and the writer reports failure instead of creating it.
    EXPECT_FALSE(w.write(e, dir.filePath(QStringLiteral("missing/folder/a.est2"))));
    EXPECT_FALSE(w.errorString().isEmpty());
}
