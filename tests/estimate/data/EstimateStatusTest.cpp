/*
 * Marks estimates in a database with a new status and checks what the user sees of it. Each test
 * starts from three rows, QZ01 to QZ03, all with status 0, and makes one call with the marked
 * numbers and a reload callback. The returned count, the prompts, the number of reloads and the
 * statuses read back from the table are then compared.
 */
#include "estimate/data/EstimateStatusUpdate.h"

#include "common/SqliteAccess.h"
#include "estimate/data/EstimateDatabase.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class EstimateStatusTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        m_db = m_appData.path() + QStringLiteral("/estimateTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(m_db));
        for (const char* number : {"QZ01", "QZ02", "QZ03"}) {
            EstimateRowValues row;
            row.estnumber = row.NUMBER = U(number);
            row.status = 0;
            row.data = U("<TITLE>\r\n</EOF>\r\n");
            ASSERT_TRUE(SaveEstimateRow(m_db, row));
        }
        // Drops anything shown while the table was filled, so a test counts just the prompts of
        // its own call.
        m_prompt.clear();
    }
    QStringList statuses() const {
        // The order by estnumber ties the positions in the list to QZ01, QZ02 and QZ03.
        const SqliteResult r = SqlQuery(m_db, QStringLiteral("SELECT status FROM estimate ORDER BY estnumber"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) out << r.text(i, 0);
        return out;
    }
    std::function<void()> reload() {
        return [this] { ++m_reloads; };
    }

    testsupport::ScriptedPrompt m_prompt;
    QString m_db;
    int m_reloads = 0;
};

TEST_F(EstimateStatusTest, MarkedEstimatesGetTheStatusThenTheListReloads) {
    EXPECT_EQ(SetCheckedEstimatesStatus(m_db, U("QZ02"), {U("QZ01"), U("QZ03")}, 4, reload()), 2);
    EXPECT_EQ(statuses(), (QStringList{U("4"), U("0"), U("4")}));
    EXPECT_EQ(m_reloads, 1);
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(EstimateStatusTest, NumbersAreBoundNotWrittenIntoTheStatement) {
    // A number shaped like SQL changes only a row of that very number: here none.
    EXPECT_EQ(SetCheckedEstimatesStatus(m_db, U("QZ01"), {U("x' OR '1'='1")}, 6, reload()), 1);
    // The call returned 1 although no row matched: the result counts statements that ran, not rows
    // changed. Pasted into the SQL text, the quote would end the string and OR '1'='1' would set
    // all three rows to 6.
    EXPECT_EQ(statuses(), (QStringList{U("0"), U("0"), U("0")}));
}

TEST_F(EstimateStatusTest, NothingMarkedOnlySaysSo) {
    EXPECT_EQ(SetCheckedEstimatesStatus(m_db, U("QZ01"), {}, 1, reload()), 0);
    EXPECT_EQ(m_prompt.texts(), QStringList{U("変更するデータが選択されていません。")});
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].instruction, U("確認"));
    EXPECT_EQ(m_reloads, 0);
    EXPECT_EQ(statuses(), (QStringList{U("0"), U("0"), U("0")}));
}

TEST_F(EstimateStatusTest, AnEmptyListDoesNothing) {
    // The empty second argument decides before the marked numbers are looked at, so not even the
    // prompt for an empty selection appears.
    EXPECT_EQ(SetCheckedEstimatesStatus(m_db, QString(), {U("QZ01")}, 1, reload()), 0);
    EXPECT_TRUE(m_prompt.shown().empty());
    EXPECT_EQ(m_reloads, 0);
    EXPECT_EQ(statuses(), (QStringList{U("0"), U("0"), U("0")}));
}

TEST_F(EstimateStatusTest, FailedStatementsAreReportedAndTheRestStillRun) {
    {
        // File-format write version above 2: SQLite opens the file read-only, whoever runs the test.
        QFile f(m_db);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Byte 18 of the SQLite header is the write version. The read version in byte 19 stays as
        // it was, so statuses() can still query the file. The block closes f, which brings the
        // byte to disk before the call.
        ASSERT_TRUE(f.seek(18));
        ASSERT_EQ(f.write("\x03", 1), 1);
    }
    // Two marked numbers give two ERROR prompts, so the first failure does not end the loop. The
    // list reloads once even with a count of 0.
    EXPECT_EQ(SetCheckedEstimatesStatus(m_db, U("QZ01"), {U("QZ01"), U("QZ02")}, 3, reload()), 0);
    EXPECT_EQ(m_prompt.texts(), (QStringList{U("ERROR"), U("ERROR")}));
    EXPECT_EQ(m_reloads, 1);
    EXPECT_EQ(statuses(), (QStringList{U("0"), U("0"), U("0")}));
}

}  // namespace
