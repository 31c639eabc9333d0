#pragma once
// The history lists of the combo boxes: a text file of one entry per line (CP932, CR LF), most recent first,
// cut to a fixed number of entries. A text used again moves to the top; a new one is inserted there.

#include <QString>
#include <QStringList>

// Puts `text` first in `entries`: an entry equal to it (letters compared without regard to case) moves to the
// top, otherwise the text is inserted there; entries past `maxEntries` are dropped. Returns the text the box
// shows afterwards: the entry as it was spelled in the list when it was already there. An empty text changes
// nothing and is returned as it is.
QString PushHistoryEntry(QStringList& entries, const QString& text, int maxEntries);

// The entries of a history file; a missing file gives none.
QStringList ReadHistoryList(const QString& path);

// Replaces the file with `entries`. A file that cannot be written is reported through the default error box;
// false then.
bool WriteHistoryList(const QString& path, const QStringList& entries);
