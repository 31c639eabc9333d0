/*
 * Carries out page drawing calls on a QPainter in device pixels. Lines, rectangles and text set
 * the pen, and where needed the brush or font, before they draw, so they do not rely on what an
 * earlier call left behind.
 */
#include "viewer/PainterCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace viewer {

namespace {

QPen toPen(const CanvasPen& p) {
    QPen pen(p.colour);
    pen.setWidth(p.width < 1 ? 1 : p.width);
    pen.setStyle(p.style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

}  // namespace

void PainterCanvas::drawLine(QPoint from, QPoint to, const CanvasPen& pen) {
    m_painter.setPen(toPen(pen));
    m_painter.drawLine(from, to);
}

void PainterCanvas::fillRect(const QRect& rect, const QColor& brush, Qt::BrushStyle style, const CanvasPen& pen) {
    m_painter.setPen(toPen(pen));
    m_painter.setBrush(QBrush(brush, style));
    m_painter.drawRect(rect.normalized());
    m_painter.setBrush(Qt::NoBrush);
}

void PainterCanvas::drawText(QPoint topLeft, const QString& text, const CanvasFont& font, const QColor& colour) {
    // Point size -1 leaves the size to setPixelSize(), which takes only values above 0.
    QFont f(font.family, -1);
    f.setPixelSize(font.pixelSize < 1 ? 1 : font.pixelSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    m_painter.setFont(f);
    m_painter.setPen(colour);
    // QPainter places text by its baseline while callers give the top: with top 100 and an ascent
    // of 12 the baseline is 112.
    const QFontMetrics fm(m_painter.font(), m_painter.device());
    m_painter.drawText(QPoint(topLeft.x(), topLeft.y() + fm.ascent()), text);
}

void PainterCanvas::drawImage(const QRectF& target, const QImage& image) {
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.drawImage(target, image);
    m_painter.restore();
}

}  // namespace viewer
