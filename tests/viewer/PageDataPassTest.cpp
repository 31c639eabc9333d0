/*
 * Checks how a print job is split into pages and how a data file becomes its header and breakdown
 * names. The page tests hand a style with its row counts and a data document to a PageRenderer and
 * let walk() draw page after page; each page comes back with its column-0 texts, its canvas and
 * whether it used the first-page layout. The renderer carries its position from one page to the
 * next and is back at the first page when the document ends. The PrintDataDocument tests look at
 * the parsed values and draw nothing.
 */
#include "ViewerTestSupport.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace viewertest;
using viewer::PageRenderer;
using viewer::RenderSettings;

namespace {

// Both ends are included: names("r", 21, 25) gives r21 to r25, the five rows left over for a
// second page.
QStringList names(const QString& prefix, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << prefix + QString::number(i);
    return out;
}

// Numbering starts at 1 on each call, so two sheets need different prefixes to be told apart in
// the drawn texts.
QStringList rows(int sheet, const QString& prefix, int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i) out << itemRow(sheet, prefix + QString::number(i));
    return out;
}

// The names B1, B2 and so on go into the second field, the one the breakdown names are read from.
QStringList breakdown(int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i) out << QStringLiteral("10;B%1;100;90;0;0;0;0;0;0;0;;0;0;").arg(i);
    return out;
}

}  // namespace

TEST(PageDataPass, PagesFollowTheRowCountsOfTheFirstAndFollowingPages) {
    struct Case {
        const char* what;
        int rowsFirst, rowsFollowing;
        bool oneSheet;
        int breakdownRows;
        // Index 0 is sheet 1, whose rows are named r; any later sheet uses s.
        std::vector<int> sheetRows;
        std::vector<QStringList> expected;  // column-0 texts of each page
    };
    const QStringList b3 = {U("B1"), U("B2"), U("B3")};
    // In the first case r21 to r25 move to page 2 once the 20 lines of page 1 are used. In the
    // breakdown cases the list is paged first and the items start on a page of their own: 3
    // breakdown rows at 4 a page leave a line free, yet r1 goes to page 2.
    const std::vector<Case> cases = {
        {"one sheet of 25 rows, 20 then 30 a page", 20, 30, true, 1, {25},
         {names(U("r"), 1, 20), names(U("r"), 21, 25)}},
        {"breakdown rows exactly fill the first page: no empty page follows", 3, 10, false, 3, {2},
         {b3, {U("r1"), U("r2")}}},
        {"breakdown one short of a full page", 4, 10, false, 3, {2}, {b3, {U("r1"), U("r2")}}},
        {"breakdown one over a full page", 2, 10, false, 3, {1},
         {{U("B1"), U("B2")}, {U("B3")}, {U("r1")}}},
        {"every sheet starts on a new page", 10, 10, false, 2, {2, 1},
         {{U("B1"), U("B2")}, {U("r1"), U("r2")}, {U("s1")}}},
        {"item rows exactly fill a page before the end", 2, 2, true, 1, {4},
         {{U("r1"), U("r2")}, {U("r3"), U("r4")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An [ItemMax] of 1 marks the print of a single sheet: its breakdown row B1 is in the data
        // but not among the expected texts, and the item rows begin on page 1.
        QStringList title = {U("[ItemMax]=%1").arg(c.oneSheet ? 1 : c.breakdownRows)};
        QStringList items = breakdown(c.breakdownRows);
        QStringList body;
        for (size_t s = 0; s < c.sheetRows.size(); ++s) {
            body << rows(int(s) + 1, s == 0 ? U("r") : U("s"), c.sheetRows[s]);
        }
        const auto style = makeStyle(c.rowsFirst, c.rowsFollowing);
        const auto data = makeData(title, items, body);
        PageRenderer r(style, data, RenderSettings{});
        const auto pages = walk(r);
        // A wrong page count has to end the test here, because the loop below indexes c.expected
        // by page.
        ASSERT_EQ(pages.size(), c.expected.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            EXPECT_EQ(pages[p].names, c.expected[p]);
            EXPECT_EQ(pages[p].firstLayout, p == 0);
        }
        EXPECT_EQ(r.position, viewer::PagePosition{});  // finished: the next page is the first again
    }
}

TEST(PageDataPass, RowsStartAtTheFirstPrintPositionAndMoveByTheInterval) {
    const auto style = makeStyle(3, 3);
    // Four rows at three a page force a second page, so both start positions can be checked.
    const auto data = makeData({U("[ItemMax]=1")}, {}, rows(1, U("r"), 4));
    PageRenderer r(style, data, RenderSettings{});
    const auto pages = walk(r);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<int> ys;
    for (const auto& op : pages[0].canvas.ops()) {
        // Taking only the texts at x 100 leaves one column, so each row adds a single y.
        if (op.kind == viewer::RecordingCanvas::Op::Text && op.a.x() == 100) ys.push_back(op.a.y());
    }
    EXPECT_EQ(ys, (std::vector<int>{500, 550, 600}));  // first position 50 mm, interval 5 mm
    ASSERT_FALSE(pages[1].canvas.textsAt(200).empty());  // following pages start at 20 mm
}

TEST(PageDataPass, EveryDocumentEndsEvenWhenItsFileOrItsStyleWouldNot) {
    struct Case {
        const char* what;
        int rowsFirst, rowsFollowing;
        bool closeData;
        QStringList body;
        size_t pages;
    };
    // Five rows at two a page make 3 pages even without the closing tag. With 2 then 0 rows, page
    // 1 takes two and the other two need a page each, again 3. Negative counts also come down to
    // one row a page.
    const std::vector<Case> cases = {
        {"a file cut before </DATA>", 2, 2, false, rows(1, U("r"), 5), 3},
        {"following pages with 0 rows take one row each", 2, 0, true, rows(1, U("r"), 4), 3},
        {"negative row counts", -1, -5, true, rows(1, U("r"), 2), 2},
        {"no item rows at all", 5, 5, true, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto style = makeStyle(c.rowsFirst, c.rowsFollowing);
        const auto data = makeData({U("[ItemMax]=1")}, {}, c.body, c.closeData);
        PageRenderer r(style, data, RenderSettings{});
        const auto pages = walk(r);
        EXPECT_EQ(pages.size(), c.pages);
        EXPECT_EQ(r.position.pageNumber, 1);
    }
}

// Both breakdown rows fit on page 1, but with more than one sheet the items start on a new page.
// That page is drawn without rows, and the document then ends instead of asking for more pages.
TEST(PageDataPass, AnEstimateWithoutItemRowsEndsAfterOneFollowingPage) {
    const auto style = makeStyle(5, 5);
    const auto data = makeData({U("[ItemMax]=2")}, breakdown(2), {});
    PageRenderer r(style, data, RenderSettings{});
    const auto pages = walk(r);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].names, (QStringList{U("B1"), U("B2")}));
    EXPECT_TRUE(pages[1].names.isEmpty());
}

TEST(PageDataPass, AMissingFileIsADocumentWithNoRows) {
    const auto style = makeStyle(5, 5);
    viewer::PrintDataDocument data;
    data.load(U("/nonexistent/printdata/x.dat"), U("平成"), U(" "));
    PageRenderer r(style, data, RenderSettings{});
    const auto pages = walk(r);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].names.isEmpty());
}

TEST(PageDataPass, LaterPagesOfASheetCarryItsBreakdownName) {
    // The breakdown name sits in company value 16 of the following-page part.
    const QStringList following = {U("data2;16;5;10;ＭＳ 明朝;10;;0;0;0;")};
    struct Case { const char* what; QStringList title; QStringList items; QStringList body; QStringList expected; };
    // In the first case page 1 is the breakdown list, page 2 holds r1 of sheet 1, and the three
    // rows of sheet 2 take pages 3 and 4, so its name appears twice. In the one-sheet case s1 and
    // s2 fill page 1, which uses the first-page part, and only the page with s3 prints the name.
    const std::vector<Case> cases = {
        {"whole estimate: the name of each sheet", {U("[ItemMax]=2")}, {U("10;空調;1;1;"), U("10;換気;1;1;")},
         rows(1, U("r"), 1) + rows(2, U("s"), 3), {U("空調"), U("換気"), U("換気")}},
        // A one-sheet print of sheet 2 lists only that sheet's breakdown row.
        {"one sheet of sheet 2 running over a page", {U("[ItemMax]=1")}, {U("10;換気;1;1;")}, rows(2, U("s"), 3),
         {U("換気")}},
        {"a sheet beyond the breakdown list prints no name", {U("[ItemMax]=2")}, {U("10;空調;1;1;")},
         rows(1, U("r"), 1) + rows(5, U("s"), 1), {U("空調")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto style = makeStyle(2, 2, {}, following);
        const auto data = makeData(c.title, c.items, c.body);
        PageRenderer r(style, data, RenderSettings{});
        const auto pages = walk(r);
        QStringList drawn;
        for (const auto& p : pages) {
            for (const auto& op : p.canvas.ops()) {
                // The element stands at 5 mm, 10 mm, which is (50, 100) at ten pixels a
                // millimetre.
                if (op.kind == viewer::RecordingCanvas::Op::Text && op.a == QPoint(50, 100)) drawn << op.text;
            }
        }
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST(PrintDataDocument, HeaderValuesNeverCarryOverFromThePreviousFile) {
    viewer::PrintDataDocument doc;
    ASSERT_TRUE(doc.loadBytes(crlf({U("<TITLE>"), U("[OUTTANTO]=山田"), U("[ZIPCODE]=100-0001"), U("[GENGOU]=令和"),
                                   U("[TAXGTOTAL]=10"), U("</TITLE>")}),
                              U("平成"), U(" ")));
    EXPECT_EQ(doc.header().outtanto, U("山田"));
    EXPECT_TRUE(doc.header().taxPresent);
    // The same object is loaded again on purpose: text keys absent from this second file must come
    // back empty, and the era must fall back to the one passed in.
    ASSERT_TRUE(doc.loadBytes(crlf({U("<TITLE>"), U("[ATESAKI_1]=別の客"), U("</TITLE>")}), U("平成"), U(" ")));
    EXPECT_EQ(doc.header().outtanto, QString());
    EXPECT_EQ(doc.header().zipcode, QString());
    EXPECT_EQ(doc.header().eraName, U("平成"));
    EXPECT_EQ(doc.header().dy, U("15"));
    EXPECT_FALSE(doc.header().taxPresent);
}

TEST(PrintDataDocument, HonorificJoinsTheLastAddresseeLine) {
    struct Case { const char* line2; const char* sep; const char* expect1; const char* expect2; };
    const Case cases[] = {
        {"", "　", "株式会社A　御中", ""},
        {"工事部", " ", "株式会社A", "工事部 御中"},
        {"", "", "株式会社A御中", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect1);
        viewer::PrintDataDocument doc;
        doc.loadBytes(crlf({U("<TITLE>"), U("[ATESAKI_1]=株式会社A"), U("[ATESAKI_2]=") + U(c.line2), U("[KEISYO]=御中"),
                            U("</TITLE>")}),
                      U("平成"), U(c.sep));
        EXPECT_EQ(doc.header().atesaki1, U(c.expect1));
        EXPECT_EQ(doc.header().atesaki2, U(c.expect2));
    }
}

TEST(PrintDataDocument, AMoneyKeyThatIsNotANumberStopsTheHeaderWithAnError) {
    viewer::PrintDataDocument doc;
    // Keys are taken in file order, so [NUMBER] before the bad amount is kept while [WHERE] after
    // it is never reached.
    EXPECT_FALSE(doc.loadBytes(crlf({U("<TITLE>"), U("[NUMBER]=Q1"), U("[ALLGTOTAL]=abc"), U("[WHERE]=後"),
                                    U("</TITLE>")}),
                               U("平成"), U(" ")));
    EXPECT_EQ(doc.header().number, U("Q1"));
    EXPECT_EQ(doc.header().where, QString());
    EXPECT_TRUE(doc.errorString().contains(U("abc")));
}

TEST(PrintDataDocument, CollectsTheBreakdownNames) {
    // Rows starting with 10 and with 96 both give their name, in file order.
    const auto doc = makeData({}, {U("10;空調;1;1;"), U("96;注記;0;0;")}, {});
    EXPECT_EQ(doc.breakdownNames(), (QStringList{U("空調"), U("注記")}));
}
