/*
 * Turns rows of the table dact into text lines, and such text back into rows. On the way out,
 * BuildBackupLines queries the rows, BackupInsertLine quotes them and WriteBackupFile stores the
 * lines. On the way in, ReadBackupFile hands the bytes to ParseBackup, which checks them line by
 * line with parseInsertLine and the LineParser cursor; RestoreBackup then builds its own
 * statements from the parsed rows. Both directions take the column names and their order from
 * BackupColumns, so a column added, dropped or moved there makes the files already written
 * unreadable.
 */
#include "registration/mirelon/DactBackup.h"

#include "common/DuctDatabase.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"

#include <QFile>

namespace mirelon {

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Bound as text, never as NULL: the writer always wrote '' for an empty value.
QString nonNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// A cursor over one line of the writer's grammar.
class LineParser {
public:
    // Keeps a reference, not a copy: the line must outlive the parser. The cursor m_at only moves
    // forward.
    explicit LineParser(const QString& line) : m_line(line) {}

    void skipSpace() {
        while (m_at < m_line.size() && m_line[m_at].isSpace()) ++m_at;
    }
    // Ignores letter case and moves past the word only on success. Near the end of the line mid
    // returns a shorter text, which then fails the comparison.
    bool word(const QString& w) {
        skipSpace();
        if (m_line.mid(m_at, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const qsizetype end = m_at + w.size();
        // A word must end there ("dacts" is not "dact").
        if (end < m_line.size() && (m_line[end].isLetterOrNumber() || m_line[end] == QLatin1Char('_'))) return false;
        m_at = end;
        return true;
    }
    bool symbol(QChar c) {
        skipSpace();
        if (m_at >= m_line.size() || m_line[m_at] != c) return false;
        ++m_at;
        return true;
    }
    // Takes the longest run of letters, digits and underscores; nullopt when there is none, as
    // between two commas.
    std::optional<QString> name() {
        skipSpace();
        const qsizetype start = m_at;
        while (m_at < m_line.size() && (m_line[m_at].isLetterOrNumber() || m_line[m_at] == QLatin1Char('_'))) ++m_at;
        if (m_at == start) return std::nullopt;
        return m_line.mid(start, m_at - start);
    }
    // Reads one quoted value, inner spaces included, and undoes the doubling of BackupInsertLine:
    // 'a''b' gives a'b, and '' alone gives a text that is empty but not null.
    std::optional<QString> literal() {
        skipSpace();
        if (m_at >= m_line.size() || m_line[m_at] != QLatin1Char('\'')) return std::nullopt;
        QString value = QStringLiteral("");
        for (++m_at; m_at < m_line.size(); ++m_at) {
            if (m_line[m_at] != QLatin1Char('\'')) {
                value += m_line[m_at];
            } else if (m_at + 1 < m_line.size() && m_line[m_at + 1] == QLatin1Char('\'')) {
                value += QLatin1Char('\'');
                // Steps over the second quote of the pair; otherwise the next turn would take it
                // for the closing one.
                ++m_at;
            } else {
                ++m_at;
                return value;
            }
        }
        return std::nullopt;  // the quote is never closed
    }
    bool atEnd() {
        skipSpace();
        return m_at >= m_line.size();
    }

private:
    const QString& m_line;
    qsizetype m_at = 0;
};

// The 24 values of an insert line, or the reason it is not one.
std::optional<QStringList> parseInsertLine(const QString& line, QString* why) {
    // Each refusal below writes to why without a null check, so the caller must pass a string.
    LineParser p(line);
    if (!p.word(QStringLiteral("insert")) || !p.word(QStringLiteral("into")) || !p.word(QStringLiteral("dact"))) {
        *why = S("dact への insert 文ではありません");
        return std::nullopt;
    }
    if (!p.symbol(QLatin1Char('('))) {
        *why = S("列の一覧がありません");
        return std::nullopt;
    }
    const QStringList& columns = BackupColumns();
    for (int i = 0; i < columns.size(); ++i) {
        const auto n = p.name();
        if (!n || n->compare(columns[i], Qt::CaseInsensitive) != 0) {
            *why = S("列の一覧が違います");
            return std::nullopt;
        }
        // A comma must follow each of the first 23 names and the bracket the 24th, so a list that
        // is too short or too long fails here.
        if (!p.symbol(i + 1 < columns.size() ? QLatin1Char(',') : QLatin1Char(')'))) {
            *why = S("列の一覧が違います");
            return std::nullopt;
        }
    }
    if (!p.word(QStringLiteral("values")) || !p.symbol(QLatin1Char('('))) {
        *why = S("values がありません");
        return std::nullopt;
    }
    QStringList values;
    for (int i = 0; i < columns.size(); ++i) {
        const auto v = p.literal();
        if (!v) {
            *why = S("値が引用符で囲まれていません");
            return std::nullopt;
        }
        values << *v;
        // Same rule as for the names: with 23 values the bracket stands where a comma is due, and
        // the line is refused.
        if (!p.symbol(i + 1 < columns.size() ? QLatin1Char(',') : QLatin1Char(')'))) {
            *why = S("値の数が違います");
            return std::nullopt;
        }
    }
    // The semicolon is optional, so the result is ignored; atEnd then refuses whatever else
    // follows.
    p.symbol(QLatin1Char(';'));
    if (!p.atEnd()) {
        *why = S("文の後に余分な文字があります");
        return std::nullopt;
    }
    return values;
}

// toInt would also take a sign, so the first character must be a digit: " 5 " gives 5, while "+5"
// and "18" give nullopt.
std::optional<int> categoryNumber(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const int c = t.toInt(&ok);
    if (!ok || t.isEmpty() || !t.front().isDigit() || c < 1 || c > 17) return std::nullopt;
    return c;
}

}  // namespace

// Built once and shared by the query, the parser and the restore. The placeholder count in
// RestoreBackup must match its length.
const QStringList& BackupColumns() {
    static const QStringList c = S("category,grp,subkey,namae,estname,size,ci,Ttotal,Tseisaku,Tsyoumou,Ttoritsuke,"
                                   "Gtotal,Gseisaku,Gsyoumou,Gtoritsuke,GAVR,Ntotal,Nseisaku,Nsyoumou,Ntoritsuke,Navr,"
                                   "calcopt1,calcopt2,calcopt3")
                                     .split(QLatin1Char(','));
    return c;
}

// A quote inside a value is doubled so that it cannot end the literal early: a'b becomes 'a''b'.
// The number of values is not checked here.
QString BackupInsertLine(const QStringList& values) {
    QStringList quoted;
    for (const QString& v : values) {
        QString q = v;
        q.replace(QLatin1Char('\''), QStringLiteral("''"));
        quoted << QLatin1Char('\'') + q + QLatin1Char('\'');
    }
    return QStringLiteral("insert into dact(") + BackupColumns().join(QLatin1Char(',')) + QStringLiteral(") values(") +
           quoted.join(QLatin1Char(',')) + QStringLiteral(");");
}

std::optional<QStringList> BuildBackupLines(const QString& databasePath, BackupKind kind, int category,
                                            QString* error) {
    const QString columns = BackupColumns().join(QStringLiteral(", "));
    const SqliteResult r =
        kind == BackupKind::WholeTable
            ? DuctQuery(databasePath, QStringLiteral("SELECT %1 FROM dact").arg(columns))
            : DuctQuery(databasePath, QStringLiteral("SELECT %1 FROM dact WHERE category = ?").arg(columns), {category});
    if (!r.isOk()) {
        if (error) *error = r.errorString();
        return std::nullopt;
    }
    QStringList lines;
    // The number goes first because ParseBackup takes the first non-blank line of such a file as
    // the category.
    if (kind == BackupKind::Category) lines << QString::number(category);
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList values;
        for (int c = 0; c < r.columnCount(); ++c) {
            const QString v = r.text(i, c);
            // One refused value gives up the whole backup. The number in the message counts the
            // queried rows from 1, so in a one-category file it is one less than the file line.
            const QString refusal = BackupValueRefusal(v, S("%1 行目の %2").arg(i + 1).arg(BackupColumns().value(c)));
            if (!refusal.isEmpty()) {
                if (error) *error = refusal;
                return std::nullopt;
            }
            values << v;
        }
        lines << BackupInsertLine(values);
    }
    return lines;
}

bool WriteBackupFile(const QString& path, const QStringList& lines, QString* error) {
    return platform::writeLines(path, lines, error);
}

std::optional<DactBackup> ParseBackup(const QByteArray& bytes, BackupKind kind, QString* error) {
    auto refuse = [&](int lineNumber, const QString& why) -> std::optional<DactBackup> {
        if (error) *error = S("%1 行目: %2").arg(lineNumber).arg(why);
        return std::nullopt;
    };
    const QStringList lines = platform::splitLines(platform::decodeCp932(bytes));
    DactBackup backup;
    backup.kind = kind;
    bool haveCategory = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Blank lines are skipped but still counted, so i + 1 in a message is the line of the
        // file.
        if (line.trimmed().isEmpty()) continue;
        if (kind == BackupKind::Category && !haveCategory) {
            const auto c = categoryNumber(line);
            if (!c) return refuse(i + 1, S("カテゴリー番号 (1～17) ではありません"));
            backup.category = *c;
            haveCategory = true;
            continue;
        }
        QString why;
        const auto values = parseInsertLine(line, &why);
        if (!values) return refuse(i + 1, why);
        // Text that is no category gives nullopt, which is unequal to every number, so such a row
        // is refused too.
        if (kind == BackupKind::Category && categoryNumber(values->value(0)) != backup.category) {
            return refuse(i + 1, S("カテゴリー %1 以外の行です").arg(backup.category));
        }
        backup.rows << *values;
    }
    if (kind == BackupKind::Category && !haveCategory) return refuse(1, S("カテゴリー番号がありません"));
    if (backup.rows.isEmpty()) {
        if (error) *error = S("取り込むデータがありません。");
        return std::nullopt;
    }
    return backup;
}

std::optional<DactBackup> ReadBackupFile(const QString& path, BackupKind kind, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = S("ファイルを読み込めません: %1").arg(path);
        return std::nullopt;
    }
    return ParseBackup(f.readAll(), kind, error);
}

// The deletes must come before the inserts, or they would remove the restored rows. The rows are
// not checked again here, so pass only what ParseBackup accepted; an empty list would just delete.
bool RestoreBackup(const QString& databasePath, const DactBackup& backup, QString* error) {
    QList<SqlStatement> list;
    if (backup.kind == BackupKind::WholeTable) {
        // SQLite keeps the last id of an AUTOINCREMENT table in this row. The one-category restore
        // leaves it alone, since the other categories keep their rows and ids.
        list << SqlStatement{QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'dact'"), {}};
        list << SqlStatement{QStringLiteral("DELETE FROM dact"), {}};
    } else {
        list << SqlStatement{QStringLiteral("DELETE FROM dact WHERE category = ?"), {backup.category}};
    }
    // 23 placeholders with a comma and a last one without make 24, one for each backup column.
    const QString insert = QStringLiteral("INSERT INTO dact (%1) VALUES (%2?)")
                               .arg(BackupColumns().join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(23));
    for (const QStringList& row : backup.rows) {
        QVariantList params;
        for (const QString& v : row) params << nonNull(v);
        list << SqlStatement{insert, params};
    }
    return DuctExecList(databasePath, list, error);
}

// Only the extension of this kind counts: "a.psql" for a whole table becomes "a.psql.asql".
QString WithBackupExtension(const QString& path, BackupKind kind) {
    const QString ext = kind == BackupKind::WholeTable ? QStringLiteral(".asql") : QStringLiteral(".psql");
    return path.endsWith(ext, Qt::CaseInsensitive) ? path : path + ext;
}

}  // namespace mirelon
