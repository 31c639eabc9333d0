#include "estimate/window/StartupFiles.h"

#include "common/DuctDatabase.h"

#include "common/module_file.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/EstimateFileCommands.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/WorkState.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <limits>

Editions DetectEditions(const QString& programFolder) {
    Editions e;
    // Program files are installed without the Windows extension; an installation copied over with it counts too.
    auto present = [&](const char* name) {
        const QString base = platform::joinPath(programFolder, QString::fromLatin1(name));
        return QFileInfo::exists(base) || QFileInfo::exists(base + QStringLiteral(".exe"));
    };
    e.piping = present("pollex");
    e.duct = present("quaddle");
    return e;
}

QString BaseApplicationTitle() { return QString::fromUtf8("積算・見積ソフト「トヴァネル」"); }

QString EditionTitle(const Editions& e) {
    if (e.duct) return QString::fromUtf8("トヴァネル・ダクト工事版");
    if (e.piping) return QString::fromUtf8("トヴァネル・配管工事版");
    return BaseApplicationTitle();
}

QStringList SettleDataFolders(const QString& dataFolder, const Editions& editions) {
    QStringList missing;
    if (!ForceFolder(dataFolder)) missing.append(dataFolder);
    for (const char* sub : {"temp", "backup", "printdata", "conf", "estimate_data"}) {
        const QString folder = platform::joinPath(dataFolder, QString::fromLatin1(sub));
        if (!ForceFolder(folder)) missing.append(folder);
    }
    for (const char* sub : {"style", "part", "data", "part/見積定型", "part/特記事項"})
        SeedDataFolder(dataFolder, QString::fromUtf8(sub));
    if (editions.piping) {
        SeedDataFolder(dataFolder, QStringLiteral("wz_data"));
        SeedDataFolder(dataFolder, QStringLiteral("wz_style"));
        EnsureWzDataFiles(dataFolder);
    }
    if (editions.duct) {
        SeedDataFolder(dataFolder, QStringLiteral("kq_data"));
        SeedDataFolder(dataFolder, QStringLiteral("kq_style"));
    }
    return missing;
}

namespace {

// Whether process `pid` runs (of any user: a process the signal may not reach runs all the same).
bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return true;   // not a process id: left alone
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

QStringList RemoveLeftTemporaryFiles(const QString& dataFolder) {
    const qint64 ownPid = qint64(::getpid());
    QStringList removed;
    for (const char* folder : {"temp", "backup", "printdata", "conf", "wz_data", "kq_data"}) {
        QDirIterator it(platform::joinPath(dataFolder, QString::fromLatin1(folder)),
                        QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const platform::TemporaryNameOwner owner = platform::temporaryNameOwner(it.fileName());
            if (!owner.suite || owner.thisRun) continue;
            bool left = false;
            if (owner.pid == ownPid) {
                // An earlier run that had this program's process id (inside a container, every start may get the
                // same one): it no longer runs. Only what was written before this run began, should another
                // namespace share the folder.
                const platform::FileIdentity id = platform::fileIdentity(path);
                left = id.inode != 0 && id.modifiedNs < platform::processStartNs();
            } else {
                left = !processRuns(owner.pid);
            }
            if (left && QFile::remove(path)) removed << path;
        }
    }
    return removed;
}

void SettlePreviousRun(const QString& dataFolder) {
    RemoveLeftTemporaryFiles(dataFolder);
    WorkState::BringBackupUpToDate();
}

QString FoldersNotCreatedText(const QStringList& folders) {
    return QString::fromUtf8("フォルダーを作成できませんでした。") + QStringLiteral("\r\n") +
           folders.join(QStringLiteral("\r\n"));
}

DatabasePaths BuildDatabasePaths(const QString& folder) {
    DatabasePaths p;
    p.estimate = platform::joinPath(folder, EstimateDatabaseFileName());
    p.wz = platform::joinPath(folder, WzDatabaseFileName());
    p.kq = platform::joinPath(folder, QStringLiteral("estimateTv7KQ.db3"));
    p.vhs = platform::joinPath(folder, QStringLiteral("estimateTv7VHS.db3"));
    p.address = platform::joinPath(folder, AddressDatabaseFileName());
    return p;
}

namespace {

void copyWhenMissing(const QString& target, const QString& programFolder) {
    if (QFileInfo::exists(target)) return;
    const QString source =
        platform::joinPath(platform::joinPath(programFolder, QStringLiteral("database")), QFileInfo(target).fileName());
    // A missing template or a failed copy is not reported: the estimate and address databases are then created
    // empty with their tables, and a missing price database is named by the program that opens it.
    CopyFileIfExists(source, target);
}

}  // namespace

void SettleMainDatabases(const DatabasePaths& paths, const QString& programFolder) {
    copyWhenMissing(paths.estimate, programFolder);
    copyWhenMissing(paths.address, programFolder);
    if (!QFileInfo::exists(paths.estimate)) CreateEstimateTables(paths.estimate);
    if (!QFileInfo::exists(paths.address)) CreateAddressTables(paths.address);
}

void SettleEditionDatabases(const DatabasePaths& paths, const QString& programFolder, const Editions& editions) {
    if (editions.piping) copyWhenMissing(paths.wz, programFolder);
    if (editions.duct) {
        copyWhenMissing(paths.kq, programFolder);
        copyWhenMissing(paths.vhs, programFolder);
        // The entry dialogs and the registration tools always open the duct and outlet prices in the fixed
        // database folder, even when the estimates live in a network folder: seed that one too.
        CopyDuctDatabaseTemplates(programFolder);
    }
}

QString InstallFolderText(const QString& programFolder) {
    // Every component in its long form, spelled as on disk; links stay as the user knows them.
    return QString::fromUtf8("現在のインストールフォルダー\r\n") + ExpandLongPath(programFolder);
}

QString ScreenResolutionText(int width, int height) {
    return QString::fromUtf8("現在の画面解像度は\r\n") + QString::number(width) + QString::fromUtf8("×") +
           QString::number(height);
}

QString MemoryReportText(qint64 freeBytes, qint64 totalBytes) {
    return QString::fromUtf8("現在のメモリーは\r\n") + QStringLiteral("Free %1 / Total %2 Bytes")
                                                             .arg(freeBytes)
                                                             .arg(totalBytes);
}

void PhysicalMemory(qint64& freeBytes, qint64& totalBytes) {
    freeBytes = 0;
    totalBytes = 0;
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        const qint64 kib = parts[1].toLongLong();
        if (parts[0] == "MemTotal:") totalBytes = kib * 1024;
        else if (parts[0] == "MemAvailable:") freeBytes = kib * 1024;
    }
}
