#pragma once
// The receiver of command messages: a text of ";"-terminated fields sent by the entry dialogs (through the
// command socket) or built by the main program itself, whose first field names what to do. Which words act
// depends on the page and the view the window shows when the line arrives; the window is reached through
// LineEntryTarget, so the dispatcher runs in tests without a socket or a window.
#include "estimate/window/DataIn.h"

#include <QString>

// Where a line comes from. Lines from the socket may come from any program of the user; the words that name
// files or write them are held to stricter rules there.
enum class CommandSource { Socket, InProcess };

enum class CommandOutcome {
    NotForUs,         // data value other than 1: the message belongs to the default handling
    Done,             // the command ran
    Ignored,          // the page or view does not take this word (or the word is unknown); nothing changed
    BreakdownShown,   // a line for a detail sheet while the breakdown list is shown: dropped, nothing changed
    Refused,          // the command was refused (a message or a status note told the user); nothing changed
    NotWritten,       // the work state could not be written; a line is taken back out of the sheet
};

// The answer the sender gets (platform::CommandAnswer): 0 only when the line was taken.
quint32 CommandAnswerOf(CommandOutcome outcome);

// The page indexes of PageControl1.
constexpr int kEstimatePage = 0;
constexpr int kTakeoffPage = 1;

// The text of a command message: the received UTF-16 units, ended at the first NUL when there is one.
QString CommandTextOf(const QString& received);

// Handles one command message. `dataValue` is the copy-data value; `text` the received text (cut at a NUL
// here). On the take-off page only "WM_DATAWRITE" acts (through the take-off page's reader, with the take-off
// mark of the row type set); on the estimate page every word of the table acts; other pages ignore everything.
CommandOutcome WMCopyData(LineEntryTarget& target, const QString& text, quint32 dataValue,
                          CommandSource source = CommandSource::Socket);

// Path checks of the file-naming words. An estimate file to open: an existing regular file *.est2 or *.est of
// at most kMaxEstimateFileBytes. An est2 file to write: *.est2 in an existing folder, not an existing
// non-regular file. The canonical path on success, else empty.
constexpr qint64 kMaxEstimateFileBytes = 256 * 1024 * 1024;
QString CheckedEstimateFileToOpen(const QString& path);
QString CheckedEst2FileToWrite(const QString& path);
