#pragma once
// The folders every program builds for itself: the common application-data folder, the data folder
// (sorvane/estimate_tv7), the default database folder (sorvane/database), the program folder and the desktop.
// `$ESTIMATE_APPDATA` replaces the common application-data folder, so separate installs and test runs never meet.

#include <QHash>
#include <QString>

namespace platform {

QString commonAppDataFolder();     // $ESTIMATE_APPDATA, else the generic data location (~/.local/share)
QString makerFolder();             // <common>/sorvane
QString dataFolder();              // <common>/sorvane/estimate_tv7
QString defaultDatabaseFolder();   // <common>/sorvane/database
QString programFolder();           // folder of the running executable
QString desktopFolder();

// Joins folder and name with "/" (a "\" in `name` counts as a separator too).
QString joinPath(const QString& folder, const QString& name);
// Turns a Windows-style path into ours: every "\" becomes "/".
QString normalizeSeparators(const QString& path);

// Finds `name` inside `folder` regardless of letter case (names found on disk are matched case-insensitively).
// Returns the path as it exists on disk, or folder/name when nothing matches.
QString findCaseInsensitive(const QString& folder, const QString& name);

// The same lookup for many names of one folder: a name missing as spelled lists the folder at most once for all.
class CaseInsensitiveFolder {
public:
    explicit CaseInsensitiveFolder(QString folder) : m_folder(std::move(folder)) {}
    QString find(const QString& name);

private:
    QString m_folder;
    bool m_listed = false;
    QHash<QString, QString> m_byFoldedName;
};

}  // namespace platform
