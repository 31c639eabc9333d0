#pragma once
// The rows of one query, column by column: every value as text, NULL kept apart from the empty text.
// Prefer it to the ";"-joined row texts: a value that itself holds ";" (an addressee "A;B", an est2 line)
// shifts every later field of a joined row, while here it stays one value.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class SqliteResult {
public:
    using Row = std::vector<std::optional<QString>>;

    SqliteResult() = default;
    SqliteResult(QStringList columns, std::vector<Row> rows);

    // False when the query could not be run; there are no rows then.
    bool isOk() const { return m_ok; }
    const QString& errorString() const { return m_error; }
    static SqliteResult failed(const QString& error);

    const QStringList& columnNames() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const std::vector<Row>& rows() const { return m_rows; }

    // Position of a column, found without regard to case (the first equal name wins); -1 when absent.
    int columnIndex(const QString& name) const;

    bool isNull(int row, int column) const;
    // The value as text; NULL, a row or column out of range read as the empty text.
    QString text(int row, int column) const;
    QString text(int row, const QString& columnName) const;
    std::optional<QString> value(int row, int column) const;

    // The row as the older callers read it: every value followed by ";" (the last too), NULL as empty.
    QString rowText(int row) const;
    QStringList rowTexts() const;

private:
    QStringList m_columns;
    std::vector<Row> m_rows;
    bool m_ok = true;
    QString m_error;
};
