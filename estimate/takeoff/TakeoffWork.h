#pragma once
// The take-off work state of the current sheet n: the take-off list of the data set (element 0 a scratch
// record, then the records of all ten systems in entry order), the shown system, the work file
// temp/WITEM<n>.PUP and the take-off undo snapshots temp/<k>WITEM<n>.PUND, and the commands that change the
// records. The grid of the take-off page shows the records of the shown system in list order, so grid row r
// (from 1) shows the r-th of them; every command here finds a row's record that way, never by the row number
// alone.
//
// Every change ends with SavePickupRecord(1): the list is written to the next undo snapshot and to the work
// file at once; a change (a line or a command) the work file cannot take is put back. Level 0 is the take-off as
// it was when the page was first opened for the sheet, so undoing the first change gives back the records the
// sheet already had. A change made after an undo drops the undone states: redo only ever walks towards states
// that followed the one shown.
//
// No widget, no message box: the callers show the texts these calls hand back.

#include "estimate/data/EstimateDataSet.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The rows selected in the take-off grid, from 1.
struct TakeoffSelection {
    int top = 1;
    int bottom = 1;
};

class TakeoffWork {
public:
    explicit TakeoffWork(EstimateDataSet& ds);

    EstimateDataSet& dataSet() { return m_ds; }
    // The sheet whose take-off is shown (breakdown row n).
    qint32 sheet() const { return m_sheet; }
    // The system tab shown, 0..9.
    int system() const { return m_system; }
    void setSystem(int system) { m_system = system; }
    int undoLevel() const { return m_level; }
    int undoCount() const { return m_count; }
    // The counters to 0, as selecting another sheet or starting an estimate does.
    void resetUndo() { m_level = m_count = 0; }
    // The Layout of the blank records made by insert (1 or 2 when a loaded file held such records).
    qint32 blankLayout() const { return m_blankLayout; }

    // temp/WITEM<n>.PUP and temp/<level>WITEM<n>.PUND.
    static QString PupPath(qint32 sheet);
    static QString UndoPath(int level, qint32 sheet);

    // ---- rows ----
    // The list positions of the shown system's records, in list order: grid row r shows positions()[r - 1].
    std::vector<int> positions() const;
    // The position the grid row shows, or 0 when it shows none.
    int positionAt(int row) const;
    // The records of the shown system.
    int recordCount() const;

    // ---- opening and undo ----
    // Opens the take-off of `sheet`: the item list and both take-off lists are emptied (the sheet's rows stay in
    // their work file while the take-off is shown), the work file and undo level 0 are made when missing (level
    // 0 from the work file), and the records are loaded. False when the records could not be loaded.
    bool Open(qint32 sheet);
    // The records leave memory (element 0 stays), the aggregation's work list too.
    void ClearPickupLists();
    // Takes `steps` levels (every caller takes 1) and writes the list to that snapshot and to the work file.
    // False when a file could not be written.
    bool SavePickupRecord(int steps = 1);
    enum class Restore { Loaded, AtFirstLevel, NotLoaded };
    // "UND" one level back, "REDO" one forward, another word temp/WITEM<n>.<word>. AtFirstLevel: undo below
    // level 0 (the caller says "これ以上は戻れません"). Records with a row type above 900 are dropped; the work
    // file is rewritten from what was loaded.
    Restore RestorePickupRecord(const QString& word);

    // ---- the take-off write ----
    struct WriteResult {
        bool written = false;
        QString error;            // the conversion error when not written
        // The work file (or the line's undo snapshot) could not be written: the records, the cost table, the
        // shown system and the undo level are as they were before the line, so sending it again adds it once.
        bool notWritten = false;
        bool systemChanged = false;
        int selectRow = 1;        // the row to select afterwards
    };
    // A take-off line arriving with the cursor on grid row `cursorRow`: its composite price line joins the cost
    // table; the record of the cursor row is overwritten when the line is for the shown system, else a record is
    // added at the end. The shown system follows the record's system.
    WriteResult PickupDataWrite(const QString& line, int cursorRow);

    // ---- editing commands ----
    // Each answers whether it changed anything; the grid is to be redrawn after a change.
    // m blank records (m = the selected rows) before the top row's record. False when that row shows none.
    bool InsertRows(const TakeoffSelection& selection);
    // The records of the selected rows; one undo level before and one after each removed record.
    bool DeleteRows(const TakeoffSelection& selection);
    // 消去: from the top row's record to the record of the last selected row before the first row without one,
    // the shown system's records become blank records (others in that span stay). False when the top row shows
    // none.
    bool EraseRows(const TakeoffSelection& selection);
    // The top row's record and the one above (below) exchange places; the row to select afterwards, or 0 when
    // nothing moved.
    int MoveUp(const TakeoffSelection& selection);
    int MoveDown(const TakeoffSelection& selection);
    // The records shown in the selected rows, in row order.
    std::vector<TPickupRecord> SelectedRecords(const TakeoffSelection& selection) const;

    enum class FileOutcome { Nothing, Done, Failed, Broken };
    // Writes the selected records as a pickup row text file. Nothing when the top row shows no record.
    FileOutcome WriteRowsToFile(const QString& path, const TakeoffSelection& selection, QString* error = nullptr);
    // Reads a pickup row text file into the shown system: before the top row's record, or at the end when the
    // top row shows none. The whole file is checked first: a broken one changes nothing (Broken, `error` the
    // conversion error). Each record gets the sheet, the shown system and its key's system digit; the file's
    // composite price lines join the cost table.
    FileOutcome ReadRowsFromFile(const QString& path, const TakeoffSelection& selection, QString* error = nullptr);

    // The base construction costs of the selected piping records. False (nothing changed) when the top row
    // shows no piping record.
    bool SetBaseCosts(const TakeoffSelection& selection, Money net, Money present);

    // The price codes whose composite price line arrived, in the last take-off write or file read, with another
    // composition than the line the cost table already held under that code (sorted, each once).
    const QStringList& clashingCodes() const { return m_clashes; }
    // Whether the top row shows a record drawn in the piping layout.
    bool topRowIsPiping(const TakeoffSelection& selection) const;

    // Whether the last editing command (insert, delete, erase, move, file read, base costs) changed nothing
    // because its work file could not be written: the records are as they were before it.
    bool lastWriteFailed() const { return m_writeFailed; }

private:
    // The state a line or a command starts from, and its end: the change written, or everything put back when
    // the work file could not take it (the aggregation and the saved estimate read that file only, so a change
    // held in memory alone would be lost there).
    struct Start {
        std::vector<TPickupRecord> records;
        QStringList costTable;
        qint32 system = 0;
        int level = 0;
    };
    Start start();
    bool finish(const Start& from);
    bool writeList(const QString& path);
    void loadRecords(const std::vector<TPickupRecord>& records);
    // Adds a composite price line to the cost table, noting its code when it clashes.
    void addCostLine(const QString& line);

    EstimateDataSet& m_ds;
    qint32 m_sheet = 1;
    int m_system = 0;
    int m_level = 0;
    int m_count = 0;
    bool m_writeFailed = false;
    qint32 m_blankLayout = 0;
    QStringList m_clashes;
};
