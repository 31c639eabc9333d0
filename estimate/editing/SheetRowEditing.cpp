/*
 * Changes the item rows in ds.Items in place, with element 0 as the sentinel and the rows from 1
 * on. Insertion, removal, erasing and moving go through moveRowInto, which keeps SpareAmount at
 * its position while the other fields travel. Only insertion and removal shift row numbers, and
 * they call the renumbering of ranges once the rows stand in their new places. The commands check
 * the selection against LastSheetRow before they touch a row and report through EditOutcome.
 */
#include "estimate/editing/SheetRowEditing.h"

#include "estimate/data/SheetRanges.h"

#include <algorithm>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Copies every field but the position's SpareAmount.
void moveRowInto(TItemRecord& target, TItemRecord source) {
    // The source is a copy or a moved value of its own, so its amount can be replaced before the
    // whole record is assigned. Passing TItemRecord() therefore blanks a row except for
    // SpareAmount.
    source.SpareAmount = target.SpareAmount;
    target = std::move(source);
}

// The last selected row that exists.
int bottomWithinSheet(const EstimateDataSet& ds, const SheetEditView& view) {
    return std::min(view.bottom, LastSheetRow(ds));
}

}  // namespace

// The size is cast to int before 1 is subtracted: an empty list gives -1 and then 0, where an
// unsigned size would wrap around.
int LastSheetRow(const EstimateDataSet& ds) { return std::max(0, static_cast<int>(ds.Items.size()) - 1); }

void InsertEmptyItemRows(EstimateDataSet& ds, int row, int k) {
    const int n = LastSheetRow(ds);
    // The row just past the last one is refused too; adding at the end is the work of
    // AppendEmptyItemRowsUpTo.
    if (row < 1 || row > n || k < 1) return;
    // The k new positions at the end start with SpareAmount 0; the rows move down past the positions' amounts.
    ds.Items.insert(ds.Items.end(), static_cast<size_t>(k), TItemRecord());
    // Runs from the bottom up so that no row is overwritten before it has moved. With five rows,
    // row 3 and k 2, row 5 goes to 7, 4 to 6 and 3 to 5; then 3 and 4 are blanked.
    for (int r = n; r >= row; --r)
        moveRowInto(ds.Items[static_cast<size_t>(r + k)], std::move(ds.Items[static_cast<size_t>(r)]));
    for (int r = row; r < row + k; ++r) moveRowInto(ds.Items[static_cast<size_t>(r)], TItemRecord());
    RenumberRangesAfterInsert(ds.Items, row, k);
}

void RemoveItemRows(EstimateDataSet& ds, int row, int k) {
    const int n = LastSheetRow(ds);
    if (row < 1 || row > n || k < 1) return;
    // Limits k to the rows that exist: with ten rows, row 9 and k 5, two are removed.
    k = std::min(k, n - row + 1);
    // Runs from the top down, the reverse of insertion, for the same reason. With six rows, row 2
    // and k 2, rows 4, 5 and 6 move to 2, 3 and 4, and the resize keeps the sentinel and four
    // rows.
    for (int r = row; r + k <= n; ++r)
        moveRowInto(ds.Items[static_cast<size_t>(r)], std::move(ds.Items[static_cast<size_t>(r + k)]));
    ds.Items.resize(static_cast<size_t>(n - k + 1));
    // k removals at the same row renumber as k single removals there, whatever rows took its place.
    RenumberRangesAfterRemoval(ds.Items, row, k);
}

void AppendEmptyItemRowsUpTo(EstimateDataSet& ds, int row) {
    // Without the sentinel the first appended row would become element 0 and not count as a row.
    if (ds.Items.empty()) ds.Items.push_back(ItemSentinel(ds.CurrentSheet));
    while (LastSheetRow(ds) < row) ds.Items.push_back(TItemRecord());
}

void EINSERT(EstimateDataSet& ds, SheetEditView& view, int Rd) {
    if (Rd == 0) view.currentRow = view.top;
    // The count is not limited to existing rows: a selection from 4 to 9 opens six rows even when
    // the sheet ends at 5.
    const int k = view.bottom - view.top + 1;
    if (view.currentRow > LastSheetRow(ds) || k < 1) return;
    InsertEmptyItemRows(ds, view.currentRow, k);
}

EditOutcome InsertRows(EstimateDataSet& ds, SheetEditView& view) {
    // EINSERT returns nothing when it does no work, so its conditions are tested here first and
    // Done is answered only after an insertion.
    if (view.top < 1 || view.top > LastSheetRow(ds) || view.bottom < view.top) return EditOutcome::Refused();
    EINSERT(ds, view, 0);
    return EditOutcome::Done();
}

EditOutcome DeleteRows(EstimateDataSet& ds, SheetEditView& view) {
    view.currentRow = view.top;
    if (view.top < 1 || view.top > LastSheetRow(ds)) return EditOutcome::Refused();
    RemoveItemRows(ds, view.top, bottomWithinSheet(ds, view) - view.top + 1);
    view.selectRow(view.top);
    return EditOutcome::Done();
}

EditOutcome EraseRows(EstimateDataSet& ds, SheetEditView& view) {
    view.currentRow = view.top;
    if (view.top < 1 || view.top > LastSheetRow(ds)) return EditOutcome::Refused();
    const int bottom = bottomWithinSheet(ds, view);
    // All selected rows are checked before the first is blanked, so a refusal leaves none of them
    // half done.
    for (int r = view.top; r <= bottom; ++r)
        if (ds.Items[static_cast<size_t>(r)].RowType >= 100) return EditOutcome::Refused();
    for (int r = view.top; r <= bottom; ++r) moveRowInto(ds.Items[static_cast<size_t>(r)], TItemRecord());
    return EditOutcome::Done();
}

namespace {

EditOutcome moveRow(EstimateDataSet& ds, SheetEditView& view, int step) {
    const int t = view.top;
    const int to = t + step;
    // The target is checked as well: row 1 cannot move up, since element 0 is the sentinel.
    if (t < 1 || t > LastSheetRow(ds) || to < 1 || to > LastSheetRow(ds)) return EditOutcome::Refused();
    // A copy is needed because the next line overwrites this position. Each position keeps its own
    // SpareAmount through the exchange.
    TItemRecord moving = ds.Items[static_cast<size_t>(t)];
    moveRowInto(ds.Items[static_cast<size_t>(t)], ds.Items[static_cast<size_t>(to)]);
    moveRowInto(ds.Items[static_cast<size_t>(to)], std::move(moving));
    view.currentRow = to;
    view.selectRow(to);
    return EditOutcome::Done();
}

}  // namespace

EditOutcome MoveRowUp(EstimateDataSet& ds, SheetEditView& view) { return moveRow(ds, view, -1); }
EditOutcome MoveRowDown(EstimateDataSet& ds, SheetEditView& view) { return moveRow(ds, view, +1); }

// Groups outside 0 to 5 are clamped: 2 gives 17999, and 7 gives 26999 like 5.
Money GroupSortKey(int group) { return Money::fromInt(11999 + 3000 * std::clamp(group, 0, 5)); }

QStringList GroupChoiceTexts(const std::array<QString, 6>& groupNames) {
    QStringList out;
    for (int g = 0; g < 6; ++g)
        out << QLatin1Char('[') + QChar(u'A' + g) + QLatin1Char(']') + groupNames[static_cast<size_t>(g)];
    return out;
}

QString GroupQuestionTitle() { return S("変更するグループを選択してください"); }

EditOutcome ChangeGroup(EstimateDataSet& ds, const SheetEditView& view, std::optional<int> group) {
    // Tested before the selection, so an unanswered question counts as Cancelled even when no row
    // could be changed.
    if (!group || *group < 0 || *group > 5) return EditOutcome::Cancelled();
    const int bottom = bottomWithinSheet(ds, view);
    if (view.top < 1 || view.top > bottom) return EditOutcome::Refused();
    for (int r = view.top; r <= bottom; ++r) ds.Items[static_cast<size_t>(r)].SortKey = GroupSortKey(*group);
    return EditOutcome::Done();
}
