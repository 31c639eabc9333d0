// The main window's texts stand whole: captions, tabs and columns get the room their text needs in the window's
// font, and the window fits a 1366 x 768 screen.
#include "estimate/window/EstimateListPage.h"
#include "estimate/window/EstimateListWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QApplication>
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

}  // namespace
