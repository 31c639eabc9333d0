#pragma once
// The pieces of form the entry dialogs share: their buttons and number edits, the quantity keypad with its
// figure panel and the quantity rows, the status bar that keeps the dialog's parameters, the report of a sent
// line series, and the Yes/No question of the group maintenance.

#include "common/Money.h"
#include "entry/DuctPriceGroups.h"
#include "entry/EntryFrame.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QGridLayout;
class QListWidget;
class QTabBar;
class QGroupBox;
class QLabel;
class QMainWindow;
class QObject;
class QVBoxLayout;
class QWidget;
class TGradBtn;
class TGradPan;
class TNumberEdit;

namespace entry {

TGradBtn* EntryButton(const QString& name, const QString& caption, QWidget* parent);
// A number edit of four decimals, as the Money quantities and prices it carries.
TNumberEdit* EntryNumberEdit(const QString& name, QWidget* parent);
// The value of a number edit as Money (group separators dropped; anything else reads as 0), and back.
Money EntryEditValue(const TNumberEdit* edit);
void SetEntryEditValue(TNumberEdit* edit, Money value);

// The title strip GradPan1 over a dialog: the caption label `captionName` (showing `caption`) at the left, the
// system label keito at the right.
struct EntryTitle {
    TGradPan* strip = nullptr;
    QLabel* caption = nullptr;
    QLabel* keito = nullptr;
};
EntryTitle EntryTitleStrip(QWidget* parent, const QString& captionName, const QString& caption = QString());

// The check group box CheckGroupBox1 "金額欄文字列", unchecked, around the editable amount-column combo
// `comboName`.
struct AmountColumnBox {
    QGroupBox* box = nullptr;
    QComboBox* combo = nullptr;
};
AmountColumnBox EntryAmountColumnBox(QWidget* parent, const QString& comboName);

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

// ---- The duct groups of torvick and quaddle -------------------------------------------------------------
// The group side of the size-list dialogs: the five group tabs, the group list with its hidden column of grp
// numbers, and the accessory check list with its hidden column of ids.
class DuctGroupLists {
public:
    // TabControl1 (GROUP1..GROUP5, all in sight), ListBox1 (its context menu left to the form) over the hidden
    // ListBox3, the caption "補　正", then CheckListBox1 over the hidden ListBox2; onto `layout` of `pane`.
    void addTo(QWidget* pane, QVBoxLayout* layout);

    QTabBar* tabs() const { return m_tabs; }
    QListWidget* groupList() const { return m_groups; }
    QListWidget* grpColumn() const { return m_grps; }
    QListWidget* accessoryList() const { return m_accessories; }
    QListWidget* idColumn() const { return m_ids; }

    // The main groups of the current tab and the accessories given, in the lists; the group list signals nothing.
    void load(const DuctPriceGroups& groups, const std::vector<DuctAccessory>& accessories);
    // The tab captions kept for the category, when any are kept.
    void loadTabCaptions(const DuctPriceGroups& groups);

    // The grp of the selected group.
    std::optional<int> selectedGrp() const;
    // The selected group, or nothing after telling the user to pick one (`owner` shows the message).
    std::optional<int> requireGroup(QObject* owner) const;
    // The ids of the checked accessories in list order.
    QList<qint64> checkedAccessoryIds() const;

    // 積算時の名称を変更 ("更新"): the selected group's estimate name becomes `name`, once the user said yes.
    void changeEstimateName(QObject* owner, DuctPriceGroups& groups, const QString& name) const;
    // グループ名を変更: the current tab's caption as the user types it, kept with the other four. A caption the
    // database did not take (the failure was shown) goes back, or it would return at the next start. False when
    // the user cancelled.
    bool renameCurrentTab(DuctPriceGroups& groups);
    // GROUPnへ変更: the selected group moves to tab `tab`; false when no group was selected.
    bool moveSelectedGroup(QObject* owner, DuctPriceGroups& groups, int tab) const;

private:
    QTabBar* m_tabs = nullptr;
    QListWidget* m_groups = nullptr;
    QListWidget* m_grps = nullptr;
    QListWidget* m_accessories = nullptr;
    QListWidget* m_ids = nullptr;
};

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
