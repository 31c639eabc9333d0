#pragma once
// Shell "open" of documents, folders, mail addresses and web pages (the workbook written for Excel, the data
// folder, help pages). The GUI programs install the desktop's opener (platformui); tests record the calls.

#include <QUrl>

#include <functional>

namespace platform {

// Opens `url` with the desktop's default handler. False when nothing could open it (or none is installed).
bool shellOpen(const QUrl& url);
// A local file or folder path ("\" counts as a separator).
bool shellOpenPath(const QString& path);

// Opens a file the program has just written for the user to see, such as a workbook for the spreadsheet
// program. When nothing on this machine opens it, the default error box says so and where the file is kept,
// and the answer is false: the file stays written either way.
bool shellOpenWrittenFile(const QString& path);
// Where a written file that could not be opened is kept, as the error texts say it (a line of its own).
QString writtenFileLocationText(const QString& path);

using ShellOpener = std::function<bool(const QUrl&)>;
ShellOpener setShellOpener(ShellOpener opener);

}  // namespace platform
