// brisolt: the outlet, inlet and damper price tool, started by the main program and by gantrel with the
// register argument as its one parameter.

#include "platform/Prompt.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/VisualStyle.h"
#include "registration/brisolt/TF2TANKAREGIST.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString title = QStringLiteral("吹出口・吸込口・ダンパー単価登録");
    QApplication::setApplicationDisplayName(title);
    platform::setApplicationTitle(title);
    platform::installQtPlatform();
    platform::ApplyVisualStyle(app, platform::VisualStyle::Glow);

    TF2TANKAREGIST form(QApplication::arguments().value(1));
    form.show();
    return app.exec();
}
