// The main window's texts stand whole: captions, tabs and columns get the room their text needs in the window's
// font, and the window fits a 1366 x 768 screen.
#include "estimate/window/EstimateListPage.h"
#include "estimate/window/EstimateListWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class ReadableLayoutTest : public testsupport::OpenEstimateWindowTest {};

TEST_F(ReadableLayoutTest, TheEstimateListsDateColumnShowsAWholeDateAndTime) {
    window->FinishStartup();
    prompt.answerMessage(platform::PromptAnswer::Yes);   // the open estimate may count as changed
    ActionfilelistExecute(*window);
    EstimateListPage* page = EstimateListPageOf(*window);
    ASSERT_NE(page, nullptr);
    auto* grid = page->findChild<QTableWidget*>(QStringLiteral("fileGrid"));
    ASSERT_NE(grid, nullptr);
    // As the list stores a date (its created column), drawn 3 pixels in from the cell's edge.
    const int text = grid->fontMetrics().horizontalAdvance(U("2026-12-08 00:00:00"));
    for (const bool addressees : {false, true}) {
        SCOPED_TRACE(addressees);
        if (addressees) page->N196Click();
        page->N212Click();   // 標準のサイズに戻す
        EXPECT_GE(grid->columnWidth(grid->columnCount() - 1), text + 3) << grid->columnCount();
    }
}

// The window at the width of a 1366 x 768 screen, laid out as shown.
void layOutAt(QWidget& window, int width, int height) {
    window.resize(width, height);
    QApplication::processEvents();
}

TEST_F(ReadableLayoutTest, RibbonButtonsKeepTheirWholeCaptionsInsideThePage) {
    window->FinishStartup();   // the breakdown ribbon's buttons too
    for (const int width : {1366, 1600, 1920}) {
        layOutAt(*window, width, 768);
        for (const char* name : {"TabSheetEstimate", "TabSheet31"}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(width));
            auto* page = window->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(page, nullptr);
            page->resize(page->parentWidget()->size());   // as its tab shows it
            QApplication::processEvents();
            int shown = 0;
            for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
                if (!b->isVisibleTo(page)) continue;
                ++shown;
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
                EXPECT_TRUE(page->rect().contains(b->geometry())) << b->text().toStdString();
            }
            EXPECT_GT(shown, 10);
        }
    }
}

// The program is made for screens from 1366 x 768 up (the suite runs these tests again on such screens).
bool screenTooSmall(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    return area.width() < 1366 || area.height() < 768;
}

TEST_F(ReadableLayoutTest, TheWindowFitsTheScreen) {
    if (screenTooSmall(*window)) GTEST_SKIP() << "a screen smaller than 1366 x 768";
    const QRect area = window->screen()->availableGeometry();
    EXPECT_LE(window->minimumSizeHint().width(), area.width());
    EXPECT_LE(window->minimumSizeHint().height(), area.height());
    EXPECT_LE(window->width(), area.width());
    EXPECT_LE(window->height(), area.height());
}

TEST_F(ReadableLayoutTest, TheUnitPricePanesTabsAndSaveButtonShowTheirWholeCaptions) {
    if (screenTooSmall(*window)) GTEST_SKIP() << "a screen smaller than 1366 x 768";
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    ASSERT_NE(pages, nullptr);
    QApplication::processEvents();
    QTabBar* tabs = pages->tabBar();
    int shown = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        ++shown;
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    }
    EXPECT_GE(shown, 3);
    EXPECT_GE(tabs->width(), tabs->sizeHint().width());
    pages->setCurrentWidget(pages->findChild<QWidget*>(QStringLiteral("TabSheetparts")));
    QApplication::processEvents();
    auto* save = pages->findChild<QPushButton*>(QStringLiteral("Button6"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), U("選択中のデータをパーツファイルとして登録"));
    EXPECT_GE(save->width(), save->sizeHint().width());
}

}  // namespace
