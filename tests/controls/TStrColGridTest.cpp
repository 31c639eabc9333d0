/*
 * Tests the string grid at two levels. The free functions that split cell text, combine it with a
 * caption, cut a cell into bands and place a line are checked with plain values. The grid itself
 * is checked through a fixture of two columns and four rows, where per-cell setters and directly
 * added cell parameters feed the same lookup and drawing. Drawing is judged by pixels of the
 * grabbed viewport, so those tests first move the current cell away or switch the focus drawing
 * off. Refused calls are judged by their return value and by the message the scripted prompt
 * received.
 */
#include "controls/StrColGridCells.h"
#include "controls/TStrColGrid.h"

#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace controls;

TEST(SplitCellLines, FollowsStringListRules) {
    struct Case { const char* text; QStringList lines; };
    // CR, LF and CRLF each count as one break. Empty text has no lines at all, whereas a lone
    // break closes one empty line.
    const Case cases[] = {
        {"", {}},
        {"A", {QStringLiteral("A")}},
        {"A\r\nB", {QStringLiteral("A"), QStringLiteral("B")}},
        {"A\rB\nC", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}},
        {"A\r\n", {QStringLiteral("A")}},  // a final break adds no line
        {"A\r\n\r\n", {QStringLiteral("A"), QString()}},
        {"\r", {QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitCellLines(QString::fromUtf8(c.text)), c.lines);
    }
    // Every line gets a break, the last one too. Splitting the result still gives two lines,
    // because a final break adds none.
    EXPECT_EQ(joinCellLines({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A\r\nB\r\n"));
}

TEST(CellDisplayText, CombinesCaptionAndText) {
    const QString cap = QStringLiteral("C"), txt = QStringLiteral("T");
    // When the part the type asks for is empty, the other part is shown: here the text replaces a
    // missing caption, and in the next check the caption replaces missing text.
    EXPECT_EQ(cellDisplayText(TSCGCellCaptionType::ctCaption, QString(), txt), txt);
    EXPECT_EQ(cellDisplayText(TSCGCellCaptionType::ctCellText, cap, QString()), cap);
    EXPECT_EQ(cellDisplayText(TSCGCellCaptionType::ctHeader, cap, txt), QStringLiteral("CT"));
    EXPECT_EQ(cellDisplayText(TSCGCellCaptionType::ctFooter, cap, txt), QStringLiteral("TC"));
    // The CR between the parts is what later makes splitCellLines put them in separate bands. For
    // an empty cell a bare "C\r" would split into one line only, so the last check needs more than
    // that.
    EXPECT_EQ(cellDisplayText(TSCGCellCaptionType::ctBottom, cap, txt), QStringLiteral("T\rC"));
    EXPECT_EQ(cellDisplayText(TSCGCellCaptionType::ctTop, cap, txt), QStringLiteral("C\rT"));
    // An empty cell keeps the caption in the upper of two bands.
    EXPECT_EQ(splitCellLines(cellDisplayText(TSCGCellCaptionType::ctTop, cap, QString())).size(), 2);
}

TEST(CellBands, SplitsTheCellHeight) {
    const auto two = cellBands(QRect(0, 0, 50, 34), 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], QRect(0, 0, 50, 17));
    EXPECT_EQ(two[1], QRect(0, 17, 50, 17));
    // 35 / 3 gives bands of 11, starting at 10, 21 and 32. The last one takes the remainder: 45 -
    // 32 = 13.
    const auto three = cellBands(QRect(0, 10, 50, 35), 3);
    EXPECT_EQ(three[2], QRect(0, 32, 50, 13)) << "the last band runs to the bottom";
}

TEST(CellLinePosition, PlacesTextByAlignmentAndLayout) {
    struct Case { TAlignment a; TTextLayout l; QPoint at; };
    const QRect band(10, 20, 100, 30);
    const QSize text(40, 12);
    // The margins are 2 at the left, right and top but 1 at the bottom. Centred text sits one
    // pixel below the exact middle: (30 - 12) / 2 = 9, plus 1, from the top at 20 gives 30.
    const Case cases[] = {
        {TAlignment::taLeftJustify, TTextLayout::tlTop, {12, 22}},
        {TAlignment::taRightJustify, TTextLayout::tlBottom, {110 - 40 - 2, 50 - 12 - 1}},
        {TAlignment::taCenter, TTextLayout::tlCenter, {10 + 30, 20 + 9 + 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.a));
        EXPECT_EQ(cellLinePosition(band, text, c.a, c.l), c.at);
    }
}

TEST(FocusFramePixel, ComplementsOrFallsBackToBlackAndWhite) {
    EXPECT_EQ(focusFramePixel(qRgb(255, 255, 255)), qRgb(0, 0, 0));
    EXPECT_EQ(focusFramePixel(qRgb(0, 0, 255)), qRgb(255, 255, 0));
    EXPECT_EQ(focusFramePixel(qRgb(128, 128, 128)), qRgb(255, 255, 255));  // mid grey: its complement would not show
    // 127 and 128 are each other's complement (255 - 127 = 128), so the fallback has to cover both
    // sides of the middle.
    EXPECT_EQ(focusFramePixel(qRgb(127, 127, 127)), qRgb(255, 255, 255));
}

namespace {

struct GridFixture : ::testing::Test {
    // Declared before the grid, so it exists when the grid is built and outlives it.
    testsupport::ScriptedPrompt prompt;
    TStrColGrid grid;
    GridFixture() {
        grid.setObjectName(QStringLiteral("StrColGrid1"));
        grid.resize(400, 300);
        grid.setColCount(2);
        grid.setRowCount(4);
    }
    // Renders the viewport afresh on each call, so it shows the parameters as they are now. The
    // offset moves the sample off the cell's edge, away from grid lines.
    QColor pixelIn(int c, int r, QPoint offset = {3, 3}) {
        const QImage img = grid.viewport()->grab().toImage();
        const QRect rect = grid.cellRect(c, r);
        return QColor(img.pixel(rect.topLeft() + offset));
    }
};

}  // namespace

TEST_F(GridFixture, ALaterParameterDecidesTheColour) {
    TSCGCellParam* wide = grid.cellParams().add();
    // The upper bounds must be set before the range is enabled, since enabling is refused while a
    // bound lies below its start. The range then covers columns 0 to 1 and rows 0 to 3.
    wide->setColMax(1);
    wide->setRowMax(3);
    ASSERT_TRUE(wide->setRangeEnabled(true));
    wide->setCellColor(Qt::red);
    wide->setCellColorEnabled(true);
    TSCGCellParam* single = grid.cellParams().add();
    ASSERT_TRUE(single->setCol(1));
    ASSERT_TRUE(single->setRow(2));
    single->setCellColor(Qt::blue);
    single->setCellColorEnabled(true);
    // Keeps the current cell at (1, 1), away from the two cells sampled below.
    grid.setCol(1);
    grid.setRow(1);
    grid.setFocusDraw(false);
    // Cell (1, 2) lies in both parameters and the one added last wins. Cell (1, 3) lies only in
    // the range.
    EXPECT_EQ(pixelIn(1, 2), QColor(Qt::blue));
    EXPECT_EQ(pixelIn(1, 3), QColor(Qt::red));
    EXPECT_EQ(grid.cellParams().find(1, 2), single);
    EXPECT_EQ(wide->name(), U("パラメータ1"));
    EXPECT_EQ(single->name(), U("パラメータ2"));
}

TEST_F(GridFixture, WritesOnePastTheLastCell) {
    // Valid indexes end at column 1 and row 3, so (2, 4) is exactly one past both and is accepted
    // silently. Column 3 is two past and is refused with a message.
    EXPECT_TRUE(grid.setCellColors(2, 4, Qt::green));
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_FALSE(grid.setCellColors(3, 0, Qt::green));
    EXPECT_TRUE(prompt.sawText(U("ｾﾙ位置がｸﾞﾘｯﾄﾞの範囲を超えました。")));
    grid.setColCount(3);
    grid.setRowCount(5);
    grid.setFocusDraw(false);
    EXPECT_EQ(pixelIn(2, 4), QColor(Qt::green)) << "applies once the grid has grown";
}

TEST_F(GridFixture, AFontColourWriteCreatesAFullParameter) {
    // An unusual grid colour, so the check on cellColor() below proves that the new parameter took
    // its background from the grid.
    grid.setColor(QColor(250, 250, 200));
    ASSERT_TRUE(grid.setCellFontColors(1, 2, Qt::red));
    TSCGCellParam* p = grid.cellParams().find(1, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->cellColorEnabled());
    EXPECT_TRUE(p->fontColorEnabled());
    EXPECT_EQ(p->cellColor(), QColor(250, 250, 200));
    EXPECT_EQ(p->fontColor(), QColor(Qt::red));
    EXPECT_TRUE(p->caption().isEmpty());
    EXPECT_EQ(grid.cellFontColors(1, 2), QColor(Qt::red));
    EXPECT_EQ(grid.cellFontColors(1, 3), grid.fontColor()) << "no parameter: the grid's colour";
}

TEST_F(GridFixture, CellFontsReadsMinusOneWithoutANamedFont) {
    EXPECT_EQ(grid.cellFonts(1, 1), -1) << "no parameter";
    // This creates a parameter for the cell, so the next reading takes a different path from the
    // one above but must give the same -1.
    grid.setCellColors(1, 1, Qt::yellow);
    EXPECT_EQ(grid.cellFonts(1, 1), -1) << "a parameter without a font name";
    EXPECT_TRUE(prompt.shown().empty());
    grid.addFont(QFont(QStringLiteral("IPAGothic"), 14));
    ASSERT_TRUE(grid.setCellFonts(1, 1, 0));
    EXPECT_EQ(grid.cellFonts(1, 1), 0);
    // With one font added, 0 is the only valid index besides -1.
    EXPECT_FALSE(grid.setCellFonts(1, 1, 1));
    EXPECT_TRUE(prompt.sawText(U("ｲﾝﾃﾞｯｸｽが範囲を超えました。")));
}

TEST_F(GridFixture, DefaultParametersRoundTrip) {
    const TCellDrawParams defaults = grid.getDefaultCellParams(1, 1);
    EXPECT_EQ(defaults.FontIndex, -1);
    // Writing must accept the -1 that reading hands out, or the defaults could not be passed back
    // unchanged.
    ASSERT_TRUE(grid.setCellParams(defaults)) << "the grid's own font is -1";
    const auto back = grid.getCellParams(1, 1);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->FontIndex, -1);
    EXPECT_EQ(back->BackColor, defaults.BackColor);
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(GridFixture, FontNamesAreUniqueAndFontsInUseStay) {
    TSCGCellFont* f = grid.fonts().add();
    EXPECT_EQ(f->name(), U("フォント1"));
    // The font's own current name counts as taken too.
    EXPECT_FALSE(f->setName(f->name()));
    EXPECT_TRUE(prompt.sawText(U("このフォント名はすでに使用されています")));
    EXPECT_FALSE(f->setName(QString()));
    EXPECT_TRUE(prompt.sawText(U("フォント名は空にできません")));
    grid.setCellFonts(1, 1, 0);
    ASSERT_TRUE(f->setName(QStringLiteral("Big")));
    // The parameter refers to its font by name, so a rename has to reach it or the cell would lose
    // its font.
    EXPECT_EQ(grid.cellParams().find(1, 1)->fontName(), QStringLiteral("Big")) << "follows the rename";
    EXPECT_FALSE(grid.deleteFont(0));
    EXPECT_TRUE(prompt.sawText(U("使用中のﾌｫﾝﾄを削除しようとしました。")));
    // Going back to the grid's own font releases font 0, and only then can it be deleted.
    grid.setCellFonts(1, 1, -1);
    EXPECT_TRUE(grid.deleteFont(0));
    EXPECT_EQ(grid.fontCount(), 0);
}

TEST_F(GridFixture, RangesAndBoundsAreChecked) {
    TSCGCellParam* p = grid.cellParams().add();
    ASSERT_TRUE(p->setCol(2));
    // Col is 2 while ColMax is still 0, so the range would run backwards.
    EXPECT_FALSE(p->setRangeEnabled(true)) << "ColMax below Col";
    EXPECT_TRUE(prompt.sawText(U("範囲が不正です")));
    EXPECT_FALSE(p->setRow(-1));
    // A refused write leaves the old row in place. The message names the parameter with its
    // position, here column 2, row 0.
    EXPECT_EQ(p->row(), 0);
    EXPECT_TRUE(prompt.sawText(U("パラメータ1 (  2,  0)-(  0,  0).Row の値が 0 を下まわりました")));
    EXPECT_EQ(grid.cellParams().itemByPos(0, 3), nullptr);
    EXPECT_TRUE(prompt.sawText(U("列 0, 行3 にはセルパラメータがありません")));
}

TEST_F(GridFixture, ARefusingExitHandlerKeepsTheSelection) {
    grid.setCol(1);
    grid.setRow(1);
    TSCGCellParam* p = grid.cellParams().add();
    p->setCol(1);
    p->setRow(1);
    int calls = 0;
    // The handler belongs to the parameter of the current cell (1, 1), and its false stops the
    // move before the row changes.
    p->OnExitCell = [&](TSCGCellParam*, TStrColGrid*, int, int, int, int) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(grid.moveCurrent(1, 2, false));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(grid.row(), 1);
    // Without the handler the same move goes through, so the refusal came from it alone.
    p->OnExitCell = nullptr;
    std::vector<int> order;
    grid.OnCellChanged = [&](TStrColGrid*, int, int, int, int) { order.push_back(1); return true; };
    grid.OnRowChanged = [&](TStrColGrid*, int, int) { order.push_back(2); return true; };
    grid.OnColChanged = [&](TStrColGrid*, int, int) { order.push_back(3); return true; };
    EXPECT_TRUE(grid.moveCurrent(1, 2, false));
    // The cell handler runs before the row handler. The column handler is not called, as only the
    // row went from 1 to 2.
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "the column did not change";
    EXPECT_TRUE(grid.currentCellMoved());
}

TEST_F(GridFixture, StackedLinesDrawInTheirOwnBands) {
    grid.setRowHeights(1, 34);
    grid.setColWidths(1, 80);
    grid.setCells(1, 1, QStringLiteral("A\r\nB"));
    // A dark horizontal line at the cell's bottom would count as ink in the lower band even if B
    // were not drawn.
    grid.setOptions(grid.options() & ~goHorzLine);
    grid.setCol(1);
    grid.setRow(2);
    grid.setFocusDraw(false);
    grid.setFont(QFont(QStringLiteral("IPAGothic"), 8));
    const QImage img = grid.viewport()->grab().toImage();
    const QRect cell = grid.cellRect(1, 1);
    // Counts dark pixels from top up to, but not including, bottom, so the two bands of 17 rows
    // share none.
    const auto inkIn = [&](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = cell.left(); x < cell.left() + cell.width(); ++x)
                if (QColor(img.pixel(x, y)).lightness() < 128) ++ink;
        return ink;
    };
    EXPECT_GT(inkIn(cell.top(), cell.top() + 17), 0) << "A in the upper band";
    EXPECT_GT(inkIn(cell.top() + 17, cell.top() + 34), 0) << "B in the lower band";
    EXPECT_EQ(grid.cellLines(1, 1, 1), QStringLiteral("B"));
    EXPECT_EQ(grid.cellLines(1, 1, 5), QString());
    grid.setCellLines(1, 1, 3, QStringLiteral("D"));
    EXPECT_EQ(grid.cells(1, 1), QStringLiteral("A\r\nB\r\n\r\nD\r\n"));
}

TEST_F(GridFixture, FontWidthDrawsTheTextAgainOnePixelRight) {
    grid.setFont(QFont(QStringLiteral("IPAGothic"), 10));
    grid.setCells(1, 1, QStringLiteral("I"));
    grid.setCol(1);
    grid.setRow(2);
    grid.setFocusDraw(false);
    // Counts the pixel columns holding at least one dark pixel, which gives the width of the ink
    // whatever its height.
    const auto inkColumns = [&] {
        const QImage img = grid.viewport()->grab().toImage();
        const QRect cell = grid.cellRect(1, 1);
        int cols = 0;
        for (int x = cell.left(); x < cell.left() + cell.width(); ++x) {
            bool ink = false;
            for (int y = cell.top(); y < cell.top() + cell.height(); ++y)
                if (QColor(img.pixel(x, y)).lightness() < 128) ink = true;
            cols += ink;
        }
        return cols;
    };
    const int single = inkColumns();
    ASSERT_GT(single, 0);
    grid.setCellFontWidths(1, 1, 2);
    // Width 2 draws the letter a second time one pixel to the right. The strokes overlap, so the
    // ink grows by a single column.
    EXPECT_EQ(inkColumns(), single + 1);
}
