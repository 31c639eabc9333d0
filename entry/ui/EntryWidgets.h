#pragma once
// The pieces of form the entry dialogs share: their buttons and number edits, the quantity keypad with its
// figure panel and the quantity rows, the status bar that keeps the dialog's parameters, the report of a sent
// line series, and the Yes/No question of the group maintenance.

#include "common/Money.h"
#include "entry/EntryFrame.h"

#include <QList>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QMainWindow;
class QObject;
class QVBoxLayout;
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

// ---- The quantity keypad -----------------------------------------------------------------------------------
// The quantity keypad on a form: the figure panel MANYIN over the digit keys and BS, and the moves of the figure
// into the quantity edits.
class QuantityKeys {
public:
    // MANYIN, then the digit keys 7 8 9 / 4 5 6 / 1 2 3 / 0 . (KeyBtn0..KeyBtn9, KeyBtnDot) with BS (GradBtn34)
    // right of ".", onto `layout` of `pane`. A digit key hands its caption to `press`, BS calls `backspace`: the
    // form's own handlers, which the tests call as the keys do.
    void addTo(QWidget* pane, QVBoxLayout* layout, const std::function<void(const QString&)>& press,
               const std::function<void()>& backspace);

    QLabel* figurePanel() const { return m_figurePanel; }
    // A digit or "." key: the caption onto the figure, shown.
    void press(const QString& caption);
    // The figure goes.
    void clearFigure();
    // The figure and both quantities go.
    void clearAll();
    // The figure into the quantity edits given: the net key, "提出", or both. Without a figure `onEmpty` runs; a
    // figure that is no number gets the conversion error box. In both cases nothing moves and the result is false.
    bool moveFigure(TNumberEdit* net, TNumberEdit* submitted, const std::function<void()>& onEmpty);

private:
    QuantityKeypad m_keypad;
    QLabel* m_figurePanel = nullptr;
};

// The two quantity rows under the keypad: the net key GradBtn43 (`netCaption`) before nmanyin, "提出" (GradBtn44)
// before gmanyin. The keys call `toNet` and `toSubmitted`.
struct QuantityRows {
    QGridLayout* layout = nullptr;
    TNumberEdit* net = nullptr;
    TNumberEdit* submitted = nullptr;
};
QuantityRows EntryQuantityRows(QWidget* pane, const QString& netCaption, const std::function<void()>& toNet,
                               const std::function<void()>& toSubmitted);

// ---- Reporting a send --------------------------------------------------------------------------------------
// Shows the messages of a sent main line and its accessories in order, each in the confirmation box; true when
// the entries are to be cleared.
bool ReportLineSeries(QObject* owner, const LineSeriesOutcome& outcome);

// StatusBar1 with `count` panels StatusBar1_Panel0.., the last one stretching; set on `form`.
QList<QLabel*> EntryStatusBar(QMainWindow* form, int count);
void ShowPanels(const QList<QLabel*>& panels, const QStringList& texts);

// The question box of the group maintenance ("確認", Yes and No, question icon); true on Yes.
bool AskEntryQuestion(QObject* owner, const QString& text);

}  // namespace entry
