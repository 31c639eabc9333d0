#pragma once
// What the two element tabs of the style editor ("線関係" and "文字") share: the grid with one element a row,
// the page separator between the first page's and the following pages' elements, and the row commands (add,
// insert, delete, move, copy and paste).

#include "viewer/StyleEditor.h"
#include "viewer/shell/StyleEditHost.h"

#include <QWidget>

#include <array>

class QGridLayout;
class QPushButton;
class QMenu;
class TStrColGrid;

class ElementTab : public QWidget {
    Q_OBJECT
public:
    ElementTab(viewer::StyleEditor& editor, StyleEditHost host, viewer::ElementGrid kind, QWidget* parent);

    TStrColGrid* grid() const { return m_grid; }
    // Rewrites the grid from the style's rows, with the row colours.
    void refreshGrid();
    // The selected rows as indexes of the style's rows (the grid's row 1 is index 0).
    int topIndex() const;
    int bottomIndex() const;
    void selectIndex(int i);

    void addRow();
    void insertRows();
    void deleteRows();
    // dx, dy: -1, 0 or +1 steps of the arrow buttons.
    void moveRows(int dx, int dy);
    void copyRows();
    void pasteRows();

    // Loads the top selected row into the boxes (a click on the grid).
    virtual void loadSelectedRow() = 0;
    virtual void clearBoxes() = 0;

protected:
    // The row command buttons into `buttons` from `column`: add, insert and delete down that column, then the move
    // arrows ↑ ← → ↓ in a cross over the three columns right of it; named by `names` in that order.
    void addRowCommandButtons(QGridLayout* buttons, int column, const std::array<const char*, 7>& names);
    // One command button named `name` in cell (r, c) of `buttons`; a one-character caption gets a narrow button.
    QPushButton* addGridButton(QGridLayout* buttons, const char* name, const char* caption, int r, int c);
    // Shows what the result asks for; runs the edit cycle when it says so. False when it reported an error.
    bool finish(const viewer::EditResult& r);
    QMenu* popup() const { return m_popup; }
    virtual void selectionChanged() {}

    viewer::StyleEditor& m_editor;
    StyleEditHost m_host;
    viewer::ElementGrid m_kind;
    TStrColGrid* m_grid = nullptr;
    QMenu* m_popup = nullptr;
    bool m_loading = false;  // the boxes are being filled from a row: their change signals store nothing
};
