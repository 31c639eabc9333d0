#include "common/SqliteAccess.h"

#include "common/Umodule_system.h"

#include "platform/LineFile.h"
#include "platform/Prompt.h"

namespace {

QStringList& columnNameStore() {
    static QStringList names;
    return names;
}

void showError() {
    platform::prompt().message(platform::applicationTitle(), QStringLiteral("ERROR"), platform::PromptIcon::None,
                               platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
}

}  // namespace

namespace {

// The connection of the last query, kept for the next query on the same file: a window's first showing reads
// the estimate database several times in a row, and every connection opened reads the file's schema again.
// It serves only while the file is the one it was opened on, unchanged since its last query (device, inode,
// size and times): a database replaced, deleted or written since, by this program's other connections too, is
// opened again. Idle, it holds no lock, so the other programs read and write the file as before.
struct KeptConnection {
    SqliteConnection db;
    QString path;
    // Of the file the connection has open, as it was after its last query (just before the open, until then).
    platform::FileIdentity identity;
    // On a network share a replacement of the file may not show in its status for a while (the status is the
    // client's cached one; an open asks the server): the connection is closed after each query there.
    bool local = false;
};

bool sameFile(const platform::FileIdentity& a, const platform::FileIdentity& b) {
    return a.inode != 0 && a.device == b.device && a.inode == b.inode;
}

// Only a query of rows leaves its connection as a new one would be. A transaction begun, a lock mode or another
// setting changed, a temporary table made or a file attached would otherwise carry over to the next queries
// (whose changes a closing would then roll back), and a transaction or an exclusive lock mode hold the file
// locked while the connection is idle; such a statement's connection is closed after it, as every query's was.
bool onlyQueriesRows(const QString& statement) {
    const QStringView s = QStringView(statement).trimmed();
    const QStringView select = u"select";
    if (!s.startsWith(select, Qt::CaseInsensitive)) return false;
    return s.size() == select.size() || !(s[select.size()].isLetterOrNumber() || s[select.size()] == u'_');
}

KeptConnection& keptConnection() {
    thread_local KeptConnection kept;
    return kept;
}

}  // namespace

SqliteResult SqlQuery(const QString& databasePath, const QString& statement, const SqlParams& params,
                      SqlOpenMode mode) {
    KeptConnection& kept = keptConnection();
    const platform::FileIdentity identity = platform::fileIdentity(databasePath);
    if (!kept.db.isOpen() || kept.path != databasePath || identity.inode == 0 || kept.identity != identity) {
        kept.path.clear();
        if (!kept.db.open(databasePath, mode)) {
            const QString error = kept.db.errorString();
            kept.db.close();
            platform::prompt().errorBox(error);
            return SqliteResult::failed(error);
        }
        kept.path = databasePath;
        kept.identity = identity;
        kept.local = platform::onLocalFileSystem(databasePath);
    }
    SqliteResult result = kept.db.query(statement, params);
    if (result.isOk()) {
        // Taken after the statement, which may have written the file itself. The file under the name must still
        // be the one the connection has open: another one renamed over it during the query (or before the open
        // found it) would otherwise be taken for the connection's, and every later query read the old file.
        const platform::FileIdentity after = platform::fileIdentity(databasePath);
        if (kept.local && sameFile(after, kept.identity) && onlyQueriesRows(statement) &&
            !kept.db.inTransaction()) {
            kept.identity = after;
        } else {
            kept.db.close();
            kept.path.clear();
        }
    } else {
        kept.db.close();
        kept.path.clear();
        platform::prompt().errorBox(result.errorString());
    }
    return result;
}

void SqlSelectToList(QStringList& list, const QString& databasePath, const QString& statement,
                     const SqlParams& params, SqlOpenMode mode) {
    list.clear();
    const SqliteResult result = SqlQuery(databasePath, statement, params, mode);
    if (!result.isOk()) return;
    if (result.columnCount() > 0) columnNameStore() = result.columnNames();
    list = result.rowTexts();
}

const QStringList& SqlColumnNames() { return columnNameStore(); }

bool SqlExec(const QString& databasePath, const QString& statement, const SqlParams& params, SqlOpenMode mode) {
    SqliteConnection db;
    if (!db.open(databasePath, mode)) {
        platform::prompt().errorBox(db.errorString());
        return false;
    }
    if (db.begin() && db.exec(statement, params) && db.commit()) return true;
    db.rollback();
    db.close();
    showError();
    return false;
}

QString SqlBusyMessage() {
    return QStringLiteral("データベースは他のプログラムが使用中です。\r\n何も保存されていません。");
}

void ShowSqlBusyMessage() {
    platform::prompt().message(platform::applicationTitle(), SqlBusyMessage(), platform::PromptIcon::None,
                               platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
}

bool SqlExecRetryingBusy(const QString& databasePath, const QString& statement, const SqlParams& params,
                         SqlOpenMode mode) {
    QString openError;
    const SqlAttempt outcome = SqlRetryWhileBusy([&] {
        SqliteConnection db;
        if (!db.open(databasePath, mode)) {
            openError = db.errorString();
            return SqlAttempt::Failed;
        }
        if (db.begin() && db.exec(statement, params) && db.commit()) return SqlAttempt::Done;
        const bool busy = db.isBusy();
        db.rollback();
        return busy ? SqlAttempt::Busy : SqlAttempt::Failed;
    });
    if (outcome == SqlAttempt::Done) return true;
    if (!openError.isEmpty())
        platform::prompt().errorBox(openError);
    else if (outcome == SqlAttempt::Busy)
        ShowSqlBusyMessage();
    else
        showError();
    return false;
}

QString SqlSelectFirstRow(const QString& databasePath, const QString& statement, const SqlParams& params,
                          int column, SqlOpenMode mode) {
    const SqliteResult result = SqlQuery(databasePath, statement, params, mode);
    if (result.rowCount() == 0 || column < -1) return QString();
    if (column >= 0) return result.text(0, column);
    QString joined;
    for (int c = 0; c < result.columnCount(); ++c) joined += result.text(0, c);
    return joined;
}

QString SqlFieldByName(const QString& rowText, const QString& columnName) {
    const QStringList& names = columnNameStore();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(columnName, Qt::CaseInsensitive) == 0) return GetDelimitedField(rowText, i + 1);
    }
    return QString();
}

bool SqlExecList(const QString& databasePath, const QList<SqlStatement>& statements, QString* errorString,
                 SqlOpenMode mode) {
    SqliteConnection db;
    auto failed = [&](const QString& why) {
        db.rollback();
        if (errorString) *errorString = why;
        return false;
    };
    if (!db.open(databasePath, mode)) return failed(db.errorString());
    if (!db.begin()) return failed(db.errorString());
    for (int i = 0; i < statements.size(); ++i) {
        if (!db.exec(statements[i].sql, statements[i].params)) {
            return failed(QStringLiteral("%1: %2").arg(i + 1).arg(db.errorString()));
        }
    }
    if (!db.commit()) return failed(db.errorString());
    if (errorString) errorString->clear();
    return true;
}

QString SqlFirstRowFields(const QString& databasePath, const QString& statement, const SqlParams& params,
                          int column, SqlOpenMode mode) {
    const SqliteResult result = SqlQuery(databasePath, statement, params, mode);
    if (result.rowCount() == 0 || column < -1) return QString();
    if (column >= 0) {
        if (column >= result.columnCount()) return QString();
        return result.text(0, column) + QLatin1Char(';');
    }
    return result.rowText(0);
}

QString LikeContainsPattern(const QString& text) {
    QString pattern;
    pattern.reserve(text.size() + 2);
    pattern += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') pattern += u'\\';
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}
