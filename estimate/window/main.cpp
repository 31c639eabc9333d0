// tovanel: the main estimating program.
#include "estimate/window/EstimateProgram.h"
#include "estimate/window/StartupWarmUp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovanel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVANEL_VERSION));
    // After the application object, which takes the locale the thread's iconv reads; ends before it.
    StartupWarmUp warmUp;
    return RunEstimateProgram(app);
}
