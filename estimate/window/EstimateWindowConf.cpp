/*
 * Fills one settings object from the lines of a conf file and the notes of a database row, then
 * copies part of it into the data set. ReadEstimateConfFiles keeps the order: reset, file lines,
 * row. A value that neither the reset nor a line touches keeps what the object held before.
 */
#include "estimate/window/EstimateWindowConf.h"

#include "common/ConfFile.h"
#include "common/SqliteAccess.h"
#include "estimate/data/EstimateDataSet.h"
#include "platform/LineFile.h"

#include <QFileInfo>

void ResetEstimateConfDefaults(EstimateWindowSettings& s) {
    s.calc.Sheet = SheetCalcSettings{};
    s.calc.SheetTitle = true;
    // Holds only until ApplyEstimateConfLines runs, which sets the switch even when no line names
    // a layout.
    s.nameColumnSwitch = false;
    s.statusBar.reset();   // shown or hidden only by a line of this reading
}

void ApplyEstimateConfLines(EstimateWindowSettings& s, const QStringList& lines) {
    ApplyEstimateCalcConfLines(s.calc, lines);
    std::optional<bool> nineColumns;
    for (const QString& line : lines) {
        if (line == QLatin1String("[EDIT_OPT2]=1")) nineColumns = true;
        else if (line == QLatin1String("[EDIT_OPT2]=0")) nineColumns = false;
        else if (line == QLatin1String("[status_bar]=TRUE")) s.statusBar = true;
        else if (line == QLatin1String("[status_bar]=FALSE")) s.statusBar = false;
        const ConfLine kv = SplitConfLine(line);
        if (kv.key == QLatin1String("[GENGAKU]")) s.reductionMark = kv.value;
        // Keys count from 1, the array from 0: "[GROUP_NAME3]" fills groupNames[2]. A group
        // without a line keeps its earlier name.
        for (int g = 0; g < 6; ++g)
            if (kv.key == QStringLiteral("[GROUP_NAME%1]").arg(g + 1)) s.groupNames[static_cast<size_t>(g)] = kv.value;
    }
    // Decided after the loop so that count and switch agree: a last "[EDIT_OPT2]=1" gives 9
    // columns and the switch off, "=0" or no such line gives 10 and on.
    const bool nine = nineColumns.value_or(false);
    s.columnCount = nine ? 9 : 10;
    s.nameColumnSwitch = !nine;
}

void ApplyEstconfLines(EstimateWindowSettings& s, const QStringList& lines) {
    for (const QString& line : lines) {
        if (line == QLatin1String("[EDIT_OPT1]=TRUE")) s.autoNumbering = true;
        else if (line == QLatin1String("[EDIT_OPT1]=FALSE")) s.autoNumbering = false;
        else if (line == QLatin1String("[NUMBER_OPT4]=TRUE")) s.numberPerCustomer = true;
        else if (line == QLatin1String("[NUMBER_OPT4]=FALSE")) s.numberPerCustomer = false;
        else if (line == QLatin1String("[NUMBER_OPT5]=TRUE")) s.numberOpt5 = true;
        else if (line == QLatin1String("[NUMBER_OPT5]=FALSE")) s.numberOpt5 = false;
        const ConfLine kv = SplitConfLine(line);
        for (int g = 0; g < 6; ++g)
            if (kv.key == QStringLiteral("[WZGROUP%1]").arg(g + 1)) s.wzGroups[static_cast<size_t>(g)] = kv.value;
    }
}

void ReadEstimateConfFiles(EstimateWindowSettings& s, const QString& confPath, const QString& estimateDbPath) {
    ResetEstimateConfDefaults(s);
    // A missing file reads as no lines: the defaults (and the ten-column layout) stand.
    ApplyEstimateConfLines(s, QFileInfo::exists(confPath) ? platform::readLines(confPath) : QStringList());
    // Cleared before the early returns, so a row found by an earlier reading does not count for
    // this one.
    s.estconfRowFound = false;
    // Opening a missing database would create an empty file in its place; only an existing one is asked.
    if (estimateDbPath.isEmpty() || !QFileInfo::exists(estimateDbPath)) return;
    const SqliteResult result = SqlQuery(estimateDbPath, QStringLiteral("SELECT notes FROM estconf WHERE conf = ?"),
                                         {QStringLiteral("ESTIMATE")});
    if (!result.isOk() || result.isEmpty()) return;
    s.estconfRowFound = true;
    QString notes = result.text(0, 0);
    // Pairs go first, or each "\r\n" would become two breaks. A "\r" left at a line's end would
    // defeat the exact comparisons in ApplyEstconfLines.
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    ApplyEstconfLines(s, notes.split(QLatin1Char('\n')));
}

void ApplyEstimateWindowSettings(EstimateDataSet& ds, const EstimateWindowSettings& s) {
    ApplyEstimateCalcSettings(ds, s.calc);
    ds.NameColumnSwitch = s.nameColumnSwitch;
    // The head holds the same choice as a number, 1 for ten columns and 0 for nine.
    ds.Head.Opt1Int = s.nameColumnSwitch ? 1 : 0;
}
