#pragma once
// The duct price master tool's rules without a window: the rate calculation of a price group's grid, the
// change check, the statements that save a group, the category and group tree and the group commands (new,
// delete, move, clear a calculation option). The form copies its controls into these types and back.

#include "common/SqliteConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirelon {

constexpr int kGridColumns = 16;  // column 0 the id, 1 the size, 2-15 prices and rates
constexpr int kGridRows = 30;     // data rows 1..30 (row 0 is the header)
constexpr int kFirstCategory = 1;
constexpr int kLastCategory = 16;

// Grid columns.
enum GridColumn {
    colId = 0, colSize = 1, colTtotal = 2, colTseisaku = 3, colTsyoumou = 4, colTtoritsuke = 5,
    colGtotal = 6, colGseisaku = 7, colGsyoumou = 8, colGtoritsuke = 9, colGAVR = 10,
    colNtotal = 11, colNseisaku = 12, colNsyoumou = 13, colNtoritsuke = 14, colNavr = 15,
};

// The header texts of row 0 (column 0 has none).
const QStringList& GridHeaders();
// The `dact` columns of grid columns 2..15, in order.
const QStringList& GridPriceColumns();

// One data row of the grid: kGridColumns texts.
using GridRow = QStringList;
// The data rows 1..30 (index 0 is grid row 1).
struct PriceGrid {
    QList<GridRow> rows;
    PriceGrid();
    QString cell(int row, int column) const { return rows.value(row - 1).value(column); }
    void setCell(int row, int column, const QString& text);
    void clear();
};

// The group-wide controls: 標準単価名称, 積算時の名称, 単位, 単価種別, area formula and sheet-gauge rule
// (item indexes; -1 for none selected).
struct GroupFields {
    QString namae;
    QString estname;
    QString ci;
    int subkey = 0;
    int calcopt1 = 0;
    int calcopt2 = 0;
    bool operator==(const GroupFields&) const = default;
};

// The three rounding lists of 単価計算処理, by item index.
struct Rounding {
    int cut = 0;        // ComboBox2: 0 切り上げ (0.9), 1 切り捨て (0), 2 四捨五入 (0.5)
    int unit = 0;       // ComboBox1: 有効桁1, 有効桁10, 有効桁100, 有効桁1000, 有効3桁, 有効4桁
    int unitCut = 0;    // ComboBox3: as ComboBox2, applied to the unit
};

// The items of the three lists.
const QStringList& CutItems();          // ComboBox2
const QStringList& UnitItems();         // ComboBox1
const QStringList& UnitCutItems();      // ComboBox3
const QStringList& UnitItemsCi();       // the `ci` combo: "㎡", "m", "本", "kg", "ケ", "個", "－"

// The rounding unit in yen of a ComboBox1 index: 1, 10, 100, 1000, then 10,000 (有効3桁) and 100,000 (有効4桁).
qint64 RoundingUnit(int unitIndex);
// A price typed in the grid: a whole number, else 0 ("1200.5", "1,200" and "" all read 0).
qint64 WholePrice(const QString& text);
// One part price at a rate: y = trunc(part × rate / 100 + cut), then trunc(y / unit + unitCut) × unit; exact.
// `rate` is a decimal text ("80.5"); 0 when it is no positive number.
qint64 PriceAtRate(qint64 part, const QString& rate, const Rounding& rounding);
// RecalcPriceGroup: derives the submitted and net parts of every row whose rate is above 0 and the three
// totals; rows without a size lose their totals.
void RecalcPriceGroup(PriceGrid& grid, const Rounding& rounding);

// Every "," taken out; the empty text becomes "0".
QString RemoveComma(const QString& text);
// Shift+Enter in a price column: the cell's text (without ",") goes into the same column of every row from
// `row` to 30 that has a size. Nothing for the id and size columns.
void CopyDownColumn(PriceGrid& grid, int column, int row);
// After a key in the grid: whether the current cell gets "0" when it is empty (never the id or the size: an
// empty size is how a row is deleted, and a size "0" would become a new row).
bool FillsEmptyWithZero(int column);

// A row of the group as the change check sees it: the id, the size, columns 2-15 and the group-wide fields
// (not calcopt3, which the tool does not edit: groups the entry dialogs put on a tab would otherwise always
// count as changed).
QStringList SnapshotRow(const QString& id, const QString& size, const QStringList& prices, const GroupFields& g);
// SnapshotGrid: the rows of the grid that carry an id.
QList<QStringList> SnapshotGrid(const PriceGrid& grid, const GroupFields& g);
// Whether the grid holds rows typed in without an id (a size given): they are new rows to save.
bool HasNewRows(const PriceGrid& grid);

// A price group as read from `dact` (ordered by id; at most 30 rows shown).
struct LoadedGroup {
    int category = 0;
    int grp = 0;
    GroupFields fields;
    PriceGrid grid;
    QList<QStringList> snapshot;  // Undolist: the stored rows in SnapshotRow form
    int storedRows = 0;
};
// Reads (category, grp). nullopt when the query failed (reported by the database layer).
std::optional<LoadedGroup> LoadPriceGroup(const QString& databasePath, int category, int grp);

// The statements that write the grid back to (category, grp), one per row that is not blank:
//   no id, size given    → insert a new row of the group;
//   id, size given       → update that row (only while it still belongs to the group);
//   id, no size, row ≥ 2 → delete that row;
//   id, no size, row 1   → only the group-wide fields of that row are updated (the first row stays).
// Every value is bound; group-wide values come from `g`, so every row of the group gets them.
QList<SqlStatement> SaveStatements(const PriceGrid& grid, const GroupFields& g, int category, int grp);

// A node of the tree: a category (grp 0) or a price group with its real group number.
struct TreeNode {
    int category = 0;
    int grp = 0;
    QString text;
    bool isGroup() const { return grp != 0; }
};
// BuildGroupTree's content in display order: each category 1..16, then its named groups by grp.
// Groups with an empty name get no node. A failed query leaves that category without groups.
QList<TreeNode> ReadGroupTree(const QString& databasePath);
// The outline text of the tree (a tab in front of every group line), as written to conf/temp.txt.
QStringList TreeOutline(const QList<TreeNode>& nodes);

// The largest grp of a category (0 when it has none).
int LargestGroup(const QString& databasePath, int category);
// New price group: inserts the one row "新規登録" / "サイズ" as group largest + 1 and returns its number;
// nullopt when the insert failed.
std::optional<int> AddPriceGroup(const QString& databasePath, int category);
// Deletes (category, grp) and moves the groups above it down by one, in one transaction. The outlet items'
// installation references (vhsName toritsuke_category, toritsuke_group) follow: those to the deleted group are
// cleared to 0, those above it move down with their groups.
bool DeletePriceGroup(const QString& databasePath, int category, int grp, QString* error = nullptr);
// Moves group `from` to the place of group `to` in one transaction (the groups between shift by one); the
// outlet items' installation references move with the groups they name.
bool MovePriceGroup(const QString& databasePath, int category, int from, int to, QString* error = nullptr);
// The number a group `shown` has after moving `from` to `to` within its category.
int GroupAfterMove(int shown, int from, int to);
// Sets calcopt1 (option 1) or calcopt2 (option 2) to -1 on every row of the category.
bool ClearCalcOption(const QString& databasePath, int category, int option);

}  // namespace mirelon
