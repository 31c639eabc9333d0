// libFuzzer target for the transfer lines: the command words the main window receives from the entry dialogs
// (WMCopyData, with line entry through Data_in and ItemFromLine, the sheet renaming, the note line and the item
// transfer file of "WM_FILEADD") and the dialog arguments the entry dialogs are started with. Any text must be
// taken or refused without a crash, a hang or unbounded memory, and must leave the estimate whole: the sentinel
// rows in place, the breakdown count right, every text field within what its record holds.
//
// Input: lines of UTF-8 text, each one command message. A line "@" followed by two bytes sets the window's
// state for the lines after it (page, breakdown view, where the command came from, the selected rows). A line
// "<<FILE>>" ends the commands; the rest of the input is the item transfer file "item.dat" of the temporary
// data folder, which "WM_FILEADD;item.dat;n;" reads.
//
// Seeds: a few lines of each word, as the entry dialogs send them.

#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/CommandDispatch.h"
#include "estimate/window/DataIn.h"
#include "entry/EntryFrame.h"

#include "common/Umodule_system.h"
#include "platform/Cp932.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Prompt.h"
#include "platform/Process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

using fuzzsupport::QuietPrompt;

// The main window as line entry sees it: a real data set and the real totals engine; the grid is a selection of
// rows, the undo history a counter, and what would open a file, close the window or write elsewhere is
// recorded, never done.
class FuzzTarget : public LineEntryTarget {
public:
    FuzzTarget() {
        ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
        ds.ItemMax = 1;
        ds.CurrentSheet = 1;
        if (ds.Items.empty()) ds.Items.push_back(ItemSentinel(1));
    }

    EstimateDataSet ds;
    int shownPage = 0;
    bool breakdown = false;
    int top = 1, bottom = 1;
    int tab = 1;
    quint64 writes = 0;
    qint32 loaded = 1;
    QString lastPickup;

    EstimateDataSet& dataSet() override { return ds; }
    int page() const override { return shownPage; }
    bool breakdownView() const override { return breakdown; }
    int selectionTop() const override { return top; }
    int selectionBottom() const override { return bottom; }
    void selectRows(int t, int b) override {
        top = t;
        bottom = b;
    }
    void setTabIndex(int index) override { tab = index; }
    int tabIndex() const override { return tab; }
    void ShowTotals(int a) override {
        if (a == 0) RecalcSheet(ds);
        RecalcBreakdown(ds);
    }
    void DATADISP() override { breakdown = false; }
    void UCHIWAKE_DATADISP() override { breakdown = true; }
    void Tabdisp() override {}
    void CursorDown() override { top = bottom = top + 1; }
    void CursorUp() override {
        if (top > 1) top = bottom = top - 1;
    }
    void showSheetName(const QString&) override {}
    qint32 loadedSheet() const override { return loaded; }
    void reloadSheet(qint32 sheet) override {
        loaded = sheet;
        ClearItemLists(ds);
        LoadSheetItems(ds, sheet);
    }
    bool SAVERECORD(const QString& kind) override {
        if (kind == QLatin1String("WRK")) ++writes;
        return true;
    }
    bool Saveitem(const QString& kind) override {
        if (kind == QLatin1String("WRK")) ++writes;
        return true;
    }
    quint64 workStateWrites() const override { return writes; }
    bool openEstimateFile(const QString&) override { return true; }
    void newEstimate() override {}
    void closeWindow() override {}
    void saveCompReceived(const QString&) override {}
    PickupWriteOutcome pickupDataWrite(const QString& line) override {
        lastPickup = line;
        return PickupWriteOutcome::Taken;
    }
    void statusNote(const QString&) override {}
    void confirm(const QString&) override {}
};

QTemporaryDir* g_dir = nullptr;

bool fits(const QString& text, int capacity) { return platform::encodeCp932(text).size() <= capacity; }

void checkItem(const TItemRecord& r) {
    FUZZ_CHECK(fits(r.Name, 100) && fits(r.Unit, 4) && fits(r.Note, 40) && fits(r.Opt3, 12) && fits(r.PriceCode, 20));
}

void checkWhole(const FuzzTarget& t) {
    const EstimateDataSet& ds = t.ds;
    FUZZ_CHECK(!ds.Items.empty());
    FUZZ_CHECK(ds.ItemMax >= 1 && ds.Breakdown.size() == size_t(ds.ItemMax) + 1);
    for (size_t i = 1; i < ds.Items.size(); ++i) checkItem(ds.Items[i]);
    for (size_t i = 1; i < ds.Breakdown.size(); ++i) {
        FUZZ_CHECK(fits(ds.Breakdown[i].Name, 100) && fits(ds.Breakdown[i].Note, 40));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = new QTemporaryDir();
    FUZZ_CHECK(g_dir->isValid());
    qputenv("ESTIMATE_APPDATA", g_dir->path().toUtf8());
    const QString data = g_dir->filePath(QStringLiteral("sorvane/estimate_tv7"));
    QDir().mkpath(data + QStringLiteral("/temp"));
    QDir().mkpath(data + QStringLiteral("/conf"));
    SetDataFolderPath(data);
    static QuietPrompt prompt;
    platform::setPrompt(&prompt);
    platform::setProcessStarter([](const QString&, const QStringList&) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray kFileMarker = QByteArrayLiteral("\n<<FILE>>\n");
    const qsizetype fileAt = bytes.indexOf(kFileMarker);
    {
        QFile f(g_dir->filePath(QStringLiteral("item.dat")));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (fileAt >= 0) f.write(bytes.mid(fileAt + kFileMarker.size()));
    }
    if (fileAt >= 0) bytes.truncate(fileAt);
    // Every run starts from an empty work area.
    for (const QString& name : QDir(DataFolderPath() + QStringLiteral("/temp")).entryList(QDir::Files)) {
        QFile::remove(DataFolderPath() + QStringLiteral("/temp/") + name);
    }

    FuzzTarget t;
    CommandSource source = CommandSource::Socket;
    for (const QByteArray& raw : bytes.split('\n')) {
        if (raw.startsWith('@') && raw.size() >= 3) {
            const auto a = quint8(raw.at(1)), b = quint8(raw.at(2));
            t.shownPage = a % 4;
            t.breakdown = (a & 4) != 0;
            source = (a & 8) ? CommandSource::InProcess : CommandSource::Socket;
            // The grid never selects more rows than a sheet shows; keep the selection small.
            t.top = 1 + b % 40;
            t.bottom = t.top + (b >> 6);
            continue;
        }
        QString line = QString::fromUtf8(raw);
        // A relative file name in a line ("WM_FILEADD;item.dat;") names a file of the temporary folder, never
        // one of the folder the run was started in.
        const QString word = GetDelimitedField(line, 1), named = GetDelimitedField(line, 2);
        if ((word == QLatin1String("WM_FILEADD") || word == QLatin1String("WM_FILESELECT")) && !named.isEmpty() &&
            QDir::isRelativePath(named))
            line = ReplaceLineField(line, 2, g_dir->filePath(named));

        // The item record a line describes, both ways.
        checkItem(ItemFromLine(line, true));
        checkItem(ItemFromLine(line, false));

        // The same text as the entry dialogs' argument.
        const entry::DialogArguments args = entry::DialogArguments::parse(line);
        const int category = entry::CategoryFromArgument(args.category, 99);
        FUZZ_CHECK(category == 99 || (category >= 1 && category <= 18));
        entry::SystemIndexFromArgument(args.systemIndex);
        FUZZ_CHECK(!args.page.contains(QLatin1Char(';')) && !args.databasePath.contains(QLatin1Char(';')));

        t.lastPickup.clear();
        const quint32 value = raw.size() % 16 == 15 ? 2 : 1;
        const CommandOutcome outcome = WMCopyData(t, line, value, source);
        if (value != 1) FUZZ_CHECK(outcome == CommandOutcome::NotForUs);
        if (t.shownPage == kTakeoffPage && outcome == CommandOutcome::Done) {
            // The take-off page receives only marked rows.
            const qint32 rowType = LineInt(GetDelimitedField(t.lastPickup, 13));
            FUZZ_CHECK(!(rowType > 0 && rowType < 100));
        }
        checkWhole(t);
        // The window keeps its selection inside what it can show.
        if (t.top > 200) t.top = t.bottom = 200;
    }
    return 0;
}
