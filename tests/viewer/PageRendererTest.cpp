/*
 * Draws single pages onto a RecordingCanvas, which keeps each drawing operation instead of
 * painting it, and checks the positions, pens, fonts and texts recorded. A style is written as
 * text lines, loaded with loadBytes and usually passed through loadIntoEditor, then given to a
 * PageRenderer with a data document and settings. Many tests draw at 254 dpi, where one millimetre
 * is exactly ten pixels and expected values can be read off the style line. The lookup functions
 * are tested directly, and the last two tests use real style files from the build's style folder.
 */
#include "ViewerTestSupport.h"

#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "viewer/StyleLookups.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace viewertest;
using viewer::PageRenderer;
using viewer::RecordingCanvas;
using viewer::RenderSettings;
using Op = RecordingCanvas::Op;

namespace {

// Keeps the drawing order, which the tests rely on when they pick an operation by its index.
std::vector<Op> opsOf(const RecordingCanvas& c, Op::Kind kind) {
    std::vector<Op> out;
    for (const auto& op : c.ops()) {
        if (op.kind == kind) out.push_back(op);
    }
    return out;
}

// Draws the first-page layout of a style holding `elements` at `res` dpi.
RecordingCanvas drawLayout(const QStringList& elements, int res, bool printer = false, RenderSettings settings = {},
                           const QString& header = U("header;50;5;10;0;0;1;0;9;0;0;")) {
    // The order of the lines matters: the header and elements before "[sub]" form the first-page
    // part, the second header starts the following-page part, and "[data]" opens the column part.
    QStringList lines = {header};
    lines << elements << U("[sub];0;0") << U("header;20;5;10;0;0;1;0") << U("[data]") << columnPart();
    viewer::PrintStyle style;
    style.loadBytes(crlf(lines));
    style.loadIntoEditor();
    const auto data = makeData({}, {}, {});
    PageRenderer r(style, data, settings);
    RecordingCanvas canvas(printer);
    // The result is not checked here: a pass stopped by a bad field still leaves what it drew
    // before that on the canvas.
    r.drawPage(canvas, 1, res, res);
    return canvas;
}

}  // namespace

TEST(PageRenderer, MillimetresBecomeDevicePixelsTruncatedAfterAFourDecimalScale) {
    struct Case { const char* what; QString header; int res; int x; };
    // 96 / 25.4 rounds to 3.7795, and 3.7795 x 25.4 = 95.9993 is cut to 95, where the exact scale
    // would give 96. At 48 dpi the scale rounds up to 1.8898, giving 48.0009 and so 48. In the
    // last case the scale is 10: 254 for the line, plus 10 for an offset cut from 1.9 to 1 mm; the
    // full offset would have given 273.
    const Case cases[] = {
        {"96 dpi: 3.7795 px/mm, 25.4 mm is pixel 95", U("header;50;5;10;0;0;1;0;9;0;0;"), 96, 95},
        {"zoom 50 %: 48 dpi, pixel 48", U("header;50;5;10;0;0;1;0;9;0;0;"), 48, 48},
        {"an offset of 1.9 mm moves by 1 mm", U("header;50;5;10;1.9;0;1;0;9;0;0;"), 254, 264},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The line is vertical, so both its ends share the x under test.
        const auto canvas = drawLayout({U("line;25.4;10;25.4;20;1;実線;0;0;")}, c.res, false, {}, c.header);
        const auto lines = opsOf(canvas, Op::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].a.x(), c.x);
    }
}

TEST(PageRenderer, PrintedLineWidthFollowsTheScreenResolutionNotTheZoom) {
    struct Case { const char* what; bool printer; int res; int width; };
    // The preview widths agree with resolution x width / 144, rounded: 96 / 144 = 0.67 gives 1,
    // 192 / 144 = 1.33 gives 1, and 192 x 3 / 144 gives 4. On paper 600 and 1200 dpi give the same
    // 3, so the printer's own resolution does not enter.
    const Case cases[] = {
        {"preview at 100 %", false, 96, 1},
        {"preview at 200 %", false, 192, 1},
        {"preview at 200 %, width 3", false, 192, 4},
        {"paper at 600 dpi", true, 600, 3},
        {"paper at 1200 dpi", true, 1200, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The style's width is not a column of the table: a case that expects 4 is drawn with
        // width 3, any other with width 1. A new case that expects 4 gets width 3 as well.
        const int lineWidth = c.width == 4 ? 3 : 1;
        RenderSettings s;
        // Held at 96 for the paper cases too, since their width depends on it.
        s.screenResX = 96;
        const auto canvas =
            drawLayout({U("line;10;10;50;10;%1;実線;0;0;").arg(lineWidth)}, c.res, c.printer, s);
        const auto lines = opsOf(canvas, Op::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].pen.width, c.width);
    }
}

TEST(PageRenderer, PreviewOnlyElementsStayOffPaperAndOffThePrintedPreview) {
    const QStringList elements = {U("line;10;10;50;10;1;実線;0;1;"), U("line;10;20;50;20;1;実線;0;0;"),
                                  U("line;10;30;50;30;1;実線;0;"),  // no flag: preview-only
                                  U("char;10;40;ＭＳ 明朝;10;;0;0;0;見本;1;")};
    struct Case { const char* what; bool printer; int previewMode; size_t lines; size_t texts; };
    // The last field of an element decides: 0 is printed, 1 is for the preview only. Of the three
    // lines just the second has 0, so one line is left on paper and in preview mode 1, and the
    // sample text disappears in both.
    const Case cases[] = {
        {"preview shows everything", false, 0, 3, 1},
        {"preview of what is printed", false, 1, 1, 0},
        {"paper", true, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSettings s;
        s.previewMode = c.previewMode;
        const auto canvas = drawLayout(elements, 254, c.printer, s);
        EXPECT_EQ(opsOf(canvas, Op::Line).size(), c.lines);
        EXPECT_EQ(opsOf(canvas, Op::Text).size(), c.texts);
    }
}

TEST(PageRenderer, TextsAreSpacedByTheirPitchAndRightAlignedByANegativeOne) {
    const auto canvas = drawLayout({U("char;100;10;ＭＳ 明朝;10;太字;0;-5;青色;ABCD;0;"),
                                    U("char;20;30;ＭＳ ゴシック;12;;0;0;16711680;全体;0;"),
                                    U("char;0;50;ＭＳ 明朝;10;;0;0;0;見えない;0;")},
                                   254);
    const auto texts = opsOf(canvas, Op::Text);
    // Four single characters from ABCD plus 全体 as one text, because a pitch of 0 draws the string
    // whole. The third element, at x 0, draws nothing.
    ASSERT_EQ(texts.size(), 5u);
    // x 100 mm is pixel 1000 and the pitch of -5 mm is 50 pixels, so four characters start at 1000
    // - 4 x 50 = 800 and end at the given x.
    const int xs[] = {800, 850, 900, 950};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texts[size_t(i)].a, QPoint(xs[i], 100));
        EXPECT_EQ(texts[size_t(i)].text, QString(QChar('A' + i)));
    }
    EXPECT_EQ(texts[0].font.family, U("IPAMincho"));
    EXPECT_TRUE(texts[0].font.bold);
    // 10 x 254 / 72 = 35.28, cut to whole pixels.
    EXPECT_EQ(texts[0].font.pixelSize, 35);  // 10 pt at 254 dpi
    EXPECT_EQ(texts[0].colour, QColor(0, 0, 255));
    EXPECT_EQ(texts[4].text, U("全体"));
    // One element names its colour 青色, the other gives 16711680, which is 0xFF0000 with blue in
    // the high byte; both must come out as the same blue.
    EXPECT_EQ(texts[4].colour, texts[0].colour);
    EXPECT_EQ(texts[4].font.family, U("IPAGothic"));
}

TEST(PageRenderer, AFieldThatIsNotANumberStopsThePassWithAnError) {
    QStringList lines = {U("header;50;5;10;0;0;1;0;9;0;0;"), U("line;10;10;50;10;1;実線;0;0;"),
                         U("rect;x;10;50;10;1;実線;0;0;"), U("line;10;20;50;20;1;実線;0;0;"), U("[sub];0;0"),
                         U("header;20;5;10;0;0;1;0"), U("[data]")};
    lines << columnPart();
    viewer::PrintStyle style;
    style.loadBytes(crlf(lines));
    style.loadIntoEditor();
    const auto data = makeData({}, {}, {});
    PageRenderer r(style, data, {});
    RecordingCanvas canvas;
    // The elements are drawn in order until the bad one. The message quotes the offending value,
    // and the Line count below shows that the line before the rect was drawn and the one after it
    // was not.
    EXPECT_FALSE(r.drawPage(canvas, 1, 254, 254));
    EXPECT_TRUE(r.errorString().contains(U("'x'")));
    EXPECT_EQ(opsOf(canvas, Op::Line).size(), 1u);
}

TEST(PageRenderer, AStyleWithoutAFollowingPartDrawsNothingOnLaterPages) {
    viewer::PrintStyle style;
    // There is no "[sub]" line, so the style has a first-page part only.
    style.loadBytes(crlf({U("header;50;5;10;0;0;1;0;9;0;0;"), U("line;10;10;50;10;1;実線;0;0;"), U("[data]")}));
    const auto data = makeData({}, {}, {});
    PageRenderer r(style, data, {});
    RecordingCanvas canvas;
    // A page with nothing to draw counts as success; false is kept for errors.
    EXPECT_TRUE(r.drawPage(canvas, 2, 254, 254));
    EXPECT_TRUE(canvas.ops().empty());
}

TEST(PageRenderer, CoverAndCompanyValuesFollowTheHeader) {
    QStringList elements;
    // Each value is placed at a y in millimetres equal to its own number, so at(k) below finds
    // value k without a table of positions. Only value 16 has a text of its own, the tax comment.
    for (int k : {1, 2, 3, 4, 7, 16, 17, 21, 22, 23, 24, 31, 52}) {
        elements << U("data1;%1;10;%2;ＭＳ 明朝;10;;0;0;0;%3;").arg(k).arg(k).arg(k == 16 ? U("税別") : QString());
    }
    // Three company values go to y 100, 101 and 102, clear of the cover values, whose numbers end
    // at 52.
    elements << U("data2;4;10;100;ＭＳ 明朝;10;;0;0;0;") << U("data2;12;10;101;ＭＳ 明朝;10;;0;0;0;")
             << U("data2;14;10;102;ＭＳ 明朝;10;;0;0;0;");
    QStringList lines = {U("header;50;5;10;0;0;1;0;9;0;0;")};
    lines << elements << U("[sub];0;0") << U("header;20;5;10;0;0;1;0") << U("[data]") << columnPart();
    viewer::PrintStyle style;
    style.loadBytes(crlf(lines));
    style.loadIntoEditor();
    const auto data = makeData({U("[ALLGTOTAL]=1100000"), U("[TAXGTOTAL]=0"), U("[GHOTEITOTAL]=12345"),
                                U("[ATESAKI_1]=A社"), U("[KEISYO]=御中"), U("[GENGOU]=令和"), U("[DY]=37"),
                                U("[ZIPCODE]=100-0001"), U("[AREA]=東京都"), U("[CITY]=千代田区"), U("[LOCATION]=1-1")},
                               {}, {});
    RenderSettings s;
    // The one company field that is filled in; it should appear as company value 4, at y 100.
    s.company.officeName1 = U("自社");
    PageRenderer r(style, data, s);
    RecordingCanvas canvas;
    ASSERT_TRUE(r.drawPage(canvas, 1, 254, 254)) << r.errorString().toStdString();
    // Turns millimetres into pixels at 254 dpi. A line on which nothing was drawn gives an empty
    // string, so comparing with QString() checks that a value stays off the page.
    const auto at = [&](int y) {
        const auto t = canvas.textsAt(y * 10);
        return t.empty() ? QString() : t[0].text;
    };
    const QString yen(QChar(0x00A5));
    EXPECT_EQ(at(1), U(" ") + yen + U("1,100,000-"));
    EXPECT_EQ(at(2), QString());  // no tax
    // With a tax of 0 this shows the same amount as value 1.
    EXPECT_EQ(at(3), U(" ") + yen + U("1,100,000-"));
    // The stored year counts on in 平成 years: 37 is 1988 + 37 = 2025, which is 2025 - 2018 = 7 in
    // 令和.
    EXPECT_EQ(at(4), U("令和  7"));
    // The honorific is already joined to the addressee when the file is loaded, so the cover
    // prints one text.
    EXPECT_EQ(at(7), U("A社 御中"));
    EXPECT_EQ(at(16), U("税別"));  // the comment prints when there is no tax
    EXPECT_EQ(at(17), QString());
    EXPECT_EQ(at(21), U("    ") + yen + U("12,345-"));
    EXPECT_EQ(at(22), U("〒100-0001"));
    EXPECT_EQ(at(23), U("東京都千代田区1-1"));
    EXPECT_EQ(at(24), QString());
    // A number 30 higher asks for the second position set: 31 repeats value 1, and 52 would repeat
    // value 22.
    EXPECT_EQ(at(31), U(" ") + yen + U("1,100,000-"));  // the second position set of value 1
    EXPECT_EQ(at(52), QString());                      // the address has one position set only
    EXPECT_EQ(at(100), U("自社"));
    // Company value 12 carries the page number, here from the page 1 passed to drawPage.
    EXPECT_EQ(at(101), U("P-1"));
    EXPECT_EQ(at(102), QString());
}

TEST(PageRenderer, TheCoverDatePrintsTheEraAndYearOfTheStoredDate) {
    struct Case {
        const char* dy;
        const char* dm;
        const char* dd;
        const char* printed;
    };
    // The year is stored in 平成 years whatever the era, so 38 is 1988 + 38 = 2026, or 令和 8. Month
    // and day settle the years in which the era changes: year 31 is 平成 up to 30 April and 令和 from
    // 1 May, and year 1 is still 昭和 64 up to 7 January. One-digit years get an extra blank in
    // front.
    constexpr Case kCases[] = {
        {"38", "1", "1", "令和  8"},    // a new estimate of 2026 (not "38")
        {"31", "4", "30", "平成 31"},   // 30 April 2019, the last day of 平成
        {"31", "5", "1", "令和  1"},    // 1 May 2019
        {"1", "1", "7", "昭和 64"},     // 7 January 1989
        {"1", "1", "8", "平成  1"},     // 8 January 1989
    };
    // One style serves all the cases; only the data changes.
    viewer::PrintStyle style;
    style.loadBytes(crlf({U("header;50;5;10;0;0;1;0;9;0;0;"), U("data1;4;10;4;ＭＳ 明朝;10;;0;0;0;;"), U("[data]")}));
    style.loadIntoEditor();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.dy) + "/" + c.dm + "/" + c.dd);
        // "[GENGOU]" of the file is a label only: the date decides the era.
        const auto data = makeData({U("[GENGOU]=新元"), U("[DY]=") + U(c.dy), U("[DM]=") + U(c.dm), U("[DD]=") + U(c.dd)},
                                   {}, {});
        PageRenderer r(style, data, {});
        RecordingCanvas canvas;
        ASSERT_TRUE(r.drawPage(canvas, 1, 254, 254)) << r.errorString().toStdString();
        // The value stands at y 4 mm, pixel 40.
        const auto texts = canvas.textsAt(40);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0].text, U(c.printed));
    }
}

TEST(PageRenderer, ItemRowsPrintTheirColumnsByRowType) {
    struct Case { const char* what; QString row; bool h2; QStringList expected; };
    // The seventh field is the row type the expectations depend on. Texts are listed without their
    // column, so the first two cases expect the same list: in the first 5,000 is the amount, in
    // the second the unit price. With H2 the tax row loses its name and amount but keeps its
    // remark, and the total becomes 1100 - 100 = 1,000, with the 100 taken from [TAXGTOTAL].
    const std::vector<Case> cases = {
        {"quantity 1 with an amount hides the unit price", U("1;管;;0;1;m;10;1;1;5000;5000;0;0;0;5000;5000;0;0;0;;;;"),
         false, {U("管"), U("1"), U("5,000")}},
        {"amount 0 shows the unit price but no amount", U("1;管;;0;1;m;10;1;1;5000;5000;0;0;0;0;0;0;0;0;;;;"), false,
         {U("管"), U("1"), U("5,000")}},
        {"two decimals print with two", U("1;管;;0;1;m;20;2.50;2.50;100;100;0;0;0;250;250;0;0;0;;;;"), false,
         {U("管"), U("  2.50"), U("  2.50"), U("100"), U("250")}},
        {"one decimal keeps the blanks of \"%7.1F\"", U("1;管;;0;1;m;20;2.5;2.5;100;100;0;0;0;250;250;0;0;0;;;;"),
         false, {U("管"), U("    2.5"), U("    2.5"), U("100"), U("250")}},
        {"four decimals print no quantity", U("1;管;;0;1;m;20;2.5000;2.5000;100;100;0;0;0;250;250;0;0;0;;;;"), false,
         {U("管"), U("100"), U("250")}},
        {"a reduction goes to the reduction column with its mark", U("1;値引;;0;1;式;11;1;1;100;100;0;0;0;100;100;0;0;0;;;;"),
         false, {U("値引"), U("1"), U("△ 100")}},
        {"tax row left off with H2", U("1;消費税;;0;1;;90;0;0;0;0;0;0;0;10;10;0;0;0;;備考;;"), true, {U("備考")}},
        {"total row less the tax with H2", U("1;;;0;1;;99;0;0;0;0;0;0;0;1100;1100;0;0;0;;;;"), true,
         {U("  【合　    計】"), U("1,000")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto style = makeStyle(10, 10);
        style.h2 = c.h2;
        const auto data = makeData({U("[ItemMax]=1"), U("[TAXGTOTAL]=100")}, {}, {c.row});
        RenderSettings s;
        s.reductionMark = U("△");
        PageRenderer r(style, data, s);
        RecordingCanvas canvas;
        ASSERT_TRUE(r.drawPreviewPage(canvas, 0, kRes, kRes)) << r.errorString().toStdString();
        // Spaced texts come one character at a time: join each column's characters back.
        QStringList texts;
        QString run;
        // Start values no drawn text follows on from, so the first text opens a new run.
        int lastX = -1000, lastY = -1;
        for (const auto& op : canvas.ops()) {
            if (op.kind != Op::Text) continue;
            // A character belongs to the run when it is on the same line and exactly 20 pixels,
            // one 2 mm pitch, right of the one before. "5,000" therefore comes back from five
            // operations; any other step starts a new text.
            if (op.a.y() == lastY && op.a.x() - lastX == 20) run += op.text;
            else {
                if (!run.isEmpty()) texts << run;
                run = op.text;
            }
            // Updated for every character, since the step is measured from the previous one and
            // not from the start of the run.
            lastX = op.a.x();
            lastY = op.a.y();
        }
        // The last run has no text after it to push it into the list.
        if (!run.isEmpty()) texts << run;
        EXPECT_EQ(texts, c.expected);
    }
}

TEST(PageRenderer, ImagesAreReadOnlyFromPlainPictureFilesAndFoundByBaseName) {
    QTemporaryDir dir;
    const QString styleFolder = dir.path() + U("/style");
    QDir().mkpath(styleFolder);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(styleFolder + U("/logo.png")));
    // Lies outside the style folder, so only its stored full path can lead to it.
    ASSERT_TRUE(img.save(dir.path() + U("/elsewhere.png")));
    QFile(dir.path() + U("/notes.txt")).open(QIODevice::WriteOnly);
    const QString fifo = dir.path() + U("/pipe.png");
    // Opening a pipe for reading waits for a writer, so a renderer that tried would hang the test
    // instead of failing it. The .png name makes sure the file ending alone does not rule it out.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case { const char* what; QString line; bool drawn; QRectF rect; };
    // The position 10, 20 mm is pixel (100, 200) at 254 dpi. With a width of 50 mm only, 500
    // pixels across give 250 down, the 2:1 shape of the 200 x 100 test picture. With neither width
    // nor height the picture keeps its 200 x 100 pixels, and a last field of 30 triples that to
    // 600 x 300.
    const std::vector<Case> cases = {
        {"stored path, width only keeps the proportions", U("image1;10;20;%1;0;50;0;").arg(dir.path() + U("/elsewhere.png")),
         true, QRectF(100, 200, 500, 250)},
        {"a Windows path falls back to the style folder by base name", U("image1;10;20;C:\\old\\style\\logo.png;0;0;0;"),
         true, QRectF(100, 200, 200, 100)},
        {"a relative path is looked up by its base name only", U("image1;10;20;../style/logo.png;0;0;30;"), true,
         QRectF(100, 200, 600, 300)},
        {"a pipe is never opened", U("image1;10;20;%1;0;0;0;").arg(fifo), false, {}},
        {"a file that is not a picture kind", U("image1;10;20;%1;0;0;0;").arg(dir.path() + U("/notes.txt")), false, {}},
        {"a missing file", U("image2;0;0;nothing.png;0;0;0;"), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderSettings s;
        s.styleFolders = {styleFolder};
        const auto canvas = drawLayout({c.line}, 254, false, s);
        const auto images = opsOf(canvas, Op::Image);
        // Also stops the case before images[0] is read when nothing was drawn.
        ASSERT_EQ(images.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(images[0].target, c.rect);
        }
    }

    // At its own size a picture keeps the size the unzoomed preview gives it: 200 screen pixels at 96 dpi are
    // 500 dots of a 240-dpi printer; a size in millimetres is the same on both.
    struct PrintCase { const char* what; QString line; QRectF rect; };
    // 200 x 240 / 96 = 500 for the picture's own size. For 50 mm, 240 / 25.4 = 9.4488 and 9.4488 x
    // 50 = 472.44, cut to 472, with half of that as the height.
    const PrintCase printCases[] = {
        {"own size", U("image1;0;0;logo.png;0;0;0;"), QRectF(0, 0, 500, 250)},
        {"50 mm wide", U("image1;0;0;logo.png;0;50;0;"), QRectF(0, 0, 472, 236)},
    };
    for (const PrintCase& c : printCases) {
        SCOPED_TRACE(c.what);
        RenderSettings s;
        s.styleFolders = {styleFolder};
        const auto canvas = drawLayout({c.line}, 240, true, s);
        const auto images = opsOf(canvas, Op::Image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].target, c.rect);
    }
}

TEST(StyleLookups, ColoursPensBrushesFontsAndAmounts) {
    EXPECT_EQ(viewer::ColorByName(U("16711680")), QColor(0, 0, 255));
    EXPECT_EQ(viewer::ColorByName(U("青色")), QColor(0, 0, 255));
    EXPECT_EQ(viewer::ColorByName(U("clMaroon")), QColor(128, 0, 0));
    // A name the lookup does not know gives black, not an error.
    EXPECT_EQ(viewer::ColorByName(U("桃色")), QColor(0, 0, 0));
    EXPECT_EQ(viewer::PenStyleByName(U("一点鎖線")), Qt::DashDotLine);
    EXPECT_EQ(viewer::BrushStyleByName(U("ClearBrush")), Qt::NoBrush);
    // Unknown brush names fall back to a solid fill, and unknown fonts, as two lines below, to
    // IPAGothic.
    EXPECT_EQ(viewer::BrushStyleByName(U("ハッチ")), Qt::SolidPattern);
    EXPECT_EQ(viewer::PrintFontFamily(U("ＭＳ Ｐ明朝")), U("IPAPMincho"));
    EXPECT_EQ(viewer::PrintFontFamily(U("メイリオ")), U("IPAGothic"));
    // The codes are the Windows paper numbers: 8 is A3, 9 is A4 and 12 is JIS B4.
    EXPECT_EQ(viewer::PaperSizeFromCode(9).id(), QPageSize::A4);
    EXPECT_EQ(viewer::PaperSizeFromCode(12).id(), QPageSize::JisB4);
    EXPECT_EQ(viewer::PaperCodeFromSize(QPageSize(QPageSize::A3)), 8);
    EXPECT_EQ(viewer::AmountText(Money::fromInt(-1234567), false), U("-1,234,567"));
    // The second part counts ten-thousandths, so 5000 is .5. With true the text keeps its decimals
    // and has no thousands separator.
    EXPECT_EQ(viewer::AmountText(Money::fromParts(1234, 5000), true), U("1234.5"));
    // mulDiv rounds to the nearest whole number: 480 / 144 = 3.33 gives 3, and 96 / 144 = 0.67
    // gives 1 where plain integer division would give 0.
    EXPECT_EQ(viewer::mulDiv(96, 5, 144), 3);
    EXPECT_EQ(viewer::mulDiv(96, 1, 144), 1);
    // Past the end of the list PickField repeats the last field, while fieldOf returns an empty
    // string.
    EXPECT_EQ(viewer::PickField(U("a;b"), 3), U("b"));
    EXPECT_EQ(viewer::fieldOf(U("a;b"), 3), QString());
}

TEST(PageRenderer, TheSeedStylesTaxCommentClearsTheTaxLabelOfItsLine) {
    // A real style file is read here, so the outcome depends on the positions stored in it as well
    // as on the renderer.
    QFile file(QString::fromUtf8(ESTIMATE_BIN_DIR "/style/A4縦STYLE01blue.sle"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    viewer::PrintStyle style;
    ASSERT_TRUE(style.loadBytes(file.readAll()));
    style.loadIntoEditor();
    // A detail print carries no tax, so the comment is drawn on the line of the 消費税 label.
    const auto data = makeData({U("[ALLGTOTAL]=1250000"), U("[TAXGTOTAL]=0")}, {}, {});
    PageRenderer r(style, data, RenderSettings{});
    RecordingCanvas canvas;
    ASSERT_TRUE(r.drawPage(canvas, 1, kRes, kRes)) << r.errorString().toStdString();
    const Op* label = nullptr;
    const Op* comment = nullptr;
    for (const Op& op : opsOf(canvas, Op::Text)) {
        if (op.text == U("消費税")) label = &op;
        if (op.text.contains(U("別途申し受けます"))) comment = &op;
    }
    ASSERT_TRUE(label && comment);
    ASSERT_EQ(label->a.y(), comment->a.y());
    // Each of the label's full-width characters is one em wide.
    EXPECT_GE(comment->a.x(), label->a.x() + 3 * label->font.pixelSize)
        << "label at " << label->a.x() << ", comment at " << comment->a.x();
}

TEST(PageRenderer, TheSeedStylesPrintADecimalQuantityInsideTheQuantityColumn) {
    // A decimal quantity is preformatted text ("%7.1F"), and a text column is drawn from its x rightwards (its
    // pitch is taken only when whole): a position meant for the right-aligned whole quantities would put the
    // decimal one over the unit beside it.
    for (const char* name : {"A4縦STYLE01blue.sle", "newstyle.nsl"}) {
        SCOPED_TRACE(name);
        QFile file(QString::fromUtf8(ESTIMATE_BIN_DIR "/style/") + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        viewer::PrintStyle style;
        ASSERT_TRUE(style.loadBytes(file.readAll()));
        style.loadIntoEditor();
        // One quantity has one decimal and the other three, because the number of decimals changes
        // the length of the text drawn.
        const auto data = makeData(
            {U("[ItemMax]=1")}, {U("10;空調;72000;58500;0.5;0.5;10;1;0.5;0;0.5;;0;0;")},
            {U("1;保温工事;GW 25t;0;5;m2;20;45.0;45.0;1300;1600;0;0;0;58500;72000;0;0;0;;;;"),
             U("1;保温工事;GW 50t;0;6;m2;20;7.125;7.125;1300;1600;0;0;0;9262;11400;0;0;0;;;;")});
        PageRenderer r(style, data, RenderSettings{});
        RecordingCanvas canvas;
        r.resetToFirstPage();
        r.drawPreviewPage(canvas, 0, kRes, kRes);
        int checked = 0;
        for (const Op& quantity : opsOf(canvas, Op::Text)) {
            // Trimmed for the comparison only, as the preformatted text has leading blanks; the
            // width below counts those blanks too, since they are drawn from the same x.
            if (quantity.text.trimmed() != U("45.0") && quantity.text.trimmed() != U("7.125")) continue;
            const Op* unit = nullptr;
            for (const Op& op : opsOf(canvas, Op::Text)) {
                if (op.text == U("m2") && op.a.y() == quantity.a.y()) unit = &op;
            }
            ASSERT_NE(unit, nullptr) << quantity.text.toStdString();
            // Half an em for each half-width character of the Mincho face the style names.
            const int end = quantity.a.x() + int(quantity.text.size()) * quantity.font.pixelSize / 2;
            EXPECT_LE(end, unit->a.x()) << quantity.text.toStdString() << " from " << quantity.a.x();
            ++checked;
        }
        // Without this count the test would pass when neither quantity was drawn at all.
        EXPECT_EQ(checked, 2);
    }
}
