#pragma once
// The outlet, inlet and damper price tool without its window: the size-price matrix of one item with its
// rates and rounding, the change check, the item store over the two database files, the item commands, the
// .vsql backup and the Excel sheets.
//
// The two files: estimateTv7KQ.db3 is the one gantrel prices from, so it is the master. Every read of the
// tool comes from it and every change is written to it first, in one transaction; once that is committed the
// outlet tables of estimateTv7VHS.db3 are replaced by the master's in a second transaction. Two files cannot
// share one transaction, so a failed second write leaves estimateTv7VHS.db3 behind, which is said (naming the
// file) and mended by the next save or start.

#include "common/DuctDatabase.h"
#include "common/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class XlsxWorkbook;

namespace brisolt {

// The price kinds in the order of the tabs 標準単価, 提出単価, 仕切単価.
enum class PriceKind { Teika = 0, Gross = 1, Net = 2 };

struct PriceTriple {
    Money NET, GROSS, TEIKA;
    Money get(PriceKind k) const { return k == PriceKind::Teika ? TEIKA : k == PriceKind::Gross ? GROSS : NET; }
    void set(PriceKind k, Money v) { (k == PriceKind::Teika ? TEIKA : k == PriceKind::Gross ? GROSS : NET) = v; }
    bool operator==(const PriceTriple&) const = default;
};

// A square matrix of price triples over the item's sizes; (i, j) and (j, i) always hold the same triple.
class OutletMatrix {
public:
    OutletMatrix() = default;
    explicit OutletMatrix(const QList<int>& sizes);

    int count() const { return int(m_sizes.size()); }
    const QList<int>& sizes() const { return m_sizes; }
    int size(int i) const { return m_sizes.value(i); }
    PriceTriple at(int i, int j) const { return m_cells.at(std::size_t(i * count() + j)); }
    // Sets (i, j) and its mirror.
    void set(int i, int j, const PriceTriple& t);
    void setPrice(int i, int j, PriceKind k, Money v);

    // A new size with zero prices at position `pos`, then the positions are put in ascending order again.
    void insertSize(int pos, int size);
    void removeSize(int pos);
    // Gives position `pos` another size, keeping its prices with it, and orders the positions again.
    void setSize(int pos, int size);
    int indexOfSize(int size) const { return int(m_sizes.indexOf(size)); }

    bool operator==(const OutletMatrix&) const = default;

private:
    void sortBySize();
    QList<int> m_sizes;
    std::vector<PriceTriple> m_cells;
};

// The 24 sizes 100, 150, ..., 1250 with zero prices of a new item.
OutletMatrix DefaultOutletMatrix();

// 採用有効桁設定: the radio items "1", "10", "100", "1000", "有効3桁", "有効4桁" give 1, 10, 100, 1000, 3, 4.
int DigitsOfChoice(int index);
// 有効桁以下: "切り上げ", "切り捨て", "四捨五入" give 0.9, 0, 0.5.
Money CutOfChoice(int index);
// 10/100/1000: trunc(value / digits + cut) × digits; 3/4 significant digits: with n the digits of the whole
// part of |value|, trunc(value / m + cut) × m for m = 10^(n − digits) when n > digits; anything else: value.
Money RoundByDigits(Money value, int digits, Money cut);

struct Rounding {
    int digits = 1000;
    Money cut = Money::fromParts(0, 9000);
};

// NET from TEIKA by 仕切率 and GROSS from TEIKA by 提出率, a rate of 0 leaving its side as it is.
void ApplyOutletRates(OutletMatrix& m, Money navr, Money gavr, const Rounding& r);
// One typed price: the pair (i, j) takes `value` as `kind`, then NET and GROSS follow from TEIKA by the rates.
void SetTypedPrice(OutletMatrix& m, int i, int j, PriceKind kind, Money value, Money navr, Money gavr,
                   const Rounding& r);

// The shown item: its vhsName fields and its matrix.
struct OutletItem {
    QString GOODS, KIND, ci;
    Money NAVR, GAVR;
    int toritsukeCategory = 0;
    int toritsukeGroup = 0;
    QString toritsukeName;
    OutletMatrix matrix;
    bool operator==(const OutletItem&) const = default;
};

// The first difference between the item and its saved snapshot as the change question names it (13 the
// installation name ... 6 the name, 5..1 the matrix), 0 when they are equal.
int OutletDifferenceCode(const OutletItem& current, const OutletItem& saved);

// The check of 選択列にサイズを割込 at grid column `column` (1-based). The size must be a whole number other
// than 0, above 0 (a size is millimetres), no size the matrix has already, below the size of column 2 for
// column 1 and strictly between the sizes of columns c and c + 1 otherwise.
enum class SizeCheck { Ok, NotANumber, OutOfRange, NotPositive, Taken };
SizeCheck CheckInsertedSize(const OutletMatrix& m, int column, const QString& text, int* size);
QString InsertSizePrompt(const OutletMatrix& m, int column);
// The check of 選択列のサイズを変更 of the size at `position` (0-based): NotANumber (nothing is done) for a text
// that is unchanged or no whole number other than 0, NotPositive below 0, Taken for the size of another
// position.
SizeCheck CheckChangedSize(const OutletMatrix& m, int position, const QString& text, int* size);
// What the size commands say of a size below 0.
QString NotPositiveSizeText();

// 全単価をペースト: the prices and rates of the clipboard. A clipboard of the same dimension keeps the current
// sizes; another dimension takes the clipboard's sizes, so no position is left without a size.
OutletMatrix PastedMatrix(const OutletMatrix& current, const OutletMatrix& clipboard);

// One entry of the item list: "grp:GOODS", both trimmed.
QString ItemListText(const VhsNameRow& row);

// The result of a change written to both files.
struct WriteResult {
    bool ok = false;          // the master took the change
    QString laggingFile;      // estimateTv7VHS.db3 when the master took it and the copy did not
    QString error;
};
// The messages of a failed write.
QString WriteFailureText(const WriteResult& r);

class OutletStore {
public:
    // Empty paths: the fixed files of DuctDatabase.h.
    OutletStore(const QString& masterPath = QString(), const QString& copyPath = QString());
    const QString& masterPath() const { return m_master; }
    const QString& copyPath() const { return m_copy; }

    std::vector<VhsNameRow> listItems(int category) const;
    // The item (category, grp) from the master; nullopt when there is no such vhsName row.
    std::optional<OutletItem> loadItem(int category, int grp) const;
    // The installation groups: dact rows of categories 6 and 9, one per (category, grp), with their name.
    struct InstallationGroup {
        int category = 0;
        int grp = 0;
        QString name;
    };
    std::vector<InstallationGroup> installationGroups() const;

    // Not ok, and nothing written, when the master has no item (category, grp).
    WriteResult saveItem(int category, int grp, const OutletItem& item);
    // 新規部材 at the end (number n + 1) and 部材割込 at number `grp` (the items from `grp` on move down);
    // the new item is "新規データ" with the default matrix.
    WriteResult addItem(int category);
    WriteResult insertItem(int category, int grp);
    WriteResult deleteItem(int category, int grp);
    // Exchanges the numbers grp and grp + 1 (both tables, through -1).
    WriteResult swapItems(int category, int grp);
    // 現在の単位/メーカー名をデータ(カテゴリー内)に適用する.
    WriteResult applyUnitToCategory(int category, const QString& ci);
    WriteResult applyMakerToCategory(int category, const QString& kind);

    // Replaces the outlet tables of the copy with the master's; false with `error` when that failed.
    bool syncCopy(QString* error = nullptr) const;

    // The backup text lines of both tables from the master; nullopt with `error` when the master could not be
    // read or a value cannot be kept in the file (a line break, a character CP932 lacks).
    std::optional<QStringList> backupLines(QString* error = nullptr) const;
    // Restores parsed backup lines into the master (one transaction), then the copy.
    WriteResult restore(const QList<SqlStatement>& statements);

private:
    WriteResult write(const QList<SqlStatement>& statements);
    QList<SqlStatement> saveStatements(int category, int grp, const OutletItem& item) const;
    int itemCount(int category) const;
    QString m_master;
    QString m_copy;
};

// ---- Backup files -----------------------------------------------------------------------------------------
QString VhsNameBackupColumns();   // "category,grp,GOODS,KIND,YOSAN,ci,FLAG,NAVR,GAVR,toritsuke_category,toritsuke_group"
QString VhsDataBackupColumns();   // "category,grp,SIZE_W,SIZE_H,NET,GROSS,TEIKA"
// The literal of one value: in single quotes, a quote inside doubled.
QString SqlTextLiteral(const QString& value);

// A backup parsed into bound statements. Only the two deletes and the inserts of the two tables with their
// column lists and quoted literals are accepted; blank lines are skipped. nullopt with `error` (naming the
// line) for anything else, before anything is run.
std::optional<QList<SqlStatement>> ParseVsql(const QStringList& lines, QString* error = nullptr);
// The count of statements a restore ran.
inline int RestoredCount(const QList<SqlStatement>& s) { return int(s.size()); }

// The file name the backup is written to: ".vsql" appended unless the name ends so.
QString VsqlFileName(const QString& chosen);

// ---- Excel ------------------------------------------------------------------------------------------------
// A sheet name Excel accepts, from an item name: forbidden characters []:*?/\ replaced by "_", apostrophes at
// either end dropped, cut to 31 characters, "新規データ" for an empty name, " (2)", " (3)" ... when taken.
QString SafeSheetName(const XlsxWorkbook& book, const QString& itemName);
// Fills a new sheet with the item: captions, sizes and the prices of `kind` as numbers (0 where empty).
// Returns the sheet index, or -1 with the workbook's error.
int WriteOutletSheet(XlsxWorkbook& book, const OutletItem& item, PriceKind kind);

}  // namespace brisolt
