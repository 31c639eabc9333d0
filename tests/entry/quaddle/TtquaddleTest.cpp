// The dialog end to end inside this process: the form on the offscreen platform, driven through its
// buttons, sends over the real command transport to a receiver listening where the main window would.

#include "entry/quaddle/Ttquaddle.h"

#include "QuaddleTestSupport.h"
#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "platform/CommandTransport.h"
#include "platform/LineFile.h"
#include "support/CommandReceiverThread.h"
#include "support/HeldSqliteLock.h"
#include "support/TestPrinters.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QMutex>
#include <QStatusBar>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The helpers look widgets up by object name, so a widget renamed in the form fails here at run
// time, not at compile time. The inherited m_db is the path of the seeded database, and m_prompt
// records the messages shown and supplies the scripted answers.
class TtquaddleTest : public quaddletest::SeededAppData {
protected:
    // The argument is the semicolon-separated start text. In "0;1;2;空調;1;;" the first field picks
    // the estimate page (1 would be take-off), the third becomes the Tag of the keito label, the
    // fourth its text, and the fifth is the category.
    std::unique_ptr<Ttquaddle> openForm(const char* argument) {
        auto form = std::make_unique<Ttquaddle>(entry::DialogArguments::parse(U(argument)));
        form->show();
        return form;
    }
    template <typename T>
    static T* find(Ttquaddle& form, const char* name) {
        // A missing widget is reported by name and null is returned. EXPECT is used because the
        // ASSERT macros need a function that returns void.
        T* w = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The click is delivered before mouseClick returns, so the button's handler has run by the
    // time the caller checks a result.
    static void click(Ttquaddle& form, const char* name) {
        auto* b = find<TGradBtn>(form, name);
        if (b) QTest::mouseClick(b, Qt::LeftButton);
    }
    // Picks the first group, presses W 500 and H 300 on the size keypad and 10 on the quantity keypad.
    static void enterDuct(Ttquaddle& form) {
        // The group has to be selected first; without one the size keypad refuses the press with a
        // message.
        find<QListWidget>(form, "ListBox1")->setCurrentRow(0);
        click(form, "Size_bt_9");  // 500
        click(form, "Size_bt_5");  // 300
        // The digits are appended to a figure shown in MANYIN. They reach the quantity fields when
        // a transfer button such as Button1 is pressed.
        click(form, "KeyBtn1");
        click(form, "KeyBtn0");
    }
};

TEST_F(TtquaddleTest, KeypadAndSendPutThePricedLineIntoTheMainWindow) {
    // The receiver has to be listening before the send, otherwise the form takes the path for a
    // missing main window.
    testsupport::CommandReceiverThread receiver;
    ASSERT_TRUE(receiver.isListening());
    auto form = openForm("0;1;2;空調;1;;");
    enterDuct(*form);
    EXPECT_EQ(find<QLabel>(*form, "MANYIN")->text(), U("10"));
    click(*form, "Button1");  // 原数量=提出: both quantities, then the send

    const QStringList frames = receiver.frames();
    ASSERT_EQ(frames.size(), 1);
    // The 500 by 300 duct is priced from the 0.6mm row. Its id is read from the database because
    // the expected frame contains it.
    const auto row = FindPriceRow(m_db, 1, 1, U("0.6mm"));
    ASSERT_TRUE(row.has_value());
    // The quantities are areas: (0.5 + 0.3) × 2 gives the 1.6 ㎡ per metre near the end of the
    // line, and 1.6 × 10 gives the 16 in both quantity fields. The entered 500, 300 and 10 follow
    // the unit prices unchanged.
    EXPECT_EQ(frames[0],
              U("1:WM_DATAWRITE;角ダクト 低圧;0.6mm;㎡;4240;5090;0;0;16;16;4140;5090;10;%1;;1;0;0;2;3;;520;620;3450;"
                "4140;500;300;10;0;0;0;1;1.6;1.6;0;0;0;0;0;0;0;;0;;;;;;複合単価;")
                  .arg(row->id));
    EXPECT_TRUE(m_prompt.shown().empty());
    // Sent: the entries are cleared for the next line.
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nval_W")->text()), Money());
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nmanyin")->text()), Money());
}

// No receiver is started, and the temporary data folder keeps the send from reaching a main window
// running elsewhere on the machine.
TEST_F(TtquaddleTest, WithoutTheMainWindowTheUserIsToldAndTheEntriesStay) {
    auto form = openForm("0;1;2;空調;1;;");
    enterDuct(*form);
    click(*form, "Button1");
    EXPECT_TRUE(m_prompt.sawText(entry::NoMainWindowText()));
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nval_W")->text()), Money::fromInt(500));
    // The 10 shows that Button1 had already moved the figure into the quantity before the send
    // failed, so the user can send again without typing.
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nmanyin")->text()), Money::fromInt(10));
}

TEST_F(TtquaddleTest, TheSizeKeypadNeedsAGroupAndTheQuantityKeysAFigure) {
    auto form = openForm("0;1;2;空調;1;;");
    click(*form, "Size_bt_1");
    EXPECT_TRUE(m_prompt.sawText(U("材料をクリックして下さい")));
    // No digit has been pressed yet, so there is no figure to transfer and the form asks for one.
    click(*form, "GradBtn43");
    EXPECT_TRUE(m_prompt.sawText(U("数量を指定して下さい")));
    click(*form, "KeyBtn1");
    // The keypad accepts a second dot. The text "1.." is rejected when GradBtn44 tries to convert
    // it, and that message is of the error kind, unlike a plain request for input.
    click(*form, "KeyBtnDot");
    click(*form, "KeyBtnDot");
    click(*form, "GradBtn44");
    ASSERT_FALSE(m_prompt.shown().empty());
    EXPECT_EQ(m_prompt.shown().back().kind, U("error"));
}

TEST_F(TtquaddleTest, StartUpFillsThePanelsTheTitleAndTheChamberHeight) {
    auto form = openForm("1;3;2;排気系統;4;C:\\db.db3;");
    auto* bar = find<QStatusBar>(*form, "StatusBar1");
    ASSERT_NE(bar, nullptr);
    QStringList panels;
    // The temporary byte array behind constData lives until the end of the full expression, so the
    // pointer stays valid during find. Keeping it in a variable for later use would leave it
    // dangling.
    for (int i = 0; i < 7; ++i) panels << find<QLabel>(*form, QStringLiteral("StatusBar1_Panel%1").arg(i).toUtf8().constData())->text();
    // Panels 0 to 4 repeat the start fields in order. Panel 5 stays empty although the sixth field
    // holds a path.
    EXPECT_EQ(panels.mid(0, 6), (QStringList{U("1"), U("3"), U("2"), U("排気系統"), U("4"), QString()}));
    EXPECT_EQ(find<QLabel>(*form, "Label108")->text(), U("ダクト設備工事・チャンバー"));
    EXPECT_EQ(find<QLabel>(*form, "keito")->text(), U("排気系統"));
    EXPECT_EQ(find<QLabel>(*form, "keito")->property("Tag").toInt(), 2);
    // isVisibleTo asks whether the field would show together with the form, so the answer does not
    // depend on the window itself being on screen.
    EXPECT_TRUE(find<TNumberEdit>(*form, "NVAL_L")->isVisibleTo(form.get()));
    // Take-off page: no size-in-name or material-and-labour switches.
    EXPECT_FALSE(find<QCheckBox>(*form, "CheckBox1")->isVisibleTo(form.get()));
    EXPECT_FALSE(find<QCheckBox>(*form, "CheckBox2")->isVisibleTo(form.get()));
}

TEST_F(TtquaddleTest, TheTNotationSwitchIsKeptInTquaddleIni) {
    const QString ini = platform::dataFolder() + QStringLiteral("/conf/tquaddle.ini");
    {
        auto form = openForm("0;1;0;;1;;");
        find<QCheckBox>(*form, "InputOpt1")->setChecked(true);
        // The form is closed and destroyed before the file is read, so whatever it writes on
        // closing is there for the comparison.
        form->close();
    }
    EXPECT_EQ(platform::readLines(ini), QStringList{U("[InputOpt1]=1")});
    auto again = openForm("0;1;0;;1;;");
    EXPECT_TRUE(find<QCheckBox>(*again, "InputOpt1")->isChecked());
}

TEST_F(TtquaddleTest, TheSizeKeypadCyclesThroughTheSidesAndTheChamberHeight) {
    auto form = openForm("0;1;0;;4;;");
    find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);  // a chamber group: its height is entered too
    // These two conditions come from the seed data. If the first group stopped being one with a
    // height, the test would end here and not with a confusing failure in the cycle below.
    ASSERT_GT(form->logic().areaFormula(), 0);
    ASSERT_TRUE(find<TNumberEdit>(*form, "NVAL_L")->isVisibleTo(form.get()));
    // The target says where the next size press goes: 1 is W, 2 is H and 3 is the height in
    // NVAL_L. Here it runs 1, 2, 3 and back to 1 as 500, 300 and 600 are pressed.
    EXPECT_EQ(form->sizeTarget(), 1);
    click(*form, "Size_bt_9");   // 500
    EXPECT_EQ(form->sizeTarget(), 2);
    click(*form, "Size_bt_5");   // 300
    EXPECT_EQ(form->sizeTarget(), 3);
    click(*form, "Size_bt_11");  // 600
    EXPECT_EQ(form->sizeTarget(), 1);
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nval_W")->text()), Money::fromInt(500));
    // Object names are case-sensitive, so the differing capitals in nval_W, NVal_H and NVAL_L must
    // be kept.
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "NVal_H")->text()), Money::fromInt(300));
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "NVAL_L")->text()), Money::fromInt(600));
}

TEST_F(TtquaddleTest, TabsReloadTheListsWithOneEntryPerAccessoryAndThePopupMenuOffersTheGroupCommands) {
    auto form = openForm("0;1;0;;1;;");
    auto* accessories = find<QListWidget>(*form, "CheckListBox1");
    auto* ids = find<QListWidget>(*form, "ListBox2");
    const int count = accessories->count();
    ASSERT_GT(count, 0);
    auto* tabs = find<QTabBar>(*form, "TabControl1");
    // Each step names a different tab from the one before, because QTabBar signals a change only
    // when the index really changes. Coming back to tab 0 twice would show a list that was
    // appended to without being cleared first.
    for (int tab : {1, 2, 0, 4, 0}) {
        tabs->setCurrentIndex(tab);
        EXPECT_EQ(accessories->count(), count);
        // ListBox2 runs parallel to the accessory list, so both need the same number of rows after
        // each reload.
        EXPECT_EQ(ids->count(), count);
    }
    EXPECT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(0), U("GROUP1"));

    auto* menu = find<QMenu>(*form, "PopupMenu1");
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->objectName() + QLatin1Char('=') + a->text();
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(items, (QStringList{U("N1=標準単価登録"), U("N2=選択中の標準単価名を変更"), U("N5=グループ名を変更"),
                                  U("N3=GROUP1へ変更"), U("GROUP21=GROUP2へ変更"), U("GROUP31=GROUP3へ変更"),
                                  U("GROUP41=GROUP4へ変更"), U("GROUP51=GROUP5へ変更")}));
}

TEST_F(TtquaddleTest, ClickingTheSelectedGroupAgainStartsTheSizesAgainAtW) {
    auto form = openForm("0;1;0;;1;;");
    auto* groups = find<QListWidget>(*form, "ListBox1");
    groups->setCurrentRow(0);
    click(*form, "Size_bt_9");  // W 500; H is next
    ASSERT_EQ(form->sizeTarget(), 2);
    // The item's rectangle is in viewport coordinates, which is why the click goes to the viewport
    // and not to the list widget.
    const QRect r = groups->visualItemRect(groups->item(0));
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(groups->currentRow(), 0);
    // The current row stays 0, so no row change is signalled. The form has to react to the click
    // itself to go back from H to W.
    EXPECT_EQ(form->sizeTarget(), 1);
}

TEST_F(TtquaddleTest, TheGroupCommandsAskFirstAndWriteOnlyAfterYes) {
    auto form = openForm("0;1;0;;1;;");
    auto* groups = find<QListWidget>(*form, "ListBox1");
    groups->setCurrentRow(0);
    // ListBox3 holds the group numbers in the same row order as the names in ListBox1.
    const int grp = find<QListWidget>(*form, "ListBox3")->item(0)->text().toInt();
    const QString oldName = groups->item(0)->text();
    const QString oldEstname = ReadPriceGroup(m_db, 1, grp).front().estname;

    // 更新: the estimate name of the whole group, after the question.
    find<QLineEdit>(*form, "Edit1")->setText(U("角ダクト 改"));
    // The answer has to be set before the handler is called, because the question is asked and
    // answered inside that call.
    m_prompt.answerMessage(platform::PromptAnswer::No);
    form->Button2Click();
    EXPECT_EQ(m_prompt.shown().back().text, U("積算時の名称を変更しますか？"));
    EXPECT_EQ(ReadPriceGroup(m_db, 1, grp).front().estname, oldEstname);
    m_prompt.answerMessage(platform::PromptAnswer::Yes);
    form->Button2Click();
    // The estimate name is stored on each price row of the group, so the whole group is checked
    // and not just its first row.
    for (const DactRow& r : ReadPriceGroup(m_db, 1, grp)) EXPECT_EQ(r.estname, U("角ダクト 改"));

    // 選択中の標準単価名を変更: input box, then the question naming both names.
    m_prompt.clear();
    m_prompt.answerInput(U("角ダクト(新)"));
    m_prompt.answerMessage(platform::PromptAnswer::Yes);
    form->N2Click();
    ASSERT_EQ(m_prompt.shown().size(), 2u);
    EXPECT_EQ(m_prompt.shown()[0].kind, U("input"));
    EXPECT_EQ(m_prompt.shown()[0].title, U("選択中の標準単価名を変更"));
    EXPECT_EQ(m_prompt.shown()[0].text, U("標準単価名") + oldName);
    EXPECT_EQ(m_prompt.shown()[1].text,
              U("積算時の標準単価名を変更しますか？\r\n変更前:") + oldName + U("\r\n変更後:角ダクト(新)"));
    EXPECT_EQ(groups->item(0)->text(), U("角ダクト(新)"));

    // グループ名を変更: the tab's caption, kept for the category and shown at the next start.
    m_prompt.clear();
    m_prompt.answerInput(U("低圧系"));
    form->N5Click();
    // Unlike the two renames above, this command asks for the name and then saves without a
    // further question.
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].title, U("グループ名を変更"));
    EXPECT_EQ(m_prompt.shown()[0].text, U("グループ名GROUP1"));
    auto again = openForm("0;1;0;;1;;");
    EXPECT_EQ(find<QTabBar>(*again, "TabControl1")->tabText(0), U("低圧系"));
    // Category 4 still shows the default caption, so the name saved under category 1 did not
    // spread to it.
    EXPECT_EQ(find<QTabBar>(*openForm("0;1;0;;4;;"), "TabControl1")->tabText(0), U("GROUP1"));

    // GROUP2へ変更: the group leaves the first tab for the second.
    const int before = groups->count();
    groups->setCurrentRow(0);
    // The argument is a tab index counted from 0, so 1 means GROUP2. The command acts on the
    // selected row, which is still the group whose number is in grp.
    form->GROUP51Click(1);
    EXPECT_EQ(groups->count(), before - 1);
    find<QTabBar>(*form, "TabControl1")->setCurrentIndex(1);
    ASSERT_EQ(find<QListWidget>(*form, "ListBox3")->count(), 1);
    EXPECT_EQ(find<QListWidget>(*form, "ListBox3")->item(0)->text().toInt(), grp);
}

// A tab caption the database did not take is not left on the tab as if it were kept.
TEST_F(TtquaddleTest, AGroupNameThatCouldNotBeSavedGoesBackOnTheTab) {
    auto form = openForm("0;1;0;;1;;");
    auto* tabs = find<QTabBar>(*form, "TabControl1");
    const QString before = tabs->tabText(0);
    {
        // With the short policy the blocked write gives up soon. The block ends before the checks,
        // which releases the lock so that the new form can read the database.
        testsupport::ScopedSqlBusyPolicy policy(testsupport::shortBusyPolicy());
        testsupport::HeldSqliteLock other(m_db, testsupport::LockKind::Writing);
        m_prompt.clear();
        m_prompt.answerInput(U("低圧系"));
        form->N5Click();
    }
    EXPECT_TRUE(m_prompt.sawText(U("ERROR")));
    EXPECT_EQ(tabs->tabText(0), before);
    // A second form reads the caption from the database, which shows that neither the tab nor the
    // stored name was changed.
    EXPECT_EQ(find<QTabBar>(*openForm("0;1;0;;1;;"), "TabControl1")->tabText(0), before);
}

TEST_F(TtquaddleTest, AMissingDuctDatabaseIsReportedAndNotCreated) {
    ASSERT_TRUE(QFile::remove(m_db));
    auto form = openForm("0;1;0;;1;;");
    // SQLite normally creates a missing file when it opens one, so an empty database could
    // otherwise appear here unnoticed.
    EXPECT_FALSE(QFile::exists(m_db));
    EXPECT_EQ(find<QListWidget>(*form, "ListBox1")->count(), 0);
    ASSERT_FALSE(m_prompt.shown().empty());
    EXPECT_EQ(m_prompt.shown().front().kind, U("error"));
}

TEST_F(TtquaddleTest, WithoutAHeightTheSizeKeypadGoesFromHBackToW) {
    auto form = openForm("0;1;0;;1;;");
    find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);  // a straight run: no height
    ASSERT_FALSE(find<TNumberEdit>(*form, "NVAL_L")->isVisibleTo(form.get()));
    click(*form, "Size_bt_9");   // W 500
    click(*form, "Size_bt_5");   // H 300
    // For a group without a height the target goes from 2 straight back to 1. The 600 pressed next
    // therefore replaces the 500 in W, and the target moves on to H.
    EXPECT_EQ(form->sizeTarget(), 1);
    click(*form, "Size_bt_11");  // 600: the next duct's W, not the hidden height
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nval_W")->text()), Money::fromInt(600));
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "NVAL_L")->text()), Money());
    EXPECT_EQ(form->sizeTarget(), 2);
}

}  // namespace
