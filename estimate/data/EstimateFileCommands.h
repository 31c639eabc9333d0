#pragma once
// Small whole-estimate routines of the main window that need no window: writing the estimate to the file a save
// command names, the long form of a path, and the handler that does nothing.

#include <QString>

class EstimateDataSet;

// Writes the whole estimate as est2 text to the file named in field 2 of `line` ("WM_SAVECOMP;" + path + ";").
// For callers inside this program only (the save-to-file command and the save dialog, whose path comes from the
// file dialog): the command socket must never reach it, or another local program could have any file the user
// can write overwritten. An empty path writes nothing; a file that cannot be written is shown in the default
// error box. True when the file was written.
bool SaveCompReceived(EstimateDataSet& dataSet, const QString& line);

// The path made absolute ("\" read as a folder separator, "." and ".." resolved) with every component that exists
// on disk spelled as it is there (names are matched without regard to case); components that do not exist stay
// as written. Links are not followed: the user sees the folder under the name they know it by.
QString ExpandLongPath(const QString& path);

// Does nothing; two handlers of the main window are tied to it.
void NoOperation();
