// The row text file and the pastes: the line of a row, strict reading, all-or-nothing pastes, the two paste
// modes, and clipboard text with ";" and empty lines.
#include "EditingTestSheet.h"

#include "common/Umodule_system.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/editing/RowTextFile.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using editingtest::L;
using editingtest::Sheet;
using editingtest::Words;

// Takes plain number literals; the text has to parse, since value() is taken without a check.
Money M(const char* text) { return Money::parse(QString::fromLatin1(text)).value(); }

// A row with every text and number filled, mostly with different values, so that two fields
// swapped in the file order show up. The negative amount checks the sign, and the sheet number 3
// lets the tests see that the file gets 0 instead.
TItemRecord fullRow() {
    TItemRecord r;
    r.SheetNo = 3;
    r.Name = U("角ダクト;500x300");
    r.Construction = M("0.25");
    r.SortKey = M("14999");
    r.Unit = U("m2");
    r.RowType = 20;
    r.NetQuantity = M("3.5");
    r.PresentQuantity = M("4");
    r.NetPrice = M("1500.5");
    r.PresentPrice = M("1800");
    r.SpareAmount = M("7");
    r.NetAdditional = M("10");
    r.PresentAdditional = M("12");
    r.NetAmount = M("5251.75");
    r.PresentAmount = M("-7200");
    r.Opt1 = 7;
    r.RangeMark = 40;
    r.Opt2 = M("1");
    r.Opt3 = U("金額欄");
    r.Note = U("備考");
    r.PriceCode = U("CODE-1");
    return r;
}

// The data folder path is global state. It is reset before each test and again after it, so that a
// folder set by one test does not reach the next.
class RowTextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        // The folder may not exist yet in fresh application data, and writing a file does not have
        // to create it.
        QDir().mkpath(WorkTempFolder());
    }
    void TearDown() override { SetDataFolderPath(QString()); }
    // A failed ASSERT leaves just this helper: the test is marked as failed but carries on after
    // the call.
    void writeFile(const QStringList& lines) { ASSERT_TRUE(platform::writeLines(CopyDataPath(), lines)); }
    // As a member it is built before SetUp and destroyed after TearDown, so both run while the
    // temporary application data is in place.
    testsupport::TempAppData appData;
};

// The semicolon inside Name separates fields 2 and 3, so a record's single name fills two of the
// twenty-two fields. Each field is closed by a semicolon, the last one too. The sheet number is
// written as 0 although the row has 3, and a name without a semicolon still yields an empty
// specification field.
TEST(RowTextLine, WritesTheTwentyTwoFieldsInFileOrder) {
    EXPECT_EQ(RowTextLine(fullRow()),
              U("0;角ダクト;500x300;0.25;14999;m2;20;3.5;4;1500.5;1800;7;10;12;5251.75;-7200;7;40;1;金額欄;備考;CODE-1;"));
    TItemRecord plain;
    plain.Name = U("名称");
    EXPECT_EQ(RowTextLine(plain), U("0;名称;;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;;;;"));
}

// Writing and reading is not an exact round trip: the reader puts a semicolon after the
// specification as well, and the sheet number comes back as 0. All other fields must return
// unchanged.
TEST(RowTextLine, ReadsBackWithASemicolonAfterTheSpecification) {
    const RowText text = ParseRowText({RowTextVersionLine(), RowTextLine(fullRow())});
    ASSERT_EQ(text.state, RowText::State::Read);
    ASSERT_EQ(text.rows.size(), 1u);
    TItemRecord expected = fullRow();
    expected.SheetNo = 0;
    expected.Name = U("角ダクト;500x300;");
    EXPECT_EQ(text.rows[0], expected);
}

// An empty number is an error, not 0, and the message quotes the offending text. In the fourth
// case an extra semicolon after b shifts every later field by one, so the field for Construction
// is empty and reading stops there. Too long texts, by contrast, are cut without an error.
TEST(RowTextLine, NumbersAreReadStrictlyAndTextsCutToTheirCapacity) {
    struct Case { const char* line; RowText::State state; const char* error; };
    const Case cases[] = {
        {"0;a;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;", RowText::State::Read, ""},
        {"0;a;;;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;", RowText::State::Broken, "'' は有効な浮動小数点値ではありません"},
        {"0;a;;0;0;;1x;1;1;0;0;0;0;0;0;0;0;0;0;;;;", RowText::State::Broken, "'1x' は有効な整数値ではありません"},
        {"0;a;b;;0;0;;30;0;0;0;0;0;0;0;0;0;0;0;;;;", RowText::State::Broken, "'' は有効な浮動小数点値ではありません"},
        {"0;a", RowText::State::Broken, "'' は有効な浮動小数点値ではありません"},   // missing fields read as empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RowText text = ParseRowText({RowTextVersionLine(), U(c.line)});
        EXPECT_EQ(text.state, c.state);
        EXPECT_EQ(text.error, U(c.error));
        // A broken line yields no rows at all, so a caller cannot paste part of a file by mistake.
        EXPECT_EQ(text.rows.size(), c.state == RowText::State::Read ? 1u : 0u);
    }
    // Each text is longer than its field or just fits: 13 characters in Opt3 become 12, 45 in Note
    // become 40 and 25 in PriceCode become 20.
    const RowText cut = ParseRowText({RowTextVersionLine(),
                                      U("0;n;s;0;0;ｱｲｳ;10;0;0;0;0;0;0;0;0;0;0;0;0;1234567890123;") +
                                          QString(45, QLatin1Char('x')) + QLatin1Char(';') +
                                          QString(25, QLatin1Char('c')) + QLatin1Char(';')});
    ASSERT_EQ(cut.rows.size(), 1u);
    EXPECT_EQ(cut.rows[0].Unit, U("ｱｲｳ"));   // half-width katakana: one byte each, so all three stay
    EXPECT_EQ(cut.rows[0].Opt3, U("123456789012"));
    EXPECT_EQ(cut.rows[0].Note, QString(40, QLatin1Char('x')));
    EXPECT_EQ(cut.rows[0].PriceCode, QString(20, QLatin1Char('c')));
    // Full-width characters take two bytes each in CP932, so these three need 6 bytes and two of
    // them remain.
    const RowText unit = ParseRowText({RowTextVersionLine(), U("0;n;s;0;0;ダクト;10;0;0;0;0;0;0;0;0;0;0;0;0;;;;")});
    EXPECT_EQ(unit.rows.at(0).Unit, U("ダク"));   // a unit of more than 4 bytes is cut to 4

    // A wrong or missing version line gives NotRowText, a state apart from Broken, even when the
    // row below it is well formed. A version line with no rows is a valid, empty file.
    EXPECT_EQ(ParseRowText({U("[Version]=1.00"), RowTextLine(fullRow())}).state, RowText::State::NotRowText);
    EXPECT_EQ(ParseRowText({}).state, RowText::State::NotRowText);
    EXPECT_EQ(ParseRowText({RowTextVersionLine()}).state, RowText::State::Read);
}

// With 2-9 selected on four rows, rows 2 to 4 are written, which makes four lines with the version
// line. Copying also changes the sheet it reads from: the sheet number of each copied row becomes
// 0 there too, while row 1 outside the selection keeps its 1.
TEST_F(RowTextFileTest, CopyWritesTheSelectedRowsUpToTheLastAndZeroesTheirSheet) {
    EstimateDataSet ds = Sheet(L("a b c d"));
    ds.Items[2].Name = U("b;spec");
    ASSERT_TRUE(WriteRowsToFile(CopyDataPath(), ds, {2, 9, 2}));
    const QStringList lines = platform::readLines(CopyDataPath());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], U("[Version]=2.00"));
    EXPECT_TRUE(lines[1].startsWith(U("0;b;spec;0;0;;10;")));
    EXPECT_TRUE(lines[2].startsWith(U("0;c;;0;0;;10;")));   // a name without ";" has an empty specification
    EXPECT_EQ(ds.Items[1].SheetNo, 1);
    for (int r = 2; r <= 4; ++r) EXPECT_EQ(ds.Items[static_cast<size_t>(r)].SheetNo, 0) << r;
    // CP932, CR LF
    EXPECT_TRUE(platform::readAllBytes(CopyDataPath()).startsWith("[Version]=2.00\r\n0;b;spec;"));
}

// The number of rows in the file decides how much is pasted, not the height of the target
// selection. Inserting at 7-9 puts three rows at 7 and moves g to 10. Overwriting at 3 in a
// three-row sheet replaces row 3 and appends row 4. A start further down is reached by adding
// empty rows: inserting at 6 after c fills rows 4 and 5.
TEST_F(RowTextFileTest, CopyAndPasteCases) {
    struct Case {
        const char* name;
        const char* sheet;
        int copyTop, copyBottom;
        bool inserting;
        int top, bottom;
        const char* after;
        int topAfter;
    };
    const Case cases[] = {
        {"copy 2-4, insert with 7-9 selected", "a b c d e f g h i", 2, 4, true, 7, 9, "a b c d e f b c d g h i", 7},
        {"insert past the end appends", "a b c", 1, 2, true, 4, 4, "a b c a b", 4},
        {"insert two rows past the end fills the gap", "a b c", 1, 1, true, 6, 6, "a b c _ _ a", 6},
        {"overwrite from the top row", "a b c d", 1, 2, false, 3, 4, "a b a b", 3},
        {"overwrite reaching past the end appends", "a b c", 1, 2, false, 3, 3, "a b a b", 3},
        {"overwrite three rows past the last row", "a b c", 1, 2, false, 6, 6, "a b c _ _ a b", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateDataSet ds = Sheet(L(c.sheet));
        ASSERT_TRUE(WriteRowsToFile(CopyDataPath(), ds, {c.copyTop, c.copyBottom, c.copyTop}));
        SheetEditView view{c.top, c.bottom, 1};
        const EditOutcome outcome =
            c.inserting ? PasteInserting(CopyDataPath(), ds, view) : PasteOverwriting(CopyDataPath(), ds, view);
        EXPECT_TRUE(outcome.done());
        EXPECT_EQ(Words(ds), L(c.after));
        EXPECT_EQ(view.top, c.topAfter);
        if (c.inserting) {
            EXPECT_EQ(view.bottom, c.topAfter);   // the inserting paste collapses the selection
        }
    }
}

// The insertion shifts the bounds of range rows already in the sheet, but a pasted range row is
// taken literally from the file. Inserting one row at the top turns the old 1-2 into 2-3, since a
// and b now stand on rows 2 and 3.
TEST_F(RowTextFileTest, PastedRangeRowsKeepTheirNumbersAndOverwrittenRowsTheirSheet) {
    EstimateDataSet ds = Sheet(L("a b R50:1-2 c"));
    ASSERT_TRUE(WriteRowsToFile(CopyDataPath(), ds, {3, 3, 3}));
    SheetEditView view{1, 1, 1};
    ASSERT_TRUE(PasteInserting(CopyDataPath(), ds, view).done());
    // the pasted range keeps 1-2; the old one moved down with the rows it covers
    EXPECT_EQ(Words(ds), L("R50:1-2 a b R50:2-3 c"));
    EXPECT_EQ(ds.Items[1].SheetNo, 0);   // a new row has sheet 0

    // The file still holds the range row, with sheet number 0 and spare amount 3. Row 2 starts
    // with 1 and 2 in these fields, so the checks show which side wins for each.
    EstimateDataSet over = Sheet(L("x y"));
    SheetEditView at{2, 2, 2};
    ASSERT_TRUE(PasteOverwriting(CopyDataPath(), over, at).done());
    EXPECT_EQ(over.Items[2].SheetNo, 1);   // the row overwritten keeps its sheet
    EXPECT_EQ(over.Items[2].SpareAmount, Money::fromInt(3));   // the file's spare amount is read
}

// The first two rows of the file are good and the third is not. Both pastes have to read the whole
// file before touching the sheet; otherwise two rows would already be in place when the error
// appears.
TEST_F(RowTextFileTest, ABrokenLinePastesNothingAtAll) {
    EstimateDataSet source = Sheet(L("p q r"));
    ASSERT_TRUE(WriteRowsToFile(CopyDataPath(), source, {1, 3, 1}));
    QStringList lines = platform::readLines(CopyDataPath());
    // Index 3 is the third row, because index 0 is the version line. The type is the one field in
    // this line that equals 10.
    lines[3].replace(U(";10;"), U(";ten;"));   // the third row's type does not convert
    writeFile(lines);
    for (bool inserting : {true, false}) {
        SCOPED_TRACE(inserting);
        EstimateDataSet ds = Sheet(L("a b c"));
        const EstimateDataSet before = ds;
        SheetEditView view{2, 2, 2};
        const EditOutcome outcome =
            inserting ? PasteInserting(CopyDataPath(), ds, view) : PasteOverwriting(CopyDataPath(), ds, view);
        EXPECT_EQ(outcome.status, EditOutcome::Status::Refused);
        EXPECT_EQ(outcome.message, U("'ten' は有効な整数値ではありません"));
        EXPECT_EQ(ds.Items, before.Items);
    }
}

// Three ways to paste nothing: no file, a version line that differs ("2.0" is not "2.00", so the
// comparison is exact), and a proper file without rows. The version case must come back without a
// message, unlike a broken line, which reports its error.
TEST_F(RowTextFileTest, AMissingFileOrAnotherVersionPastesNothingSilently) {
    EstimateDataSet ds = Sheet(L("a b"));
    SheetEditView view{1, 1, 1};
    // Removes a copy file that may be present, so the first paste surely meets a missing one.
    QFile::remove(CopyDataPath());
    EXPECT_EQ(PasteInserting(CopyDataPath(), ds, view).status, EditOutcome::Status::Refused);
    writeFile({U("[Version]=2.0"), RowTextLine(fullRow())});
    const EditOutcome other = PasteOverwriting(CopyDataPath(), ds, view);
    EXPECT_EQ(other.status, EditOutcome::Status::Refused);
    EXPECT_TRUE(other.message.isEmpty());
    writeFile({RowTextVersionLine()});
    EXPECT_FALSE(PasteInserting(CopyDataPath(), ds, view).done());
    EXPECT_EQ(Words(ds), L("a b"));
}

// All three line endings split rows, and a line break at the very end adds no row. Semicolons turn
// full-width, so "x;y;0;0" stays one name instead of spreading over several fields. A stored name
// ends in two semicolons, one after the name and one after the empty specification. Empty text
// inserts nothing and is not reported as done.
TEST_F(RowTextFileTest, ClipboardLinesBecomeRemarkRowsWhateverTheyHold) {
    struct Case { const char* text; const char* after; QStringList names; };
    const Case cases[] = {
        {"abc\r\ndef", "a abc def b", {U("abc;;"), U("def;;")}},
        {"abc\n\ndef\n", "a abc _ def b", {U("abc;;"), U(";;"), U("def;;")}},   // an empty line is an empty row
        {"x;y;0;0\rz", "a x；y；0；0 z b", {U("x；y；0；0;;"), U("z;;")}},
        {"tab\there", "a tab\there b", {U("tab\there;;")}},
        {"", "a b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EstimateDataSet ds = Sheet(L("a b"));
        SheetEditView view{2, 2, 2};
        const EditOutcome outcome = PasteClipboardText(U(c.text), ClipDataPath(), ds, view);
        EXPECT_EQ(outcome.done(), !c.names.isEmpty());
        EXPECT_EQ(Words(ds), L(c.after));
        for (int i = 0; i < c.names.size(); ++i) {
            // The rows go in at the selected row 2, so name i is found at position 2 + i.
            const TItemRecord& r = ds.Items[static_cast<size_t>(2 + i)];
            EXPECT_EQ(r.Name, c.names[i]);
            EXPECT_EQ(r.RowType, 30);
            // Comparing with a default record catches any field that was filled by accident. The
            // name is checked above, and the spare amount is copied from the row, which leaves it
            // out of the comparison.
            TItemRecord blank;
            blank.Name = r.Name;
            blank.RowType = 30;
            blank.SpareAmount = r.SpareAmount;
            EXPECT_EQ(r, blank);   // every number 0, every other text empty
        }
    }
    // the clipboard rows are on record in clipdata.tmp as a row text file that reads back the same
    EstimateDataSet ds = Sheet(L("a"));
    SheetEditView view{1, 1, 1};
    ASSERT_TRUE(PasteClipboardText(U("p;q\nr"), ClipDataPath(), ds, view).done());
    const RowText text = ReadRowTextFile(ClipDataPath());
    ASSERT_EQ(text.state, RowText::State::Read);
    ASSERT_EQ(text.rows.size(), 2u);
    // The semicolon was already full-width when the file was written, so reading it back does not
    // split the name at q.
    EXPECT_EQ(text.rows[0].Name, U("p；q;;"));
}

}  // namespace
