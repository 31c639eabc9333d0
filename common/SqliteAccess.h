#pragma once
// The SQLite access layer of every program. Each call opens the database file by its path, runs one statement
// (or one transaction, or one statement list) and closes the file again, because the programs of the suite share
// the files; only the queries (SqlQuery and the readers built on it) keep their last connection open for the next
// query on the same file, while the file stays as that connection left it (see SqlQuery). Values from the user or
// from files are always bound to parameters ("?"), never written into the statement text.
//
// Reporting, as the programs expect it:
//   - a failed query reaches the default error box (platform::prompt().errorBox) and gives no rows;
//   - a failed changing statement is rolled back and shows the plain message "ERROR";
//   - a statement list (SqlExecList) reports nothing: its caller does.
//
// Prefer SqlQuery and its typed rows. The ";"-terminated row texts of SqlSelectToList are kept for callers
// that address fields by number, but a value holding ";" spreads over several of their fields.

#include "common/SqliteConnection.h"
#include "common/SqliteResult.h"

#include <QList>
#include <QString>
#include <QStringList>

// Runs one query and returns its rows. On failure: the default error box, and a failed result without rows.
// The connection stays open for the next query on the same file, unless the file is replaced, deleted or
// changed in between (it is opened again then), the query failed, it was anything but a SELECT (which could
// leave a transaction, a lock or a setting to the next queries) or the file lies on a network share.
SqliteResult SqlQuery(const QString& databasePath, const QString& statement, const SqlParams& params = {},
                      SqlOpenMode mode = SqlOpenMode::CreateIfMissing);

// Empties `list`, runs the query and fills `list` with one text per row, every value followed by ";" (NULL
// as the empty text). A query that gives a result sets the column names (SqlColumnNames); a failed one
// leaves the list empty and the column names of the previous query, after the default error box.
void SqlSelectToList(QStringList& list, const QString& databasePath, const QString& statement,
                     const SqlParams& params = {}, SqlOpenMode mode = SqlOpenMode::CreateIfMissing);
// The column names of the last SqlSelectToList that gave a result, in select-list order. Shared by the whole
// program and read on the UI thread only.
const QStringList& SqlColumnNames();

// Runs one changing statement in its own transaction. True when it was committed. A failing statement
// (syntax, constraint, locked or read-only file) is rolled back and "ERROR" is shown; a file that cannot be
// opened reaches the default error box. False in both cases.
bool SqlExec(const QString& databasePath, const QString& statement, const SqlParams& params = {},
             SqlOpenMode mode = SqlOpenMode::CreateIfMissing);

// The message for a write that could not get the database because another program kept it locked through
// every attempt: "データベースは他のプログラムが使用中です。" and that nothing was saved.
QString SqlBusyMessage();
// Shows SqlBusyMessage() as SqlExec shows "ERROR".
void ShowSqlBusyMessage();

// As SqlExec, for the writes a user must not lose to a moment of other programs' traffic (saving an
// estimate): a statement that meets another program's lock is rolled back and tried again with back-off
// (SqlBusyPolicy); when the lock never comes, SqlBusyMessage() is shown instead of "ERROR". False then, with
// nothing changed.
bool SqlExecRetryingBusy(const QString& databasePath, const QString& statement, const SqlParams& params = {},
                         SqlOpenMode mode = SqlOpenMode::CreateIfMissing);

// The first row of a query: the value at the 0-based `column`, or every value joined with nothing between
// them for column -1; the empty text when there is no row, for a column beyond the row or below -1.
// Failures as SqlQuery.
QString SqlSelectFirstRow(const QString& databasePath, const QString& statement, const SqlParams& params,
                          int column, SqlOpenMode mode = SqlOpenMode::CreateIfMissing);

// The field of `rowText` (a row text of the last SqlSelectToList) under `columnName`, the name found among
// SqlColumnNames() without regard to case. The empty text when the name is not there. Reads no database;
// a row text from another query gives that row's field at the same position.
QString SqlFieldByName(const QString& rowText, const QString& columnName);

// Runs the statements in list order in one transaction and commits. When any fails (an empty text
// included) everything is rolled back and the result is false; nothing is shown, `errorString` says why.
bool SqlExecList(const QString& databasePath, const QList<SqlStatement>& statements,
                 QString* errorString = nullptr, SqlOpenMode mode = SqlOpenMode::CreateIfMissing);

// The first row of a query with every value followed by ";", or only the value at the 0-based `column`
// followed by ";"; the empty text when there is no row or the column lies beyond the row. Failures as
// SqlQuery.
QString SqlFirstRowFields(const QString& databasePath, const QString& statement, const SqlParams& params,
                          int column, SqlOpenMode mode = SqlOpenMode::CreateIfMissing);

// The pattern of a containment test "column LIKE ? ESCAPE '\'": `text` between two "%", with every "\", "%"
// and "_" in it escaped by "\", so that a typed "%" or "_" matches itself rather than any text.
QString LikeContainsPattern(const QString& text);
