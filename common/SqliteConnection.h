#pragma once
// One open database file, for the length of one call of the access layer: open, one statement or one
// transaction, close. Nothing here shows a message; the callers (SqliteAccess.h and the few routines that
// need a transaction of several statements) decide what the user sees.
//
// Several programs of the suite open the same files (the estimate database from the main program, the duct
// database from four entry dialogs and two registration tools, and every PC that shares [Network_Dir]), so
// every connection waits (SqlBusyPolicy::busyTimeoutMs) for a lock another program holds instead of failing
// at once; the callers that must not lose a write to a short burst of other programs' writes (drawing a number,
// saving an estimate) try the whole transaction again with back-off (SqlRetryWhileBusy).
// SQLite's locking over SMB or NFS shares is only as good as the share's own file locking; a database folder
// on such a share can still see "database is locked" or, with a broken share, lost writes.

#include "common/SqliteResult.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

struct sqlite3;

// Values bound to the statement's parameters ("?", "?N", ":name"), in parameter order. A null or invalid
// QVariant binds NULL; integers and bools bind as integers, doubles as reals, Money as its plain decimal text,
// QByteArray as a blob, anything else as its text.
using SqlParams = QVariantList;

// One entry of a statement list: the statement and its bound values.
struct SqlStatement {
    QString sql;
    SqlParams params;
};

enum class SqlOpenMode {
    CreateIfMissing,  // a missing file is created empty (the estimate database's first start relies on it)
    MustExist,        // a missing file is an error and nothing is created
};

// How long a call waits for a database another program holds. SQLite waits up to busyTimeoutMs inside one
// attempt; a transaction that still meets the lock (or that SQLite gives up on at once, when waiting could
// deadlock two writers) is rolled back and, through SqlRetryWhileBusy, tried again up to `attempts` times in
// all, pausing firstPauseMs before the second attempt and twice as long before each next one (a random part
// added so that programs that met once do not meet again).
struct SqlBusyPolicy {
    int busyTimeoutMs = 5000;
    int attempts = 3;
    int firstPauseMs = 200;
};
const SqlBusyPolicy& sqlBusyPolicy();
// For the whole program; tests make the waits short.
void setSqlBusyPolicy(const SqlBusyPolicy& policy);

// The outcome of one attempt at a transaction.
enum class SqlAttempt {
    Done,
    Busy,     // another program held the database: nothing was changed, trying again may succeed
    Failed,   // any other failure: trying again would fail the same way
};

// Runs `attempt` (which opens its own connection, runs its transaction and rolls back on failure) until it
// gives Done or Failed, or the policy's attempts are used up; Busy then.
SqlAttempt SqlRetryWhileBusy(const std::function<SqlAttempt()>& attempt);

class SqliteConnection {
public:

    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    bool open(const QString& path, SqlOpenMode mode = SqlOpenMode::CreateIfMissing);
    bool isOpen() const { return m_db != nullptr; }
    // Rolls back a transaction still open, then closes.
    void close();

    // Prepares, binds and steps one statement to its end and returns every row it gave. Refused (a failed
    // result): an empty text or one of comments only, a text that holds a second statement after the first,
    // a parameter count that does not match the values given.
    SqliteResult query(const QString& sql, const SqlParams& params = {});
    bool exec(const QString& sql, const SqlParams& params = {}) { return query(sql, params).isOk(); }

    // "BEGIN IMMEDIATE" takes the write lock at once, so a read-then-write (the estimate number counter)
    // cannot interleave with another program's.
    bool begin(bool immediate = false);
    bool commit();
    void rollback();
    bool inTransaction() const;

    // Rows changed by the last statement.
    int changes() const;
    const QString& errorString() const { return m_error; }
    // The last failure was a lock held by another connection (SQLITE_BUSY or SQLITE_LOCKED), not a fault of
    // the statement or the file.
    bool isBusy() const { return m_busy; }

private:
    bool fail(const QString& error);
    // fail() with SQLite's own message, noting whether the database was busy.
    bool failSqlite();
    QString sqliteError() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_error;
    bool m_busy = false;
};
