/*
 * Drives a numeric line edit with real key, clipboard and mouse events and compares the text it
 * shows with the number it reports. The two may differ while the user types, for example with a
 * lone minus or a figure above the maximum, so some tests also move the focus to a second control,
 * which is when a limit reaches the text. Tests that need focus or editing keys use a shown form,
 * while those that only set and read values use a bare box. Each test builds its own box, so
 * limits and modes do not carry over, but the clipboard belongs to the whole process.
 */
#include "controls/TNumberEdit.h"

#include "support/TestPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A form with the box and a second control to move the focus to.
struct NumberForm {
    // Declared before the two controls because members are initialised in this order and both take
    // its address as parent. As their Qt parent it also deletes them.
    QWidget form;
    TNumberEdit* box = new TNumberEdit(&form);
    QLineEdit* other = new QLineEdit(&form);
    NumberForm() {
        box->setObjectName(QStringLiteral("Edata1"));
        other->move(0, 40);
        form.show();
        QApplication::setActiveWindow(&form);
        box->setFocus();
        // With the initial 0 selected, the first typed key replaces it instead of joining it.
        box->selectAll();
    }
    void leave() { other->setFocus(); }
};

}  // namespace

TEST(TNumberEditWidget, StartsAtZeroRightAligned) {
    TNumberEdit box;
    EXPECT_EQ(box.text(), QStringLiteral("0"));
    EXPECT_EQ(box.value(), 0);
    EXPECT_TRUE(box.alignment() & Qt::AlignRight);
}

TEST(TNumberEditWidget, TypingKeepsTheTextAndReadsTheValue) {
    NumberForm f;
    // A refused key is dropped by itself and typing goes on: the second dot is lost, yet the 6
    // after it still turns 1234.5 into 1234.56.
    QTest::keyClicks(f.box, QStringLiteral("12a34.5.6"));
    EXPECT_EQ(f.box->text(), QStringLiteral("1234.56")) << "letters and a second separator refused";
    EXPECT_DOUBLE_EQ(double(f.box->value()), 1234.56);
    f.leave();
    EXPECT_EQ(f.box->text(), QStringLiteral("1234.56"));
    EXPECT_TRUE(f.box->isModified());
}

TEST(TNumberEditWidget, ALoneMinusSignalsNothingUntilADigit) {
    NumberForm f;
    // Removes the selected 0 before the spy exists, so the count covers only the minus and the
    // digit.
    QTest::keyClick(f.box, Qt::Key_Backspace);
    QSignalSpy spy(f.box, &TNumberEdit::changed);
    QTest::keyClicks(f.box, QStringLiteral("-"));
    EXPECT_EQ(f.box->text(), QStringLiteral("-"));
    EXPECT_EQ(f.box->value(), 0);
    EXPECT_EQ(spy.count(), 0);
    QTest::keyClicks(f.box, QStringLiteral("5"));
    EXPECT_EQ(f.box->text(), QStringLiteral("-5"));
    EXPECT_EQ(f.box->value(), -5);
    EXPECT_EQ(spy.count(), 1);
}

TEST(TNumberEditWidget, SignKeysToggleInFront) {
    NumberForm f;
    f.box->setValue(123);
    f.box->setCursorPosition(2);
    QTest::keyClicks(f.box, QStringLiteral("-"));
    EXPECT_EQ(f.box->text(), QStringLiteral("-123"));
    // The cursor stays between the 2 and the 3: the sign put in front moves it from 2 to 3.
    EXPECT_EQ(f.box->cursorPosition(), 3);
    QTest::keyClicks(f.box, QStringLiteral("+"));
    EXPECT_EQ(f.box->text(), QStringLiteral("+123"));
    f.leave();
    EXPECT_EQ(f.box->text(), QStringLiteral("+123")) << "leaving keeps the plus";
}

TEST(TNumberEditWidget, PastedTextIsFilteredToDigits) {
    NumberForm f;
    f.box->setMaxIntLength(4);
    // The digits left after filtering are 12345, and the limit of four then cuts off the 5.
    QApplication::clipboard()->setText(U("¥12,3a45円"));
    QTest::keyClick(f.box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.box->text(), QStringLiteral("1234")) << "the integer length holds for a paste too";
    EXPECT_EQ(f.box->value(), 1234);
    EXPECT_FALSE(f.box->keyin());
}

TEST(TNumberEditWidget, CommaRewritesWhileTyping) {
    NumberForm f;
    f.box->setComma(true);
    QTest::keyClick(f.box, Qt::Key_Backspace);
    QTest::keyClicks(f.box, QStringLiteral("1234567"));
    EXPECT_EQ(f.box->text(), QStringLiteral("1,234,567"));
    // The two commas count as well: seven digits and two separators put the cursor at the end, 9.
    EXPECT_EQ(f.box->cursorPosition(), 9);
    EXPECT_EQ(f.box->value(), 1234567);
    f.box->setValue(3000000000.0L);
    EXPECT_EQ(f.box->text(), QStringLiteral("3,000,000,000"));
}

TEST(TNumberEditWidget, LimitClampsValueAndTextOnLeaving) {
    NumberForm f;
    f.box->setMax(12);
    f.box->setMin(1);
    f.box->setLimit(true);
    f.box->setAllowKeys(true);
    f.box->setWrap(true);
    // The box still held 0, which lies below the minimum of 1.
    EXPECT_EQ(f.box->text(), QStringLiteral("1")) << "switching the limit on clamps the value";
    f.box->selectAll();
    QTest::keyClicks(f.box, QStringLiteral("15"));
    // While typing, the text may exceed the maximum although value() already reports the clamped
    // 12. Only leaving brings the two together.
    EXPECT_EQ(f.box->text(), QStringLiteral("15"));
    EXPECT_EQ(f.box->value(), 12);
    f.leave();
    EXPECT_EQ(f.box->text(), QStringLiteral("12"));
    f.box->setFocus();
    QTest::keyClick(f.box, Qt::Key_Up);
    EXPECT_EQ(f.box->value(), 1) << "wraps to the other bound";
}

TEST(TNumberEditWidget, ArrowHandlerMayChangeTheStep) {
    TNumberEdit box;
    box.setOnArrowKeyChange([](TNumberEdit*, TArrowKeyDirection d, long double& v) {
        if (d == TArrowKeyDirection::adUp) v += 10;
    });
    box.stepValue(TArrowKeyDirection::adUp);
    // Starting from 0, the ordinary step gives 1 and the handler, which gets the value by
    // reference, gives 10.
    EXPECT_EQ(box.value(), 11);
}

TEST(TNumberEditWidget, IntegerReadings) {
    TNumberEdit box;
    box.setValue(3000000000.4L);
    // The 32-bit reading stops at its largest value instead of wrapping, while the 64-bit one only
    // drops the .4.
    EXPECT_EQ(box.intValue(), 2147483647);
    EXPECT_EQ(box.asInt64(), 3000000000LL);
    box.setRoundMode(TRoundMode::rmRound);
    box.setValue(-2.5L);
    // Halves round away from zero in this mode: -2.5 gives -3.
    EXPECT_EQ(box.asInt64(), -3);
    box.setZeroVisible(false);
    box.setValue(0);
    EXPECT_EQ(box.text(), QString());
}

TEST(TNumberEditWidget, HexModeShowsThePattern) {
    TNumberEdit box;
    box.setValue(-1);
    box.setNumberType(TNumberType::ntHex);
    EXPECT_EQ(box.text(), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(box.value(), -1);
    EXPECT_EQ(box.asText(), QStringLiteral("FFFFFFFF"));
}

// The X11 primary selection, pasted with the middle button, goes through the same filter as Ctrl+V.
TEST(TNumberEditWidget, SelectionPastedWithTheMiddleButtonIsFilteredToDigits) {
    NumberForm f;
    f.box->setValue(5);
    f.box->setCursorPosition(1);
    f.box->pasteNumberText(U("x1.2.3y"));
    // The cursor stood after the 5, and the paste keeps only its first dot: 1.2.3 becomes 1.23,
    // giving 51.23.
    EXPECT_EQ(f.box->text(), QStringLiteral("51.23"));
    EXPECT_DOUBLE_EQ(double(f.box->value()), 51.23);

    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection()) return;   // the offscreen platform has no selection to paste
    clipboard->setText(U("金額 7,0a0円"), QClipboard::Selection);
    f.box->setValue(1);
    // Clicks near the right edge, where the right-aligned text ends, so the filtered 700 goes in
    // after the 1.
    QTest::mouseClick(f.box, Qt::MiddleButton, {}, QPoint(f.box->width() - 2, f.box->height() / 2));
    EXPECT_EQ(f.box->text(), QStringLiteral("1700"));
}
