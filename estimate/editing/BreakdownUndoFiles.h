#pragma once
// The work files that a breakdown command moves, replaces or deletes, kept beside the breakdown list's one undo
// snapshot (temp/HEAD.UND): the snapshot holds the head and the list, these copies hold the sheets' files
// (WITEM<n>.WRK, WITEM<n>.PUP, DATASORT<n>.WRK) as they were before the command, so undoing it puts every
// sheet's rows, take-off rows and aggregation settings back with its row.
//
// The copies belong to the snapshot taken just before them: the next breakdown snapshot (Saveitem "UND") drops
// them, and so does every clean-up of undo files (they carry the ".UND" extension).

#include <QList>
#include <QtGlobal>

// Keeps the files of `sheets` as they are now. A sheet already kept since the last snapshot keeps its first
// copy (the state before the command). `loadedSheet` is the sheet whose rows are in memory before the command
// (0 for none); the first keep after a snapshot records it. False when a copy could not be made: nothing of this
// call is kept then, and the caller refuses its command.
bool KeepSheetFilesForUndo(const QList<qint32>& sheets, qint32 loadedSheet = 0);
// Forgets every kept copy.
void DropKeptSheetFiles();

struct RestoredSheetFiles {
    QList<qint32> sheets;     // the sheets whose files were put back
    qint32 loadedSheet = 0;   // the sheet in memory before the command, when recorded
};
// Puts the kept files back (a file the sheet did not have is removed) and keeps the copies, so a second undo
// of the same snapshot restores the same state.
RestoredSheetFiles RestoreKeptSheetFiles();

// The three work files of a sheet, by name: WITEM<n>.WRK, WITEM<n>.PUP, DATASORT<n>.WRK.
QList<QString> SheetWorkFileNames(qint32 sheet);
