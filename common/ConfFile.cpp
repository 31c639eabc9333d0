/*
 * Splits and joins "key=value" lines and looks a value up by scanning a list from its front or its
 * back. The file readers load the lines through platform::readLines and pass them to the same two
 * scans, so a lookup follows the same matching rules in memory and on disk. Both writers end in
 * platform::writeLines.
 */
#include "common/ConfFile.h"

#include "platform/LineFile.h"

ConfLine SplitConfLine(const QString& line) {
    const qsizetype at = line.indexOf(QLatin1Char('='));
    if (at < 0) return {};
    return {line.left(at), line.mid(at + 1)};
}

QString ConfLineText(const QString& key, const QString& value) { return key + QLatin1Char('=') + value; }

std::optional<QString> FirstConfValue(const QStringList& lines, const QString& key) {
    // A line without "=" splits into an empty key, so without this test an empty search key would
    // match such a line and return its empty value.
    if (key.isEmpty()) return std::nullopt;
    for (const QString& line : lines) {
        ConfLine c = SplitConfLine(line);
        if (c.key == key) return std::move(c.value);
    }
    return std::nullopt;
}

std::optional<QString> LastConfValue(const QStringList& lines, const QString& key) {
    if (key.isEmpty()) return std::nullopt;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        ConfLine c = SplitConfLine(lines.at(i));
        if (c.key == key) return std::move(c.value);
    }
    return std::nullopt;
}

std::optional<QString> ReadFirstConfValue(const QString& path, const QString& key) {
    return FirstConfValue(platform::readLines(path), key);
}

std::optional<QString> ReadLastConfValue(const QString& path, const QString& key) {
    return LastConfValue(platform::readLines(path), key);
}

bool WriteConfFile(const QString& path, const QStringList& lines, QString* errorString) {
    return platform::writeLines(path, lines, errorString);
}

bool WriteConfValues(const QString& path, const QList<std::pair<QString, QString>>& values, QString* errorString) {
    QStringList lines;
    lines.reserve(values.size());
    for (const auto& [key, value] : values) lines << ConfLineText(key, value);
    return WriteConfFile(path, lines, errorString);
}
