/*
 * Runs the common part of the unit-price dialogs: a grid of library entries, an editor for one
 * entry, and buttons that store, delete or hand over an entry. Status panel 3 ties them together:
 * a grid click puts an ID there, Codedata_read loads that entry into the editor and may build
 * m_line from it, and the commands act on the same ID. A derived dialog supplies refresh and
 * clearBrowseSelection and must call buildForm before anything touches the widgets. The estimate
 * database is asked for again before library access, because the main window may have switched it.
 * Each showing reloads captions, widths and histories, and each closing saves the widths and
 * empties the editor.
 */
#include "estimate/dialogs/TankaLibraryDialog.h"

#include "common/HistoryList.h"
#include "common/Umodule_system.h"
#include "common/module_file.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/dialogs/DialogParts.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The units offered until loadLists finds a cilist.lst, whose content then replaces them.
QStringList defaultUnits() {
    return {S("ｍ"), S("ケ"), S("式"), S("kg"), S("台"), S("ｾｯﾄ"), S("枚"), S("人")};
}

QComboBox* editableCombo(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // The histories decide what the list holds; Enter must not add the typed text by itself.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Clearing an editable box also wipes its text, and adding items to an empty one selects the
// first. The text is therefore saved and put back, even when the new items do not contain it.
void setItems(QComboBox* box, const QStringList& items) {
    const QString shown = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentText(shown);
}

QStringList itemsOf(const QComboBox* box) {
    QStringList l;
    for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
    return l;
}

}  // namespace

// A list can have a current item that is no longer selected, for example after clearSelection, so
// both are checked.
QString SelectedListText(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// The texts are compared in order, so the same items in another order count as a change and
// rebuild the list. Where the selected text occurs more than once, the first occurrence is
// selected afterwards.
void ReplaceListItems(QListWidget* list, const QStringList& items) {
    QStringList now;
    for (int i = 0; i < list->count(); ++i) now << list->item(i)->text();
    if (now == items) return;
    const QString selected = SelectedListText(list);
    list->clear();
    list->addItems(items);
    if (selected.isEmpty()) return;
    const QList<QListWidgetItem*> found = list->findItems(selected, Qt::MatchExactly);
    if (!found.isEmpty()) list->setCurrentItem(found.first());
}

// Clearing the selection alone would leave a current item behind, from which keyboard movement
// would continue.
void ClearListSelection(QListWidget* list) {
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

// No widget is created here; the widget pointers stay null until buildForm runs.
TankaLibraryDialog::TankaLibraryDialog(int group, UnitPriceTarget target, QString lists, QString positionName,
                                       QWidget* parent)
    : QDialog(parent), m_target(std::move(target)), m_library(group), m_lists(std::move(lists)),
      m_positionName(std::move(positionName)) {
    setModal(true);
}

// The position is written when the dialog is destroyed, not at each closing. SaveFormPosition
// takes the top before the left, hence y() ahead of x().
TankaLibraryDialog::~TankaLibraryDialog() {
    SaveFormPosition(DataFolderPath(), m_positionName, y(), x(), width(), height());
}

void TankaLibraryDialog::buildForm(QWidget* titleStrip, QWidget* browse, const QStringList& gridHeadings,
                                   const QList<int>& defaultWidths, const QString& unitComboName,
                                   const QString& flagComboName) {
    // Kept because showEvent starts from these widths at each showing.
    m_defaultWidths = defaultWidths;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->addWidget(titleStrip);

    auto* middle = new QHBoxLayout();
    middle->addWidget(browse);
    // The number of rows is fixed. Rows without an entry hold no items, which selectedGridId
    // reports as an empty ID.
    StrColGrid1 = new QTableWidget(kTankaGridRows, 6, this);
    StrColGrid1->setObjectName(QStringLiteral("StrColGrid1"));
    StrColGrid1->setHorizontalHeaderLabels(gridHeadings);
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
    for (int i = 0; i < defaultWidths.size(); ++i) StrColGrid1->setColumnWidth(i, defaultWidths[i]);
    connect(StrColGrid1, &QTableWidget::cellClicked, this, &TankaLibraryDialog::gridClicked);
    connect(StrColGrid1, &QTableWidget::cellDoubleClicked, this, &TankaLibraryDialog::gridDoubleClicked);
    middle->addWidget(StrColGrid1, 1);
    outer->addLayout(middle, 1);

    auto* editor = new QGroupBox(this);
    editor->setObjectName(QStringLiteral("EditorBox"));
    buildEditor(editor, unitComboName, flagComboName);
    outer->addWidget(editor);

    auto* buttons = new QHBoxLayout();
    // The order of this table is the order of the buttons on screen. A null slot stands for
    // closing with reject.
    const std::tuple<const char*, const char*, void (TankaLibraryDialog::*)()> list[] = {
        {"GradBtn3", "削除", &TankaLibraryDialog::GradBtn3Click},
        {"GradBtn1", "新規追加", &TankaLibraryDialog::GradBtn1Click},
        {"GradBtn2", "修正登録", &TankaLibraryDialog::GradBtn2Click},
        {"Button4", "解　除", &TankaLibraryDialog::Button4Click},
        {"Button1", "選　択", &TankaLibraryDialog::Button1Click},
        {"Button2", "キャンセル", nullptr},
    };
    for (const auto& [name, caption, slot] : list) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
        b->setMinimumSize(84, 28);
        if (slot) connect(b, &TGradBtn::clicked, this, slot);
        else connect(b, &TGradBtn::clicked, this, &QDialog::reject);
        buttons->addWidget(b);
        // The stretch pushes the two closing buttons to the right, away from the library commands.
        if (QLatin1String(name) == QLatin1String("Button4")) buttons->addStretch(1);
    }
    outer->addLayout(buttons);

    m_statusPanels = AddDialogStatusBar(this, outer, 6, 0);

    resize(900, 680);
    const FormPosition pos = LoadFormPosition(DataFolderPath(), m_positionName);
    // A height of zero or less counts as no stored position, and the 900 x 680 default stays.
    if (pos.Height > 0) {
        move(pos.Left, pos.Top);
        resize(pos.Width, pos.Height);
    }
    setWindowTitle(platform::applicationTitle());
}

void TankaLibraryDialog::buildEditor(QWidget* box, const QString& unitComboName, const QString& flagComboName) {
    auto* g = new QGridLayout(box);
    g->setContentsMargins(6, 4, 6, 4);
    auto label = [box](const char* text) { return new QLabel(S(text), box); };
    CATEGORY = editableCombo(box, QStringLiteral("CATEGORY"));
    ITEMNAME = editableCombo(box, QStringLiteral("ITEMNAME"));
    ITEMSIZE = editableCombo(box, QStringLiteral("ITEMSIZE"));
    CI = editableCombo(box, unitComboName);
    CI->addItems(defaultUnits());
    // Adding the units has selected the first one; a new form should start with a blank unit.
    CI->setCurrentText(QString());
    FLAG = new QComboBox(box);
    FLAG->setObjectName(flagComboName);
    FLAG->addItems(FlagTexts());
    OPT3 = editableCombo(box, QStringLiteral("OPT3"));
    Construction = AmountEdit(box, QStringLiteral("Construction"));
    NET_Price = AmountEdit(box, QStringLiteral("NET_Price"));
    Price1 = AmountEdit(box, QStringLiteral("Price1"));
    Fixed_Price = AmountEdit(box, QStringLiteral("Fixed_Price"));
    Net_Construction = AmountEdit(box, QStringLiteral("Net_Construction"));
    Present_Construction1 = AmountEdit(box, QStringLiteral("Present_Construction1"));

    g->addWidget(label("カテゴリー"), 0, 0);
    g->addWidget(CATEGORY, 0, 1);
    g->addWidget(label("名称＆品名"), 1, 0);
    g->addWidget(ITEMNAME, 1, 1, 1, 3);
    g->addWidget(label("仕様＆型番"), 2, 0);
    g->addWidget(ITEMSIZE, 2, 1, 1, 3);
    g->addWidget(label("単　　 位"), 0, 2);
    g->addWidget(CI, 0, 3);
    g->addWidget(label("FLAG"), 0, 4);
    g->addWidget(FLAG, 0, 5);
    g->addWidget(label("仕切(原価)"), 1, 4);
    g->addWidget(NET_Price, 1, 5);
    g->addWidget(label("提出単価"), 2, 4);
    g->addWidget(Price1, 2, 5);
    g->addWidget(label("定    価"), 3, 4);
    g->addWidget(Fixed_Price, 3, 5);
    g->addWidget(label("付帯単価仕切"), 1, 6);
    g->addWidget(Net_Construction, 1, 7);
    g->addWidget(label("付帯単価提出"), 2, 6);
    g->addWidget(Present_Construction1, 2, 7);
    g->addWidget(label("歩    掛"), 0, 6);
    g->addWidget(Construction, 0, 7);
    g->addWidget(label("金額欄摘要"), 3, 0);
    g->addWidget(OPT3, 3, 1, 1, 3);

    auto* units = new QHBoxLayout();
    for (int i = 0; i < 9; ++i) {
        auto* b = new TGradBtn(box);
        b->setObjectName(QStringLiteral("ci%1").arg(i + 1));
        b->setMinimumSize(40, 24);
        // The caption is read at the moment of the click, because showEvent rewrites it from the
        // settings.
        connect(b, &TGradBtn::clicked, this, [this, b] { CI->setCurrentText(b->text()); });
        m_ci[size_t(i)] = b;
        units->addWidget(b);
    }
    g->addLayout(units, 4, 0, 1, 4);

    auto* quantities = new QHBoxLayout();
    quantities->addWidget(new QLabel(S("数量選択"), box));
    for (int n = 1; n <= 10; ++n) {
        auto* b = new TGradBtn(box);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
        b->setText(QString::number(n));
        b->setMinimumSize(30, 24);
        connect(b, &TGradBtn::clicked, this, [this, n] { QuantityClick(n); });
        quantities->addWidget(b);
    }
    g->addLayout(quantities, 4, 4, 1, 4);
}

QString TankaLibraryDialog::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void TankaLibraryDialog::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// The ID comes from status panel 3 and not from the grid. The other fields are what the user sees
// now, stored or not, so the result can differ from the library's entry.
TankaEntry TankaLibraryDialog::editorEntry() const {
    TankaEntry e;
    e.ID = statusPanelText(3);
    e.CATEGORY = CATEGORY->currentText();
    e.ITEMNAME = ITEMNAME->currentText();
    e.ITEMSIZE = ITEMSIZE->currentText();
    e.CI = CI->currentText();
    e.OPT3 = OPT3->currentText();
    e.Construction = MoneyOfBoxValue(Construction->value());
    e.NET_Price = MoneyOfBoxValue(NET_Price->value());
    e.Price1 = MoneyOfBoxValue(Price1->value());
    e.Fixed_Price = MoneyOfBoxValue(Fixed_Price->value());
    e.Net_Construction = MoneyOfBoxValue(Net_Construction->value());
    e.Present_Construction1 = MoneyOfBoxValue(Present_Construction1->value());
    // A combo box without a selection has index -1, which is raised to 0 before the conversion.
    e.FLAG = FlagToRowType(std::max(0, FLAG->currentIndex()));
    return e;
}

// Leaves status panel 3 alone. A caller that shows another entry must set the panel itself, or
// 修正登録 would write these values under the former ID.
void TankaLibraryDialog::setEditorEntry(const TankaEntry& e) {
    CATEGORY->setCurrentText(e.CATEGORY);
    ITEMNAME->setCurrentText(e.ITEMNAME);
    ITEMSIZE->setCurrentText(e.ITEMSIZE);
    CI->setCurrentText(e.CI);
    OPT3->setCurrentText(e.OPT3);
    Construction->setValue(BoxValueOf(e.Construction));
    NET_Price->setValue(BoxValueOf(e.NET_Price));
    Price1->setValue(BoxValueOf(e.Price1));
    Fixed_Price->setValue(BoxValueOf(e.Fixed_Price));
    Net_Construction->setValue(BoxValueOf(e.Net_Construction));
    Present_Construction1->setValue(BoxValueOf(e.Present_Construction1));
    FLAG->setCurrentIndex(RowTypeToFlag(e.FLAG));
}

// Empties the fields only; the ID in status panel 3 stays, and so does the line already built.
void TankaLibraryDialog::ClearEditor() {
    TankaEntry empty;
    setEditorEntry(empty);
    FLAG->setCurrentIndex(0);
}

// Reads the entry afresh from the library, so unsaved edits in the editor are overwritten and
// never reach the line. For example, QuantityClick(3) calls it with Mode 1, Rd 0 and both
// quantities 3, which gives a transfer line for 3 units with the sheet number from panel 4. With
// Mode 2 the quantities are not used.
bool TankaLibraryDialog::Codedata_read(int Mode, int Rd, Money Nmany, Money Gmany) {
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    const std::optional<TankaEntry> e = m_library.entry(statusPanelText(3));
    if (!e) return false;
    setEditorEntry(*e);
    // A mere load stops here, so m_line keeps what an earlier call built.
    if (Rd == 1) return true;
    m_line = Mode == 2 ? TankaPrefillLine(*e) : TankaTransferLine(*e, Nmany, Gmany, statusPanelText(4));
    return true;
}

// ---- showing and closing -------------------------------------------------------------------------------------

void TankaLibraryDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    const EstimateSettings settings = m_target.settings ? m_target.settings() : EstimateSettings();
    // The settings must supply a caption for each of the nine unit buttons, since CI is indexed
    // without a check.
    for (size_t i = 0; i < m_ci.size(); ++i) m_ci[i]->setText(settings.CI[i]);
    // Emptied at each showing, so that a cancel straight away does not leave the line of the
    // previous use for the caller.
    m_line.clear();
    setWindowTitle(platform::applicationTitle());
    // Works on a copy, so the stored widths never replace the defaults themselves.
    QList<int> widths = m_defaultWidths;
    LoadTankaGridWidths(widths);
    for (int i = 0; i < widths.size(); ++i) StrColGrid1->setColumnWidth(i, widths[i]);
    loadLists();
    // The amount texts are loaded with the names from the current settings, so a change made in
    // the settings dialog reaches this box at the next showing.
    QStringList configured;
    for (const QString& name : settings.KINGAKU_NAME) configured << name;
    m_amountTexts.load(configured);
    setItems(OPT3, m_amountTexts.items());
    refresh();
}

// A missing history file empties its box, while a missing unit file leaves the units already
// there. Text standing in a box survives either way, through setItems.
void TankaLibraryDialog::loadLists() {
    const std::pair<QComboBox*, const char*> lists[] = {
        {CATEGORY, "CATEGORY.lst"}, {ITEMNAME, "ITEMNAME.lst"}, {ITEMSIZE, "ITEMSIZE.lst"}};
    for (const auto& [box, file] : lists) {
        const QString path = DialogConfPath(m_lists + QLatin1String(file));
        if (QFileInfo::exists(path)) setItems(box, ReadHistoryList(path));
        else setItems(box, {});
    }
    const QString units = DialogConfPath(QStringLiteral("cilist.lst"));
    if (QFileInfo::exists(units)) setItems(CI, ReadHistoryList(units));
}

// Both accept and reject end here, so the widths are saved after a cancel too. ClearEditor does
// not touch m_line, so the caller can still read line() after the dialog has closed.
void TankaLibraryDialog::done(int r) {
    QList<int> widths;
    for (int i = 0; i < StrColGrid1->columnCount(); ++i) widths << StrColGrid1->columnWidth(i);
    SaveTankaGridWidths(widths);
    ClearEditor();
    QDialog::done(r);
}

// ---- grid ----------------------------------------------------------------------------------------------------

void TankaLibraryDialog::fillGrid(const std::vector<TankaListRow>& rows, bool netColumnBlank) {
    // Removes the items but keeps rows and headings. Entries beyond kTankaGridRows are not shown,
    // and rows past the last entry stay without items.
    StrColGrid1->clearContents();
    for (int i = 0; i < int(rows.size()) && i < kTankaGridRows; ++i) {
        const TankaListRow& r = rows[size_t(i)];
        // The order must match the headings given to buildForm; column 0 must be the ID, because
        // selectedGridId reads it from there.
        const QString cells[] = {r.ID, r.ITEMNAME, r.ITEMSIZE, r.CI, r.Price1, netColumnBlank ? QString() : r.NET_Price};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignCenter);
            else if (c >= 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            StrColGrid1->setItem(i, c, item);
        }
    }
}

// Empty both when no row is current and when the current row holds no entry.
QString TankaLibraryDialog::selectedGridId() const {
    const int row = StrColGrid1->currentRow();
    const QTableWidgetItem* item = row >= 0 ? StrColGrid1->item(row, 0) : nullptr;
    return item ? item->text() : QString();
}

void TankaLibraryDialog::gridClicked() {
    const QString id = selectedGridId();
    // A click on a blank row keeps the entry in hand and the editor as they are.
    if (id.isEmpty()) return;
    setStatusPanelText(3, id);
    Codedata_read(2, 1, Money(), Money());
}

// The first click of the pair has already passed through gridClicked, which put the row's ID in
// panel 3 if it has one. When the entry cannot be read, the dialog stays open.
void TankaLibraryDialog::gridDoubleClicked() {
    if (!Codedata_read(2, 0, Money(), Money())) return;
    accept();
}

void TankaLibraryDialog::Button1Click() {
    const QString id = selectedGridId();
    // Moving through the grid with the keyboard does not raise a click, so the panel is brought up
    // to the current row here. On a blank row the ID already in the panel is used.
    if (!id.isEmpty()) setStatusPanelText(3, id);
    Codedata_read(2, 0, Money(), Money());
    accept();
}

void TankaLibraryDialog::Button4Click() {
    clearBrowseSelection();
    refresh();
}

void TankaLibraryDialog::QuantityClick(int n) {
    // Without an entry in hand nothing is built, and nothing is sent: an earlier line must not go twice.
    if (!Codedata_read(1, 0, Money::fromInt(n), Money::fromInt(n))) return;
    // When the main window does not take the line, the row number must not advance, so the next
    // click aims at the same row.
    if (!m_target.dataIn || !m_target.dataIn(m_line)) return;
    bool ok = false;
    const int row = statusPanelText(5).toInt(&ok);
    // The dialog stays open for further lines, each one row lower: "4" becomes "5", and a panel
    // without a number becomes "1".
    setStatusPanelText(5, QString::number((ok ? row : 0) + 1));
}

// ---- library commands ----------------------------------------------------------------------------------------

void TankaLibraryDialog::GradBtn1Click() {
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    // The histories change only after the entry has been stored, so a refused entry leaves no
    // trace in them.
    if (!m_library.add(editorEntry())) return;
    updateHistories();
    refresh();
}

void TankaLibraryDialog::GradBtn2Click() {
    // The entry in hand, not whatever row the grid selection has moved to since it was loaded.
    const TankaEntry e = editorEntry();
    // Without an entry in hand there is nothing to overwrite; a new one goes through
    // GradBtn1Click.
    if (e.ID.isEmpty()) return;
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    if (!m_library.update(e)) return;
    updateHistories();
    refresh();
}

void TankaLibraryDialog::GradBtn3Click() {
    const QString id = statusPanelText(3);
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    // Read from the library so that the question names the stored entry, not text typed into the
    // editor since. An entry that is already gone ends the command without a question.
    const std::optional<TankaEntry> e = m_library.entry(id);
    if (!e) return;
    QString named = e->ITEMNAME;
    if (!e->ITEMSIZE.isEmpty()) named += QStringLiteral("  ") + e->ITEMSIZE;
    const int answer =
        ShowTaskMessage(this, platform::applicationTitle(), S("確認"),
                        S("削除していいですか") + QStringLiteral("\r\n") + named,
                        platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
    if (answer != platform::TaskResult::Yes) return;
    if (!m_library.remove(id)) return;
    refresh();
    // The deleted ID must not stay in hand. After the refresh the grid's current row takes its
    // place, and if that row is blank or unreadable, the editor is emptied so that it no longer
    // shows the deleted entry.
    setStatusPanelText(3, selectedGridId());
    if (!Codedata_read(2, 1, Money(), Money())) ClearEditor();
}

// Called after a successful add or update, while the editor still holds the stored texts. An empty
// category, name or size is skipped, so blanks do not enter those lists.
void TankaLibraryDialog::updateHistories() {
    for (QComboBox* box : {CATEGORY, ITEMNAME, ITEMSIZE}) {
        const QString text = box->currentText();
        if (text.isEmpty()) continue;
        QStringList items = itemsOf(box);
        const QString shown = PushHistoryEntry(items, text, kTankaHistoryMax);
        // Clearing the box also loses its text, which is why PushHistoryEntry's result is shown
        // again once the items are back.
        box->clear();
        box->addItems(items);
        box->setCurrentText(shown);
    }
    const QString amount = OPT3->currentText();
    m_amountTexts.pushToTop(amount);
    setItems(OPT3, m_amountTexts.items());
    OPT3->setCurrentText(amount);
    saveHistories();
}

void TankaLibraryDialog::saveHistories() {
    const std::pair<QComboBox*, const char*> lists[] = {
        {CATEGORY, "CATEGORY.lst"}, {ITEMNAME, "ITEMNAME.lst"}, {ITEMSIZE, "ITEMSIZE.lst"}};
    for (const auto& [box, file] : lists) {
        const QStringList items = itemsOf(box);
        // An empty list is not written, so a history file already on disk keeps its content.
        if (!items.isEmpty()) WriteHistoryList(DialogConfPath(m_lists + QLatin1String(file)), items);
    }
    m_amountTexts.save();
}
