#pragma once
// The one drawing surface of the renderer: the preview image, the printer and the recording canvas of the
// tests all take the same calls, in device pixels.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>

namespace viewer {

struct CanvasFont {
    QString family;       // the font actually drawn with (the IPA stand-in)
    int pixelSize = 0;    // em height in device pixels
    bool bold = false;
    bool italic = false;
};

struct CanvasPen {
    QColor colour = Qt::black;
    int width = 1;
    Qt::PenStyle style = Qt::SolidLine;
};

class PageCanvas {
public:
    virtual ~PageCanvas() = default;
    // Elements marked preview-only never reach paper.
    virtual bool isPrinter() const = 0;
    virtual void drawLine(QPoint from, QPoint to, const CanvasPen& pen) = 0;
    // Fills the rectangle with the brush and outlines it with the pen, as a filled rectangle element is drawn.
    virtual void fillRect(const QRect& rect, const QColor& brush, Qt::BrushStyle style, const CanvasPen& pen) = 0;
    // Draws the text with its top-left corner at `topLeft`.
    virtual void drawText(QPoint topLeft, const QString& text, const CanvasFont& font, const QColor& colour) = 0;
    virtual void drawImage(const QRectF& target, const QImage& image) = 0;
};

}  // namespace viewer
