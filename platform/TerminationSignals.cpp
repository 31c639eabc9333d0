/*
 * Carries a signal from the handler to the event loop through a socket pair: onSignalRaised writes
 * the signal number as one byte, and a notifier on the other end reads it and runs the callback.
 */
#include "platform/TerminationSignals.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// The signal handler may only write a byte: the event loop reads it and does the work.
int g_signalPipe[2] = {-1, -1};

void onSignalRaised(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    // The interrupted code may be about to read errno, so write() must not leave its own value
    // there.
    const int savedErrno = errno;
    // This end is non-blocking: a full buffer loses the byte rather than hanging the handler.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[0], &byte, 1);
    errno = savedErrno;
}

std::function<void(int)>& callback() {
    static std::function<void(int)> f;
    return f;
}

}  // namespace

bool HandleTerminationSignals(QObject* context, std::function<void(int signal)> onSignal) {
    // Stored before the handlers go in, so the first signal already finds it.
    callback() = std::move(onSignal);
    if (g_signalPipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return false;
        ::fcntl(g_signalPipe[0], F_SETFL, O_NONBLOCK);
        auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, context);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            unsigned char byte = 0;
            if (::read(g_signalPipe[1], &byte, 1) == 1 && callback()) callback()(byte);
        });
    }
    struct sigaction action {};
    action.sa_handler = onSignalRaised;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace platform
