/*
 * Checks three functions that draw parts of a control in pieces against the Fusion style drawing
 * the same parts whole. Both get the same option and equal backgrounds, and the two pictures must
 * match pixel for pixel. Each function returns true when it has drawn, or false when the style has
 * to do it; the last test checks that a refusal leaves the picture untouched. Fusion is created by
 * name, so the results do not hang on the platform's default style.
 */
#include "controls/StylePieces.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The picture of one drawing over a background it blends with, through a painter moved by `offset`.
QImage drawn(const QPoint& offset, const std::function<void(QPainter&)>& draw) {
    // Both pictures of a comparison come from this function, so size, format and background cannot
    // cause a difference.
    QImage image(1200, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(239, 235, 231));
    QPainter p(&image);
    // Every caller passes an offset other than zero, so drawing that ignored the painter's
    // translation would land in the wrong place and show up.
    p.translate(offset);
    draw(p);
    return image;
}

}  // namespace

// A header section put together from a narrow one is the style's own for each place in the header and each state.
TEST(StylePieces, HeaderSectionFromNarrowMatchesFusionsOwn) {
    // The factory hands ownership to the caller and returns null for a style it does not know,
    // hence the smart pointer and the check below.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    using Pos = QStyleOptionHeader::SectionPosition;
    struct Case { QRect rect; Pos position; QStyle::State state; };
    const QStyle::State on = QStyle::State_Enabled | QStyle::State_Raised;
    // The widths run from 96 to 1000 and some sections start away from the origin, so both the
    // stretched middle and the position are tried. The last row has no State_Enabled and stands
    // for a disabled header.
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
        // The orientation is given twice, in its own field and as a state flag, so the two have to
        // agree.
        option.state = c.state | QStyle::State_Horizontal;
        option.palette = fusion->standardPalette();
        const QImage own = drawn(QPoint(1, 0), [&](QPainter& p) {
            fusion->drawControl(QStyle::CE_HeaderSection, &option, &p, nullptr);
        });
        const QImage fromNarrow = drawn(QPoint(1, 0), [&](QPainter& p) {
            // ASSERT_TRUE returns only from the lambda. If the function refuses, the picture keeps
            // its bare background and the comparison below fails as well.
            ASSERT_TRUE(controls::drawHeaderSectionFromNarrow(fusion.get(), &option, &p, nullptr));
        });
        // EXPECT lets the remaining rows run, so one run shows all the sections that differ.
        EXPECT_EQ(own, fromNarrow) << c.rect.width() << "x" << c.rect.height() << " position " << int(c.position);
    }
}

// A vertical scroll bar drawn in bands is the style's own as its own painter shows it (clipped to the bar), in
// every state a user sees: at rest, under the mouse, with a part pressed, disabled, for any length and position.
TEST(StylePieces, ScrollBarInBandsMatchesFusionsOwn) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    const QStyle::State on = QStyle::State_Enabled;
    // Each state is paired with the part of the bar it applies to: sunken with the slider is a
    // held slider, sunken with AddPage a press on the groove after it.
    const std::pair<QStyle::State, QStyle::SubControl> states[] = {
        {on, QStyle::SC_None},
        {on | QStyle::State_MouseOver, QStyle::SC_ScrollBarSlider},
        {on | QStyle::State_MouseOver, QStyle::SC_ScrollBarAddLine},
        {on | QStyle::State_Sunken, QStyle::SC_ScrollBarSlider},
        {on | QStyle::State_Sunken, QStyle::SC_ScrollBarSubLine},
        {on | QStyle::State_Sunken, QStyle::SC_ScrollBarAddPage},
        {QStyle::State_None, QStyle::SC_None},
    };
    // The function takes the widget as well as the option, so a real scroll bar is resized for
    // each case.
    QScrollBar widget(Qt::Vertical);
    // The shortest length, 41, is one pixel more than the bar of 40 that the last test expects to
    // be refused. A maximum of 0 leaves nothing to scroll.
    for (const int length : {41, 96, 200, 367, 441})
        for (const int width : {14, 16})
            for (const int maximum : {0, 5, 100, 10000})
                for (const auto& [state, active] : states) {
                    // Must come before rect() is read, because the option's rectangle has to be
                    // that of the widget.
                    widget.resize(width, length);
                    QStyleOptionSlider option;
                    option.rect = widget.rect();
                    option.orientation = Qt::Vertical;
                    option.palette = fusion->standardPalette();
                    option.state = state;
                    option.maximum = maximum;
                    option.pageStep = 20;
                    // A third of the range puts the slider away from both ends: 3333 for 10000, 1
                    // for 5. With a maximum of 0 it stays at 0.
                    option.sliderPosition = option.sliderValue = maximum / 3;
                    option.subControls = QStyle::SC_All;
                    option.activeSubControls = active;
                    const auto clipped = [&](const std::function<void(QPainter&)>& draw) {
                        return drawn(QPoint(2, 3), [&](QPainter& p) {
                            // The clip is set after the translation, so it is in the bar's own
                            // coordinates and moves along with the offset.
                            p.setClipRect(option.rect);
                            draw(p);
                        });
                    };
                    const QImage own = clipped([&](QPainter& p) {
                        fusion->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &widget);
                    });
                    const QImage bands = clipped([&](QPainter& p) {
                        ASSERT_TRUE(controls::drawScrollBarInBands(fusion.get(), &option, &p, &widget));
                    });
                    // Stops at the first difference: 5 lengths, 2 widths, 4 maximums and 7 states
                    // make 280 combinations, and one fault could otherwise repeat through them
                    // all.
                    ASSERT_EQ(own, bands) << width << "x" << length << " maximum " << maximum << " state "
                                          << int(state) << " active " << int(active);
                }
}

// A button panel put together from a narrow one is the style's own for push buttons (default, focused, under the
// mouse, pressed, checked, disabled) and for the panels tool buttons and combo boxes ask for with their own options.
TEST(StylePieces, ButtonPanelFromNarrowMatchesFusionsOwn) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(fusion);
    const QStyle::State on = QStyle::State_Enabled;
    const QStyle::State states[] = {on | QStyle::State_Raised,
                                    on | QStyle::State_MouseOver,
                                    on | QStyle::State_Sunken,
                                    on | QStyle::State_On,
                                    on | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange,
                                    QStyle::State_None};
    // 34 is the narrowest panel tried here; the last test expects 30 to be refused. The neighbours
    // 58 and 59, like 21 and 22, try an even and an odd size next to each other.
    for (const int width : {34, 58, 59, 96, 238})
        for (const int height : {21, 22, 24, 30})
            for (const QStyle::State state : states)
                for (const bool isDefault : {false, true}) {
                    QStyleOptionButton button;
                    button.rect = QRect(0, 0, width, height);
                    button.state = state;
                    button.palette = fusion->standardPalette();
                    if (isDefault) button.features = QStyleOptionButton::DefaultButton;
                    QStyleOptionToolButton tool;
                    // Only the common base part is assigned: rectangle, state and palette come
                    // over, while the push button's features have no place in a tool button's
                    // option.
                    static_cast<QStyleOption&>(tool) = button;
                    // The casts give both pointers one type, which the braced list needs for the
                    // loop. The same panel is then drawn from each option.
                    for (const QStyleOption* option : {static_cast<const QStyleOption*>(&button),
                                                       static_cast<const QStyleOption*>(&tool)}) {
                        const QImage own = drawn(QPoint(3, 2), [&](QPainter& p) {
                            fusion->drawPrimitive(QStyle::PE_PanelButtonCommand, option, &p, nullptr);
                        });
                        const QImage fromNarrow = drawn(QPoint(3, 2), [&](QPainter& p) {
                            ASSERT_TRUE(controls::drawButtonPanelFromNarrow(fusion.get(), option, &p, nullptr));
                        });
                        ASSERT_EQ(own, fromNarrow) << width << "x" << height << " state " << int(state)
                                                   << " default " << isDefault << " type " << option->type;
                    }
                }
}

// Narrow sections, vertical headers, short or horizontal scroll bars, a bar drawn elsewhere than over its own
// widget, narrow or flat button panels and scaling painters are left to the style.
TEST(StylePieces, LeavesWhatItCannotDrawTheSameWayToTheStyle) {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Taken before the painter starts, so it holds the plain white picture for the comparison at
    // the end.
    const QImage before = image.copy();
    QPainter p(&image);
    QStyleOptionHeaderV2 header;
    header.orientation = Qt::Horizontal;
    // From here on each call has one reason to be refused, and the option is put right again
    // before the next. Here it is the width of 40.
    header.rect = QRect(0, 0, 40, 18);
    EXPECT_FALSE(controls::drawHeaderSectionFromNarrow(fusion.get(), &header, &p, nullptr));
    header.rect = QRect(0, 0, 300, 18);
    header.orientation = Qt::Vertical;
    EXPECT_FALSE(controls::drawHeaderSectionFromNarrow(fusion.get(), &header, &p, nullptr));
    // The header is now wide and horizontal, ready for the call with the scaled painter further
    // down.
    header.orientation = Qt::Horizontal;
    QScrollBar widget(Qt::Vertical);
    widget.resize(14, 40);
    QStyleOptionSlider bar;
    bar.orientation = Qt::Vertical;
    bar.rect = widget.rect();
    EXPECT_FALSE(controls::drawScrollBarInBands(fusion.get(), &bar, &p, &widget));
    widget.resize(14, 300);
    // The size is the widget's own, but the rectangle starts 10 pixels lower, so the bar would not
    // lie over its widget.
    bar.rect = QRect(0, 10, 14, 300);
    EXPECT_FALSE(controls::drawScrollBarInBands(fusion.get(), &bar, &p, &widget));
    bar.rect = widget.rect();
    // The rectangle is right again; only the widget is missing.
    EXPECT_FALSE(controls::drawScrollBarInBands(fusion.get(), &bar, &p, nullptr));
    bar.orientation = Qt::Horizontal;
    // The widget is turned along with the option so that the rectangles still match and the
    // orientation alone decides.
    widget.resize(300, 14);
    bar.rect = widget.rect();
    EXPECT_FALSE(controls::drawScrollBarInBands(fusion.get(), &bar, &p, &widget));
    bar.orientation = Qt::Vertical;
    widget.resize(14, 300);
    bar.rect = widget.rect();
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 30, 22);
    EXPECT_FALSE(controls::drawButtonPanelFromNarrow(fusion.get(), &button, &p, nullptr));
    button.rect = QRect(0, 0, 100, 22);
    button.features = QStyleOptionButton::Flat;
    EXPECT_FALSE(controls::drawButtonPanelFromNarrow(fusion.get(), &button, &p, nullptr));
    button.features = QStyleOptionButton::None;
    // By now header, bar and button have sizes and settings that would be accepted, so the scaling
    // is the only reason left for the three refusals below.
    p.scale(2, 2);
    EXPECT_FALSE(controls::drawButtonPanelFromNarrow(fusion.get(), &button, &p, nullptr));
    EXPECT_FALSE(controls::drawScrollBarInBands(fusion.get(), &bar, &p, &widget));
    EXPECT_FALSE(controls::drawHeaderSectionFromNarrow(fusion.get(), &header, &p, nullptr));
    // Painting has to be finished before the image is compared.
    p.end();
    EXPECT_EQ(image, before);
}
