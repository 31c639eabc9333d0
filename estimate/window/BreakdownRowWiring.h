#pragma once
// Ties the breakdown list's row commands to the main window: the hooks through which the row actions hand
// over while the list is shown, and the entries of the main menu 内訳一覧表(&I) (Item_menu) and of the list's
// popup menu Popup_item_Menu.

class BreakdownRowCommands;
class QMenu;
class TFESTIMATE;

// Fills the window hooks of the breakdown list. Safe to call more than once.
void InstallBreakdownRowHooks();

// The breakdown commands of `window`, made on first use and kept with the window.
BreakdownRowCommands& BreakdownRowCommandsOf(TFESTIMATE& window);

// Adds the breakdown entries to `itemMenu` and to Popup_item_Menu; each runs the row action it is bound to.
// Run after the row actions exist (AddSheetRowActions).
void AddBreakdownRowActions(TFESTIMATE& window, QMenu* itemMenu);
