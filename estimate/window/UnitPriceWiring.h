#pragma once
// The unit-price dialogs (Tfcodetanka_Dlg "fcodetanka_Dlg", Tftreetanka_dlg "ftreetanka_dlg"), the line entry
// dialog and the calculated-line dialog, created after the main window and plugged into its hooks: the two
// unit-price searches, the left pane's library lines, new data and row correction, and the calculated lines.
void InstallUnitPriceHooks();
