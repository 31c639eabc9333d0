// The cover sheet on the main window, over the offscreen platform: the copies into the head, the histories,
// the template commands, the number button and the pickers.
#include "estimate/window/CoverSheet.h"

#include "common/EraDate.h"
#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/RecordCodec.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/TFTITLEDATA.h"
#include "estimate/dialogs/TfDATASELECT_Dlg.h"
#include "estimate/window/CoverWiring.h"
#include "estimate/window/TFESTIMATE.h"
#include "platform/LineFile.h"
#include "support/OpenEstimateWindow.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>

namespace {

using platform::PromptAnswer;

// Fixture on the main window opened for a new, empty estimate. The tests change boxes on the cover
// and compare three places a value can be: the box itself, the head in memory
// (window->dataSet().Head) and the head's work file. Which of the three has followed tells which
// copy step has run.
class CoverSheetTest : public testsupport::OpenEstimateWindowTest {
protected:
    QStringList arguments() const override { return {}; }   // a new, empty estimate
    // The base SetUp has to run first because it provides the window. The cover belongs to that
    // window and is merely borrowed here. A fatal failure in SetUp makes the framework skip the
    // test body, so the tests use the pointer unchecked.
    void SetUp() override {
        OpenEstimateWindowTest::SetUp();
        cover = window->coverSheet();
        ASSERT_NE(cover, nullptr);
    }
    // Looks through all descendants by object name and type, and gives null when either does not
    // match. The address page's widgets are looked up only after addressPage() was called or the
    // page was shown.
    template <class T> T* child(const char* name) const { return cover->findChild<T*>(QLatin1String(name)); }
    QComboBox* box(const char* name) const { return child<QComboBox>(name); }
    // Reads the work file again at each call, so it shows the last write and not the head in
    // memory. The file must hold at least one whole record, since first() needs that many bytes.
    THeadRecord headOnDisk() const {
        THeadRecord h;
        RecordCodec::decode(platform::readAllBytes(HeadWorkPath()).first(THeadRecord::RecordSize), h);
        return h;
    }
    QString list(const char* name) const { return CoverHistoryPath(DataFolderPath(), U(name)); }
    CoverSheet* cover = nullptr;
};

TEST_F(CoverSheetTest, ANewCoverShowsTodayAsAnEraDate) {
    const EraDate today = EraDateOf(QDate::currentDate());
    EXPECT_EQ(box("gengou")->currentText(), today.era);
    EXPECT_EQ(child<TNumberEdit>("yedit")->intValue(), today.year);
    EXPECT_EQ(child<TNumberEdit>("MEDIT")->intValue(), QDate::currentDate().month());
    // The head stores the Western year less 1988, not the era year in the box: 2026 is stored as
    // 38.
    EXPECT_EQ(window->dataSet().Head.DY, QDate::currentDate().year() - 1988);   // stored as before
    EXPECT_EQ(window->dataSet().Head.GENGOU, today.era);
    EXPECT_EQ(box("RadioGroup1")->count(), 7);
    EXPECT_EQ(box("RadioGroup1")->currentIndex(), 0);   // none chosen counted as the first, and shown
    EXPECT_EQ(cover->addressPage()->findChild<QComboBox*>(U("area"))->count(), 48);
}

TEST_F(CoverSheetTest, TypingTheAddresseeWritesTheHeadAndSavingTwiceKeepsOneHistoryEntry) {
    // The text goes in key by key, as a user types it. No save follows before the two checks
    // below, so the typing alone has to bring the text into the head and on to the work file.
    QTest::keyClicks(box("atesaki_1")->lineEdit(), U("Yamada"));
    EXPECT_EQ(window->dataSet().Head.ATESAKI_1, U("Yamada"));
    EXPECT_EQ(headOnDisk().ATESAKI_1, U("Yamada"));
    window->SAVERECORD(U("WRK"));
    window->SAVERECORD(U("WRK"));
    // The second save meets a name that is already in the history. The file and the box's own list
    // must both stay at one entry.
    EXPECT_EQ(platform::readLines(list("atesaki_1")), QStringList{U("Yamada")});
    EXPECT_EQ(box("atesaki_1")->count(), 1);
}

// SAVERECORD copies the cover's general boxes but not the address, which waits for coverChange().
// The zip code is therefore still empty in the head after the save, although the box has held it
// all along.
TEST_F(CoverSheetTest, TheWorkStateCopyLeavesTheAddressAndCoverChangeTakesIt) {
    cover->addressPage()->findChild<QLineEdit*>(U("zipcode"))->setText(U("100-0001"));
    box("where")->setEditText(U("本社"));
    window->SAVERECORD(U("WRK"));
    EXPECT_EQ(window->dataSet().Head.WHERE, U("本社"));
    EXPECT_TRUE(window->dataSet().Head.ZIPCODE.isEmpty());
    cover->coverChange();
    EXPECT_EQ(window->dataSet().Head.ZIPCODE, U("100-0001"));
    EXPECT_EQ(headOnDisk().ZIPCODE, U("100-0001"));
}

// Address values given before the page is shown are held by the cover, which must treat them as
// the page's boxes would. The test compares fields() before and after the first showing, so any
// difference between the held values and the real boxes appears.
TEST_F(CoverSheetTest, TheAddressIsKeptAsItsPageWouldKeepItUntilThePageIsFirstShown) {
    auto* pages = child<QTabWidget>("PageControl3");
    ASSERT_NE(pages, nullptr);
    CoverFields f = cover->fields();
    // Twelve characters, of which the first eight are kept: "100-0001".
    f.zipcode = U("100-00012345");
    f.area = U("東京都");
    f.city = U("千代田区");
    f.location = U("1-1");
    f.building = U("Aビル");
    cover->setFields(f);
    const CoverFields before = cover->fields();
    EXPECT_EQ(before.zipcode, U("100-0001"));   // as long as the zip code's box takes
    EXPECT_EQ(before.city, U("千代田区"));
    // The page has not been shown yet, so the head and its file are filled from the held values.
    cover->coverChange();
    EXPECT_EQ(headOnDisk().ZIPCODE, U("100-0001"));
    EXPECT_EQ(headOnDisk().AREA, U("東京都"));

    pages->setCurrentIndex(1);
    // Lets the events of the page change run before the boxes are looked up and tested for
    // visibility.
    QCoreApplication::processEvents();
    auto* zipcode = child<QLineEdit>("zipcode");
    ASSERT_NE(zipcode, nullptr);
    EXPECT_TRUE(zipcode->isVisible());
    EXPECT_EQ(zipcode->text(), U("100-0001"));
    EXPECT_EQ(box("area")->currentText(), U("東京都"));
    EXPECT_EQ(box("area")->count(), 48);
    EXPECT_EQ(child<QLineEdit>("building")->text(), U("Aビル"));
    const CoverFields after = cover->fields();
    EXPECT_EQ(after.zipcode, before.zipcode);
    EXPECT_EQ(after.area, before.area);
    EXPECT_EQ(after.location, before.location);

    // Tab goes through the address in its order, then on to the status box.
    QApplication::setActiveWindow(window.get());
    // The walk starts in the zip code box, which is why that box is not in the expected list. The
    // window was made active first, because without an active window focusWidget() can be null.
    zipcode->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), zipcode);
    QWidget* expected[] = {box("area"), child<QLineEdit>("city"), child<QLineEdit>("location"),
                           child<QLineEdit>("building"), box("RadioGroup1")};
    for (QWidget* next : expected) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // The focus may be on the box itself or on a widget directly inside it, as with the edit
        // of an editable combo box. Both count as having arrived.
        EXPECT_TRUE(now == next || (now && now->parentWidget() == next)) << next->objectName().toStdString();
    }
}

TEST_F(CoverSheetTest, EveryEditableBoxOpensItsListAsAnEditableComboBoxDoes) {
    // A plain Qt box supplies the expected scroll bar policy, so the test follows the style in use
    // instead of a fixed value.
    QComboBox reference;
    reference.setEditable(true);
    const Qt::ScrollBarPolicy expected = reference.view()->verticalScrollBarPolicy();
    cover->addressPage();
    // Counted so that the loop cannot pass by finding no boxes. The address page was asked for
    // just before, so that its area box is among them.
    int editable = 0;
    for (QComboBox* box : cover->findChildren<QComboBox*>()) {
        if (!box->isEditable()) continue;
        ++editable;
        SCOPED_TRACE(box->objectName().toStdString());
        // Forty more entries than before exceed the ten rows Qt shows by default, so the list has
        // to cope with scrolling.
        for (int i = 0; i < 40; ++i) box->addItem(QString::number(i));
        box->showPopup();
        EXPECT_EQ(box->view()->verticalScrollBarPolicy(), expected);
        EXPECT_TRUE(box->view()->isVisible());
        box->hidePopup();
        EXPECT_NE(box->lineEdit()->completer(), nullptr);
    }
    EXPECT_EQ(editable, kCoverHistoryCount + 2);   // the histories, keisyo and area
}

// The boxes make their list and their completer at their first use: until then they size as QComboBox sizes
// them under their policy, and they complete a typed text as an editable QComboBox does, typed into the box or
// into its edit.
TEST_F(CoverSheetTest, EveryEditableBoxSizesAndCompletesAsAnEditableComboBoxDoes) {
    cover->addressPage();
    const QStringList histories = [] {
        QStringList names;
        for (int i = 0; i < kCoverHistoryCount; ++i) names << QString::fromLatin1(CoverHistoryNames()[size_t(i)]);
        return names;
    }();
    // Two pairs with a common beginning. "東" alone fits both Japanese names and takes the first,
    // while "東北" fits the second only.
    const QStringList items = {U("東京建設"), U("東北電機"), QStringLiteral("Abc Works"), QStringLiteral("abd")};
    // The keys go either to the combo box, which passes them to its edit, or straight to the edit.
    // Both ways have to complete.
    struct Typing {
        bool intoEdit;
        QString keys;
    };
    const Typing typings[] = {{false, U("東")}, {true, U("東北")}, {false, QStringLiteral("AB")},
                              {true, QStringLiteral("abc")}, {false, QStringLiteral("x")}};
    // Matched to typings by index, so the two arrays must keep the same length and order. Typed
    // letters keep their case and the rest comes from the item: "AB" with "Abc Works" gives "ABc
    // Works". "x" fits no item and stays alone.
    const QString completed[] = {U("東京建設"), U("東北電機"), QStringLiteral("ABc Works"), QStringLiteral("abc Works"),
                                 QStringLiteral("x")};
    // Typed as an input method commits each character: as key presses that carry the text.
    auto type = [](QWidget* target, const QString& text) {
        for (const QChar c : text) {
            // The edit inserts the text carried by the event, so the key code can stay unknown.
            // sendEvent() delivers at once and takes no ownership, which is why the events can
            // live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        }
    };
    QApplication::setActiveWindow(window.get());
    int checked = 0;
    // The list of boxes is built once, before the loop adds its reference boxes to the same
    // parents. They are therefore not visited themselves, and each is deleted at the end of its
    // own pass.
    for (QComboBox* box : cover->findChildren<QComboBox*>()) {
        if (!box->isEditable()) continue;
        SCOPED_TRACE(box->objectName().toStdString());
        ++checked;
        const bool history = histories.contains(box->objectName());
        // Shown beside the box, on the box's page.
        auto* pages = child<QTabWidget>("PageControl3");
        // A box on a hidden page cannot take the focus, so its page is brought forward. Boxes
        // whose parent is not a page of this tab widget give -1 and need no change.
        if (pages->indexOf(box->parentWidget()) >= 0) pages->setCurrentWidget(box->parentWidget());
        auto reference = std::make_unique<QComboBox>(box->parentWidget());
        reference->setEditable(true);
        reference->setInsertPolicy(box->insertPolicy());
        reference->show();
        // Both hints are taken before the items are replaced, so the comparison below shows
        // whether the contents affect the size.
        const QSize hint = box->sizeHint();
        const QSize minimumHint = box->minimumSizeHint();
        box->clear();
        box->addItems(items);
        reference->addItems(items);
        if (history) {
            // The hints QComboBox gives such a box under its policy, whatever it holds.
            EXPECT_EQ(box->sizeHint(), hint);
            EXPECT_EQ(box->minimumSizeHint(), minimumHint);
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // The qualified call passes by the box's own sizeHint() and asks QComboBox directly.
            // With the policy set just above, its answer depends on the minimum contents length
            // and not on the items, so it can be compared with the earlier hint.
            EXPECT_EQ(box->QComboBox::sizeHint(), hint);
            EXPECT_EQ(box->QComboBox::minimumSizeHint(), minimumHint);
        }
        for (size_t i = 0; i < std::size(typings); ++i) {
            const Typing& t = typings[i];
            // Both boxes start from empty text, otherwise the completion of the previous round
            // would still be there and the keys would add to it.
            box->setEditText(QString());
            reference->setEditText(QString());
            // Text is completed in the box that has the focus, and read before the focus leaves it.
            auto typeInto = [&](QComboBox* target) {
                target->setFocus();
                // The cast is needed because a QLineEdit pointer and a QComboBox pointer have no
                // common type for the conditional expression.
                type(t.intoEdit ? static_cast<QWidget*>(target->lineEdit()) : target, t.keys);
                return std::make_pair(target->lineEdit()->text(), target->lineEdit()->selectedText());
            };
            // The box's result is stored before the reference takes the focus away. It is then
            // compared with Qt's behaviour and also with a written-out text, so the two boxes
            // cannot agree on a wrong answer unnoticed.
            const auto typed = typeInto(box);
            EXPECT_EQ(typed, typeInto(reference.get())) << t.keys.toStdString();
            EXPECT_EQ(typed.first, completed[i]) << t.keys.toStdString();
        }
        ASSERT_NE(box->lineEdit()->completer(), nullptr);
        EXPECT_EQ(box->lineEdit()->completer()->completionMode(), QCompleter::InlineCompletion);
        EXPECT_EQ(box->lineEdit()->completer()->caseSensitivity(), Qt::CaseInsensitive);
        // The completer must work on the box's own model. With a separate copy, items added later
        // would not be offered.
        EXPECT_EQ(box->lineEdit()->completer()->model(), box->model());
    }
    EXPECT_EQ(checked, kCoverHistoryCount + 2);   // the histories, keisyo and area
}

// coverChange() checks the date before it copies anything, so a bad year or day leaves the whole
// head as it was. SAVERECORD is more lenient: it writes the other fields and keeps the head's
// earlier date.
TEST_F(CoverSheetTest, ADateBoxThatHoldsNoDateOfTheShownEraIsRefusedAndTheHeadKeepsItsFields) {
    auto* year = child<TNumberEdit>("yedit");
    auto* day = child<TNumberEdit>("DEDIT");
    day->setAsInteger(12);
    // A date that is accepted comes first, so that "before" is a complete head to compare with.
    ASSERT_TRUE(cover->coverChange());
    const THeadRecord before = window->dataSet().Head;
    const EraDate today = EraDateOf(QDate::currentDate());
    const QString notANumber = U("'' は有効な整数値ではありません");
    // The message names the era of the day on which the test runs, so it is built from today's
    // date and not written out.
    const QString eraYear = U("年は元号（%1）の年で入力してください。").arg(today.era);
    struct Case {
        TNumberEdit* box;
        const char* text;
        QString message;
    };
    const Case kCases[] = {
        {day, "", notANumber},    // emptied, the focus still in the box
        {year, "", notANumber},
        {year, "0", eraYear},     // what an emptied box shows once left
        {year, "2026", eraYear},  // the Western year
        {year, "100", eraYear},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " '" + c.text + "'");
        // The good text is put back at the end of the round, so just one box is wrong in each
        // case.
        const QString kept = c.box->text();
        c.box->setText(U(c.text));
        // A valid change made next to the bad date. It must not reach the head either, which shows
        // that a refusal copies nothing at all.
        box("where")->setEditText(U("本社"));
        prompt.clear();
        EXPECT_FALSE(cover->coverChange());
        EXPECT_EQ(prompt.texts(), QStringList{c.message});
        EXPECT_TRUE(window->dataSet().Head == before);
        EXPECT_EQ(headOnDisk().WHERE, before.WHERE);   // not written
        c.box->setText(kept);
    }

    // The work state copies before and after every command: it still writes, keeping the head's date, and tells
    // about one date once.
    year->setText(U("2026"));
    prompt.clear();
    EXPECT_TRUE(window->SAVERECORD(U("UND")));
    EXPECT_TRUE(window->SAVERECORD(U("WRK")));
    // Two saves with the same bad date give one message. The prompt is not cleared from here on:
    // the new bad text "0" brings the count to two, and coverChange() to three although that date
    // was already reported.
    EXPECT_EQ(prompt.texts(), QStringList{eraYear});
    EXPECT_EQ(headOnDisk().DY, before.DY);
    year->setText(U("0"));
    window->SAVERECORD(U("WRK"));
    EXPECT_EQ(prompt.texts().size(), 2);
    EXPECT_FALSE(cover->coverChange());   // a command that needs the date tells again
    EXPECT_EQ(prompt.texts().size(), 3);

    // A year of the era is converted back; the year box keeps the era year.
    year->setAsInteger(7);
    child<TNumberEdit>("MEDIT")->setAsInteger(4);
    day->setAsInteger(1);
    EXPECT_TRUE(cover->coverChange());
    // The era year is turned into the Western year and then stored less 1988. Year 7 of Reiwa is
    // 2025 and is stored as 37. The result is dereferenced unchecked, so the era must be known.
    EXPECT_EQ(window->dataSet().Head.DY, *GregorianYearOf(today.era, 7) - 1988);
    EXPECT_EQ(headOnDisk().WHERE, U("本社"));
    EXPECT_EQ(year->intValue(), 7);
}

TEST_F(CoverSheetTest, EachTemplateCommandDoesWhatItsCaptionSays) {
    auto* save = window->findChild<QAction*>(U("ActionCoverTempSave"));
    // The lookup is case-sensitive, so the name has to be spelled as the window spells it, with
    // the capital E.
    auto* read = window->findChild<QAction*>(U("ActionCoverTempREad"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(save->text(), U("表紙テンプレートとして保存"));
    box("TRADEEDIT")->setEditText(U("現金"));
    box("atesaki_1")->setEditText(U("A社"));
    save->trigger();   // saves, never reads
    // A command that loaded the template instead of saving it would have replaced the text just
    // typed.
    EXPECT_EQ(box("TRADEEDIT")->currentText(), U("現金"));
    EXPECT_TRUE(prompt.sawText(U("設定状態を登録しました。")));
    const QStringList lines = platform::readLines(CoverTemplatePath(DataFolderPath(), 0));
    EXPECT_TRUE(lines.contains(U("[TRADE]=現金")));
    EXPECT_TRUE(lines.contains(U("[TANKALEVEL]=0")));

    // The box is changed first, otherwise the text would match whether or not the template was
    // read. Saving shows a message, so the empty prompt below means that no save took place.
    box("TRADEEDIT")->setEditText(U("手形"));
    prompt.clear();
    read->trigger();   // reads, never saves
    EXPECT_EQ(box("TRADEEDIT")->currentText(), U("現金"));
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_TRUE(window->dataSet().Head.TRADE.isEmpty());   // nothing copied into the head here
}

// The scripted answers are used up in order, one for each click. "a/b" cannot be part of a file
// name, so the first click leaves the head's number empty. The second click takes its answer into
// both the head and the label.
TEST_F(CoverSheetTest, TheNumberButtonTakesATypedNumberUnlessItCannotNameAFile) {
    prompt.answerInput(U("a/b"));
    prompt.answerInput(U("R06-0012"));
    child<QAbstractButton>("Button10")->click();
    EXPECT_TRUE(window->dataSet().Head.NUMBER.isEmpty());
    child<QAbstractButton>("Button10")->click();
    EXPECT_EQ(window->dataSet().Head.NUMBER, U("R06-0012"));
    EXPECT_EQ(child<QLabel>("number")->text(), U("R06-0012"));
}

TEST_F(CoverSheetTest, APickerFillsItsBoxAndACancelLeavesIt) {
    CreateCoverDialogs(*window);
    auto* picker = window->findChild<TFTITLEDATA*>(U("FTITLEDATA"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(SqlExec(window->databasePaths().estimate,
                        U("INSERT INTO masteritems (FLAG, data1, TAG) VALUES (4, '月末締め翌月末払い', '')")));
    box("TRADEEDIT")->setEditText(U("前の条件"));
    // The click on GradBtn10 does not return until the picker is closed, so the answer has to be
    // queued beforehand. The zero timer fires inside the picker's own event loop. Button2 cancels,
    // and the earlier text must remain.
    QTimer::singleShot(0, picker, [picker] { picker->findChild<QAbstractButton*>(U("Button2"))->click(); });
    child<QAbstractButton>("GradBtn10")->click();
    EXPECT_EQ(box("TRADEEDIT")->currentText(), U("前の条件"));
    QTimer::singleShot(0, picker, [picker] {
        EXPECT_EQ(picker->findChild<QLabel*>(U("DATAPL"))->text(), U("取引条件"));
        picker->findChild<QTableWidget*>(U("StrColGrid1"))->setCurrentCell(0, 1);
        picker->findChild<QAbstractButton*>(U("Button3"))->click();
    });
    child<QAbstractButton>("GradBtn10")->click();
    EXPECT_EQ(box("TRADEEDIT")->currentText(), U("月末締め翌月末払い"));
    EXPECT_TRUE(window->dataSet().Head.TRADE.isEmpty());   // the next copy takes it
}

// The picked row holds the prefix CC and the last number 41. The pick makes the next number, 42,
// into "CC0042" and writes 42 back to the row, so that the following estimate for this customer
// moves on.
TEST_F(CoverSheetTest, AnAddresseePickedWithNumbersPerCustomerGetsThatCustomersNextNumber) {
    CreateCoverDialogs(*window);
    auto* picker = window->findChild<TFTITLEDATA*>(U("FTITLEDATA"));
    ASSERT_TRUE(SqlExec(window->databasePaths().address,
                        U("INSERT INTO address (KIND, NAMAE1, keisho, club, class, sex, zipcode) "
                          "VALUES (2, '株式会社C', '様', 'CC', 6, 41, '530-0001')")));
    window->ApplyRegisteredSettings(Money(), true, true, false);
    QTimer::singleShot(0, picker, [picker] { picker->close(); });   // closing the window cancels
    child<QAbstractButton>("title13")->click();
    EXPECT_TRUE(box("atesaki_1")->currentText().isEmpty());
    QTimer::singleShot(0, picker, [picker] {
        // Raises the grid's signal directly in place of a real double click, which would need the
        // pixel position of the cell.
        emit picker->findChild<QTableWidget*>(U("StrColGrid1"))->cellDoubleClicked(0, 1);
    });
    child<QAbstractButton>("title13")->click();
    const THeadRecord& h = window->dataSet().Head;
    EXPECT_EQ(h.ATESAKI_1, U("株式会社C"));
    EXPECT_EQ(h.KEISYO, U("様"));
    EXPECT_EQ(h.ZIPCODE, U("530-0001"));
    EXPECT_EQ(h.NUMBER, U("CC0042"));
    EXPECT_FALSE(h.NUMBER_ID.isEmpty());
    EXPECT_EQ(headOnDisk().NUMBER, U("CC0042"));
    EXPECT_EQ(SqlSelectFirstRow(window->databasePaths().address, U("SELECT sex FROM address"), {}, 0), U("42"));
}

// The note library on the breakdown list of an opened estimate: every pick tests its own target row.
class NoteSelectionWindowTest : public testsupport::OpenEstimateWindowTest {};

TEST_F(NoteSelectionWindowTest, EachNotePickOnTheBreakdownListTestsItsRowAgain) {
    CreateCoverDialogs(*window);
    auto* dialog = window->findChild<TfDATASELECT_Dlg*>(U("fDATASELECT_Dlg"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(SqlExec(window->databasePaths().estimate,
                        U("INSERT INTO tanka (GROUPID, ITEMNAME) VALUES (40, '既設品流用につき別途')")));
    window->findChild<QTabBar*>(U("TabControl1"))->setCurrentIndex(0);
    ASSERT_TRUE(window->isBreakdownView());
    EstimateDataSet& ds = window->dataSet();
    const int n = ds.ItemMax;
    ASSERT_GE(n, 2);
    // The refusal tested below depends on amounts in row 2, so the opened estimate must really
    // have them there. Rows of the breakdown are counted from 1.
    ASSERT_FALSE(ds.Breakdown[2].NetTotal.isZero() && ds.Breakdown[2].PresentTotal.isZero());
    const qint32 kindOfRow2 = ds.Breakdown[2].Kind;
    window->grid()->selectGridRows(n + 1, n + 1);
    // The lambda captures locals by reference. That holds because openNotes() returns only after
    // the timer has run and the dialog has been closed.
    QTimer::singleShot(0, dialog, [&] {
        auto click = [&](const char* name) { dialog->findChild<QAbstractButton*>(QLatin1String(name))->click(); };
        click("GradBtn4");                         // beyond the list: a note line
        window->grid()->selectGridRows(2, 2);      // the dialog stays open; the user moves to a priced row
        click("GradBtn4");                         // refused there
        click("GradBtn8");
    });
    dialog->openNotes(true);
    // Two picks but one new row: the first one went beyond the list, and the second one met the
    // priced row and was refused. A target row remembered from the opening of the dialog would
    // have given another result.
    ASSERT_EQ(ds.ItemMax, n + 1);
    EXPECT_EQ(ds.Breakdown[size_t(n + 1)].Kind, 96);
    EXPECT_EQ(ds.Breakdown[size_t(n + 1)].Name, U("既設品流用につき別途"));
    EXPECT_EQ(ds.Breakdown[size_t(n + 1)].Note, U("別途工事"));
    EXPECT_EQ(ds.Breakdown[2].Kind, kindOfRow2);
    EXPECT_TRUE(prompt.sawText(U("すでに積算データが存在しますのでコメントにはできません")));
}

}  // namespace
