// The piping aggregation form: which setting element each box edits, the accessory popup menu, the names refused
// with ";", the preparation of a row and the answer of the modal form.
#include "estimate/dialogs/TFDataSort.h"

#include "common/Umodule_system.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Use it with well-formed amounts only, since the parse result is unwrapped without a check.
Money M(const char* text) { return Money::parse(QString::fromLatin1(text)).value(); }

// Holds one form per test together with the row it is asked to work on. The form gets the row
// through a callback, so a test changes m_row and calls Form_Show again to move to another row.
class TFDataSortTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ASSERT_TRUE(QDir().mkpath(platform::joinPath(DataFolderPath(), QStringLiteral("wz_data"))));
        DataSortContext c;
        // Captures the fixture and not the value, so the form sees the m_row of the moment it
        // asks.
        c.currentRow = [this] { return m_row; };
        c.systemNames = [] {
            std::array<QString, 10> n;
            // The names S1 to S10 sit at indexes 0 to 9, so the system numbered 3 on the form is
            // n[2], "S3".
            for (int i = 0; i < 10; ++i) n[i] = QStringLiteral("S%1").arg(i + 1);
            return n;
        };
        form = std::make_unique<TFDataSort>(std::move(c));
        platform::setPrompt(&m_prompt);
    }
    void TearDown() override {
        // The global prompt pointer is withdrawn while m_prompt still exists; otherwise it would
        // outlive the fixture it points into.
        platform::setPrompt(nullptr);
        form.reset();
        SetDataFolderPath(QString());
    }
    // A missing control is reported by name, but the null pointer is still returned and the
    // callers use it at once, so a wrong name ends in a crash after the message.
    template <class T>
    T* child(const QString& name) {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(const char* name) { child<QAbstractButton>(QString::fromLatin1(name))->click(); }
    void type(const char* box, const char* text) {
        TNumberEdit* e = child<TNumberEdit>(QString::fromLatin1(box));
        // With the old text selected, the first key replaces it; without this the digits would be
        // added to the figure already shown.
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(text));
    }
    // Every nonzero value of a matrix as "element=value".
    static QStringList nonZero(const std::array<Money, 101>& m) {
        QStringList out;
        // The elements are numbered 1 to 100 in an array of 101, and index 0 is not looked at.
        for (int i = 1; i <= 100; ++i)
            if (!m[i].isZero()) out << QStringLiteral("%1=").arg(i) + m[i].toPlainString();
        return out;
    }

    qint32 m_row = 1;
    testsupport::ScriptedPrompt m_prompt;
    std::unique_ptr<TFDataSort> form;
};

}  // namespace

TEST_F(TFDataSortTest, ByPipeTypeTheThirdBoxEditsSystemOneOfTheThirdGroup) {
    form->Form_Show();
    click("calc_opt_3");
    ASSERT_EQ(form->settings().calc_opt_labour, 3);
    type("ab3", "12");
    // Each group takes ten elements, one per system. Box 3 stands for the third group and this
    // mode uses system one, so the element is (3 - 1) * 10 + 1 = 21. Comparing the whole list also
    // proves that no other element was written.
    EXPECT_EQ(nonZero(form->settings().Keito_NET_Opt2), QStringList{QStringLiteral("21=12")});
    // Filling the boxes again from the settings shows that reading uses the same element as
    // writing.
    form->showSettings();
    EXPECT_EQ(child<TNumberEdit>(QStringLiteral("ab3"))->text(), QStringLiteral("12"));
}

TEST_F(TFDataSortTest, AllApartTheBoxEditsTheSystemOfTheTabsGroup) {
    form->Form_Show();
    click("calc_opt_5");
    // Tab indexes start at 0, so index 3 is the fourth group. With box 5 as the system, the
    // element is (4 - 1) * 10 + 5 = 35.
    child<QTabBar>(QStringLiteral("TabSet1"))->setCurrentIndex(3);   // 給湯
    type("bd5", "4500");
    EXPECT_EQ(nonZero(form->settings().Keito_GROSS_Opt4), QStringList{QStringLiteral("35=4500")});
}

TEST_F(TFDataSortTest, ByAccessoryGroupOnlyTheFirstFiveBoxesHaveElements) {
    form->Form_Show();
    click("fz_opt4");
    type("ca7", "999");
    type("ca2", "800");
    // Box 2 lands on (2 - 1) * 10 + 1 = 11. By the same step box 7 would need element 61, beyond
    // the 50 that exist, so its 999 must not appear anywhere.
    for (int j = 1; j <= 50; ++j) EXPECT_EQ(form->settings().Kigu_Opt3[j], j == 11 ? M("800") : Money()) << j;
}

TEST_F(TFDataSortTest, PopupMenuAppliesOneBoxToEveryAccessoryElement) {
    form->Form_Show();
    // The name is queued first because the click on cd4 asks for it. The four controls of box 4
    // feed one array each: cd4 Kigu_Opt1, cc4 Kigu_Opt2, ca4 Kigu_Opt3 and cb4 Kigu_Opt4.
    m_prompt.answerInput(U("バルブ取付"));
    click("cd4");
    child<QComboBox>(QStringLiteral("cc4"))->setCurrentText(U("台"));
    type("ca4", "1200");
    type("cb4", "1500");
    QWidget* unit = child<QComboBox>(QStringLiteral("cc4"));
    // Stands in for a right click on cc4, which is how the menu learns that box 4 is meant.
    emit unit->customContextMenuRequested(QPoint(1, 1));
    QAction* all = child<QAction>(QStringLiteral("MenuItem1"));
    // The popup is closed before its action is triggered, so the form has to remember the chosen
    // box after the menu has gone.
    child<QMenu>(QStringLiteral("PopupMenu2"))->close();
    all->trigger();
    for (int j = 1; j <= 50; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(form->settings().Kigu_Opt1[j], U("バルブ取付"));
        EXPECT_EQ(form->settings().Kigu_Opt2[j], U("台"));
        EXPECT_EQ(form->settings().Kigu_Opt3[j], M("1200"));
        EXPECT_EQ(form->settings().Kigu_Opt4[j], M("1500"));
    }
}

TEST_F(TFDataSortTest, ANameWithASemicolonIsRefused) {
    form->Form_Show();
    m_prompt.answerInput(U("継手;類"));
    click("hn2");
    // The refused name leaves the earlier caption in place; the second attempt shows that the same
    // button still takes a valid name.
    EXPECT_EQ(form->settings().hn[2], U("同上継手類"));
    EXPECT_TRUE(m_prompt.texts().join(QLatin1Char('\n')).contains(U("名称、仕様に\";\"は使用できません。")));
    m_prompt.answerInput(U("継手類"));
    click("hn2");
    EXPECT_EQ(form->settings().hn[2], U("継手類"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("hn2"))->text(), U("継手類"));
}

TEST_F(TFDataSortTest, PreparingARowReadsItsSettingsAndCountsItsRecords) {
    // Creates a take-off file without records, which is why the second panel reads 0 further down.
    ASSERT_TRUE(CreatePupFileIfMissing(PickupWorkPath(2)));
    DataSortSettings rowSettings;
    rowSettings.Keito_NET_Opt1[5] = M("7");
    rowSettings.fukugo_check = 2;
    // Written before Form_Show, which loads the settings file belonging to the row.
    ASSERT_TRUE(WriteSortSettings(DataSortWorkPath(2), rowSettings));
    m_row = 2;
    form->Form_Show();
    EXPECT_EQ(child<QLabel>(QStringLiteral("StatusBar3Panel0"))->text(), U("内訳番号=2"));
    EXPECT_EQ(child<QLabel>(QStringLiteral("StatusBar3Panel1"))->text(), U("拾出DATA=0"));
    EXPECT_EQ(form->settings().Keito_NET_Opt1[5], M("7"));
    EXPECT_EQ(form->settings().fukugo_check, 2);
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("fukugo_check_2"))->isChecked());
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("h_keito_3"))->title(), QStringLiteral("S3"));

    // The next row without a settings file of its own takes the defaults, not the pipe values of row 2.
    ASSERT_TRUE(CreatePupFileIfMissing(PickupWorkPath(3)));
    m_row = 3;
    form->Form_Show();
    EXPECT_EQ(form->settings().Keito_NET_Opt1[5], Money());
}

TEST_F(TFDataSortTest, RowZeroShowsZeroAndWorksOnRowOne) {
    m_row = 0;
    form->Form_Show();
    EXPECT_EQ(child<QLabel>(QStringLiteral("StatusBar3Panel0"))->text(), U("内訳番号=0"));
    // The status panel shows the row as the callback gave it, while the work is done on row 1, so
    // 0 is never used as a file number.
    EXPECT_EQ(form->row(), 1);
    EXPECT_EQ(form->Exit_key(), 0);
}

TEST_F(TFDataSortTest, ModalAnswerTellsRunFromClosingAndClosingKeepsTheDefaults) {
    // Queued before the call because showForSettings does not return until the form is closed; the
    // timer fires once its event loop runs.
    QTimer::singleShot(0, form.get(), [this] { click("Button1"); });
    EXPECT_EQ(form->showForSettings(), DataSortAnswer::Run);
    QTimer::singleShot(0, form.get(), [this] {
        click("calc_opt_2");
        form->reject();
    });
    EXPECT_EQ(form->showForSettings(), DataSortAnswer::Closed);
    DataSortSettings defaults;
    // Read from the file and not from the form: even a form closed by reject has written the
    // changed option as the default.
    ASSERT_TRUE(ReadSortSettings(platform::joinPath(DataFolderPath(), QStringLiteral("wz_data/DataSort_wz.conf")),
                                 defaults));
    EXPECT_EQ(defaults.calc_opt_labour, 2);
}

TEST_F(TFDataSortTest, CompositePricesGreyThePipeLabourOptions) {
    form->Form_Show();
    // The order matters: the grouping chosen first decides that the labour option falls to 3 when
    // composite prices are switched on.
    click("sort_opt2");
    click("fukugo_check_1");
    EXPECT_FALSE(child<QRadioButton>(QStringLiteral("calc_opt_5"))->isEnabled());
    EXPECT_EQ(form->settings().calc_opt_labour, 3);   // 系統分け+管種優先 goes with 管種でまとめる
    click("fukugo_check_0");
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("calc_opt_5"))->isEnabled());
}

TEST_F(TFDataSortTest, DigitTempShowsInTheDisabledButtons) {
    // The file has to exist before Form_Show, which sets the buttons from it. Its three lines lead
    // to the three checked buttons below.
    ASSERT_TRUE(platform::writeLines(platform::joinPath(DataFolderPath(), QStringLiteral("conf/digit.temp")),
                                     {QStringLiteral("[CUTLEVEL3]=100"), QStringLiteral("[CUTLEVEL1]=0"),
                                      QStringLiteral("[CUTLEVEL5]=0.9")}));
    form->Form_Show();
    for (const char* on : {"BorRadio2", "BorRadio6", "BorRadio8"}) {
        auto* b = child<QRadioButton>(QString::fromLatin1(on));
        EXPECT_TRUE(b->isChecked()) << on;
        // The buttons only display the values, so they stay disabled even when checked.
        EXPECT_FALSE(b->isEnabled()) << on;
    }
    EXPECT_FALSE(child<QRadioButton>(QStringLiteral("BorRadio1"))->isChecked());
}
