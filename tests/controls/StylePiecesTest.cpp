#include "controls/StylePieces.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The picture of one drawing over a background it blends with, through a painter moved by `offset`.
QImage drawn(const QPoint& offset, const std::function<void(QPainter&)>& draw) {
    QImage image(1200, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(239, 235, 231));
    QPainter p(&image);
    p.translate(offset);
    draw(p);
    return image;
}

}  // namespace

// A header section put together from a narrow one is the style's own for each place in the header and each state.
TEST(StylePieces, HeaderSectionFromNarrowMatchesFusionsOwn) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    using Pos = QStyleOptionHeader::SectionPosition;
    struct Case { QRect rect; Pos position; QStyle::State state; };
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Raised;
    const Case cases[] = {
        {QRect(0, 0, 218, 18), QStyleOptionHeader::Beginning, on},
        {QRect(40, 0, 96, 18), QStyleOptionHeader::Middle, on},
        {QRect(300, 2, 1000, 24), QStyleOptionHeader::End, on},
        {QRect(5, 5, 236, 18), QStyleOptionHeader::OnlyOneSection, on},
        {QRect(0, 0, 163, 18), QStyleOptionHeader::Middle, on | QStyle::State_MouseOver},
        {QRect(0, 0, 163, 18), QStyleOptionHeader::Middle, (on & ~QStyle::State_Raised) | QStyle::State_Sunken},
        {QRect(0, 0, 120, 30), QStyleOptionHeader::Beginning, QStyle::State_None},
    };
    for (const Case& c : cases) {
        QStyleOptionHeaderV2 option;
        option.rect = c.rect;
        option.orientation = Qt::Horizontal;
        option.position = c.position;
        option.state = c.state | QStyle::State_Horizontal;
        option.palette = fusion->standardPalette();
        const QImage own = drawn(QPoint(1, 0), [&](QPainter& p) {
            fusion->drawControl(QStyle::CE_HeaderSection, &option, &p, nullptr);
        });
        const QImage fromNarrow = drawn(QPoint(1, 0), [&](QPainter& p) {
            ASSERT_TRUE(controls::drawHeaderSectionFromNarrow(fusion.get(), &option, &p, nullptr));
        });
        EXPECT_EQ(own, fromNarrow) << c.rect.width() << "x" << c.rect.height() << " position " << int(c.position);
    }
}

// Narrow sections, vertical headers and scaling painters are left to the style.
TEST(StylePieces, LeavesWhatItCannotDrawTheSameWayToTheStyle) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QImage before = image.copy();
    QPainter p(&image);
    QStyleOptionHeaderV2 header;
    header.orientation = Qt::Horizontal;
    header.rect = QRect(0, 0, 40, 18);
    EXPECT_FALSE(controls::drawHeaderSectionFromNarrow(fusion.get(), &header, &p, nullptr));
    header.rect = QRect(0, 0, 300, 18);
    header.orientation = Qt::Vertical;
    EXPECT_FALSE(controls::drawHeaderSectionFromNarrow(fusion.get(), &header, &p, nullptr));
    header.orientation = Qt::Horizontal;
    p.scale(2, 2);
    EXPECT_FALSE(controls::drawHeaderSectionFromNarrow(fusion.get(), &header, &p, nullptr));
    p.end();
    EXPECT_EQ(image, before);
}
