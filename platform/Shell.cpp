#include "platform/Shell.h"

#include "platform/Folders.h"

namespace platform {

namespace {
ShellOpener& opener() {
    static ShellOpener o;
    return o;
}
}  // namespace

bool shellOpen(const QUrl& url) {
    if (!url.isValid() || url.isEmpty() || !opener()) return false;
    return opener()(url);
}

bool shellOpenPath(const QString& path) {
    if (path.isEmpty()) return false;
    return shellOpen(QUrl::fromLocalFile(normalizeSeparators(path)));
}

ShellOpener setShellOpener(ShellOpener o) {
    ShellOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

}  // namespace platform
