#pragma once
// What the first showing reads from the estimate database before its paint, read at once on one connection: the
// 'ESTIMATE' row of estconf, which the settings read for the settings dialog and the window's own settings both
// apply, and the categories of the registered unit prices, the unit-price pane's first page. Each would otherwise
// open the database for itself.

#include "common/SqliteResult.h"

#include <QString>

#include <optional>

struct StartupDatabaseReads {
    std::optional<SqliteResult> estconfRow;             // the statement of NumberingRowQuery
    std::optional<SqliteResult> registeredCategories;   // the statement of the registered library's categories
};

// Reads them when the database file exists: nothing is created or written, and nothing is shown (a read that
// fails is left to its reader, with its messages).
StartupDatabaseReads ReadStartupDatabase(const QString& databasePath);
