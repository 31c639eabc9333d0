/*
 * Checks copying a breakdown row together with the files that belong to its sheet. BreakdownClip
 * captures both at the moment of copying, PasteBreakdownRowAt puts them on the target row, and the
 * files the target had before are kept so that they can be restored. Lists and file states are
 * written as short words, one per row, with "-" for a row without files.
 */
#include "BreakdownTestFiles.h"

#include "estimate/editing/BreakdownClip.h"
#include "estimate/editing/BreakdownUndoFiles.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace breakdowntest;

class BreakdownClipTest : public testsupport::TempAppDataTest {
protected:
    EstimateDataSet make(const char* words, const char* withFiles) {
        // Several cases run within one test and share the work folder, so files of the previous
        // case have to go first. Files are written with the row's own name as content, which shows
        // later whose files a row has received.
        QDir(WorkTempFolder()).removeRecursively();
        EstimateDataSet ds = List(L(words));
        for (const QString& w : L(withFiles)) {
            for (int r = 1; r <= ds.ItemMax; ++r)
                if (ds.Breakdown[size_t(r)].Name == w) WriteSheetFiles(r, w);
        }
        return ds;
    }
};

TEST_F(BreakdownClipTest, PasteGivesTheTargetTheCapturedRowAndFilesAndUndoGivesBackWhatItHad) {
    struct Case {
        const char* list;
        const char* withFiles;
        int copied;
        int at;
        const char* rowsAfter;
        const char* filesAfter;
    };
    const Case cases[] = {
        {"a b c d e f", "a b c d e f", 2, 5, "a b c d b f", "a b c d b f"},
        // A section without files gives the target empty detail and take-off files, and no settings.
        {"a b c", "a b", 3, 1, "c b c", "w=0,p=0,d=- b -"},
        // Onto itself: the files stay what they were.
        {"a b", "a b", 2, 2, "a b", "a b"},
        // Past the end: empty sheets up to the target.
        {"a b", "a b", 1, 4, "a b _ a", "a b - a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.copied) + "->" + std::to_string(c.at));
        EstimateDataSet ds = make(c.list, c.withFiles);
        // Covers the target even when it lies past the end, as in the last case: two rows in the
        // list, but four to compare.
        const int n = std::max<int>(ds.ItemMax, c.at);
        const QStringList before = Files(n);
        BreakdownClip clip;
        ASSERT_TRUE(clip.capture(ds, c.copied));
        // Clears what earlier steps kept, so the restore below gives back just what this paste
        // replaced.
        DropKeptSheetFiles();
        // Starts as true to prove that the call itself sets it to false. The 0 passed as the
        // fourth argument means that no sheet is in memory.
        bool replaced = true;
        ASSERT_TRUE(PasteBreakdownRowAt(ds, clip, c.at, 0, &replaced).done());
        EXPECT_FALSE(replaced);
        EXPECT_EQ(Words(ds), L(c.rowsAfter));
        EXPECT_EQ(Files(n), L(c.filesAfter));
        EXPECT_TRUE(RowsCarrySheet(c.at));
        EXPECT_EQ(ds.CurrentSheet, c.at);
        // Takes no data set, so it brings back the files alone; the rows keep their pasted state.
        RestoreKeptSheetFiles();
        EXPECT_EQ(Files(n), before);
    }
}

// The clip has to hold its own copy of both parts. If it merely remembered the row number, the
// paste would bring the changed name and the new files.
TEST_F(BreakdownClipTest, TheCaptureIsTheRowAsItWasWhenCopied) {
    EstimateDataSet ds = make("a b c", "a b c");
    BreakdownClip clip;
    ASSERT_TRUE(clip.capture(ds, 2));
    // The copied row is then changed and its files replaced: the paste still brings the section as copied.
    ds.Breakdown[2].Name = U("changed");
    WriteSheetFiles(2, U("changed"));
    ASSERT_TRUE(PasteBreakdownRowAt(ds, clip, 3, 0, nullptr).done());
    EXPECT_EQ(Words(ds), L("a changed b"));
    EXPECT_EQ(SheetFiles(3), U("b"));
}

TEST_F(BreakdownClipTest, PasteRefusals) {
    EstimateDataSet ds = make("a H:20:3-3 c", "a");
    BreakdownClip clip;
    // Nothing has been captured yet, and this is reported even though the target row is valid.
    EXPECT_EQ(PasteBreakdownRowAt(ds, clip, 1, 0, nullptr).message,
              U("貼り付ける工種がありません。先に工種をコピーするか切り取ってください。"));
    ASSERT_TRUE(clip.capture(ds, 1));
    // The H row cannot be overwritten, and the refusal leaves the rows and their files as they
    // were.
    EXPECT_EQ(PasteBreakdownRowAt(ds, clip, 2, 0, nullptr).message, U("階層元に貼り付ける事はできません"));
    EXPECT_EQ(Words(ds), L("a H:20:3-3 c"));
    EXPECT_EQ(Files(3), L("a - -"));
}

// The fourth argument names the sheet whose rows are loaded. When it is also the target, those
// rows no longer match the files, and the flag tells the caller so.
TEST_F(BreakdownClipTest, PasteOntoTheSheetInMemorySaysItsRowsWereReplaced) {
    EstimateDataSet ds = make("a b", "a b");
    BreakdownClip clip;
    ASSERT_TRUE(clip.capture(ds, 1));
    bool replaced = false;
    ASSERT_TRUE(PasteBreakdownRowAt(ds, clip, 2, 2, &replaced).done());
    EXPECT_TRUE(replaced);
}

TEST_F(BreakdownClipTest, CopyRefusals) {
    const EstimateDataSet ds = List(L("a H:20:3-3 N:21:3-3"));
    struct Case { int row; bool cut; const char* message; };
    // Row 4 lies past the end of the three rows. Copying and cutting are refused for the same
    // reasons but with separate messages, and an empty message goes with an allowed command.
    const Case cases[] = {
        {4, false, "ここには複写するデータがありません。"}, {4, true, "ここには切り取るデータがありません。"},
        {2, false, "階層元はコピーできません"},         {2, true, "階層元は切り取りできません"},
        {3, false, ""},                                 {1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const EditOutcome out = CheckCopyBreakdownRow(ds, c.row, c.cut);
        EXPECT_EQ(out.done(), QByteArray(c.message).isEmpty());
        EXPECT_EQ(out.message, U(c.message));
    }
}

}  // namespace
