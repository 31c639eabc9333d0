#pragma once
// Starting the suite's other programs (and the outside programs installed beside them): the executable in the
// program folder, one argument list, no shell and no quoting, never waited for.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// The executable `name` in the program folder. A trailing ".exe" is dropped, since the names the programs
// pass each other are the Windows ones.
QString programPath(const QString& name);

// Starts `name` from the program folder with `arguments`, detached. Returns false when the program is missing
// or could not be started; callers that start programs silently simply ignore the result.
bool startProgram(const QString& name, const QStringList& arguments);
inline bool startProgram(const QString& name, const QString& argument) {
    return startProgram(name, QStringList{argument});
}
// Starts an executable given by its full path (outside programs named by a setting), detached.
bool startDetachedPath(const QString& path, const QStringList& arguments);

// Tests replace the real start with a starter that records the call. It receives the full program path and
// the arguments and answers whether the start succeeded. An empty function restores the real start.
using ProcessStarter = std::function<bool(const QString& path, const QStringList& arguments)>;
ProcessStarter setProcessStarter(ProcessStarter starter);

}  // namespace platform
