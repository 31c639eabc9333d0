// An estimate holding a row from every command that makes rows, saved as est2 and opened again: every row comes
// back field for field, and the est2 text and the print data carry every row as the sheet shows it, in the 22
// fields of a detail line, whatever separators the row's name holds ("name;spec;" of a pasted row, "text;;" of the
// clipboard, "name ;formula;" of a welfare row).
#include "FakeLineEntryTarget.h"
#include "estimate/window/CommandDispatch.h"

#include "../aggregation/DuctTakeoffLines.h"
#include "../aggregation/PipingTestRecords.h"

#include "common/Umodule_system.h"
#include "estimate/aggregation/DuctAggregation.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/CalcLine.h"
#include "estimate/dialogs/ExpenseEntry.h"
#include "estimate/dialogs/LineEntry.h"
#include "estimate/dialogs/UnitPriceLibrary.h"
#include "estimate/dialogs/WelfareEntry.h"
#include "estimate/editing/BulkConversion.h"
#include "estimate/editing/ComputedRows.h"
#include "estimate/editing/RowTextFile.h"
#include "estimate/editing/SheetRowEntry.h"
#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

using pipingtest::M;

// The sheet being built: sheet 1 of a line-entry window, every command run on the row below the last.
struct Sheet {
    // Has to stay above ds, which is bound to its data set when the struct is built. A copy of a
    // Sheet would go on referring to the data of the first one, so it is passed by reference.
    FakeLineEntryTarget t;
    EstimateDataSet& ds = t.ds;

    int last() const { return LastSheetRow(t.ds); }
    SheetEditView rows(int top, int bottom) const {
        SheetEditView v;
        v.top = top;
        v.bottom = bottom;
        v.currentRow = top;
        return v;
    }
    // Evaluated anew at each call, so after a row has been added it points one row further down.
    SheetEditView below() const { return rows(last() + 1, last() + 1); }
    // A command message, as an entry program, a dialog or the unit-price pane sends it.
    void send(const QString& line) {
        // The selection tells the dispatcher where to write, so it is moved below the last row
        // before every message; several lines sent in turn land one under the other.
        t.top = t.bottom = last() + 1;
        ASSERT_EQ(WMCopyData(t, line, 1, CommandSource::InProcess), CommandOutcome::Done) << line.toStdString();
    }
    // For edits called directly rather than sent as a message: a refusal stops here with its own
    // text, and after success the totals are brought up to date for the paths that follow.
    void done(const EditOutcome& o) {
        ASSERT_TRUE(o.done()) << o.message.toStdString();
        t.ShowTotals(0);
    }
    // The last row named `name` (its name part), 0 when none.
    int find(const char* name) const {
        // Searches from the bottom, so once a row has been copied, its newest copy is found and
        // not the original. Row 0 is the sentinel, which leaves 0 free to mean not found.
        for (int r = last(); r >= 1; --r)
            if (GetDelimitedField(ds.Items[size_t(r)].Name, 1) == U(name)) return r;
        return 0;
    }
};

// Both quantities are the same and both prices are the same; a path that has to tell net from
// present needs other values. The construction value and the note are filled in so that they too
// have to survive the save.
LineEntryValues lineDialogRow(const char* name, const char* spec, const char* unit, const char* qty,
                              const char* price) {
    LineEntryValues v;
    v.X_Appellation = U(name);
    v.X_Specificaion = U(spec);
    v.X_Ci = U(unit);
    v.X_Net_Quantity = v.X_Present_Quantity = M(qty);
    v.X_Net_Price = M(price);
    v.X_Present_Price = M(price);
    v.X_Construction = M("0.5");
    v.X_Note = U("現場");
    return v;
}

// The commands, each adding rows below the last one (or changing the rows it names). Later ones work on rows of
// earlier ones, as a user would: copy what was entered, gather what was pasted.
struct RowPath {
    const char* what;
    // An assertion that fails in here leaves only this function, so the test has to ask for a
    // fatal failure after each run.
    std::function<void(Sheet&)> run;
};

// The order is part of the data. The copies look up rows by names that earlier entries created,
// the gathering counts back from the end, and the total line comes last. A new entry in the middle
// can change which rows the later ones work on.
const RowPath kPaths[] = {
    {"line dialog", [](Sheet& s) {
         s.send(BuildLineEntryTransfer(lineDialogRow("吹出口取付費", "200×200", "ケ", "10", "20235"),
                                       DataGroupSortKey(1), U("1")).line);
     }},
    {"line dialog, no specification", [](Sheet& s) {
         // The empty specification gives the stored name "スパイラルダクト;;", two separators in a row,
         // which the test asks for by name further down.
         s.send(BuildLineEntryTransfer(lineDialogRow("スパイラルダクト", "", "m", "12.5", "1800"),
                                       DataGroupSortKey(2), U("1")).line);
     }},
    {"typed name (renamed row)", [](Sheet& s) {
         s.send(BuildLineEntryTransfer(lineDialogRow("仮名", "仕様", "式", "1", "5000"), DataGroupSortKey(1),
                                       U("1")).line);
         // The name is replaced directly in the data set after the row has been entered, which
         // leaves a name in the form a rename stores. No command ran for it, so the totals are
         // refreshed by hand.
         s.ds.Items[size_t(s.last())].Name = RenamedRowName(U("搬入費"));
         s.t.ShowTotals(0);
     }},
    {"entry program line", [](Sheet& s) {
         // The message is spelled out instead of being built by a dialog function, and it has
         // decimals, a note and a code in it, so more than name and amounts has to come through.
         s.send(U("WM_DATAWRITE;角ダクト;500x300;m2;1500.5;1800;10;12;3.5;4;0;0;20;14999;備考;7;0.25;1;0;1;;CODE-1;"));
     }},
    {"unit-price pane", [](Sheet& s) {
         TankaEntry e;
         e.ID = U("K-100");
         e.ITEMNAME = U("ユニバーサル吹出口");
         e.ITEMSIZE = U("VHS 300×300");
         e.CI = U("ケ");
         // Net and present price differ, 8200 against 9500, so swapping them anywhere on the way
         // would show.
         e.NET_Price = M("8200");
         e.Price1 = M("9500");
         e.Construction = M("0.09");
         s.send(TankaTransferLine(e, M("4"), M("4"), U("1")));
     }},
    {"calculated line", [](Sheet& s) {
         CalcLineValues v;
         v.X_Appellation = U("雑材料");
         v.X_Specificaion = U("ダクト材の");
         v.X_Ci = U("式");
         v.X_Net_Price = v.X_Present_Price = M("5");
         // The quantities differ, 1 and 2, while the price is 5 for both.
         v.X_Net_Quantity = M("1");
         v.X_Present_Quantity = M("2");
         s.send(BuildCalcLine(1, v, DataGroupSortKey(1)));
     }},
    {"expense", [](Sheet& s) {
         ExpenseChoice e;
         e.name = U("運搬交通費");
         e.unit = U("％");
         e.netRate = e.presentRate = M("3");
         s.send(ExpenseSheetLine(e));
     }},
    {"welfare, formula in the specification", [](Sheet& s) {
         WelfareSettings w;
         w.labourRatio = M("30");
         w.itemValue[0] = M("5");
         w.itemValue[3] = M("0.9");
         // Puts the formula into the specification part, so the stored name has text on both sides
         // of its first separator.
         w.formulaInSpecification = true;
         // There may be several lines; send() finds the end of the sheet again for each, which
         // keeps them in order.
         for (const QString& line : WelfareSingleSheetLines(w)) s.send(line);
     }},
    {"copy and paste (inserting)", [](Sheet& s) {
         // The source row is looked up before the file is written, and the row after it is taken
         // along, so the copy covers more than one row.
         const int from = s.find("吹出口取付費");
         ASSERT_TRUE(WriteRowsToFile(CopyDataPath(), s.ds, s.rows(from, from + 1)));
         SheetEditView v = s.below();
         s.done(PasteInserting(CopyDataPath(), s.ds, v));
     }},
    {"copy and paste (overwriting)", [](Sheet& s) {
         const int from = s.find("角ダクト");
         ASSERT_TRUE(WriteRowsToFile(CopyDataPath(), s.ds, s.rows(from, from + 1)));
         // Nothing stands below the last row, so the overwriting paste appends here instead of
         // replacing anything.
         SheetEditView v = s.below();
         s.done(PasteOverwriting(CopyDataPath(), s.ds, v));
     }},
    {"clipboard paste", [](Sheet& s) {
         SheetEditView v = s.below();
         // The first line has a tab between its words and the second a blank. The tab stays inside
         // the name, which is why the test later looks for "搬入費\t一式".
         s.done(PasteClipboardText(U("搬入費\t一式\n養生費 別途"), ClipDataPath(), s.ds, v));
     }},
    {"parts file", [](Sheet& s) {
         const QString part = platform::joinPath(WorkTempFolder(), U("吹出口.prt"));
         const int from = s.find("吹出口取付費");
         ASSERT_TRUE(WriteRowsToFile(part, s.ds, s.rows(from, from + 1)));
         SheetEditView v = s.below();
         s.done(ReadRowsFromFile(part, s.ds, v, 1));
     }},
    {"bulk conversions on pasted rows", [](Sheet& s) {
         SheetEditView v = s.below();
         s.done(PasteClipboardText(U("フレキ ダクト\n防振 吊り"), ClipDataPath(), s.ds, v));
         // Of the two rows just pasted, the upper one is split at its blank into name and
         // specification; the lower one has its name moved to the specification instead.
         SheetEditView split = s.rows(s.last() - 1, s.last() - 1);
         s.done(SplitAtFirstBlank(s.ds, split));
         SheetEditView move = s.rows(s.last(), s.last());
         s.done(MoveNameToSpec(s.ds, move, true));
         // Finds the lowest row of that name, one of the copies and not the row entered first, so
         // the original keeps its computed amount.
         const int pasted = s.find("吹出口取付費");
         SheetEditView amount = s.rows(pasted, pasted);
         s.done(SetAmountText(s.ds, amount, U("別途")));
     }},
    {"gathered as unlisted", [](Sheet& s) {
         // Counting back from the end lands on the two rows just above the pair that the bulk
         // conversions pasted.
         const int from = s.last() - 3;
         SheetEditView v = s.rows(from, from + 1);
         s.done(GatherAsUnlisted(s.ds, v, U("ダクト付属品")));
     }},
    {"computed rows", [](Sheet& s) {
         SheetEditView sub = s.below();
         s.done(InsertSubtotal(s.ds, sub, U("小計")));
         // The range sum is taken over rows 1 and 2 at the top of the sheet, while the other three
         // rows are placed at its end.
         SheetEditView range = s.rows(1, 2);
         s.done(InsertRangeSum(s.ds, range, 93, U("範囲計")));
         SheetEditView mid = s.below();
         // below() is asked again before each of these rows because the row inserted before it has
         // moved the end.
         s.done(InsertMidSum(s.ds, mid, U("中計")));
         SheetEditView total = s.below();
         s.done(WriteTotalLine(s.ds, total, U("合計")));
     }},
};

// The rows the two aggregations make, each on a sheet of its own, with a row pasted there by hand.
std::vector<TItemRecord> pipingSheet(const TItemRecord& pasted) {
    using pipingtest::Takeoff;
    DataSortSettings s = pipingtest::DefaultRunSettings();
    s.CheckBox1 = true;
    s.kanzai_opt1 = 2;
    s.Keito_NET_Opt1[1] = s.Keito_GROSS_Opt1[1] = M("10");
    s.Keito_NET_Opt4[1] = M("20000");
    s.Keito_GROSS_Opt4[1] = M("25000");
    TPickupRecord pipe = Takeoff("SGP;20A", "105", "25", "400", "500");
    pipe.Construction = M("0.1");
    TPickupRecord valve = Takeoff("GV;20A", "12001", "3", "2000", "2500");
    valve.Construction = M("0.5");
    PipingRunInput in;
    in.takeoff = {pipe, valve};
    in.settings = s;
    in.names.systems[0] = U("1F");
    // The hand-pasted row goes in as one that was already on the sheet, so it has to come through
    // the aggregation together with the rows the run makes.
    in.previousRows = {pasted};
    in.sheet = 2;
    return RunPipingAggregation(in);
}

// Makes its rows from two take-off messages, one measured in ㎡ and one in m, and hands the pasted
// row in as the existing content of the sheet.
std::vector<TItemRecord> ductSheet(const TItemRecord& pasted) {
    using aggregationtest::takeoffRecord;
    const std::vector<TPickupRecord> takeoff = {
        takeoffRecord("WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;5400;6000;0;0;16;16;7300;8100;110;1201;;1;0;0;0;3;;500;600;"
                      "1500;1800;500;300;10;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;"),
        takeoffRecord("WM_DATAWRITE;スパイラルダクト;300;m;2100;2500;0;0;12;12;3000;3570;110;3305;;2;0;0;0;3;;100;120;"
                      "800;950;;0;0;0;0;0;4;0;0;0;0;0;0;0;-1;-1;0;"),
    };
    return AggregateDuctTakeoff({pasted}, takeoff, DuctAggregationSettings());
}

// The totals are left at their defaults; only sheet 1 brings a breakdown entry with totals from a
// real calculation.
TBreakdownRecord section(const char* name) {
    TBreakdownRecord b;
    b.Kind = 10;
    b.Name = U(name);
    b.QuantityPrecision = M("100");
    return b;
}

// The row as the sheet shows it: the name and the specification, the first two ";"-fields of its name.
QString shownName(const TItemRecord& r) { return GetDelimitedField(r.Name, 1); }
QString shownSpec(const TItemRecord& r) { return GetDelimitedField(r.Name, 2); }

// Puts most of a row into one line of text, so that a failed comparison shows which value differs.
QString describe(const TItemRecord& r) {
    return pipingtest::Line(r) + QLatin1Char('|') + r.Construction.toPlainString() + QLatin1Char('|') +
           r.SpareAmount.toPlainString() + QLatin1Char('/') + r.NetAdditional.toPlainString() + QLatin1Char('/') +
           r.PresentAdditional.toPlainString() + QLatin1Char('|') + r.NetAmount.toPlainString() + QLatin1Char('/') +
           r.PresentAmount.toPlainString() + QLatin1Char('|') + QString::number(r.RangeMark) + QLatin1Char('|') +
           r.Opt3 + QLatin1Char('|') + r.Note + QLatin1Char('|') + r.PriceCode;
}

// The detail lines of an est2 text, decoded.
QStringList dataLines(const QByteArray& bytes) {
    const QStringList lines = platform::decodeCp932(bytes).split(QStringLiteral("\r\n"));
    const qsizetype from = lines.indexOf(QStringLiteral("<DATA>"));
    const qsizetype to = lines.indexOf(QStringLiteral("</DATA>"));
    return from < 0 || to < from ? QStringList() : lines.mid(from + 1, to - from - 1);
}

// A detail line against the row it was written from: 22 fields, each where a reader of the line looks for it.
void expectLineOf(const QString& line, int sheet, const TItemRecord& r, const TBreakdownRecord& sec) {
    SCOPED_TRACE(line.toStdString());
    // Every field is closed by a separator, so 22 fields mean 22 of them. A row name that brought
    // its own closing ";" along would make 23 and push all later fields one place on.
    EXPECT_EQ(line.count(QLatin1Char(';')), 22);
    EXPECT_TRUE(line.endsWith(QLatin1Char(';')));
    auto field = [&line](int n) { return GetDelimitedField(line, n); };
    // Text that is not a number becomes -999999 instead of zero; with zero, a damaged field would
    // pass unnoticed wherever the row holds zero.
    auto money = [&field](int n) { return Money::parse(field(n)).value_or(Money::fromInt(-999999)); };
    EXPECT_EQ(field(1), QString::number(sheet));
    EXPECT_EQ(field(2), shownName(r));
    EXPECT_EQ(field(3), shownSpec(r));
    EXPECT_EQ(money(4), r.Construction);
    EXPECT_EQ(money(5), r.SortKey);
    EXPECT_EQ(field(6), r.Unit);
    EXPECT_EQ(field(7), QString::number(r.RowType));
    EXPECT_EQ(money(8), r.NetQuantity);
    EXPECT_EQ(money(9), r.PresentQuantity);
    EXPECT_EQ(money(10), r.NetPrice);
    EXPECT_EQ(money(11), r.PresentPrice);
    EXPECT_EQ(money(12), r.SpareAmount);
    EXPECT_EQ(money(13), r.NetAdditional);
    EXPECT_EQ(money(14), r.PresentAdditional);
    // A row of type 99 is written with the totals of its breakdown entry and not with the amounts
    // in the row itself, so the comparison has to switch its source.
    const bool total = r.RowType == 99;
    EXPECT_EQ(money(15), total ? sec.NetTotal : r.NetAmount);
    EXPECT_EQ(money(16), total ? sec.PresentTotal : r.PresentAmount);
    EXPECT_EQ(field(17), QString::number(r.Opt1));
    EXPECT_EQ(field(18), QString::number(r.RangeMark));
    EXPECT_EQ(money(19), r.Opt2);
    EXPECT_EQ(field(20), r.Opt3);
    EXPECT_EQ(field(21), r.Note);
    EXPECT_EQ(field(22), r.PriceCode);
}

class SheetRowPathsEst2Test : public testsupport::TempAppDataTest {};

TEST_F(SheetRowPathsEst2Test, EveryRowComesBackFromASaveAndPrintsAsTheSheetShowsIt) {
    // The copy, clipboard and parts files of the paths are written here, so the folder has to
    // exist before the first one runs.
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    testsupport::ScriptedPrompt prompt;
    Sheet s;
    for (const RowPath& p : kPaths) {
        SCOPED_TRACE(p.what);
        const int before = s.last();
        // A copy of all rows, because some paths change existing rows without moving the end of
        // the sheet, and the row count alone would miss them.
        const std::vector<TItemRecord> rowsBefore(s.ds.Items.begin(), s.ds.Items.end());
        p.run(s);
        // Stops at the first path that failed; the later ones build on its rows and would only add
        // misleading failures.
        if (HasFatalFailure()) return;
        // Every command made or changed rows.
        EXPECT_TRUE(s.last() != before || std::vector<TItemRecord>(s.ds.Items.begin(), s.ds.Items.end()) != rowsBefore);
    }
    s.t.ShowTotals(0);
    // Every command was taken as it stands, without a word.
    EXPECT_EQ(prompt.texts(), QStringList());

    // The sheet holds the names that broke a save: a pasted row's "name;spec;" and "name;;", a clipboard row's
    // "text;;" (a remark row, type 30) and a welfare row's formula.
    std::set<QString> names;
    std::set<qint32> kinds;
    for (int r = 1; r <= s.last(); ++r) {
        names.insert(s.ds.Items[size_t(r)].Name);
        kinds.insert(s.ds.Items[size_t(r)].RowType);
    }
    for (const char* name : {"吹出口取付費;200×200;", "スパイラルダクト;;", "搬入費\t一式;;"})
        EXPECT_TRUE(names.count(U(name))) << name;
    // Guards the test itself: if a path stopped producing its type of row, the comparisons below
    // would still pass but no longer cover it.
    for (const qint32 kind : {10, 20, 30, 50, 81, 93, 95, 96, 97, 99}) EXPECT_TRUE(kinds.count(kind)) << kind;
    const auto welfare = std::find_if(s.ds.Items.begin() + 1, s.ds.Items.end(),
                                      [](const TItemRecord& r) { return r.RowType == 97; });
    ASSERT_NE(welfare, s.ds.Items.end());
    // Two separators, one after the name and one after the formula.
    EXPECT_EQ(welfare->Name.count(QLatin1Char(';')), 2) << welfare->Name.toStdString();
    // Without at least one unlisted row, the rule that print data leaves such rows out would not
    // be tried.
    EXPECT_TRUE(std::any_of(s.ds.Items.begin() + 1, s.ds.Items.end(), IsUnlistedRow));

    const TItemRecord pasted = s.ds.Items[size_t(s.find("搬入費\t一式"))];
    // A map, because its order by sheet number is also the order in which the detail lines are
    // expected in the files. The sentinel of sheet 1 is left out here.
    std::map<int, std::vector<TItemRecord>> sheets = {
        {1, std::vector<TItemRecord>(s.ds.Items.begin() + 1, s.ds.Items.end())},
        {2, pipingSheet(pasted)},
        {3, ductSheet(pasted)},
    };
    // The rows come from different sources, and the pasted one was taken from sheet 1. Each must
    // carry the number of the sheet it now stands on, since the final comparison covers the whole
    // record.
    for (auto& [n, rows] : sheets)
        for (TItemRecord& r : rows) r.SheetNo = n;
    // The empty first entry makes the index equal to the sheet number, so breakdown[n] belongs to
    // sheets[n].
    const std::vector<TBreakdownRecord> breakdown = {TBreakdownRecord(), s.ds.Breakdown[1], section("給水設備"),
                                                     section("ダクト設備")};

    // A second data set, separate from the one the rows were built in: the export gets its rows
    // through the work files, as written below.
    EstimateDataSet file;
    ResetWorkArea(file, 0);
    // Clears what the commands above left on disk, so that the files written next are the only
    // ones the export can find.
    DeleteWorkFiles(file);
    ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), THeadRecord(), breakdown));
    for (const auto& [n, rows] : sheets) ASSERT_TRUE(WriteRecordFile(ItemWorkPath(n), rows, 0));
    LoadHeadWork(file);
    file.SheetTitleSwitch = false;   // the sheets' rows alone, as they stand

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = folder.filePath(U("rows.est2"));
    const QString printed = folder.filePath(U("print.dat"));
    const QString printedSheet = folder.filePath(U("sheet1.dat"));
    QString error;
    ASSERT_TRUE(ExportEst2(file, saved, 0, false, Est2Target::EstimateFile, &error)) << error.toStdString();
    ASSERT_TRUE(ExportEst2(file, printed, 0, false, Est2Target::PrintData, &error)) << error.toStdString();
    // The first two exports cover the whole estimate; this one asks for sheet 1 alone.
    ASSERT_TRUE(ExportEst2(file, printedSheet, 1, true, Est2Target::PrintData, &error)) << error.toStdString();

    // The texts: every row of the estimate file, every listed row of the print data, each as the sheet shows it.
    auto bytesOf = [](const QString& path) {
        QFile f(path);
        // A file that cannot be opened counts as empty and so fails at the first expected line.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Text {
        const char* what;
        QString path;
        bool print;
        bool sheet1Only;
    };
    for (const Text& text : {Text{"estimate file", saved, false, false}, Text{"print data", printed, true, false},
                             Text{"print of sheet 1", printedSheet, true, true}}) {
        SCOPED_TRACE(text.what);
        const QStringList lines = dataLines(bytesOf(text.path));
        // Runs on through all sheets without being reset, so a missing, extra or misplaced line
        // anywhere shifts the comparison and is noticed.
        qsizetype at = 0;
        for (const auto& [n, rows] : sheets) {
            if (text.sheet1Only && n != 1) continue;
            for (const TItemRecord& r : rows) {
                // Print data leaves out the unlisted rows, while the estimate file has to keep
                // them or they would be lost on reopening.
                if (text.print && IsUnlistedRow(r)) continue;
                ASSERT_LT(at, lines.size());
                expectLineOf(lines[at++], n, r, breakdown[size_t(n)]);
            }
        }
        // Catches lines left over after the last expected row.
        EXPECT_EQ(at, lines.size());
    }

    // Opened again: row for row, field for field; the name as it shows.
    DeleteWorkFiles(file);
    // The work files were deleted just before, so what is read below can only come from the est2
    // file.
    ASSERT_TRUE(ImportEst2(file, saved, &error)) << error.toStdString();
    for (const auto& [n, rows] : sheets) {
        SCOPED_TRACE(n);
        const std::vector<TItemRecord> read = ReadRecordFile<TItemRecord>(ItemWorkPath(n));
        // Ends the test when the counts differ, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(read.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            TItemRecord expected = rows[i];
            SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + describe(expected).toStdString());
            // The closing separator does not come back: "吹出口取付費;200×200;" is read as
            // "吹出口取付費;200×200", and "スパイラルダクト;;" as "スパイラルダクト;".
            expected.Name = shownName(expected) + QLatin1Char(';') + shownSpec(expected);
            // The total row was saved with the totals of its breakdown entry, so it returns with
            // those in place of its own amounts.
            if (expected.RowType == 99) {
                expected.NetAmount = breakdown[size_t(n)].NetTotal;
                expected.PresentAmount = breakdown[size_t(n)].PresentTotal;
            }
            EXPECT_EQ(describe(read[i]), describe(expected));
            // The text above makes a difference readable; this comparison also covers the fields
            // that describe() leaves out.
            EXPECT_TRUE(read[i] == expected);
        }
    }
}

}  // namespace
