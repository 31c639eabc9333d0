// orbisk: the quotation print viewer. Its one argument carries the reduction mark, the data and shared
// folders, the style and the version text; started without one it uses the standard data folder.

#include "platform/Prompt.h"
#include "viewer/shell/Tfprintview.h"
#include "viewer/shell/Tfstyle_preview.h"

#ifdef ESTIMATE_HAVE_PLATFORMUI
#include "platform/ui/QtPrompt.h"
#endif

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifdef ESTIMATE_HAVE_PLATFORMUI
    platform::installQtPlatform();
#endif
    platform::setApplicationTitle(QString::fromUtf8("トヴァネル印刷プログラム"));
    const QStringList args = app.arguments();
    Tfprintview window(args.size() > 1 ? args.at(1) : QString());
    Tfstyle_preview chooser(&window);
    window.setStyleChooser(&chooser);
    window.show();
    return app.exec();
}
