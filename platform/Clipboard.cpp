/*
 * Reads and writes text through replaceable callbacks, each falling back separately to local
 * memory.
 */
#include "platform/Clipboard.h"

namespace platform {

namespace {
ClipboardHandler& handler() {
    static ClipboardHandler h;
    return h;
}
QString& memory() {
    static QString text;
    return text;
}
}  // namespace

QString clipboardText() { return handler().get ? handler().get() : memory(); }

void setClipboardText(const QString& text) {
    // With only get installed, text goes to memory() while clipboardText() still asks get.
    if (handler().set) handler().set(text);
    else memory() = text;
}

ClipboardHandler setClipboardHandler(ClipboardHandler h) {
    ClipboardHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

}  // namespace platform
