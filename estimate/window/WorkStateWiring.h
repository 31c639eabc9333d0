#pragma once
// Ties the work state to the main window: the window's work-state hooks (SAVERECORD, Saveitem, ResetEditState,
// NewEstimate, Direct_read, SelectUchiwake, the unsaved-change check and the save dialog), the commands of the
// file and edit menus (new, undo, redo, save, save to file, open, read the backup), the print commands and the
// sheet CSV.

struct PrintHandOffSettings;
class QAction;
class QMenu;
class TFESTIMATE;
class WorkState;

// Fills the window hooks of the work state. Safe to call more than once.
void InstallWorkStateHooks();

// The work state of `window`, made on first use and kept with the window.
WorkState& WorkStateOf(TFESTIMATE& window);

// The print settings of the window's print commands (counters, reduction mark, data folder, style, version).
PrintHandOffSettings PrintSettingsOf(TFESTIMATE& window);

// The window's print commands and CSV出力 (ActionPrint1, ActionPrint2, ActionCsvOut) and the ribbon buttons that
// run them (AddPrintButtons). Does nothing once they are made.
void AddWorkStateCommands(TFESTIMATE& window);

// Adds 新規作成, 直接ファイルを開く, 保  存, ファイルに保存, バックアップファイルを読み込む, the two print commands and
// CSV出力 to `fileMenu`, and 取り消し and やり直し to `editMenu`. Makes the window's commands first if they are not.
void AddWorkStateActions(TFESTIMATE& window, QMenu* fileMenu, QMenu* editMenu);

// The ribbon buttons of the print commands: 明細印刷 (print1) on the sheet ribbon TabSheetEstimate, 内訳付印刷
// (print2) on it and on the breakdown ribbon TabSheet31. Pages that do not exist are passed over.
void AddPrintButtons(TFESTIMATE& window, QAction* print1, QAction* print2);

// Adds CSV出力 to the grid's popup menus (CSV1 to PopupMenu1, CSV2 to Popup_item_Menu) once they exist; run
// with the program's dialogs, after the window is built.
void AddCsvPopupItems(TFESTIMATE& window);
