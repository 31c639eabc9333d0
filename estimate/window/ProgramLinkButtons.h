#pragma once
// The buttons of the left pane that start the other programs: the category buttons and the standard and VHS
// price registers of the duct page (TabSheetDact), the pipe material, accessory and register buttons of the
// piping page (TabSheetHaikan). Each reads the window's state when it is pressed.
#include "estimate/window/ProgramLinks.h"

class TFESTIMATE;
class QWidget;

// The window's state as the launchers need it.
ProgramLinkState CurrentProgramLinkState(const TFESTIMATE& window);

// Adds the buttons to the pages (either may be null when its edition is absent).
void BuildProgramLinkButtons(TFESTIMATE& window, QWidget* tabSheetDact, QWidget* tabSheetHaikan);
