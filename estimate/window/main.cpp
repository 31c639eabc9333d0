// tovanel: the main estimating program.
#include "estimate/window/EstimateProgram.h"
#include "estimate/window/StartupWarmUp.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Made while the application object and the window are built.
    const std::jthread warmUp = WarmUpStartupTables();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovanel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVANEL_VERSION));
    return RunEstimateProgram(app);
}
