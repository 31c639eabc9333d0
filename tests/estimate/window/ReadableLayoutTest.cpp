// The main window's texts stand whole: captions, tabs and columns get the room their text needs in the window's
// font, and the window fits a 1366 x 768 screen.
#include "estimate/window/EstimateListPage.h"
#include "estimate/window/EstimateListWiring.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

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

}  // namespace
