/*
 * Frames a change to the estimate between an undo record and a work-file record, with the view
 * choosing whether the sheet's or the breakdown list's recorder is used.
 */
#include "estimate/window/EditCommand.h"

#include "estimate/window/WorkState.h"

namespace {

void record(WorkState& state, EditView view, const QString& word) {
    if (view == EditView::Sheet) state.SAVERECORD(word);
    else state.Saveitem(word);
}

}  // namespace

bool RunEditCommand(WorkState& state, const EditCommandOptions& options, const std::function<bool()>& change) {
    if (options.snapshotBefore && options.newUndoLevel) record(state, options.view, QStringLiteral("UND"));
    // An empty `change` counts as a refusal, so nothing is written after it.
    const bool changed = change ? change() : false;
    if (!changed || !options.writeAfter) return changed;
    if (options.newUndoLevel) {
        record(state, options.view, QStringLiteral("WRK"));
    } else if (options.view == EditView::Sheet) {
        state.WriteWorkFiles();
    } else {
        state.Saveitem(QStringLiteral("WRK"));
    }
    return changed;
}
