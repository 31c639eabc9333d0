#pragma once
// The estimate database's 'ESTIMATE' row of estconf (numbering and settings notes), read on a thread of its own
// while the main window is shown for the first time (polished and laid out), for the first showing's two reads of
// it: the settings read for the settings dialog and the window's own settings.

#include "common/SqliteResult.h"

#include <QString>

#include <optional>
#include <thread>

class StartupRowRead {
public:
    // Starts the read when the database file exists: nothing is created or written, and nothing is shown (a
    // failure leaves the first showing to read the row itself, with its messages).
    explicit StartupRowRead(const QString& databasePath);
    ~StartupRowRead() = default;   // waits for the read
    StartupRowRead(const StartupRowRead&) = delete;
    StartupRowRead& operator=(const StartupRowRead&) = delete;

    // Waits for the read. The row's result (columns header, keta, number, notes: the statement of
    // NumberingRowQuery) when it was read without error; none otherwise.
    std::optional<SqliteResult> take();
    const QString& databasePath() const { return m_path; }

private:
    const QString m_path;
    std::optional<SqliteResult> m_result;   // written by the thread only, read after it has ended
    std::jthread m_thread;                  // last: ends before the members it writes
};
