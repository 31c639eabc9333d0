/*
 * Checks that SetUpTitleBar gives a plain widget its row layout, margins and background colour,
 * and that this colour really appears when the widget is painted.
 */
#include "common/ui/TitleBar.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

TEST(SetUpTitleBar, FillsTheBarWithTheHeadingColourAndLaysItsRowOutWithTheBarMargins) {
    QWidget bar;
    QHBoxLayout* row = SetUpTitleBar(bar);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(bar.layout(), row);
    EXPECT_EQ(row->contentsMargins(), QMargins(6, 3, 6, 3));
    EXPECT_TRUE(bar.autoFillBackground());
    EXPECT_EQ(bar.palette().color(QPalette::Window), QColor(58, 64, 92));

    // The caption's place is left to the page, and so is its colour.
    const QColor text = bar.palette().color(QPalette::WindowText);
    row->addWidget(new QLabel(QStringLiteral("caption"), &bar));
    EXPECT_EQ(bar.palette().color(QPalette::WindowText), text);

    bar.resize(120, 24);
    // grab renders the widget without showing it on a screen. The pixel is taken near the bottom
    // right corner, away from the caption's text.
    const QImage shot = bar.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 2, shot.height() - 2)), QColor(58, 64, 92));
}
