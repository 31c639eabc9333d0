#pragma once
// The buttons of the left pane that start the other programs: the category buttons and the standard and VHS
// price registers of the duct page (TabSheetDact), the pipe material, accessory and register buttons of the
// piping page (TabSheetHaikan). Each reads the window's state when it is pressed.
#include "estimate/window/ProgramLinks.h"

class TFESTIMATE;
class QGridLayout;
class QWidget;

// The window's state as the launchers need it.
ProgramLinkState CurrentProgramLinkState(const TFESTIMATE& window);

// Adds the buttons to the pages (either may be null when its edition is absent), and to the piping take-off
// toolbar TabWZ when the window has that page.
void BuildProgramLinkButtons(TFESTIMATE& window, QWidget* tabSheetDact, QWidget* tabSheetHaikan);
// The buttons of the piping take-off toolbar: 配管材 (SpeedButton63, action ActionKanzai), the accessory
// groups 1..5, 管材単価登録 (mirelon) and the accessory registers 0..4 (brisolt). Nothing when `tabWZ` is null.
void BuildTakeoffToolbarLinkButtons(TFESTIMATE& window, QWidget* tabWZ);
// The grid of those buttons on TabWZ (layout "TabWZLinks"), made on first use in the toolbar's row of blocks.
QGridLayout* TakeoffToolbarLinkGrid(QWidget* tabWZ);
