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

using ShellOpener = std::function<bool(const QUrl&)>;
ShellOpener setShellOpener(ShellOpener opener);

}  // namespace platform
