/*
 * Reads and writes the rows of table tanka for one library, builds the ";" lines handed on from an
 * entry, and keeps two small list files under conf. Reads build their condition in searchClause
 * and run it through SqlQuery; writes pass texts through clean and amounts through money before
 * SqlExec. Every statement tests or sets GROUPID, which keeps the libraries apart in their shared
 * table. AmountTextHistory works in memory between load and save, so a changed list reaches the
 * disk only through save.
 */
#include "estimate/dialogs/UnitPriceLibrary.h"

#include "common/HistoryList.h"
#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/data/EstimateDatabase.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Amounts travel as plain text, both as SQL parameters and as line fields; entry() turns them back
// with Money::parseOr0.
QString money(Money m) { return m.toPlainString(); }

// The WHERE clause of a refresh after "GROUPID = ?".
struct Clause {
    // The placeholders are positional, so each "?" added to sql needs its value added to params in
    // the same order.
    QString sql;
    SqlParams params;

    // The column name goes into the statement as it stands, so it must be a fixed name from this
    // code; only the text is bound.
    void contains(const char* column, const QString& text) {
        sql += QStringLiteral(" AND ") + QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'");
        params << LikeContainsPattern(text);
    }
};

// Leaves category and itemName to the callers, because each treats them differently: categories()
// ignores both, itemNames() tests the category for equality, rows() tests both for containment.
// Group 10 with item "A" and size "B" gives three conditions joined by AND and the parameters 10,
// pattern of A, pattern of B.
Clause searchClause(int group, const TankaFilter& f) {
    Clause c{QStringLiteral(" WHERE GROUPID = ?"), {group}};
    if (!f.text.isEmpty()) {
        // The parentheses matter: AND binds tighter than OR, so without them a row of another
        // library would be listed as soon as its ITEMSIZE matched.
        c.sql += QStringLiteral(" AND (ITEMNAME LIKE ? ESCAPE '\\' OR ITEMSIZE LIKE ? ESCAPE '\\')");
        c.params << LikeContainsPattern(f.text) << LikeContainsPattern(f.text);
    }
    if (!f.item.isEmpty()) c.contains("ITEMNAME", f.item);
    if (!f.size.isEmpty()) c.contains("ITEMSIZE", f.size);
    return c;
}

// Sorts by QString's own comparison of code units, not by a locale's collation. Empty texts are
// dropped, so rows without a category or name add no blank item.
QStringList distinctSorted(const SqliteResult& r) {
    QStringList list;
    for (int i = 0; i < r.rowCount(); ++i)
        if (const QString v = r.text(i, 0); !v.isEmpty() && !list.contains(v)) list << v;
    std::sort(list.begin(), list.end());
    return list;
}

// Used on the texts on their way into the table. renameCategory cleans only the new name, since
// the old one has to equal what is stored.
QString clean(const QString& text) { return RemoveCrLf(text); }

}  // namespace

std::optional<TankaEntry> UnitPriceLibrary::entry(const QString& id) const {
    if (id.trimmed().isEmpty()) return std::nullopt;
    // The columns are read below by position, so the order of this SELECT and the indexes 0 to 13
    // must change together.
    const SqliteResult r = SqlQuery(
        m_database,
        QStringLiteral("SELECT ID, CATEGORY, ITEMNAME, ITEMSIZE, CI, OPT3, Construction, NET_Price, Price1, "
                       "Fixed_Price, Net_Construction, Present_Construction1, FLAG, OPT2 FROM tanka "
                       "WHERE GROUPID = ? AND ID = ?"),
        {m_group, id.trimmed()});
    if (r.rowCount() == 0) return std::nullopt;
    TankaEntry e;
    e.ID = r.text(0, 0);
    e.CATEGORY = r.text(0, 1);
    e.ITEMNAME = r.text(0, 2);
    e.ITEMSIZE = r.text(0, 3);
    e.CI = r.text(0, 4);
    e.OPT3 = r.text(0, 5);
    e.Construction = Money::parseOr0(r.text(0, 6));
    e.NET_Price = Money::parseOr0(r.text(0, 7));
    e.Price1 = Money::parseOr0(r.text(0, 8));
    e.Fixed_Price = Money::parseOr0(r.text(0, 9));
    e.Net_Construction = Money::parseOr0(r.text(0, 10));
    e.Present_Construction1 = Money::parseOr0(r.text(0, 11));
    // FLAG and OPT2 are read as Money and cut to a whole number, so a stored 10.0 still gives 10.
    e.FLAG = static_cast<qint32>(Money::parseOr0(r.text(0, 12)).truncToInt());
    e.OPT2 = static_cast<qint32>(Money::parseOr0(r.text(0, 13)).truncToInt());
    return e;
}

// Since searchClause leaves the category out, selecting one does not shrink the list it was
// selected from.
QStringList UnitPriceLibrary::categories(const TankaFilter& f) const {
    const Clause c = searchClause(m_group, f);
    return distinctSorted(SqlQuery(m_database, QStringLiteral("SELECT DISTINCT CATEGORY FROM tanka") + c.sql, c.params));
}

QStringList UnitPriceLibrary::itemNames(const TankaFilter& f) const {
    Clause c = searchClause(m_group, f);
    // Without a search the category is always tested, even when empty: the condition is then
    // CATEGORY = '', which lists the names filed under no category, not all names.
    if (!f.hasSearch()) {
        c.sql += QStringLiteral(" AND CATEGORY = ?");
        c.params << f.category;
    }
    return distinctSorted(SqlQuery(m_database, QStringLiteral("SELECT DISTINCT ITEMNAME FROM tanka") + c.sql, c.params));
}

std::vector<TankaListRow> UnitPriceLibrary::rows(const TankaFilter& f) const {
    Clause c = searchClause(m_group, f);
    // Containment here, unlike the equality in itemNames(): category "AB" also lists rows of
    // category "ABC". An empty selection adds no condition.
    if (!f.category.isEmpty()) c.contains("CATEGORY", f.category);
    if (!f.itemName.isEmpty()) c.contains("ITEMNAME", f.itemName);
    // SQLite orders before it applies the limit, so with 250 matches the grid gets the 100 lowest
    // IDs.
    const SqliteResult r = SqlQuery(
        m_database,
        QStringLiteral("SELECT ID, ITEMNAME, ITEMSIZE, CI, NET_Price, Price1 FROM tanka") + c.sql +
            QStringLiteral(" ORDER BY ID LIMIT %1").arg(kTankaGridRows),
        c.params);
    std::vector<TankaListRow> list;
    // TankaListRow holds Price1 before NET_Price while the SELECT returns them the other way
    // round, hence index 5 before index 4.
    for (int i = 0; i < r.rowCount(); ++i)
        list.push_back({r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 5), r.text(i, 4)});
    return list;
}

// The ID in `e` is not used, as the INSERT names no ID column. For the calculated-line library the
// labour factor, fixed price, ancillary prices and FLAG are stored as 0 whatever `e` holds; OPT2
// is stored for that library alone.
bool UnitPriceLibrary::add(const TankaEntry& e, const QDateTime& now) const {
    const bool calc = m_group == TankaGroup::CalcLine;
    const QString when = EstimateDateText(now);
    const Money zero;
    // Thirty columns are filled from sixteen bound values and fourteen literals. A new column
    // needs its place in the column list and in VALUES, and a bound one also in the parameters,
    // all in the same order. Both time columns get the same text.
    return SqlExec(
        m_database,
        QStringLiteral("INSERT INTO tanka (GROUPID, CATEGORY, ITEMNAME, ITEMSIZE, Construction, YOSAN, CI, FLAG, "
                       "NET_Price, Net_many, Present_many, Price1, Price2, Price3, Price4, Price5, Fixed_Price, "
                       "Net_Construction, Present_Construction1, Present_Construction2, Present_Construction3, "
                       "Present_Construction4, Present_Construction5, OPT1, OPT2, OPT3, TAG, edit, created, "
                       "modefied) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, 0, 0, ?, 0, 0, 0, 0, ?, ?, ?, 0, 0, 0, 0, 0, "
                       "?, ?, '', 0, ?, ?)"),
        {m_group, clean(e.CATEGORY), clean(e.ITEMNAME), clean(e.ITEMSIZE), money(calc ? zero : e.Construction),
         clean(e.CI), calc ? 0 : e.FLAG, money(e.NET_Price), money(e.Price1), money(calc ? zero : e.Fixed_Price),
         money(calc ? zero : e.Net_Construction), money(calc ? zero : e.Present_Construction1), calc ? e.OPT2 : 0,
         clean(e.OPT3), when, when});
}

bool UnitPriceLibrary::update(const TankaEntry& e, const QDateTime& now) const {
    if (e.ID.trimmed().isEmpty()) return false;
    const QString when = EstimateDateText(now);
    // A calculated-line entry has only these columns rewritten; its other columns, such as FLAG
    // and Construction, keep what add() stored. This is also the one branch that writes OPT2.
    if (m_group == TankaGroup::CalcLine)
        return SqlExec(m_database,
                       QStringLiteral("UPDATE tanka SET CATEGORY = ?, ITEMNAME = ?, ITEMSIZE = ?, CI = ?, "
                                      "NET_Price = ?, Price1 = ?, OPT2 = ?, OPT3 = ?, modefied = ? "
                                      "WHERE GROUPID = ? AND ID = ?"),
                       {clean(e.CATEGORY), clean(e.ITEMNAME), clean(e.ITEMSIZE), clean(e.CI), money(e.NET_Price),
                        money(e.Price1), e.OPT2, clean(e.OPT3), when, m_group, e.ID.trimmed()});
    // Besides the edited columns this sets Price2 to Price5 and Present_Construction2 to
    // Present_Construction5 to 0, so values held there do not survive a save. The created time
    // stays.
    return SqlExec(
        m_database,
        QStringLiteral("UPDATE tanka SET CATEGORY = ?, ITEMNAME = ?, ITEMSIZE = ?, Construction = ?, CI = ?, "
                       "FLAG = ?, NET_Price = ?, Price1 = ?, Price2 = 0, Price3 = 0, Price4 = 0, Price5 = 0, "
                       "Fixed_Price = ?, Net_Construction = ?, Present_Construction1 = ?, "
                       "Present_Construction2 = 0, Present_Construction3 = 0, Present_Construction4 = 0, "
                       "Present_Construction5 = 0, OPT3 = ?, modefied = ? WHERE GROUPID = ? AND ID = ?"),
        {clean(e.CATEGORY), clean(e.ITEMNAME), clean(e.ITEMSIZE), money(e.Construction), clean(e.CI), e.FLAG,
         money(e.NET_Price), money(e.Price1), money(e.Fixed_Price), money(e.Net_Construction),
         money(e.Present_Construction1), clean(e.OPT3), when, m_group, e.ID.trimmed()});
}

// The GROUPID test keeps an ID that belongs to another library from being deleted here.
bool UnitPriceLibrary::remove(const QString& id) const {
    if (id.trimmed().isEmpty()) return false;
    return SqlExec(m_database, QStringLiteral("DELETE FROM tanka WHERE GROUPID = ? AND ID = ?"), {m_group, id.trimmed()});
}

// `from` is bound unchanged and must equal the stored category exactly. If `to` already exists,
// the two categories merge, and renaming back would move the entries of both. An empty `to` takes
// the entries out of the list that categories() gives.
bool UnitPriceLibrary::renameCategory(const QString& from, const QString& to, const QDateTime& now) const {
    return SqlExec(m_database,
                   QStringLiteral("UPDATE tanka SET CATEGORY = ?, modefied = ? WHERE GROUPID = ? AND CATEGORY = ?"),
                   {clean(to), EstimateDateText(now), m_group, from});
}

// ---- lines ---------------------------------------------------------------------------------------------------

QString TankaFieldText(const QString& text) { return FieldText(text); }

// The position of a field is its only label, so none may be left out or moved. FLAG goes out as
// the item index from RowTypeToFlag, whereas TankaTransferLine sends the stored code.
QString TankaPrefillLine(const TankaEntry& e) {
    const QStringList f = {QStringLiteral("[code]"),
                           TankaFieldText(e.ITEMNAME),
                           TankaFieldText(e.ITEMSIZE),
                           TankaFieldText(e.CI),
                           money(e.NET_Price),
                           money(e.Price1),
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           money(e.Net_Construction),
                           money(e.Present_Construction1),
                           money(e.Construction),
                           QString::number(RowTypeToFlag(e.FLAG)),
                           TankaFieldText(e.OPT3)};
    return JoinFields(f);
}

// Constant and empty fields hold their places: dropping the empty 15th would move the labour
// factor from the 17th place to the 16th.
QString TankaTransferLine(const TankaEntry& e, Money netQuantity, Money presentQuantity, const QString& sheet) {
    const QStringList f = {QStringLiteral("WM_DATAWRITE"),
                           TankaFieldText(e.ITEMNAME),
                           TankaFieldText(e.ITEMSIZE),
                           TankaFieldText(e.CI),
                           money(e.NET_Price),
                           money(e.Price1),
                           money(e.Net_Construction),
                           money(e.Present_Construction1),
                           money(netQuantity),
                           money(presentQuantity),
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           QString::number(e.FLAG),
                           QStringLiteral("0"),
                           QString(),
                           QStringLiteral("0"),
                           money(e.Construction),
                           TankaFieldText(sheet),
                           QStringLiteral("0"),
                           QStringLiteral("0"),
                           TankaFieldText(e.OPT3)};
    return JoinFields(f);
}

// ---- list files --------------------------------------------------------------------------------------------

QString DialogConfPath(const QString& fileName) {
    return platform::joinPath(DataFolderPath(), QStringLiteral("conf/") + fileName);
}

namespace {
// Loading and saving share this key, brackets included: column 0 is "[StrColGrid1_Colwidths[0]]".
QString gridWidthKey(int i) { return QStringLiteral("[StrColGrid1_Colwidths[%1]]").arg(i); }
}  // namespace

// The size of `widths` decides which columns are looked for; the version line and keys of further
// columns match nothing and are passed over. When a key occurs twice, the later line wins.
void LoadTankaGridWidths(QList<int>& widths) {
    for (const QString& line : platform::readLines(DialogConfPath(QStringLiteral("grid_code.ini")))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq);
        for (int i = 0; i < widths.size(); ++i) {
            // The key must match exactly, spaces included, while the value is trimmed:
            // "[StrColGrid1_Colwidths[2]]= 80" sets column 2 to 80.
            if (key != gridWidthKey(i)) continue;
            bool ok = false;
            const int w = line.mid(eq + 1).trimmed().toInt(&ok);
            widths[i] = ok ? w : 50;
        }
    }
}

// Writes the file anew from `widths` alone, so the list passed must hold every column whose width
// is to be kept.
void SaveTankaGridWidths(const QList<int>& widths) {
    QStringList lines{QStringLiteral("[Version]=2.00")};
    for (int i = 0; i < widths.size(); ++i) lines << gridWidthKey(i) + QLatin1Char('=') + QString::number(widths[i]);
    const QString path = DialogConfPath(QStringLiteral("grid_code.ini"));
    // Like the window positions: no conf folder, nothing written and nothing said.
    if (QFileInfo(QFileInfo(path).path()).isDir()) platform::writeLines(path, lines);
}

// Replaces both lists, so typed texts not yet saved are lost on a second call.
void AmountTextHistory::load(const QStringList& configured) {
    m_configured = configured;
    m_entries = ReadHistoryList(DialogConfPath(QStringLiteral("comment.DAT")));
}

// Limits the typed texts alone, without counting the configured names, while appendIfNew counts
// both.
void AmountTextHistory::pushToTop(const QString& text) {
    if (text.isEmpty()) return;
    PushHistoryEntry(m_entries, text, kTankaHistoryMax);
}

void AmountTextHistory::appendIfNew(const QString& text) {
    if (text.isEmpty() || items().contains(text)) return;
    m_entries.append(text);
    // The list of the line entry dialog keeps 20 items: the 21st goes, so a full list takes no new text.
    constexpr int kMax = 20;
    // With 4 configured names and 16 typed texts the append makes 17, over is 4 + 17 - 20 = 1, and
    // removeAt(16) takes off the text just added. With 15 typed texts over is 0 and the new one
    // stays.
    const int over = int(m_configured.size()) + int(m_entries.size()) - kMax;
    if (over > 0) m_entries.removeAt(kMax - int(m_configured.size()));
}

// An empty list leaves comment.DAT as it is instead of emptying it.
void AmountTextHistory::save() const {
    if (!m_entries.isEmpty()) WriteHistoryList(DialogConfPath(QStringLiteral("comment.DAT")), m_entries);
}
