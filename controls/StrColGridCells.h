#pragma once
// The text rules of the column string grid: how a cell text splits into stacked lines, how a cell's caption
// combines with its text, where each line is drawn in its band, and how the focus frame picks its pixels.

#include "controls/ControlTypes.h"

#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QStringList>

#include <vector>

enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TSCGCellCaptionType { ctCaption, ctCellText, ctHeader, ctFooter, ctTop, ctBottom };

namespace controls {

// Lines of a text as a string list reads them: CR, LF and CR LF each end a line; a final line break adds no
// empty line; an empty text has no lines.
QStringList splitCellLines(const QString& text);
// The lines joined back, every line (the last too) ended with CR LF.
QString joinCellLines(const QStringList& lines);

// The text a cell with a caption shows. For ctTop an empty cell text adds one more line break, so the caption
// keeps to the upper band of the cell being drawn.
QString cellDisplayText(TSCGCellCaptionType type, const QString& caption, const QString& cellText);

// The bands of a cell for `lineCount` stacked lines: equal heights (truncated), the last down to the bottom.
std::vector<QRect> cellBands(const QRect& cell, int lineCount);
// The top-left point of one line of text of the given size in its band.
QPoint cellLinePosition(const QRect& band, QSize textSize, TAlignment alignment, TTextLayout layout);

// The colour a pixel of the dotted focus frame becomes: its complement, or white/black when the complement is
// too close to the pixel to be seen.
QRgb focusFramePixel(QRgb pixel);

}  // namespace controls
