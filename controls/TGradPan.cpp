/*
 * Paints a panel as three layers, background, caption and bevels, and lets the mouse drag or
 * resize it inside its parent. Painting works from the members alone, which the setters change
 * before asking for a repaint. panelZone and panelCaptionPlace are plain arithmetic without widget
 * state: one decides at the press what a drag will do, the other where the caption is anchored.
 * The press stores the zone, the global start point and the geometry, and each later move works
 * out the new geometry from those.
 */
#include "controls/TGradPan.h"

#include "controls/GradientBands.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {

// Corners are tested before edges, because a corner point also passes the edge tests. With W = 100
// and m = 6, x = 5 is still Left, x = 94 is not Right (100 - 94 = 6) and x = 95 is. On a panel too
// narrow for both margins the left side wins, as it is tested first. With m = 0 a point inside the
// panel gives Caption.
PanelZone panelZone(int x, int y, int W, int H, int m) {
    if (x < m && y < m) return PanelZone::TopLeft;
    if (x < m && H - y < m) return PanelZone::BottomLeft;
    if (x < m) return PanelZone::Left;
    if (W - x < m && y < m) return PanelZone::TopRight;
    if (W - x < m && H - y < m) return PanelZone::BottomRight;
    if (W - x < m) return PanelZone::Right;
    if (y < m) return PanelZone::Top;
    if (H - y < m) return PanelZone::Bottom;
    return PanelZone::Caption;
}

// Turns both alignments into indexes into small tables, one set per rotation. For unrotated
// centred text with W = 200, H = 30, b = 1 and t = 16 the anchor is x = 100, y = 15 - 8 = 7.
CaptionPlace panelCaptionPlace(TTextRotation rotation, TAlignment alignment, TVertAlign vertAlign, int W, int H,
                               int b, int t) {
    CaptionPlace c;
    // The horizontal index runs left, right, centre, but the vertical one runs top, centre,
    // bottom; the xs and ys tables below must keep these orders.
    const int h = alignment == TAlignment::taLeftJustify ? 0 : alignment == TAlignment::taRightJustify ? 1 : 2;
    const int v = vertAlign == TVertAlign::vlTop ? 0 : vertAlign == TVertAlign::vlCenter ? 1 : 2;
    switch (rotation) {
    case TTextRotation::trNone: {
        const int xs[] = {b + 2, W - b - 2, W / 2};
        const int ys[] = {b + 2, H / 2 - t / 2, H - b - t - 1};
        const Qt::Alignment as[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        c = {xs[h], ys[v], as[h]};
        break;
    }
    // Text turned to read upwards starts at the bottom, so the vertical choice selects the
    // alignment along the text: top means the text's end is at the anchor. The line's thickness
    // extends to the right of x, hence the t subtracted for right alignment.
    case TTextRotation::TrUp: {
        const int xs[] = {b + 2, W - b - t - 1, W / 2 - t / 2};
        const int ys[] = {b + 2, H / 2 - t / 2, H - b - 1};
        const Qt::Alignment as[] = {Qt::AlignRight, Qt::AlignHCenter, Qt::AlignLeft};
        c = {xs[h], ys[v], as[v]};
        break;
    }
    // Text reading downwards has its thickness to the left of x, so the left position adds t: with
    // b = 1 and t = 16 the anchor is 18. Here top means the text starts at the anchor.
    case TTextRotation::TrDown: {
        const int xs[] = {t + b + 1, W - b - 2, t / 2 + W / 2};
        const int ys[] = {b + 1, H / 2 - t / 2, H - b - 2};
        const Qt::Alignment as[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        c = {xs[h], ys[v], as[v]};
        break;
    }
    }
    return c;
}

}  // namespace controls

TGradPan::TGradPan(QWidget* parent) : QWidget(parent) {
    QPixmap picture(50, 50);
    picture.fill(Qt::white);
    {
        // An outline drawn with a one-pixel pen is one pixel larger than its size, so 49 reaches
        // the last row and column of the 50-pixel picture. The block ends the painter before the
        // picture is assigned.
        QPainter p(&picture);
        p.setPen(Qt::black);
        p.drawRect(0, 0, 49, 49);
    }
    m_bitmap = picture;
    // Qt no longer erases the widget before painting, so paintBackground has to fill the whole
    // rectangle on every path.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGradPan::setCaption(const QString& c) { m_caption = c; update(); }
void TGradPan::setCaptionAlignment(TAlignment a) { m_alignment = a; update(); }
void TGradPan::setCtl3D(bool on) { m_ctl3D = on; update(); }
void TGradPan::setBackGroundEffect(TDirection d) { m_backGroundEffect = d; update(); }
void TGradPan::setColorEnd(const QColor& c) { m_colorEnd = c; update(); }
void TGradPan::setColorShadow(const QColor& c) { m_colorShadow = c; update(); }
void TGradPan::setColorStart(const QColor& c) { m_colorStart = c; update(); }
void TGradPan::setFontColor(const QColor& c) { m_fontColor = c; update(); }
void TGradPan::setTextEffect(TTextEffect e) { m_textEffect = e; update(); }
void TGradPan::setTextRotation(TTextRotation r) { m_textRotation = r; update(); }
void TGradPan::setVertAlign(TVertAlign v) { m_vertAlign = v; update(); }
void TGradPan::setMarge(int m) { m_marge = m; update(); }
void TGradPan::setBevelOuter(TPanelBevel b) { m_bevelOuter = b; update(); }
void TGradPan::setBevelInner(TPanelBevel b) { m_bevelInner = b; update(); }
// The width stays at least 1; a bevel is switched off with bvNone, not with a zero width.
void TGradPan::setBevelWidth(int w) { m_bevelWidth = std::max(1, w); update(); }
void TGradPan::setBorderWidth(int w) { m_borderWidth = std::max(0, w); update(); }

void TGradPan::setBitmap(const QPixmap& p) {
    m_bitmap = p;
    if (m_backGroundEffect == TDirection::bdStretchImage || m_backGroundEffect == TDirection::bdTileImage) update();
}

void TGradPan::paintBackground(QPainter& p) {
    const int W = width(), H = height();
    const auto flat = [&] { p.fillRect(rect(), m_colorStart); };
    switch (m_backGroundEffect) {
    case TDirection::bdFlat: flat(); return;
    case TDirection::bdStretchImage:
    case TDirection::bdTileImage: {
        // A missing picture falls back to the flat colour, which also keeps the tile counts below
        // from dividing by zero.
        if (m_bitmap.isNull() || m_bitmap.width() == 0 || m_bitmap.height() == 0) {
            flat();
            return;
        }
        // This colour shows in the inset around the picture and through its transparent parts.
        p.fillRect(rect(), palette().color(QPalette::Window));
        const int i = m_ctl3D ? m_borderWidth + 2 * m_bevelWidth : 0;
        if (m_backGroundEffect == TDirection::bdStretchImage) {
            // A QRect built from two points includes both: with W = 100 and i = 4 it spans 4 to
            // 95, which is W - 2 * i = 92 pixels.
            p.drawPixmap(QRect(QPoint(i, i), QPoint(W - i - 1, H - i - 1)), m_bitmap);
            return;
        }
        // The extra tile covers the remainder of the division: a width of 120 with 50-pixel tiles
        // and no inset needs 120 / 50 + 1 = 3 columns, and the widget clips the overhang.
        const int cols = (W - 2 * i) / m_bitmap.width() + 1, rows = (H - 2 * i) / m_bitmap.height() + 1;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) p.drawPixmap(i + c * m_bitmap.width(), i + r * m_bitmap.height(), m_bitmap);
        return;
    }
    default: break;
    }
    // Opposite effects such as bdUp and bdDown use the same bands; only the order of the two
    // colours differs.
    const bool startToEnd = m_backGroundEffect == TDirection::bdUp || m_backGroundEffect == TDirection::bdLeft ||
                            m_backGroundEffect == TDirection::bdHorzIn || m_backGroundEffect == TDirection::bdVertIn;
    const auto table = startToEnd ? controls::gradPanTable(m_colorStart, m_colorEnd)
                                  : controls::gradPanTable(m_colorEnd, m_colorStart);
    const bool horizontalBands = m_backGroundEffect == TDirection::bdUp || m_backGroundEffect == TDirection::bdDown ||
                                 m_backGroundEffect == TDirection::bdHorzIn ||
                                 m_backGroundEffect == TDirection::bdHorzOut;
    // Relies on the enum order: the four in/out effects must stay last in TDirection.
    const bool inOut = m_backGroundEffect >= TDirection::bdHorzIn;
    // Gives a colour to pixels that no band covers.
    p.fillRect(rect(), table[0]);
    for (const auto& b : controls::gradPanBands(horizontalBands ? H : W, table, inOut)) {
        // b.to is exclusive: a band from 10 to 14 fills rows 10 to 13.
        if (horizontalBands) p.fillRect(QRect(0, b.from, W, b.to - b.from), b.color);
        else p.fillRect(QRect(b.from, 0, b.to - b.from, H), b.color);
    }
}

void TGradPan::paintCaption(QPainter& p) {
    if (m_caption.isEmpty()) return;
    const QString text = m_caption.left(255);
    const QFontMetrics fm(font());
    const int t = fm.height();  // the height of one text line ("^_")
    const controls::CaptionPlace place = controls::panelCaptionPlace(
        m_textRotation, m_alignment, m_vertAlign, width(), height(), m_borderWidth + m_bevelWidth, t);
    const int tw = fm.horizontalAdvance(text);
    // Shifts the text back along its own direction so that its start, middle or end meets the
    // anchor: for a 80-pixel text 0, -40 or -80. It is applied after the rotation, so it serves
    // all three directions.
    const int startX = place.align & Qt::AlignRight ? -tw : place.align & Qt::AlignHCenter ? -tw / 2 : 0;
    const qreal angle = m_textRotation == TTextRotation::TrUp ? -90 : m_textRotation == TTextRotation::TrDown ? 90 : 0;
    p.setFont(font());
    // Translating before rotating turns the text about the anchor and keeps dx and dy in panel
    // pixels, so a shadow falls to the lower right whatever the rotation. drawText takes a
    // baseline, so the ascent makes the anchor the top of the line.
    const auto draw = [&](int dx, int dy, const QColor& c) {
        p.save();
        p.translate(place.x + dx, place.y + dy);
        p.rotate(angle);
        p.setPen(c);
        p.drawText(startX, fm.ascent(), text);
        p.restore();
    };
    const QColor& S = m_colorShadow;
    switch (m_textEffect) {
    // Without an effect the caption is drawn once, in the shadow colour, and m_fontColor is not
    // used.
    case TTextEffect::tenone: draw(0, 0, S); return;
    case TTextEffect::teShadow: draw(1, 1, S); break;
    case TTextEffect::teRaised:
        draw(-1, 0, S); draw(0, -1, S); draw(1, 0, Qt::black); draw(0, 1, Qt::black);
        break;
    case TTextEffect::teLowered:
        draw(1, 0, S); draw(0, 1, S); draw(-1, 0, Qt::black); draw(0, -1, Qt::black);
        break;
    case TTextEffect::teEmbossed:
        draw(-1, 0, S); draw(1, 0, S); draw(0, -1, S); draw(0, 1, S);
        break;
    }
    // Drawn last so that the text covers the middle of the offset copies and leaves only their
    // rims visible.
    draw(0, 0, m_fontColor);
}

void TGradPan::paintBevels(QPainter& p) {
    const auto bevel = [&](const QRect& r, TPanelBevel kind) {
        const QColor light = Qt::white, dark = controls::fromTColor(0x808080);
        const QColor tl = kind == TPanelBevel::bvRaised ? light : dark;
        const QColor br = kind == TPanelBevel::bvRaised ? dark : light;
        controls::drawBevel(p, r, m_bevelWidth, tl, br);
    };
    QRect r = rect();
    if (m_bevelOuter != TPanelBevel::bvNone) bevel(r, m_bevelOuter);
    if (m_bevelInner == TPanelBevel::bvNone) return;
    // One pixel is kept free at the edge even without an outer bevel.
    const int outer = m_bevelOuter != TPanelBevel::bvNone ? m_bevelWidth : 1;
    if (m_ctl3D) {
        QRect frame = r.adjusted(outer, outer, -outer, -outer);
        // Fills the border one ring at a time, moving inwards by a pixel; the -1 makes up for the
        // outline's extra pixel.
        for (int i = 0; i < m_borderWidth; ++i) {
            p.setPen(palette().color(QPalette::Window));
            p.setBrush(Qt::NoBrush);
            p.drawRect(frame.adjusted(0, 0, -1, -1));
            frame.adjust(1, 1, -1, -1);
        }
    }
    // With a border of 2 and an outer bevel of width 1 the inner bevel starts 3 pixels in.
    const int inset = m_borderWidth + outer;
    bevel(r.adjusted(inset, inset, -inset, -inset), m_bevelInner);
}

void TGradPan::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBackground(p);
    paintCaption(p);
    paintBevels(p);
}

void TGradPan::moveEvent(QMoveEvent* e) {
    // Emitted for moves made by code as well as by dragging, including a resize that shifts the
    // left or top edge.
    emit panelMove();
    QWidget::moveEvent(e);
}

// A panel that is not moveable takes no mouse input of its own: the press goes on to the parent.
void TGradPan::mousePressEvent(QMouseEvent* e) {
    if (!m_moveable || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    const QPoint pos = e->position().toPoint();
    m_dragging = true;
    m_dragZone = controls::panelZone(pos.x(), pos.y(), width(), height(), m_marge);
    // Global coordinates are needed because the panel moves under the pointer, which would shift
    // local positions during the drag.
    m_dragStart = e->globalPosition().toPoint();
    m_dragGeometry = geometry();
    e->accept();
}

void TGradPan::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) {
        e->ignore();
        return;
    }
    using controls::PanelZone;
    // The offset is the total since the press, not since the last move, so skipped steps leave no
    // lasting error.
    const QPoint d = e->globalPosition().toPoint() - m_dragStart;
    QRect g = m_dragGeometry;
    switch (m_dragZone) {
    case PanelZone::Caption: g.translate(d); break;
    // Moving one edge leaves the opposite one in place: a left of 10 and a width of 100 with d.x()
    // = -5 become 5 and 105.
    case PanelZone::Left: g.setLeft(g.left() + d.x()); break;
    case PanelZone::Right: g.setRight(g.right() + d.x()); break;
    case PanelZone::Top: g.setTop(g.top() + d.y()); break;
    case PanelZone::Bottom: g.setBottom(g.bottom() + d.y()); break;
    case PanelZone::TopLeft: g.setTopLeft(g.topLeft() + d); break;
    case PanelZone::TopRight: g.setTopRight(g.topRight() + d); break;
    case PanelZone::BottomLeft: g.setBottomLeft(g.bottomLeft() + d); break;
    case PanelZone::BottomRight: g.setBottomRight(g.bottomRight() + d); break;
    }
    // A drag past the opposite edge would give an empty rectangle; the panel then keeps its last
    // size and the drag goes on.
    if (g.width() > 0 && g.height() > 0) setGeometry(g);
    e->accept();
}

void TGradPan::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging) {
        e->ignore();
        return;
    }
    m_dragging = false;
    e->accept();
}
