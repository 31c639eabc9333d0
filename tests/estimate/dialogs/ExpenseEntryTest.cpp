/*
 * Follows an expense from the dialog into an estimate. Text and record functions are called
 * directly, while EnterExpense and EnterExpensePattern run against a FakeEntryWindow whose
 * breakdown flag picks the route of a single expense. In the breakdown list the expense becomes a
 * record that the recalculation fills in; on a sheet it becomes a ";"-separated line handed to
 * dataIn. Refusals and questions pass through a scripted prompt, so an answer has to be queued
 * before the call that asks.
 */
#include "FakeEntryWindow.h"

#include "estimate/dialogs/ExpenseEntry.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

QString dataFolder() { return platform::dataFolder(); }
QString dataSub() {
    QDir().mkpath(dataFolder() + QStringLiteral("/data"));
    return dataFolder() + QStringLiteral("/data");
}

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// The target counts from 0 and decides the kind, 0 giving 81 and 3 giving 84. Net comes before
// submitted, and the compiler will not notice the two swapped.
ExpenseChoice choice(const char* name, int target, int cut, const char* net, const char* present,
                     const char* unit = "式") {
    ExpenseChoice e;
    e.name = U(name);
    e.target = target;
    e.cut = cut;
    e.unit = U(unit);
    e.netRate = M(net);
    e.presentRate = M(present);
    return e;
}

// ---- expense names ---------------------------------------------------------------------------------------------

class ExpenseNamesTest : public testsupport::TempAppDataTest {};

// ReadExpenseNames changes the array it is given, so the caller fills in the defaults first;
// without a file nothing replaces them.
TEST_F(ExpenseNamesTest, AMissingFileKeepsTheDesignCaptions) {
    ExpenseNames names = DefaultExpenseNames();
    ReadExpenseNames(dataFolder(), names);
    EXPECT_EQ(names[0].caption, U("消耗品雑材料"));
    EXPECT_EQ(names[3].caption, U("現場調査費"));
    EXPECT_EQ(names[15].caption, U("諸 経 費"));
}

TEST_F(ExpenseNamesTest, TheFileIsFoundAndRewrittenUnderTheSpellingOnDisk) {
    // Written once by an older release as "KEIHI_name.DAT": the program reads it and writes it back there, so
    // the folder never ends up with two files of which one is stale.
    const QString upper = dataSub() + QStringLiteral("/KEIHI_name.DAT");
    ASSERT_TRUE(platform::writeLines(upper, {U("資材運搬費;2;"), U("壊れた;x;")}));
    ExpenseNames names = DefaultExpenseNames();
    ReadExpenseNames(dataFolder(), names);
    EXPECT_EQ(names[0], (ExpenseName{U("資材運搬費"), 2}));
    EXPECT_EQ(names[1], (ExpenseName{U("壊れた"), 0}));   // a target that is no number reads as 0
    EXPECT_EQ(names[2].caption, U("現場管理費"));          // beyond the file's lines: as it was

    names[5] = {U("安全費"), 3};
    ASSERT_TRUE(WriteExpenseNames(dataFolder(), names));
    // The listing gives the exact spelling, so this fails for a second file as well as for one
    // renamed to lower case.
    EXPECT_EQ(QDir(dataSub()).entryList(QDir::Files), QStringList{QStringLiteral("KEIHI_name.DAT")});
    const QStringList lines = platform::readLines(upper);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], U("資材運搬費;2;"));
    EXPECT_EQ(lines[5], U("安全費;3;"));
}

TEST_F(ExpenseNamesTest, WithoutAFileTheNamesAreWrittenAsKeihiName) {
    dataSub();
    ASSERT_TRUE(WriteExpenseNames(dataFolder(), DefaultExpenseNames()));
    EXPECT_TRUE(QFileInfo::exists(dataSub() + QStringLiteral("/keihi_name.dat")));
    ExpenseNames back;
    ReadExpenseNames(dataFolder(), back);
    EXPECT_EQ(back, DefaultExpenseNames());
}

// An empty result means accepted. A name is one field of a line such as "資材運搬費;2;", so a ";" would
// push the target out of place and a line break would shift the names after it.
TEST(ExpenseTextRefusal, RefusesWhatWouldEndAFieldOrALine) {
    EXPECT_EQ(ExpenseTextRefusal(U("現場管理費")), QString());
    EXPECT_EQ(ExpenseTextRefusal(U("管理;費")), U("名称に\";\"は使用できません。"));
    EXPECT_FALSE(ExpenseTextRefusal(U("管理\r\n費")).isEmpty());
}

// ---- one expense -------------------------------------------------------------------------------------------------

TEST(ExpenseSheetLine, CarriesTheRatesAsQuantitiesAndTheDigitChoiceInField19) {
    // Fields count from 1, the command being field 1: the rates are fields 9 and 10, the kind 13,
    // the sort key 14 and the digit choice 19. Kind and sort key both follow the target, as 81 +
    // target and 99993 + target, so target 3 gives 84 and 99996. The digit choice goes through
    // unchanged, and an empty name is not refused at this stage.
    struct Case {
        ExpenseChoice e;
        const char* line;
    };
    const Case kCases[] = {
        {choice("運搬交通費", 0, 1, "10", "12.5", "％"),
         "WM_DATAWRITE;運搬交通費;;％;0;0;0;0;10;12.5;0;0;81;99993;;;;;1;"},
        {choice("現場管理費", 3, 0, "5", "5"), "WM_DATAWRITE;現場管理費;;式;0;0;0;0;5;5;0;0;84;99996;;;;;0;"},
        {choice("", 1, 9, "1", "2"), "WM_DATAWRITE;;;式;0;0;0;0;1;2;0;0;82;99994;;;;;9;"},
        // A name that holds a ";" stays one field, and the kind stays field 13.
        {choice("管理;費", 0, 0, "3", "3", "式;"), "WM_DATAWRITE;管理；費;;式；;0;0;0;0;3;3;0;0;81;99993;;;;;0;"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExpenseSheetLine(c.e), U(c.line));
    }
}

TEST(ExpenseRateRefusal, AnEmptyOrZeroRateInEitherBoxIsNotEntered) {
    EXPECT_EQ(ExpenseRateRefusal(choice("a", 0, 0, "10", "10")), QString());
    EXPECT_EQ(ExpenseRateRefusal(choice("a", 0, 0, "0", "10")), U("掛け率が入力されていません。"));
    EXPECT_EQ(ExpenseRateRefusal(choice("a", 0, 0, "10", "0")), U("掛け率が入力されていません。"));
}

TEST(WriteBreakdownExpense, FillsTheRowAndGrowsTheListWithoutTouchingTheLoadedSheet) {
    // Rows count from 1: a new data set already has an entry 0, so the first push_back lands on
    // row 1. ItemMax has to be raised by hand.
    EstimateDataSet ds;
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.ItemMax = 1;
    ds.CurrentSheet = 1;
    ds.BreakdownExpenseCut = M("0.9");
    TItemRecord item;
    item.Name = U("ダクト");
    ds.Items.push_back(item);

    WriteBreakdownExpense(ds, 3, choice("諸経費", 2, 4, "8", "10", "％"));
    ASSERT_EQ(ds.ItemMax, 3);
    EXPECT_EQ(ds.Breakdown[2].Kind, 10);   // the row between: an empty sheet
    // The record keeps the expense in fields named for other uses: the net rate 8 in AmountCut,
    // the submitted rate 10 in ExpenseCut, the digit choice 4 in QuantityPrecision. Kind is 81 +
    // target 2 = 83.
    const TBreakdownRecord& r = ds.Breakdown[3];
    EXPECT_EQ(r.Kind, 83);
    EXPECT_EQ(r.Name, U("諸経費"));
    EXPECT_EQ(r.AmountCut, M("8"));
    EXPECT_EQ(r.ExpenseCut, M("10"));
    EXPECT_EQ(r.QuantityPrecision, M("4"));
    EXPECT_EQ(r.TotalDigitMode, M("1"));   // "％"
    EXPECT_EQ(r.TotalCut, M("0.9"));       // the breakdown expense cut
    EXPECT_EQ(ds.CurrentSheet, 1);

    // The est2 row of the breakdown list is ";"-separated too.
    WriteBreakdownExpense(ds, 3, choice("管理;費", 2, 4, "8", "10", "％"));
    EXPECT_EQ(ds.Breakdown[3].Name, U("管理；費"));
    ASSERT_EQ(ds.Items.size(), 2u);
    EXPECT_EQ(ds.Items[1].Name, U("ダクト"));
}

// ---- breakdown list through the command ---------------------------------------------------------------------------

class BreakdownExpenseTest : public testsupport::TempAppDataTest {
protected:
    // Row 1 comes from the FakeEntryWindow constructor and row 2 is added here, which makes row 3
    // the first free row.
    void SetUp() override {
        // Two sheets of 10000 and 2345 submitted (8000 and 2000 net).
        w.ds.Breakdown[1].PresentTotal = M("10000");
        w.ds.Breakdown[1].NetTotal = M("8000");
        TBreakdownRecord second = NewSheetBreakdownRecord(w.ds.CalcSettings);
        second.PresentTotal = M("2345");
        second.NetTotal = M("2000");
        w.ds.Breakdown.push_back(second);
        w.ds.ItemMax = 2;
        w.ds.Head.KETA = 1;
        w.ds.Head.CUTLEVEL = M("0.5");
        w.ds.BreakdownExpenseCut = M("0.5");
        w.breakdown = true;
    }
    testsupport::ScriptedPrompt prompt;
    FakeEntryWindow w;
};

TEST_F(BreakdownExpenseTest, AnExpenseBelowTheListIsComputedOnTheRunningTotal) {
    w.top = w.bottom = 3;
    // Kind 81, 10 % with the tens digit: 1234.5 + 0.5 -> 1235, rounded on the tens with the expense cut 0.5 ->
    // 1240; net side 10 % of 10000 -> 1000. Grand total 12345 + 1240 = 13585.
    ASSERT_TRUE(EnterExpense(w, choice("諸経費", 0, 1, "10", "10", "％")));
    // The running total is 10000 + 2345 = 12345 submitted, hence the 1234.5, and 8000 + 2000 =
    // 10000 net.
    EXPECT_EQ(w.ds.Breakdown[3].PresentTotal, M("1240"));
    EXPECT_EQ(w.ds.Breakdown[3].NetTotal, M("1000"));
    EXPECT_EQ(w.ds.Head.ALLGTOTAL, M("13585"));
    // The order matters: one save comes before the totals are recalculated, the other after, so
    // the second one sees the finished amounts. The cursor moves last, ready for the next expense.
    EXPECT_EQ(w.calls, (QStringList{U("Saveitem UND"), U("ShowTotals 1"), U("Saveitem WRK"), U("UCHIWAKE_DATADISP"),
                                    U("CursorDown")}));
}

TEST_F(BreakdownExpenseTest, TheRefusalsAreTestedOnEveryRowTheOpenDialogWrites) {
    struct Case {
        const char* name;
        int top, bottom;
        const char* refusal;   // empty: written
    };
    // The cases share one window and build on each other. The third writes row 4, so the fourth
    // finds an amount there and still passes, because a row that is already an expense may be
    // replaced. In the first case the top row decides, although the selection reaches down to row
    // 3.
    const Case kCases[] = {
        {"the first row", 1, 3, "先頭行に諸経費を入れる事はできません。"},
        {"a priced sheet", 2, 2, "すでに積算データが存在しますので経費にはできません"},
        {"beyond the list", 4, 4, ""},
        {"an expense row entered again", 4, 4, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        w.top = c.top;
        w.bottom = c.bottom;
        const bool written = EnterExpense(w, choice("諸経費", 0, 0, "5", "5"));
        EXPECT_EQ(written, QString::fromUtf8(c.refusal).isEmpty());
        EXPECT_EQ(prompt.texts(), c.refusal[0] ? QStringList{U(c.refusal)} : QStringList());
    }
    // The dialog stayed open and moved on after each row: row 2 was never touched.
    EXPECT_EQ(w.ds.Breakdown[2].Kind, 10);
    EXPECT_EQ(w.ds.Breakdown[2].PresentTotal, M("2345"));
}

TEST_F(BreakdownExpenseTest, ASheetWithRowsButNoAmountIsNotTurnedIntoAnExpense) {
    w.ds.Breakdown[2].PresentTotal = Money();
    w.ds.Breakdown[2].NetTotal = Money();
    // sheetHasRows answers from this set. With both totals at zero, it is what still marks row 2
    // as in use.
    w.rowsWithItems = {2};
    w.top = w.bottom = 2;
    EXPECT_FALSE(EnterExpense(w, choice("諸経費", 0, 0, "5", "5")));
    EXPECT_EQ(prompt.texts(), QStringList{U("すでに積算データが存在しますので経費にはできません")});
    EXPECT_EQ(w.ds.Breakdown[2].Kind, 10);
}

TEST_F(BreakdownExpenseTest, NoRateWritesNothing) {
    w.top = w.bottom = 3;
    EXPECT_FALSE(EnterExpense(w, choice("諸経費", 0, 0, "0", "5")));
    EXPECT_EQ(prompt.texts(), QStringList{U("掛け率が入力されていません。")});
    // The refusal comes before the first save, so neither the list nor the recorded calls change.
    EXPECT_EQ(w.ds.ItemMax, 2);
    EXPECT_TRUE(w.calls.isEmpty());
}

TEST_F(BreakdownExpenseTest, OnASheetTheLineGoesToDataIn) {
    w.breakdown = false;
    w.top = w.bottom = 1;
    ASSERT_TRUE(EnterExpense(w, choice("諸経費", 0, 2, "5", "6")));
    EXPECT_EQ(w.lines, QStringList{U("WM_DATAWRITE;諸経費;;式;0;0;0;0;5;6;0;0;81;99993;;;;;2;")});
    // On this route EnterExpense asks the window for neither a save nor new totals. Row 1, refused
    // in the breakdown list, is allowed here.
    EXPECT_EQ(w.calls, QStringList{U("DATADISP")});
}

// ---- patterns ----------------------------------------------------------------------------------------------------

class ExpensePatternTest : public testsupport::TempAppDataTest {
protected:
    QString path() { return dataSub() + QStringLiteral("/keihi_01.dat"); }
};

TEST_F(ExpensePatternTest, TheEditorsRowsRoundTripWithDecimalRatesAndEmptyZeros) {
    // Rows 2 to 9 keep their initial values and are still written, so the file has ten lines.
    std::array<ExpensePatternRow, kExpensePatternRows> rows{};
    rows[0] = {U("現場管理費"), U("管理"), U("％"), M("2.5"), M("3"), 84};
    rows[1] = {U("運搬費"), U("運搬"), U("式"), M("1"), Money(), 82};
    ASSERT_TRUE(WriteExpensePattern(path(), rows));
    const QStringList lines = platform::readLines(path());
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], U("現場管理費;管理;％;2.5;3;84;"));
    // A zero rate is written as an empty field and reads back as zero, which the comparison below
    // relies on.
    EXPECT_EQ(lines[1], U("運搬費;運搬;式;1;;82;"));
    EXPECT_EQ(lines[9], U(";;式;;;81;"));
    EXPECT_EQ(ReadExpensePattern(path()), rows);
}

TEST_F(ExpensePatternTest, AFileOfMoreThanTenLinesShowsTheFirstTen) {
    QStringList lines;
    for (int i = 1; i <= 12; ++i) lines << QStringLiteral("n%1;s;式;1;x;87;").arg(i);
    ASSERT_TRUE(platform::writeLines(path(), lines));
    const auto rows = ReadExpensePattern(path());
    EXPECT_EQ(rows[9].name, QStringLiteral("n10"));
    EXPECT_EQ(rows[0].presentRate, Money());   // "x" is no number
    EXPECT_EQ(rows[0].kind, 81);               // 87 is no kind
    EXPECT_EQ(ExpensePatternLines(rows).size(), 10);
}

TEST_F(ExpensePatternTest, TheSheetLinesSkipRowsWithoutSubmittedRateAndEndWithTheTotal) {
    ASSERT_TRUE(platform::writeLines(path(), {U("現場管理費;管理;％;2.50;3;84;"), U("運搬費;運搬;式;1;;82;"),
                                              U(";;式;;;81;")}));
    // The rate keeps the file's text, 2.50 and not 2.5. The sort key does not follow the kind as
    // it does for a single expense: 99994 goes with 84 here and with 81 in the next test. The
    // total comes last, with kind 99.
    EXPECT_EQ(ExpensePatternSheetLines(path()),
              (QStringList{U("WM_MULTIWRITE;現場管理費;;％;0;0;0;0;2.50;3;0;0;84;99994;;"),
                           U("WM_DATAWRITE;【合　　計】;;;0;0;0;0;;;0;0;99;99993;;")}));
    // The caption still names the row without a submitted rate, leaving its percentage blank; the
    // row without a name is left out.
    EXPECT_EQ(ExpensePatternCaption(path()), U("管理(3%) 運搬(%) "));
    // A missing file gives no lines, not even the total.
    EXPECT_TRUE(ExpensePatternSheetLines(dataSub() + QStringLiteral("/keihi_02.dat")).isEmpty());
}

TEST_F(ExpensePatternTest, TheFilesTextsReachTheLineAsFieldTextMakesThem) {
    // A line the editor never wrote: a control character inside the name and the unit.
    ASSERT_TRUE(platform::writeLines(path(), {U("現場\u0007管理費;管理;\u0008式;3;3;81;")}));
    EXPECT_EQ(ExpensePatternSheetLines(path()).first(), U("WM_MULTIWRITE;現場管理費;;式;0;0;0;0;3;3;0;0;81;99994;;"));
}

TEST_F(ExpensePatternTest, APatternOfOnlyZeroRatesWritesTheTotalRowAlone) {
    ASSERT_TRUE(platform::writeLines(path(), {U("運搬費;運搬;式;1;0;82;")}));
    EXPECT_EQ(ExpensePatternSheetLines(path()).size(), 1);
}

TEST_F(ExpensePatternTest, RowsHoldingDataAreOverwrittenOnlyWhenTheUserSaysYes) {
    ASSERT_TRUE(platform::writeLines(path(), {U("現場管理費;管理;％;3;3;81;")}));
    FakeEntryWindow w;
    TItemRecord priced;
    priced.Name = U("ダクト;");
    priced.RowType = 10;
    w.ds.Items.push_back(TItemRecord());   // row 1: empty
    w.ds.Items.push_back(priced);          // row 2: holds data
    testsupport::ScriptedPrompt prompt;

    // The selected row 1 is empty, but the pattern makes two lines, the expense and the total, and
    // the second would land on row 2. The question therefore depends on the rows to be covered,
    // not just the selected one.
    w.top = w.bottom = 1;
    prompt.answerMessage(PromptAnswer::No);
    EXPECT_FALSE(EnterExpensePattern(w, path()));
    EXPECT_EQ(prompt.texts(), QStringList{U("書き込み先の行にデータがあります。\r\n上書きしますか？")});
    EXPECT_TRUE(w.lines.isEmpty());

    prompt.answerMessage(PromptAnswer::Yes);
    EXPECT_TRUE(EnterExpensePattern(w, path()));
    EXPECT_EQ(w.lines.size(), 2);

    // Below the data nothing is asked.
    prompt.clear();
    w.lines.clear();
    // Set again because dataIn moved the selection during the accepted entry.
    w.top = w.bottom = 3;
    EXPECT_TRUE(EnterExpensePattern(w, path()));
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(w.lines.size(), 2);
}

TEST(ExpensePatternRefusal, RefusesASemicolonInNameShortNameOrUnit) {
    std::array<ExpensePatternRow, kExpensePatternRows> rows{};
    EXPECT_EQ(ExpensePatternRefusal(rows), QString());
    // A row in the middle of the table, so checking the first row alone would not be enough.
    rows[4].shortName = U("a;b");
    EXPECT_EQ(ExpensePatternRefusal(rows), U("名称に\";\"は使用できません。"));
}

}  // namespace
