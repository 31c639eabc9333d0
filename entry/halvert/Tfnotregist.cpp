/*
 * Runs the window in which a part is picked or typed, priced, given quantities and sent. Choosing
 * a tab fills the part list, choosing a row loads that part into the edits, and from there it can
 * be registered, changed, deleted or sent through m_logic. The edits hold the working state: both
 * the database actions and the send read them through partFromEdits. ListBox1 shows the names and
 * the hidden ListBox2 holds the ids, so the two must keep the same rows. Controls are built in the
 * constructor, while the parts and units are loaded at the first show.
 */
#include "entry/halvert/Tfnotregist.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "entry/ui/EntryWidgets.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using entry::HalvertEntries;
using entry::HalvertPart;

namespace {
// Matches the six dialog arguments that HalvertLogic::panels returns.
constexpr int kPanelCount = 6;
constexpr int kTabsPerRow = 6;
}  // namespace

// ---- the category tabs -----------------------------------------------------------------------------------------

TMultiRowTabs::TMultiRowTabs(const QStringList& captions, int perRow, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)) {
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // The button id is the tab index, which the signals and currentIndex rely on. With 6 per row,
    // index 7 lands in row 1, column 1, and 17 tabs fill two rows and five places of a third.
    for (int i = 0; i < captions.size(); ++i) {
        auto* tab = new QToolButton(this);
        tab->setObjectName(QStringLiteral("TabControl1_Tab%1").arg(i));
        tab->setText(captions[i]);
        tab->setCheckable(true);
        tab->setAutoRaise(false);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(tab, i);
        grid->addWidget(tab, i / perRow, i % perRow);
    }
    m_group->setExclusive(true);
    // The current tab stands out the way a selected row does.
    setStyleSheet(QStringLiteral("QToolButton:checked { background: palette(highlight); color: palette(highlighted-text); }"));
    // Checking a button from code does not fire idClicked, so the first tab is selected without a
    // currentChanged; FormShow does the first load of the list.
    if (!captions.isEmpty()) m_group->button(0)->setChecked(true);
    // idClicked also fires for a click on the tab already checked, so such a click reloads the
    // part list.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit currentChanged(id); });
}

int TMultiRowTabs::currentIndex() const { return m_group->checkedId(); }

void TMultiRowTabs::setCurrentIndex(int index) {
    QAbstractButton* b = m_group->button(index);
    // An index without a button and the tab already shown are both ignored, with no signal.
    if (!b || b->isChecked()) return;
    b->setChecked(true);
    // Emitted by hand, because setChecked does not lead to idClicked.
    emit currentChanged(index);
}

int TMultiRowTabs::count() const { return int(m_group->buttons().size()); }

QString TMultiRowTabs::tabText(int index) const {
    const QAbstractButton* b = m_group->button(index);
    return b ? b->text() : QString();
}

// ---- the form ----------------------------------------------------------------------------------------------------

Tfnotregist::Tfnotregist(const entry::DialogArguments& args, const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), m_logic(args, databasePath) {
    setObjectName(QStringLiteral("fnotregist"));
    setWindowTitle(platform::applicationTitle());
    // Must come before the lines below, which fill the status panels and the combo box it creates.
    buildForm();

    // FormCreate: the panels and the amount-column list.
    entry::ShowPanels(m_panels, m_logic.panels());
    x_opt3->addItems(entry::LoadAmountColumnList());
    // Adding items to an empty combo box selects the first one; this leaves the box without a
    // choice.
    x_opt3->setCurrentIndex(-1);
    entry::KeepIndicatorsVisible(CheckGroupBox1);
    // A fixed-size dialog: its controls in the place the estimators know.
    setFixedSize(sizeHint());
}

void Tfnotregist::buildForm() {
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);
    TabControl1 = new TMultiRowTabs(entry::HalvertLogic::TabCaptions(), kTabsPerRow, central);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    connect(TabControl1, &TMultiRowTabs::currentChanged, this, &Tfnotregist::TabControl1Change);
    root->addWidget(TabControl1);

    auto* body = new QHBoxLayout;
    ListBox1 = new QListWidget(central);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Two columns of names, filled down the first and on into the second.
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    // Two columns of 210 take 420 pixels, which fits the minimum width of 440 below.
    ListBox1->setGridSize(QSize(210, 22));
    ListBox1->setMinimumWidth(440);
    // Needed beside the row-change signal: a click on the row that is already current changes no
    // row, yet must load the part again, for example after a send has emptied the edits.
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBox1Click(ListBox1->row(item)); });
    // Covers moves with the arrow keys, which give no itemClicked. Row -1 means that no row is
    // current.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) ListBox1Click(row);
    });
    // Never shown: it keeps the id of each part as text, at the same row as the name in ListBox1.
    ListBox2 = new QListWidget(central);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->hide();
    body->addWidget(ListBox1, 3);
    body->addWidget(buildEntryPane(), 2);
    body->addWidget(buildKeypadPane(), 2);
    root->addLayout(body);
    setCentralWidget(central);

    m_panels = entry::EntryStatusBar(this, kPanelCount);
}

QWidget* Tfnotregist::buildEntryPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    auto* fields = new QGridLayout;
    int row = 0;
    // Each call takes the next grid row, so the order of the calls is the order on the screen.
    auto addField = [&](const QString& caption, QWidget* w) {
        fields->addWidget(new QLabel(caption, pane), row, 0);
        fields->addWidget(w, row, 1);
        ++row;
    };
    namae = new QLineEdit(pane);
    namae->setObjectName(QStringLiteral("namae"));
    // textChanged fires for text set from code as well, so loading a part or clearing the edits
    // also updates the buttons.
    connect(namae, &QLineEdit::textChanged, this, &Tfnotregist::namaeChange);
    addField(QStringLiteral("名　称"), namae);
    ci = new QComboBox(pane);
    ci->setObjectName(QStringLiteral("ci"));
    ci->setEditable(true);
    addField(QStringLiteral("単  位"), ci);
    net = entry::EntryNumberEdit(QStringLiteral("net"), pane);
    addField(QStringLiteral("単  価(仕切)"), net);
    gross = entry::EntryNumberEdit(QStringLiteral("gross"), pane);
    addField(QStringLiteral("単  価"), gross);
    N_toritsuke = entry::EntryNumberEdit(QStringLiteral("N_toritsuke"), pane);
    addField(QStringLiteral("取 付 費(仕切)"), N_toritsuke);
    G_toritsuke = entry::EntryNumberEdit(QStringLiteral("G_toritsuke"), pane);
    addField(QStringLiteral("取 付 費"), G_toritsuke);
    v->addLayout(fields);

    auto* kinds = new QGroupBox(QStringLiteral("単価種別"), pane);
    kinds->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kindLayout = new QGridLayout(kinds);
    RadioGroup1 = new QButtonGroup(kinds);
    // The order must follow the values of HalvertPriceKind, since execButtonClick casts the button
    // id to it: 0 通常 is Normal, 1 材工 MaterialAndLabour, 2 取付 Installation, 3 製作 Production.
    const QStringList kindNames{QStringLiteral("通常"), QStringLiteral("材工"), QStringLiteral("取付"),
                                QStringLiteral("製作")};
    for (int i = 0; i < kindNames.size(); ++i) {
        auto* r = new QRadioButton(kindNames[i], kinds);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(r, i);
        kindLayout->addWidget(r, i / 2, i % 2);
    }
    RadioGroup1->button(0)->setChecked(true);
    v->addWidget(kinds);

    auto* manager = new QObject(this);
    manager->setObjectName(QStringLiteral("ActionManager1"));
    // The button takes its caption and enabled state from the action, so the rest of the form
    // switches the action alone and the button follows.
    auto addAction = [&](const char* name, const QString& caption, const char* buttonName, void (Tfnotregist::*slot)()) {
        auto* a = new QAction(caption, manager);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        auto* b = new QToolButton(pane);
        b->setObjectName(QString::fromLatin1(buttonName));
        b->setDefaultAction(a);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return std::pair{a, b};
    };
    auto [newAction, newButton] =
        addAction("ActionDateNew", QStringLiteral("新規登録"), "Button2", &Tfnotregist::ActionDateNewExecute);
    auto [editAction, editButton] =
        addAction("ActionDataEdit", QStringLiteral("修正登録"), "Button4", &Tfnotregist::ActionDataEditExecute);
    auto [deleteAction, deleteButton] =
        addAction("ActionDataDelete", QStringLiteral("削　除"), "Button3", &Tfnotregist::ActionDataDeleteExecute);
    ActionDateNew = newAction;
    ActionDataEdit = editAction;
    ActionDataDelete = deleteAction;
    auto* actions = new QHBoxLayout;
    actions->addWidget(newButton);
    actions->addWidget(editButton);
    actions->addWidget(deleteButton);
    v->addLayout(actions);

    const entry::AmountColumnBox amount = entry::EntryAmountColumnBox(pane, QStringLiteral("x_opt3"));
    CheckGroupBox1 = amount.box;
    x_opt3 = amount.combo;
    v->addWidget(CheckGroupBox1);
    v->addStretch();
    return pane;
}

QWidget* Tfnotregist::buildKeypadPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    // The keys collect a figure in m_keys first; it reaches a quantity edit when 仕切, 提出 or 仕切=提出
    // is pressed.
    m_keys.addTo(pane, v, [this](const QString& c) { GradBtn39Click(c); }, [this] { GradBtn34Click(); });

    auto* q = new QGridLayout;
    TGradBtn* netKey = entry::EntryButton(QStringLiteral("GradBtn43"), QStringLiteral("仕切"), pane);
    connect(netKey, &QAbstractButton::clicked, this, &Tfnotregist::GradBtn43Click);
    TGradBtn* submittedKey = entry::EntryButton(QStringLiteral("GradBtn44"), QStringLiteral("提出"), pane);
    connect(submittedKey, &QAbstractButton::clicked, this, &Tfnotregist::GradBtn44Click);
    nmanyin = entry::EntryNumberEdit(QStringLiteral("nmanyin"), pane);
    gmanyin = entry::EntryNumberEdit(QStringLiteral("gmanyin"), pane);
    q->addWidget(new QLabel(QStringLiteral("数　量(仕切)"), pane), 0, 0);
    q->addWidget(nmanyin, 0, 1);
    q->addWidget(netKey, 0, 2);
    q->addWidget(new QLabel(QStringLiteral("数　量"), pane), 1, 0);
    q->addWidget(gmanyin, 1, 1);
    q->addWidget(submittedKey, 1, 2);
    v->addLayout(q);

    TGradBtn* both = entry::EntryButton(QStringLiteral("GradBtn45"), QStringLiteral("仕切=提出"), pane);
    connect(both, &QAbstractButton::clicked, this, &Tfnotregist::GradBtn45Click);
    execButton = entry::EntryButton(QStringLiteral("execButton"), QStringLiteral("実　行"), pane);
    connect(execButton, &QAbstractButton::clicked, this, &Tfnotregist::execButtonClick);
    auto* exit = new QPushButton(QStringLiteral("終了(&X)"), pane);
    exit->setObjectName(QStringLiteral("Button5"));
    // Leaving by this button goes through closeEvent, which saves the combo lists.
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    v->addWidget(both);
    v->addWidget(execButton);
    v->addWidget(exit);
    v->addStretch();
    return pane;
}

// ---- helpers -----------------------------------------------------------------------------------------------------

QStringList Tfnotregist::comboEntries(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries.append(box->itemText(i));
    return entries;
}

void Tfnotregist::setComboEntries(QComboBox* box, const QStringList& entries, const QString& current) {
    box->clear();
    box->addItems(entries);
    // Refilling the box selects its first entry. Dropping that choice also empties the edit text,
    // so the wanted text has to be set afterwards.
    box->setCurrentIndex(-1);
    box->setEditText(current);
}

// Register, change and send all take their part from here, so a new field of HalvertPart has to be
// read here and written back in ListBox1Click.
HalvertPart Tfnotregist::partFromEdits() const {
    HalvertPart p;
    p.namae = namae->text();
    p.ci = ci->currentText();
    p.net = entry::EntryEditValue(net);
    p.gross = entry::EntryEditValue(gross);
    p.nToritsuke = entry::EntryEditValue(N_toritsuke);
    p.gToritsuke = entry::EntryEditValue(G_toritsuke);
    return p;
}

std::optional<qint64> Tfnotregist::selectedId() const {
    const int row = ListBox1->currentRow();
    // A current row alone is not enough, it must be selected too. After LoadPartList the change
    // and delete actions may still be enabled with no row chosen; their handlers then get no id
    // and do nothing.
    if (row < 0 || row >= ListBox2->count() || !ListBox1->item(row)->isSelected()) return std::nullopt;
    return ListBox2->item(row)->text().toLongLong();
}

// ---- show and close ------------------------------------------------------------------------------------------

void Tfnotregist::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window can be shown more than once; a second FormShow would disable the buttons and reload
    // the lists while the edits may be in use.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfnotregist::FormShow() {
    // Nothing is typed or chosen yet. namaeChange enables registering and sending, ListBox1Click
    // enables changing and deleting.
    ActionDateNew->setEnabled(false);
    ActionDataEdit->setEnabled(false);
    ActionDataDelete->setEnabled(false);
    execButton->setEnabled(false);
    LoadPartList();
    setComboEntries(ci, entry::LoadUnitList(), QString());
}

void Tfnotregist::closeEvent(QCloseEvent* e) {
    // The results are not looked at, so a list that could not be written does not keep the dialog
    // open.
    entry::SaveUnitList(comboEntries(ci));
    entry::SaveAmountColumnList(comboEntries(x_opt3));
    e->accept();
}

// ---- the part list -------------------------------------------------------------------------------------------

void Tfnotregist::namaeChange(const QString& text) {
    // An emptied name disables registering but not execButton; pressing that without a name brings
    // the message in execButtonClick.
    if (!text.isEmpty()) {
        ActionDateNew->setEnabled(true);
        execButton->setEnabled(true);
    } else {
        ActionDateNew->setEnabled(false);
    }
}

void Tfnotregist::TabControl1Change(int) { LoadPartList(); }

void Tfnotregist::LoadPartList() {
    // Keeps row changes during the refill from reaching ListBox1Click, which would load a part
    // over the edits. What is typed therefore survives a change of tab.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox2->clear();
    // Both lists get their entry in the same pass, which keeps name and id on the same row.
    for (const entry::HalvertListEntry& e : m_logic.loadPartList(TabControl1->currentIndex())) {
        ListBox1->addItem(e.namae);
        ListBox2->addItem(QString::number(e.id));
    }
}

void Tfnotregist::ListBox1Click(int row) {
    if (row < 0 || row >= ListBox2->count()) return;
    // Applies when the handler is called for a row that is not current. The blocker stops
    // setCurrentRow from calling this handler a second time through currentRowChanged.
    if (ListBox1->currentRow() != row) {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    const auto part = m_logic.loadPart(ListBox2->item(row)->text().toLongLong());
    // The row may no longer be in the database; the edits and buttons then stay as they were.
    if (!part) return;
    // Runs namaeChange, so a part with a name also enables registering and sending. The quantities
    // are left alone.
    namae->setText(part->namae);
    ci->setEditText(part->ci);
    entry::SetEntryEditValue(net, part->net);
    entry::SetEntryEditValue(gross, part->gross);
    entry::SetEntryEditValue(N_toritsuke, part->nToritsuke);
    entry::SetEntryEditValue(G_toritsuke, part->gToritsuke);
    ActionDataEdit->setEnabled(true);
    ActionDataDelete->setEnabled(true);
}

// Works on copies of the entries and refills a box when there is a text to show; with an empty
// text the box is not touched. The amount-column text is remembered whether or not CheckGroupBox1
// is checked.
void Tfnotregist::RememberComboTexts() {
    QStringList units = comboEntries(ci);
    const QString unit = entry::RememberUnit(units, ci->currentText());
    if (!unit.isEmpty()) setComboEntries(ci, units, unit);
    QStringList texts = comboEntries(x_opt3);
    const QString text = entry::RememberAmountColumnText(texts, x_opt3->currentText());
    if (!text.isEmpty()) setComboEntries(x_opt3, texts, text);
}

void Tfnotregist::ActionDateNewExecute() {
    if (namae->text().isEmpty()) return;
    // A failure is reported by the access layer, so the result is not tested here. The edits keep
    // their values after the reload, ready to be altered and registered as a further part.
    m_logic.registerPart(TabControl1->currentIndex(), partFromEdits());
    RememberComboTexts();
    LoadPartList();
}

void Tfnotregist::ActionDataEditExecute() {
    const auto id = selectedId();
    if (!id) return;
    m_logic.changePart(*id, partFromEdits());
    // The part is already stored at this point, and the id was taken before LoadPartList drops the
    // selection.
    RememberComboTexts();
    LoadPartList();
}

void Tfnotregist::ActionDataDeleteExecute() {
    const auto id = selectedId();
    if (!id) return;
    const int answer = ShowTaskMessage(this, platform::applicationTitle(), QStringLiteral("確認"),
                                       entry::HalvertLogic::DeleteQuestionText(),
                                       platform::TaskButton::Yes | platform::TaskButton::Cancel, TD_QUESTION_ICON);
    // Any answer but Yes deletes nothing. The list is reloaded in either case, which also removes
    // the selection, while the edits keep the part's values.
    if (answer == platform::TaskResult::Yes) m_logic.deletePart(*id);
    LoadPartList();
}

// ---- quantity keypad -----------------------------------------------------------------------------------------

void Tfnotregist::GradBtn39Click(const QString& caption) { m_keys.press(caption); }
void Tfnotregist::GradBtn34Click() { m_keys.clearFigure(); }
// Names the net quantity as the one target; the submitted key below does the same for the other
// edit.
void Tfnotregist::GradBtn43Click() { m_keys.moveFigure(nmanyin, nullptr, platform::beep); }
void Tfnotregist::GradBtn44Click() { m_keys.moveFigure(nullptr, gmanyin, platform::beep); }

void Tfnotregist::GradBtn45Click() {
    // Stops when no figure was moved, so this key cannot send with the quantities left from
    // before.
    if (!m_keys.moveFigure(nmanyin, gmanyin, platform::beep)) return;
    execButtonClick();
    // After a successful send the figure is already cleared by clearAfterSend; this call clears it
    // when the send was refused or failed too.
    GradBtn34Click();
}

// ---- sending -------------------------------------------------------------------------------------------------

void Tfnotregist::execButtonClick() {
    HalvertEntries e;
    // The entries are copied before anything else happens, so the rebuilding of the combo boxes
    // further down cannot alter what is sent.
    e.tab = TabControl1->currentIndex();
    e.part = partFromEdits();
    e.netQuantity = entry::EntryEditValue(nmanyin);
    e.submittedQuantity = entry::EntryEditValue(gmanyin);
    // checkedId is -1 when no button is checked; the bound turns that into 0, Normal.
    e.priceKind = static_cast<entry::HalvertPriceKind>(qBound(0, RadioGroup1->checkedId(), 3));
    e.amountColumn = CheckGroupBox1->isChecked();
    e.amountColumnText = x_opt3->currentText();
    // Tested before RememberComboTexts, so a refused send leaves the unit and amount-column lists
    // unchanged.
    if (e.part.namae.isEmpty()) {
        entry::ShowEntryMessage(this, entry::HalvertLogic::NameMissingText());
        return;
    }
    // Done before the send, so the texts are remembered even if the line is not delivered.
    RememberComboTexts();
    const entry::HalvertSendOutcome outcome = m_logic.sendPartLine(e);
    if (!outcome.sent) {
        // Not delivered: the part stays in the edits for another try.
        entry::ShowEntryMessage(this, outcome.message);
        return;
    }
    clearAfterSend();
}

// Runs after a delivered line and prepares the form for the next part. The tab, the price kind and
// the amount-column settings stay, so several parts can be sent with the same choices.
void Tfnotregist::clearAfterSend() {
    GradBtn34Click();
    entry::SetEntryEditValue(nmanyin, Money());
    entry::SetEntryEditValue(gmanyin, Money());
    // Also disables registering, through namaeChange.
    namae->clear();
    ci->setCurrentIndex(-1);
    ci->setEditText(QString());
    for (TNumberEdit* edit : {net, gross, N_toritsuke, G_toritsuke}) entry::SetEntryEditValue(edit, Money());
    // The row in the list can still be selected; clicking it again loads the part and enables both
    // actions.
    ActionDataEdit->setEnabled(false);
    ActionDataDelete->setEnabled(false);
    // Has to be done here, because namaeChange leaves this button enabled when the name is
    // emptied.
    execButton->setEnabled(false);
}
