#pragma once
// The main window: the breakdown list and detail sheets in StrColGrid1 with their totals, the start-up and
// closing of the program, and the utility commands. What cells show and what totals read lives in plain code
// (SheetCells.h, SheetTotals.h, EstimateWindowConf.h, StartupFiles.h); this form maps widgets onto it.
#include "estimate/data/EstimateDataSet.h"
#include "estimate/window/EstimateWindowConf.h"
#include "estimate/window/SheetGrid.h"
#include "estimate/window/StartupFiles.h"
#include "estimate/window/WindowHooks.h"

#include <QMainWindow>
#include <QStringList>

class CommandReceiver;
class CoverSheet;
class DeferredStartup;
struct CoverSheetHost;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTabBar;
class QTabWidget;
class TGradBtn;

class TFESTIMATE : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate. `arguments` are the program's command-line arguments without the program name.
    explicit TFESTIMATE(const QStringList& arguments, QWidget* parent = nullptr);
    ~TFESTIMATE() override;

    EstimateDataSet& dataSet() { return m_ds; }
    const EstimateWindowSettings& settings() const { return m_settings; }
    // The settings dialog's values as it holds them now (the start-up settings while it is not linked in).
    ConfigDialogValues configValues() const;
    const Editions& editions() const { return m_editions; }
    const DatabasePaths& databasePaths() const { return m_dbPaths; }
    QString estimateFileFolder() const { return m_estimateFileFolder; }
    QString commandLineFile() const { return m_commandLineFile; }
    SheetGridView* grid() const { return m_grid; }
    // The receiver of lines sent by the other programs (null before the first showing).
    CommandReceiver* commandReceiver() const { return m_commandReceiver; }
    // The cover sheet on GradPan4.
    CoverSheet* coverSheet() const { return m_cover; }
    // The first showing ended the program (start-up password not accepted).
    bool startupRefused() const { return m_refused; }

    // Status panels 0..4.
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // ---- lifecycle ----
    void FormCreate();
    void FormShow();
    // The part of the start-up the first screen does not need: the aggregation forms of the editions present,
    // then finishingStartup() for the program's dialogs. It runs once, just after the first showing's paint
    // reached the screen, or earlier, the moment the user, a close or a command message reaches the program.
    // Does nothing before the first showing has run, nor when the start was refused.
    void FinishStartup();
    // The items of the menus and the grid's popup menus. The first screen shows only the menu bar's titles, so
    // FinishStartup makes them; whatever reaches an item before it (a hook, a test) calls this first. A key or
    // click reaching the program runs FinishStartup before it is handled, so shortcuts and mnemonics find their
    // items from the first key. Does nothing once they are made.
    void MakeMenuItems();
    bool menuItemsMade() const { return m_menuItemsMade; }
    // Showing the window the first time runs the first showing (FormShow) before the window is laid out.
    void setVisible(bool visible) override;
    bool FormCloseQuery();
    // The end of a session without its user (SIGTERM, SIGINT): no question; the work state is written and
    // the closing settings saved as a close would, and the window then closes without asking.
    void EndSession();
    void FormClose();
    void ReadEstimateConf();
    // The settings dialog registered: the tax cut and the three numbering switches take effect at once, then
    // DisplayStyleSet. The rest of Estimate.conf waits for the next start, new or opened estimate, so the
    // estimate being edited keeps its own sheet and breakdown rounding and its column layout.
    void ApplyRegisteredSettings(Money taxCut, bool autoNumbering, bool numberPerCustomer, bool numberOpt5);

    // ---- the sheet grid ----
    void DATADISP();
    void UCHIWAKE_DATADISP();
    void Tabdisp();
    void ShowTotals(int a);
    void CursorDown();
    void CursorUp();
    void GridSelection(int Rd);
    void DisplayStyleSet();
    void LoadSheetColWidths();
    void ShowSheetTitle();
    // The width files; false (with the reason in `error`) when the file could not be written.
    bool SaveSheetColWidths(QString* error = nullptr);
    bool SaveBreakdownColWidths(QString* error = nullptr);
    void LoadBreakdownColWidths();
    void SelectSheetTab();
    void PageControl7Change();
    bool isBreakdownView() const { return m_gridState.breakdownView; }
    const SheetViewState& viewState() const { return m_gridState.view; }
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row) { m_currentRow = row; }
    int tabIndex() const;
    void setTabIndex(int index);

    // ---- view switches and cursor commands ----
    void NetbtClick();
    void GradBtn23Click();
    void GradBtn3Click();
    void GradBtn4Click();
    void N55Click();
    void N56Click();
    void N41Click();
    void N1Click();
    void N5Click();
    void N162Click();
    void N164Click();
    void N159Click();
    void N140Click();
    void N146Click();
    void N6Click();
    void N1010Click();
    void ActionTopLineExecute();
    void ActionLastLineExecute();
    void ActionallSelectExecute();
    void ActionAllCancelExecute();

    // ---- work state entry points (filled by the work-state part when present) ----
    // False when the work state could not be written.
    bool SAVERECORD(const QString& kind);
    bool Saveitem(const QString& kind);
    void SelectUchiwake(int sheet);

    // ---- utility commands ----
    void ActionSplitVIewExecute();
    void Is1Click();
    void N193Click();
    void N195Click();
    void N103Click();
    void N102Click();
    void ActionCalcExecExecute();
    void FitIntoScreen();
    // Gives the left pane the width its tab captions and controls need (at least its standard width), as far
    // as the screen leaves room beside the rest of the window.
    void FitUnitPricePane();
    void N1920x10801Click();

signals:
    // FinishStartup is running: the program block creates the rest of its dialogs.
    void finishingStartup();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void buildMenus();
    // Settings-dependent captions and the editions' help items, on the menu items once they are made.
    void applyCommandCaptions(const ConfigDialogValues& values);
    void showEditionHelp();
    QAction* addAction(QMenu* menu, const char* objectName, const QString& caption, void (TFESTIMATE::*slot)(),
                       const QKeySequence& key = QKeySequence());
    CoverSheetHost coverHost();
    void applyTotals(int a);
    void setSheetButtonsEnabled(bool on);
    void showPriceView(bool netSide, bool ancillary);
    void setTenColumns(bool on);
    bool defaultDirectRead(const QString& path);
    bool writeWorkState(bool sheetToo);
    // Grid widths, window position and estimate list settings, as every close saves them.
    void saveClosingSettings();
    int listRowCount() const;
    int gridWidth() const;
    void afterFirstLayout();

    EstimateDataSet m_ds;
    EstimateWindowSettings m_settings;
    Editions m_editions;
    DatabasePaths m_dbPaths;
    QString m_dataFolder;
    QString m_databaseFolder;
    QString m_estimateFileFolder;
    QString m_commandLineFile;
    QString m_commandLineArgument;
    QStringList m_sqlResult;        // the shared SQL result list
    QStringList m_plainList;        // the window's own plain list
    int m_firstShown = 0;           // Tag: 0 until the first showing ran
    int m_currentRow = 1;
    bool m_refused = false;
    bool m_closing = false;
    ConfigDialogValues m_localConfig;   // used while no settings dialog is linked in

    SheetGridState m_gridState;
    SheetGridView* m_grid = nullptr;
    SheetGridModel* m_model = nullptr;
    QTabBar* m_tabs = nullptr;           // TabControl1
    QListWidget* m_tabMap = nullptr;     // ListBox1
    QTabWidget* m_pageControl1 = nullptr;
    QTabWidget* m_pageControl2 = nullptr;
    QTabWidget* m_pageControl7 = nullptr;
    QWidget* m_splitView = nullptr;
    QLabel* m_sheetName = nullptr;       // Uchiwake_name
    QLabel* m_strtx = nullptr;
    QWidget* m_panel12 = nullptr;
    QWidget* m_gradPan2 = nullptr;
    QWidget* m_gradPan4 = nullptr;
    CoverSheet* m_cover = nullptr;
    TGradBtn* m_netbt = nullptr;
    TGradBtn* m_gradBtn23 = nullptr;
    QLabel *m_SUBNBOX = nullptr, *m_SUBGBOX = nullptr, *m_AV1PL = nullptr, *m_NTOTALBOX = nullptr,
           *m_GTOTALBOX = nullptr, *m_AV2PL = nullptr, *m_Nsagaku = nullptr, *m_Gsagaku = nullptr,
           *m_GworktotalBOX = nullptr, *m_allesttotal = nullptr, *m_allitemtotal = nullptr;
    QList<QLabel*> m_statusPanels;
    QList<QLabel*> m_versionLabels;
    QMenu *m_File1 = nullptr, *m_Meisai = nullptr, *m_Item = nullptr, *m_Code = nullptr, *m_Conv = nullptr;
    QAction *m_N41 = nullptr, *m_N83 = nullptr, *m_N85 = nullptr, *m_N87 = nullptr, *m_N91 = nullptr;
    QList<QAction*> m_codeActions;       // CODE8, CODE7, CODE2, Code9
    bool m_menuItemsMade = false;
    int m_splitterPos[2] = {200, 200};   // Splitter2, Splitter3 of the unit-price tabs
    CommandReceiver* m_commandReceiver = nullptr;
    DeferredStartup* m_deferredStartup = nullptr;   // set by the first showing until FinishStartup has run
    bool m_firstLayoutPending = false;     // the first showing ran before the window was first laid out
    // The widths the grid's columns were given last when no width file was saved: shares of the grid's width.
    enum class DefaultWidths { None, NineColumns, TenColumns, Breakdown };
    DefaultWidths m_defaultWidths = DefaultWidths::None;
};

// The program's main window (one instance; null before it is created).
extern TFESTIMATE* FESTIMATE;
