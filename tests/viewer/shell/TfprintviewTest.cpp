#include "common/Umodule_system.h"
#include "common/module_file.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "viewer/shell/Tfprintview.h"
#include "viewer/shell/Tfstyle_preview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString binStyle(const char* name) { return QString::fromUtf8(ESTIMATE_BIN_DIR "/style/") + QString::fromUtf8(name); }

int pdfPageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// A fresh data folder holding the seed quotation as print data, and the viewer started on it with the seed
// style, as the main program's print command starts it.
class ViewerShell : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderPath(QString::fromUtf8(ESTIMATE_BIN_DIR));
        m_data = platform::dataFolder();
        ASSERT_TRUE(QDir().mkpath(m_data + U("/printdata")));
        ASSERT_TRUE(QDir().mkpath(m_data + U("/conf")));
        ASSERT_TRUE(QFile::copy(binStyle("newstyle.est2"), m_data + U("/printdata/QZ0000001.dat")));
        ASSERT_TRUE(QFileInfo(binStyle("A4縦STYLE01blue.sle")).isFile());
        m_argument = U("△;%1;%1;%2;Release Version 7.0.0.0;").arg(m_data, binStyle("A4縦STYLE01blue.sle"));
    }

    void TearDown() override { SetProgramFolderPath(QString()); }

    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    QString m_data;
    QString m_argument;
};

}  // namespace

TEST_F(ViewerShell, PrintsTheSeedQuotationToPdf) {
    Tfprintview window(m_argument);
    window.show();
    const QString pdf = m_appData.path() + U("/quote.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The cover with the breakdown rows, then one page for each of the two detail sheets.
    EXPECT_EQ(window.printAll(printer), 3);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(U(" | ")).toStdString();
    EXPECT_EQ(window.renderer().position.pageNumber, 1);

    // A second job prints the same pages again.
    printer.setOutputFileName(m_appData.path() + U("/again.pdf"));
    EXPECT_EQ(window.printAll(printer), 3);
    EXPECT_EQ(pdfPageCount(m_appData.path() + U("/again.pdf")), 3);
}

TEST_F(ViewerShell, PagesTurnOnlyByCommandAndZoomRedrawsTheSamePage) {
    Tfprintview window(m_argument);
    // The designed size, as on a screen that holds it (the test platform's screen is smaller).
    window.resize(1280, 900);
    window.show();
    ASSERT_EQ(window.printDataList(), QStringList{U("QZ0000001.dat")});
    ASSERT_EQ(window.renderCount(), 1);
    EXPECT_EQ(window.renderer().savedPosition.pageNumber, 1);
    EXPECT_EQ(window.statusPanel(2), U("QZ0000001.dat"));
    const QSize full = window.previewBox()->image().size();
    // The preview, not the print list beside it, takes the width of the window.
    auto* scroll = window.findChild<QWidget*>(U("ScrollBox1"));
    auto* side = window.findChild<QWidget*>(U("PageControl1"));
    ASSERT_TRUE(scroll && side);
    EXPECT_GT(scroll->width(), 2 * side->width());

    if (qEnvironmentVariableIsSet("VIEWER_PAGE_PNG")) {
        window.previewBox()->image().save(qEnvironmentVariable("VIEWER_PAGE_PNG"));
    }

    auto* next = window.findChild<QPushButton*>(U("PictButton34"));
    auto* top = window.findChild<QPushButton*>(U("PictButton33"));
    auto* zoom = window.findChild<QSlider*>(U("TrackBar1"));
    ASSERT_TRUE(next && top && zoom);

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(window.renderer().savedPosition.pageNumber, 2);
    const int rendersOnPage2 = window.renderCount();

    // Repainting shows the page already drawn; it never draws or turns a page.
    for (int i = 0; i < 3; ++i) window.previewBox()->repaint();
    EXPECT_EQ(window.renderCount(), rendersOnPage2);
    EXPECT_EQ(window.renderer().savedPosition.pageNumber, 2);

    zoom->setValue(50);
    EXPECT_EQ(window.renderCount(), rendersOnPage2 + 1);
    EXPECT_EQ(window.renderer().savedPosition.pageNumber, 2);
    const QSize half = window.previewBox()->image().size();
    EXPECT_NEAR(half.width() * 2, full.width(), 4);
    EXPECT_NEAR(half.height() * 2, full.height(), 4);

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(window.renderer().savedPosition.pageNumber, 3);
    QTest::mouseClick(next, Qt::LeftButton);  // the document is finished: the first page again
    EXPECT_EQ(window.renderer().savedPosition.pageNumber, 1);
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(top, Qt::LeftButton);
    EXPECT_EQ(window.renderer().savedPosition.pageNumber, 1);
    EXPECT_EQ(window.renderer().savedPosition.passState, 1);
}

TEST_F(ViewerShell, ZoomByNumberKeepsTheSliderInRange) {
    Tfprintview window(m_argument);
    window.show();
    auto* zoom = window.findChild<QSlider*>(U("TrackBar1"));
    struct Case { std::optional<QString> typed; int expected; };
    const Case cases[] = {{U("abc"), 100}, {U("500"), 200}, {U("40"), 40}, {std::nullopt, 40}};
    for (const Case& c : cases) {
        m_prompt.answerInput(c.typed);
        window.ZoomByNumber();
        EXPECT_EQ(zoom->value(), c.expected);
    }
}

TEST_F(ViewerShell, ClosingAsksAboutEditsAndDeletesOnlyTheListedFiles) {
    Tfprintview window(m_argument);
    window.show();
    QFile later(m_data + U("/printdata/LATER.dat"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.close();
    window.style().op[0] = Money::fromInt(99);
    window.style().compose();

    m_prompt.answerMessage(platform::PromptAnswer::Cancel);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(m_prompt.sawText(U("編集中のスタイルデータを保存しますか?")));
    EXPECT_TRUE(QFileInfo::exists(m_data + U("/printdata/QZ0000001.dat")));

    m_prompt.answerMessage(platform::PromptAnswer::No);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(QFileInfo::exists(m_data + U("/printdata/QZ0000001.dat")));
    EXPECT_TRUE(QFileInfo::exists(m_data + U("/printdata/LATER.dat")));
    EXPECT_TRUE(platform::readLines(m_data + U("/conf/fprintview.conf"))
                    .contains(U("[LastFile]=") + binStyle("A4縦STYLE01blue.sle")));
}

TEST_F(ViewerShell, ACancelledOrFailedSaveKeepsTheWindowOpen) {
    // The new-style template always asks for a name; cancelling that dialog at close keeps the window.
    ASSERT_TRUE(QDir().mkpath(m_data + U("/style")));
    ASSERT_TRUE(QFile::copy(binStyle("newstyle.nsl"), m_data + U("/style/newstyle.nsl")));
    Tfprintview window(U("△;%1;%1;%1/style/newstyle.nsl;;").arg(m_data));
    window.show();
    window.style().op[0] = Money::fromInt(99);
    window.style().compose();
    m_prompt.answerMessage(platform::PromptAnswer::Yes);
    m_prompt.answerFile(std::nullopt);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(QFileInfo::exists(m_data + U("/printdata/QZ0000001.dat")));

    // A character the style file cannot hold is refused before anything is written.
    const QString target = m_appData.path() + U("/mine.sle");
    window.style().textRows.prepend(U("char;10;10;ＭＳ 明朝;10;;0;0;0;𠮷;0;"));
    window.style().compose();
    EXPECT_FALSE(window.SaveStyleAs(target));
    EXPECT_FALSE(QFileInfo::exists(target));

    // A write that fails is reported and nothing counts as saved.
    window.style().textRows.removeFirst();
    window.style().compose();
    QFile blocker(m_appData.path() + U("/afile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_prompt.clear();
    EXPECT_FALSE(window.SaveStyleAs(m_appData.path() + U("/afile/x.sle")));
    EXPECT_FALSE(m_prompt.sawText(U("保存しました\r\n") + m_appData.path() + U("/afile/x.sle")));
    EXPECT_TRUE(window.style().hasUnsavedEdits());
}

TEST_F(ViewerShell, SavingWritesTheStyleAtomicallyWithItsThumbnail) {
    Tfprintview window(m_argument);
    window.show();
    const QString target = m_appData.path() + U("/mine.sle");
    window.style().op[0] = Money::fromInt(111);
    window.style().compose();
    ASSERT_TRUE(window.SaveStyleAs(target)) << m_prompt.texts().join(U(" | ")).toStdString();
    EXPECT_TRUE(m_prompt.sawText(U("保存しました\r\n") + target));
    EXPECT_TRUE(QFileInfo(m_appData.path() + U("/mine.jpg1")).isFile());
    EXPECT_FALSE(window.style().hasUnsavedEdits());
    EXPECT_EQ(window.stylePath(), target);
    viewer::PrintStyle back;
    back.loadFile(target);
    back.loadIntoEditor();
    EXPECT_EQ(back.op[0], Money::fromInt(111));
}

TEST_F(ViewerShell, AListedFileDeletedMeanwhileStillPrintsItsQuotation) {
    // A second viewer on the same print data deletes the files when it closes first: the one shown and one
    // listed but never shown.
    ASSERT_TRUE(QFile::copy(binStyle("newstyle.est2"), m_data + U("/printdata/QZ0000002.dat")));
    Tfprintview window(m_argument);
    window.show();
    ASSERT_EQ(window.printDataList().size(), 2);
    ASSERT_EQ(window.renderer().data().header().number, U("QZ0000001"));
    ASSERT_TRUE(QFile::remove(m_data + U("/printdata/QZ0000001.dat")));
    ASSERT_TRUE(QFile::remove(m_data + U("/printdata/QZ0000002.dat")));
    const QString pdf = m_appData.path() + U("/late.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_EQ(window.printAll(printer), 6);
    EXPECT_EQ(pdfPageCount(pdf), 6);
    EXPECT_EQ(window.renderer().data().header().number, U("QZ0000001"));
    EXPECT_FALSE(window.renderer().data().header().allGTotal.isZero());
}

TEST_F(ViewerShell, TheChooserListsTheProgramsStylesUntilTheDataFolderHasItsOwn) {
    Tfprintview window(U(";%1;%1;;;").arg(m_data));
    window.show();
    EXPECT_EQ(window.styleFolder(), QString::fromUtf8(ESTIMATE_BIN_DIR "/style"));
    ASSERT_TRUE(QDir().mkpath(m_data + U("/style")));
    EXPECT_EQ(window.styleFolder(), m_data + U("/style"));
}

TEST_F(ViewerShell, EditsSurviveTheWindowBeingActivatedAndShownAgain) {
    Tfprintview window(m_argument);
    window.show();
    window.style().op[0] = Money::fromInt(99);
    window.style().compose();
    const int renders = window.renderCount();
    // What a closing dialog or a switch back from another program does to the window.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&window, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    window.hide();
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(window.style().op[0], Money::fromInt(99));
    EXPECT_TRUE(window.style().hasUnsavedEdits());
    EXPECT_EQ(window.renderCount(), renders);
}

TEST_F(ViewerShell, TheStyleUsedLastWinsOverTheArgumentWhileItExists) {
    const QString mine = m_appData.path() + U("/mine.sle");
    ASSERT_TRUE(QFile::copy(binStyle("A4縦STYLE01blue.sle"), mine));
    const QString conf = m_data + U("/conf/fprintview.conf");
    struct Case { QString lastFile; QString expected; };
    const Case cases[] = {
        {mine, mine},
        // Gone since it was used: the style of the argument is drawn instead of nothing.
        {m_appData.path() + U("/gone.sle"), binStyle("A4縦STYLE01blue.sle")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastFile.toStdString());
        ASSERT_TRUE(platform::writeLines(conf, {U("[Version]=2.01"), U("[LastFile]=") + c.lastFile}));
        Tfprintview window(m_argument);
        window.show();
        EXPECT_EQ(window.stylePath(), c.expected);
        EXPECT_EQ(window.renderCount(), 1);
        window.hide();
    }
}

// What a window may be beyond its screen: only as much as its minimum size forces, never off its left or top.
void expectInsideScreen(const QWidget& w) {
    const QRect area = w.screen()->availableGeometry();
    EXPECT_LE(w.width(), std::max(area.width(), w.minimumWidth()));
    EXPECT_LE(w.height(), std::max(area.height(), w.minimumHeight()));
    EXPECT_GE(w.x(), area.left());
    EXPECT_GE(w.y(), area.top());
    if (w.width() <= area.width() && w.height() <= area.height()) {
        EXPECT_TRUE(area.contains(w.geometry()));
    }
}

TEST_F(ViewerShell, TheWindowAndTheStyleChooserStayInsideTheScreen) {
    // The designed size, and positions saved on a larger monitor or beyond the screen's left and top edges.
    const FormPosition saved[] = {{0, 0, 0, 0}, {1500, 900, 1280, 900}, {-400, -300, 700, 500}};
    for (const FormPosition& p : saved) {
        SCOPED_TRACE(testing::Message() << p.Left << "," << p.Top << " " << p.Width << "x" << p.Height);
        QFile::remove(m_data + U("/conf/fprintview.ini"));
        if (p.Height > 0) SaveFormPosition(m_data, U("fprintview"), p.Top, p.Left, p.Width, p.Height);
        Tfprintview window(m_argument);
        expectInsideScreen(window);
    }
    Tfstyle_preview chooser;
    expectInsideScreen(chooser);
}
