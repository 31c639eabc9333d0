#include "estimate/editing/BreakdownUndoFiles.h"

#include "estimate/data/WorkFiles.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The list of kept files: a line "loaded=<n>", then one line per file, "<name>=1" when the sheet had the file
// (its copy is KEPT_<name>.UND) or "<name>=0" when it had none.
QString keptListPath() { return platform::joinPath(WorkTempFolder(), QStringLiteral("KEPT_SHEET.UND")); }
QString keptCopyPath(const QString& name) {
    return platform::joinPath(WorkTempFolder(), QStringLiteral("KEPT_") + name + QStringLiteral(".UND"));
}

QString onDisk(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    return platform::findCaseInsensitive(info.path(), info.fileName());
}

// Only the work files of sheets are ever put back: the list is a file under temp/, not a list of paths to trust.
bool isSheetFileName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^(WITEM[1-9][0-9]*\\.(WRK|PUP)|DATASORT[1-9][0-9]*\\.WRK)$"));
    return pattern.match(name).hasMatch();
}

qint32 sheetOfName(const QString& name) {
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    return digits.match(name).captured(0).toInt();
}

}  // namespace

QList<QString> SheetWorkFileNames(qint32 sheet) {
    return {QFileInfo(ItemWorkPath(sheet)).fileName(), QFileInfo(PickupWorkPath(sheet)).fileName(),
            QFileInfo(DataSortWorkPath(sheet)).fileName()};
}

void DropKeptSheetFiles() {
    QDir dir(WorkTempFolder());
    if (!dir.exists()) return;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(QLatin1String("KEPT_"), Qt::CaseInsensitive) &&
            QFileInfo(name).suffix().compare(QLatin1String("UND"), Qt::CaseInsensitive) == 0)
            dir.remove(name);
    }
}

bool KeepSheetFilesForUndo(const QList<qint32>& sheets, qint32 loadedSheet) {
    QDir().mkpath(WorkTempFolder());
    bool listed = false;
    QStringList list = platform::readLines(keptListPath(), &listed);
    if (!listed || list.isEmpty()) list = {QStringLiteral("loaded=") + QString::number(loadedSheet)};
    QStringList keptNames;
    for (const QString& line : list) keptNames << line.section(QLatin1Char('='), 0, 0);

    QStringList added;   // lines of this call
    QStringList copies;  // copies made by this call, removed again when the call fails
    auto fail = [&] {
        for (const QString& c : copies) QFile::remove(c);
        return false;
    };
    for (qint32 sheet : sheets) {
        if (sheet < 1) continue;
        for (const QString& name : SheetWorkFileNames(sheet)) {
            if (keptNames.contains(name) || added.contains(name + QStringLiteral("=1")) ||
                added.contains(name + QStringLiteral("=0")))
                continue;
            const QString path = onDisk(platform::joinPath(WorkTempFolder(), name));
            const bool present = QFileInfo::exists(path);
            if (present) {
                if (!CopyFileIfExists(path, keptCopyPath(name))) return fail();
                copies << keptCopyPath(name);
            }
            added << name + (present ? QStringLiteral("=1") : QStringLiteral("=0"));
        }
    }
    if (added.isEmpty()) return platform::writeLines(keptListPath(), list);
    if (!platform::writeLines(keptListPath(), list + added)) return fail();
    return true;
}

RestoredSheetFiles RestoreKeptSheetFiles() {
    RestoredSheetFiles out;
    const QStringList list = platform::readLines(keptListPath());
    for (const QString& line : list) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        const QString value = line.section(QLatin1Char('='), 1);
        if (name == QLatin1String("loaded")) {
            out.loadedSheet = std::max(0, value.toInt());
            continue;
        }
        if (!isSheetFileName(name)) continue;
        const QString path = platform::joinPath(WorkTempFolder(), name);
        // Any other spelling of the name on disk goes first, so the file put back is the only one.
        const QString existing = onDisk(path);
        if (value == QLatin1String("1")) {
            if (existing != path && QFileInfo::exists(existing)) QFile::remove(existing);
            CopyFileIfExists(keptCopyPath(name), path);
        } else if (QFileInfo::exists(existing)) {
            // The command made this file; before it the sheet had none.
            QFile::remove(existing);
        }
        const qint32 sheet = sheetOfName(name);
        if (!out.sheets.contains(sheet)) out.sheets << sheet;
    }
    return out;
}
