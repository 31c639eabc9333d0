#pragma once
// The estimate list: the saved estimates of table `estimate`, filtered, sorted and read one page at a time,
// and the commands that act on the marked estimates. No widgets: the list page shows what these return.
//
// Every outside value reaches SQL bound: the filter texts as parameters (the search text with its "%", "_" and
// "\" escaped, so they match themselves), the sort code only through a fixed table of columns.

#include "common/Money.h"
#include "common/SqliteConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the user filters by. An empty text applies no condition; a status below 0 none either.
struct EstimateListFilter {
    QString searchText;   // matched anywhere in the stored est2 text (column data)
    QString addressee;    // atesaki_1 equals it
    QString tag;          // tag1str equals it
    int status = -1;      // status equals the code's decimal text
};

// The where clause (with its leading " where ", or empty) and its bound values.
struct EstimateListClause {
    QString sql;
    SqlParams params;
};

// The filter, and the order of `sortCode` when `withOrder`.
EstimateListClause BuildFileListFilter(const EstimateListFilter& filter, bool withOrder, int sortCode);
// " order by <column> desc|asc, estnumber" for the codes of the sort table; " order by estnumber" for any other
// code, so that a page never repeats or skips a row.
QString EstimateListOrderClause(int sortCode);
// The column a sort code orders by, or empty for a code outside the table.
QString EstimateListSortColumn(int sortCode);

// One row of the list as the query gives it.
struct EstimateListRow {
    QString estnumber, status, atesaki_1, nwhere, constract_1, allgtotal, outtanto, created;
    int statusCode() const;      // 0 when the text does not parse
    QString statusName() const;  // the status name of the code
    Money amount() const;        // ALLGTOTAL, 0 when it does not parse
};

// The number of estimates the filter lets through; nullopt when the query failed (reported already).
std::optional<qint64> CountEstimates(const QString& databasePath, const EstimateListFilter& filter);
// The rows of one page: at most `limit` rows after `offset` (limit < 0: every row). nullopt on failure.
std::optional<QList<EstimateListRow>> ReadEstimateListRows(const QString& databasePath,
                                                           const EstimateListFilter& filter, int sortCode,
                                                           qint64 limit, qint64 offset);
// The non-empty distinct addressees / tags, most recently modified first.
QStringList DistinctAddressees(const QString& databasePath);
QStringList DistinctTags(const QString& databasePath);
// Sum of ALLGTOTAL over the rows.
Money EstimateListTotal(const QList<EstimateListRow>& rows);
// "¥1,234" as the page total label shows it.
QString EstimateListTotalText(Money total);

// Indexes on the filter and sort columns (each followed by the number, the tie-breaker of every order), made quietly: a read-only or busy database folder leaves the list
// working without them. True when every index exists afterwards.
bool EnsureEstimateListIndexes(const QString& databasePath);

// Page arithmetic of the list.
struct EstimateListPaging {
    qint64 pageSize = 1;  // after the "all" and "visible rows" rules
    qint64 page = 1;      // the page to show
    qint64 pages = 0;     // count / page size rounded up (0 for no rows)
    QString label;        // "250件 2/3"
    bool topEnabled = true, beforeEnabled = true, addEnabled = true, lastEnabled = true;
    qint64 offset() const { return (page - 1) * pageSize; }
};
// `requestedPage`: 0 reads as 1, -1 asks for the last page. `pageSize` 0 shows every row on one page.
// `allRows`: the "すべて" choice (always page 1).
EstimateListPaging PageEstimateList(qint64 count, qint64 pageSize, qint64 requestedPage, bool allRows);

// Marks belong to estimates, kept by number in the order they were set: paging, sorting or searching never
// moves a mark to another estimate.
class EstimateListMarks {
public:
    void toggle(const QString& estnumber);
    bool isMarked(const QString& estnumber) const { return m_numbers.contains(estnumber); }
    void clear() { m_numbers.clear(); }
    bool isEmpty() const { return m_numbers.isEmpty(); }
    qsizetype count() const { return m_numbers.size(); }
    // The marked numbers, those of `shownOrder` first in its order, then the others in marking order.
    QStringList ordered(const QStringList& shownOrder = {}) const;

private:
    QStringList m_numbers;
};

// Deletes the estimates, one transaction each; a failing one is reported ("ERROR") and the rest still go.
// Returns the number deleted.
int DeleteEstimates(const QString& databasePath, const QStringList& estnumbers);

// The stored est2 text of an estimate; empty when there is no such row.
QString StoredEstimateText(const QString& databasePath, const QString& estnumber);

// ---- the list settings file (conf/filesel_Dlg1.conf, conf/filesel_Dlg2.conf) ----
struct FileListConf {
    QList<int> widths;      // one per column of the layout
    int sortCode = 0;
    int rowNum = 0;         // ComboBox1 index 0..6
    int splitter2 = 0;      // height of the addressee list
    bool atesakiList = false;
};
// conf/filesel_Dlg2.conf (addressee column shown) or conf/filesel_Dlg1.conf under the data folder.
QString FileListConfPath(const QString& dataFolder, bool showAtesaki);
// The standard widths of a layout.
QList<int> StandardFileListWidths(bool showAtesaki);
// Reads the lines over `conf` (which keeps what a line does not set). A later line of a key wins.
void ApplyFileListConf(const QStringList& lines, int columnCount, FileListConf& conf);
QStringList FileListConfLines(const FileListConf& conf);

// ---- list outputs ----
// One CSV line per row with an estimate number: each field with "," removed and followed by ",".
// `columns` are the shown columns from column 1 on (the caller gives the texts as shown).
QString EstimateListCsvLine(const QStringList& columns);
// Writes the lines (CP932, CR LF). False with `errorString` when it could not be written.
bool WriteEstimateListCsv(const QString& path, const QStringList& lines, QString* errorString);

class XlsxWorkbook;
// The whole list into a new sheet: headings in row 3 (`headings` are the 9 sheet columns' headings, column 4
// empty when the addressee is hidden), "見積一覧表" at (1,4), "合計金額" at (2,6), the total at (2,7), rows
// from row 4. Numbers and texts keep their types: the estimate number stays text, amount and running number are
// numbers. Returns the sheet index, -1 on failure.
int BuildEstimateListSheet(XlsxWorkbook& book, const QStringList& headings, const QList<EstimateListRow>& rows,
                           bool showAtesaki);

// Writes each estimate's stored est2 text again as print data (ExportEst2's print data of the same estimate: the
// rows gathered as unlisted left out, a title row before each named sheet when `sheetTitle`, the sheet title
// switch) to its print data file in `printDataFolder` (the name made safe by PrintDataFilePath). Estimates
// without a stored row write nothing. Returns the number written; false in `ok` (with `errorString`) when a stored
// text cannot be read or a file could not be written, and the writing stops there.
int WriteListPrintData(const QString& databasePath, const QString& printDataFolder, const QStringList& estnumbers,
                       bool sheetTitle, bool* ok = nullptr, QString* errorString = nullptr);
