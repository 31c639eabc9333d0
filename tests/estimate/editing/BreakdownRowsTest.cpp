/*
 * Drives InsertBreakdownRowAt and DeleteBreakdownRowAt over word-built lists and checks that three
 * things stay in step: the rows in memory, the work files numbered by row, and the number of the
 * sheet whose rows are loaded. Each case builds a list, gives some rows files, runs a command and
 * reads list and files back as words. The undo cases depend on order: DropKeptSheetFiles begins a
 * snapshot, the commands after it keep the old files, and RestoreKeptSheetFiles puts them back. A
 * command may move files only together with their rows, and ranges held in other rows must shift
 * as well.
 */
#include "BreakdownTestFiles.h"

#include "estimate/editing/BreakdownRows.h"
#include "estimate/editing/BreakdownUndoFiles.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace breakdowntest;

// The tests write real files under WorkTempFolder(), hence the TempAppDataTest base. Cases looping
// inside one test share that folder, so a loop that looks at files has to empty it for itself.
class BreakdownRowsTest : public testsupport::TempAppDataTest {
protected:
    // The list of `words`, and the files of each section named in `withFiles` at its row.
    EstimateDataSet make(const char* words, const char* withFiles) {
        EstimateDataSet ds = List(L(words));
        for (const QString& w : L(withFiles)) {
            // Files are matched by row name, the part of the word before the first colon. Names in
            // a list should therefore be distinct: two rows of the same name would both get files,
            // and the words read back could no longer tell them apart.
            for (int r = 1; r <= ds.ItemMax; ++r)
                if (ds.Breakdown[size_t(r)].Name == w) WriteSheetFiles(r, w);
        }
        return ds;
    }
};

// ---- insertion ----

TEST_F(BreakdownRowsTest, InsertMovesEveryLowerRowWithItsFilesAndLeavesTheNewRowOnlyAnEmptyTakeoff) {
    struct Case {
        const char* list;
        const char* withFiles;
        int at;
        const char* rowsAfter;
        const char* filesAfter;
    };
    // In the first case b moves from sheet 2 to 3, c from 3 to 4 without files, and d from 4 to 5.
    // Sheet 3 held no files of its own before, so sheet 4 must end up with none, even though d's
    // files stood there.
    const Case cases[] = {
        // A row without files leaves none behind: row 4 (the former row 3) has none.
        {"a b c d", "a b d", 2, "a _ b c d", "a pup b - d"},
        {"a b", "a b", 1, "_ a b", "pup a b"},
        {"a b", "a b", 2, "a _ b", "a pup b"},
        {"a", "", 1, "_ a", "pup -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " @" + std::to_string(c.at));
        // The cases reuse the sheet numbers 1 to n. Files left by the case before would be read as
        // this one's, and its kept copies would still count as an open snapshot.
        QDir(WorkTempFolder()).removeRecursively();
        DropKeptSheetFiles();
        EstimateDataSet ds = make(c.list, c.withFiles);
        qint32 loaded = 0;
        ASSERT_TRUE(InsertBreakdownRowAt(ds, c.at, loaded).done());
        EXPECT_EQ(Words(ds), L(c.rowsAfter));
        EXPECT_EQ(ds.ItemMax, qint32(L(c.rowsAfter).size()));
        EXPECT_EQ(Files(ds.ItemMax), L(c.filesAfter));
        EXPECT_EQ(ds.CurrentSheet, c.at);
        const TBreakdownRecord& added = ds.Breakdown[size_t(c.at)];
        // List gives each row a PresentTotal of 100, so a zero here shows that the new row is a
        // fresh record and not a copy of the row it pushed down.
        EXPECT_EQ(added.Kind, 10);
        EXPECT_TRUE(added.PresentTotal.isZero());
        EXPECT_TRUE(added.AmountCut.isZero());
        EXPECT_TRUE(added.QuantityPrecision.isZero());
    }
}

TEST_F(BreakdownRowsTest, InsertBeyondTheLastRowIsRefusedAndChangesNothing) {
    EstimateDataSet ds = make("a b", "a b");
    qint32 loaded = 1;
    // With two rows the last position accepted is 2. Insertion puts a row above an existing one
    // and does not append.
    const EditOutcome out = InsertBreakdownRowAt(ds, 3, loaded);
    EXPECT_FALSE(out.done());
    EXPECT_EQ(out.message, U("ここに割込することはできません。"));
    EXPECT_EQ(Words(ds), L("a b"));
    // Sheet 3 is read as well, one past the list, to show that the refused command did not leave a
    // file there.
    EXPECT_EQ(Files(3), L("a b -"));
    EXPECT_EQ(loaded, 1);
}

TEST_F(BreakdownRowsTest, TheRowsInMemoryFollowTheirSection) {
    struct Case { int loadedBefore; int at; int loadedAfter; };
    // A loaded sheet at or below the insertion point moves down by one, so sheet 2 with an
    // insertion at 2 becomes 3. A sheet above it keeps its number, and 0, no loaded sheet, stays 0
    // instead of being counted up.
    constexpr Case cases[] = {{1, 2, 1}, {2, 2, 3}, {3, 1, 4}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadedBefore * 10 + c.at);
        EstimateDataSet ds = make("a b c", "");
        qint32 loaded = c.loadedBefore;
        ASSERT_TRUE(InsertBreakdownRowAt(ds, c.at, loaded).done());
        EXPECT_EQ(loaded, c.loadedAfter);
    }
}

TEST_F(BreakdownRowsTest, RangesFollowAnInsertedRow) {
    // A subtotal over rows 2 to 5 in a list of 6.
    struct Case { int at; const char* range; };
    // The first row of the range moves only for an insertion above it, the last row for an
    // insertion at or above it. Inserting at 2 thus gives 2-6 and takes the new row into the
    // subtotal, while inserting at 6 pushes down just the subtotal row and leaves 2-5.
    constexpr Case cases[] = {{3, "2-6"}, {5, "2-6"}, {6, "2-5"}, {1, "3-6"}, {2, "2-6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EstimateDataSet ds = make("a b c d e S:95:2-5", "");
        qint32 loaded = 0;
        ASSERT_TRUE(InsertBreakdownRowAt(ds, c.at, loaded).done());
        // The subtotal is the last word and every insertion lands at or above it, so it is still
        // the last record.
        const TBreakdownRecord& s = ds.Breakdown.back();
        EXPECT_EQ(QStringLiteral("%1-%2").arg(s.AmountCut.truncToInt()).arg(s.ExpenseCut.truncToInt()), U(c.range));
    }
}

// ---- deletion ----

TEST_F(BreakdownRowsTest, DeleteRemovesTheRowsFilesAndMovesTheLowerRowsUpWithTheirs) {
    struct Case {
        const char* list;
        const char* withFiles;
        int at;
        const char* rowsAfter;
        const char* filesAfter;
    };
    const Case cases[] = {
        // The next row has no file: row 2's files are gone and the new row 2 has none.
        {"a b c d", "a b d", 2, "a c d", "a - d -"},
        {"a b c", "a b c", 3, "a b", "a b -"},
        {"a b c", "a b c", 1, "b c", "b c -"},
        // The only row leaves one empty sheet row.
        {"a", "a", 1, "_", "- -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " @" + std::to_string(c.at));
        QDir(WorkTempFolder()).removeRecursively();
        DropKeptSheetFiles();
        EstimateDataSet ds = make(c.list, c.withFiles);
        qint32 loaded = 0;
        ASSERT_TRUE(DeleteBreakdownRowAt(ds, c.at, loaded).done());
        EXPECT_EQ(Words(ds), L(c.rowsAfter));
        // One number past the list is read too, because the last sheet's old files would linger
        // there if they were copied up and not moved. In the single-row case ItemMax stays 1, and
        // the replacement row gets no take-off file, unlike an inserted one.
        EXPECT_EQ(Files(ds.ItemMax + 1), L(c.filesAfter));
        EXPECT_LE(ds.CurrentSheet, ds.ItemMax);
    }
}

TEST_F(BreakdownRowsTest, TheOnlyRowIsReplacedByASheetRowWithTheDefaultSettings) {
    EstimateDataSet ds = make("a:96", "");
    qint32 loaded = 0;
    ASSERT_TRUE(DeleteBreakdownRowAt(ds, 1, loaded).done());
    ASSERT_EQ(ds.ItemMax, 1);
    // The row starts as kind 96, so kind 10 and the default settings can only come from a new
    // record, not from clearing the old one's name.
    EXPECT_EQ(SheetCalcSettingsOf(ds.Breakdown[1]), DefaultBreakdownSheetSettings());
    EXPECT_EQ(ds.Breakdown[1].Kind, 10);
}

TEST_F(BreakdownRowsTest, DeleteBeyondTheLastRowIsRefused) {
    EstimateDataSet ds = make("a b", "a b");
    qint32 loaded = 2;
    const EditOutcome out = DeleteBreakdownRowAt(ds, 3, loaded);
    EXPECT_EQ(out.message, U("ここには削除する工種がありません。"));
    EXPECT_EQ(Words(ds), L("a b"));
    EXPECT_EQ(loaded, 2);
}

TEST_F(BreakdownRowsTest, DeletingTheLoadedSheetLeavesTheRowsInMemoryNobodys) {
    struct Case { int loadedBefore; int at; int loadedAfter; };
    // Deleting the loaded sheet gives 0, so its rows cannot later be taken for those of the
    // section that moved into its number. Sheet 3 becomes 2 when row 2 goes, and sheet 1 is
    // unaffected.
    constexpr Case cases[] = {{2, 2, 0}, {3, 2, 2}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loadedBefore * 10 + c.at);
        EstimateDataSet ds = make("a b c", "");
        qint32 loaded = c.loadedBefore;
        ASSERT_TRUE(DeleteBreakdownRowAt(ds, c.at, loaded).done());
        EXPECT_EQ(loaded, c.loadedAfter);
    }
}

TEST_F(BreakdownRowsTest, RangesFollowADeletedRow) {
    struct Case { const char* list; int at; const char* range; };
    // Deleting row 2, the first of the range, keeps the start at 2 because the next row moves into
    // it, and only the end drops to 4. Deleting row 1 shifts both ends. Row 6 lies between the
    // range and the subtotal, so 2-5 stays.
    const Case cases[] = {
        {"a b c d e S:95:2-5", 2, "2-4"},
        {"a b c d e S:95:2-5", 1, "1-4"},
        {"a b c d e S:95:2-5", 5, "2-4"},
        {"a b c d e f S:95:2-5", 6, "2-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " @" + std::to_string(c.at));
        EstimateDataSet ds = make(c.list, "");
        qint32 loaded = 0;
        ASSERT_TRUE(DeleteBreakdownRowAt(ds, c.at, loaded).done());
        const TBreakdownRecord& s = ds.Breakdown.back();
        EXPECT_EQ(QStringLiteral("%1-%2").arg(s.AmountCut.truncToInt()).arg(s.ExpenseCut.truncToInt()), U(c.range));
    }
}

TEST_F(BreakdownRowsTest, DeletingAHierarchyRootLowersOnlyTheHierarchyInItsRange) {
    // Root H over rows 2..8: two first-level rows, a nested root with its member, and rows of other kinds that
    // stand in the range (a sheet, a note, a welfare line) which keep their kinds.
    EstimateDataSet ds = make("H:20:2-8 a:30 b:30 N:21:5-5 c:31 d e:96 w:101 z", "");
    qint32 loaded = 0;
    ASSERT_TRUE(DeleteBreakdownRowAt(ds, 1, loaded).done());
    // The members a and b fall from 30 to plain sheets, the nested root from 21 to 20 and its
    // member from 31 to 30. Its range 5-5 becomes 4-4 because a row above it has gone. Row z, at
    // 9, was outside the range.
    EXPECT_EQ(Words(ds), L("a b N:20:4-4 c:30 d e:96 w:101 z"));
}

// ---- undo of the files ----

TEST_F(BreakdownRowsTest, TheKeptFilesBringEverySheetBack) {
    struct Case { const char* name; bool insert; int at; };
    const Case cases[] = {{"insert", true, 2}, {"delete", false, 2}, {"delete first", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(WorkTempFolder()).removeRecursively();
        EstimateDataSet ds = make("a b c d", "a b d");
        // Five sheets are read for a list of four because the insertion creates a fifth. The
        // restore has to remove that file again, not just write the old ones back.
        const QStringList before = Files(5);
        DropKeptSheetFiles();
        qint32 loaded = 3;
        ASSERT_TRUE((c.insert ? InsertBreakdownRowAt(ds, c.at, loaded) : DeleteBreakdownRowAt(ds, c.at, loaded)).done());
        // Without this check the comparison after the restore would also pass if the command had
        // left the files untouched.
        ASSERT_NE(Files(5), before);
        const RestoredSheetFiles restored = RestoreKeptSheetFiles();
        EXPECT_EQ(Files(5), before);
        // The command has already changed loaded, to 4 for the insertion and to 2 for the
        // deletions. The 3 must come from the snapshot.
        EXPECT_EQ(restored.loadedSheet, 3);
    }
}

TEST_F(BreakdownRowsTest, ASecondCommandUnderOneSnapshotKeepsTheFirstCopies) {
    EstimateDataSet ds = make("a b c", "a b c");
    DropKeptSheetFiles();
    qint32 loaded = 1;
    ASSERT_TRUE(InsertBreakdownRowAt(ds, 1, loaded).done());
    // No DropKeptSheetFiles stands between the two commands, so both belong to one snapshot. The
    // insertion gives pup a b c and the deletion then removes a. Copies taken again at the second
    // command would bring back the state between them.
    ASSERT_TRUE(DeleteBreakdownRowAt(ds, 2, loaded).done());
    RestoreKeptSheetFiles();
    EXPECT_EQ(Files(4), L("a b c -"));
}

TEST_F(BreakdownRowsTest, AppendingRowsLoadsNoSheet) {
    EstimateDataSet ds = make("a", "");
    TItemRecord row;
    row.Name = U("in memory");
    ds.Items.push_back(row);
    // The second argument is the row number to reach, not a number of rows to add: one row becomes
    // three.
    AppendSheetRowsUpTo(ds, 3, DefaultBreakdownSheetSettings());
    EXPECT_EQ(ds.ItemMax, 3);
    EXPECT_EQ(Words(ds), L("a _ _"));
    ASSERT_EQ(ds.Items.size(), 2u);
    EXPECT_EQ(ds.Items[1].Name, U("in memory"));
}

}  // namespace
