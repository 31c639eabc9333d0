// tovanel: the main estimating program.
#include "estimate/window/EstimateProgram.h"

#include <QApplication>

#include <thread>

#ifdef TOVANEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

int main(int argc, char** argv) {
#ifdef TOVANEL_FONTCONFIG
    // The first font the window measures loads fontconfig: its configuration files parsed and its caches mapped,
    // several milliseconds on the way to the first screen. It is loaded here meanwhile the application object is
    // made, and waited for before the window asks for a font; fontconfig itself keeps it to one configuration.
    std::jthread fontConfig([] { FcInit(); });
    const auto fontsLoaded = [&fontConfig] {
        if (fontConfig.joinable()) fontConfig.join();
    };
#else
    const auto fontsLoaded = [] {};
#endif
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovanel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVANEL_VERSION));
    return RunEstimateProgram(app, fontsLoaded);
}
