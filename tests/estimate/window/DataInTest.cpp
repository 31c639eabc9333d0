// Line entry: overwrite and append with empty rows, amounts, the cursor, the batch undo level, the take-off
// mark, the breakdown note line and renaming, and the item transfer file.
#include "FakeLineEntryTarget.h"
#include "estimate/window/CommandDispatch.h"
#include "platform/CommandTransport.h"
#include "support/ScriptedPrompt.h"

#include "common/Umodule_system.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Beep.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Dereferences the parsed value without a check, so use it only with literals that are valid
// amounts.
Money M(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// A WM_DATAWRITE line with defaults that suit most tests. The amounts argument fills two fields at
// once, net and present, separated by ";". PricedLine adds the specification, so a name "row1" is
// found again as "row1;spec".
QString DW(const QString& name, const QString& quantity = QStringLiteral("2"), int rowType = 10,
           const QString& amounts = QStringLiteral("0;0")) {
    return PricedLine(QStringLiteral("WM_DATAWRITE"), name, quantity, rowType, amounts);
}

TEST(LineFieldsTest, EveryFieldLandsInItsRecordFieldAndTextsAreCut) {
    // The command word counts as field 1, so the amounts 999 and 888 are fields 11 and 12. They
    // deliberately differ from quantity times price (3.5 x 1500.5 is 5251.75), which shows that
    // they were read and not computed.
    const QString line = U("WM_DATAWRITE;角ダクト;500x300;m2;1500.5;1800;10;12;3.5;4;999;888;20;14999;備考;7;0.25;3;"
                           "40;1;金額欄;CODE-1;");
    const TItemRecord withAmounts = ItemFromLine(line, true);
    EXPECT_EQ(withAmounts.Name, U("角ダクト;500x300"));
    EXPECT_EQ(withAmounts.Unit, U("m2"));
    EXPECT_EQ(withAmounts.NetPrice, M("1500.5"));
    EXPECT_EQ(withAmounts.PresentPrice, M("1800"));
    EXPECT_EQ(withAmounts.NetAdditional, M("10"));
    EXPECT_EQ(withAmounts.PresentAdditional, M("12"));
    EXPECT_EQ(withAmounts.NetQuantity, M("3.5"));
    EXPECT_EQ(withAmounts.PresentQuantity, M("4"));
    EXPECT_EQ(withAmounts.NetAmount, M("999"));
    EXPECT_EQ(withAmounts.PresentAmount, M("888"));
    EXPECT_EQ(withAmounts.RowType, 20);
    EXPECT_EQ(withAmounts.SortKey, M("14999"));
    EXPECT_EQ(withAmounts.Note, U("備考"));
    EXPECT_EQ(withAmounts.Opt1, 7);
    EXPECT_EQ(withAmounts.Construction, M("0.25"));
    EXPECT_EQ(withAmounts.SheetNo, 3);
    EXPECT_EQ(withAmounts.RangeMark, 40);
    EXPECT_EQ(withAmounts.Opt2, M("1"));
    EXPECT_EQ(withAmounts.Opt3, U("金額欄"));
    EXPECT_EQ(withAmounts.PriceCode, U("CODE-1"));
    EXPECT_TRUE(withAmounts.SpareAmount.isZero());

    // Without the amounts flag the same line gives zero amounts, leaving them to be computed once
    // the row is in the sheet.
    const TItemRecord fresh = ItemFromLine(line, false);
    EXPECT_TRUE(fresh.NetAmount.isZero());
    EXPECT_TRUE(fresh.PresentAmount.isZero());

    // Numbers that do not parse read as 0; a 130-byte name is cut to the 100 bytes of name ";" specification.
    const TItemRecord odd = ItemFromLine(QStringLiteral("WM_DATAWRITE;") + QString(130, QLatin1Char('a')) +
                                             QStringLiteral(";spec;m;x;1,000;;;"),
                                         true);
    EXPECT_TRUE(odd.NetPrice.isZero());
    // The comma makes "1,000" unreadable as a number, so it becomes 0 and not 1 or 1000.
    EXPECT_TRUE(odd.PresentPrice.isZero());
    EXPECT_EQ(odd.Name, QString(100, QLatin1Char('a')));
    // Double-byte characters are never cut in half.
    EXPECT_EQ(platform::encodeCp932(ItemFromLine(QStringLiteral("W;") + QString(60, QChar(0x3042)) + QStringLiteral(";"),
                                                 true).Name).size(), 100);
    // Five double-byte characters are 10 bytes. Two of them, 4 bytes, are kept as the unit.
    EXPECT_EQ(ItemFromLine(QStringLiteral("W;n;;") + QString(5, QChar(0x3042)), true).Unit, QString(2, QChar(0x3042)));
}

// On a take-off page the mark adds 100 to the row type, and on an estimate page it is taken off
// again: 10 becomes 110, and 125 becomes 25. Types 0 and 100 stay as they are, and a type that is
// already right for its page does not change.
TEST(LineFieldsTest, TakeoffMarkFollowsThePage) {
    struct Case { qint32 rowType; bool takeoff; qint32 expected; };
    const Case cases[] = {
        {110, false, 10}, {125, false, 25}, {10, false, 10}, {100, false, 100}, {0, false, 0},
        {10, true, 110}, {25, true, 125}, {110, true, 110}, {100, true, 100}, {0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowType << " takeoff " << c.takeoff);
        EXPECT_EQ(RowTypeForPage(c.rowType, c.takeoff), c.expected);
    }
    EXPECT_EQ(ReplaceLineField(QStringLiteral("A;B;C;"), 2, QStringLiteral("x")), QStringLiteral("A;x;C;"));
    // Fields are counted from 1. A line that is too short is filled up with empty fields until the
    // wanted one exists, so field 3 comes out empty here.
    EXPECT_EQ(ReplaceLineField(QStringLiteral("A;B"), 4, QStringLiteral("x")), QStringLiteral("A;B;;x;"));
}

// Fixture around a fake target that keeps the rows in memory and records the calls made on it.
// Tests set top and bottom as the selection, send a line, then compare the rows and the order of
// the calls.
class DataInTest : public ::testing::Test {
protected:
    FakeLineEntryTarget t;
    // Puts the cursor one place beyond the end before each line, so that it is appended and not
    // written over a row. The recorded calls are cleared at the end and a test sees its own only.
    // A failed assertion leaves this helper but not the calling test.
    void addRows(int n) {
        for (int i = 0; i < n; ++i) {
            t.top = t.bottom = t.rowCount() + 1;
            ASSERT_TRUE(Data_in(t, DW(QStringLiteral("row%1").arg(t.rowCount() + 1)), 1, 1));
        }
        t.calls.clear();
    }
    // Rows are counted from 1, as in the grid, so index 0 is not a row of the sheet.
    QString nameAt(int row) const { return t.ds.Items[static_cast<size_t>(row)].Name; }
};

TEST_F(DataInTest, AppendBeyondTheEndAddsEmptyRowsAndTheNewRowWithoutAmounts) {
    addRows(4);
    // With four rows and the cursor at 8, rows 5 to 7 have to be made as empty ones before the
    // line can land in row 8.
    t.top = t.bottom = 8;   // four places beyond the last row
    ASSERT_TRUE(Data_in(t, DW(QStringLiteral("far"), QStringLiteral("2"), 10, QStringLiteral("777;888")), 1, 1));
    ASSERT_EQ(t.rowCount(), 8);
    for (int r = 5; r <= 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(t.ds.Items[static_cast<size_t>(r)], TItemRecord());
    }
    EXPECT_EQ(nameAt(8), QStringLiteral("far;spec"));
    // The engine computed the amounts of the new row (quantity 2 x price), not fields 11 and 12.
    EXPECT_EQ(t.ds.Items[8].NetAmount, M("200"));
    EXPECT_EQ(t.ds.Items[8].PresentAmount, M("240"));
    // The order matters. The undo copy comes before the change, otherwise undo would bring back
    // the new row. The work state comes last, when the totals and the cursor are final.
    EXPECT_EQ(t.calls, (QStringList{QStringLiteral("SAVERECORD UND"), QStringLiteral("ShowTotals 0"),
                                    QStringLiteral("select 9-9"), QStringLiteral("SAVERECORD WRK")}));
}

// Unlike an appended row, a row written over an existing one goes in with the amounts from its
// line. The count stays at 3, the row below is untouched, and the cursor moves down one.
TEST_F(DataInTest, OverwriteTakesTheAmountsOfTheLine) {
    addRows(3);
    t.top = t.bottom = 2;
    // Row type 15 (amount-column text) keeps the amounts it is given.
    ASSERT_TRUE(Data_in(t, DW(QStringLiteral("over"), QStringLiteral("2"), 15, QStringLiteral("777;888")), 1, 1));
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(nameAt(2), QStringLiteral("over;spec"));
    EXPECT_EQ(t.ds.Items[2].RowType, 15);
    EXPECT_EQ(nameAt(3), QStringLiteral("row3;spec"));
    EXPECT_EQ(t.top, 3);
}

TEST_F(DataInTest, MultiRowSelectionLinesLandOneBelowTheOther) {
    addRows(8);
    // A selection of several rows counts from its bottom: the first line lands in row 8, not row
    // 5. The selection then shrinks to the single row 9, and so the next two lines go to 9 and 10.
    t.top = 5;
    t.bottom = 8;
    for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(Data_in(t, DW(QString::fromLatin1(n)), 1, 1));
    EXPECT_EQ(nameAt(8), QStringLiteral("a;spec"));
    EXPECT_EQ(nameAt(9), QStringLiteral("b;spec"));
    EXPECT_EQ(nameAt(10), QStringLiteral("c;spec"));
    EXPECT_EQ(nameAt(5), QStringLiteral("row5;spec"));
    EXPECT_EQ(t.top, 11);
    EXPECT_EQ(t.bottom, 11);
}

// Mode 2 inserts rows above the selection. With rows 2 and 3 selected, two rows come in: the line
// takes row 2, row 3 stays empty, and the old row 2 becomes row 4.
TEST_F(DataInTest, CalcDataInsertsAsManyRowsAsSelectedAndWritesTheFirst) {
    addRows(4);
    t.top = 2;
    t.bottom = 3;
    // The beep counter is shared by the whole program, so it is reset to keep beeps of earlier
    // tests out.
    platform::resetBeepCount();
    ASSERT_TRUE(Data_in(t, DW(QStringLiteral("calc")), 2, 1));
    EXPECT_EQ(platform::beepCount(), 1);
    ASSERT_EQ(t.rowCount(), 6);
    EXPECT_EQ(nameAt(1), QStringLiteral("row1;spec"));
    EXPECT_EQ(nameAt(2), QStringLiteral("calc;spec"));
    EXPECT_EQ(t.ds.Items[3], TItemRecord());
    EXPECT_EQ(nameAt(4), QStringLiteral("row2;spec"));
    EXPECT_EQ(nameAt(6), QStringLiteral("row4;spec"));
    EXPECT_EQ(t.top, 3);
}

// The line is turned away before any undo copy is taken. Otherwise a line that changed nothing
// would still use up an undo level.
TEST_F(DataInTest, BreakdownListDropsTheLineWithoutSnapshot) {
    t.breakdown = true;
    EXPECT_FALSE(Data_in(t, DW(QStringLiteral("x")), 1, 1));
    EXPECT_TRUE(t.calls.isEmpty());
    EXPECT_EQ(t.rowCount(), 0);
}

TEST_F(DataInTest, TakeoffMarkedLineBecomesAPlainRowOnTheEstimatePage) {
    // 120 is the take-off form of type 20. The quantity 1.5 at the price 100 gives the amount 150.
    ASSERT_TRUE(Data_in(t, DW(QStringLiteral("pickup"), QStringLiteral("1.5"), 120), 1, 1));
    EXPECT_EQ(t.ds.Items[1].RowType, 20);
    EXPECT_EQ(t.ds.Items[1].NetAmount, M("150"));
}

// The lines of a batch share the undo copy taken by the first of them, until a work-state write
// closes the batch. Here the lines fall on rows 1, 2 and the new row 3, and a single undo takes
// all three back.
TEST_F(DataInTest, BatchClosedBySaveRecordIsOneUndoLevel) {
    addRows(2);
    const std::vector<TItemRecord> before = t.ds.Items;
    t.top = t.bottom = 1;
    ASSERT_TRUE(Data_in(t, PricedLine(QStringLiteral("WM_MULTIWRITE"), QStringLiteral("m1")), 1, 0));
    ASSERT_TRUE(Data_in(t, PricedLine(QStringLiteral("WM_MULTIWRITE"), QStringLiteral("m2")), 1, 0));
    ASSERT_TRUE(Data_in(t, PricedLine(QStringLiteral("WM_DATAWRITE_DISP"), QStringLiteral("m3")), 1, 2));
    EXPECT_EQ(t.calls.filter(QStringLiteral("SAVERECORD")), QStringList{QStringLiteral("SAVERECORD UND")});
    // Data_in writes no work state for these lines, so the sender has to close the batch. The test
    // does it here.
    t.SAVERECORD(QStringLiteral("WRK"));
    EXPECT_EQ(nameAt(3), QStringLiteral("m3;spec"));

    t.undo();
    EXPECT_EQ(t.ds.Items, before);

    // The next batch starts afresh after the work-state write.
    t.calls.clear();
    // Without the closing write above, this line would join the earlier batch and no new undo copy
    // would be recorded.
    ASSERT_TRUE(Data_in(t, PricedLine(QStringLiteral("WM_MULTIWRITE"), QStringLiteral("n1")), 1, 0));
    EXPECT_EQ(t.calls.filter(QStringLiteral("SAVERECORD")), QStringList{QStringLiteral("SAVERECORD UND")});
}

// A line whose amounts the sheet cannot compute (999,999,999,999 x 99,999,999,999) is not taken, whichever way
// it arrives: the rows, the totals, the work state and the undo level stay as they were, the sender is answered
// "refused", the user is told why, and the next line reaches the totals.
TEST_F(DataInTest, LineBeyondTheRangeOfAmountsIsRefusedAndChangesNothing) {
    struct Case {
        const char* word;
        int top, bottom;
    };
    const Case cases[] = {
        {"WM_DATAWRITE", 2, 2},        // over a cursor row
        {"WM_DATAWRITE", 6, 6},        // beyond the end
        {"WM_CALCDATA", 2, 3},         // inserted rows
        {"WM_MULTIWRITE", 1, 1},       // a batch line
        {"WM_DATAWRITE_DISP", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // A new target for each case, so that no open batch or undo level is carried over from the
        // case before.
        FakeLineEntryTarget target;
        for (int i = 1; i <= 3; ++i) {
            target.top = target.bottom = i;
            ASSERT_TRUE(Data_in(target, DW(QStringLiteral("row%1").arg(i)), 1, 1));
        }
        // Created after the three good rows, so the messages counted below come from the refused
        // line alone.
        testsupport::ScriptedPrompt prompt;
        // Full copies and not references, because the target is about to be changed and is
        // compared with its earlier state.
        const std::vector<TItemRecord> rows = target.ds.Items;
        const TBreakdownRecord sheet = target.ds.Breakdown[1];
        const Money estimateTotal = target.ds.EstimateNetTotal;
        const int level = target.level, count = target.count;
        target.top = c.top;
        target.bottom = c.bottom;
        const QString huge = QString::fromLatin1(c.word) +
                             QStringLiteral(";huge;spec;m;99999999999;99999999999;0;0;999999999999;999999999999;0;0;"
                                            "10;11999;;0;0;0;0;0;;;");
        // Goes through the command dispatcher and not straight to Data_in, so that the outcome
        // handed back to the sender is tested as well.
        const CommandOutcome outcome = WMCopyData(target, huge, 1);
        EXPECT_EQ(outcome, CommandOutcome::Refused);
        EXPECT_EQ(CommandAnswerOf(outcome), platform::CommandAnswer::Refused);
        EXPECT_EQ(target.ds.Items, rows);
        EXPECT_EQ(target.ds.Breakdown[1], sheet);
        EXPECT_EQ(target.ds.EstimateNetTotal, estimateTotal);
        EXPECT_EQ(target.level, level);
        EXPECT_EQ(target.count, count);
        EXPECT_EQ(target.snapshots[level], rows);   // the work state written with the snapshot
        EXPECT_EQ(target.top, c.top);
        // Exactly one message. Just its beginning is compared, since the text goes on to name the
        // place.
        ASSERT_EQ(prompt.shown().size(), 1u);
        EXPECT_TRUE(prompt.shown()[0].text.startsWith(U("金額が計算できる範囲を超えるため、データは変更されていません。")))
            << prompt.shown()[0].text.toStdString();

        target.SAVERECORD(QStringLiteral("WRK"));   // closes a batch, as "WM_SAVERECORD" would
        // The sheet has three rows, so place 4 appends. Quantity 20 at the price 100 adds 2000 to
        // both totals, which shows that the refusal left the sheet and the calculation in working
        // order.
        target.top = target.bottom = 4;
        EXPECT_EQ(WMCopyData(target, DW(QStringLiteral("next"), QStringLiteral("20")), 1), CommandOutcome::Done);
        EXPECT_EQ(target.ds.Breakdown[1].NetTotal, sheet.NetTotal + M("2000"));
        EXPECT_EQ(target.ds.EstimateNetTotal, estimateTotal + M("2000"));
        EXPECT_EQ(prompt.shown().size(), 1u);
    }
}

// A line the sheet can compute but whose total takes the estimate beyond the range (another sheet already holds
// 900,000,000,000,000) is refused the same way, naming the breakdown row.
TEST_F(DataInTest, LineThatTakesTheEstimateBeyondTheRangeIsRefused) {
    addRows(1);
    TBreakdownRecord other = NewSheetBreakdownRecord(t.ds.CalcSettings);
    // The other sheet has its total set directly and has no rows of its own. The new line alone is
    // 1000 x 100,000,000,000, or 100,000,000,000,000, which can be computed. It is the sum of the
    // two that reaches 1,000,000,000,000,000 and goes too far.
    other.NetTotal = other.PresentTotal = Money::fromInt(900000000000000);
    t.ds.Breakdown.push_back(other);
    t.ds.ItemMax = 2;
    // Brings the other sheet's total into the estimate before the line is sent. Without it the
    // saved total would lack that sheet and the comparison would mean little.
    t.ShowTotals(0);
    testsupport::ScriptedPrompt prompt;
    const std::vector<TItemRecord> rows = t.ds.Items;
    const Money estimate = t.ds.EstimateNetTotal;
    t.top = t.bottom = 2;
    EXPECT_EQ(WMCopyData(t, U("WM_DATAWRITE;big;;m;1000;1000;0;0;100000000000;100000000000;0;0;10;11999;;0;0;0;0;0;;;"), 1),
              CommandOutcome::Refused);
    EXPECT_EQ(t.ds.Items, rows);
    EXPECT_EQ(t.ds.EstimateNetTotal, estimate);
    ASSERT_EQ(prompt.shown().size(), 1u);
    // The message names breakdown row 2, which already held the large total, and not the sheet the
    // line was meant for.
    EXPECT_EQ(prompt.shown()[0].text, U("金額が計算できる範囲を超えるため、データは変更されていません。\r\n内訳 no:2"));
}

// The calculated-line dialog's line (Rd 3) and the in-process dialogs' lines follow the same rule.
TEST_F(DataInTest, CalculatedLineBeyondTheRangeIsNotInserted) {
    addRows(3);
    testsupport::ScriptedPrompt prompt;
    const std::vector<TItemRecord> rows = t.ds.Items;
    t.top = t.bottom = 2;
    // Data_in is called directly here, as no command word stands for this mode. The refusal shows
    // as false instead of an outcome.
    EXPECT_FALSE(Data_in(t, U("WM_DATAWRITE;huge;;式;99999999999;99999999999;0;0;999999999999;999999999999;0;0;10;"
                              "11999;;0;0;0;0;0;;;"),
                         3, 1));
    EXPECT_EQ(t.ds.Items, rows);
    EXPECT_EQ(prompt.shown().size(), 1u);
}

// The new name goes to both the breakdown row and the sheet name shown. The undo copy is the first
// call, so the old name can be brought back.
TEST_F(DataInTest, KeitoRenamesTheCurrentSheetOnADetailSheet) {
    addRows(1);
    KeitoWrite(t, U("WM_KEITO;空調ダクト工事;"));
    EXPECT_EQ(t.ds.Breakdown[1].Name, U("空調ダクト工事"));
    EXPECT_EQ(t.sheetName, U("空調ダクト工事"));
    EXPECT_EQ(t.calls.first(), QStringLiteral("SAVERECORD UND"));
    EXPECT_TRUE(t.calls.contains(QStringLiteral("Saveitem WRK")));
    EXPECT_TRUE(t.calls.contains(QStringLiteral("DATADISP")));
    // The sheet keeps its row (the engine may put the sheet's title row above it).
    EXPECT_TRUE(std::any_of(t.ds.Items.begin(), t.ds.Items.end(),
                            [](const TItemRecord& r) { return r.Name == QStringLiteral("row1;spec"); }));
}

// On the breakdown list the command names the row at the cursor, not the current sheet. Missing
// rows are made on the way: the cursor at 3 with one row gives an ordinary row 2 and the named row
// 3. The detail rows in memory must stay those of sheet 1.
TEST_F(DataInTest, KeitoOnTheBreakdownListNeverReplacesTheSheetInMemory) {
    addRows(2);
    const std::vector<TItemRecord> rows = t.ds.Items;
    // Set after the rows are added, because Data_in takes no lines while the breakdown list is
    // shown.
    t.breakdown = true;
    t.tab = 0;
    t.top = t.bottom = 3;   // two places beyond the list
    KeitoWrite(t, U("WM_KEITO;衛生設備;"));
    ASSERT_EQ(t.ds.ItemMax, 3);
    EXPECT_EQ(t.ds.Breakdown[3].Name, U("衛生設備"));
    EXPECT_EQ(t.ds.Breakdown[2].Kind, 10);
    EXPECT_EQ(t.ds.CurrentSheet, 1);
    EXPECT_EQ(t.ds.Items, rows);
    EXPECT_TRUE(t.calls.contains(QStringLiteral("UCHIWAKE_DATADISP")));
    EXPECT_EQ(t.tab, 0);
}

// Goes through the refusals in turn: a detail sheet, the first row, then a row that has amounts.
// After that comes a position where the note is accepted. The first refusal arrives as a note, the
// other two as confirmations.
TEST_F(DataInTest, NoteLineOnlyOnTheBreakdownListWithTheInteractiveRefusals) {
    // Detail sheet: refused, nothing changes.
    addRows(1);
    const QString note = U("WM_ITEMNOTE;特記事項;;;;;;;;;;;30;;;;;;;;備考欄;");
    EXPECT_FALSE(ItemNoteWrite(t, note));
    EXPECT_EQ(t.ds.Breakdown[1].Kind, 10);
    EXPECT_EQ(t.notes.size(), 1);

    t.breakdown = true;
    t.top = t.bottom = 1;
    EXPECT_FALSE(ItemNoteWrite(t, note));
    // value() gives an empty text when there is no such entry, so a missing message fails the
    // comparison and does not stop the program.
    EXPECT_EQ(t.confirmations.value(0), U("先頭行にコメントを入れる事はできません。"));

    // A row with amounts is refused.
    t.ds.Breakdown.push_back(NewSheetBreakdownRecord(t.ds.CalcSettings));
    // ItemMax is the number of breakdown rows and has to be raised together with the vector, or
    // the added row would not count as part of the list.
    t.ds.ItemMax = 2;
    t.ds.Breakdown[2].NetTotal = M("100");
    t.top = t.bottom = 2;
    EXPECT_FALSE(ItemNoteWrite(t, note));
    EXPECT_EQ(t.confirmations.value(1), U("すでに積算データが存在しますのでコメントにはできません"));
    EXPECT_EQ(t.ds.Breakdown[2].Kind, 10);

    // Two places beyond the list: the missing rows are made, the last one is the note line.
    t.calls.clear();
    t.top = t.bottom = 4;
    ASSERT_TRUE(ItemNoteWrite(t, note));
    ASSERT_EQ(t.ds.ItemMax, 4);
    EXPECT_EQ(t.ds.Breakdown[3].Kind, 10);
    EXPECT_EQ(t.ds.Breakdown[4].Kind, 96);
    EXPECT_EQ(t.ds.Breakdown[4].Name, U("特記事項"));
    EXPECT_EQ(t.ds.Breakdown[4].Option, 30);
    EXPECT_EQ(t.ds.Breakdown[4].Note, U("備考欄"));
    EXPECT_EQ(t.ds.CurrentSheet, 1);
    EXPECT_EQ(t.rowCount(), 1);
    // Undo and work state are written here with Saveitem, not SAVERECORD. As elsewhere, the undo
    // copy comes before the change and the work state after the totals, then the list is drawn
    // again and the cursor moves down.
    EXPECT_EQ(t.calls, (QStringList{QStringLiteral("Saveitem UND"), QStringLiteral("ShowTotals 1"),
                                    QStringLiteral("Saveitem WRK"), QStringLiteral("Tabdisp"),
                                    QStringLiteral("tab 0"), QStringLiteral("UCHIWAKE_DATADISP"),
                                    QStringLiteral("CursorDown")}));
}

// ---- item transfer file ----

class FileAddTest : public testsupport::TempAppDataTest {
protected:
    FakeLineEntryTarget t;
    QString file;
    void SetUp() override {
        // The work folder must exist before a test writes record files into it.
        QDir().mkpath(WorkTempFolder());
        file = m_appData.path() + QStringLiteral("/transfer.txt");
        t.breakdown = true;
        t.tab = 0;
    }
    void writeFile(const QStringList& lines) { ASSERT_TRUE(platform::writeLines(file, lines)); }
    static QStringList sample(const QString& badField = QStringLiteral("1")) {
        return {U("header"),
                U("<ITEM>"),
                U("1;一つ目;1000;900;0.5;0.5;100;1;0;0;note1;"),
                U("2;二つ目;2000;1800;0.5;0.9;1000;10;3;1;note2;"),
                U("</ITEM>"),
                U("<DATA>"),
                U("1;a;s;0;11999;m;10;1;1;500;600;0;0;0;500;600;0;0;0;;;;"),
                U("2;b;s;0.5;11999;個;20;1.5;2;100;120;0;0;0;150;240;0;0;0;txt;rem;P-1;"),
                U("2;c;s;0;12000;式;10;") + badField + U(";1;50;60;0;0;0;50;60;0;0;0;;;;"),
                U("</DATA>")};
    }
};

TEST_F(FileAddTest, TakesTheNthBreakdownLineAndExactlyItsDetailLines) {
    writeFile(sample());
    // Leftovers from an earlier section 2. If they remained, the newly added sheet would take over
    // rows and settings that belong to something else.
    WriteRecordFile(PickupWorkPath(2), std::vector<TPickupRecord>{PickupSentinel(), TPickupRecord()}, 1);
    platform::writeLines(DataSortWorkPath(2), {QStringLiteral("[X]=1")});
    t.top = t.bottom = 2;   // one place beyond the list
    // The number after the path picks the second breakdown line. The list has one row and the
    // cursor is at 2, so a new row is made for it.
    ASSERT_TRUE(FileAdd(t, QStringLiteral("WM_FILEADD;") + file + QStringLiteral(";2;")));
    ASSERT_EQ(t.ds.ItemMax, 2);
    const TBreakdownRecord& r = t.ds.Breakdown[2];
    EXPECT_EQ(r.Kind, 10);
    EXPECT_EQ(r.Name, U("二つ目"));
    EXPECT_EQ(r.ExpenseCut, M("0.9"));
    EXPECT_EQ(r.QuantityPrecision, M("1000"));
    EXPECT_EQ(r.TotalDigitMode, M("10"));
    EXPECT_EQ(r.Option, 3);
    EXPECT_EQ(r.TotalCut, M("1"));
    EXPECT_EQ(r.Note, U("note2"));
    const std::vector<TItemRecord> rows = ReadRecordFile<TItemRecord>(ItemWorkPath(2));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Name, U("b;s"));
    EXPECT_EQ(rows[0].Unit, U("個"));
    EXPECT_EQ(rows[0].NetQuantity, M("1.5"));
    EXPECT_EQ(rows[0].PriceCode, U("P-1"));
    EXPECT_EQ(rows[0].Note, U("rem"));
    EXPECT_EQ(rows[0].Opt3, U("txt"));
    EXPECT_EQ(rows[1].Name, U("c;s"));
    // The old take-off rows and aggregation settings of the section are gone.
    EXPECT_TRUE(ReadRecordFile<TPickupRecord>(PickupWorkPath(2)).empty());
    EXPECT_FALSE(QFile::exists(DataSortWorkPath(2)));
    // The sheet in memory (row 1) keeps its rows; they are written back into its own file only.
    EXPECT_EQ(t.ds.CurrentSheet, 1);
    EXPECT_EQ(t.calls.filter(QStringLiteral("reload")).size(), 0);
    EXPECT_EQ(t.calls.last(), QStringLiteral("SAVERECORD WRK"));
    EXPECT_TRUE(t.calls.contains(QStringLiteral("UCHIWAKE_DATADISP")));
}

// The transfer file is read and checked in full before anything is touched. A failure therefore
// leaves the breakdown and the old rows in place, makes no calls on the target, not even for an
// undo copy, and tells the user once.
TEST_F(FileAddTest, BadFilesChangeNothing) {
    const std::vector<TItemRecord> old{ItemSentinel(1), ItemFromLine(QStringLiteral("W;old;"), false)};
    struct Case { const char* what; QStringList lines; QString n; bool create; };
    const Case cases[] = {
        {"missing file", {}, QStringLiteral("1"), false},
        {"strict field", sample(QStringLiteral("x")), QStringLiteral("2"), true},
        {"no ITEM section", {U("<DATA>"), U("</DATA>")}, QStringLiteral("1"), true},
        {"fewer breakdown lines", sample(), QStringLiteral("3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's file, otherwise the "missing file" case could find one left
        // from before.
        QFile::remove(file);
        if (c.create) writeFile(c.lines);
        ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), old, 1));
        const std::vector<TBreakdownRecord> breakdown = t.ds.Breakdown;
        t.calls.clear();
        t.confirmations.clear();
        t.top = t.bottom = 1;
        EXPECT_FALSE(FileAdd(t, QStringLiteral("WM_FILEADD;") + file + QStringLiteral(";") + c.n + QStringLiteral(";")));
        EXPECT_EQ(t.ds.Breakdown, breakdown);
        EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)).size(), 1u);
        EXPECT_EQ(t.confirmations.size(), 1);
        EXPECT_TRUE(t.calls.isEmpty());
    }
    QString error;
    writeFile(sample(QStringLiteral("x")));
    // Numbers are read strictly here, unlike in ItemFromLine, where an unreadable one becomes 0.
    // The reader reports the offending text through the error argument.
    EXPECT_FALSE(ReadItemTransferFile(file, 2, &error));
    EXPECT_EQ(error, U("'x' は有効な浮動小数点値ではありません"));
}

TEST_F(FileAddTest, RowsWhoseNameMovedTheLaterFieldsOnAreTakenAsTheyWere) {
    // Earlier builds wrote a pasted row's "name;spec;" and a clipboard row's "text;;" with their last ";" inside
    // the line, so every later field moved one place on.
    writeFile({U("<ITEM>"), U("1;一つ目;1000;900;0.5;0.5;100;1;0;0;;"), U("</ITEM>"), U("<DATA>"),
               U("1;吹出口取付費;200×200;;0;11999;ケ;10;10;10;20000;20235;0;0;0;200000;202350;0;0;0;;現場;K-1;"),
               U("1;搬入費;;;0;0;;30;0;0;0;0;0;0;0;0;0;0;0;0;;;;"), U("</DATA>")});
    QString error;
    const std::optional<ItemTransferFile> read = ReadItemTransferFile(file, 1, &error);
    ASSERT_TRUE(read) << error.toStdString();
    // Both detail lines have 23 fields where a regular one has 22. The extra place goes to the
    // name, which keeps one more ";" at its end, and the later fields are then read from where
    // they really stand. The priced row confirms it: 10 x 20235 is 202350.
    ASSERT_EQ(read->items.size(), 2u);
    const TItemRecord& priced = read->items[0];
    EXPECT_EQ(priced.Name, U("吹出口取付費;200×200;"));
    EXPECT_EQ(priced.SortKey, M("11999"));
    EXPECT_EQ(priced.Unit, U("ケ"));
    EXPECT_EQ(priced.RowType, 10);
    EXPECT_EQ(priced.PresentQuantity, M("10"));
    EXPECT_EQ(priced.PresentPrice, M("20235"));
    EXPECT_EQ(priced.PresentAmount, M("202350"));
    EXPECT_EQ(priced.Note, U("現場"));
    EXPECT_EQ(priced.PriceCode, U("K-1"));
    EXPECT_EQ(read->items[1].Name, U("搬入費;;"));
    EXPECT_EQ(read->items[1].RowType, 30);
}

TEST_F(FileAddTest, NoDataSectionLeavesTheSheetEmptyAndFieldThreeDefaultsToOne) {
    writeFile({U("<ITEM>"), U("1;only;10;9;0.5;0.5;10;1;0;0;;"), U("</ITEM>")});
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1),
                                std::vector<TItemRecord>{ItemSentinel(1), ItemFromLine(QStringLiteral("W;x;"), false)}, 1));
    // A row in memory for sheet 1, which is also the sheet about to be replaced. If the sheet were
    // not loaded again, the final save would write this row back over the new, empty file.
    t.ds.Items.push_back(ItemFromLine(QStringLiteral("W;stale;"), false));
    t.top = t.bottom = 1;
    // "abc" is not a number, so the first breakdown line is taken.
    ASSERT_TRUE(FileAdd(t, QStringLiteral("WM_FILEADD;") + file + QStringLiteral(";abc;")));
    EXPECT_EQ(t.ds.Breakdown[1].Name, QStringLiteral("only"));
    // The replaced sheet was the one in memory: its new (empty) rows replaced the stale ones before the write.
    EXPECT_TRUE(t.calls.contains(QStringLiteral("reload 1")));
    EXPECT_TRUE(std::none_of(t.ds.Items.begin(), t.ds.Items.end(),
                             [](const TItemRecord& r) { return r.Name == QStringLiteral("stale;"); }));
    // An empty result could also mean that there is no file. The flag tells the two apart: the
    // work file must exist and hold no rows.
    bool exists = false;
    EXPECT_TRUE(ReadRecordFile<TItemRecord>(ItemWorkPath(1), &exists).empty());
    EXPECT_TRUE(exists);
}

// On a detail sheet the command is refused with a note to the user, although the file itself is
// good. The breakdown row keeps its empty name and no work file is created.
TEST_F(FileAddTest, OnlyOnTheBreakdownList) {
    writeFile(sample());
    t.breakdown = false;
    EXPECT_FALSE(FileAdd(t, QStringLiteral("WM_FILEADD;") + file + QStringLiteral(";1;")));
    EXPECT_EQ(t.ds.Breakdown[1].Name, QString());
    EXPECT_EQ(t.notes.size(), 1);
    EXPECT_FALSE(QFile::exists(ItemWorkPath(1)));
}

}  // namespace
