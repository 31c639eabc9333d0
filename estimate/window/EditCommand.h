#pragma once
// The frame of every editing command: an undo snapshot of the state before the change, the change, and the work
// state written after it, so the work files always hold the estimate's last state and each edit can be undone.
// A detail-sheet command snapshots with SAVERECORD "UND" and records with SAVERECORD "WRK" (a new undo level);
// a breakdown-list command does the same with Saveitem. The commands that depart from this say so with the
// options below, by name, so the exception is visible where the command is written.

#include <functional>

class WorkState;

enum class EditView {
    Sheet,       // a detail sheet: SAVERECORD
    Breakdown,   // the breakdown list: Saveitem
};

struct EditCommandOptions {
    EditView view = EditView::Sheet;
    // Several bulk conversions take no snapshot before they change anything. (The inserting paste takes one: a
    // change made outside the history just before it would otherwise be lost by undoing the paste.)
    bool snapshotBefore = true;
    // The two cursor-row name and specification moves, and the multi-line commands that leave the write to a
    // following "WM_SAVERECORD", write no work state after.
    bool writeAfter = true;
    // A command that touches no undo level: no snapshot before, and the work files are written without a new
    // level. (The breakdown paste and the renames of sum and name rows take a level: undo must give back what
    // the paste replaced, and a name must survive a switch of sheets.)
    bool newUndoLevel = true;

    static EditCommandOptions sheet() { return {}; }
    static EditCommandOptions breakdown() {
        EditCommandOptions o;
        o.view = EditView::Breakdown;
        return o;
    }
    // Conversions that take no snapshot.
    static EditCommandOptions withoutSnapshotBefore(EditView view = EditView::Sheet) {
        EditCommandOptions o;
        o.view = view;
        o.snapshotBefore = false;
        return o;
    }
    // Cursor-row moves, "WM_DATAWRITE_DISP", "WM_MULTIWRITE".
    static EditCommandOptions withoutWriteAfter(EditView view = EditView::Sheet) {
        EditCommandOptions o;
        o.view = view;
        o.writeAfter = false;
        return o;
    }
    // Commands that keep no undo level.
    static EditCommandOptions withoutUndoLevel(EditView view = EditView::Sheet) {
        EditCommandOptions o;
        o.view = view;
        o.snapshotBefore = false;
        o.newUndoLevel = false;
        return o;
    }
};

// Runs `change` inside the frame. `change` answers whether it changed anything; a refused command (false)
// writes nothing after (its snapshot, taken before, holds the unchanged state and does no harm). Returns what
// `change` answered.
bool RunEditCommand(WorkState& state, const EditCommandOptions& options, const std::function<bool()>& change);
