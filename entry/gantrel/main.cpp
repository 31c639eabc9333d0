// gantrel: the outlet, inlet and damper entry dialog, started by the main window with the dialog arguments
// as its one parameter.

#include "entry/EntryFrame.h"
#include "entry/gantrel/Tfgantrel.h"
#include "platform/Prompt.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/VisualStyle.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString title = QStringLiteral("ダクト設備工事-吹出口・吸込口");
    QApplication::setApplicationDisplayName(title);
    platform::setApplicationTitle(title);
    platform::installQtPlatform();
    platform::ApplyVisualStyle(app, platform::VisualStyle::TabletDark);

    Tfgantrel form(entry::DialogArguments::parse(QApplication::arguments().value(1)));
    form.show();
    return app.exec();
}
