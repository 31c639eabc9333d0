#pragma once
// The cost breakdown table page (代価表, page 2 of PageControl1): the caption bar with CSV出力 and エクセル出力 and
// the grid daikagrid, filled from a copy of the estimate's cost-table list made when the page is opened.

#include "common/ui/module_grid.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QShowEvent;
class QTableWidget;
class QVBoxLayout;

class CostTablePage : public QWidget {
    Q_OBJECT
public:
    explicit CostTablePage(QWidget* parent = nullptr);

    // The grid is made when it is first needed (the page is hidden at the start): by this, or by showing the page.
    QTableWidget* grid();
    // What the window sets up on the grid, run when it is made (at once if it is made already).
    void setGridSetup(std::function<void(QTableWidget&)> setup);
    // The lines shown (the copy made by ShowTable).
    const QStringList& lines() const { return m_lines; }

    // Fills the grid from `table`: the headings, one row per line, at least 30 rows.
    void ShowTable(const QStringList& table);
    void ShowDaikaHeadings();

    // CSV出力 and エクセル出力 (the workbook is written to a file and opened).
    void Button9Click();
    void Button11Click();

    // Column widths in conf/Daikagrid.ini.
    void LoadWidths();
    void SaveWidths();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableWidget* m_grid = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::function<void(QTableWidget&)> m_gridSetup;
    GridColWidthsRead m_widthsRead;   // the widths file, read before the grid was made
    QStringList m_lines;
};
