/*
 * Serves the unit price pane's data: it lists and searches tanka records, turns sheet rows into
 * new ones, and checks, lists and moves part files. Nothing is kept between calls; each function
 * works from the database, data set or folder passed to it. GROUPID splits the table, with 1 for
 * the records CodeItemRows and SearchCodeIds read and 10 for those of TreeSizeRows and
 * SearchTreeIds. Part files are handled by name without extension, and the extension is put back
 * when a path is built.
 */
#include "estimate/window/UnitPricePaneLogic.h"

#include "common/SqliteAccess.h"
#include "common/module_string.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList ids(const SqliteResult& r) {
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << r.text(i, 0);
    return out;
}

}  // namespace

// A record without a name still gives a row, with neither id nor text, so the list keeps its
// place. Name and size are joined with nothing between: "AB" and "20" show as "AB20".
std::vector<PaneItemRow> CodeItemRows(const QString& database, const QString& category) {
    const SqliteResult r = SqlQuery(database,
                                    QStringLiteral("SELECT ID, ITEMNAME, ITEMSIZE FROM tanka WHERE GROUPID=? AND CATEGORY=?"),
                                    {QStringLiteral("1"), category});
    std::vector<PaneItemRow> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString name = r.text(i, 1);
        if (name.isEmpty()) out.push_back({});
        else out.push_back({r.text(i, 0), name + r.text(i, 2)});
    }
    return out;
}

// An empty size likewise yields a blank row without an id, not a skipped one.
std::vector<PaneItemRow> TreeSizeRows(const QString& database, const QString& category, const QString& itemName) {
    const SqliteResult r = SqlQuery(
        database, QStringLiteral("SELECT ID, ITEMSIZE FROM tanka WHERE CATEGORY=? AND ITEMNAME=? AND GROUPID=?"),
        {category, itemName, QStringLiteral("10")});
    std::vector<PaneItemRow> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString size = r.text(i, 1);
        if (size.isEmpty()) out.push_back({});
        else out.push_back({r.text(i, 0), size});
    }
    return out;
}

// An empty text finds nothing and runs no query.
QStringList SearchCodeIds(const QString& database, const QString& text) {
    if (text.isEmpty()) return {};
    return ids(SqlQuery(database,
                        QStringLiteral("SELECT ID FROM tanka WHERE GROUPID=? AND (ITEMNAME LIKE ? ESCAPE '\\' OR "
                                       "ITEMSIZE LIKE ? ESCAPE '\\')"),
                        {QStringLiteral("1"), LikeContainsPattern(text), LikeContainsPattern(text)}));
}

// Filled fields must both match; an empty one adds no condition. The placeholders are positional,
// so each condition and its parameter have to be appended together and in the same order.
QStringList SearchTreeIds(const QString& database, const QString& item, const QString& size) {
    if (item.isEmpty() && size.isEmpty()) return {};
    QString sql = QStringLiteral("SELECT ID FROM tanka WHERE GROUPID=?");
    SqlParams params{QStringLiteral("10")};
    if (!item.isEmpty()) {
        sql += QStringLiteral(" AND ITEMNAME LIKE ? ESCAPE '\\'");
        params << LikeContainsPattern(item);
    }
    if (!size.isEmpty()) {
        sql += QStringLiteral(" AND ITEMSIZE LIKE ? ESCAPE '\\'");
        params << LikeContainsPattern(size);
    }
    return ids(SqlQuery(database, sql, params));
}

// Index 0 is never registered, and rows past the data end the loop with reachedEnd set. With 5
// items, top 0 and bottom 6, rows 1 to 4 are tried and row 5 stops it. Each row is its own INSERT,
// so a failed one is counted and the others stay.
RegistrationResult RegisterRowsAsUnitPrice(const QString& database, const EstimateDataSet& ds, int top, int bottom,
                                           int group, const QDateTime& now) {
    RegistrationResult result;
    // The cast comes before the subtraction so that an empty data set gives -1; unsigned
    // arithmetic would wrap round.
    const int last = int(ds.Items.size()) - 1;
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (int row = std::max(1, top); row <= bottom; ++row) {
        if (row > last) {
            result.reachedEnd = true;
            break;
        }
        const TItemRecord& item = ds.Items[size_t(row)];
        // "A;B;C" gives name A and size B, and C is dropped; without a semicolon the size is
        // empty.
        const QStringList parts = item.Name.split(QLatin1Char(';'));
        const QString name = parts.value(0);
        const QString size = parts.size() > 1 ? parts.value(1) : QString();
        // The values are bound by position, so their order must follow the column list of the
        // INSERT below.
        const SqlParams values{QString::number(group),
                               S("取込データ"),
                               RemoveCrLf(name),
                               RemoveCrLf(size),
                               item.Construction.toPlainString(),
                               RemoveCrLf(item.Unit),
                               QString::number(item.RowType),
                               item.NetPrice.toPlainString(),
                               item.PresentPrice.toPlainString(),
                               item.NetAdditional.toPlainString(),
                               item.PresentAdditional.toPlainString(),
                               RemoveCrLf(item.Opt3),
                               date,
                               date};
        const bool ok = SqlExec(database,
                                QStringLiteral("INSERT INTO tanka (GROUPID, CATEGORY, ITEMNAME, ITEMSIZE, Construction, "
                                               "CI, FLAG, NET_Price, Price1, Net_Construction, Present_Construction1, "
                                               "OPT3, created, modefied) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                                values);
        ++(ok ? result.registered : result.failed);
    }
    return result;
}

QString RegistrationMessage(const RegistrationResult& r) {
    if (r.failed == 0) return S("取り込みました。\r\n");
    return S("%1件を取り込みました。%2件は取り込めませんでした。").arg(r.registered).arg(r.failed);
}

// Accepts a single visible path component: separators, colons, control characters and a leading
// dot are refused, so "a/b" fails and "a.b" passes.
bool IsPlainPartName(const QString& name) {
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    if (name.startsWith(QLatin1Char('.'))) return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32 ||
            c.unicode() == 127)
            return false;
    }
    return !QDir::isAbsolutePath(name);
}

namespace {
constexpr int kFileNameBytes = 255;
}  // namespace

// The limit counts encoded bytes, not characters, and includes the dot and extension.
bool FitsPartFileName(const QString& name, const QString& extension) {
    return QFile::encodeName(name + QLatin1Char('.') + extension).size() <= kFileNameBytes;
}

// The figures hold for a three-character extension and UTF-8 names: 251 + 4 = 255 bytes, and 83 ×
// 3 + 4 = 253, while 84 full-width characters would need 256.
QString PartFileNameTooLongText() {
    return QString::fromUtf8("ファイル名が長すぎます。パーツファイル名は半角英数251文字（全角83文字）までです。");
}

// The root is created first, so a first use gives an empty list.
QStringList PartFolders(const QString& partRoot) {
    QDir().mkpath(partRoot);
    return QDir(partRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Only the last suffix is cut off, so a dot inside the name survives as part of the entry.
QStringList PartFiles(const QString& folder, const QString& extension) {
    QStringList out;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        if (f.suffix().compare(extension, Qt::CaseInsensitive) == 0) out << f.completeBaseName();
    return out;
}

// Stops at the first entry that can't be moved; those before it stay moved and are returned. The
// error is written only on such a stop and may be null.
QStringList MovePartFiles(const QString& from, const QString& to, const QStringList& entries, const QString& extension,
                          QString* error) {
    QStringList moved;
    // Within one folder every existing file would collide with itself and be reported as an error.
    if (QDir(from).absolutePath() == QDir(to).absolutePath()) return moved;
    for (const QString& entry : entries) {
        const QString name = entry + QLatin1Char('.') + extension;
        const QString source = QDir(from).filePath(name);
        const QString target = QDir(to).filePath(name);
        if (QFileInfo::exists(target) || !QFile::rename(source, target)) {
            // Names the target when it is already taken, otherwise the source that could not be
            // renamed.
            if (error) *error = QFileInfo::exists(target) ? target : source;
            break;
        }
        moved << entry;
    }
    return moved;
}
