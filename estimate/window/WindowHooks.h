#pragma once
// The places where the parts of the main program that live outside the window's own files plug in: the work
// state with undo and redo, the save dialog, the dialogs and forms the program block and the first showing
// create, the unit-price and parts panes, the take-off page and the estimate list. Each part sets its entries
// when it is linked in (before the window is created); an entry left empty means that part is not in this
// build, and the window does only what it can do without it (named at each entry).
#include "common/Money.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TFESTIMATE;
class QWidget;
struct CalcEntryRequest;
struct LineEntryRequest;
enum class PickupWriteOutcome;   // DataIn.h

// The values of the settings dialog that the window reads live.
struct ConfigDialogValues {
    int EDIT_OPT10 = 1;   // "積算明細行": 1 = "行を交互に色を反転する"
    std::array<QString, 6> TankabtnName = {QString::fromUtf8("登録単価"), QString::fromUtf8("仕様単価"),
                                           QString::fromUtf8("単価計算"), QString::fromUtf8("歩掛計算"),
                                           QString::fromUtf8("付帯単価"), QString::fromUtf8("通常単価")};
    QString Title1 = QString::fromUtf8("受渡場所");
    QString Title2 = QString::fromUtf8("物件名称");
    QString Print_dir;
    QString gengou = QString::fromUtf8("新元");
    // GROUP_NAME1 .. GROUP_NAME6: the names of the data groups A to F as the settings dialog holds them now.
    std::array<QString, 6> GROUP_NAME;
    // The names new subtotal, mid-sum and total-line rows are offered with.
    QString SmallSumName = QString::fromUtf8("［小　計］");
    QString MidSumName = QString::fromUtf8("【中　計】");
    QString AllSumName = QString::fromUtf8("【合　計】");
};

// What an aggregation form is handed when the take-off of a sheet is aggregated (DataSortSet, KQ_DataSortSet).
// Before the call the take-off records are out of memory: the data set's Pickups and WorkPickups hold only their
// element 0, and temp/WITEM<sheet>.PUP holds the records of all ten systems in entry order (SheetNo = sheet,
// SystemNo 0..9 the system tab, the system also the first decimal of each SortKey; Layout 3 marks duct records).
// conf/digit.temp holds the sheet's six rounding settings ("[CUTLEVEL1]=" .. "[CUTLEVEL6]="), and the cost-table
// list of the data set the composite price lines the records' PriceCode name.
struct TakeoffHandOff {
    int sheet = 1;                         // the breakdown row n whose take-off is handed off (1 when none)
    bool showSettings = false;             // Rd 1: show the form modally first; else only prepare it (Form_Show)
    std::array<QString, 10> systemNames;   // the system captions, 系統1 .. 系統10
};

struct EstimateWindowHooks {
    // ---- work state (undo, redo, work files, snapshots) ----
    // Without them the window keeps the current sheet and the head in the work files on "WRK" and keeps no
    // undo levels. Both answer false when the work state could not be written.
    std::function<bool(TFESTIMATE&, const QString& kind)> SAVERECORD;
    std::function<bool(TFESTIMATE&, const QString& kind)> Saveitem;
    std::function<void(TFESTIMATE&)> ResetEditState;
    // The first showing's empty estimate; without it one is started from the reset work area.
    std::function<void(TFESTIMATE&)> NewEstimate;
    // Without it the file is read as est2 into the work files and its first sheet loaded, and the start-up
    // records the opened state ("UND", then "WRK"); the hook records it itself. False when the file was refused
    // (the open estimate is kept).
    std::function<bool(TFESTIMATE&, const QString& path)> Direct_read;
    // Without it the sheet is reloaded from its work file and shown.
    std::function<void(TFESTIMATE&, int sheet)> SelectUchiwake;
    // Without it every estimate counts as changed (no snapshot to compare with).
    std::function<bool(TFESTIMATE&)> IsEstimateModified;
    // The save dialog in database mode: true when the estimate was saved. Without it nothing can be saved, so
    // answering Yes to the closing question keeps the window open.
    std::function<bool(TFESTIMATE&)> SaveEstimateDialog;

    // ---- dialogs and forms ----
    // The program block's dialogs, created in order after the main window (the program creates them when its
    // start-up finishes, see TFESTIMATE::FinishStartup); the settings dialog alone. Each creates only what does
    // not exist yet.
    std::function<void(TFESTIMATE&)> CreateDialogs;
    std::function<void(TFESTIMATE&)> CreateSettingsDialog;
    // Tfconfig_Dlg.Userread then Dataread (before the dialog is made: the same reads into the settings it takes
    // when it is made); and the live values (defaults when nothing was read).
    std::function<void(TFESTIMATE&)> LoadSettingsDialog;
    std::function<ConfigDialogValues()> ConfigValues;
    std::function<void(const QString&)> SetPrintDir;
    std::function<void(TFESTIMATE&)> ShowConfigDialog;
    std::function<void(TFESTIMATE&)> ShowVersionInfo;
    std::function<QString()> VersionText;
    // Aggregation forms of the editions present (created by FinishStartup, or by a hand-off that comes before it)
    // and their release.
    std::function<void(TFESTIMATE&)> CreatePipingAggregation;
    std::function<void(TFESTIMATE&)> CreateDuctAggregation;
    std::function<void(TFESTIMATE&)> ReleasePipingAggregation;
    // The hand-off (TakeoffHandOff above): the form loads the records of temp/WITEM<sheet>.PUP itself (into the data
    // set's WorkPickups), shows its settings when asked, and unless its settings form was cancelled runs the
    // aggregation (SortExeucute), which rewrites temp/WITEM<sheet>.WRK and temp/DATASORT<sheet>.WRK and nothing
    // else: it neither changes the item list nor calls the window. True when it aggregated; false when cancelled
    // or there was nothing to aggregate (the sheet then stays exactly as it was). After true the window starts
    // the sheet's undo history again, reloads the rows from WITEM<sheet>.WRK, recalculates, numbers the cost
    // table (piping, when the reference switch is on), shows and saves. Without a hook the edition's hand-off
    // aggregates nothing.
    std::function<bool(TFESTIMATE&, const TakeoffHandOff&)> RunPipingAggregation;
    std::function<bool(TFESTIMATE&, const TakeoffHandOff&)> RunDuctAggregation;
    // The piping form's CheckBox5 ("備考に代価表参照ページを追加") as its last run left it: the cost-table reference
    // switch of the print data. Without it the switch is off.
    std::function<bool(TFESTIMATE&)> PipingCostTableReference;
    // TFKq_DataSort.Data_Read with the sheet's settings file (temp/DATASORT<n>.WRK, DataSortWorkPath), run when
    // the take-off page opens in the duct edition (the form is created first when the start-up has not yet).
    std::function<void(TFESTIMATE&, const QString& path)> ReadDuctAggregationSettings;
    // Breakdown-list copy state.
    std::function<void(TFESTIMATE&)> ClearBreakdownCopy;

    // ---- panes and pages ----
    std::function<void(TFESTIMATE&)> ReadKeitoNames;                 // take-off system names
    std::function<void(TFESTIMATE&)> LoadUnitPricePanes;             // CodeDataRead
    std::function<void(TFESTIMATE&)> LoadSpecificationUnitPrices;    // TreeDataGrRead, TreeDataRead
    std::function<void(TFESTIMATE&, const QString& folder)> LoadPartsPane;   // ReadPartFolders, ListPartFiles
    std::function<void(TFESTIMATE&)> LoadTakeoffGridWidths;          // "Pickupgrid", "Daikagrid"
    std::function<void(TFESTIMATE&)> SaveTakeoffGridWidths;
    std::function<void(TFESTIMATE&)> SetupEstimateList;              // its menu's place, command and buttons
    std::function<void(TFESTIMATE&)> ShowFirstEstimateListPage;      // the page (SetFileGridColumns, ReadFileListConf), page 1
    std::function<void(TFESTIMATE&)> SaveEstimateList;               // SaveFileListConf
    std::function<void(TFESTIMATE&)> ClearEstimateList;              // ClearFileListData
    // Take-off page commands of the cursor menu (top, last, select all, cancel) while that page is shown.
    std::function<void(TFESTIMATE&, const QString& command)> TakeoffGridCommand;
    // The take-off write of a "WM_DATAWRITE" line received while the take-off page is shown. Take-off undo and
    // redo ("UND", "REDO") on that page, and the take-off undo counters to 0 (a sheet selected or an estimate
    // started).
    std::function<PickupWriteOutcome(TFESTIMATE&, const QString& line)> PickupDataWrite;
    std::function<void(TFESTIMATE&, const QString& word)> TakeoffUndo;
    std::function<void(TFESTIMATE&, bool levelToo)> ResetTakeoffUndo;

    // ---- row entry and the row actions of the other views ----
    // The row actions (割込, 削除, 消去, 上移動, 下移動, コピー, 切り取り, the pastes), named by their action's object
    // name ("ActionInsert", ...), while the take-off page or the breakdown list is shown. Without them the action
    // does nothing there.
    std::function<void(TFESTIMATE&, const QString& action)> TakeoffRowAction;
    std::function<void(TFESTIMATE&, const QString& action)> BreakdownRowAction;
    // A double click on the breakdown list (EditBreakdownRow).
    std::function<void(TFESTIMATE&)> EditBreakdownRow;
    // The line entry dialog (TFDataedit_Dlg) for a sheet and row, and the calculated-line dialog (Tfcalctanka_Dlg)
    // correcting a range calculation row in place. Without them new data and a double click open nothing.
    std::function<void(TFESTIMATE&, const LineEntryRequest&)> OpenLineEntry;
    std::function<void(TFESTIMATE&, const CalcEntryRequest&)> OpenCalcEntry;
    // The statutory welfare command of the computed rows, started after the welfare rows were removed.
    std::function<void(TFESTIMATE&)> StartWelfareEntry;

    // ---- the dialogs the computed-row commands open ----
    // Each is shown modally after the window's refusals have passed; an entry left empty makes its command end
    // after those refusals with nothing changed. The calculated-line dialog of 単価計算, 歩掛計算, 付帯単価 and
    // 通常単価 is OpenCalcEntry with a request whose row is 0 (a new line; see CalcEntryRequest).
    //
    // The expense dialog TFKEIHI_Dlg. breakdownMode false (its status panel 0 empty): a detail sheet is shown
    // and the dialog enters its expense lines (one, or a pattern with its total row) through Data_in at the
    // selection's bottom row. breakdownMode true (panel 0 "1"): the breakdown list is shown; the window has
    // refused row 1 and a bottom row that holds amounts (unless an expense or reduction row) and has taken the
    // breakdown undo snapshot (Saveitem "UND"); the dialog turns the bottom selected breakdown row into an
    // expense row (rows missing up to it appended as empty sheets, no sheet loaded), recalculates, writes the
    // breakdown list (Saveitem "WRK") and redraws it itself, and tests its target row again at each entry.
    std::function<void(TFESTIMATE&, bool breakdownMode)> ShowKEIHI_Dlg;
    // The statutory welfare dialog Tfhouteifukuri with its expanded and formula forms. On a detail sheet (no
    // type-97 row on it, the window has made sure) it enters its rows through Data_in. On the breakdown list
    // (row 1 and a bottom row with amounts refused) it writes its welfare rows from the bottom selected row,
    // taking its own undo snapshot; after it closes the window recalculates the breakdown list, writes it
    // (Saveitem "WRK") and moves the cursor down, whatever the dialog did.
    std::function<void(TFESTIMATE&)> ShowHouteifukuri;
    // The calculation settings dialog TFPlan_Dlg; it writes no file. breakdownMode false (status panel 1
    // empty): it sets the current sheet's settings (the data set's CalcSettings) and the tax cut (TaxOpt); the
    // window then recalculates the sheet, redraws it and writes the work state (SAVERECORD "WRK"). breakdownMode
    // true (panel 1 "1"): it sets the breakdown settings only, the head's KETA (value form, whole) and CUTLEVEL
    // and the data set's BreakdownExpenseCut; the window then recalculates the breakdown list, writes it
    // (Saveitem "WRK") and shows it.
    std::function<void(TFESTIMATE&, bool breakdownMode)> ShowPlan_Dlg;

    // ---- unit prices ----
    // ShowCodeTankaSearch and ShowTreeTankaSearch: the registered or the specification unit-price dialog preset
    // with the texts, and after its OK the line entry dialog with the entry picked. Both refuse on the breakdown
    // list. Without them the searches open nothing.
    std::function<void(TFESTIMATE&, const QString& text)> ShowCodeTankaSearch;
    std::function<void(TFESTIMATE&, const QString& item, const QString& size)> ShowTreeTankaSearch;
    // The left pane's entry of a library entry (Codedata_read with Mode 1 of that library's dialog): the
    // "WM_DATAWRITE" line of entry `id` of library `group` (1 registered, 10 specification) with `quantity` on
    // both sides and the current sheet's number; empty when there is no such entry.
    std::function<QString(TFESTIMATE&, int group, const QString& id, Money quantity)> UnitPriceLine;
};

// The program's one set of hooks.
EstimateWindowHooks& windowHooks();
