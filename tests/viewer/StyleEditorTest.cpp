/*
 * Exercises the editing steps that sit between the dialog's boxes and a PrintStyle. StyleEditor
 * works directly on the style it was built with: selecting or loading copies a stored line into
 * boxes, storing writes the boxes back as a line, and compose() then carries the change into
 * styleText. An EditResult tells the caller whether boxes were loaded, whether the cycle should
 * run and which message to show. Grid rows are plain semicolon-separated strings, with a separator
 * row between the first page and the following pages, and much of the testing guards that row.
 */
#include "ViewerTestSupport.h"

#include "platform/LineFile.h"
#include "support/TestPrinters.h"
#include "viewer/StyleEditor.h"
#include "viewer/StyleLookups.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace viewertest;
using viewer::EditResult;
using viewer::ElementGrid;
using viewer::FieldBoxes;
using viewer::FieldKind;
using viewer::LineBoxes;
using viewer::PrintStyle;
using viewer::StyleEditor;
using viewer::TextBoxes;

namespace {

// Dereferences the parse result without a check, so pass only literals that Money can parse.
// Parsing from text keeps values such as 0.1 exact, which a double could not.
Money mm(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

// A small style: two figures and a text on the first page, one of each on the following pages, cover value 1,
// company value 4 and the tax comment.
PrintStyle smallStyle() {
    PrintStyle s;
    s.loadBytes(crlf({U("header;40;5;20;0;0;1;0;9;0;0;"), U("line;10;30;110;30;1;実線;16711680;0;"),
                      U("rect;5;5;50;50;2;破線;255;1;"), U("char;20;20;ＭＳ 明朝;12;;0;0;8388608;見積書;0;"),
                      U("data1;1;100;40;ＭＳ 明朝;14;太字;0;1.5;255;;"), U("data2;4;120;60;ＭＳ ゴシック;9;;0;0;0;"),
                      U("[sub];0;0"), U("header;30;6;25;0;0;1;0"), U("fillrect;1;2;3;4;水平;128;1;0;"),
                      U("char;1;1;ＭＳ 明朝;9;;0;0;0;二枚目;0;"), U("[data]")}));
    // The lines above stop at "[data]", so the columns are put in directly instead of being read
    // from the text.
    s.dataColumns = columnPart();
    return s;
}

// Gives each test a fresh style whose grids are already filled. In the figures grid, row 0 is the
// line, row 1 the rectangle, row 2 the separator and row 3 the filled rectangle; in the texts grid
// the separator is row 1.
struct EditorFixture : ::testing::Test {
    PrintStyle style = smallStyle();
    // Must stay declared after style: members are constructed in declaration order, and the editor
    // is bound to that object.
    StyleEditor editor{style};
    void SetUp() override { editor.loadIntoEditor(); }
    // Searched anew on each call because inserting and deleting rows moves the separator. Gives -1
    // when the grid has none.
    int subRowOf(ElementGrid g) { return int(editor.rows(g).indexOf(PrintStyle::subRow())); }
};

}  // namespace

// The first argument of nudgeStep() is Shift and wins when Ctrl is held as well. nudged() adds
// first and then cuts the sum toward zero: -1.25 with -0.1 gives -1.35 and becomes -1.3, where
// rounding down would give -1.4.
TEST(StyleEditorSteps, ArrowsStepByTheModifierAndTruncateToOneDecimalInFixedPoint) {
    EXPECT_EQ(StyleEditor::nudgeStep(true, true), mm("0.1"));
    EXPECT_EQ(StyleEditor::nudgeStep(false, true), mm("10"));
    EXPECT_EQ(StyleEditor::nudgeStep(false, false), mm("1"));
    struct Case { const char* value; const char* delta; const char* expected; };
    const Case cases[] = {
        {"20", "10", "30"},      // "→" with Ctrl
        {"5", "-10", "-5"},      // "↑" with Ctrl
        {"0", "1", "1"},         // "↓" without a key
        {"0.3", "-0.1", "0.2"},  // a binary fraction would give 0.19999… and truncate to 0.1
        {"1.25", "0.1", "1.3"},  // 1.35 truncated toward zero
        {"-1.25", "-0.1", "-1.3"},
        {"0.1", "-0.1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " + " + c.delta);
        EXPECT_EQ(StyleEditor::nudged(mm(c.value), mm(c.delta)), mm(c.expected));
    }
}

// Fractions are cut before the limits 1 and 999 apply: 2.7 becomes 2, 0 becomes 1 and 100000
// becomes 999.
TEST(StyleEditorSteps, RowsPerPageStayWholeAndAtLeastOne) {
    struct Case { const char* value; const char* expected; };
    const Case cases[] = {{"0", "1"}, {"-5", "1"}, {"18", "18"}, {"2.7", "2"}, {"100000", "999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(StyleEditor::clampRowsPerPage(mm(c.value)), mm(c.expected));
    }
    PrintStyle style;
    StyleEditor editor(style);
    // setOption() applies the clamp to option 5, so a zero Money is stored as 1, while option 0
    // keeps its fraction.
    editor.setOption(5, Money());
    editor.setOption(0, mm("40.5"));
    EXPECT_EQ(style.op[5], mm("1"));
    EXPECT_EQ(style.op[0], mm("40.5"));
}

// Item positions matter as much as the texts, because selectField() turns a position into a field
// index. The sizes and offsets checked here therefore belong to the stored format: reordering a
// list would make existing styles show their values under other names.
TEST(StyleEditorFields, TheListHasNineCategoriesWithTheUsersTitles) {
    const auto plainList = viewer::fieldCategories(std::nullopt);
    // Stops the test on a wrong count, since the lines below index up to entry 8.
    ASSERT_EQ(plainList.size(), 9u);
    EXPECT_EQ(plainList[0].items.size(), 25);
    EXPECT_EQ(plainList[1].items.size(), 21);
    EXPECT_EQ(plainList[1].items[1], U("消費税"));
    EXPECT_EQ(plainList[1].items[10], U("取引場所"));
    EXPECT_EQ(plainList[2].items[10], U("取引条件"));
    EXPECT_EQ(plainList[3].items.last(), U("内訳名称"));
    EXPECT_EQ(plainList[8].offset, 40);
    EXPECT_EQ(plainList[0].items[8], U("物件名称"));

    // The two titles go in crosswise: the first one replaces item 9 and, with 1 and 2 appended,
    // items 18 and 19, while the second replaces item 8. Only the three cover categories follow
    // them; the company list keeps its own wording at item 14.
    const auto titled = viewer::fieldCategories(viewer::FieldTitles{U("納品先"), U("工事名")});
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(titled[size_t(c)].items[8], U("工事名"));
        EXPECT_EQ(titled[size_t(c)].items[9], U("納品先"));
        EXPECT_EQ(titled[size_t(c)].items[18], U("納品先1"));
        EXPECT_EQ(titled[size_t(c)].items[19], U("納品先2"));
    }
    EXPECT_EQ(titled[3].items[14], U("物件名称"));
}

// List positions count from 0 but cover fields from 1, so item 0 selects index 1. storeField() is
// given no index and writes to the current selection. Moving x by 10 turns 100 into 110, and the
// remaining fields of the line must come back unchanged, including the empty one at the end.
TEST_F(EditorFixture, SelectingACoverFieldLoadsItsBoxesAndStoringWritesItBack) {
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    EditResult r = editor.selectField(cats[0], 0, boxes);
    EXPECT_TRUE(r.loaded);
    EXPECT_EQ(editor.selection().kind, FieldKind::Cover);
    EXPECT_EQ(editor.selection().index, 1);
    EXPECT_EQ(boxes, (FieldBoxes{mm("100"), mm("40"), mm("1.5"), U("ＭＳ 明朝"), U("14"), U("太字"), U("255")}));
    boxes.x = StyleEditor::nudged(boxes.x, mm("10"));
    r = editor.storeField(boxes);
    EXPECT_TRUE(r.cycle);
    EXPECT_EQ(style.coverFields[1], U("data1;1;110;40;ＭＳ 明朝;14;太字;0;1.5;255;;"));
    style.compose();
    EXPECT_TRUE(style.styleText.contains(U("data1;1;110;40;ＭＳ 明朝;14;太字;0;1.5;255;;")));
}

// Item 0 of the second cover category maps to index 30 + 1 = 31. Selecting it creates the line
// from field 1, with its own number 31 and with x and y at 0, so the copy does not land on top of
// the original. Storing the copy must leave field 1 as it was.
TEST_F(EditorFixture, ASecondSetFieldStartsAsACopyOfTheFirstWithoutItsPosition) {
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    editor.selectField(cats[1], 0, boxes);  // 税込合計 of 表紙印刷位置(2): index 31
    EXPECT_EQ(editor.selection().index, 31);
    EXPECT_EQ(boxes, (FieldBoxes{Money(), Money(), mm("1.5"), U("ＭＳ 明朝"), U("14"), U("太字"), U("255")}));
    EXPECT_EQ(viewer::fieldOf(style.coverFields[31], 2), U("31"));
    boxes.x = mm("30");
    boxes.y = mm("35");
    editor.storeField(boxes);
    EXPECT_EQ(style.coverFields[31], U("data1;31;30;35;ＭＳ 明朝;14;太字;0;1.5;255;;"));
    EXPECT_EQ(style.coverFields[1], U("data1;1;100;40;ＭＳ 明朝;14;太字;0;1.5;255;;"));
}

// The style has no company value 13, so selecting it reports loaded as false, yet the selection
// stands and storeField() builds the line from the boxes. Boxes left empty, such as font and
// colour, stay empty fields in it.
TEST_F(EditorFixture, CompanyFieldsOfTheFollowingPagesComposeAfterTheSeparator) {
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    editor.selectField(cats[3], 12, boxes);  // ページ会社名2: index 13, printed on the following pages
    EXPECT_FALSE(editor.selectField(cats[3], 12, boxes).loaded);
    boxes.x = mm("15");
    boxes.y = mm("8");
    boxes.size = U("9");
    editor.storeField(boxes);
    EXPECT_EQ(style.companyFields[13], U("data2;13;15;8;;9;;0;0;;"));
    style.compose();
    // A missing line would have index -1 and fail as well, so this also proves that the field was
    // written.
    EXPECT_GT(style.styleText.indexOf(U("data2;13;15;8;;9;;0;0;;")), style.styleText.indexOf(U("[sub];0;0")));
}

// With h1 off, the refusal must come before anything changes: the boxes and the earlier cover
// selection stay, so a later storeField() still writes to the field the user sees.
TEST_F(EditorFixture, TheSpecificationColumnWaitsForNamesAndSpecificationsApart) {
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    editor.selectField(cats[0], 0, boxes);
    const FieldBoxes before = boxes;
    style.h1 = false;
    EditResult r = editor.selectField(cats[6], 1, boxes);
    EXPECT_FALSE(r.info.isEmpty());
    EXPECT_EQ(boxes, before);
    EXPECT_EQ(editor.selection().kind, FieldKind::Cover);

    style.h1 = true;
    r = editor.selectField(cats[6], 1, boxes);
    EXPECT_TRUE(r.info.isEmpty());
    EXPECT_EQ(editor.selection().kind, FieldKind::Column);
    EXPECT_EQ(editor.selection().columnName, U("仕様"));
    EXPECT_EQ(boxes.x, mm("60"));
}

// A column line is laid out differently from a cover line: x is field 2, style field 5, colour
// field 8, and the y box goes into field 9. Reading into fresh boxes proves that the values come
// from the line and are not left over from the first selection.
TEST_F(EditorFixture, AColumnKeepsStyleAndColourWhereTheyReadBack) {
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    editor.selectField(cats[6], 0, boxes);
    boxes.style = U("太字");
    boxes.colour = U("255");
    boxes.y = mm("1.8");
    editor.storeField(boxes);
    EXPECT_EQ(style.dataColumns[0], U("名称;10;ＭＳ 明朝;10;太字;0;0;255;1.8;"));
    FieldBoxes again;
    editor.selectField(cats[6], 0, again);
    EXPECT_EQ(again, boxes);
}

// The bad x must end in an error and leave the stored line alone. Treating "abc" as 0 would move
// the field at the next store.
TEST_F(EditorFixture, AFieldPositionThatIsNoNumberStopsTheSelection) {
    style.coverFields[2] = U("data1;2;abc;40;ＭＳ 明朝;14;;0;0;0;;");
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    const EditResult r = editor.selectField(cats[0], 1, boxes);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(style.coverFields[2], U("data1;2;abc;40;ＭＳ 明朝;14;;0;0;0;;"));
}

// The boxes may still show values of the style that was open before. With the store disabled, x =
// 1 stays in the box while field 3 of the line keeps 100.
TEST_F(EditorFixture, AfterAStyleIsReadTheCoverStoreWaitsForTheNextSelection) {
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    editor.selectField(cats[0], 0, boxes);
    editor.disableCoverStore();
    boxes.x = mm("1");
    EXPECT_TRUE(editor.storeField(boxes).cycle);  // the cycle still runs
    EXPECT_EQ(viewer::fieldOf(style.coverFields[1], 3), U("100"));
}

// Number 16 exists in both lists: item 15 of the company category is company value 16, and the tax
// comment is cover value 16. setTaxComment() therefore switches the selection itself and does not
// write to whatever was selected last. As the style has no cover value 16 yet, the line is created
// at 10;50 with a default font, and the typed comma becomes a full-width one.
TEST_F(EditorFixture, TheTaxCommentGoesIntoCoverValue16NeverIntoTheBreakdownName) {
    style.companyFields[16] = U("data2;16;5;5;ＭＳ 明朝;9;;0;0;0;");
    const auto cats = viewer::fieldCategories(std::nullopt);
    FieldBoxes boxes;
    editor.selectField(cats[3], 15, boxes);  // 内訳名称 selected last
    EditResult r = editor.setTaxComment(U("消費税は別途, 申し受けます"), boxes);
    EXPECT_TRUE(r.cycle);
    EXPECT_EQ(style.companyFields[16], U("data2;16;5;5;ＭＳ 明朝;9;;0;0;0;"));
    EXPECT_EQ(style.coverFields[16], U("data1;16;10;50;ＭＳ 明朝;12;;0;0;;消費税は別途， 申し受けます;"));
    EXPECT_EQ(editor.selection().kind, FieldKind::Cover);
    EXPECT_EQ(editor.selection().index, 16);

    // A placed comment keeps its position and font; only the text changes.
    style.coverFields[16] = U("data1;16;30;60;ＭＳ ゴシック;10;;0;0;255;旧;");
    editor.setTaxComment(U("税抜"), boxes);
    EXPECT_EQ(style.coverFields[16], U("data1;16;30;60;ＭＳ ゴシック;10;;0;0;255;税抜;"));
    style.compose();
    PrintStyle back;
    back.loadBytes(style.fileBytes());
    back.loadIntoEditor();
    // hdata16 is filled again from the text field of cover value 16 when the saved style is read.
    EXPECT_EQ(back.hdata16, U("税抜"));
}

TEST_F(EditorFixture, ClickingAnEmptyLineRowCreatesTheDefaultLine) {
    // With the separator at row 2 this is row 11, well behind the filled rectangle in row 3.
    const int empty = subRowOf(ElementGrid::Figures) - 1 + 10;  // one of the empty rows after the elements
    ASSERT_LT(empty, editor.rows(ElementGrid::Figures).size());
    LineBoxes boxes;
    // Loading is not read-only: an empty row is turned into a line at once, so both loaded and
    // cycle are set.
    const EditResult r = editor.loadLineRow(empty, boxes);
    EXPECT_TRUE(r.loaded);
    EXPECT_TRUE(r.cycle);
    EXPECT_EQ(editor.rows(ElementGrid::Figures)[empty], U("line;10;30;110;30;1;実線;16711680;0;"));
}

// Merely selecting a row must not alter a line or a frame. Their width and line type are read into
// the boxes, so the stored text comes out the same.
TEST_F(EditorFixture, LoadingAndStoringLinesKeepsWhatWasNotChanged) {
    struct Case { int row; const char* stored; int shape; const char* fill; };
    const Case cases[] = {
        {0, "line;10;30;110;30;1;実線;16711680;0;", 0, ""},
        {1, "rect;5;5;50;50;2;破線;255;1;", 1, "枠"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        LineBoxes boxes;
        EXPECT_TRUE(editor.loadLineRow(c.row, boxes).loaded);
        EXPECT_EQ(boxes.shape, c.shape);
        EXPECT_EQ(boxes.fill, U(c.fill));
        EXPECT_EQ(editor.rows(ElementGrid::Figures)[c.row], U(c.stored));
    }
    // A filled rectangle keeps the width and line type the boxes showed.
    const int fill = subRowOf(ElementGrid::Figures) + 1;
    LineBoxes boxes;
    boxes.width = mm("3");
    boxes.lineType = U("点線");
    // Loading writes the row back from the boxes. A filled rectangle does not bring its width into
    // the box, so the 3 already standing there replaces the stored 1, while the points, fill and
    // colour come from the row.
    editor.loadLineRow(fill, boxes);
    EXPECT_EQ(boxes.fill, U("水平"));
    EXPECT_EQ(boxes.width, mm("3"));
    EXPECT_EQ(boxes.lineType, U("点線"));
    EXPECT_EQ(editor.rows(ElementGrid::Figures)[fill], U("fillrect;1;2;3;4;水平;128;3;0;"));
}

// Shape 0 gives a line whatever the fill says. Shape 1 gives a frame for 枠 and a filled rectangle
// for another fill, even an empty one. The field order changes with the kind: line and rect store
// width, line type and colour, whereas fillrect stores fill, colour and width and has no place for
// the line type.
TEST_F(EditorFixture, TheShapeAndFillChooseTheKindOfLine) {
    LineBoxes b;
    b.x1 = mm("1");
    b.y1 = mm("2.5");
    b.x2 = mm("3");
    b.y2 = mm("4");
    b.width = mm("1");
    b.lineType = U("二点鎖線");
    b.colour = 255;
    struct Case { int shape; const char* fill; const char* expected; };
    const Case cases[] = {
        {0, "枠", "line;1;2.5;3;4;1;二点鎖線;255;0;"},
        {1, "枠", "rect;1;2.5;3;4;1;二点鎖線;255;0;"},
        {1, "水平", "fillrect;1;2.5;3;4;水平;255;1;0;"},
        {1, "", "fillrect;1;2.5;3;4;;255;1;0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        b.shape = c.shape;
        b.fill = U(c.fill);
        EXPECT_EQ(StyleEditor::lineText(b), U(c.expected));
    }
    // All four points at 0: nothing is written and nothing redrawn.
    LineBoxes zero;
    EXPECT_FALSE(editor.storeLine(0, zero).cycle);
    EXPECT_EQ(editor.rows(ElementGrid::Figures)[0], U("line;10;30;110;30;1;実線;16711680;0;"));
    // A separator is never overwritten, but the cycle still runs.
    EXPECT_TRUE(editor.storeLine(subRowOf(ElementGrid::Figures), b).cycle);
    EXPECT_EQ(editor.rows(ElementGrid::Figures)[subRowOf(ElementGrid::Figures)], PrintStyle::subRow());
}

// The cleaning happens on storing, so the box may still hold the typed comma and semicolon while
// the row has their full-width forms. The not-printed flag is the last field, which a raw
// semicolon in the text would push out of place.
TEST_F(EditorFixture, TextsAreStoredWithTheirTypedTextMadeSafe) {
    TextBoxes boxes;
    ASSERT_TRUE(editor.loadTextRow(0, boxes).loaded);
    EXPECT_EQ(boxes.text, U("見積書"));
    EXPECT_EQ(boxes.colour, 8388608u);
    boxes.text = U("TEL; 03,1234");
    boxes.notPrinted = true;
    boxes.x = mm("25.5");
    editor.storeText(0, boxes);
    EXPECT_EQ(editor.rows(ElementGrid::Texts)[0], U("char;25.5;20;ＭＳ 明朝;12;;0;0;8388608;TEL； 03，1234;1;"));
    EXPECT_EQ(StyleEditor::displayKind(ElementGrid::Texts, editor.rows(ElementGrid::Texts)[0]), U("TEL； 03，1234"));
    // An empty text stores nothing.
    boxes.text.clear();
    EXPECT_FALSE(editor.storeText(0, boxes).cycle);
    // An empty row becomes the new text.
    const int empty = int(editor.rows(ElementGrid::Texts).size()) - 1;
    // The boxes still hold x = 25.5 and the not-printed flag from above, but the new row starts
    // from the defaults, at 20;20 and printed.
    editor.loadTextRow(empty, boxes);
    EXPECT_EQ(editor.rows(ElementGrid::Texts)[empty], U("char;20;20;ＭＳ 明朝;12;;0;0;8388608;新規文字列;0;"));
}

TEST_F(EditorFixture, MovingRowsPassesOverSeparatorsAndEmptyRows) {
    // Ctrl with "↓": 10 mm down for every selected element, both points of a line.
    const int sub = subRowOf(ElementGrid::Figures);
    // The range is inclusive and covers rows 0 to 5, so it spans both pages, the separator and two
    // empty rows. Both points of a figure move together: y values 2 and 4 of the filled rectangle
    // become 12 and 14.
    EditResult r = editor.moveRows(ElementGrid::Figures, 0, sub + 3, Money(), mm("10"));
    EXPECT_TRUE(r.cycle);
    const QStringList& figs = editor.rows(ElementGrid::Figures);
    EXPECT_EQ(figs[0], U("line;10;40;110;40;1;実線;16711680;0;"));
    EXPECT_EQ(figs[1], U("rect;5;15;50;60;2;破線;255;1;"));
    EXPECT_EQ(figs[sub], PrintStyle::subRow());
    EXPECT_EQ(figs[sub + 1], U("fillrect;1;12;3;14;水平;128;1;0;"));
    EXPECT_TRUE(figs[sub + 2].isEmpty());

    // Shift with "←" on a text: 0.1 mm, never rounded away.
    editor.moveRows(ElementGrid::Texts, 0, 0, mm("-0.1"), Money());
    EXPECT_EQ(editor.rows(ElementGrid::Texts)[0], U("char;19.9;20;ＭＳ 明朝;12;;0;0;8388608;見積書;0;"));
}

// Row 0 is valid and comes first in the range, yet it must not move either. A move is all or
// nothing, otherwise elements selected together would drift apart.
TEST_F(EditorFixture, AMoveWithAPositionThatIsNoNumberChangesNothing) {
    QStringList& figs = editor.rows(ElementGrid::Figures);
    figs[1] = U("rect;5;x;50;50;2;破線;255;1;");
    // figs refers to the live rows, so the comparison needs this separate copy.
    const QStringList before = figs;
    const EditResult r = editor.moveRows(ElementGrid::Figures, 0, 1, mm("1"), Money());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.cycle);
    EXPECT_EQ(figs, before);
}

// The number of new rows equals the height of the selection, and the return value is the row where
// they start. Only the first new row is a copy; the others are empty.
TEST_F(EditorFixture, InsertingDuplicatesTheTopRowAboveTheSelection) {
    const QStringList before = editor.rows(ElementGrid::Figures);
    EXPECT_EQ(editor.insertRows(ElementGrid::Figures, 0, 0), 0);
    QStringList figs = editor.rows(ElementGrid::Figures);
    EXPECT_EQ(figs.size(), before.size() + 1);
    EXPECT_EQ(figs[0], before[0]);
    EXPECT_EQ(figs[1], before[0]);

    // Three rows are selected, so three go in above row 1: a copy of the line and two empty rows.
    // The old row 1 ends up at 1 + 3 = 4.
    editor.insertRows(ElementGrid::Figures, 1, 3);
    figs = editor.rows(ElementGrid::Figures);
    EXPECT_EQ(figs[1], before[0]);
    EXPECT_TRUE(figs[2].isEmpty());
    EXPECT_TRUE(figs[3].isEmpty());
    EXPECT_EQ(figs[4], before[0]);
    EXPECT_EQ(figs.count(PrintStyle::subRow()), 1);

    // The page separator is never duplicated.
    const int sub = subRowOf(ElementGrid::Texts);
    editor.insertRows(ElementGrid::Texts, sub, sub);
    EXPECT_EQ(editor.rows(ElementGrid::Texts).count(PrintStyle::subRow()), 1);
}

// The two grids treat a selection across the separator differently: figures refuse it with a
// message and change nothing, while texts delete the rows on both sides and keep the separator.
TEST_F(EditorFixture, DeletingNeverRemovesThePageSeparator) {
    // Lines: a selection over the separator is refused.
    const int fsub = subRowOf(ElementGrid::Figures);
    const QStringList figs = editor.rows(ElementGrid::Figures);
    EditResult r = editor.deleteRows(ElementGrid::Figures, fsub - 1, fsub + 1);
    EXPECT_EQ(r.confirm, U("ページをまたいでの複数削除はできません。"));
    EXPECT_EQ(editor.rows(ElementGrid::Figures), figs);

    // Texts: the rows around it go, the separator stays, and the first page's text stays off the following
    // pages after the next save.
    const int tsub = subRowOf(ElementGrid::Texts);
    ASSERT_EQ(tsub, 1);
    r = editor.deleteRows(ElementGrid::Texts, 0, 2);
    EXPECT_TRUE(r.cycle);
    EXPECT_EQ(editor.rows(ElementGrid::Texts).first(), PrintStyle::subRow());
    // Standing above the separator is what makes a text belong to the first page. Had the
    // separator been deleted, nothing would mark where that page ends.
    editor.rows(ElementGrid::Texts).insert(0, U("char;1;1;ＭＳ 明朝;9;;0;0;0;一枚目;0;"));
    style.compose();
    EXPECT_EQ(style.styleText.filter(U("一枚目")).size(), 1);

    // A selection starting on the separator deletes nothing.
    const int now = subRowOf(ElementGrid::Texts);
    const QStringList texts = editor.rows(ElementGrid::Texts);
    EXPECT_FALSE(editor.deleteRows(ElementGrid::Texts, now, now + 2).cycle);
    EXPECT_EQ(editor.rows(ElementGrid::Texts), texts);
}

// The grid must not become empty, because a new element is made by loading an empty row.
TEST_F(EditorFixture, DeletingEveryRowLeavesOneEmptyRow) {
    QStringList& figs = editor.rows(ElementGrid::Figures);
    figs = {U("line;1;1;2;2;1;実線;0;0;"), QString()};
    editor.deleteRows(ElementGrid::Figures, 0, 1);
    EXPECT_EQ(figs, QStringList{QString()});
}

// Pasting before anything was copied returns -1 and a message worded for the grid; otherwise the
// result is the row of the first pasted element. The four rows 0 to 3 are copied, but the buffer
// holds three, as the separator is left out. Pasting it would start the following pages a second
// time.
TEST_F(EditorFixture, CopyAndPasteInsertAboveTheSelectionWithoutTheSeparator) {
    EditResult r;
    EXPECT_EQ(editor.pasteRows(ElementGrid::Texts, 0, r), -1);
    EXPECT_EQ(r.confirm, U("文字データがコピーされていません。"));
    EXPECT_EQ(editor.pasteRows(ElementGrid::Figures, 0, r), -1);
    EXPECT_EQ(r.confirm, U("線データがコピーされていません。"));

    const int sub = subRowOf(ElementGrid::Figures);
    editor.copyRows(ElementGrid::Figures, 0, sub + 1);
    EXPECT_EQ(editor.copyBuffer(ElementGrid::Figures).size(), sub + 1);
    const QStringList before = editor.rows(ElementGrid::Figures);
    // Cleared because pasteRows() reports through this argument, which still holds the message of
    // the refused paste.
    r = EditResult{};
    EXPECT_EQ(editor.pasteRows(ElementGrid::Figures, 1, r), 1);
    EXPECT_FALSE(r.cycle);
    const QStringList& figs = editor.rows(ElementGrid::Figures);
    EXPECT_EQ(figs.size(), before.size() + sub + 1);
    EXPECT_EQ(figs[1], before[0]);
    EXPECT_EQ(figs[2], before[1]);
    EXPECT_EQ(figs.count(PrintStyle::subRow()), 1);
}

// The caption for the separator sits in the coordinates column for figures but in the first column
// for texts, which shows the text itself for ordinary rows. displayKind() must also accept an
// empty row and give an empty string.
TEST_F(EditorFixture, TheGridsShowKindCoordinatesAndTexts) {
    EXPECT_EQ(StyleEditor::displayKind(ElementGrid::Figures, U("rect;5;5.25;50;50;2;破線;255;1;")), U("rect"));
    EXPECT_EQ(StyleEditor::displayCoordinates(ElementGrid::Figures, U("rect;5;5.25;50;50;2;破線;255;1;")),
              U("(5;5.25)-(50;50)"));
    EXPECT_EQ(StyleEditor::displayKind(ElementGrid::Figures, PrintStyle::subRow()), PrintStyle::subRow());
    EXPECT_EQ(StyleEditor::displayCoordinates(ElementGrid::Figures, PrintStyle::subRow()), U("ここから2枚目の設定"));
    EXPECT_EQ(StyleEditor::displayKind(ElementGrid::Texts, PrintStyle::subRow()), U("ここから2枚目の設定"));
    EXPECT_TRUE(StyleEditor::displayKind(ElementGrid::Figures, QString()).isEmpty());
}

// Slots count from 0 but the file counts from 1, so slot 1 is saved as "image2"; the hint line
// carries no number. An empty slot starts at x = 10.
TEST_F(EditorFixture, ImageSlotsKeepTheirElementsAndRefusePathsTheFileCannotHold) {
    EditResult r = editor.chooseImage(1, U("/home/u/印影.png"));
    EXPECT_TRUE(r.cycle);
    EXPECT_EQ(style.images[1].x, mm("10"));
    EXPECT_EQ(style.images[1].hint, U("image;10;0;/home/u/印影.png;0;0;0;"));
    editor.moveImage(1, mm("0.1"), Money());
    EXPECT_EQ(style.images[1].x, mm("10.1"));  // not truncated, unlike the offsets
    style.compose();
    EXPECT_TRUE(style.styleText.contains(U("image2;10.1;0;/home/u/印影.png;0;0;0;")));

    // The first path has a character CP932 cannot encode, and the other two contain field
    // separators. Typed text can be altered to fit, but an altered path would point to another
    // file, so the choice is refused and the slot stays empty.
    for (const QString& bad : {U("/home/u/😀.png"), U("/home/u/a;b.png"), U("/home/u/a,b.png")}) {
        SCOPED_TRACE(bad.toStdString());
        r = editor.chooseImage(2, bad);
        EXPECT_FALSE(r.confirm.isEmpty());
        EXPECT_FALSE(r.cycle);
        EXPECT_TRUE(style.images[2].fileName.isEmpty());
    }

    editor.clearImage(1);
    EXPECT_TRUE(style.images[1].fileName.isEmpty());
    EXPECT_EQ(style.images[1].x, Money());
    EXPECT_EQ(style.images[1].y, Money());
    // A slot without a file name writes no line at all.
    style.compose();
    EXPECT_TRUE(style.styleText.filter(U("image2")).isEmpty());
}

// The x step is zero, so 1.25 must stay; running it through nudged() would cut it to 1.2. The
// first argument picks the page: 0 changes ofx and ofy, 1 changes ofx2.
TEST_F(EditorFixture, OffsetArrowsTruncateOnlyTheCoordinateTheyMove) {
    style.ofx = mm("1.25");
    style.ofy = mm("0.3");
    editor.nudgeOffset(0, Money(), mm("-0.1"));
    EXPECT_EQ(style.ofx, mm("1.25"));
    EXPECT_EQ(style.ofy, mm("0.2"));
    editor.nudgeOffset(1, mm("10"), Money());
    EXPECT_EQ(style.ofx2, mm("10"));
}

TEST(StyleEditorRoundTrip, AnEditSavedAndReadAgainKeepsEveryUntouchedByte) {
    QFile seed(QString::fromUtf8(ESTIMATE_SOURCE_DIR "/seed/style/A4縦STYLE01blue.sle.txt"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const QStringList seedLines = platform::splitLines(QString::fromUtf8(seed.readAll()));
    PrintStyle style;
    ASSERT_TRUE(style.loadBytes(crlf(seedLines)));
    StyleEditor editor(style);
    editor.loadIntoEditor();
    style.compose();
    // The reference is the composed text, not the seed file, so differences made by compose()
    // itself do not count.
    const QStringList original = style.styleText;

    // One edit: the first line element moves 1 mm right.
    int first = 0;
    while (first < style.figureRows.size() && viewer::kindOf(style.figureRows[first]) != U("line")) ++first;
    // Without a line element the search ends at size(), and the accesses below would run past the
    // list.
    ASSERT_LT(first, style.figureRows.size());
    const QString line = style.figureRows[first];
    editor.moveRows(ElementGrid::Figures, first, first, mm("1"), Money());
    const QString moved = style.figureRows[first];
    EXPECT_NE(moved, line);
    style.compose();
    const QByteArray bytes = style.fileBytes();

    PrintStyle back;
    ASSERT_TRUE(back.loadBytes(bytes));
    StyleEditor again(back);
    again.loadIntoEditor();
    // The same index is valid after the reload because saving keeps the order of the figures.
    EXPECT_EQ(back.figureRows[first], moved);
    back.compose();
    ASSERT_EQ(back.styleText.size(), original.size());
    for (qsizetype i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        // The moved line is recognised by its text, so the first line element of the seed must be
        // unique in the file; an identical second one would be expected to have moved too.
        EXPECT_EQ(back.styleText[i], original[i] == line ? moved : original[i]);
    }
}
