/*
 * Turns each drawing call into one Op appended to m_ops, in call order, without painting anything.
 * The lookups then filter that list by kind and position and return copies, so a later clear()
 * does not disturb a result already taken.
 */
#include "viewer/RecordingCanvas.h"

namespace viewer {

void RecordingCanvas::drawLine(QPoint from, QPoint to, const CanvasPen& pen) {
    Op op{Op::Line, from, to, {}, {}, {}, pen, {}, pen.colour, Qt::NoBrush, {}};
    m_ops.push_back(op);
}

void RecordingCanvas::fillRect(const QRect& rect, const QColor& brush, Qt::BrushStyle style, const CanvasPen& pen) {
    Op op{Op::FillRect, rect.topLeft(), rect.bottomRight(), rect, {}, {}, pen, {}, brush, style, {}};
    m_ops.push_back(op);
}

void RecordingCanvas::drawText(QPoint topLeft, const QString& text, const CanvasFont& font, const QColor& colour) {
    Op op{Op::Text, topLeft, {}, {}, {}, text, {}, font, colour, Qt::NoBrush, {}};
    m_ops.push_back(op);
}

void RecordingCanvas::drawImage(const QRectF& target, const QImage& image) {
    // Only the picture's size is kept, not its pixels. `a` is the target corner rounded to whole
    // pixels, while `target` keeps the exact rectangle.
    Op op{Op::Image, target.topLeft().toPoint(), {}, {}, target, {}, {}, {}, {}, Qt::NoBrush, image.size()};
    m_ops.push_back(op);
}

QStringList RecordingCanvas::texts() const {
    QStringList out;
    for (const Op& op : m_ops) {
        if (op.kind == Op::Text) out.append(op.text);
    }
    return out;
}

std::vector<RecordingCanvas::Op> RecordingCanvas::textsAt(int y) const {
    std::vector<Op> out;
    for (const Op& op : m_ops) {
        // The match is on the exact pixel row: a text at y 101 is not found by textsAt(100).
        if (op.kind == Op::Text && op.a.y() == y) out.push_back(op);
    }
    return out;
}

}  // namespace viewer
