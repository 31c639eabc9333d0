#include "estimate/window/StartupWarmUp.h"

#include "platform/Cp932.h"

#include <clocale>
#include <system_error>

#ifdef TOVANEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

StartupWarmUp::StartupWarmUp() {
    // The application object takes the locale from the environment as it starts; taken here first, its own
    // setlocale sets what is already set, while fontconfig reads numbers in its configuration and iconv opens its
    // module meanwhile.
    std::setlocale(LC_ALL, "");
    try {
        m_thread = std::jthread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the GUI thread does all of it as it goes, as without the warm-up.
        m_fontsLoaded.count_down();
    }
}

void StartupWarmUp::run() {
#ifdef TOVANEL_FONTCONFIG
    // The first font the window measures loads fontconfig: its configuration files parsed and its caches mapped,
    // several milliseconds. Qt's own FcInit then finds it loaded.
    FcInit();
#endif
    m_fontsLoaded.count_down();
    // The settings files read by the first showing are CP932: their tables are learnt meanwhile the window is
    // made.
    platform::prepareCp932();
}

void StartupWarmUp::waitForFonts() { m_fontsLoaded.wait(); }
