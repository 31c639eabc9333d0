// ImportEst2 and ExportEst2: est2 files to the work files under temp/ and back.
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/WorkFiles.h"

#include "Est2TestData.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace est2test;

namespace {

class Est2WorkFilesTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ResetWorkArea(m_ds, 0);
        DeleteWorkFiles(m_ds);
    }
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = m_appData.path() + QLatin1Char('/') + QString::fromUtf8(name);
        EXPECT_TRUE(platform::writeFileAtomically(path, bytes));
        return path;
    }
    QStringList workFiles() const { return QDir(WorkTempFolder()).entryList(QDir::Files, QDir::Name); }
    static qint32 headCount() {
        const QByteArray bytes = platform::readAllBytes(HeadWorkPath());
        return bytes.size() >= 996 ? qFromLittleEndian<qint32>(bytes.constData() + 992) : -1;
    }
    // The state the main window reaches after opening a file: the head and breakdown loaded from HEAD.WRK.
    bool open(const QString& path, QString* error = nullptr) {
        if (!ImportEst2(m_ds, path, error)) return false;
        LoadHeadWork(m_ds);
        return true;
    }
    EstimateDataSet m_ds;
};

TEST_F(Est2WorkFilesTest, ImportThenExportGivesTheSameBytes) {
    const QByteArray golden = goldenBytes("whole.est2");
    ASSERT_TRUE(open(file("in.est2", golden)));
    EXPECT_EQ(workFiles(), QStringList({U("DATASORT1.WRK"), U("DATASORT2.WRK"), U("HEAD.WRK"), U("WITEM1.PUP"),
                                        U("WITEM1.WRK"), U("WITEM2.PUP"), U("WITEM2.WRK")}));
    EXPECT_EQ(m_ds.ItemMax, 4);
    EXPECT_EQ(m_ds.Breakdown[1].TotalCut, M("0.5"));  // the sheet total cut survives the work files too
    EXPECT_EQ(m_ds.Breakdown[2].TotalCut, M("0.9"));
    EXPECT_EQ(m_ds.CostTable, goldenEstimate().costTable);
    // The welfare totals are the engine's; it would compute the same again.
    m_ds.EstimateNetWelfare = M("26500");
    m_ds.EstimatePresentWelfare = M("33000");
    m_ds.SheetTitleSwitch = true;
    const QString out = m_appData.path() + QStringLiteral("/out.est2");
    QString error;
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false, Est2Target::EstimateFile, &error)) << error.toStdString();
    EXPECT_EQ(platform::readAllBytes(out), golden);

    // And once more: no title row piles up.
    DeleteWorkFiles(m_ds);
    ASSERT_TRUE(open(out));
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false));
    EXPECT_EQ(platform::readAllBytes(out), golden);
}

TEST_F(Est2WorkFilesTest, ExportsTheSheetOnScreenForPrinting) {
    ASSERT_TRUE(open(file("in.est2", goldenBytes("whole.est2"))));
    m_ds.CurrentSheet = 2;
    m_ds.SheetNetTax = M("2500");
    m_ds.SheetTitleSwitch = true;
    m_ds.CostTableRefSwitch = true;
    const QString out = m_appData.path() + QStringLiteral("/R07-0012.dat");
    ASSERT_TRUE(ExportEst2(m_ds, out, 2, true, Est2Target::PrintData));
    EXPECT_EQ(platform::readAllBytes(out), goldenBytes("sheet2-print.est2"));
}

TEST_F(Est2WorkFilesTest, ExportTakesTheHeadFromTheWorkFileButKeepsTheSubmittedTotal) {
    ASSERT_TRUE(open(file("in.est2", goldenBytes("whole.est2"))));
    m_ds.Head.WHERE = U("画面だけの変更");
    m_ds.Head.ALLGTOTAL = M("42");
    const QString out = m_appData.path() + QStringLiteral("/out.est2");
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false));
    Est2Reader reader;
    const auto e = reader.read(out);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->head.WHERE, U("本社ビル空調更新工事"));
    EXPECT_EQ(e->head.ALLGTOTAL, M("42"));
    EXPECT_EQ(m_ds.Head.WHERE, U("本社ビル空調更新工事"));

    QString error;
    // A file that cannot be written is reported, never taken as written.
    const QString blocker = file("blocker", QByteArray("x"));
    EXPECT_FALSE(ExportEst2(m_ds, blocker + QStringLiteral("/x.est2"), 0, false, Est2Target::EstimateFile, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Est2WorkFilesTest, HeadCountIsTheNumberOfBreakdownLinesRead) {
    struct Case { const char* itemMax; int lines; };
    const Case cases[] = {{"9", 2}, {"1", 3}, {"0", 0}, {nullptr, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        DeleteWorkFiles(m_ds);
        QString text = QStringLiteral("<TITLE>\r\n");
        if (c.itemMax) text += QStringLiteral("[ItemMax]=%1\r\n").arg(QString::fromUtf8(c.itemMax));
        text += QStringLiteral("</TITLE>\r\n<ITEM>\r\n");
        for (int i = 0; i < c.lines; ++i) text += QStringLiteral("10;row%1;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n").arg(i);
        text += QStringLiteral("</ITEM>\r\n");
        ASSERT_TRUE(open(file("count.est2", platform::encodeCp932(text))));
        EXPECT_EQ(headCount(), c.lines);
        EXPECT_EQ(m_ds.ItemMax, qMax(1, c.lines));
    }
}

TEST_F(Est2WorkFilesTest, AFailedImportWritesNoWorkFileAndKeepsTheEstimate) {
    // A file that breaks only in its take-off section, after the head, breakdown and rows were read.
    QByteArray broken = goldenBytes("whole.est2");
    broken.replace(QByteArray("1;3;1;"), QByteArray("X;3;1;"));
    const QString path = file("broken.est2", broken);
    m_ds.Head.WHERE = U("開く前の現場");
    m_ds.CostTable = {U("前の代価表")};
    QString error;
    EXPECT_FALSE(open(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("'X'"))) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("67 行目: "))) << error.toStdString();
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_ds.Head.WHERE, U("開く前の現場"));
    EXPECT_EQ(m_ds.CostTable, QStringList({U("前の代価表")}));
}

TEST_F(Est2WorkFilesTest, AMissingFileCreatesTheEmptyFirstSheetAndKeepsTheHead) {
    m_ds.Head.WHERE = U("そのまま");
    QString error;
    ASSERT_TRUE(ImportEst2(m_ds, m_appData.path() + QStringLiteral("/none.est2"), &error));
    EXPECT_EQ(workFiles(), QStringList({U("DATASORT1.WRK"), U("WITEM1.PUP"), U("WITEM1.WRK")}));
    EXPECT_EQ(m_ds.Head.WHERE, U("そのまま"));
    for (const QString& f : workFiles()) EXPECT_EQ(QFileInfo(WorkTempFolder() + QLatin1Char('/') + f).size(), 0);
}

TEST_F(Est2WorkFilesTest, ImportTakesTheTaxOptionAndSortsTheCostTable) {
    m_ds.TaxOpt = M("0.5");
    const QByteArray text = platform::encodeCp932(
        U("<TITLE>\r\n[Tax_opt_1]=0.9\r\n</TITLE>\r\n<ITEM>\r\n</ITEM>\r\n<DATA>\r\n</DATA>\r\n<PICKUP>\r\n</PICKUP>\r\n"
          "<CONFIG>\r\n</CONFIG>\r\n<DAIKA>\r\n複合単価:0000002;b;\r\n\r\n複合単価:0000001;a;\r\n複合単価:0000002;b;\r\n"
          "</DAIKA>\r\n</EOF>\r\n"));
    ASSERT_TRUE(open(file("tax.est2", text)));
    EXPECT_EQ(m_ds.TaxOpt, M("0.9"));
    EXPECT_EQ(m_ds.CostTable, QStringList({U("複合単価:0000001;a;"), U("複合単価:0000002;b;")}));
}

}  // namespace
