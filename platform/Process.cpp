/*
 * Program names and full paths both end in startDetachedPath, which hands the call to an installed
 * starter or, when none is set, to realStart.
 */
#include "platform/Process.h"

#include "platform/Folders.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {

namespace {

// Constructed on first use, so it can be set or read even during another file's static
// initialisation.
ProcessStarter& starter() {
    static ProcessStarter s;
    return s;
}

bool realStart(const QString& path, const QStringList& arguments) {
    const QFileInfo info(path);
    // A missing program is an expected case (an edition not installed): fail quietly, before QProcess would
    // complain on stderr.
    if (!info.isFile() || !info.isExecutable()) return false;
    return QProcess::startDetached(path, arguments);
}

}  // namespace

QString programPath(const QString& name) {
    QString n = normalizeSeparators(name);
    if (n.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) n.chop(4);
    return joinPath(programFolder(), n);
}

bool startDetachedPath(const QString& path, const QStringList& arguments) {
    if (path.isEmpty()) return false;
    if (starter()) return starter()(path, arguments);
    return realStart(path, arguments);
}

bool startProgram(const QString& name, const QStringList& arguments) {
    // A blank name would leave programPath with no file name to add to the folder.
    if (name.trimmed().isEmpty()) return false;
    return startDetachedPath(programPath(name), arguments);
}

// Passing the returned starter back in restores the earlier state.
ProcessStarter setProcessStarter(ProcessStarter s) {
    ProcessStarter old = std::move(starter());
    starter() = std::move(s);
    return old;
}

}  // namespace platform
