// quaddle: the rectangular duct and chamber entry dialog, started by the main window with the dialog
// arguments as its one parameter.

#include "entry/EntryFrame.h"
#include "entry/quaddle/Ttquaddle.h"
#include "platform/Prompt.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/VisualStyle.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString title = QStringLiteral("鉄板ダクト入力ダイアログ");
    QApplication::setApplicationDisplayName(title);
    platform::setApplicationTitle(title);
    platform::installQtPlatform();
    platform::ApplyVisualStyle(app, platform::VisualStyle::TabletDark);

    Ttquaddle form(entry::DialogArguments::parse(QApplication::arguments().value(1)));
    form.show();
    return app.exec();
}
