// One main for every suite: a QApplication on the offscreen platform for widget suites, a QCoreApplication
// for the rest, so Qt's event loop, timers and folder lookups work inside tests.

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#ifdef ESTIMATE_TEST_WIDGETS
#include <QApplication>
#endif

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ESTIMATE_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
