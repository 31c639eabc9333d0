/*
 * Turns the cost table, a list of ";"-delimited lines, into grid rows, CSV text, a workbook sheet
 * and the input of the print program, and picks the lines that survive a renumbering. CostTableRow
 * splits one line into cells, and the CSV and the workbook both build on it; the print data reads
 * the fields itself because it goes one field further. For a renumbering, CostTableCodesInUse
 * collects the codes from the work files first, and RenumberedCostTable then filters the table by
 * that set. A line's number is its position in the list, so reordering the list renumbers it.
 */
#include "estimate/takeoff/CostTable.h"

#include "common/Umodule_system.h"
#include "common/XlsxWorkbook.h"
#include "common/module_string.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const char* const kHeadings[kCostTableColumns] = {
    "No", "名  称", "用　途", "種　別", "摘　要", "規　格", "単位", "採用単価", "単価", "補給数量(%)", "補給数量",
    "管継手(%)", "管継手", "接合材(%)", "接合材", "支持材", "支持材(%)", "材料費", "工数", "基礎工費", "金額",
    "はつり補修(%)", "はつり補修", "労務費", "その他(%)", "その他", "複合単価", "備考"};

// Starts at cell 1, so the "No" column is left out: a row of 28 cells gives 27 values. The last
// value is followed by a comma as well.
QString csvLine(const QStringList& cells) {
    QString line;
    for (qsizetype c = 1; c < cells.size(); ++c) line += CsvField(cells.at(c)) + QLatin1Char(',');
    return line;
}

// The path as it is on disk, whatever the case of its name.
QString onDisk(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    return platform::findCaseInsensitive(info.path(), info.fileName());
}

}  // namespace

QStringList CostTableHeadings() {
    QStringList out;
    for (const char* h : kHeadings) out << S(h);
    return out;
}

QStringList CostTableRow(const QStringList& table, int index) {
    // The number comes from the position, so index 0 shows "1". Field 1 of the line, where the
    // price code stands, is not shown, which is why the loop starts at field 2.
    QStringList cells{QString::number(index + 1)};
    const QString& line = table.at(index);
    for (int f = 2; f <= kCostTableColumns; ++f) cells << GetDelimitedField(line, f);
    return cells;
}

QStringList CostTableCsvLines(const QStringList& table) {
    QStringList lines{csvLine(CostTableHeadings())};
    for (int i = 0; i < table.size(); ++i) lines << csvLine(CostTableRow(table, i));
    return lines;
}

bool WriteCostTableCsv(const QString& path, const QStringList& table, QString* error) {
    return platform::writeLines(path, CostTableCsvLines(table), error);
}

void FillCostTableWorkbook(XlsxWorkbook& book, const QStringList& table) {
    // A workbook that already has a sheet gets the table in its first one; a sheet is added just
    // when there is none. Cells already filled there are not cleared by this function.
    const int sheet = book.sheetCount() > 0 ? 0 : book.addSheet();
    book.setText(sheet, 1, 1, S("代価表"));
    const QStringList headings = CostTableHeadings();
    // Cell index and sheet column are the same number here: skipping cell 0 ("No") puts the name
    // heading, cell 1, in column A and the remarks, cell 27, in the last column.
    for (int c = 1; c < kCostTableColumns; ++c) book.setText(sheet, 3, c, headings.at(c));
    for (int i = 0; i < table.size(); ++i) {
        const QStringList cells = CostTableRow(table, i);
        for (int c = 1; c < kCostTableColumns; ++c)
            if (!cells.at(c).isEmpty()) book.setText(sheet, i + 4, c, cells.at(c));
    }
    // Fitted last, because the widths depend on the texts written above.
    for (int c = 1; c < kCostTableColumns; ++c) book.autoFitColumn(sheet, c);
}

QSet<QString> CostTableCodesInUse(int lastSheet) {
    QSet<QString> codes;
    // Sheets count from 1, so a lastSheet of 0 gives an empty set. A code found in several sheets
    // or in both kinds of file is held once.
    for (int e = 1; e <= lastSheet; ++e) {
        for (const TItemRecord& r : ReadRecordFile<TItemRecord>(onDisk(ItemWorkPath(e))))
            if (!r.PriceCode.isEmpty()) codes.insert(r.PriceCode);
        for (const TPickupRecord& r : ReadRecordFile<TPickupRecord>(onDisk(PickupWorkPath(e))))
            if (!r.PriceCode.isEmpty()) codes.insert(r.PriceCode);
    }
    return codes;
}

QStringList RenumberedCostTable(const QStringList& table, const QSet<QString>& codes) {
    // A QSet has no defined order, so the codes are sorted to make the search below run the same
    // way each time.
    QStringList sorted(codes.begin(), codes.end());
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    QStringList out;
    for (const QString& code : sorted) {
        // The ";" makes the code match up to the end of its field: a code ending in 0001 does not
        // match a field that goes on as 00012.
        const QString needle = code + QLatin1Char(';');
        for (const QString& line : table) {
            if (!line.contains(needle)) continue;
            // Two codes can lead to the same line, which is then kept once. The break ends the
            // search at the first line naming the code, so later lines with that code drop out.
            if (!out.contains(line)) out << line;
            break;
        }
    }
    // The final order is that of the line texts, not of the codes searched for. It decides the
    // numbers the lines get in the grid and in the print data.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return out;
}

QStringList CostTablePrintConfLines(const QString& dataFolder, const QString& programFolder, const QString& version) {
    return {QStringLiteral("[Version]=") + version, S("[Application_Title]=代価表印刷"),
            QStringLiteral("[STYLE_FILE]=") + platform::joinPath(dataFolder, S("style/wz_data/A4横_代価表.dkp")),
            QStringLiteral("[Icon_File]=") + platform::joinPath(programFolder, QStringLiteral("Application.ico")),
            QStringLiteral("[File_Mask]=dkp")};
}

QStringList CostTablePrintDataLines(const QStringList& table) {
    QStringList lines;
    for (int i = 0; i < table.size(); ++i) {
        QString line = QString::number(i + 1) + QLatin1Char(';');
        // Runs to field 29, one past the grid's last column. With the number in place of field 1,
        // each line has 29 values, each ended by ";".
        for (int f = 2; f <= 29; ++f) line += GetDelimitedField(table.at(i), f) + QLatin1Char(';');
        lines << line;
    }
    return lines;
}

bool WriteCostTablePrintFiles(const QString& dataFolder, const QString& programFolder, const QString& version,
                              const QStringList& table, QString* error) {
    const QString folder = platform::joinPath(dataFolder, QStringLiteral("printdata"));
    QDir().mkpath(folder);
    // The data file is written after Print.conf succeeds; if Print.conf fails, print_Data.dat is
    // not touched and `error` tells of the first failure.
    return platform::writeLines(platform::joinPath(folder, QStringLiteral("Print.conf")),
                                CostTablePrintConfLines(dataFolder, programFolder, version), error) &&
           platform::writeLines(platform::joinPath(folder, QStringLiteral("print_Data.dat")),
                                CostTablePrintDataLines(table), error);
}
