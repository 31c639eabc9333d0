#pragma once
// Keeps a top-level window inside its screen.

class QWidget;

// Shrinks the window to its screen's available area when its size exceeds it, and moves it so that it lies
// inside that area (as far as the window's minimum size allows). A window whose totals, status bar or
// right-hand columns lie off screen is of no use on a 1366 x 768 laptop, and a position saved on a larger
// monitor must not put it there either. Without a screen nothing changes.
void FitWindowIntoScreen(QWidget& window);
