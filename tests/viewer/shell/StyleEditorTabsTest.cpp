/*
 * Drives the style editor inside a real viewer window with simulated clicks and keys, and checks
 * that edits reach the style's rows, its text and the preview. The fixture fills a temporary data
 * folder with print data and a style, then starts the window on both. Dialogs are answered by a
 * scripted prompt, so an answer has to be queued before the action that opens the dialog. Tests
 * read the style object directly to compare it with what the widgets show.
 */
#include "common/Umodule_system.h"
#include "controls/TNumberEdit.h"
#include "controls/TStrColGrid.h"
#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "viewer/StyleLookups.h"
#include "viewer/shell/FieldPositionTab.h"
#include "viewer/shell/ImageSlotsTab.h"
#include "viewer/shell/LineElementTab.h"
#include "viewer/shell/SheetOptionsTab.h"
#include "viewer/shell/TextElementTab.h"
#include "viewer/shell/Tfprintview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The folder macro is a string literal joined to "/style/" at compile time; the name is read as
// UTF-8 because some style names hold Japanese characters.
QString binStyle(const char* name) { return QString::fromUtf8(ESTIMATE_BIN_DIR "/style/") + QString::fromUtf8(name); }

// The parse result is dereferenced directly, so the text must be a valid number.
Money mm(const char* text) { return *Money::parse(QString::fromUtf8(text)); }

// The viewer started on the seed quotation with a copy of the seed style, and shown at its designed size.
class StyleEditorTabs : public ::testing::Test {
protected:
    void SetUp() override {
        // This setting lives outside the fixture, so TearDown sets it back to empty for the tests
        // that follow.
        SetProgramFolderPath(QString::fromUtf8(ESTIMATE_BIN_DIR));
        m_data = platform::dataFolder();
        ASSERT_TRUE(QDir().mkpath(m_data + U("/printdata")));
        ASSERT_TRUE(QDir().mkpath(m_data + U("/conf")));
        ASSERT_TRUE(QDir().mkpath(m_data + U("/style")));
        ASSERT_TRUE(QFile::copy(binStyle("newstyle.est2"), m_data + U("/printdata/QZ0000001.dat")));
        m_stylePath = m_data + U("/style/mine.sle");
        ASSERT_TRUE(QFile::copy(binStyle("A4縦STYLE01blue.sle"), m_stylePath));
        // QFile::copy takes over the permissions of its source; a read-only source would give a
        // copy that a save could not overwrite.
        QFile::setPermissions(m_stylePath, QFile::ReadOwner | QFile::WriteOwner);
        // %1 fills both the data folder and the shared folder, %2 the style. Passing both values
        // to one arg call replaces them in a single pass, so a percent sign inside a path is not
        // taken for a placeholder.
        m_window = std::make_unique<Tfprintview>(U("△;%1;%1;%2;;").arg(m_data, m_stylePath));
        m_window->resize(1280, 900);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_pages = m_window->findChild<QTabWidget*>(U("PageControl1"));
        ASSERT_TRUE(m_pages);
    }

    void TearDown() override {
        m_prompt.answerMessage(platform::PromptAnswer::No);
        // The window goes while the prompt, the data folder and the program folder setting are
        // still in place.
        m_window.reset();
        SetProgramFolderPath(QString());
    }

    Tfprintview& w() { return *m_window; }
    template <class T>
    T* child(const char* name) {
        // Both the object name and the type must match, otherwise the result is null and the
        // failure message carries the name.
        T* c = m_window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Brings the page that contains the tab to the front. Call it before clicking at positions or
    // setting focus there, because widgets on a hidden page have neither a visible cell nor
    // keyboard focus.
    void show(QWidget* tab) {
        for (int i = 0; i < m_pages->count(); ++i) {
            if (m_pages->widget(i)->isAncestorOf(tab)) m_pages->setCurrentIndex(i);
        }
        ASSERT_TRUE(tab->isVisible());
    }
    // A click on data row `row` (the grid's row row + 1).
    void clickRow(TStrColGrid* grid, int row) {
        // Scrolling to the top first gives the same view whatever was selected before; only rows
        // that fit into that view can be clicked.
        grid->setTopRow(1);
        const QRect cell = grid->cellRect(1, row + 1);
        ASSERT_FALSE(cell.isEmpty()) << "row " << row << " not visible";
        // Cell rectangles are relative to the viewport, so the click goes there and not to the
        // grid widget.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Members are destroyed in reverse order, so the window, declared later, never outlives the
    // data folder or the prompt.
    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    QString m_data;
    QString m_stylePath;
    std::unique_ptr<Tfprintview> m_window;
    QTabWidget* m_pages = nullptr;
};

}  // namespace

TEST_F(StyleEditorTabs, AFieldIsSelectedNudgedAndRedrawn) {
    show(w().fieldTab());
    w().fieldTab()->selectField(0, 0);  // 税込合計: cover value 1 at (101, 60.5)
    auto* gx = child<TNumberEdit>("gx");
    EXPECT_EQ(gx->text(), U("101"));
    EXPECT_EQ(child<QLabel>("gs")->text(), U("16"));
    EXPECT_EQ(child<QLabel>("StatusBar3Panel0")->text(), U("1"));
    const int renders = w().renderCount();
    // The modifier sets the step: Ctrl moves by 10, so 101 becomes 111. A plain click moves by 1
    // and Shift by 0.1, as later tests show.
    QTest::mouseClick(child<QPushButton>("PictButton1"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(gx->text(), U("111"));
    // fieldOf counts from 1: in data1;1;111;70.5 field 3 is 111 and field 4 is 70.5.
    EXPECT_EQ(viewer::fieldOf(w().style().coverFields[1], 3), U("111"));
    // The row list and the style text hold the same line, so an edit must reach both.
    EXPECT_TRUE(w().style().styleText.contains(w().style().coverFields[1]));
    EXPECT_GT(w().renderCount(), renders);
    EXPECT_TRUE(w().style().hasUnsavedEdits());

    // Enter in a box stores what was typed.
    auto* gy = child<TNumberEdit>("gy");
    gy->setFocus();
    gy->selectAll();
    QTest::keyClicks(gy, U("70.5"));
    QTest::keyClick(gy, Qt::Key_Return);
    EXPECT_EQ(viewer::fieldOf(w().style().coverFields[1], 4), U("70.5"));

    // The font dialog starts from the boxes and its answer is stored.
    m_prompt.answerFont(platform::FontChoice{U("IPAGothic"), 11, true, true, 255});
    QTest::mouseClick(child<QPushButton>("Button38"), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastFontPreset().family, U("IPAMincho"));
    EXPECT_EQ(m_prompt.lastFontPreset().pointSize, 16);
    EXPECT_TRUE(m_prompt.lastFontPreset().bold);
    // The chosen font IPAGothic is stored under the name ＭＳ ゴシック, bold and italic together become
    // 太字斜体, and the other fields keep their values.
    EXPECT_EQ(w().style().coverFields[1], U("data1;1;111;70.5;ＭＳ ゴシック;11;太字斜体;0;-3.7;255;;"));
}

TEST_F(StyleEditorTabs, TheSpecificationColumnAsksForTheSheetOptionFirst) {
    show(w().fieldTab());
    w().style().h1 = false;
    // With h1 off the request is answered by a message, and the selection must not move to a
    // column.
    w().fieldTab()->selectField(6, 1);
    EXPECT_TRUE(m_prompt.sawText(U("仕様の位置を設定する場合は、全体オプションの設定で名称と仕様を分けるタイプに変更してください。。")));
    EXPECT_NE(w().editor().selection().kind, viewer::FieldKind::Column);
}

TEST_F(StyleEditorTabs, TheTaxCommentIsAskedForAndPlacedInItsCoverSlot) {
    // An empty slot makes the click create a new element with default position and font instead of
    // changing an existing one.
    w().style().coverFields[16].clear();
    m_prompt.answerInput(U("消費税は別途申し受けます"));
    QTest::mouseClick(child<QPushButton>("Hdata16"), Qt::LeftButton);
    EXPECT_TRUE(m_prompt.sawText(U("消費税のコメント設定")));
    EXPECT_EQ(child<QPushButton>("Hdata16")->text(), U("消費税は別途申し受けます"));
    EXPECT_EQ(w().style().coverFields[16], U("data1;16;10;50;ＭＳ 明朝;12;;0;0;;消費税は別途申し受けます;"));
    EXPECT_TRUE(w().style().styleText.contains(w().style().coverFields[16]));
}

TEST_F(StyleEditorTabs, ALineRowIsCreatedMovedAndDrawnRedWhenSelected) {
    show(w().lineTab());
    auto* grid = child<TStrColGrid>("StrColGrid2");
    // A reference, not a copy: the sizes and rows read after each click are the current ones.
    const QStringList& figs = w().style().figureRows;
    const qsizetype rows = figs.size();
    QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);  // 追加
    ASSERT_EQ(figs.size(), rows + 1);
    const int added = int(figs.size()) - 1;
    EXPECT_EQ(figs.at(added), U("line;10;30;110;30;1;実線;16711680;0;"));
    // Data row n stands in grid row n + 1, below the heading row.
    EXPECT_EQ(grid->cells(1, added + 1), U("line"));
    EXPECT_EQ(grid->cells(2, added + 1), U("(10;30)-(110;30)"));
    EXPECT_TRUE(w().style().styleText.contains(figs.at(added)));

    // Shift with "↓" moves both points 0.1 mm down.
    QTest::mouseClick(child<QPushButton>("PictButton8"), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(figs.at(added), U("line;10;30.1;110;30.1;1;実線;16711680;0;"));

    // With N14 checked the selected shape is drawn in red.
    child<QAction>("N14")->setChecked(true);
    clickRow(grid, 0);
    // The renderer is given the text of the selected row, not its index, so the comparison is with
    // the row itself.
    EXPECT_TRUE(w().renderer().settings().selectedLines.contains(figs.at(0)));
    EXPECT_TRUE(w().renderer().settings().highlightSelected);
}

TEST_F(StyleEditorTabs, DeletingLinesAcrossThePageIsRefused) {
    show(w().lineTab());
    auto* grid = child<TStrColGrid>("StrColGrid2");
    // This row separates the first page's elements from those of the following pages.
    const int sub = int(w().style().figureRows.indexOf(viewer::PrintStyle::subRow()));
    ASSERT_GT(sub, 0);
    const QStringList before = w().style().figureRows;
    // Grid rows sub to sub + 2 are data rows sub - 1 to sub + 1, so the selection spans the
    // separator and reaches past it on both sides.
    grid->setSelection(TGridRect{0, sub, 2, sub + 2});
    QTest::mouseClick(child<QPushButton>("Button5"), Qt::LeftButton);
    EXPECT_TRUE(m_prompt.sawText(U("ページをまたいでの複数削除はできません。")));
    EXPECT_EQ(w().style().figureRows, before);
}

TEST_F(StyleEditorTabs, TypingATextStoresItAtOnce) {
    show(w().textTab());
    auto* grid = child<TStrColGrid>("StrColGrid1");
    clickRow(grid, 0);
    auto* chrdata = child<QLineEdit>("chrdata");
    EXPECT_EQ(chrdata->text(), U("御見積書"));
    chrdata->setFocus();
    QTest::keyClicks(chrdata, U(",A"));
    // No Enter is sent, so the text is stored while typing. The ASCII comma is stored as the
    // full-width ，, in field 10 of the row.
    EXPECT_EQ(viewer::fieldOf(w().style().textRows.at(0), 10), U("御見積書，A"));
    EXPECT_EQ(grid->cells(1, 1), U("御見積書，A"));
    EXPECT_TRUE(w().style().styleText.contains(w().style().textRows.at(0)));

    // Copy and paste: the copy goes above the selection and is drawn with the next edit only.
    w().textTab()->selectIndex(0);
    w().textTab()->copyRows();
    const int renders = w().renderCount();
    w().textTab()->pasteRows();
    EXPECT_EQ(w().style().textRows.at(0), w().style().textRows.at(1));
    EXPECT_EQ(w().renderCount(), renders);

    // Deleting keeps the page separator.
    const int sub = int(w().style().textRows.indexOf(viewer::PrintStyle::subRow()));
    // Selects from the first data row to one past the separator. Unlike the line tab, this tab
    // deletes the rows and leaves the separator, which then comes first.
    grid->setSelection(TGridRect{0, 1, 1, sub + 2});
    QTest::mouseClick(child<QPushButton>("Button9"), Qt::LeftButton);
    EXPECT_EQ(w().style().textRows.first(), viewer::PrintStyle::subRow());
}

TEST_F(StyleEditorTabs, APictureIsChosenShownAndCleared) {
    const QString picture = m_appData.path() + U("/seal.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    show(w().imageTab(1));
    m_prompt.answerFile(picture);
    QTest::mouseClick(child<QPushButton>("Im2"), Qt::LeftButton);
    // The array counts from 0 and the widgets from 1: images[1] belongs to Im2, Ix2 and the image2
    // line.
    EXPECT_EQ(w().style().images[1].fileName, picture);
    EXPECT_EQ(w().style().images[1].x, mm("10"));
    EXPECT_EQ(child<TNumberEdit>("Ix2")->text(), U("10"));
    ASSERT_TRUE(w().imageTab(1)->pictureBox(1)->pixmap().isNull() == false);
    EXPECT_TRUE(w().style().styleText.contains(U("image2;10;0;%1;0;0;0;").arg(picture)));

    // "→" with Shift: 10.1, never truncated.
    QTest::mouseClick(child<QPushButton>("Button29"), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(w().style().images[1].x, mm("10.1"));

    // Cancelling the dialog empties the picture box but keeps the element.
    QTest::mouseClick(child<QPushButton>("Im2"), Qt::LeftButton);
    EXPECT_TRUE(w().imageTab(1)->pictureBox(1)->pixmap().isNull());
    EXPECT_EQ(w().style().images[1].fileName, picture);

    QTest::mouseClick(child<QPushButton>("Button30"), Qt::LeftButton);
    EXPECT_TRUE(w().style().images[1].fileName.isEmpty());
    // Clearing takes the whole image2 line out of the style text, not just its file name.
    EXPECT_TRUE(w().style().styleText.filter(U("image2")).isEmpty());
}

TEST_F(StyleEditorTabs, SheetOptionsChangeThePreviewAndRowsStayAtLeastOne) {
    auto* h1 = child<QCheckBox>("H1");
    const bool was = w().style().h1;
    const int renders = w().renderCount();
    QTest::mouseClick(h1, Qt::LeftButton);
    EXPECT_EQ(w().style().h1, !was);
    EXPECT_GT(w().renderCount(), renders);

    auto* op6 = child<TNumberEdit>("Op6");
    op6->setFocus();
    op6->selectAll();
    QTest::keyClicks(op6, U("0"));
    op6->clearFocus();
    w().style().compose();
    // Op6 is backed by op[5]. The typed 0 has become 1 both there and in field 4 of the following
    // pages' header line.
    EXPECT_EQ(w().style().op[5], mm("1"));
    EXPECT_EQ(viewer::fieldOf(w().style().followingHeaderLine(), 4), U("1"));

    // H4 changes the preview only: it is never part of the file.
    QTest::mouseClick(child<QCheckBox>("H4"), Qt::LeftButton);
    EXPECT_TRUE(w().style().h4);
    // Taken while H4 is on and compared after it is switched off again; equal text shows that the
    // header line does not depend on it.
    const QString before = w().style().firstHeaderLine();
    QTest::mouseClick(child<QCheckBox>("H4"), Qt::LeftButton);
    EXPECT_EQ(w().style().firstHeaderLine(), before);

    QTest::mouseClick(child<QPushButton>("PictButton24"), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(w().style().ofx, mm("10"));
}

TEST_F(StyleEditorTabs, ANewStyleNeverThrowsAwayEditsUnasked) {
    ASSERT_TRUE(QFile::copy(binStyle("newstyle.nsl"), m_data + U("/style/newstyle.nsl")));
    w().style().op[0] = mm("99");
    // op was set without going through a widget, so compose is called to carry the value into the
    // style.
    w().style().compose();
    m_prompt.answerMessage(platform::PromptAnswer::Cancel);
    w().ActionNewStyle();
    EXPECT_TRUE(m_prompt.sawText(U("編集中のスタイルデ－タを保存しますか")));
    EXPECT_EQ(w().stylePath(), m_stylePath);
    // Yes, then a cancelled file dialog: the command ends and the edits stay.
    m_prompt.answerMessage(platform::PromptAnswer::Yes);
    m_prompt.answerFile(std::nullopt);
    w().ActionNewStyle();
    EXPECT_EQ(w().stylePath(), m_stylePath);
    EXPECT_EQ(w().style().op[0], mm("99"));

    // Answering No gives up the edit of op[0] and lets the command go on to the template.
    m_prompt.answerMessage(platform::PromptAnswer::No);
    w().ActionNewStyle();
    EXPECT_EQ(w().stylePath(), m_data + U("/style/newstyle.nsl"));
    EXPECT_EQ(w().currentPrintData(), U("newstyle.est2"));
    EXPECT_TRUE(QFileInfo(m_data + U("/printdata/newstyle.est2")).isFile());
    // The new style counts as unsaved from the start, and its sample print data is current without
    // being in the print data list.
    EXPECT_TRUE(w().style().hasUnsavedEdits());
    EXPECT_FALSE(w().printDataList().contains(U("newstyle.est2")));

    // Saving the template asks for a name.
    const QString target = m_data + U("/style/fresh.sle");
    m_prompt.answerFile(target);
    // Although a path is passed in, saving the template takes the name from the file dialog, and
    // the thumbnail is written beside that target.
    EXPECT_TRUE(w().SaveStyleAs(w().stylePath()));
    EXPECT_EQ(w().stylePath(), target);
    EXPECT_TRUE(QFileInfo(m_data + U("/style/fresh.jpg1")).isFile());
}

TEST_F(StyleEditorTabs, AnEditSavedAndReadAgainChangesOnlyItsOwnLine) {
    // Composing before the snapshot puts any rewriting done by compose itself into both sides, so
    // only the edit can differ.
    w().style().compose();
    const QByteArray before = w().style().fileBytes();
    show(w().fieldTab());
    w().fieldTab()->selectField(0, 0);
    QTest::mouseClick(child<QPushButton>("PictButton4"), Qt::LeftButton);  // "↓": 1 mm down
    const QString edited = w().style().coverFields[1];
    ASSERT_TRUE(w().SaveStyleAs(m_stylePath));
    QFile saved(m_stylePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> oldLines = before.split('\n');
    const QList<QByteArray> newLines = saved.readAll().split('\n');
    // The lines are compared by index, which needs equal counts.
    ASSERT_EQ(oldLines.size(), newLines.size());
    int changed = 0;
    for (qsizetype i = 0; i < oldLines.size(); ++i) {
        if (oldLines[i] == newLines[i]) continue;
        ++changed;
        // The file is stored in CP932 and splitting at the line feed leaves a carriage return, so
        // the line is decoded and trimmed before the comparison.
        EXPECT_EQ(platform::decodeCp932(newLines[i]).trimmed(), edited);
    }
    EXPECT_EQ(changed, 1);

    viewer::PrintStyle back;
    back.loadFile(m_stylePath);
    // Loading the file alone is followed by this step before coverFields is read from the fresh
    // object.
    back.loadIntoEditor();
    EXPECT_EQ(back.coverFields[1], edited);
    // One plain step down from 60.5 gives 61.5.
    EXPECT_EQ(viewer::fieldOf(edited, 4), U("61.5"));
}
