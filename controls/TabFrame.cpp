#include "controls/TabFrame.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstring>

namespace controls {

namespace {
// The edge pattern is at most this deep; the small frame is twice that plus one centre pixel.
constexpr int kEdge = 8;
constexpr int kSmall = 2 * kEdge + 1;
// Rows of a side drawn at once: few enough that even a clip cutting every row in two stays under Qt's threshold.
constexpr int kSidePiece = 40;

// The edges are the small frame's middle column (or row) repeated, written straight into an image of the final
// size: QImage::scaled would give the same pixels but starts Qt's thread pool for a large result.
QImage repeatColumn(const QImage& img, int column, int top, int width) {
    QImage strip(width, kEdge, img.format());
    for (int row = 0; row < kEdge; ++row) {
        const QRgb pixel = reinterpret_cast<const QRgb*>(img.constScanLine(top + row))[column];
        auto* line = reinterpret_cast<QRgb*>(strip.scanLine(row));
        std::fill(line, line + width, pixel);
    }
    return strip;
}

QImage repeatRow(const QImage& img, int left, int row, int height) {
    QImage strip(kEdge, height, img.format());
    const uchar* source = img.constScanLine(row) + left * sizeof(QRgb);
    for (int y = 0; y < height; ++y) std::memcpy(strip.scanLine(y), source, kEdge * sizeof(QRgb));
    return strip;
}
}  // namespace

bool drawTabFrameFromCorners(const QStyle* base, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) {
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    if (!base || !frame || !painter || !painter->device()) return false;
    const QRect r = option->rect;
    if (r.width() < 4 * kSmall || r.height() < 4 * kSmall) return false;
    if (painter->transform().type() > QTransform::TxTranslate || painter->opacity() != 1.0 ||
        painter->compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter->device()->devicePixelRatio() != 1.0)
        return false;

    QStyleOptionTabWidgetFrame small(*frame);
    small.rect = QRect(0, 0, kSmall, kSmall);
    QImage img(kSmall, kSmall, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        base->drawPrimitive(QStyle::PE_FrameTabWidget, &small, &p, widget);
    }
    const QRgb centre = img.pixel(kEdge, kEdge);
    if (qAlpha(centre) != 255) return false;

    // Premultiplied pixels drawn over the target blend as the style's own strokes over it would.
    const int x = r.left(), y = r.top(), W = r.width(), H = r.height(), k = kEdge;
    const int midW = W - 2 * k, midH = H - 2 * k, far = k + 1;
    painter->drawImage(QPoint(x, y), img, QRect(0, 0, k, k));
    painter->drawImage(QPoint(x + W - k, y), img, QRect(far, 0, k, k));
    painter->drawImage(QPoint(x, y + H - k), img, QRect(0, far, k, k));
    painter->drawImage(QPoint(x + W - k, y + H - k), img, QRect(far, far, k, k));
    painter->drawImage(QPoint(x + k, y), repeatColumn(img, k, 0, midW));
    painter->drawImage(QPoint(x + k, y + H - k), repeatColumn(img, k, far, midW));
    // Qt's raster engine hands a blend of about a hundred rows or more to its thread pool and waits for it; the
    // tall sides go in shorter pieces, blended here on this thread with the same pixels.
    const int piece = std::min(midH, kSidePiece);
    const QImage left = repeatRow(img, 0, k, piece), right = repeatRow(img, far, k, piece);
    for (int top = 0; top < midH; top += piece) {
        const QRect source(0, 0, k, std::min(piece, midH - top));
        painter->drawImage(QPoint(x, y + k + top), left, source);
        painter->drawImage(QPoint(x + W - k, y + k + top), right, source);
    }
    painter->fillRect(QRect(x + k, y + k, midW, midH), QColor::fromRgb(centre));
    return true;
}

}  // namespace controls
