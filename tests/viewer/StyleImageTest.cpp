/*
 * Checks how a stored picture path is resolved to a readable file, and that reading yields a null
 * image when the path leads to no picture. Real files in temporary folders stand for the path
 * itself and for the style folders searched after it. A table of paths covers the lookup, and a
 * separate test covers the size limit.
 */
#include "support/TestPrinters.h"
#include "viewer/StyleImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString savePicture(const QString& path) {
    // Width and height differ, so the size check at the end would notice swapped sides.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

}  // namespace

TEST(StyleImage, OnlyRegularPictureFilesAreReadAndAForeignPathFallsBackToTheStyleFolders) {
    QTemporaryDir here, styles;
    const QString local = savePicture(here.path() + U("/logo.png"));
    const QString shipped = savePicture(styles.path() + U("/Seal.PNG"));
    ASSERT_TRUE(QDir().mkpath(here.path() + U("/folder.png")));
    QFile text(here.path() + U("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing flushes the text to disk, so the lookup meets a file with content.
    text.close();
    const QStringList folders = {styles.path()};

    struct Case { QString stored; QString expected; };
    const Case cases[] = {
        {local, local},
        // Made on another machine: the same name in a style folder, matched without regard to case.
        {U("C:\\Users\\someone\\Pictures\\seal.png"), shipped},
        {U("/elsewhere/seal.png"), shipped},
        {here.path() + U("/folder.png"), QString()},  // a folder is no picture
        {here.path() + U("/notes.txt"), QString()},   // neither is a text file
        {U("/elsewhere/missing.png"), QString()},
        {U(".."), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(viewer::styleImagePath(c.stored, folders), c.expected);
    }
    EXPECT_EQ(viewer::readStyleImage(U("/elsewhere/seal.png"), folders).size(), QSize(8, 4));
    EXPECT_TRUE(viewer::readStyleImage(here.path() + U("/notes.txt"), folders).isNull());
}

TEST(StyleImage, APictureLargerThanTheLimitIsNotRead) {
    QTemporaryDir dir;
    const QString big = dir.path() + U("/big.bmp");
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused; resize sets the length
    // without building a picture.
    ASSERT_TRUE(f.resize(viewer::kMaxStyleImageBytes + 1));
    f.close();
    EXPECT_TRUE(viewer::styleImagePath(big, {}).isEmpty());
}
