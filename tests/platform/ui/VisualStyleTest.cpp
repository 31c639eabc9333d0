/*
 * Applies each of two visual styles to the running application and checks that Fusion becomes the
 * active style with that style's own window colour, and that the two differ in their highlight.
 */
#include "platform/ui/VisualStyle.h"

#include <QApplication>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

TEST(VisualStyle, EachStyleIsFusionWithItsOwnReadablePalette) {
    const QPalette before = QApplication::palette();
    for (const auto style : {platform::VisualStyle::TabletDark, platform::VisualStyle::Glow}) {
        SCOPED_TRACE(int(style));
        ASSERT_TRUE(platform::ApplyVisualStyle(*qApp, style));
        EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
        const QPalette p = QApplication::palette();
        EXPECT_EQ(p.color(QPalette::Window), platform::VisualStylePalette(style).color(QPalette::Window));
        // Text must stand out from the fields and panels it is written on.
        EXPECT_GT(p.color(QPalette::Text).lightness() - p.color(QPalette::Base).lightness(), 128);
        // The difference is signed, so it passes only for light text on a dark ground; lightness
        // runs from 0 to 255.
        EXPECT_GT(p.color(QPalette::WindowText).lightness() - p.color(QPalette::Window).lightness(), 128);
    }
    EXPECT_NE(platform::VisualStylePalette(platform::VisualStyle::TabletDark).color(QPalette::Highlight),
              platform::VisualStylePalette(platform::VisualStyle::Glow).color(QPalette::Highlight));
    // The palette is shared by the whole application, so the one found at the start is put back.
    QApplication::setPalette(before);
}

}  // namespace
