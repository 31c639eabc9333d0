#pragma once
// The band tables of the gradient box, button and panel: which colour goes where, as plain data, so the
// drawing code only fills rectangles and the tests check the colours without a window.

#include <QColor>

#include <array>
#include <vector>

namespace controls {

// One band of a gradient along its direction: pixels [from, to) in `color`.
struct ColorBand {
    int from = 0;
    int to = 0;
    QColor color;
    bool operator==(const ColorBand&) const = default;
};

// a × b ÷ c rounded to nearest, halves away from zero, without overflow (the Windows MulDiv). c = 0 gives -1.
int mulDiv(int a, int b, int c);

// Gradient box: `gradStep` + 2 bands of equal size (length ÷ (gradStep + 1), halves to even, at least 1) from the
// start to the end colour; what they leave uncovered up to `length` takes the last band's colour.
std::vector<ColorBand> gradBoxBands(int length, int gradStep, const QColor& start, const QColor& end);

// Gradient button: the colour of step k of d, each channel begin + MulDiv(k, end - begin, d). A button too small
// to have a gradient (d = 0) gets the begin colour.
QColor gradBtnColor(int k, int d, const QColor& begin, const QColor& end);
// 256 strips (gsHorizontal across the width, gsVertical down the height).
std::vector<ColorBand> gradBtnStrips(int length, const QColor& begin, const QColor& end);
// gsVertCenter / gsHorizCenter: one band per pixel row (column), the begin colour at both edges and the end
// colour in the middle. A length of 0 or 1 gives the begin colour.
std::vector<ColorBand> gradBtnCentred(int length, const QColor& begin, const QColor& end);

// Gradient panel: the table of 100 colours from a to b, each channel cut to a whole number.
std::array<QColor, 100> gradPanTable(const QColor& a, const QColor& b);
// 100 bands over `length`; `inOut` folds the table so that its first colour lies at both edges and its last
// in the middle (bdHorzIn/Out, bdVertIn/Out). A length of 0 or 1 is one band in the table's first colour.
std::vector<ColorBand> gradPanBands(int length, const std::array<QColor, 100>& table, bool inOut);

}  // namespace controls
