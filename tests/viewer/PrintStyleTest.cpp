/*
 * Checks that a print style keeps its content between file bytes and editor state. The path runs
 * from loadBytes(), which fills styleText and dataColumns, through loadIntoEditor(), which spreads
 * the lines over options, fields, images and grid rows, to compose(), which rebuilds styleText,
 * and fileBytes(), which encodes it. The order matters, because a later call works on what the
 * earlier ones left in the object. Other tests feed older or incomplete input and look at what
 * loading reports.
 */
#include "ViewerTestSupport.h"

#include "platform/LineFile.h"
#include "support/TestPrinters.h"
#include "viewer/StyleLookups.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace viewertest;
using viewer::PrintStyle;

namespace {

QString seedStyle() { return QString::fromUtf8(ESTIMATE_SOURCE_DIR "/seed/style/A4縦STYLE01blue.sle.txt"); }

// The seed is kept as UTF-8 text, so its lines go through crlf() to become the bytes loadBytes()
// takes. A failed open is recorded but does not stop the helper, since ASSERT_ macros need a void
// function.
QByteArray seedStyleBytes() {
    QFile f(seedStyle());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return crlf(platform::splitLines(QString::fromUtf8(f.readAll())));
}

}  // namespace

// Compares two composed texts, not the loaded one, because compose() may reorder or rename lines.
// The fixed values at the end show that the reload filled real content, so two equally empty
// styles could not pass.
TEST(PrintStyle, TheSeedStyleSurvivesLoadComposeAndReload) {
    PrintStyle style;
    ASSERT_TRUE(style.loadBytes(seedStyleBytes())) << style.errorString().toStdString();
    ASSERT_EQ(style.dataColumns.size(), 60);
    style.loadIntoEditor();
    style.compose();
    const QStringList composed = style.styleText;
    QString lost;
    const QByteArray bytes = style.fileBytes(&lost);
    EXPECT_TRUE(lost.isEmpty());

    PrintStyle again;
    ASSERT_TRUE(again.loadBytes(bytes));
    again.loadIntoEditor();
    again.compose();
    EXPECT_EQ(again.styleText, composed);
    EXPECT_EQ(again.op[2], Money::fromInt(18));
    EXPECT_EQ(again.op[5], Money::fromInt(30));
    EXPECT_TRUE(again.h1);
    EXPECT_EQ(again.paperSize, 9);
    EXPECT_FALSE(again.coverFields.at(16).isEmpty());
    EXPECT_EQ(again.hdata16, U("（消費税は別途申し受けます）"));
}

// A comma separates fields just as a semicolon does, which is why typed text must hold neither.
TEST(PrintStyle, CommasReadAsSemicolons) {
    PrintStyle a, b;
    a.loadBytes(crlf({U("header;40;5;20;0;0;1;0;9;0;0;"), U("line;1;2;3;4;1;実線;0;0;"), U("[data]")}));
    b.loadBytes(crlf({U("header,40,5,20,0,0,1,0,9,0,0,"), U("line,1,2,3,4,1,実線,0,0,"), U("[data]")}));
    EXPECT_EQ(a.styleText, b.styleText);
}

// Columns come in three sets of 20, even when the file has 17 lines: index 20 is name 0 of set two
// and index 45 = 2 * 20 + 5 is name 5 of set three. The added sets keep style and colour but get 0
// for position, font and size. fieldOf() counts from 1, so field 2 of column 5 is 10 + 5 = 15.
TEST(PrintStyle, OlderColumnPartsGrowToThreePositionSets) {
    struct Case { int lines; };
    for (const Case c : {Case{17}, Case{20}}) {
        SCOPED_TRACE(c.lines);
        QStringList file = {U("header;40;5;20;0;0;1;0;9;0;0;"), U("[data]")};
        for (int i = 0; i < c.lines; ++i) file << U("名%1;%2;ＭＳ 明朝;10;太字;2;0;255;1").arg(i).arg(10 + i);
        PrintStyle style;
        ASSERT_TRUE(style.loadBytes(crlf(file)));
        ASSERT_EQ(style.dataColumns.size(), 60);
        EXPECT_EQ(style.dataColumns.at(20), U("名0(2);0;0;0;太字;2;0;255"));
        EXPECT_EQ(style.dataColumns.at(45), U("名5(3);0;0;0;太字;2;0;255"));
        EXPECT_EQ(viewer::fieldOf(style.dataColumns.at(5), 2), U("15"));
    }
}

// A false result does not mean an untouched object: dataColumns still has its 60 entries, and
// without "[data]" the header line stays in styleText.
TEST(PrintStyle, AShortColumnPartIsReportedAndDrawsNothing) {
    PrintStyle style;
    EXPECT_FALSE(style.loadBytes(crlf({U("header;40;5;20;0;0;1;0;9;0;0;"), U("[data]"), U("名称;10;a;10;;0;0;0;0")})));
    EXPECT_FALSE(style.errorString().isEmpty());
    EXPECT_EQ(style.dataColumns.size(), 60);
    PrintStyle noData;
    EXPECT_FALSE(noData.loadBytes(crlf({U("header;40;5;20;0;0;1;0;9;0;0;")})));
    EXPECT_EQ(noData.styleText.size(), 1);
}

// Shows how old line kinds are rewritten: "image" gets its slot number, title 5 becomes a "char"
// row without its number, and title 17 is dropped. Company value 14 belongs to the following
// pages, so it moves behind "[sub]", while value 4 stays in front.
TEST(PrintStyle, TheEditorCopiesComposeIntoTheFileLayout) {
    PrintStyle style;
    style.loadBytes(crlf({U("header;40;5;20;1.5;2;1;1;8;1;1;"), U("image;5;6;logo.png;1;30;0;"),
                          U("title;5;10;20;ＭＳ 明朝;10;;0;0;0;旧い文字;0;"), U("title;17;1;1;a;1;;0;0;0;消える;0;"),
                          U("data2;14;10;10;ＭＳ 明朝;9;;0;0;0;"), U("data2;4;10;10;ＭＳ 明朝;9;;0;0;0;"),
                          U("data1;16;10;10;ＭＳ 明朝;9;;0;0;0;税別;"), U("[sub];0;0"),
                          U("header;30;6;25;3;4;1;1"), U("rect;1;2;3;4;1;破線;0;0;"), U("[data]")}));
    style.loadIntoEditor();
    EXPECT_EQ(style.textRows, (QStringList{U("char;10;20;ＭＳ 明朝;10;;0;0;0;旧い文字;0;"), PrintStyle::subRow()}));
    EXPECT_EQ(style.images[0].fileName, U("logo.png"));
    EXPECT_TRUE(style.images[0].previewOnly);
    EXPECT_TRUE(style.h2);
    EXPECT_TRUE(style.h3);
    style.compose();
    const QStringList expected = {
        U("header;40;5;20;1.5;2;1;1;8;1;1;"),
        U("image1;5;6;logo.png;1;30;0;"),
        U("char;10;20;ＭＳ 明朝;10;;0;0;0;旧い文字;0;"),
        U("data1;16;10;10;ＭＳ 明朝;9;;0;0;0;税別;"),
        U("data2;4;10;10;ＭＳ 明朝;9;;0;0;0;"),
        U("[sub];0;0"),
        U("header;30;6;25;3;4;1;1"),
        U("rect;1;2;3;4;1;破線;0;0;"),
        U("data2;14;10;10;ＭＳ 明朝;9;;0;0;0;"),
        U("[data]"),
    };
    // Compares the leading lines only, since the column lines follow "[data]".
    EXPECT_EQ(style.styleText.mid(0, expected.size()), expected);
}

TEST(PrintStyle, ASecondSubLineNeverWritesASeparatorRowIntoTheFile) {
    // Two "[sub]" lines give the grids two separator rows; the file must get neither as a line of its own,
    // and saving what was opened and saved once must give the same file.
    PrintStyle style;
    style.loadBytes(crlf({U("header;40;5;20;0;0;1;0;9;0;0;"), U("line;1;1;2;2;1;0;0;"), U("[sub];0;0"),
                          U("line;3;3;4;4;1;0;0;"), U("char;1;1;a;1;;0;0;0;x;0;"), U("[sub];0;0"),
                          U("line;5;5;6;6;1;0;0;"), U("char;2;2;a;1;;0;0;0;y;0;"), U("[data]")}));
    style.loadIntoEditor();
    style.compose();
    EXPECT_FALSE(style.styleText.contains(PrintStyle::subRow()));
    EXPECT_EQ(style.styleText.count(U("[sub];0;0")), 1);
    const qsizetype sub = style.styleText.indexOf(U("[sub];0;0"));
    for (const QString& following : {U("line;3;3;4;4;1;0;0;"), U("line;5;5;6;6;1;0;0;"), U("char;2;2;a;1;;0;0;0;y;0;")}) {
        SCOPED_TRACE(following.toStdString());
        // A line that got lost has index -1 and fails here too.
        EXPECT_GT(style.styleText.indexOf(following), sub);
    }
    const QByteArray once = style.fileBytes();

    PrintStyle again;
    ASSERT_TRUE(again.loadBytes(once));
    again.loadIntoEditor();
    again.compose();
    EXPECT_EQ(again.fileBytes(), once);
}

// Comma and semicolon become their full-width forms and the line break goes. Otherwise the text in
// field 10 would spill over and field 11 would no longer read back as the flag 1.
TEST(PrintStyle, TypedTextCannotBreakTheLineItIsStoredIn) {
    const QString typed = U("TEL 03-1234-5678, FAX 03-1234-5679; 本社\r\n");
    const QString stored = viewer::StyleTextValue(typed);
    EXPECT_EQ(stored, U("TEL 03-1234-5678， FAX 03-1234-5679； 本社"));
    PrintStyle style;
    style.loadBytes(crlf({U("header;40;5;20;0;0;1;0;9;0;0;"), U("[sub];0;0"), U("header;30;6;25;0;0;1;0"), U("[data]")}));
    style.loadIntoEditor();
    style.textRows.prepend(U("char;10;20;ＭＳ 明朝;10;;0;0;0;%1;1;").arg(stored));
    style.compose();
    PrintStyle back;
    back.loadBytes(style.fileBytes());
    back.loadIntoEditor();
    ASSERT_FALSE(back.textRows.isEmpty());
    EXPECT_EQ(viewer::fieldOf(back.textRows.at(0), 10), stored);
    EXPECT_EQ(viewer::fieldOf(back.textRows.at(0), 11), U("1"));
}

// Both reported characters are surrogate pairs in a QString, so they must be collected whole, in
// text order. The circled digit exists in CP932 and is not reported.
TEST(PrintStyle, CharactersOutsideCp932AreNamedBeforeTheyWouldBeLost) {
    PrintStyle style;
    style.styleText = {U("char;10;20;ＭＳ 明朝;10;;0;0;0;𠮷野家 😀 ①;0;")};
    QString lost;
    style.fileBytes(&lost);
    EXPECT_EQ(lost, U("𠮷😀"));
}

TEST(PrintStyle, UnsavedEditsAreTheDifferenceFromTheSnapshot) {
    PrintStyle style;
    style.loadBytes(seedStyleBytes());
    style.loadIntoEditor();
    style.compose();
    // Taken after compose(), so that rewriting a loaded file into the current layout does not
    // count as an edit.
    style.takeSnapshot();
    EXPECT_FALSE(style.hasUnsavedEdits());
    style.op[0] = Money::fromInt(99);
    style.compose();
    EXPECT_TRUE(style.hasUnsavedEdits());
}

// Only the last suffix is replaced, so "x.y.sle" keeps its "x.y"; the flag picks between jpg1 and
// jpg2.
TEST(PrintStyle, ThumbnailsSitBesideTheStyle) {
    EXPECT_EQ(viewer::thumbnailPath(U("/a/b/A4縦.sle"), false), U("/a/b/A4縦.jpg1"));
    EXPECT_EQ(viewer::thumbnailPath(U("/a/b/x.y.sle"), true), U("/a/b/x.y.jpg2"));
}
