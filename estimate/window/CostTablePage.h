#pragma once
// The cost breakdown table page (代価表, page 2 of PageControl1): the caption bar with CSV出力 and エクセル出力 and
// the grid daikagrid, filled from a copy of the estimate's cost-table list made when the page is opened.

#include <QStringList>
#include <QWidget>

class QTableWidget;

class CostTablePage : public QWidget {
    Q_OBJECT
public:
    explicit CostTablePage(QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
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

private:
    QTableWidget* m_grid = nullptr;
    QStringList m_lines;
};
