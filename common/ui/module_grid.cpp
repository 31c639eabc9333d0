/*
 * Paints the cells of string grids, gives row lists their look, and carries column widths between
 * grids and their width files. Drawing takes the first case that fits: fixed cell, row 0, column
 * 0, data cell. Widths travel as a list with one entry per model column, and a grid without a
 * model counts as having no columns. GridColWidthsRead splits loading in two: read collects
 * widths, over several files if need be, and applyTo later puts them into a grid.
 */
#include "common/ui/module_grid.h"

#include "common/GridColWidths.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include <algorithm>

namespace {

QColor rgb(unsigned v) { return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)); }

Qt::Alignment horizontalOf(const QString& word) {
    if (word == QStringLiteral("DT_RIGHT")) return Qt::AlignRight;
    if (word == QStringLiteral("DT_CENTER")) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

}  // namespace

void DrawGridCell(QPainter& painter, const QTableView& grid, int column, int row, const QRect& rect,
                  const QString& caption, const QString& alignment, int state) {
    painter.save();
    if (state & gdFixed) {
        const QVariant start = grid.property("GradientStartColor");
        const bool whiteStart = !start.isValid() || start.value<QColor>() == QColor(Qt::white);
        painter.setPen(QPen(whiteStart ? QColor(Qt::black) : QColor(Qt::white), 1));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    } else if (row == 0) {
        // The one-pixel inset leaves the cell's border as it was, so the lines around it are not
        // painted over.
        painter.fillRect(rect.adjusted(1, 1, -1, -1), Qt::white);
    } else if (column != 0) {
        QColor background(Qt::white);
        QColor text = grid.palette().color(QPalette::Text);
        if (row % 2 == 0) background = rgb(kGridEvenRowColour);
        if (state & gdSelected) {
            background = rgb(kGridSelectedColour);
            text = Qt::white;
        }
        // The band reaches 4 pixels into the left neighbour, so the even-row and selection colours run
        // across the grid lines without gaps.
        if (background != QColor(Qt::white))
            painter.fillRect(QRect(QPoint(rect.left() - 4, rect.top()), rect.bottomRight()), background);
        // For a white cell this is the sole fill, so its border pixels stay untouched; a coloured
        // cell was already filled to its edges by the band.
        painter.fillRect(rect.adjusted(1, 1, -1, -1), background);
        const QAbstractItemModel* model = grid.model();
        const QString cell = model ? model->index(row, column).data(Qt::DisplayRole).toString() : QString();
        painter.setPen(text);
        painter.drawText(rect.translated(3, 2), horizontalOf(alignment) | Qt::AlignVCenter | Qt::TextSingleLine,
                         cell);
    }
    painter.restore();
}

bool SaveGridColWidths(const QTableView& grid, const QString& folder, const QString& name) {
    QList<int> widths;
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int i = 0; i < columns; ++i) widths << grid.columnWidth(i);
    return SaveGridColWidthFile(folder, name, widths);
}

void SetUpRowListGrid(QTableView& grid) {
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(20);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setAlternatingRowColors(true);
}

void LoadGridColWidths(QTableView& grid, const QString& folder, const QString& name) {
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    QList<int> widths;
    // The list starts with the present widths, so a column the file does not set gets its own
    // width back.
    for (int i = 0; i < columns; ++i) widths << grid.columnWidth(i);
    // The earlier setting is put back afterwards, so a caller that had already suspended
    // repainting keeps it suspended.
    const bool updates = grid.updatesEnabled();
    grid.setUpdatesEnabled(false);
    if (LoadGridColWidthFile(folder, name, widths)) {
        for (int i = 0; i < columns; ++i) {
            if (grid.columnWidth(i) != widths.at(i)) grid.setColumnWidth(i, widths.at(i));
        }
    }
    grid.setUpdatesEnabled(updates);
    grid.viewport()->update();
}

// Loads the file twice over different marks; a column where both lists agree was set by the file.
// With 80 stored for column 0 and nothing for column 1, the lists are 80, -1 and 80, -2, so column
// 0 alone is recorded.
void GridColWidthsRead::read(const QString& folder, const QString& name, int columns) {
    // The file sets a column's width or leaves it: what it leaves keeps either of two marks.
    QList<int> a(columns, -1), b(columns, -2);
    if (!LoadGridColWidthFile(folder, name, a)) return;
    LoadGridColWidthFile(folder, name, b);
    // The list grows but does not shrink, so widths from an earlier read with more columns
    // survive.
    m_widths.resize(std::max<qsizetype>(m_widths.size(), columns));
    for (int i = 0; i < columns; ++i)
        if (a.at(i) == b.at(i)) m_widths[i] = a.at(i);
}

void GridColWidthsRead::applyTo(QTableView& grid) const {
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    // An empty entry means no file set that column, and its width stays.
    for (int i = 0; i < columns && i < m_widths.size(); ++i)
        if (m_widths.at(i) && grid.columnWidth(i) != *m_widths.at(i)) grid.setColumnWidth(i, *m_widths.at(i));
}
