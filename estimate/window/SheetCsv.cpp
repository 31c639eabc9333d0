/*
 * Exports a detail sheet's items as comma-separated lines, from choosing the file to reporting the
 * outcome. The action asks for a path, WriteSheetCsv turns the items into lines and writes them,
 * and a message follows either way unless the user cancelled.
 */
#include "estimate/window/SheetCsv.h"

#include "common/Umodule_system.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QFileInfo>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

QStringList SheetCsvLines(const std::vector<TItemRecord>& items) {
    QStringList lines;
    for (const TItemRecord& r : items) {
        if (r.RowType == 0 || r.RowType == 99) continue;
        // Only the first semicolon separates name and specification: "a;b;c" gives "a" and "b;c".
        // Without one the specification is an empty field, so the column count stays at six.
        const qsizetype semi = r.Name.indexOf(QLatin1Char(';'));
        const QString name = semi < 0 ? r.Name : r.Name.left(semi);
        const QString spec = semi < 0 ? QString() : r.Name.mid(semi + 1);
        lines << QStringList{CsvField(name),
                             CsvField(spec),
                             CsvField(r.Unit),
                             r.PresentQuantity.toPlainString(),
                             r.PresentPrice.toPlainString(),
                             r.PresentAmount.toPlainString()}
                     .join(QLatin1Char(','));
    }
    return lines;
}

bool WriteSheetCsv(const QString& path, const std::vector<TItemRecord>& items, QString* error) {
    return platform::writeLines(path, SheetCsvLines(items), error);
}

bool ActionCsvOutExecute(const std::vector<TItemRecord>& items) {
    std::optional<QString> chosen =
        platform::prompt().saveFile(S("CSV出力"), platform::desktopFolder(), QString(), S("csvファイル (*.csv)"));
    // Cancelling returns without any message.
    if (!chosen || chosen->isEmpty()) return false;
    QString path = *chosen;
    // Only a name with no suffix gets one: "sheet" becomes "sheet.csv", while "sheet.txt" is kept.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    QString error;
    if (!WriteSheetCsv(path, items, &error)) {
        ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"),
                        S("CSVファイルへ出力できませんでした。") + QStringLiteral("\r\n") +
                            (error.isEmpty() ? path : error),
                        platform::TaskButton::Ok, TD_ERROR_ICON);
        return false;
    }
    ShowConfirm(nullptr, S("確認"), S("CSVファイルへ出力しました。"));
    return true;
}
