/*
 * Keeps the price lines in sorted order on insertion, finds them by price code, and turns a
 * position into its printed page and number.
 */
#include "estimate/data/CostTableList.h"

#include <algorithm>

int CostTableLineIndex(const QStringList& table, const QString& priceCode) {
    // An empty code would leave ";" as the needle, matching the first line that holds one.
    if (priceCode.isEmpty()) return -1;
    const QString needle = priceCode + QLatin1Char(';');
    for (int k = 0; k < table.size(); ++k)
        if (table.at(k).contains(needle)) return k;
    return -1;
}

QString CostTableReference(int index) {
    // Index 14 gives P-1 No.15, the page's last line; rule out -1 first, as it would give No.0.
    return QString::fromUtf8("代価表 P-%1 No.%2").arg(index / kCostTableLinesPerPage + 1).arg(index + 1);
}

bool AddCostTableLine(QStringList& table, const QString& line) {
    // Ordinal comparison of the UTF-16 texts, as the list has always been kept sorted.
    const auto at = std::lower_bound(table.begin(), table.end(), line,
                                     [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    // In a sorted table an equal line can only stand here.
    if (at != table.end() && *at == line) return false;
    // Later lines move down one, so their reference numbers change.
    table.insert(at, line);
    return true;
}

QString CostTableLineCode(const QString& line) { return line.section(QLatin1Char(';'), 0, 0); }

bool CostTableCodeClashes(const QStringList& table, const QString& line) {
    const QString code = CostTableLineCode(line);
    if (code.isEmpty()) return false;
    const QString lead = code + QLatin1Char(';');
    // Both are needed after a full scan, since the identical line may follow a differing one.
    bool held = false, other = false;
    for (const QString& t : table) {
        if (!t.startsWith(lead)) continue;
        if (t == line) held = true;
        else other = true;
    }
    // The very line already held is no second line: nothing is added.
    return other && !held;
}
