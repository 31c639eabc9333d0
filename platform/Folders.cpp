#include "platform/Folders.h"

#include "platform/LineFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <optional>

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

namespace {

// The entries of a folder by their case-folded names, kept as long as the folder is unchanged. A folder's
// change time moves with every entry added, removed or renamed, but only by the file system's clock tick and
// time step, so a listing is kept only when it was taken well after the folder's last change (identitySettled):
// a later change then always gives a newer time, and a folder that changes all the time is simply listed again.
struct FolderListing {
    qint64 changedNs = 0;
    ino_t inode = 0;
    dev_t device = 0;
    QHash<QString, QString> byFoldedName;
};

qint64 nsOf(const struct timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

std::mutex& listingLock() {
    static std::mutex m;
    return m;
}
QHash<QString, FolderListing>& listings() {
    static QHash<QString, FolderListing> cache;
    return cache;
}

std::optional<QString> lookUpListing(const QString& folder, const QString& name) {
    // Taken before the folder's status: a listing is kept only when the folder had settled by then.
    const qint64 statAt = realTimeNs();
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return QString();
    const qint64 changed = std::max(nsOf(st.st_mtim), nsOf(st.st_ctim));
    const QString folded = name.toCaseFolded();
    std::lock_guard<std::mutex> guard(listingLock());
    auto& cache = listings();
    auto it = cache.find(folder);
    if (it != cache.end() && it->changedNs == changed && it->inode == st.st_ino && it->device == st.st_dev)
        return it->byFoldedName.value(folded);
    FolderListing listing;
    listing.changedNs = changed;
    listing.inode = st.st_ino;
    listing.device = st.st_dev;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QString found;
    for (const QString& e : entries) {
        const QString key = e.toCaseFolded();
        if (found.isEmpty() && key == folded) found = e;
        if (!listing.byFoldedName.contains(key)) listing.byFoldedName.insert(key, e);   // the first one listed
    }
    FileIdentity id;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.changedNs = nsOf(st.st_ctim);
    id.modifiedNs = nsOf(st.st_mtim);
    if (identitySettled(id, statAt) && onLocalFileSystem(folder)) {
        if (cache.size() > 64) cache.clear();
        cache.insert(folder, std::move(listing));
    } else if (it != cache.end()) {
        cache.erase(it);
    }
    return found;
}

}  // namespace

QString findCaseInsensitive(const QString& folder, const QString& name) {
    const QString direct = joinPath(folder, name);
    if (QFileInfo::exists(direct)) return direct;
    const std::optional<QString> found = lookUpListing(folder, name);
    if (!found || found->isEmpty()) return direct;
    return joinPath(folder, *found);
}

QString CaseInsensitiveFolder::find(const QString& name) {
    const QString direct = joinPath(m_folder, name);
    if (QFileInfo::exists(direct)) return direct;
    if (!m_listed) {
        m_listed = true;
        const QStringList entries =
            QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& e : entries) {
            const QString key = e.toCaseFolded();
            if (!m_byFoldedName.contains(key)) m_byFoldedName.insert(key, e);
        }
    }
    const auto it = m_byFoldedName.constFind(name.toCaseFolded());
    return it == m_byFoldedName.cend() ? direct : joinPath(m_folder, it.value());
}

}  // namespace platform
