/*
 * Wraps one SQLite handle: it opens the file, runs single statements with bound values, copies
 * their rows out and tracks transactions. Failures leave a text and a busy flag in the connection,
 * and the flag tells a lock held elsewhere from other errors. Callers use that distinction to
 * drive the retry loop, which repeats an attempt with growing pauses. The busy policy is shared by
 * the whole process and supplies both the loop's pauses and the lock timeout set at each open.
 */
#include "common/SqliteConnection.h"

#include "common/Money.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <sqlite3.h>

namespace {

SqlBusyPolicy& busyPolicyStore() {
    static SqlBusyPolicy policy;
    return policy;
}

// Frees a prepared statement however the function leaves.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    // Finalizing a null statement does nothing, so the guard also covers a prepare that failed.
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, index);
    // Money is a registered type without a case in the switch, so it is tested first. It is bound
    // as plain decimal text, which keeps the four decimals exact instead of passing through
    // double.
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const QByteArray text = v.value<Money>().toPlainString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the byte array is gone
        // when this function returns.
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// NULL comes back as nullopt, distinct from an empty text. The type is read first because fetching
// the text may convert the value, and the byte count is read after it so that it measures the
// UTF-8 form.
std::optional<QString> columnText(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return QString::fromUtf8(text, bytes);
}

}  // namespace

const SqlBusyPolicy& sqlBusyPolicy() { return busyPolicyStore(); }

void setSqlBusyPolicy(const SqlBusyPolicy& policy) { busyPolicyStore() = policy; }

SqlAttempt SqlRetryWhileBusy(const std::function<SqlAttempt()>& attempt) {
    // A copy, so a policy set while the loop runs takes effect from the next call.
    const SqlBusyPolicy policy = sqlBusyPolicy();
    qint64 pauseMs = std::max(policy.firstPauseMs, 0);
    for (int n = 1;; ++n) {
        const SqlAttempt outcome = attempt();
        // The count is tested after the attempt, so at least one is made whatever the policy says,
        // and no pause follows the last.
        if (outcome != SqlAttempt::Busy || n >= policy.attempts) return outcome;
        // Up to half the pause is added at random so that programs waiting on the same lock don't
        // retry in step. A first pause of 100 ms sleeps 100 to 150 ms, the next 200 to 300 ms.
        const qint64 jitter = pauseMs > 0 ? QRandomGenerator::global()->bounded(pauseMs / 2 + 1) : 0;
        QThread::msleep(quint64(pauseMs + jitter));
        pauseMs *= 2;
    }
}

SqliteConnection::~SqliteConnection() { close(); }

bool SqliteConnection::open(const QString& path, SqlOpenMode mode) {
    // Reopening drops the previous handle first, rolling back a transaction still open on it.
    close();
    m_error.clear();
    m_busy = false;
    m_path = path;
    if (mode == SqlOpenMode::MustExist && !QFileInfo(path).isFile()) {
        return fail(QStringLiteral("データベースファイルが見つかりません。\r\n") + path);
    }
    int flags = SQLITE_OPEN_READWRITE;
    if (mode == SqlOpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    const QByteArray name = path.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; the text is therefore copied out first. A null handle means that SQLite could
        // not allocate one.
        const QString error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        return fail(error + QStringLiteral("\r\n") + path);
    }
    // The timeout is read from the policy at this moment; a later policy change does not reach
    // connections already open.
    sqlite3_busy_timeout(m_db, std::max(sqlBusyPolicy().busyTimeoutMs, 0));
    sqlite3_extended_result_codes(m_db, 1);
    return true;
}

void SqliteConnection::close() {
    if (!m_db) return;
    // The rollback needs the handle, so it runs before the close. sqlite3_close_v2 would otherwise
    // put off the closing while a statement is still unfinalized.
    if (inTransaction()) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Returns false so that a caller can report and leave in one statement. Clearing the busy flag
// keeps errors found here, such as a wrong parameter count, from looking like a lock worth
// retrying.
bool SqliteConnection::fail(const QString& error) {
    m_error = error;
    m_busy = false;
    return false;
}

bool SqliteConnection::failSqlite() {
    fail(sqliteError());
    if (m_db) {
        // Extended result codes are on, so the low byte is taken to get the primary code:
        // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY. The flag is set after
        // fail(), which clears it.
        const int primary = sqlite3_errcode(m_db) & 0xff;
        m_busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }
    return false;
}

QString SqliteConnection::sqliteError() const {
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("database not open");
}

SqliteResult SqliteConnection::query(const QString& sql, const SqlParams& params) {
    if (!m_db) {
        // The message of a failed open is kept, so a query made after it reports the real cause.
        if (m_error.isEmpty()) m_error = QStringLiteral("database not open");
        return SqliteResult::failed(m_error);
    }
    const QByteArray text = sql.toUtf8();
    StatementGuard guard;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &guard.stmt, &tail) != SQLITE_OK) {
        failSqlite();
        return SqliteResult::failed(m_error);
    }
    // An empty text, blanks or a comment prepare to no statement at all: that is a statement that cannot be
    // run, not one that ran and changed nothing.
    if (!guard.stmt) {
        fail(QStringLiteral("empty statement"));
        return SqliteResult::failed(m_error);
    }
    // Whatever follows the first statement must be nothing but blanks, ";" or comments, so one entry can never
    // carry a second statement.
    while (tail && *tail) {
        sqlite3_stmt* extra = nullptr;
        const char* next = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, tail, -1, &extra, &next);
        // Blanks and comments prepare without error to a null statement; a text that does not
        // parse counts as another statement too. Each pass moves on to where the last one stopped,
        // and a pass without progress ends the loop.
        const bool another = rc != SQLITE_OK || extra != nullptr;
        sqlite3_finalize(extra);
        if (another) {
            fail(QStringLiteral("more than one statement in one call"));
            return SqliteResult::failed(m_error);
        }
        if (next == tail) break;
        tail = next;
    }
    const int expected = sqlite3_bind_parameter_count(guard.stmt);
    // SQLite treats an unbound parameter as NULL, so a missing value would otherwise run the
    // statement with the wrong data.
    if (expected != params.size()) {
        fail(QStringLiteral("%1 values given for %2 parameters").arg(params.size()).arg(expected));
        return SqliteResult::failed(m_error);
    }
    for (int i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, the list from 0.
        if (bindValue(guard.stmt, i + 1, params[i]) != SQLITE_OK) {
            fail(sqliteError());
            return SqliteResult::failed(m_error);
        }
    }
    const int columns = sqlite3_column_count(guard.stmt);
    QStringList names;
    names.reserve(columns);
    // The names are taken before the first step, so a query without rows still has its columns.
    for (int c = 0; c < columns; ++c) names.append(QString::fromUtf8(sqlite3_column_name(guard.stmt, c)));
    std::vector<SqliteResult::Row> rows;
    for (;;) {
        const int rc = sqlite3_step(guard.stmt);
        if (rc == SQLITE_DONE) break;
        // Rows already read are discarded with the failure; a result holds the complete set or
        // none.
        if (rc != SQLITE_ROW) {
            failSqlite();
            return SqliteResult::failed(m_error);
        }
        SqliteResult::Row row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c) row.push_back(columnText(guard.stmt, c));
        rows.push_back(std::move(row));
    }
    m_error.clear();
    m_busy = false;
    return SqliteResult(std::move(names), std::move(rows));
}

bool SqliteConnection::begin(bool immediate) {
    // BEGIN IMMEDIATE asks for the write lock at once, so a conflict shows here; a plain BEGIN
    // puts locking off until a statement needs it.
    return exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

bool SqliteConnection::commit() { return exec(QStringLiteral("COMMIT")); }

void SqliteConnection::rollback() {
    // SQLite may already have ended the transaction itself after certain errors, hence the test.
    // Going straight to sqlite3_exec leaves the stored error text and busy flag of the failed
    // statement in place.
    if (inTransaction()) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Autocommit is off exactly while a transaction is open, including one begun by a statement passed
// in as text.
bool SqliteConnection::inTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }

int SqliteConnection::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
