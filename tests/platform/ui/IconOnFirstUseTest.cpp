// An icon made on its first use: nothing is made until the icon is drawn or measured, then it draws, measures
// and lists its sizes exactly as the icon it was made from, once for the icon and all its copies.
#include "platform/ui/IconOnFirstUse.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QIcon styleIcon() { return QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton); }

QImage painted(const QIcon& icon, const QSize& size, QIcon::Mode mode) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size), Qt::AlignCenter, mode);
    return image;
}

TEST(IconOnFirstUse, NothingIsMadeUntilTheIconIsDrawnOrMeasured) {
    int made = 0;
    const QIcon icon = platform::IconOnFirstUse([&made] {
        ++made;
        return styleIcon();
    });
    const QIcon copy = icon;
    EXPECT_FALSE(icon.isNull());
    QToolButton button;
    button.setIcon(copy);
    button.sizeHint();
    EXPECT_EQ(made, 0);

    const QPixmap first = icon.pixmap(QSize(16, 16));
    EXPECT_EQ(made, 1);
    button.icon().pixmap(QSize(24, 24));
    QIcon later = copy;
    later.actualSize(QSize(32, 32));
    EXPECT_EQ(made, 1);   // one icon for every copy
    EXPECT_FALSE(first.isNull());
}

TEST(IconOnFirstUse, DrawsMeasuresAndListsSizesAsTheIconItWasMadeFrom) {
    const QIcon eager = styleIcon();
    const QIcon deferred = platform::IconOnFirstUse(styleIcon);
    EXPECT_EQ(deferred.availableSizes(), eager.availableSizes());
    for (const QSize size : {QSize(8, 8), QSize(16, 16), QSize(24, 24), QSize(20, 13), QSize(64, 64)}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " mode " << int(mode));
            EXPECT_EQ(deferred.actualSize(size, mode), eager.actualSize(size, mode));
            EXPECT_EQ(deferred.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage());
            EXPECT_EQ(painted(deferred, size, mode), painted(eager, size, mode));
        }
    }
}

TEST(IconOnFirstUse, AToolButtonShowsItAsTheIconItWasMadeFrom) {
    const auto shot = [](const QIcon& icon) {
        QToolButton button;
        button.setIcon(icon);
        button.resize(40, 30);
        return button.grab().toImage();
    };
    EXPECT_EQ(shot(platform::IconOnFirstUse(styleIcon)), shot(styleIcon()));
}

}  // namespace
