/*
 * Shows a modal dialog with a library of entries on the left and an editor on the right, and turns
 * the editor's fields into one calculation line of the estimate. openNew or openCorrection fills
 * the start values and blocks in exec; showEvent then settles m_mode, on which the labels, the
 * visible fields and the line depend. A click in the grid copies an entry into the editor and
 * keeps its ID in m_entryId for a later update or delete. SendCalcLine checks the fields, hands
 * the line to m_target.writeLine and closes the dialog on success; done() then clears texts,
 * prices and range.
 */
#include "estimate/dialogs/Tfcalctanka_Dlg.h"

#include "common/HistoryList.h"
#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/dialogs/DialogParts.h"
#include "estimate/dialogs/LineEntry.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList defaultUnits() {
    return {S("ｍ"), S("ケ"), S("式"), S("%"), S("％"), S("本"), S("人"), S("kg"), S("㌧"), S("台"), S("ｾｯﾄ"), S("枚"), S("束")};
}

QString unitListPath() { return DialogConfPath(QStringLiteral("cilist.lst")); }

QLabel* caption(const char* text, QWidget* parent) { return new QLabel(S(text), parent); }

}  // namespace

// buildForm fills the unit list with defaults, and a stored list replaces them. The edit text is
// emptied because addItems into an empty combo selects the first unit.
Tfcalctanka_Dlg::Tfcalctanka_Dlg(CalcLineTarget target, QWidget* parent)
    : QDialog(parent), m_target(std::move(target)), m_library(TankaGroup::CalcLine) {
    setObjectName(QStringLiteral("fcalctanka_Dlg"));
    setModal(true);
    buildForm();
    if (QFileInfo::exists(unitListPath())) {
        X_Ci->clear();
        X_Ci->addItems(ReadHistoryList(unitListPath()));
        X_Ci->setCurrentText(QString());
    }
    setWindowTitle(platform::applicationTitle());
}

Tfcalctanka_Dlg::~Tfcalctanka_Dlg() {
    QStringList units;
    for (int i = 0; i < X_Ci->count(); ++i) units << X_Ci->itemText(i);
    // An empty list is not written, which leaves the stored file as it is.
    if (!units.isEmpty()) WriteHistoryList(unitListPath(), units);
}

void Tfcalctanka_Dlg::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 2);
    auto* strip = new TGradPan(this);
    strip->setObjectName(QStringLiteral("GradPan1"));
    strip->setMinimumHeight(30);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 2, 8, 2);
    Panel14 = new QLabel(strip);
    Panel14->setObjectName(QStringLiteral("Panel14"));
    Panel14->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    stripRow->addWidget(Panel14);
    stripRow->addStretch(1);
    outer->addWidget(strip);

    auto* body = new QHBoxLayout();
    // ---- the library (left) ----
    auto* lib = new QVBoxLayout();
    auto* searchRow = new QHBoxLayout();
    searchText = new QLineEdit(this);
    searchText->setObjectName(QStringLiteral("searchText"));
    searchText->installEventFilter(this);
    searchRow->addWidget(searchText, 1);
    auto* find = new TGradBtn(this);
    find->setObjectName(QStringLiteral("Button1"));
    find->setText(S("検索"));
    find->setMinimumSize(60, 26);
    connect(find, &TGradBtn::clicked, this, &Tfcalctanka_Dlg::refresh);
    searchRow->addWidget(find);
    lib->addLayout(searchRow);
    auto* lists = new QHBoxLayout();
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(140);
    // refresh reads the selected category from the list itself, so the clicked item is not passed
    // on. itemClicked comes from the mouse, which lets refresh set the current item without
    // calling itself.
    connect(ListBox1, &QListWidget::itemClicked, this, &Tfcalctanka_Dlg::refresh);
    auto* categoryMenu = new QMenu(this);
    categoryMenu->setObjectName(QStringLiteral("PopupMenu2"));
    categoryMenu->addAction(S("カテゴリー名を変更する"), this, &Tfcalctanka_Dlg::RenameCategory);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this, categoryMenu](const QPoint& at) { categoryMenu->popup(ListBox1->mapToGlobal(at)); });
    lists->addWidget(ListBox1);
    // The rows are created once: refresh replaces the contents and leaves the row count. Rows
    // without an entry therefore hold null items, which gridClicked tests for.
    StrColGrid1 = new QTableWidget(kTankaGridRows, 3, this);
    StrColGrid1->setObjectName(QStringLiteral("StrColGrid1"));
    StrColGrid1->setHorizontalHeaderLabels({QStringLiteral("No"), S("名       称"), S("仕　　   様")});
    StrColGrid1->verticalHeader()->hide();
    StrColGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrColGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StrColGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrColGrid1->setAlternatingRowColors(true);
    QPalette p = StrColGrid1->palette();
    p.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF1, 0xF4));
    p.setColor(QPalette::Highlight, QColor(83, 85, 108));
    p.setColor(QPalette::HighlightedText, Qt::white);
    StrColGrid1->setPalette(p);
    const int widths[] = {40, 260, 102};
    for (int i = 0; i < 3; ++i) StrColGrid1->setColumnWidth(i, widths[i]);
    connect(StrColGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { gridClicked(row); });
    lists->addWidget(StrColGrid1, 1);
    lib->addLayout(lists, 1);
    auto* libButtons = new QHBoxLayout();
    const std::tuple<const char*, const char*, void (Tfcalctanka_Dlg::*)()> commands[] = {
        {"GradBtn3", "削除", &Tfcalctanka_Dlg::GradBtn3Click},
        {"GradBtn1", "新規追加", &Tfcalctanka_Dlg::GradBtn1Click},
        {"GradBtn2", "修正登録", &Tfcalctanka_Dlg::GradBtn2Click},
        {"Button4", "解　除", &Tfcalctanka_Dlg::Button4Click},
    };
    for (const auto& [name, text, slot] : commands) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setText(S(text));
        b->setMinimumSize(76, 26);
        connect(b, &TGradBtn::clicked, this, slot);
        libButtons->addWidget(b);
        if (QLatin1String(name) == QLatin1String("GradBtn2")) GradBtn2 = b;
    }
    lib->addLayout(libButtons);
    body->addLayout(lib, 1);

    // ---- the editor (right) ----
    auto* ed = new QGridLayout();
    X_Appellation = new QLineEdit(this);
    X_Appellation->setObjectName(QStringLiteral("X_Appellation"));
    X_Specificaion = new QLineEdit(this);
    X_Specificaion->setObjectName(QStringLiteral("X_Specificaion"));
    X_Ci = new QComboBox(this);
    X_Ci->setObjectName(QStringLiteral("X_Ci"));
    X_Ci->setEditable(true);
    X_Ci->setInsertPolicy(QComboBox::NoInsert);
    X_Ci->addItems(defaultUnits());
    X_Ci->setCurrentText(QString());
    X_Ci->lineEdit()->installEventFilter(this);
    flag = new QComboBox(this);
    flag->setObjectName(QStringLiteral("flag"));
    // The index, not the text, goes into CalcLineValues, so the order of these texts and of the
    // rounding texts below is part of the data. setValues accepts 0 to 8 here and 0 to 9 for br1.
    flag->addItems(FlagTexts());
    br1 = new QComboBox(this);
    br1->setObjectName(QStringLiteral("br1"));
    br1->addItems(CalcRoundingTexts());
    COMMENTin = new QLineEdit(this);
    COMMENTin->setObjectName(QStringLiteral("COMMENTin"));
    X_Net_Price = AmountEdit(this, QStringLiteral("X_Net_Price"));
    X_Present_Price = AmountEdit(this, QStringLiteral("X_Present_Price"));
    pne = new QLabel(this);
    pne->setObjectName(QStringLiteral("pne"));
    pgr = new QLabel(this);
    pgr->setObjectName(QStringLiteral("pgr"));
    ed->addWidget(caption("名 称＆品 名", this), 0, 0);
    ed->addWidget(X_Appellation, 0, 1, 1, 3);
    ed->addWidget(caption("仕 様＆型 番", this), 1, 0);
    ed->addWidget(X_Specificaion, 1, 1, 1, 3);
    ed->addWidget(caption("単位", this), 2, 0);
    ed->addWidget(X_Ci, 2, 1);
    ed->addWidget(caption("FLAG", this), 2, 2);
    ed->addWidget(flag, 2, 3);
    ed->addWidget(pne, 3, 0);
    ed->addWidget(X_Net_Price, 3, 1);
    ed->addWidget(pgr, 3, 2);
    ed->addWidget(X_Present_Price, 3, 3);
    // The quantity boxes sit in a widget of their own so that applyMode can show or hide them with
    // their captions in one call.
    m_numbers = new QWidget(this);
    auto* numbers = new QHBoxLayout(m_numbers);
    numbers->setContentsMargins(0, 0, 0, 0);
    X_Net_Number = AmountEdit(m_numbers, QStringLiteral("X_Net_Number"));
    X_Present_Number = AmountEdit(m_numbers, QStringLiteral("X_Present_Number"));
    numbers->addWidget(caption("原数量", m_numbers));
    numbers->addWidget(X_Net_Number);
    numbers->addWidget(caption("提出数量", m_numbers));
    numbers->addWidget(X_Present_Number);
    ed->addWidget(m_numbers, 4, 0, 1, 4);
    ed->addWidget(caption("備　　 考", this), 5, 0);
    ed->addWidget(COMMENTin, 5, 1, 1, 3);
    m_range = new QGroupBox(S("範囲"), this);
    m_range->setObjectName(QStringLiteral("GroupBoxRange"));
    auto* range = new QHBoxLayout(m_range);
    X_Net_Quantity = AmountEdit(m_range, QStringLiteral("X_Net_Quantity"));
    X_Present_Quantity = AmountEdit(m_range, QStringLiteral("X_Present_Quantity"));
    range->addWidget(X_Net_Quantity);
    range->addWidget(new QLabel(S("～"), m_range));
    range->addWidget(X_Present_Quantity);
    ed->addWidget(m_range, 6, 0, 1, 2);
    ed->addWidget(br1, 6, 2, 1, 2);
    m_targetLabel = caption("計算対象", this);
    CheckBox1 = new QCheckBox(S("全グループ指定"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Checked before the signal is connected: the handler uses BorRadio1, which is not created
    // until further down. As no signal runs it now, the group box is disabled by hand below.
    CheckBox1->setChecked(true);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { BorRadio1->setEnabled(!on); });
    ed->addWidget(m_targetLabel, 7, 0);
    ed->addWidget(CheckBox1, 7, 1);
    BorRadio1 = new QGroupBox(S("計算対象グループ"), this);
    BorRadio1->setObjectName(QStringLiteral("BorRadio1"));
    m_groupChoice = new QButtonGroup(BorRadio1);
    auto* groups = new QGridLayout(BorRadio1);
    for (int i = 0; i < 6; ++i) {
        auto* r = new QRadioButton(BorRadio1);
        // The button ids run from 1 to 6 and are the group numbers themselves, while GROUP_NAME
        // and m_gb are indexed from 0.
        m_groupChoice->addButton(r, i + 1);
        groups->addWidget(r, i / 3, i % 3);
    }
    m_groupChoice->button(1)->setChecked(true);
    BorRadio1->setEnabled(false);
    ed->addWidget(BorRadio1, 8, 0, 1, 4);
    x_opt2 = new QGroupBox(S("単価種別"), this);
    x_opt2->setObjectName(QStringLiteral("x_opt2"));
    m_kindGroup = new QButtonGroup(x_opt2);
    auto* kinds = new QHBoxLayout(x_opt2);
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(i == 0 ? S("通常") : S("労務費"), x_opt2);
        m_kindGroup->addButton(r, i);
        kinds->addWidget(r);
    }
    m_kindGroup->button(0)->setChecked(true);
    ed->addWidget(x_opt2, 9, 0, 1, 4);
    auto* transfer = new QGroupBox(S("データグループを指定して転記"), this);
    auto* gbs = new QGridLayout(transfer);
    for (int i = 0; i < 6; ++i) {
        auto* b = new TGradBtn(transfer);
        b->setObjectName(QStringLiteral("gb%1").arg(i + 1));
        b->setMinimumSize(80, 26);
        // Each of the six buttons sends at once with its own group number, 1 to 6, and skips the
        // rate test. i is captured by value because the loop variable is gone by the time of a
        // click.
        connect(b, &TGradBtn::clicked, this, [this, i] { SendCalcLine(i + 1, false); });
        m_gb[size_t(i)] = b;
        gbs->addWidget(b, i / 3, i % 3);
    }
    ed->addWidget(transfer, 10, 0, 1, 4);
    auto* send = new QHBoxLayout();
    send->addStretch(1);
    auto* button2 = new TGradBtn(this);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setText(S("積算転記"));
    button2->setMinimumSize(90, 28);
    // Group 0 means that no group was named, and SendCalcLine then uses the sort key of group 1.
    // Among the ways to send, this button alone asks for the rate test.
    connect(button2, &TGradBtn::clicked, this, [this] { SendCalcLine(0, true); });
    send->addWidget(button2);
    auto* button3 = new TGradBtn(this);
    button3->setObjectName(QStringLiteral("Button3"));
    button3->setText(S("終 了"));
    button3->setMinimumSize(90, 28);
    connect(button3, &TGradBtn::clicked, this, &QDialog::reject);
    send->addWidget(button3);
    ed->addLayout(send, 11, 0, 1, 4);
    body->addLayout(ed, 1);
    outer->addLayout(body, 1);

    // The text boxes' menu: 積算転記 without the rate test, and 終 了.
    m_textMenu = new QMenu(this);
    m_textMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* sendAction = m_textMenu->addAction(S("積算転記"), this, [this] { SendCalcLine(0, false); });
    sendAction->setShortcut(QKeySequence(Qt::Key_F5));
    QAction* endAction = m_textMenu->addAction(S("終 了"), this, &QDialog::reject);
    endAction->setShortcut(QKeySequence(Qt::Key_End));
    for (QWidget* w : std::initializer_list<QWidget*>{X_Appellation, X_Specificaion, X_Ci, COMMENTin}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { m_textMenu->popup(w->mapToGlobal(at)); });
    }

    // Three panels, 0 to 2. showEvent writes the first two, and panel 2 carries the mode number as
    // text from openNew to showEvent.
    m_statusPanels = AddDialogStatusBar(this, outer, 3, 0);
    resize(960, 600);
}

QString Tfcalctanka_Dlg::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void Tfcalctanka_Dlg::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// Takes a snapshot of the editor without checking it. A combo or button group without a choice
// reports -1, which the max calls raise to the first valid value: 0 for flag, br1 and x_opt2, 1
// for the group.
CalcLineValues Tfcalctanka_Dlg::values() const {
    CalcLineValues v;
    v.X_Appellation = X_Appellation->text();
    v.X_Specificaion = X_Specificaion->text();
    v.X_Ci = X_Ci->currentText().trimmed();
    v.COMMENTin = COMMENTin->text();
    v.X_Net_Price = MoneyOfBoxValue(X_Net_Price->value());
    v.X_Present_Price = MoneyOfBoxValue(X_Present_Price->value());
    v.X_Net_Number = MoneyOfBoxValue(X_Net_Number->value());
    v.X_Present_Number = MoneyOfBoxValue(X_Present_Number->value());
    v.X_Net_Quantity = MoneyOfBoxValue(X_Net_Quantity->value());
    v.X_Present_Quantity = MoneyOfBoxValue(X_Present_Quantity->value());
    v.flag = std::max(0, flag->currentIndex());
    v.br1 = std::max(0, br1->currentIndex());
    v.allGroups = CheckBox1->isChecked();
    v.group = std::max(1, m_groupChoice->checkedId());
    v.x_opt2 = std::max(0, m_kindGroup->checkedId());
    return v;
}

// The inverse of values(). Choices are forced into the range of the controls: a flag of 12 becomes
// 8, a group of 0 becomes 1, and an x_opt2 other than 1 becomes 0.
void Tfcalctanka_Dlg::setValues(const CalcLineValues& v) {
    X_Appellation->setText(v.X_Appellation);
    X_Specificaion->setText(v.X_Specificaion);
    X_Ci->setCurrentText(v.X_Ci);
    COMMENTin->setText(v.COMMENTin);
    X_Net_Price->setValue(BoxValueOf(v.X_Net_Price));
    X_Present_Price->setValue(BoxValueOf(v.X_Present_Price));
    X_Net_Number->setValue(BoxValueOf(v.X_Net_Number));
    X_Present_Number->setValue(BoxValueOf(v.X_Present_Number));
    X_Net_Quantity->setValue(BoxValueOf(v.X_Net_Quantity));
    X_Present_Quantity->setValue(BoxValueOf(v.X_Present_Quantity));
    flag->setCurrentIndex(qBound(0, v.flag, 8));
    br1->setCurrentIndex(qBound(0, v.br1, 9));
    CheckBox1->setChecked(v.allGroups);
    if (QAbstractButton* b = m_groupChoice->button(qBound(1, v.group, 6))) b->setChecked(true);
    if (QAbstractButton* b = m_kindGroup->button(v.x_opt2 == 1 ? 1 : 0)) b->setChecked(true);
}

// ---- opening, showing, closing -------------------------------------------------------------------------------

void Tfcalctanka_Dlg::openNew(int mode, int first, int last) {
    // A new line must not inherit a correction, since showEvent and SendCalcLine both take a set
    // m_correction as the sign that an existing line is in hand. The range boxes are filled before
    // exec because applyMode, which runs inside it, may overwrite them.
    m_correction.reset();
    setStatusPanelText(2, QString::number(mode));
    X_Net_Quantity->setValue(first);
    X_Present_Quantity->setValue(last);
    exec();
}

// The correction is kept as a copy while the dialog is open, because its row is needed when the
// line is sent. showEvent runs after setValues and sets the group choice again from the row type,
// which therefore wins over c.values.
void Tfcalctanka_Dlg::openCorrection(const CalcLineCorrection& c) {
    m_correction = c;
    setValues(c.values);
    exec();
}

// Settles the mode before the headings, labels and visible fields that hang on it. For a
// correction the family is the row type with its last digit set to 0: a rowType of 34 gives 34 /
// 10 * 10 = 30 in integer arithmetic, and CalcLineModeOfFamily turns that into the mode. Panel 2
// is not consulted then.
void Tfcalctanka_Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    const EstimateSettings settings = m_target.settings ? m_target.settings() : EstimateSettings();
    for (int i = 0; i < 6; ++i) {
        m_groupChoice->button(i + 1)->setText(settings.GROUP_NAME[size_t(i)]);
        m_gb[size_t(i)]->setText(settings.GROUP_NAME[size_t(i)]);
    }
    // A correction keeps the family of the line it corrects; a new line takes the mode of its command.
    m_mode = m_correction ? CalcLineModeOfFamily(QString::number(m_correction->rowType / 10 * 10))
                          : CalcLineModeOfText(statusPanelText(2));
    const CalcLineMode info = CalcLineModeOf(m_mode);
    Panel14->setText(info.heading);
    setStatusPanelText(0, info.panel0);
    setStatusPanelText(1, info.panel1);
    applyMode();
    // Emptying the list drops the selected category, so the dialog opens without a category
    // filter. The search text is not touched and still applies.
    ListBox1->clear();
    refresh();
    // The plain labels are set first because the form is reused: after an opening in mode 1, mode
    // 4 would otherwise still show the percent labels.
    pne->setText(S("仕   切"));
    pgr->setText(S("提   出"));
    if (m_mode == 1 || m_mode == 3) {
        pne->setText(S("掛率仕切(%)"));
        pgr->setText(S("掛率提出(%)"));
        X_Net_Price->setFocus();
    } else if (m_mode == 2) {
        pne->setText(S("歩掛単価仕切(\\)"));
        pgr->setText(S("歩掛単価提出(\\)"));
    }
    // The group a corrected line belongs to is kept; a new line starts on all groups.
    const std::optional<int> group = m_correction ? CalcLineGroupOfRowType(m_correction->rowType) : std::nullopt;
    // A group found in the row type unticks the box, and its absence ticks it. setChecked signals
    // just on a change of state, so the group box is enabled or disabled directly below instead of
    // relying on the toggled handler.
    CheckBox1->setChecked(!group);
    if (group) m_groupChoice->button(*group)->setChecked(true);
    BorRadio1->setEnabled(!CheckBox1->isChecked());
}

// Mode 4 works with the two quantity boxes, the other modes with a range, a rounding and a target
// group. In mode 4 the hidden range boxes take over the quantities and lose what openNew put
// there.
void Tfcalctanka_Dlg::applyMode() {
    const bool range = m_mode != 4;
    for (QWidget* w : std::initializer_list<QWidget*>{br1, BorRadio1, CheckBox1, m_targetLabel, m_range})
        w->setVisible(range);
    m_numbers->setVisible(!range);
    if (!range) {
        X_Net_Quantity->setValue(X_Net_Number->value());
        X_Present_Quantity->setValue(X_Present_Number->value());
    }
}

// The same widgets serve the next opening, so leftovers would show up there. SendCalcLine comes
// here through accept, after the line has been written, when the values are no longer needed.
void Tfcalctanka_Dlg::done(int r) {
    for (QLineEdit* e : {X_Appellation, X_Specificaion, COMMENTin}) e->clear();
    X_Ci->setCurrentText(QString());
    for (TNumberEdit* e : {X_Net_Price, X_Present_Price, X_Net_Quantity, X_Present_Quantity}) e->setValue(0);
    m_correction.reset();
    QDialog::done(r);
}

// ---- transfer --------------------------------------------------------------------------------------------------

void Tfcalctanka_Dlg::SendCalcLine(int group, bool rateTest) {
    // The text test applies to each way of sending, the rate test just on request; a refusal
    // leaves the dialog open with its input. The group argument is separate from v.group: the
    // argument picks the sort key, while the radio choice travels inside v.
    CalcLineValues v = values();
    if (const QString refusal = CalcLineTextRefusal(v); !refusal.isEmpty()) {
        ShowConfirm(this, S("確認"), refusal);
        return;
    }
    if (rateTest) {
        if (const QString refusal = CalcRateRefusal(m_mode, v); !refusal.isEmpty()) {
            ShowConfirm(this, S("確認"), refusal);
            return;
        }
    }
    if (m_mode == 4) {
        X_Net_Quantity->setValue(X_Net_Number->value());
        X_Present_Quantity->setValue(X_Present_Number->value());
    }
    const Money sortKey = group == 0 ? DataGroupSortKey(1) : DataGroupSortKey(group);
    const QString line = BuildCalcLine(m_mode, v, sortKey);
    // A correction passes the row it came from; a new line passes none and leaves the place to the
    // target.
    const std::optional<int> row = m_correction ? std::optional<int>(m_correction->row) : std::nullopt;
    // A missing callback or a false result keeps the dialog open, so the input is not lost: accept
    // would run done() and clear the boxes.
    if (!m_target.writeLine || !m_target.writeLine(line, row)) return;
    accept();
}

// ---- the library -------------------------------------------------------------------------------------------------

QString Tfcalctanka_Dlg::selectedCategory() const {
    // In Qt an item can be current without being selected, so both are tested. An empty string
    // stands for no category.
    const QListWidgetItem* item = ListBox1->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Reloads categories and entries, and is the last step of the library commands. The database is
// asked for on each call, so the lists follow the one in force at that moment.
void Tfcalctanka_Dlg::refresh() {
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    const QStringList categories = m_library.categories();
    QStringList now;
    for (int i = 0; i < ListBox1->count(); ++i) now << ListBox1->item(i)->text();
    // The list is rebuilt just when the categories differ, which otherwise spares the selection.
    // After a rebuild the old choice is looked up by its exact text; if it is gone, no category
    // stays selected, and the filter below gets an empty one.
    if (now != categories) {
        const QString selected = selectedCategory();
        ListBox1->clear();
        ListBox1->addItems(categories);
        const QList<QListWidgetItem*> found = ListBox1->findItems(selected, Qt::MatchExactly);
        if (!selected.isEmpty() && !found.isEmpty()) ListBox1->setCurrentItem(found.first());
    }
    TankaFilter f;
    f.category = selectedCategory();
    f.text = searchText->text();
    StrColGrid1->clearContents();
    const std::vector<TankaListRow> rows = m_library.rows(f);
    for (int i = 0; i < int(rows.size()); ++i) {
        StrColGrid1->setItem(i, 0, new QTableWidgetItem(rows[size_t(i)].ID));
        StrColGrid1->setItem(i, 1, new QTableWidgetItem(rows[size_t(i)].ITEMNAME));
        StrColGrid1->setItem(i, 2, new QTableWidgetItem(rows[size_t(i)].ITEMSIZE));
    }
    GradBtn2->setEnabled(ListBox1->count() > 0);
}

// The grid shows three columns, so the entry is read again by its ID to get the unit, prices, kind
// and remark. An entry that no longer exists leaves the editor and m_entryId untouched. Flag,
// rounding, range and group are not taken from an entry and keep their values.
void Tfcalctanka_Dlg::gridClicked(int row) {
    const QTableWidgetItem* item = StrColGrid1->item(row, 0);
    if (!item || item->text().isEmpty()) return;
    const std::optional<TankaEntry> e = m_library.entry(item->text());
    if (!e) return;
    m_entryId = e->ID;
    X_Appellation->setText(e->ITEMNAME);
    X_Specificaion->setText(e->ITEMSIZE);
    X_Ci->setCurrentText(e->CI);
    X_Net_Price->setValue(BoxValueOf(e->NET_Price));
    X_Present_Price->setValue(BoxValueOf(e->Price1));
    m_kindGroup->button(e->OPT2 == 1 ? 1 : 0)->setChecked(true);
    COMMENTin->setText(e->OPT3);
}

// An absent result and an empty text differ: the callers stop on the first and go on with the
// second as the category.
std::optional<QString> Tfcalctanka_Dlg::askCategory(const QString& proposal) {
    return platform::prompt().input(platform::applicationTitle(), S("カテゴリー名を入力してください。"), proposal,
                                    false);
}

namespace {

// Maps the editor to the library's fields, the reverse of gridClicked: X_Present_Price goes to
// Price1 and the remark to OPT3. ID is left open, and a caller that updates must set it.
TankaEntry entryOf(const CalcLineValues& v, const QString& category) {
    TankaEntry e;
    e.CATEGORY = category;
    e.ITEMNAME = v.X_Appellation;
    e.ITEMSIZE = v.X_Specificaion;
    e.CI = v.X_Ci;
    e.NET_Price = v.X_Net_Price;
    e.Price1 = v.X_Present_Price;
    e.OPT2 = v.x_opt2;
    e.OPT3 = v.COMMENTin;
    return e;
}

}  // namespace

void Tfcalctanka_Dlg::GradBtn1Click() {
    if (X_Appellation->text().isEmpty()) {
        ShowConfirm(this, S("確認"), S("名称を入力してください"));
        return;
    }
    // The proposal is the selected category, else the first in the list, else an empty text. With
    // "A" and "B" listed and neither selected, "A" is proposed.
    const QString proposal = !selectedCategory().isEmpty() ? selectedCategory()
                             : ListBox1->count() > 0     ? ListBox1->item(0)->text()
                                                         : QString();
    const std::optional<QString> category = askCategory(proposal);
    if (!category) return;
    m_library.add(entryOf(values(), *category));
    refresh();
}

void Tfcalctanka_Dlg::GradBtn2Click() {
    // The entry in hand (the one last clicked), not whatever row the grid's selection shows now.
    if (m_entryId.isEmpty()) return;
    if (X_Appellation->text().isEmpty()) {
        ShowConfirm(this, S("確認"), S("名称を入力してください"));
        return;
    }
    const QString proposal = !selectedCategory().isEmpty() ? selectedCategory()
                             : ListBox1->count() > 0     ? ListBox1->item(0)->text()
                                                         : QString();
    const std::optional<QString> category = askCategory(proposal);
    if (!category) return;
    // The entry is built anew from the editor, and the ID is what ties it to the stored one, so it
    // has to be set before update.
    TankaEntry e = entryOf(values(), *category);
    e.ID = m_entryId;
    m_library.update(e);
    refresh();
}

void Tfcalctanka_Dlg::GradBtn3Click() {
    // Read again from the library so that the question names the stored item, even when the name
    // in the editor has been changed since the click.
    const std::optional<TankaEntry> e = m_library.entry(m_entryId);
    if (!e) return;
    const int answer = ShowTaskMessage(this, platform::applicationTitle(), S("確認"),
                                       S("削除していいですか") + QStringLiteral("\r\n") + e->ITEMNAME,
                                       platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
    if (answer != platform::TaskResult::Yes) return;
    // The ID is forgotten once the delete has succeeded, so a later update cannot aim at the
    // deleted entry. The editor's fields are kept, and GradBtn1Click can store them as a new
    // entry.
    if (m_library.remove(m_entryId)) m_entryId.clear();
    refresh();
}

// Clears both the selection and the current item, the two things selectedCategory looks at, then
// reloads with an empty category. The search text still applies.
void Tfcalctanka_Dlg::Button4Click() {
    ListBox1->clearSelection();
    ListBox1->setCurrentItem(nullptr);
    refresh();
}

void Tfcalctanka_Dlg::RenameCategory() {
    // Without a chosen category there is nothing to rename.
    const QString from = selectedCategory();
    if (from.isEmpty()) return;
    const std::optional<QString> to = platform::prompt().input(
        platform::applicationTitle(), S("変更するカテゴリー名を入力してください。"), from, false);
    if (!to) return;
    const int answer = ShowTaskMessage(this, platform::applicationTitle(), S("確認"),
                                       S("「") + *to + S("」に変更していいですか"),
                                       platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
    if (answer != platform::TaskResult::Yes) return;
    // When the old name is gone from the library, refresh rebuilds the list, does not find it and
    // leaves no category selected.
    m_library.renameCategory(from, *to);
    refresh();
}

// ---- keys ------------------------------------------------------------------------------------------------------

bool Tfcalctanka_Dlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Returning true uses the
        // key up, so it does not go on to the dialog, where it could press a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == searchText) {
                refresh();
                return true;
            }
            if (watched == X_Ci->lineEdit()) {
                pushUnit();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Works on a copy of the list, with 20 passed as its limit; a text of blanks is ignored. Refilling
// the combo loses the edit text, so the text that PushHistoryEntry returns is put back.
void Tfcalctanka_Dlg::pushUnit() {
    const QString unit = X_Ci->currentText().trimmed();
    if (unit.isEmpty()) return;
    QStringList items;
    for (int i = 0; i < X_Ci->count(); ++i) items << X_Ci->itemText(i);
    const QString shown = PushHistoryEntry(items, unit, 20);
    X_Ci->clear();
    X_Ci->addItems(items);
    X_Ci->setCurrentText(shown);
}
