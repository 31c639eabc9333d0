// quaddle: the rectangular duct and chamber entry dialog, started by the main window with the dialog
// arguments as its one parameter.

#include "entry/EntryFrame.h"
#include "entry/quaddle/Ttquaddle.h"
#include "platform/Prompt.h"
#include "platform/ui/QtPrompt.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace {

// "TabletDark": Fusion with a dark palette; a style that cannot be had leaves the default look.
void applyTabletDark(QApplication& app) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion) return;
    app.setStyle(fusion);
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xf0, 0xf0, 0xf0);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    app.setPalette(p);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString title = QStringLiteral("鉄板ダクト入力ダイアログ");
    QApplication::setApplicationDisplayName(title);
    platform::setApplicationTitle(title);
    platform::installQtPlatform();
    applyTabletDark(app);

    Ttquaddle form(entry::DialogArguments::parse(QApplication::arguments().value(1)));
    form.show();
    return app.exec();
}
