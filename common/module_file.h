#pragma once
// Folder routines and the window-position files of every program.

#include <QString>

// Creates the folder with all missing parents. False when it does not exist afterwards.
bool ForceFolder(const QString& path);

// When base/sub does not exist: creates it and copies every file (not the sub-folders) of the folder `sub`
// of the program folder into it, never overwriting. "\" in `sub` is a separator ("part\見積定型").
// A failed copy is shown in the default error box and ends the seeding (false). A missing folder in the
// program folder (an edition not installed) leaves the new folder empty.
bool SeedDataFolder(const QString& base, const QString& sub);

// Removes a parts folder with its content, silently: moved to the trash when the desktop has one, else
// deleted without ever following a symbolic link. Only folders strictly inside <data folder>/part are
// touched: a path with "..", the part folder itself, a symbolic link or anything whose resolved path lies
// elsewhere is refused (false). A folder that does not exist is nothing to do (true).
bool DeleteFolder(const QString& path);
// The same for a folder named as in the parts tree ("見積定型"): the name must be a plain relative name
// (not empty, no "..", not absolute).
bool DeletePartFolder(const QString& folderName);

// The position of a window as its .ini file holds it.
struct FormPosition {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const FormPosition&) const = default;
};

// <folder>/conf/<name>.ini: the file of a window's position or of a grid's column widths.
QString ConfIniPath(const QString& folder, const QString& name);

// Rewrites <folder>/conf/<name>.ini with "[Screen_Top]=", "[Screen_Left]=", "[Screen_Width]=",
// "[Screen_Height]=" lines, atomically. Nothing is written when the conf folder is missing; false then and when
// the write fails. Nothing is reported: a window saves its place as it closes, when the user can do nothing
// about a message, and a lost position only means the window opens where it opened before.
bool SaveFormPosition(const QString& folder, const QString& name, int top, int left, int width, int height);
// Reads <folder>/conf/<name>.ini; four zeros when missing, 0 for a value that does not parse, the last line of
// a key wins. Apply it only when Height > 0.
FormPosition LoadFormPosition(const QString& folder, const QString& name);

// Reads a decimal Int32 as the settings files hold it; `fallback` when it does not parse.
int ConfInt(const QString& text, int fallback);
