/*
 * Shows the cost-table lines in a grid and exports those same lines as CSV or as a workbook.
 * ShowTable stores the lines in m_lines, and both export handlers read that list, not the cells of
 * the grid. The grid is built on first need by grid(), which other methods call freely. Column
 * widths and set-up code that arrive before then are held in members and applied when it is built.
 */
#include "estimate/window/CostTablePage.h"

#include "common/Umodule_system.h"
#include "common/XlsxWorkbook.h"
#include "common/ui/TitleBar.h"
#include "common/ui/module_grid.h"
#include "estimate/takeoff/CostTable.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Columns 7 to 26 are aligned right and column 6 is centred; the rest, 0 to 5 and 27 onwards, go
// left. The numbers follow the column order of CostTableRow, so a column inserted there shifts
// these ranges.
Qt::Alignment alignmentOf(int column) {
    if (column == 6) return Qt::AlignHCenter | Qt::AlignVCenter;
    if (column >= 7 && column <= 26) return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void failed(const QString& what, const QString& error) {
    ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), what + QStringLiteral("\r\n") + error,
                    platform::TaskButton::Ok, TD_ERROR_ICON);
}

}  // namespace

CostTablePage::CostTablePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabDaika"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Kept so that grid() can later add the table below the caption bar.
    m_column = column;

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("GradPan6"));
    auto* row = SetUpTitleBar(*bar);
    auto* title = new QLabel(S("代価表"), bar);
    title->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    row->addWidget(title, 1);
    auto* csv = new QPushButton(S("CSV出力"), bar);
    csv->setObjectName(QStringLiteral("Button9"));
    row->addWidget(csv);
    auto* excel = new QPushButton(S("エクセル出力"), bar);
    excel->setObjectName(QStringLiteral("Button11"));
    row->addWidget(excel);
    column->addWidget(bar);

    connect(csv, &QPushButton::clicked, this, &CostTablePage::Button9Click);
    connect(excel, &QPushButton::clicked, this, &CostTablePage::Button11Click);
}

QTableWidget* CostTablePage::grid() {
    if (m_grid) return m_grid;
    // m_grid must be set before ShowDaikaHeadings runs: that method calls grid() again, and only
    // the early return above ends the recursion.
    m_grid = new QTableWidget(kCostTableMinRows - 1, kCostTableColumns, this);
    m_grid->setObjectName(QStringLiteral("daikagrid"));
    SetUpRowListGrid(*m_grid);
    m_column->addWidget(m_grid, 1);
    ShowDaikaHeadings();
    // Widths come after the columns exist and before the set-up callback, which therefore sees the
    // grid with its headings and widths in place.
    m_widthsRead.applyTo(*m_grid);
    if (m_gridSetup) m_gridSetup(*m_grid);
    // In the tab order after the caption bar's buttons, as it was made after them.
    if (auto* excel = findChild<QWidget*>(QStringLiteral("Button11"))) QWidget::setTabOrder(excel, m_grid);
    // A child made while its parent is already visible starts hidden, as happens when showEvent
    // builds the grid.
    if (isVisible()) m_grid->setVisible(true);
    return m_grid;
}

// The callback is stored even when the grid exists. An empty one is accepted and skipped.
void CostTablePage::setGridSetup(std::function<void(QTableWidget&)> setup) {
    m_gridSetup = std::move(setup);
    if (m_grid && m_gridSetup) m_gridSetup(*m_grid);
}

void CostTablePage::showEvent(QShowEvent* event) {
    grid();
    QWidget::showEvent(event);
}

void CostTablePage::ShowDaikaHeadings() { grid()->setHorizontalHeaderLabels(CostTableHeadings()); }

void CostTablePage::ShowTable(const QStringList& table) {
    m_lines = table;
    grid();
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    ShowDaikaHeadings();
    // Rows must exist before setItem can fill them. A table shorter than the minimum leaves blank
    // rows below its lines, and an empty one leaves only blank rows.
    m_grid->setRowCount(std::max<int>(kCostTableMinRows - 1, int(table.size())));
    for (int i = 0; i < table.size(); ++i) {
        const QStringList cells = CostTableRow(table, i);
        for (int c = 0; c < kCostTableColumns; ++c) {
            // CostTableRow has to give at least kCostTableColumns texts, since at() does not
            // accept an index past the end. The grid takes ownership of each item.
            auto* it = new QTableWidgetItem(cells.at(c));
            it->setTextAlignment(alignmentOf(c));
            m_grid->setItem(i, c, it);
        }
    }
    m_grid->setUpdatesEnabled(true);
}

void CostTablePage::Button9Click() {
    std::optional<QString> chosen =
        platform::prompt().saveFile(S("CSV出力"), platform::desktopFolder(), QString(), S("csvファイル (*.csv)"));
    // A cancelled dialog ends here without a message.
    if (!chosen || chosen->isEmpty()) return;
    QString path = *chosen;
    // Only a name without any suffix gets one: "list" becomes "list.csv", while "list.txt" stays
    // as chosen.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    QString error;
    if (!WriteCostTableCsv(path, m_lines, &error)) {
        failed(S("CSVファイルへ出力できませんでした。"), error.isEmpty() ? path : error);
        return;
    }
    ShowConfirm(nullptr, S("確認"), S("CSVファイルへ出力しました。"));
}

void CostTablePage::Button11Click() {
    XlsxWorkbook book;
    FillCostTableWorkbook(book, m_lines);
    // Excel kept the new workbook open unsaved; here it is a file of its own under temp/, opened at once.
    const QString folder = platform::joinPath(DataFolderPath(), QStringLiteral("temp"));
    QDir().mkpath(folder);
    // The time in the name, down to the second, keeps exports made in different seconds in
    // separate files.
    const QString path = platform::joinPath(
        folder, QStringLiteral("cost_table_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                    QStringLiteral(".xlsx"));
    if (!book.save(path)) {
        platform::prompt().errorBox(book.errorString());
        return;
    }
    platform::shellOpenWrittenFile(path);
}

void CostTablePage::LoadWidths() {
    // Reading the widths does not build the grid; grid() applies them later.
    if (!m_grid) return m_widthsRead.read(DataFolderPath(), QStringLiteral("Daikagrid"), kCostTableColumns);
    LoadGridColWidths(*m_grid, DataFolderPath(), QStringLiteral("Daikagrid"));
}

void CostTablePage::SaveWidths() {
    // This builds the grid if the page was never shown, so widths read earlier are applied to it
    // before they are written.
    SaveGridColWidths(*grid(), DataFolderPath(), QStringLiteral("Daikagrid"));
}
