#pragma once
// The backup files of the duct master: SQL text, one statement a line, CP932.
//   *.asql  the whole table `dact`: one insert line per row;
//   *.psql  one category: the category number alone on line 1, then the insert lines of its rows.
// An insert line is "insert into dact(category,...,calcopt3) values('v1',...,'v24');" with every value a
// single-quoted literal ('' for a quote inside, '' for empty or NULL); the id is not written.
//
// A backup file is outside input: reading one never runs its text. The whole file is parsed first against the
// one line form the writer produces; any other line (another statement, another table, other columns, a
// value that is not a quoted literal) refuses the file with its line number, and nothing is changed. Only then
// does the restore run its own delete and the parsed rows as bound inserts, in one transaction.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mirelon {

enum class BackupKind { WholeTable, Category };

// The 24 columns of an insert line, in file order (every `dact` column but id).
const QStringList& BackupColumns();
// One insert line of the values (24 texts).
QString BackupInsertLine(const QStringList& values);

struct DactBackup {
    BackupKind kind = BackupKind::WholeTable;
    int category = 0;              // .psql only
    QList<QStringList> rows;       // 24 values each, in BackupColumns() order
};

// Builds the lines of a backup of the whole table or of one category (rows in table order). nullopt with
// `error` when the rows cannot be read or a value cannot be written as one line of CP932 text (a line break
// inside a value, a character outside CP932): such a backup could not be restored as it was.
std::optional<QStringList> BuildBackupLines(const QString& databasePath, BackupKind kind, int category,
                                            QString* error);
// Writes the lines as a CP932 file, atomically. False with `error` when it could not be written.
bool WriteBackupFile(const QString& path, const QStringList& lines, QString* error);

// Parses the bytes of a backup file (CP932; CR LF, LF or CR; blank lines skipped). nullopt with `error` (naming
// the line) for anything but the writer's form; for a .psql file line 1 must be a category 1..17 and every
// row must belong to it. A file without any row is refused too: restoring it would only empty the table.
std::optional<DactBackup> ParseBackup(const QByteArray& bytes, BackupKind kind, QString* error);
// Reads and parses a backup file.
std::optional<DactBackup> ReadBackupFile(const QString& path, BackupKind kind, QString* error);

// Replaces the whole table (ids and the id counter start again at 1) or every row of the backup's category
// with the parsed rows, in one transaction. False with `error` when anything failed: then nothing changed.
bool RestoreBackup(const QString& databasePath, const DactBackup& backup, QString* error);

// The file name with the extension added when it does not end with it (".asql" / ".psql", any case).
QString WithBackupExtension(const QString& path, BackupKind kind);

}  // namespace mirelon
