// tovanel: the main estimating program.
#include "estimate/window/EstimateProgram.h"
#include "estimate/window/StartupWarmUp.h"

#include <QApplication>

int main(int argc, char** argv) {
    StartupWarmUp warmUp;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovanel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVANEL_VERSION));
    return RunEstimateProgram(app, [&warmUp] { warmUp.waitForFonts(); });
}
