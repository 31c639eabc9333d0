#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

QString lastLoaderError() {
    const char* e = ::dlerror();
    return e ? QString::fromLocal8Bit(e) : QString();
}

}  // namespace

SharedLibrary::SharedLibrary(const char* fileName) {
    // Its own symbols stay its own: nothing loaded later binds to them by accident.
    m_handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) m_error = lastLoaderError();
}

void* SharedLibrary::symbol(const char* name) {
    if (!m_handle) return nullptr;
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (!address) {
        const QString e = lastLoaderError();
        m_error = e.isEmpty() ? QStringLiteral("%1: no such function").arg(QString::fromLatin1(name)) : e;
    }
    return address;
}

}  // namespace platform
