#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

QString commonAppDataFolder() {
    const QByteArray env = qgetenv("ESTIMATE_APPDATA");
    if (!env.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(env));
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString makerFolder() { return commonAppDataFolder() + QStringLiteral("/sorvane"); }
QString dataFolder() { return makerFolder() + QStringLiteral("/estimate_tv7"); }
QString defaultDatabaseFolder() { return makerFolder() + QStringLiteral("/database"); }

QString programFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString desktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString normalizeSeparators(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString joinPath(const QString& folder, const QString& name) {
    QString f = normalizeSeparators(folder);
    QString n = normalizeSeparators(name);
    if (f.isEmpty()) return n;
    if (n.isEmpty()) return f;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
    while (n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    if (f == QStringLiteral("/")) return f + n;
    return f + QLatin1Char('/') + n;
}

QString findCaseInsensitive(const QString& folder, const QString& name) {
    const QString direct = joinPath(folder, name);
    if (QFileInfo::exists(direct)) return direct;
    QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return joinPath(folder, e);
    }
    return direct;
}

}  // namespace platform
