/*
 * Keeps an item's prices as a square matrix over ascending sizes, recalculates them by rates and
 * rounding, and stores items in a master database mirrored to a copy. A cell and its mirror hold
 * the same prices, so saving writes one half and loading fills both. The store builds lists of SQL
 * statements and sends them through one write path, which runs them on the master and then
 * rebuilds the copy. Inserting, deleting and swapping items renumber the name and price tables
 * together. The rest checks typed sizes, writes and parses text backups, and lays items out on
 * Excel sheets.
 */
#include "registration/brisolt/BrisoltLogic.h"

#include "common/XlsxWorkbook.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace brisolt {

// ---- Matrix -------------------------------------------------------------------------------------------------

OutletMatrix::OutletMatrix(const QList<int>& sizes) : m_sizes(sizes), m_cells(std::size_t(sizes.size() * sizes.size())) {
    sortBySize();
}

// Writes the cell and its mirror, which keeps the matrix symmetric. With three sizes, (0, 2) goes
// to cells 2 and 6. The indices are not checked here, so callers must pass valid ones.
void OutletMatrix::set(int i, int j, const PriceTriple& t) {
    m_cells[std::size_t(i * count() + j)] = t;
    m_cells[std::size_t(j * count() + i)] = t;
}

// Reads the whole triple and changes one price in it, so the other two prices of the cell stay.
void OutletMatrix::setPrice(int i, int j, PriceKind k, Money v) {
    PriceTriple t = at(i, j);
    t.set(k, v);
    set(i, j, t);
}

// Builds a larger matrix in which old rows and columns from pos on move up by one; the new row and
// column keep default prices. With three sizes and pos 1, the old cell (1, 2) lands at (2, 3),
// index 11 of 16.
void OutletMatrix::insertSize(int pos, int size) {
    pos = std::clamp(pos, 0, count());
    const int n = count();
    std::vector<PriceTriple> cells(std::size_t((n + 1) * (n + 1)));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            cells[std::size_t((i + (i >= pos)) * (n + 1) + (j + (j >= pos)))] = at(i, j);
    // Sizes and cells are replaced only after the copy, so at() reads a matching pair until then.
    m_sizes.insert(pos, size);
    m_cells = std::move(cells);
    // A position that does not suit the size is corrected here, so the new size may end up
    // elsewhere than at pos.
    sortBySize();
}

// Closes the gap by moving later rows and columns down by one: with three sizes and pos 1, the old
// (2, 2) becomes (1, 1). Removing a size cannot break the ascending order, so no sort follows. A
// position outside the matrix changes nothing.
void OutletMatrix::removeSize(int pos) {
    const int n = count();
    if (pos < 0 || pos >= n) return;
    std::vector<PriceTriple> cells(std::size_t((n - 1) * (n - 1)));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != pos && j != pos) cells[std::size_t((i - (i > pos)) * (n - 1) + (j - (j > pos)))] = at(i, j);
    m_sizes.removeAt(pos);
    m_cells = std::move(cells);
}

void OutletMatrix::setSize(int pos, int size) {
    if (pos < 0 || pos >= count()) return;
    m_sizes[pos] = size;
    // The row and column may move with their prices, so a position the caller holds can mean
    // another size afterwards.
    sortBySize();
}

// Sizes are kept ascending: the save writes the larger side as SIZE_W, which is how gantrel looks prices up.
void OutletMatrix::sortBySize() {
    const int n = count();
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // order[i] is the old position of the size that belongs at i. The stable sort keeps equal
    // sizes in their present order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m_sizes[a] < m_sizes[b]; });
    if (std::is_sorted(order.begin(), order.end())) return;
    std::vector<PriceTriple> cells(m_cells.size());
    QList<int> sizes;
    for (int i = 0; i < n; ++i) {
        sizes.append(m_sizes[order[std::size_t(i)]]);
        // Rows and columns are permuted alike, which keeps the symmetry. Sizes 300, 100, 200 give
        // the order 1, 2, 0, so the new cell (0, 2) is the old (1, 0).
        for (int j = 0; j < n; ++j) cells[std::size_t(i * n + j)] = at(order[std::size_t(i)], order[std::size_t(j)]);
    }
    m_sizes = sizes;
    m_cells = std::move(cells);
}

OutletMatrix DefaultOutletMatrix() {
    QList<int> sizes;
    // Both ends are included, which makes 24 sizes.
    for (int s = 100; s <= 1250; s += 50) sizes.append(s);
    return OutletMatrix(sizes);
}

// ---- Rates ---------------------------------------------------------------------------------------------------

int DigitsOfChoice(int index) {
    // The first four are rounding units and the last two are counts of leading digits to keep, as
    // RoundByDigits reads them. An index outside the list gives 1, which leaves values as they
    // are.
    static const int digits[] = {1, 10, 100, 1000, 3, 4};
    return index >= 0 && index < 6 ? digits[index] : 1;
}

// The result is added before RoundByDigits truncates, so a larger one carries more values up to
// the next unit. Every index but 0 and 2 gives zero, which plainly cuts the rest off.
Money CutOfChoice(int index) {
    if (index == 0) return Money::fromParts(0, 9000);
    if (index == 2) return Money::fromParts(0, 5000);
    return Money();
}

// For 10, 100 and 1000 the value is rounded to that unit: 1234 with 100 and no cut becomes 12.34,
// then 12, then 1200. For 3 and 4 that many leading digits are kept: 12345 with 3 divides by 100
// and gives 12300. Another digits value returns the input unchanged.
Money RoundByDigits(Money value, int digits, Money cut) {
    if (digits == 10 || digits == 100 || digits == 1000)
        return (value.dividedBy(qint64(digits)) + cut).truncated() * qint64(digits);
    if (digits == 3 || digits == 4) {
        // The digits of the whole part: a sign or a decimal point is no digit.
        qint64 whole = value.truncToInt();
        if (whole < 0) whole = -whole;
        const int n = int(QString::number(whole).size());
        // A number that is short enough comes back untouched, its fraction included.
        if (n <= digits) return value;
        qint64 m = 1;
        for (int i = 0; i < n - digits; ++i) m *= 10;
        return (value.dividedBy(m) + cut).truncated() * m;
    }
    return value;
}

namespace {
// The rate is a percentage, and the product loses its fraction before it is rounded. For 1980 at
// 65 this gives 1287, which with 10 digits and no cut ends as 1280.
Money rated(Money teika, Money rate, const Rounding& r) {
    return RoundByDigits((teika * rate).dividedBy(qint64(100)).truncated(), r.digits, r.cut);
}
}  // namespace

// A rate of zero or less leaves its price as it stands. Only the half from the diagonal on is
// visited, since set() fills the mirror.
void ApplyOutletRates(OutletMatrix& m, Money navr, Money gavr, const Rounding& r) {
    for (int i = 0; i < m.count(); ++i)
        for (int j = i; j < m.count(); ++j) {
            PriceTriple t = m.at(i, j);
            if (navr > Money()) t.NET = rated(t.TEIKA, navr, r);
            if (gavr > Money()) t.GROSS = rated(t.TEIKA, gavr, r);
            m.set(i, j, t);
        }
}

// The typed value goes in first, so a typed TEIKA feeds both calculated prices. A positive rate
// then recalculates its price, so a typed NET or GROSS stands only where its own rate is not
// positive. Indices outside the matrix change nothing.
void SetTypedPrice(OutletMatrix& m, int i, int j, PriceKind kind, Money value, Money navr, Money gavr,
                   const Rounding& r) {
    if (i < 0 || j < 0 || i >= m.count() || j >= m.count()) return;
    PriceTriple t = m.at(i, j);
    t.set(kind, value);
    if (navr > Money()) t.NET = rated(t.TEIKA, navr, r);
    if (gavr > Money()) t.GROSS = rated(t.TEIKA, gavr, r);
    m.set(i, j, t);
}

// ---- Change check --------------------------------------------------------------------------------------------

int OutletDifferenceCode(const OutletItem& a, const OutletItem& b) {
    if (a.toritsukeName != b.toritsukeName) return 13;
    if (a.toritsukeGroup != b.toritsukeGroup) return 12;
    if (a.toritsukeCategory != b.toritsukeCategory) return 11;
    if (a.GAVR != b.GAVR) return 10;
    if (a.NAVR != b.NAVR) return 9;
    if (a.ci != b.ci) return 8;
    if (a.KIND != b.KIND) return 7;
    if (a.GOODS != b.GOODS) return 6;
    const int n = std::min(a.matrix.count(), b.matrix.count());
    int code = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const PriceTriple x = a.matrix.at(r, c), y = b.matrix.at(r, c);
            int here = 0;
            if (x.TEIKA != y.TEIKA) here = 5;
            else if (x.GROSS != y.GROSS) here = 4;
            else if (x.NET != y.NET) here = 3;
            else if (a.matrix.size(r) != b.matrix.size(r)) here = 2;
            else if (a.matrix.size(c) != b.matrix.size(c)) here = 1;
            // Later cells overwrite earlier ones, so the last differing cell in row order decides.
            // If of three sizes only the middle one differs, row 1 gives 2, but cell (2, 1) comes
            // later and leaves 1.
            if (here) code = here;
        }
    // Matrices that agree over their common part but differ in length still count as changed.
    if (!code && a.matrix.count() != b.matrix.count()) code = 1;
    return code;
}

// ---- Size commands -------------------------------------------------------------------------------------------

QString InsertSizePrompt(const OutletMatrix& m, int column) {
    // The first column has no lower bound to name; the other prompts give both neighbours, in line
    // with CheckInsertedSize.
    if (column <= 1) return QString::number(m.size(1)) + QStringLiteral("より小さい値を入力してください");
    return QString::number(m.size(column - 1)) + QStringLiteral("より大きく") + QString::number(m.size(column)) +
           QStringLiteral("より小さい値を入力してください");
}

SizeCheck CheckInsertedSize(const OutletMatrix& m, int column, const QString& text, int* size) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Zero is answered like text that does not parse, and so is a number too large for an int.
    if (!ok || v == 0) return SizeCheck::NotANumber;
    if (v < 0) return SizeCheck::NotPositive;
    // Handed out before the range checks, so the caller has the number even when the answer is
    // OutOfRange.
    if (size) *size = v;
    // No upper neighbour: nothing can be inserted after the last column.
    if (column < 1 || column >= m.count()) return SizeCheck::OutOfRange;
    if (m.indexOfSize(v) >= 0) return SizeCheck::OutOfRange;
    // Only the upper neighbour limits the first column; insertSize() sorts the value into its
    // place.
    if (column == 1) return v < m.size(1) ? SizeCheck::Ok : SizeCheck::OutOfRange;
    return v > m.size(column - 1) && v < m.size(column) ? SizeCheck::Ok : SizeCheck::OutOfRange;
}

SizeCheck CheckChangedSize(const OutletMatrix& m, int position, const QString& text, int* size) {
    // An unchanged entry must be caught before the lookup below, which would find the size itself
    // and answer Taken. The texts are compared, so for size 300 an entry of "0300" passes this
    // line and is Taken.
    if (text.trimmed() == QString::number(m.size(position))) return SizeCheck::NotANumber;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v == 0) return SizeCheck::NotANumber;
    if (v < 0) return SizeCheck::NotPositive;
    if (m.indexOfSize(v) >= 0) return SizeCheck::Taken;
    if (size) *size = v;
    return SizeCheck::Ok;
}

QString NotPositiveSizeText() { return QStringLiteral("サイズは1以上の整数で入力してください"); }

OutletMatrix PastedMatrix(const OutletMatrix& current, const OutletMatrix& clipboard) {
    // With equal counts the current sizes stay and the prices are taken over by position, whatever
    // sizes they had on the clipboard. With different counts the clipboard's sizes come along too.
    OutletMatrix m = clipboard.count() == current.count() ? OutletMatrix(current.sizes()) : clipboard;
    for (int i = 0; i < m.count(); ++i)
        for (int j = i; j < m.count(); ++j) m.set(i, j, clipboard.at(i, j));
    return m;
}

QString ItemListText(const VhsNameRow& row) {
    return QString::number(row.grp).trimmed() + QLatin1Char(':') + row.GOODS.trimmed();
}

QString WriteFailureText(const WriteResult& r) {
    if (!r.ok) return QStringLiteral("ERROR");
    // The save itself succeeded here, and only the copy is behind. An empty result means there is
    // nothing to tell the user.
    if (!r.laggingFile.isEmpty())
        return r.laggingFile + QStringLiteral(" に書き込めませんでした。次の保存または起動で揃えます。");
    return QString();
}

// ---- Store ---------------------------------------------------------------------------------------------------

OutletStore::OutletStore(const QString& masterPath, const QString& copyPath)
    : m_master(masterPath.isEmpty() ? DuctDatabaseFilePath() : masterPath),
      m_copy(copyPath.isEmpty() ? OutletDatabaseFilePath() : copyPath) {}

std::vector<VhsNameRow> OutletStore::listItems(int category) const {
    const SqliteResult r =
        DuctQuery(m_master, QStringLiteral("SELECT * FROM vhsName WHERE category = ? ORDER BY grp, id"), {category});
    std::vector<VhsNameRow> rows;
    for (int i = 0; i < r.rowCount(); ++i) rows.push_back(VhsNameRow::fromResult(r, i));
    return rows;
}

int OutletStore::itemCount(int category) const {
    // The highest number equals the count only while the items are numbered from 1 without gaps,
    // which insertItem() and deleteItem() preserve.
    const SqliteResult r =
        DuctQuery(m_master, QStringLiteral("SELECT MAX(grp) FROM vhsName WHERE category = ?"), {category});
    return DuctIntValue(r.text(0, 0));
}

std::optional<OutletItem> OutletStore::loadItem(int category, int grp) const {
    const SqliteResult n = DuctQuery(
        m_master, QStringLiteral("SELECT * FROM vhsName WHERE category = ? AND grp = ? ORDER BY id LIMIT 1"),
        {category, grp});
    if (n.isEmpty()) return std::nullopt;
    const VhsNameRow row = VhsNameRow::fromResult(n, 0);
    OutletItem item;
    item.GOODS = row.GOODS;
    item.KIND = row.KIND;
    item.ci = row.ci;
    item.NAVR = row.NAVR;
    item.GAVR = row.GAVR;
    item.toritsukeCategory = row.toritsuke_category;
    item.toritsukeGroup = row.toritsuke_group;
    // The item row holds only category and number, so the name is looked up among the groups.
    // Without a match it stays empty.
    for (const InstallationGroup& g : installationGroups())
        if (g.category == row.toritsuke_category && g.grp == row.toritsuke_group) {
            item.toritsukeName = g.name;
            break;
        }
    const SqliteResult d = DuctQuery(
        m_master,
        QStringLiteral("SELECT * FROM vhsData WHERE category = ? AND grp = ? AND SIZE_W <> 0 ORDER BY SIZE_H, SIZE_W"),
        {category, grp});
    QList<int> sizes;
    std::vector<VhsDataRow> rows;
    for (int i = 0; i < d.rowCount(); ++i) {
        rows.push_back(VhsDataRow::fromResult(d, i));
        // The sizes come from SIZE_W alone. This is enough because a save also writes the
        // diagonal, where both sides are equal, so each size occurs as a width.
        if (!sizes.contains(rows.back().SIZE_W)) sizes.append(rows.back().SIZE_W);
    }
    std::sort(sizes.begin(), sizes.end());
    item.matrix = OutletMatrix(sizes);
    for (const VhsDataRow& r : rows) {
        const int i = item.matrix.indexOfSize(r.SIZE_W), j = item.matrix.indexOfSize(r.SIZE_H);
        // A row whose SIZE_H is no known width is skipped. set() fills the mirror cell that the
        // table does not store.
        if (i >= 0 && j >= 0) item.matrix.set(i, j, PriceTriple{r.NET, r.GROSS, r.TEIKA});
    }
    return item;
}

std::vector<OutletStore::InstallationGroup> OutletStore::installationGroups() const {
    // A group can have several rows in dact; MIN(namae) picks one name for it.
    const SqliteResult r = DuctQuery(m_master, QStringLiteral("SELECT category, grp, MIN(namae) FROM dact WHERE "
                                                              "category IN (6, 9) GROUP BY category, grp "
                                                              "ORDER BY category, grp"));
    std::vector<InstallationGroup> groups;
    for (int i = 0; i < r.rowCount(); ++i)
        groups.push_back({DuctIntValue(r.text(i, 0)), DuctIntValue(r.text(i, 1)), r.text(i, 2)});
    return groups;
}

// Only builds the statements. The UPDATE creates no row, so the item must already exist or be
// inserted earlier in the same list.
QList<SqlStatement> OutletStore::saveStatements(int category, int grp, const OutletItem& item) const {
    QList<SqlStatement> s;
    s.append({QStringLiteral("UPDATE vhsName SET GOODS = ?, KIND = ?, ci = ?, NAVR = ?, GAVR = ?, "
                             "toritsuke_category = ?, toritsuke_group = ? WHERE category = ? AND grp = ?"),
              {item.GOODS, item.KIND, item.ci, item.NAVR.toPlainString(), item.GAVR.toPlainString(),
               item.toritsukeCategory, item.toritsukeGroup, category, grp}});
    // The old prices go first, so sizes that are no longer in the matrix leave no rows behind.
    s.append({QStringLiteral("DELETE FROM vhsData WHERE category = ? AND grp = ?"), {category, grp}});
    const OutletMatrix& m = item.matrix;
    for (int r = 0; r < m.count(); ++r)
        for (int c = r; c < m.count(); ++c) {
            const PriceTriple t = m.at(r, c);
            s.append({QStringLiteral("INSERT INTO vhsData (category, grp, SIZE_W, SIZE_H, NET, GROSS, TEIKA) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {category, grp, m.size(c), m.size(r), t.NET.toPlainString(), t.GROSS.toPlainString(),
                       t.TEIKA.toPlainString()}});
        }
    return s;
}

// A failure on the master ends the write before the copy is touched. A failure on the copy leaves
// ok true and names the lagging file, since the master already holds the data.
WriteResult OutletStore::write(const QList<SqlStatement>& statements) {
    WriteResult result;
    if (!DuctExecList(m_master, statements, &result.error)) return result;
    result.ok = true;
    QString error;
    if (!syncCopy(&error)) {
        result.laggingFile = OutletDatabaseFileName();
        result.error = error;
    }
    return result;
}

WriteResult OutletStore::saveItem(int category, int grp, const OutletItem& item) {
    // The item must still be in the master: in a category emptied by deletes the form shows a blank item, and
    // its save would update no row, add prices under no item and still count as saved.
    const SqliteResult n = DuctQuery(
        m_master, QStringLiteral("SELECT count(*) FROM vhsName WHERE category = ? AND grp = ?"), {category, grp});
    if (!n.isOk() || DuctIntValue(n.text(0, 0)) == 0) {
        WriteResult refused;
        // The error text stays empty when the item is simply gone and is filled only when the
        // query failed.
        refused.error = n.isOk() ? QString() : n.errorString();
        return refused;
    }
    return write(saveStatements(category, grp, item));
}

namespace {
// Gives saveStatements() a row to update, so it has to come before those statements in a list.
SqlStatement newNameRow(int category, int grp) {
    return {QStringLiteral("INSERT INTO vhsName (category, grp, GOODS, KIND, YOSAN, ci, FLAG, NAVR, GAVR, "
                           "toritsuke_category, toritsuke_group) VALUES (?, ?, ?, '', '0', '', '0', '0', '0', '0', '0')"),
            {category, grp, QStringLiteral("新規データ")}};
}
OutletItem newItem() {
    OutletItem item;
    item.GOODS = QStringLiteral("新規データ");
    item.matrix = DefaultOutletMatrix();
    return item;
}
// Applies one statement to both tables, so that names and prices keep the same numbers. The SQL
// must hold %1 for the table name, and both runs get the same parameters.
QList<SqlStatement> renumber(const QString& sql, const SqlParams& params) {
    return {{sql.arg(QStringLiteral("vhsName")), params}, {sql.arg(QStringLiteral("vhsData")), params}};
}
}  // namespace

WriteResult OutletStore::addItem(int category) {
    const int grp = itemCount(category) + 1;
    QList<SqlStatement> s{newNameRow(category, grp)};
    s.append(saveStatements(category, grp, newItem()));
    return write(s);
}

WriteResult OutletStore::insertItem(int category, int grp) {
    // The items from grp on move up first, which frees the number for the new one. Inserting at 2
    // among three items turns 2 and 3 into 3 and 4.
    QList<SqlStatement> s =
        renumber(QStringLiteral("UPDATE %1 SET grp = grp + 1 WHERE category = ? AND grp >= ?"), {category, grp});
    s.append(newNameRow(category, grp));
    s.append(saveStatements(category, grp, newItem()));
    return write(s);
}

WriteResult OutletStore::deleteItem(int category, int grp) {
    QList<SqlStatement> s =
        renumber(QStringLiteral("DELETE FROM %1 WHERE category = ? AND grp = ?"), {category, grp});
    // Closes the gap after the delete: with 2 gone, 3 becomes 2 and 4 becomes 3.
    s.append(renumber(QStringLiteral("UPDATE %1 SET grp = grp - 1 WHERE category = ? AND grp > ?"), {category, grp}));
    return write(s);
}

WriteResult OutletStore::swapItems(int category, int grp) {
    const QString move = QStringLiteral("UPDATE %1 SET grp = ? WHERE category = ? AND grp = ?");
    // Parks the first item at -1, because moving it straight to grp + 1 would merge its rows with
    // those of its neighbour. An item has to exist at grp + 1, or the numbering is left with a
    // gap.
    QList<SqlStatement> s = renumber(move, {-1, category, grp});
    s.append(renumber(move, {grp, category, grp + 1}));
    s.append(renumber(move, {grp + 1, category, -1}));
    return write(s);
}

WriteResult OutletStore::applyUnitToCategory(int category, const QString& ci) {
    return write({{QStringLiteral("UPDATE vhsName SET ci = ? WHERE category = ?"), {ci, category}}});
}

WriteResult OutletStore::applyMakerToCategory(int category, const QString& kind) {
    return write({{QStringLiteral("UPDATE vhsName SET KIND = ? WHERE category = ?"), {kind, category}}});
}

namespace {
const QStringList& nameColumns() {
    // Split once from the backup column list, which thereby also governs the copy and the parser.
    static const QStringList c = VhsNameBackupColumns().split(QLatin1Char(','));
    return c;
}
const QStringList& dataColumns() {
    static const QStringList c = VhsDataBackupColumns().split(QLatin1Char(','));
    return c;
}
// Writes one placeholder per column, so the bound values must come in the order of the columns.
QString insertSql(const QString& table, const QStringList& columns) {
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}
// Every row of a table as bound inserts, values as stored (NULL stays NULL).
bool copyRows(const QString& from, const QString& table, const QStringList& columns, QList<SqlStatement>& out,
              QString* error) {
    // id is selected first and then the listed columns, the same order as in the insert below. A
    // column missing from the list does not reach the copy.
    const SqliteResult r = DuctQuery(from, QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id").arg(columns.join(QLatin1Char(',')), table));
    if (!r.isOk()) {
        if (error) *error = r.errorString();
        return false;
    }
    const QString sql = insertSql(table, QStringList{QStringLiteral("id")} + columns);
    for (int i = 0; i < r.rowCount(); ++i) {
        SqlParams p;
        for (int c = 0; c < r.columnCount(); ++c) {
            const auto v = r.value(i, c);
            p.append(v ? QVariant(*v) : QVariant());
        }
        out.append({sql, p});
    }
    return true;
}
}  // namespace

// Replaces the whole copy, so one successful run also makes up for earlier failed ones. Both
// tables are read from the master before anything runs, so a failed read leaves the copy as it
// was.
bool OutletStore::syncCopy(QString* error) const {
    QList<SqlStatement> s{{QStringLiteral("DELETE FROM vhsName"), {}}, {QStringLiteral("DELETE FROM vhsData"), {}}};
    if (!copyRows(m_master, QStringLiteral("vhsName"), nameColumns(), s, error)) return false;
    if (!copyRows(m_master, QStringLiteral("vhsData"), dataColumns(), s, error)) return false;
    return DuctExecList(m_copy, s, error);
}

std::optional<QStringList> OutletStore::backupLines(QString* error) const {
    // The file empties each table before filling it, so a restore replaces the data instead of
    // adding to it.
    QStringList lines{QStringLiteral("Delete from vhsName;")};
    // The file is CP932 text of one statement a line: a value with a line break would split its statement and a
    // character CP932 lacks would come back as "?", so such a backup is refused rather than written wrong.
    const auto table = [&](const QString& name, const QStringList& columns) {
        const SqliteResult r = DuctQuery(
            m_master, QStringLiteral("SELECT %1 FROM %2 ORDER BY category, grp, id").arg(columns.join(QLatin1Char(',')), name));
        if (!r.isOk()) {
            if (error) *error = r.errorString();
            return false;
        }
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList values;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QString v = r.text(i, c);
                // The refusal names the table, the row counted from 1 and the column, so that the
                // user can find the value.
                const QString refusal =
                    BackupValueRefusal(v, QStringLiteral("%1 の %2 行目の %3").arg(name).arg(i + 1).arg(columns.value(c)));
                if (!refusal.isEmpty()) {
                    if (error) *error = refusal;
                    return false;
                }
                values.append(SqlTextLiteral(v));
            }
            lines.append(QStringLiteral("insert into %1(%2) values(%3);")
                             .arg(name, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        }
        return true;
    };
    // A refusal in either table gives up the whole backup, so no partial list is returned.
    if (!table(QStringLiteral("vhsName"), nameColumns())) return std::nullopt;
    lines.append(QStringLiteral("Delete from vhsData;"));
    if (!table(QStringLiteral("vhsData"), dataColumns())) return std::nullopt;
    return lines;
}

// Goes through write(), so the copy follows a restore as it follows a save.
WriteResult OutletStore::restore(const QList<SqlStatement>& statements) { return write(statements); }

// ---- Backup files ---------------------------------------------------------------------------------------------

QString VhsNameBackupColumns() {
    // This order is part of the file format: ParseVsql() compares the column list literally, so
    // changing it makes existing backups unreadable. id is not listed; copyRows() adds it for
    // itself.
    return QStringLiteral("category,grp,GOODS,KIND,YOSAN,ci,FLAG,NAVR,GAVR,toritsuke_category,toritsuke_group");
}
QString VhsDataBackupColumns() { return QStringLiteral("category,grp,SIZE_W,SIZE_H,NET,GROSS,TEIKA"); }

QString SqlTextLiteral(const QString& value) {
    QString v = value;
    // Doubles the quotes inside the value, so 5'x is written as '5''x'. parseLiterals() undoes
    // this.
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

namespace {
// The quoted literals of "values(...)" up to the closing ");" that ends the line; nullopt for anything else.
std::optional<QStringList> parseLiterals(QStringView body) {
    QStringList values;
    qsizetype i = 0;
    const auto skipSpace = [&] { while (i < body.size() && body[i].isSpace()) ++i; };
    while (true) {
        skipSpace();
        // A literal must start here, which also rejects an empty list and a comma with nothing
        // after it.
        if (i >= body.size() || body[i] != QLatin1Char('\'')) return std::nullopt;
        ++i;
        QString v;
        while (true) {
            if (i >= body.size()) return std::nullopt;
            if (body[i] == QLatin1Char('\'')) {
                // Two quotes in a row stand for one inside the value, so the next character has to
                // be checked before a quote may end the literal. The text 'a','b''c'); gives a and
                // b'c.
                if (i + 1 < body.size() && body[i + 1] == QLatin1Char('\'')) {
                    v += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            v += body[i++];
        }
        values.append(v);
        skipSpace();
        if (i < body.size() && body[i] == QLatin1Char(',')) {
            ++i;
            continue;
        }
        // After the last literal only ");" may follow, so a second statement on the same line is
        // refused.
        if (body.mid(i).trimmed() == QStringLiteral(");")) return values;
        return std::nullopt;
    }
}
}  // namespace

// Accepts only the two deletes and the two inserts that backupLines() writes. The resulting SQL is
// built from the fixed names here, and the file's values are passed as bound parameters. One line
// that does not fit rejects the whole file, while an empty file gives an empty list.
std::optional<QList<SqlStatement>> ParseVsql(const QStringList& lines, QString* error) {
    QList<SqlStatement> out;
    const struct {
        QString table;
        QStringList columns;
    } tables[] = {{QStringLiteral("vhsName"), nameColumns()}, {QStringLiteral("vhsData"), dataColumns()}};
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty()) continue;
        bool taken = false;
        for (const auto& t : tables) {
            if (line.compare(QStringLiteral("Delete from %1;").arg(t.table), Qt::CaseInsensitive) == 0) {
                out.append({QStringLiteral("DELETE FROM %1").arg(t.table), {}});
                taken = true;
                break;
            }
            const QString head = QStringLiteral("insert into %1(%2) values(").arg(t.table, t.columns.join(QLatin1Char(',')));
            if (line.startsWith(head, Qt::CaseInsensitive)) {
                const auto values = parseLiterals(QStringView(line).mid(head.size()));
                // Leaves the line untaken, so a malformed insert is reported below like an unknown
                // statement.
                if (!values || values->size() != t.columns.size()) break;
                SqlParams p;
                for (const QString& v : *values) p.append(v);
                out.append({insertSql(t.table, t.columns), p});
                taken = true;
                break;
            }
        }
        if (!taken) {
            // The message counts lines from 1 and quotes at most 80 characters of the line.
            if (error) *error = QStringLiteral("%1行目: %2").arg(n + 1).arg(line.left(80));
            return std::nullopt;
        }
    }
    return out;
}

QString VsqlFileName(const QString& chosen) {
    // The ending is compared without regard to case, so "a.VSQL" stays as it is and "a" becomes
    // "a.vsql".
    return chosen.right(5).compare(QStringLiteral(".vsql"), Qt::CaseInsensitive) == 0 ? chosen
                                                                                      : chosen + QStringLiteral(".vsql");
}

// ---- Excel --------------------------------------------------------------------------------------------------

QString SafeSheetName(const XlsxWorkbook& book, const QString& itemName) {
    QString base = itemName.trimmed();
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    base.replace(forbidden, QStringLiteral("_"));
    while (base.startsWith(QLatin1Char('\''))) base.remove(0, 1);
    while (base.endsWith(QLatin1Char('\''))) base.chop(1);
    // A name that had nothing usable gets the same text as a new item.
    if (base.isEmpty()) base = QStringLiteral("新規データ");
    // Excel allows at most 31 characters in a sheet name.
    base = base.left(31);
    QString name = base;
    // Tries numbered names until the workbook has no objection. The base is shortened to make
    // room, so " (2)" leaves 27 characters for it. The limit on k ends the search even if no name
    // is accepted.
    for (int k = 2; !book.sheetNameProblem(name).isEmpty() && k < 10000; ++k) {
        const QString suffix = QStringLiteral(" (%1)").arg(k);
        name = base.left(31 - int(suffix.size())) + suffix;
    }
    return name;
}

int WriteOutletSheet(XlsxWorkbook& book, const OutletItem& item, PriceKind kind) {
    const int sheet = book.addSheet(SafeSheetName(book, item.GOODS));
    // Nothing has been written at this point, and the caller sees the failure as -1.
    if (sheet < 0) return -1;
    book.setText(sheet, 1, 1, QStringLiteral("部材名称"));
    book.setText(sheet, 1, 2, item.GOODS);
    book.setText(sheet, 2, 1, QStringLiteral("取付単価"));
    book.setText(sheet, 2, 2, item.toritsukeName);
    book.setText(sheet, 1, 7, QStringLiteral("メーカー名"));
    book.setText(sheet, 1, 8, item.KIND);
    book.setText(sheet, 2, 7, QStringLiteral("単位"));
    book.setText(sheet, 2, 8, item.ci);
    book.setNumber(sheet, 3, 1, 0);
    const OutletMatrix& m = item.matrix;
    for (int i = 0; i < m.count(); ++i) {
        // Sizes head the columns from 2 on in row 3 and the rows from 4 on in column 1, so the
        // price of (0, 1) stands in row 4, column 3. Both halves of the matrix are written.
        book.setNumber(sheet, 3, i + 2, m.size(i));
        book.setNumber(sheet, i + 4, 1, m.size(i));
        for (int j = 0; j < m.count(); ++j)
            // The plain decimal text is exact; a number cell holds it as Excel would hold a typed price.
            book.setNumber(sheet, i + 4, j + 2, m.at(i, j).get(kind).toPlainString().toDouble());
    }
    return sheet;
}

}  // namespace brisolt
