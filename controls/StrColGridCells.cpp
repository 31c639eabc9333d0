/*
 * Turns a cell's caption and text into stacked lines, then finds where each line goes. The CR that
 * cellDisplayText puts between caption and text is a break splitCellLines recognises; the line
 * count sets the strips from cellBands, and cellLinePosition places one measured line within a
 * strip. The functions share no state.
 */
#include "controls/StrColGridCells.h"

#include <cstdlib>

namespace controls {

QStringList splitCellLines(const QString& text) {
    QStringList lines;
    QString current;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            // Skips the LF of a CR LF pair, which would otherwise add an empty line.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty()) lines.append(current);
    return lines;
}

QString joinCellLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines) out += l + QStringLiteral("\r\n");
    return out;
}

QString cellDisplayText(TSCGCellCaptionType type, const QString& caption, const QString& cellText) {
    const QString cr = QStringLiteral("\r");
    switch (type) {
    case TSCGCellCaptionType::ctCaption: return caption.isEmpty() ? cellText : caption;
    case TSCGCellCaptionType::ctCellText: return cellText.isEmpty() ? caption : cellText;
    case TSCGCellCaptionType::ctHeader: return caption + cellText;
    case TSCGCellCaptionType::ctFooter: return cellText + caption;
    // With an empty cell text, "A" gives "A", CR, CR, which splits into "A" and an empty line; one
    // CR would leave a single line filling the whole cell.
    case TSCGCellCaptionType::ctTop: return caption + cr + cellText + (cellText.isEmpty() ? cr : QString());
    case TSCGCellCaptionType::ctBottom: return cellText + cr + caption;
    }
    return cellText;
}

std::vector<QRect> cellBands(const QRect& cell, int lineCount) {
    std::vector<QRect> bands;
    const int n = std::max(1, lineCount);
    const int h = cell.height() / n;
    const int bottom = cell.top() + cell.height();
    for (int i = 0; i < n; ++i) {
        const int top = cell.top() + i * h;
        // The last band takes the division's remainder: height 20 with 3 lines gives 6, 6 and 8.
        const int end = i == n - 1 ? bottom : top + h;
        bands.emplace_back(cell.left(), top, cell.width(), end - top);
    }
    return bands;
}

QPoint cellLinePosition(const QRect& band, QSize text, TAlignment alignment, TTextLayout layout) {
    // Right and bottom lie one past the last pixel, unlike QRect::right() and bottom().
    const int left = band.left(), right = band.left() + band.width();
    const int top = band.top(), bottom = band.top() + band.height();
    int x = left + 2;
    if (alignment == TAlignment::taRightJustify) x = right - text.width() - 2;
    else if (alignment == TAlignment::taCenter) x = left + (band.width() - text.width()) / 2;
    int y = top + 2;
    if (layout == TTextLayout::tlCenter) y = top + (band.height() - text.height()) / 2 + 1;
    else if (layout == TTextLayout::tlBottom) y = bottom - text.height() - 1;
    return {x, y};
}

QRgb focusFramePixel(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    const int cr = 255 - r, cg = 255 - g, cb = 255 - b;
    // Mid greys nearly equal their complement: 128 gives 127 in each channel, a sum of 3, so white
    // is used.
    if (std::abs(cr - r) + std::abs(cg - g) + std::abs(cb - b) < 24) {
        const int tcolor = (b << 16) | (g << 8) | r;
        return tcolor < 12632257 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return qRgb(cr, cg, cb);
}

}  // namespace controls
