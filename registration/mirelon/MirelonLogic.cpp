/*
 * Holds the rules of a duct price editor: it loads one group of dact rows into a grid,
 * recalculates prices from rates and turns the edited grid into SQL. LoadPriceGroup fills a
 * PriceGrid and a snapshot of the stored rows, RecalcPriceGroup and CopyDownColumn change the
 * grid, and SaveStatements only returns statements, which the caller has to run. Other functions
 * list, add, delete and renumber groups. A group exists only through its rows, which share
 * category and grp. Deleting or moving one renumbers its neighbours, and the references in vhsName
 * follow in the same transaction.
 */
#include "registration/mirelon/MirelonLogic.h"

#include "common/DuctDatabase.h"
#include "common/Money.h"
#include "common/SqliteAccess.h"
#include "common/Udactcalc.h"

#include <QRegularExpression>

namespace mirelon {

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Cut-offs in tenths: 0.9, 0 and 0.5.
int cutTenths(int index) {
    // The index is the position in CutItems and UnitCutItems: 0 rounds up, 1 cuts off, 2 rounds
    // half up. The value is added before truncating: 802.1 + 0.9 gives 803.
    switch (index) {
    case 1: return 0;
    case 2: return 5;
    default: return 9;
    }
}

QString number(qint64 v) { return QString::number(v); }

// Bound as text, never as NULL: an empty cell is stored as the empty text, as it always was.
QString nn(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

}  // namespace

const QStringList& GridHeaders() {
    // Indexed by grid column. Column 0 holds the row id and has an empty header.
    static const QStringList h = {QString(),    S("板厚/サイズ"), S("標準単価計"), S("制作費"), S("消耗材"),
                                  S("取り付け費"), S("提出単価計"), S("制作費"),    S("消耗材"), S("取り付け費"),
                                  S("提出率"),     S("仕切単価計"), S("制作費"),    S("消耗材"), S("取り付け費"),
                                  S("仕切率")};
    return h;
}

const QStringList& GridPriceColumns() {
    // Entry p belongs to grid column colTtotal + p. LoadPriceGroup fills the cells by that rule
    // and SaveStatements binds them in the same order, so this list and the grid columns must
    // change together.
    static const QStringList c = {S("Ttotal"), S("Tseisaku"), S("Tsyoumou"), S("Ttoritsuke"), S("Gtotal"),
                                  S("Gseisaku"), S("Gsyoumou"), S("Gtoritsuke"), S("GAVR"), S("Ntotal"),
                                  S("Nseisaku"), S("Nsyoumou"), S("Ntoritsuke"), S("Navr")};
    return c;
}

const QStringList& CutItems() {
    static const QStringList i = {S("小数以下切り上げ"), S("小数以下切り捨て"), S("小数以下四捨五入")};
    return i;
}
const QStringList& UnitItems() {
    static const QStringList i = {S("有効桁1"), S("有効桁10"), S("有効桁100"), S("有効桁1000"), S("有効3桁"),
                                  S("有効4桁")};
    return i;
}
const QStringList& UnitCutItems() {
    static const QStringList i = {S("有効桁以下切り上げ"), S("有効桁以下切り捨て"), S("有効桁以下四捨五入")};
    return i;
}
const QStringList& UnitItemsCi() {
    static const QStringList i = {S("㎡"), S("m"), S("本"), S("kg"), S("ケ"), S("個"), S("－")};
    return i;
}

PriceGrid::PriceGrid() { clear(); }

// Refills the grid with kGridRows blank rows instead of leaving it without rows, so a row can be
// addressed by its number whether it is in use or not.
void PriceGrid::clear() {
    rows.clear();
    for (int r = 0; r < kGridRows; ++r) rows.append(GridRow(kGridColumns));
}

// Rows count from 1 and columns from 0: row 1, column 0 is rows[0][0]. A position outside the grid
// is silently ignored.
void PriceGrid::setCell(int row, int column, const QString& text) {
    if (row < 1 || row > rows.size() || column < 0 || column >= kGridColumns) return;
    rows[row - 1][column] = text;
}

// An index outside 0 to 5 gives 1, so PriceAtRate, which divides by the unit, never divides by
// zero.
qint64 RoundingUnit(int unitIndex) {
    static const qint64 units[] = {1, 10, 100, 1000, 10000, 100000};
    return unitIndex >= 0 && unitIndex < 6 ? units[unitIndex] : 1;
}

// Takes 1 to 15 digits with an optional sign; an empty cell, "1,200" and "12.5" all count as 0.
// The limit of 15 digits keeps both the number and a sum of three within 64 bits.
qint64 WholePrice(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    const QString t = text.trimmed();
    return whole.match(t).hasMatch() ? t.toLongLong() : 0;
}

// Rounds twice, first to whole yen, then to the unit. Example: part 1234, rate 65.5, cut 0, unit
// 1, unitCut 2. 1234 × 655000 + 900000 = 809170000, which gives y = 809; then (8090 + 50) / 100 =
// 81, and 81 × 10 = 810. The products use 128 bits because a 15-digit part times the rate units
// can exceed 64.
qint64 PriceAtRate(qint64 part, const QString& rate, const Rounding& rounding) {
    const auto g = Money::parse(rate.trimmed());
    const qint64 rateUnits = g ? g->raw() : 0;  // ten-thousandths of a percent
    // An unreadable, zero or negative rate gives the price 0.
    if (rateUnits <= 0) return 0;
    // part × rate / 100 in millionths of a yen, plus the cut-off, truncated toward zero to whole yen.
    const __int128 scaled = __int128(part) * rateUnits + __int128(cutTenths(rounding.cut)) * 100000;
    const qint64 y = qint64(scaled / 1000000);
    const qint64 u = RoundingUnit(rounding.unit);
    // trunc(y / u + unitCut) × u, with the cut-off in tenths.
    const __int128 v = (__int128(y) * 10 + __int128(cutTenths(rounding.unitCut)) * u) / (__int128(u) * 10);
    return qint64(v) * u;
}

// Works on every grid row. The T parts are the base and are never changed; the G and N parts are
// derived from them where a rate is set, and the three totals are renewed last.
void RecalcPriceGroup(PriceGrid& grid, const Rounding& rounding) {
    for (int r = 1; r <= kGridRows; ++r) {
        const auto rateOf = [&](int column) {
            const auto m = Money::parse(grid.cell(r, column).trimmed());
            return m && m->raw() > 0;
        };
        const qint64 parts[3] = {WholePrice(grid.cell(r, colTseisaku)), WholePrice(grid.cell(r, colTsyoumou)),
                                 WholePrice(grid.cell(r, colTtoritsuke))};
        // A positive rate overwrites the three parts. Without one the parts stay as they were
        // typed, and only the total follows them.
        if (rateOf(colGAVR)) {
            for (int p = 0; p < 3; ++p)
                grid.setCell(r, colGseisaku + p, number(PriceAtRate(parts[p], grid.cell(r, colGAVR), rounding)));
        }
        if (rateOf(colNavr)) {
            for (int p = 0; p < 3; ++p)
                grid.setCell(r, colNseisaku + p, number(PriceAtRate(parts[p], grid.cell(r, colNavr), rounding)));
        }
        // Called after the parts are set and reads them back from the grid, so a total is the sum
        // of the rounded parts and not a rate applied to Ttotal.
        const auto sum = [&](int first) {
            return WholePrice(grid.cell(r, first)) + WholePrice(grid.cell(r, first + 1)) +
                   WholePrice(grid.cell(r, first + 2));
        };
        // A row without a size counts as unused: its totals are blanked rather than shown as 0.
        if (grid.cell(r, colSize).isEmpty()) {
            grid.setCell(r, colTtotal, QString());
            grid.setCell(r, colGtotal, QString());
            grid.setCell(r, colNtotal, QString());
        } else {
            grid.setCell(r, colTtotal, number(sum(colTseisaku)));
            grid.setCell(r, colGtotal, number(sum(colGseisaku)));
            grid.setCell(r, colNtotal, number(sum(colNseisaku)));
        }
    }
}

// Makes a typed price readable for WholePrice: "1,200" becomes "1200". An empty text, or one of
// commas only, becomes "0".
QString RemoveComma(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(','));
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// Writes the cell's text to its own row and all rows below. Rows without a size are skipped, so
// unused rows stay blank; an empty source cell spreads "0".
void CopyDownColumn(PriceGrid& grid, int column, int row) {
    if (column <= colSize || column >= kGridColumns || row < 1 || row > kGridRows) return;
    const QString text = RemoveComma(grid.cell(row, column));
    for (int r = row; r <= kGridRows; ++r) {
        if (!grid.cell(r, colSize).isEmpty()) grid.setCell(r, column, text);
    }
}

// True for the price and rate columns only. An empty id or size has a meaning of its own in
// SaveStatements and must stay empty.
bool FillsEmptyWithZero(int column) { return column > colSize && column < kGridColumns; }

// Lays out 22 texts: id, size, 14 prices and six group-wide fields. LoadPriceGroup and
// SnapshotGrid both build their rows here, so the stored and the edited state can be compared text
// by text. A missing price becomes an empty text.
QStringList SnapshotRow(const QString& id, const QString& size, const QStringList& prices, const GroupFields& g) {
    QStringList row{id, size};
    for (int i = 0; i < 14; ++i) row << prices.value(i);
    row << g.namae << g.estname << g.ci << number(g.subkey) << number(g.calcopt1) << number(g.calcopt2);
    return row;
}

// Takes the grid as edited, with the same group-wide fields in each row. Rows without an id are
// not stored yet and are left out; HasNewRows finds them.
QList<QStringList> SnapshotGrid(const PriceGrid& grid, const GroupFields& g) {
    QList<QStringList> out;
    for (int r = 1; r <= kGridRows; ++r) {
        if (grid.cell(r, colId).isEmpty()) continue;
        out << SnapshotRow(grid.cell(r, colId), grid.cell(r, colSize), grid.rows[r - 1].mid(colTtotal), g);
    }
    return out;
}

// A new row counts only once it has a size, the same condition under which SaveStatements inserts
// it.
bool HasNewRows(const PriceGrid& grid) {
    for (int r = 1; r <= kGridRows; ++r) {
        if (grid.cell(r, colId).isEmpty() && !grid.cell(r, colSize).isEmpty()) return true;
    }
    return false;
}

// nullopt means the query failed. A group without rows is no failure: it comes back with
// storedRows 0 and a blank grid.
std::optional<LoadedGroup> LoadPriceGroup(const QString& databasePath, int category, int grp) {
    const SqliteResult result = DuctQuery(databasePath, QStringLiteral("SELECT * FROM dact WHERE category = ? AND grp = ? ORDER BY id"),
                                          {category, grp});
    if (!result.isOk()) return std::nullopt;
    LoadedGroup group;
    group.category = category;
    group.grp = grp;
    // Counts all rows found, also those beyond kGridRows that the loop below leaves out of the
    // grid and the snapshot.
    group.storedRows = result.rowCount();
    if (result.rowCount() > 0) {
        // The row with the lowest id speaks for the whole group. Other rows may differ; their own
        // values go into the snapshot below, so a difference shows up against SnapshotGrid.
        group.fields.namae = result.text(0, QStringLiteral("namae"));
        group.fields.estname = result.text(0, QStringLiteral("estname"));
        group.fields.ci = result.text(0, QStringLiteral("ci"));
        group.fields.subkey = DuctIntValue(result.text(0, QStringLiteral("subkey")));
        group.fields.calcopt1 = DuctIntValue(result.text(0, QStringLiteral("calcopt1")));
        group.fields.calcopt2 = DuctIntValue(result.text(0, QStringLiteral("calcopt2")));
    }
    for (int i = 0; i < result.rowCount() && i < kGridRows; ++i) {
        group.grid.setCell(i + 1, colId, result.text(i, QStringLiteral("id")));
        group.grid.setCell(i + 1, colSize, result.text(i, QStringLiteral("size")));
        QStringList prices;
        for (int p = 0; p < GridPriceColumns().size(); ++p) {
            const QString v = result.text(i, GridPriceColumns()[p]);
            group.grid.setCell(i + 1, colTtotal + p, v);
            prices << v;
        }
        // The stored row as it is, with the group-wide fields of this very row.
        GroupFields own;
        own.namae = result.text(i, QStringLiteral("namae"));
        own.estname = result.text(i, QStringLiteral("estname"));
        own.ci = result.text(i, QStringLiteral("ci"));
        own.subkey = DuctIntValue(result.text(i, QStringLiteral("subkey")));
        own.calcopt1 = DuctIntValue(result.text(i, QStringLiteral("calcopt1")));
        own.calcopt2 = DuctIntValue(result.text(i, QStringLiteral("calcopt2")));
        group.snapshot << SnapshotRow(result.text(i, QStringLiteral("id")), result.text(i, QStringLiteral("size")),
                                      prices, own);
    }
    return group;
}

// Each row's id and size decide its statement: neither, nothing; size only, INSERT; both, UPDATE;
// id only, DELETE, except in row 1. Prices typed in a row with neither are dropped. Nothing is
// written here, and the statements belong together in one run.
QList<SqlStatement> SaveStatements(const PriceGrid& grid, const GroupFields& g, int category, int grp) {
    QList<SqlStatement> list;
    const QString priceColumns = GridPriceColumns().join(QLatin1Char(','));
    QString priceSet;
    // Each piece ends with a comma, so calcopt1 can follow %1 directly in the UPDATE below.
    for (const QString& c : GridPriceColumns()) priceSet += c + QStringLiteral(" = ?, ");
    for (int r = 1; r <= kGridRows; ++r) {
        const QString id = grid.cell(r, colId).trimmed();
        const QString size = grid.cell(r, colSize);
        QVariantList prices;
        for (int c = colTtotal; c <= colNavr; ++c) prices << nn(grid.cell(r, c));
        if (id.isEmpty() && size.isEmpty()) continue;
        if (id.isEmpty()) {
            SqlStatement s;
            // Seven placeholders, 14 for the prices and two for the options make 23. The
            // parameters below must keep exactly this order.
            s.sql = QStringLiteral("INSERT INTO dact (category, grp, subkey, namae, estname, ci, size, %1, calcopt1, calcopt2) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, %2?, ?)")
                        .arg(priceColumns, QStringLiteral("?, ").repeated(14));
            s.params = QVariantList{category, grp, number(g.subkey), nn(g.namae), nn(g.estname), nn(g.ci), size};
            s.params << prices << number(g.calcopt1) << number(g.calcopt2);
            list << s;
        } else if (size.isEmpty() && r >= 2) {
            // The id already names the row; category and grp are added so that a row since
            // renumbered into another group is left alone.
            list << SqlStatement{QStringLiteral("DELETE FROM dact WHERE id = ? AND category = ? AND grp = ?"),
                                 {id, category, grp}};
        } else if (size.isEmpty()) {
            // The first row is never deleted; it still takes the group-wide fields, so the rows of the group
            // keep agreeing on them.
            list << SqlStatement{QStringLiteral("UPDATE dact SET subkey = ?, namae = ?, estname = ?, ci = ?, calcopt1 = ?, "
                                                "calcopt2 = ? WHERE id = ? AND category = ? AND grp = ?"),
                                 {number(g.subkey), nn(g.namae), nn(g.estname), nn(g.ci), number(g.calcopt1), number(g.calcopt2), id,
                                  category, grp}};
        } else {
            SqlStatement s;
            s.sql = QStringLiteral("UPDATE dact SET subkey = ?, namae = ?, estname = ?, ci = ?, size = ?, %1calcopt1 = ?, "
                                   "calcopt2 = ? WHERE id = ? AND category = ? AND grp = ?")
                        .arg(priceSet);
            s.params = QVariantList{number(g.subkey), nn(g.namae), nn(g.estname), nn(g.ci), size};
            s.params << prices << number(g.calcopt1) << number(g.calcopt2) << id << category << grp;
            list << s;
        }
    }
    return list;
}

// Returns a flat list in display order: each category node, with group number 0, is followed
// directly by its groups.
QList<TreeNode> ReadGroupTree(const QString& databasePath) {
    QList<TreeNode> nodes;
    for (int c = kFirstCategory; c <= kLastCategory; ++c) {
        nodes << TreeNode{c, 0, DuctWorkCategories.value(c - 1)};
        // GROUP BY gives one line per group, and SQLite takes namae from one of its rows, so the
        // tree relies on the rows of a group agreeing on the name.
        const SqliteResult r = DuctQuery(databasePath,
                                         QStringLiteral("SELECT grp, namae FROM dact WHERE category = ? GROUP BY grp ORDER BY grp"),
                                         {c});
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString name = r.text(i, 1);
            const int grp = DuctIntValue(r.text(i, 0));
            // Number 0 marks a category node, so a group 0 cannot be listed; neither can one
            // without a name.
            if (name.isEmpty() || grp == 0) continue;
            nodes << TreeNode{c, grp, name};
        }
    }
    return nodes;
}

QStringList TreeOutline(const QList<TreeNode>& nodes) {
    QStringList lines;
    for (const TreeNode& n : nodes) lines << (n.isGroup() ? QStringLiteral("\t") + n.text : n.text);
    return lines;
}

int LargestGroup(const QString& databasePath, int category) {
    // The result is one text with the fields separated by semicolons; max(grp) is the first of
    // them.
    const QString first = SqlFirstRowFields(databasePath, QStringLiteral("SELECT max(grp) FROM dact WHERE category = ?"),
                                            {category}, 0, SqlOpenMode::MustExist);
    return DuctIntValue(first.section(QLatin1Char(';'), 0, 0));
}

// Adds the group behind the highest number and returns that number. A single starter row, with
// placeholder texts and zero prices, is enough to make the group exist. The N columns are not
// named, so they take the table's defaults.
std::optional<int> AddPriceGroup(const QString& databasePath, int category) {
    const int grp = LargestGroup(databasePath, category) + 1;
    const QString name = S("新規登録");
    const bool ok = DuctExec(databasePath,
                             QStringLiteral("INSERT INTO dact (category, grp, subkey, namae, estname, size, ci, Ttotal, Tseisaku, "
                                            "Tsyoumou, Ttoritsuke, Gtotal, Gseisaku, Gsyoumou, Gtoritsuke, GAVR, calcopt1, "
                                            "calcopt2) VALUES (?, ?, 0, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
                             {category, grp, name, name, S("サイズ"), S("㎡")});
    if (!ok) return std::nullopt;
    return grp;
}

namespace {

// The outlet items (vhsName) name their installation price by the dact group's number in categories 6 and 9,
// so a group renumbered here must take those references with it in the same transaction: else gantrel would
// price an outlet with the installation price of the group that slid into its number. A file without the
// outlet table has nothing to follow.
bool HasOutletItems(const QString& databasePath) {
    const SqliteResult r = DuctQuery(
        databasePath, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'vhsName'"));
    return DuctIntValue(r.text(0, 0)) > 0;
}

}  // namespace

// Closes the gap in the numbering: deleting group 3 of 5 turns 4 into 3 and 5 into 4. The delete
// must run before the shift, or the old group 4 would already carry number 3 and be deleted as
// well. The two vhsName updates keep the same order for the same reason.
bool DeletePriceGroup(const QString& databasePath, int category, int grp, QString* error) {
    QList<SqlStatement> list{
        {QStringLiteral("DELETE FROM dact WHERE category = ? AND grp = ?"), {category, grp}},
        {QStringLiteral("UPDATE dact SET grp = grp - 1 WHERE category = ? AND grp > ?"), {category, grp}}};
    if (HasOutletItems(databasePath)) {
        // An outlet whose installation group is gone has none: gantrel then says so rather than pricing it
        // with another group's rows.
        list << SqlStatement{QStringLiteral("UPDATE vhsName SET toritsuke_category = 0, toritsuke_group = 0 WHERE "
                                            "toritsuke_category = ? AND toritsuke_group = ?"),
                             {category, grp}}
             << SqlStatement{QStringLiteral("UPDATE vhsName SET toritsuke_group = toritsuke_group - 1 WHERE "
                                            "toritsuke_category = ? AND toritsuke_group > ?"),
                             {category, grp}};
    }
    return DuctExecList(databasePath, list, error);
}

// Moves a group to another number and shifts those in between by one. From 2 to 4: 2 is parked at
// -1, 3 becomes 2, 4 becomes 3, and -1 becomes 4. Equal numbers succeed without touching the
// database.
bool MovePriceGroup(const QString& databasePath, int category, int from, int to, QString* error) {
    if (from == to) return true;
    QList<SqlStatement> list;
    // The same three steps for the groups themselves and, in the outlet items, for the references to them.
    const auto renumber = [&](const QString& table, const QString& categoryColumn, const QString& grpColumn) {
        const QString where = QStringLiteral(" WHERE %1 = ? AND ").arg(categoryColumn);
        // Parking at -1 keeps the moved rows apart while the others shift; without it they would
        // mix with the neighbour that takes over their number.
        list << SqlStatement{QStringLiteral("UPDATE %1 SET %2 = -1").arg(table, grpColumn) + where +
                                 QStringLiteral("%1 = ?").arg(grpColumn),
                             {category, from}};
        if (from < to) {
            list << SqlStatement{QStringLiteral("UPDATE %1 SET %2 = %2 - 1").arg(table, grpColumn) + where +
                                     QStringLiteral("%1 > ? AND %1 <= ?").arg(grpColumn),
                                 {category, from, to}};
        } else {
            // Moving down shifts the other way. From 4 to 2, groups 2 and 3 become 3 and 4.
            list << SqlStatement{QStringLiteral("UPDATE %1 SET %2 = %2 + 1").arg(table, grpColumn) + where +
                                     QStringLiteral("%1 >= ? AND %1 < ?").arg(grpColumn),
                                 {category, to, from}};
        }
        // The new number is bound first because SET stands before WHERE; the other two steps begin
        // with the category.
        list << SqlStatement{QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, grpColumn) + where +
                                 QStringLiteral("%1 = -1").arg(grpColumn),
                             {to, category}};
    };
    renumber(QStringLiteral("dact"), QStringLiteral("category"), QStringLiteral("grp"));
    if (HasOutletItems(databasePath))
        renumber(QStringLiteral("vhsName"), QStringLiteral("toritsuke_category"), QStringLiteral("toritsuke_group"));
    return DuctExecList(databasePath, list, error);
}

// Applies the renumbering of MovePriceGroup to one number in memory, so a caller can keep showing
// the same group. With a move from 2 to 4, shown 3 becomes 2, shown 2 becomes 4 and shown 5 stays.
int GroupAfterMove(int shown, int from, int to) {
    if (shown == from) return to;
    if (from < to && shown > from && shown <= to) return shown - 1;
    if (from > to && shown >= to && shown < from) return shown + 1;
    return shown;
}

bool ClearCalcOption(const QString& databasePath, int category, int option) {
    // The column name cannot be bound as a parameter, so it is chosen from two fixed names; any
    // option other than 2 means calcopt1. The update sets -1 in all groups of the category.
    const QString column = option == 2 ? QStringLiteral("calcopt2") : QStringLiteral("calcopt1");
    return DuctExec(databasePath, QStringLiteral("UPDATE dact SET %1 = -1 WHERE category = ?").arg(column), {category});
}

}  // namespace mirelon
