// Large est2 files through the work files: the import writes the rows out sheet by sheet as it reads them (in
// pieces when a sheet's rows are many), so these pin what that must not change: the bytes that come back, the
// order of a sheet's rows, and a file that breaks late leaving the folder as it was.
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateFileCheck.h"
#include "estimate/data/WorkFiles.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// An estimate of `sheets` detail sheets, the rows of `bigSheet` many enough that its work file takes several
// pieces (4,000 rows of 312 bytes: 1.2 MB), as are the take-off rows of sheet 2 (3,000 of 440 bytes) and the
// settings of sheet 3 (70,000 lines, over a million characters).
Est2Estimate largeEstimate(int sheets, int bigSheet) {
    Est2Estimate e;
    e.head.ATESAKI_1 = U("株式会社テスト設備");
    e.head.WHERE = U("本社ビル空調設備更新工事");
    e.head.GENGOU = U("令和");
    e.head.CUTLEVEL = Money::fromParts(0, 5000);
    e.taxOption = Money();
    for (int s = 1; s <= sheets; ++s) {
        TBreakdownRecord b;
        b.Kind = 10;
        b.Name = U("系統%1 ダクト工事").arg(s);
        b.PresentTotal = Money::fromInt(1000 + s);
        b.QuantityPrecision = Money::fromInt(100);
        e.breakdown.append(b);
        const int rows = s == bigSheet ? 4000 : 50;
        for (int i = 0; i < rows; ++i) {
            TItemRecord r;
            r.SheetNo = s;
            r.Name = U("スパイラルダクト;φ%1 亜鉛鉄板").arg(100 + i);
            r.Unit = QStringLiteral("m");
            r.RowType = i % 3 == 0 ? 20 : 10;
            r.NetQuantity = r.PresentQuantity = Money::fromParts(12, 2500);
            r.NetPrice = Money::fromInt(1800 + i);
            r.PresentAmount = Money::fromInt(30000 + i);
            r.Note = U("天井内");
            r.PriceCode = QStringLiteral("D-%1").arg(i);
            e.sheets[s].append(r);
        }
        for (int i = 0; i < (s == 2 ? 3000 : 5); ++i) {
            TPickupRecord p;
            p.SheetNo = s;
            p.Layout = 3;
            p.Name = U("角ダクト;%1x300").arg(200 + i);
            p.RowType = 110;
            p.NetQuantity = Money::fromParts(12, 5000);
            e.takeoffs[s].append(p);
        }
        QStringList& settings = e.sortSettings[s];
        for (int i = 0; i < (s == 3 ? 70000 : 2); ++i) settings.append(U("[HN%1]=配管工事費").arg(i));
    }
    e.costTable = {U("複合単価:0000001;D-1;角ダクト;500x300;")};
    return e;
}

class Est2LargeFileTest : public testsupport::TempAppDataTest {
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
    static QStringList folder() {
        return QDir(WorkTempFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Every file of the temp folder with its bytes.
    static std::map<QString, QByteArray> contents() {
        std::map<QString, QByteArray> all;
        for (const QString& name : folder()) all[name] = platform::readAllBytes(WorkTempFolder() + QLatin1Char('/') + name);
        return all;
    }
    EstimateDataSet m_ds;
};

TEST_F(Est2LargeFileTest, ALargeFileComesBackByteForByte) {
    const QByteArray text = Est2Writer().toBytes(largeEstimate(40, 7));
    ASSERT_GT(text.size(), 2'000'000);
    const QString in = file("large.est2", text);
    EXPECT_TRUE(CheckEstimateFile(in).ok());
    QString error;
    ASSERT_TRUE(ImportEst2(m_ds, in, &error)) << error.toStdString();
    EXPECT_EQ(folder().size(), 1u + 3 * 40);  // HEAD.WRK and three files a sheet, nothing left beside them
    EXPECT_EQ(QFileInfo(ItemWorkPath(7)).size(), 4000 * TItemRecord::RecordSize);
    EXPECT_EQ(QFileInfo(PickupWorkPath(2)).size(), 3000 * TPickupRecord::RecordSize);
    EXPECT_EQ(platform::readLines(DataSortWorkPath(3)).size(), 70000);
    LoadHeadWork(m_ds);
    m_ds.SheetTitleSwitch = false;
    const QString out = m_appData.path() + QStringLiteral("/out.est2");
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false, Est2Target::EstimateFile, &error)) << error.toStdString();
    EXPECT_TRUE(platform::readAllBytes(out) == text);
}

TEST_F(Est2LargeFileTest, WrittenToADeviceInPiecesTheBytesAreThoseOfTheWholeText) {
    const Est2Estimate e = largeEstimate(12, 4);
    const QByteArray whole = Est2Writer().toBytes(e);
    ASSERT_GT(whole.size(), 2'200'000);  // more than one piece of a million characters
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    Est2Writer writer;
    ASSERT_TRUE(writer.write(e, &buffer));
    EXPECT_TRUE(buffer.data() == whole);
}

TEST_F(Est2LargeFileTest, ASheetNamedAgainAfterAnotherContinuesItsRows) {
    QString text = U("<TITLE>\r\n</TITLE>\r\n<ITEM>\r\n10;一;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n"
                     "10;二;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n</ITEM>\r\n<DATA>\r\n");
    // Enough rows between the returns to sheet 1 that its file is written in several pieces.
    int expected = 0;
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 2000; ++i, ++expected)
            text += U("1;行%1;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n").arg(expected);
        text += U("2;二の行%1;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n").arg(run);
    }
    text += U("</DATA>\r\n<PICKUP>\r\n</PICKUP>\r\n<CONFIG>\r\n1;[a]=1\r\n2;[b]=2\r\n1;[c]=3\r\n</CONFIG>\r\n"
              "<DAIKA>\r\n</DAIKA>\r\n</EOF>\r\n");
    ASSERT_TRUE(ImportEst2(m_ds, file("again.est2", platform::encodeCp932(text))));
    const std::vector<TItemRecord> one = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    ASSERT_EQ(one.size(), size_t(expected));
    for (int i = 0; i < expected; i += 997) EXPECT_EQ(one[size_t(i)].Name, U("行%1;").arg(i));
    const std::vector<TItemRecord> two = ReadRecordFile<TItemRecord>(ItemWorkPath(2));
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[2].Name, U("二の行2;"));
    EXPECT_EQ(platform::readLines(DataSortWorkPath(1)), QStringList({U("[a]=1"), U("[c]=3")}));
}

TEST_F(Est2LargeFileTest, AFileThatBreaksLateLeavesTheFolderAsItWas) {
    // The work files of an estimate already there (a caller that did not empty the folder first).
    const QByteArray before = Est2Writer().toBytes(largeEstimate(3, 1));
    ASSERT_TRUE(ImportEst2(m_ds, file("before.est2", before)));
    const auto kept = contents();

    // Megabytes of rows read and written out before a settings line names no sheet near the end.
    QByteArray broken = Est2Writer().toBytes(largeEstimate(40, 7));
    const qsizetype config = broken.indexOf("<CONFIG>\r\n");
    ASSERT_GT(config, 0);
    broken.insert(config + 10, "X;[a]=1\r\n");
    const QString path = file("broken.est2", broken);
    m_ds.Head.WHERE = U("開く前の現場");
    QString error;
    EXPECT_FALSE(ImportEst2(m_ds, path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("'X'"))) << error.toStdString();
    EXPECT_TRUE(contents() == kept) << folder().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_ds.Head.WHERE, U("開く前の現場"));
    const EstimateFileCheck check = CheckEstimateFile(path);
    EXPECT_EQ(check.problem, EstimateFileCheck::Problem::BadContent);
    EXPECT_EQ(check.message, error);

    // Cut off in the middle of its rows: the opening check turns it away.
    const QString cut = file("cut.est2", broken.left(broken.size() / 2));
    EXPECT_EQ(CheckEstimateFile(cut).problem, EstimateFileCheck::Problem::CutOff);
}

TEST_F(Est2LargeFileTest, AWorkFileThatCannotBeReplacedUndoesTheWholeImport) {
    // Something that is no file stands where sheet 5's rows go: every file placed before it is removed again.
    ASSERT_TRUE(QDir().mkpath(ItemWorkPath(5)));
    QString error;
    EXPECT_FALSE(ImportEst2(m_ds, file("large.est2", Est2Writer().toBytes(largeEstimate(8, 2))), &error));
    EXPECT_TRUE(error.startsWith(ItemWorkPath(5) + QStringLiteral(": "))) << error.toStdString();
    EXPECT_EQ(folder(), QStringList({QStringLiteral("WITEM5.WRK")}));
}

}  // namespace
