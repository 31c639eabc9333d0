/*
 * Turns the viewer's ";"-separated start argument into folders and labels, reads and writes its
 * small settings file, and lists and deletes the ".dat" files in the data folder's "printdata".
 * listPrintData returns bare file names, the form deletePrintData accepts.
 */
#include "viewer/ViewerSettings.h"

#include "common/master_conf.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "viewer/StyleLookups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace viewer {

ViewerArguments ViewerArguments::parse(const QString& argument, const QString& programFolder) {
    ViewerArguments a;
    a.reductionMark = fieldOf(argument, 1);
    const QString data = platform::normalizeSeparators(fieldOf(argument, 2));
    const QString shared = platform::normalizeSeparators(fieldOf(argument, 3));
    // Settled before the shared folder, which falls back on it when neither the argument nor
    // ReadNetworkDir names one.
    a.dataFolder = data.isEmpty() ? platform::dataFolder() : data;
    if (!shared.isEmpty()) a.sharedFolder = shared;
    else {
        a.sharedFolder = platform::normalizeSeparators(ReadNetworkDir(programFolder));
        if (a.sharedFolder.isEmpty()) a.sharedFolder = a.dataFolder;
    }
    a.stylePath = platform::normalizeSeparators(fieldOf(argument, 4));
    a.versionText = fieldOf(argument, 5);
    a.eraName = fieldOf(argument, 6);
    if (a.eraName.isEmpty()) a.eraName = QString::fromUtf8("平成");
    return a;
}

ViewerConf readViewerConf(const QString& path) {
    ViewerConf c;
    for (const QString& line : platform::readLines(path)) {
        if (line == QLatin1String("[Status_bar]=True")) c.statusBar = true;
        else if (line == QLatin1String("[Status_bar]=False")) c.statusBar = false;
        // Splitting at the first "=" keeps later ones in the value: "[LastFile]=/a=b.dat" gives
        // "/a=b.dat". If the key is repeated, the last line wins.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq) == QLatin1String("[LastFile]")) c.lastFile = line.mid(eq + 1);
    }
    return c;
}

bool writeViewerConf(const QString& path, bool statusBar, const QString& lastFile) {
    // The keys and the True/False spelling must match what readViewerConf compares, letter for
    // letter.
    return platform::writeLines(path, {QStringLiteral("[Version]=2.01"),
                                       statusBar ? QStringLiteral("[Status_bar]=True") : QStringLiteral("[Status_bar]=False"),
                                       QStringLiteral("[LastFile]=") + lastFile});
}

QStringList listPrintData(const QString& dataFolder) {
    QDir dir(dataFolder + QStringLiteral("/printdata"));
    QStringList names;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (info.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) == 0) names.append(info.fileName());
    }
    return names;
}

int deletePrintData(const QString& dataFolder, const QStringList& names) {
    // The canonical path has links resolved and is empty when the folder does not exist, so
    // nothing is deleted then.
    const QString folder = QFileInfo(dataFolder + QStringLiteral("/printdata")).canonicalFilePath();
    if (folder.isEmpty()) return 0;
    int deleted = 0;
    for (const QString& name : names) {
        // Only a bare file name may pass, since a separator or ".." could lead out of the folder.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name == QLatin1String(".") || name == QLatin1String("..")) {
            continue;
        }
        const QFileInfo info(folder + QLatin1Char('/') + name);
        // isFile follows links, so a link to a regular file has to be turned away by isSymLink.
        if (info.isSymLink() || !info.isFile()) continue;
        if (info.suffix().compare(QLatin1String("dat"), Qt::CaseInsensitive) != 0) continue;
        if (QFileInfo(info.absolutePath()).canonicalFilePath() != folder) continue;
        // Only successful removals count, so a result below names.size() means some names were
        // skipped or could not be removed.
        if (QFile::remove(info.absoluteFilePath())) ++deleted;
    }
    return deleted;
}

}  // namespace viewer
