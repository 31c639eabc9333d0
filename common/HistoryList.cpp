/*
 * Moves a text to the front of a bounded history list, and loads and saves such lists one entry
 * per line.
 */
#include "common/HistoryList.h"

#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>

QString PushHistoryEntry(QStringList& entries, const QString& text, int maxEntries) {
    if (text.isEmpty()) return text;
    QString shown = text;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].compare(text, Qt::CaseInsensitive) == 0) {
            // The stored spelling wins: with "ABC" in the list, pushing "abc" moves "ABC" to the
            // front and returns it.
            shown = entries.takeAt(i);
            break;
        }
    }
    entries.prepend(shown);
    while (entries.size() > maxEntries) entries.removeLast();
    return shown;
}

QStringList ReadHistoryList(const QString& path) { return platform::readLines(path); }

bool WriteHistoryList(const QString& path, const QStringList& entries) {
    // Creates the folder on first use, before the write that needs it.
    QDir().mkpath(QFileInfo(path).path());
    QString error;
    if (platform::writeLines(path, entries, &error)) return true;
    platform::prompt().errorBox(error.isEmpty() ? path : error);
    return false;
}
