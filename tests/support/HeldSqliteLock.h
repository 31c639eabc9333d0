#pragma once
// Another program holding a database: a second connection that keeps a lock on the file until it is released,
// and a short busy policy, so a test meets the lock in milliseconds instead of the program's seconds.

#include "common/SqliteConnection.h"

#include <gtest/gtest.h>

namespace testsupport {

// Sets a busy policy for the lifetime of the object and restores the previous one afterwards.
class ScopedSqlBusyPolicy {
public:
    explicit ScopedSqlBusyPolicy(const SqlBusyPolicy& policy) : m_old(sqlBusyPolicy()) { setSqlBusyPolicy(policy); }
    ~ScopedSqlBusyPolicy() { setSqlBusyPolicy(m_old); }
    ScopedSqlBusyPolicy(const ScopedSqlBusyPolicy&) = delete;
    ScopedSqlBusyPolicy& operator=(const ScopedSqlBusyPolicy&) = delete;

private:
    SqlBusyPolicy m_old;
};

// A few short attempts: enough to show that the loop tries again, short enough for a test.
inline SqlBusyPolicy shortBusyPolicy() { return SqlBusyPolicy{/*busyTimeoutMs=*/20, /*attempts=*/3, /*firstPauseMs=*/5}; }

enum class LockKind {
    Writing,   // a write transaction in progress: no other writer can start (BEGIN IMMEDIATE)
    Reading,   // a read in progress: other writers can start but not commit (BEGIN; SELECT)
};

// Holds a lock on `path` from construction until release() or destruction, as another program mid-transaction.
class HeldSqliteLock {
public:
    HeldSqliteLock(const QString& path, LockKind kind) {
        EXPECT_TRUE(m_db.open(path, SqlOpenMode::MustExist)) << m_db.errorString().toStdString();
        if (kind == LockKind::Writing) {
            EXPECT_TRUE(m_db.begin(/*immediate=*/true)) << m_db.errorString().toStdString();
        } else {
            EXPECT_TRUE(m_db.begin()) << m_db.errorString().toStdString();
            EXPECT_TRUE(m_db.query(QStringLiteral("SELECT count(*) FROM sqlite_master")).isOk());
        }
    }
    void release() { m_db.close(); }

private:
    SqliteConnection m_db;
};

}  // namespace testsupport
