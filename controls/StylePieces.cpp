#include "controls/StylePieces.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace controls {

namespace {
// Fusion draws a section's lines a pixel at a time, and Qt hands a blend of 96 such pixels or more to its thread
// pool: a section up to this wide is left to the style, a wider one (no taller than this) put together.
constexpr int kLimit = 40;
// The narrow section: its first column and its last two.
constexpr int kNarrow = 8;
// The narrow button panel: its rounded ends, 8 pixels each, and one middle column.
constexpr int kButtonNarrow = 17;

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

}  // namespace controls
