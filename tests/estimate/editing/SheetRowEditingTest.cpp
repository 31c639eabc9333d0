// The row commands of a detail sheet: rows before and after, ranges renumbered, the view state handed back, and
// the fields that travel with a row and the one that stays at its position.
#include "EditingTestSheet.h"

#include "estimate/editing/SheetRowEditing.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using editingtest::L;
using editingtest::Sheet;
using editingtest::Words;

using Command = std::function<EditOutcome(EstimateDataSet&, SheetEditView&)>;

// Sheets are written as words, one a row, counted from 1: "_" is an empty row and "R50:5-9" a row
// of type 50 covering rows 5 to 9. A currentAfter of 0 means that the current row is not checked.
struct Case {
    const char* name;
    const char* before;
    int top, bottom;
    const char* after;        // equal to before when refused
    bool done;
    int topAfter, bottomAfter, currentAfter;
};

// Each case gets a sheet and a view of its own, so none sees what an earlier one left.
void runCases(const Command& command, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstimateDataSet ds = Sheet(L(c.before));
        // 99 lies outside the sheets used here, so a current row that matches its expected number
        // was set by the command.
        SheetEditView view{c.top, c.bottom, 99};
        const EditOutcome outcome = command(ds, view);
        EXPECT_EQ(outcome.done(), c.done);
        EXPECT_TRUE(outcome.message.isEmpty());   // the row commands refuse silently
        EXPECT_EQ(Words(ds), L(c.after));
        EXPECT_EQ(view.top, c.topAfter);
        EXPECT_EQ(view.bottom, c.bottomAfter);
        // Refused inserts and moves leave the current row open here; refused deletes and erases
        // must still put it on the top row.
        if (c.currentAfter) {
            EXPECT_EQ(view.currentRow, c.currentAfter);
        }
    }
}

// The count is bottom - top + 1, not cut at the end of the sheet: 3 to 6 on three rows makes four
// empty rows. A range start moves for an insert at or above it, a range end also for one directly
// below it. So 5-9 becomes 6-10 for an insert at 5 and 5-10 for one at 10.
TEST(SheetRowCommands, InsertPutsAsManyEmptyRowsAsAreSelectedAtTheTopRow) {
    runCases(InsertRows, {
        {"one row", "a b c", 2, 2, "a _ b c", true, 2, 2, 2},
        {"three rows: the former top row follows them", "a b c d", 2, 4, "a _ _ _ b c d", true, 2, 4, 2},
        {"selection past the end counts whole", "a b c", 3, 6, "a b _ _ _ _ c", true, 3, 6, 3},
        {"top row just below the last row: nothing", "a b c", 4, 4, "a b c", false, 4, 4, 0},
        {"empty sheet: nothing", "", 1, 1, "", false, 1, 1, 0},
        {"range row at 12 covering 5-9, insert at 5", "a b c d e f g h i j k R50:5-9", 5, 5,
         "a b c d _ e f g h i j k R50:6-10", true, 5, 5, 5},
        {"insert at 10 grows the range", "a b c d e f g h i j k R50:5-9", 10, 10,
         "a b c d e f g h i _ j k R50:5-10", true, 10, 10, 10},
        {"insert at 11 leaves it", "a b c d e f g h i j k R50:5-9", 11, 11, "a b c d e f g h i j _ k R50:5-9", true,
         11, 11, 11},
    });
}

// Unlike an insert, a delete is cut to the rows that exist: 8 to 20 of ten removes three, and the
// view then stands on row 8, one below the last. A range shrinks by the deleted rows it covered
// and shifts by those above it, so 5-9 becomes 5-7 without rows 6 and 7, and 4-8 without row 3.
TEST(SheetRowCommands, DeleteRemovesTheSelectedRowsThatExist) {
    runCases(DeleteRows, {
        {"one row", "a b c", 2, 2, "a c", true, 2, 2, 2},
        {"rows 8 to 20 of 10: 8 to 10 go", "a b c d e f g h i j", 8, 20, "a b c d e f g", true, 8, 8, 8},
        {"the selection collapses to its top row", "a b c d", 2, 3, "a d", true, 2, 2, 2},
        {"beyond the last row: nothing", "a b c", 4, 5, "a b c", false, 4, 5, 4},
        {"range 5-9 at 12, delete row 5", "a b c d e f g h i j k R50:5-9", 5, 5, "a b c d f g h i j k R50:5-8", true,
         5, 5, 5},
        {"delete row 3", "a b c d e f g h i j k R50:5-9", 3, 3, "a b d e f g h i j k R50:4-8", true, 3, 3, 3},
        {"delete row 10", "a b c d e f g h i j k R50:5-9", 10, 10, "a b c d e f g h i k R50:5-9", true, 10, 10, 10},
        {"two rows inside the range", "a b c d e f g h i j k R94:5-9", 6, 7, "a b c d e h i j k R94:5-7", true, 6, 6, 6},
    });
}

// It is all or nothing: X110 in row 3 also keeps row 2 from being blanked. No row changes its
// place, so range numbers and selection can stay as they are.
TEST(SheetRowCommands, EraseBlanksRowsInPlaceButNeverTakeoffOrTitleRows) {
    runCases(EraseRows, {
        {"two rows", "a b c d", 2, 3, "a _ _ d", true, 2, 3, 2},
        {"past the last row: the rows up to it", "a b c", 2, 9, "a _ _", true, 2, 9, 2},
        {"a take-off row anywhere in the selection: nothing", "a b X110 d", 2, 4, "a b X110 d", false, 2, 4, 2},
        {"the title row: nothing", "T100 a", 1, 1, "T100 a", false, 1, 1, 1},
        {"no range row is renumbered", "a b c R50:1-3", 1, 1, "_ b c R50:1-3", true, 1, 1, 1},
        {"beyond the last row: nothing", "a", 2, 2, "a", false, 2, 2, 2},
    });
}

// Only the top row moves, even with 2 to 3 selected, and the selection shrinks to that row's new
// place.
TEST(SheetRowCommands, MovesExchangeTheTopRowWithItsNeighbour) {
    runCases(MoveRowUp, {
        {"up", "a b c", 2, 3, "b a c", true, 1, 1, 1},
        {"row 1: nothing", "a b c", 1, 1, "a b c", false, 1, 1, 0},
        {"beyond the last row: nothing", "a b c", 4, 4, "a b c", false, 4, 4, 0},
        {"a range row keeps its numbers", "a b R50:1-2 c", 3, 3, "a R50:1-2 b c", true, 2, 2, 2},
    });
    runCases(MoveRowDown, {
        {"down", "a b c", 2, 2, "a c b", true, 3, 3, 3},
        {"the last row: nothing", "a b c", 3, 3, "a b c", false, 3, 3, 0},
        {"beyond: nothing", "a b c", 5, 5, "a b c", false, 5, 5, 0},
    });
}

TEST(SheetRowCommands, EveryFieldButSpareAmountTravelsWithItsRow) {
    EstimateDataSet ds = Sheet(L("a b c d"));
    // Slot 0 of Items is not a sheet row, so index 3 is row 3, "c". The test sheet gives a row a
    // price code made from its word and a spare amount equal to its position.
    ds.Items[3].Note = QStringLiteral("note-c");
    SheetEditView view{2, 2, 2};
    ASSERT_TRUE(DeleteRows(ds, view).done());
    // c moved up to row 2 with its price code and note; the spare amount of position 2 stayed.
    EXPECT_EQ(ds.Items[2].PriceCode, QStringLiteral("code-c"));
    EXPECT_EQ(ds.Items[2].Note, QStringLiteral("note-c"));
    EXPECT_EQ(ds.Items[2].SpareAmount, Money::fromInt(2));
    EXPECT_EQ(ds.Items[3].PriceCode, QStringLiteral("code-d"));
    EXPECT_EQ(ds.Items[3].SpareAmount, Money::fromInt(3));

    // The rows are now a, c, d with spare amounts 1, 2, 3. The insert turns them into empty, a, c,
    // d, with amounts 1, 2, 3, 0.
    view = {1, 1, 1};
    ASSERT_TRUE(InsertRows(ds, view).done());
    EXPECT_EQ(ds.Items[1].SpareAmount, Money::fromInt(1));   // the new empty row stands at position 1
    EXPECT_EQ(ds.Items[2].PriceCode, QStringLiteral("code-a"));
    EXPECT_EQ(ds.Items[4].SpareAmount, Money());              // the position added at the end starts with 0

    view = {2, 2, 2};
    ASSERT_TRUE(MoveRowDown(ds, view).done());
    EXPECT_EQ(ds.Items[3].PriceCode, QStringLiteral("code-a"));
    EXPECT_EQ(ds.Items[3].SpareAmount, Money::fromInt(3));

    view = {3, 3, 3};
    ASSERT_TRUE(EraseRows(ds, view).done());
    // Comparing the whole record shows that erasing resets the other fields too, not just the ones
    // read above.
    EXPECT_EQ(ds.Items[3], [] { TItemRecord r; r.SpareAmount = Money::fromInt(3); return r; }());
}

// The last argument picks the place, 1 for the current row and 0 for the top row, while the number
// of rows comes from the selection both times.
TEST(SheetRowCommands, EinsertKeepsTheCurrentRowUnlessAskedForTheSelectionsTop) {
    EstimateDataSet ds = Sheet(L("a b c d"));
    SheetEditView view{1, 2, 3};
    EINSERT(ds, view, 1);   // two rows at the current row 3
    EXPECT_EQ(Words(ds), L("a b _ _ c d"));
    EXPECT_EQ(view.currentRow, 3);
    EINSERT(ds, view, 0);   // two rows at the top row
    EXPECT_EQ(Words(ds), L("_ _ a b _ _ c d"));
    EXPECT_EQ(view.currentRow, 1);
    view = {9, 9, 9};
    EINSERT(ds, view, 1);   // just below the last row: nothing
    EXPECT_EQ(ds.Items.size(), 9u);
}

// The key is 11999 plus 3000 for each step of the group, so group 2 gives 17999. Selection 2 to 7
// reaches past row 3: rows 2 and 3 get the key, and row 1 keeps its zero.
TEST(SheetRowCommands, ChangeGroupSetsTheChosenSortKeyOnSelectedRows) {
    struct GroupCase { int group; qint64 key; };
    for (const GroupCase& g : {GroupCase{0, 11999}, {1, 14999}, {2, 17999}, {3, 20999}, {4, 23999}, {5, 26999}}) {
        SCOPED_TRACE(g.group);
        EstimateDataSet ds = Sheet(L("a b c"));
        const SheetEditView view{2, 7, 2};
        ASSERT_TRUE(ChangeGroup(ds, view, g.group).done());
        EXPECT_EQ(ds.Items[1].SortKey, Money());
        EXPECT_EQ(ds.Items[2].SortKey, Money::fromInt(g.key));
        EXPECT_EQ(ds.Items[3].SortKey, Money::fromInt(g.key));
        EXPECT_EQ(ds.Items.size(), 4u);   // rows past the end are not made
    }
    EstimateDataSet ds = Sheet(L("a"));
    // Choosing no group is a cancel with a status of its own, apart from a chosen group that finds
    // no row.
    EXPECT_EQ(ChangeGroup(ds, {1, 1, 1}, std::nullopt).status, EditOutcome::Status::Cancelled);
    EXPECT_EQ(ds.Items[1].SortKey, Money());
    EXPECT_FALSE(ChangeGroup(ds, {2, 2, 2}, 1).done());

    // An empty name still gets its letter, so the place in the list keeps matching the group
    // number.
    EXPECT_EQ(GroupChoiceTexts({U("躯体"), U("設備"), QString(), QString(), QString(), U("F名")}),
              (QStringList{U("[A]躯体"), U("[B]設備"), U("[C]"), U("[D]"), U("[E]"), U("[F]F名")}));
    EXPECT_EQ(GroupQuestionTitle(), U("変更するグループを選択してください"));
}

}  // namespace
