/*
 * Builds first-version estimate files in memory, imports them, and checks the work files and the
 * data set against the values put in. The record builders lay fields at fixed offsets, and sample
 * functions join the records into whole files. The fixture writes such bytes to one path,
 * ImportVersion1Est reads them, and the tests decode what lands in the temp work folder. For
 * refused imports, a picture of that folder taken beforehand is compared with one taken
 * afterwards, so a partly done import shows up.
 */
#include "estimate/data/Version1Import.h"

#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>

namespace {

// A first-version record built byte by byte at the file's offsets.
class Rec {
public:
    // Zero filling matters: a field that no setter touches reads as 0 or as an empty string, and
    // several tests expect exactly that.
    explicit Rec(int size) : m_bytes(size, '\0') {}
    // The setters return the record so that calls chain. The offset is not checked, so offset plus
    // the value's width must stay within the size given to the constructor.
    Rec& i32(int offset, qint32 v) {
        qToLittleEndian<qint32>(v, m_bytes.data() + offset);
        return *this;
    }
    // Stores the raw 64-bit value, so neighbouring amounts lie 8 bytes apart, as at 96 and 104 in
    // the head.
    Rec& money(int offset, Money v) {
        qToLittleEndian<qint64>(v.raw(), m_bytes.data() + offset);
        return *this;
    }
    // A string is a length byte followed by its CP932 bytes, and space counts both, so the text
    // may take at most space - 1 bytes. "A0012" at offset 0 with space 13 stores 5 in byte 0 and
    // the text in bytes 1 to 5. The length counts bytes, not characters. The replacement is as
    // long as what it replaces, so the record keeps its size.
    Rec& str(int offset, int space, const char* utf8) {
        const QByteArray text = platform::encodeCp932(U(utf8));
        EXPECT_LT(text.size(), space);
        m_bytes[offset] = char(text.size());
        m_bytes.replace(offset + 1, text.size(), text);
        return *this;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Detail records take 228 bytes with the row type at 112. Sheet 0 with row type 999 serves as the
// section's end record.
Rec detail(qint32 sheet, const char* name, qint32 rowType) {
    Rec r(228);
    r.i32(0, sheet).str(4, 84, name).i32(112, rowType);
    return r;
}
// Take-off records are shorter than detail records, 216 bytes, and hold the row type at 108
// instead of 112.
Rec takeoff(qint32 sheet, qint32 rowType) {
    Rec r(216);
    r.i32(0, sheet).i32(108, rowType);
    return r;
}
// Gives the row count that stands between head and breakdown. Tests also use its four bytes to
// overwrite a sheet number inside a finished file.
QByteArray count(qint32 n) {
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(n, b.data());
    return b;
}

// Strings are packed end to end, while numbers start on aligned offsets: the text at 54 takes 41
// bytes up to 95, and the amount after it starts at 96.
Rec sampleHead() {
    Rec h(464);
    h.str(0, 13, "A0012").str(13, 41, "㈱テスト設備").str(54, 41, "本社ビル空調工事");
    h.money(96, Money::fromInt(1200000)).money(104, Money::fromInt(980000));
    h.str(112, 31, "東京都千代田区").str(143, 21, "３ヶ月").str(164, 21, "別途協議").str(185, 31, "現金");
    h.str(216, 12, "QZ0000042").i32(228, 9).i32(232, 4).i32(236, 15);
    h.str(240, 21, "山田").str(261, 21, "佐藤").i32(284, 7).i32(288, 42);
    h.str(292, 81, "備考一").str(373, 81, "備考二").i32(456, 1).i32(460, 3);
    return h;
}

// The net total is half the present total in whole numbers, so 1000 gives 500 and 1 gives 0. The
// second argument of fromParts counts ten-thousandths: 5000 is 0.5.
Rec sampleBreakdown(const char* name, qint64 present) {
    Rec b(140);
    b.i32(0, 10).str(4, 44, name).money(48, Money::fromInt(present)).money(56, Money::fromInt(present / 2));
    b.money(64, Money::fromParts(0, 5000)).money(72, Money::fromParts(0, 9000)).money(80, Money::fromInt(100));
    b.money(88, Money::fromInt(10)).str(96, 41, "内訳備考");
    return b;
}

// Head, two breakdown rows, sheet 1 with two rows, sheet 2 with one, end record; one take-off row of sheet 1,
// end record.
QByteArray minimalFile() {
    // The details start at 464 + 4 + 2 * 140 = 748, and the take-off section four records of 228
    // bytes later, at 1660. The test of damaged files cuts and patches at these offsets, so adding
    // or removing rows here means changing them there.
    QByteArray f = sampleHead().bytes() + count(2) + sampleBreakdown("空調設備", 1000).bytes() +
                   sampleBreakdown("衛生設備", 400).bytes();
    Rec d1 = detail(1, "ダクト;300×200", 20);
    d1.money(88, Money::fromParts(0, 2500)).money(96, Money::fromInt(3)).str(104, 5, "ｍ");
    d1.money(116, Money::fromParts(12, 5000)).money(124, Money::fromInt(13)).money(132, Money::fromInt(800));
    d1.money(140, Money::fromInt(1000)).money(148, Money::fromInt(50)).money(156, Money::fromInt(60));
    d1.i32(180, 5).str(184, 41, "現場加工");
    // The 16 bytes at 164 are not taken over: amounts there must not reach the record.
    d1.money(164, Money::fromInt(99999)).money(172, Money::fromInt(99999));
    // The first 999 record closes the details, and what follows it is read as take-off records of
    // another size.
    f += d1.bytes() + detail(1, "継手", 10).bytes() + detail(2, "配管", 10).bytes() + detail(0, "", 999).bytes();
    Rec t = takeoff(1, 10);
    t.str(4, 84, "SGP;25A").i32(88, 3).money(92, Money::fromInt(7)).str(100, 5, "本");
    t.money(112, Money::fromInt(1)).money(120, Money::fromInt(2)).money(128, Money::fromInt(3));
    t.money(136, Money::fromInt(4)).money(144, Money::fromInt(5)).money(152, Money::fromInt(6));
    // The value at 184 is a plain 32-bit integer here but arrives as an amount: 250 becomes Money
    // 250 in AuxAmount1.
    t.money(160, Money::fromParts(0, 1200)).i32(168, 1).i32(172, 2).i32(176, 3).i32(180, 2).i32(184, 250);
    t.i32(188, 8).str(192, 21, "一階");
    f += t.bytes() + takeoff(0, 999).bytes();
    return f;
}

// The ten setting records of one sheet, each value telling where it came from.
QByteArray settingRecords(qint32 sheet) {
    // A value is i * 10 plus a digit for its offset: 1 for 112, 2 for 120, 3 for 128, 4 for 136, 5
    // for 144, 6 for 152 and 7 for 92. So 32 can only come from offset 120 of record 903.
    QByteArray out;
    for (int type = 901; type <= 910; ++type) {
        const int i = type - 900;
        Rec r = takeoff(sheet, type);
        r.money(92, Money::fromInt(i * 10 + 7)).money(112, Money::fromInt(i * 10 + 1));
        r.money(120, Money::fromInt(i * 10 + 2)).money(128, Money::fromInt(i * 10 + 3));
        // The extra half shows that decimals reach the setting line, as in 14.5.
        r.money(136, Money::fromParts(i * 10 + 4, 5000)).money(144, Money::fromInt(i * 10 + 5));
        r.money(152, Money::fromInt(i * 10 + 6));
        r.str(192, 21, "器具").str(100, 5, "台");
        // Only the first record carries option codes, because the option lines are taken from it
        // alone.
        if (type == 901) r.i32(176, 2).i32(168, 4).i32(180, 3);
        out += r.bytes();
    }
    return out;
}

// Starts each test from an empty estimate in its own application data folder, with the old file's
// path ready but nothing written there yet.
class Version1ImportTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ResetWorkArea(m_ds, 1);
        // These two head values show what an import keeps and what it clears: KETA must survive,
        // while ATESAKI_2 must come back empty.
        m_ds.Head.KETA = 1;
        m_ds.Head.ATESAKI_2 = U("前の宛先");
        m_path = m_appData.path() + QStringLiteral("/old.est");
    }
    // A failed ASSERT leaves only this helper; the failure is recorded, but the calling test runs
    // on.
    void putFile(const QByteArray& bytes) { ASSERT_TRUE(platform::writeFileAtomically(m_path, bytes)); }
    // Every file in temp with its bytes.
    std::map<QString, QByteArray> tempState() const {
        std::map<QString, QByteArray> state;
        // Folders are listed as well, so the one that blocks a write in a later test is part of
        // the comparison.
        for (const QString& name : QDir(WorkTempFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            state[name] = platform::readAllBytes(WorkTempFolder() + QLatin1Char('/') + name);
        return state;
    }

    // Collects the messages shown to the user: none is expected after a good import and exactly
    // one after a refused one.
    testsupport::ScriptedPrompt m_prompt;
    EstimateDataSet m_ds;
    QString m_path;
};

TEST_F(Version1ImportTest, MinimalFileGivesHeadSheetsAndTakeoffWorkFiles) {
    putFile(minimalFile());
    QString error;
    ASSERT_TRUE(ImportVersion1Est(m_ds, m_path, &error)) << error.toStdString();
    EXPECT_TRUE(m_prompt.shown().empty());

    bool exists = false;
    const QByteArray headBytes = platform::readAllBytes(HeadWorkPath(), &exists);
    ASSERT_TRUE(exists);
    // The new head takes 992 bytes, then come a 4-byte row count and two breakdown rows of 248
    // bytes, so the rows start at 996.
    ASSERT_EQ(headBytes.size(), 992 + 4 + 2 * 248);
    THeadRecord h;
    ASSERT_TRUE(RecordCodec::decode(headBytes, h));
    EXPECT_EQ(h.NUMBER_ID, U("A0012"));
    EXPECT_EQ(h.ATESAKI_1, U("㈱テスト設備"));
    EXPECT_EQ(h.ATESAKI_2, QString());
    EXPECT_EQ(h.CONSTRACT_1, U("本社ビル空調工事"));
    EXPECT_EQ(h.ALLGTOTAL, Money::fromInt(1200000));
    EXPECT_EQ(h.ALLNTOTAL, Money::fromInt(980000));
    EXPECT_EQ(h.WHERE, U("東京都千代田区"));
    EXPECT_EQ(h.MLIMIT, U("３ヶ月"));
    EXPECT_EQ(h.ULIMIT, U("別途協議"));
    EXPECT_EQ(h.TRADE, U("現金"));
    EXPECT_EQ(h.NUMBER, U("QZ0000042"));
    EXPECT_EQ(h.DY, 9);
    EXPECT_EQ(h.DM, 4);
    EXPECT_EQ(h.DD, 15);
    EXPECT_EQ(h.INTANTO, U("山田"));
    EXPECT_EQ(h.OUTTANTO, U("佐藤"));
    EXPECT_EQ(h.DATALEVEL, 7);
    EXPECT_EQ(h.KEYCODE, 42);
    EXPECT_EQ(h.Opt1Str, U("備考一"));
    EXPECT_EQ(h.Opt2Str, U("備考二"));
    EXPECT_EQ(h.Opt1Int, 1);
    EXPECT_EQ(h.Opt2Int, 3);
    EXPECT_EQ(h.Opt3Int, 0);
    EXPECT_EQ(h.KETA, 1) << "fields the old head lacks keep the empty estimate's values";
    EXPECT_EQ(h.CUTLEVEL, Money::fromParts(0, 5000));
    // The head in memory and the head on disk must agree in every compared field, not just in
    // those listed above.
    EXPECT_EQ(h, m_ds.Head);

    EXPECT_EQ(qFromLittleEndian<qint32>(headBytes.constData() + 992), 2);
    const std::vector<TBreakdownRecord> rows = RecordCodec::decodeAll<TBreakdownRecord>(headBytes.mid(996));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Kind, 10);
    EXPECT_EQ(rows[0].Name, U("空調設備"));
    EXPECT_EQ(rows[0].PresentTotal, Money::fromInt(1000));
    EXPECT_EQ(rows[0].NetTotal, Money::fromInt(500));
    EXPECT_EQ(rows[0].AmountCut, Money::fromParts(0, 5000));
    EXPECT_EQ(rows[0].ExpenseCut, Money::fromParts(0, 9000));
    EXPECT_EQ(rows[0].QuantityPrecision, Money::fromInt(100));
    EXPECT_EQ(rows[0].TotalDigitMode, Money::fromInt(10));
    EXPECT_EQ(rows[0].Note, U("内訳備考"));
    // The sample row gives no value for these two cuts, so they must be zero.
    EXPECT_EQ(rows[0].LabourCut, Money());
    EXPECT_EQ(rows[0].TotalCut, Money());
    EXPECT_EQ(rows[1].Name, U("衛生設備"));
    EXPECT_EQ(m_ds.ItemMax, 2);
    // Breakdown rows count from 1 and element 0 is no row of the file, so two rows make three
    // elements and Breakdown[2] is the second decoded row.
    ASSERT_EQ(m_ds.Breakdown.size(), 3u);
    EXPECT_EQ(m_ds.Breakdown[2], rows[1]);

    const std::vector<TItemRecord> sheet1 = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    // Two rows, not three: the end record and sheet 2's row must not land here.
    ASSERT_EQ(sheet1.size(), 2u);
    const TItemRecord& r = sheet1[0];
    EXPECT_EQ(r.SheetNo, 1);
    EXPECT_EQ(r.Name, U("ダクト;300×200"));
    EXPECT_EQ(r.Construction, Money::fromParts(0, 2500));
    EXPECT_EQ(r.SortKey, Money::fromInt(3));
    EXPECT_EQ(r.Unit, U("ｍ"));
    EXPECT_EQ(r.RowType, 20);
    EXPECT_EQ(r.NetQuantity, Money::fromParts(12, 5000));
    EXPECT_EQ(r.PresentQuantity, Money::fromInt(13));
    EXPECT_EQ(r.NetPrice, Money::fromInt(800));
    EXPECT_EQ(r.PresentPrice, Money::fromInt(1000));
    EXPECT_EQ(r.NetAdditional, Money::fromInt(50));
    EXPECT_EQ(r.PresentAdditional, Money::fromInt(60));
    EXPECT_EQ(r.Opt1, 5);
    EXPECT_EQ(r.Note, U("現場加工"));
    // Zeros here also prove that the 99999 amounts placed at 164 and 172 were dropped.
    EXPECT_EQ(r.SpareAmount, Money());
    EXPECT_EQ(r.NetAmount, Money()) << "amounts wait for the totals engine";
    EXPECT_EQ(r.PresentAmount, Money());
    EXPECT_EQ(r.RangeMark, 0);
    EXPECT_EQ(r.Opt2, Money());
    EXPECT_EQ(r.PriceCode, QString());
    EXPECT_EQ(sheet1[1].Name, U("継手"));
    const std::vector<TItemRecord> sheet2 = ReadRecordFile<TItemRecord>(ItemWorkPath(2));
    ASSERT_EQ(sheet2.size(), 1u);
    EXPECT_EQ(sheet2[0].Name, U("配管"));
    EXPECT_EQ(sheet2[0].SheetNo, 2);

    const std::vector<TPickupRecord> pup = ReadRecordFile<TPickupRecord>(PickupWorkPath(1));
    ASSERT_EQ(pup.size(), 1u);
    const TPickupRecord& p = pup[0];
    EXPECT_EQ(p.SheetNo, 1);
    EXPECT_EQ(p.Name, U("SGP;25A"));
    EXPECT_EQ(p.Layout, 3);
    EXPECT_EQ(p.SortKey, Money::fromInt(7));
    EXPECT_EQ(p.Unit, U("本"));
    EXPECT_EQ(p.RowType, 10);
    EXPECT_EQ(p.NetQuantity, Money::fromInt(1));
    EXPECT_EQ(p.PresentQuantity, Money::fromInt(2));
    EXPECT_EQ(p.NetPrice, Money::fromInt(3));
    EXPECT_EQ(p.PresentPrice, Money::fromInt(4));
    EXPECT_EQ(p.NetAmount, Money::fromInt(5));
    EXPECT_EQ(p.PresentAmount, Money::fromInt(6));
    EXPECT_EQ(p.Construction, Money::fromParts(0, 1200));
    EXPECT_EQ(p.AuxFlag4, 1);
    EXPECT_EQ(p.AuxFlag5, 2);
    EXPECT_EQ(p.AuxFlag6, 3);
    EXPECT_EQ(p.PipeLocation, 2);
    EXPECT_EQ(p.AuxAmount1, Money::fromInt(250));
    EXPECT_EQ(p.Opt1, 8);
    EXPECT_EQ(p.Note, U("一階"));
    EXPECT_EQ(p.AuxFlag1, 0);
    EXPECT_EQ(p.AuxCode, QString());

    // Sheet 1's settings file exists (empty: no record 910); sheet 2 has no take-off section of its own.
    EXPECT_TRUE(QFile::exists(DataSortWorkPath(1)));
    EXPECT_TRUE(platform::readLines(DataSortWorkPath(1)).isEmpty());
    EXPECT_FALSE(QFile::exists(PickupWorkPath(2)));

    // The work files load back as an estimate of this program.
    LoadHeadWork(m_ds);
    EXPECT_EQ(m_ds.ItemMax, 2);
    EXPECT_EQ(LoadSheetItems(m_ds, 2), 1);
    EXPECT_EQ(m_ds.Items.back().Name, U("配管"));
}

TEST_F(Version1ImportTest, SettingRecordsGiveTheSheetsSettingLinesInOrder) {
    // The detail section holds nothing but its end record, so the setting lines cannot depend on
    // detail rows.
    QByteArray f = sampleHead().bytes() + count(1) + sampleBreakdown("空調", 1).bytes() + detail(0, "", 999).bytes();
    f += takeoff(1, 10).bytes() + settingRecords(1) + takeoff(0, 999).bytes();
    putFile(f);
    ASSERT_TRUE(ImportVersion1Est(m_ds, m_path));

    const QStringList lines = platform::readLines(DataSortWorkPath(1));
    QStringList expected;
    // For i = 1 this gives [HAIKAN1]=11;12;14.5;85;11;13;17;86; where 85 and 86 come from record
    // 908 whatever i is. The .5 after %4 is literal text.
    for (int i = 1; i <= 10; ++i) {
        // R's 112, 120, 136; S(908)'s 144; R's 112, 128, 92; S's 152.
        expected << QStringLiteral("[HAIKAN%1]=%2;%3;%4.5;85;%2;%5;%6;86;")
                        .arg(i)
                        .arg(i * 10 + 1)
                        .arg(i * 10 + 2)
                        .arg(i * 10 + 4)
                        .arg(i * 10 + 3)
                        .arg(i * 10 + 7);
    }
    // Only the first five records give such a line; the second gives 25 and 26 from its offsets
    // 144 and 152.
    for (int i = 1; i <= 5; ++i)
        expected << U("[KIGU%1]=器具;台;%2;%3;").arg(i).arg(i * 10 + 5).arg(i * 10 + 6);
    expected << U("[HN1]=配管工事費") << U("[HN2]=同上継手類") << U("[HN3]=同上支持金物") << U("[HC1]=式")
             << U("[HC2]=式") << U("[HC3]=式");
    // These follow from the first record's codes: 2 at 176, 4 at 168 and 3 at 180.
    expected << U("[DATA_OPT2]=TRUE") << U("[CALC_OPT3]=TRUE") << U("[FZ_OPT7]=TRUE");
    expected << U("[Many_Process_A]=0.5") << U("[Many_Process_B]=0.5");
    // Comparing whole lists fixes the order and the number of lines as well as their text.
    EXPECT_EQ(lines, expected);
    // Setting records are not take-off rows.
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(1)).size(), 1u);
}

// Calls the line builder directly, without a file, with one set of codes per case. A code without
// a line of its own, such as 4 at 176, adds nothing.
TEST_F(Version1ImportTest, OptionLinesFollowTheFirstSettingRecordsCodes) {
    struct Case {
        qint32 at176, at168, at180;
        QStringList lines;
    } const cases[] = {
        {1, 1, 2, {U("[DATA_OPT1]=TRUE"), U("[CALC_OPT2]=TRUE"), U("[FZ_OPT1]=TRUE")}},
        {3, 3, 1, {U("[DATA_OPT3]=TRUE"), U("[CALC_OPT4]=TRUE"), U("[FZ_OPT2]=TRUE")}},
        {0, 2, 0, {U("[FZ_OPT4]=TRUE")}},
        {4, 0, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char(' ')).toStdString());
        // Index 0 stands for record 901. The other nine stay empty byte arrays, and the fixed
        // number of lines must still come out.
        std::vector<QByteArray> records(10);
        records[0] = takeoff(1, 901).i32(176, c.at176).i32(168, c.at168).i32(180, c.at180).bytes();
        const QStringList lines = Version1SortSettingLines(records);
        // Ten pipe lines, five fixture lines and six fixed ones come first, so option lines start
        // at index 21, and two process lines close the list. The first case gives 26 lines, the
        // last 23.
        ASSERT_EQ(lines.size(), 10 + 5 + 6 + c.lines.size() + 2);
        EXPECT_EQ(lines.mid(21, c.lines.size()), c.lines);
    }
}

TEST_F(Version1ImportTest, SettingsOfOneSheetDoNotLeakIntoTheNext) {
    QByteArray f = sampleHead().bytes() + count(2) + sampleBreakdown("一", 1).bytes() +
                   sampleBreakdown("二", 1).bytes() + detail(0, "", 999).bytes();
    // Sheet 2 has a zero-filled record 910 and no other setting record. That one record is enough
    // to bring out its lines, and any value left over from sheet 1 would show among the zeros.
    f += settingRecords(1) + takeoff(2, 10).bytes() + takeoff(2, 910).bytes() + takeoff(0, 999).bytes();
    putFile(f);
    ASSERT_TRUE(ImportVersion1Est(m_ds, m_path));

    const QStringList first = platform::readLines(DataSortWorkPath(1));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first[0], U("[HAIKAN1]=11;12;14.5;85;11;13;17;86;"));
    const QStringList second = platform::readLines(DataSortWorkPath(2));
    // Zero codes still give one option line, hence the single 1 in the sum; it stands at index 21.
    ASSERT_EQ(second.size(), 10 + 5 + 6 + 1 + 2);
    EXPECT_EQ(second[0], U("[HAIKAN1]=0;0;0;0;0;0;0;0;"));
    EXPECT_EQ(second[10], U("[KIGU1]=;;0;0;"));
    EXPECT_EQ(second[21], U("[FZ_OPT4]=TRUE"));
    EXPECT_EQ(ReadRecordFile<TPickupRecord>(PickupWorkPath(2)).size(), 1u);
    // Sheet 1 has setting records only, so no take-off row may appear for it.
    EXPECT_TRUE(ReadRecordFile<TPickupRecord>(PickupWorkPath(1)).empty());
}

TEST_F(Version1ImportTest, FileEndingWithoutEndRecordsImportsItsWholeRecords) {
    putFile(sampleHead().bytes() + count(1) + sampleBreakdown("一", 1).bytes() + detail(1, "行", 10).bytes());
    ASSERT_TRUE(ImportVersion1Est(m_ds, m_path));
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(1)).size(), 1u);
    // The data stops before any take-off section, yet sheet 1 still gets its take-off and settings
    // files.
    EXPECT_TRUE(QFile::exists(PickupWorkPath(1)));
    EXPECT_TRUE(QFile::exists(DataSortWorkPath(1)));
}

TEST_F(Version1ImportTest, TruncatedOrHostileFilesChangeNothingAndSaySo) {
    const QByteArray good = minimalFile();
    // Gives 748 for the first detail record and 1660 for the first take-off record of the minimal
    // file.
    const int detailsAt = 464 + 4 + 2 * 140;
    const int takeoffAt = detailsAt + 4 * 228;
    // Patches a copy, so the good bytes stay whole for the cases that follow.
    auto withCount = [&](qint32 n) { return QByteArray(good).replace(464, 4, count(n)); };
    // Changes the second detail record, so the import meets a valid row first and must still leave
    // nothing behind.
    auto withDetailSheet = [&](qint32 s) {
        return QByteArray(good).replace(detailsAt + 228, 4, count(s));
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    } const cases[] = {
        {"empty", QByteArray(), "見積ヘッダー"},
        {"short head", good.left(300), "見積ヘッダー"},
        {"no row count", good.left(466), "見積ヘッダー"},
        {"half a breakdown row", good.left(464 + 4 + 140 + 70), "内訳"},
        {"negative row count", withCount(-1), "内訳の行数"},
        {"huge row count", withCount(0x7fffffff), "内訳"},
        {"half a detail record", good.left(detailsAt + 228 + 100), "明細 2 件目"},
        {"half a take-off record", good.left(takeoffAt + 10), "拾出 1 件目"},
        {"sheet 0", withDetailSheet(0), "シート番号 0"},
        {"sheet beyond the breakdown", withDetailSheet(3), "シート番号 3"},
        {"negative sheet", withDetailSheet(-5), "シート番号 -5"},
        {"huge sheet", withDetailSheet(0x7fffffff), "シート番号 2147483647"},
        {"take-off sheet beyond the breakdown", QByteArray(good).replace(takeoffAt, 4, count(9)), "拾出 1 件目"},
    };
    // A work file already there (say the empty estimate's) must stay as it was.
    ASSERT_TRUE(platform::writeFileAtomically(ItemWorkPath(1), QByteArray("before")));
    // Taken before the old file is put in place, so that file must lie outside the folder listed
    // here.
    const auto before = tempState();
    const THeadRecord headBefore = m_ds.Head;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages from the case before would spoil the count of exactly one.
        m_prompt.clear();
        putFile(c.bytes);
        QString error;
        EXPECT_FALSE(ImportVersion1Est(m_ds, m_path, &error));
        EXPECT_TRUE(error.contains(U(c.says))) << error.toStdString();
        ASSERT_EQ(m_prompt.shown().size(), 1u);
        // The user sees the same reason that the caller gets, together with the path of the file.
        EXPECT_TRUE(m_prompt.shown()[0].text.contains(error));
        EXPECT_TRUE(m_prompt.shown()[0].text.contains(m_path));
        EXPECT_EQ(tempState(), before);
        EXPECT_EQ(m_ds.Head, headBefore);
    }
}

TEST_F(Version1ImportTest, MissingFileChangesNothingAndSaysSo) {
    const auto before = tempState();
    // Nothing is ever written under this name; the optional error argument is left out, and the
    // message must appear all the same.
    EXPECT_FALSE(ImportVersion1Est(m_ds, m_path + QStringLiteral(".none")));
    EXPECT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(tempState(), before);
}

TEST_F(Version1ImportTest, AFailedWriteLeavesTheWorkFilesAsTheyWere) {
    // WITEM2.WRK cannot be written (a folder stands there) after HEAD.WRK and WITEM1.WRK were.
    ASSERT_TRUE(platform::writeFileAtomically(HeadWorkPath(), QByteArray("old head")));
    // A folder under the file's name makes the write fail even though the old file itself is good.
    ASSERT_TRUE(QDir().mkpath(ItemWorkPath(2)));
    const auto before = tempState();
    putFile(minimalFile());
    QString error;
    EXPECT_FALSE(ImportVersion1Est(m_ds, m_path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("WITEM2.WRK"))) << error.toStdString();
    EXPECT_EQ(m_prompt.shown().size(), 1u);
    // Equality needs both kinds of undoing: HEAD.WRK gets its old bytes back, and WITEM1.WRK,
    // which did not exist before, is gone again.
    EXPECT_EQ(tempState(), before);
    EXPECT_EQ(platform::readAllBytes(HeadWorkPath()), QByteArray("old head"));
    EXPECT_FALSE(QFile::exists(ItemWorkPath(1)));
}

TEST_F(Version1ImportTest, LengthBytesBeyondTheirSpaceReadOnlyTheSpace) {
    Rec h = sampleHead();
    QByteArray head = h.bytes();
    // The length byte claims 200 bytes, but only 12 fit before the next string at offset 13. The
    // result must be those 12 letters, with nothing of the neighbouring field.
    head[0] = char(200);  // addressee id: 12 bytes of room
    head.replace(1, 12, QByteArray("ABCDEFGHIJKL"));
    // A count of 0 is accepted, and the file may end right after it.
    putFile(head + count(0));
    ASSERT_TRUE(ImportVersion1Est(m_ds, m_path));
    EXPECT_EQ(m_ds.Head.NUMBER_ID, U("ABCDEFGHIJKL"));
    EXPECT_EQ(m_ds.ItemMax, 0);
    // Even without breakdown rows, sheet 1 gets its detail file.
    EXPECT_TRUE(QFile::exists(ItemWorkPath(1)));
}

}  // namespace
