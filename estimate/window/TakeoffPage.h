#pragma once
// The take-off page (拾出, page 1 of PageControl1): the caption bar with the system caption PJPL, 系統名入力,
// 原数量を表示 and CSV出力, the system tabs pickupTabControl and the grid pickupgrid, with the take-off work
// state of the current sheet behind them. What the records are and how they change lives in TakeoffWork; what
// a cell shows in TakeoffGridText; this page draws and asks.

#include "estimate/data/EstimateDataSet.h"
#include "estimate/takeoff/KeitoNames.h"
#include "estimate/takeoff/TakeoffGridText.h"
#include "estimate/takeoff/TakeoffWork.h"
#include "estimate/window/DataIn.h"
#include "common/ui/module_grid.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QMenu;
class QTabBar;
class QShowEvent;
class QTableWidget;
class QVBoxLayout;

// What the page needs of the main window.
struct TakeoffPageHost {
    // The sheet work state written ("WRK") before the rows leave memory.
    std::function<bool(const QString& kind)> SAVERECORD;
    // Status panel 4: the take-off undo level and count.
    std::function<void(const QString& text)> showUndoState;
    // Status panel 5: the take-off level and count after a snapshot was loaded (opening, undo, redo).
    std::function<void(const QString& text)> showRestoreState;
    // The system-name file: wz_data while the piping edition is present, else kq_data. Asked at each read and
    // write, because the page may be made before the window has looked its editions up.
    std::function<bool()> pipingEdition;
};

class TakeoffPage : public QWidget {
    Q_OBJECT
public:
    TakeoffPage(EstimateDataSet& ds, TakeoffPageHost host, QWidget* parent = nullptr);

    TakeoffWork& work() { return m_work; }
    // The names as the page shows them and hands them on: a system without a name is called by its number, as
    // its tab and the entry dialogs call it. The system-name file keeps only the names given.
    SystemNameList systemNames() const;
    PickupHeading headingLayout() const { return m_heading; }
    void setHeadingLayout(PickupHeading layout);
    // The grid is made when it is first needed (the page is hidden at the start): by this, or by showing the page.
    QTableWidget* grid() const;
    QTabBar* systemTabs() const { return m_tabs; }

    // Opens the take-off of the data set's current sheet (the sheet's work state written first).
    void PickupShow();
    // The take-off write of a "WM_DATAWRITE" line. Refused: a conversion error, shown; NotWritten: the work file
    // could not be written and the take-off is as it was (the caller says so).
    PickupWriteOutcome PickupDataWrite(const QString& line);

    // Undo or redo on the page ("UND", "REDO"), then the grid redrawn.
    void takeoffUndo(const QString& word);
    // The undo counters to 0.
    void resetTakeoffUndo();

    // System names: read (ReadKeitoNames) into the tabs, or read before the page was made (showSystemNames),
    // and the 系統名入力 command.
    void ReadKeitoNames();
    void showSystemNames(const SystemNameList& names);
    void Button5Click();

    // ---- the grid ----
    void ClearPickupGrid();
    void ShowPickupRows();
    void PickupCursorDown();
    void SelectLastPickupRow();
    TakeoffSelection selection() const;
    void selectRows(int top, int bottom);
    // The cursor commands of the window while this page is shown: "top", "last", "all", "cancel".
    void gridCommand(const QString& command);

    // ---- commands ----
    void ActionPickupCopyExecute();
    void ActionPickupPasteExecute();
    void ActionPickupInsertExecute();
    void ActionPickupDeleteExecute();
    // 消  去 of the main window on this page.
    void eraseRows();
    void MenuItem9Click();
    void MenuItem10Click();
    void ActionPickupBasetnkachangeExecute();
    void ActionPickupPartsSaveExecute();
    void ActionPickupPartsLoadExecute();
    void ActionpickupCsvoutExecute();
    void MenuItem12Click();
    void MenuItem13Click();
    // Reads a pickup row text file into the shown system before the top row's record (at the end when it
    // shows none) and redraws; a broken file changes nothing and its conversion error is shown. False when
    // nothing was read.
    bool readRowsFromFile(const QString& path);
    // Writes the selected records to a parts file and says how it went: saved, not written (its error shown),
    // or a beep when the top row shows no record.
    void savePartsFile(const QString& path);
    // The row actions of the main window (割込, 削除, 上移動, 下移動, コピー, 貼付) by object name.
    void rowAction(const QString& action);

    // Grid column widths: conf/Pickupgrid.ini, and the optional conf/Pickup_display*.dat.
    void LoadPickupGridWidths();
    void SavePickupGridWidths();
    void LoadPickupDisplayWidths();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWidgets();
    void makeGrid();
    QString tabCaption(int system) const;
    void showUndoState();
    void showRestoreState();
    void growGrid(int rows);
    void drawRow(int row, int position);
    void applyHeadings();
    void afterChange(int selectRow = 0);
    // When the last editing command could not write its work file (and so changed nothing): says so, true.
    bool saidNotWritten();

    EstimateDataSet& m_ds;
    TakeoffPageHost m_host;
    TakeoffWork m_work;
    SystemNameList m_names;
    SystemNameList m_shownNames;   // for the rows being drawn
    PickupHeading m_heading = PickupHeading::Piping;
    QLabel* m_PJPL = nullptr;
    QCheckBox* m_CheckBox1 = nullptr;
    QTabBar* m_tabs = nullptr;
    QTableWidget* m_grid = nullptr;
    QVBoxLayout* m_column = nullptr;
    GridColWidthsRead m_widthsRead;   // the widths file, read before the grid was made
    QMenu* m_menu = nullptr;
};
