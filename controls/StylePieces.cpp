#include "controls/StylePieces.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace controls {

namespace {
// Fusion draws a section's lines a pixel at a time, and Qt hands a blend of 96 such pixels or more to its thread
// pool: a section up to this wide is left to the style, a wider one (no taller than this) put together.
constexpr int kLimit = 40;
// The narrow section: its first column and its last two.
constexpr int kNarrow = 8;
// The narrow button panel: its rounded ends, 8 pixels each, and one middle column.
constexpr int kButtonNarrow = 17;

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

bool plainPainter(const QPainter* painter) {
    return painter && painter->device() && painter->transform().type() <= QTransform::TxTranslate &&
           painter->device()->devicePixelRatio() == 1.0 && painter->opacity() == 1.0 &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}
}  // namespace

bool drawHeaderSectionFromNarrow(const QStyle* base, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!base || !header || header->orientation != Qt::Horizontal || !plainPainter(painter)) return false;
    const QRect r = option->rect;
    if (r.width() <= kLimit || r.height() <= 0 || r.height() > kLimit) return false;

    QStyleOptionHeaderV2 narrow;
    static_cast<QStyleOptionHeader&>(narrow) = *header;
    if (const auto* v2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(option)) narrow = *v2;
    narrow.rect = QRect(0, 0, kNarrow, r.height());
    QImage small(kNarrow, r.height(), QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter p(&small);
        base->drawControl(QStyle::CE_HeaderSection, &narrow, &p, widget);
    }
    QImage section(r.width(), r.height(), QImage::Format_ARGB32_Premultiplied);
    const int repeated = r.width() - 2;
    for (int y = 0; y < r.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(section.scanLine(y));
        std::fill(to, to + repeated, from[0]);
        std::copy(from + kNarrow - 2, from + kNarrow, to + repeated);
    }
    painter->drawImage(r.topLeft(), section);
    return true;
}

bool drawScrollBarInBands(const QStyle* base, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!base || !bar || bar->orientation != Qt::Vertical || !plainPainter(painter)) return false;
    const QRect r = option->rect;
    if (!widget || r != widget->rect() || r.width() <= 0 || r.height() <= kLimit) return false;
    // A bar that fades keeps its fading state on the widget as it is drawn: drawn once only.
    if (base->styleHint(QStyle::SH_ScrollBar_Transient, option, widget)) return false;

    // Each band is a painter on a few rows of the picture, which clips the style's drawing as the bar's own
    // painter does at its edges.
    QImage picture(r.size(), QImage::Format_ARGB32_Premultiplied);
    for (int top = 0; top < r.height(); top += kLimit) {
        const int rows = std::min(kLimit, r.height() - top);
        QImage band(picture.scanLine(top), r.width(), rows, picture.bytesPerLine(), picture.format());
        band.fill(Qt::transparent);
        QPainter p(&band);
        p.translate(-r.left(), -(r.top() + top));
        base->drawComplexControl(QStyle::CC_ScrollBar, option, &p, widget);
    }
    // Pixels the style leaves see-through would blend with what is below them otherwise than drawn directly.
    for (int y = 0; y < r.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        if (std::any_of(line, line + r.width(), [](QRgb pixel) { return qAlpha(pixel) != 255; })) return false;
    }
    for (int top = 0; top < r.height(); top += kLimit)
        painter->drawImage(QPoint(r.left(), r.top() + top), picture,
                           QRect(0, top, r.width(), std::min(kLimit, r.height() - top)));
    return true;
}

bool drawButtonPanelFromNarrow(const QStyle* base, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) {
    if (!base || !option || !plainPainter(painter)) return false;
    const QRect r = option->rect;
    if (r.width() < 2 * kButtonNarrow || r.height() <= 0 || r.height() > 2 * kLimit) return false;

    QStyleOptionButton narrow;
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        if (button->features & QStyleOptionButton::Flat) return false;
        narrow = *button;
    } else {
        static_cast<QStyleOption&>(narrow) = *option;
        narrow.type = QStyleOption::SO_Button;
        narrow.version = QStyleOptionButton::Version;
    }
    narrow.rect = QRect(0, 0, kButtonNarrow, r.height());
    QImage small(kButtonNarrow, r.height(), QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    {
        QPainter p(&small);
        base->drawPrimitive(QStyle::PE_PanelButtonCommand, &narrow, &p, widget);
    }
    // The ends as they are, the middle column repeated between them.
    constexpr int end = kButtonNarrow / 2;
    QImage panel(r.width(), r.height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < r.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(small.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(panel.scanLine(y));
        std::copy(from, from + end, to);
        std::fill(to + end, to + r.width() - end, from[end]);
        std::copy(from + kButtonNarrow - end, from + kButtonNarrow, to + r.width() - end);
    }
    painter->drawImage(r.topLeft(), panel);
    return true;
}

bool drawTabFrameFromCorners(const QStyle* base, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) {
    const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
    if (!base || !frame || !plainPainter(painter)) return false;
    const QRect r = option->rect;
    if (r.width() < 4 * kSmall || r.height() < 4 * kSmall) return false;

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
