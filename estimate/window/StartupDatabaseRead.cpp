#include "estimate/window/StartupDatabaseRead.h"

#include "common/SqliteConnection.h"
#include "estimate/dialogs/EstimateSettingsStore.h"
#include "estimate/dialogs/UnitPriceLibrary.h"

#include <QFileInfo>

#include <system_error>
#include <utility>

StartupDatabaseRead::StartupDatabaseRead(const QString& databasePath) : m_path(databasePath) {
    // A first start copies the database at the first showing: there is nothing to read yet.
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile()) return;
    try {
        m_thread = std::jthread([this] {
            // A connection of this thread's own, closed before the first showing opens any.
            SqliteConnection db;
            if (!db.open(m_path, SqlOpenMode::MustExist)) return;
            if (SqliteResult row = db.query(NumberingRowQuery(), {NumberingRowKey()}); row.isOk())
                m_reads.estconfRow = std::move(row);
            const SqlStatement categories = UnitPriceLibrary(TankaGroup::Registered, m_path).categoriesStatement();
            if (SqliteResult list = db.query(categories.sql, categories.params); list.isOk())
                m_reads.registeredCategories = std::move(list);
            db.close();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first showing reads them itself.
    }
}

StartupDatabaseReads StartupDatabaseRead::take() {
    if (m_thread.joinable()) m_thread.join();
    return std::exchange(m_reads, StartupDatabaseReads{});
}
