#pragma once
// Line entry into the estimate: a transfer line written into the cursor row of the current detail sheet
// (`Data_in`), the renaming of a breakdown row (`KeitoWrite`), the note line of the breakdown list, the
// breakdown refresh and a breakdown row with its detail rows read from an item transfer file (`FileAdd`).
//
// The window is reached only through LineEntryTarget, so the whole of line entry runs in tests on a plain data
// set without a window or a socket.
#include "common/module_string.h"
#include "estimate/data/EstimateDataSet.h"
// EINSERT's insertion (InsertEmptyItemRows) and LineConversionErrorText live with the sheet's row commands.
#include "estimate/editing/RowTextFile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What became of a line on the take-off page.
enum class PickupWriteOutcome {
    Taken,        // in the take-off and in its work file
    Refused,      // the page cannot take lines, or the line does not convert (the page said why)
    NotWritten,   // the take-off's work file could not be written: the take-off is as it was before the line
};

// What line entry needs of the main window. Grid rows are 1-based and equal item (or breakdown) row numbers.
class LineEntryTarget {
public:
    virtual ~LineEntryTarget() = default;

    virtual EstimateDataSet& dataSet() = 0;
    // PageControl1: 0 estimate page (積算), 1 take-off page (拾出), 2 cost table (代価表), 3 estimate list.
    virtual int page() const = 0;
    // TabControl1 shows tab 0, the breakdown list.
    virtual bool breakdownView() const = 0;
    // The StrColGrid1 selection.
    virtual int selectionTop() const = 0;
    virtual int selectionBottom() const = 0;
    virtual void selectRows(int top, int bottom) = 0;
    virtual void setTabIndex(int index) = 0;
    virtual int tabIndex() const = 0;

    virtual void ShowTotals(int a) = 0;
    virtual void DATADISP() = 0;
    virtual void UCHIWAKE_DATADISP() = 0;
    virtual void Tabdisp() = 0;
    virtual void CursorDown() = 0;
    virtual void CursorUp() = 0;
    // The sheet caption Uchiwake_name.
    virtual void showSheetName(const QString& name) = 0;

    // The sheet whose rows are in memory (the work state writes them into that sheet's file), and loading the
    // rows of a sheet from its work file in their place.
    virtual qint32 loadedSheet() const = 0;
    virtual void reloadSheet(qint32 sheet) = 0;

    // False when the work state could not be written (disk full, folder not writable).
    virtual bool SAVERECORD(const QString& kind) = 0;
    virtual bool Saveitem(const QString& kind) = 0;
    // Counts the work-state writes ("WRK" of SAVERECORD or Saveitem, from any command): each one opens a new
    // undo level, so a batch of lines that began before it is over.
    virtual quint64 workStateWrites() const = 0;

    // The same paths as the interactive commands 直接ファイルを開く and 新規作成, save question included.
    // False when the open estimate was kept (a file that is no estimate, or the save question not passed).
    virtual bool openEstimateFile(const QString& path) = 0;
    virtual void newEstimate() = 0;
    // Closing the window asks the closing question itself.
    virtual void closeWindow() = 0;
    // Writes the estimate as est2 to `path` (an in-process reply only).
    virtual void saveCompReceived(const QString& path) = 0;
    // The take-off page's reading of a "WM_DATAWRITE" line; provided by the take-off page when it is built.
    virtual PickupWriteOutcome pickupDataWrite(const QString& line) = 0;

    // A short note in the status bar for a line that was dropped or refused without a message box.
    virtual void statusNote(const QString& text) = 0;
    // The confirmation box "確認" with `text`.
    virtual void confirm(const QString& text) = 0;

    // Set by Data_in at the first line of a batch ("WM_MULTIWRITE", "WM_DATAWRITE_DISP"): the value of
    // workStateWrites() at its snapshot. The batch stays open while no work-state write followed.
    std::optional<quint64> batchSnapshotAt;
};

// What the window says when its work state or the take-off's work file could not be written.
QString WorkDataNotWrittenText();

// ---- transfer-line fields ----------------------------------------------------------------------------------
// Money of a transfer line: 0 when the text does not parse.
Money LineMoney(const QString& text);
// Int32 of a transfer line: `fallback` when the text is no whole number in range.
qint32 LineInt(const QString& text, qint32 fallback = 0);
// The line with field n replaced (fields counted from 1, each followed by ";"; missing fields are added empty).
QString ReplaceLineField(const QString& line, int n, const QString& value);

// The row type a line gets on the page that receives it: rows generated from the take-off carry 100 more than
// hand rows (101..199); the estimate page holds hand rows only, the take-off page marked rows only. 0 and the
// title row 100 stay as they are.
qint32 RowTypeForPage(qint32 rowType, bool takeoffPage);

// The item record that fields 2..22 of `line` describe (SpareAmount 0). `withAmounts`: fields 11 and 12 are
// taken (an existing row is overwritten); else both amounts are 0 (a new row).
TItemRecord ItemFromLine(const QString& line, bool withAmounts);

// ---- line entry --------------------------------------------------------------------------------------------
// Writes `line` into the current detail sheet. Rd 1 writes at the bottom row of the selection; Rd 2 first
// inserts as many empty rows as are selected at the selection's top and writes into the first of them; Rd 3 (a
// new calculated line) inserts one row at the selection's bottom row (InsertCalculatedLineRow), without a beep,
// and writes into it; beyond the last row it writes there without inserting.
// KD 1 ends with the work-state write; KD 0 and 2 leave it to a following "WM_SAVERECORD" (a batch: only its
// first line takes the undo snapshot, so one undo after the batch returns to the state before it). After
// writing row r, row r + 1 alone is selected. On the breakdown list nothing happens and false is returned.
// False too when the work state could not be written: the sheet is then put back as it was before the line
// (its undo snapshot), so sending the line again cannot write it twice. False as well for a line after which
// the sheet cannot be computed (an amount or a total beyond the range of the records): the rows, the totals,
// the work files and the undo level stay as they were before it, and a message tells the user why.
bool Data_in(LineEntryTarget& target, const QString& line, int Rd, int KD);

// What became of a line in the detail sheet, for the callers that tell the cases apart (the command answer).
enum class LineWritten {
    Taken,
    Dropped,      // the breakdown list is shown
    Refused,      // the sheet could not be computed with the line: it is as it was, the user was told
    NotWritten,   // the work state could not be written: the sheet was put back
};
LineWritten WriteLine(LineEntryTarget& target, const QString& line, int Rd, int KD);

// The empty row of a new calculated line at `row` (nothing beyond the last row): the rows below move down and
// their ranges with them, but a range that ended on the row above keeps its end, so the calculated line is never
// taken into the range it calculates on.
void InsertCalculatedLineRow(EstimateDataSet& ds, int row);

// "WM_KEITO": field 2 becomes the name of the current sheet (detail sheet shown) or of the selected breakdown
// row (breakdown list shown). Rows missing up to a selected row beyond the list are appended as empty sheets;
// the sheet in memory is never replaced.
void KeitoWrite(LineEntryTarget& target, const QString& line);

// "WM_ITEMNOTE" on the breakdown list: the selected breakdown row becomes a note line (kind 96) with the
// refusals of the interactive 特記事項 command. False when refused or not on the breakdown list.
bool ItemNoteWrite(LineEntryTarget& target, const QString& line);

// "WM_ITEM_DATADISP": recalculate and show the breakdown list and write the head.
void BreakdownRefresh(LineEntryTarget& target);

// ---- item transfer file ("WM_FILEADD") ------------------------------------------------------------------------
struct ItemTransferFile {
    TBreakdownRecord breakdown;              // the n-th breakdown line (Kind 10; taxes and LabourCut not set)
    std::vector<TItemRecord> items;          // the detail lines of that breakdown line, in file order
};

// Largest item transfer file read.
constexpr qint64 kMaxItemTransferFileBytes = 64 * 1024 * 1024;

// Reads and checks the whole file. nullopt with `error` set when the file is missing or not a regular file,
// holds no "<ITEM>" section or fewer than n breakdown lines, or a strict field does not parse.
std::optional<ItemTransferFile> ReadItemTransferFile(const QString& path, int n, QString* error);

// "WM_FILEADD" on the breakdown list: field 2 the file, field 3 the breakdown line n (1 when no number). The
// selected row is replaced by that breakdown line and its detail rows only when the whole file reads; the
// sheet's work file is replaced atomically and its take-off rows and aggregation settings are cleared; the
// files it replaces are kept with the breakdown list's undo snapshot, so 取り消し brings them back.
bool FileAdd(LineEntryTarget& target, const QString& line);
