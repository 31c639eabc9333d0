// The take-off work state: the take-off write (overwrite, append, other systems, strict fields), undo with its
// level 0 as loaded, the editing commands on a list of several systems, and the pickup row text file.
#include "common/Umodule_system.h"
#include "estimate/data/CostTableList.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/takeoff/PickupRowText.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "estimate/takeoff/TakeoffWork.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Reads the value without a check, so it takes number literals only; lines with bad numbers are
// built from plain strings instead.
Money M(const char* text) { return Money::parse(QString::fromLatin1(text)).value(); }

// A take-off line: name, key, system and layout; fields 17 and 18 numbers unless given.
QString takeoffLine(const QString& name, const char* key, int system, int layout = 0, const char* f17 = "0.5",
                    const char* f18 = "0", const char* f50 = "材料") {
    // The indexes count from 0 and the field numbers from 1, so f[16] is field 17. Fields not set
    // here stay empty but keep their semicolons, which holds the later fields in place.
    QStringList f(91);
    f[0] = QStringLiteral("WM_DATAWRITE");
    f[1] = name;
    f[2] = U("20A");
    f[3] = U("m");
    f[4] = QStringLiteral("1000");
    f[5] = QStringLiteral("1200");
    f[8] = QStringLiteral("3");
    f[9] = QStringLiteral("4");
    f[10] = QStringLiteral("1500");
    f[11] = QStringLiteral("1800");
    f[12] = QStringLiteral("120");
    // Passed on as text and not checked, so that a test can send a key such as 12a and see it
    // refused.
    f[13] = QString::fromLatin1(key);
    f[14] = U("備考");
    f[16] = QString::fromLatin1(f17);
    f[17] = QString::fromLatin1(f18);
    f[18] = QString::number(system);
    f[19] = QString::number(layout);
    f[21] = QStringLiteral("1200.5");
    // The composition text, which follows the code in the cost line. Two lines with the same key
    // but another text here are different compositions under one code.
    f[49] = U(f50);
    return f.join(QLatin1Char(';')) + QLatin1Char(';');
}

class TakeoffWorkTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        // The work files of every test go into this folder, and a write needs it to be there.
        QDir().mkpath(WorkTempFolder());
    }
    void TearDown() override { SetDataFolderPath(QString()); }

    // Opens sheet 1 with the records `names` of system 0 then those of `names2` of system 1 on file.
    void openWith(const QStringList& names, const QStringList& names2 = {}) {
        // The list in memory begins with a sentinel at index 0, so the first record is
        // ds.Pickups[1]. The file does not hold the sentinel.
        std::vector<TPickupRecord> list{PickupSentinel()};
        for (const QString& n : names) list.push_back(record(n, 0));
        for (const QString& n : names2) list.push_back(record(n, 1));
        // A failed ASSERT leaves only this helper, not the test that called it; the test then runs
        // on with whatever state was reached.
        ASSERT_TRUE(WriteRecordFile(PickupWorkPath(1), list));
        ASSERT_TRUE(work.Open(1));
    }
    // Every record gets the key 1198 and so the same price code. Tests on copying rely on this:
    // two copied records name one and the same cost line.
    static TPickupRecord record(const QString& name, int system) {
        TPickupRecord r;
        r.Name = name + QStringLiteral(";spec");
        r.SystemNo = system;
        r.SortKey = M("1198");
        r.PriceCode = PriceCodeOfKey(r.SortKey);
        return r;
    }
    // Lists the records of all systems in list order, not just those shown, so that a change
    // reaching another system's records is noticed. The sentinel is skipped.
    QStringList names() const {
        QStringList out;
        for (size_t p = 1; p < ds.Pickups.size(); ++p) out << PickupNamePart(ds.Pickups[p]);
        return out;
    }
    // Runs from the first element, as the records read back have no sentinel before them.
    QStringList namesOnFile() const {
        QStringList out;
        for (const TPickupRecord& r : ReadRecordFile<TPickupRecord>(PickupWorkPath(1))) out << PickupNamePart(r);
        return out;
    }

    // Has to stand before work, which is built on it: members are constructed in this order and
    // destroyed in reverse. Both use the same data, so the tests read the outcome from ds and may
    // change it between calls.
    EstimateDataSet ds;
    TakeoffWork work{ds};
};

TEST_F(TakeoffWorkTest, ALineOnTheFirstFreeRowAddsARecordAndItsCompositePriceLine) {
    openWith({});
    // With no record in the system, row 1 is the first free row, so the line is added and not
    // written over anything. The selection then moves on to row 2, ready for the next line.
    const auto result = work.PickupDataWrite(takeoffLine(U("鋼管"), "1198", 0), 1);
    ASSERT_TRUE(result.written);
    ASSERT_EQ(ds.Pickups.size(), 2u);
    const TPickupRecord& r = ds.Pickups[1];
    EXPECT_EQ(r.Name, U("鋼管;20A"));
    EXPECT_EQ(r.SortKey, M("1198"));
    EXPECT_EQ(r.PriceCode, U("複合単価:0001198"));
    EXPECT_EQ(r.Construction, M("0.5"));
    EXPECT_EQ(r.AuxValue1, M("1200.5"));   // base costs keep their decimals
    EXPECT_EQ(r.RowType, 110);             // 120 is stored as 110
    EXPECT_EQ(r.SheetNo, 1);               // written to the work file with the sheet
    EXPECT_EQ(result.selectRow, 2);
    ASSERT_EQ(ds.CostTable.size(), 1);
    EXPECT_TRUE(ds.CostTable.first().startsWith(U("複合単価:0001198;材料;")));
    EXPECT_EQ(namesOnFile(), QStringList{U("鋼管")});
}

TEST_F(TakeoffWorkTest, TheSameCompositeLineTwiceIsHeldOnce) {
    openWith({});
    work.PickupDataWrite(takeoffLine(U("a"), "1198", 0), 1);
    work.PickupDataWrite(takeoffLine(U("b"), "1198", 0), 2);
    // The two zeros are only there to reach the last argument. Another composition under the same
    // key counts as a different line, so the table grows to two while the repeated line before
    // added nothing.
    work.PickupDataWrite(takeoffLine(U("c"), "1198", 0, 0, "0", "0", "別"), 3);
    EXPECT_EQ(ds.CostTable.size(), 2);
}

// The clashing codes belong to the last command alone. Each further write starts with an empty
// list, so a caller has to read it before sending the next line.
TEST_F(TakeoffWorkTest, AKeyArrivingWithAnotherCompositionIsNamedOnceAndItsLineStillKept) {
    openWith({});
    work.PickupDataWrite(takeoffLine(U("a"), "1198", 0), 1);
    EXPECT_TRUE(work.clashingCodes().isEmpty());
    work.PickupDataWrite(takeoffLine(U("b"), "1198", 0), 2);   // the same composition: no second line
    EXPECT_TRUE(work.clashingCodes().isEmpty());
    work.PickupDataWrite(takeoffLine(U("c"), "1198", 0, 0, "0", "0", "別"), 3);
    EXPECT_EQ(work.clashingCodes(), QStringList{U("複合単価:0001198")});
    EXPECT_EQ(ds.CostTable.size(), 2);
    // The next line of a key of its own says nothing; the clashing one again says it again.
    work.PickupDataWrite(takeoffLine(U("d"), "2000", 0), 4);
    EXPECT_TRUE(work.clashingCodes().isEmpty());
    work.PickupDataWrite(takeoffLine(U("e"), "1198", 0, 0, "0", "0", "三つ目"), 5);
    EXPECT_EQ(work.clashingCodes(), QStringList{U("複合単価:0001198")});
    // A key that is no number reaches no cost line and names nothing.
    work.PickupDataWrite(takeoffLine(U("f"), "x", 0), 6);
    // Even a refused line empties the list; otherwise the code reported for the line before would
    // still be there.
    EXPECT_TRUE(work.clashingCodes().isEmpty());
}

TEST_F(TakeoffWorkTest, APastedFileNamesTheCodesItsCostLinesClashWith) {
    openWith({U("a1"), U("a2")});
    ds.CostTable = {U("複合単価:0001198;材料;"), U("複合単価:0002000;継手;")};
    const QString copy = PickupCopyDataPath();
    // Both records carry the code 0001198, so the file takes that cost line along and not the one
    // of 0002000.
    ASSERT_EQ(work.WriteRowsToFile(copy, {1, 2}), TakeoffWork::FileOutcome::Done);
    // Pasted back into the same estimate: the very lines it holds, nothing to say.
    ASSERT_EQ(work.ReadRowsFromFile(copy, {1, 1}), TakeoffWork::FileOutcome::Done);
    EXPECT_TRUE(work.clashingCodes().isEmpty());
    // Into an estimate whose table has another composition under that code.
    ds.CostTable = {U("複合単価:0001198;他社材料;"), U("複合単価:00011980;材料;")};
    // The table now has the code with another composition, and a longer code that merely begins
    // alike. Only the first is a clash. The file holds the line twice, once per record, yet the
    // code is named once and one line is added: 2 + 1 = 3.
    ASSERT_EQ(work.ReadRowsFromFile(copy, {1, 1}), TakeoffWork::FileOutcome::Done);
    EXPECT_EQ(work.clashingCodes(), QStringList{U("複合単価:0001198")});
    EXPECT_EQ(ds.CostTable.size(), 3);
}

TEST_F(TakeoffWorkTest, ALineOnARowWithARecordOfTheShownSystemOverwritesIt) {
    openWith({U("a"), U("b")});
    // Row 1 holds a record of the shown system, so it is overwritten. Here the bad fields 17 and
    // 18 do not stop the write, while a new record would be refused for them.
    const auto result = work.PickupDataWrite(takeoffLine(U("new"), "1198", 0, 0, "x", "y"), 1);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(names(), (QStringList{U("new"), U("b")}));
    EXPECT_EQ(ds.Pickups[1].Construction, Money());   // an overwritten record reads a bad field 17 as 0
    EXPECT_EQ(result.selectRow, 2);
}

TEST_F(TakeoffWorkTest, ALineForAnotherSystemNeverOverwritesTheShownRecordAndSwitchesToItsSystem) {
    openWith({U("a1"), U("a2")}, {U("b1")});
    work.setSystem(1);
    // The cursor stands on b1 of system 1, but the line is for system 0. It is therefore appended
    // to the end of the list, and the shown system becomes 0. There the new record is row 3, after
    // a1 and a2; the selection stays on it instead of going one row further.
    const auto result = work.PickupDataWrite(takeoffLine(U("new"), "1198", 0), 1);
    ASSERT_TRUE(result.written);
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("b1"), U("new")}));
    EXPECT_TRUE(result.systemChanged);
    EXPECT_EQ(work.system(), 0);
    EXPECT_EQ(result.selectRow, 3);   // the system's last record
}

TEST_F(TakeoffWorkTest, AKeyOrANewRecordsStrictFieldThatIsNoNumberChangesNoRecord) {
    openWith({U("a")});
    // Row 2 is the first free row, so a new record is asked for. The key is read before anything
    // else is changed: on failure the cost table is still empty.
    auto r = work.PickupDataWrite(takeoffLine(U("x"), "12a", 0), 2);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.error, U("'12a' は有効な浮動小数点値ではありません"));
    EXPECT_TRUE(ds.CostTable.isEmpty());
    // An empty field 17 is no number either, and for a new record that is an error.
    r = work.PickupDataWrite(takeoffLine(U("x"), "1198", 0, 0, ""), 2);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(ds.CostTable.size(), 1);   // the composite line was added before field 17 was read
    EXPECT_EQ(names(), QStringList{U("a")});
    EXPECT_EQ(work.undoCount(), 0);
}

TEST_F(TakeoffWorkTest, ALineWhoseWorkFileCannotBeWrittenLeavesTheTakeoffAsItWasAndASecondSendingAddsItOnce) {
    struct Case {
        const char* what;
        // The row counts within the shown system, which is 0 at the start of each case. In the
        // third case row 1 is the record a, yet it must not be overwritten, as the line belongs to
        // system 1.
        int system, cursorRow;
        QStringList after;   // the records once the work file can be written again
    };
    const Case cases[] = {
        {"over the cursor's record", 0, 1, {U("new"), U("b1")}},
        {"on the first free row", 0, 2, {U("a"), U("b1"), U("new")}},
        {"for another system", 1, 1, {U("a"), U("b1"), U("new")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWith({U("a")}, {U("b1")});
        // The same work object runs through all cases, so undo is set back to let each one expect
        // level 0.
        work.resetUndo();
        // Read before the file is removed, since it is needed to put the same file back later.
        const std::vector<TPickupRecord> onFile = ReadRecordFile<TPickupRecord>(PickupWorkPath(1));
        // The work file's name taken by a folder: nothing can be written in its place.
        ASSERT_TRUE(QFile::remove(PickupWorkPath(1)));
        ASSERT_TRUE(QDir().mkpath(PickupWorkPath(1)));
        const QString line = takeoffLine(U("new"), "1198", c.system);
        const auto failed = work.PickupDataWrite(line, c.cursorRow);
        EXPECT_TRUE(failed.notWritten);
        EXPECT_FALSE(failed.written);
        EXPECT_FALSE(failed.systemChanged);
        // The change is taken back as a whole: record, cost line, shown system and undo level are
        // as before. If anything stayed, the second sending would add it twice.
        EXPECT_EQ(names(), (QStringList{U("a"), U("b1")}));
        EXPECT_TRUE(ds.CostTable.isEmpty());
        EXPECT_EQ(work.system(), 0);
        EXPECT_EQ(work.undoLevel(), 0);

        ASSERT_TRUE(QDir(PickupWorkPath(1)).removeRecursively());
        // These records were read from the file and have no sentinel, so writing starts at element
        // 0. With the default start the first record would be lost.
        ASSERT_TRUE(WriteRecordFile(PickupWorkPath(1), onFile, 0));
        const auto sent = work.PickupDataWrite(line, c.cursorRow);
        EXPECT_TRUE(sent.written);
        EXPECT_FALSE(sent.notWritten);
        EXPECT_EQ(names(), c.after);
        EXPECT_EQ(namesOnFile(), c.after);
        EXPECT_EQ(ds.CostTable.size(), 1);
        // The cost table and the shown system outlast a case, and the next one expects an empty
        // table and system 0 after its failed write.
        ds.CostTable.clear();
        work.setSystem(0);
    }
}

TEST_F(TakeoffWorkTest, AnEditWhoseWorkFileCannotBeWrittenChangesNothingAndSaysSo) {
    const QString copy = PickupCopyDataPath();
    struct Case {
        const char* what;
        // Returns true when the command was carried out. The moves give a row number and 0 for no
        // move, and the file read gives an outcome, so the entries below turn both into a bool.
        std::function<bool(TakeoffWork&)> run;
    };
    const Case cases[] = {
        {"insert", [](TakeoffWork& w) { return w.InsertRows({1, 2}); }},
        {"delete", [](TakeoffWork& w) { return w.DeleteRows({1, 2}); }},
        {"erase", [](TakeoffWork& w) { return w.EraseRows({2, 3}); }},
        {"move up", [](TakeoffWork& w) { return w.MoveUp({2, 2}) != 0; }},
        {"move down", [](TakeoffWork& w) { return w.MoveDown({1, 1}) != 0; }},
        {"file read", [&copy](TakeoffWork& w) { return w.ReadRowsFromFile(copy, {1, 1}) == TakeoffWork::FileOutcome::Done; }},
        {"base costs", [](TakeoffWork& w) { return w.SetBaseCosts({1, 3}, M("10"), M("20")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWith({U("a"), U("b"), U("c")});
        work.resetUndo();
        ds.CostTable.clear();
        // The copy is made while the work file can still be written, and with an empty cost table,
        // so it holds record a and no cost lines. Only the file read case uses it.
        ASSERT_EQ(work.WriteRowsToFile(copy, {1, 1}), TakeoffWork::FileOutcome::Done);
        // A copy of the whole list, sentinel included, so that a change to any compared field of
        // any record counts and not just one to the names.
        const std::vector<TPickupRecord> before = ds.Pickups;
        const QStringList costTable = ds.CostTable;
        // The work file's name taken by a folder: the take-off cannot be written.
        ASSERT_TRUE(QFile::remove(PickupWorkPath(1)));
        ASSERT_TRUE(QDir().mkpath(PickupWorkPath(1)));
        EXPECT_FALSE(c.run(work));
        // The commands also return false when there is nothing to do, such as a row without a
        // record. This flag tells a failed write from that.
        EXPECT_TRUE(work.lastWriteFailed());
        EXPECT_TRUE(ds.Pickups == before);
        EXPECT_EQ(ds.CostTable, costTable);
        EXPECT_EQ(work.undoLevel(), 0);

        // With the file back the same command is done, and says nothing failed.
        ASSERT_TRUE(QDir(PickupWorkPath(1)).removeRecursively());
        EXPECT_TRUE(c.run(work));
        EXPECT_FALSE(work.lastWriteFailed());
        // Makes sure that each command really changes something here. Otherwise the check for an
        // unchanged list above would pass without proving anything.
        EXPECT_FALSE(ds.Pickups == before);
        // The file has one entry less than the list because the sentinel is not written.
        EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(1)).size(), ds.Pickups.size() - 1);
    }
}

// Level 0 is the state as loaded and level 1 the one after the first change. Undo and redo write
// the work file too. At the lower end the answer is AtFirstLevel, at the upper end NotLoaded, and
// the list stays as it is.
TEST_F(TakeoffWorkTest, UndoOfTheFirstChangeReturnsToTheTakeoffAsLoadedAndRedoBringsItBack) {
    openWith({U("a"), U("b")});
    work.PickupDataWrite(takeoffLine(U("c"), "1198", 0), 3);
    EXPECT_EQ(work.RestorePickupRecord(QStringLiteral("UND")), TakeoffWork::Restore::Loaded);
    EXPECT_EQ(names(), (QStringList{U("a"), U("b")}));
    EXPECT_EQ(namesOnFile(), (QStringList{U("a"), U("b")}));
    EXPECT_EQ(work.RestorePickupRecord(QStringLiteral("UND")), TakeoffWork::Restore::AtFirstLevel);
    EXPECT_EQ(work.RestorePickupRecord(QStringLiteral("REDO")), TakeoffWork::Restore::Loaded);
    EXPECT_EQ(names(), (QStringList{U("a"), U("b"), U("c")}));
    EXPECT_EQ(work.RestorePickupRecord(QStringLiteral("REDO")), TakeoffWork::Restore::NotLoaded);
    EXPECT_EQ(work.undoLevel(), 1);
}

TEST_F(TakeoffWorkTest, AChangeAfterAnUndoDropsTheUndoneStates) {
    openWith({});
    work.PickupDataWrite(takeoffLine(U("a"), "1", 0), 1);
    work.PickupDataWrite(takeoffLine(U("b"), "2", 0), 2);
    work.PickupDataWrite(takeoffLine(U("c"), "3", 0), 3);
    work.RestorePickupRecord(QStringLiteral("UND"));
    work.RestorePickupRecord(QStringLiteral("UND"));
    // The three changes made levels 1 to 3, and two undos led back to level 1 with only a. Row 2
    // is therefore free again, and d becomes level 2. The old levels 2 and 3 with b and c are
    // gone, so redo finds nothing.
    work.PickupDataWrite(takeoffLine(U("d"), "4", 0), 2);
    EXPECT_EQ(work.undoLevel(), 2);
    EXPECT_EQ(work.undoCount(), 2);
    EXPECT_EQ(work.RestorePickupRecord(QStringLiteral("REDO")), TakeoffWork::Restore::NotLoaded);
    EXPECT_EQ(names(), (QStringList{U("a"), U("d")}));
}

TEST_F(TakeoffWorkTest, RecordsOfARowTypeAbove900AreDroppedOnLoad) {
    std::vector<TPickupRecord> list{PickupSentinel(), record(U("keep"), 0), record(U("drop"), 0)};
    // The lowest row type above the limit. Opening also writes the shortened list back, as the
    // names on file show.
    list[2].RowType = 901;
    ASSERT_TRUE(WriteRecordFile(PickupWorkPath(1), list));
    ASSERT_TRUE(work.Open(1));
    EXPECT_EQ(names(), QStringList{U("keep")});
    EXPECT_EQ(namesOnFile(), QStringList{U("keep")});
}

TEST_F(TakeoffWorkTest, InsertPutsBlankRecordsBeforeTheTopRowsRecordOfTheShownSystem) {
    openWith({U("a1")}, {U("b1"), U("b2")});
    work.setSystem(1);
    // Rows 2 to 4 mean three blank records, put in before row 2 of system 1, which is b2 and not
    // the list's second record. With the sentinel, a1 and b1 in front they take the indexes 3 to
    // 5.
    ASSERT_TRUE(work.InsertRows({2, 4}));
    ASSERT_EQ(ds.Pickups.size(), 7u);
    EXPECT_EQ(names(), (QStringList{U("a1"), U("b1"), QString(), QString(), QString(), U("b2")}));
    for (int p : {3, 4, 5}) {
        EXPECT_EQ(ds.Pickups[size_t(p)].RowType, PickupBlankRowType);
        // The blanks must carry the shown system's number, or they would not count among its rows.
        EXPECT_EQ(ds.Pickups[size_t(p)].SystemNo, 1);
        EXPECT_EQ(ds.Pickups[size_t(p)].SortKey, M("30001"));
    }
    EXPECT_FALSE(work.InsertRows({9, 9}));   // a row without a record
}

TEST_F(TakeoffWorkTest, DeleteRemovesExactlyTheSelectedRecordsAndUndoRestoresThemOneByOne) {
    openWith({U("a1"), U("a2")}, {U("b1"), U("b2"), U("b3")});
    work.setSystem(1);
    // Rows 2 and 3 exist, and the rest of the span is ignored. The records are removed from the
    // bottom up, so the rows still to be removed keep their numbers; the first undo therefore
    // brings back b2 and the second b3.
    ASSERT_TRUE(work.DeleteRows({2, 6}));   // reaches below the last record
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("b1")}));
    EXPECT_EQ(work.undoCount(), 3);   // one before, one after each removal
    work.RestorePickupRecord(QStringLiteral("UND"));
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("b1"), U("b2")}));
    work.RestorePickupRecord(QStringLiteral("UND"));
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("b1"), U("b2"), U("b3")}));
}

TEST_F(TakeoffWorkTest, MovesExchangeRecordsOfTheShownSystemOnlyAndStopAtTheEnds) {
    openWith({U("a1"), U("a2")}, {U("b1"), U("b2")});
    work.setSystem(1);
    // Row 1 of system 1 has a2 before it in the list, but that is a record of another system, so
    // there is nothing to exchange with and the result is 0.
    EXPECT_EQ(work.MoveUp({1, 1}), 0);
    EXPECT_EQ(work.MoveDown({2, 2}), 0);
    // The result is the row the record now stands on, which lets the selection follow it.
    EXPECT_EQ(work.MoveDown({1, 1}), 2);
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("b2"), U("b1")}));
    EXPECT_EQ(namesOnFile(), (QStringList{U("a1"), U("a2"), U("b2"), U("b1")}));
    EXPECT_EQ(work.MoveUp({2, 2}), 1);
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("b1"), U("b2")}));
}

TEST_F(TakeoffWorkTest, CopyAndPasteCarryRecordsAndTheirCompositeLinesIntoAnotherSystemWithItsDigit) {
    openWith({U("a1"), U("a2"), U("a3")});
    ds.CostTable = {U("複合単価:0001198;材料;")};
    const QString copy = PickupCopyDataPath();
    ASSERT_EQ(work.WriteRowsToFile(copy, {1, 2}), TakeoffWork::FileOutcome::Done);
    const QStringList lines = platform::readLines(copy);
    // Version line, two records, the opening mark, two cost lines and the closing mark: 1 + 2 + 1
    // + 2 + 1 = 7.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], U("[Version]=2.00"));
    EXPECT_EQ(lines[3], U("[DAIKA]"));
    EXPECT_EQ(lines[4], U("複合単価:0001198;材料;"));   // once per record naming it
    EXPECT_EQ(lines[5], U("複合単価:0001198;材料;"));
    EXPECT_EQ(lines[6], U("[/DAIKA]"));
    // Emptied so that the cost line can only come back from the file. It is there twice but is
    // added once.
    ds.CostTable.clear();
    work.setSystem(2);
    // System 2 has no records yet, so the pasted ones go to the end of the list. Their key 1198
    // becomes 1198.2, while the cost line keeps the code 0001198.
    ASSERT_EQ(work.ReadRowsFromFile(copy, {1, 1}), TakeoffWork::FileOutcome::Done);
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("a3"), U("a1"), U("a2")}));
    EXPECT_EQ(ds.Pickups[4].SystemNo, 2);
    EXPECT_EQ(ds.Pickups[4].SortKey, M("1198.2"));
    EXPECT_EQ(ds.CostTable, QStringList{U("複合単価:0001198;材料;")});
    // Pasting the pasted record again into the same system keeps its system digit.
    ASSERT_EQ(work.WriteRowsToFile(copy, {1, 1}), TakeoffWork::FileOutcome::Done);
    ASSERT_EQ(work.ReadRowsFromFile(copy, {1, 1}), TakeoffWork::FileOutcome::Done);
    // The pasted record is added beside the one in row 1 and replaces nothing, so a1 now stands
    // twice before a2.
    EXPECT_EQ(names(), (QStringList{U("a1"), U("a2"), U("a3"), U("a1"), U("a1"), U("a2")}));
    EXPECT_EQ(ds.Pickups[4].SortKey, M("1198.2"));
}

TEST_F(TakeoffWorkTest, APickupFileWithABadNumberIsReadAllOrNothing) {
    openWith({U("a1")});
    const QString path = QDir(WorkTempFolder()).filePath(QStringLiteral("bad.epp"));
    TPickupRecord good = record(U("g"), 0);
    // Made from a good line, so that value 13 is the only thing wrong with it. A good record
    // stands before it in the file, to show that this one is not taken over on its own.
    QString bad = PickupRowTextLine(good);
    QStringList v = bad.split(QLatin1Char(';'));
    v[12] = QStringLiteral("x");   // value 13, the net price
    ASSERT_TRUE(platform::writeLines(path, {PickupRowTextVersionLine(), PickupRowTextLine(good), v.join(QLatin1Char(';')),
                                           QStringLiteral("[DAIKA]"), QStringLiteral("[/DAIKA]")}));
    QString error;
    EXPECT_EQ(work.ReadRowsFromFile(path, {1, 1}, &error), TakeoffWork::FileOutcome::Broken);
    EXPECT_EQ(error, U("'x' は有効な浮動小数点値ではありません"));
    EXPECT_EQ(names(), QStringList{U("a1")});
    EXPECT_EQ(namesOnFile(), QStringList{U("a1")});
}

TEST_F(TakeoffWorkTest, TheBaseCostChangeSetsTheSelectedPipingRecordsOnly) {
    openWith({U("a1"), U("a2"), U("a3")});
    ds.Pickups[3].Layout = PickupLayoutDuct;
    // The span covers all three rows, but the third is now a duct record and is passed over. If
    // the span holds no piping record at all, as in the last call, the answer is false.
    ASSERT_TRUE(work.SetBaseCosts({1, 3}, M("1200.5"), M("1500")));
    EXPECT_EQ(ds.Pickups[1].AuxValue1, M("1200.5"));
    EXPECT_EQ(ds.Pickups[2].AuxValue2, M("1500"));
    EXPECT_EQ(ds.Pickups[3].AuxValue1, Money());
    EXPECT_FALSE(work.SetBaseCosts({3, 3}, M("1"), M("1")));
}

TEST_F(TakeoffWorkTest, EraseBlanksTheShownSystemsRecordsOfTheSpanOnly) {
    openWith({U("a1"), U("a2"), U("a3")});
    ds.Pickups[2].SystemNo = 1;   // a record of another system inside the span
    // Rows are worked out from the records as they stand at the call: with a2 moved to system 1,
    // rows 1 and 2 of the shown system are a1 and a3. Unlike a delete, the records stay in the
    // list as blank ones, so its length does not change.
    ASSERT_TRUE(work.EraseRows({1, 5}));
    EXPECT_EQ(names(), (QStringList{QString(), U("a2"), QString()}));
    EXPECT_EQ(ds.Pickups[1].RowType, PickupBlankRowType);
    EXPECT_EQ(ds.Pickups[2].SystemNo, 1);
    EXPECT_FALSE(work.EraseRows({7, 7}));
}

TEST(PickupRowText, ARecordReadsBackAsWritten) {
    TPickupRecord r;
    r.Layout = 2;
    r.Name = U("継手;20A");
    r.Construction = M("0.125");
    r.SortKey = M("12001");
    r.Unit = U("個");
    r.RowType = 125;
    r.Opt1 = 4;
    r.NetQuantity = M("2.5");
    r.PresentPrice = M("300");
    r.Note = U("備考");
    r.AuxValue1 = M("1200.5");
    r.AuxCode = U("一式");
    r.AuxFlag5 = 2;
    r.PipeLocation = 3;
    r.AuxAmount1 = M("2.35");
    r.AuxAmount8 = M("-1");
    r.PriceCode = U("複合単価:0012001");
    const PickupRowText back = ParsePickupRowText({PickupRowTextVersionLine(), PickupRowTextLine(r)});
    ASSERT_EQ(back.state, PickupRowText::State::Read);
    ASSERT_EQ(back.records.size(), 1u);
    // Compares the whole record, so fields left at their defaults must come back as defaults too.
    // The values are of many kinds, fractions and a negative one among them.
    EXPECT_EQ(back.records[0], r);
}

TEST(PickupRowText, ABlankRecordReadsBackBlankAndAWrongHeaderReadsNothing) {
    const TPickupRecord blank = BlankPickupRecord(0, 0);
    const PickupRowText back = ParsePickupRowText({PickupRowTextVersionLine(), PickupRowTextLine(blank)});
    ASSERT_EQ(back.records.size(), 1u);
    EXPECT_EQ(back.records[0].Name, U(";"));   // name and specification empty
    EXPECT_EQ(PickupNamePart(back.records[0]), QString());
    EXPECT_EQ(back.records[0].SortKey, M("30001"));
    // The version in the first line is checked before any record is taken, so an older header is
    // reported as no row text instead of giving an empty list.
    EXPECT_EQ(ParsePickupRowText({QStringLiteral("[Version]=1.00")}).state, PickupRowText::State::NotRowText);
}

TEST(TakeoffLine, KeysAndPriceCodes) {
    struct Case { const char* key; const char* digits; };
    // At least seven digits, filled with zeros in front. A fraction is rounded, 1198.5 to 1199,
    // and a longer number keeps all its digits.
    const Case cases[] = {{"1198", "0001198"}, {"1198.5", "0001199"}, {"12345678", "12345678"}, {"0", "0000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SortKeyDigits(M(c.key)), QString::fromLatin1(c.digits));
    }
    // The system number becomes the first decimal of the key: 1198 in system 2 gives 1198.2.
    // Applying it again must not change the key, as records can be pasted into their own system.
    EXPECT_EQ(SortKeyForSystem(M("1198"), 2), M("1198.2"));
    EXPECT_EQ(SortKeyForSystem(M("1198.2"), 2), M("1198.2"));   // the digit is replaced, not added
    EXPECT_EQ(SortKeyForSystem(M("1198.7"), 4), M("1198.4"));
    EXPECT_EQ(SortKeyForSystem(M("1198.7"), 9), M("1198.9"));
}

TEST(CostTableList, SixteenthLineStandsOnPageTwo) {
    EXPECT_EQ(CostTableReference(0), U("代価表 P-1 No.1"));
    // The number runs on across the pages: index 15 is No.16 on page 2 and does not start again at
    // 1.
    EXPECT_EQ(CostTableReference(15), U("代価表 P-2 No.16"));
    QStringList table;
    EXPECT_TRUE(AddCostTableLine(table, U("複合単価:0002000;b;")));
    // Added second but placed first, since lines are kept in code order and not in the order they
    // arrive. A line already held is refused with false.
    EXPECT_TRUE(AddCostTableLine(table, U("複合単価:0001198;a;")));
    EXPECT_FALSE(AddCostTableLine(table, U("複合単価:0002000;b;")));
    EXPECT_EQ(table, (QStringList{U("複合単価:0001198;a;"), U("複合単価:0002000;b;")}));
    EXPECT_EQ(CostTableLineIndex(table, U("複合単価:0002000")), 1);
    // A search needs the whole code; one that is merely the beginning of a held code finds
    // nothing.
    EXPECT_EQ(CostTableLineIndex(table, U("複合単価:000200")), -1);
}

TEST(CostTableList, ACodeClashesOnlyWithAnotherLineOfThatVeryCode) {
    const QStringList table = {U("複合単価:0001198;a;"), U("複合単価:0002000;b;")};
    const struct {
        const char* line;
        bool clashes;
    } cases[] = {
        {"複合単価:0001198;a;", false},         // the line held
        {"複合単価:0001198;a;x;", true},        // the same code, another composition
        {"複合単価:0001198;", true},            // even an empty one
        {"複合単価:00011980;a;", false},        // a longer code that begins alike
        {"複合単価:0001199;a;", false},         // another code
        {"", false},
    };
    // The line is printed on failure, because the loop alone would not tell which case went wrong.
    for (const auto& c : cases) EXPECT_EQ(CostTableCodeClashes(table, U(c.line)), c.clashes) << c.line;
    // A table holding the line besides another of its code: the line is no second one.
    EXPECT_FALSE(CostTableCodeClashes(table + QStringList{U("複合単価:0001198;a;x;")}, U("複合単価:0001198;a;x;")));
    // The code is what stands before the first semicolon, without the semicolon itself.
    EXPECT_EQ(CostTableLineCode(U("複合単価:0001198;a;")), U("複合単価:0001198"));
}

}  // namespace
