#pragma once
// How the save dialog ended. The main window trusts only this answer: a save counts as done (snapshot written,
// "データを保存しました。" shown) when it is Saved, which the dialog gives only after the estimate row was
// committed.

enum class SaveResult {
    Saved,       // the estimate row was committed
    Cancelled,   // closed without saving
    Failed,      // the save was tried and did not complete (already reported to the user)
};
