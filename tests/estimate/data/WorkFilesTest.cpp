/*
 * Builds small work folders on disk, calls the loading, resetting, opening, copying and deleting
 * functions, and compares the files and the EstimateDataSet left behind byte by byte or record by
 * record. The record lists keep a sentinel or unused entry at index 0, so sizes are one more than
 * the number of rows and the writers normally start at index 1. Several tests run while writes are
 * held: HoldWorkFileWrites(true) keeps them in memory, HoldWorkFileWrites(false) leaves them
 * waiting, and WriteHeldWorkFiles puts them on disk. That state outlives a single call, so these
 * tests end the hold and write the files out before the next round begins.
 */
#include "estimate/data/WorkFiles.h"

#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shared ground for the tests of this file: a work folder that exists before the test body runs,
// and helpers that reach it directly on disk.
class WorkFilesTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        m_temp = WorkTempFolder();
        ASSERT_TRUE(QDir().mkpath(m_temp));
    }
    QString temp(const char* name) const { return m_temp + QLatin1Char('/') + QString::fromUtf8(name); }
    // Writes straight to disk, past the holding of work files, so a test can plant any name in any
    // letter case. A failed assertion here ends only this helper, not the test that called it.
    void put(const char* name, const QByteArray& bytes) const {
        ASSERT_TRUE(platform::writeFileAtomically(temp(name), bytes));
    }
    // Folders are listed along with files, so a leftover of either kind shows. Sorting by
    // QDir::Name puts capitals before small letters, which is why the expected lists have
    // WItem2.bup ahead of dbsavefile.est2.
    QStringList tempEntries() const {
        return QDir(m_temp).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The precision of 100 is deliberately unlike the 1000 of unusualSettings(), so a test can
    // tell a setting taken from a row from one that stayed in force.
    static TBreakdownRecord row(const char* name, qint64 present, qint64 net) {
        TBreakdownRecord r;
        r.Kind = 10;
        r.Name = U(name);
        r.PresentTotal = Money::fromInt(present);
        r.NetTotal = Money::fromInt(net);
        r.QuantityPrecision = Money::fromInt(100);
        return r;
    }
    QString m_temp;
};

// Settings that a test puts in force before a call. A row created by the call must carry exactly
// these, which shows that it was filled from the data set and not from fixed defaults.
SheetCalcSettings unusualSettings() {
    SheetCalcSettings s;
    s.AmountCut = Money::fromParts(0, 9000);
    s.ExpenseCut = Money();
    s.QuantityPrecision = Money::fromInt(1000);
    s.TotalDigitMode = Money::fromInt(10);
    s.LabourCut = Money::fromParts(0, 9000);
    s.TotalCut = Money::fromParts(0, 5000);
    return s;
}

// The layout is fixed: 992 bytes of head, a 4-byte little-endian count, then 248 bytes a row. With
// n = 3 that is 992 + 4 + 744 = 1740 bytes, and row 3 starts at 996 + 2 * 248 = 1492.
TEST_F(WorkFilesTest, HeadFileIsHeadCountThenRowsAndLoadsBack) {
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        THeadRecord head;
        head.ATESAKI_1 = U("㈱テスト①～");
        head.Opt1Int = n == 3 ? 1 : 0;
        // The record at index 0 is a placeholder. It is neither counted nor written, so the file's
        // count is n although the list has n + 1 entries.
        std::vector<TBreakdownRecord> list{TBreakdownRecord()};
        for (int i = 1; i <= n; ++i) list.push_back(row("工事", 100 * i, -50 * i));
        ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), head, list));

        const QByteArray bytes = platform::readAllBytes(HeadWorkPath());
        ASSERT_EQ(bytes.size(), 992 + 4 + 248 * n);
        EXPECT_EQ(bytes.first(992), RecordCodec::encode(head));
        EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 992), n);
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(bytes.mid(996 + 248 * (i - 1), 248), RecordCodec::encode(list[i]));

        // The data set starts with seven sheets, more than any file here holds, so the load has to
        // shrink the list and not merely overwrite its first rows.
        EstimateDataSet ds;
        ds.ItemMax = 7;
        ds.Breakdown.resize(8);
        ds.CalcSettings = unusualSettings();
        LoadHeadWork(ds);
        EXPECT_TRUE(ds.Head == head);
        EXPECT_EQ(ds.NameColumnSwitch, n == 3);
        // An estimate keeps at least one sheet row: a count of 0 still gives ItemMax 1 and a
        // Breakdown of two entries, the placeholder included.
        const int rows = n == 0 ? 1 : n;
        EXPECT_EQ(ds.ItemMax, rows);
        ASSERT_EQ(ds.Breakdown.size(), static_cast<size_t>(rows + 1));
        if (n == 0) {
            // No row read: one sheet row with the settings in force.
            EXPECT_EQ(ds.Breakdown[1].Kind, 10);
            EXPECT_TRUE(SheetCalcSettingsOf(ds.Breakdown[1]) == unusualSettings());
        }
        for (int i = 1; i <= n; ++i) EXPECT_TRUE(ds.Breakdown[i] == list[i]);
    }
}

// What is read is the smaller of the count and the number of complete rows, and a result of no
// rows becomes one default row. The head is taken as soon as its 992 bytes are there, even if
// nothing usable follows.
TEST_F(WorkFilesTest, DamagedHeadFilesLoadWhatCanBeRead) {
    THeadRecord head;
    head.NUMBER = QStringLiteral("QZ0000001");
    const QByteArray headBytes = RecordCodec::encode(head);
    // Builds a file whose stated count and real number of rows can disagree, which is what most of
    // the cases below need.
    auto withCount = [&](qint32 count, int rows) {
        char c[4];
        qToLittleEndian<qint32>(count, c);
        QByteArray b = headBytes + QByteArray(c, 4);
        for (int i = 0; i < rows; ++i) b += RecordCodec::encode(row("r", i + 1, 0));
        return b;
    };
    struct Case {
        const char* name;
        QByteArray file;  // empty = no file
        int rows;
        bool headRead;
    };
    // In the last case two rows lose 10 bytes: 992 + 4 + 496 - 10 = 1482 bytes, so 486 bytes
    // follow the count. That is one full row of 248 and a remainder, and the remainder is dropped
    // although the count says 2.
    const Case cases[] = {
        {"missing", QByteArray(), 1, false},
        {"shorter than a head", headBytes.first(500), 1, false},
        {"head without count", headBytes, 1, true},
        {"count beyond the rows", withCount(5, 2), 2, true},
        {"count below the rows", withCount(1, 3), 1, true},
        {"negative count", withCount(-4, 2), 1, true},
        {"half a row", withCount(2, 2).chopped(10), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file of the case before; otherwise an entry with no bytes
        // would load that older file instead of finding none.
        QFile::remove(HeadWorkPath(QStringLiteral("UND")));
        if (!c.file.isEmpty()) put("HEAD.UND", c.file);
        EstimateDataSet ds;
        // A marker that must survive when the file is too short for a head: the load then leaves
        // the head in memory as it was instead of clearing it.
        ds.Head.NUMBER = QStringLiteral("before");
        LoadHeadWork(ds, QStringLiteral("UND"));
        EXPECT_EQ(ds.Head.NUMBER, c.headRead ? QStringLiteral("QZ0000001") : QStringLiteral("before"));
        EXPECT_EQ(ds.ItemMax, c.rows);
        EXPECT_EQ(ds.Breakdown.size(), static_cast<size_t>(c.rows + 1));
        EXPECT_EQ(ds.Breakdown[1].Kind, 10);
        // Default rows never carry the 0.5 that is no precision.
        for (const auto& r : ds.Breakdown) EXPECT_NE(r.QuantityPrecision, Money::fromParts(0, 5000));
    }
}

// Twelve files go in and seven come out. Work files change their ending (.WRK to .brk, .PUP to
// .bup, HEAD.WRK to HEAD.bak) but keep the letter case of their base name. The .UND files and the
// earlier backups are removed, while the .PUND file and the est2 snapshot stay.
TEST_F(WorkFilesTest, ResetMovesThePreviousEstimateAsideWhateverTheCase) {
    put("HEAD.WRK", QByteArray("old head"));
    put("witem1.wrk", QByteArray("rows 1"));
    put("WItem2.Pup", QByteArray("pickup 2"));
    put("DataSort1.Wrk", QByteArray("sort 1"));
    put("HEAD_TITLE.WRK", QByteArray("title"));
    put("3WITEM1.UND", QByteArray("undo"));
    put("head.und", QByteArray("undo head"));
    put("Head.Bak", QByteArray("older head"));
    put("WITEM9.BRK", QByteArray("older rows"));
    put("witem9.bup", QByteArray("older pickup"));
    put("0WITEM1.PUND", QByteArray("take-off undo"));
    put("dbsavefile.est2", QByteArray("snapshot"));

    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    // The fields are given values a fresh estimate would not have, so each check after the reset
    // proves that the value was cleared or, for the sheet number and the settings, carried over.
    ds.CurrentSheet = 4;
    ds.CalcSettings = unusualSettings();
    ds.EstimatePresentTotal = Money::fromInt(9);
    ds.EstimateNetTotal = Money::fromInt(8);
    ds.SheetPresentTotal = Money::fromInt(7);
    ds.SheetNetTotal = Money::fromInt(6);
    ds.Head.ATESAKI_1 = QStringLiteral("old");
    ds.Items.resize(5);
    const QStringList stuck = ResetWorkArea(ds, 1, QDate(2024, 3, 15));

    EXPECT_TRUE(stuck.isEmpty());
    EXPECT_TRUE(prompt.shown().empty());
    const QStringList expected = {QStringLiteral("0WITEM1.PUND"),   QStringLiteral("DataSort1.brk"),
                                  QStringLiteral("HEAD.bak"),       QStringLiteral("HEAD_TITLE.brk"),
                                  QStringLiteral("WItem2.bup"),     QStringLiteral("dbsavefile.est2"),
                                  QStringLiteral("witem1.brk")};
    EXPECT_EQ(tempEntries(), expected);
    EXPECT_EQ(platform::readAllBytes(temp("HEAD.bak")), QByteArray("old head"));
    EXPECT_EQ(platform::readAllBytes(temp("witem1.brk")), QByteArray("rows 1"));

    EXPECT_EQ(ds.EstimatePresentTotal, Money());
    EXPECT_EQ(ds.EstimateNetTotal, Money());
    EXPECT_EQ(ds.SheetPresentTotal, Money());
    EXPECT_EQ(ds.SheetNetTotal, Money());
    ASSERT_EQ(ds.Items.size(), 1u);
    // The list shrinks from five entries to the sentinel alone, and the sentinel is made for the
    // sheet that was current, 4, which the reset keeps.
    EXPECT_TRUE(ds.Items[0] == ItemSentinel(4));
    EXPECT_EQ(ds.Pickups.size(), 1u);
    EXPECT_EQ(ds.WorkPickups.size(), 1u);
    EXPECT_EQ(ds.ItemMax, 1);
    ASSERT_EQ(ds.Breakdown.size(), 2u);
    // The single new row is built from the settings in force, so a reset must not put those back
    // to defaults before making the row.
    EXPECT_TRUE(ds.Breakdown[1] == NewSheetBreakdownRecord(unusualSettings()));
    // The head is compared as a whole record, so the old ATESAKI_1 text must be gone as well. The
    // date is passed to the reset by the test, which keeps the result independent of the day it
    // runs.
    THeadRecord head;
    head.DY = 36;
    head.DM = 3;
    head.DD = 15;
    head.DATALEVEL = 15;
    head.KETA = 1;
    head.CUTLEVEL = Money::fromParts(0, 5000);
    EXPECT_TRUE(ds.Head == head);
}

// Backups go back one generation only. The second reset has no WITEM2.WRK to move, yet the
// WITEM2.brk of the first one must disappear, or the backups would mix sheets of two estimates.
TEST_F(WorkFilesTest, SecondResetReplacesTheBackups) {
    put("HEAD.WRK", QByteArray("first"));
    put("WITEM1.WRK", QByteArray("first rows"));
    put("WITEM2.WRK", QByteArray("first sheet 2"));
    EstimateDataSet ds;
    ResetWorkArea(ds, 1, QDate(2024, 1, 1));
    // The caller writes the empty estimate.
    ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), ds.Head, ds.Breakdown));
    // The list holds nothing but its sentinel, which is not written, so this makes a file of 0
    // bytes. That is the size expected of WITEM1.brk below, while HEAD.bak has one row: 992 + 4 +
    // 248 = 1244 bytes.
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), ds.Items));
    ResetWorkArea(ds, 1, QDate(2024, 1, 1));
    EXPECT_EQ(tempEntries(), QStringList({QStringLiteral("HEAD.bak"), QStringLiteral("WITEM1.brk")}));
    EXPECT_EQ(platform::readAllBytes(temp("HEAD.bak")).size(), 992 + 4 + 248);
    EXPECT_EQ(platform::readAllBytes(temp("WITEM1.brk")).size(), 0);
}

// With 0 as the second argument the lists in memory are still reset, but the old work file keeps
// its name and its place.
TEST_F(WorkFilesTest, ResetWithoutBackupTouchesNoFile) {
    put("WITEM1.WRK", QByteArray("rows"));
    EstimateDataSet ds;
    ResetWorkArea(ds, 0);
    EXPECT_EQ(tempEntries(), QStringList({QStringLiteral("WITEM1.WRK")}));
    EXPECT_EQ(ds.ItemMax, 1);
}

// A leftover that cannot be moved aside is deleted; one that cannot be deleted either is reported, since the
// est2 writer would export it as rows of the new estimate.
TEST_F(WorkFilesTest, ResetNeverLeavesAnOldSheetBehindUnreported) {
    put("WITEM1.WRK", QByteArray("old rows of sheet 1"));
    put("WITEM2.PUP", QByteArray("old take-off of sheet 2"));
    // Folders that no delete removes block the backup names.
    for (const char* blocker : {"WITEM1.brk/x", "WITEM2.bup/x", "WITEM3.brk/x", "WITEM3.WRK/x"})
        put(blocker, QByteArray("keep"));

    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    const QStringList stuck = ResetWorkArea(ds, 1);

    EXPECT_FALSE(QFile::exists(temp("WITEM1.WRK")));
    EXPECT_FALSE(QFile::exists(temp("WITEM2.PUP")));
    // WITEM1.WRK and WITEM2.PUP could not be renamed but could be deleted, so they are not
    // reported. WITEM3.WRK is itself a folder with a file in it, so both attempts fail and its
    // name comes back to the caller.
    EXPECT_EQ(stuck, QStringList({QStringLiteral("WITEM3.WRK")}));
    // One message names what is stuck; a file that was deleted in place of being moved must not
    // appear in it.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(prompt.shown()[0].text.contains(QStringLiteral("WITEM3.WRK")));
    EXPECT_FALSE(prompt.shown()[0].text.contains(QStringLiteral("WITEM1")));
}

// The endings .WRK and .PUP decide what goes, in any letter case. Undo files and backups share the
// base names of the deleted files, so matching on the base name alone would remove them too.
TEST_F(WorkFilesTest, DeleteWorkFilesKeepsSnapshotsAndBackups) {
    for (const char* name : {"HEAD.WRK", "Witem1.wrk", "WITEM1.PUP", "datasort1.WRK", "witem2.pup", "HEAD.UND",
                             "1WITEM1.UND", "HEAD.bak", "WITEM1.brk", "0WITEM1.PUND"})
        put(name, QByteArray("x"));
    EstimateDataSet ds;
    ds.EstimateNetTotal = Money::fromInt(3);
    ds.SheetPresentTotal = Money::fromInt(3);
    EXPECT_TRUE(DeleteWorkFiles(ds).isEmpty());
    EXPECT_EQ(tempEntries(), QStringList({QStringLiteral("0WITEM1.PUND"), QStringLiteral("1WITEM1.UND"),
                                          QStringLiteral("HEAD.UND"), QStringLiteral("HEAD.bak"),
                                          QStringLiteral("WITEM1.brk")}));
    EXPECT_EQ(ds.EstimateNetTotal, Money());
    EXPECT_EQ(ds.SheetPresentTotal, Money());
}

// Two sheet rows, the second with stored totals and an old, invalid quantity precision.
class OpenSheetTest : public WorkFilesTest {
protected:
    // The base set-up must run first, since it creates the work folder that the sheet files are
    // written to. The estimate totals of 1000 and 800 are larger than the sum of the rows, so what
    // an opening subtracts can be read off directly.
    void SetUp() override {
        WorkFilesTest::SetUp();
        m_ds.Breakdown = {TBreakdownRecord(), row("一", 10, 5), row("二", 300, 200)};
        m_ds.Breakdown[2].QuantityPrecision = Money::fromParts(0, 5000);
        m_ds.Breakdown[2].AmountCut = Money::fromParts(0, 9000);
        m_ds.ItemMax = 2;
        m_ds.CalcSettings = unusualSettings();
        m_ds.EstimatePresentTotal = Money::fromInt(1000);
        m_ds.EstimateNetTotal = Money::fromInt(800);
        m_ds.CurrentSheet = 1;
    }
    EstimateDataSet m_ds;
};

// Asking for sheet 5 of 2 adds rows 3, 4 and 5, not just the one asked for, so the list has no
// gaps. The totals stay as they are, because a new sheet has none to take out.
TEST_F(OpenSheetTest, BeyondTheEndAppendsSheetsWithTheSettingsInForce) {
    EXPECT_EQ(OpenSheet(m_ds, 5), 0);
    EXPECT_EQ(m_ds.ItemMax, 5);
    ASSERT_EQ(m_ds.Breakdown.size(), 6u);
    for (int i = 3; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m_ds.Breakdown[i] == NewSheetBreakdownRecord(unusualSettings()));
    }
    EXPECT_EQ(m_ds.Breakdown[2].Name, U("二"));
    EXPECT_EQ(m_ds.Items.size(), 1u);
    EXPECT_TRUE(m_ds.CalcSettings == unusualSettings());
    EXPECT_EQ(m_ds.EstimatePresentTotal, Money::fromInt(1000));
    // OpenSheet leaves CurrentSheet alone, so a caller that wants the number to follow the opened
    // sheet has to set it.
    EXPECT_EQ(m_ds.CurrentSheet, 1);
}

// Opening subtracts the sheet's stored totals from those of the estimate: 1000 - 300 = 700 and 800
// - 200 = 600. The stored totals are not cleared, so a second opening subtracts again and gives
// 700 - 300 = 400. Callers must therefore not open a sheet twice for one change of sheet.
TEST_F(OpenSheetTest, InsideLoadsTheSheetAndTakesItsTotalsOutOnce) {
    std::vector<TItemRecord> file(3);
    file[1].SheetNo = 2;
    file[1].Name = U("ダクト;300x200");
    file[2].SheetNo = 2;
    file[2].NetAmount = Money::fromParts(-12, 3400);
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(2), file));
    // Seven stale entries must be replaced, not added to: the result is the sentinel and the two
    // rows of the file.
    m_ds.Items.resize(7);

    EXPECT_EQ(OpenSheet(m_ds, 2), 0);
    ASSERT_EQ(m_ds.Items.size(), 3u);
    EXPECT_EQ(m_ds.Items[0].Name, QStringLiteral("Estimate"));
    EXPECT_EQ(m_ds.Items[1].Name, U("ダクト;300x200"));
    // The file says sheet 2, but rows in memory carry 0.
    EXPECT_EQ(m_ds.Items[1].SheetNo, 0);
    EXPECT_EQ(m_ds.Items[2].NetAmount, Money::fromParts(-12, 3400));
    EXPECT_EQ(m_ds.ItemMax, 2);
    EXPECT_EQ(m_ds.CalcSettings.AmountCut, Money::fromParts(0, 9000));
    // The row's stored 0.5 is not a valid precision and is mended to 100. The 1000 that was in
    // force does not carry over, since the settings now come from the opened sheet.
    EXPECT_EQ(m_ds.CalcSettings.QuantityPrecision, Money::fromInt(100));
    EXPECT_EQ(m_ds.EstimatePresentTotal, Money::fromInt(700));
    EXPECT_EQ(m_ds.EstimateNetTotal, Money::fromInt(600));
    OpenSheet(m_ds, 2);
    EXPECT_EQ(m_ds.Items.size(), 3u);
    EXPECT_EQ(m_ds.EstimatePresentTotal, Money::fromInt(400));
}

// The return value tells a missing file (0) from one that is there (1), even when that file has no
// rows. The list's size alone could not show the difference, as it stays at 1 in both cases.
TEST_F(OpenSheetTest, MissingOrEmptySheetFiles) {
    EXPECT_EQ(LoadSheetItems(m_ds, 1), 0);
    EXPECT_EQ(m_ds.Items.size(), 1u);
    put("WITEM1.WRK", QByteArray());
    EXPECT_EQ(LoadSheetItems(m_ds, 1), 1);
    EXPECT_EQ(m_ds.Items.size(), 1u);
    put("WITEM1.WRK", QByteArray(TItemRecord::RecordSize + 17, '\0'));  // a short tail is no row
    EXPECT_EQ(LoadSheetItems(m_ds, 1), 1);
    EXPECT_EQ(m_ds.Items.size(), 2u);
}

// Rows of sheet 3 for more than two pieces of its file as it is read (2048 rows a piece) and some over, with more
// distinct names than the reader's table of texts keeps, written with a short tail after them.
QByteArray bigSheetFile(int count) {
    std::vector<TItemRecord> rows(size_t(count) + 1);
    for (int i = 1; i < int(rows.size()); ++i) {
        TItemRecord& r = rows[i];
        r.SheetNo = 3;
        r.RowType = i % 5;
        r.SortKey = Money::fromInt(i);
        r.NetAmount = Money::fromParts(-i, 1234);
        r.Name = U("角ダクト;%1").arg(i % 4500);
        r.Unit = i % 3 ? QStringLiteral("m") : U("個");
        r.Note = i % 100 ? U("㈱テスト①～") : QString();
    }
    return RecordCodec::encodeAll(rows, 1) + QByteArray(TItemRecord::RecordSize - 1, '\x05');
}

// However the file is found (on disk, in another letter case, held in memory, held and waiting to be written),
// its rows are appended after what the list holds exactly as the whole file decodes, each with SheetNo 0; read a
// piece at a time, and, above 30,000 rows on disk, by several threads each decoding its own stretch.
TEST_F(OpenSheetTest, LoadSheetItemsAppendsEveryRowOfALargeFile) {
    // The first count is 4873 rows, two full pieces and 777 over. The second is 34101, above the
    // 30,000 at which several threads share the reading.
    for (const int count : {2 * 2048 + 777, 30000 + 2 * 2048 + 5}) {
        SCOPED_TRACE(count);
        const QByteArray bytes = bigSheetFile(count);
        // The reference is the whole file decoded in one go, so reading by pieces or by threads is
        // compared with the simplest route.
        std::vector<TItemRecord> expected = RecordCodec::decodeAll<TItemRecord>(bytes);
        ASSERT_EQ(expected.size(), size_t(count));
        for (TItemRecord& r : expected) r.SheetNo = 0;

        struct Way {
            const char* name;
            std::function<void()> write;
        };
        // The ways differ in where the bytes are when the load runs: on disk, in memory during a
        // hold, or in memory after a hold that has ended but whose files are not yet written.
        const Way ways[] = {
            {"on disk", [&] { put("WITEM3.WRK", bytes); }},
            {"on disk in another case", [&] { put("witem3.Wrk", bytes); }},
            {"held, written as records", [&] {
                 HoldWorkFileWrites(true);
                 // The decoded list has no sentinel, so writing starts at index 0; the usual start
                 // of 1 would lose the first row.
                 ASSERT_TRUE(WriteRecordFile(ItemWorkPath(3), RecordCodec::decodeAll<TItemRecord>(bytes), 0));
             }},
            {"held, written as bytes with the tail", [&] {
                 HoldWorkFileWrites(true);
                 ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(3), bytes, nullptr));
             }},
            {"held, waiting to be written", [&] {
                 HoldWorkFileWrites(true);
                 ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(3), bytes, nullptr));
                 HoldWorkFileWrites(false);
             }},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            // Without this the file left by the way before could be found under its other spelling
            // and hide a failure of the present one.
            for (const QString& name : tempEntries()) QFile::remove(m_temp + QLatin1Char('/') + name);
            way.write();
            EstimateDataSet ds;
            // A row already in the list shows that the load appends behind it, and does not clear
            // the list or write over it.
            TItemRecord before;
            before.Name = QStringLiteral("before");
            ds.Items.push_back(before);
            EXPECT_EQ(LoadSheetItems(ds, 3), 1);
            // Done before the checks, because a failed ASSERT leaves the test at once and would
            // otherwise leave the hold on.
            HoldWorkFileWrites(false);
            WriteHeldWorkFiles();

            ASSERT_EQ(ds.Items.size(), 2 + expected.size());
            EXPECT_TRUE(ds.Items[0] == ItemSentinel(1));
            EXPECT_TRUE(ds.Items[1] == before);
            for (size_t i = 0; i < expected.size(); ++i) {
                // The loop stops at the first row that differs; a shift by one row would otherwise
                // report tens of thousands of failures.
                if (!(ds.Items[2 + i] == expected[i])) {
                    ADD_FAILURE() << "row " << i + 1 << " of the file: " << ds.Items[2 + i].Name.toStdString();
                    break;
                }
            }
        }
    }

    // One text throughout the file is held once by all its rows, the pieces read after the first included.
    std::vector<TItemRecord> units(2 * 2048 + 2);
    for (TItemRecord& r : units) r.Unit = U("個");
    put("WITEM3.WRK", RecordCodec::encodeAll(units, 1));
    EstimateDataSet ds;
    ASSERT_EQ(LoadSheetItems(ds, 3), 1);
    ASSERT_EQ(ds.Items.size(), units.size());
    EXPECT_EQ(ds.Items.back().Unit, U("個"));
    // Equal addresses mean that both strings share one buffer; equal texts alone would not prove
    // it.
    EXPECT_EQ(ds.Items.back().Unit.constData(), ds.Items[1].Unit.constData());
}

// An empty file that is held must count as present, just like one on disk, though it has no bytes
// to show for it. In both cases the three entries already in the list stay.
TEST_F(OpenSheetTest, LoadSheetItemsOfAMissingOrEmptyFileHeldOrNot) {
    for (const bool holding : {false, true}) {
        SCOPED_TRACE(holding);
        for (const QString& name : tempEntries()) QFile::remove(m_temp + QLatin1Char('/') + name);
        HoldWorkFileWrites(holding);
        ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(1), QByteArray(), nullptr));
        ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(2), RecordCodec::encode(TItemRecord()), nullptr));
        EstimateDataSet ds;
        ds.Items.resize(3);
        EXPECT_EQ(LoadSheetItems(ds, 4), 0);
        EXPECT_EQ(ds.Items.size(), 3u);
        EXPECT_EQ(LoadSheetItems(ds, 1), 1);
        EXPECT_EQ(ds.Items.size(), 3u);
        HoldWorkFileWrites(false);
        WriteHeldWorkFiles();
    }
}

// The start-up's selection of the sheet the open has just loaded keeps its rows: from the same estimate, opening
// the sheet again and reopening it with its rows already loaded leave the same lists, settings and totals.
TEST_F(OpenSheetTest, ReopeningTheLoadedSheetEqualsOpeningIt) {
    for (qint32 sheet : {1, 2}) {
        std::vector<TItemRecord> file(3);
        file[1].SheetNo = sheet;
        file[1].Name = U("ダクト;%1").arg(sheet);
        file[2].SheetNo = sheet;
        file[2].NetAmount = Money::fromParts(-sheet, 3400);
        ASSERT_TRUE(WriteRecordFile(ItemWorkPath(sheet), file));
    }
    TPickupRecord pickup;
    pickup.Name = QStringLiteral("left from before");
    // Sheet 2's row has an invalid precision, which both mend; sheet 5 is beyond the last sheet.
    for (qint32 sheet : {1, 2, 5}) {
        SCOPED_TRACE(sheet);
        // Both runs work on copies of m_ds, since an opening changes the totals and would give the
        // next sheet a different start.
        EstimateDataSet opened = m_ds;
        EXPECT_EQ(OpenSheet(opened, sheet), 0);

        EstimateDataSet reopened = m_ds;
        ClearItemLists(reopened);
        // For sheet 5 the rows loaded are those of sheet 2, the last one there is. Reopening must
        // then drop them, because the added sheet has no rows of its own.
        LoadSheetItems(reopened, qMin(sheet, 2));  // the rows the open loaded
        reopened.CalcSettings = m_ds.CalcSettings;
        // Leftovers that an opening clears; if reopening kept them, the comparison of the pickup
        // lists would fail.
        reopened.Pickups.push_back(pickup);
        reopened.WorkPickups.push_back(pickup);
        EXPECT_EQ(ReopenLoadedSheet(reopened, sheet), 0);

        EXPECT_EQ(reopened.Items.size(), opened.Items.size());
        EXPECT_TRUE(reopened.Items == opened.Items);
        EXPECT_TRUE(reopened.Pickups == opened.Pickups);
        EXPECT_TRUE(reopened.WorkPickups == opened.WorkPickups);
        EXPECT_TRUE(reopened.CalcSettings == opened.CalcSettings);
        EXPECT_EQ(reopened.EstimatePresentTotal, opened.EstimatePresentTotal);
        EXPECT_EQ(reopened.EstimateNetTotal, opened.EstimateNetTotal);
        EXPECT_EQ(reopened.ItemMax, opened.ItemMax);
        EXPECT_TRUE(reopened.Breakdown == opened.Breakdown);
    }
    // What the comparison rests on: each opening differs from the estimate it started from.
    EstimateDataSet two = m_ds;
    OpenSheet(two, 2);
    EXPECT_EQ(two.Items.size(), 3u);
    EXPECT_EQ(two.CalcSettings.QuantityPrecision, Money::fromInt(100));
    EXPECT_EQ(two.EstimatePresentTotal, Money::fromInt(700));
}

TEST_F(WorkFilesTest, CopyFileIfExistsAndCreatePupFileIfMissing) {
    QByteArray big;
    for (int i = 0; i < 10000; ++i) big.append(static_cast<char>(i * 7));
    put("src.bin", big);
    // The target is twice as long as the source, so a copy that wrote over it without cutting it
    // off would leave 10,000 old bytes at the end.
    put("dst.bin", QByteArray(20000, 'z'));
    EXPECT_TRUE(CopyFileIfExists(temp("src.bin"), temp("dst.bin")));
    EXPECT_EQ(platform::readAllBytes(temp("dst.bin")), big);

    // A missing source counts as success and creates no target, so callers can copy optional files
    // without checking for them first.
    EXPECT_TRUE(CopyFileIfExists(temp("missing.bin"), temp("other.bin")));
    EXPECT_FALSE(QFile::exists(temp("other.bin")));

    EXPECT_TRUE(CreatePupFileIfMissing(PickupWorkPath(3)));
    EXPECT_TRUE(QFile::exists(temp("WITEM3.PUP")));
    EXPECT_EQ(platform::readAllBytes(temp("WITEM3.PUP")).size(), 0);
    // A file in another letter case counts as present. It must neither be emptied nor gain a
    // second file beside it under the capital spelling.
    put("witem4.pup", QByteArray("rows"));
    EXPECT_TRUE(CreatePupFileIfMissing(PickupWorkPath(4)));
    EXPECT_EQ(platform::readAllBytes(temp("witem4.pup")), QByteArray("rows"));
    EXPECT_FALSE(QFile::exists(temp("WITEM4.PUP")));
}

// An empty start's first work files are held in memory, then wait to be written: a copy from or onto one, the
// take-off file made when missing and the removal of the work files find them as if they had been written at once.
TEST_F(WorkFilesTest, HeldWorkFilesAreCopiedKeptAndRemovedAsIfWrittenAtOnce) {
    // The same steps run once during the hold and once after it has ended with the files still
    // waiting, as these are two different states of a file in memory.
    for (const bool stillHolding : {true, false}) {
        SCOPED_TRACE(stillHolding);
        for (const QString& name : tempEntries()) QFile::remove(m_temp + QLatin1Char('/') + name);
        put("clip.bin", "clipped rows");
        HoldWorkFileWrites(true);
        ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(1), "sheet one", nullptr));
        ASSERT_TRUE(workfiles_detail::writeBytes(PickupWorkPath(1), "take-off rows", nullptr));
        ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(2), "sheet two", nullptr));
        if (!stillHolding) HoldWorkFileWrites(false);

        EXPECT_TRUE(CopyFileIfExists(ItemWorkPath(1), temp("KEPT_WITEM1.WRK.UND")));
        // The target is itself held with other bytes. The copy has to supersede them, or writing
        // the held files later would put "sheet two" over the copied rows.
        EXPECT_TRUE(CopyFileIfExists(temp("clip.bin"), ItemWorkPath(2)));
        // The take-off file exists only in memory here. A check of the disk alone would miss it
        // and put an empty file in place of its rows.
        EXPECT_TRUE(CreatePupFileIfMissing(PickupWorkPath(1)));
        HoldWorkFileWrites(false);
        WriteHeldWorkFiles();
        EXPECT_EQ(platform::readAllBytes(temp("KEPT_WITEM1.WRK.UND")), QByteArray("sheet one"));
        EXPECT_EQ(platform::readAllBytes(temp("WITEM2.WRK")), QByteArray("clipped rows"));
        EXPECT_EQ(platform::readAllBytes(temp("WITEM1.PUP")), QByteArray("take-off rows"));

        HoldWorkFileWrites(true);
        ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(3), "sheet three", nullptr));
        if (!stillHolding) HoldWorkFileWrites(false);
        EstimateDataSet ds;
        // Deleting must also drop what is still in memory; otherwise the write two lines below
        // would bring WITEM3.WRK back after its removal.
        EXPECT_TRUE(DeleteWorkFiles(ds).isEmpty());
        HoldWorkFileWrites(false);
        WriteHeldWorkFiles();
        EXPECT_EQ(tempEntries(), (QStringList{U("KEPT_WITEM1.WRK.UND"), U("clip.bin")}));
    }
}

// What goes to the work folder itself (an existence check in any letter case, a listing, a reader that opens the
// files on disk) finds a file held and waiting to be written as if it had been written at once; the existence
// check finds it while the hold lasts too.
TEST_F(WorkFilesTest, WhatGoesToTheWorkFolderItselfFindsAHeldFileAsIfWrittenAtOnce) {
    struct Way {
        const char* name;
        // Says whether the lookup is also tried during the hold. The listing and the reader of the
        // folder are tried only after it has ended.
        bool whileHolding;
        std::function<bool()> finds;
    };
    const Way ways[] = {
        {"exists", true, [&] { return WorkFileExists(temp("witem1.wrk")); }},
        {"listing", false, [&] { return WorkFolderFiles().contains(QStringLiteral("WITEM1.WRK")); }},
        {"reader of the folder", false,
         [&] { return platform::readAllBytes(WorkFolderOnDisk() + QStringLiteral("/WITEM1.WRK")) == "sheet one"; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (const QString& name : tempEntries()) QFile::remove(m_temp + QLatin1Char('/') + name);
        HoldWorkFileWrites(true);
        ASSERT_TRUE(workfiles_detail::writeBytes(ItemWorkPath(1), "sheet one", nullptr));
        if (way.whileHolding) {
            EXPECT_TRUE(way.finds());
        }
        HoldWorkFileWrites(false);
        // This runs before WriteHeldWorkFiles, so the lookup itself has to account for the waiting
        // file and cannot rely on an earlier write.
        EXPECT_TRUE(way.finds());
        WriteHeldWorkFiles();
    }
}

// Of three seed files two are copied. The third is already there as KEITO_NAME.conf, and a match
// in another letter case is enough to leave the user's file alone and add no second one.
TEST_F(WorkFilesTest, EnsureWzDataFilesSeedsOnlyWhatIsMissing) {
    QTemporaryDir program;
    ASSERT_TRUE(QDir().mkpath(program.path() + QStringLiteral("/wz_data")));
    for (const char* name : {"estimateTv7WZ.db3", "DataSort_wz.conf", "keito_name.conf"})
        ASSERT_TRUE(platform::writeFileAtomically(program.path() + QStringLiteral("/wz_data/") + U(name),
                                                  QByteArray("seed ") + name));
    const QString data = platform::dataFolder();
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/wz_data")));
    ASSERT_TRUE(platform::writeFileAtomically(data + QStringLiteral("/wz_data/KEITO_NAME.conf"), "mine"));

    EnsureWzDataFiles(data, program.path());
    EXPECT_TRUE(QDir(data + QStringLiteral("/conf")).exists());
    EXPECT_EQ(platform::readAllBytes(data + QStringLiteral("/wz_data/estimateTv7WZ.db3")),
              QByteArray("seed estimateTv7WZ.db3"));
    EXPECT_EQ(platform::readAllBytes(data + QStringLiteral("/wz_data/DataSort_wz.conf")),
              QByteArray("seed DataSort_wz.conf"));
    EXPECT_EQ(platform::readAllBytes(data + QStringLiteral("/wz_data/KEITO_NAME.conf")), QByteArray("mine"));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/wz_data/keito_name.conf")));

    // A second call overwrites nothing.
    ASSERT_TRUE(platform::writeFileAtomically(data + QStringLiteral("/wz_data/DataSort_wz.conf"), "edited"));
    // The first call created this file, and it has been edited since. Existing is what counts, not
    // whether the content still equals the seed.
    EnsureWzDataFiles(data, program.path());
    EXPECT_EQ(platform::readAllBytes(data + QStringLiteral("/wz_data/DataSort_wz.conf")), QByteArray("edited"));
}

}  // namespace

namespace {

QByteArray fileBytes(const QString& path) {
    bool exists = false;
    return platform::readAllBytes(path, &exists);
}

// A line records the state twice and the state before it equals the state after the line before, so a work file
// about to get the bytes it holds is left alone. Whatever replaced or changed it since makes it written again.
TEST_F(WorkFilesTest, AWorkFileHoldingTheBytesAlreadyIsLeftAloneAndAChangedOneIsWrittenAgain) {
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    const QString path = WorkTempFolder() + QStringLiteral("/WITEM1.WRK");
    const QByteArray rows = QByteArray(3 * 312, 'r');
    ASSERT_TRUE(workfiles_detail::writeBytes(path, rows, nullptr));
    const platform::FileIdentity written = platform::fileIdentity(path);
    ASSERT_TRUE(workfiles_detail::writeBytes(path, rows, nullptr));
    EXPECT_EQ(platform::fileIdentity(path), written);   // not replaced

    struct Change { const char* why; std::function<void()> apply; };
    const Change changes[] = {
        {"replaced by another writer", [&] { ASSERT_TRUE(platform::replaceFileWithoutSync(path, QByteArray(10, 'x'))); }},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(path)); }},
        {"changed in place, same size", [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_EQ(f.write("zz", 2), 2);
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.why);
        c.apply();
        ASSERT_TRUE(workfiles_detail::writeBytes(path, rows, nullptr));
        EXPECT_EQ(fileBytes(path), rows);
    }

    // Other bytes are always written; so are the numbered undo files, which are never kept in memory.
    const QByteArray other = QByteArray(3 * 312, 's');
    ASSERT_TRUE(workfiles_detail::writeBytes(path, other, nullptr));
    EXPECT_EQ(fileBytes(path), other);
    const QString undo = WorkTempFolder() + QStringLiteral("/1WITEM1.UND");
    ASSERT_TRUE(workfiles_detail::writeBytes(undo, rows, nullptr));
    const platform::FileIdentity first = platform::fileIdentity(undo);
    ASSERT_TRUE(workfiles_detail::writeBytes(undo, rows, nullptr));
    // A different inode shows that a new file took the name, though the bytes were the same both
    // times.
    EXPECT_NE(platform::fileIdentity(undo).inode, first.inode);
}

}  // namespace
