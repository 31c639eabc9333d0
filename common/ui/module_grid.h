#pragma once
// The string grids' shared owner drawing and their column-width files.

#include <QList>
#include <QString>

#include <optional>

class QPainter;
class QRect;
class QTableView;

// Draw state of a cell, as bits.
enum GridDrawState { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

// Colours of the data rows: even rows and the selected row (BGR colour numbers 16052720 and 7099731).
constexpr unsigned kGridEvenRowColour = 0xF0F1F4;   // red 240, green 241, blue 244 (RGB)
constexpr unsigned kGridSelectedColour = 0x53556C;  // red 83, green 85, blue 108 (RGB)

// Paints one cell of `grid` with `painter`:
// - a fixed cell: `caption` centred on one line, black when the grid's "GradientStartColor" property is white
//   (or unset), else white;
// - row 0: the cell painted white (its column caption is empty);
// - column 0: nothing;
// - a data cell: white, the even-row colour on even rows, white text on the selection colour when selected;
//   the grid's cell text on one line, vertically centred, 3 pixels right and 2 down, right-aligned for
//   "DT_RIGHT", centred for "DT_CENTER", left for any other word.
void DrawGridCell(QPainter& painter, const QTableView& grid, int column, int row, const QRect& rect,
                  const QString& caption, const QString& alignment, int state);

// The look of the program's read-only row lists (take-off lines, cost table): no row headings, 20-pixel rows,
// whole rows selected in one run, no editing in place, alternate rows coloured.
void SetUpRowListGrid(QTableView& grid);

// Writes the grid's column widths to <folder>/conf/<name>.ini (nothing when the conf folder is missing); false
// when nothing was written. Reports nothing, for the reason SaveGridColWidthFile gives.
bool SaveGridColWidths(const QTableView& grid, const QString& folder, const QString& name);
// Reads them back into the grid with repainting suspended; a missing file leaves the widths as they are.
void LoadGridColWidths(QTableView& grid, const QString& folder, const QString& name);

// LoadGridColWidths for a grid that is made later: the file is read now, and applied to the grid once it is
// made it leaves the widths as LoadGridColWidths would have left them when the file was read. Reads add up
// as loads into the grid would.
class GridColWidthsRead {
public:
    void read(const QString& folder, const QString& name, int columns);
    void applyTo(QTableView& grid) const;

private:
    QList<std::optional<int>> m_widths;   // per column, what the file set
};
