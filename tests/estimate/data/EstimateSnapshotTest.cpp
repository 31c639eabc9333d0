#include "estimate/data/EstimateSnapshot.h"

#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class EstimateSnapshotTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ResetWorkArea(m_ds, 1);
        m_ds.Head.ATESAKI_1 = U("株式会社サンプル");
        m_ds.Head.NUMBER = U("QZ0000001");
        m_ds.Breakdown[1].Name = U("空調設備");
        TItemRecord row;
        row.Name = U("ダクト;300×200");
        row.Unit = U("ｍ");
        row.RowType = 10;
        row.NetQuantity = Money::fromInt(12);
        row.NetPrice = Money::fromInt(800);
        m_ds.Items.push_back(row);
        writeWork();
        // What a save into the database leaves behind.
        ASSERT_TRUE(ExportEst2(m_ds, DbSaveFilePath(), 0, false));
    }
    void writeWork() {
        ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), m_ds.Head, m_ds.Breakdown));
        ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), m_ds.Items));
    }
    // The main window's cover update: the cover controls into the head, then the head written.
    std::function<void()> coverUpdate(const QString& addressee) {
        return [this, addressee] {
            ++m_coverUpdates;
            m_ds.Head.ATESAKI_1 = addressee;
            ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), m_ds.Head, m_ds.Breakdown));
        };
    }

    testsupport::ScriptedPrompt m_prompt;
    EstimateDataSet m_ds;
    int m_coverUpdates = 0;
};

TEST_F(EstimateSnapshotTest, UnchangedEstimateIsNotModified) {
    EXPECT_EQ(IsEstimateModified(m_ds, coverUpdate(U("株式会社サンプル"))), 0);
    EXPECT_EQ(m_coverUpdates, 1);
    EXPECT_TRUE(QFile::exists(DataCheckFilePath()));
    EXPECT_EQ(platform::readLines(DataCheckFilePath()), platform::readLines(DbSaveFilePath()));
    // Asking again changes nothing.
    EXPECT_EQ(IsEstimateModified(m_ds), 0);
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(EstimateSnapshotTest, ChangedCellOrCoverFieldIsModified) {
    struct Case {
        const char* name;
        std::function<void(EstimateDataSet&)> change;
    } const cases[] = {
        {"cell", [](EstimateDataSet& ds) { ds.Items[1].NetQuantity = Money::fromInt(13); }},
        {"new row", [](EstimateDataSet& ds) { ds.Items.push_back(TItemRecord()); }},
        {"breakdown name", [](EstimateDataSet& ds) { ds.Breakdown[1].Name = U("衛生設備"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.change(m_ds);
        writeWork();
        EXPECT_EQ(IsEstimateModified(m_ds), 1);
    }
    // A cover field typed but not yet written reaches the check through the cover update.
    SetUp();
    EXPECT_EQ(IsEstimateModified(m_ds, coverUpdate(U("別の宛先"))), 1);
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(EstimateSnapshotTest, MissingOrUnreadableSnapshotCountsAsModifiedWithoutError) {
    ASSERT_TRUE(QFile::remove(DbSaveFilePath()));
    EXPECT_EQ(IsEstimateModified(m_ds), 1);
    // A snapshot that cannot be read (a folder stands in its place).
    ASSERT_TRUE(QDir().mkpath(DbSaveFilePath()));
    EXPECT_EQ(IsEstimateModified(m_ds), 1);
    EXPECT_TRUE(m_prompt.shown().empty()) << "the close command must go on to the save question";
}

TEST_F(EstimateSnapshotTest, CheckFileThatCannotBeWrittenCountsAsModified) {
    // An old check file equal to the snapshot must not answer for a check that could not be written: make the
    // temp folder refuse new files while the old copy stays readable.
    ASSERT_TRUE(QFile::copy(DbSaveFilePath(), DataCheckFilePath()));
    const QFileDevice::Permissions old = QFile::permissions(WorkTempFolder());
    ASSERT_TRUE(QFile::setPermissions(WorkTempFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (QFile(WorkTempFolder() + QStringLiteral("/probe")).open(QIODevice::WriteOnly)) {
        QFile::setPermissions(WorkTempFolder(), old);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    const int result = IsEstimateModified(m_ds);
    QFile::setPermissions(WorkTempFolder(), old);
    EXPECT_EQ(result, 1);
}

}  // namespace
