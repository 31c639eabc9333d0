/*
 * Creates, seeds and deletes folders under the data folder, and keeps window positions in small
 * .ini files. Paths are first normalized to "/" without trailing separators, so that the later
 * comparisons see one form. Deletion is layered: DeletePartFolder vets the name, DeleteFolder vets
 * the resolved location, and removeTreeNoFollow runs only when the trash refuses. SeedDataFolder
 * reports its failures to the user; the other routines just return false.
 */
#include "common/module_file.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"

#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kTop = QStringLiteral("[Screen_Top]");
const QString kLeft = QStringLiteral("[Screen_Left]");
const QString kWidth = QStringLiteral("[Screen_Width]");
const QString kHeight = QStringLiteral("[Screen_Height]");

QString withoutTrailingSeparators(QString path) {
    path = platform::normalizeSeparators(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// Compares whole path parts, so "a/../b" is caught while a name such as "a..b" passes.
bool hasDotDot(const QString& path) {
    const QStringList parts = platform::normalizeSeparators(path).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

// Deletes a folder tree. A symbolic link found inside is removed as a link; what it points to is never
// entered, so a link to another folder cannot take that folder with it.
bool removeTreeNoFollow(const QString& folder) {
    bool ok = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries) {
        // The link test comes first because isDir() follows links and would send a linked folder
        // into the recursion. With `&& ok` last, the removal is tried even after an earlier
        // failure, so one stuck file does not stop the rest.
        if (e.isSymLink() || !e.isDir()) ok = QFile::remove(e.filePath()) && ok;
        else ok = removeTreeNoFollow(e.filePath()) && ok;
    }
    // rmdir removes only an empty folder, so it fails when any entry was left behind.
    return QDir().rmdir(folder) && ok;
}

}  // namespace

int ConfInt(const QString& text, int fallback) {
    bool ok = false;
    // Text outside the int range, such as "3000000000", fails to parse and gives the fallback, as
    // does empty text.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool ForceFolder(const QString& path) {
    const QString p = withoutTrailingSeparators(path);
    if (p.isEmpty()) return false;
    if (QFileInfo(p).isDir()) return true;
    return QDir().mkpath(p);
}

bool SeedDataFolder(const QString& base, const QString& sub) {
    const QString target = platform::joinPath(base, sub);
    // Existence alone decides, so files a user removed from an existing folder are not brought
    // back.
    if (QFileInfo::exists(target)) return true;
    if (!ForceFolder(target)) {
        platform::prompt().errorBox(QStringLiteral("フォルダー %1 を作成できません。").arg(target));
        return false;
    }
    const QString source = platform::joinPath(ProgramFolderPath(), sub);
    const QFileInfoList files = QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& f : files) {
        const QString to = platform::joinPath(target, f.fileName());
        if (QFileInfo::exists(to)) continue;
        QFile in(f.filePath());
        if (!in.copy(to)) {
            platform::prompt().errorBox(
                QStringLiteral("ファイル %1 をコピーできません。\r\n%2").arg(f.filePath(), in.errorString()));
            return false;
        }
    }
    return true;
}

bool DeleteFolder(const QString& path) {
    const QString p = withoutTrailingSeparators(path);
    if (p.isEmpty() || hasDotDot(p)) return false;
    const QFileInfo info(p);
    // This must come before the exists() test: exists() follows links, so a link with a missing
    // target would otherwise be reported as nothing to do.
    if (info.isSymLink()) return false;
    if (!info.exists()) return true;
    if (!info.isDir()) return false;

    // The resolved folder must lie strictly inside the resolved part folder: a path built from a tree
    // selection may never reach the data folder itself or anything outside it.
    const QString partRoot = QFileInfo(DataFolderPath() + QStringLiteral("/part")).canonicalFilePath();
    const QString resolved = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. An empty partRoot would reduce
    // the prefix below to "/", which every absolute path starts with.
    if (partRoot.isEmpty() || resolved.isEmpty()) return false;
    // The added "/" makes the match end at a folder boundary: with the root "/d/part", "/d/part/a"
    // passes, but "/d/part" itself and "/d/part2/a" do not.
    if (!resolved.startsWith(partRoot + QLatin1Char('/'))) return false;

    if (QFile::moveToTrash(resolved)) return true;
    return removeTreeNoFollow(resolved);
}

bool DeletePartFolder(const QString& folderName) {
    // Normalizing first lets the tests below see "\x" as the absolute "/x" and "./" as ".".
    const QString name = withoutTrailingSeparators(folderName);
    if (name.isEmpty() || hasDotDot(name) || QDir::isAbsolutePath(name) || name == QStringLiteral("."))
        return false;
    return DeleteFolder(DataFolderPath() + QStringLiteral("/part/") + name);
}

QString ConfIniPath(const QString& folder, const QString& name) {
    return platform::joinPath(folder, QStringLiteral("conf/") + name + QStringLiteral(".ini"));
}

bool SaveFormPosition(const QString& folder, const QString& name, int top, int left, int width, int height) {
    if (!QFileInfo(platform::joinPath(folder, QStringLiteral("conf"))).isDir()) return false;
    return WriteConfValues(ConfIniPath(folder, name),
                           {{kTop, QString::number(top)},
                            {kLeft, QString::number(left)},
                            {kWidth, QString::number(width)},
                            {kHeight, QString::number(height)}});
}

FormPosition LoadFormPosition(const QString& folder, const QString& name) {
    FormPosition pos;
    // Keys may stand in any order and unknown ones are skipped. A later line replaces an earlier
    // one even when its value is bad: 50 followed by "x" gives 0.
    for (const QString& line : platform::readLines(ConfIniPath(folder, name))) {
        const ConfLine c = SplitConfLine(line);
        if (c.key == kTop) pos.Top = ConfInt(c.value, 0);
        else if (c.key == kLeft) pos.Left = ConfInt(c.value, 0);
        else if (c.key == kWidth) pos.Width = ConfInt(c.value, 0);
        else if (c.key == kHeight) pos.Height = ConfInt(c.value, 0);
    }
    return pos;
}
