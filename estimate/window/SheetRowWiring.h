#pragma once
// Ties the row actions and row entry to the main window: the actions with their captions and keys in the edit
// menu and the sheet's popup menu, the double click on the grid, and the window side of SheetRowCommands.

class QMenu;
class SheetRowCommands;
class TFESTIMATE;
struct SheetEditView;

// The row commands of `window`, made on first use and kept with the window.
SheetRowCommands& SheetRowCommandsOf(TFESTIMATE& window);

// Adds 新規データ入力 and the row actions to `editMenu`, the row actions and 選択中のグループを変更する to the popup
// menu PopupMenu1, and connects the grid's double click. Every action with a key is carried by the window too,
// so its key works in either view.
void AddSheetRowActions(TFESTIMATE& window, QMenu* editMenu);

// The rows the row commands act on: the grid's selection (from row 1 down, never ending above its top) and
// the window's current row.
SheetEditView SheetEditViewOf(const TFESTIMATE& window);
// Shows what a row command left: the grid grows when the selection reaches past its rows, the rows are
// selected and the current row becomes the window's.
void ShowSheetEditView(TFESTIMATE& window, const SheetEditView& view);
