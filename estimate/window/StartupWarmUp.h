#pragma once
// Work on the way to the first screen that needs no widget and no state of the program's, done on a thread of its
// own while the GUI thread makes the window.

#include <thread>

class StartupWarmUp {
public:
    // Starts the thread; construct it after the application object, which sets the process's locale.
    StartupWarmUp();
    // Waits for the thread to finish.
    ~StartupWarmUp() = default;
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

private:
    std::jthread m_thread;
};
