// 拾出データ編集: the base-cost form of the take-off page, driven through its own controls as the estimator
// uses it: the captions the caller sets, the two number edits typed into, 実　行 and キャンセル.
#include "estimate/dialogs/Tfpickupedit.h"

#include "controls/TBoxLabel.h"
#include "controls/TNumberEdit.h"
#include "support/TestPrinters.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One form serves all the ask() calls of a test, so anything left over from one showing would turn
// up in the next. The helpers find controls by object name, which makes those names part of what
// is tested.
class TfpickupeditTest : public ::testing::Test {
protected:
    template <class T> T* child(const char* name) { return form.findChild<T*>(QLatin1String(name)); }

    // Types `text` into the edit as keys, the way the form receives it.
    void type(TNumberEdit* edit, const QString& text) {
        edit->setFocus();
        // Selecting first makes the keys replace the old content; without it they would be added
        // to what is already there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Runs ask() with `drive` acting on the form once it is shown modally.
    std::optional<Tfpickupedit::Values> ask(std::function<void()> drive) {
        bool driven = false;
        // Queued before form.ask() blocks, and run by its modal event loop. The lambda may capture
        // locals by reference because it runs before this function returns.
        QTimer::singleShot(0, &form, [&] {
            driven = true;
            seenWhileShown = form.isVisible();
            // Visibility and position are noted here because the form is no longer on screen once
            // ask() has returned.
            shownCentre = form.geometry().center();
            // Must end with something that closes the form, or form.ask() below never returns.
            drive();
        });
        auto values = form.ask(U("基礎工費変更"), U("仕切"), U("提出"));
        // If the form returned without running its loop, the checks inside drive would be skipped
        // unnoticed; this turns that into a failure.
        EXPECT_TRUE(driven);
        return values;
    }

    Tfpickupedit form;
    bool seenWhileShown = false;
    QPoint shownCentre;
};

TEST_F(TfpickupeditTest, TheFormCarriesItsControlsAndCaptions) {
    EXPECT_EQ(form.objectName(), QStringLiteral("fpickupedit"));
    EXPECT_EQ(form.windowTitle(), U("拾出データ編集"));
    EXPECT_EQ(form.size(), QSize(552, 208));
    ASSERT_NE(child<QLabel>("Label1"), nullptr);
    // This and the two title captions below are what the form carries before ask() replaces them
    // with the caller's texts.
    EXPECT_EQ(child<QLabel>("Label1")->text(), U("法定福利費"));
    for (const char* name : {"ntitle", "gtitle"}) {
        SCOPED_TRACE(name);
        auto* title = child<TBoxLabel>(name);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->caption(), U("労務費率"));
        EXPECT_EQ(title->size(), QSize(129, 24));
        // 7099731 is 0x6C5553. In BGR order the lowest byte is red, so it reads as red 0x53, green
        // 0x55 and blue 0x6C.
        EXPECT_EQ(title->color(), QColor(0x53, 0x55, 0x6C));   // 7099731, BGR
    }
    for (const char* name : {"ndata", "gdata"}) {
        SCOPED_TRACE(name);
        auto* edit = child<TNumberEdit>(name);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->size(), QSize(129, 25));
        EXPECT_EQ(edit->property("Tag").toInt(), 4);
        EXPECT_TRUE(edit->limitMin());
        EXPECT_TRUE(edit->limitMax());
        // A zero is shown as an empty edit, which is why later tests expect empty text where the
        // value is 0.
        EXPECT_FALSE(edit->zeroVisible());
    }
    EXPECT_EQ(child<QPushButton>("Button1")->text(), U("実　行"));
    EXPECT_EQ(child<QPushButton>("Button2")->text(), U("キャンセル"));
    for (const char* name : {"topSpacer", "GradPan2", "Label2", "Panel1"}) EXPECT_NE(child<QWidget>(name), nullptr) << name;
    ASSERT_NE(child<QStatusBar>("StatusBar1"), nullptr);
    EXPECT_EQ(child<QStatusBar>("StatusBar1")->findChildren<QLabel*>().size(), 3);
}

TEST_F(TfpickupeditTest, RunGivesTheTypedValuesWithTheirDecimals) {
    const auto values = ask([this] {
        // The caller's captions are on the form while it is shown, and both edits start empty (zero not shown).
        EXPECT_EQ(child<QLabel>("Label1")->text(), U("基礎工費変更"));
        // The second and third arguments of ask() land on ntitle and gtitle, above the net and the
        // present value respectively.
        EXPECT_EQ(child<TBoxLabel>("ntitle")->caption(), U("仕切"));
        EXPECT_EQ(child<TBoxLabel>("gtitle")->caption(), U("提出"));
        EXPECT_TRUE(child<TNumberEdit>("ndata")->text().isEmpty());
        EXPECT_TRUE(child<TNumberEdit>("gdata")->text().isEmpty());
        type(child<TNumberEdit>("ndata"), QStringLiteral("1200.5"));
        // Four decimals have to survive the trip through the edit. The result is compared as Money
        // parsed from the same text, so no rounding is allowed for.
        type(child<TNumberEdit>("gdata"), QStringLiteral("1500.2575"));
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    });
    EXPECT_TRUE(seenWhileShown);
    // In the middle of the screen, give or take the window frame.
    EXPECT_LE((shownCentre - QGuiApplication::primaryScreen()->availableGeometry().center()).manhattanLength(), 8);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->net, *Money::parse(QStringLiteral("1200.5")));
    EXPECT_EQ(values->present, *Money::parse(QStringLiteral("1500.2575")));
    // Button1 leaves 1 as the form's result, next to the values that ask() returns.
    EXPECT_EQ(form.result(), 1);
}

TEST_F(TfpickupeditTest, AnEmptyEditGivesZeroAndTheNextAskStartsEmptyAgain) {
    auto values = ask([this] {
        type(child<TNumberEdit>("gdata"), QStringLiteral("800"));
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    });
    ASSERT_TRUE(values.has_value());
    // ndata was never touched, and an empty edit counts as zero and does not block the run.
    EXPECT_EQ(values->net, Money());
    EXPECT_EQ(values->present, Money::fromInt(800));
    // What was typed last time is gone.
    values = ask([this] {
        EXPECT_TRUE(child<TNumberEdit>("gdata")->text().isEmpty());
        // The value is checked besides the text, because a zero is invisible and the text alone
        // would not prove that 800 was dropped.
        EXPECT_EQ(child<TNumberEdit>("gdata")->value(), 0);
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    });
    ASSERT_TRUE(values.has_value());
    // Running again without typing must give zero and not the 800 of the first showing.
    EXPECT_EQ(values->present, Money());
}

TEST_F(TfpickupeditTest, CancelEscapeAndClosingGiveNothing) {
    // Three ways out of the form that must all act as a cancel. Each lambda takes the form as a
    // parameter, so the table itself captures nothing.
    const struct {
        const char* how;
        std::function<void(Tfpickupedit&)> close;
    } cases[] = {
        {"キャンセル", [](Tfpickupedit& f) {
             QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
         }},
        {"Escape", [](Tfpickupedit& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close", [](Tfpickupedit& f) { f.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const auto values = ask([&] {
            // Both edits are filled first, so an empty result means that typed values were thrown
            // away and not that there were none.
            type(child<TNumberEdit>("ndata"), QStringLiteral("5000"));
            type(child<TNumberEdit>("gdata"), QStringLiteral("6000"));
            c.close(form);
        });
        EXPECT_FALSE(values.has_value());
        // The form has to be hidden again before the next case shows the same object.
        EXPECT_FALSE(form.isVisible());
    }
}

}  // namespace
