/*
 * Shows a style's elements in a grid and turns buttons, menu commands and key releases into calls
 * on the style editor. The rows belong to the editor; the grid is a copy, in which grid row r
 * stands for editor index r - 1. A command that changes rows passes the selection to the editor as
 * indexes, then rewrites the grid and sets the selection again. Delete, move and paste end in
 * finish, which shows messages and runs the host's edit cycle. Derived tabs fill their boxes in
 * loadSelectedRow and can react in selectionChanged.
 */
#include "viewer/shell/ElementTab.h"

#include "common/Umodule_system.h"
#include "controls/TStrColGrid.h"
#include "platform/Prompt.h"
#include "viewer/StyleLookups.h"

#include <QEvent>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QColor windowsColour(quint32 v) { return viewer::ColorByName(QString::number(v)); }

// Key releases move the grid's selection: the selected lines of the preview follow.
class KeyWatch : public QObject {
public:
    KeyWatch(QObject* parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}

protected:
    // Watches without consuming: the base class result is returned, so the grid still gets the key
    // event.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease) m_f();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_f;
};

}  // namespace

ElementTab::ElementTab(viewer::StyleEditor& editor, StyleEditHost host, viewer::ElementGrid kind, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_host(std::move(host)), m_kind(kind) {
    const bool figures = kind == viewer::ElementGrid::Figures;
    m_grid = new TStrColGrid(this);
    m_grid->setObjectName(figures ? QStringLiteral("StrColGrid2") : QStringLiteral("StrColGrid1"));
    m_grid->setColCount(figures ? 3 : 2);
    m_grid->setFixedCols(0);
    m_grid->setFixedRows(1);
    m_grid->setDefaultRowHeight(17);
    m_grid->setColWidths(0, 10);
    m_grid->setColWidths(1, figures ? 54 : 207);
    if (figures) m_grid->setColWidths(2, 152);
    // Whole rows and ranges of them can be selected, which is why the row commands work on a top
    // and a bottom index.
    m_grid->setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goRowSelect);
    m_grid->setFixedColor(windowsColour(7099731));
    m_grid->setFocusCellFontColorEnabled(true);
    m_grid->setToolTip(u("編集したい行をクリックして下さい。"));
    m_grid->setLeftCol(0);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_popup = new QMenu(this);
    m_popup->setObjectName(figures ? QStringLiteral("PopupMenu1") : QStringLiteral("PopupMenu2"));
    auto* copy = m_popup->addAction(u("コピー"));
    copy->setObjectName(figures ? QStringLiteral("N2") : QStringLiteral("N7"));
    auto* paste = m_popup->addAction(u("ペースト"));
    paste->setObjectName(figures ? QStringLiteral("N3") : QStringLiteral("N8"));
    connect(copy, &QAction::triggered, this, &ElementTab::copyRows);
    connect(paste, &QAction::triggered, this, &ElementTab::pasteRows);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup->popup(m_grid->mapToGlobal(p)); });
    // A click also loads the row into the boxes, while a key release (the filter below) reports
    // the new selection and leaves the boxes alone.
    connect(m_grid, &TStrColGrid::clicked, this, [this] {
        selectionChanged();
        loadSelectedRow();
    });
    m_grid->installEventFilter(new KeyWatch(m_grid, [this] { selectionChanged(); }));
}

QPushButton* ElementTab::addGridButton(QGridLayout* buttons, const char* name, const char* caption, int r, int c) {
    auto* b = new QPushButton(u(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Measured after decoding: "↑" is three bytes in UTF-8 but one QChar, so the arrows get the
    // narrow width.
    if (QString::fromUtf8(caption).size() == 1) b->setFixedWidth(30);
    buttons->addWidget(b, r, c);
    return b;
}

void ElementTab::addRowCommandButtons(QGridLayout* buttons, int column, const std::array<const char*, 7>& names) {
    const auto button = [&](const char* name, const char* caption, int r, int c) {
        return addGridButton(buttons, name, caption, r, c);
    };
    connect(button(names[0], "追　加", 0, column), &QPushButton::clicked, this, &ElementTab::addRow);
    connect(button(names[1], "挿　入", 1, column), &QPushButton::clicked, this, &ElementTab::insertRows);
    connect(button(names[2], "削　除", 2, column), &QPushButton::clicked, this, &ElementTab::deleteRows);
    connect(button(names[3], "↑", 0, column + 2), &QPushButton::clicked, this, [this] { moveRows(0, -1); });
    connect(button(names[4], "←", 1, column + 1), &QPushButton::clicked, this, [this] { moveRows(-1, 0); });
    connect(button(names[5], "→", 1, column + 3), &QPushButton::clicked, this, [this] { moveRows(1, 0); });
    connect(button(names[6], "↓", 2, column + 2), &QPushButton::clicked, this, [this] { moveRows(0, 1); });
}

// Row 0 is the header, hence one grid row more than the style has. Cell parameters are cleared
// first so that colours of rows since moved or deleted do not stay behind. Separator rows are
// drawn white on grey.
void ElementTab::refreshGrid() {
    const QStringList& rows = m_editor.rows(m_kind);
    const int cols = m_grid->colCount();
    const TGridRect keep = m_grid->selection();
    m_grid->clearAllCellParams();
    m_grid->setRowCount(int(rows.size()) + 1);
    m_grid->setCells(0, 0, QString());
    const QColor grey = windowsColour(10652814);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        const QString& row = rows.at(i);
        const bool sub = viewer::StyleEditor::isSeparator(row);
        m_grid->setCells(0, r, row);
        m_grid->setCells(1, r, viewer::StyleEditor::displayKind(m_kind, row));
        if (cols > 2) m_grid->setCells(2, r, viewer::StyleEditor::displayCoordinates(m_kind, row));
        m_grid->setCellFontColors(0, r, grey);
        for (int c = 1; c < cols; ++c) {
            m_grid->setCellColors(c, r, sub ? grey : QColor(Qt::white));
            m_grid->setCellFontColors(c, r, sub ? QColor(Qt::white) : QColor(Qt::black));
        }
    }
    // Fits the old selection to the new row count. With rows 4 to 5 selected and 3 rows left, top
    // and bottom both become 3. The upper bound is at least 1 even for an empty style, because
    // std::clamp needs its low bound not above its high one; bottom is clamped from the new top so
    // the range never turns over.
    const int last = int(rows.size());
    TGridRect s = keep;
    s.top = std::clamp(s.top, 1, std::max(1, last));
    s.bottom = std::clamp(s.bottom, s.top, std::max(1, last));
    m_grid->setSelection(s);
    m_grid->viewport()->update();
}

int ElementTab::topIndex() const { return m_grid->selection().top - 1; }
int ElementTab::bottomIndex() const { return m_grid->selection().bottom - 1; }

void ElementTab::selectIndex(int i) {
    m_grid->moveCurrent(m_grid->col(), i + 1, false);
    selectionChanged();
}

// Confirmation and information texts do not stop the edit; an error does, and the edit cycle is
// then skipped even if the result asks for it.
bool ElementTab::finish(const viewer::EditResult& r) {
    if (!r.confirm.isEmpty()) ShowConfirm(this, u("確認"), r.confirm);
    if (!r.info.isEmpty()) ShowTaskMessage(this, platform::applicationTitle(), u("確認"), r.info, 1, TD_INFORMATION_ICON);
    if (!r.error.isEmpty()) {
        platform::prompt().errorBox(r.error);
        return false;
    }
    if (r.cycle) m_host.editCycle();
    return true;
}

// The grid is rewritten before selecting, since the new row does not exist in it until then. The
// last call puts the new element into the boxes.
void ElementTab::addRow() {
    const int i = m_editor.addRow(m_kind);
    refreshGrid();
    selectIndex(i);
    loadSelectedRow();
}

void ElementTab::insertRows() {
    const int i = m_editor.insertRows(m_kind, topIndex(), bottomIndex());
    refreshGrid();
    selectIndex(i);
    loadSelectedRow();
}

void ElementTab::deleteRows() {
    const viewer::EditResult r = m_editor.deleteRows(m_kind, topIndex(), bottomIndex());
    // The boxes are emptied because they may still show a deleted element. Deleting indexes 3 and
    // 4 of five rows leaves three; refreshGrid has by then clamped the selection, and index 2 is
    // selected.
    if (r.cycle) {
        m_host.clearElementBoxes();
        refreshGrid();
        selectIndex(std::min(topIndex(), int(m_editor.rows(m_kind).size()) - 1));
    }
    finish(r);
}

void ElementTab::moveRows(int dx, int dy) {
    const Money step = arrowStep();
    const viewer::EditResult r = m_editor.moveRows(m_kind, topIndex(), bottomIndex(), step * qint64(dx), step * qint64(dy));
    // refreshGrid keeps the selected range, so pressing an arrow repeatedly goes on moving the
    // same grid rows.
    if (r.cycle) {
        refreshGrid();
        selectionChanged();
    }
    finish(r);
}

void ElementTab::copyRows() { m_editor.copyRows(m_kind, topIndex(), bottomIndex()); }

void ElementTab::pasteRows() {
    viewer::EditResult r;
    const int first = m_editor.pasteRows(m_kind, topIndex(), r);
    // A negative index means there is no pasted row to select. The result still goes to finish, so
    // its message is shown in either case.
    if (first >= 0) {
        refreshGrid();
        selectIndex(first);
    }
    finish(r);
}
