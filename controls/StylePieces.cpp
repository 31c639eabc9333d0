#include "controls/StylePieces.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace controls {

namespace {
// Fusion draws a section's lines a pixel at a time, and Qt hands a blend of 96 such pixels or more to its thread
// pool: a section up to this wide is left to the style, a wider one (no taller than this) put together.
constexpr int kLimit = 40;
// The narrow section: its first column and its last two.
constexpr int kNarrow = 8;

bool plainPainter(const QPainter* painter) {
    return painter && painter->device() && painter->transform().type() <= QTransform::TxTranslate &&
           painter->device()->devicePixelRatio() == 1.0;
}
}  // namespace

bool drawHeaderSectionFromNarrow(const QStyle* base, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!base || !header || header->orientation != Qt::Horizontal || !plainPainter(painter)) return false;
    if (painter->opacity() != 1.0 || painter->compositionMode() != QPainter::CompositionMode_SourceOver) return false;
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

}  // namespace controls
