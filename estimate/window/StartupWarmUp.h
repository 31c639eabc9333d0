#pragma once
// Work on the way to the first screen that needs no widget and no state of the program's, done on a thread of its
// own from the top of main() while the GUI thread makes the application object and the window.

#include <latch>
#include <thread>

class StartupWarmUp {
public:
    // Starts the thread. Call it before the application object: it settles the process's locale first, as the
    // application object would, so nothing the thread reads changes under it.
    StartupWarmUp();
    // Waits for the thread to finish what is left.
    ~StartupWarmUp() = default;
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    // Returns once fontconfig is loaded: call it before the first widget, whose first font would otherwise load a
    // second configuration alongside (fontconfig keeps one of the two).
    void waitForFonts();

private:
    void run();

    std::latch m_fontsLoaded {1};
    std::jthread m_thread;   // after the latch: joined before the latch goes
};
