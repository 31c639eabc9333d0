/*
 * Saves and loads grid column widths as lines of a conf file. Saving numbers the widths by their
 * list position; loading maps each key back to a column through columnOfKey, which accepts the
 * spelling GridColWidthKey produces, so the two must change together.
 */
#include "common/GridColWidths.h"

#include "common/ConfFile.h"
#include "common/module_file.h"

#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QFileInfo>

namespace {

const QString kPrefix = QStringLiteral("[StringGrid_Colwidths[");
const QString kSuffix = QStringLiteral("]]");
constexpr int kWidthWhenUnreadable = 50;

// The column of a key "[StringGrid_Colwidths[i]]", or -1. Keys are compared exactly, so only the number as the
// writer spells it counts: "[StringGrid_Colwidths[04]]" is not column 4's key.
int columnOfKey(const QString& key) {
    if (!key.startsWith(kPrefix) || !key.endsWith(kSuffix)) return -1;
    // The prefix ends in "[" and the suffix starts with "]", so they cannot overlap and the length
    // is at least 0.
    const QString digits = key.mid(kPrefix.size(), key.size() - kPrefix.size() - kSuffix.size());
    if (digits.isEmpty() || (digits.size() > 1 && digits.at(0) == QLatin1Char('0'))) return -1;
    // toInt would also take a sign, so "+4" has to be refused here.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    }
    bool ok = false;
    const int column = digits.toInt(&ok);
    // A number too large for an int fails in toInt and gives -1 too.
    return ok ? column : -1;
}

}  // namespace

QString GridColWidthKey(int column) { return kPrefix + QString::number(column) + kSuffix; }

bool SaveGridColWidthFile(const QString& folder, const QString& name, const QList<int>& widths,
                          QString* errorString) {
    const QString conf = platform::joinPath(folder, QStringLiteral("conf"));
    if (!QFileInfo(conf).isDir()) {
        if (errorString) *errorString = conf;
        return false;
    }
    QStringList lines;
    for (int i = 0; i < widths.size(); ++i) lines << ConfLineText(GridColWidthKey(i), QString::number(widths.at(i)));
    return WriteConfFile(ConfIniPath(folder, name), lines, errorString);
}

bool LoadGridColWidthFile(const QString& folder, const QString& name, QList<int>& widths) {
    bool exists = false;
    const QStringList lines = platform::readLines(ConfIniPath(folder, name), &exists);
    if (!exists) return false;
    for (const QString& line : lines) {
        const ConfLine c = SplitConfLine(line);
        const int column = columnOfKey(c.key);
        // A column without a line keeps the width it came with, and a line for a column beyond the
        // grid's is skipped.
        if (column >= 0 && column < widths.size()) widths[column] = ConfInt(c.value, kWidthWhenUnreadable);
    }
    return true;
}
