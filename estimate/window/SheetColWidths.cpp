/*
 * Builds and reads the text lines that keep the grid's column widths and splitter positions, names
 * the file they belong to, and supplies proportional widths for when there is none. Writing and
 * applying share widthKey, so a width saved for column i is found again under the same key.
 * Reading and writing the file itself is left to the caller.
 */
#include "estimate/window/SheetColWidths.h"

#include "common/ConfFile.h"
#include "common/module_file.h"
#include "platform/Folders.h"

// The enum's number becomes part of the file name, so changing a value would point to another
// file.
QString WidthFilePath(const QString& dataFolder, WidthFile which) {
    return platform::findCaseInsensitive(platform::joinPath(dataFolder, QStringLiteral("conf")),
                                         QStringLiteral("EST_display_%1.ini").arg(static_cast<int>(which)));
}

namespace {
QString widthKey(int i) { return QStringLiteral("[StrColGrid1_Colwidths[%1]]").arg(i); }
}  // namespace

QStringList WidthFileLines(const QList<int>& widths, std::optional<int> splitter2, std::optional<int> splitter3) {
    QStringList lines{QStringLiteral("[Version]=2.00")};
    for (int i = 0; i < widths.size(); ++i) lines << ConfLineText(widthKey(i), QString::number(widths[i]));
    if (splitter2) lines << ConfLineText(QStringLiteral("[Splitter2]"), QString::number(*splitter2));
    if (splitter3) lines << ConfLineText(QStringLiteral("[Splitter3]"), QString::number(*splitter3));
    return lines;
}

// The widths list must already hold an entry per column: keys beyond its size or beyond lastColumn
// are ignored, and the list is not grown.
void ApplyWidthFileLines(ColumnWidthValues& v, const QStringList& lines, int lastColumn, bool withSplitters) {
    for (const QString& line : lines) {
        const ConfLine kv = SplitConfLine(line);
        if (withSplitters && kv.key == QLatin1String("[Splitter2]")) { v.splitter2 = ConfInt(kv.value, 50); continue; }
        if (withSplitters && kv.key == QLatin1String("[Splitter3]")) { v.splitter3 = ConfInt(kv.value, 50); continue; }
        for (int i = 0; i <= lastColumn && i < v.widths.size(); ++i) {
            if (kv.key == widthKey(i)) {
                v.widths[i] = ConfInt(kv.value, 50);
                break;
            }
        }
    }
}

// Integer division drops fractions: 3% of 1015 gives 30. The number column is fixed at 30 pixels,
// and the percentages add up to 95 in both layouts.
QList<int> DefaultSheetWidths(int w, bool ten) {
    auto t = [w](int percent) { return w * percent / 100; };  // exact: Trunc(W × percent%)
    if (ten) return {30, t(20), t(20), t(5), t(3), t(4), t(8), t(10), t(10), t(15)};
    return {30, t(40), t(5), t(3), t(4), t(8), t(10), t(10), t(15)};
}

QList<int> DefaultBreakdownWidths(int w) {
    auto t = [w](int percent) { return w * percent / 100; };  // exact: Trunc(W × percent%)
    return {30, t(3), t(30), t(10), t(10), t(10), t(10), t(27)};
}
