/*
 * Runs the rectangular duct dialog: it turns clicks and typed figures into QuaddleEntries, lets
 * QuaddleLogic price and send them, and writes the settled sizes back. The constructor builds the
 * form before applying start values, while the lists, the saved option and the tab captions wait
 * for the first show. Clicking a group loads its options, which set the labels, the height edit
 * and the panels that pricing reads. Size keys fill W, H and L in turn, guided by a target number
 * kept on judgepanel; the quantity keypad collects a figure that is then moved into the count
 * edits.
 */
#include "entry/quaddle/Ttquaddle.h"

#include "entry/ui/EntryWidgets.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "platform/Beep.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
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

using entry::QuaddleEntries;
using entry::QuaddlePriceKind;

namespace {

// Matches the seven entries, 0 to 6, that QuaddleLogic keeps in its panels.
constexpr int kPanelCount = 7;
// Name of the dynamic property that stores a number on a widget or action: the system index on
// keito, the target tab on a move action and the next size edit on judgepanel.
const char* const kTagProperty = "Tag";

QString optionFilePath() {
    return platform::joinPath(entry::EntryDataFolder(), QStringLiteral("conf/tquaddle.ini"));
}

}  // namespace

Ttquaddle::Ttquaddle(const entry::DialogArguments& args, const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), m_logic(args, databasePath) {
    setObjectName(QStringLiteral("tquaddle"));
    setWindowTitle(QStringLiteral("ダクト設備工事・鉄板ダクト"));
    // Has to come first, because the statements below use control pointers that are set while the
    // form is built.
    buildForm();

    // FormCreate: the panels, the title of the category, the height only for chambers, the amount-column list.
    refreshPanels();
    Label108->setText(m_logic.titleText());
    setHeightVisible(m_logic.heightAtStart());
    // SendAllLines reads L even while the edit is hidden, so it starts from a defined zero.
    if (!m_logic.heightAtStart()) setEditValue(NVAL_L, Money());
    X_opt3->addItems(entry::LoadAmountColumnList());
    // Adding items to an empty combo box selects the first one; -1 takes that back, so no text is
    // chosen at the start.
    X_opt3->setCurrentIndex(-1);
    setSizeTarget(1);
    for (QWidget* w : std::initializer_list<QWidget*>{CheckListBox1, CheckBox1, CheckBox2, InputOpt1, CheckGroupBox1})
        entry::KeepIndicatorsVisible(w);
}

// ---- building the form ---------------------------------------------------------------------------------------

void Ttquaddle::buildForm() {
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    const entry::EntryTitle title = entry::EntryTitleStrip(central, QStringLiteral("Label108"));
    Label108 = title.caption;
    keito = title.keito;
    root->addWidget(title.strip);

    auto* body = new QHBoxLayout;
    // The panes are created without a parent; adding their layout to root makes central their
    // parent. The last argument is the stretch, so the first two panes each get 3 parts of 10 and
    // the others 2.
    body->addWidget(buildLeftPane(), 3);
    body->addWidget(buildSizePane(), 3);
    body->addWidget(buildOptionPane(), 2);
    body->addWidget(buildKeypadPane(), 2);
    root->addLayout(body);
    setCentralWidget(central);

    m_panels = entry::EntryStatusBar(this, kPanelCount);
}

QWidget* Ttquaddle::buildLeftPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    // m_groupLists supplies the list controls. The members assigned below are further pointers to
    // the same widgets, kept for the handlers in this class.
    m_groupLists.addTo(pane, v);
    TabControl1 = m_groupLists.tabs();
    ListBox1 = m_groupLists.groupList();
    ListBox3 = m_groupLists.grpColumn();
    CheckListBox1 = m_groupLists.accessoryList();
    ListBox2 = m_groupLists.idColumn();

    PopupMenu1 = new QMenu(ListBox1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* n1 = PopupMenu1->addAction(QStringLiteral("標準単価登録"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction* n2 = PopupMenu1->addAction(QStringLiteral("選択中の標準単価名を変更"));
    n2->setObjectName(QStringLiteral("N2"));
    QAction* n5 = PopupMenu1->addAction(QStringLiteral("グループ名を変更"));
    n5->setObjectName(QStringLiteral("N5"));
    PopupMenu1->addSeparator();
    const QStringList moveNames{QStringLiteral("N3"), QStringLiteral("GROUP21"), QStringLiteral("GROUP31"),
                                QStringLiteral("GROUP41"), QStringLiteral("GROUP51")};
    // Captions count from 1 and tags from 0: tag 2 shows GROUP3, has the object name GROUP31 and
    // passes 2 to GROUP51Click. moveNames needs one entry for each tag.
    for (int tag = 0; tag < 5; ++tag) {
        QAction* a = PopupMenu1->addAction(QStringLiteral("GROUP%1へ変更").arg(tag + 1));
        a->setObjectName(moveNames[tag]);
        a->setProperty(kTagProperty, tag);
        connect(a, &QAction::triggered, this, [this, tag] { GROUP51Click(tag); });
    }
    connect(n1, &QAction::triggered, this, &Ttquaddle::Button3Click);
    connect(n2, &QAction::triggered, this, &Ttquaddle::N2Click);
    connect(n5, &QAction::triggered, this, &Ttquaddle::N5Click);
    // The position of this signal is relative to the viewport of the list, so the viewport does
    // the conversion to screen coordinates.
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(p)); });
    // A click on another row reaches ListBox1Click twice, from this signal and from itemClicked
    // below, so the handler must give the same result when repeated. Row -1, sent when no row is
    // current, is dropped.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) ListBox1Click(row);
    });
    // A click on the group already selected changes no row, yet it still starts the sizes again at W.
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBox1Click(ListBox1->row(item)); });
    connect(TabControl1, &QTabBar::currentChanged, this, &Ttquaddle::TabControl1Change);
    return pane;
}

QWidget* Ttquaddle::buildSizePane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);

    auto* edits = new QGridLayout;
    auto* lbW = new QLabel(QStringLiteral("長  辺(w)ﾐﾘ"), pane);
    lbW->setObjectName(QStringLiteral("Lb_W"));
    auto* lbH = new QLabel(QStringLiteral("短  辺(h)ﾐﾘ"), pane);
    lbH->setObjectName(QStringLiteral("Lb_H"));
    // The height is entered in millimetres like the sides.
    Lb_L = new QLabel(QStringLiteral("高さ(L)ﾐﾘ"), pane);
    Lb_L->setObjectName(QStringLiteral("Lb_L"));
    nval_W = entry::EntryNumberEdit(QStringLiteral("nval_W"), pane);
    NVal_H = entry::EntryNumberEdit(QStringLiteral("NVal_H"), pane);
    NVAL_L = entry::EntryNumberEdit(QStringLiteral("NVAL_L"), pane);
    edits->addWidget(lbW, 0, 0);
    edits->addWidget(nval_W, 0, 1);
    edits->addWidget(lbH, 1, 0);
    edits->addWidget(NVal_H, 1, 1);
    edits->addWidget(Lb_L, 2, 0);
    edits->addWidget(NVAL_L, 2, 1);
    v->addLayout(edits);

    calclabel = new QLabel(QStringLiteral("面積計算:"), pane);
    calclabel->setObjectName(QStringLiteral("calclabel"));
    judgepanel = new QLabel(QStringLiteral("板厚判定:"), pane);
    judgepanel->setObjectName(QStringLiteral("judgepanel"));
    calclabel->setWordWrap(true);
    v->addWidget(calclabel);
    v->addWidget(judgepanel);

    auto* sizes = new QGridLayout;
    const QList<int> values = entry::SizeKeypadValues();
    for (int i = 0; i < values.size(); ++i) {
        // Size_bt_1Click parses the value from the caption, so the caption has to stay a plain
        // number. Names count from 1 and the grid is five wide: i = 7 is Size_bt_8 in row 1,
        // column 2.
        TGradBtn* b = entry::EntryButton(QStringLiteral("Size_bt_%1").arg(i + 1), QString::number(values[i]), pane);
        connect(b, &QAbstractButton::clicked, this, [this, b] { Size_bt_1Click(b); });
        sizes->addWidget(b, i / 5, i % 5);
    }
    v->addLayout(sizes);

    auto* nameRow = new QHBoxLayout;
    Edit1 = new QLineEdit(pane);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* update = new QPushButton(QStringLiteral("更新"), pane);
    update->setObjectName(QStringLiteral("Button2"));
    connect(update, &QPushButton::clicked, this, &Ttquaddle::Button2Click);
    nameRow->addWidget(Edit1);
    nameRow->addWidget(update);
    v->addLayout(nameRow);
    v->addStretch();
    return pane;
}

// Each button's id is its position in items, and SendAllLines passes these ids on as codes, so
// reordering the captions changes what is priced. The first button starts checked, which requires
// a non-empty list and gives checkedId a valid value from the start. The new group is returned
// through the pointer argument.
QGroupBox* Ttquaddle::radioGroup(const QString& name, const QString& caption, const QStringList& items,
                                 QButtonGroup** group) {
    auto* box = new QGroupBox(caption);
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(name + QStringLiteral("_%1").arg(i));
        (*group)->addButton(r, i);
        layout->addWidget(r);
    }
    (*group)->button(0)->setChecked(true);
    return box;
}

QWidget* Ttquaddle::buildOptionPane() {
    // Two columns, so the whole form fits a 768-pixel screen: the price kind and the quantity rounding, then
    // the price rounding, the switches and the amount-column text.
    auto* pane = new QWidget;
    auto* columns = new QHBoxLayout(pane);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // The order follows QuaddlePriceKind: 0 material and labour, 1 installation, 2 production.
    // Change both together.
    left->addWidget(radioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("単価種別"),
                               {QStringLiteral("材工"), QStringLiteral("取付"), QStringLiteral("制作")}, &RadioGroup1));
    // The whole-number choice comes last and has id 3; ids 0 to 2 stand for one to three decimal
    // places.
    left->addWidget(radioGroup(QStringLiteral("Many_Effective_1"), QStringLiteral("数量小数有効桁"),
                               {QStringLiteral("第1位まで"), QStringLiteral("第2位まで"), QStringLiteral("第3位まで"),
                                QStringLiteral("整数")},
                               &Many_Effective_1));
    left->addWidget(radioGroup(QStringLiteral("Many_Process_1"), QStringLiteral("小数以下処理"),
                               {QStringLiteral("四捨五入"), QStringLiteral("切り上げ"), QStringLiteral("切り捨て")},
                               &Many_Process_1));
    left->addStretch();
    // The id is sent, not the figure in the caption: choosing 1000 passes 3 to the price rounding.
    right->addWidget(radioGroup(QStringLiteral("Price_Effective_1"), QStringLiteral("単価有効桁"),
                                {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000"),
                                 QStringLiteral("10000"), QStringLiteral("100000")},
                                &Price_Effective_1));
    right->addWidget(radioGroup(QStringLiteral("Price_Process_1"), QStringLiteral("単価有効桁以下処理"),
                                {QStringLiteral("四捨五入"), QStringLiteral("切り上げ"), QStringLiteral("切り捨て")},
                                &Price_Process_1));

    CheckBox1 = new QCheckBox(QStringLiteral("サイズを名称に追記"), pane);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("材工単価で転記"), pane);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // Hidden until FormShow decides by page whether the switch applies.
    CheckBox2->setVisible(false);
    InputOpt1 = new QCheckBox(QStringLiteral("サイズをt表記"), pane);
    InputOpt1->setObjectName(QStringLiteral("InputOpt1"));
    right->addWidget(CheckBox1);
    right->addWidget(CheckBox2);
    right->addWidget(InputOpt1);

    const entry::AmountColumnBox amount = entry::EntryAmountColumnBox(pane, QStringLiteral("X_opt3"));
    CheckGroupBox1 = amount.box;
    X_opt3 = amount.combo;
    right->addWidget(CheckGroupBox1);
    right->addStretch();
    return pane;
}

QWidget* Ttquaddle::buildKeypadPane() {
    auto* pane = new QWidget;
    auto* v = new QVBoxLayout(pane);
    // The keypad reports through two callbacks: key captions go to GradBtn31Click, and the second
    // one clears the figure and both counts.
    m_keys.addTo(pane, v, [this](const QString& c) { GradBtn31Click(c); }, [this] { GradBtn34Click(); });

    const entry::QuantityRows rows = entry::EntryQuantityRows(
        pane, QStringLiteral("原数量"), [this] { GradBtn43Click(); }, [this] { GradBtn44Click(); });
    nmanyin = rows.net;
    gmanyin = rows.submitted;
    v->addLayout(rows.layout);
    // Enter leads through the counts: from the net count to the submitted count, and from there
    // straight to sending.
    connect(nmanyin, &QLineEdit::returnPressed, gmanyin, [this] { gmanyin->setFocus(); });
    connect(gmanyin, &QLineEdit::returnPressed, this, &Ttquaddle::SendAllLines);

    TGradBtn* both = entry::EntryButton(QStringLiteral("Button1"), QStringLiteral("原数量=提出"), pane);
    connect(both, &QAbstractButton::clicked, this, &Ttquaddle::Button1Click);
    TGradBtn* send = entry::EntryButton(QStringLiteral("Button28"), QStringLiteral("転　記"), pane);
    connect(send, &QAbstractButton::clicked, this, &Ttquaddle::SendAllLines);
    TGradBtn* reg = entry::EntryButton(QStringLiteral("Button3"), QStringLiteral("標準単価登録"), pane);
    connect(reg, &QAbstractButton::clicked, this, &Ttquaddle::Button3Click);
    TGradBtn* close = entry::EntryButton(QStringLiteral("Button29"), QStringLiteral("閉じる"), pane);
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    v->addWidget(both);
    v->addWidget(send);
    v->addWidget(reg);
    v->addWidget(close);
    v->addStretch();
    return pane;
}

// ---- helpers -----------------------------------------------------------------------------------------------

void Ttquaddle::refreshPanels() {
    entry::ShowPanels(m_panels, m_logic.panels());
}

// Target 1 is W, 2 is H and 3 is L. A property that was never set reads as 0, which Size_bt_1Click
// would treat as L, so the constructor sets 1.
int Ttquaddle::sizeTarget() const { return judgepanel->property(kTagProperty).toInt(); }
void Ttquaddle::setSizeTarget(int target) { judgepanel->setProperty(kTagProperty, target); }

void Ttquaddle::setHeightVisible(bool visible) {
    Lb_L->setVisible(visible);
    NVAL_L->setVisible(visible);
}

Money Ttquaddle::editValue(const TNumberEdit* edit) const { return entry::EntryEditValue(edit); }

void Ttquaddle::setEditValue(TNumberEdit* edit, Money value) { entry::SetEntryEditValue(edit, value); }


std::optional<int> Ttquaddle::chooseSize(const QStringList& sizes) {
    // A chooser that has been set replaces the dialog, so a size can be picked without opening a
    // modal window.
    if (m_sizeChooser) return m_sizeChooser(sizes);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TaskDialog1"));
    dialog.setWindowTitle(platform::applicationTitle());
    auto* v = new QVBoxLayout(&dialog);
    v->addWidget(new QLabel(QStringLiteral("サイズを選択してください"), &dialog));
    // Declared after the dialog and therefore destroyed before it. In the opposite order the
    // dialog, as its parent, would try to delete an object on the stack.
    QButtonGroup group(&dialog);
    for (int i = 0; i < sizes.size(); ++i) {
        auto* r = new QRadioButton(sizes[i], &dialog);
        // The id is the index into sizes, which sendRectLine uses to pick the price row at the
        // same position.
        group.addButton(r, i);
        v->addWidget(r);
    }
    if (!sizes.isEmpty()) group.button(0)->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    v->addWidget(buttons);
    // Cancelling, or having no size to check, returns none; the logic then refuses the line with
    // its no-price message.
    if (dialog.exec() != QDialog::Accepted || group.checkedId() < 0) return std::nullopt;
    return group.checkedId();
}

// ---- show and close ----------------------------------------------------------------------------------------

void Ttquaddle::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window gets a show event each time it is shown again. Without the flag, a later one would
    // reload the lists and put the saved notation back over the user's current choice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Ttquaddle::FormShow() {
    keito->setProperty(kTagProperty, m_logic.systemIndex());
    keito->setText(m_logic.systemCaption());
    LoadGroupList();
    // The two switches are offered on page 0 only. SendAllLines counts a switch hidden here as
    // off, whatever its check state.
    const bool estimatePage = m_logic.panels().value(0) == QStringLiteral("0");
    CheckBox1->setVisible(estimatePage);
    CheckBox2->setVisible(estimatePage);
    readOptionFile();
    LoadGroupNames();
}

void Ttquaddle::readOptionFile() {
    bool exists = false;
    // A file that does not exist leaves the switch as it is. Only the two exact lines below are
    // recognised; others are skipped, and if both occur the later one wins.
    const QStringList lines = platform::readLines(optionFilePath(), &exists);
    if (!exists) return;
    for (const QString& line : lines) {
        if (line == QStringLiteral("[InputOpt1]=0")) InputOpt1->setChecked(false);
        else if (line == QStringLiteral("[InputOpt1]=1")) InputOpt1->setChecked(true);
    }
}

bool Ttquaddle::writeOptionFile() const {
    // The text has to match the lines compared in readOptionFile character for character, or the
    // setting is not found at the next start.
    return platform::writeLines(optionFilePath(), {InputOpt1->isChecked() ? QStringLiteral("[InputOpt1]=1")
                                                                          : QStringLiteral("[InputOpt1]=0")});
}

void Ttquaddle::closeEvent(QCloseEvent* e) {
    // Closing is always allowed and what these files keep is a convenience (the gauge notation shows as the
    // user leaves it and can be ticked again; a typed amount-column text is typed again), so a failed write is
    // not worth a message the user could only dismiss.
    writeOptionFile();
    QStringList entries;
    for (int i = 0; i < X_opt3->count(); ++i) entries.append(X_opt3->itemText(i));
    entry::SaveAmountColumnList(entries);
    e->accept();
}

// ---- lists -------------------------------------------------------------------------------------------------

void Ttquaddle::LoadGroupList() {
    // The accessories are queried again on each call. This runs at the first show, on a tab change
    // and after a rename or move, so that the lists follow the database.
    m_groupLists.load(m_logic, m_logic.loadAccessories());
}

void Ttquaddle::LoadGroupNames() {
    m_groupLists.loadTabCaptions(m_logic);
}

// The index is not needed, since m_groupLists owns the tab control and load takes no tab number.
void Ttquaddle::TabControl1Change(int) { LoadGroupList(); }

void Ttquaddle::ListBox1Click(int row) {
    // ListBox3 runs parallel to ListBox1: its row n holds the group number of the name in row n,
    // so the row must exist there before it is read.
    if (row < 0 || row >= ListBox3->count()) return;
    if (ListBox1->currentRow() != row) {
        // Without the blocker, setCurrentRow would emit currentRowChanged and enter this handler a
        // second time.
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(row);
    }
    ShowGroupOptions(ListBox3->item(row)->text().toInt());
    setSizeTarget(1);
}

void Ttquaddle::ShowGroupOptions(int grp) {
    // This call writes panels 5 and 6, from which the label texts and the height visibility below
    // are derived, so it has to come first. If the group has no usable options, the display stays
    // as it was.
    const auto options = m_logic.showGroupOptions(grp);
    if (!options) return;
    refreshPanels();
    Edit1->setText(options->estname);
    calclabel->setText(m_logic.calcLabelText());
    judgepanel->setText(m_logic.judgeLabelText());
    setHeightVisible(m_logic.heightVisible());
}

// ---- size keypad -------------------------------------------------------------------------------------------

void Ttquaddle::Size_bt_1Click(TGradBtn* button) {
    // A size key does nothing until a group is selected, because the group's options decide
    // whether a height follows.
    if (!m_groupLists.requireGroup(this)) return;
    const Money value = Money::parseOr0(button->text());
    // Each key fills the current edit and moves the target on. For a chamber with the height
    // shown, the keys 600, 400 and 500 fill W, H and L, then the focus goes to the net count and
    // the target returns to W.
    switch (sizeTarget()) {
    case 1:
        setEditValue(nval_W, value);
        setSizeTarget(2);
        if (NVal_H->isEnabled()) NVal_H->setFocus();
        break;
    case 2:
        setEditValue(NVal_H, value);
        setSizeTarget(3);
        // isVisibleTo asks whether the edit would show together with the form, so the answer does
        // not depend on the form being on screen.
        if (NVAL_L->isVisibleTo(this)) {
            // Only category 4 takes the height from the size keys. For other categories a visible
            // L is passed over and the next key starts again at W.
            if (m_logic.category() == 4) {
                NVAL_L->setFocus();
            } else {
                nval_W->setFocus();
                setSizeTarget(1);
            }
        } else {
            // No height to enter: the next size starts the next duct at W, rather than landing in a hidden edit.
            setSizeTarget(1);
            nmanyin->setFocus();
        }
        break;
    default:
        setEditValue(NVAL_L, value);
        setSizeTarget(1);
        nmanyin->setFocus();
        break;
    }
}

// ---- quantity keypad ---------------------------------------------------------------------------------------

void Ttquaddle::GradBtn31Click(const QString& caption) { m_keys.press(caption); }

// Clears the figure being keyed along with both counts, so that no leftover digits run into the
// next entry. ClearQuantities relies on this too.
void Ttquaddle::GradBtn34Click() {
    m_keys.clearAll();
    setEditValue(nmanyin, Money());
    setEditValue(gmanyin, Money());
}

// A null edit means that count is left alone. The result tells the caller whether a figure was
// moved, and the handlers below beep or send only if it was.
bool Ttquaddle::figureInto(TNumberEdit* net, TNumberEdit* submitted) {
    return m_keys.moveFigure(net, submitted,
                             [this] { entry::ShowEntryMessage(this, entry::QuantityMissingText()); });
}

void Ttquaddle::GradBtn43Click() { figureInto(nmanyin, nullptr); }

void Ttquaddle::GradBtn44Click() {
    if (figureInto(nullptr, gmanyin)) platform::beep();
}

void Ttquaddle::Button1Click() {
    // One figure goes into both counts and the lines are sent at once. If no figure was moved
    // nothing is sent, even when the edits still hold earlier counts.
    if (figureInto(nmanyin, gmanyin)) SendAllLines();
}

// ---- sending -----------------------------------------------------------------------------------------------

void Ttquaddle::SendAllLines() {
    QuaddleEntries e;
    // May be none; the check is left to the logic, which refuses the line and supplies the
    // message.
    e.grp = m_groupLists.selectedGrp();
    e.w = editValue(nval_W);
    e.h = editValue(NVal_H);
    e.l = editValue(NVAL_L);
    e.netCount = editValue(nmanyin);
    e.submittedCount = editValue(gmanyin);
    e.quantityEffective = Many_Effective_1->checkedId();
    e.quantityProcess = Many_Process_1->checkedId();
    e.priceEffective = Price_Effective_1->checkedId();
    e.priceProcess = Price_Process_1->checkedId();
    // The bound keeps the cast inside the enum: -1, the id when no button is checked, becomes 0.
    e.priceKind = static_cast<QuaddlePriceKind>(qBound(0, RadioGroup1->checkedId(), 2));
    // Both switches count only while the page offers them, so a tick on a hidden box cannot affect
    // the line.
    e.sizeInName = CheckBox1->isVisibleTo(this) && CheckBox1->isChecked();
    e.materialAndLabourPrices = CheckBox2->isVisibleTo(this) && CheckBox2->isChecked();
    e.gaugeAsT = InputOpt1->isChecked();
    e.amountColumn = CheckGroupBox1->isChecked();
    e.amountColumnText = X_opt3->currentText();
    e.accessoryIds = m_groupLists.checkedAccessoryIds();

    // The call changes e itself: the sides may be exchanged and, for formula 0, L receives the net
    // count. The edits are therefore refilled from e below.
    const entry::QuaddleSendOutcome outcome =
        m_logic.sendAllLines(e, [this](const QStringList& sizes) { return chooseSize(sizes); });

    // The edits show the sides as priced (the longer side first) and, for a run, its length.
    setEditValue(nval_W, e.w);
    setEditValue(NVal_H, e.h);
    setEditValue(NVAL_L, e.l);
    // Clearing has to come after the sizes are written back, or the old values would reappear in
    // the emptied edits.
    if (entry::ReportLineSeries(this, outcome)) ClearQuantities();
    // Does not depend on clearing: once a line has gone out, the next size key starts at W even if
    // the entries were kept.
    if (outcome.linesSent > 0) {
        nval_W->setFocus();
        setSizeTarget(1);
    }
}

void Ttquaddle::ClearQuantities() {
    // Empties the keypad figure and both counts; the sizes follow here. L is reset even when
    // hidden, since a formula 0 send leaves the run length in it.
    GradBtn34Click();
    setEditValue(nval_W, Money());
    setEditValue(NVal_H, Money());
    setEditValue(NVAL_L, Money());
}

// ---- group maintenance -------------------------------------------------------------------------------------

void Ttquaddle::Button2Click() { m_groupLists.changeEstimateName(this, m_logic, Edit1->text()); }

void Ttquaddle::N2Click() {
    // The group number is fixed before the two dialogs open. Cancelling the input or declining the
    // question returns before renameGroup, so the database stays unchanged.
    const auto grp = m_groupLists.requireGroup(this);
    if (!grp) return;
    // Relies on requireGroup having found a selected row, since currentItem is null without one.
    const QString oldName = ListBox1->currentItem()->text();
    const std::optional<QString> newName = platform::prompt().input(
        QStringLiteral("選択中の標準単価名を変更"), QStringLiteral("標準単価名") + oldName, oldName, false);
    if (!newName) return;
    const QString question = QStringLiteral("積算時の標準単価名を変更しますか？") + QStringLiteral("\r\n") +
                             QStringLiteral("変更前:") + oldName + QStringLiteral("\r\n") +
                             QStringLiteral("変更後:") + *newName;
    if (!entry::AskEntryQuestion(this, question)) return;
    m_logic.renameGroup(*grp, *newName);
    // The list still shows the old name, so it is read again after the rename.
    LoadGroupList();
}

void Ttquaddle::N5Click() {
    // The lists are reloaded only when the rename reports success; a cancelled one leaves the
    // display and selection alone.
    if (m_groupLists.renameCurrentTab(m_logic)) LoadGroupList();
}

void Ttquaddle::GROUP51Click(int tag) {
    // Serves all five move entries of the menu, not just the last: tag is the target tab counted
    // from 0, so GROUP5 arrives as 4. After a move the group may belong to another tab, hence the
    // reload.
    if (m_groupLists.moveSelectedGroup(this, m_logic, tag)) LoadGroupList();
}

// The tool receives the panels as they stand, so slots 5 and 6 carry the options last shown for a
// group, or the constructor's values if none have been shown.
void Ttquaddle::Button3Click() { entry::StartRegistrationTool(QStringLiteral("mirelon"), m_logic.panels()); }
