/*
 * Reads stored estimates page by page for the list and carries out the commands on chosen
 * estimates. The same filter builder feeds the count and the page query, so the page arithmetic
 * and the rows read rest on the same conditions: a caller counts, works out the page, then reads
 * with the resulting page size and offset. The free functions keep nothing between calls and take
 * the database path or the rows they need; the marks are the one object here that holds state.
 * Totals and the worksheet are built from rows already read, while print data goes back to the
 * stored text of each estimate. The list settings are converted to and from plain "key=value"
 * lines.
 */
#include "estimate/list/EstimateList.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "common/XlsxWorkbook.h"
#include "common/module_string.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/PrintDataName.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"

#include <QDir>

namespace {

// Indexed by sort code / 2, so the position of a column is part of the meaning of the codes,
// including one saved under [File_Sort]. Reordering or inserting entries changes what an existing
// code sorts by.
const char* const kSortColumns[] = {"estnumber", "atesaki_1", "nwhere",  "CONSTRACT_1",
                                    "ALLGTOTAL", "OUTTANTO",  "created"};

// ReadEstimateListRows picks the values out by position, 0 to 7, so a change of order here has to
// be made there too.
const QString kRowColumns = QStringLiteral(
    "estnumber, status, atesaki_1, nwhere, CONSTRACT_1, ALLGTOTAL, OUTTANTO, created");

}  // namespace

// Codes come in pairs per column: 4 and 5 both give index 2, "nwhere". The range check keeps the
// index within the seven entries, and the status column sits apart at 20 and 21.
QString EstimateListSortColumn(int sortCode) {
    if (sortCode >= 0 && sortCode <= 13) return QString::fromLatin1(kSortColumns[sortCode / 2]);
    if (sortCode == 20 || sortCode == 21) return QStringLiteral("status");
    return {};
}

// An even code sorts descending, an odd one ascending: 8 gives " order by ALLGTOTAL desc,
// estnumber" and 9 the same with asc. The estimate number settles ties, since rows with equal
// values could otherwise change places between two page queries.
QString EstimateListOrderClause(int sortCode) {
    const QString column = EstimateListSortColumn(sortCode);
    if (column.isEmpty()) return QStringLiteral(" order by estnumber");
    const QString direction = sortCode % 2 == 0 ? QStringLiteral(" desc") : QStringLiteral(" asc");
    if (column == QLatin1String("estnumber")) return QStringLiteral(" order by estnumber") + direction;
    return QStringLiteral(" order by ") + column + direction + QStringLiteral(", estnumber");
}

// Each condition is added together with its value, which keeps the positional "?" marks and the
// parameters in the same order. An addressee and status 2 give " where atesaki_1 = ? and status =
// ?" with the addressee first and "2" second. A new condition must add its value in the same
// block.
EstimateListClause BuildFileListFilter(const EstimateListFilter& filter, bool withOrder, int sortCode) {
    QStringList conditions;
    EstimateListClause clause;
    if (!filter.searchText.isEmpty()) {
        // SQLite's LIKE has no escape character by default, so the backslashes in the pattern
        // count as escapes only because of this clause.
        conditions << QStringLiteral("data like ? escape '\\'");
        clause.params << LikeContainsPattern(filter.searchText);
    }
    if (!filter.addressee.isEmpty()) {
        conditions << QStringLiteral("atesaki_1 = ?");
        clause.params << filter.addressee;
    }
    if (!filter.tag.isEmpty()) {
        conditions << QStringLiteral("tag1str = ?");
        clause.params << filter.tag;
    }
    if (filter.status >= 0) {
        conditions << QStringLiteral("status = ?");
        clause.params << QString::number(filter.status);
    }
    if (!conditions.isEmpty()) clause.sql = QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    if (withOrder) clause.sql += EstimateListOrderClause(sortCode);
    return clause;
}

// Text that is not a number gives 0, so such a row cannot be told from one whose stored status is
// really 0.
int EstimateListRow::statusCode() const {
    bool ok = false;
    const int code = status.trimmed().toInt(&ok);
    return ok ? code : 0;
}

QString EstimateListRow::statusName() const { return EstimateStatusText(statusCode()); }

Money EstimateListRow::amount() const { return Money::parseOr0(allgtotal.trimmed()); }

// No order is asked for, as it cannot affect a count.
std::optional<qint64> CountEstimates(const QString& databasePath, const EstimateListFilter& filter) {
    const EstimateListClause clause = BuildFileListFilter(filter, false, 0);
    const SqliteResult result =
        SqlQuery(databasePath, QStringLiteral("select count(estnumber) from estimate") + clause.sql, clause.params);
    if (!result.isOk()) return std::nullopt;
    // An aggregate without "group by" returns one row even when nothing matches, so row 0 exists
    // here and an empty list reads as 0.
    return result.text(0, 0).toLongLong();
}

std::optional<QList<EstimateListRow>> ReadEstimateListRows(const QString& databasePath,
                                                           const EstimateListFilter& filter, int sortCode,
                                                           qint64 limit, qint64 offset) {
    EstimateListClause clause = BuildFileListFilter(filter, true, sortCode);
    QString sql = QStringLiteral("select ") + kRowColumns + QStringLiteral(" from estimate") + clause.sql;
    sql += QStringLiteral(" limit ? offset ?");
    // These two go last because their placeholders follow those of the where clause. SQLite takes
    // a limit of -1 as no limit, which still allows an offset; a negative offset is raised to 0.
    clause.params << QVariant::fromValue<qint64>(limit < 0 ? -1 : limit)
                  << QVariant::fromValue<qint64>(offset < 0 ? 0 : offset);
    const SqliteResult result = SqlQuery(databasePath, sql, clause.params);
    if (!result.isOk()) return std::nullopt;
    QList<EstimateListRow> rows;
    rows.reserve(result.rowCount());
    for (int r = 0; r < result.rowCount(); ++r) {
        EstimateListRow row;
        row.estnumber = result.text(r, 0);
        row.status = result.text(r, 1);
        row.atesaki_1 = result.text(r, 2);
        row.nwhere = result.text(r, 3);
        row.constract_1 = result.text(r, 4);
        row.allgtotal = result.text(r, 5);
        row.outtanto = result.text(r, 6);
        row.created = result.text(r, 7);
        rows << row;
    }
    return rows;
}

namespace {
// A column name cannot be bound as a parameter, so it is put into the SQL text, where arg() fills
// both places of %1. Pass fixed names only, as the two callers below do, never text from the user.
QStringList distinctColumn(const QString& databasePath, const QString& column) {
    // Most recently modified first: each value ordered by its latest use.
    const SqliteResult result =
        SqlQuery(databasePath, QStringLiteral("select %1 from estimate group by %1 order by max(modified) desc")
                                   .arg(column));
    QStringList values;
    for (int r = 0; r < result.rowCount(); ++r) {
        const QString v = result.text(r, 0);
        if (!v.isEmpty()) values << v;
    }
    return values;
}
}  // namespace

QStringList DistinctAddressees(const QString& databasePath) {
    return distinctColumn(databasePath, QStringLiteral("atesaki_1"));
}
QStringList DistinctTags(const QString& databasePath) { return distinctColumn(databasePath, QStringLiteral("tag1str")); }

// Rows whose amount does not parse add 0 instead of stopping the sum.
Money EstimateListTotal(const QList<EstimateListRow>& rows) {
    Money total;
    for (const EstimateListRow& row : rows) total = total + row.amount();
    return total;
}

QString EstimateListTotalText(Money total) { return QString(QChar(0x00A5)) + MoneyText(total); }

bool EnsureEstimateListIndexes(const QString& databasePath) {
    if (!QFileInfo::exists(databasePath)) return false;
    SqliteConnection connection;
    if (!connection.open(databasePath, SqlOpenMode::MustExist)) return false;
    bool all = true;
    const char* const columns[] = {"atesaki_1", "tag1str", "status",   "nwhere",  "CONSTRACT_1",
                                   "ALLGTOTAL", "OUTTANTO", "created", "modified"};
    for (const char* column : columns) {
        const QString c = QString::fromLatin1(column);
        // The call stands to the left of && so that it runs even after an earlier index has
        // failed; the other way round, the first failure would skip all the remaining ones.
        all = connection.exec(QStringLiteral("create index if not exists estimate_%1 on estimate(%2, estnumber)")
                                  .arg(c.toLower(), c)) &&
              all;
    }
    return all;
}

// Works out the page to show from the row count. 250 rows at 100 per page make (250 + 99) / 100 =
// 3 pages, and a request for page 5 is brought back to 3. An empty list has 0 pages but still
// shows page 1, which keeps offset() at 0.
EstimateListPaging PageEstimateList(qint64 count, qint64 pageSize, qint64 requestedPage, bool allRows) {
    EstimateListPaging p;
    if (count < 0) count = 0;
    // Without a page size the whole count becomes one page; with no rows either, the next line
    // makes it 1, so the size stays positive.
    if (pageSize <= 0) pageSize = count;
    if (pageSize <= 0) pageSize = 1;
    p.pageSize = pageSize;
    p.pages = count == 0 ? 0 : (count + pageSize - 1) / pageSize;
    const qint64 last = p.pages < 1 ? 1 : p.pages;
    qint64 page = requestedPage == 0 ? 1 : requestedPage;
    // The test for -1 has to come before the lower bound below, which would otherwise turn a
    // request for the last page into page 1.
    if (page == -1 || page > last) page = last;
    if (page < 1) page = 1;
    // This fixes the page but not the size, so a caller who wants all rows on that page also
    // passes a page size of 0.
    if (allRows) page = 1;
    p.page = page;
    p.label = QString::number(count) + QString::fromUtf8("件 ") + QString::number(page) + QLatin1Char('/') +
              QString::number(p.pages);
    if (page == p.pages && page > 1) p.addEnabled = p.lastEnabled = false;
    if (page == p.pages && page == 1) p.topEnabled = p.beforeEnabled = p.addEnabled = p.lastEnabled = false;
    if (page == 1) p.topEnabled = p.beforeEnabled = false;
    return p;
}

// Removal is tried first and its result tells whether the number was marked. A number unmarked and
// marked again therefore moves to the end of the marking order.
void EstimateListMarks::toggle(const QString& estnumber) {
    if (estnumber.isEmpty()) return;
    if (!m_numbers.removeOne(estnumber)) m_numbers << estnumber;
}

// Marks A, C, B with B, X, A shown give B, A, C: the shown ones in list order, then the marked one
// that is not on the page. Repeats in the shown order are dropped, so no estimate is handled twice
// by a command given this list.
QStringList EstimateListMarks::ordered(const QStringList& shownOrder) const {
    QStringList out;
    for (const QString& n : shownOrder)
        if (m_numbers.contains(n) && !out.contains(n)) out << n;
    for (const QString& n : m_numbers)
        if (!out.contains(n)) out << n;
    return out;
}

int DeleteEstimates(const QString& databasePath, const QStringList& estnumbers) {
    int deleted = 0;
    for (const QString& n : estnumbers)
        if (SqlExec(databasePath, QStringLiteral("delete from estimate where estnumber = ?"), {n})) ++deleted;
    return deleted;
}

QString StoredEstimateText(const QString& databasePath, const QString& estnumber) {
    return SqlSelectFirstRow(databasePath, QStringLiteral("select data from estimate where estnumber = ?"),
                             {estnumber}, 0);
}

QString FileListConfPath(const QString& dataFolder, bool showAtesaki) {
    return dataFolder + (showAtesaki ? QStringLiteral("/conf/filesel_Dlg2.conf")
                                     : QStringLiteral("/conf/filesel_Dlg1.conf"));
}

// The layout with the addressee has nine columns, the other eight, so widths of one do not fit the
// other.
QList<int> StandardFileListWidths(bool showAtesaki) {
    if (showAtesaki) return {15, 110, 110, 250, 250, 230, 100, 100, 100};
    return {15, 110, 110, 250, 250, 150, 100, 100};
}

// Missing widths are first filled with 50, which makes every index below the column count valid in
// the loop. Lists already longer are not cut. "[Grid_Colwidths[3]]=120" splits at the first "="
// and sets widths[3]; an index outside the layout and an unknown key are ignored.
void ApplyFileListConf(const QStringList& lines, int columnCount, FileListConf& conf) {
    while (conf.widths.size() < columnCount) conf.widths << 50;
    for (const QString& line : lines) {
        // Matched as whole lines, so any other value, or extra blanks, leaves the setting as it
        // was.
        if (line == QLatin1String("[Atesaki_List]=0")) { conf.atesakiList = false; continue; }
        if (line == QLatin1String("[Atesaki_List]=1")) { conf.atesakiList = true; continue; }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        bool ok = false;
        const int v = value.trimmed().toInt(&ok);
        if (key == QLatin1String("[File_Sort]")) {
            conf.sortCode = ok ? v : 0;
        } else if (key == QLatin1String("[Row_Num]")) {
            // The value is an index from 0 to 6; anything outside, such as 7, falls back to 0.
            conf.rowNum = ok && v >= 0 && v <= 6 ? v : 0;
        } else if (key == QLatin1String("[Splitter2]")) {
            conf.splitter2 = ok ? v : 0;
        } else {
            for (int i = 0; i < columnCount; ++i)
                if (key == QStringLiteral("[Grid_Colwidths[%1]]").arg(i)) conf.widths[i] = ok ? v : 50;
        }
    }
}

// The keys must stay spelled as ApplyFileListConf compares them, or the saved settings are
// silently ignored on the next read.
QStringList FileListConfLines(const FileListConf& conf) {
    QStringList lines;
    for (int i = 0; i < conf.widths.size(); ++i)
        lines << QStringLiteral("[Grid_Colwidths[%1]]=%2").arg(i).arg(conf.widths[i]);
    lines << QStringLiteral("[File_Sort]=%1").arg(conf.sortCode);
    lines << QStringLiteral("[Row_Num]=%1").arg(conf.rowNum);
    lines << QStringLiteral("[Splitter2]=%1").arg(conf.splitter2);
    lines << QStringLiteral("[Atesaki_List]=%1").arg(conf.atesakiList ? 1 : 0);
    return lines;
}

// Commas are removed because they separate the fields: "1,200" and "A" become "1200,A,", ending
// with a comma.
QString EstimateListCsvLine(const QStringList& columns) {
    QString line;
    for (const QString& c : columns) {
        QString field = c;
        field.remove(QLatin1Char(','));
        line += field + QLatin1Char(',');
    }
    return line;
}

bool WriteEstimateListCsv(const QString& path, const QStringList& lines, QString* errorString) {
    return platform::writeLines(path, lines, errorString);
}

int BuildEstimateListSheet(XlsxWorkbook& book, const QStringList& headings, const QList<EstimateListRow>& rows,
                           bool showAtesaki) {
    const int sheet = book.addSheet();
    if (sheet < 0) return -1;
    for (int c = 0; c < headings.size() && c < 9; ++c) book.setText(sheet, 3, c + 1, headings[c]);
    book.setText(sheet, 1, 4, QString::fromUtf8("見積一覧表"));
    book.setText(sheet, 2, 6, QString::fromUtf8("合計金額"));
    Money total;
    int r = 4;
    for (const EstimateListRow& row : rows) {
        // Rows start at sheet row 4, so r - 3 numbers them from 1.
        book.setNumber(sheet, r, 1, r - 3);
        book.setText(sheet, r, 2, row.estnumber);
        book.setText(sheet, r, 3, row.statusName());
        // When the addressee is hidden its cell stays blank and the later columns keep their
        // places.
        if (showAtesaki) book.setText(sheet, r, 4, row.atesaki_1);
        book.setText(sheet, r, 5, row.nwhere);
        book.setText(sheet, r, 6, row.constract_1);
        // Parsed here again because amount() hides a failure as 0. An amount that cannot be read
        // is shown as its stored text, while the total counts it as 0.
        const std::optional<Money> amount = Money::parse(row.allgtotal.trimmed());
        if (amount)
            book.setNumber(sheet, r, 7, amount->toPlainString().toDouble());
        else
            book.setText(sheet, r, 7, row.allgtotal);
        book.setText(sheet, r, 8, row.outtanto);
        book.setText(sheet, r, 9, RemoveCrLf(row.created));
        total = total + row.amount();
        ++r;
    }
    book.setNumber(sheet, 2, 7, total.toPlainString().toDouble());
    for (int c = 1; c <= 9; ++c) book.autoFitColumn(sheet, c);
    return sheet;
}

// Stops at the first failure, leaving the files already written in place. With three numbers and
// an unreadable second one, the result is 1, `ok` is false and the third is not tried. A number
// given twice is written and counted twice.
int WriteListPrintData(const QString& databasePath, const QString& printDataFolder, const QStringList& estnumbers,
                       bool sheetTitle, bool* ok, QString* errorString) {
    if (ok) *ok = true;
    QDir().mkpath(printDataFolder);
    // Written as the window's print writes the estimate once opened: the stored text keeps the rows gathered as
    // unlisted, which the printed quotation leaves out.
    Est2WriteOptions options;
    options.target = Est2Target::PrintData;
    options.sheetTitle = sheetTitle;
    int written = 0;
    for (const QString& n : estnumbers) {
        const SqliteResult result =
            SqlQuery(databasePath, QStringLiteral("select data from estimate where estnumber = ?"), {n});
        // A failed query ends the run, whereas a successful one without a row just moves on to the
        // next number.
        if (!result.isOk()) {
            if (ok) *ok = false;
            if (errorString) *errorString = result.errorString();
            return written;
        }
        if (result.isEmpty()) continue;
        Est2Reader reader;
        // The reader works on CP932 bytes, so the text from the database is encoded before it is
        // parsed.
        const std::optional<Est2Estimate> estimate = reader.read(platform::encodeCp932(result.text(0, 0)));
        if (!estimate) {
            if (ok) *ok = false;
            if (errorString) *errorString = n + QStringLiteral("\r\n") + reader.errorString();
            return written;
        }
        Est2Writer writer(options);
        if (!writer.write(*estimate, PrintDataFilePath(printDataFolder, n))) {
            if (ok) *ok = false;
            if (errorString) *errorString = writer.errorString();
            return written;
        }
        ++written;
    }
    return written;
}
