#pragma once
// SIGTERM and SIGINT (a desktop log-out, a shutdown, Ctrl+C in a terminal) turned into a call on the event
// loop, so the program can end the way closing its window does instead of dying with its files half kept.
#include <functional>

class QObject;

namespace platform {

// Installs handlers for SIGTERM and SIGINT that hand the signal to `onSignal`, called on the thread of
// `context` from its event loop (never inside the signal handler). One set of handlers per process: a second
// call replaces the callback. False when the handlers could not be installed.
bool HandleTerminationSignals(QObject* context, std::function<void(int signal)> onSignal);

}  // namespace platform
