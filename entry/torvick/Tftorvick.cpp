/*
 * Connects the window's controls to TorvickLogic, which keeps the prices, the chosen size and the
 * panel texts. A selected group row loads the size buttons, a size button records the choice and
 * moves the focus to the net quantity, and the keypad figure goes into the quantity edits. A send
 * gathers the controls into one TorvickEntries, hands it to the logic and clears the quantities if
 * the outcome allows it. The status bar only mirrors the logic's panels, so refreshPanels has to
 * follow calls that change them. The lists are filled at the first show, not in the constructor.
 */
#include "entry/torvick/Tftorvick.h"

#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "entry/ui/EntryWidgets.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

using entry::TorvickEntries;

namespace {
// Must agree with the number of entries TorvickLogic keeps in its panels; change both together.
constexpr int kPanelCount = 8;
const char* const kTagProperty = "Tag";
}  // namespace

Tftorvick::Tftorvick(const entry::DialogArguments& args, const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), m_logic(args, databasePath) {
    setObjectName(QStringLiteral("ftorvick"));
    setWindowTitle(platform::applicationTitle());
    // Has to come first: Label108, x_opt3 and the status labels used below are null until the form
    // is built.
    buildForm();

    // FormCreate: the panels, the title of the category, the amount-column list.
    refreshPanels();
    Label108->setText(m_logic.titleText());
    x_opt3->addItems(entry::LoadAmountColumnList());
    // Filling an empty combo box makes Qt select its first item; -1 takes that back, so no column
    // text is preset.
    x_opt3->setCurrentIndex(-1);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckListBox1, CheckBox2, CheckGroupBox1})
        entry::KeepIndicatorsVisible(w);
}

// ---- building the form ---------------------------------------------------------------------------------------

void Tftorvick::buildForm() {
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    const entry::EntryTitle title = entry::EntryTitleStrip(central, QStringLiteral("Label108"));
    Label108 = title.caption;
    keito = title.keito;
    root->addWidget(title.strip);

    // The panes are created without a parent. They get one when this layout joins root, which is
    // already installed on central, and from then on Qt deletes them with the window.
    auto* body = new QHBoxLayout;
    body->addWidget(buildLeftPane(), 3);
    body->addWidget(buildSizePane(), 3);
    body->addWidget(buildKeypadPane(), 2);
    root->addLayout(body);
    setCentralWidget(central);

    m_panels = entry::EntryStatusBar(this, kPanelCount);
}

QWidget* Tftorvick::buildLeftPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    // The five pointers below lead to the same widgets m_groupLists works on, so a change made
    // through either is seen by both.
    m_groupLists.addTo(pane, v);
    TabControl1 = m_groupLists.tabs();
    ListBox1 = m_groupLists.groupList();
    ListBox3 = m_groupLists.grpColumn();
    CheckListBox1 = m_groupLists.accessoryList();
    ListBox2 = m_groupLists.idColumn();

    PopupMenu1 = new QMenu(ListBox1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // 標準単価登録 and 選択中の標準単価名を変更 have no action in this dialog, so they are not offered.
    QAction* n1 = PopupMenu1->addAction(QStringLiteral("標準単価登録"));
    n1->setObjectName(QStringLiteral("N1"));
    n1->setVisible(false);
    QAction* n2 = PopupMenu1->addAction(QStringLiteral("選択中の標準単価名を変更"));
    n2->setObjectName(QStringLiteral("N2"));
    n2->setVisible(false);
    QAction* n4 = PopupMenu1->addAction(QStringLiteral("グループ名を変更"));
    n4->setObjectName(QStringLiteral("N4"));
    PopupMenu1->addSeparator();
    for (int tag = 0; tag < 5; ++tag) {
        QAction* a = PopupMenu1->addAction(QStringLiteral("GROUP%1へ変更").arg(tag + 1));
        // The last digit is appended separately because arg() would read "%11" as place marker 11.
        // Tag 0 gives the name GROUP11 and tag 4 gives GROUP51.
        a->setObjectName(QStringLiteral("GROUP%1").arg(tag + 1) + QStringLiteral("1"));
        a->setProperty(kTagProperty, tag);
        connect(a, &QAction::triggered, this, [this, tag] { GROUP11Click(tag); });
    }
    connect(n4, &QAction::triggered, this, &Tftorvick::N4Click);
    // A list widget reports this point in viewport coordinates, so it is the viewport, not the
    // list, that maps it to the screen.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(p)); });
    // Qt reports row -1 when the list loses its current row, for instance while it is emptied;
    // that is ignored and the size buttons stay as they are. Keyboard moves arrive here too, but a
    // click on the row that is already current does not.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) ListBox1Click(row);
    });
    connect(TabControl1, &QTabBar::currentChanged, this, &Tftorvick::TabControl1Change);
    return pane;
}

QWidget* Tftorvick::buildSizePane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);

    calclabel = new QLabel(pane);
    calclabel->setObjectName(QStringLiteral("calclabel"));
    calclabel->setWordWrap(true);
    v->addWidget(calclabel);

    auto* sizes = new QGridLayout;
    // Tags count from 1 and fill rows of four: tag 6 lands in row 1, column 1, and the 20 buttons
    // make five rows.
    for (int tag = 1; tag <= entry::TorvickLogic::kSizeButtonCount; ++tag) {
        TGradBtn* b = entry::EntryButton(QStringLiteral("size%1").arg(tag), QString(), pane);
        b->setProperty(kTagProperty, tag);
        b->setMinimumWidth(96);
        connect(b, &QAbstractButton::clicked, this, [this, b] { Size1Click(b); });
        sizes->addWidget(b, (tag - 1) / 4, (tag - 1) % 4);
        // The button with tag t sits at index t - 1. LoadSizeButtons relies on this order to put
        // each caption on the button whose tag leads back to the same price row.
        m_sizeButtons.append(b);
    }
    v->addLayout(sizes);

    auto* nameRow = new QHBoxLayout;
    Edit1 = new QLineEdit(pane);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* update = new QPushButton(QStringLiteral("更新"), pane);
    update->setObjectName(QStringLiteral("Button2"));
    connect(update, &QPushButton::clicked, this, &Tftorvick::Button2Click);
    nameRow->addWidget(Edit1);
    nameRow->addWidget(update);
    v->addLayout(nameRow);

    CheckBox2 = new QCheckBox(QStringLiteral("材工単価で転記"), pane);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setVisible(false);
    v->addWidget(CheckBox2);
    // サイズを名称に追記 and 単価種別 do not change the line here; they are kept hidden rather than offered.
    CheckBox1 = new QCheckBox(QStringLiteral("サイズを名称に追記"), pane);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setVisible(false);
    v->addWidget(CheckBox1);
    RadioGroup1Box = new QGroupBox(QStringLiteral("単価種別"), pane);
    RadioGroup1Box->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kinds = new QHBoxLayout(RadioGroup1Box);
    RadioGroup1 = new QButtonGroup(RadioGroup1Box);
    const QStringList kindNames{QStringLiteral("材工"), QStringLiteral("取付"), QStringLiteral("制作")};
    for (int i = 0; i < kindNames.size(); ++i) {
        auto* r = new QRadioButton(kindNames[i], RadioGroup1Box);
        RadioGroup1->addButton(r, i);
        kinds->addWidget(r);
    }
    RadioGroup1->button(0)->setChecked(true);
    RadioGroup1Box->setVisible(false);
    v->addWidget(RadioGroup1Box);

    const entry::AmountColumnBox amount = entry::EntryAmountColumnBox(pane, QStringLiteral("x_opt3"));
    CheckGroupBox1 = amount.box;
    x_opt3 = amount.combo;
    v->addWidget(CheckGroupBox1);
    v->addStretch();
    return pane;
}

QWidget* Tftorvick::buildKeypadPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    m_keys.addTo(pane, v, [this](const QString& c) { GradBtn31Click(c); }, [this] { GradBtn34Click(); });

    v->addWidget(new QLabel(QStringLiteral("長　さ(L)m"), pane));
    const entry::QuantityRows rows = entry::EntryQuantityRows(
        pane, QStringLiteral("仕切"), [this] { GradBtn43Click(); }, [this] { GradBtn44Click(); });
    nmanyin = rows.net;
    gmanyin = rows.submitted;
    v->addLayout(rows.layout);
    // Enter in the net quantity only moves on to the submitted one; Enter there sends, so both
    // quantities can be typed and sent without the mouse.
    connect(nmanyin, &QLineEdit::returnPressed, gmanyin, [this] { gmanyin->setFocus(); });
    connect(gmanyin, &QLineEdit::returnPressed, this, &Tftorvick::SendAllLines);

    TGradBtn* both = entry::EntryButton(QStringLiteral("GradBtn45"), QStringLiteral("仕切=提出"), pane);
    connect(both, &QAbstractButton::clicked, this, &Tftorvick::GradBtn45Click);
    TGradBtn* send = entry::EntryButton(QStringLiteral("Button1"), QStringLiteral("実　行"), pane);
    connect(send, &QAbstractButton::clicked, this, &Tftorvick::SendAllLines);
    TGradBtn* reg = entry::EntryButton(QStringLiteral("Button3"), QStringLiteral("標準単価登録"), pane);
    connect(reg, &QAbstractButton::clicked, this, &Tftorvick::Button3Click);
    TGradBtn* close = entry::EntryButton(QStringLiteral("Button5"), QStringLiteral("閉じる"), pane);
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    v->addWidget(both);
    v->addWidget(send);
    v->addWidget(reg);
    v->addWidget(close);
    v->addStretch();
    return pane;
}

// ---- helpers -----------------------------------------------------------------------------------------------

void Tftorvick::refreshPanels() { entry::ShowPanels(m_panels, m_logic.panels()); }


// ---- show and close ----------------------------------------------------------------------------------------

void Tftorvick::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Qt delivers a show event each time the window is shown again, but the lists are loaded once.
    // The flag is set before the call, so a show event arriving during the load cannot start a
    // second one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tftorvick::FormShow() {
    keito->setProperty(kTagProperty, m_logic.systemIndex());
    keito->setText(m_logic.systemCaption());
    LoadGroupList();
    // The choice of 材工 prices is offered only when panel 0, the page argument, is "0".
    // SendAllLines looks at this visibility, so hiding the box also switches the choice off.
    CheckBox2->setVisible(m_logic.panels().value(0) == QStringLiteral("0"));
    LoadGroupNames();
}

void Tftorvick::closeEvent(QCloseEvent* e) {
    // torvick keeps no file: the amount-column list is only read.
    e->accept();
}

// ---- lists -------------------------------------------------------------------------------------------------

void Tftorvick::LoadGroupList() {
    // The accessories depend on the category alone, but they are read again with each load, so a
    // tab change also picks up changes made in the database.
    m_groupLists.load(m_logic, m_logic.loadAccessories());
}

void Tftorvick::LoadGroupNames() {
    m_groupLists.loadTabCaptions(m_logic);
}

void Tftorvick::TabControl1Change(int) { LoadGroupList(); }

void Tftorvick::ListBox1Click(int row) {
    // ListBox3 holds the grp number of the group shown in the same row of ListBox1, so the row
    // must exist there before it is read.
    if (row < 0 || row >= ListBox3->count()) return;
    if (ListBox1->currentRow() != row) {
        // When the handler is called directly, the selection has to follow the row. Without the
        // block, currentRowChanged would call this handler again and load the buttons twice.
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    LoadSizeButtons(ListBox3->item(row)->text().toInt());
}

void Tftorvick::LoadSizeButtons(int grp) {
    const entry::TorvickLogic::SizeButtons b = m_logic.loadSizeButtons(grp);
    // Every button gets its caption even when no size was found, so the sizes of the previous
    // group do not stay on screen.
    for (int i = 0; i < m_sizeButtons.size(); ++i) m_sizeButtons[i]->setText(b.captions.value(i));
    if (b.found) {
        // The label text is derived from panel 5, which loadSizeButtons has just set, so it can
        // only be read after that call.
        calclabel->setText(m_logic.calcLabelText());
        Edit1->setText(b.estname);
    }
    // Needed even when nothing was found, because switching to another group empties panels 6 and
    // 7.
    refreshPanels();
}

void Tftorvick::Size1Click(TGradBtn* button) {
    // Tag and caption are read at the moment of the click, since the same button carries another
    // size after each group change.
    m_logic.chooseSize(button->property(kTagProperty).toInt(), button->text());
    refreshPanels();
    nmanyin->setFocus();
}

// ---- quantity keypad ---------------------------------------------------------------------------------------

void Tftorvick::GradBtn31Click(const QString& caption) { m_keys.press(caption); }
void Tftorvick::GradBtn34Click() { m_keys.clearFigure(); }
// A null edit is left out of the move: this key fills only the net quantity, the next one only the
// submitted quantity.
void Tftorvick::GradBtn43Click() { m_keys.moveFigure(nmanyin, nullptr, platform::beep); }
void Tftorvick::GradBtn44Click() { m_keys.moveFigure(nullptr, gmanyin, platform::beep); }

void Tftorvick::GradBtn45Click() {
    // One figure goes into both edits. With no figure to move, nothing is sent and the edits stay
    // as they are.
    if (!m_keys.moveFigure(nmanyin, gmanyin, platform::beep)) return;
    SendAllLines();
    // Runs whatever the send returned: after a refused send the quantities remain in the edits,
    // but the keypad starts afresh.
    GradBtn34Click();
}

// ---- sending -----------------------------------------------------------------------------------------------

void Tftorvick::SendAllLines() {
    TorvickEntries e;
    // May be empty when no group is selected; the logic answers that with a message, so it is not
    // checked here.
    e.grp = m_groupLists.selectedGrp();
    e.netQuantity = entry::EntryEditValue(nmanyin);
    e.submittedQuantity = entry::EntryEditValue(gmanyin);
    // isVisibleTo asks whether the box itself is hidden within the form, so it also works before
    // the window is on screen. A check mark on a hidden box does not count.
    e.materialAndLabourPrices = CheckBox2->isVisibleTo(this) && CheckBox2->isChecked();
    e.amountColumn = CheckGroupBox1->isChecked();
    e.amountColumnText = x_opt3->currentText();
    e.accessoryIds = m_groupLists.checkedAccessoryIds();
    // On false the quantities stay, so the user can correct the entry and send again without
    // retyping them.
    if (entry::ReportLineSeries(this, m_logic.sendAllLines(e))) ClearQuantities();
}

void Tftorvick::ClearQuantities() {
    // The keypad figure goes together with both edits. Group, size and checked accessories are not
    // touched here, so the next line of the same size needs only new quantities.
    GradBtn34Click();
    entry::SetEntryEditValue(nmanyin, Money());
    entry::SetEntryEditValue(gmanyin, Money());
}

// ---- group maintenance -------------------------------------------------------------------------------------

void Tftorvick::Button2Click() { m_groupLists.changeEstimateName(this, m_logic, Edit1->text()); }

void Tftorvick::N4Click() {
    // The reload happens only on true; otherwise the list and its selection are left alone.
    if (m_groupLists.renameCurrentTab(m_logic)) LoadGroupList();
}

// The tag counts from 0 while the menu text counts from 1: GROUP3へ変更 arrives here as 2.
void Tftorvick::GROUP11Click(int tag) {
    if (m_groupLists.moveSelectedGroup(this, m_logic, tag)) LoadGroupList();
}

// The tool receives the panel texts as they stand at the click, among them the category, the
// database path and the chosen size.
void Tftorvick::Button3Click() { entry::StartRegistrationTool(QStringLiteral("mirelon"), m_logic.panels()); }
