// mirelon: the duct unit-price master tool, started by the main window and the duct entry dialogs with the
// register argument as its one parameter.

#include "registration/mirelon/Tfmirelon.h"
#include "platform/Prompt.h"
#include "platform/ui/QtPrompt.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString title = QString::fromUtf8("ダクト工事積算標準資料");
    QApplication::setApplicationDisplayName(title);
    platform::setApplicationTitle(title);
    platform::installQtPlatform();

    Tfmirelon form(QApplication::arguments().value(1));
    form.show();
    return app.exec();
}
