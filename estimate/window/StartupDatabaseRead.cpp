/*
 * Fetches the numbering row and the registered categories over one connection; without a readable
 * database file both results keep their defaults.
 */
#include "estimate/window/StartupDatabaseRead.h"

#include "common/SqliteConnection.h"
#include "estimate/dialogs/EstimateSettingsStore.h"
#include "estimate/dialogs/UnitPriceLibrary.h"

#include <QFileInfo>

StartupDatabaseReads ReadStartupDatabase(const QString& databasePath) {
    StartupDatabaseReads reads;
    if (databasePath.isEmpty() || !QFileInfo(databasePath).isFile()) return reads;
    SqliteConnection db;
    if (!db.open(databasePath, SqlOpenMode::MustExist)) return reads;
    // The two queries stand alone: one that fails leaves its own result at the default and the
    // other still runs.
    if (SqliteResult row = db.query(NumberingRowQuery(), {NumberingRowKey()}); row.isOk())
        reads.estconfRow = std::move(row);
    const SqlStatement categories = UnitPriceLibrary(TankaGroup::Registered, databasePath).categoriesStatement();
    if (SqliteResult list = db.query(categories.sql, categories.params); list.isOk())
        reads.registeredCategories = std::move(list);
    return reads;
}
