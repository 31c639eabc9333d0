#pragma once
// A shared library opened when a feature first needs it rather than with the program, so a start does not pay
// for loading and initialising it (and whatever it brings with it). Opened once per library for the life of
// the process, never closed: the functions taken from it stay valid.

#include <QString>

namespace platform {

class SharedLibrary {
public:
    // Opens `fileName` (an soname such as "libz.so.1", looked up the way the dynamic loader looks up libraries,
    // or a path).
    explicit SharedLibrary(const char* fileName);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isLoaded() const { return m_handle != nullptr; }
    // Why the library or the last function could not be taken; empty when all went well.
    QString errorString() const { return m_error; }

    // Sets `function` to the library's function `name`; false (and `function` null, errorString() set) when the
    // library is not open or has no such function.
    template <class Function>
    bool resolve(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(symbol(name));
        return function != nullptr;
    }

private:
    void* symbol(const char* name);

    void* m_handle = nullptr;
    QString m_error;
};

}  // namespace platform
