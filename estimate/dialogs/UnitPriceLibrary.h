#pragma once
// The unit-price libraries of table tanka as the registered (GROUPID 1), specification (GROUPID 10) and
// calculated-line (GROUPID 20) dialogs browse and edit them, the lines built from one entry, and the small list
// files those dialogs share. No widgets: a form copies its editor into a TankaEntry and shows what comes back.

#include "common/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace TankaGroup {
constexpr int Registered = 1;       // 登録単価
constexpr int Specification = 10;   // 仕様単価
constexpr int CalcLine = 20;        // 計算単価の名称
}  // namespace TankaGroup

// One entry as the editors show it.
struct TankaEntry {
    QString ID;
    QString CATEGORY, ITEMNAME, ITEMSIZE, CI, OPT3;
    Money Construction, NET_Price, Price1, Fixed_Price, Net_Construction, Present_Construction1;
    qint32 FLAG = 10;   // the row type code stored (FlagToRowType of the FLAG item)
    qint32 OPT2 = 0;    // calculated-line names: unit-price kind, 0 通常, 1 労務費

    bool operator==(const TankaEntry&) const = default;
};

// One grid row of a refresh.
struct TankaListRow {
    QString ID, ITEMNAME, ITEMSIZE, CI, Price1, NET_Price;
};

// What a refresh lists. Every test is a containment test (LIKE with "%", "_" and "\" taken literally).
struct TankaFilter {
    QString category;   // the selected category, when not empty
    QString itemName;   // the selected item name, when not empty
    QString text;       // the one search box: name or specification contains it
    QString item;       // the two search boxes: name contains `item` and specification contains `size`
    QString size;

    bool hasSearch() const { return !text.isEmpty() || !item.isEmpty() || !size.isEmpty(); }
};

// Grid rows shown at most.
constexpr int kTankaGridRows = 100;
// Entries kept in the combo histories of the library dialogs.
constexpr int kTankaHistoryMax = 30;

class UnitPriceLibrary {
public:
    explicit UnitPriceLibrary(int group, QString database = {}) : m_group(group), m_database(std::move(database)) {}
    void setDatabase(const QString& database) { m_database = database; }
    const QString& database() const { return m_database; }
    int group() const { return m_group; }

    // The entry of this library with that ID; nullopt for an empty ID, another library's ID or no row.
    std::optional<TankaEntry> entry(const QString& id) const;

    // The distinct non-empty categories of the rows that meet the search of `f` (its category and item name
    // are not looked at), sorted.
    QStringList categories(const TankaFilter& f = {}) const;
    // The item names of the specification browse: with a search, those of the rows that meet it whatever the
    // category; without one, those of the category equal to `f.category`. Distinct, non-empty, sorted.
    QStringList itemNames(const TankaFilter& f) const;
    // The grid rows, by ID, the first kTankaGridRows of them.
    std::vector<TankaListRow> rows(const TankaFilter& f) const;

    // 新規追加: the entry as a new row (CR and LF removed from its texts); false after "ERROR".
    bool add(const TankaEntry& e, const QDateTime& now = QDateTime::currentDateTime()) const;
    // 修正登録 of the entry whose ID `e` carries, in this library only; false when it has no ID or the
    // statement failed.
    bool update(const TankaEntry& e, const QDateTime& now = QDateTime::currentDateTime()) const;
    // 削除 of that entry of this library.
    bool remove(const QString& id) const;
    // カテゴリー名を変更する: every entry of this library in category `from` moves to `to`.
    bool renameCategory(const QString& from, const QString& to,
                        const QDateTime& now = QDateTime::currentDateTime()) const;

private:
    int m_group;
    QString m_database;
};

// The texts of a line from a library entry: a ";" would end its field early and shift every field after it.
QString TankaFieldText(const QString& text);

// Codedata_read with Mode 2: the pre-fill line of the line entry dialog, 13 fields each followed by ";":
// "[code]", name, specification, unit, net and submitted unit price, "0", "0", net and submitted ancillary
// price, labour factor, FLAG item index, amount-column text.
QString TankaPrefillLine(const TankaEntry& e);
// Codedata_read with any other mode: the 21-field "WM_DATAWRITE" line with both quantities, sort key 0, the
// stored row type and the sheet number.
QString TankaTransferLine(const TankaEntry& e, Money netQuantity, Money presentQuantity, const QString& sheet);

// ---- list files of the dialogs ------------------------------------------------------------------------------
// The file under <data folder>/conf.
QString DialogConfPath(const QString& fileName);

// The column widths of the two unit-price grids, shared by both in conf/grid_code.ini: "[Version]=2.00" and one
// "[StrColGrid1_Colwidths[i]]=" line per column. Loading sets each column the file names (50 for a width that
// does not parse) and leaves the others; a missing file changes nothing.
void LoadTankaGridWidths(QList<int>& widths);
void SaveTankaGridWidths(const QList<int>& widths);

// The amount-column texts of a combo: the four configured names (KINGAKU_NAME1 .. KINGAKU_NAME4 of the
// settings) above the texts the users typed, which live in conf/comment.DAT. Only the typed texts are written
// back, so the configured names never pile up in the file.
class AmountTextHistory {
public:
    // Takes the configured names and reads comment.DAT.
    void load(const QStringList& configured);
    // The combo's items: the configured names, then the typed texts.
    QStringList items() const { return m_configured + m_entries; }
    const QStringList& entries() const { return m_entries; }
    // The registered and specification dialogs: the text moves to (or is inserted at) the top of the typed
    // texts, at most kTankaHistoryMax of them.
    void pushToTop(const QString& text);
    // The line entry dialog: a text not yet in the combo is appended; a full list (20 items) takes no new text.
    void appendIfNew(const QString& text);
    // Writes the typed texts to comment.DAT when there are any.
    void save() const;

private:
    QStringList m_configured;
    QStringList m_entries;
};
