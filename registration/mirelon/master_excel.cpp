/*
 * Turns the duct price table into a list of text commands, and plays such a list into a one-sheet
 * xlsx workbook. The two halves share only the line format, a command word and its fields, each
 * closed by ";", so a list can come from the database or from a file and takes the same path
 * through ExcelOutFromCommands. The first bad line ends the run, and saving is the last step, so a
 * failed list writes no workbook.
 */
#include "registration/mirelon/master_excel.h"

#include "registration/mirelon/MirelonLogic.h"

#include "common/DuctDatabase.h"
#include "common/SqliteAccess.h"
#include "common/XlsxWorkbook.h"

#include "platform/LineFile.h"

namespace mirelon {

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The text goes last and unescaped, since the reader takes everything behind the column field as
// one piece. It is joined on after the arg calls, so a "%1" inside a name stays as it is.
QString data(int row, int column, const QString& text) {
    return QStringLiteral("DATA;%1;%2;").arg(row).arg(column) + text + QLatin1Char(';');
}
QString rangeCommand(const QString& command, const QString& first, const QString& last) {
    return command + QLatin1Char(';') + first + QLatin1Char(';') + last + QLatin1Char(';');
}
QString cellName(const QString& column, int row) { return column + QString::number(row); }

}  // namespace

// An empty list means the database could not be queried; a readable one gives at least the
// headings, even with no rows.
QStringList BuildExcelCommands(const QString& databasePath) {
    // The order here is the column order on the sheet, A to K.
    static const char* const fields[] = {"namae",    "size",       "Ttotal",   "Tseisaku", "Tsyoumou", "Ttoritsuke",
                                         "Gtotal",   "Gseisaku",   "Gsyoumou", "Gtoritsuke", "GAVR"};
    static const char* const headers[] = {"計", "制作費", "消耗材", "取り付け費", "計", "制作費", "消耗材", "取り付け費"};
    QStringList out;
    // One check up front, so a missing database gives one report and not one per category.
    if (!DuctQuery(databasePath, QStringLiteral("SELECT count(*) FROM dact")).isOk()) return out;
    // `r` is the first row of the current category's block: title at r, category name at r + 1,
    // two heading rows, data from r + 4. With three data rows the first block fills rows 1 to 7
    // and the next starts at 8.
    int r = 1;
    for (int c = kFirstCategory; c <= kLastCategory; ++c) {
        // Typed rows, not ";"-joined row texts: a name holding ";" must reach its cell whole.
        const SqliteResult rows =
            DuctQuery(databasePath, QStringLiteral("SELECT * FROM dact WHERE category = ? ORDER BY grp, id"), {c});
        out << data(r, 5, S("ダクト工事積算標準資料"));
        out << data(r + 1, 1, DuctWorkCategoryName(c));
        const int h1 = r + 2, h2 = r + 3;
        out << data(h1, 1, S("内　容")) << rangeCommand(QStringLiteral("MergeCells"), cellName(QStringLiteral("A"), h1), cellName(QStringLiteral("A"), h2));
        out << data(h1, 2, S("板厚/サイズ")) << rangeCommand(QStringLiteral("MergeCells"), cellName(QStringLiteral("B"), h1), cellName(QStringLiteral("B"), h2));
        out << data(h1, 11, S("提出率")) << rangeCommand(QStringLiteral("MergeCells"), cellName(QStringLiteral("K"), h1), cellName(QStringLiteral("K"), h2));
        // The group headings span four columns each, C to F and G to J, over the eight single
        // headings written to h2 below.
        out << data(h1, 3, S("標準単価")) << rangeCommand(QStringLiteral("MergeCells"), cellName(QStringLiteral("C"), h1), cellName(QStringLiteral("F"), h1));
        out << data(h1, 7, S("積算単計")) << rangeCommand(QStringLiteral("MergeCells"), cellName(QStringLiteral("G"), h1), cellName(QStringLiteral("J"), h1));
        out << rangeCommand(QStringLiteral("xlEdgeTop"), cellName(QStringLiteral("A"), h1), cellName(QStringLiteral("K"), h1));
        for (int i = 0; i < 8; ++i) out << data(h2, 3 + i, S(headers[i]));
        out << rangeCommand(QStringLiteral("xlEdgeBottom"), cellName(QStringLiteral("A"), h2), cellName(QStringLiteral("K"), h2));
        int row = r + 4;
        for (int i = 0; i < rows.rowCount(); ++i) {
            for (int f = 0; f < 11; ++f) out << data(row, f + 1, rows.text(i, QString::fromLatin1(fields[f])));
            ++row;
        }
        r = row;
    }
    out << QStringLiteral("AutoFit;1;");
    return out;
}

bool ExcelOutFromCommands(const QStringList& commands, const QString& workbookPath, QString* error,
                          const ExcelProgress& progress) {
    XlsxWorkbook book;
    const int sheet = book.addSheet();
    // Lines are counted from 0 in the loop but reported from 1. `error` may be null.
    auto fail = [&](int line, const QString& why) {
        if (error) *error = S("%1 行目: %2").arg(line + 1).arg(why);
        return false;
    };
    for (int i = 0; i < commands.size(); ++i) {
        const QString& line = commands[i];
        const QStringList f = line.split(QLatin1Char(';'));
        const QString command = f.value(0);
        QString shown;
        if (command == u"DATA") {
            // The text runs from after the column field to the line's last ";".
            const qsizetype start = line.indexOf(QLatin1Char(';'), line.indexOf(QLatin1Char(';'), 5) + 1) + 1;
            // For "DATA;3;1;a;b;" start is 9, the rest is "a;b;", and dropping one closing ";"
            // leaves "a;b". Splitting on ";" would have cut the name at "a".
            QString text = start > 0 ? line.mid(start) : QString();
            if (text.endsWith(QLatin1Char(';'))) text.chop(1);
            bool rowOk = false, columnOk = false;
            const int row = f.value(1).toInt(&rowOk);
            const int column = f.value(2).toInt(&columnOk);
            // setValue runs only when both numbers were read, so the book's own error text is used
            // only when the book refused the cell.
            if (!rowOk || !columnOk || !book.setValue(sheet, row, column, text)) {
                return fail(i, rowOk && columnOk ? book.errorString() : S("セルの位置が読めません"));
            }
            shown = text;
        } else if (command == u"MergeCells" || command == u"xlEdgeBottom" || command == u"xlEdgeTop") {
            // The two corner fields are joined to the usual range form, "A3" and "A4" to "A3:A4".
            const auto range = XlsxRange::parse(f.value(1) + QLatin1Char(':') + f.value(2));
            if (!range) return fail(i, S("範囲が読めません: %1").arg(line));
            const bool ok = command == u"MergeCells" ? book.merge(sheet, *range)
                            : command == u"xlEdgeBottom"
                                ? book.setEdge(sheet, *range, XlsxEdge::Bottom, XlsxBorder::Thick)
                                : book.setEdge(sheet, *range, XlsxEdge::Top, XlsxBorder::Thick);
            if (!ok) return fail(i, book.errorString());
        } else if (command == u"AutoFit") {
            bool ok = false;
            const int column = f.value(1).toInt(&ok);
            if (!ok || !book.autoFitColumn(sheet, column)) return fail(i, S("列が読めません: %1").arg(line));
        }
        // A line with an unknown command word is passed over without an error but still counts
        // towards the progress.
        if (progress) progress(i, int(commands.size()), shown);
    }
    if (!book.save(workbookPath)) {
        if (error) *error = book.errorString();
        return false;
    }
    return true;
}

bool ExcelOutFromCommandFile(const QString& commandFile, const QString& workbookPath, QString* error,
                             const ExcelProgress& progress) {
    bool exists = false;
    // `exists` tells a missing file from an empty one, as both could give no lines; only the
    // missing one is an error here.
    const QStringList lines = platform::readLines(commandFile, &exists);
    if (!exists) {
        if (error) *error = S("ファイルを読み込めません: %1").arg(commandFile);
        return false;
    }
    return ExcelOutFromCommands(lines, workbookPath, error, progress);
}

}  // namespace mirelon
