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
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace est2test;

namespace {

// Gives each test its own data folder and an estimate that starts out reset, with no work files
// left over. Tests reach the import through file and open, then look at the work files, the loaded
// estimate or the exported bytes.
class Est2WorkFilesTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        // The work files live in this folder, so it has to exist before an import writes there. If
        // it can't be made, the assertion ends the set-up and the test body doesn't run.
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ResetWorkArea(m_ds, 0);
        DeleteWorkFiles(m_ds);
    }
    // Uses EXPECT rather than ASSERT because a function that returns a value can't contain a fatal
    // assertion. A second call with the same name replaces the earlier file, which the tests that
    // loop over cases rely on.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = m_appData.path() + QLatin1Char('/') + QString::fromUtf8(name);
        EXPECT_TRUE(platform::writeFileAtomically(path, bytes));
        return path;
    }
    // Sorted by name, so a test can compare the listing with a fixed list.
    QStringList workFiles() const { return QDir(WorkTempFolder()).entryList(QDir::Files, QDir::Name); }
    // Reads the breakdown count straight from HEAD.WRK: four little-endian bytes at offset 992,
    // hence the minimum size of 992 + 4 = 996. A shorter file gives -1, which no case expects.
    // Going to the bytes matters because the loaded ItemMax is raised to at least 1 and would hide
    // a stored 0.
    static qint32 headCount() {
        const QByteArray bytes = platform::readAllBytes(HeadWorkPath());
        return bytes.size() >= 996 ? qFromLittleEndian<qint32>(bytes.constData() + 992) : -1;
    }
    // The state the main window reaches after opening a file: the head and breakdown loaded from HEAD.WRK.
    bool open(const QString& path, QString* error = nullptr) {
        // After a failed import the head is not loaded, so the estimate stays as ImportEst2 left
        // it and a test can check that nothing was changed.
        if (!ImportEst2(m_ds, path, error)) return false;
        LoadHeadWork(m_ds);
        return true;
    }
    EstimateDataSet m_ds;
};

// Full round trip: golden bytes to work files, and work files back to bytes. A byte comparison
// also catches changes in number format, line order or line ends that a comparison of fields would
// miss.
TEST_F(Est2WorkFilesTest, ImportThenExportGivesTheSameBytes) {
    const QByteArray golden = goldenBytes("whole.est2");
    ASSERT_TRUE(open(file("in.est2", golden)));
    // Sheets 1 and 2 each have an item, a take-off and a settings file. The expense and tax lines
    // are rows 3 and 4 of the breakdown and leave no file of their own.
    EXPECT_EQ(workFiles(), QStringList({U("DATASORT1.WRK"), U("DATASORT2.WRK"), U("HEAD.WRK"), U("WITEM1.PUP"),
                                        U("WITEM1.WRK"), U("WITEM2.PUP"), U("WITEM2.WRK")}));
    // Counts the breakdown lines, including the two without a sheet.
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
    // Sheet 0 with the flag off exports the whole estimate; the printing test passes a sheet
    // number and true instead.
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false, Est2Target::EstimateFile, &error)) << error.toStdString();
    EXPECT_EQ(platform::readAllBytes(out), golden);

    // And once more: no title row piles up.
    DeleteWorkFiles(m_ds);
    // Imports the exported file rather than the golden one, after clearing the work files so that
    // nothing of the first pass is left to be picked up.
    ASSERT_TRUE(open(out));
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false));
    EXPECT_EQ(platform::readAllBytes(out), golden);
}

TEST_F(Est2WorkFilesTest, ExportFindsWorkFilesNamedInAnotherLetterCase) {
    const QByteArray golden = goldenBytes("whole.est2");
    ASSERT_TRUE(open(file("in.est2", golden)));
    // Files copied in from elsewhere may carry any letter case; a missing take-off file only gives no lines.
    const QDir temp(WorkTempFolder());
    // One file of each kind is renamed: rows, take-off rows and settings. The export must still
    // find all three, since the result is compared with the complete golden bytes.
    ASSERT_TRUE(QFile::rename(temp.filePath(U("WITEM2.WRK")), temp.filePath(U("witem2.wrk"))));
    ASSERT_TRUE(QFile::rename(temp.filePath(U("WITEM1.PUP")), temp.filePath(U("Witem1.pup"))));
    ASSERT_TRUE(QFile::rename(temp.filePath(U("DATASORT2.WRK")), temp.filePath(U("datasort2.Wrk"))));
    m_ds.EstimateNetWelfare = M("26500");
    m_ds.EstimatePresentWelfare = M("33000");
    m_ds.SheetTitleSwitch = true;
    const QString out = m_appData.path() + QStringLiteral("/out.est2");
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false));
    EXPECT_EQ(platform::readAllBytes(out), golden);

    // On a file system that ignores letter case the first call removes the file. Elsewhere that
    // name doesn't exist, the call fails and the second one removes it under its real name.
    ASSERT_TRUE(QFile::remove(temp.filePath(U("witem2.pup"))) || QFile::remove(temp.filePath(U("WITEM2.PUP"))));
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false));
    const QByteArray without = platform::readAllBytes(out);
    // The missing take-off file doesn't fail the export; the result is merely shorter.
    EXPECT_LT(without.size(), golden.size());
    EXPECT_FALSE(without.contains("\r\n2;1;1;"));  // no take-off line of sheet 2
    // Proves that the search text occurs in the golden file, since otherwise its absence above
    // would mean nothing. The leading line break ties it to the start of a line: sheet 2, layout
    // 1, system 1.
    EXPECT_TRUE(golden.contains("\r\n2;1;1;"));
    // The sections before the take-off rows must be untouched by the missing file.
    EXPECT_EQ(without.left(without.indexOf("<PICKUP>")), golden.left(golden.indexOf("<PICKUP>")));
}

// Exports sheet 2 alone as print data. Unlike the whole export, the test also sets the current
// sheet, the sheet's net tax and the cost table switch first.
TEST_F(Est2WorkFilesTest, ExportsTheSheetOnScreenForPrinting) {
    ASSERT_TRUE(open(file("in.est2", goldenBytes("whole.est2"))));
    m_ds.CurrentSheet = 2;
    // The same value as the net amount of the tax row in sheet 2 of the golden estimate.
    m_ds.SheetNetTax = M("2500");
    m_ds.SheetTitleSwitch = true;
    m_ds.CostTableRefSwitch = true;
    const QString out = m_appData.path() + QStringLiteral("/R07-0012.dat");
    ASSERT_TRUE(ExportEst2(m_ds, out, 2, true, Est2Target::PrintData));
    EXPECT_EQ(platform::readAllBytes(out), goldenBytes("sheet2-print.est2"));
}

// Changes two head fields in memory without saving them, then checks which of them reaches the
// file. The site name comes from HEAD.WRK, the submitted total from memory.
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
    // The export also replaces the head in memory with the stored one. A change that hasn't been
    // written to HEAD.WRK before the export is therefore lost, apart from the submitted total.
    EXPECT_EQ(m_ds.Head.WHERE, U("本社ビル空調更新工事"));

    QString error;
    // A file that cannot be written is reported, never taken as written.
    const QString blocker = file("blocker", QByteArray("x"));
    // The parent of this path is an ordinary file, so nothing can be created below it, whatever
    // the user's rights.
    EXPECT_FALSE(ExportEst2(m_ds, blocker + QStringLiteral("/x.est2"), 0, false, Est2Target::EstimateFile, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The stated [ItemMax] is not to be believed: the cases give it too high, too low, as zero and not
// at all. In each the stored count must equal the number of lines in the item section.
TEST_F(Est2WorkFilesTest, HeadCountIsTheNumberOfBreakdownLinesRead) {
    struct Case { const char* itemMax; int lines; };
    const Case cases[] = {{"9", 2}, {"1", 3}, {"0", 0}, {nullptr, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Removes the files of the previous case, so a stale HEAD.WRK can't supply the count.
        DeleteWorkFiles(m_ds);
        QString text = QStringLiteral("<TITLE>\r\n");
        if (c.itemMax) text += QStringLiteral("[ItemMax]=%1\r\n").arg(QString::fromUtf8(c.itemMax));
        text += QStringLiteral("</TITLE>\r\n<ITEM>\r\n");
        for (int i = 0; i < c.lines; ++i) text += QStringLiteral("10;row%1;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n").arg(i);
        text += QStringLiteral("</ITEM>\r\n");
        ASSERT_TRUE(open(file("count.est2", platform::encodeCp932(text))));
        EXPECT_EQ(headCount(), c.lines);
        // With no breakdown lines the file stores 0, but the loaded estimate still has one row:
        // qMax(1, 0) = 1. With three lines both are 3.
        EXPECT_EQ(m_ds.ItemMax, qMax(1, c.lines));
    }
}

// An import must be all or nothing. Work files written while reading would leave a mix of old and
// new data when a later section turns out to be bad.
TEST_F(Est2WorkFilesTest, AFailedImportWritesNoWorkFileAndKeepsTheEstimate) {
    // A file that breaks only in its take-off section, after the head, breakdown and rows were read.
    QByteArray broken = goldenBytes("whole.est2");
    broken.replace(QByteArray("1;3;1;"), QByteArray("X;3;1;"));
    const QString path = file("broken.est2", broken);
    // Values the golden file doesn't contain, so that a partial import would show as a change.
    m_ds.Head.WHERE = U("開く前の現場");
    m_ds.CostTable = {U("前の代価表")};
    QString error;
    EXPECT_FALSE(open(path, &error));
    // The message has to quote the text that couldn't be read and, as checked next, begin with its
    // line number, here 67.
    EXPECT_TRUE(error.contains(QStringLiteral("'X'"))) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("67 行目: "))) << error.toStdString();
    // Covers the sections that were read without fault too: neither the head nor the item rows may
    // have reached the folder.
    EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(m_ds.Head.WHERE, U("開く前の現場"));
    EXPECT_EQ(m_ds.CostTable, QStringList({U("前の代価表")}));
}

// The import of the bytes the check read is the import of the file: the same work files and head, or, for a
// file that cannot be read, the same words of why.
TEST_F(Est2WorkFilesTest, TheImportOfTheCheckedBytesIsTheImportOfTheFile) {
    // The replaced text begins the first take-off line of sheet 1, with layout 3 and system 1, so
    // the sheet number becomes unreadable.
    QByteArray badValue = goldenBytes("whole.est2");
    badValue.replace(QByteArray("1;3;1;"), QByteArray("X;3;1;"));
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"the golden estimate", goldenBytes("whole.est2")},
        {"a second sheet's estimate", goldenBytes("sheet2-print.est2")},
        {"a value that cannot be read", badValue},
    };
    // Gathers what an import leaves behind: its result and message, the bytes of each work file by
    // name, and the head and cost table in memory.
    struct Import {
        bool ok = false;
        QString error;
        std::map<QString, QByteArray> files;
        THeadRecord head;
        QStringList costTable;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = file("in.est2", c.bytes);
        // Puts the estimate and folder back to the same state before running the import it is
        // given. Without that, the second run could pass on what the first one left.
        auto import = [&](const std::function<bool(QString*)>& run) {
            ResetWorkArea(m_ds, 0);
            DeleteWorkFiles(m_ds);
            m_ds.Head.WHERE = U("開く前の現場");
            Import i;
            i.ok = run(&i.error);
            // The head is loaded only after success, as open does. After a failure the marker text
            // set above should still be there, and it becomes part of the comparison.
            if (i.ok) LoadHeadWork(m_ds);
            for (const QString& f : workFiles()) i.files[f] = platform::readAllBytes(WorkTempFolder() + QLatin1Char('/') + f);
            i.head = m_ds.Head;
            i.costTable = m_ds.CostTable;
            return i;
        };
        const Import fromPath = import([&](QString* error) { return ImportEst2(m_ds, path, error); });
        // Takes the path as well as the bytes, and must give the same result as reading the file
        // at that path.
        const Import fromText = import([&](QString* error) { return ImportEst2(m_ds, path, c.bytes, error); });
        EXPECT_EQ(fromText.ok, fromPath.ok);
        EXPECT_EQ(fromText.error, fromPath.error);
        // Compared inside EXPECT_TRUE, so a mismatch reports the expression and not the binary
        // contents of the files.
        EXPECT_TRUE(fromText.files == fromPath.files);
        EXPECT_EQ(fromText.head, fromPath.head);
        EXPECT_EQ(fromText.costTable, fromPath.costTable);
        // What is compared is what each import made of the file.
        EXPECT_EQ(fromPath.ok, c.bytes != badValue);
        // Work files exist exactly when the import succeeded. This keeps two imports that both did
        // nothing from counting as equal.
        EXPECT_EQ(fromPath.files.empty(), !fromPath.ok);
        if (!fromPath.ok) {
            EXPECT_TRUE(fromPath.error.startsWith(QStringLiteral("67 行目: "))) << fromPath.error.toStdString();
        }
    }
}

// A sheet number in the file counts only if a breakdown row stands at that position. Zero,
// negative and very large numbers must be skipped without failing the import.
TEST_F(Est2WorkFilesTest, OnlyTheSheetsOfTheBreakdownRowsGetWorkFiles) {
    // Two breakdown rows; rows, take-off rows and settings also name sheets 0, -1, 3 and 2147483647.
    const QByteArray text = platform::encodeCp932(
        U("<TITLE>\r\n</TITLE>\r\n<ITEM>\r\n10;一;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n"
          "10;二;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;\r\n</ITEM>\r\n<DATA>\r\n1;a;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n"
          "0;b;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n2;c;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n"
          "3;d;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n-1;e;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n"
          "2147483647;f;;0;0;;10;1;1;0;0;0;0;0;0;0;0;0;0;;;;\r\n</DATA>\r\n<PICKUP>\r\n"
          "3;0;0;x;;0;0;;10;0;0;0;0;0;0;0;;0;0;0;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;\r\n</PICKUP>\r\n"
          "<CONFIG>\r\n2;[a]=1\r\n3;[b]=2\r\n0;[c]=3\r\n</CONFIG>\r\n<DAIKA>\r\n</DAIKA>\r\n</EOF>\r\n"));
    ASSERT_TRUE(open(file("stray.est2", text)));
    // Sheet 1 gets its take-off and settings files although the text has no such lines for it.
    // Sheet 2 gets a settings file for its one line but no take-off file, as it has no take-off
    // rows.
    EXPECT_EQ(workFiles(), QStringList({U("DATASORT1.WRK"), U("DATASORT2.WRK"), U("HEAD.WRK"), U("WITEM1.PUP"),
                                        U("WITEM1.WRK"), U("WITEM2.WRK")}));
    const std::vector<TItemRecord> one = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    ASSERT_EQ(one.size(), 1u);
    // Name and specification are joined by a semicolon, which stays when the specification is
    // empty: "a" and "" become "a;".
    EXPECT_EQ(one[0].Name, U("a;"));
    const std::vector<TItemRecord> two = ReadRecordFile<TItemRecord>(ItemWorkPath(2));
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].Name, U("c;"));
    // The settings for sheets 3 and 0 must not have been added to those of sheet 2.
    EXPECT_EQ(platform::readLines(DataSortWorkPath(2)), QStringList({U("[a]=1")}));
    // A row added to the estimate later starts with an empty sheet, not with the file's stray rows.
    EXPECT_EQ(LoadSheetItems(m_ds, 3), 0);
}

// A path without a file is treated as a new estimate, not as an error: the import returns true and
// creates the files of sheet 1.
TEST_F(Est2WorkFilesTest, AMissingFileCreatesTheEmptyFirstSheetAndKeepsTheHead) {
    m_ds.Head.WHERE = U("そのまま");
    QString error;
    // Calls ImportEst2 directly instead of open, because no HEAD.WRK is created here that could be
    // loaded.
    ASSERT_TRUE(ImportEst2(m_ds, m_appData.path() + QStringLiteral("/none.est2"), &error));
    EXPECT_EQ(workFiles(), QStringList({U("DATASORT1.WRK"), U("WITEM1.PUP"), U("WITEM1.WRK")}));
    EXPECT_EQ(m_ds.Head.WHERE, U("そのまま"));
    // The files exist but hold no records.
    for (const QString& f : workFiles()) EXPECT_EQ(QFileInfo(WorkTempFolder() + QLatin1Char('/') + f).size(), 0);
}

TEST_F(Est2WorkFilesTest, ImportTakesTheTaxOptionAndSortsTheCostTable) {
    // Differs from the value in the file, so the check below can't pass on the old value.
    m_ds.TaxOpt = M("0.5");
    const QByteArray text = platform::encodeCp932(
        U("<TITLE>\r\n[Tax_opt_1]=0.9\r\n</TITLE>\r\n<ITEM>\r\n</ITEM>\r\n<DATA>\r\n</DATA>\r\n<PICKUP>\r\n</PICKUP>\r\n"
          "<CONFIG>\r\n</CONFIG>\r\n<DAIKA>\r\n複合単価:0000002;b;\r\n\r\n複合単価:0000001;a;\r\n複合単価:0000002;b;\r\n"
          "</DAIKA>\r\n</EOF>\r\n"));
    ASSERT_TRUE(open(file("tax.est2", text)));
    EXPECT_EQ(m_ds.TaxOpt, M("0.9"));
    // Four lines become two entries: the empty line and the second copy of 0000002 are dropped,
    // and 0000001 moves to the front.
    EXPECT_EQ(m_ds.CostTable, QStringList({U("複合単価:0000001;a;"), U("複合単価:0000002;b;")}));
}


// Hands out a different value on each call, so that a field read into its neighbour's place shows.
class Distinct {
public:
    // Four decimals, the sign alternating: every digit of the money text is carried.
    Money money() {
        ++m_n;
        // The first call gives raw -1234568, which is -123.4568, and the second 2469136, which is
        // 246.9136.
        const qint64 raw = m_n * 1234567 + m_n;
        return Money::fromRaw(m_n % 2 ? -raw : raw);
    }
    // A value without decimals, used for the auxiliary values of a take-off row. The third call on
    // a new object would give 3007.
    Money whole() { return Money::fromInt(++m_n * 1000 + 7); }
    qint32 int32() {
        ++m_n;
        // The first call gives -100003 and the second 200006. The product fits into 32 bits up to
        // a count of 21474, far above what one test uses.
        return qint32(m_n % 2 ? -(m_n * 100003) : m_n * 100003);
    }

private:
    // Shared by the three kinds of value, so the order of the calls decides what each field gets.
    // Adding a field to a builder changes the values of the fields after it.
    qint64 m_n = 0;
};

// A text of exactly `bytes` CP932 bytes: double-byte characters, then one single-byte digit when `bytes` is odd.
QString fullText(const char* kanji, int bytes) {
    QString text;
    for (int i = 0; i < bytes / 2; ++i) text += U(kanji);
    if (bytes % 2) text += QLatin1Char('9');
    // Checks that the given character really takes two bytes in CP932; otherwise the text would
    // not have the length asked for. For 59 bytes it is 29 such characters and one digit.
    EXPECT_EQ(platform::encodeCp932(text).size(), bytes);
    return text;
}

// Fills the head with texts at many lengths and with distinct numbers. Texts such as the 49-byte
// one end in a single-byte character, which tests that a text isn't cut or padded by whole
// double-byte characters.
THeadRecord everyHeadField(Distinct& d) {
    THeadRecord h;
    h.NUMBER_ID = QStringLiteral("ID-012345678");       // 12 bytes, full
    h.ATESAKI_1 = fullText("宛", 50);
    h.ATESAKI_2 = U("第二宛先行の株式会社");
    h.CONSTRACT_1 = fullText("渡", 49);
    h.CONSTRACT_2 = U("受渡場所二行目");
    h.ALLGTOTAL = d.money();
    h.ALLNTOTAL = d.money();
    h.TAXGTOTAL = d.money();
    h.TAXNTOTAL = d.money();
    h.WHERE = fullText("物", 50);
    h.MLIMIT = fullText("期", 40);
    h.ULIMIT = U("令和8年3月末");
    h.TRADE = U("月末締め翌月末払い");
    h.NUMBER = QStringLiteral("R08-0000123");
    h.KEISYO = U("殿");
    h.GENGOU = U("令和");
    h.DY = d.int32();
    h.DM = d.int32();
    h.DD = d.int32();
    h.INTANTO = fullText("担", 20);
    h.OUTTANTO = U("先方担当");
    h.DATALEVEL = d.int32();
    h.KEYCODE = d.int32();
    h.Opt1Str = fullText("壱", 80);
    h.Opt2Str = U("オプション二");
    h.Opt3Str = U("オプション三");
    h.Opt1Int = d.int32();
    h.Opt2Int = d.int32();
    h.Opt3Int = d.int32();
    h.KETA = d.int32();
    h.CUTLEVEL = M("0.9");  // above 1 the reader would put it back to 0.5
    h.STATUS = 6;
    h.ZIPCODE = QStringLiteral("105-0001");
    h.AREA = U("東京都");
    h.CITY = fullText("市", 50);
    h.LOCATION = U("虎ノ門1-2-3");
    h.BUILDING = U("虎ノ門ビル5F");
    return h;
}

// Kind and precision come from the caller because other data depends on them: the kind decides
// whether the row has a sheet, and the precision how many decimals the quantities of that sheet
// may carry.
TBreakdownRecord everyBreakdownField(Distinct& d, qint32 kind, const QString& name, Money precision) {
    TBreakdownRecord r;
    r.Kind = kind;
    r.Name = name;
    r.PresentTotal = d.money();
    r.NetTotal = d.money();
    r.PresentTax = d.money();
    r.NetTax = d.money();
    r.AmountCut = d.money();
    r.ExpenseCut = d.money();
    r.QuantityPrecision = precision;
    r.TotalDigitMode = d.money();
    r.LabourCut = d.money();
    r.Option = d.int32();
    r.TotalCut = M("0.9");
    r.Note = fullText("備", 40);
    return r;
}

// Row type and quantities are passed in because they have to fit together and fit the sheet. A row
// of type 20 on a sheet with precision 1000 uses three decimals, such as 1.234.
TItemRecord everyItemField(Distinct& d, qint32 sheet, const QString& name, qint32 rowType, Money netQty,
                           Money presentQty) {
    TItemRecord r;
    r.SheetNo = sheet;
    r.Name = name;
    r.Construction = d.money();
    r.SortKey = d.money();
    r.Unit = U("ｍ２");
    r.RowType = rowType;
    r.NetQuantity = netQty;
    r.PresentQuantity = presentQty;
    r.NetPrice = d.money();
    r.PresentPrice = d.money();
    r.SpareAmount = d.money();
    r.NetAdditional = d.money();
    r.PresentAdditional = d.money();
    r.NetAmount = d.money();
    r.PresentAmount = d.money();
    r.Opt1 = d.int32();
    r.RangeMark = d.int32();
    r.Opt2 = d.money();
    r.Opt3 = fullText("摘", 12);
    r.Note = fullText("考", 40);
    r.PriceCode = QStringLiteral("PC-0123456789-ABCDE");
    return r;
}

// Here even the row type is just another distinct number, unlike in the item rows, since the
// quantities of a take-off row keep four decimals in this test whatever its type.
TPickupRecord everyPickupField(Distinct& d, qint32 sheet, const QString& name) {
    TPickupRecord r;
    r.SheetNo = sheet;
    r.Layout = d.int32();
    r.SystemNo = d.int32();
    r.Name = name;
    r.Construction = d.money();
    r.SortKey = d.money();
    r.Unit = U("本");
    r.RowType = d.int32();
    r.Opt1 = d.int32();
    r.NetQuantity = d.money();
    r.PresentQuantity = d.money();
    r.NetPrice = d.money();
    r.PresentPrice = d.money();
    r.NetAmount = d.money();
    r.PresentAmount = d.money();
    r.Note = fullText("拾", 40);
    r.AuxRate = d.money();
    r.AuxValue1 = d.whole();
    r.AuxValue2 = d.whole();
    r.AuxValue3 = d.whole();
    r.AuxValue4 = d.whole();
    r.AuxCode = QStringLiteral("AUX-56789012");
    r.AuxFlag1 = d.int32();
    r.AuxFlag2 = d.int32();
    r.AuxFlag3 = d.int32();
    r.AuxFlag4 = d.int32();
    r.AuxFlag5 = d.int32();
    r.AuxFlag6 = d.int32();
    r.PipeLocation = d.int32();
    // The ten amounts receive consecutive values in order, so two that trade places in the file
    // are noticed.
    for (Money* a : {&r.AuxAmount1, &r.AuxAmount2, &r.AuxAmount3, &r.AuxAmount4, &r.AuxAmount5, &r.AuxAmount6,
                     &r.AuxAmount7, &r.AuxAmount8, &r.AuxAmount9, &r.AuxAmount10})
        *a = d.money();
    r.PriceCode = QStringLiteral("PU-0123456789-ABCDE");
    return r;
}

// Takes records from work files through an est2 file into a second data folder and compares them
// field by field. As neighbouring values differ, a field that is dropped, shortened or read into
// the wrong place fails the comparison.
TEST_F(Est2WorkFilesTest, EveryFieldOfEveryRecordSurvivesTheFileIntoAFreshDataFolder) {
    Distinct d;
    const THeadRecord head = everyHeadField(d);
    // Two detail sheets (quantities to 1/100 and 1/1000) and an expense line, which has no sheet.
    const std::vector<TBreakdownRecord> breakdown = {
        TBreakdownRecord(),
        everyBreakdownField(d, 10, fullText("空", 100), M("100")),
        everyBreakdownField(d, 10, U("衛生設備工事"), M("1000")),
        everyBreakdownField(d, 81, U("諸経費"), M("3")),
    };
    // Name and specification filling the 100 bytes of the record between them; quantities of a whole-quantity
    // row and of a take-off decimal row with all four decimals; a decimal row at its sheet's precision.
    const QString longName = fullText("名", 40) + QLatin1Char(';') + fullText("仕", 59);
    // SheetNo in each row equals its key, because the whole record is compared after reading.
    // 3.3333 and 3.3334 differ in the fourth decimal alone, so rounding either of them, or
    // swapping the two, shows.
    const std::map<int, std::vector<TItemRecord>> sheets = {
        {1,
         {everyItemField(d, 1, longName, 10, M("-12.3457"), M("98.7654")),
          everyItemField(d, 1, U("配管;20A"), 120, M("3.3333"), M("3.3334")),
          everyItemField(d, 1, U("保温;"), 20, M("1.25"), M("-2.5"))}},
        {2, {everyItemField(d, 2, U("ダクト;300×200"), 20, M("1.234"), M("5.678"))}},
    };
    const std::map<int, std::vector<TPickupRecord>> takeoffs = {
        {1, {everyPickupField(d, 1, longName), everyPickupField(d, 1, U("エルボ;φ150"))}},
        {2, {everyPickupField(d, 2, U("配管;"))}},
    };
    // The values include semicolons, which also separate fields elsewhere in the file, and the
    // second list ends in an empty line that has to survive.
    const std::map<int, QStringList> sortSettings = {
        {1, {U("[dact_opt1]=1"), U("[HN1]=配管工事費")}},
        {2, {U("[HAIKAN1]=1;2;3;4;5;6;7;8;"), QString()}},
    };
    // Already in order and without duplicates, as the import would sort the list and drop repeats.
    // The last entry has an empty specification.
    const QStringList costTable = {U("複合単価:0000001;PC-0123456789-ABCDE;配管;20A;"),
                                   U("複合単価:0000002;P-2;継手;;")};

    // The estimate as the main window leaves it in its work files.
    ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), head, breakdown));
    for (const auto& [s, rows] : sheets) ASSERT_TRUE(WriteRecordFile(ItemWorkPath(s), rows, 0));
    for (const auto& [s, rows] : takeoffs) ASSERT_TRUE(WriteRecordFile(PickupWorkPath(s), rows, 0));
    for (const auto& [s, lines] : sortSettings) ASSERT_TRUE(platform::writeLines(DataSortWorkPath(s), lines));
    // Brings the head and breakdown into memory from the file just written, so the export works on
    // the same state as after opening an estimate.
    LoadHeadWork(m_ds);
    m_ds.CostTable = costTable;
    m_ds.TaxOpt = M("0.9");
    m_ds.EstimateNetWelfare = M("1234.5678");
    m_ds.EstimatePresentWelfare = M("2345.6789");
    m_ds.SheetTitleSwitch = false;

    QTemporaryDir mail;  // the file travels outside either data folder
    ASSERT_TRUE(mail.isValid());
    const QString sent = mail.filePath(QStringLiteral("sent.est2"));
    const QString again = mail.filePath(QStringLiteral("again.est2"));
    QString error;
    ASSERT_TRUE(ExportEst2(m_ds, sent, 0, false, Est2Target::EstimateFile, &error)) << error.toStdString();

    testsupport::TempAppData otherMachine;
    // Makes sure that the new object really moved the data folder. If it hadn't, the import would
    // find the files of the first folder and the test would prove nothing.
    ASSERT_NE(WorkTempFolder(), m_appData.path() + QStringLiteral("/temp"));
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    ASSERT_FALSE(QFile::exists(HeadWorkPath()));
    EstimateDataSet fresh;
    ResetWorkArea(fresh, 0);
    DeleteWorkFiles(fresh);
    ASSERT_TRUE(ImportEst2(fresh, sent, &error)) << error.toStdString();
    LoadHeadWork(fresh);

    THeadRecord readHead;
    const QByteArray headBytes = platform::readAllBytes(HeadWorkPath());
    // Decodes the head from the raw bytes, so the stored record is checked apart from what
    // LoadHeadWork makes of it.
    ASSERT_TRUE(RecordCodec::decode(headBytes, readHead));
    EXPECT_EQ(readHead, head);
    EXPECT_EQ(fresh.Head, head);
    ASSERT_EQ(fresh.Breakdown.size(), breakdown.size());
    // Starts at 1 because index 0 is an unused placeholder; the size compared above includes it.
    for (size_t i = 1; i < breakdown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fresh.Breakdown[i], breakdown[i]);
    }
    for (const auto& [s, rows] : sheets) {
        SCOPED_TRACE(s);
        const std::vector<TItemRecord> read = ReadRecordFile<TItemRecord>(ItemWorkPath(s));
        ASSERT_EQ(read.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(read[i], rows[i]) << "row " << i + 1;
    }
    for (const auto& [s, rows] : takeoffs) {
        SCOPED_TRACE(s);
        const std::vector<TPickupRecord> read = ReadRecordFile<TPickupRecord>(PickupWorkPath(s));
        ASSERT_EQ(read.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(read[i], rows[i]) << "take-off row " << i + 1;
    }
    // The lines must come back in their order, with the empty one at the end.
    for (const auto& [s, lines] : sortSettings) EXPECT_EQ(platform::readLines(DataSortWorkPath(s)), lines);
    EXPECT_FALSE(QFile::exists(ItemWorkPath(3))) << "the expense line has no sheet";
    EXPECT_EQ(fresh.CostTable, costTable);
    EXPECT_EQ(fresh.TaxOpt, M("0.9"));

    // Written again from the other machine's work files, the text is the same to the byte.
    fresh.EstimateNetWelfare = m_ds.EstimateNetWelfare;  // the engine's sums, never read from the file
    fresh.EstimatePresentWelfare = m_ds.EstimatePresentWelfare;
    fresh.SheetTitleSwitch = false;
    ASSERT_TRUE(ExportEst2(fresh, again, 0, false, Est2Target::EstimateFile, &error)) << error.toStdString();
    // A second export from the imported files catches differences that the comparison of records
    // can't see, such as a number written in another form.
    EXPECT_EQ(platform::readAllBytes(again), platform::readAllBytes(sent));
}

}  // namespace

namespace {

// 40 sheets of 1,000 rows: about 12.5 MB of work files, more than an export from memory may keep.
Est2Estimate manySheets() {
    Est2Estimate e;
    e.head.NUMBER = QStringLiteral("L-0001");
    for (int s = 1; s <= 40; ++s) {
        TBreakdownRecord b;
        b.Kind = 10;
        b.Name = QStringLiteral("系統%1").arg(s);
        b.QuantityPrecision = Money::fromInt(100);
        e.breakdown.append(b);
        QList<TItemRecord>& rows = e.sheets[s];
        // One row in three has type 20 and the others type 10. Quantities run from 1.25 to 9.25
        // and repeat every nine rows; two decimals fit the precision of 100 set above.
        for (int i = 0; i < 1000; ++i) {
            TItemRecord r;
            r.Name = QStringLiteral("スパイラルダクト;φ%1").arg(100 + i);
            r.Unit = QStringLiteral("m");
            r.RowType = i % 3 == 0 ? 20 : 10;
            r.NetQuantity = r.PresentQuantity = Money::fromParts(1 + i % 9, 2500);
            r.PresentPrice = Money::fromInt(2400 + i);
            rows.append(r);
        }
        // Looking up the key is enough to create an empty take-off list for the sheet.
        e.takeoffs[s];
        e.sortSettings[s] = {QStringLiteral("[dact_opt1]=1")};
    }
    return e;
}

}  // namespace

// The export the backup is written with takes the loaded sheet from memory and the others from their files: the
// same bytes as ExportEst2, whole or handed over in pieces, and of the files it keeps no more than its budget.
TEST_F(Est2WorkFilesTest, TheExportFromMemoryIsTheExportAndKeepsAtMostItsBudget) {
    // Turns the estimate into est2 bytes and imports them, which is how the 40 sheets get their
    // work files.
    ASSERT_TRUE(open(file("in.est2", Est2Writer().toBytes(manySheets()))));
    const QString out = m_appData.path() + QStringLiteral("/out.est2");
    ASSERT_TRUE(ExportEst2(m_ds, out, 0, false));
    const QByteArray expected = platform::readAllBytes(out);
    // Guards the size of the sample: above 2 MiB of text, so that handing it over in several
    // pieces is really put to the test.
    ASSERT_GT(expected.size(), 2 << 20);
    // Files are kept once their times can no longer miss a change.
    QThread::msleep(300);

    Est2FileCache cache;
    // Sheet 1 plays the loaded sheet: its records are passed in as bytes, while the cache reads
    // the other sheets from their files.
    const QByteArray loaded = platform::readAllBytes(ItemWorkPath(1));
    EXPECT_EQ(Est2BytesFromMemory(m_ds, 1, loaded, &cache), expected);
    // Something must have been kept, or the limit checked next would hold trivially.
    EXPECT_GT(cache.heldBytes(), 0);
    EXPECT_LE(cache.heldBytes(), Est2FileCache::kBudget);

    QByteArray joined;
    int pieces = 0;
    // Uses the cache filled by the previous call, so files that are already held must give the
    // same bytes as files read afresh. Returning true asks for the next piece.
    EXPECT_TRUE(WriteEst2FromMemory(m_ds, 1, loaded, &cache, [&](const QByteArray& piece) {
        joined += piece;
        ++pieces;
        return true;
    }));
    EXPECT_EQ(joined, expected);
    EXPECT_GT(pieces, 1);
    EXPECT_LE(cache.heldBytes(), Est2FileCache::kBudget);

    int refused = 0;
    // A receiver that returns false ends the export at once: the function reports failure and
    // offers no further piece, so the count stays at 1.
    EXPECT_FALSE(WriteEst2FromMemory(m_ds, 1, loaded, &cache, [&](const QByteArray&) {
        ++refused;
        return false;
    }));
    EXPECT_EQ(refused, 1);
}
