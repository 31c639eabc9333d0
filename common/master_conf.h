#pragma once
// Special folders and the database folder named in conf/Network_conf.conf.

#include <QString>

// The special folders the programs ask for.
enum SpecialFolder {
    CSIDL_COMMON_APPDATA = 0x0023,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
};

// The path of a special folder, without a trailing separator; empty for a folder we do not know.
QString GetSpecialFolderPath(int folderId);
// The common application-data folder followed by `subPath` unchanged ("\" becomes "/").
QString GetCommonAppDataPath(const QString& subPath);
// The value of the LAST "[Network_Dir]" line of <dataFolder>/conf/Network_conf.conf, or empty.
QString ReadNetworkDir(const QString& dataFolder);
// The database folder in force: ReadNetworkDir's folder when set, else <common>/sorvane/database.
QString ResolveDatabaseFolder(const QString& dataFolder);
