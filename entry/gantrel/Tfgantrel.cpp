/*
 * Shows the item list, size keys and quantity keys of the dialog and turns the user's clicks into
 * one send. A click on a list row copies the item into m_clicked and starts the sizes at W; the
 * size keys then fill W and H in turn, and the quantity keys fill the two quantity edits.
 * SendOutletLine gathers these entries, leaves pricing and transfer to m_logic, and shows the
 * panels and any message that come back. The widgets must exist before anything else runs, so the
 * constructor calls buildForm first.
 */
#include "entry/gantrel/Tfgantrel.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "entry/ui/EntryWidgets.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kPanelCount = 7;
const char* const kTagProperty = "Tag";

QLabel* staticText(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(60);
    return l;
}

}  // namespace

Tfgantrel::Tfgantrel(const entry::DialogArguments& args, const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), m_logic(args, databasePath) {
    setObjectName(QStringLiteral("fgantrel"));
    setWindowTitle(QStringLiteral("ダクト設備工事-吹出口・吸込口"));
    buildForm();

    // FormCreate: the panels (category forced to 6) and the amount-column list.
    refreshPanels();
    x_opt3->addItems(entry::LoadAmountColumnList());
    // Qt selects the first entry when items are added to an empty combo box; -1 takes that back,
    // so no text is preselected.
    x_opt3->setCurrentIndex(-1);
    // The target is stored on judgepanel, so this has to follow buildForm.
    setSizeTarget(1);
    // The member RadioGroup1 is a QButtonGroup and no widget, so the box around the buttons is
    // found by its object name. Renaming the box in buildSizePane would make this lookup return
    // null.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox2, CheckGroupBox1,
                                                     findChild<QGroupBox*>(QStringLiteral("RadioGroup1"))})
        entry::KeepIndicatorsVisible(w);
}

// ---- building the form ---------------------------------------------------------------------------------------

void Tfgantrel::buildForm() {
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    const entry::EntryTitle title =
        entry::EntryTitleStrip(central, QStringLiteral("Label1"), QStringLiteral("吹出口・吸込口・ダンパー"));
    keito = title.keito;
    root->addWidget(title.strip);

    auto* body = new QHBoxLayout;
    // The panes are created without a parent. They come under the central widget when this layout
    // is added to root, and so are deleted with the window.
    body->addWidget(buildItemPane(), 3);
    body->addWidget(buildSizePane(), 4);
    body->addWidget(buildKeypadPane(), 2);
    root->addLayout(body);
    setCentralWidget(central);

    m_panels = entry::EntryStatusBar(this, kPanelCount);
}

QWidget* Tfgantrel::buildItemPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    TabControl1 = new QTabBar(pane);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setExpanding(false);
    // The order of the captions matters: the tab index becomes the category that loadItemList
    // reads. Qt makes the first tab current and emits currentChanged, so that signal is connected
    // only further down, once ListBox1 exists for LoadItemList to fill.
    for (const QString& c : entry::GantrelLogic::TabCaptions()) TabControl1->addTab(c);
    v->addWidget(TabControl1);

    ListBox1 = new QListWidget(pane);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    v->addWidget(ListBox1, 1);
    // Catches moves by keyboard as well as by mouse; Qt reports -1 when no row is current. A mouse
    // click on another row reaches ListBox1Click twice, here and through itemClicked, so that
    // handler must give the same result when repeated.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) ListBox1Click(row);
    });
    // A click on the item already selected changes no row, yet it still starts the sizes again at W.
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBox1Click(ListBox1->row(item)); });
    connect(TabControl1, &QTabBar::currentChanged, this, &Tfgantrel::TabControl1Change);

    auto* info = new QGridLayout;
    // Shows the name of the clicked item, and its Tag property holds the list row. A send takes
    // the item from m_clicked and not from this text, but the size keys refuse to work while the
    // text is empty.
    Edit1 = new QLineEdit(pane);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    stx_ci = staticText(QStringLiteral("stx_ci"), pane);
    stx_notes = staticText(QStringLiteral("stx_notes"), pane);
    toritsuke_id = staticText(QStringLiteral("toritsuke_id"), pane);
    toritsuke_no = staticText(QStringLiteral("toritsuke_no"), pane);
    info->addWidget(new QLabel(QStringLiteral("品名"), pane), 0, 0);
    info->addWidget(Edit1, 0, 1, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("単位"), pane), 1, 0);
    info->addWidget(stx_ci, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("備考"), pane), 1, 2);
    info->addWidget(stx_notes, 1, 3);
    info->addWidget(new QLabel(QStringLiteral("取付区分"), pane), 2, 0);
    info->addWidget(toritsuke_id, 2, 1);
    info->addWidget(new QLabel(QStringLiteral("取付GROUP"), pane), 2, 2);
    info->addWidget(toritsuke_no, 2, 3);
    v->addLayout(info);
    return pane;
}

QWidget* Tfgantrel::buildSizePane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);

    auto* edits = new QGridLayout;
    auto* lbW = new QLabel(QStringLiteral("長  辺(w)ﾐﾘ"), pane);
    lbW->setObjectName(QStringLiteral("Lb_W"));
    auto* lbH = new QLabel(QStringLiteral("短  辺(h)ﾐﾘ"), pane);
    lbH->setObjectName(QStringLiteral("Lb_H"));
    nval_W = entry::EntryNumberEdit(QStringLiteral("nval_W"), pane);
    NVal_H = entry::EntryNumberEdit(QStringLiteral("NVal_H"), pane);
    edits->addWidget(lbW, 0, 0);
    edits->addWidget(nval_W, 0, 1);
    edits->addWidget(lbH, 1, 0);
    edits->addWidget(NVal_H, 1, 1);
    v->addLayout(edits);

    judgepanel = new QLabel(QStringLiteral("サイズ"), pane);
    judgepanel->setObjectName(QStringLiteral("judgepanel"));
    v->addWidget(judgepanel);

    auto* sizes = new QGridLayout;
    const QList<int> values = entry::SizeKeypadValues();
    // Object names count from 1 and the grid has five columns, so i = 7 becomes Size_bt_8 in row
    // 1, column 2. The caption is also the value: Size_bt_1Click parses the button's text, so a
    // caption must stay a plain number.
    for (int i = 0; i < values.size(); ++i) {
        TGradBtn* b = entry::EntryButton(QStringLiteral("Size_bt_%1").arg(i + 1), QString::number(values[i]), pane);
        connect(b, &QAbstractButton::clicked, this, [this, b] { Size_bt_1Click(b); });
        sizes->addWidget(b, i / 5, i % 5);
    }
    v->addLayout(sizes);

    auto* options = new QHBoxLayout;
    auto* kind = new QGroupBox(QStringLiteral("単価種別"), pane);
    kind->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kindLayout = new QVBoxLayout(kind);
    RadioGroup1 = new QButtonGroup(kind);
    const QStringList kinds{QStringLiteral("材工"), QStringLiteral("取付"), QStringLiteral("制作")};
    for (int i = 0; i < kinds.size(); ++i) {
        auto* r = new QRadioButton(kinds[i], kind);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(r, i);
        kindLayout->addWidget(r);
    }
    RadioGroup1->button(0)->setChecked(true);
    options->addWidget(kind);

    auto* right = new QVBoxLayout;
    CheckBox2 = new QCheckBox(QStringLiteral("材工単価で転記"), pane);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Stays hidden until FormShow has looked at the page in panel 0.
    CheckBox2->hide();
    right->addWidget(CheckBox2);
    const entry::AmountColumnBox amount = entry::EntryAmountColumnBox(pane, QStringLiteral("x_opt3"));
    CheckGroupBox1 = amount.box;
    x_opt3 = amount.combo;
    right->addWidget(CheckGroupBox1);
    right->addStretch();
    options->addLayout(right, 1);
    v->addLayout(options);
    v->addStretch();
    return pane;
}

QWidget* Tfgantrel::buildKeypadPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    // The keypad object only reports which key was pressed; the handlers pass it back to m_keys,
    // which holds the figure being typed until one of the quantity buttons moves it into an edit.
    m_keys.addTo(pane, v, [this](const QString& c) { GradBtn31Click(c); }, [this] { GradBtn34Click(); });

    const entry::QuantityRows rows = entry::EntryQuantityRows(
        pane, QStringLiteral("仕切"), [this] { GradBtn43Click(); }, [this] { GradBtn44Click(); });
    nmanyin = rows.net;
    gmanyin = rows.submitted;
    v->addLayout(rows.layout);

    TGradBtn* both = entry::EntryButton(QStringLiteral("GradBtn45"), QStringLiteral("仕切=提出"), pane);
    connect(both, &QAbstractButton::clicked, this, &Tfgantrel::GradBtn45Click);
    TGradBtn* send = entry::EntryButton(QStringLiteral("Button1"), QStringLiteral("実　行"), pane);
    connect(send, &QAbstractButton::clicked, this, &Tfgantrel::Button1Click);
    TGradBtn* standard = entry::EntryButton(QStringLiteral("Button3"), QStringLiteral("標準単価登録"), pane);
    connect(standard, &QAbstractButton::clicked, this, &Tfgantrel::Button3Click);
    TGradBtn* outlet = entry::EntryButton(QStringLiteral("Button2"), QStringLiteral("単価登録"), pane);
    connect(outlet, &QAbstractButton::clicked, this, &Tfgantrel::Button2Click);
    TGradBtn* close = entry::EntryButton(QStringLiteral("Button5"), QStringLiteral("閉じる"), pane);
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    for (TGradBtn* b : {both, send, standard, outlet, close}) v->addWidget(b);
    v->addStretch();
    return pane;
}

// ---- helpers -----------------------------------------------------------------------------------------------

void Tfgantrel::refreshPanels() { entry::ShowPanels(m_panels, m_logic.panels()); }

// 1 means the next size key fills W, 2 means it fills H. A property that was never set reads as 0,
// which Size_bt_1Click treats like W.
int Tfgantrel::sizeTarget() const { return judgepanel->property(kTagProperty).toInt(); }
void Tfgantrel::setSizeTarget(int target) { judgepanel->setProperty(kTagProperty, target); }

// ---- show --------------------------------------------------------------------------------------------------

void Tfgantrel::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Qt sends a show event each time the window is shown again after being hidden. Without this
    // flag, FormShow would reload the list and drop the selected row each time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tfgantrel::FormShow() {
    // Index and caption come from m_logic's own copies, since a send writes size classes and the
    // record number over the panels that first held them.
    keito->setProperty(kTagProperty, m_logic.systemIndex());
    keito->setText(m_logic.systemCaption());
    LoadItemList();
    // Only page "0" offers this choice. SendOutletLine tests the visibility again, so a hidden box
    // cannot change the price.
    CheckBox2->setVisible(m_logic.panels().value(0) == QStringLiteral("0"));
}

// ---- items -------------------------------------------------------------------------------------------------

void Tfgantrel::LoadItemList() {
    // Signals stay off during the refill, because the rows and m_items do not match until the loop
    // is done and ListBox1Click would use one to index the other. Afterwards row n of the list is
    // m_items[n], which that handler relies on.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    m_items = m_logic.loadItemList(TabControl1->currentIndex());
    for (const entry::GantrelItem& item : m_items) ListBox1->addItem(item.GOODS);
}

// Only the list changes. m_clicked and the fields beside it keep the item picked before, so a send
// still prices that item until another row is clicked.
void Tfgantrel::TabControl1Change(int) { LoadItemList(); }

void Tfgantrel::ListBox1Click(int row) {
    // Guards the index into m_items; QListWidget::row gives -1 for an item it does not hold.
    if (row < 0 || row >= int(m_items.size())) return;
    if (ListBox1->currentRow() != row) {
        // Without the blocker, setCurrentRow would emit currentRowChanged and enter this handler a
        // second time from within itself.
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    showItem(m_items[size_t(row)]);
    // Goes into the send as itemPosition, where it picks the block of numbers for panel 3. The
    // price lookup does not use it.
    Edit1->setProperty(kTagProperty, row);
    nval_W->setFocus();
    setSizeTarget(1);
}

void Tfgantrel::showItem(const entry::GantrelItem& item) {
    // A copy, not a pointer into m_items, so it outlives the next LoadItemList, which replaces
    // that vector.
    m_clicked = item;
    toritsuke_id->setText(QString::number(item.toritsukeCategory));
    toritsuke_no->setText(QString::number(item.toritsukeGroup));
    stx_ci->setText(item.ci);
    // The item table carries no note text.
    stx_notes->clear();
    Edit1->setText(item.GOODS);
}

// ---- size keypad -------------------------------------------------------------------------------------------

void Tfgantrel::Size_bt_1Click(TGradBtn* button) {
    // Edit1 is filled by a click on an item and cleared when that item has moved, so an empty text
    // means an item has to be picked first.
    if (Edit1->text().isEmpty()) {
        entry::ShowEntryMessage(this, entry::PickMaterialText());
        return;
    }
    const Money value = Money::parseOr0(button->text());
    // The keys alternate between the sides: after a click on an item, 600 goes to W and 300 to H,
    // and a third key overwrites W again.
    if (sizeTarget() == 2) {
        entry::SetEntryEditValue(NVal_H, value);
        setSizeTarget(1);
        return;
    }
    entry::SetEntryEditValue(nval_W, value);
    setSizeTarget(2);
    // Moves the cursor along with the target, so typing by hand continues in H as well.
    if (NVal_H->isEnabled()) NVal_H->setFocus();
}

// ---- quantity keypad ---------------------------------------------------------------------------------------

void Tfgantrel::GradBtn31Click(const QString& caption) { m_keys.press(caption); }
void Tfgantrel::GradBtn34Click() { m_keys.clearFigure(); }
// This button fills the net quantity only and the next one the submitted quantity only; GradBtn45
// passes both edits to put the same figure in each.
void Tfgantrel::GradBtn43Click() { m_keys.moveFigure(nmanyin, nullptr, platform::beep); }
void Tfgantrel::GradBtn44Click() { m_keys.moveFigure(nullptr, gmanyin, platform::beep); }

void Tfgantrel::GradBtn45Click() {
    // When moveFigure returns false nothing is sent, so a line never goes out through this button
    // without its figure having been moved.
    if (!m_keys.moveFigure(nmanyin, gmanyin, platform::beep)) return;
    SendOutletLine();
    // Runs after a refused send too. The quantities are in the edits by then, so Button1 can
    // repeat the send without typing them again.
    m_keys.clearFigure();
}

// ---- sending -----------------------------------------------------------------------------------------------

void Tfgantrel::Button1Click() { SendOutletLine(); }

void Tfgantrel::SendOutletLine() {
    entry::GantrelEntries e;
    // Empty before the first click and after an item was found changed; sendOutletLine then
    // answers with its no-price message instead of a line.
    e.item = m_clicked;
    e.itemPosition = Edit1->property(kTagProperty).toInt();
    e.w = entry::EntryEditValue(nval_W);
    e.h = entry::EntryEditValue(NVal_H);
    e.netQuantity = entry::EntryEditValue(nmanyin);
    e.submittedQuantity = entry::EntryEditValue(gmanyin);
    // isVisibleTo asks whether the box itself was hidden, regardless of whether the window is on
    // screen at the moment, so a tick counts only where the user is offered the box.
    e.materialAndLabourPrices = CheckBox2->isVisibleTo(this) && CheckBox2->isChecked();
    e.amountColumn = CheckGroupBox1->isChecked();
    e.amountColumnText = x_opt3->currentText();

    const entry::GantrelSendOutcome outcome = m_logic.sendOutletLine(e);
    // Comes before the outcome is examined, because sendOutletLine writes its panels even when it
    // refuses to price the item.
    refreshPanels();
    if (!outcome.message.isEmpty()) {
        entry::ShowEntryMessage(this, outcome.message);
        if (outcome.itemChanged) {
            // The list shows the items as they are now; the user picks the item again.
            m_clicked.reset();
            Edit1->clear();
            LoadItemList();
        }
        return;
    }
    // If the result is missing or ReportSendResult returns false, quantities and sizes stay as
    // entered for another try.
    if (!outcome.sendResult || !entry::ReportSendResult(this, *outcome.sendResult)) return;
    // Only the quantities are emptied. Item, W and H remain, so the same outlet can be sent again
    // with a new quantity, while the next size key starts over at W.
    clearQuantities();
    setSizeTarget(1);
}

void Tfgantrel::clearQuantities() {
    // Empties the keypad along with both edits, so no digits left there run into the next
    // quantity.
    m_keys.clearAll();
    entry::SetEntryEditValue(nmanyin, Money());
    entry::SetEntryEditValue(gmanyin, Money());
}

// ---- registration tools ------------------------------------------------------------------------------------

void Tfgantrel::Button3Click() { entry::StartRegistrationTool(QStringLiteral("mirelon"), m_logic.panels()); }
void Tfgantrel::Button2Click() { entry::StartRegistrationTool(QStringLiteral("brisolt"), m_logic.panels()); }
