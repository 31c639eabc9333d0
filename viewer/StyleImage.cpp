#include "viewer/StyleImage.h"

#include "platform/Folders.h"

#include <QFileInfo>
#include <QImageReader>

namespace viewer {

namespace {

// Only plain picture files are opened: a path naming a device or a pipe would hang the reader.
bool usable(const QString& path) {
    const QFileInfo info(path);
    static const QStringList kSuffixes = {QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("jpg"),
                                          QStringLiteral("jpeg")};
    return info.isFile() && info.size() <= kMaxStyleImageBytes && kSuffixes.contains(info.suffix().toLower());
}

}  // namespace

QString styleImagePath(const QString& storedPath, const QStringList& styleFolders) {
    QString path = platform::normalizeSeparators(storedPath);
    if (!QFileInfo(path).isFile()) {
        // The style names a file on the machine it was made on; look for the same name in our style folders.
        const QString base = path.section(QLatin1Char('/'), -1);
        path.clear();
        if (!base.isEmpty() && base != QLatin1String(".") && base != QLatin1String("..")) {
            for (const QString& folder : styleFolders) {
                const QString candidate = platform::findCaseInsensitive(folder, base);
                if (QFileInfo(candidate).isFile()) {
                    path = candidate;
                    break;
                }
            }
        }
    }
    return (!path.isEmpty() && usable(path)) ? path : QString();
}

QImage readStyleImage(const QString& storedPath, const QStringList& styleFolders) {
    const QString path = styleImagePath(storedPath, styleFolders);
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 10000 || size.height() > 10000) return {};
    return reader.read();
}

}  // namespace viewer
