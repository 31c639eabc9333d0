/*
 * Runs the style chooser through its own widgets against a temporary folder of style files and
 * thumbnails. It checks which names reach each list, and that a style path is answered only after
 * a thumbnail has been clicked. The files have to be on disk before the folder is set and the
 * dialog shown, because the lists are read straight afterwards.
 */
#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"
#include "viewer/shell/Tfstyle_preview.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(Tfstyle_preview, ListsStylesByThumbnailAndAnswersOnlyWithAPickedStyle) {
    testsupport::ScriptedPrompt prompt;
    QTemporaryDir dir;
    QImage thumb(62, 86, QImage::Format_RGB32);
    thumb.fill(Qt::blue);
    ASSERT_TRUE(thumb.save(dir.path() + U("/A.jpg1"), "JPG"));
    ASSERT_TRUE(thumb.save(dir.path() + U("/L.jpg2"), "JPG"));
    // Opening for writing creates an empty file, so the name exists but holds no picture to
    // decode.
    QFile(dir.path() + U("/broken.jpg1")).open(QIODevice::WriteOnly);
    // A template thumbnail with no style beside it names nothing to open.
    ASSERT_TRUE(thumb.save(dir.path() + U("/縦temp.jpg1"), "JPG"));
    for (const char* n : {"/A.sle", "/B.sle", "/L.sle", "/broken.sle"}) QFile(dir.path() + U(n)).open(QIODevice::WriteOnly);

    Tfstyle_preview chooser;
    chooser.setStyleFolder(dir.path());
    // A leftover path from elsewhere, so that the later check proves the folder has replaced it.
    chooser.setChosenPath(U("/old/current.sle"));
    chooser.show();
    auto* names = chooser.findChild<QListWidget*>(U("ListBox1"));
    auto* views = chooser.findChild<QListWidget*>(U("ListView1"));
    auto* landscape = chooser.findChild<QListWidget*>(U("ListBox2"));
    auto* open = chooser.findChild<QPushButton*>(U("Button5"));
    ASSERT_TRUE(names && views && landscape && open);
    ASSERT_EQ(names->count(), 2);  // A and broken; B has no thumbnail, 縦temp no style
    EXPECT_EQ(names->item(0)->text(), U("A"));
    EXPECT_EQ(names->item(1)->text(), U("broken"));
    EXPECT_EQ(views->count(), 1);  // the unreadable thumbnail is left out
    EXPECT_EQ(views->item(0)->text(), U("A"));
    EXPECT_EQ(landscape->count(), 1);
    EXPECT_EQ(chooser.chosenPath(), dir.path());
    EXPECT_FALSE(open->isEnabled());

    // Selecting an item from code does not emit itemClicked, so the click is emitted separately.
    views->setCurrentItem(views->item(0));
    emit views->itemClicked(views->item(0));
    EXPECT_EQ(chooser.chosenPath(), dir.path() + U("/A.sle"));
    EXPECT_TRUE(open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(chooser.result(), int(QDialog::Accepted));
}
