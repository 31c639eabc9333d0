/*
 * Builds widgets the entry dialogs share and handles the input that passes through them. Digit
 * keys report to the form's handlers; what the form passes on to QuantityKeys goes through its
 * keypad object, which holds the figure that the panel displays and that moveFigure writes into
 * the number edits. DuctGroupLists pairs visible lists with hidden ones by row number, so a
 * selected or checked row leads to its database number. Both classes create their widgets in
 * addTo, which has to run before their other methods, since those use the widget pointers
 * unchecked.
 */
#include "entry/ui/EntryWidgets.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPalette>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace entry {

namespace {

// The figure panel MANYIN.
QLabel* newFigurePanel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("MANYIN"));
    l->setFrameShape(QFrame::Panel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumHeight(28);
    return l;
}

// The digit keys 7 8 9 / 4 5 6 / 1 2 3 / 0 ., each handing its caption to `press`; the cell right of "." (row 3,
// column 2) is left for the BS key.
QGridLayout* digitKeys(QWidget* pane, const std::function<void(const QString&)>& press) {
    // The layout has no parent yet; addTo places it into the pane's layout, which takes it over.
    auto* keys = new QGridLayout;
    const QStringList captions{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                               QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                               QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("0"), QStringLiteral(".")};
    for (int i = 0; i < captions.size(); ++i) {
        const QString c = captions[i];
        const QString name = c == QStringLiteral(".") ? QStringLiteral("KeyBtnDot") : QStringLiteral("KeyBtn") + c;
        TGradBtn* b = EntryButton(name, c, pane);
        // The lambda holds copies of the handler and the caption, as both locals are gone by the
        // time a key is clicked. With the pane as context object the connection ends when the pane
        // is destroyed.
        QObject::connect(b, &QAbstractButton::clicked, pane, [press, c] { press(c); });
        // Index 10, the ".", lands in row 3, column 1, which is why column 2 of that row stays
        // free.
        keys->addWidget(b, i / 3, i % 3);
    }
    return keys;
}

}  // namespace

TGradBtn* EntryButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new TGradBtn(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setMinimumSize(48, 26);
    return b;
}

TNumberEdit* EntryNumberEdit(const QString& name, QWidget* parent) {
    auto* e = new TNumberEdit(parent);
    e->setObjectName(name);
    e->setFigure(4);
    return e;
}

// An edit showing "1,234.5" is read as 1234.5; an empty edit gives 0, so a caller cannot tell a
// blank from a typed zero.
Money EntryEditValue(const TNumberEdit* edit) {
    QString t = edit->text();
    t.remove(QLatin1Char(','));
    return Money::parseOr0(t.trimmed());
}

void SetEntryEditValue(TNumberEdit* edit, Money value) { edit->setText(value.toPlainString()); }

EntryTitle EntryTitleStrip(QWidget* parent, const QString& captionName, const QString& caption) {
    EntryTitle t;
    t.strip = new TGradPan(parent);
    t.strip->setObjectName(QStringLiteral("GradPan1"));
    t.strip->setMinimumHeight(34);
    auto* layout = new QHBoxLayout(t.strip);
    t.caption = new QLabel(caption, t.strip);
    t.caption->setObjectName(captionName);
    t.keito = new QLabel(t.strip);
    t.keito->setObjectName(QStringLiteral("keito"));
    layout->addWidget(t.caption);
    // The stretch takes up the spare width and so pushes keito to the right edge.
    layout->addStretch();
    layout->addWidget(t.keito);
    return t;
}

AmountColumnBox EntryAmountColumnBox(QWidget* parent, const QString& comboName) {
    AmountColumnBox a;
    a.box = new QGroupBox(QStringLiteral("金額欄文字列"), parent);
    a.box->setObjectName(QStringLiteral("CheckGroupBox1"));
    a.box->setCheckable(true);
    // Making a group box checkable also checks it, so the tick has to be taken off afterwards.
    // While the box is unchecked Qt keeps its children disabled, so the combo takes no input until
    // the user ticks the box.
    a.box->setChecked(false);
    auto* layout = new QVBoxLayout(a.box);
    a.combo = new QComboBox(a.box);
    a.combo->setObjectName(comboName);
    a.combo->setEditable(true);
    layout->addWidget(a.combo);
    return a;
}

void KeepIndicatorsVisible(QWidget* w) {
    QPalette p = w->palette();
    const QColor text = p.color(QPalette::Text), base = p.color(QPalette::Base);
    // Each colour channel is averaged by itself: a text value of 240 over a base of 30 gives 135.
    // The sum is formed in int, so it cannot overflow.
    p.setColor(QPalette::Window, QColor((text.red() + base.red()) / 2, (text.green() + base.green()) / 2,
                                        (text.blue() + base.blue()) / 2));
    w->setPalette(p);
}

QList<int> SizeKeypadValues() {
    QList<int> values;
    // The two ranges do not overlap: 23 values up to 1200, then 17 from 1300 on, 40 in ascending
    // order.
    for (int v = 100; v <= 1200; v += 50) values.append(v);
    for (int v = 1300; v <= 2900; v += 100) values.append(v);
    return values;
}

QList<QLabel*> EntryStatusBar(QMainWindow* form, int count) {
    auto* bar = new QStatusBar(form);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    QList<QLabel*> panels;
    for (int i = 0; i < count; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusBar1_Panel%1").arg(i));
        // With three panels the stretch factors are 0, 0 and 1, so only the last one grows with
        // the window.
        bar->addWidget(panel, i == count - 1 ? 1 : 0);
        panels.append(panel);
    }
    // The form takes ownership of the bar, and the labels are children of the bar; the returned
    // pointers are valid only as long as the form keeps this bar.
    form->setStatusBar(bar);
    return panels;
}

void ShowPanels(const QList<QLabel*>& panels, const QStringList& texts) {
    // value(i) gives an empty string past the end of the list, so a short list blanks the
    // remaining panels; surplus texts are ignored.
    for (int i = 0; i < panels.size(); ++i) panels[i]->setText(texts.value(i));
}

bool AskEntryQuestion(QObject* owner, const QString& text) {
    // Only Yes counts as consent; whatever else the box returns is taken as a refusal.
    return ShowTaskMessage(owner, platform::applicationTitle(), QStringLiteral("確認"), text,
                           platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON) ==
           platform::TaskResult::Yes;
}

// ---- The quantity keypad -----------------------------------------------------------------------------------

void QuantityKeys::addTo(QWidget* pane, QVBoxLayout* layout, const std::function<void(const QString&)>& press,
                         const std::function<void()>& backspace) {
    m_figurePanel = newFigurePanel(pane);
    layout->addWidget(m_figurePanel);
    QGridLayout* keys = digitKeys(pane, press);
    TGradBtn* bs = EntryButton(QStringLiteral("GradBtn34"), QStringLiteral("BS"), pane);
    // BS only calls the handler; neither the keypad nor the panel changes here, so showing the
    // shortened figure is left to that handler.
    QObject::connect(bs, &QAbstractButton::clicked, pane, [backspace] { backspace(); });
    keys->addWidget(bs, 3, 2);
    layout->addLayout(keys);
}

void QuantityKeys::press(const QString& caption) {
    m_keypad.press(caption);
    // The panel is filled from the keypad's figure and not from the caption, so it shows what the
    // keypad made of the key.
    m_figurePanel->setText(m_keypad.figure());
}

// Keypad and panel are emptied together, otherwise the panel would go on showing a figure the
// keypad no longer has.
void QuantityKeys::clearFigure() {
    m_keypad.clearFigure();
    m_figurePanel->clear();
}

// This resets the quantities held by the keypad. The number edits on the form are not reached from
// here and keep their text until the form changes them.
void QuantityKeys::clearAll() {
    m_keypad.clearAll();
    m_figurePanel->clear();
}

bool QuantityKeys::moveFigure(TNumberEdit* net, TNumberEdit* submitted, const std::function<void()>& onEmpty) {
    // The figure is copied before the move, so that the error box can quote what was typed
    // whatever the move does to the keypad.
    const QString figure = m_keypad.figure();
    QuantityKeypad::Result r;
    // The edits passed in choose the move: both, net alone, or otherwise submitted.
    if (net && submitted) r = m_keypad.toBoth();
    else if (net) r = m_keypad.toNet();
    else r = m_keypad.toSubmitted();
    if (r == QuantityKeypad::Result::EmptyFigure) {
        onEmpty();
        return false;
    }
    if (r == QuantityKeypad::Result::NotANumber) {
        platform::prompt().errorBox(ConversionErrorText(figure));
        return false;
    }
    // The edits are written only after both failures have returned, and from the keypad's own
    // quantities, so keypad and form agree.
    if (net) SetEntryEditValue(net, m_keypad.netQuantity());
    if (submitted) SetEntryEditValue(submitted, m_keypad.submittedQuantity());
    // The move may have changed the figure, so the panel is read again.
    m_figurePanel->setText(m_keypad.figure());
    return true;
}

QuantityRows EntryQuantityRows(QWidget* pane, const QString& netCaption, const std::function<void()>& toNet,
                               const std::function<void()>& toSubmitted) {
    QuantityRows rows;
    // The grid is created without a parent; the caller has to add rows.layout to a layout of the
    // pane, or the keys and edits stay unarranged.
    rows.layout = new QGridLayout;
    TGradBtn* netKey = EntryButton(QStringLiteral("GradBtn43"), netCaption, pane);
    QObject::connect(netKey, &QAbstractButton::clicked, pane, [toNet] { toNet(); });
    rows.net = EntryNumberEdit(QStringLiteral("nmanyin"), pane);
    TGradBtn* submittedKey = EntryButton(QStringLiteral("GradBtn44"), QStringLiteral("提出"), pane);
    QObject::connect(submittedKey, &QAbstractButton::clicked, pane, [toSubmitted] { toSubmitted(); });
    rows.submitted = EntryNumberEdit(QStringLiteral("gmanyin"), pane);
    rows.layout->addWidget(netKey, 0, 0);
    rows.layout->addWidget(rows.net, 0, 1);
    rows.layout->addWidget(submittedKey, 1, 0);
    rows.layout->addWidget(rows.submitted, 1, 1);
    return rows;
}

// ---- The duct groups of torvick and quaddle -------------------------------------------------------------

void DuctGroupLists::addTo(QWidget* pane, QVBoxLayout* layout) {
    m_tabs = new QTabBar(pane);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    // All five group tabs in sight: the pane grows to them rather than scrolling them away.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setExpanding(false);
    for (int i = 1; i <= 5; ++i) m_tabs->addTab(QStringLiteral("GROUP%1").arg(i));
    layout->addWidget(m_tabs);

    m_groups = new QListWidget(pane);
    m_groups->setObjectName(QStringLiteral("ListBox1"));
    m_groups->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_groups, 3);
    // The hidden lists are in no layout and serve as storage only; the pane as parent destroys
    // them along with the rest.
    m_grps = new QListWidget(pane);
    m_grps->setObjectName(QStringLiteral("ListBox3"));
    m_grps->hide();

    layout->addWidget(new QLabel(QStringLiteral("補　正"), pane));
    m_accessories = new QListWidget(pane);
    m_accessories->setObjectName(QStringLiteral("CheckListBox1"));
    layout->addWidget(m_accessories, 2);
    m_ids = new QListWidget(pane);
    m_ids->setObjectName(QStringLiteral("ListBox2"));
    m_ids->hide();
}

void DuctGroupLists::load(const DuctPriceGroups& groups, const std::vector<DuctAccessory>& accessories) {
    // Clearing and refilling would otherwise signal the form's handlers while the group list and
    // its grp column differ in length.
    const QSignalBlocker block(m_groups);
    m_groups->clear();
    m_grps->clear();
    m_accessories->clear();
    m_ids->clear();
    for (const DuctGroup& g : groups.loadGroupList(m_tabs->currentIndex())) {
        // Name and grp are appended in the same pass, which keeps row n of one list matching row n
        // of the other. Sorting or filtering only the visible list would break selectedGrp.
        m_groups->addItem(g.namae);
        m_grps->addItem(QString::number(g.grp));
    }
    for (const DuctAccessory& a : accessories) {
        // Constructing the item with the list as parent already appends it, so no addItem follows.
        auto* item = new QListWidgetItem(a.label, m_accessories);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The view draws a check box only once the item has a check state. Each load therefore
        // starts with all accessories unticked.
        item->setCheckState(Qt::Unchecked);
        m_ids->addItem(QString::number(a.id));
    }
}

void DuctGroupLists::loadTabCaptions(const DuctPriceGroups& groups) {
    // When no names are kept, the tabs hold on to the captions they have, GROUP1 to GROUP5 after
    // addTo.
    if (const auto captions = groups.loadGroupNames()) {
        for (int i = 0; i < 5; ++i) m_tabs->setTabText(i, captions->value(i));
    }
}

std::optional<int> DuctGroupLists::selectedGrp() const {
    // The row is -1 when nothing is current. The upper bound guards the item access below, which
    // would return null for a row missing in the grp column.
    const int row = m_groups->currentRow();
    if (row < 0 || row >= m_grps->count()) return std::nullopt;
    return m_grps->item(row)->text().toInt();
}

std::optional<int> DuctGroupLists::requireGroup(QObject* owner) const {
    const std::optional<int> grp = selectedGrp();
    if (!grp) ShowEntryMessage(owner, PickMaterialText());
    return grp;
}

QList<qint64> DuctGroupLists::checkedAccessoryIds() const {
    QList<qint64> ids;
    for (int i = 0; i < m_accessories->count() && i < m_ids->count(); ++i) {
        // Row i of the check list takes its id from row i of the hidden list, and the loop stops
        // at the shorter of the two.
        if (m_accessories->item(i)->checkState() == Qt::Checked) ids.append(m_ids->item(i)->text().toLongLong());
    }
    return ids;
}

void DuctGroupLists::changeEstimateName(QObject* owner, DuctPriceGroups& groups, const QString& name) const {
    // The group is settled first, so the user is not asked to confirm a change that has no target.
    const auto grp = requireGroup(owner);
    if (!grp) return;
    if (!AskEntryQuestion(owner, QStringLiteral("積算時の名称を変更しますか？"))) return;
    groups.setEstimateName(*grp, name);
}

bool DuctGroupLists::renameCurrentTab(DuctPriceGroups& groups) {
    const int tab = m_tabs->currentIndex();
    const QString caption = m_tabs->tabText(tab);
    const std::optional<QString> newCaption =
        platform::prompt().input(QStringLiteral("グループ名を変更"), QStringLiteral("グループ名") + caption, caption, false);
    if (!newCaption) return false;
    // The new caption goes onto the tab first because the list to save is collected from the tabs.
    // Renaming the second tab to "A" thus saves GROUP1, A, GROUP3, GROUP4, GROUP5.
    m_tabs->setTabText(tab, *newCaption);
    QStringList captions;
    for (int i = 0; i < 5; ++i) captions.append(m_tabs->tabText(i));
    if (!groups.saveGroupNames(captions)) m_tabs->setTabText(tab, caption);
    // True means the user entered a caption, not that it was stored; a failed save also ends here,
    // with the old caption back on the tab.
    return true;
}

bool DuctGroupLists::moveSelectedGroup(QObject* owner, DuctPriceGroups& groups, int tab) const {
    const auto grp = requireGroup(owner);
    if (!grp) return false;
    // Only the stored group is moved. The lists still show it under the old tab until load runs
    // again.
    groups.moveGroupToTab(*grp, tab);
    return true;
}

// ---- Reporting a send --------------------------------------------------------------------------------------

bool ReportLineSeries(QObject* owner, const LineSeriesOutcome& outcome) {
    for (const QString& m : outcome.messages) ShowEntryMessage(owner, m);
    // The flag is passed on unchanged, after the last message was shown and even when there were
    // none.
    return outcome.clearEntries;
}

}  // namespace entry
