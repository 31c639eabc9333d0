#include "estimate/window/StartupRowRead.h"

#include "common/SqliteConnection.h"
#include "estimate/dialogs/EstimateSettingsStore.h"

#include <QFileInfo>

#include <system_error>

StartupRowRead::StartupRowRead(const QString& databasePath) : m_path(databasePath) {
    // A first start copies the database at the first showing: there is nothing to read yet.
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile()) return;
    try {
        m_thread = std::jthread([this] {
            // A connection of this thread's own, closed before the first showing opens any.
            SqliteConnection db;
            if (!db.open(m_path, SqlOpenMode::MustExist)) return;
            SqliteResult row = db.query(NumberingRowQuery(), {NumberingRowKey()});
            db.close();
            if (row.isOk()) m_result = std::move(row);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first showing reads the row itself.
    }
}

std::optional<SqliteResult> StartupRowRead::take() {
    if (m_thread.joinable()) m_thread.join();
    return std::exchange(m_result, std::nullopt);
}
