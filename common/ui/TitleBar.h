#pragma once
// The dark heading bar across the top of the main window's pages: the sheet's name and totals on the estimate
// page, the count and total of the estimate list, the take-off and the cost table.

class QHBoxLayout;
class QWidget;

// Fills `bar` with the heading colour and gives it the row its captions and buttons go into, 6 pixels in from
// the sides and 3 from the top and bottom. The text colour is left to the caller: the pages colour their own
// captions.
QHBoxLayout* SetUpTitleBar(QWidget& bar);
