#include "platform/LineFile.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

QByteArray readAllBytes(const QString& path, bool* exists) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        if (exists) *exists = false;
        return {};
    }
    if (exists) *exists = true;
    return f.readAll();
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QStringList readLines(const QString& path, bool* exists) {
    return splitLines(decodeCp932(readAllBytes(path, exists)));
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* errorString) {
    const QFileInfo info(path);
    if (!info.dir().exists()) QDir().mkpath(info.absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (errorString) *errorString = f.errorString();
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        if (errorString) *errorString = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (errorString) *errorString = f.errorString();
        return false;
    }
    return true;
}

bool writeLines(const QString& path, const QStringList& lines, QString* errorString) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encodeCp932(line);
        bytes += "\r\n";
    }
    return writeFileAtomically(path, bytes, errorString);
}

}  // namespace platform
