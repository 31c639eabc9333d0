#include "controls/TabFrame.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace controls {

namespace {
// The edge pattern is at most this deep; the small frame is twice that plus one centre pixel.
constexpr int kEdge = 8;
constexpr int kSmall = 2 * kEdge + 1;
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
    painter->drawImage(QPoint(x + k, y), img.copy(k, 0, 1, k).scaled(midW, k));
    painter->drawImage(QPoint(x + k, y + H - k), img.copy(k, far, 1, k).scaled(midW, k));
    painter->drawImage(QPoint(x, y + k), img.copy(0, k, k, 1).scaled(k, midH));
    painter->drawImage(QPoint(x + W - k, y + k), img.copy(far, k, k, 1).scaled(k, midH));
    painter->fillRect(QRect(x + k, y + k, midW, midH), QColor::fromRgb(centre));
    return true;
}

}  // namespace controls
