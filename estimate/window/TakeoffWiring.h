#pragma once
// Ties the take-off page and the cost table to the main window: the pages of PageControl1, the take-off
// toolbars of PageControl7 (TabSheetPickup for duct work, TabWZ for piping), the buttons of the left pane's
// edition tabs, the window hooks of the take-off (system names, undo, grid widths, cursor and row commands,
// the take-off write), entering and leaving the page, and the hand-off to the aggregation forms.

class TakeoffPage;
class TFESTIMATE;

// Fills the window hooks of the take-off. Safe to call more than once.
void InstallTakeoffHooks();
// Builds the take-off page into Tabpickup, the toolbars and the left pane's buttons; run once the window's
// widgets exist.
void BuildTakeoffPages(TFESTIMATE& window);
// The take-off page of the window (null before BuildTakeoffPages).
TakeoffPage* TakeoffPageOf(TFESTIMATE& window);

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
