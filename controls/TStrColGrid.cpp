/*
 * Draws and edits a grid of strings whose cells can take their own colours, font, alignment,
 * options and event handlers from a list of cell parameters. A parameter names its font by string,
 * and the font list keeps those names in step when a font is renamed or removed. Keys and the
 * mouse go through moveCurrent, which asks selectCell, where handlers can refuse, before the
 * position changes. selectCell also puts the new cell's settings into m_currentOptions, which
 * governs editing and selection. paintEvent draws into an off-screen image through m_painter and
 * the shared m_canvas, and adds the focus frames last.
 */
#include "controls/TStrColGrid.h"

#include "platform/Prompt.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

const QString kPositionError = QStringLiteral("ｾﾙ位置がｸﾞﾘｯﾄﾞの範囲を超えました。");
const QString kIndexError = QStringLiteral("ｲﾝﾃﾞｯｸｽが範囲を超えました。");
const QString kRangeError = QStringLiteral("範囲が不正です");

void reportError(const QString& text) { platform::prompt().errorBox(text); }

// Four modes switch the widget's input method off and any other mode leaves it on, so Qt sees just
// on or off and not the finer mode.
void setInputMethod(QWidget* w, TImeMode m) {
    const bool off = m == TImeMode::imDisable || m == TImeMode::imClose || m == TImeMode::imSAlpha ||
                     m == TImeMode::imAlpha;
    w->setAttribute(Qt::WA_InputMethodEnabled, !off);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TSCGCellParam

TSCGCellParam::TSCGCellParam(TSCGCellParams* owner) : m_owner(owner) {
    m_cellColor = controls::fromTColor(controls::clWindow);
    m_fontColor = controls::fromTColor(controls::clWindowText);
    m_brush = QBrush(Qt::white, Qt::SolidPattern);
    // A new parameter starts with the grid's options at that moment. Later changes to the grid's
    // options do not reach this copy, and it has no effect until optionsEnabled is set.
    if (TStrColGrid* g = grid()) m_options = g->options();
}

TStrColGrid* TSCGCellParam::grid() const { return m_owner ? m_owner->owner() : nullptr; }

// A parameter may cover many cells, so the whole viewport is repainted and not one cell.
void TSCGCellParam::changed() {
    if (TStrColGrid* g = grid()) g->viewport()->update();
}

QString TSCGCellParam::displayName() const {
    return QStringLiteral("%1 (%2,%3)-(%4,%5)")
        .arg(m_name)
        .arg(m_col, 3)
        .arg(m_row, 3)
        .arg(m_colMax, 3)
        .arg(m_rowMax, 3);
}

// Checks the values a setter is about to store, so a refused change leaves the fields as they
// were. The check is skipped while the grid is loading, when a start may arrive before its
// matching end. With the range on, order matters: moving columns 2 to 4 to 6 to 8 must raise the
// maximum to 8 first, because a start of 6 against the old maximum of 4 is refused.
bool TSCGCellParam::checkRange(int col, int row, int colMax, int rowMax, bool rangeOn) {
    const TStrColGrid* g = grid();
    if (rangeOn && !(g && g->isLoading()) && (colMax < col || rowMax < row)) {
        reportError(kRangeError);
        return false;
    }
    return true;
}

bool TSCGCellParam::setCol(int v) {
    if (v < 0) {
        reportError(displayName() + QStringLiteral(".Col の値が 0 を下まわりました"));
        return false;
    }
    if (!checkRange(v, m_row, m_colMax, m_rowMax, m_rangeEnabled)) return false;
    m_col = v;
    changed();
    return true;
}

bool TSCGCellParam::setRow(int v) {
    if (v < 0) {
        reportError(displayName() + QStringLiteral(".Row の値が 0 を下まわりました"));
        return false;
    }
    if (!checkRange(m_col, v, m_colMax, m_rowMax, m_rangeEnabled)) return false;
    m_row = v;
    changed();
    return true;
}

bool TSCGCellParam::setColMax(int v) {
    if (!checkRange(m_col, m_row, v, m_rowMax, m_rangeEnabled)) return false;
    m_colMax = v;
    changed();
    return true;
}

bool TSCGCellParam::setRowMax(int v) {
    if (!checkRange(m_col, m_row, m_colMax, v, m_rangeEnabled)) return false;
    m_rowMax = v;
    changed();
    return true;
}

// Turning the range on tests the stored corners, which may have been set to any values while it
// was off. If they are reversed the range stays off.
bool TSCGCellParam::setRangeEnabled(bool on) {
    if (!checkRange(m_col, m_row, m_colMax, m_rowMax, on)) return false;
    m_rangeEnabled = on;
    changed();
    return true;
}

// With the range off the maxima are ignored and the parameter stands for the single cell at its
// column and row. With it on both ends are included, so columns 2 to 4 cover three columns.
bool TSCGCellParam::covers(int c, int r) const {
    if (!m_rangeEnabled) return c == m_col && r == m_row;
    return c >= m_col && c <= m_colMax && r >= m_row && r <= m_rowMax;
}

bool TSCGCellParam::setFontWidth(int w) {
    if (w < 0) {
        reportError(displayName() + QStringLiteral(".FontWidth の値が範囲を超えました"));
        return false;
    }
    m_fontWidth = w;
    changed();
    return true;
}

// A name that the font list does not hold is dropped, which puts the cell back on the grid's own
// font. While loading, or without a grid, the name is kept unchecked because the list may not be
// filled yet.
void TSCGCellParam::setFontName(const QString& n) {
    const TStrColGrid* g = grid();
    if (n.isEmpty() || !g || g->isLoading() || g->fonts().indexOfName(n) >= 0) m_fontName = n;
    else m_fontName.clear();
    changed();
}

void TSCGCellParam::assign(const TSCGCellParam& o) {
    // The member-wise copy also overwrites the owner pointer, so it is saved and put back.
    // Otherwise the copy would go on reporting to the grid of its source.
    TSCGCellParams* owner = m_owner;
    *this = o;
    m_owner = owner;
    changed();
}

// ---------------------------------------------------------------------------------------------------------------
// TSCGCellParams

TSCGCellParam* TSCGCellParams::add() {
    // Items are held through unique_ptr, so pointers handed out earlier stay valid when the vector
    // grows. They end when the item is removed or the list is cleared or assigned.
    m_items.push_back(std::make_unique<TSCGCellParam>(this));
    TSCGCellParam* p = m_items.back().get();
    // The number is the new item count and not a unique id: with three items, removing the first
    // and adding another gives the number 3 a second time. itemByName then returns the later of
    // the two.
    p->m_name = QStringLiteral("パラメータ") + QString::number(m_items.size());
    return p;
}

void TSCGCellParams::remove(int i) {
    if (i < 0 || i >= count()) return;
    m_items.erase(m_items.begin() + i);
    if (m_owner) m_owner->viewport()->update();
}

TSCGCellParam* TSCGCellParams::itemByName(const QString& name) const {
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->name() == name) return it->get();
    reportError(name + QStringLiteral(" はセルパラメータの中にありません"));
    return nullptr;
}

// The reporting form of find, for callers that expect a parameter to be there. Drawing and the
// cell getters use find itself, since a cell without a parameter is normal for them.
TSCGCellParam* TSCGCellParams::itemByPos(int col, int row) const {
    if (TSCGCellParam* p = find(col, row)) return p;
    reportError(QStringLiteral("列 %1, 行%2 にはセルパラメータがありません").arg(col).arg(row));
    return nullptr;
}

TSCGCellParam* TSCGCellParams::find(int col, int row) const {
    // Searched from the last: a parameter added later overrides an earlier one on shared cells.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if ((*it)->covers(col, row)) return it->get();
    return nullptr;
}

// The old items are destroyed before the copies are made, so other must be a different list. The
// new items belong to this list and keep the source order, which decides the winner where ranges
// overlap.
void TSCGCellParams::assign(const TSCGCellParams& other) {
    m_items.clear();
    for (const auto& p : other.m_items) {
        m_items.push_back(std::make_unique<TSCGCellParam>(this));
        m_items.back()->assign(*p);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TSCGCellFont / TSCGCellFonts

TSCGCellFont::TSCGCellFont(TSCGCellFonts* owner, const QFont& font, const QString& name)
    : m_owner(owner), m_font(font), m_name(name) {}

// Renames the font and carries the new name into the parameters that used the old one, as the name
// is their sole link to it. The search for duplicates is left out while the grid is loading.
bool TSCGCellFont::setName(const QString& n) {
    if (n.isEmpty()) {
        reportError(QStringLiteral("フォント名は空にできません"));
        return false;
    }
    TStrColGrid* g = m_owner ? m_owner->owner() : nullptr;
    if (!(g && g->isLoading())) {
        for (int i = 0; m_owner && i < m_owner->count(); ++i) {
            if (m_owner->item(i)->name() == n) {
                reportError(QStringLiteral("このフォント名はすでに使用されています"));
                return false;
            }
        }
    }
    if (g) {
        for (int i = 0; i < g->cellParams().count(); ++i) {
            TSCGCellParam* p = g->cellParams().item(i);
            // This compares with the old name, so m_name may change only after the loop.
            if (p->m_fontName == m_name) p->m_fontName = n;
        }
        g->viewport()->update();
    }
    m_name = n;
    return true;
}

QString TSCGCellFont::displayName() const {
    return QStringLiteral("%1( %2, %3 )").arg(m_name, m_font.family()).arg(m_font.pointSize());
}

TSCGCellFont* TSCGCellFonts::add() {
    // A new entry starts as a copy of the grid's font. Its name is then written straight to the
    // field, which bypasses the duplicate check and the rename pass of setName.
    const QFont f = m_owner ? m_owner->font() : QFont();
    m_items.push_back(std::make_unique<TSCGCellFont>(this, f, QString()));
    m_items.back()->m_name = QStringLiteral("フォント") + QString::number(m_items.size());
    return m_items.back().get();
}

int TSCGCellFonts::indexOfName(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (m_items[std::size_t(i)]->name() == name) return i;
    return -1;
}

void TSCGCellFonts::remove(int i) {
    if (i < 0 || i >= count()) return;
    // The name is copied because the entry that owns it is erased below, and the parameters have
    // to be matched against it first. Those that used the font get an empty name and fall back to
    // the grid's font.
    const QString name = m_items[std::size_t(i)]->name();
    if (m_owner) {
        for (int k = 0; k < m_owner->cellParams().count(); ++k) {
            TSCGCellParam* p = m_owner->cellParams().item(k);
            if (p->m_fontName == name) p->m_fontName.clear();
        }
        m_owner->viewport()->update();
    }
    m_items.erase(m_items.begin() + i);
}

// Goes from the end so that no entries have to shift, and through remove so that parameters lose
// the names of the vanished fonts.
void TSCGCellFonts::clear() {
    while (count() > 0) remove(count() - 1);
}

// ---------------------------------------------------------------------------------------------------------------
// TStrColGrid: the string grid

namespace {

// The in-place editor: Enter writes the text, Escape drops it, Up/Down write and move.
class GridEditor : public QLineEdit {
public:
    // The editor is a child of the viewport, so rectangles from cellRect can be used as its
    // geometry unchanged, and Qt deletes it together with the viewport.
    explicit GridEditor(TStrColGrid* grid) : QLineEdit(grid->viewport()), m_grid(grid) { setFrame(false); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: m_grid->hideEditor(true); return;
        case Qt::Key_Escape: m_grid->hideEditor(false); return;
        // There is no explicit commit here because moveCurrent closes a visible editor and writes
        // its text before it moves. At the top or bottom row the target is clamped, so the key
        // then just commits.
        case Qt::Key_Up: m_grid->moveCurrent(m_grid->col(), m_grid->row() - 1, false); return;
        case Qt::Key_Down: m_grid->moveCurrent(m_grid->col(), m_grid->row() + 1, false); return;
        default: QLineEdit::keyPressEvent(e);
        }
    }

private:
    TStrColGrid* m_grid;
};

}  // namespace

TStrColGrid::TStrColGrid(QWidget* parent) : QAbstractScrollArea(parent), m_cellParams(this), m_fonts(this) {
    m_color = controls::fromTColor(controls::clWindow);
    m_fixedColor = controls::fromTColor(controls::clBtnFace);
    m_fontColor = controls::fromTColor(controls::clWindowText);
    m_focusCellColor = controls::fromTColor(controls::clHighlight);
    m_focusCellFontColor = controls::fromTColor(controls::clHighlightText);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole viewport with its image, so Qt need not erase the background
    // first, which avoids flicker.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resizeStore();
}

TStrColGrid::~TStrColGrid() = default;

// Brings the stored data and every position below into line with the current counts. Surviving
// columns and rows keep their sizes and text, new ones get the defaults, and text outside a
// smaller grid is lost. Setters of counts and fixed parts change their field first and then call
// this.
void TStrColGrid::resizeStore() {
    m_colWidths.resize(std::size_t(m_colCount), m_defaultColWidth);
    m_rowHeights.resize(std::size_t(m_rowCount), m_defaultRowHeight);
    m_cells.resize(std::size_t(m_rowCount));
    for (auto& row : m_cells) row.resize(std::size_t(m_colCount));
    // At least one column and one row stay outside the fixed part: with a column count of 1, a
    // fixed count of 1 becomes 0. This must come before the clamps below, which use the fixed
    // counts as their lower bound.
    m_fixedCols = std::min(m_fixedCols, std::max(0, m_colCount - 1));
    m_fixedRows = std::min(m_fixedRows, std::max(0, m_rowCount - 1));
    m_col = std::clamp(m_col, m_fixedCols, std::max(m_fixedCols, m_colCount - 1));
    m_row = std::clamp(m_row, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    m_topRow = std::clamp(m_topRow, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    m_leftCol = std::clamp(m_leftCol, m_fixedCols, std::max(m_fixedCols, m_colCount - 1));
    m_selection.left = std::clamp(m_selection.left, m_fixedCols, std::max(m_fixedCols, m_colCount - 1));
    // The right edge is clamped against the left edge just computed, so a selection cut by a
    // smaller grid shrinks but does not turn inside out.
    m_selection.right = std::clamp(m_selection.right, m_selection.left, std::max(m_selection.left, m_colCount - 1));
    m_selection.top = std::clamp(m_selection.top, m_fixedRows, std::max(m_fixedRows, m_rowCount - 1));
    m_selection.bottom = std::clamp(m_selection.bottom, m_selection.top, std::max(m_selection.top, m_rowCount - 1));
    if (m_currentOptions & goRowSelect) {
        m_selection.left = m_fixedCols;
        m_selection.right = m_colCount - 1;
    }
    updateScrollBars();
    viewport()->update();
}

void TStrColGrid::setColCount(int n) { m_colCount = std::max(1, n); resizeStore(); }
void TStrColGrid::setRowCount(int n) { m_rowCount = std::max(1, n); resizeStore(); }
void TStrColGrid::setFixedCols(int n) { m_fixedCols = std::max(0, n); resizeStore(); }
void TStrColGrid::setFixedRows(int n) { m_fixedRows = std::max(0, n); resizeStore(); }

// Positions outside the grid read as an empty string and setCells ignores them, both without a
// message. Loops and handlers may therefore run past the edge, unlike with the parameter
// accessors, which report a bad position.
QString TStrColGrid::cells(int col, int row) const {
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount) return {};
    return m_cells[std::size_t(row)][std::size_t(col)];
}

void TStrColGrid::setCells(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount) return;
    m_cells[std::size_t(row)][std::size_t(col)] = text;
    invalidateCell(col, row);
}

int TStrColGrid::colWidths(int col) const {
    return col >= 0 && col < m_colCount ? m_colWidths[std::size_t(col)] : m_defaultColWidth;
}

void TStrColGrid::setColWidths(int col, int width) {
    if (col < 0 || col >= m_colCount) return;
    m_colWidths[std::size_t(col)] = std::max(0, width);
    updateScrollBars();
    viewport()->update();
}

int TStrColGrid::rowHeights(int row) const {
    return row >= 0 && row < m_rowCount ? m_rowHeights[std::size_t(row)] : m_defaultRowHeight;
}

void TStrColGrid::setRowHeights(int row, int height) {
    if (row < 0 || row >= m_rowCount) return;
    m_rowHeights[std::size_t(row)] = std::max(0, height);
    updateScrollBars();
    viewport()->update();
}

// Overwrites the widths of the existing columns too, including those set one by one, so individual
// widths have to be set after the default.
void TStrColGrid::setDefaultColWidth(int w) {
    m_defaultColWidth = w;
    std::fill(m_colWidths.begin(), m_colWidths.end(), w);
    updateScrollBars();
    viewport()->update();
}

void TStrColGrid::setDefaultRowHeight(int h) {
    m_defaultRowHeight = h;
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), h);
    updateScrollBars();
    viewport()->update();
}

void TStrColGrid::setSelection(const TGridRect& r) {
    m_selection = r;
    // In row-select mode the caller's left and right are replaced by the full scrolling width, so
    // only top and bottom of the given rectangle count.
    if (m_currentOptions & goRowSelect) {
        m_selection.left = m_fixedCols;
        m_selection.right = m_colCount - 1;
    }
    viewport()->update();
}

// The limit from maxTopRow stops scrolling once the last row is fully in view. An unchanged value
// returns early, so topLeftChanged is emitted just for real moves.
void TStrColGrid::setTopRow(int r) {
    r = std::clamp(r, m_fixedRows, std::max(m_fixedRows, maxTopRow()));
    if (r == m_topRow) return;
    m_topRow = r;
    updateScrollBars();
    viewport()->update();
    emit topLeftChanged();
}

void TStrColGrid::setLeftCol(int c) {
    c = std::clamp(c, m_fixedCols, std::max(m_fixedCols, maxLeftCol()));
    if (c == m_leftCol) return;
    m_leftCol = c;
    updateScrollBars();
    viewport()->update();
    emit topLeftChanged();
}

void TStrColGrid::setColor(const QColor& c) { m_color = c; viewport()->update(); }
void TStrColGrid::setFixedColor(const QColor& c) { m_fixedColor = c; viewport()->update(); }
void TStrColGrid::setFontColor(const QColor& c) { m_fontColor = c; viewport()->update(); }

// Gives the left pixel of a column, counting one extra pixel per column for the grid line. With
// one fixed column and all widths 64, column 0 is at 0 and the column at m_leftCol is at 65.
// Scrolling columns that lie left of m_leftCol are hidden behind the fixed part and give -1, which
// callers must test for.
int TStrColGrid::columnX(int c) const {
    int x = 0;
    for (int i = 0; i < m_fixedCols && i < c; ++i) x += colWidths(i) + 1;
    if (c < m_fixedCols) return x;
    if (c < m_leftCol) return -1;
    for (int i = m_leftCol; i < c; ++i) x += colWidths(i) + 1;
    return x;
}

int TStrColGrid::rowY(int r) const {
    int y = 0;
    for (int i = 0; i < m_fixedRows && i < r; ++i) y += rowHeights(i) + 1;
    if (r < m_fixedRows) return y;
    if (r < m_topRow) return -1;
    for (int i = m_topRow; i < r; ++i) y += rowHeights(i) + 1;
    return y;
}

// The rectangle leaves out the line pixel to the right and below. A null rectangle means that the
// cell is outside the grid or scrolled away before the first visible one; a cell beyond the right
// or bottom edge still gets its true position.
QRect TStrColGrid::cellRect(int c, int r) const {
    if (c < 0 || r < 0 || c >= m_colCount || r >= m_rowCount) return {};
    const int x = columnX(c), y = rowY(r);
    if (x < 0 || y < 0) return {};
    return QRect(x, y, colWidths(c), rowHeights(r));
}

bool TStrColGrid::mouseToCell(QPoint pos, int& col, int& row) const {
    col = row = -1;
    for (int c = 0; c < m_colCount; ++c) {
        const int x = columnX(c);
        // The upper bound is inclusive, so the line pixel after a column belongs to that column
        // and there are no gaps between cells. A column at 0 with width 64 takes pixels 0 to 64.
        if (x >= 0 && pos.x() >= x && pos.x() <= x + colWidths(c)) {
            col = c;
            break;
        }
    }
    for (int r = 0; r < m_rowCount; ++r) {
        const int y = rowY(r);
        if (y >= 0 && pos.y() >= y && pos.y() <= y + rowHeights(r)) {
            row = r;
            break;
        }
    }
    return col >= 0 && row >= 0;
}

// Finds the top row at which the last row just fits, by adding up rows from the bottom. With
// height 100, one fixed row and ten rows of 24, 75 pixels remain after the fixed row and rows 9, 8
// and 7 use 25 each, so the result is 7. If not even the last row fits, the result is the last row
// itself.
int TStrColGrid::maxTopRow() const {
    int avail = viewport()->height();
    for (int i = 0; i < m_fixedRows; ++i) avail -= rowHeights(i) + 1;
    int r = m_rowCount - 1, used = 0;
    while (r >= m_fixedRows && used + rowHeights(r) + 1 <= avail) used += rowHeights(r--) + 1;
    return std::max(m_fixedRows, std::min(r + 1, m_rowCount - 1));
}

int TStrColGrid::maxLeftCol() const {
    int avail = viewport()->width();
    for (int i = 0; i < m_fixedCols; ++i) avail -= colWidths(i) + 1;
    int c = m_colCount - 1, used = 0;
    while (c >= m_fixedCols && used + colWidths(c) + 1 <= avail) used += colWidths(c--) + 1;
    return std::max(m_fixedCols, std::min(c + 1, m_colCount - 1));
}

void TStrColGrid::updateScrollBars() {
    // Setting range and value would otherwise send valueChanged, and the scroll area would answer
    // by calling scrollContentsBy in the middle of an update that has already set m_topRow and
    // m_leftCol.
    const QSignalBlocker bv(verticalScrollBar()), bh(horizontalScrollBar());
    // The bars count whole rows and columns, not pixels, and start after the fixed part. Value 0
    // is the first scrolling row.
    verticalScrollBar()->setRange(0, maxTopRow() - m_fixedRows);
    verticalScrollBar()->setValue(m_topRow - m_fixedRows);
    horizontalScrollBar()->setRange(0, maxLeftCol() - m_fixedCols);
    horizontalScrollBar()->setValue(m_leftCol - m_fixedCols);
}

// The pixel deltas are ignored because the bars hold cell numbers. The new top and left are read
// from the bars and the viewport is repainted in full.
void TStrColGrid::scrollContentsBy(int, int) {
    const int top = m_fixedRows + verticalScrollBar()->value();
    const int left = m_fixedCols + horizontalScrollBar()->value();
    if (top != m_topRow || left != m_leftCol) {
        m_topRow = top;
        m_leftCol = left;
        // An open editor has to follow its cell. If the cell has scrolled off at the top or left,
        // cellRect is null and the editor shrinks to nothing but stays open with its text.
        if (m_editor && m_editor->isVisible()) m_editor->setGeometry(cellRect(m_editCol, m_editRow));
        emit topLeftChanged();
    }
    viewport()->update();
}

void TStrColGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

// Scrolls as little as needed to show the cell, and not at all in a direction where it lies in the
// fixed part. A cell before the first visible one becomes the first at once; one beyond the far
// edge is approached step by step.
void TStrColGrid::ensureVisible(int c, int r) {
    if (r >= m_fixedRows) {
        if (r < m_topRow) {
            setTopRow(r);
        } else {
            // The test m_topRow < r stops the loop when the target is itself the top row, which
            // matters for a row taller than the viewport. The test against maxTopRow ends it when
            // setTopRow could go no further.
            while (m_topRow < r && rowY(r) + rowHeights(r) > viewport()->height() && m_topRow < maxTopRow())
                setTopRow(m_topRow + 1);
        }
    }
    if (c >= m_fixedCols) {
        if (c < m_leftCol) {
            setLeftCol(c);
        } else {
            while (m_leftCol < c && columnX(c) + colWidths(c) > viewport()->width() && m_leftCol < maxLeftCol())
                setLeftCol(m_leftCol + 1);
        }
    }
}

// The common path for changing the current cell. The target is clamped into the scrolling part, so
// callers can pass m_row - 1 or a page jump without checking. False means that a handler refused
// or that there are no scrolling cells, and the position and selection are then unchanged.
bool TStrColGrid::moveCurrent(int c, int r, bool extend) {
    if (m_colCount <= m_fixedCols || m_rowCount <= m_fixedRows) return false;
    c = std::clamp(c, m_fixedCols, m_colCount - 1);
    r = std::clamp(r, m_fixedRows, m_rowCount - 1);
    // The open editor is committed before the handlers are asked, so the text is stored in the
    // cell being left even when the move is then refused.
    if (m_editor && m_editor->isVisible()) hideEditor(true);
    if (!selectCell(c, r)) return false;
    m_col = c;
    m_row = r;
    // The anchor is the fixed corner of a range selection and stays put only while a range is
    // being extended. With the anchor at column 2, extending to 5 and then to 1 selects 2 to 5 and
    // then 1 to 2.
    if (!extend || !(m_currentOptions & goRangeSelect)) {
        m_anchorCol = c;
        m_anchorRow = r;
    }
    TGridRect s{std::min(m_anchorCol, c), std::min(m_anchorRow, r), std::max(m_anchorCol, c), std::max(m_anchorRow, r)};
    setSelection(s);
    ensureVisible(c, r);
    viewport()->update();
    return true;
}

bool TStrColGrid::editorMode() const { return m_editor && m_editor->isVisible(); }

void TStrColGrid::showEditor() {
    // This reads the current cell's options and not m_options, so a parameter with its own options
    // can allow or forbid editing for its cells.
    if (!(m_currentOptions & goEditing)) return;
    TSCGCellParam* param = m_cellParams.find(m_col, m_row);
    if (!m_editor) {
        m_editor = new GridEditor(this);
        m_editor->installEventFilter(this);
    }
    // The editor takes the cell's named font and its input-method mode.
    m_editor->setFont(cellFont(param));
    setInputMethod(m_editor, param ? param->imeMode() : m_imeMode);
    // The edited cell is remembered apart from the current cell, so the commit and any
    // repositioning refer to the cell whose text was loaded.
    m_editCol = m_col;
    m_editRow = m_row;
    m_editor->setGeometry(cellRect(m_col, m_row));
    m_editor->setText(cells(m_col, m_row));
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
}

// Closes the editor and, on commit, stores the text and emits setEditText if the text differs from
// the cell. A call with no visible editor does nothing, so the focus-out that follows a close
// cannot write a second time.
void TStrColGrid::hideEditor(bool commit) {
    if (!m_editor || !m_editor->isVisible()) return;
    const QString text = m_editor->text();
    const int c = m_editCol, r = m_editRow;
    m_editor->hide();
    // Taking the focus back can run focusInEvent, and through it selectCell for the current cell,
    // before the text below is stored.
    setFocus();
    if (commit && text != cells(c, r)) {
        setCells(c, r, text);
        emit setEditText(c, r, text);
    }
}

bool TStrColGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_editor && e->type() == QEvent::FocusOut) {
        auto* fe = static_cast<QFocusEvent*>(e);
        // Leaving the editor commits its text, but a popup such as its context menu takes the
        // focus only for a while and must not close it.
        if (fe->reason() != Qt::PopupFocusReason) hideEditor(true);
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

void TStrColGrid::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    int visibleRows = 0;
    // Counts the rows that are fully visible, which is the step for the page keys. With height
    // 100, a fixed row and rows of 24, tops at 25, 50 and 75 end at 49, 74 and 99, so a page is
    // three rows. The minimum of one below keeps the keys working when no row fits whole.
    for (int r = m_topRow; r < m_rowCount && rowY(r) + rowHeights(r) <= viewport()->height(); ++r) ++visibleRows;
    visibleRows = std::max(1, visibleRows);
    switch (e->key()) {
    case Qt::Key_Up: moveCurrent(m_col, m_row - 1, shift); break;
    case Qt::Key_Down: moveCurrent(m_col, m_row + 1, shift); break;
    case Qt::Key_Left: moveCurrent(m_col - 1, m_row, shift); break;
    case Qt::Key_Right: moveCurrent(m_col + 1, m_row, shift); break;
    case Qt::Key_PageUp: moveCurrent(m_col, m_row - visibleRows, shift); break;
    case Qt::Key_PageDown: moveCurrent(m_col, m_row + visibleRows, shift); break;
    case Qt::Key_Home: moveCurrent(m_fixedCols, ctrl ? m_fixedRows : m_row, shift); break;
    case Qt::Key_End: moveCurrent(m_colCount - 1, ctrl ? m_rowCount - 1 : m_row, shift); break;
    case Qt::Key_F2: showEditor(); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!(m_currentOptions & goTabs)) {
            // An ignored key event goes on to the parent widget, which may have its own use for
            // the key.
            e->ignore();
            return;
        }
        if (e->key() == Qt::Key_Backtab || shift) {
            // At the first scrolling column, going back continues at the last column of the row
            // above.
            if (m_col > m_fixedCols) moveCurrent(m_col - 1, m_row, false);
            else moveCurrent(m_colCount - 1, m_row - 1, false);
        } else {
            if (m_col < m_colCount - 1) moveCurrent(m_col + 1, m_row, false);
            else moveCurrent(m_fixedCols, m_row + 1, false);
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(m_currentOptions & goEditing)) {
            e->ignore();
            return;
        }
        showEditor();
        break;
    default: {
        const QString t = e->text();
        // A printable character opens the editor directly. Control characters, which lie below 32,
        // and Ctrl combinations are left out, as they are commands and not text.
        if ((m_currentOptions & goEditing) && !ctrl && t.size() == 1 && t.front().unicode() >= 32) {
            showEditor();
            // showEditor loads the old cell text, so the typed character has to be set afterwards,
            // where it replaces that text. The visibility test covers an editor that did not open.
            if (m_editor && m_editor->isVisible()) m_editor->setText(t);
            break;
        }
        e->ignore();
        return;
    }
    }
    e->accept();
}

void TStrColGrid::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = e->position().toPoint();
    // Column sizing takes precedence over selecting, but just inside the fixed rows and within two
    // pixels of a column's right edge. For a column at 0 with width 64, presses from 62 to 66
    // start a drag.
    if ((m_currentOptions & goColSizing) && m_fixedRows > 0 && pos.y() < rowY(m_fixedRows)) {
        for (int c = 0; c < m_colCount; ++c) {
            const int x = columnX(c);
            if (x >= 0 && std::abs(pos.x() - (x + colWidths(c))) <= 2) {
                m_sizingCol = c;
                m_sizingStartX = pos.x();
                m_sizingStartWidth = colWidths(c);
                return;
            }
        }
    }
    int c, r;
    if (e->button() != Qt::LeftButton || !mouseToCell(pos, c, r)) return;
    // Fixed cells react neither by selecting nor by moving the current cell.
    if (c < m_fixedCols || r < m_fixedRows) return;
    moveCurrent(c, r, e->modifiers() & Qt::ShiftModifier);
    m_selecting = m_currentOptions & goRangeSelect;
}

void TStrColGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (m_sizingCol >= 0) {
        // The width is worked out from the state at the press and not from the previous move, so a
        // drag far to the left stops at 0 and comes back in step with the mouse. Starting at x 64
        // with width 64, a move to 74 gives 74.
        setColWidths(m_sizingCol, std::max(0, m_sizingStartWidth + pos.x() - m_sizingStartX));
        return;
    }
    int c, r;
    // Movement inside the current cell is filtered out, since moveCurrent would otherwise ask the
    // selection handler again for each mouse event.
    if (m_selecting && mouseToCell(pos, c, r) && c >= m_fixedCols && r >= m_fixedRows && (c != m_col || r != m_row))
        moveCurrent(c, r, true);
}

void TStrColGrid::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasSizing = m_sizingCol >= 0;
    m_sizingCol = -1;
    m_selecting = false;
    // Releasing after a column drag is not a click. The flag is read before m_sizingCol is reset.
    if (!wasSizing && e->button() == Qt::LeftButton) emit clicked();
}

void TStrColGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    int c, r;
    if (!mouseToCell(e->position().toPoint(), c, r)) return;
    emit doubleClicked();
    // The editor opens on the current cell, which the first press of the double click has already
    // tried to move here.
    if (c >= m_fixedCols && r >= m_fixedRows) showEditor();
}

void TStrColGrid::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    // Entering the grid selects the current cell again, so its parameter's options and editor settings apply.
    selectCell(m_col, m_row);
    viewport()->update();
}

void TStrColGrid::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------------------------
// TStrColGrid: cell parameters, selection and drawing

void TStrColGrid::setFocusCellColor(const QColor& c) { m_focusCellColor = c; viewport()->update(); }
void TStrColGrid::setFocusCellFontColor(const QColor& c) { m_focusCellFontColor = c; viewport()->update(); }
void TStrColGrid::setFocusCellFontColorEnabled(bool on) { m_focusCellFontColorEnabled = on; viewport()->update(); }

void TStrColGrid::setImeMode(TImeMode m) {
    m_imeMode = m;
    setInputMethod(this, m);
    if (m_editor) setInputMethod(m_editor, m);
}

void TStrColGrid::setOptions(TGridOptions o) {
    m_options = o;
    // m_currentOptions must be refreshed before setSelection, which reads it to decide whether the
    // selection has to span the full row.
    applyCellSettings(m_cellParams.find(m_col, m_row));
    setSelection(m_selection);
}

// Falls back to the grid's font when there is no parameter, when it names no font, or when its
// name is not in the list.
QFont TStrColGrid::cellFont(TSCGCellParam* param) const {
    if (param && !param->fontName().isEmpty()) {
        const int i = m_fonts.indexOfName(param->fontName());
        if (i >= 0) return m_fonts.item(i)->font();
    }
    return font();
}

// Makes the cell's settings the working ones. Parameter options replace the grid's as a whole when
// enabled and are not merged flag by flag. An existing editor gets its font here as well.
void TStrColGrid::applyCellSettings(TSCGCellParam* param) {
    m_currentOptions = param && param->optionsEnabled() ? param->options() : m_options;
    if (m_editor) {
        m_editor->setFont(cellFont(param));
        setInputMethod(m_editor, param && param->imeModeEnabled() ? param->imeMode() : m_imeMode);
    }
}

// Decides whether the selection may go to a cell. The cell being left is m_rememberedCol and
// m_rememberedRow, the last one accepted here, since moveCurrent sets m_col and m_row later.
// Handlers run in the order exit, enter, changed, and one that returns false stops the rest and
// leaves the remembered cell and the options as they were. Handlers that already ran are not told
// of the refusal.
bool TStrColGrid::selectCell(int c, int r) {
    if (OnSelectCell && !OnSelectCell(c, r)) return false;
    // While loading, the move is accepted without parameter handlers or new settings; loaded
    // catches up on the settings.
    if (m_loading) return true;
    TSCGCellParam* param = m_cellParams.find(c, r);
    const int oc = m_rememberedCol, orow = m_rememberedRow;
    // Selecting the same cell again, as focusInEvent does, skips the change handlers but still
    // applies the settings below.
    if (c != oc || r != orow) {
        // Column and row handlers run only for the direction that changed: going from (2,3) to
        // (2,4) calls the row handlers but not the column ones.
        const bool colChanged = c != oc, rowChanged = r != orow;
        if (TSCGCellParam* old = m_cellParams.find(oc, orow)) {
            if (old->OnExitCell && !old->OnExitCell(old, this, oc, orow, c, r)) return false;
            if (colChanged && old->OnExitCol && !old->OnExitCol(old, this, oc, c)) return false;
            if (rowChanged && old->OnExitRow && !old->OnExitRow(old, this, orow, r)) return false;
        }
        if (param) {
            if (param->OnEnterCell && !param->OnEnterCell(param, this, oc, orow, c, r)) return false;
            if (colChanged && param->OnEnterCol && !param->OnEnterCol(param, this, oc, c)) return false;
            if (rowChanged && param->OnEnterRow && !param->OnEnterRow(param, this, orow, r)) return false;
        }
        if (OnCellChanged && !OnCellChanged(this, oc, orow, c, r)) return false;
        if (colChanged && OnColChanged && !OnColChanged(this, oc, c)) return false;
        if (rowChanged && OnRowChanged && !OnRowChanged(this, orow, r)) return false;
    }
    applyCellSettings(param);
    m_currentCellMoved = true;
    m_rememberedCol = c;
    m_rememberedRow = r;
    return true;
}

void TStrColGrid::loaded() {
    m_loading = false;
    // The remembered cell is set to the current one first, so that selectCell sees no change and
    // merely applies the settings, without exit or enter handlers for a move nobody made.
    m_rememberedCol = m_col;
    m_rememberedRow = m_row;
    selectCell(m_col, m_row);
    viewport()->update();
}

bool TStrColGrid::checkPosition(int c, int r) const {
    if (c < 0 || c > m_colCount || r < 0 || r > m_rowCount) {
        reportError(kPositionError);
        return false;
    }
    return true;
}

// Returns the parameter that the cell setters write to, adding one for this single cell if none
// covers it. An existing one may cover a range, and the write then changes that whole range: with
// a parameter on (1,1) to (3,3), setting the colour of (2,2) recolours nine cells. Callers check
// the position first.
TSCGCellParam* TStrColGrid::paramForWrite(int c, int r) {
    if (TSCGCellParam* p = m_cellParams.find(c, r)) return p;
    TSCGCellParam* p = m_cellParams.add();
    p->m_col = c;
    p->m_row = r;
    // The new parameter takes over the colours the cell shows now, fixed or normal, so setting
    // only an alignment does not alter its look. From then on the cell no longer follows changes
    // of the grid's colours.
    p->m_fontColor = m_fontColor;
    p->m_cellColor = (c < m_fixedCols || r < m_fixedRows) ? m_fixedColor : m_color;
    p->m_cellColorEnabled = true;
    p->m_fontColorEnabled = true;
    return p;
}

TAlignment TStrColGrid::cellAlignments(int c, int r) const {
    if (!checkPosition(c, r)) return m_alignment;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    return p ? p->alignment() : m_alignment;
}

bool TStrColGrid::setCellAlignments(int c, int r, TAlignment a) {
    if (!checkPosition(c, r)) return false;
    paramForWrite(c, r)->setAlignment(a);
    return true;
}

QColor TStrColGrid::cellFontColors(int c, int r) const {
    if (!checkPosition(c, r)) return m_fontColor;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    return p ? p->fontColor() : m_fontColor;
}

bool TStrColGrid::setCellFontColors(int c, int r, const QColor& color) {
    if (!checkPosition(c, r)) return false;
    paramForWrite(c, r)->setFontColor(color);
    return true;
}

int TStrColGrid::cellFontWidths(int c, int r) const {
    if (!checkPosition(c, r)) return 1;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    return p ? p->fontWidth() : 1;
}

bool TStrColGrid::setCellFontWidths(int c, int r, int width) {
    if (!checkPosition(c, r)) return false;
    return paramForWrite(c, r)->setFontWidth(width);
}

QColor TStrColGrid::cellColors(int c, int r) const {
    if (!checkPosition(c, r)) return m_color;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    return p ? p->cellColor() : m_color;
}

bool TStrColGrid::setCellColors(int c, int r, const QColor& color) {
    if (!checkPosition(c, r)) return false;
    TSCGCellParam* p = paramForWrite(c, r);
    p->setCellColor(color);
    p->setCellColorEnabled(true);
    return true;
}

bool TStrColGrid::cellBrushEnabled(int c, int r) const {
    if (!checkPosition(c, r)) return false;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    return p && p->brushEnabled();
}

bool TStrColGrid::setCellBrushEnabled(int c, int r, bool on) {
    if (!checkPosition(c, r)) return false;
    paramForWrite(c, r)->setBrushEnabled(on);
    return true;
}

Qt::BrushStyle TStrColGrid::cellBrushStyles(int c, int r) const {
    if (!checkPosition(c, r)) return m_canvas.brushStyle;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    return p ? p->brush().style() : m_canvas.brushStyle;
}

bool TStrColGrid::setCellBrushStyles(int c, int r, Qt::BrushStyle s) {
    if (!checkPosition(c, r)) return false;
    TSCGCellParam* p = paramForWrite(c, r);
    // The brush is changed on a copy and set again as a whole, so the style changes and the colour
    // is kept. setCellBrushColors does the reverse.
    QBrush b = p->brush();
    b.setStyle(s);
    p->setBrush(b);
    return true;
}

QColor TStrColGrid::cellBrushColors(int c, int r) const {
    if (!checkPosition(c, r)) return m_color;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    return p ? p->brush().color() : m_color;
}

bool TStrColGrid::setCellBrushColors(int c, int r, const QColor& color) {
    if (!checkPosition(c, r)) return false;
    TSCGCellParam* p = paramForWrite(c, r);
    QBrush b = p->brush();
    b.setColor(color);
    p->setBrush(b);
    return true;
}

int TStrColGrid::cellFonts(int c, int r) const {
    if (!checkPosition(c, r)) return -1;
    const TSCGCellParam* p = m_cellParams.find(c, r);
    // A cell without a named font is drawn in the grid's own font, which is -1 here as in TCellDrawParams.
    if (!p || p->fontName().isEmpty()) return -1;
    return m_fonts.indexOfName(p->fontName());
}

bool TStrColGrid::setCellFonts(int c, int r, int fontIndex) {
    if (!checkPosition(c, r)) return false;
    if (fontIndex < -1 || fontIndex >= m_fonts.count()) {
        reportError(kIndexError);
        return false;
    }
    // The index is turned into a name at once, so the cell keeps its font when removing another
    // entry shifts the indices.
    paramForWrite(c, r)->setFontName(fontIndex == -1 ? QString() : m_fonts.item(fontIndex)->name());
    return true;
}

QString TStrColGrid::cellLines(int c, int r, int line) const {
    if (!checkPosition(c, r)) return {};
    const QStringList lines = controls::splitCellLines(cells(c, r));
    return line >= 0 && line < lines.size() ? lines[line] : QString();
}

bool TStrColGrid::setCellLines(int c, int r, int line, const QString& text) {
    if (!checkPosition(c, r) || line < 0) return false;
    QStringList lines = controls::splitCellLines(cells(c, r));
    while (lines.size() <= line) lines.append(QString());
    lines[line] = text;
    setCells(c, r, controls::joinCellLines(lines));
    return true;
}

void TStrColGrid::invalidateCell(int c, int r) {
    const QRect rect = cellRect(c, r);
    // One more pixel to the right and below takes in the grid lines that belong to the cell.
    // Hidden cells have an empty rectangle and need no repaint.
    if (!rect.isEmpty()) viewport()->update(rect.adjusted(0, 0, 1, 1));
}

void TStrColGrid::fillCell(int c, int r, TGridDrawState state) {
    // m_painter is set only while paintEvent fills its image, so a call from a drawing handler
    // paints at once. At any other time a repaint is requested instead.
    if (!m_painter) {
        invalidateCell(c, r);
        return;
    }
    TSCGCellParam* param = m_cellParams.find(c, r);
    cellBackground(c, r, focusColoursApply(c, r, param, state), param, state, cellRect(c, r));
}

void TStrColGrid::clearAllCellParams() {
    // With the parameters gone first, removing the fonts finds no names left to clear.
    m_cellParams.clear();
    m_fonts.clear();
    viewport()->update();
}

TCellDrawParams TStrColGrid::getDefaultCellParams(int c, int r) const {
    TCellDrawParams p;
    p.Col = c;
    p.Row = r;
    p.Alignment = m_alignment;
    p.FontColor = m_fontColor;
    p.FontWidth = 1;
    p.BackColor = (c < m_fixedCols || r < m_fixedRows) ? m_fixedColor : m_color;
    p.BrushEnabled = false;
    p.BrushStyle = Qt::NoBrush;
    p.BrushColor = m_color;
    p.FontIndex = -1;
    return p;
}

std::optional<TCellDrawParams> TStrColGrid::getCellParams(int c, int r) const {
    if (!checkPosition(c, r)) return std::nullopt;
    const TSCGCellParam* param = m_cellParams.find(c, r);
    if (!param) return getDefaultCellParams(c, r);
    TCellDrawParams p;
    p.Col = c;
    p.Row = r;
    p.Alignment = param->alignment();
    p.FontColor = param->fontColor();
    p.FontWidth = param->fontWidth();
    p.BackColor = param->cellColor();
    p.BrushEnabled = param->brushEnabled();
    p.BrushStyle = param->brush().style();
    p.BrushColor = param->brush().color();
    p.FontIndex = param->fontName().isEmpty() ? -1 : m_fonts.indexOfName(param->fontName());
    return p;
}

bool TStrColGrid::setCellParams(const TCellDrawParams& p) {
    if (!checkPosition(p.Col, p.Row)) return false;
    // The font index is checked before paramForWrite, so a refused call neither adds a parameter
    // nor changes half of one.
    if (p.FontIndex < -1 || p.FontIndex >= m_fonts.count()) {
        reportError(kIndexError);
        return false;
    }
    TSCGCellParam* param = paramForWrite(p.Col, p.Row);
    param->setAlignment(p.Alignment);
    param->setFontColor(p.FontColor);
    param->setFontColorEnabled(true);
    param->setFontWidth(p.FontWidth);
    param->setCellColor(p.BackColor);
    param->setCellColorEnabled(true);
    param->setBrushEnabled(p.BrushEnabled);
    param->setBrush(QBrush(p.BrushColor, p.BrushStyle));
    // -1 is the grid's own font, as getDefaultCellParams gives it, so a read-then-write round trip works.
    param->setFontName(p.FontIndex == -1 ? QString() : m_fonts.item(p.FontIndex)->name());
    return true;
}

void TStrColGrid::addFont(const QFont& f) {
    TSCGCellFont* entry = m_fonts.add();
    entry->setFont(f);
}

// Refuses to delete a font that a parameter still names, whereas remove on the font list would
// clear those names and drop the cells back to the grid's font.
bool TStrColGrid::deleteFont(int index) {
    if (index < 0 || index >= m_fonts.count()) {
        reportError(kIndexError);
        return false;
    }
    const QString name = m_fonts.item(index)->name();
    for (int i = 0; i < m_cellParams.count(); ++i) {
        if (m_cellParams.item(i)->fontName() == name) {
            reportError(QStringLiteral("使用中のﾌｫﾝﾄを削除しようとしました。"));
            return false;
        }
    }
    m_fonts.remove(index);
    return true;
}

void TStrColGrid::drawFixedFrame(const QRect& r) {
    if (!m_ctl3D || !m_painter) return;
    QPainter& p = *m_painter;
    const QColor light = controls::fromTColor(controls::clBtnHighlight);
    const QColor shadow = controls::fromTColor(controls::clBtnShadow);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), light);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), light);
    // right and bottom of a QRect are the last pixels inside it, so the frame stays within the
    // cell. The shadow is drawn last and wins at the two corners it shares with the light edges.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), shadow);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), shadow);
}

// Fixed excludes selected, so a fixed cell inside the selection rectangle does not take the
// selection state. Focused is added independently of both.
TGridDrawState TStrColGrid::drawState(int c, int r) const {
    TGridDrawState s = 0;
    if (c < m_fixedCols || r < m_fixedRows) s |= gdFixed;
    else if (m_selection.contains(c, r)) s |= gdSelected;
    if (hasFocus() && c == m_col && r == m_row) s |= gdFocused;
    return s;
}

// Selected cells get the focus colours while the grid has the focus, or without it if m_focusDraw
// is set. The focused cell itself is left in its normal colours, which shows it within a range,
// unless goDrawFocusSelected or row selection asks for it too.
bool TStrColGrid::focusColoursApply(int, int, TSCGCellParam* param, TGridDrawState state) const {
    if (!(hasFocus() || m_focusDraw) || !(state & gdSelected)) return false;
    const TGridOptions o = param && param->optionsEnabled() ? param->options() : m_currentOptions;
    return (o & goDrawFocusSelected) || !(state & gdFocused) || (o & goRowSelect);
}

// Changes only the brush and font colours of m_canvas, so cellBackground has to run first to set
// the font and the starting colour. That font colour stays if neither condition below holds.
void TStrColGrid::applyFocusColours(TSCGCellParam* param) {
    m_canvas.brushColor = m_focusCellColor;
    if (m_focusCellFontColorEnabled) m_canvas.fontColor = m_focusCellFontColor;
    else if (param && param->fontColorEnabled()) m_canvas.fontColor = param->fontColor();
}

// Fills the cell and leaves m_canvas ready for the text, with font, text colour and brush colour
// set anew so nothing carries over from the previous cell. Colours of a parameter count only if
// their enabled flags are set. It needs m_painter, so callers must be inside a paint.
void TStrColGrid::cellBackground(int c, int r, bool focusFill, TSCGCellParam* param, TGridDrawState state,
                                 const QRect& rect) {
    QPainter& p = *m_painter;
    m_canvas.font = cellFont(param);
    m_canvas.fontColor = m_fontColor;
    const bool fixed = state & gdFixed;
    if (fixed) focusFill = false;
    if (!param && fixed) {
        m_canvas.brushColor = m_fixedColor;
        p.fillRect(rect, m_canvas.brushColor);
    } else if (focusFill) {
        applyFocusColours(param);
        p.fillRect(rect, m_canvas.brushColor);
    } else {
        if (param && param->cellColorEnabled()) m_canvas.brushColor = param->cellColor();
        else m_canvas.brushColor = fixed ? m_fixedColor : m_color;
        p.fillRect(rect, m_canvas.brushColor);
        if (param && param->fontColorEnabled()) m_canvas.fontColor = param->fontColor();
        if (param && param->brushEnabled())
            p.fillRect(QRect(rect.topLeft(), rect.size() + QSize(1, 1)), param->brush());
    }
    Q_UNUSED(c);
    Q_UNUSED(r);
    m_canvas.brushStyle = Qt::NoBrush;
    m_canvas.penColor = m_canvas.brushColor;
}

void TStrColGrid::drawCellDefault(int c, int r, const QRect& rect, TGridDrawState state) {
    QPainter& p = *m_painter;
    QColor back = (state & gdFixed) ? m_fixedColor : m_color;
    QColor fore = m_fontColor;
    if ((state & gdSelected) && !(state & gdFocused)) {
        back = controls::fromTColor(controls::clHighlight);
        fore = controls::fromTColor(controls::clHighlightText);
    }
    p.fillRect(rect, back);
    p.setFont(font());
    p.setPen(fore);
    p.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cells(c, r));
}

void TStrColGrid::drawCell(int c, int r, const QRect& rect, TGridDrawState state) {
    // In this mode cell parameters, drawing handlers and the focus frame play no part, since the
    // code below is not reached.
    if (m_defaultDrawing) {
        drawCellDefault(c, r, rect, state);
        return;
    }
    QPainter& p = *m_painter;
    TSCGCellParam* param = m_cellParams.find(c, r);
    const TGridOptions opts = param && param->optionsEnabled() ? param->options() : m_options;
    const bool fixed = state & gdFixed;

    // The normal background is drawn even for a cell in focus colours. The focus fill follows
    // after the text handler, which may still change the brush colour.
    cellBackground(c, r, false, param, state, rect);
    const bool focus = focusColoursApply(c, r, param, state);
    if (focus) applyFocusColours(param);
    // From here on m_savedCanvas is the state each text handler starts from, and handlers work on
    // m_canvas.
    m_savedCanvas = m_canvas;

    int fontWidth = 1;
    TAlignment alignment;
    TTextLayout layout;
    QString text;
    if (param) {
        fontWidth = param->fontWidth();
        alignment = param->alignment();
        layout = param->layout();
        text = controls::cellDisplayText(param->captionType(), param->caption(), cells(c, r));
        if (param->OnOutCellText) {
            bool reset = true;
            param->OnOutCellText(param, this, rect, c, r, param->caption(), text, reset);
            // With reset left true, what the handler did to m_canvas was for its own drawing and
            // is undone. If it clears reset, its font and colours are kept for the text and become
            // the new starting state.
            if (reset) m_canvas = m_savedCanvas;
            else m_savedCanvas = m_canvas;
        }
    } else {
        alignment = fixed ? m_fixedAlignment : m_alignment;
        layout = fixed ? m_fixedLayout : m_layout;
        text = cells(c, r);
        if (OnOutCellText) {
            bool reset = true;
            const QString caption = text;
            OnOutCellText(nullptr, this, rect, c, r, caption, text, reset);
            if (reset) m_canvas = m_savedCanvas;
            else m_savedCanvas = m_canvas;
        }
    }

    if (focus) p.fillRect(rect, m_canvas.brushColor);

    if (m_cellDivide) {
        QStringList lines = controls::splitCellLines(text);
        // An empty cell still has one band, so the per-line handlers are called for it as well.
        if (lines.isEmpty()) lines.append(QString());
        const std::vector<QRect> bands = controls::cellBands(rect, int(lines.size()));
        const QColor silver = controls::fromTColor(0xC0C0C0);
        for (int i = 0; i < int(lines.size()); ++i) {
            const QRect& band = bands[std::size_t(i)];
            QString line = lines[i];
            TAlignment a = alignment;
            TTextLayout l = layout;
            bool innerLine = opts & goHorzLine;
            if (OnDrawTextOneLine) {
                // The canvas goes back to the saved state for every line, so a colour set for one
                // line does not spill into the next. The parameter's handler below starts from the
                // saved state too, but receives the text and placement values after the grid's
                // handler has had them.
                m_canvas = m_savedCanvas;
                OnDrawTextOneLine(nullptr, this, band, c, r, i, state, line, a, l, innerLine);
            }
            if (param && param->OnDrawTextOneLine) {
                m_canvas = m_savedCanvas;
                param->OnDrawTextOneLine(param, this, band, c, r, i, state, line, a, l, innerLine);
            }
            const QFontMetrics fm(m_canvas.font);
            const QPoint at = controls::cellLinePosition(band, QSize(fm.horizontalAdvance(line), fm.height()), a, l);
            p.save();
            // Text longer than its band is cut here, so that it cannot run into the next cell or
            // line.
            p.setClipRect(band);
            p.setFont(m_canvas.font);
            p.setPen(m_canvas.fontColor);
            // Font width is made by drawing the text again, one pixel further right each time: 3
            // draws at offsets 0, 1 and 2, and 0 draws nothing. The ascent is added because
            // drawText takes the baseline while the position is the top of the line.
            for (int k = 0; k < fontWidth; ++k) p.drawText(at.x() + k, at.y() + fm.ascent(), line);
            p.restore();
            if (innerLine) {
                if (i > 0) {
                    // Between two lines of a fixed cell the shadow closes the upper band and the
                    // highlight opens the lower one, which gives an engraved line. Normal cells
                    // get a single silver line.
                    const QColor above = fixed && m_ctl3D ? controls::fromTColor(controls::clBtnHighlight) : silver;
                    p.fillRect(QRect(band.left(), band.top(), band.width(), 1), above);
                }
                if (fixed && i < int(lines.size()) - 1)
                    p.fillRect(QRect(band.left(), band.top() + band.height() - 1, band.width(), 1),
                               controls::fromTColor(controls::clBtnShadow));
            }
        }
    } else {
        Qt::Alignment h = Qt::AlignLeft;
        if (alignment == TAlignment::taRightJustify) h = Qt::AlignRight;
        else if (alignment == TAlignment::taCenter) h = Qt::AlignHCenter;
        p.save();
        p.setFont(m_canvas.font);
        p.setPen(m_canvas.fontColor);
        p.drawText(rect.adjusted(2, 2, -2, -2), int(h | Qt::AlignTop) | Qt::TextWordWrap, text);
        p.restore();
    }

    // The drawing handlers come after the text and can paint over it. The grid's handler runs
    // first, so the parameter's handler has the last word.
    if (OnDrawCell) OnDrawCell(nullptr, this, c, r, rect, state);
    if (param && param->OnDrawCell) param->OnDrawCell(param, this, c, r, rect, state);

    if (hasFocus() && !fixed) {
        const bool rowSelect = opts & goRowSelect;
        if ((!rowSelect && c == m_col && r == m_row) || (rowSelect && r == m_row)) {
            // Frames are only collected here, because cells and lines drawn later would cover
            // them. In row selection each cell adds a piece without side edges, except at the
            // first and last column, so the pieces read as one frame. If the parameter has its own
            // options, its column range sets those ends.
            FocusFrame f{rect, !rowSelect, !rowSelect};
            if (rowSelect) {
                const bool own = param && param->optionsEnabled();
                f.left = c == (own ? param->col() : m_fixedCols);
                f.right = c == (own ? param->colMax() : m_colCount - 1);
            }
            m_focusFrames.push_back(f);
        }
    }
    if (fixed) drawFixedFrame(rect);
}

QColor TStrColGrid::lineColor(bool fixed) const {
    return fixed ? controls::fromTColor(controls::clBtnShadow) : controls::fromTColor(0xC0C0C0);
}

void TStrColGrid::paintEvent(QPaintEvent*) {
    // Sent before anything is measured or drawn, so changes a handler makes to the grid still show
    // in this paint.
    emit beforeDraw();
    const QSize size = viewport()->size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(m_color);
    m_focusFrames.clear();
    {
        QPainter p(&image);
        m_painter = &p;
        std::vector<int> rows, cols;
        for (int r = 0; r < m_fixedRows; ++r) rows.push_back(r);
        // Takes rows from the first scrolled one until a row would start below the viewport, so a
        // partly visible last row is included. The fixed rows come before it, whatever the scroll
        // position.
        for (int r = m_topRow; r < m_rowCount && rowY(r) < size.height(); ++r) rows.push_back(r);
        for (int c = 0; c < m_fixedCols; ++c) cols.push_back(c);
        for (int c = m_leftCol; c < m_colCount && columnX(c) < size.width(); ++c) cols.push_back(c);
        for (int r : rows) {
            for (int c : cols) {
                const QRect rect = cellRect(c, r);
                if (rect.isNull()) continue;
                const TGridDrawState state = drawState(c, r);
                drawCell(c, r, rect, state);
                const bool fixed = state & gdFixed;
                const TGridOptions o = m_currentOptions;
                // The line lies in the pixel that columnX and rowY leave free between cells: a
                // cell at 0 with width 64 has its line at 64 and the next cell starts at 65.
                // Whether lines show depends on m_currentOptions, that is, on the current cell's
                // settings.
                if (o & (fixed ? goFixedVertLine : goVertLine))
                    p.fillRect(QRect(rect.left() + rect.width(), rect.top(), 1, rect.height() + 1), lineColor(fixed));
                if (o & (fixed ? goFixedHorzLine : goHorzLine))
                    p.fillRect(QRect(rect.left(), rect.top() + rect.height(), rect.width() + 1, 1), lineColor(fixed));
            }
        }
        // The pointer must not outlive the local painter, and a null value tells fillCell that no
        // paint is running. The painter ends with this block, so the image can then be changed
        // pixel by pixel.
        m_painter = nullptr;
    }
    // The dotted focus frame: every second pixel of the frame turned into a colour that shows on it.
    const auto flip = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
            image.setPixel(x, y, controls::focusFramePixel(image.pixel(x, y)));
    };
    for (const FocusFrame& f : m_focusFrames) {
        const QRect& r = f.rect;
        for (int x = r.left(); x <= r.right(); x += 2) {
            flip(x, r.top());
            flip(x, r.bottom());
        }
        // The sides start two pixels down and stop before the bottom row, so corners already
        // flipped with the top and bottom edges are not flipped back.
        for (int y = r.top() + 2; y < r.bottom(); y += 2) {
            if (f.left) flip(r.left(), y);
            if (f.right) flip(r.right(), y);
        }
    }
    QPainter screen(viewport());
    screen.drawImage(0, 0, image);
    // selectCell sets this flag, so handlers called during this paint could still see that the
    // current cell had been selected since the last one.
    m_currentCellMoved = false;
}
