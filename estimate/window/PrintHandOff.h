#pragma once
// Printing hands the estimate to the print viewer: the estimate (or the sheet loaded) is written as est2 print
// data to <data folder>/printdata/<number>.dat and orbisk is started with the viewer arguments. The viewer lists
// every print data file of that folder, prints them and deletes them when it closes.

#include "estimate/data/EstimateDatabase.h"

#include <QString>
#include <QStringList>

#include <optional>

class WorkState;

struct PrintHandOffSettings {
    bool autoNumbering = false;      // "[EDIT_OPT1]"
    EstimateNumbering numbering;     // counters and "[NUMBER_OPT4]"
    QString reductionMark;           // "[GENGAKU]"; empty when the key is missing
    QString dataFolder;              // the viewer's data folder and shared folder
    QString printStyle;              // the settings' print style file
    QString versionText;             // "Release Version " + the product version
};

// The viewer's one argument: reduction mark, data folder, data folder again (the viewer's shared folder),
// print style and version text, each ended by ";". It travels as a single element of the argument list, so
// blanks stay inside their field and nothing is quoted. A ";" would shift the fields the viewer reads: in the
// reduction mark and the version text it becomes "；"; a folder or style path holding one (or a control
// character) cannot be passed, and gives nullopt.
std::optional<QString> ViewerArgument(const PrintHandOffSettings& settings);

// The estimate list's print: the same argument without the version field.
std::optional<QString> ListViewerArgument(const PrintHandOffSettings& settings);

enum class PrintOutcome {
    Started,        // print data written and the viewer asked to start
    NoNumber,       // the estimate has no number and none was issued; nothing written
    WriteFailed,    // the print data file could not be written (reported); the viewer is not started
    BadArgument,    // a folder or style path cannot travel in the viewer's argument (reported); nothing written
    CoverRefused,   // the cover's date could not go into the head (told); nothing written
};

// PrintSheet: oneSheet 1 prints the sheet loaded alone, 0 the whole estimate with its breakdown list.
// Asks for a number first when the estimate has none; starts orbisk without waiting (a missing viewer is not
// reported). Afterwards the head carries the estimate totals and the sheet's tax in memory.
PrintOutcome PrintSheet(WorkState& state, const PrintHandOffSettings& settings, int oneSheet);
