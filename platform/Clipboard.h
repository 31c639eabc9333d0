#pragma once
// The clipboard's text, for copy and paste of rows. The GUI programs install the system clipboard
// (platformui); without it (tests, tools without a window) a private in-memory clipboard is used.

#include <QString>

#include <functional>

namespace platform {

QString clipboardText();
void setClipboardText(const QString& text);

struct ClipboardHandler {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};
// Installs the system clipboard; an empty handler restores the in-memory one. Returns the previous handler.
ClipboardHandler setClipboardHandler(ClipboardHandler handler);

}  // namespace platform
