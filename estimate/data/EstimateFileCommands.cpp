/*
 * Writes the open estimate to the path named in a command line, and gives paths the spelling they
 * have on disk; the routines do not depend on each other.
 */
#include "estimate/data/EstimateFileCommands.h"

#include "common/Umodule_system.h"
#include "estimate/data/Est2Writer.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>

bool SaveCompReceived(EstimateDataSet& dataSet, const QString& line) {
    const QString path = platform::normalizeSeparators(GetDelimitedField(line, 2));
    if (path.isEmpty()) return false;
    QString error;
    if (ExportEst2(dataSet, path, 0, false, Est2Target::EstimateFile, &error)) return true;
    platform::prompt().errorBox(QStringLiteral("%1\r\n%2").arg(path, error));
    return false;
}

QString ExpandLongPath(const QString& path) {
    const QString absolute = QDir::cleanPath(QFileInfo(platform::normalizeSeparators(path)).absoluteFilePath());
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The result grows from the root by one component at a time, so a name is looked up in the
    // folder as already respelled, not as the caller wrote it.
    QString result = QStringLiteral("/");
    for (const QString& part : parts) {
        // The name on disk when there is one, else the component as written.
        const QString found = QFileInfo(platform::findCaseInsensitive(result, part)).fileName();
        result = platform::joinPath(result, found.isEmpty() ? part : found);
    }
    return result;
}

void NoOperation() {}
