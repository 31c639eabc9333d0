/*
 * Draws the take-off records of the current sheet as grid rows, one tab for each of ten systems,
 * and turns menu, button and window commands into calls on TakeoffWork, which changes the records.
 * Commands read the selection as 1-based rows, call m_work, and then redraw or report that the
 * work file could not be written. A redraw is ClearPickupGrid followed by ShowPickupRows, which
 * fetches the positions from m_work, has the cells made from the data set's records and leaves the
 * cursor on the first free row. A command that wants the cursor elsewhere must therefore select
 * after the redraw. The grid is made on first need, so headings and widths that arrive earlier are
 * held until then.
 */
#include "estimate/window/TakeoffPage.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "common/ui/TitleBar.h"
#include "common/ui/module_grid.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/Tfpickupedit.h"
#include "estimate/takeoff/PickupRowText.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "platform/Beep.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kInitialRows = 100;   // 101 with the heading row

// Left falls out of the switch to the final return, so a value without a case of its own is also
// left-aligned and centred vertically.
Qt::Alignment alignmentOf(PickupCellAlign a) {
    switch (a) {
    case PickupCellAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case PickupCellAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case PickupCellAlign::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void confirm(const QString& text) { ShowConfirm(nullptr, S("確認"), text); }

void failed(const QString& what, const QString& error) {
    ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), what + QStringLiteral("\r\n") + error,
                    platform::TaskButton::Ok, TD_ERROR_ICON);
}

// An editing command whose work file could not be written: it changed nothing.
void sayNotWritten() {
    platform::beep();
    ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"),
                    WorkDataNotWrittenText(),
                    platform::TaskButton::Ok, TD_ERROR_ICON);
}

// A composite price line that came with a code the cost table holds with another composition.
void warnClashingCodes(const QStringList& codes) {
    // An empty list says nothing, so a caller may pass its list on without looking first, as
    // readRowsFromFile does.
    if (codes.isEmpty()) return;
    ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"),
                    S("同じキー（") + codes.join(S("、")) +
                        S("）で構成の異なる代価データが既にあります。\r\n"
                          "代価表の番号と単価コードは先にある代価データを参照します。"),
                    platform::TaskButton::Ok, TD_WARNING_ICON);
}

}  // namespace

// The data set is held by reference, here and in the call that builds m_work, so it must outlive
// the page. No grid is made yet.
TakeoffPage::TakeoffPage(EstimateDataSet& ds, TakeoffPageHost host, QWidget* parent)
    : QWidget(parent), m_ds(ds), m_host(std::move(host)), m_work(ds) {
    setObjectName(QStringLiteral("TakeoffPage"));
    buildWidgets();
}

void TakeoffPage::buildWidgets() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Kept because makeGrid adds the grid to the bottom of this layout later, when the rest of the
    // page already stands.
    m_column = column;

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("GradPan5"));
    auto* row = SetUpTitleBar(*bar);
    m_PJPL = new QLabel(bar);
    m_PJPL->setObjectName(QStringLiteral("PJPL"));
    m_PJPL->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    row->addWidget(m_PJPL, 1);
    auto* button5 = new QPushButton(S("系統名入力"), bar);
    button5->setObjectName(QStringLiteral("Button5"));
    row->addWidget(button5);
    m_CheckBox1 = new QCheckBox(bar);
    m_CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    row->addWidget(m_CheckBox1);
    auto* label = new QLabel(S("原数量を表示"), bar);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    row->addWidget(label);
    auto* button7 = new QPushButton(S("CSV出力"), bar);
    button7->setObjectName(QStringLiteral("Button7"));
    row->addWidget(button7);
    column->addWidget(bar);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("pickupTabControl"));
    m_tabs->setExpanding(false);
    for (int i = 0; i < 10; ++i) m_tabs->addTab(tabCaption(i));
    column->addWidget(m_tabs);

    // PickupMenu, the grid's popup menu.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PickupMenu"));
    // The object names are more than labels: the ribbon's toolbar finds the copy, paste, insert
    // and delete actions of this menu by name to take their captions and trigger them. Renaming
    // one here breaks its button there.
    auto item = [this](const char* name, const char* caption, void (TakeoffPage::*slot)()) {
        auto* a = new QAction(S(caption), m_menu);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        m_menu->addAction(a);
        return a;
    };
    item("ActionPickupCopy", "コピー", &TakeoffPage::ActionPickupCopyExecute);
    item("ActionPickupPaste", "貼  付", &TakeoffPage::ActionPickupPasteExecute);
    item("ActionPickupInsert", "割  込", &TakeoffPage::ActionPickupInsertExecute);
    item("ActionPickupDelete", "削  除", &TakeoffPage::ActionPickupDeleteExecute);
    m_menu->addSeparator();
    item("MenuItem9", "上移動", &TakeoffPage::MenuItem9Click);
    item("MenuItem10", "下移動", &TakeoffPage::MenuItem10Click);
    m_menu->addSeparator();
    item("MenuItem12", "全てを選択", &TakeoffPage::MenuItem12Click);
    item("MenuItem13", "全ての選択を解除", &TakeoffPage::MenuItem13Click);
    m_menu->addSeparator();
    item("ActionPickupBasetnkachange", "選択中の基礎工事費を変更する", &TakeoffPage::ActionPickupBasetnkachangeExecute);
    item("ActionPickupPartsSave", "(数量調書)選択中の行をパーツファイルとして保存する",
         &TakeoffPage::ActionPickupPartsSaveExecute);
    item("ActionPickupPartsLoad", "(数量調書)選択中の行にパーツファイルを読み込む",
         &TakeoffPage::ActionPickupPartsLoadExecute);
    m_menu->addSeparator();
    item("ActionpickupCsvout", "CSV出力", &TakeoffPage::ActionpickupCsvoutExecute);

    // Connected only after the ten tabs are in. Adding the first tab to an empty bar makes it
    // current and emits currentChanged, which would run this handler and make the grid during
    // construction.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_tabs->signalsBlocked()) return;
        // The system must change before the redraw, because ShowPickupRows draws whatever
        // positions m_work gives for it.
        m_work.setSystem(std::max(0, index));
        ClearPickupGrid();
        ShowPickupRows();
    });
    // The box changes no record. drawRow reads its state for each row, so a full redraw is enough
    // to switch the quantities shown.
    connect(m_CheckBox1, &QCheckBox::toggled, this, [this] {
        ClearPickupGrid();
        ShowPickupRows();
    });
    connect(button5, &QPushButton::clicked, this, &TakeoffPage::Button5Click);
    connect(button7, &QPushButton::clicked, this, &TakeoffPage::ActionpickupCsvoutExecute);
}

// Const so that readers such as selection() can use it, yet the first call makes the grid. Code
// that must not cause that tests m_grid itself, as applyHeadings and LoadPickupGridWidths do.
QTableWidget* TakeoffPage::grid() const {
    if (!m_grid) const_cast<TakeoffPage*>(this)->makeGrid();
    return m_grid;
}

void TakeoffPage::makeGrid() {
    m_grid = new QTableWidget(kInitialRows, kPickupGridColumns, this);
    m_grid->setObjectName(QStringLiteral("pickupgrid"));
    SetUpRowListGrid(*m_grid);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_column->addWidget(m_grid, 1);
    m_grid->setColumnWidth(0, 30);
    m_grid->setColumnWidth(1, 180);
    m_grid->setColumnWidth(2, 150);
    applyHeadings();
    // Comes after the default widths above, so that widths read from the file before the grid
    // existed win over them.
    m_widthsRead.applyTo(*m_grid);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    // In the tab order after the system tabs, as it was made after them.
    QWidget::setTabOrder(m_tabs, m_grid);
    // In Qt a child made while its parent is already visible stays hidden until it is shown
    // itself. That is the case when showEvent makes the grid.
    if (isVisible()) m_grid->setVisible(true);
}

// Makes the grid before the page is first painted, if no earlier call needed it.
void TakeoffPage::showEvent(QShowEvent* event) {
    grid();
    QWidget::showEvent(event);
}

// The layout given here holds until rows are drawn: drawRow sets m_heading from each record, so it
// mainly decides the headings of an empty take-off.
void TakeoffPage::setHeadingLayout(PickupHeading layout) {
    m_heading = layout;
    applyHeadings();
}

void TakeoffPage::applyHeadings() {
    if (!m_grid) return;   // the grid takes them when it is made
    // Alignment is set on existing cells only, and cells made later start with the default one.
    // This must therefore run again after rows are drawn, as ShowPickupRows does.
    m_grid->setHorizontalHeaderLabels(PickupHeadings(m_heading));
    for (int r = 0; r < m_grid->rowCount(); ++r)
        for (int c = 0; c < kPickupGridColumns; ++c)
            if (QTableWidgetItem* it = m_grid->item(r, c)) it->setTextAlignment(alignmentOf(PickupAlignment(m_heading, c)));
}

// ---- opening, the take-off write and undo ------------------------------------------------------------------------

void TakeoffPage::PickupShow() {
    // Must come before m_work.Open. The hook is optional, and a host without it opens the take-off
    // with no save.
    if (m_host.SAVERECORD) m_host.SAVERECORD(QStringLiteral("WRK"));
    const qint32 sheet = m_ds.CurrentSheet;
    WriteDigitTemp(m_ds.CalcSettings);
    LoadPickupDisplayWidths();
    // The tab decides the system, so m_work follows the tab shown and not the system it last
    // worked on.
    m_work.setSystem(std::max(0, m_tabs->currentIndex()));
    m_work.Open(sheet);
    showUndoState();
    showRestoreState();
    ClearPickupGrid();
    ShowPickupRows();
}

// The line is written at the top row of the selection. Of the two failures only Refused shows its
// message here; for NotWritten the counters are refreshed and the caller has to tell the
// estimator.
PickupWriteOutcome TakeoffPage::PickupDataWrite(const QString& line) {
    const TakeoffWork::WriteResult result = m_work.PickupDataWrite(line, selection().top);
    if (result.notWritten) {
        showUndoState();
        return PickupWriteOutcome::NotWritten;
    }
    if (!result.written) {
        platform::prompt().errorBox(result.error);
        return PickupWriteOutcome::Refused;
    }
    if (result.systemChanged) {
        // The tab moves with its signals blocked, since its handler would set the system and
        // redraw a second time. It has to move before the redraw below, which takes the caption
        // from the current tab.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_work.system());
    }
    ClearPickupGrid();
    ShowPickupRows();
    // Selected after the redraw, which would otherwise leave the cursor on the first free row.
    selectRows(result.selectRow, result.selectRow);
    showUndoState();
    // Said once the line is answered: the sending dialog waits for the answer, not for the estimator.
    if (!m_work.clashingCodes().isEmpty())
        QTimer::singleShot(0, this, [codes = m_work.clashingCodes()] { warnClashingCodes(codes); });
    return PickupWriteOutcome::Taken;
}

// The counters are refreshed whatever the outcome. At the first level the grid is left alone and
// only the message appears; any other result redraws.
void TakeoffPage::takeoffUndo(const QString& word) {
    const TakeoffWork::Restore r = m_work.RestorePickupRecord(word);
    showUndoState();
    showRestoreState();
    if (r == TakeoffWork::Restore::AtFirstLevel) {
        ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), S("これ以上は戻れません"),
                        platform::TaskButton::Yes, TD_INFORMATION_ICON);
        return;
    }
    ClearPickupGrid();
    ShowPickupRows();
}

void TakeoffPage::resetTakeoffUndo() { m_work.resetUndo(); }

// The text is level, slash, count: level 2 of 5 reads 2/5. The host may leave the hook empty, and
// then nothing is shown.
void TakeoffPage::showRestoreState() {
    if (m_host.showRestoreState)
        m_host.showRestoreState(QString::number(m_work.undoLevel()) + QLatin1Char('/') +
                                QString::number(m_work.undoCount()));
}

void TakeoffPage::showUndoState() {
    if (m_host.showUndoState)
        m_host.showUndoState(QString::number(m_work.undoLevel()) + QLatin1Char('/') +
                             QString::number(m_work.undoCount()));
}

// ---- system names -----------------------------------------------------------------------------------------------------

void TakeoffPage::ReadKeitoNames() {
    // The names are read into a copy, and showSystemNames then stores them and relabels the tabs
    // in one step. A host without the pipingEdition hook counts as not having that edition.
    SystemNameList names = m_names;
    ::ReadKeitoNames(KeitoNamePath(m_host.pipingEdition && m_host.pipingEdition()), names);
    showSystemNames(names);
}

void TakeoffPage::showSystemNames(const SystemNameList& names) {
    m_names = names;
    const QSignalBlocker block(m_tabs);
    for (int i = 0; i < 10; ++i) m_tabs->setTabText(i, tabCaption(i));
}

// The index is 0-based and the caption 1-based, so index 2 without a name gives 系統3. The index is
// not checked here; callers keep it within 0 to 9.
QString TakeoffPage::tabCaption(int system) const {
    // A system without a name is called by its number, as the entry dialogs are told it.
    const QString& name = m_names[size_t(system)];
    return name.isEmpty() ? S("系統") + QString::number(system + 1) : name;
}

SystemNameList TakeoffPage::systemNames() const {
    SystemNameList shown;
    for (int i = 0; i < 10; ++i) shown[size_t(i)] = tabCaption(i);
    return shown;
}

// Cancel skips only the change of name: the tab, the file and the caption are still written again
// from the names held. A name with ";" ends the command before any of that. If the file cannot be
// written, the new name stays in use on the page.
void TakeoffPage::Button5Click() {
    const int current = std::max(0, m_tabs->currentIndex());
    const std::optional<QString> entered =
        platform::prompt().input(platform::applicationTitle(), S("系統名設定"), m_tabs->tabText(current), false);
    if (entered) {
        // The name travels in the entry dialogs' ";"-terminated arguments.
        if (!IsValidSystemName(*entered)) {
            platform::beep();
            confirm(S("系統名に\";\"は使用できません。"));
            return;
        }
        // Cut before it is stored, so the tab, the file and the entry dialogs all carry the same
        // text.
        m_names[size_t(current)] = CutToCapacity(*entered, kSystemNameCapacity);
    }
    // The number shown for a system without a name stays a caption: Cancel leaves the name as it was.
    m_tabs->setTabText(current, tabCaption(current));
    QString error;
    if (!WriteKeitoNames(KeitoNamePath(m_host.pipingEdition && m_host.pipingEdition()), m_names, &error))
        failed(S("系統名を保存できませんでした。"), error);
    m_PJPL->setText(m_tabs->tabText(current));
}

// ---- the grid ---------------------------------------------------------------------------------------------------------

void TakeoffPage::ClearPickupGrid() {
    grid()->setUpdatesEnabled(false);
    m_PJPL->setText(m_tabs->tabText(std::max(0, m_tabs->currentIndex())));
    // Removes the cells of column 0 as well, but keeps the headings and the row count, so a grid
    // that has grown stays grown.
    grid()->clearContents();
    grid()->setUpdatesEnabled(true);
}

// Grows once the records fill the rows: 100 records make a list of 101, and 100 rows become 150.
// One call adds 50 at most, and drawRow calls again for each row, so longer lists catch up. With
// 260 records on 100 rows, the call in ShowPickupRows gives 150 and the first three drawn rows
// give 200, 250 and 300.
void TakeoffPage::growGrid(int rows) {
    // The list (element 0 included) reaching the grid's rows: 50 more, every row numbered.
    if (rows < grid()->rowCount() + 1) return;
    const int before = grid()->rowCount();
    grid()->setRowCount(before + 50);
    for (int r = 0; r < grid()->rowCount(); ++r) {
        auto* it = new QTableWidgetItem(QString::number(r + 1));
        grid()->setItem(r, 0, it);
    }
}

// The row is the 1-based grid row, while the position is the record's index in the whole pickup
// list. The record's own layout picks the duct or piping cells and also the headings, so the last
// row drawn decides them.
void TakeoffPage::drawRow(int row, int position) {
    const TPickupRecord& r = m_ds.Pickups[size_t(position)];
    const bool duct = r.Layout == PickupLayoutDuct;
    const bool netSide = m_CheckBox1->isChecked();
    const QStringList cells = duct ? DuctPickupCells(r, row, position, netSide)
                                   : PipingPickupCells(r, row, position, netSide, m_shownNames);
    m_heading = duct ? PickupHeading::Duct : PickupHeading::Piping;
    growGrid(int(m_ds.Pickups.size()));
    for (int c = 0; c < kPickupGridColumns; ++c) {
        // An empty first cell must not wipe out a row number that already stands there.
        if (c == 0 && cells[0].isEmpty() && grid()->item(row - 1, 0)) continue;
        auto* it = new QTableWidgetItem(cells[c]);
        grid()->setItem(row - 1, c, it);
    }
}

void TakeoffPage::ShowPickupRows() {
    grid()->setUpdatesEnabled(false);
    // takeItem hands the cell over to the caller, hence the delete. Column 0 is skipped so that
    // row numbers are not lost.
    for (int r = 0; r < grid()->rowCount(); ++r)
        for (int c = 1; c < kPickupGridColumns; ++c) delete grid()->takeItem(r, c);
    growGrid(int(m_ds.Pickups.size()));
    // Fetched once for each redraw, as drawRow needs the same list for every piping row.
    m_shownNames = systemNames();
    int row = 0;
    for (int p : m_work.positions()) drawRow(++row, p);
    // Has to follow the loop: the rows have just settled m_heading, and the new cells still need
    // their alignment.
    applyHeadings();
    // The first free row is the first whose column 1 is missing or empty: after three rows with
    // text there it is row 4. If no row is free the result is one past the end, and selectRows
    // adds rows for it.
    int free = 1;
    while (free <= grid()->rowCount() && grid()->item(free - 1, 1) && !grid()->item(free - 1, 1)->text().isEmpty())
        ++free;
    selectRows(free, free);
    m_PJPL->setText(m_tabs->tabText(std::max(0, m_tabs->currentIndex())));
    grid()->setUpdatesEnabled(true);
    grid()->viewport()->update();
}

// Returns 1-based rows with top at least 1 and bottom never above it. Separate ranges are joined
// into one span: rows 2 to 3 plus row 7 give 2 to 7, the rows between included. Without a
// selection the current row counts, and without a current row, row 1.
TakeoffSelection TakeoffPage::selection() const {
    const QList<QTableWidgetSelectionRange> ranges = grid()->selectedRanges();
    if (ranges.isEmpty()) {
        const int current = std::max(0, grid()->currentRow());
        return {current + 1, current + 1};
    }
    int top = ranges.first().topRow(), bottom = ranges.first().bottomRow();
    for (const auto& r : ranges) {
        top = std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
    }
    return {top + 1, bottom + 1};
}

// Out-of-range input is corrected, not refused: 0 becomes row 1, and a bottom above the top
// becomes the top, so 5 and 2 select row 5 alone. A bottom past the end adds rows: 101 on a grid
// of 100 makes 151.
void TakeoffPage::selectRows(int top, int bottom) {
    top = std::max(1, top);
    bottom = std::max(top, bottom);
    if (bottom > grid()->rowCount()) grid()->setRowCount(bottom + 50);
    grid()->clearSelection();
    // NoUpdate moves the current cell without touching the selection, which the next call sets
    // across all columns.
    grid()->setCurrentCell(top - 1, 1, QItemSelectionModel::NoUpdate);
    grid()->setRangeSelected(QTableWidgetSelectionRange(top - 1, 0, bottom - 1, kPickupGridColumns - 1), true);
    grid()->scrollToItem(grid()->item(top - 1, 0) ? grid()->item(top - 1, 0) : nullptr);
}

// Counts from the top of the selection, so rows 2 to 5 collapse to row 3. Past the last row
// selectRows adds more.
void TakeoffPage::PickupCursorDown() {
    const int top = selection().top;
    selectRows(top + 1, top + 1);
}

// Goes to the last record, not to the free row after it; an empty take-off gives row 1.
void TakeoffPage::SelectLastPickupRow() {
    const int n = std::max(1, m_work.recordCount());
    selectRows(n, n);
}

// Stops at the last record, so the free rows below stay out of the commands that follow.
void TakeoffPage::MenuItem12Click() { selectRows(1, std::max(1, m_work.recordCount())); }
// Clearing the selection means going back to row 1; some row is always left selected.
void TakeoffPage::MenuItem13Click() { selectRows(1, 1); }

void TakeoffPage::gridCommand(const QString& command) {
    if (command == QLatin1String("top")) selectRows(1, 1);
    else if (command == QLatin1String("last")) SelectLastPickupRow();
    else if (command == QLatin1String("all")) MenuItem12Click();
    else if (command == QLatin1String("cancel")) MenuItem13Click();
}

// ---- commands ---------------------------------------------------------------------------------------------------------

void TakeoffPage::afterChange(int selectRow) {
    showUndoState();
    ClearPickupGrid();
    ShowPickupRows();
    // The default 0 leaves the cursor on the first free row, where the redraw put it. A given row
    // must be selected after the redraw to take effect.
    if (selectRow > 0) selectRows(selectRow, selectRow);
}

// Tells a failed write from a command that simply had nothing to do, since both come back as false
// or 0. It reads the state of the last command, so call it before giving m_work another one. The
// answer lets the caller choose a different response.
bool TakeoffPage::saidNotWritten() {
    if (!m_work.lastWriteFailed()) return false;
    showUndoState();
    sayNotWritten();
    return true;
}

void TakeoffPage::ActionPickupInsertExecute() {
    const TakeoffSelection sel = selection();
    if (!m_work.InsertRows(sel)) {
        // The failure message beeps by itself, so this beep is only for an insert that was refused
        // for another reason.
        if (!saidNotWritten()) platform::beep();
        return;
    }
    afterChange(sel.top);
}

void TakeoffPage::ActionPickupDeleteExecute() {
    if (!m_work.DeleteRows(selection())) {
        // A delete with nothing to do stays silent, unlike an insert; only a failed write is
        // reported.
        saidNotWritten();
        return;
    }
    afterChange();
}

void TakeoffPage::MenuItem9Click() {
    // The result is the row to select, so the cursor follows the moved rows and the command can be
    // repeated. 0 means nothing moved.
    if (const int row = m_work.MoveUp(selection())) afterChange(row);
    else saidNotWritten();
}

void TakeoffPage::MenuItem10Click() {
    if (const int row = m_work.MoveDown(selection())) afterChange(row);
    else saidNotWritten();
}

void TakeoffPage::eraseRows() {
    // Taken before the command, because the redraw moves the selection and the cursor should
    // return to this row.
    const int top = selection().top;
    if (m_work.EraseRows(selection())) afterChange(top);
    else saidNotWritten();
}

// The clipboard is a file: paste reads the same path back through readRowsFromFile. Its folder is
// created first if need be. Only a failed write is reported; copying nothing is silent.
void TakeoffPage::ActionPickupCopyExecute() {
    QDir().mkpath(QFileInfo(PickupCopyDataPath()).path());
    QString error;
    if (m_work.WriteRowsToFile(PickupCopyDataPath(), selection(), &error) == TakeoffWork::FileOutcome::Failed)
        failed(S("コピーできませんでした。"), error);
}

// Shared by paste and the loading of parts. Every path refreshes the undo counters, either
// directly or inside saidNotWritten and afterChange. Only Done redraws the grid and returns true.
bool TakeoffPage::readRowsFromFile(const QString& path) {
    QString error;
    switch (m_work.ReadRowsFromFile(path, selection(), &error)) {
    case TakeoffWork::FileOutcome::Broken:
        showUndoState();
        platform::prompt().errorBox(error);
        return false;
    case TakeoffWork::FileOutcome::Nothing:
    case TakeoffWork::FileOutcome::Failed:
        if (!saidNotWritten()) showUndoState();
        return false;
    case TakeoffWork::FileOutcome::Done:
        // The cursor goes to the first free row: a line sent next must not overwrite a record just read.
        afterChange();
        // Shown after the redraw, so that the rows just read already stand behind the message.
        warnClashingCodes(m_work.clashingCodes());
        return true;
    }
    return false;
}

void TakeoffPage::ActionPickupPasteExecute() { readRowsFromFile(PickupCopyDataPath()); }

void TakeoffPage::ActionPickupPartsSaveExecute() {
    const QString folder = platform::joinPath(DataFolderPath(), QStringLiteral("wz_part"));
    QDir().mkpath(folder);
    std::optional<QString> chosen = platform::prompt().saveFile(
        S("パーツファイルとして保存"), folder, QString(), S("トヴァネルパ－ツファイル拾出 (*.epp)"));
    if (!chosen || chosen->isEmpty()) return;
    QString path = *chosen;
    // Added only when the name has no suffix at all: wall becomes wall.epp, while wall.v2 is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".epp");
    savePartsFile(path);
}

// Uses the path as given. The window also calls this with a path of its own, so the suffix is
// settled in the menu command and not here.
void TakeoffPage::savePartsFile(const QString& path) {
    QString error;
    switch (m_work.WriteRowsToFile(path, selection(), &error)) {
    case TakeoffWork::FileOutcome::Done: confirm(S("パーツファイルとして保存しました")); return;
    case TakeoffWork::FileOutcome::Failed: failed(S("パーツファイルを保存できませんでした。"), error); return;
    default:
        // Nothing is selected: nothing was written, and nothing is said to have been.
        platform::beep();
        return;
    }
}

void TakeoffPage::ActionPickupPartsLoadExecute() {
    // On a hidden page the file dialog does not open and nothing is read.
    if (!isVisible()) return;
    const QString folder = platform::joinPath(DataFolderPath(), QStringLiteral("wz_part"));
    std::optional<QString> chosen =
        platform::prompt().openFile(S("パーツファイルを読み込む"), folder, S("トヴァネルパ－ツファイル拾出 (*.epp)"));
    if (!chosen || chosen->isEmpty()) return;
    readRowsFromFile(*chosen);
}

void TakeoffPage::ActionPickupBasetnkachangeExecute() {
    // Only the top selected row is tested, before the form is asked for. The form belongs to the
    // main window and is looked up by name; without it, or when it is cancelled, nothing changes.
    if (!m_work.topRowIsPiping(selection())) return;
    auto* form = window()->findChild<Tfpickupedit*>(QStringLiteral("fpickupedit"));
    if (!form) return;
    const std::optional<Tfpickupedit::Values> values = form->ask(S("基礎工費変更"), S("仕切"), S("提出"));
    if (!values) return;
    if (m_work.SetBaseCosts(selection(), values->net, values->present)) afterChange();
    else saidNotWritten();
}

void TakeoffPage::ActionpickupCsvoutExecute() {
    std::optional<QString> chosen =
        platform::prompt().saveFile(S("CSV出力"), platform::desktopFolder(), QString(), S("csvファイル (*.csv)"));
    if (!chosen || chosen->isEmpty()) return;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    QString error;
    // Hands over the whole pickup list and all ten names, not the selection or just the tab shown.
    // The check box decides here too which quantities are used.
    if (!WriteTakeoffCsv(path, m_ds.Pickups, m_CheckBox1->isChecked(), systemNames(), &error)) {
        // A failure without an error text still names the file concerned.
        failed(S("CSVファイルへ出力できませんでした。"), error.isEmpty() ? path : error);
        return;
    }
    confirm(S("CSVファイルへ出力しました。"));
}

// Unknown names are ignored. Both paste names do the same thing and are matched without regard to
// case; the others must match exactly.
void TakeoffPage::rowAction(const QString& action) {
    if (action == QLatin1String("ActionInsert")) {
        // The window's 割込 keeps the take-off as it stood before the insert in a level of its own, so one undo
        // after it shows exactly that state, whatever the page's own insert does.
        m_work.SavePickupRecord(1);
        // A refused insert may only beep and return without refreshing the counters, so the level
        // just saved is shown before the insert runs.
        showUndoState();
        ActionPickupInsertExecute();
    }
    else if (action == QLatin1String("ActionDelete")) ActionPickupDeleteExecute();
    else if (action == QLatin1String("ActionErase")) eraseRows();
    else if (action == QLatin1String("ActionMoveUp")) MenuItem9Click();
    else if (action == QLatin1String("ActionMoveDown")) MenuItem10Click();
    else if (action == QLatin1String("ActionCopy")) ActionPickupCopyExecute();
    else if (action.compare(QLatin1String("ActionPaste1"), Qt::CaseInsensitive) == 0 ||
             action.compare(QLatin1String("ActionPaste2"), Qt::CaseInsensitive) == 0)
        ActionPickupPasteExecute();
}

// ---- column widths ----------------------------------------------------------------------------------------------------

void TakeoffPage::LoadPickupGridWidths() {
    // Before the grid exists the widths are only read and held, and makeGrid applies them. Loading
    // the settings thus does not force the grid to be made.
    if (!m_grid) return m_widthsRead.read(DataFolderPath(), QStringLiteral("Pickupgrid"), kPickupGridColumns);
    LoadGridColWidths(*grid(), DataFolderPath(), QStringLiteral("Pickupgrid"));
}

void TakeoffPage::SavePickupGridWidths() {
    // Makes the grid if it was never shown. It takes up the widths read earlier, so saving writes
    // those back and not the defaults.
    SaveGridColWidths(*grid(), DataFolderPath(), QStringLiteral("Pickupgrid"));
}

void TakeoffPage::LoadPickupDisplayWidths() {
    const QString conf = platform::joinPath(DataFolderPath(), QStringLiteral("conf"));
    // This file wins when it exists. Otherwise the primary screen decides: wider than 1024 takes
    // the 1280 file, while exactly 1024 or no screen takes the 1024 one. PickupShow runs this at
    // each opening, so columns listed in the file return to its widths.
    QString path = platform::joinPath(conf, QStringLiteral("Pickup_display.dat"));
    if (!QFileInfo::exists(path)) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const bool wide = screen && screen->geometry().width() > 1024;
        path = platform::joinPath(conf, wide ? QStringLiteral("Pickup_display_1280.dat")
                                             : QStringLiteral("Pickup_display_1024.dat"));
    }
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    for (const QString& line : lines) {
        const ConfLine c = SplitConfLine(line);
        for (int i = 0; i <= 15; ++i) {
            // The column number is part of the key: [StrColGrid1_Colwidths[3]] sets column 3. If a
            // key is repeated, the later line wins.
            if (c.key != QStringLiteral("[StrColGrid1_Colwidths[") + QString::number(i) + QStringLiteral("]]")) continue;
            bool ok = false;
            const int w = c.value.toInt(&ok);
            // A value that is not a whole number gives the column a width of 50.
            grid()->setColumnWidth(i, ok ? w : 50);
        }
    }
    // The number column keeps its fixed width whatever the file says, so this has to stay after
    // the loop.
    grid()->setColumnWidth(0, 30);
}
