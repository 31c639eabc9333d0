#pragma once
// The pieces the calculation settings, expense and welfare dialogs are built from: the title strip over the
// form, the status bar whose panels carry the opener's parameters, a group box of radio buttons, and the rate
// boxes in percent.

#include "common/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;
class TNumberEdit;

// The gradient strip GradPan1 with `title` in white bold, added to `outer`; the title's label.
QLabel* AddDialogTitle(QWidget* dialog, QVBoxLayout* outer, const QString& title);

// The status bar StatusBar1 with `count` panels StatusPanel0.., added to `outer`. `stretch` 1 shares the bar's
// width among the panels; 0 keeps each as wide as its text.
QList<QLabel*> AddDialogStatusBar(QWidget* dialog, QVBoxLayout* outer, int count, int stretch);
// The text of a status panel; empty for a panel that does not exist.
QString StatusPanelText(const QList<QLabel*>& panels, int panel);
// Sets a status panel's text; a panel that does not exist is passed over.
void SetStatusPanelText(const QList<QLabel*>& panels, int panel, const QString& text);

// A group box `name` of radio buttons `name`_0.. filled down `columns` columns; the buttons go into a new
// button group (ids by position), returned in `group`. No button is checked.
QGroupBox* RadioGroupBox(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                         int columns, QButtonGroup** group);

// An amount edit: four decimals, group separators, empty rather than 0.
TNumberEdit* AmountEdit(QWidget* parent, const QString& name);
// A number edit's value as Money (to four decimals, half away from zero), and back.
Money MoneyOfBoxValue(long double value);
long double BoxValueOf(Money m);

// A rate box in percent: right-aligned, empty rather than 0.
TNumberEdit* RateBox(QWidget* parent, const QString& name);
// The rate a box holds; empty is 0. A text that is no number is reported in the default error box: nullopt.
std::optional<Money> RateBoxValue(const TNumberEdit* box);
