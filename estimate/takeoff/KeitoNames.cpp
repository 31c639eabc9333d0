/*
 * Reads and writes the list of ten system names, and writes the six rounding settings, as text
 * files of one key and value per line. Keys count from 1 while the arrays count from 0. Reading
 * lays the file's names over the list the caller passes in, so that list supplies the defaults and
 * should be filled beforehand. Both writers create the folder first and then write the whole set
 * of lines.
 */
#include "estimate/takeoff/KeitoNames.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString keyOf(int i) { return QStringLiteral("[KEITO_NAME") + QString::number(i) + QLatin1Char(']'); }

}  // namespace

QString KeitoNamePath(bool pipingEdition) {
    return platform::joinPath(DataFolderPath(), pipingEdition ? QStringLiteral("wz_data/keito_name.conf")
                                                              : QStringLiteral("kq_data/keito_name.conf"));
}

// An empty name passes. Besides ";" it refuses the control characters below 0x20 and 0x7f.
bool IsValidSystemName(const QString& name) {
    for (const QChar c : name)
        if (c == QLatin1Char(';') || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
    return true;
}

void ReadKeitoNames(const QString& path, SystemNameList& names) {
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    if (!exists) return;
    for (const QString& line : lines) {
        const ConfLine conf = SplitConfLine(line);
        // The lines are the outer loop, which is what lets a later line win. "[KEITO_NAME10]"
        // lands in names[9]; a key outside 1 to 10 matches nothing and is passed over.
        for (int i = 1; i <= 10; ++i) {
            if (conf.key != keyOf(i)) continue;
            // The check sees the whole value before it is cut, so a ";" beyond the 20th byte still
            // rejects the name.
            if (IsValidSystemName(conf.value)) names[size_t(i - 1)] = CutToCapacity(conf.value, kSystemNameCapacity);
        }
    }
}

bool WriteKeitoNames(const QString& path, const SystemNameList& names, QString* error) {
    QStringList lines;
    for (int i = 1; i <= 10; ++i) lines << ConfLineText(keyOf(i), names[size_t(i - 1)]);
    QDir().mkpath(QFileInfo(path).path());
    return platform::writeLines(path, lines, error);
}

QString DigitTempPath() { return platform::joinPath(DataFolderPath(), QStringLiteral("conf/digit.temp")); }

QStringList DigitTempLines(const SheetCalcSettings& s) {
    // The position in this array is the key number less one: TotalCut at index 5 becomes
    // "[CUTLEVEL6]". Reordering the array would hand the reader the wrong settings.
    const Money values[] = {s.AmountCut, s.ExpenseCut, s.QuantityPrecision, s.TotalDigitMode, s.LabourCut, s.TotalCut};
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << ConfLineText(QStringLiteral("[CUTLEVEL") + QString::number(i + 1) + QLatin1Char(']'),
                              values[i].toPlainString());
    return lines;
}

bool WriteDigitTemp(const SheetCalcSettings& settings, QString* error) {
    QDir().mkpath(QFileInfo(DigitTempPath()).path());
    return platform::writeLines(DigitTempPath(), DigitTempLines(settings), error);
}
