#pragma once
// The pieces the style editor's tabs in the viewer's side column are built from: Enter in a box as the tab's
// edit step, the millimetre boxes, the framed texts of a font, and the cross of arrow buttons that moves an
// element.

#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QWidget;
class TNumberEdit;

// Enter in `box` runs `step` and is consumed, so neither the box's own handling nor the form's default button
// sees it.
void StepOnEnter(QWidget* box, std::function<void()> step);

// A millimetre box named `name`, at most `maxWidth` wide, showing 0; `decimals` other than -1 fixes its
// decimals.
TNumberEdit* StyleNumberBox(QWidget* parent, const QString& name, int maxWidth = 80, int decimals = -1);

// A framed text the user reads but does not type into (size, font name, style, colour).
QLabel* StyleStaticText(QWidget* parent, const QString& name);

// The arrow buttons in a cross: ↑ above, ← and → beside, ↓ below, named by `names` in that order (up, left,
// right, down); each calls `move` with its direction (-1, 0 or 1 across and down).
struct ArrowNames {
    const char* up;
    const char* left;
    const char* right;
    const char* down;
};
QGridLayout* ArrowCross(QWidget* parent, const ArrowNames& names, const std::function<void(int dx, int dy)>& move);
