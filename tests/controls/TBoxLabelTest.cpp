/*
 * Checks how a label turns a number into its caption, where it puts that text inside its borders,
 * and how a folder dialog hands over the chosen path. The free functions come first, then the
 * widget, whose stored number and shown caption can differ. The dialog takes its answers from a
 * ScriptedPrompt, so an answer has to be set before each execute().
 */
#include "controls/TBoxLabel.h"
#include "controls/TFolderDialog.h"

#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace controls;

TEST(FormatOneNumber, FillsMatchingPlaceholdersAndRefusesTheRest) {
    struct Case { const char* format; std::variant<double, qint32> arg; std::optional<const char*> text; };
    // The type held in the variant decides which placeholders fit, and an empty result means the
    // format was refused. "%0:d %0:d" names the same argument twice and is accepted, whereas "%f
    // %f" asks for a second one. The bytes C2 A5 are the yen sign in UTF-8; that literal is split
    // because the digit 1 would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"%.2f", 1234.565, "1234.57"},
        {"%n", 1234567.891, "1,234,567.89"},
        {"%m", 1234567.0, "\xC2\xA5" "1,234,567"},
        {"%8.1f|", 3.14159, "     3.1|"},
        {"%-6d|", qint32(42), "42    |"},
        {"%.4d", qint32(-7), "-0007"},
        {"%x", qint32(255), "FF"},
        {"%e", 1234.5, "1.23450000000000E+003"},
        {"100%%", 1.0, "100%"},
        {"%0:d %0:d", qint32(3), "3 3"},
        {"%d", 1.5, std::nullopt},            // an integer placeholder for a floating value
        {"%f", qint32(1), std::nullopt},      // and the other way round
        {"%s", 1.0, std::nullopt},
        {"%f %f", 1.0, std::nullopt},         // a second argument
        {"%*d", qint32(1), std::nullopt},
        {"%n%", 1.0, std::nullopt},           // a lone % at the end
        {"%1:f", 1.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const auto out = formatOneNumber(QString::fromUtf8(c.format), c.arg);
        ASSERT_EQ(out.has_value(), c.text.has_value());
        if (out) EXPECT_EQ(*out, QString::fromUtf8(*c.text));
    }
}

TEST(FixedNumberText, RoundsHalfAwayOnTheDecimalDigits) {
    // 1234.565 has no exact binary form, so only rounding on its decimal digits reliably gives
    // .57.
    EXPECT_EQ(fixedNumberText(1234.565, 2), QStringLiteral("1234.57"));
    EXPECT_EQ(fixedNumberText(-2.5, 0), QStringLiteral("-3"));
    EXPECT_EQ(fixedNumberText(3, 2), QStringLiteral("3.00"));
    EXPECT_EQ(fixedNumberText(1234.5, -1), QStringLiteral("1.2E+0003"));
}

TEST(ReadLeadingNumber, StopsWhereTheCaptionStopsBeingANumber) {
    EXPECT_EQ(readLeadingNumber(QStringLiteral("  -12.5kg")), -12.5);
    // The thousands separator ends the number, so a grouped caption reads back as its first group
    // only.
    EXPECT_EQ(readLeadingNumber(QStringLiteral("1,234")), 1.0);
    EXPECT_EQ(readLeadingNumber(QString()), 0.0);
    EXPECT_EQ(readLeadingNumber(QStringLiteral("abc")), 0.0);
}

TEST(BoxLabelLayout, PlacesTheTextInsideBevelsAndFrame) {
    const QSize label(70, 20), text(30, 12);
    const BoxLabelFrame defaults;
    EXPECT_EQ(boxLabelLayout(label, defaults, text, TAlignment::taLeftJustify, THorizontalAlignment::haCenter)
                  .textRect.left(), 4);
    BoxLabelFrame bare;
    bare.bevelOuter = bare.bevelInner = TBevelStyle::bvNone;
    const auto flush = boxLabelLayout(label, bare, text, TAlignment::taLeftJustify, THorizontalAlignment::haTop);
    EXPECT_EQ(flush.margin, 0);
    EXPECT_EQ(flush.textRect.topLeft(), QPoint(0, 0));
    BoxLabelFrame framed = bare;
    framed.borderStyle = TBorderStyle::bsSingle;
    const auto right = boxLabelLayout(label, framed, text, TAlignment::taRightJustify, THorizontalAlignment::haBottom);
    // QRect::right() is the last pixel inside, so adding 1 gives the edge after the text. The
    // bottom is measured the same way.
    EXPECT_EQ(right.textRect.right() + 1, 70 - 1 - 1 - 1);
    EXPECT_EQ(right.textRect.bottom() + 1, 20 - 1);
}

TEST(TBoxLabelWidget, ShowsNumbersAndFormatErrors) {
    TBoxLabel label;
    label.setDecimals(2);
    label.setAsFloat(1234.565);
    EXPECT_EQ(label.caption(), QStringLiteral("1234.57"));
    // The number read back is the rounded one in the caption, not the one that was set.
    EXPECT_DOUBLE_EQ(label.asFloat(), 1234.57);
    label.setFormatString(QStringLiteral("%d 円"));
    label.setAsFloat(2.5);
    EXPECT_EQ(label.caption(), QStringLiteral("Format Error"));
    // The format refuses a floating value and the caption shows the error, but the number itself
    // is kept.
    EXPECT_DOUBLE_EQ(label.value(), 2.5);
    label.setAsInteger(1500);
    EXPECT_EQ(label.caption(), U("1500 円"));
    EXPECT_EQ(label.asInteger(), 1500);
}

TEST(TFolderDialog, ReturnsTheChosenFolderWithoutCuttingIt) {
    testsupport::ScriptedPrompt prompt;
    QTemporaryDir dir;
    // Grows to at least 400 characters, so a path cut to a fixed length would be noticed.
    QString deep = dir.path();
    while (deep.size() < 400) deep += QStringLiteral("/folder_with_a_long_name");
    ASSERT_TRUE(QDir().mkpath(deep));
    TFolderDialog dlg;
    dlg.setTitle(U("フォルダーを指定して下さい"));
    prompt.answerFile(deep);
    ASSERT_TRUE(dlg.execute());
    EXPECT_EQ(dlg.folderName(), deep);
    // Guards the call to back(), which needs at least one entry.
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_EQ(prompt.shown().back().title, U("フォルダーを指定して下さい"));

    prompt.answerFile(std::nullopt);
    EXPECT_FALSE(dlg.execute()) << "cancelled";
    EXPECT_EQ(dlg.folderName(), deep) << "keeps the previous folder";

    prompt.answerFile(deep + QStringLiteral("/missing"));
    EXPECT_FALSE(dlg.execute()) << "only folders of the file system";
    EXPECT_EQ(dlg.folderName(), deep);
}
