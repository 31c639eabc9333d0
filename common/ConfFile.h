#pragma once
// Conf lines, the format of every key file of the suite: CP932 text, CR LF, one "[KEY]=value" per line.
// The key is the text before the first "=" (brackets included, case-sensitive); the value is everything after
// that "=" and may itself hold "=". A line without "=" has an empty key and matches no lookup.
// Readers treat a missing file as a file without lines and never report an error. Writers replace the file
// atomically, so a crash mid-write leaves the old file whole (Estimate.conf holds every setting of the user).

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct ConfLine {
    QString key;
    QString value;
};

// Splits one line into key and value (no "=": empty key, empty value).
ConfLine SplitConfLine(const QString& line);
// "key=value".
QString ConfLineText(const QString& key, const QString& value);

// The value of the first / last line of `lines` with `key`; nullopt when none has it (or the key is empty).
std::optional<QString> FirstConfValue(const QStringList& lines, const QString& key);
std::optional<QString> LastConfValue(const QStringList& lines, const QString& key);

// The same on a file (missing or unreadable: nullopt).
std::optional<QString> ReadFirstConfValue(const QString& path, const QString& key);
std::optional<QString> ReadLastConfValue(const QString& path, const QString& key);

// Writes the lines (conf, .ini or list file, one entry per line) atomically. False when the file could not be
// written; the callers that never report a failed write simply ignore it.
bool WriteConfFile(const QString& path, const QStringList& lines, QString* errorString = nullptr);
// Writes "key=value" lines in the given order, atomically.
bool WriteConfValues(const QString& path, const QList<std::pair<QString, QString>>& values,
                     QString* errorString = nullptr);
