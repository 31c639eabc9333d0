#pragma once
// What the left pane of the main window reads and writes, without widgets: the registered and specification
// unit prices of table tanka as the pane lists and searches them, the quantity the pane's buttons build, the
// registration of sheet rows as unit prices, and the parts folders and files under <data folder>/part.

#include "estimate/data/EstimateDataSet.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One grid row of the pane: the entry's ID and the text column 1 shows.
struct PaneItemRow {
    QString id;
    QString text;
};

// ---- the registered tab (GROUPID 1) and the specification tab (GROUPID 10) ----
// Their categories and item names are those of UnitPriceLibrary.
// The registered entries of a category in the table's own order: column 1 is the name immediately followed by
// the specification; an entry with an empty name keeps its place as an empty row.
std::vector<PaneItemRow> CodeItemRows(const QString& database, const QString& category);
// The sizes of a specification item in the table's own order; an empty size keeps its place as an empty row.
std::vector<PaneItemRow> TreeSizeRows(const QString& database, const QString& category, const QString& itemName);

// The searches: the IDs of the entries whose name or specification contains `text` (registered), or whose name
// contains `item` and specification contains `size`, each only when not empty (specification). "%" and "_"
// are taken as typed.
QStringList SearchCodeIds(const QString& database, const QString& text);
QStringList SearchTreeIds(const QString& database, const QString& item, const QString& size);

// The quantity the pane's buttons build: a tens button sets it, a units button adds its value and hands the
// quantity over for entry, which empties it.
class PaneQuantity {
public:
    void tens(int value) { m_value = value; }
    int units(int value) {
        const int entered = m_value + value;
        m_value = 0;
        return entered;
    }
    int value() const { return m_value; }
    void clear() { m_value = 0; }

private:
    int m_value = 0;
};

// ---- registering sheet rows as unit prices ----
struct RegistrationResult {
    int registered = 0;
    int failed = 0;
    // The selection went past the last row: the rows up to it were registered.
    bool reachedEnd = false;
};
// Inserts the rows top..bottom of the current sheet into tanka as entries of `group` in category "取込データ";
// a row whose name holds ";" is split into name and specification. Every value is bound; dates are stored as
// "yyyy-MM-dd hh:mm:ss" like the other tables.
RegistrationResult RegisterRowsAsUnitPrice(const QString& database, const EstimateDataSet& ds, int top, int bottom,
                                           int group, const QDateTime& now = QDateTime::currentDateTime());
// The message that ends a registration: the plain confirmation when every row went in, else how many did not.
QString RegistrationMessage(const RegistrationResult& r);

// ---- parts folders and files ----
// A typed folder or file name is one plain name: no separators, no "." or "..", nothing absolute, no control
// characters, not empty. Anything else would reach outside part/.
bool IsPlainPartName(const QString& name);
// Whether a typed parts file name, with its extension, fits one name on disk: the file system keeps at most
// 255 bytes of a name (a full-width character takes three). A longer one cannot be written at all.
bool FitsPartFileName(const QString& name, const QString& extension);
// The refusal of a name that does not fit, with the limit.
QString PartFileNameTooLongText();
// The sub-folders directly under `partRoot`, as the file system lists them (created when missing).
QStringList PartFolders(const QString& partRoot);
// The files of `folder` with extension `extension` ("prt" or "epp"), their names without the extension, sorted.
QStringList PartFiles(const QString& folder, const QString& extension);
// Moves the named entries' files from `from` to `to`, in order; stops at the first that cannot be moved (an
// existing name in `to`, a missing file). Answers the entries moved; `error` names the file that stopped it.
QStringList MovePartFiles(const QString& from, const QString& to, const QStringList& entries,
                          const QString& extension, QString* error);
