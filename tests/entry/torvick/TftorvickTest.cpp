// The dialog inside this process: the form on the offscreen platform, driven through its buttons, sends over
// the real command transport to a receiver listening where the main window would.

#include "entry/torvick/Tftorvick.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "support/CommandReceiverThread.h"
#include "support/SeededDuctDatabase.h"
#include "support/TestPrinters.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The fixture brings the seeded price rows and the recording prompt. A test that expects a
// delivery starts its own receiver; the others run with nobody listening.
class TftorvickTest : public testsupport::SeededDuctDatabase {
protected:
    std::unique_ptr<Tftorvick> openForm(const char* argument) {
        auto form = std::make_unique<Tftorvick>(entry::DialogArguments::parse(U(argument)));
        form->show();
        return form;
    }
    template <typename T>
    static T* find(Tftorvick& form, const char* name) {
        // The result may be null after the reported failure, so click, panel and edit check it
        // before use.
        T* w = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(Tftorvick& form, const char* name) {
        if (auto* b = find<TGradBtn>(form, name)) QTest::mouseClick(b, Qt::LeftButton);
    }
    // Panel 6 shows the chosen size text and panel 7 the number of its button, for example "150"
    // and "3".
    static QString panel(Tftorvick& form, int i) {
        auto* l = find<QLabel>(form, QStringLiteral("StatusBar1_Panel%1").arg(i).toUtf8().constData());
        return l ? l->text() : QString();
    }
    // A missing field gives -1, which cannot be mistaken for an empty one, since that counts as 0.
    static Money edit(Tftorvick& form, const char* name) {
        auto* e = find<TNumberEdit>(form, name);
        return e ? Money::parseOr0(e->text()) : Money::fromInt(-1);
    }
    // Picks the first group, presses its size button "150" (size3) and 10 on the quantity keypad.
    static void enterDuct(Tftorvick& form) {
        // Selecting the group is what puts the captions on the size buttons. The seeded sizes
        // start 100, 125, 150, so size3 means 150 only after this line.
        find<QListWidget>(form, "ListBox1")->setCurrentRow(0);
        click(form, "size3");
        click(form, "KeyBtn1");
        click(form, "KeyBtn0");
    }
};

TEST_F(TftorvickTest, ShowsTheCategoryItsGroupsAndOnlyTheControlsThatAct) {
    auto form = openForm("0;1;2;空調;2;;");
    EXPECT_EQ(find<QLabel>(*form, "Label108")->text(), U("ダクト設備工事・丸ダクト類"));
    EXPECT_EQ(find<QLabel>(*form, "keito")->text(), U("空調"));
    EXPECT_EQ(find<QLabel>(*form, "keito")->property("Tag").toInt(), 2);
    EXPECT_EQ(find<QListWidget>(*form, "ListBox1")->count(), 3);
    EXPECT_EQ(find<QListWidget>(*form, "CheckListBox1")->count(), 1);
    EXPECT_TRUE(find<QCheckBox>(*form, "CheckBox2")->isVisible());
    EXPECT_FALSE(find<QCheckBox>(*form, "CheckBox1")->isVisible());
    EXPECT_FALSE(find<QGroupBox>(*form, "RadioGroup1")->isVisible());
    // These menu commands are hidden on this form, while N4 stays available.
    for (const char* name : {"N1", "N2"}) EXPECT_FALSE(find<QAction>(*form, name)->isVisible()) << name;
    EXPECT_TRUE(find<QAction>(*form, "N4")->isVisible());

    find<QListWidget>(*form, "ListBox1")->setCurrentRow(1);
    EXPECT_EQ(find<TGradBtn>(*form, "size1")->text(), U("100"));
    EXPECT_EQ(find<TGradBtn>(*form, "size10")->text(), U("450"));
    // The elbow group has ten sizes, 100 to 450, so the eleventh button is left without a caption.
    EXPECT_EQ(find<TGradBtn>(*form, "size11")->text(), QString());
    EXPECT_EQ(find<QLineEdit>(*form, "Edit1")->text(), U("スパイラルエルボ"));

    // The leading 1 opens the take-off page, where the CheckBox2 switch seen above is hidden.
    // Category 3 changes the title.
    auto takeoff = openForm("1;1;0;系統1;3;;");
    EXPECT_FALSE(find<QCheckBox>(*takeoff, "CheckBox2")->isVisible());
    EXPECT_EQ(find<QLabel>(*takeoff, "Label108")->text(), U("ダクト設備工事・フレキ類"));
}

TEST_F(TftorvickTest, SizeKeypadAndSendPutThePricedLineIntoTheMainWindow) {
    testsupport::CommandReceiverThread receiver;
    ASSERT_TRUE(receiver.isListening());
    auto form = openForm("0;1;2;空調;2;;");
    enterDuct(*form);
    EXPECT_EQ(panel(*form, 6), U("150"));
    EXPECT_EQ(panel(*form, 7), U("3"));
    EXPECT_EQ(find<QLabel>(*form, "MANYIN")->text(), U("10"));
    click(*form, "GradBtn45");  // 仕切=提出: both quantities, then the send

    const QStringList frames = receiver.frames();
    ASSERT_EQ(frames.size(), 1);
    const auto row = FindPriceRow(m_db, 2, 1, U("150"));
    ASSERT_TRUE(row.has_value());
    // The transport puts "1:" in front of the line. The length of 10 is sent unchanged as both
    // quantities, because this group is priced by the metre and no area is worked out.
    EXPECT_EQ(frames[0], U("1:WM_DATAWRITE;スパイラルダクト;150;m;1370;1650;0;0;10;10;2920;3520;10;%1;;2;0;0;2;3;;110;"
                           "140;1440;1730;;0;0;0;0;0;1;0;0;0;0;0;0;0;-1;-1;0;")
                             .arg(row->id));
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(U(" / ")).toStdString();
    // After a delivery the quantity and the figure are emptied, while the chosen size is kept.
    EXPECT_EQ(edit(*form, "nmanyin"), Money());
    EXPECT_EQ(find<QLabel>(*form, "MANYIN")->text(), QString());
    // The size stays for the next length of the same duct.
    EXPECT_EQ(panel(*form, 6), U("150"));
}

TEST_F(TftorvickTest, WithoutTheMainWindowTheUserIsToldAndTheQuantitiesStay) {
    auto form = openForm("0;1;2;空調;2;;");
    enterDuct(*form);
    click(*form, "GradBtn45");
    EXPECT_TRUE(m_prompt.sawText(entry::NoMainWindowText()));
    // GradBtn45 filled both quantities before it tried to send, so both still hold 10 after the
    // failure.
    EXPECT_EQ(edit(*form, "nmanyin"), Money::fromInt(10));
    EXPECT_EQ(edit(*form, "gmanyin"), Money::fromInt(10));
    // 仕切=提出 clears the figure whatever came of the send.
    EXPECT_EQ(find<QLabel>(*form, "MANYIN")->text(), QString());
}

TEST_F(TftorvickTest, QuantityKeysAndAnotherGroupClick) {
    auto form = openForm("0;1;0;;2;;");
    enterDuct(*form);
    click(*form, "GradBtn43");  // 仕切
    EXPECT_EQ(edit(*form, "nmanyin"), Money::fromInt(10));
    // GradBtn43 fills the net quantity alone; the submitted one is still empty.
    EXPECT_EQ(edit(*form, "gmanyin"), Money());
    // Taking the 10 over emptied the figure, so this key starts a new one and the result is 3, not
    // 103.
    click(*form, "KeyBtn3");
    click(*form, "GradBtn44");  // 提出
    EXPECT_EQ(edit(*form, "gmanyin"), Money::fromInt(3));
    click(*form, "GradBtn44");  // an empty figure: a beep, no message, nothing changes
    EXPECT_EQ(edit(*form, "gmanyin"), Money::fromInt(3));
    click(*form, "KeyBtn1");
    click(*form, "KeyBtnDot");
    click(*form, "KeyBtnDot");
    click(*form, "GradBtn43");  // "1.." is no number
    EXPECT_TRUE(m_prompt.sawText(entry::ConversionErrorText(U("1.."))));
    // A failed conversion leaves the earlier quantity as it was.
    EXPECT_EQ(edit(*form, "nmanyin"), Money::fromInt(10));
    click(*form, "GradBtn34");  // BS clears the figure only
    EXPECT_EQ(find<QLabel>(*form, "MANYIN")->text(), QString());
    EXPECT_EQ(edit(*form, "nmanyin"), Money::fromInt(10));

    // The conversion message is dropped here so that the list compared below holds just what
    // Button1 shows.
    m_prompt.clear();
    find<QListWidget>(*form, "ListBox1")->setCurrentRow(2);
    // The size belonged to the first group. Choosing another group clears both panels, and the
    // send is refused until one of the new sizes is pressed.
    EXPECT_EQ(panel(*form, 6), QString());
    EXPECT_EQ(panel(*form, 7), QString());
    click(*form, "Button1");  // 実　行 without a size of the new group
    EXPECT_EQ(m_prompt.texts(), QStringList{entry::TorvickLogic::SizeMissingText()});
    // The refusal leaves the quantity in place, so the user has only the size to add.
    EXPECT_EQ(edit(*form, "nmanyin"), Money::fromInt(10));
}

}  // namespace
