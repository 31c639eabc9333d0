/*
 * Compares the tab widget frame that drawTabFrameFromCorners assembles with the one Fusion paints
 * itself. The function returns true when it has drawn the frame; false means it painted nothing
 * and the caller has to let the style draw. The first test demands identical images for several
 * shapes, sizes and offsets, and the second goes through the refusals.
 */
#include "controls/StylePieces.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

// The frame put together from a small one is the style's own, pixel for pixel, over a background it blends with.
TEST(TabFrame, MatchesFusionsOwnFrame) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    struct Case { QTabBar::Shape shape; QRect rect; QPoint offset; };
    const Case cases[] = {
        {QTabBar::RoundedNorth, QRect(230, 21, 1100, 750), QPoint(3, 2)},
        {QTabBar::RoundedNorth, QRect(0, 20, 960, 96), QPoint(0, 0)},
        {QTabBar::RoundedSouth, QRect(5, 5, 258, 600), QPoint(1, 7)},
        {QTabBar::RoundedWest, QRect(40, 30, 300, 137), QPoint(0, 0)},
        {QTabBar::TriangularEast, QRect(10, 10, 821, 71), QPoint(2, 0)},
    };
    for (const Case& c : cases) {
        QStyleOptionTabWidgetFrame option;
        option.rect = c.rect;
        option.shape = c.shape;
        option.palette = fusion->standardPalette();
        option.tabBarRect = QRect(2, 0, 200, 20);
        option.selectedTabRect = QRect(2, 0, 60, 20);
        // Large enough for every case: the first ends at 3 + 230 + 1100 = 1333 across and 2 + 21 +
        // 750 = 773 down.
        QImage own(1400, 820, QImage::Format_ARGB32_Premultiplied);
        own.fill(QColor(239, 235, 231));
        // Copied after the fill, so both frames blend with the same background.
        QImage fromCorners = own.copy();
        {
            QPainter p(&own);
            p.translate(c.offset);
            fusion->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &p, nullptr);
        }
        {
            QPainter p(&fromCorners);
            // A plain shift must be accepted, unlike the scaling refused in the next test.
            p.translate(c.offset);
            ASSERT_TRUE(controls::drawTabFrameFromCorners(fusion.get(), &option, &p, nullptr));
        }
        EXPECT_EQ(own, fromCorners) << c.rect.width() << "x" << c.rect.height() << " shape " << int(c.shape);
    }
}

// Where the frame cannot be put together the same way nothing is drawn and the style is left to it.
TEST(TabFrame, LeavesSmallFramesAndTransformedPaintersToTheStyle) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QStyleOptionTabWidgetFrame option;
    option.palette = fusion->standardPalette();
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QImage before = image.copy();
    QPainter p(&image);
    // One short side is enough for a refusal, although the height is ample.
    option.rect = QRect(0, 0, 40, 300);
    EXPECT_FALSE(controls::drawTabFrameFromCorners(fusion.get(), &option, &p, nullptr));
    option.rect = QRect(0, 0, 300, 300);
    p.scale(2, 2);
    EXPECT_FALSE(controls::drawTabFrameFromCorners(fusion.get(), &option, &p, nullptr));
    // Each condition is undone before the next is tried, so every refusal has a single cause.
    p.resetTransform();
    p.setOpacity(0.5);
    EXPECT_FALSE(controls::drawTabFrameFromCorners(fusion.get(), &option, &p, nullptr));
    QStyleOption notATabFrame;
    notATabFrame.rect = option.rect;
    p.setOpacity(1);
    EXPECT_FALSE(controls::drawTabFrameFromCorners(fusion.get(), &notATabFrame, &p, nullptr));
    p.end();
    // The image was never touched, not even partly, before a refusal.
    EXPECT_EQ(image, before);
}
