/*
 * Turns a style choice into a palette and puts it, together with Qt's Fusion style, on the
 * application. One helper spreads the six colours of a style over the palette's roles, so the
 * styles differ only in those colours. Applying a style takes its palette from the same function
 * that callers can use alone.
 */
#include "platform/ui/VisualStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace platform {

namespace {

struct Colours {
    // The initialisers below are positional, so a change of this order has to be made in both of
    // them too.
    QColor window, base, text, button, highlight, disabled;
};

QPalette paletteOf(const Colours& c) {
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.window);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, c.window);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::Disabled, QPalette::Text, c.disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c.disabled);
    p.setColor(QPalette::Disabled, QPalette::WindowText, c.disabled);
    return p;
}

}  // namespace

QPalette VisualStylePalette(VisualStyle style) {
    switch (style) {
    case VisualStyle::TabletDark:
        return paletteOf({QColor(0x2b, 0x2b, 0x2b), QColor(0x1e, 0x1e, 0x1e), QColor(0xf0, 0xf0, 0xf0),
                          QColor(0x3a, 0x3a, 0x3a), QColor(0x2a, 0x82, 0xda), QColor(0x80, 0x80, 0x80)});
    case VisualStyle::Glow:
        // Dark blue-grey panels whose selection glows cyan.
        return paletteOf({QColor(0x26, 0x2d, 0x38), QColor(0x1b, 0x21, 0x2a), QColor(0xe8, 0xee, 0xf4),
                          QColor(0x33, 0x3d, 0x4c), QColor(0x1f, 0xa8, 0xd6), QColor(0x7a, 0x86, 0x94)});
    }
    return QPalette();
}

bool ApplyVisualStyle(QApplication& app, VisualStyle style) {
    // Created before anything is set, so a failure leaves the application as it was. setStyle()
    // then takes ownership of it.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion) return false;
    app.setStyle(fusion);
    app.setPalette(VisualStylePalette(style));
    return true;
}

}  // namespace platform
