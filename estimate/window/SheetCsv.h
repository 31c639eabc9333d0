#pragma once
// CSV output of the detail sheet loaded: one line per row (empty rows, the sentinel and the total line left
// out), columns name, specification, unit, submitted quantity, submitted unit price and submitted amount.
// CP932 with CR LF and no header line, as spreadsheet programs here read it. A field holding ",", a double
// quote, CR or LF is quoted (and its quotes doubled), so a name with a comma stays in its column; every other
// field is written as it stands.

#include "common/module_string.h"   // CsvField
#include "estimate/data/TItemRecord.h"

#include <QString>
#include <QStringList>

#include <vector>

// The lines of `items` (element 0 included, as the list holds it).
QStringList SheetCsvLines(const std::vector<TItemRecord>& items);
// Writes the lines to `path`, replacing the file. False when it could not be written; `error` says why.
bool WriteSheetCsv(const QString& path, const std::vector<TItemRecord>& items, QString* error = nullptr);

// CSV出力: asks for the file (starting on the desktop), writes it and says so, or says that it failed.
// False when cancelled or failed.
bool ActionCsvOutExecute(const std::vector<TItemRecord>& items);
