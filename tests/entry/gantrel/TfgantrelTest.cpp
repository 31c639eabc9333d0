// The dialog on the offscreen platform, driven through its controls; the lines it sends are caught where the
// main window would take them.

#include "entry/gantrel/Tfgantrel.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "support/SeededDuctDatabase.h"
#include "platform/Beep.h"
#include "platform/Process.h"
#include "support/TestPrinters.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fixture puts recorders where the form would reach the outside: lines for the main window go
// to m_lines, program starts go to m_starts. The tests press controls and then compare those
// lists, so no second process takes part.
class TfgantrelTest : public testsupport::SeededDuctDatabase {
protected:
    void SetUp() override {
        SeededDuctDatabase::SetUp();
        // SetLineSender hands back the sender it replaces, which TearDown puts back. The lambda
        // holds this and must therefore not stay installed after the fixture is gone.
        m_oldSender = entry::SetLineSender([this](const QString& line) {
            m_lines.append(line);
            return m_answer;
        });
        // Just the file name is recorded, so the expectations do not depend on the folder the
        // tools are started from. A '|' in a record would show that more than one argument was
        // passed.
        platform::setProcessStarter([this](const QString& path, const QStringList& arguments) {
            m_starts.append(QFileInfo(path).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char('|')));
            return true;
        });
        // The beep count outlives a single test, so it starts from zero here.
        platform::resetBeepCount();
    }
    void TearDown() override {
        entry::SetLineSender(m_oldSender);
        platform::setProcessStarter({});
    }

    // The form must be shown: isVisible() on a child is false until its window is, and the mouse
    // clicks need a visible target.
    std::unique_ptr<Tfgantrel> openForm(const char* argument) {
        auto form = std::make_unique<Tfgantrel>(entry::DialogArguments::parse(U(argument)));
        form->show();
        return form;
    }
    // A missing control is reported by name with EXPECT, because the ASSERT macros cannot be used
    // in a function that returns a value.
    template <typename T>
    static T* find(Tfgantrel& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(Tfgantrel& form, const char* name) {
        if (auto* b = find<TGradBtn>(form, name)) QTest::mouseClick(b, Qt::LeftButton);
    }
    // Types a figure the way a user would: "1.5" presses KeyBtn1, KeyBtnDot and KeyBtn5 in that
    // order.
    static void keys(Tfgantrel& form, const char* figure) {
        // The temporary std::string lives until the click call returns, so its c_str() stays valid
        // for the lookup.
        for (const char* k = figure; *k; ++k)
            click(form, *k == '.' ? "KeyBtnDot" : (std::string("KeyBtn") + *k).c_str());
    }
    // Reads a label or an edit field by name. It avoids find(), which would record a failure for a
    // name that is an edit and not a label.
    static QString text(Tfgantrel& form, const char* name) {
        if (auto* l = form.findChild<QLabel*>(QString::fromUtf8(name))) return l->text();
        if (auto* e = form.findChild<QLineEdit*>(QString::fromUtf8(name))) return e->text();
        ADD_FAILURE() << name;
        return QString();
    }

    entry::LineSender m_oldSender;
    QStringList m_lines;
    QStringList m_starts;
    // The sender lambda reads this at the moment of the call, so a test can change the answer
    // between two sends.
    platform::SendResult m_answer = platform::SendResult::Delivered;
};

// The arguments appear in the status panels in their order, except the fifth: 9 is passed and
// panel 4 still reads 6. The seventh panel stays empty until an outlet has been sent.
TEST_F(TfgantrelTest, StartUpShowsTheOutletTabsThePanelsAndTheSystem) {
    auto form = openForm("0;2;1;系統2;9;C:\\db.db3;");
    EXPECT_EQ(form->objectName(), U("fgantrel"));
    EXPECT_EQ(form->windowTitle(), U("ダクト設備工事-吹出口・吸込口"));
    auto* tabs = find<QTabBar>(*form, "TabControl1");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), U("ダンパー"));
    EXPECT_EQ(find<QListWidget>(*form, "ListBox1")->count(), 3);
    EXPECT_EQ(text(*form, "keito"), U("系統2"));
    // The label shows the system's name and carries its number, the third argument, in the Tag
    // property.
    EXPECT_EQ(find<QLabel>(*form, "keito")->property("Tag").toInt(), 1);
    const QStringList panels{U("0"), U("2"), U("1"), U("系統2"), U("6"), U("C:\\db.db3"), QString()};
    for (int i = 0; i < panels.size(); ++i) EXPECT_EQ(text(*form, ("StatusBar1_Panel" + std::to_string(i)).c_str()), panels[i]) << i;
    EXPECT_TRUE(find<QCheckBox>(*form, "CheckBox2")->isVisible());
    EXPECT_EQ(find<TGradBtn>(*form, "Size_bt_40")->text(), U("2900"));

    // From the take-off page the material-and-labour switch is not offered.
    auto takeoff = openForm("1;0;0;系統1;6;;");
    // The forms differ in the first argument, 0 against 1, and this is what hides the box.
    EXPECT_FALSE(find<QCheckBox>(*takeoff, "CheckBox2")->isVisible());

    // Another tab lists its own items.
    tabs->setCurrentIndex(2);
    auto* list = find<QListWidget>(*form, "ListBox1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), U("角型風量調節ダンパー VD"));
}

// Follows one outlet from the list through the size keys and quantity keys to the sent line, then
// sends it again at the combined price with two different quantities.
TEST_F(TfgantrelTest, AClickedItemSizedOnTheKeypadIsPricedAndSent) {
    auto form = openForm("0;0;0;系統1;6;;");
    // The size keypad needs an item first.
    click(*form, "Size_bt_5");
    EXPECT_TRUE(m_prompt.sawText(U("材料をクリックして下さい")));
    m_prompt.clear();

    // Changing the current row is enough to load the item; no mouse click on the list is needed.
    find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);
    EXPECT_EQ(text(*form, "Edit1"), U("ユニバーサル吹出口 VHS"));
    EXPECT_EQ(text(*form, "stx_ci"), U("ケ"));
    EXPECT_EQ(text(*form, "stx_notes"), QString());
    EXPECT_EQ(text(*form, "toritsuke_id"), U("9"));
    EXPECT_EQ(text(*form, "toritsuke_no"), U("1"));
    // sizeTarget() tells which side the next size key fills: 1 is W and 2 is H. It moves on after
    // each key and returns to 1 after H, so 300 and then 500 give 300×500.
    EXPECT_EQ(form->sizeTarget(), 1);

    click(*form, "Size_bt_5");   // 300 into W
    EXPECT_EQ(form->sizeTarget(), 2);
    click(*form, "Size_bt_9");   // 500 into H
    EXPECT_EQ(form->sizeTarget(), 1);
    EXPECT_EQ(text(*form, "nval_W"), U("300"));
    EXPECT_EQ(text(*form, "NVal_H"), U("500"));

    keys(*form, "2");
    click(*form, "GradBtn45");   // 仕切=提出: both quantities, then the line
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(U(" / ")).toStdString();
    ASSERT_EQ(m_lines.size(), 1);
    // Fields count from 1 and the first is the command word, so the name is field 2, the size
    // field 3 and the quantities fields 9 and 10.
    EXPECT_EQ(GetDelimitedField(m_lines[0], 2), U("吹出口取付費"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 3), U("300×500"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 5), U("5270"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 9), U("2"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 10), U("2"));
    // Sent: the quantities and the figure are cleared, the sides stay, the panels show the outlet.
    EXPECT_EQ(Money::parseOr0(text(*form, "nmanyin")), Money());
    EXPECT_EQ(Money::parseOr0(text(*form, "gmanyin")), Money());
    EXPECT_EQ(text(*form, "MANYIN"), QString());
    EXPECT_EQ(text(*form, "nval_W"), U("300"));
    EXPECT_EQ(text(*form, "StatusBar1_Panel3"), U("177"));
    EXPECT_EQ(text(*form, "StatusBar1_Panel6"), U("0.15"));

    // 材工単価で転記 with 実　行 and quantities from the two keys.
    find<QCheckBox>(*form, "CheckBox2")->setChecked(true);
    // GradBtn43 takes the figure as the net quantity and GradBtn44 as the submitted one. Button1
    // then sends with what the two fields hold: 1.5 in field 9 and 3 in field 10.
    keys(*form, "1.5");
    click(*form, "GradBtn43");
    keys(*form, "3");
    click(*form, "GradBtn44");
    click(*form, "Button1");
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_EQ(GetDelimitedField(m_lines[1], 2), U("吹出口取付費 材工"));
    EXPECT_EQ(GetDelimitedField(m_lines[1], 9), U("1.5"));
    EXPECT_EQ(GetDelimitedField(m_lines[1], 10), U("3"));
    EXPECT_EQ(GetDelimitedField(m_lines[1], 13), U("20"));
    // A quantity key beeps when no figure is typed; here a figure stood ready before each press.
    EXPECT_EQ(platform::beepCount(), 0);
}

TEST_F(TfgantrelTest, TheQuantityKeysBeepOnAnEmptyFigureAndBSClearsOnlyTheFigure) {
    auto form = openForm("0;0;0;;6;;");
    for (const char* key : {"GradBtn43", "GradBtn44", "GradBtn45"}) click(*form, key);
    EXPECT_EQ(platform::beepCount(), 3);
    EXPECT_TRUE(m_lines.isEmpty());

    // Taking the 4 empties the figure, so 12 starts afresh. BS then removes both digits at once
    // and leaves the 4 already taken.
    keys(*form, "4");
    click(*form, "GradBtn43");
    keys(*form, "12");
    click(*form, "GradBtn34");   // BS
    EXPECT_EQ(text(*form, "MANYIN"), QString());
    EXPECT_EQ(text(*form, "nmanyin"), U("4"));

    // Two decimal points are no number: the conversion error, the quantities as they were.
    keys(*form, "1..");
    click(*form, "GradBtn44");
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].kind, U("error"));
    EXPECT_EQ(Money::parseOr0(text(*form, "gmanyin")), Money());
}

// GradBtn45 fills both quantities before it tries to send. After a refusal they are still there,
// and correcting the size and pressing Button1 is enough.
TEST_F(TfgantrelTest, RefusedAndUndeliveredLinesKeepTheEntries) {
    auto form = openForm("0;0;0;;6;;");
    find<QListWidget>(*form, "ListBox1")->setCurrentRow(0);
    // 310 is not among the item's sizes.
    find<TNumberEdit>(*form, "nval_W")->setText(U("310"));
    find<TNumberEdit>(*form, "NVal_H")->setText(U("300"));
    keys(*form, "2");
    click(*form, "GradBtn45");
    EXPECT_TRUE(m_prompt.sawText(U("該当する単価がありません")));
    EXPECT_TRUE(m_lines.isEmpty());
    EXPECT_EQ(text(*form, "nmanyin"), U("2"));
    EXPECT_EQ(text(*form, "MANYIN"), QString());   // the figure goes whatever came of the send

    // The main window is not there: the line is built, the user told, the quantities stay.
    m_prompt.clear();
    m_answer = platform::SendResult::NoWindow;
    find<TNumberEdit>(*form, "nval_W")->setText(U("300"));
    click(*form, "Button1");
    // The recorder stores the line before it answers NoWindow, so the count shows that a line was
    // built although it was not delivered.
    EXPECT_EQ(m_lines.size(), 1);
    EXPECT_TRUE(m_prompt.sawText(entry::NoMainWindowText()));
    EXPECT_EQ(text(*form, "nmanyin"), U("2"));
}

// The form still holds the number of the item it loaded, but after the renumbering that number
// belongs to another outlet. Sending must notice this instead of pricing the wrong item.
TEST_F(TfgantrelTest, AnItemRenumberedByTheOutletToolIsPickedAgainFromTheListReadAfresh) {
    auto form = openForm("0;0;0;;6;;");
    auto* list = find<QListWidget>(*form, "ListBox1");
    list->setCurrentRow(0);
    // The outlet tool deletes item 1 meanwhile and renumbers the rest.
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM vhsName WHERE category = 1 AND grp = 1")));
    // The delete has to come first: shifting before it would move item 2 to number 1, and the
    // delete would then remove that one.
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE vhsName SET grp = grp - 1 WHERE category = 1")));
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM vhsData WHERE category = 1 AND grp = 1")));
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE vhsData SET grp = grp - 1 WHERE category = 1")));
    find<TNumberEdit>(*form, "nval_W")->setText(U("300"));
    find<TNumberEdit>(*form, "NVal_H")->setText(U("500"));
    // No quantity has been entered, yet the message asks for the item, so the item is checked
    // before the quantities.
    click(*form, "Button1");
    EXPECT_TRUE(m_prompt.sawText(U("材料をクリックして下さい")));
    EXPECT_TRUE(m_lines.isEmpty());
    EXPECT_EQ(text(*form, "Edit1"), QString());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), U("ユニバーサル吹出口 VS"));
}

// The second and third arguments differ, 1 and 2, so a mix-up of the two would show in the text
// handed to the tools.
TEST_F(TfgantrelTest, TheRegisterButtonsStartTheDuctMasterToolAndTheOutletPriceTool) {
    auto form = openForm("0;1;2;系統3;6;;");
    click(*form, "Button3");
    click(*form, "Button2");
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ(m_starts, (QStringList{U("mirelon 0;2;系統3;0;1;"), U("brisolt 0;2;系統3;0;1;")}));
}

}  // namespace
