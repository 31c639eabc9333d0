/*
 * Locates the two duct database files, installs them where missing, runs statements on them and
 * turns result rows into structs. The lookups share one path: a statement with bound parameters
 * goes through DuctQuery, and the matching fromResult builds each struct, reading the cells as
 * text through the small helpers at the top. Single-row lookups return nullopt for an empty
 * result. No connection is kept here between calls; the query functions take the database path
 * each time. The last function checks text meant for backup files.
 */
#include "common/DuctDatabase.h"

#include "common/Udactcalc.h"
#include "common/module_file.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

Money moneyAt(const SqliteResult& r, int row, const char* column) {
    return Money::parseOr0(r.text(row, QString::fromUtf8(column)));
}

int intAt(const SqliteResult& r, int row, const char* column) {
    return DuctIntValue(r.text(row, QString::fromUtf8(column)));
}

QString textAt(const SqliteResult& r, int row, const char* column) {
    return r.text(row, QString::fromUtf8(column));
}

// Testing the row count first lets a caller tell a missing row from one whose values are all zero
// or empty.
std::optional<DactRow> firstDact(const SqliteResult& r) {
    if (r.rowCount() == 0) return std::nullopt;
    return DactRow::fromResult(r, 0);
}

QStringList columnList(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* n : names) list.append(QString::fromUtf8(n));
    return list;
}

}  // namespace

QString DuctDatabaseFileName() { return QStringLiteral("estimateTv7KQ.db3"); }
QString OutletDatabaseFileName() { return QStringLiteral("estimateTv7VHS.db3"); }

QString DuctDatabaseFolder() { return platform::defaultDatabaseFolder(); }

QString DuctDatabaseFilePath() { return platform::findCaseInsensitive(DuctDatabaseFolder(), DuctDatabaseFileName()); }

QString OutletDatabaseFilePath() {
    return platform::findCaseInsensitive(DuctDatabaseFolder(), OutletDatabaseFileName());
}

// The files are handled one by one: a failed copy is noted and the loop goes on, so one missing
// template does not keep the other from being installed. `errorString` receives the failed source
// paths, one per line, or the target folder when that cannot be created; on success it is set to
// empty text.
bool CopyDuctDatabaseTemplates(const QString& programFolder, QString* errorString) {
    const QString target = DuctDatabaseFolder();
    if (!QDir().mkpath(target)) {
        if (errorString) *errorString = target;
        return false;
    }
    const QString sourceFolder = platform::joinPath(programFolder, QStringLiteral("database"));
    bool ok = true;
    QStringList failed;
    for (const QString& name : {DuctDatabaseFileName(), OutletDatabaseFileName()}) {
        // The test ignores case because on a case-sensitive file system "estimateTv7Kq.db3" would
        // otherwise count as missing, and a second file would be put beside it.
        if (QFileInfo::exists(platform::findCaseInsensitive(target, name))) continue;
        const QString source = platform::findCaseInsensitive(sourceFolder, name);
        if (!QFile::copy(source, platform::joinPath(target, name))) {
            ok = false;
            failed.append(source);
        }
    }
    if (errorString) *errorString = failed.join(QStringLiteral("\r\n"));
    return ok;
}

SqliteResult DuctQuery(const QString& databasePath, const QString& statement, const SqlParams& params) {
    return SqlQuery(databasePath, statement, params, SqlOpenMode::MustExist);
}

bool DuctExec(const QString& databasePath, const QString& statement, const SqlParams& params) {
    return SqlExec(databasePath, statement, params, SqlOpenMode::MustExist);
}

bool DuctExecList(const QString& databasePath, const QList<SqlStatement>& statements, QString* errorString) {
    return SqlExecList(databasePath, statements, errorString, SqlOpenMode::MustExist);
}

// Categories count from 1 and the list from 0, so category 1 reads index 0. Category 0 gives index
// -1, which value() answers with an empty text where operator[] would be out of bounds.
QString DuctWorkCategoryName(int category) { return DuctWorkCategories.value(category - 1); }

int DuctIntValue(const QString& text) { return ConfInt(text, 0); }

const QStringList& DactColumns() {
    static const QStringList columns = columnList(
        {"id", "category", "grp", "subkey", "namae", "estname", "size", "ci", "Ttotal", "Tseisaku", "Tsyoumou",
         "Ttoritsuke", "Gtotal", "Gseisaku", "Gsyoumou", "Gtoritsuke", "GAVR", "Ntotal", "Nseisaku", "Nsyoumou",
         "Ntoritsuke", "Navr", "calcopt1", "calcopt2", "calcopt3"});
    return columns;
}

const QStringList& VhsNameColumns() {
    static const QStringList columns =
        columnList({"id", "category", "grp", "GOODS", "KIND", "YOSAN", "ci", "FLAG", "NAVR", "GAVR",
                    "toritsuke_category", "toritsuke_group"});
    return columns;
}

const QStringList& VhsDataColumns() {
    static const QStringList columns =
        columnList({"id", "category", "grp", "SIZE_W", "SIZE_H", "NET", "GROSS", "TEIKA"});
    return columns;
}

// Cells are fetched by column name, so the order of the columns in the result does not matter, but
// the names here must match the table's. `row` must be below rowCount(); the callers in this file
// ensure that by a loop bound or a test for an empty result.
DactRow DactRow::fromResult(const SqliteResult& r, int row) {
    DactRow d;
    d.id = textAt(r, row, "id").toLongLong();
    d.category = intAt(r, row, "category");
    d.grp = intAt(r, row, "grp");
    d.subkey = intAt(r, row, "subkey");
    d.namae = textAt(r, row, "namae");
    d.estname = textAt(r, row, "estname");
    d.size = textAt(r, row, "size");
    d.ci = textAt(r, row, "ci");
    d.Ttotal = moneyAt(r, row, "Ttotal");
    d.Tseisaku = moneyAt(r, row, "Tseisaku");
    d.Tsyoumou = moneyAt(r, row, "Tsyoumou");
    d.Ttoritsuke = moneyAt(r, row, "Ttoritsuke");
    d.Gtotal = moneyAt(r, row, "Gtotal");
    d.Gseisaku = moneyAt(r, row, "Gseisaku");
    d.Gsyoumou = moneyAt(r, row, "Gsyoumou");
    d.Gtoritsuke = moneyAt(r, row, "Gtoritsuke");
    d.GAVR = moneyAt(r, row, "GAVR");
    d.Ntotal = moneyAt(r, row, "Ntotal");
    d.Nseisaku = moneyAt(r, row, "Nseisaku");
    d.Nsyoumou = moneyAt(r, row, "Nsyoumou");
    d.Ntoritsuke = moneyAt(r, row, "Ntoritsuke");
    d.Navr = moneyAt(r, row, "Navr");
    d.calcopt1 = intAt(r, row, "calcopt1");
    d.calcopt2 = intAt(r, row, "calcopt2");
    d.calcopt3 = intAt(r, row, "calcopt3");
    return d;
}

VhsNameRow VhsNameRow::fromResult(const SqliteResult& r, int row) {
    VhsNameRow v;
    v.id = textAt(r, row, "id").toLongLong();
    v.category = intAt(r, row, "category");
    v.grp = intAt(r, row, "grp");
    v.GOODS = textAt(r, row, "GOODS");
    v.KIND = textAt(r, row, "KIND");
    v.YOSAN = textAt(r, row, "YOSAN");
    v.ci = textAt(r, row, "ci");
    v.FLAG = textAt(r, row, "FLAG");
    v.NAVR = moneyAt(r, row, "NAVR");
    v.GAVR = moneyAt(r, row, "GAVR");
    v.toritsuke_category = intAt(r, row, "toritsuke_category");
    v.toritsuke_group = intAt(r, row, "toritsuke_group");
    return v;
}

VhsDataRow VhsDataRow::fromResult(const SqliteResult& r, int row) {
    VhsDataRow v;
    v.id = textAt(r, row, "id").toLongLong();
    v.category = intAt(r, row, "category");
    v.grp = intAt(r, row, "grp");
    v.SIZE_W = intAt(r, row, "SIZE_W");
    v.SIZE_H = intAt(r, row, "SIZE_H");
    v.NET = moneyAt(r, row, "NET");
    v.GROSS = moneyAt(r, row, "GROSS");
    v.TEIKA = moneyAt(r, row, "TEIKA");
    return v;
}

std::vector<DactRow> ReadPriceGroup(const QString& databasePath, int category, int grp) {
    const SqliteResult r = DuctQuery(databasePath,
                                     QStringLiteral("SELECT * FROM dact WHERE category = ? AND grp = ? ORDER BY id"),
                                     {category, grp});
    std::vector<DactRow> rows;
    rows.reserve(size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) rows.push_back(DactRow::fromResult(r, i));
    return rows;
}

// When several rows of the group share a size, ORDER BY id with LIMIT 1 settles on the lowest id,
// so repeated calls pick the same row.
std::optional<DactRow> FindPriceRow(const QString& databasePath, int category, int grp, const QString& size) {
    return firstDact(DuctQuery(
        databasePath,
        QStringLiteral("SELECT * FROM dact WHERE category = ? AND grp = ? AND size = ? ORDER BY id LIMIT 1"),
        {category, grp, size}));
}

std::optional<DactRow> FindPriceRowById(const QString& databasePath, qint64 id) {
    return firstDact(DuctQuery(databasePath, QStringLiteral("SELECT * FROM dact WHERE id = ?"), {id}));
}

// Tries the sizes at or below the area first and goes above only when there is none. With sizes
// 0.1, 0.3 and 0.5, an area of 0.35 takes 0.3 and 0.9 takes 0.5, while 0.05 finds nothing below
// and takes 0.1 from the second query. A group without numeric sizes gives nullopt.
std::optional<DactRow> FindInstallationRow(const QString& databasePath, int category, int grp, Money area) {
    // size has numeric affinity, so a bound area compares as a number; sizes stored as text ("一式") are
    // left out of both searches.
    const QString numeric = QStringLiteral(
        "SELECT * FROM dact WHERE category = ? AND grp = ? AND typeof(size) IN ('integer', 'real') ");
    const QVariant a = QVariant::fromValue(area);
    // The descending order puts the nearest size first; id breaks ties between equal sizes.
    if (auto below = firstDact(DuctQuery(databasePath, numeric + QStringLiteral("AND size <= ? ORDER BY size DESC, id LIMIT 1"),
                                         {category, grp, a}))) {
        return below;
    }
    return firstDact(DuctQuery(databasePath, numeric + QStringLiteral("AND size >= ? ORDER BY size ASC, id LIMIT 1"),
                               {category, grp, a}));
}

// Sides 300 and 600 bind SIZE_W = 600 and SIZE_H = 300 whichever is given first, so a row must
// hold its larger side in SIZE_W to be found. Both sides must match exactly; unlike in
// FindInstallationRow, no neighbouring size is tried.
std::optional<VhsDataRow> FindOutletPrice(const QString& databasePath, int category, int grp, qint64 side1,
                                          qint64 side2) {
    const SqliteResult r = DuctQuery(
        databasePath,
        QStringLiteral("SELECT * FROM vhsData WHERE category = ? AND grp = ? AND SIZE_W = ? AND SIZE_H = ? "
                       "ORDER BY id LIMIT 1"),
        {category, grp, qMax(side1, side2), qMin(side1, side2)});
    if (r.rowCount() == 0) return std::nullopt;
    return VhsDataRow::fromResult(r, 0);
}

QString BackupValueRefusal(const QString& value, const QString& place) {
    if (!value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) && platform::isCp932Representable(value))
        return {};
    // Both texts go into one arg() call, which fills the places in a single pass; with chained
    // calls a "%2" inside the value would be taken for a placeholder. The value is cut to 40
    // characters to keep the message short.
    return QString::fromUtf8("改行または保存できない文字を含む値があるため出力できません: %1 (%2)").arg(value.left(40), place);
}
