/*
 * Runs the SQL helpers against real database files in a temporary folder and judges them by what
 * they return, what they show the user and what the file holds afterwards. The fixture starts each
 * of its tests with a one-row table and a scripted prompt that records messages. Two kinds of
 * state outlive a single call and get tests of their own: the column names of the last successful
 * query, which field lookup by name depends on, and the connection a query leaves for the next
 * one. Lock tests hold a competing lock on the same file and set a busy policy for their scope, so
 * that the number and length of the waits are known.
 */
#include "common/SqliteAccess.h"

#include "support/HeldSqliteLock.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include "platform/LineFile.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using testsupport::ScriptedPrompt;

namespace {

// Gives each test its own t.db3 with the single row (12, 'abc', NULL); counts and values expected
// below start from that row.
class SqliteAccessTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        m_db = m_appData.path() + QStringLiteral("/t.db3");
        ASSERT_TRUE(SqlExec(m_db, QStringLiteral("CREATE TABLE t (k integer PRIMARY KEY, a varchar(20), b text)")));
        ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO t VALUES (12, 'abc', NULL)")));
        // Messages from the setup itself must not count in a test that expects none.
        m_prompt.clear();
    }
    // The condition is pasted after the trailing blank, so it must bring its own WHERE. toInt()
    // reads text that is no number as 0, so a 0 alone does not prove that the table was read.
    int count(const QString& where = QString()) {
        return SqlSelectFirstRow(m_db, QStringLiteral("SELECT count(*) FROM t ") + where, {}, 0).toInt();
    }
    // Picks the error boxes out of what was shown, in the order they appeared.
    QStringList errorsShown() const {
        QStringList texts;
        for (const auto& s : m_prompt.shown()) {
            if (s.kind == QStringLiteral("error")) texts.append(s.text);
        }
        return texts;
    }

    ScriptedPrompt m_prompt;
    QString m_db;
};

TEST_F(SqliteAccessTest, RowTextsEndEveryFieldWithASemicolonAndReadNullAsEmpty) {
    ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO t VALUES (7, NULL, 'x')")));
    // The list starts with an old entry to show that a select replaces the contents instead of
    // appending.
    QStringList list{QStringLiteral("stale")};
    SqlSelectToList(list, m_db, QStringLiteral("SELECT k, a, b FROM t WHERE k = ?"), {7});
    EXPECT_EQ(list, QStringList{QStringLiteral("7;;x;")});
    EXPECT_EQ(SqlColumnNames(), (QStringList{U("k"), U("a"), U("b")}));

    // Finding no row is a normal result: the list is emptied and no message appears.
    SqlSelectToList(list, m_db, QStringLiteral("SELECT k FROM t WHERE k = ?"), {999});
    EXPECT_TRUE(list.isEmpty());
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(SqliteAccessTest, AFailedQueryReachesTheErrorBoxAndKeepsThePreviousColumnNames) {
    QStringList list;
    // A good query first, so that there are column names for the failing one to leave alone.
    SqlSelectToList(list, m_db, QStringLiteral("SELECT a, b FROM t"));
    SqlSelectToList(list, m_db, QStringLiteral("SELECT * FROM missing_table"));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(SqlColumnNames(), (QStringList{U("a"), U("b")}));
    // Stop here if there is no error, since first() on an empty list is undefined.
    ASSERT_EQ(errorsShown().size(), 1);
    EXPECT_TRUE(errorsShown().first().contains(U("missing_table")));

    // A query that cannot be compiled is reported twice over: by the result, which has no rows,
    // and by a second error box.
    const SqliteResult r = SqlQuery(m_db, QStringLiteral("SELEC nonsense"));
    EXPECT_FALSE(r.isOk());
    EXPECT_EQ(r.rowCount(), 0);
    EXPECT_EQ(errorsShown().size(), 2);
}

// One column choice with the two texts it gives: joined runs the values together, fields ends each
// one with a semicolon.
struct FirstRowCase { int column; const char* joined; const char* fields; };
// Column -1 takes the whole row; other numbers outside it give empty text without an error. The
// fields form tells NULL from a column that does not exist: \";\" for column 2, nothing for column
// 5.
constexpr FirstRowCase kFirstRow[] = {
    {-1, "12abc", "12;abc;;"},
    {0, "12", "12;"},
    {1, "abc", "abc;"},
    {2, "", ";"},        // NULL reads as empty
    {5, "", ""},         // beyond the row
    {-2, "", ""},
};

// A query's connection serves the next query on the same file; whatever happened to the file in between, the
// next query reads it as it is now. The other database has the same schema and the same number of changes, so
// only the file itself tells the two apart.
TEST_F(SqliteAccessTest, AQueryReadsTheFileAsItIsNowAfterItWasReplacedChangedOrDeleted) {
    // Taken while the file holds 'abc', these bytes put the same starting point back before each
    // change.
    const QByteArray original = platform::readAllBytes(m_db);
    const QString otherPath = m_appData.path() + QStringLiteral("/other.db3");
    ASSERT_TRUE(SqlExec(otherPath, QStringLiteral("CREATE TABLE t (k integer PRIMARY KEY, a varchar(20), b text)")));
    ASSERT_TRUE(SqlExec(otherPath, QStringLiteral("INSERT INTO t VALUES (12, 'xyz', NULL)")));
    const QByteArray other = platform::readAllBytes(otherPath);
    // Equal sizes are a condition of the test: a check by file size could not notice the swap.
    ASSERT_EQ(other.size(), original.size());

    // Each entry is the value the next read must find and the change that puts it there. A failing
    // ASSERT inside a lambda leaves only the lambda, so the read after it still runs.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"xyz", [&] { ASSERT_TRUE(platform::writeFileAtomically(m_db, other)); }},
        {"xyz", [&] {
             // Written over in place: the same file, the same size.
             QFile f(m_db);
             // ReadWrite opens without truncating, so the bytes are overwritten where they are and
             // the file keeps its identity.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write(other), other.size());
         }},
        {"def", [&] { ASSERT_TRUE(SqlExec(m_db, QStringLiteral("UPDATE t SET a = 'def'"))); }},
        {"ghi", [&] {
             // Removing first makes a different file under the same name, this time through SQLite
             // itself and not by copying bytes.
             ASSERT_TRUE(QFile::remove(m_db));
             ASSERT_TRUE(SqlExec(m_db, QStringLiteral("CREATE TABLE t (k integer PRIMARY KEY, a text, b text)")));
             ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO t VALUES (12, 'ghi', NULL)")));
         }},
    };
    const QString read = QStringLiteral("SELECT a FROM t WHERE k = 12");
    for (const auto& [expected, change] : changes) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(platform::writeFileAtomically(m_db, original));
        EXPECT_EQ(SqlSelectFirstRow(m_db, read, {}, 0), QStringLiteral("abc"));
        // The second read is the one that can be served by a connection kept from the first, so
        // the change meets a connection already in use.
        EXPECT_EQ(SqlSelectFirstRow(m_db, read, {}, 0), QStringLiteral("abc"));
        change();
        EXPECT_EQ(SqlSelectFirstRow(m_db, read, {}, 0), QString::fromLatin1(expected));
    }

    // Deleted: a file that must exist is missing, and nothing is read from the connection of before.
    EXPECT_EQ(SqlSelectFirstRow(m_db, read, {}, 0), QStringLiteral("ghi"));
    // On POSIX systems an open handle can still read a file that has been removed, so a connection
    // reused unchecked would go on answering 'ghi'.
    ASSERT_TRUE(QFile::remove(m_db));
    // MustExist matters here: an open that may create files would make a new empty database and
    // fail for another reason.
    const SqliteResult gone = SqlQuery(m_db, read, {}, SqlOpenMode::MustExist);
    EXPECT_FALSE(gone.isOk());
    EXPECT_EQ(gone.rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_db));
    // One error for the whole test: the reads in the loop above must not have shown any.
    EXPECT_EQ(errorsShown().size(), 1);
}

// Another program renames a new database over the file while a query reads it. SQL's replace_file() stands for
// that program: every connection opened gets it (an automatic extension) and it does the rename at once.
QByteArray g_replacement, g_replaced;
// The SQL function takes no arguments, so both paths come from the globals, which the test sets
// before the query. It returns 1 for a successful rename, and that digit then shows up in the row.
void replaceFile(sqlite3_context* context, int, sqlite3_value**) {
    sqlite3_result_int(context, ::rename(g_replacement.constData(), g_replaced.constData()) == 0 ? 1 : 0);
}
// SQLite calls this for each connection it opens while it is registered; a result other than
// SQLITE_OK would make the open fail.
int addReplaceFile(sqlite3* db, const char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(db, "replace_file", 0, SQLITE_UTF8, nullptr, replaceFile, nullptr, nullptr);
}

TEST_F(SqliteAccessTest, AQueryAfterOneDuringWhichTheFileWasReplacedReadsTheNewFile) {
    const QString otherPath = m_appData.path() + QStringLiteral("/other.db3");
    ASSERT_TRUE(SqlExec(otherPath, QStringLiteral("CREATE TABLE t (k integer PRIMARY KEY, a varchar(20), b text)")));
    ASSERT_TRUE(SqlExec(otherPath, QStringLiteral("INSERT INTO t VALUES (12, 'xyz', NULL)")));
    // rename() needs the path as bytes in the encoding of the file system, not as a QString.
    g_replaced = QFile::encodeName(m_db);
    // SQLite takes extension entry points as plain void functions and calls them with the real
    // arguments, hence the cast.
    const auto entry = reinterpret_cast<void (*)()>(&addReplaceFile);
    ASSERT_EQ(sqlite3_auto_extension(entry), SQLITE_OK);
    const QString read = QStringLiteral("SELECT a FROM t WHERE k = 12");
    // Opened before the rename, or kept from a query before: the connection has the old file open either way.
    for (const bool keptBefore : {false, true}) {
        SCOPED_TRACE(keptBefore);
        // Start from no file: the round before left the renamed database here, and its table would
        // make CREATE TABLE fail.
        QFile::remove(m_db);
        ASSERT_TRUE(SqlExec(m_db, QStringLiteral("CREATE TABLE t (k integer PRIMARY KEY, a varchar(20), b text)")));
        ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO t VALUES (12, 'abc', NULL)")));
        // The rename uses up its source, so each round needs a fresh copy of the other database.
        ASSERT_TRUE(platform::writeFileAtomically(otherPath + QStringLiteral(".copy"), platform::readAllBytes(otherPath)));
        g_replacement = QFile::encodeName(otherPath + QStringLiteral(".copy"));
        if (keptBefore) {
            EXPECT_EQ(SqlSelectFirstRow(m_db, read, {}, 0), QStringLiteral("abc"));
        }
        // \"abc\" from the old file and \"1\" from the rename that succeeded: the running query
        // finishes on the file it opened.
        EXPECT_EQ(SqlSelectFirstRow(m_db, QStringLiteral("SELECT a, replace_file() FROM t WHERE k = 12"), {}, -1),
                  QStringLiteral("abc1"));
        // The path now names another file, so the connection that ran the query above must not
        // serve this one.
        EXPECT_EQ(SqlSelectFirstRow(m_db, read, {}, 0), QStringLiteral("xyz"));
    }
    // The registration is global to the process; left in place, it would add the function to the
    // connections of later tests.
    sqlite3_cancel_auto_extension(entry);
    EXPECT_TRUE(m_prompt.shown().empty());
}

// Each query leaves the database as a connection closed after it would: a transaction it began neither holds
// the next query's change nor a lock, and no lock mode or temporary table it made stays for the next query.
TEST_F(SqliteAccessTest, AQueryLeavesNoTransactionLockOrConnectionStateToTheNextOne) {
    // If a lock were left behind, the write below should fail soon instead of waiting out a long
    // timeout.
    testsupport::ScopedSqlBusyPolicy policy(testsupport::shortBusyPolicy());
    const QString other = m_appData.path() + QStringLiteral("/other.db3");
    EXPECT_TRUE(SqlQuery(m_db, QStringLiteral("BEGIN")).isOk());
    // Had the BEGIN stayed open, this row would be part of an uncommitted transaction and vanish
    // when the connection closes.
    EXPECT_TRUE(SqlQuery(m_db, QStringLiteral("INSERT INTO t VALUES (13, 'q', NULL)")).isOk());
    EXPECT_TRUE(SqlQuery(other, QStringLiteral("SELECT 1")).isOk());   // another file: no connection left on t.db3
    EXPECT_EQ(count(QStringLiteral("WHERE k = 13")), 1);

    // In this mode SQLite keeps its file lock after a statement ends. If the mode carried over,
    // the count would leave a lock that blocks the UPDATE.
    EXPECT_TRUE(SqlQuery(m_db, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")).isOk());
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(SqlExec(m_db, QStringLiteral("UPDATE t SET a = 'w'")));   // no lock left by the read

    // A temporary table lives as long as its connection, so the second CREATE would fail with a
    // duplicate name if the first table were still there.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(SqlQuery(m_db, QStringLiteral("CREATE TEMP TABLE scratch (x)")).isOk());
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(SqliteAccessTest, FirstRowJoinsOrPicksFields) {
    for (const auto& c : kFirstRow) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(SqlSelectFirstRow(m_db, QStringLiteral("SELECT k, a, b FROM t"), {}, c.column), U(c.joined));
        EXPECT_EQ(SqlFirstRowFields(m_db, QStringLiteral("SELECT k, a, b FROM t"), {}, c.column), U(c.fields));
    }
    // No row at all gives empty text in both forms, unlike a row holding NULL, which still has its
    // semicolon.
    EXPECT_EQ(SqlSelectFirstRow(m_db, QStringLiteral("SELECT k FROM t WHERE k = 0"), {}, -1), QString());
    EXPECT_EQ(SqlFirstRowFields(m_db, QStringLiteral("SELECT k FROM t WHERE k = 0"), {}, -1), QString());
    // The largest group of an empty category: one row holding NULL.
    EXPECT_EQ(SqlFirstRowFields(m_db, QStringLiteral("SELECT max(k) FROM t WHERE a = ?"), {U("none")}, 0), U(";"));
}

TEST_F(SqliteAccessTest, AValueHoldingSemicolonsOrQuotesStaysOneValueInTheTypedResult) {
    // The value holds two semicolons; with the one that ends each of the two columns, the row text
    // has the four counted at the end.
    const QString addressee = U("山田;設備's \"工業\";");
    ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {1, addressee, U("x")}));
    const SqliteResult r = SqlQuery(m_db, QStringLiteral("SELECT a, b FROM t WHERE k = ?"), {1});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, 0), addressee);
    // Column names are matched without regard to case, and an unknown name has index -1.
    EXPECT_EQ(r.text(0, U("B")), U("x"));
    EXPECT_EQ(r.columnIndex(U("A")), 0);
    EXPECT_EQ(r.columnIndex(U("zz")), -1);
    // The joined row text is where such a value spreads over several fields.
    EXPECT_EQ(r.rowText(0).count(QLatin1Char(';')), 4);
}

TEST_F(SqliteAccessTest, AFailedChangeRollsBackShowsErrorAndReturnsFalse) {
    // Key 12 is taken by the fixture's row, so the primary key refuses the insert.
    EXPECT_FALSE(SqlExec(m_db, QStringLiteral("INSERT INTO t VALUES (12, 'dup', NULL)")));
    EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(SqlSelectFirstRow(m_db, QStringLiteral("SELECT a FROM t WHERE k = 12"), {}, 0), U("abc"));
}

// A statement that must be refused, with the number of values handed over for its placeholders.
struct RefusedCase { const char* why; const char* sql; int values; };
// SQLite by itself would let some of these through: it compiles the first statement and leaves the
// rest of the text, and it reads a placeholder without a value as NULL. The refusals keep half of
// the work, or a row of NULLs, from being written.
constexpr RefusedCase kRefused[] = {
    {"empty", "", 0},
    {"blanks", "   ", 0},
    {"comment only", "-- nothing", 0},
    {"second statement", "INSERT INTO t VALUES (1, 'a', 'b'); DELETE FROM t", 0},
    {"too few values", "INSERT INTO t VALUES (?, ?, ?)", 2},
    {"too many values", "INSERT INTO t VALUES (1, 'a', 'b')", 1},
};

TEST_F(SqliteAccessTest, StatementsThatCannotRunAsOneAreRefusedAndChangeNothing) {
    for (const auto& c : kRefused) {
        SCOPED_TRACE(c.why);
        m_prompt.clear();
        SqlParams params;
        // The values are arbitrary; how many there are is what the case is about.
        for (int i = 0; i < c.values; ++i) params.append(i + 100);
        EXPECT_FALSE(SqlExec(m_db, U(c.sql), params));
        EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
        // The first half of the two-statement text would add a row, so a count of 1 shows that it
        // did not stay either.
        EXPECT_EQ(count(), 1);
    }
    // A trailing ";" and a trailing comment are not a second statement.
    EXPECT_TRUE(SqlExec(m_db, QStringLiteral("UPDATE t SET a = 'z';  -- done")));
}

TEST_F(SqliteAccessTest, ExecOnAMissingFileCreatesItUnlessTheFileMustExist) {
    const QString fresh = m_appData.path() + QStringLiteral("/fresh.db3");
    EXPECT_TRUE(SqlExec(fresh, QStringLiteral("CREATE TABLE x (a)")));
    EXPECT_TRUE(QFileInfo::exists(fresh));

    const QString absent = m_appData.path() + QStringLiteral("/absent.db3");
    EXPECT_FALSE(SqlExec(absent, QStringLiteral("CREATE TABLE x (a)"), {}, SqlOpenMode::MustExist));
    EXPECT_FALSE(SqlQuery(absent, QStringLiteral("SELECT 1"), {}, SqlOpenMode::MustExist).isOk());
    // Neither refused call may leave an empty file behind, which a later open would take for a
    // database.
    EXPECT_FALSE(QFileInfo::exists(absent));
    ASSERT_EQ(errorsShown().size(), 2);
    // The message names the missing file.
    EXPECT_TRUE(errorsShown().first().contains(absent));
}

// A file-format write version above 2 makes SQLite treat the file as read-only for every user, root
// included, which file modes do not.
void markReadOnly(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Just the write version is raised; the read version in the next byte stays, so the file can
    // still be queried afterwards.
    ASSERT_TRUE(f.seek(18));
    ASSERT_EQ(f.write("\x03", 1), 1);
}

TEST_F(SqliteAccessTest, AReadOnlyFileFailsTheChangeWithError) {
    markReadOnly(m_db);
    EXPECT_FALSE(SqlExec(m_db, QStringLiteral("UPDATE t SET a = 'new'")));
    EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
    EXPECT_EQ(SqlSelectFirstRow(m_db, QStringLiteral("SELECT a FROM t"), {}, 0), U("abc"));
}

TEST_F(SqliteAccessTest, FieldByNameLooksTheNameUpWithoutCaseInTheLastColumnNames) {
    ASSERT_TRUE(SqlExec(m_db, QStringLiteral("CREATE TABLE g (GOODS, KIND, CI)")));
    ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO g VALUES ('grille', 'maker', 'ケ')")));
    QStringList list;
    // This select also sets the names GOODS, KIND, CI that the lookups below translate into
    // positions.
    SqlSelectToList(list, m_db, QStringLiteral("SELECT GOODS, KIND, CI FROM g"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(SqlFieldByName(list[0], U("goods")), U("grille"));
    EXPECT_EQ(SqlFieldByName(list[0], U("Kind")), U("maker"));
    EXPECT_EQ(SqlFieldByName(list[0], U("ci")), U("ケ"));
    EXPECT_EQ(SqlFieldByName(list[0], U("price")), QString());
    // A row of another query is read at the same positions.
    EXPECT_EQ(SqlFieldByName(U("1;2;3;"), U("kind")), U("2"));
    // KIND is the second column, but this row ends after one field, so the answer is empty.
    EXPECT_EQ(SqlFieldByName(U("1;"), U("kind")), QString());
}

TEST_F(SqliteAccessTest, StatementListCommitsAllOrNothingAndShowsNothing) {
    const QList<SqlStatement> good = {
        {QStringLiteral("INSERT INTO t VALUES (?, ?, ?)"), {1, U("it's"), U("a;b")}},
        {QStringLiteral("UPDATE t SET b = ? WHERE k = ?"), {U("changed"), 12}},
    };
    QString error;
    EXPECT_TRUE(SqlExecList(m_db, good, &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(SqlQuery(m_db, QStringLiteral("SELECT a, b FROM t WHERE k = 1")).text(0, 1), U("a;b"));

    // Two valid statements before an empty one: their changes must not survive its failure.
    const QList<SqlStatement> thirdEmpty = {
        {QStringLiteral("INSERT INTO t VALUES (2, 'x', 'y')"), {}},
        {QStringLiteral("DELETE FROM t WHERE k = 12"), {}},
        {QString(), {}},
    };
    EXPECT_FALSE(SqlExecList(m_db, thirdEmpty, &error));
    // The message starts with the position of the failing statement, counted from 1.
    EXPECT_TRUE(error.startsWith(U("3:")));
    EXPECT_EQ(count(), 2);
    // The row count cannot show a missing rollback here, since one insert and one delete cancel
    // out. Row 12 still being there does.
    EXPECT_EQ(count(QStringLiteral("WHERE k = 12")), 1);
    EXPECT_TRUE(m_prompt.shown().empty());

    const QList<SqlStatement> twoInOne = {{QStringLiteral("DELETE FROM t; DELETE FROM t"), {}}};
    // The error text is optional; without it the list is refused just the same.
    EXPECT_FALSE(SqlExecList(m_db, twoInOne));
    EXPECT_EQ(count(), 2);
}

TEST_F(SqliteAccessTest, MoneyBindsAsItsPlainDecimalText) {
    ASSERT_TRUE(SqlExec(m_db, QStringLiteral("CREATE TABLE m (i integer, n NUMERIC, t text)")));
    const Money whole = Money::fromInt(3000);
    // The second part counts ten-thousandths: 1500 and 5000/10000 make 1500.5.
    const Money half = Money::fromParts(1500, 5000);
    ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO m VALUES (?, ?, ?)"),
                        {QVariant::fromValue(whole), QVariant::fromValue(half), QVariant::fromValue(whole)}));
    // The column types convert the bound text, so \"3000\" is stored as an integer and \"1500.5\"
    // as a real number. The text column keeps what was bound, which shows that no \".0000\" is
    // added.
    const SqliteResult r = SqlQuery(m_db, QStringLiteral("SELECT i, n, t, typeof(i), typeof(n) FROM m"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, 0), U("3000"));
    EXPECT_EQ(r.text(0, 1), U("1500.5"));
    EXPECT_EQ(r.text(0, 2), U("3000"));
    EXPECT_EQ(r.text(0, 3), U("integer"));
    EXPECT_EQ(r.text(0, 4), U("real"));
}


using testsupport::HeldSqliteLock;
using testsupport::LockKind;
using testsupport::ScopedSqlBusyPolicy;

// A kind of foreign lock, chosen by the step of our change that it stops.
struct BusyCase { const char* why; LockKind kind; };
constexpr BusyCase kBusy[] = {
    {"another program writing", LockKind::Writing},   // our statement cannot start writing
    {"another program reading", LockKind::Reading},   // our commit cannot finish
};

TEST_F(SqliteAccessTest, AConnectionMeetingAnotherProgramsLockSaysItWasBusy) {
    ScopedSqlBusyPolicy policy(testsupport::shortBusyPolicy());
    for (const auto& c : kBusy) {
        SCOPED_TRACE(c.why);
        HeldSqliteLock other(m_db, c.kind);
        SqliteConnection db;
        ASSERT_TRUE(db.open(m_db));
        ASSERT_TRUE(db.begin());
        // Either step may be the one refused: under Writing the UPDATE fails and commit() is
        // skipped, under Reading the UPDATE passes and commit() fails.
        const bool written = db.exec(QStringLiteral("UPDATE t SET a = 'new'")) && db.commit();
        EXPECT_FALSE(written);
        EXPECT_TRUE(db.isBusy()) << db.errorString().toStdString();
        // A commit refused as busy leaves its transaction open in SQLite, so it is ended
        // explicitly.
        db.rollback();
    }
    SqliteConnection db;
    ASSERT_TRUE(db.open(m_db));
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO t VALUES (12, 'dup', NULL)")));
    EXPECT_FALSE(db.isBusy());   // a constraint is the statement's own fault: trying again cannot help
    // A success after a failure: the busy answer belongs to the latest call.
    EXPECT_TRUE(db.exec(QStringLiteral("UPDATE t SET a = 'new'")));
    EXPECT_FALSE(db.isBusy());
}

TEST(SqlRetryWhileBusy, TriesABusyAttemptUpToThePolicysCountAndStopsAtAnyOtherOutcome) {
    // Four attempts allowed, with pauses starting at one millisecond to keep the test short.
    ScopedSqlBusyPolicy policy({/*busyTimeoutMs=*/0, /*attempts=*/4, /*firstPauseMs=*/1});
    struct Case { const char* why; std::vector<SqlAttempt> outcomes; SqlAttempt expected; int calls; };
    // In the last case a fifth attempt would succeed; it must not be made, so the answer stays
    // Busy after 4 calls.
    const Case cases[] = {
        {"done at once", {SqlAttempt::Done}, SqlAttempt::Done, 1},
        {"failed at once", {SqlAttempt::Failed}, SqlAttempt::Failed, 1},
        {"free on the third try", {SqlAttempt::Busy, SqlAttempt::Busy, SqlAttempt::Done}, SqlAttempt::Done, 3},
        {"busy then failed", {SqlAttempt::Busy, SqlAttempt::Failed}, SqlAttempt::Failed, 2},
        {"busy throughout", {SqlAttempt::Busy, SqlAttempt::Busy, SqlAttempt::Busy, SqlAttempt::Busy,
                             SqlAttempt::Done}, SqlAttempt::Busy, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        int calls = 0;
        // Each call hands out the next scripted outcome, so a list must be at least as long as the
        // attempts made.
        const SqlAttempt outcome = SqlRetryWhileBusy([&] { return c.outcomes[size_t(calls++)]; });
        EXPECT_EQ(outcome, c.expected);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(SqliteAccessTest, AChangeThatNeverGetsTheLockSaysTheDatabaseIsInUseAndChangesNothing) {
    ScopedSqlBusyPolicy policy(testsupport::shortBusyPolicy());
    for (const auto& c : kBusy) {
        SCOPED_TRACE(c.why);
        m_prompt.clear();
        {
            // The inner scope ends the foreign lock before the table is read again below.
            HeldSqliteLock other(m_db, c.kind);
            EXPECT_FALSE(SqlExecRetryingBusy(m_db, QStringLiteral("UPDATE t SET a = 'new'")));
        }
        EXPECT_EQ(m_prompt.texts(), QStringList{SqlBusyMessage()});
        EXPECT_TRUE(SqlBusyMessage().contains(U("他のプログラムが使用中")));
        EXPECT_EQ(SqlSelectFirstRow(m_db, QStringLiteral("SELECT a FROM t"), {}, 0), U("abc"));
    }
    // The plain change keeps its plain message for the same lock.
    m_prompt.clear();
    {
        HeldSqliteLock other(m_db, LockKind::Writing);
        EXPECT_FALSE(SqlExec(m_db, QStringLiteral("UPDATE t SET a = 'new'")));
    }
    EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
    // Other failures keep theirs too.
    m_prompt.clear();
    // A duplicate key is not a matter of waiting, so it must not be reported as a database in use.
    EXPECT_FALSE(SqlExecRetryingBusy(m_db, QStringLiteral("INSERT INTO t VALUES (12, 'dup', NULL)")));
    EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
}

TEST_F(SqliteAccessTest, AChangeWaitsOutALockThatIsReleasedWhileItBacksOff) {
    // Many short attempts: the holder lets go after the first ones failed, long before they run out.
    ScopedSqlBusyPolicy policy({/*busyTimeoutMs=*/10, /*attempts=*/1000, /*firstPauseMs=*/1});
    HeldSqliteLock other(m_db, LockKind::Writing);
    // Written by the holder thread and read by this one.
    std::atomic<bool> released = false;
    // The lock is held for 100 ms while one attempt waits about 10 ms, so the change has to fail
    // several times before it gets through.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other.release();
        released = true;
    });
    const bool written = SqlExecRetryingBusy(m_db, QStringLiteral("UPDATE t SET a = 'new'"));
    // Join before anything can leave the test: a running thread uses the locals, and destroying a
    // joinable std::thread ends the program.
    holder.join();
    EXPECT_TRUE(released);
    EXPECT_TRUE(written);
    EXPECT_TRUE(m_prompt.shown().empty());
    EXPECT_EQ(SqlSelectFirstRow(m_db, QStringLiteral("SELECT a FROM t"), {}, 0), U("new"));
}

TEST_F(SqliteAccessTest, AContainsPatternMatchesTypedWildcardsAndBackslashesAsThemselves) {
    // "abc" is there already.
    for (const char* a : {"50%引き", "50円引き", "A_1", "AB1", "C:\\work", "C:work"}) {
        // Only column a is given; SQLite picks a free number for the integer primary key.
        ASSERT_TRUE(SqlExec(m_db, QStringLiteral("INSERT INTO t (a) VALUES (?)"), {U(a)}));
    }
    struct Case { const char* typed; const char* pattern; QStringList matches; };
    // Typed wildcards get a backslash in front, and a backslash is doubled. Unescaped, \"_\" would
    // match any text with at least one character, and \"0%引\" would also find \"50円引き\". Empty
    // input gives \"%%\", which matches each of the seven values.
    const Case cases[] = {
        {"%", "%\\%%", {U("50%引き")}},
        {"_", "%\\_%", {U("A_1")}},
        {"\\", "%\\\\%", {U("C:\\work")}},
        {"0%引", "%0\\%引%", {U("50%引き")}},
        {"b", "%b%", {U("AB1"), U("abc")}},   // LIKE ignores the case of ASCII letters
        {"", "%%", {U("50%引き"), U("50円引き"), U("A_1"), U("AB1"), U("C:\\work"), U("C:work"), U("abc")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(LikeContainsPattern(U(c.typed)), U(c.pattern));
        // LIKE in SQLite has no escape character unless ESCAPE names one; without it the
        // backslashes would be searched for literally.
        const SqliteResult r = SqlQuery(m_db, QStringLiteral("SELECT a FROM t WHERE a LIKE ? ESCAPE '\\' ORDER BY a"),
                                        {LikeContainsPattern(U(c.typed))});
        QStringList found;
        for (int i = 0; i < r.rowCount(); ++i) found << r.text(i, 0);
        QStringList expected = c.matches;
        // ORDER BY compares bytes and sort() compares UTF-16 units; for these characters both give
        // the same order.
        expected.sort();
        EXPECT_EQ(found, expected);
    }
}

}  // namespace
