#include "estimate/window/StartupFiles.h"

#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/SheetColWidths.h"
#include "support/FolderEvents.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include "common/DuctDatabase.h"
#include "common/SqliteAccess.h"
#include "common/XlsxWorkbook.h"
#include "platform/LineFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::TempAppDataTest;

class StartupFilesTest : public TempAppDataTest {
protected:
    QString folder(const char* sub) const {
        const QString p = m_appData.path() + QLatin1Char('/') + QString::fromLatin1(sub);
        QDir().mkpath(p);
        return p;
    }
    bool hasTable(const QString& db, const char* table) {
        return SqlSelectFirstRow(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?"),
                                 {QString::fromLatin1(table)}, 0) == QString::fromLatin1(table);
    }
    testsupport::ScriptedPrompt prompt;
};

TEST_F(StartupFilesTest, EachMainDatabaseIsCreatedOnItsOwn) {
    const DatabasePaths paths = BuildDatabasePaths(folder("db"));
    const QString emptyProgramFolder = folder("program");

    SettleMainDatabases(paths, emptyProgramFolder);
    EXPECT_TRUE(hasTable(paths.estimate, "estconf"));
    EXPECT_TRUE(hasTable(paths.address, "address"));

    // The estimate database stays; a lost address database is made again.
    ASSERT_TRUE(QFile::remove(paths.address));
    SettleMainDatabases(paths, emptyProgramFolder);
    EXPECT_TRUE(hasTable(paths.address, "address"));
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(StartupFilesTest, TemplatesAreCopiedWhenMissingAndNeverOverwritten) {
    const QString program = folder("program");
    const QString templates = folder("program/database");
    ASSERT_TRUE(CreateEstimateTables(templates + QStringLiteral("/estimateTv7.db3")));
    ASSERT_TRUE(SqlExec(templates + QStringLiteral("/estimateTv7.db3"),
                        QStringLiteral("UPDATE estconf SET header = 'TP' WHERE conf = 'ESTIMATE'")));
    const DatabasePaths paths = BuildDatabasePaths(folder("db"));
    SettleMainDatabases(paths, program);
    const auto header = [&] {
        return SqlSelectFirstRow(paths.estimate, QStringLiteral("SELECT header FROM estconf WHERE conf = ?"),
                                 {QStringLiteral("ESTIMATE")}, 0);
    };
    EXPECT_EQ(header(), U("TP"));
    ASSERT_TRUE(SqlExec(paths.estimate, QStringLiteral("UPDATE estconf SET header = 'MY' WHERE conf = 'ESTIMATE'")));
    SettleMainDatabases(paths, program);
    EXPECT_EQ(header(), U("MY"));
}

TEST_F(StartupFilesTest, DuctPricesAlsoReachTheFixedFolderWhenEstimatesLiveInANetworkFolder) {
    const QString program = folder("program");
    const QString templates = folder("program/database");
    for (const QString& name : {DuctDatabaseFileName(), OutletDatabaseFileName()}) {
        QFile f(templates + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("seed");
    }
    const DatabasePaths network = BuildDatabasePaths(folder("network"));
    Editions duct;
    duct.duct = true;
    SettleEditionDatabases(network, program, duct);
    EXPECT_TRUE(QFile::exists(network.kq));
    EXPECT_TRUE(QFile::exists(network.vhs));
    // quaddle, torvick, gantrel and the registration tools open these, whatever [Network_Dir] says.
    EXPECT_TRUE(QFile::exists(DuctDatabaseFilePath()));
    EXPECT_TRUE(QFile::exists(OutletDatabaseFilePath()));
}

TEST_F(StartupFilesTest, EditionsAndTitles) {
    const QString program = folder("program");
    EXPECT_EQ(EditionTitle(DetectEditions(program)), U("積算・見積ソフト「トヴァネル」"));
    platform::writeLines(program + QStringLiteral("/pollex"), {});
    Editions e = DetectEditions(program);
    EXPECT_TRUE(e.piping);
    EXPECT_FALSE(e.duct);
    EXPECT_EQ(EditionTitle(e), U("トヴァネル・配管工事版"));
    platform::writeLines(program + QStringLiteral("/quaddle"), {});
    e = DetectEditions(program);
    EXPECT_TRUE(e.piping && e.duct);
    EXPECT_EQ(EditionTitle(e), U("トヴァネル・ダクト工事版"));
}

TEST(UtilityTextsTest, MemoryIsReportedIn64Bits) {
    const qint64 total = qint64(64) * 1024 * 1024 * 1024;   // 64 GiB: beyond any 32-bit field
    EXPECT_EQ(MemoryReportText(total / 2, total),
              U("現在のメモリーは\r\nFree 34359738368 / Total 68719476736 Bytes"));
    EXPECT_EQ(ScreenResolutionText(1920, 1080), U("現在の画面解像度は\r\n1920×1080"));
    qint64 freeBytes = -1, totalBytes = -1;
    PhysicalMemory(freeBytes, totalBytes);
    EXPECT_GT(totalBytes, 0);
    EXPECT_GE(freeBytes, 0);
    EXPECT_LE(freeBytes, totalBytes);
}

TEST(SheetColWidthsTest, FileLinesDefaultsAndBadValues) {
    const QStringList lines = WidthFileLines({30, 100, 40}, 210, 220);
    EXPECT_EQ(lines, (QStringList{U("[Version]=2.00"), U("[StrColGrid1_Colwidths[0]]=30"),
                                  U("[StrColGrid1_Colwidths[1]]=100"), U("[StrColGrid1_Colwidths[2]]=40"),
                                  U("[Splitter2]=210"), U("[Splitter3]=220")}));

    ColumnWidthValues v;
    v.widths = QList<int>(9, 7);
    ApplyWidthFileLines(v,
                        {U("[StrColGrid1_Colwidths[1]]=abc"), U("[StrColGrid1_Colwidths[2]]=60"),
                         U("[StrColGrid1_Colwidths[2]]=61"), U("[StrColGrid1_Colwidths[9]]=99"),
                         U("[Splitter2]=300"), U("[Other]=1")},
                        8, true);
    EXPECT_EQ(v.widths, (QList<int>{7, 50, 61, 7, 7, 7, 7, 7, 7}));   // column 9 is not a nine-column key
    EXPECT_EQ(v.splitter2, 300);
    EXPECT_FALSE(v.splitter3.has_value());

    EXPECT_EQ(DefaultSheetWidths(1000, true), (QList<int>{30, 200, 200, 50, 30, 40, 80, 100, 100, 150}));
    EXPECT_EQ(DefaultSheetWidths(999, false), (QList<int>{30, 399, 49, 29, 39, 79, 99, 99, 149}));
    EXPECT_EQ(DefaultBreakdownWidths(1000), (QList<int>{30, 30, 300, 100, 100, 100, 100, 270}));
}

}  // namespace

namespace {

TEST_F(StartupFilesTest, InstallFolderIsShownAsSpelledOnDisk) {
    const QString program = folder("Tovanel/Bin");
    QDir().mkpath(program + QStringLiteral("/sub"));
    // Typed in another case, with "\" and ".." in it: the long form names each folder as it is on disk.
    const QString typed = m_appData.path() + QStringLiteral("/tovanel\\bin/sub/..");
    EXPECT_EQ(InstallFolderText(typed), U("現在のインストールフォルダー\r\n") + program);
}

TEST_F(StartupFilesTest, DataFoldersThatCannotBeCreatedAreReturned) {
    const QString data = folder("data");
    EXPECT_EQ(SettleDataFolders(data, Editions{}), QStringList{});
    for (const char* sub : {"temp", "backup", "printdata", "conf", "estimate_data"})
        EXPECT_TRUE(QFileInfo(data + QLatin1Char('/') + QString::fromLatin1(sub)).isDir()) << sub;
    EXPECT_EQ(SettleDataFolders(data, Editions{}), QStringList{});   // settled already: nothing to say

    // A file where a folder belongs; and a data folder under a file, so that nothing can be made.
    const QString other = folder("other");
    QFile backup(other + QStringLiteral("/backup"));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.close();
    EXPECT_EQ(SettleDataFolders(other, Editions{}), QStringList{other + QStringLiteral("/backup")});
    const QString blocked = other + QStringLiteral("/backup/data");
    const QStringList all = SettleDataFolders(blocked, Editions{});
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all.first(), blocked);
    EXPECT_EQ(all.last(), blocked + QStringLiteral("/estimate_data"));
}

// What a killed writer leaves beside the file it was replacing goes at the next start: a passing name of the
// suite's writers whose process has ended, or that carries this program's own process id but was left by an
// earlier run (inside a container every start may get the same id). Everything else stays, whatever a user named
// it: copies that look like a writer's leftover of another library, files of a process that runs, this run's own
// passing files, and anything outside the data folder's own folders.
TEST_F(StartupFilesTest, TemporaryFilesLeftByKilledWritersAreRemoved) {
    const QString data = folder("data");
    ASSERT_EQ(SettleDataFolders(data, Editions{}), QStringList{});
    // A process that has ended: its id is taken by nobody in the moment this test runs.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const QString dead = QString::number(ended);
    const QString own = QString::number(::getpid());
    // This run's passing names, and the token of another run.
    const QString thisRun = QFile::decodeName(platform::temporaryNameFor("x")).section(QLatin1Char('-'), 2, 2);
    ASSERT_EQ(thisRun.size(), 8);
    QString otherRun = thisRun;
    otherRun[0] = otherRun[0] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    const qint64 hour = 3600;

    struct Case {
        QString file;
        qint64 ageSeconds;
        bool stays;
    };
    const Case cases[] = {
        // Left by a run that was killed, in every folder the start looks into.
        {QStringLiteral("temp/WITEM1.WRK.tmp-%1-%2-860").arg(dead, thisRun), 10, false},
        {QStringLiteral("temp/clip/WITEM2.WRK.tmp-%1-%2-0").arg(dead, otherRun), 10, false},
        {QStringLiteral("temp/estimate_list_20261218_101010.xlsx.tmp-%1-%2-4").arg(dead, otherRun), 10, false},
        {QStringLiteral("backup/backup.est2.tmp-%1-%2-3").arg(dead, otherRun), 10, false},
        {QStringLiteral("conf/Estimate.conf.tmp-%1-%2-12").arg(dead, otherRun), 10, false},
        {QStringLiteral("printdata/print_Data.dat.tmp-%1-%2-7").arg(dead, otherRun), 10, false},
        {QStringLiteral("wz_data/DataSort_wz.conf.tmp-%1-%2-1").arg(dead, otherRun), 10, false},
        {QStringLiteral("kq_data/keito.dat.tmp-%1-%2-2").arg(dead, otherRun), 10, false},
        // An earlier build's passing names (no token).
        {QStringLiteral("temp/1WITEM1.UND.tmp-%1-3").arg(dead), 10, false},
        // An earlier run that had this program's process id.
        {QStringLiteral("temp/2HEAD.UND.tmp-%1-6").arg(own), 2 * hour, false},
        {QStringLiteral("temp/HEAD.WRK.tmp-%1-%2-5").arg(own, otherRun), 2 * hour, false},
        {QStringLiteral("backup/backup.est2.tmp-%1-%2-0").arg(own, otherRun), 2 * hour, false},
        // Files of processes that run: this run's own, one of this id written since this run began (another
        // program of the same id elsewhere), and process 1's, which always runs (also where this test may not
        // signal it).
        {QStringLiteral("temp/HEAD.WRK.tmp-%1-%2-5").arg(own, thisRun), 2 * hour, true},
        {QStringLiteral("temp/WITEM3.WRK.tmp-%1-%2-9").arg(own, otherRun), -5, true},
        {QStringLiteral("temp/HEAD.WRK.tmp-1-5"), 2 * hour, true},
        {QStringLiteral("backup/backup.est2.tmp-1-%1-5").arg(otherRun), 2 * hour, true},
        // A user's own files, old enough for any writer to have finished.
        {QStringLiteral("backup/backup.est2.backup"), 2 * hour, true},
        {QStringLiteral("backup/backup.est2.Backup"), 2 * hour, true},
        {QStringLiteral("backup/backup.est2.xYzAbC"), 2 * hour, true},
        {QStringLiteral("backup/backup.est2.QhZtWa"), 2 * hour, true},
        {QStringLiteral("backup/mywork.est2.Backup"), 2 * hour, true},
        {QStringLiteral("backup/backup.est2.tmp"), 2 * hour, true},
        {QStringLiteral("printdata/quote.dat.backup"), 2 * hour, true},
        {QStringLiteral("printdata/print_Data.dat.XyZwVu"), 2 * hour, true},
        {QStringLiteral("temp/notes.txt.backup"), 2 * hour, true},
        {QStringLiteral("temp/WITEM1.WRK.Backup"), 2 * hour, true},
        {QStringLiteral("temp/WITEM1.WRK.tmp-%1").arg(dead), 2 * hour, true},
        {QStringLiteral("temp/WITEM1.WRK.tmp-draft-%1").arg(dead), 2 * hour, true},
        {QStringLiteral("temp/estimate_list_20261218_101010.xlsx.PqRsTu"), 2 * hour, true},
        {QStringLiteral("temp/copydata.tmp"), 2 * hour, true},
        {QStringLiteral("conf/Estimate.conf.Backup"), 2 * hour, true},
        {QStringLiteral("conf/Estimate.conf.aBcDeF"), 2 * hour, true},
        {QStringLiteral("conf/houteifukuri.conf.backup"), 2 * hour, true},
        {QStringLiteral("wz_data/DataSort_wz.conf.QhZtWa"), 2 * hour, true},
        {QStringLiteral("kq_data/keito.dat.BACKUP"), 2 * hour, true},
        // The suite's own files.
        {QStringLiteral("temp/WITEM1.WRK"), 2 * hour, true},
        {QStringLiteral("temp/KEPT_WITEM1.WRK.UND"), 2 * hour, true},
        {QStringLiteral("backup/backup.est2"), 2 * hour, true},
        {QStringLiteral("backup/backup.prev.est2"), 2 * hour, true},
        {QStringLiteral("backup/backup.pending"), 2 * hour, true},
        // Outside the folders the start looks into.
        {QStringLiteral("estimate_data/mine.est2.tmp-%1-%2-1").arg(dead, otherRun), 2 * hour, true},
        {QStringLiteral("mine.est2.tmp-%1-%2-1").arg(dead, otherRun), 2 * hour, true},
    };
    const QDateTime now = QDateTime::currentDateTime();
    for (const Case& c : cases) {
        const QString path = data + QLatin1Char('/') + c.file;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.file.toStdString();
        f.write(QByteArray(98304, 'x'));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-c.ageSeconds), QFileDevice::FileModificationTime));
    }

    const QStringList removed = RemoveLeftTemporaryFiles(data);
    QStringList expected;
    for (const Case& c : cases) {
        const QString path = data + QLatin1Char('/') + c.file;
        EXPECT_EQ(QFileInfo::exists(path), c.stays) << c.file.toStdString();
        if (!c.stays) expected << path;
    }
    QStringList sorted = removed;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(RemoveLeftTemporaryFiles(data), QStringList{});
}

// Every writer of files under the data folder makes its passing files under names the start's clean-up knows for
// the suite's own (of this run, so it keeps them while the run lasts), and nothing else beside the file it writes.
TEST_F(StartupFilesTest, EveryWriterPassesThroughNamesTheCleanUpKnows) {
    const QString data = folder("data");
    ASSERT_EQ(SettleDataFolders(data, Editions{}), QStringList{});
    const QString temp = data + QStringLiteral("/temp");
    const QString est2 = data + QStringLiteral("/estimate.est2");
    Est2Estimate estimate;
    estimate.head.WHERE = QString::fromUtf8("本社ビル");
    ASSERT_TRUE(Est2Writer().write(estimate, est2));
    struct Case {
        const char* what;
        QString target;   // the one name the writer leaves, in temp/
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"a setting", QStringLiteral("Estimate.conf"),
         [&] { return platform::writeLines(temp + QStringLiteral("/Estimate.conf"), {QStringLiteral("[A]=1")}); }},
        {"a work file", QStringLiteral("WITEM1.WRK"),
         [&] { return platform::replaceFileWithoutSync(temp + QStringLiteral("/WITEM1.WRK"), QByteArray(900, 'r')); }},
        {"a second name of a work file", QStringLiteral("1WITEM1.UND"),
         [&] {
             return platform::replaceFileWithLink(temp + QStringLiteral("/1WITEM1.UND"), est2);
         }},
        {"an estimate file", QStringLiteral("backup.est2"),
         [&] { return Est2Writer().write(estimate, temp + QStringLiteral("/backup.est2")); }},
        {"a copy", QStringLiteral("backup.prev.est2"),
         [&] { return CopyFileIfExists(est2, temp + QStringLiteral("/backup.prev.est2")); }},
        {"a workbook", QStringLiteral("list.xlsx"),
         [&] {
             XlsxWorkbook book;
             book.setText(book.addSheet(), 1, 1, QStringLiteral("見積"));
             return book.save(temp + QStringLiteral("/list.xlsx"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(temp).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(temp));
        // Written twice: the second replaces the file the first made.
        for (int round = 0; round < 2; ++round) {
            testsupport::FolderEvents events(temp);
            ASSERT_TRUE(events.watching());
            ASSERT_TRUE(c.write());
            ASSERT_TRUE(events.collect());
            for (const QString& name : events.names(IN_CREATE | IN_CLOSE_WRITE)) {
                // The spreadsheet library's scratch files, which it removes as it makes them, cannot be left.
                if (events.removedAsMade(name)) continue;
                const platform::TemporaryNameOwner owner = platform::temporaryNameOwner(name);
                EXPECT_TRUE(owner.suite && owner.thisRun) << name.toStdString();
            }
            EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                      QStringList{c.target});
        }
    }
}

}  // namespace
