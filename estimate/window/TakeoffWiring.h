#pragma once
// Ties the take-off page and the cost table to the main window: the pages of PageControl1, the take-off
// toolbars of PageControl7 (TabSheetPickup for duct work, TabWZ for piping), the buttons of the left pane's
// edition tabs, the window hooks of the take-off (system names, undo, grid widths, cursor and row commands,
// the take-off write), entering and leaving the page, and the hand-off to the aggregation forms.

class CostTablePage;
class QString;
class TakeoffPage;
class TFESTIMATE;

// Fills the window hooks of the take-off. Safe to call more than once.
void InstallTakeoffHooks();
// The take-off page, the cost-table page, the take-off toolbars and the left pane's edition buttons are on no
// first screen: PlaceTakeoffPages, where the window's widgets exist, settles where they go, and
// BuildTakeoffPages makes them, once, when the start-up finishes, when a page that carries them is first
// shown, or when a command reaches them first. Made later, they are as they would have been made there.
void PlaceTakeoffPages(TFESTIMATE& window);
void BuildTakeoffPages(TFESTIMATE& window);
// The take-off page of the window, made first when it is not made yet (null on a window without its pages).
TakeoffPage* TakeoffPageOf(TFESTIMATE& window);

// The cost-table page of the window, made first as the take-off page is.
CostTablePage* CostTablePageOf(TFESTIMATE& window);

// The parts pane on the take-off page: the selected take-off rows saved as a pickup row text file (the outcome
// told as the page's own parts save tells it), and one read into the shown system (mode 1 from paste, 0 from a
// parts file; both read alike). Both do nothing unless the take-off page is shown; false when nothing was read.
void WritePickupRowsToFile(TFESTIMATE& window, const QString& path);
bool ReadPickupRowsFromFile(TFESTIMATE& window, const QString& path, int mode);

// 代価表: fills the cost-table page from the estimate's list and shows it. 代価表印刷: writes the print files and
// starts the cost-table print program with the data folder.
void ActionDaikaActiveExecute(TFESTIMATE& window);
void ActionWzdaikaprintExecute(TFESTIMATE& window);
// Keeps in the cost-table list only the lines whose price code a sheet's rows or a sheet's take-off names,
// then writes and shows the sheet. The rows' remarks are left as they are: the reference to the table is
// worked out when print data is written.
void SetDaikaNumbers(TFESTIMATE& window);

// 数量調書 (duct edition) and 数量調書WZ (piping edition): enter the take-off page for the current sheet.
void ActionPickupShowExecute(TFESTIMATE& window);
void ActionPickupWzExecute(TFESTIMATE& window);
// 見積書作成: back to the estimate page through the hand-off, piping (GradBtn6) or duct (GradBtn12, GradBtn11).
void GradBtn6Click(TFESTIMATE& window);
void GradBtn12Click(TFESTIMATE& window);
// 集計オプション: the hand-off with the settings form shown; the pages stay as they are (piping), or the estimate
// page is shown first (duct).
void SpeedButton17Click(TFESTIMATE& window);
void ActionDactAnzOptExecute(TFESTIMATE& window);

// The hand-off of the current sheet's take-off to the piping (DataSortSet) or duct (KQ_DataSortSet)
// aggregation form; Rd 1 shows the form's settings first. When the form aggregates, the sheet's rows are
// reloaded from its work file with a new undo history, recalculated, shown and saved. When the take-off page
// is still shown afterwards its records are read back from the work file and redrawn.
void DataSortSet(TFESTIMATE& window, int Rd);
void KQ_DataSortSet(TFESTIMATE& window, int Rd);
