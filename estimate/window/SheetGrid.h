#pragma once
// StrColGrid1: the sheet grid. The model answers every paint from the data set through SheetCells.h and keeps
// no cell texts; the delegate draws the backgrounds, colours and alignments of the owner drawing. Grid row r
// (1..) is model row r − 1; the grid's heading row is the horizontal header.
#include "estimate/window/SheetCells.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <optional>

class EstimateDataSet;

struct SheetGridState {
    bool breakdownView = true;
    SheetViewState view;
    QString reductionMark;
    std::function<bool()> alternateRows;   // "行を交互に色を反転する" chosen in the settings
    bool horizontalLines = false;          // off while alternate rows are coloured
};

class SheetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SheetGridModel(const EstimateDataSet& ds, const SheetGridState& state, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Grid rows below the heading and the column count; changing them resets the model.
    void setGridRowCount(int rows);
    int gridRowCount() const { return m_rows; }
    void setGridColumnCount(int columns);
    // Repaint everything after the data set or the view changed (texts are re-read, never stored). The model
    // answers with the new texts at once; the repaint itself is shared by the refreshes of a short while
    // (kRepaintDelayMs after the first one not yet shown), so that a burst of lines from an entry dialog repaints
    // the grid a few times a second instead of once per line, a repaint costing more than the line.
    void refresh();
    // Repaints at once a refresh still waiting.
    void flushRefresh();
    static constexpr int kRepaintDelayMs = 40;
    // The cell of grid row r (1..), as drawn.
    CellText cellAt(int gridRow, int column) const;
    static constexpr int CellRole = Qt::UserRole + 1;

private:
    const EstimateDataSet& m_ds;
    const SheetGridState& m_state;
    int m_rows = 100;
    int m_columns = 9;
    QTimer m_repaint;
    bool m_refreshPending = false;
};

class SheetGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    SheetGridDelegate(const SheetGridState& state, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The view's paint pass asks the settings once for all its cells; outside a pass each cell asks.
    void beginPaintPass();
    void endPaintPass();

private:
    bool alternateRows() const;

    const SheetGridState& m_state;
    std::optional<bool> m_passAlternateRows;
};

// The grid view with its settings: row height 22, whole-row range selection, column sizing.
class SheetGridView : public QTableView {
    Q_OBJECT
public:
    explicit SheetGridView(QWidget* parent = nullptr);
    SheetGridModel* sheetModel() const { return qobject_cast<SheetGridModel*>(model()); }
    // Grid-row helpers (1-based, heading excluded).
    int topSelectedRow() const;
    int bottomSelectedRow() const;
    void selectGridRows(int top, int bottom);
    void setTopVisibleRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
};
