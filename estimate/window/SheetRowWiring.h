#pragma once
// Ties the row actions and row entry to the main window: the actions with their captions and keys in the edit
// menu and the sheet's popup menu, the double click on the grid, and the window side of SheetRowCommands.

class QMenu;
class SheetRowCommands;
class TFESTIMATE;

// The row commands of `window`, made on first use and kept with the window.
SheetRowCommands& SheetRowCommandsOf(TFESTIMATE& window);

// Adds 新規データ入力 and the row actions to `editMenu`, the row actions and 選択中のグループを変更する to the popup
// menu PopupMenu1, and connects the grid's double click. Every action with a key is carried by the window too,
// so its key works in either view.
void AddSheetRowActions(TFESTIMATE& window, QMenu* editMenu);
