/*
 * Everything opened goes through one replaceable opener: paths become file URLs and reach it by
 * way of shellOpen, and shellOpenWrittenFile adds an error box when that fails.
 */
#include "platform/Shell.h"

#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QDir>

namespace platform {

namespace {
ShellOpener& opener() {
    static ShellOpener o;
    return o;
}
}  // namespace

bool shellOpen(const QUrl& url) {
    // Calling an empty std::function would throw, so a missing opener is answered here.
    if (!url.isValid() || url.isEmpty() || !opener()) return false;
    return opener()(url);
}

bool shellOpenPath(const QString& path) {
    if (path.isEmpty()) return false;
    // fromLocalFile keeps characters such as # and % part of the path instead of URL syntax.
    return shellOpen(QUrl::fromLocalFile(normalizeSeparators(path)));
}

bool shellOpenWrittenFile(const QString& path) {
    if (shellOpenPath(path)) return true;
    prompt().errorBox(QString::fromUtf8("ファイルを開けませんでした。このファイルを開くプログラムが見つかりません。\r\n") +
                      writtenFileLocationText(path));
    return false;
}

QString writtenFileLocationText(const QString& path) {
    return QString::fromUtf8("ファイルの保存先: ") + QDir::toNativeSeparators(normalizeSeparators(path));
}

ShellOpener setShellOpener(ShellOpener o) {
    ShellOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

}  // namespace platform
