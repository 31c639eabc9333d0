#pragma once
// Text files of lines: CP932, CR LF, no byte-order mark. A missing file reads as empty; writes replace the file
// atomically so a crash never leaves half a file.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// Reads every line (CR LF, LF or CR ends). Missing or unreadable file: empty list, `exists` false when given.
QStringList readLines(const QString& path, bool* exists = nullptr);
// Splits decoded text into lines the same way (a final line end adds no empty line).
QStringList splitLines(const QString& text);

// Writes the lines, each ended by CR LF, atomically. Returns false when the file could not be written;
// `errorString` then says why.
bool writeLines(const QString& path, const QStringList& lines, QString* errorString = nullptr);
// Writes raw bytes atomically.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* errorString = nullptr);

// Reads the whole file; missing or unreadable: empty, `exists` false.
QByteArray readAllBytes(const QString& path, bool* exists = nullptr);

}  // namespace platform
