/*
 * Tests the SQLite side of estimates: creating the tables, issuing estimate numbers and saving an
 * estimate as one row. A number is drawn by reading a counter, raising it by one and storing it
 * again, either in the estimate database or, per customer, in the address database. Saving inserts
 * or updates by estimate number, and SaveEstimateToDb first exports the work files to an est2 text
 * that goes into the row. Much of the code checks failures: in those cases the caller gets false,
 * the user gets one message, and neither counter nor row changes.
 */
#include "estimate/data/EstimateDatabase.h"

#include "common/SqliteAccess.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/HeldSqliteLock.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using testsupport::ScriptedPrompt;

namespace {

// The folder is fixed at build time through the macro, so these are the databases produced by the
// build and not copies in the test folder.
QString seedFile(const char* name) { return QStringLiteral(ESTIMATE_BIN_DIR "/database/") + U(name); }

// "name type" per column, in table order. The pragma spells the plain types (integer, text) in capitals, so
// the type is compared in capitals; the declarations themselves are checked in sqlite_master.
QStringList tableInfo(const QString& path, const QString& table) {
    QStringList columns;
    // A table that does not exist gives no rows here, so the result is an empty list and not an
    // error.
    const SqliteResult r = SqlQuery(path, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    for (int i = 0; i < r.rowCount(); ++i) columns.append(r.text(i, 0) + QLatin1Char(' ') + r.text(i, 1).toUpper());
    return columns;
}

QStringList withUpperTypes(const QStringList& columns) {
    QStringList out;
    // Splits at the first blank only, so a type that has a blank of its own, as in "VARCHAR (50)",
    // stays whole and the column name keeps its case.
    for (const QString& c : columns) out.append(c.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + c.section(QLatin1Char(' '), 1).toUpper());
    return out;
}

QStringList schema(const QString& path) {
    QStringList sql;
    // SQLite makes sqlite_sequence itself for AUTOINCREMENT tables, so it is left out. Sorting by
    // name makes two databases comparable whatever the order of creation.
    const SqliteResult r = SqlQuery(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                                         "AND name <> 'sqlite_sequence' ORDER BY name"));
    for (int i = 0; i < r.rowCount(); ++i) sql.append(r.text(i, 0));
    return sql;
}

// Call this after the tables exist, since later writes to the database fail. A failed ASSERT
// leaves only this helper, and the calling test carries on.
void markReadOnly(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(18));   // file-format write version above 2: read-only for every user
    ASSERT_EQ(f.write("\x03", 1), 1);
}

// Declared early because the test for a missing database uses it before its definition.
EstimateRowValues sampleRow();

class EstimateDatabaseTest : public testsupport::TempAppDataTest {
protected:
    // Each test starts from freshly created tables, with the counter at 0, and from global
    // numbering unless it sets perCustomer.
    void SetUp() override {
        m_numbering.estimateDatabase = m_appData.path() + QStringLiteral("/estimateTv7.db3");
        m_numbering.addressDatabase = m_appData.path() + QStringLiteral("/addressTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(m_numbering.estimateDatabase));
        ASSERT_TRUE(CreateAddressTables(m_numbering.addressDatabase));
    }
    QString db() const { return m_numbering.estimateDatabase; }
    // Reads the stored counter directly, past the numbering code, so that a test can compare what
    // was issued with what was recorded.
    QString counter() {
        return SqlSelectFirstRow(db(), QStringLiteral("SELECT number FROM estconf WHERE conf = 'ESTIMATE'"), {}, 0);
    }

    ScriptedPrompt m_prompt;
    EstimateNumbering m_numbering;
};

TEST_F(EstimateDatabaseTest, EstimateTableHasItsColumnsAndDeclaredTypesInOrder) {
    const QStringList expected = {
        U("estnumber VARCHAR(12)"), U("ATESAKI_1 VARCHAR (50)"), U("ATESAKI_2 VARCHAR (50)"),
        U("CONSTRACT_1 VARCHAR (50)"), U("CONSTRACT_2 VARCHAR (50)"), U("ALLGTOTAL integer"),
        U("ALLNTOTAL integer"), U("TAXGTOTAL integer"), U("TAXNTOTAL integer"), U("NWHERE VARCHAR (50)"),
        U("MLIMIT VARCHAR (40)"), U("ULIMIT VARCHAR (40)"), U("TRADE VARCHAR (40)"), U("NUMBER VARCHAR (12)"),
        U("KEISYO VARCHAR (12)"), U("created date"), U("modified date"), U("INTANTO VARCHAR (20)"),
        U("OUTTANTO VARCHAR (20)"), U("DATALEVEL integer"), U("KEYCODE integer"), U("tag1str VARCHAR (80)"),
        U("tag2str VARCHAR (80)"), U("tag3str VARCHAR (80)"), U("tag1int integer"), U("tag2int integer"),
        U("tag3int integer"), U("keta integer"), U("cutlevel integer"), U("status VARCHAR (10)"), U("data text"),
    };
    EXPECT_EQ(tableInfo(db(), U("estimate")), withUpperTypes(expected));
    // sqlite_master keeps the declaration as it was written, so this also pins the spacing, such
    // as the two blanks after status.
    const QString declared =
        SqlSelectFirstRow(db(), QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'estimate'"), {}, 0);
    EXPECT_TRUE(declared.contains(U("cutlevel integer, status  VARCHAR (10), data text)")));
    EXPECT_EQ(tableInfo(db(), U("estconf")),
              withUpperTypes(QStringList{U("conf VARCHAR(20)"), U("header varchar(10)"), U("keta integer"),
                           U("number integer"), U("notes TEXT")}));
    EXPECT_EQ(tableInfo(db(), U("estparts")),
              withUpperTypes(QStringList{U("ID INTEGER"), U("GROUPID integer"), U("CATEGORY varchar(50)"),
                           U("ITEMNAME varchar(50)"), U("parts TEXT")}));
    // The spelling of this column name is part of the schema, and a query has to use it as it
    // stands.
    EXPECT_EQ(tableInfo(db(), U("masteritems")).last(), U("modefied DATE"));
    const QStringList tanka = tableInfo(db(), U("tanka"));
    ASSERT_EQ(tanka.size(), 31);
    EXPECT_EQ(tanka[5], U("Construction NUMERIC"));
    EXPECT_EQ(tanka[23], U("Present_Construction5 NUMERIC"));
    EXPECT_EQ(tanka[30], U("modefied DATE"));

    const QStringList address = tableInfo(m_numbering.addressDatabase, U("address"));
    ASSERT_EQ(address.size(), 40);
    EXPECT_EQ(address[19], U("schoo VARCHAR(40)"));
    // Per-customer numbering relies on these three columns: sex holds the counter, club the prefix
    // and class the length.
    EXPECT_EQ(address.mid(21, 3), (QStringList{U("sex INTEGER"), U("club VARCHAR(40)"), U("class VARCHAR(20)")}));
    EXPECT_EQ(tableInfo(m_numbering.addressDatabase, U("company")).size(), 19);
}

TEST_F(EstimateDatabaseTest, SeedFilesHoldTheSameTablesAsTheProgramCreates) {
    // Stops early with a hint, because querying absent files would only give confusing
    // differences.
    ASSERT_TRUE(QFileInfo::exists(seedFile("estimateTv7.db3"))) << "build the seed_databases target";
    EXPECT_EQ(schema(seedFile("estimateTv7.db3")), schema(db()));
    EXPECT_EQ(schema(seedFile("addressTv7.db3")), schema(m_numbering.addressDatabase));
    // Each value is followed by a semicolon. The five columns are name, prefix, length, counter
    // and blank notes, so the first number drawn is QZ00001.
    EXPECT_EQ(SqlQuery(seedFile("estimateTv7.db3"), QStringLiteral("SELECT * FROM estconf")).rowTexts(),
              QStringList{U("ESTIMATE;QZ;7;0;;")});
    const QString wz = seedFile("estimateTv7WZ.db3");
    EXPECT_EQ(tableInfo(wz, U("wz_kanzai")).mid(0, 4),
              (QStringList{U("CTG INTEGER"), U("GRP INTEGER"), U("KAN INTEGER"), U("NO INTEGER")}));
    EXPECT_EQ(tableInfo(wz, U("wz_fuzoku"))[2], U("KIGU INTEGER"));
    EXPECT_EQ(tableInfo(wz, U("wz_kanzai")).size(), 39);
    EXPECT_EQ(SqlQuery(wz, QStringLiteral("SELECT conf FROM wzconf ORDER BY conf")).rowTexts(),
              (QStringList{U("fuzoku;"), U("kanzai;")}));
}

TEST_F(EstimateDatabaseTest, CreatingTablesAgainShowsErrorForEachAndKeepsTheRows) {
    // A counter other than 0 shows whether the second creation replaces the default row.
    ASSERT_TRUE(SqlExec(db(), QStringLiteral("UPDATE estconf SET number = 41")));
    m_prompt.clear();
    EXPECT_FALSE(CreateEstimateTables(db()));
    // One failing statement does not end the run, so each of the six reports its own error.
    EXPECT_EQ(m_prompt.texts(), QStringList(6, U("ERROR")));   // five tables and the default row
    EXPECT_EQ(counter(), U("41"));
}

// The length covers prefix and digits together: "ABC" with length 7 leaves four digits, so 42
// becomes 0042.
struct NumberCase { const char* prefix; int length; qint64 next; const char* expected; };
constexpr NumberCase kNumbers[] = {
    {"QZ", 7, 1, "QZ00001"},
    {"ABC", 7, 42, "ABC0042"},
    {"X", 3, 1235, "X1235"},     // longer than the length: no zeros
    {"QZ", 0, 5, "QZ5"},
    {"", 4, 7, "0007"},
    {"QZ", 15, 1, "QZ0000000001"},    // padding stops at the 12 bytes a number is stored in
    {"QZ", 15, 12, "QZ0000000012"},
    {"見積", 12, 5, "見積00000005"},     // a double-byte prefix takes two of the 12 bytes per character
    {"QZ", 15, 1234567890123, "QZ1234567890123"},   // longer than 12 by its own digits: no zeros
};

TEST(FormatEstimateNumber, PadsWithZerosUpToTheLength) {
    for (const auto& c : kNumbers) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatEstimateNumber(U(c.prefix), c.length, c.next), U(c.expected));
    }
}

TEST_F(EstimateDatabaseTest, GlobalNumberingIssuesAndRecordsTheNextNumber) {
    QString number;
    // The customer argument has no effect while numbering is global.
    ASSERT_TRUE(NextEstimateNumber(m_numbering, U("ignored"), number));
    EXPECT_EQ(number, U("QZ00001"));
    // The counter holds the last number issued and not the next one: from 0 the draw gives 1 and
    // stores 1.
    EXPECT_EQ(counter(), U("1"));
    // Prefix and counter are changed behind the code's back, so the next draw must read the row
    // again and not use remembered values.
    ASSERT_TRUE(SqlExec(db(), QStringLiteral("UPDATE estconf SET header = 'ABC', number = 41")));
    ASSERT_TRUE(NextEstimateNumber(m_numbering, QString(), number));
    EXPECT_EQ(number, U("ABC0042"));
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(EstimateDatabaseTest, AMissingCounterRowIsReportedAndIssuesNothing) {
    ASSERT_TRUE(SqlExec(db(), QStringLiteral("DELETE FROM estconf")));
    // The output starts with a known text, which shows that a failed draw leaves the caller's
    // variable alone.
    QString number = U("kept");
    EXPECT_FALSE(NextEstimateNumber(m_numbering, QString(), number));
    EXPECT_EQ(number, U("kept"));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_TRUE(m_prompt.texts().first().contains(U("ESTIMATE")));
    // The lost row is not put back, since starting over at 0 could issue numbers that are already
    // in use.
    EXPECT_EQ(SqlSelectFirstRow(db(), QStringLiteral("SELECT count(*) FROM estconf"), {}, 0), U("0"));
}

TEST_F(EstimateDatabaseTest, PerCustomerNumberingUsesTheAddressRow) {
    m_numbering.perCustomer = true;
    // The row holds counter 41, prefix ABC and length 7, so the next number is ABC0042.
    ASSERT_TRUE(SqlExec(m_numbering.addressDatabase,
                        QStringLiteral("INSERT INTO address (ID, NAMAE1, sex, club, class) VALUES (5, ?, 41, 'ABC', '7')"),
                        {U("得意先")}));
    QString number = U("kept");
    // Without a customer there is no row to count in, so the user is asked for one before anything
    // is drawn.
    EXPECT_FALSE(NextEstimateNumber(m_numbering, QString(), number));
    EXPECT_EQ(m_prompt.texts(), QStringList{U("得意先が選択されていません。")});
    EXPECT_EQ(number, U("kept"));

    ASSERT_TRUE(NextEstimateNumber(m_numbering, U("5"), number));
    EXPECT_EQ(number, U("ABC0042"));
    EXPECT_EQ(SqlSelectFirstRow(m_numbering.addressDatabase, QStringLiteral("SELECT sex FROM address WHERE ID = 5"), {}, 0),
              U("42"));
    EXPECT_EQ(counter(), U("0"));   // the global counter is untouched

    m_prompt.clear();
    // No address row has ID 6. The draw fails and the number from the previous call stays in the
    // variable.
    EXPECT_FALSE(NextEstimateNumber(m_numbering, U("6"), number));
    EXPECT_EQ(number, U("ABC0042"));
    EXPECT_EQ(m_prompt.shown().size(), 1u);
}

// The counter can be read here but not stored. Handing out the number anyway would let the next
// draw issue it again.
TEST_F(EstimateDatabaseTest, AnUnwritableCounterShowsErrorAndIssuesNothing) {
    markReadOnly(db());
    QString number;
    EXPECT_FALSE(NextEstimateNumber(m_numbering, QString(), number));
    EXPECT_TRUE(number.isEmpty());
    EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
}

// An empty file made by a failed draw or save would keep the start-up from ever creating the tables there.
TEST_F(EstimateDatabaseTest, AMissingDatabaseIsReportedAndNotCreatedByNumberingOrSaving) {
    EstimateNumbering gone = m_numbering;
    gone.estimateDatabase = m_appData.path() + QStringLiteral("/gone/estimateTv7.db3");
    gone.addressDatabase = m_appData.path() + QStringLiteral("/gone/addressTv7.db3");
    // The folder must exist. Without it SQLite could not create a file at all, and the checks
    // below would pass for the wrong reason.
    ASSERT_TRUE(QDir().mkpath(m_appData.path() + QStringLiteral("/gone")));
    QString number = U("kept");
    EXPECT_FALSE(NextEstimateNumber(gone, QString(), number));
    gone.perCustomer = true;
    EXPECT_FALSE(NextEstimateNumber(gone, U("5"), number));
    EXPECT_EQ(number, U("kept"));
    EXPECT_FALSE(SaveEstimateRow(gone.estimateDatabase, sampleRow()));
    EXPECT_FALSE(QFileInfo::exists(gone.estimateDatabase));
    EXPECT_FALSE(QFileInfo::exists(gone.addressDatabase));
    // Two draws and one save, with one error message each.
    ASSERT_EQ(m_prompt.shown().size(), 3u);
    for (const auto& s : m_prompt.shown()) EXPECT_EQ(s.kind, U("error"));
}

// Reading and raising the counter must be one step across processes. Otherwise both could read the
// same value and issue the same number.
TEST_F(EstimateDatabaseTest, TwoProcessesDrawingAtOnceNeverGetTheSameNumber) {
    constexpr int kProcesses = 2, kDraws = 40;
    std::vector<pid_t> children;
    std::vector<int> pipes;
    for (int p = 0; p < kProcesses; ++p) {
        int fd[2];
        ASSERT_EQ(pipe(fd), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fd[0]);
            std::string out;
            for (int i = 0; i < kDraws; ++i) {
                QString number;
                // Failures travel through the pipe as text too, so the parent can count them along
                // with the numbers.
                out += NextEstimateNumber(m_numbering, QString(), number) ? number.toStdString() : std::string("FAILED");
                out += '\n';
            }
            // A child's output is 40 lines of 8 bytes, 320 in all, which fits in the pipe, so a
            // single write takes it without waiting for the reader.
            const bool written = write(fd[1], out.data(), out.size()) == ssize_t(out.size());
            // Leaves at once, without destructors or the remaining tests, which belong to the
            // parent.
            _exit(written ? 0 : 1);
        }
        // The parent must close its write end, or its read would never reach the end of the data.
        // Doing so before the next fork also keeps it out of the second child.
        close(fd[1]);
        children.push_back(pid);
        pipes.push_back(fd[0]);
    }
    // A multiset keeps duplicates, so comparing its size with that of a plain set reveals a number
    // issued twice.
    std::multiset<std::string> numbers;
    for (int p = 0; p < kProcesses; ++p) {
        std::string all;
        char buffer[4096];
        // Reads to the end before waiting for the child. The other order could hang if a child
        // were blocked on a full pipe.
        for (ssize_t n; (n = read(pipes[p], buffer, sizeof buffer)) > 0;) all.append(buffer, size_t(n));
        close(pipes[p]);
        int status = 0;
        waitpid(children[p], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            numbers.insert(all.substr(start, end - start));
        }
    }
    EXPECT_EQ(numbers.count("FAILED"), 0u);
    EXPECT_EQ(numbers.size(), size_t(kProcesses * kDraws));
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), size_t(kProcesses * kDraws));
    // With no draw lost or repeated, the counter stands at 2 times 40, which is 80.
    EXPECT_EQ(counter(), QString::number(kProcesses * kDraws));
}

// The texts hold an apostrophe, semicolons and line ends, so a statement built by joining strings
// would break on them.
EstimateRowValues sampleRow() {
    EstimateRowValues r;
    r.estnumber = r.NUMBER = U("QZ00001");
    r.ATESAKI_1 = U("株式会社サンプル's;設備");
    r.CONSTRACT_1 = U("本社ビル空調改修工事");
    r.ALLGTOTAL = Money::fromInt(3000);
    r.ALLNTOTAL = Money::fromParts(2500, 5000);
    r.TAXGTOTAL = Money::fromInt(300);
    // The year is counted from 1988, so 36 is 2024.
    r.created = EstimateCreatedText(36, 5, 1);
    r.modified = U("2024-05-02 10:11:12");
    r.DATALEVEL = 15;
    r.KEYCODE = 1;
    r.keta = 1;
    r.cutlevel = Money::fromParts(0, 5000);
    r.status = 2;
    r.data = U("<TITLE>\r\n[ATESAKI_1]=株式会社サンプル's;設備\r\n</EOF>\r\n");
    return r;
}

TEST_F(EstimateDatabaseTest, SavingInsertsThenUpdatesTheSameRow) {
    EstimateRowValues row = sampleRow();
    ASSERT_TRUE(SaveEstimateRow(db(), row));
    row.ATESAKI_1 = U("変更後");
    // Date, name and status change but the number does not, so the second save must find the first
    // row and overwrite it.
    row.created = EstimateCreatedText(36, 6, 30);
    row.status = 3;
    ASSERT_TRUE(SaveEstimateRow(db(), row));
    EXPECT_TRUE(m_prompt.shown().empty());

    const SqliteResult r = SqlQuery(db(), QStringLiteral("SELECT * FROM estimate"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, U("ATESAKI_1")), U("変更後"));
    EXPECT_EQ(r.text(0, U("created")), U("2024-06-30 00:00:00"));
    EXPECT_EQ(r.text(0, U("status")), U("3"));
    EXPECT_EQ(r.text(0, U("ALLGTOTAL")), U("3000"));
    // The column is declared integer, but SQLite keeps a value with a fraction as it is, so the
    // half survives.
    EXPECT_EQ(r.text(0, U("ALLNTOTAL")), U("2500.5"));
    EXPECT_EQ(r.text(0, U("cutlevel")), U("0.5"));
    EXPECT_EQ(r.text(0, U("data")), row.data);

    // Only a different number makes a second row.
    row.estnumber = row.NUMBER = U("QZ00002");
    ASSERT_TRUE(SaveEstimateRow(db(), row));
    EXPECT_EQ(SqlSelectFirstRow(db(), QStringLiteral("SELECT count(*) FROM estimate"), {}, 0), U("2"));
}

TEST_F(EstimateDatabaseTest, SavingIntoAReadOnlyDatabaseReportsAndReturnsFalse) {
    markReadOnly(db());
    EXPECT_FALSE(SaveEstimateRow(db(), sampleRow()));
    EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
}

// Another program keeping the database locked through every attempt: the user is told that the database is in
// use and nothing was saved, and indeed nothing was: no number issued, no row written.
TEST_F(EstimateDatabaseTest, ADatabaseLockedByAnotherProgramDrawsNoNumberAndSavesNoRow) {
    // The short policy lets the attempts run out quickly; the locks below are held through all of
    // them.
    testsupport::ScopedSqlBusyPolicy policy(testsupport::shortBusyPolicy());
    // A reader is enough to block a draw or a save, because the change cannot be committed while
    // another connection is still reading.
    const struct { const char* why; testsupport::LockKind kind; } kinds[] = {
        {"writing", testsupport::LockKind::Writing},
        {"reading", testsupport::LockKind::Reading},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.why);
        m_prompt.clear();
        QString number = U("kept");
        {
            // The inner block ends the lock before the checks below, which have to read the same
            // database.
            testsupport::HeldSqliteLock other(db(), k.kind);
            EXPECT_FALSE(NextEstimateNumber(m_numbering, QString(), number));
            EXPECT_FALSE(SaveEstimateRow(db(), sampleRow()));
        }
        // The draw and the save each report once, however many attempts they made.
        EXPECT_EQ(m_prompt.texts(), (QStringList{SqlBusyMessage(), SqlBusyMessage()}));
        EXPECT_EQ(number, U("kept"));
        EXPECT_EQ(counter(), U("0"));
        EXPECT_EQ(SqlSelectFirstRow(db(), QStringLiteral("SELECT count(*) FROM estimate"), {}, 0), U("0"));
    }
    // Per customer, the counter lives in the address database.
    m_numbering.perCustomer = true;
    ASSERT_TRUE(SqlExec(m_numbering.addressDatabase,
                        QStringLiteral("INSERT INTO address (ID, sex, club, class) VALUES (5, 41, 'ABC', '7')")));
    m_prompt.clear();
    QString number;
    {
        testsupport::HeldSqliteLock other(m_numbering.addressDatabase, testsupport::LockKind::Writing);
        EXPECT_FALSE(NextEstimateNumber(m_numbering, U("5"), number));
    }
    EXPECT_EQ(m_prompt.texts(), QStringList{SqlBusyMessage()});
    // With the lock gone the same draw succeeds with 42, which shows that the refused attempt had
    // not raised the counter.
    ASSERT_TRUE(NextEstimateNumber(m_numbering, U("5"), number));
    EXPECT_EQ(number, U("ABC0042"));
}

// A lock let go while the draw and the save back off costs the user nothing.
TEST_F(EstimateDatabaseTest, ALockReleasedDuringTheBackOffStillDrawsAndSaves) {
    // With this many attempts the retries go on well beyond the 100 milliseconds for which the
    // lock is held.
    testsupport::ScopedSqlBusyPolicy policy({/*busyTimeoutMs=*/10, /*attempts=*/1000, /*firstPauseMs=*/1});
    // The first pass draws a number and the second saves a row, each against a new lock.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save ? "save" : "draw");
        testsupport::HeldSqliteLock other(db(), testsupport::LockKind::Writing);
        std::thread holder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other.release();
        });
        QString number;
        const bool done = save ? SaveEstimateRow(db(), sampleRow()) : NextEstimateNumber(m_numbering, QString(), number);
        // The thread uses the lock object, so it must be finished before that object goes out of
        // scope at the end of the pass.
        holder.join();
        EXPECT_TRUE(done);
        if (!save) {
            EXPECT_EQ(number, U("QZ00001"));
        }
    }
    EXPECT_TRUE(m_prompt.shown().empty());
    // Retrying must not count twice: one draw leaves the counter at 1, and one save leaves one
    // row.
    EXPECT_EQ(counter(), U("1"));
    EXPECT_EQ(SqlSelectFirstRow(db(), QStringLiteral("SELECT count(*) FROM estimate"), {}, 0), U("1"));
}

// The estimate being edited, as the work files hold it.
void writeWorkFiles(EstimateDataSet& ds) {
    // The head file also carries the breakdown list, while the items go to the file of sheet 1.
    // Call this again after changing the data set, because the export is made from these files.
    ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), ds.Head, ds.Breakdown));
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), ds.Items));
}

TEST_F(EstimateDatabaseTest, SaveEstimateToDbStoresTheWorkFilesAsEst2UnderTheHeadNumber) {
    // The export is written into this folder, and without it the save fails.
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    EstimateDataSet ds;
    ResetWorkArea(ds, 0, QDate(2024, 5, 1));
    ds.Head.NUMBER = U("QZ00007");
    ds.Head.ATESAKI_1 = U("O'Brien;設備");
    ds.Head.Opt1Str = U("改修");
    ds.Head.STATUS = 1;
    writeWorkFiles(ds);
    // The time of saving is passed in, so the expected modified text does not depend on the clock.
    const QDateTime now(QDate(2024, 5, 2), QTime(9, 30, 0));
    ASSERT_TRUE(SaveEstimateToDb(ds, db(), now));
    EXPECT_TRUE(QFileInfo::exists(DbSaveFilePath()));

    ds.Head.ATESAKI_1 = U("変更後");
    // Writes the head again so that the exported text, and not only the column, shows the new
    // name.
    writeWorkFiles(ds);
    ASSERT_TRUE(SaveEstimateToDb(ds, db(), now.addDays(1)));
    EXPECT_TRUE(m_prompt.shown().empty());

    const SqliteResult r = SqlQuery(db(), QStringLiteral("SELECT * FROM estimate"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, U("estnumber")), U("QZ00007"));
    EXPECT_EQ(r.text(0, U("ATESAKI_1")), U("変更後"));
    EXPECT_EQ(r.text(0, U("tag1str")), U("改修"));
    EXPECT_EQ(r.text(0, U("status")), U("1"));
    // The created column follows the estimate's own date, 1 May, while modified follows the second
    // save, one day after 2 May.
    EXPECT_EQ(r.text(0, U("created")), U("2024-05-01 00:00:00"));
    EXPECT_EQ(r.text(0, U("modified")), U("2024-05-03 09:30:00"));
    const QString data = r.text(0, U("data"));
    EXPECT_TRUE(data.startsWith(U("<TITLE>\r\n")));
    EXPECT_TRUE(data.contains(U("[ATESAKI_1]=変更後\r\n")));
    EXPECT_TRUE(data.contains(U("[NUMBER]=QZ00007\r\n")));
}

TEST_F(EstimateDatabaseTest, SaveEstimateToDbReportsAnExportThatCannotBeWritten) {
    // No temp folder: the est2 export has nowhere to go.
    EstimateDataSet ds;
    ds.Head.NUMBER = U("QZ00008");
    // The export comes first, so when it fails the database is left untouched and only that one
    // error is shown.
    EXPECT_FALSE(SaveEstimateToDb(ds, db()));
    EXPECT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(SqlSelectFirstRow(db(), QStringLiteral("SELECT count(*) FROM estimate"), {}, 0), U("0"));
}

TEST_F(EstimateDatabaseTest, SaveEstimateToDbIntoAReadOnlyDatabaseReturnsFalse) {
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    EstimateDataSet ds;
    ResetWorkArea(ds, 0, QDate(2024, 5, 1));
    ds.Head.NUMBER = U("QZ00009");
    writeWorkFiles(ds);
    // The snapshot of what the database holds stays as it was: the estimate still counts as unsaved.
    ASSERT_TRUE(platform::writeFileAtomically(DbSaveFilePath(), QByteArray("previous\r\n")));
    markReadOnly(db());
    EXPECT_FALSE(SaveEstimateToDb(ds, db()));
    EXPECT_EQ(m_prompt.texts(), QStringList{U("ERROR")});
    EXPECT_EQ(platform::readAllBytes(DbSaveFilePath()), QByteArray("previous\r\n"));
    // The export has to be made before the row is written, so a failed save must also clear away
    // any file it used for that. Only the earlier snapshot may remain.
    EXPECT_EQ(QDir(WorkTempFolder()).entryList({QStringLiteral("dbsavefile*")}, QDir::Files),
              QStringList{QStringLiteral("dbsavefile.est2")});
}

TEST(EstimateDates, CreatedIsTheEstimateDateAtMidnight) {
    EXPECT_EQ(EstimateCreatedText(36, 5, 1), U("2024-05-01 00:00:00"));
    // 30 February does not exist, so the result is an empty text and not a date moved into March.
    EXPECT_EQ(EstimateCreatedText(36, 2, 30), QString());
    EXPECT_EQ(EstimateDateText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))), U("2024-12-31 23:59:58"));
}

}  // namespace
