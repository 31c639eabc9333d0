#pragma once
// The computed-row commands on the main window: their actions in the edit menu (編  集), the breakdown menu
// (内訳一覧表), the two popup menus and the two ribbon pages (見積書作成 for a detail sheet, 内訳一覧表 for the
// breakdown list), the calculated-line buttons and items, the button User_sel above the grid, and the dialogs
// they open through the window's hooks; and the bulk conversions of the menu 各種変換＆計算 and the popup menu.
#include "estimate/window/BulkConversionCommands.h"
#include "estimate/window/ComputedRowCommands.h"

#include <QStringList>

#include <array>

class QMenu;
class TFESTIMATE;

// The window's computed-row commands (made at the first call, deleted with the window).
ComputedRowCommands& ComputedRowCommandsOf(TFESTIMATE& window);

// The window's bulk conversions (made with the computed-row commands).
BulkConversionCommands& BulkConversionCommandsOf(TFESTIMATE& window);

// The actions, the ribbon buttons bound to them, the calculated-line buttons and User_sel: what the first screen
// shows of the computed rows. Does nothing once they are made.
void AddComputedRowCommands(TFESTIMATE& window);

// Adds the actions to the menus and the popup menus, with the calculated-line items (making the actions and
// buttons first if they are not yet). `editMenu` is 編  集, `itemMenu` 内訳一覧表, `codeMenu` 単価関係.
void AddComputedRowActions(TFESTIMATE& window, QMenu* editMenu, QMenu* itemMenu, QMenu* codeMenu);

// Fills the menu 各種変換＆計算 (`convMenu`) and adds the conversions of the sheet's popup menu.
void AddBulkConversionActions(TFESTIMATE& window, QMenu* convMenu);

// The object names of the calculated-line buttons and items captioned from the unit-price button names 3 to 6
// (index 0 .. 3 of this list), which DisplayStyleSet sets.
const std::array<QStringList, 4>& CalcLineControlNames();
