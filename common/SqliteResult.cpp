/*
 * Keeps the finished rows of one statement as optional texts and hands them out by position or
 * column name. The readers of a single value all end in value(), which does the bounds checks, so
 * a wrong row or column reads like NULL instead of failing.
 */
#include "common/SqliteResult.h"

SqliteResult::SqliteResult(QStringList columns, std::vector<Row> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)) {}

SqliteResult SqliteResult::failed(const QString& error) {
    SqliteResult r;
    r.m_ok = false;
    r.m_error = error;
    return r;
}

int SqliteResult::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

std::optional<QString> SqliteResult::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0) return std::nullopt;
    const Row& r = m_rows[size_t(row)];
    if (size_t(column) >= r.size()) return std::nullopt;
    return r[size_t(column)];
}

bool SqliteResult::isNull(int row, int column) const { return !value(row, column).has_value(); }

QString SqliteResult::text(int row, int column) const { return value(row, column).value_or(QString()); }

// An unknown name becomes column -1, which value() answers with nothing and text() with the empty
// text.
QString SqliteResult::text(int row, const QString& columnName) const {
    return text(row, columnIndex(columnName));
}

QString SqliteResult::rowText(int row) const {
    QString line;
    if (row < 0 || row >= rowCount()) return line;
    for (const auto& v : m_rows[size_t(row)]) {
        // NULL still gets its semicolon: ("A", NULL, "B") gives "A;;B;".
        if (v) line += *v;
        line += QLatin1Char(';');
    }
    return line;
}

QStringList SqliteResult::rowTexts() const {
    QStringList lines;
    lines.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) lines.append(rowText(r));
    return lines;
}
