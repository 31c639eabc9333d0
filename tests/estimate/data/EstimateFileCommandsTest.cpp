/*
 * Runs the handlers behind the estimate's file commands on a temporary data folder: a save to a
 * path carried in a message text, the spelling of a path as the disk has it, and a command without
 * effect. The fixture first writes the head and item work files from m_ds; a test then calls a
 * handler and checks its result, what lies on disk and the prompts m_prompt recorded.
 */
#include "estimate/data/EstimateFileCommands.h"

#include "estimate/data/Est2Reader.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class EstimateFileCommandsTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ResetWorkArea(m_ds, 1);
        m_ds.Head.CONSTRACT_1 = U("本社ビル空調工事");
        ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), m_ds.Head, m_ds.Breakdown));
        ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), m_ds.Items));
    }
    testsupport::ScriptedPrompt m_prompt;
    EstimateDataSet m_ds;
};

TEST_F(EstimateFileCommandsTest, SaveCompWritesTheEstimateToTheFileOfField2) {
    const QString path = m_appData.path() + U("/保存先.est2");
    // Semicolons split the message: field 1 is the command, field 2 the path. The closing
    // semicolon must not become part of the file name, or the read below finds no file.
    EXPECT_TRUE(SaveCompReceived(m_ds, QStringLiteral("WM_SAVECOMP;") + path + QLatin1Char(';')));
    Est2Reader reader;
    const auto e = reader.read(path);
    ASSERT_TRUE(e.has_value()) << reader.errorString().toStdString();
    EXPECT_EQ(e->head.CONSTRACT_1, U("本社ビル空調工事"));
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(EstimateFileCommandsTest, SaveCompWithoutPathOrToAnUnwritablePlaceIsNotDone) {
    EXPECT_FALSE(SaveCompReceived(m_ds, QStringLiteral("WM_SAVECOMP;")));
    EXPECT_TRUE(m_prompt.shown().empty());
    const QString folder = m_appData.path() + QStringLiteral("/a-folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder already standing at the target makes the write fail. That gives one error prompt,
    // while the missing path above is refused silently.
    EXPECT_FALSE(SaveCompReceived(m_ds, QStringLiteral("WM_SAVECOMP;") + folder + QLatin1Char(';')));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].kind, U("error"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(EstimateFileCommandsTest, ExpandLongPathSpellsExistingComponentsAsOnDisk) {
    const QString root = QDir(m_appData.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(root + U("/Program Files/Sorvane Estimate")));
    struct Case {
        QString in, out;
    } const cases[] = {
        {root + U("/program files/SORVANE ESTIMATE"), root + U("/Program Files/Sorvane Estimate")},
        {root + U("\\Program Files\\sorvane estimate\\"), root + U("/Program Files/Sorvane Estimate")},
        {root + U("/program files/./x/../Sorvane Estimate"), root + U("/Program Files/Sorvane Estimate")},
        {root + U("/Program Files/Missing/Tail"), root + U("/Program Files/Missing/Tail")},
        {U("/"), U("/")},
    };
    // The folder x does not exist, so "x/.." has to be folded as text before the disk is asked.
    // Components that are missing keep the spelling they came with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(ExpandLongPath(c.in), c.out);
    }
    // A relative path is taken from the working folder.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root));
    EXPECT_EQ(ExpandLongPath(U("PROGRAM FILES")), root + U("/Program Files"));
    // The working folder belongs to the whole process, so later tests need the old one back.
    QDir::setCurrent(old);
}

TEST_F(EstimateFileCommandsTest, NoOperationChangesNothing) {
    const THeadRecord before = m_ds.Head;
    NoOperation();
    EXPECT_EQ(m_ds.Head, before);
    EXPECT_TRUE(m_prompt.shown().empty());
}

}  // namespace
