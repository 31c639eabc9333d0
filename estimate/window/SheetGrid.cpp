/*
 * Shows the sheet grid as a Qt table whose cells are computed on demand. The model turns its
 * zero-based rows into grid rows by adding 1 and asks either the breakdown or the detail
 * functions, depending on the shared state; grid row 0 supplies the horizontal header. The
 * delegate paints straight from the model's cellAt, since alignment and colour do not pass through
 * data(). Changes to records reach the screen through refresh, which gathers requests on a
 * single-shot timer. The view adds row selection in grid numbering and brackets each paint with
 * the delegate's begin and end calls.
 */
#include "estimate/window/SheetGrid.h"

#include "estimate/data/EstimateDataSet.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>

SheetGridModel::SheetGridModel(const EstimateDataSet& ds, const SheetGridState& state, QObject* parent)
    : QAbstractTableModel(parent), m_ds(ds), m_state(state) {
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintDelayMs);
    connect(&m_repaint, &QTimer::timeout, this, &SheetGridModel::flushRefresh);
}

int SheetGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int SheetGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

CellText SheetGridModel::cellAt(int gridRow, int column) const {
    if (m_state.breakdownView) return BreakdownCell(m_ds, gridRow, column, m_state.reductionMark);
    return DetailCell(m_ds, gridRow, column, m_state.view, m_state.reductionMark);
}

QVariant SheetGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return cellAt(index.row() + 1, index.column()).text;
    // Hands out the grid row number, not the cell's content.
    if (role == CellRole) return QVariant::fromValue(index.row() + 1);
    return {};
}

QVariant SheetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return cellAt(0, section).text;
    return section + 1;
}

// The early return matters: a model reset makes attached views drop their selection and current
// cell, which should not happen when the count is unchanged.
void SheetGridModel::setGridRowCount(int rows) {
    if (rows == m_rows) return;
    beginResetModel();
    m_rows = std::max(0, rows);
    endResetModel();
}

void SheetGridModel::setGridColumnCount(int columns) {
    if (columns == m_columns) return;
    beginResetModel();
    m_columns = std::max(1, columns);
    endResetModel();
}

void SheetGridModel::refresh() {
    m_refreshPending = true;
    // A running timer is not restarted, so a steady stream of calls cannot keep putting the
    // repaint off; further calls just join the pending one.
    if (!m_repaint.isActive()) m_repaint.start();
}

// Stops the timer first, so a direct call does the pending work at once and no second repaint
// follows. With nothing pending it emits nothing.
void SheetGridModel::flushRefresh() {
    m_repaint.stop();
    if (!m_refreshPending) return;
    m_refreshPending = false;
    // An empty grid has no valid corner indexes, so only the header is announced then. The header
    // is included because its texts depend on the view state as well.
    if (m_rows > 0 && m_columns > 0) emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

SheetGridDelegate::SheetGridDelegate(const SheetGridState& state, QObject* parent)
    : QStyledItemDelegate(parent), m_state(state) {}

// Asks the alternate-rows callback once and keeps the answer for the whole pass, instead of once
// per painted cell. A missing callback counts as false.
void SheetGridDelegate::beginPaintPass() { m_passAlternateRows = m_state.alternateRows && m_state.alternateRows(); }
void SheetGridDelegate::endPaintPass() { m_passAlternateRows.reset(); }

// Outside a paint pass no answer is held, so the callback is asked directly.
bool SheetGridDelegate::alternateRows() const {
    if (m_passAlternateRows) return *m_passAlternateRows;
    return m_state.alternateRows && m_state.alternateRows();
}

namespace {
QColor rgb(unsigned c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
}  // namespace

void SheetGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const SheetGridModel*>(index.model());
    // The cast needs the grid model itself; with any other model, a proxy included, the standard
    // drawing takes over.
    if (!model) return QStyledItemDelegate::paint(painter, option, index);
    const int gridRow = index.row() + 1;
    const int column = index.column();
    const CellText cell = model->cellAt(gridRow, column);
    const QRect r = option.rect;
    painter->save();
    // Column 0 holds the row number and keeps its button look even in a selected row.
    const bool selected = (option.state & QStyle::State_Selected) && column != 0;
    if (column == 0) {
        painter->fillRect(r, option.palette.button());
    } else {
        painter->fillRect(r, Qt::white);
        // Even grid rows get the band, starting with row 2. It begins four pixels left of the
        // cell, reaching into the column before; the selection fill comes after it and so covers
        // it.
        if (alternateRows() && gridRow % 2 == 0) painter->fillRect(r.adjusted(-4, 0, 0, 0), rgb(cellcolour::AlternateRow));
        if (selected) painter->fillRect(r.adjusted(-4, 0, 0, 0), rgb(cellcolour::SelectedRow));
    }
    painter->setPen(selected ? Qt::white : rgb(cell.colour));
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    flags |= cell.align == CellAlign::Right ? Qt::AlignRight : cell.align == CellAlign::Centre ? Qt::AlignHCenter
                                                                                              : Qt::AlignLeft;
    // The view's painter already has the grid's font unless the model gave the cell another one.
    if (painter->font() != option.font) painter->setFont(option.font);
    painter->drawText(r.adjusted(3, 2, -4, 0), flags, cell.text);
    // Grid lines: vertical always, horizontal only when the settings ask for them (the fixed column keeps both).
    painter->setPen(QColor(0xD0, 0xD0, 0xD0));
    painter->drawLine(r.topRight(), r.bottomRight());
    if (m_state.horizontalLines || column == 0) painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

SheetGridView::SheetGridView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("StrColGrid1"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setMinimumSectionSize(10);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setWordWrap(false);
    setShowGrid(false);   // the delegate draws the lines, so horizontal ones can be left out
    QFont f(QStringLiteral("IPAGothic"));
    f.setPointSize(10);
    setFont(f);
}

// Returns a 1-based grid row, with 0 meaning none. If no full row is selected, the current cell's
// row stands in.
int SheetGridView::topSelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    int top = 0;
    for (const QModelIndex& i : rows) top = top == 0 ? i.row() + 1 : std::min(top, i.row() + 1);
    if (top == 0 && currentIndex().isValid()) top = currentIndex().row() + 1;
    return top;
}

int SheetGridView::bottomSelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    int bottom = 0;
    for (const QModelIndex& i : rows) bottom = std::max(bottom, i.row() + 1);
    if (bottom == 0 && currentIndex().isValid()) bottom = currentIndex().row() + 1;
    return bottom;
}

void SheetGridView::selectGridRows(int top, int bottom) {
    if (!model() || model()->rowCount() == 0) return;
    const int last = model()->rowCount();
    // The top is clamped first so that the bottom can be clamped against it: with 10 rows, a
    // request for 8 to 3 selects row 8 alone.
    top = std::clamp(top, 1, last);
    bottom = std::clamp(bottom, top, last);
    // The current cell goes to column 1, past the number column, or to column 0 if that is the
    // only one.
    const QModelIndex a = model()->index(top - 1, std::min(1, model()->columnCount() - 1));
    const QModelIndex b = model()->index(bottom - 1, model()->columnCount() - 1);
    // Moves the current cell without touching the selection; the next call then replaces the old
    // selection with the whole range in one step.
    selectionModel()->setCurrentIndex(a, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(a);
}

void SheetGridView::paintEvent(QPaintEvent* event) {
    auto* delegate = qobject_cast<SheetGridDelegate*>(itemDelegate());
    // The end call must follow the base painting, or later passes would go on using a stale
    // alternate-rows answer.
    if (delegate) delegate->beginPaintPass();
    QTableView::paintEvent(event);
    if (delegate) delegate->endPaintPass();
}

// Takes a 1-based grid row; one outside the model leaves the scroll position alone.
void SheetGridView::setTopVisibleRow(int row) {
    if (!model() || row < 1 || row > model()->rowCount()) return;
    scrollTo(model()->index(row - 1, 0), QAbstractItemView::PositionAtTop);
}
