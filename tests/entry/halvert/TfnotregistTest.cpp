// The dialog inside this process: the form on the offscreen platform, driven through its controls, keeps its
// part list in the duct database and sends over the real command transport to a receiver listening where the
// main window would.

#include "entry/halvert/Tfnotregist.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "platform/LineFile.h"
#include "support/CommandReceiverThread.h"
#include "support/SeededDuctDatabase.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// No sender is replaced here: the form sends through the real transport, so whether a line arrives
// depends on whether the test has started a receiver.
class TfnotregistTest : public testsupport::SeededDuctDatabase {
protected:
    // The default argument opens the form on the estimate page, with 2 and 空調 as the system.
    std::unique_ptr<Tfnotregist> openForm(const char* argument = "0;1;2;空調;18;;") {
        auto form = std::make_unique<Tfnotregist>(entry::DialogArguments::parse(U(argument)));
        form->show();
        return form;
    }
    template <typename T>
    static T* find(Tfnotregist& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Looks for the common button base class, so the same helper presses keypad keys, the send
    // button and the tabs.
    static void click(Tfnotregist& form, const char* name) {
        if (auto* b = find<QAbstractButton>(form, name)) QTest::mouseClick(b, Qt::LeftButton);
    }
    // The state is read from the action itself and not from a menu entry or button that shows it.
    static bool enabled(Tfnotregist& form, const char* action) { return find<QAction>(form, action)->isEnabled(); }
    // Reads the visible list, so the tests see what a reload has put there and not what the
    // database holds.
    static QStringList names(Tfnotregist& form) {
        QStringList l;
        auto* list = find<QListWidget>(form, "ListBox1");
        for (int i = 0; i < list->count(); ++i) l.append(list->item(i)->text());
        return l;
    }
    static void type(Tfnotregist& form, const char* name, const char* text) {
        // Typed text arrives as one change, as a paste would: the key simulation knows no Japanese.
        find<QLineEdit>(form, name)->setText(U(text));
    }
};

// Loading, pricing, sending and clearing in one pass. The part's gross price of 4200 becomes 6200
// in field 6, because the 材工 choice adds the installation price of 2000 and leaves zeros in fields
// 24 and 25.
TEST_F(TfnotregistTest, ALoadedPartIsSentAndTheEntriesAreClearedForTheNext) {
    // Declared before the form so that it is listening when the form sends and outlives the form
    // at the end.
    testsupport::CommandReceiverThread receiver;
    ASSERT_TRUE(receiver.isListening());
    auto form = openForm();
    // With empty entries there is nothing to register, change, delete or send, so all of these
    // start disabled.
    for (const char* a : {"ActionDateNew", "ActionDataEdit", "ActionDataDelete"}) EXPECT_FALSE(enabled(*form, a)) << a;
    EXPECT_FALSE(find<TGradBtn>(*form, "execButton")->isEnabled());
    EXPECT_EQ(names(*form), (QStringList{U("ダクト支持金物(特注)"), U("キャンバス継手(特注)")}));

    find<QListWidget>(*form, "ListBox1")->setCurrentRow(1);
    EXPECT_EQ(find<QLineEdit>(*form, "namae")->text(), U("キャンバス継手(特注)"));
    EXPECT_EQ(find<QComboBox>(*form, "ci")->currentText(), U("ケ"));
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "gross")->text()), Money::fromInt(4200));
    EXPECT_TRUE(enabled(*form, "ActionDataEdit") && enabled(*form, "ActionDataDelete") && enabled(*form, "ActionDateNew"));
    EXPECT_TRUE(find<TGradBtn>(*form, "execButton")->isEnabled());

    find<QRadioButton>(*form, "RadioGroup1_1")->setChecked(true);  // 材工
    // The 4 goes into the figure; the next key copies it to both quantities, fields 9 and 10 of
    // the frame.
    click(*form, "KeyBtn4");
    click(*form, "GradBtn45");  // 仕切=提出: both quantities, then the send
    const QStringList frames = receiver.frames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], U("1:WM_DATAWRITE;キャンバス継手(特注) 材工;;ケ;4700;6200;0;0;4;4;0;0;10;0;;1;0;0;2;3;;0;0;0;0;0;0;"
                           "0;0;0;0;999;99;0;0;0;0;0;0;0;0;0;"));
    // A delivered line raises no message; should one appear, its text is printed with the failure.
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(U(" / ")).toStdString();
    EXPECT_EQ(find<QLineEdit>(*form, "namae")->text(), QString());
    EXPECT_EQ(find<QComboBox>(*form, "ci")->currentText(), QString());
    EXPECT_EQ(find<QComboBox>(*form, "ci")->itemText(0), U("ケ"));  // remembered at the top of the units
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nmanyin")->text()), Money());
    EXPECT_FALSE(find<TGradBtn>(*form, "execButton")->isEnabled());
    EXPECT_FALSE(enabled(*form, "ActionDataEdit"));
}

// No receiver is started, so the first send finds nobody. The name and the quantity of 2 must
// survive, or the user would have to type them again.
TEST_F(TfnotregistTest, WithoutANameOrTheMainWindowTheEntriesStay) {
    auto form = openForm();
    type(*form, "namae", "防振ハンガー");
    type(*form, "net", "2600");
    click(*form, "KeyBtn2");
    click(*form, "GradBtn45");
    EXPECT_EQ(m_prompt.texts(), QStringList{entry::NoMainWindowText()});
    EXPECT_EQ(find<QLineEdit>(*form, "namae")->text(), U("防振ハンガー"));
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(*form, "nmanyin")->text()), Money::fromInt(2));

    m_prompt.clear();
    find<QLineEdit>(*form, "namae")->clear();
    EXPECT_FALSE(enabled(*form, "ActionDateNew"));
    // Registering follows the name and is already disabled, but the send button still reacts while
    // other entries are filled in. The missing name is then reported by the send.
    click(*form, "execButton");
    EXPECT_EQ(m_prompt.texts(), QStringList{U("名称を入力してください")});
}

// Each successful action reloads the list and drops the selection. This is why a row is selected
// again before every change or deletion that is meant to take effect.
TEST_F(TfnotregistTest, RegisterChangeAndDeleteWorkOnTheSelectedTab) {
    auto form = openForm();
    click(*form, "TabControl1_Tab4");  // 点検口
    EXPECT_TRUE(names(*form).isEmpty());
    type(*form, "namae", "点検口 450角 特注");
    find<QComboBox>(*form, "ci")->setEditText(U("個"));
    type(*form, "net", "9800");
    ASSERT_TRUE(enabled(*form, "ActionDateNew"));
    find<QAction>(*form, "ActionDateNew")->trigger();
    EXPECT_EQ(names(*form), QStringList{U("点検口 450角 特注")});
    // The list was reloaded: no entry is selected, so 修正登録 changes nothing.
    type(*form, "namae", "別の名前");
    // The typed name belongs to no selected part, so the stored one must stay as it is.
    find<QAction>(*form, "ActionDataEdit")->trigger();
    EXPECT_EQ(names(*form), QStringList{U("点検口 450角 特注")});

    find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);
    type(*form, "namae", "点検口 450角");
    find<QAction>(*form, "ActionDataEdit")->trigger();
    EXPECT_EQ(names(*form), QStringList{U("点検口 450角")});

    find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);
    // The answer is set before the trigger, because the question is asked and answered while
    // trigger() runs.
    m_prompt.answerMessage(platform::PromptAnswer::Cancel);
    find<QAction>(*form, "ActionDataDelete")->trigger();
    EXPECT_TRUE(m_prompt.sawText(U("削除していいですか")));
    EXPECT_EQ(names(*form).size(), 1);
    find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);
    m_prompt.answerMessage(platform::PromptAnswer::Yes);
    find<QAction>(*form, "ActionDataDelete")->trigger();
    EXPECT_TRUE(names(*form).isEmpty());
    click(*form, "TabControl1_Tab0");
    // Back on the first tab the two seeded parts are still there: the work on tab 4 did not touch
    // them.
    EXPECT_EQ(names(*form).size(), 2);
}

// The unit is typed and then remembered by registering the part, and the amount column text is
// typed in its box.
TEST_F(TfnotregistTest, ClosingKeepsTheUnitsAndTheAmountColumnTexts) {
    auto form = openForm();
    type(*form, "namae", "吊りボルト");
    find<QComboBox>(*form, "ci")->setEditText(U("本"));
    find<QComboBox>(*form, "x_opt3")->setEditText(U("支給品"));
    find<QAction>(*form, "ActionDateNew")->trigger();
    // The two files are read after close(), since closing is what must leave both lists on disk.
    form->close();
    EXPECT_EQ(platform::readLines(entry::UnitListPath()), QStringList{U("本")});
    EXPECT_EQ(platform::readLines(entry::CommentListPath()), QStringList{U("支給品")});
}

}  // namespace
