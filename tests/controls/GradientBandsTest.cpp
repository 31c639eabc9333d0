/*
 * Checks the arithmetic that cuts a gradient into coloured bands, and then the widgets that paint
 * with it. The free functions get small sizes and colours whose results can be worked out by hand;
 * the widget tests grab a picture and read single pixels where the colour is known. A band is a
 * half-open pixel range, so the end of one is the start of the next. Edge zones and caption places
 * are plain calculations too and are checked without a widget.
 */
#include "controls/GradientBands.h"
#include "controls/TGradBox.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"

#include "support/TestPrinters.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace controls;

TEST(MulDiv, RoundsHalfAwayFromZero) {
    EXPECT_EQ(mulDiv(1, 3, 2), 2);
    EXPECT_EQ(mulDiv(-1, 3, 2), -2);
    EXPECT_EQ(mulDiv(1, 1, 3), 0);
    // A zero divisor gives -1 instead of a division. The halves above go away from zero: 1 × 3 / 2
    // = 1.5 becomes 2, and -1.5 becomes -2.
    EXPECT_EQ(mulDiv(5, 7, 0), -1);
}

TEST(GradBoxBands, TenPixelBandsForNineSteps) {
    // Each band is 100 / (9 + 1) = 10 pixels high. The tenth starts nine steps in, so red is 200 ×
    // 9 / 10 = 180.
    const auto bands = gradBoxBands(100, 9, QColor(0, 0, 0), QColor(200, 100, 250));
    ASSERT_EQ(bands.size(), 10u) << "the eleventh band, in the end colour, falls outside";
    EXPECT_EQ(bands.front(), (ColorBand{0, 10, QColor(0, 0, 0)}));
    EXPECT_EQ(bands.back(), (ColorBand{90, 100, QColor(180, 90, 225)})) << "nine tenths of the way";
}

TEST(GradBoxBands, FillsTheRestWithTheEndColour) {
    // 128 steps over 300 pixels: 130 bands of 2 pixels end at 260; the rest takes the end colour.
    const auto bands = gradBoxBands(300, 128, Qt::white, Qt::black);
    // Without two bands the index size() - 2 below would wrap round, as size() is unsigned.
    ASSERT_GE(bands.size(), 2u);
    EXPECT_EQ(bands[bands.size() - 2].color, QColor(Qt::black));
    EXPECT_EQ(bands.back(), (ColorBand{260, 300, QColor(Qt::black)}));
}

TEST(GradBtnColours, RunFromBeginToEnd) {
    const QColor begin(0, 0, 128), end(255, 255, 0);
    const auto strips = gradBtnStrips(256, begin, end);
    ASSERT_EQ(strips.size(), 256u);
    EXPECT_EQ(strips.front(), (ColorBand{0, 1, begin}));
    EXPECT_EQ(strips.back(), (ColorBand{255, 256, end}));
    // Narrower than 256 strips: the strips still cover every pixel, one after the other.
    const auto narrow = gradBtnStrips(75, begin, end);
    int next = 0;
    for (const auto& b : narrow) {
        // Each strip must start where the one before ended, which rules out gaps and overlaps.
        EXPECT_EQ(b.from, next);
        next = b.to;
    }
    EXPECT_EQ(next, 75);
    // Halfway from 0 to 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(gradBtnColor(1, 2, QColor(0, 0, 0), QColor(255, 255, 255)), QColor(128, 128, 128));
}

TEST(GradBtnCentred, PutsTheEndColourInTheMiddle) {
    const QColor begin(0, 0, 0), end(100, 100, 100);
    const auto rows = gradBtnCentred(25, begin, end);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows.front().color, begin);
    EXPECT_EQ(rows.back().color, begin);
    // With 25 rows, index 12 is the one in the middle, with 12 rows on either side running back to
    // the begin colour.
    EXPECT_EQ(rows[12].color, end);
    for (int length : {0, 1}) {
        SCOPED_TRACE(length);
        const auto tiny = gradBtnCentred(length, begin, end);  // no division by a zero half-height
        // The number of rows is left open here, so an empty list passes too.
        for (const auto& b : tiny) EXPECT_EQ(b.color, begin);
    }
}

TEST(GradPanTable, CutsEachChannelAndFoldsForInOut) {
    const auto g = gradPanTable(QColor(0, 0, 0), QColor(255, 100, 30));
    EXPECT_EQ(g[0], QColor(0, 0, 0));
    // The other channels are cut the same way: 1 × 99 = 99, and 0.3 × 99 = 29.7 becomes 29. The
    // last entry therefore stays just short of the end colour.
    EXPECT_EQ(g[99], QColor(252, 99, 29));  // 2.55 × 99 = 252.45 cut to 252
    const auto straight = gradPanBands(200, g, false);
    ASSERT_EQ(straight.size(), 100u);
    EXPECT_EQ(straight.front(), (ColorBand{0, 2, g[0]}));
    // The folded order climbs through the odd entries and comes back through the even ones: band 0
    // takes entry 1, band 49 entry 99, band 50 entry 98 and band 99 entry 0.
    const auto folded = gradPanBands(200, g, true);
    EXPECT_EQ(folded.front().color, g[1]);
    EXPECT_EQ(folded[49].color, g[99]);
    EXPECT_EQ(folded[50].color, g[98]);
    EXPECT_EQ(folded.back().color, g[0]);
    const auto tiny = gradPanBands(1, g, true);
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_EQ(tiny.front().color, g[0]);
}

namespace {

// Renders the widget without showing it, and converts the result because pixels can be read from a
// QImage but not from a QPixmap.
QImage grab(QWidget& w) { return w.grab().toImage(); }

}  // namespace

TEST(TGradBoxWidget, PaintsFirstAndLastBand) {
    TGradBox box;
    box.resize(20, 100);
    box.setGradStep(9);
    box.setStartColor(QColor(0, 0, 0));
    box.setEndColor(QColor(200, 100, 250));
    const QImage img = grab(box);
    EXPECT_EQ(QColor(img.pixel(10, 0)), QColor(0, 0, 0));
    // Row 99 lies in the tenth band, from 90 to 100, so it shows nine tenths of the way and not
    // the end colour itself.
    EXPECT_EQ(QColor(img.pixel(10, 99)), QColor(180, 90, 225));
}

TEST(TGradBoxWidget, SignalsEveryStepChange) {
    TGradBox box;
    QSignalSpy spy(&box, &TGradBox::changed);
    box.setGradStep(128);
    // Setting the same step again still signals, unlike setting the same direction, so the total
    // is two.
    box.setGradStep(128);
    box.setDirection(TGradDirection::gdVertical);  // unchanged: no signal
    EXPECT_EQ(spy.count(), 2);
}

TEST(TGradBtnWidget, SwapsColoursOnlyWhileHeld) {
    TGradBtn btn;
    btn.resize(75, 256);
    btn.setGradientStyle(TGradientStyle::gsVertical);
    // Without frame and text the pixels read below show the gradient alone. At a height of 256,
    // row 0 has the begin colour and row 255 the end colour.
    btn.setBtnFrameSize(0);
    btn.setText(QString());
    // Both colours are read before the press, because the getters themselves return them exchanged
    // while the button is held.
    const QColor begin = btn.beginColor(), end = btn.endColor();
    EXPECT_EQ(QColor(grab(btn).pixel(40, 0)), begin);
    QTest::mousePress(&btn, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(btn.beginColor(), end);
    EXPECT_EQ(QColor(grab(btn).pixel(40, 0)), end);
    QTest::mouseRelease(&btn, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(btn.beginColor(), begin);
    EXPECT_EQ(QColor(grab(btn).pixel(40, 255)), end);
}

TEST(TGradBtnWidget, OneOrNoPixelHighPaintsTheBeginColour) {
    for (int h : {0, 1}) {
        SCOPED_TRACE(h);
        TGradBtn btn;
        btn.setBtnFrameSize(0);
        btn.resize(30, h);
        // A height of 0 leaves no pixel to read, so there it is enough that painting runs through.
        if (h > 0) EXPECT_EQ(QColor(grab(btn).pixel(5, 0)), btn.beginColor());
        else EXPECT_NO_FATAL_FAILURE(grab(btn));
    }
}

TEST(TGradBtnWidget, IgnoresATooWideFrame) {
    TGradBtn btn;
    btn.resize(75, 20);
    btn.setBtnFrameSize(6);
    // On this 75 by 20 button a width of 6 is refused and the old width stays; it is not reduced
    // to one that fits.
    EXPECT_EQ(btn.btnFrameSize(), 1);
    btn.setBtnFrameSize(5);
    EXPECT_EQ(btn.btnFrameSize(), 5);
}

TEST(TGradBtnWidget, AcceleratorClicksTheButton) {
    QWidget form;
    // The form is the parent and deletes the button.
    auto* btn = new TGradBtn(&form);
    btn->setText(QStringLiteral("&OK"));
    QSignalSpy spy(btn, &QAbstractButton::clicked);
    form.show();
    // Shortcuts are matched in the active window, so the form must be active before the key is
    // sent. The key goes to the form and reaches the button through its accelerator.
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(spy.count(), 1);
    btn->setEnabled(false);
    QTest::keyClick(&form, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(spy.count(), 1) << "a disabled button is not clicked";
    EXPECT_EQ(removeAccelerators(QStringLiteral("&OK")), QStringLiteral("OK"));
    EXPECT_EQ(removeAccelerators(QStringLiteral("A&&B")), QStringLiteral("A&B"));
}

TEST(TGradPanWidget, EmptyTilePictureFillsWithStartColour) {
    TGradPan pan;
    pan.resize(60, 40);
    pan.setBevelOuter(TPanelBevel::bvNone);
    pan.setBackGroundEffect(TDirection::bdTileImage);
    // A null pixmap has no width or height to tile with.
    pan.setBitmap(QPixmap());
    EXPECT_EQ(QColor(grab(pan).pixel(30, 20)), pan.colorStart());
}

TEST(TGradPanWidget, DownGradientRunsFromEndToStart) {
    TGradPan pan;
    pan.resize(40, 100);
    pan.setBevelOuter(TPanelBevel::bvNone);
    pan.setBackGroundEffect(TDirection::bdDown);
    // The table is built from end to start. With 100 rows and no bevel, each row shows one of its
    // 100 entries.
    const auto g = gradPanTable(pan.colorEnd(), pan.colorStart());
    const QImage img = grab(pan);
    EXPECT_EQ(QColor(img.pixel(20, 0)), g[0]);
    EXPECT_EQ(QColor(img.pixel(20, 99)), g[99]);
}

TEST(PanelZone, EdgesResizeAndTheInsideMoves) {
    EXPECT_EQ(panelZone(2, 2, 100, 50, 6), PanelZone::TopLeft);
    // 47 is within 6 pixels of the bottom at 50, and 2 within 6 of the left edge; where two edges
    // meet, the corner wins.
    EXPECT_EQ(panelZone(2, 47, 100, 50, 6), PanelZone::BottomLeft);
    EXPECT_EQ(panelZone(97, 25, 100, 50, 6), PanelZone::Right);
    EXPECT_EQ(panelZone(50, 48, 100, 50, 6), PanelZone::Bottom);
    EXPECT_EQ(panelZone(50, 25, 100, 50, 6), PanelZone::Caption);
}

TEST(PanelCaptionPlace, FollowsRotationAndAlignment) {
    const CaptionPlace centred = panelCaptionPlace(TTextRotation::trNone, TAlignment::taCenter, TVertAlign::vlCenter,
                                                   100, 40, 1, 12);
    // Centred across: 100 / 2 = 50. Centred down, for a text 12 high: (40 - 12) / 2 = 14.
    EXPECT_EQ(centred.x, 50);
    EXPECT_EQ(centred.y, 14);
    const CaptionPlace up = panelCaptionPlace(TTextRotation::TrUp, TAlignment::taLeftJustify, TVertAlign::VlBottom,
                                              100, 40, 1, 12);
    EXPECT_EQ(up.x, 3);
    EXPECT_EQ(up.y, 38);
    EXPECT_EQ(up.align, Qt::AlignLeft);
}
