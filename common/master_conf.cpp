/*
 * Answers where the programs' folders are: special folders come from the platform layer, the
 * database folder from the conf file or a default. Nothing is cached here, so each call asks
 * again.
 */
#include "common/master_conf.h"

#include "common/ConfFile.h"

#include "platform/Folders.h"

QString GetSpecialFolderPath(int folderId) {
    QString path;
    switch (folderId) {
    case CSIDL_COMMON_APPDATA: path = platform::commonAppDataFolder(); break;
    case CSIDL_DESKTOPDIRECTORY: path = platform::desktopFolder(); break;
    default: return QString();
    }
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    // The length test keeps a lone "/", which would otherwise be cut to an empty path.
    return path;
}

QString GetCommonAppDataPath(const QString& subPath) {
    return GetSpecialFolderPath(CSIDL_COMMON_APPDATA) + platform::normalizeSeparators(subPath);
}

QString ReadNetworkDir(const QString& dataFolder) {
    const QString path = platform::joinPath(dataFolder, QStringLiteral("conf/Network_conf.conf"));
    return ReadLastConfValue(path, QStringLiteral("[Network_Dir]")).value_or(QString());
}

QString ResolveDatabaseFolder(const QString& dataFolder) {
    const QString network = ReadNetworkDir(dataFolder);
    // An empty value counts the same as no entry.
    if (!network.isEmpty()) return platform::normalizeSeparators(network);
    return platform::defaultDatabaseFolder();
}
