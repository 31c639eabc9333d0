#pragma once
// The dialogs the program block creates once, after the main window, and keeps until the program ends, plugged
// into the main window's hooks: the product information (TFversionInfo) and the settings dialog (Tfconfig_Dlg),
// whose live values the grid, the menus and the start-up read. Dialogs of other parts add their own entries
// when they are linked in.
void InstallDialogHooks();
