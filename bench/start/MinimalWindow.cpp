// The floor of start_bench: the least a Qt Widgets program does to show a window with a table, a main window
// with a 100 x 10 table as its central widget, at the main window's size. It reports its first paint the same
// way tovanel does.

#include "platform/ui/FirstPaintReport.h"

#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* table = new QTableWidget(100, 10, &window);
    window.setCentralWidget(table);
    if (argc >= 3) window.resize(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
    platform::ReportFirstPaintWhenAsked(&window);
    window.show();
    return app.exec();
}
