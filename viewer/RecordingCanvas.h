#pragma once
// A canvas that only records what it was asked to draw, for tests of the renderer and the data pass.

#include "viewer/PageCanvas.h"

#include <QStringList>

#include <vector>

namespace viewer {

class RecordingCanvas : public PageCanvas {
public:
    struct Op {
        enum Kind { Line, FillRect, Text, Image } kind;
        QPoint a, b;          // line ends; text top-left; rect corners
        QRect rect;
        QRectF target;
        QString text;
        CanvasPen pen;
        CanvasFont font;
        QColor colour;        // text colour or brush colour
        Qt::BrushStyle brush = Qt::NoBrush;
        QSize imageSize;
    };

    explicit RecordingCanvas(bool printer = false) : m_printer(printer) {}

    bool isPrinter() const override { return m_printer; }
    void drawLine(QPoint from, QPoint to, const CanvasPen& pen) override;
    void fillRect(const QRect& rect, const QColor& brush, Qt::BrushStyle style, const CanvasPen& pen) override;
    void drawText(QPoint topLeft, const QString& text, const CanvasFont& font, const QColor& colour) override;
    void drawImage(const QRectF& target, const QImage& image) override;

    const std::vector<Op>& ops() const { return m_ops; }
    // Every text drawn, in order.
    QStringList texts() const;
    // The texts drawn at one vertical pixel position, joined in drawing order.
    std::vector<Op> textsAt(int y) const;
    void clear() { m_ops.clear(); }

private:
    bool m_printer;
    std::vector<Op> m_ops;
};

}  // namespace viewer
