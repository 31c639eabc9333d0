// tovanel: the main estimating program.
#include "estimate/window/EstimateProgram.h"

#include <QApplication>

// Sets up the Qt application, then returns RunEstimateProgram's result as the process exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovanel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOVANEL_VERSION));
    // The name and version are already set when this runs.
    return RunEstimateProgram(app);
}
