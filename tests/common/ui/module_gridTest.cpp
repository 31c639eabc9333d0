/*
 * Paints single cells with DrawGridCell onto a small white image and compares pixels, so no grid
 * has to be shown. The second half sends column widths through the ini file in a temporary data
 * folder, from one grid into another.
 */
#include "common/ui/module_grid.h"

#include "platform/Folders.h"
#include "platform/LineFile.h"

#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// The grid has no parent, so the caller owns it and each test puts it in a unique_ptr. The items
// belong to the grid and go with it.
QTableWidget* makeGrid(int rows, int columns) {
    auto* grid = new QTableWidget(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) grid->setItem(r, c, new QTableWidgetItem(QString::number(r * 10 + c)));
    return grid;
}

// Paints one cell onto a white image and returns it.
QImage paintCell(const QTableView& grid, int column, int row, int state, const QString& caption = QString()) {
    // The image is larger than the cell, which covers x 10 to 49 and y 5 to 24, so paint outside
    // the cell shows up against the white margin.
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawGridCell(painter, grid, column, row, QRect(10, 5, 40, 20), caption, QStringLiteral("DT_LEFT"), state);
    return image;
}

TEST(DrawGridCell, PaintsRowColoursAndTheSelection) {
    std::unique_ptr<QTableWidget> grid(makeGrid(4, 3));
    struct Case {
        int row;
        int state;
        QRgb fill;
        const char* what;
    };
    // The selection colour wins over the row colour: row 2 is shaded on its own but takes the
    // selected colour as soon as gdSelected is among the flags.
    const Case kCases[] = {
        {1, 0, qRgb(255, 255, 255), "odd row"},
        {2, 0, qRgb(240, 241, 244), "even row"},
        {3, gdSelected, qRgb(83, 85, 108), "selected row"},
        {2, gdSelected | gdFocused, qRgb(83, 85, 108), "selected even row"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const QImage image = paintCell(*grid, 1, c.row, c.state);
        EXPECT_EQ(image.pixel(48, 23), c.fill);  // inside the cell, away from the text
        // The band reaches 4 pixels to the left of the cell.
        EXPECT_EQ(image.pixel(7, 23), c.fill == qRgb(255, 255, 255) ? qRgb(255, 255, 255) : c.fill);
        // The band starts at x = 10 - 4 = 6, so x = 5 must still be white.
        EXPECT_EQ(image.pixel(5, 23), qRgb(255, 255, 255));
    }
}

TEST(DrawGridCell, LeavesColumnZeroAndDrawsFixedCaptionsInTheContrastColour) {
    std::unique_ptr<QTableWidget> grid(makeGrid(3, 3));
    // Row 2 would be shaded in any other column tested here, so an untouched image shows that
    // column 0 is skipped.
    const QImage blank = paintCell(*grid, 0, 2, 0);
    QImage white(60, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(blank, white);

    const QImage heading = paintCell(*grid, 1, 0, gdFixed, QStringLiteral("品名"));
    EXPECT_NE(heading, white);  // black text on a white gradient start

    // The caption colour is chosen to contrast with this property of the grid. Blue calls for
    // white text, which vanishes on the white image because the cell's background is not filled
    // here.
    grid->setProperty("GradientStartColor", QColor(Qt::blue));
    const QImage whiteText = paintCell(*grid, 1, 0, gdFixed, QStringLiteral("品名"));
    EXPECT_EQ(whiteText, white);  // white text on our white test background
}

class GridWidths : public testsupport::TempAppDataTest {
protected:
    // The widths are stored below conf, so that folder has to exist before a grid is saved.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(platform::dataFolder() + QStringLiteral("/conf"))); }
};

TEST_F(GridWidths, RoundTripThroughTheIniFile) {
    std::unique_ptr<QTableWidget> grid(makeGrid(2, 4));
    const QList<int> widths = {30, 120, 75, 64};
    for (int i = 0; i < 4; ++i) grid->setColumnWidth(i, widths[i]);
    SaveGridColWidths(*grid, platform::dataFolder(), QStringLiteral("Pickupgrid"));

    std::unique_ptr<QTableWidget> other(makeGrid(2, 4));
    LoadGridColWidths(*other, platform::dataFolder(), QStringLiteral("Pickupgrid"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(other->columnWidth(i), widths[i]) << i;
    // A grid left with updates switched off would no longer repaint, so loading must end with them
    // on.
    EXPECT_TRUE(other->updatesEnabled());
}

TEST_F(GridWidths, AMissingFileLeavesTheWidths) {
    std::unique_ptr<QTableWidget> grid(makeGrid(2, 2));
    grid->setColumnWidth(1, 77);
    // Nothing was saved under this name, so the width set by hand must survive the call.
    LoadGridColWidths(*grid, platform::dataFolder(), QStringLiteral("Daikagrid"));
    EXPECT_EQ(grid->columnWidth(1), 77);
}

}  // namespace
