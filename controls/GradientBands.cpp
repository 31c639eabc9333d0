/*
 * Computes gradients as lists of pixel ranges with colours, working channel by channel in
 * integers. The functions differ in how they round and how they place their steps, so they are not
 * interchangeable: the box rounds halves to even, the button goes through mulDiv, and the panel
 * truncates.
 */
#include "controls/GradientBands.h"

#include <cmath>
#include <cstdlib>

namespace controls {

namespace {

int roundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

QColor channelwise(const QColor& a, const QColor& b, auto&& step) {
    return QColor(step(a.red(), b.red()), step(a.green(), b.green()), step(a.blue(), b.blue()));
}

}  // namespace

// The product is formed in 64 bits, then the remainder decides the rounding: 5 × 1 ÷ 2 has
// quotient 2 and remainder 1, and 2 × 1 reaches 2, so the result is 3; -5 gives -3.
int mulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const qint64 p = qint64(a) * qint64(b);
    const qint64 q = p / c;
    const qint64 r = p % c;
    // Round half away from zero.
    if (2 * std::llabs(r) >= std::llabs(qint64(c))) return static_cast<int>(q + (((p < 0) != (c < 0)) ? -1 : 1));
    return static_cast<int>(q);
}

std::vector<ColorBand> gradBoxBands(int length, int gradStep, const QColor& start, const QColor& end) {
    std::vector<ColorBand> bands;
    if (length <= 0) return bands;
    const int n = gradStep + 1;
    // For length 10 and gradStep 7, n is 8 and 1.25 rounds to 1; nine bands cover pixels 0 to 8,
    // and the tail after the loop adds [9, 10) in the last colour.
    const int band = std::max(1, roundHalfEven(double(length) / n));
    QColor last = start;
    for (int i = 0; i <= n; ++i) {
        const QColor c = channelwise(start, end, [&](int s, int e) { return s + roundHalfEven(double(e - s) / n * i); });
        const int from = i * band;
        if (from >= length) break;
        bands.push_back({from, std::min((i + 1) * band, length), c});
        last = c;
    }
    if (bands.back().to < length) bands.push_back({bands.back().to, length, last});
    return bands;
}

QColor gradBtnColor(int k, int d, const QColor& begin, const QColor& end) {
    if (d == 0) return begin;
    return channelwise(begin, end, [&](int b, int e) { return b + mulDiv(k, e - b, d); });
}

std::vector<ColorBand> gradBtnStrips(int length, const QColor& begin, const QColor& end) {
    std::vector<ColorBand> bands;
    for (int k = 0; k < 256; ++k) {
        // Neighbouring strips share a rounded boundary, so there are no gaps or overlaps. Below
        // 256 pixels some strips are empty and are skipped.
        const int from = mulDiv(k, length, 256), to = mulDiv(k + 1, length, 256);
        if (to > from) bands.push_back({from, to, gradBtnColor(k, 255, begin, end)});
    }
    return bands;
}

std::vector<ColorBand> gradBtnCentred(int length, const QColor& begin, const QColor& end) {
    std::vector<ColorBand> bands;
    if (length <= 0) return bands;
    const int h = length / 2;
    if (h == 0) {
        bands.push_back({0, length, begin});
        return bands;
    }
    std::vector<QColor> rows(length);
    // Fills from both edges inward. With length 4, h is 2: step 1 colours rows 1 and 2, then step
    // 2 overwrites both with the end colour.
    for (int k = 0; k <= h; ++k) {
        const QColor c = gradBtnColor(k, h, begin, end);
        if (k < length) rows[k] = c;
        if (length - 1 - k >= 0) rows[length - 1 - k] = c;
    }
    for (int y = 0; y < length; ++y) bands.push_back({y, y + 1, rows[y]});
    return bands;
}

std::array<QColor, 100> gradPanTable(const QColor& a, const QColor& b) {
    std::array<QColor, 100> g;
    for (int k = 0; k < 100; ++k)
        g[k] = channelwise(a, b, [&](int x, int y) {
            // Truncation and a last step of 99 stop short of b: from 0 to 255 the last entry is
            // 252.
            return x + static_cast<int>(std::trunc(static_cast<long double>(y - x) / 100 * k));
        });
    return g;
}

std::vector<ColorBand> gradPanBands(int length, const std::array<QColor, 100>& g, bool inOut) {
    std::vector<ColorBand> bands;
    if (length <= 0) return bands;
    if (length == 1) {
        bands.push_back({0, 1, g[0]});
        return bands;
    }
    for (int k = 0; k < 100; ++k) {
        const int from = mulDiv(k, length, 100), to = mulDiv(k + 1, length, 100);
        if (to <= from) continue;
        // Folded, the first 50 bands take entries 1, 3 .. 99 and the rest 98, 96 .. 0.
        const QColor c = !inOut ? g[k] : (k < 50 ? g[2 * k + 1] : g[198 - 2 * k]);
        bands.push_back({from, to, c});
    }
    return bands;
}

}  // namespace controls
