#pragma once
// Keeps a top-level window inside its screen.

class QWidget;

// Shrinks the window to its screen's available area when its size exceeds it, and moves it so that it lies
// inside that area (as far as the window's minimum size allows), frame and title bar included as far as the
// window system has told them. A window whose totals, status bar, buttons or right-hand columns lie off screen
// is of no use on a 1366 x 768 laptop, and a position saved on a larger monitor must not put it there either.
// The window is fitted again each time it is shown, unless it was given another size since: a window fitted
// before it was first shown did not know its frame yet. Without a screen nothing changes.
void FitWindowIntoScreen(QWidget& window);
