#pragma once
// The print data file of an estimate is named after its estimate number: printdata/<number>.dat. The number is
// the user's text and arrives in est2 files from other machines, so it is never used as a path as it stands:
// every writer of a print data file builds the name here.

#include <QString>

// A single safe file name for the estimate number, without extension: path separators, ":" and the other
// characters Windows refuses, control characters and ".." become "_"; leading and trailing blanks and dots go;
// a reserved device name (CON, NUL, COM1 ...) gets a "_" in front. A number that leaves nothing usable gives
// "estimate". Plain numbers such as "R06-0012" come back unchanged.
QString PrintDataBaseName(const QString& estimateNumber);

// "<safe name>.dat".
QString PrintDataFileName(const QString& estimateNumber);

// The full path of the print data file inside `printDataFolder`. The result always lies directly in that folder.
QString PrintDataFilePath(const QString& printDataFolder, const QString& estimateNumber);

// Whether a typed estimate number can be taken: no path separator, no control character, not "." or "..".
// (The print data name is made safe in any case; this keeps such a number out of the head in the first place.)
bool IsUsableEstimateNumber(const QString& number);
