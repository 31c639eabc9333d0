#pragma once
// $XDG_RUNTIME_DIR of one test alone (programs it starts inherit it), so removing its command folder cuts off no
// other test's server or program.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace testsupport {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() : m_old(qgetenv("XDG_RUNTIME_DIR")), m_hadOld(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }
    ~PrivateRuntimeFolder() {
        if (m_hadOld) qputenv("XDG_RUNTIME_DIR", m_old); else qunsetenv("XDG_RUNTIME_DIR");
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

}  // namespace testsupport
