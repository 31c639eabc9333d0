#pragma once
// What the first showing reads from the estimate database before its paint, read on a thread of its own while the
// main window is shown for the first time (polished and laid out): the 'ESTIMATE' row of estconf, which the
// settings read for the settings dialog and the window's own settings both apply, and the categories of the
// registered unit prices, the unit-price pane's first page.

#include "common/SqliteResult.h"

#include <QString>

#include <optional>
#include <thread>

struct StartupDatabaseReads {
    std::optional<SqliteResult> estconfRow;             // the statement of NumberingRowQuery
    std::optional<SqliteResult> registeredCategories;   // the statement of the registered library's categories
};

class StartupDatabaseRead {
public:
    // Starts the reads when the database file exists: nothing is created or written, and nothing is shown (a read
    // that fails is left to the first showing, with its messages).
    explicit StartupDatabaseRead(const QString& databasePath);
    ~StartupDatabaseRead() = default;   // waits for the reads
    StartupDatabaseRead(const StartupDatabaseRead&) = delete;
    StartupDatabaseRead& operator=(const StartupDatabaseRead&) = delete;

    // Waits for the reads; those that were read without error.
    StartupDatabaseReads take();
    const QString& databasePath() const { return m_path; }

private:
    const QString m_path;
    StartupDatabaseReads m_reads;   // written by the thread only, read after it has ended
    std::jthread m_thread;          // last: ends before the members it writes
};
