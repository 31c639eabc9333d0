/*
 * Adapts a QPainter to the renderer's drawing interface. The painter is held by reference, so it
 * must outlive the canvas; the printer flag is only reported through isPrinter() and changes
 * nothing in how this class draws.
 */
#pragma once
// The page canvas over a QPainter: the preview image and the printer.

#include "viewer/PageCanvas.h"

class QPainter;

namespace viewer {

class PainterCanvas : public PageCanvas {
public:
    PainterCanvas(QPainter& painter, bool printer) : m_painter(painter), m_printer(printer) {}

    bool isPrinter() const override { return m_printer; }
    void drawLine(QPoint from, QPoint to, const CanvasPen& pen) override;
    void fillRect(const QRect& rect, const QColor& brush, Qt::BrushStyle style, const CanvasPen& pen) override;
    void drawText(QPoint topLeft, const QString& text, const CanvasFont& font, const QColor& colour) override;
    void drawImage(const QRectF& target, const QImage& image) override;

private:
    QPainter& m_painter;
    bool m_printer;
};

}  // namespace viewer
