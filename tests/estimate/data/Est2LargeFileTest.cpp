// Large est2 files through the work files: the import writes the rows out sheet by sheet as it reads them (in
// pieces when a sheet's rows are many), so these pin what that must not change: the bytes that come back, the
// order of a sheet's rows, and a file that breaks late leaving the folder as it was.
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateFileCheck.h"
#include "estimate/data/WorkFiles.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/FolderEvents.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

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

// A text of two sheets that names sheet 1 again after sheet 2, twice, and its settings the same way; sheet 1
// gets `expected` rows, enough between the returns that its file is written in several pieces.
QByteArray sheetNamedAgainText(int& expected) {
    QString text = U("<TITLE>\r\n</TITLE>\r\n<ITEM>\r\n10;一;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n"
                     "10;二;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n</ITEM>\r\n<DATA>\r\n");
    expected = 0;
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 2000; ++i, ++expected)
            text += U("1;行%1;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n").arg(expected);
        text += U("2;二の行%1;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n").arg(run);
    }
    text += U("</DATA>\r\n<PICKUP>\r\n</PICKUP>\r\n<CONFIG>\r\n1;[a]=1\r\n2;[b]=2\r\n1;[c]=3\r\n</CONFIG>\r\n"
              "<DAIKA>\r\n</DAIKA>\r\n</EOF>\r\n");
    return platform::encodeCp932(text);
}

TEST_F(Est2LargeFileTest, ASheetNamedAgainAfterAnotherContinuesItsRows) {
    int expected = 0;
    ASSERT_TRUE(ImportEst2(m_ds, file("again.est2", sheetNamedAgainText(expected))));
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

// The opening check finds its tags as whole lines, whatever stands around them: a lead byte without its second
// byte before a line end or before a tag, a lone CR or LF as line end, no line end after the last line.
TEST_F(Est2LargeFileTest, TheOpeningCheckFindsItsTagsAsWholeLines) {
    using P = EstimateFileCheck::Problem;
    const struct {
        QByteArray bytes;
        bool tagFound;
        bool closed;
    } cases[] = {
        {"<TITLE>\r\n</TITLE>\r\n</EOF>\r\n", true, true},
        {"<TITLE>\x81\r\n</EOF>\r\n", false, true},
        {"x\x81\n<TITLE>\r</EOF>", true, true},
        {"\x81<TITLE>\r\n</EOF>\r\n", false, true},
        {" <TITLE>\r\n</EOF>\r\n", false, true},
        {"<TITLE>\r\n</EOF> \r\n", true, false},
        {"<TITLE>\r\n</EOF>\x81\r\n", true, false},
        {"\x81\x40<DAIKA>\r\n</EOF>\n", false, true},
    };
    int k = 0;
    for (const auto& c : cases) {
        const EstimateFileCheck check = CheckEstimateFile(file(QStringLiteral("case%1.est2").arg(k++).toUtf8().constData(), c.bytes));
        if (!c.tagFound) EXPECT_EQ(check.problem, P::NotAnEstimate) << c.bytes.toStdString();
        else if (!c.closed) EXPECT_EQ(check.problem, P::CutOff) << c.bytes.toStdString();
        else EXPECT_TRUE(check.problem != P::NotAnEstimate && check.problem != P::CutOff) << c.bytes.toStdString();
    }
}

TEST_F(Est2LargeFileTest, AWorkFileThatCannotBeReplacedUndoesTheWholeImport) {
    // Something that is no file stands where sheet 5's rows go: every file placed before it is removed again.
    ASSERT_TRUE(QDir().mkpath(ItemWorkPath(5)));
    QString error;
    EXPECT_FALSE(ImportEst2(m_ds, file("large.est2", Est2Writer().toBytes(largeEstimate(8, 2))), &error));
    EXPECT_TRUE(error.startsWith(ItemWorkPath(5) + QStringLiteral(": "))) << error.toStdString();
    EXPECT_EQ(folder(), QStringList({QStringLiteral("WITEM5.WRK")}));
}

// Lowers the size past which this process cannot write to a file, for as long as it lives: writes past it fail
// (EFBIG) as they would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_signal(std::signal(SIGXFSZ, SIG_IGN)) {
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        if (m_set) ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_signal)(int);
    bool m_set = false;
};

TEST_F(Est2LargeFileTest, AFailureAfterFilesTookTheirNamesPutsBackTheEstimateThere) {
    // Another estimate's work files are in the folder (a caller that did not empty it first), so every new file is
    // written beside its name and takes it at the end. A failure once some have taken their names (a file that
    // cannot be replaced, or HEAD.WRK that cannot be written after all of them) must put back each file replaced
    // and take away each one that was not there: the old HEAD.WRK names those sheets still.
    Est2Estimate fewRows = largeEstimate(40, 0);
    for (int s = 1; s <= 40; ++s) {
        fewRows.sheets[s].resize(2);
        fewRows.takeoffs[s].resize(1);
        fewRows.sortSettings[s] = fewRows.sortSettings[s].mid(0, 2);
    }
    const struct {
        const char* name;
        Est2Estimate estimate;
        bool folderAtSheet5;  // something that is no file where sheet 5's rows go
        rlim_t sizeLimit;     // 0: none
        QString failing;
    } cases[] = {
        {"a work file that cannot be replaced", largeEstimate(8, 2), true, 0, ItemWorkPath(5)},
        // Each sheet's files are below the limit, HEAD.WRK (40 rows of the breakdown) well past it.
        {"HEAD.WRK that cannot be written", fewRows, false, 4096, HeadWorkPath()},
    };
    const QString before = file("before.est2", Est2Writer().toBytes(largeEstimate(3, 1)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(WorkTempFolder()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ASSERT_TRUE(ImportEst2(m_ds, before));
        if (c.folderAtSheet5) {
            ASSERT_TRUE(QDir().mkpath(ItemWorkPath(5)));
        }
        const auto kept = contents();
        ASSERT_EQ(kept.size(), 1u + 3 * 3 + (c.folderAtSheet5 ? 1 : 0));

        const QString in = file("new.est2", Est2Writer().toBytes(c.estimate));
        QString error;
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit) {
                ASSERT_TRUE(limit.emplace(c.sizeLimit).isSet());
            }
            EXPECT_FALSE(ImportEst2(m_ds, in, &error));
        }
        EXPECT_TRUE(error.startsWith(c.failing + QStringLiteral(": "))) << error.toStdString();
        EXPECT_TRUE(contents() == kept) << folder().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(Est2LargeFileTest, AFileThatBreaksLateIntoAnEmptiedFolderLeavesItEmpty) {
    // The callers empty the folder first: a file that breaks after megabytes of rows leaves it empty, every file
    // written for them taken away again.
    QByteArray broken = Est2Writer().toBytes(largeEstimate(40, 7));
    const qsizetype config = broken.indexOf("<CONFIG>\r\n");
    ASSERT_GT(config, 0);
    broken.insert(config + 10, "X;[a]=1\r\n");
    QString error;
    EXPECT_FALSE(ImportEst2(m_ds, file("broken.est2", broken), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("'X'"))) << error.toStdString();
    EXPECT_EQ(folder(), QStringList());
}

TEST_F(Est2LargeFileTest, AStaleFileTheEmptyingLeftIsReplacedWholeOrKept) {
    // A work file the emptying could not take away is not written into: the new one is written beside it and takes
    // its name at the end, so a broken file keeps it as it was and a good one replaces it whole.
    const QByteArray stale("rows of another estimate");
    ASSERT_TRUE(platform::writeFileAtomically(ItemWorkPath(2), stale));
    const QByteArray good = Est2Writer().toBytes(largeEstimate(4, 1));
    QByteArray broken = good;
    broken.insert(broken.indexOf("<CONFIG>\r\n") + 10, "X;[a]=1\r\n");
    EXPECT_FALSE(ImportEst2(m_ds, file("broken.est2", broken)));
    EXPECT_EQ(folder(), QStringList({QStringLiteral("WITEM2.WRK")}));
    EXPECT_EQ(platform::readAllBytes(ItemWorkPath(2)), stale);

    ASSERT_TRUE(ImportEst2(m_ds, file("good.est2", good)));
    EXPECT_EQ(folder().size(), 1u + 3 * 4);
    EXPECT_EQ(QFileInfo(ItemWorkPath(2)).size(), 50 * TItemRecord::RecordSize);
}

TEST_F(Est2LargeFileTest, AnImportKilledAtAnyMomentLeavesNoHeadOrTheWholeEstimate) {
    // What a whole import of this file leaves in the emptied folder.
    const QString in = file("large.est2", Est2Writer().toBytes(largeEstimate(40, 7)));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(ImportEst2(m_ds, in));
    const qint64 importNs = timer.nsecsElapsed();
    const auto whole = contents();
    ASSERT_EQ(whole.size(), 1u + 3 * 40);
    // HEAD.WRK is made after every other file is whole.
    const qint64 headChanged = platform::fileIdentity(HeadWorkPath()).changedNs;
    for (const auto& [name, bytes] : whole)
        EXPECT_LE(platform::fileIdentity(WorkTempFolder() + QLatin1Char('/') + name).changedNs, headChanged) << name.toStdString();

    // Killed (kill -9) at moments spread over the import and a little beyond: the folder holds either no HEAD.WRK
    // (nothing reads a sheet without it, and the next start sets the files aside) or every file, and each file
    // under its own name is whole.
    constexpr int kTrials = 8;
    int withoutHead = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        // The passing name of a file the last trial's kill caught before its rename is no work file: the
        // emptying leaves it, so it is taken away here.
        for (const QString& name : folder())
            if (name.contains(QStringLiteral(".tmp-"))) QFile::remove(WorkTempFolder() + QLatin1Char('/') + name);
        DeleteWorkFiles(m_ds);
        ASSERT_EQ(folder(), QStringList());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            EstimateDataSet ds;
            _exit(ImportEst2(ds, in) ? 0 : 1);
        }
        std::this_thread::sleep_for(std::chrono::nanoseconds(importNs * trial / (kTrials - 2)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        auto left = contents();
        // A kill between making a file beside its name and renaming it leaves that file under its passing name,
        // which nothing reads as a work file.
        std::erase_if(left, [](const auto& file) { return file.first.contains(QStringLiteral(".tmp-")); });
        for (const auto& [name, bytes] : left) {
            EXPECT_TRUE(whole.count(name)) << name.toStdString() << ": no file of this estimate";
            if (whole.count(name)) {
                EXPECT_TRUE(bytes == whole.at(name)) << name.toStdString() << ": not whole";
            }
        }
        if (left.count(QStringLiteral("HEAD.WRK"))) {
            EXPECT_TRUE(left == whole) << folder().join(QLatin1Char(' ')).toStdString();
        } else {
            ++withoutHead;
        }
    }
    // At least the kill at once lands before the head (the last kills may come after the end).
    EXPECT_GE(withoutHead, 1);
}

// What a kill at any moment of opening an estimate could leave, watched as the import goes: into the emptied
// folder (as the callers leave it), no file is made or written into under a work file's name, also where the text
// names a sheet again after the next. Each is written whole under a passing name the next start knows for the
// suite's own, and then renamed.
TEST_F(Est2LargeFileTest, AnImportWritesNoByteUnderAWorkFilesName) {
    int again = 0;
    const struct {
        const char* what;
        QByteArray text;
        size_t files;
    } cases[] = {
        {"40 sheets", Est2Writer().toBytes(largeEstimate(40, 7)), 1u + 3 * 40},
        {"a sheet named again", sheetNamedAgainText(again), 6u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteWorkFiles(m_ds);
        const QString in = file("large.est2", c.text);
        ASSERT_EQ(folder(), QStringList());
        testsupport::FolderEvents events(WorkTempFolder());
        ASSERT_TRUE(events.watching());
        ASSERT_TRUE(ImportEst2(m_ds, in));
        ASSERT_TRUE(events.collect());
        const auto whole = contents();
        ASSERT_EQ(whole.size(), c.files) << folder().join(QLatin1Char(' ')).toStdString();
        for (const QString& name : events.names(IN_CREATE | IN_CLOSE_WRITE))
            EXPECT_TRUE(platform::temporaryNameOwner(name).suite) << name.toStdString();
        const QStringList renamed = events.names(IN_MOVED_TO);
        for (const auto& [name, bytes] : whole) EXPECT_TRUE(renamed.contains(name)) << name.toStdString();
    }
}

TEST_F(Est2LargeFileTest, AnExportReadAheadGivesTheBytesOfTheEstimateReadFromTheFiles) {
    // Many more sheets than the export reads ahead, some without take-off rows or settings, a row whose kind has
    // no sheet, and a file named in another letter case: the export gives the text of the same estimate collected
    // from the work files and written from memory.
    Est2Estimate e = largeEstimate(60, 3);
    for (int s = 5; s <= 60; s += 7) {
        e.takeoffs.erase(s);
        e.sortSettings.erase(s);
    }
    ASSERT_TRUE(ImportEst2(m_ds, file("many.est2", Est2Writer().toBytes(e))));
    const QDir temp(WorkTempFolder());
    ASSERT_TRUE(QFile::rename(temp.filePath(U("WITEM30.WRK")), temp.filePath(U("witem30.wrk"))));
    LoadHeadWork(m_ds);
    m_ds.Breakdown[21].Kind = 20;  // its rows stay in WITEM21.WRK, but the kind has no sheet
    for (const Est2Target target : {Est2Target::PrintData, Est2Target::EstimateFile}) {
        for (const bool single : {false, true}) {
            SCOPED_TRACE(single ? "one sheet" : "whole estimate");
            SCOPED_TRACE(target == Est2Target::PrintData ? "print data" : "estimate file");
            const QString out = m_appData.path() + QStringLiteral("/out.est2");
            ASSERT_TRUE(ExportEst2(m_ds, out, 30, single, target));
            Est2WriteOptions o;
            o.target = target;
            o.singleSheet = single;
            o.sheet = 30;
            o.sheetTitle = m_ds.SheetTitleSwitch;
            const QByteArray expected = Est2Writer(o).toBytes(CollectEst2Estimate(m_ds));
            EXPECT_TRUE(platform::readAllBytes(out) == expected);
            EXPECT_GT(expected.size(), single ? 100'000 : 1'000'000);
        }
    }
}

TEST_F(Est2LargeFileTest, AnExportTakesTheStringsOfTheWorkFilesAsTheirDecodingReadsThem) {
    // The export builds its lines from the records' CP932 bytes; strings whose bytes are not what decoding and
    // encoding give back (a cut pair, a lead byte before ";", an unmapped pair, a second form of a character, a line
    // break, a length past the capacity) must come out as the records decoded and written from memory.
    const QByteArray strings[] = {"ab;c\x83", "\x83;x", "\x85\x40;\xB1\xB2", "\xEE\xF9;\xFA\x54\x81\xCA",
                                  "x\r\ny;z\n", platform::encodeCp932(U("角ダクト;φ150 ①～－")), "", ";", "a;b;c"};
    Est2Estimate e = largeEstimate(3, 0);
    for (int s = 1; s <= 3; ++s) e.breakdown[s - 1].QuantityPrecision = Money::fromInt(s == 1 ? 1 : s == 2 ? 10 : 1000);
    e.sheets[2].first().RowType = 100;  // a title row of its own: no second one is written
    e.sheets[2][1].RowType = 97;        // welfare: its formula is the specification
    e.sheets[2][1].Name = U("法定福利費 ;労務費*0.15;");
    e.sheets[2][2].RowType = 99;        // total: the sheet's totals
    ASSERT_TRUE(ImportEst2(m_ds, file("odd.est2", Est2Writer().toBytes(e))));
    auto put = [](QByteArray& record, int offset, int capacity, const QByteArray& b) {
        record[offset] = char(b.size() > capacity ? 0xFF : b.size());  // a length past the capacity reads as it
        record.replace(offset + 1, qMin<int>(b.size(), capacity), b.left(capacity));
    };
    QByteArray items = platform::readAllBytes(ItemWorkPath(1)), pickups = platform::readAllBytes(PickupWorkPath(1));
    int k = 0;
    for (const QByteArray& text : strings) {
        for (const int offset : {4, 128, 232, 245, 286}) {
            QByteArray r = items.mid(k % 50 * TItemRecord::RecordSize, TItemRecord::RecordSize);
            const int capacity = offset == 4 ? 100 : offset == 128 ? 4 : offset == 232 ? 12 : offset == 245 ? 40 : 20;
            put(r, offset, capacity, text);
            items.replace(k % 50 * TItemRecord::RecordSize, TItemRecord::RecordSize, r);
            ++k;
        }
        for (const int offset : {12, 136, 200, 288, 416}) {
            const int at = k % 5 * TPickupRecord::RecordSize;
            QByteArray r = pickups.mid(at, TPickupRecord::RecordSize);
            const int capacity = offset == 12 ? 100 : offset == 136 ? 4 : offset == 200 ? 40 : offset == 288 ? 12 : 20;
            put(r, offset, capacity, text);
            pickups.replace(at, TPickupRecord::RecordSize, r);
            ++k;
        }
    }
    ASSERT_TRUE(platform::replaceFileWithoutSync(ItemWorkPath(1), items + "short tail"));
    ASSERT_TRUE(platform::replaceFileWithoutSync(PickupWorkPath(1), pickups));
    // Decimal quantities not yet cut to their sheet's precision: negative ones, and ones that cut to zero, among
    // them.
    const qint64 quantities[] = {-123456, -1, -99, 0, 5, 999999999, 120050, -100000};
    for (int s = 1; s <= 3; ++s) {
        QByteArray sheet = platform::readAllBytes(ItemWorkPath(s));
        for (int i = 0; i < 18; ++i) {
            char* r = sheet.data() + (20 + i) * TItemRecord::RecordSize;
            qToLittleEndian<qint32>(20 + i % 9, r + 136);
            qToLittleEndian<qint64>(quantities[i % 8], r + 144);
            qToLittleEndian<qint64>(-quantities[(i + 3) % 8], r + 152);
        }
        ASSERT_TRUE(platform::replaceFileWithoutSync(ItemWorkPath(s), sheet));
    }
    LoadHeadWork(m_ds);
    for (const Est2Target target : {Est2Target::EstimateFile, Est2Target::PrintData}) {
        for (const bool title : {false, true}) {
            m_ds.SheetTitleSwitch = title;
            const QString out = m_appData.path() + QStringLiteral("/out.est2");
            ASSERT_TRUE(ExportEst2(m_ds, out, 0, false, target));
            Est2WriteOptions o;
            o.target = target;
            o.sheetTitle = title;
            EXPECT_TRUE(platform::readAllBytes(out) == Est2Writer(o).toBytes(CollectEst2Estimate(m_ds)))
                << "title " << title;
        }
    }
}

}  // namespace
