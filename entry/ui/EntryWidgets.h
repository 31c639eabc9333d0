#pragma once
// The pieces of form the entry dialogs share: their buttons and number edits, the quantity figure panel and
// digit keys, the status bar that keeps the dialog's parameters, and the Yes/No question of the group
// maintenance.

#include "common/Money.h"

#include <QList>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QMainWindow;
class QObject;
class QWidget;
class TGradBtn;
class TNumberEdit;

namespace entry {

TGradBtn* EntryButton(const QString& name, const QString& caption, QWidget* parent);
// A number edit of four decimals, as the Money quantities and prices it carries.
TNumberEdit* EntryNumberEdit(const QString& name, QWidget* parent);
// The value of a number edit as Money (group separators dropped; anything else reads as 0), and back.
Money EntryEditValue(const TNumberEdit* edit);
void SetEntryEditValue(TNumberEdit* edit, Money value);

// Check boxes draw their frame from the window colour and fill it with the base colour; under a dark look both
// are near black and the ticks vanish. A window colour halfway between text and base keeps the frames in sight.
void KeepIndicatorsVisible(QWidget* w);

// The captions of the millimetre size keypad of quaddle and gantrel: 100 to 1200 by 50, then 1300 to 2900 by 100.
QList<int> SizeKeypadValues();

// The figure panel MANYIN.
QLabel* EntryFigurePanel(QWidget* parent);
// The digit keys 7 8 9 / 4 5 6 / 1 2 3 / 0 . (KeyBtn0..KeyBtn9, KeyBtnDot), each handing its caption to
// `press`; the cell right of "." (row 3, column 2) is left for the BS key.
QGridLayout* EntryDigitKeys(QWidget* pane, const std::function<void(const QString&)>& press);

// StatusBar1 with `count` panels StatusBar1_Panel0.., the last one stretching; set on `form`.
QList<QLabel*> EntryStatusBar(QMainWindow* form, int count);
void ShowPanels(const QList<QLabel*>& panels, const QStringList& texts);

// The question box of the group maintenance ("確認", Yes and No, question icon); true on Yes.
bool AskEntryQuestion(QObject* owner, const QString& text);

}  // namespace entry
