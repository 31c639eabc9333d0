#pragma once
// The work state of the estimate being edited: the work files under temp/ that always hold its last state, the
// numbered undo snapshots, the est2 backup, and the commands that start an empty estimate, open an estimate
// file, save into the database and save to an est2 file.
//
// Undo history: snapshots 1..count (temp/<k>HEAD.UND and temp/<k>WITEM<s>.UND); the level is the snapshot the
// sheet shows. A reset records snapshot 1 as loaded; each edit rewrites the snapshot of the level with the
// state before the change ("UND") and writes the new state as snapshot count + 1 ("WRK"). Undo walks back by
// level, redo forward while snapshots exist; an edit after undoing takes count + 1, so the undone states stay
// reachable in time order.
//
// The rows in memory belong to the loaded sheet (loadedSheet()), which only changes when a sheet is loaded
// through this class (SelectUchiwake, OpenSheet, a reset or an opened file). Rows are written into that sheet's
// files and its totals into that sheet's breakdown row, whichever row the window has made current since (the
// expense dialog makes an expense row current, for example), so one sheet's rows never land in another's file.
//
// The window side (grid, tabs, cover controls, status panels, the save dialog) is reached through
// WorkStateWindow; the logic itself shows only prompts, through the platform's prompt seam.

#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/SnapshotStore.h"
#include "platform/LineFile.h"
#include "estimate/dialogs/SaveResult.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

// What the work state needs of the main window. Every call defaults to doing nothing, so tests supply only the
// parts they look at.
class WorkStateWindow {
public:
    enum class Page { Breakdown, Sheet, Takeoff };

    virtual ~WorkStateWindow();

    // What the estimate page shows now: the breakdown list (tab 0), a detail sheet, or the take-off page.
    virtual Page shownPage() const { return Page::Sheet; }

    // Cover sheet: the history lists saved (SaveCoverLists); the cover controls copied into the head without
    // writing it (the work state writes it); coverChange: the cover update of the commands (controls into the
    // head, head written); coverRead: the controls filled from the head. Both copies answer false when the
    // cover's date could not go into the head (the head keeps its fields); the user is told, by coverIntoHead
    // only once for the same date unless `tellAgain`, as it runs before and after every command.
    virtual void saveCoverLists() {}
    virtual bool coverIntoHead(bool /*tellAgain*/) { return true; }
    virtual bool coverChange() { return true; }
    virtual void coverRead() {}

    virtual void ShowTotals(int /*a*/) {}
    virtual void DATADISP() {}
    virtual void UCHIWAKE_DATADISP() {}
    virtual void Tabdisp() {}
    virtual void selectTab(int /*index*/) {}
    virtual void ReadEstimateConf() {}
    virtual void LoadSheetColWidths() {}
    virtual void ShowSheetTitle() {}

    // Status panel 4: the undo level, "/" and the count.
    virtual void showUndoState(int /*level*/, int /*count*/) {}
    virtual QString statusPanelText(int /*panel*/) const { return {}; }
    virtual void setStatusPanelText(int /*panel*/, const QString& /*text*/) {}
    // The cover label `number` and the title after a head write.
    virtual void showEstimateNumber(const QString& /*number*/) {}

    // The view reset of ResetEditState: grid Tag 1, current row 1, estimate list page 1, the sheet recalculation's
    // tax state cleared, the current item the sentinel, the sheet caption from the current breakdown row.
    virtual void resetEditView() {}
    // The take-off system names, when an edition is present.
    virtual void ReadKeitoNames() {}
    // The take-off undo counters to 0 (the level too when `levelToo`).
    virtual void resetTakeoffUndo(bool /*levelToo*/) {}
    // Take-off undo or redo on the take-off page ("UND" / "REDO").
    virtual void takeoffUndo(const QString& /*word*/) {}

    // InitializeEstimate: the totals boxes show "0"; the command-line file forgotten.
    virtual void clearTotalsBoxes() {}
    virtual void forgetCommandLineFile() {}
    // InitializeEstimate: New1.Tag 0, 101 grid rows, the date up-downs and the cover controls from the head
    // (empty estimate), the status combo without choice.
    virtual void showEmptyEstimateControls() {}
    // NewEstimate: menus of a detail sheet, tab 1, row 1 at the top, the cost-table grid emptied, the left pane
    // chosen by edition.
    virtual void afterNewEstimate() {}
    // Direct_read: the sheet menus and File1 enabled, Item_menu disabled.
    virtual void enableEstimateMenus() {}
    // Direct_read: page 0 of PageControl1; with a single breakdown row tab 1 and ribbon page 1 (left pane width
    // restored), else tab 0 and ribbon page 0; row 1 at the top; the left pane open; SelectSheetTab.
    virtual void afterDirectRead(bool /*singleBreakdownRow*/) {}
    // 直接ファイルを開く: page 0, take-off tab hidden, ribbon page 1.
    virtual void afterFileOpen() {}

    // The save dialog in database mode, given the main window's status panel 3. Its typed answer is the only
    // thing trusted: no path or reply text is read back from shared state.
    virtual SaveResult showSaveDialog(const QString& /*filePath*/) { return SaveResult::Cancelled; }
};

class WorkState {
public:
    WorkState(EstimateDataSet& ds, WorkStateWindow& window);
    // Writes a backup still pending.
    ~WorkState();
    WorkState(const WorkState&) = delete;
    WorkState& operator=(const WorkState&) = delete;

    EstimateDataSet& dataSet() { return m_ds; }
    WorkStateWindow& window() { return m_window; }

    int undoLevel() const { return m_level; }
    int undoCount() const { return m_count; }
    // The sheet whose rows are in memory; 0 when they belong to none (DetachSheet).
    qint32 loadedSheet() const { return m_loadedSheet; }
    // The path last chosen with 直接ファイルを開く.
    QString rememberedFile() const { return m_rememberedFile; }
    void setRememberedFile(const QString& path) { m_rememberedFile = path; }

    // ---- writers of the work state ----
    // Each returns false when a work file or snapshot could not be written (disk full, folder not writable);
    // the caller decides whether its change may stand. The backup, a recovery copy, decides nothing.
    // "WRK" opens a new undo level; any other word rewrites the snapshot of the current level. Writes
    // HEAD.WRK, WITEM<loaded>.WRK, their snapshots and backup/backup.est2. A failed "WRK" opens no level.
    bool SAVERECORD(const QString& GJ);
    // temp/HEAD.<GJ>: head with the estimate totals, row count, breakdown rows.
    bool Saveitem(const QString& GJ);
    // temp/HEAD_TITLE.WRK (the head alone), the loaded sheet's totals and settings into its breakdown row when
    // that row has a detail sheet, then HEAD.WRK.
    bool HeadWrite();
    // Writes HEAD.WRK, WITEM<loaded>.WRK and the backup without touching any undo snapshot (the commands that
    // touch no undo level).
    bool WriteWorkFiles();

    // ---- undo and redo ----
    // Loads the rows of a snapshot into the loaded sheet: "UND" one level down, "REDO" one level up, any other
    // word temp/WITEM<s>.<word>. False when nothing was loaded.
    bool RestoreRecord(const QString& word);
    // Undo ("UND") or redo ("REDO") on the page shown.
    void UndoExecute(const QString& S);

    // ---- sheets ----
    // Shows the detail sheet of breakdown row `sheet` with a new undo history whose snapshot 1 is the sheet as
    // loaded, so its first edit can be undone.
    void SelectUchiwake(qint32 sheet);
    // Makes breakdown row `sheet` exist and loads its rows (OpenSheet of the work files); the rows in memory then
    // belong to it. Every code path that replaces the item list by another sheet's rows goes through here.
    void OpenSheet(qint32 sheet);
    // Replaces the rows in memory by those of `sheet`'s work file (settings from its breakdown row), without
    // touching the running totals or the undo history; the rows then belong to it.
    void LoadSheetRows(qint32 sheet);
    // The rows in memory belong to no sheet any more (their breakdown row was deleted): the list is emptied and
    // no work-state write puts rows into any sheet's file until a sheet is loaded again.
    void DetachSheet();
    // A new undo history of the loaded sheet after its rows were replaced outside the history (the aggregation
    // of its take-off): the sheet's numbered snapshots go, the take-off's stay; both counters become 0, so the
    // next "WRK" records snapshot 1.
    void StartNewSheetHistory();
    // How many work-state writes ("WRK" of SAVERECORD or Saveitem) have run: each one closes a batch of lines.
    quint64 workStateWrites() const { return m_workStateWrites; }

    // ---- estimates ----
    void ResetEditState();
    void InitializeEstimate();
    void NewEstimate();
    // The start-up's NewEstimate: the same estimate, files and screen, except that the copy it counts as saved
    // (temp/dbsavefile.est2, a synced write) is only taken in memory; WriteStartSnapshot writes it once the first
    // screen is painted. It is written before any comparison with it, and dropped should anything else write
    // that file first. The new estimate's work files are held in memory from here (HoldWorkFileWrites, the
    // previous estimate's set aside at once) and written by WriteStartSnapshot at the latest.
    void NewEstimateAtStart();
    void WriteStartSnapshot();
    // Opens an est2 file (or a first-version file, extension exactly ".EST" or ".est") into the work files and
    // shows it, with a new undo history. `status`, when given, becomes the head's STATUS. With copykey 1 it stops
    // once the work files and the data set hold the estimate (the duplication). A file that is missing, empty,
    // no estimate, cut off or has a field its reader refuses is refused with a message before anything is
    // touched: false, and the open estimate and its work files stay exactly as they were.
    bool Direct_read(const QString& Fs, const std::optional<QString>& status = std::nullopt, int copykey = 0);
    // The file named on the command line: Direct_read, then `showFirstSheet` (the start-up selects sheet tab 1),
    // then the start-up's two recordings of the opened state ("UND", then "WRK"). False, with nothing recorded,
    // when the file was refused. While it runs, nothing but the open touches the rows: a sheet selected again
    // with nothing changed since it was loaded and recorded is not loaded again, and a recording takes the rows'
    // bytes as last encoded (a sheet of 600,000 rows takes seconds to load or encode).
    bool OpenAtStart(const QString& Fs, const std::function<void()>& showFirstSheet);
    // The save dialog in database mode. True only when the estimate was stored; then temp/dbsavefile.est2 is
    // written and "データを保存しました。" shown.
    bool SaveEstimateDialog(bool databaseMode = true);
    // What a save says when it is done: "データを保存しました。", and when a sheet's amounts cannot be computed
    // (its stored totals are then not the sum of its rows), that too, naming the sheet.
    QString SavedText() const;

    // ---- commands ----
    void ActionNewEstimateExecute();
    void ActionSaveExecute() { SaveEstimateDialog(true); }
    // False when the file was not written (cancelled or failed).
    bool ActionFileSaveExecute();
    void ActionFileOpenExecute();
    // Opens `path` as 直接ファイルを開く does after its file dialog: the save question first (a save that does
    // not complete keeps the estimate), then the file, remembered for the next file dialog. False when kept.
    bool OpenEstimateFile(const QString& path);
    void N42Click();

    // Whether the estimate differs from the copy last stored (a missing copy counts as a difference).
    bool IsModified();

    // ---- backups ----
    // Every recorded step rewrites the backup. With a delay above 0 (the running program) the steps of a burst
    // share one write, made at most `ms` after the first of them and always before an estimate is opened, started,
    // saved or closed and before the backup is read; with 0 (the default) each step writes it at once.
    void setBackupDelay(int ms);
    // Writes the pending backup now.
    void flushBackup();
    static QString BackupFilePath();           // <data folder>/backup/backup.est2
    // <data folder>/backup/backup.prev.est2: the previous run's backup, copied aside before this work state
    // writes its first backup, so a crashed run can still be recovered after the next start.
    static QString PreviousBackupFilePath();
    // <data folder>/backup/backup.pending: there while the work files hold a recorded step the backup does not
    // hold yet (made when such a step waits for the backup, removed once the backup is written), so it is left
    // behind only by a run that ended before its backup caught up. Steps that only reset the estimate or open a
    // file do not make it: what they would leave in the work files is no work of the user's.
    static QString BackupPendingMarkPath();
    // The start's part, before the work files are set aside: when the run before ended with the backup behind
    // (the mark above) and its work files are whole and newer than the backup, the backup is written again from
    // them (est2, replaced atomically and synced), keeping the cost table and tax cut the backup held (the work
    // files do not carry them). The mark goes in every case. True when the backup was rewritten.
    static bool BringBackupUpToDate();

    // temp/<level>HEAD.UND and temp/<level>WITEM<sheet>.UND (level 0 gives the names without a number).
    static QString HeadSnapshotPath(int level);
    static QString ItemSnapshotPath(int level, qint32 sheet);
    // Deletes every temp/*.UND and temp/*.PUND.
    static void DeleteUndoFiles();
    // Whether a breakdown row of `kind` has a detail sheet whose totals and settings it keeps.
    static bool KindKeepsSheetTotals(qint32 kind);

    // ---- a sheet replaced from the breakdown list ----
    // A breakdown command that replaces a sheet's files (the item transfer file of "WM_FILEADD") keeps the
    // sheet's rows, take-off rows and aggregation settings as they were, beside the breakdown list's one undo
    // snapshot (temp/HEAD.UND, taken just before): undoing the command brings them back with the breakdown row.
    // The copies belong to that snapshot: the next breakdown snapshot, a new estimate or a sheet switch drops
    // them. False when they could not be kept (nothing is kept then). The commands that move rows keep the
    // files of many sheets through BreakdownUndoFiles.h directly.
    static bool KeepSheetFilesForUndo(qint32 sheet);
    static void DropKeptSheetFiles();

private:
    void refreshHeadForSheet();
    // The loaded sheet's rows as its work file holds them.
    QByteArray loadedSheetBytes();
    bool writeStateFiles(const QString& number, const QString& extension);
    bool writeStateFiles(const QString& number, const QString& extension, const QByteArray& head,
                         const QByteArray& items);
    void writeBackup();
    void writeBackupNow();
    void markBackupPending();
    // Forgets every undo snapshot, the take-off page's too.
    void dropHistory();
    void startNewHistory();
    bool askToSaveFirst(bool withCancel, bool* cancelled);
    // Shows why `Fs` cannot be opened, when it cannot; true then.
    bool refuseUnreadableFile(const QString& Fs, QByteArray* text = nullptr);
    void resetToNewEstimate();

    // The start's saved copy not yet written, and the file it replaces as it was then.
    std::optional<QByteArray> m_startSnapshot;
    platform::FileIdentity m_startSnapshotReplaces;

    EstimateDataSet& m_ds;
    WorkStateWindow& m_window;
    int m_level = 0;
    int m_count = 0;
    qint32 m_loadedSheet = 1;
    bool m_backupRotated = false;
    quint64 m_workStateWrites = 0;
    QString m_rememberedFile;
    SnapshotStore m_snapshots;
    // The loaded sheet's rows as last written to its work file, and what the backup export keeps of the
    // other sheets' files; the backup file as last written, so an unchanged one is not written again.
    QByteArray m_lastItemBytes;
    // The loaded sheet's work file as written with m_lastItemBytes (size -1: not known to hold them).
    platform::FileIdentity m_lastItemFile;
    Est2FileCache m_est2Files;
    platform::FileIdentity m_lastBackupIdentity;
    // The rows as last encoded, and their bytes.
    std::vector<TItemRecord> m_encodedRows;
    QByteArray m_encodedBytes;
    int m_backupDelayMs = 0;
    bool m_backupPending = false;
    // Whether this work state made the pending mark; inside a reset or an open (above 0) it makes none.
    bool m_pendingMarked = false;
    int m_notAStep = 0;
    // Inside OpenAtStart: the sheet SelectUchiwake last loaded and recorded with nothing changed since (0: none),
    // and whether m_encodedBytes are the loaded sheet's rows as they are in memory.
    bool m_opening = false;
    qint32 m_selectedUnchanged = 0;
    bool m_rowsAsEncoded = false;
    // Inside Direct_read: the sheet whose rows it loaded from the file just imported, before anything selected a
    // sheet (0: none); selecting it keeps those rows rather than reading the file again.
    qint32 m_rowsLoadedAtOpen = 0;
    QTimer m_backupTimer;
};
