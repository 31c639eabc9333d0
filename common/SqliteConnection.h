#pragma once
// One open database file, for the length of one call of the access layer: open, one statement or one
// transaction, close. Nothing here shows a message; the callers (SqliteAccess.h and the few routines that
// need a transaction of several statements) decide what the user sees.
//
// Several programs of the suite open the same files (the estimate database from the main program, the duct
// database from four entry dialogs and two registration tools, and every PC that shares [Network_Dir]), so
// every connection waits up to kBusyTimeoutMs for a lock another program holds instead of failing at once.
// SQLite's locking over SMB or NFS shares is only as good as the share's own file locking; a database folder
// on such a share can still see "database is locked" or, with a broken share, lost writes.

#include "common/SqliteResult.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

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

class SqliteConnection {
public:
    static constexpr int kBusyTimeoutMs = 5000;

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

private:
    bool fail(const QString& error);
    QString sqliteError() const;

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_error;
};
