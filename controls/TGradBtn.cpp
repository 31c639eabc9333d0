/*
 * Draws a push button with a gradient face and turns mouse, keyboard and accelerator input into
 * clicks. The look setters store a value and ask for a repaint; paintEvent then builds the picture
 * in layers, from the gradient through the bevel and the shaded text to the focus frame. The mouse
 * handlers keep a pressed state of their own in m_released, which picks the bevel colours and
 * shifts the text, and they may swap the gradient colours while the press lasts. The clicks
 * themselves go through QAbstractButton.
 */
#include "controls/TGradBtn.h"

#include "controls/GradientBands.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <cmath>

namespace controls {

QString removeAccelerators(const QString& caption) {
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // The bounds test covers an "&" in last place, which has no partner and is dropped:
            // "R&" gives "R". In "A&&&B" the first two make a pair and the third is dropped,
            // giving "A&B".
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        out.append(caption[i]);
    }
    return out;
}

GradBtnLook presetLook(TPreset preset) {
    const QColor hilite = fromTColor(clBtnHighlight), shadow = fromTColor(clBtnShadow);
    GradBtnLook l;
    // These are starting values that a case may override. LimeBox sets only its text colours and
    // so keeps this pair for the bevel, while Aluminum does the reverse. Style fields a case
    // leaves out keep the defaults of GradBtnLook.
    l.txtHiliteClr = l.btnHiliteClr = hilite;
    l.txtShadowClr = l.btnShadowClr = shadow;
    switch (preset) {
    case TPreset::None:
        l.beginColor = fromTColor(0x800000); l.endColor = fromTColor(0xFFFF00);
        l.fontSize = 8; l.fontName = QStringLiteral("MS Sans Serif"); l.fontColor = Qt::black;
        break;
    case TPreset::GoldCoast:
        l.beginColor = fromTColor(0x00FFFF); l.endColor = fromTColor(0x008080);
        l.fontSize = 10; l.fontName = QStringLiteral("Arial"); l.fontColor = fromTColor(0x00BBBB); l.bold = true;
        l.gradientStyle = TGradientStyle::gsVertical; l.textShadeType = TShadeType::stHeavy;
        l.txtHiliteClr = fromTColor(0xBFFFFF); l.txtShadowClr = fromTColor(0x007171);
        l.btnHiliteClr = fromTColor(0xB3FFFF); l.btnShadowClr = fromTColor(0x616161);
        break;
    case TPreset::LimeBox:
        l.beginColor = fromTColor(0x000000); l.endColor = fromTColor(0x00FF00);
        l.fontSize = 8; l.fontName = QStringLiteral("Courier"); l.fontColor = fromTColor(0x008000);
        l.gradientStyle = TGradientStyle::gsRectangle;
        l.txtHiliteClr = fromTColor(0xACFFAC); l.txtShadowClr = fromTColor(0x004000);
        break;
    case TPreset::Aluminum:
        l.beginColor = fromTColor(0xCECECE); l.endColor = fromTColor(0x5F5F5F);
        l.fontSize = 10; l.fontName = QStringLiteral("Times New Roman"); l.fontColor = Qt::black; l.bold = true;
        l.gradientStyle = TGradientStyle::gsVertical; l.textShadeType = TShadeType::stHeavy;
        l.textStyle = TTextStyle::tsInset;
        l.btnHiliteClr = fromTColor(0xFFFFFF); l.btnShadowClr = fromTColor(0x000000);
        break;
    case TPreset::SunRise:
        l.beginColor = fromTColor(0x00FFFF); l.endColor = fromTColor(0x0000FF);
        l.fontSize = 8; l.fontName = QStringLiteral("MS Sans Serif"); l.fontColor = fromTColor(0x000040); l.bold = true;
        l.gradientStyle = TGradientStyle::gsHorizontal; l.textShadeType = TShadeType::stHeavy;
        l.txtHiliteClr = fromTColor(0xCFE7E6); l.txtShadowClr = fromTColor(0x0058B0);
        break;
    }
    return l;
}

}  // namespace controls

TGradBtn::TGradBtn(QWidget* parent) : QAbstractButton(parent) {
    m_btnHiliteClr = m_txtHiliteClr = controls::fromTColor(controls::clBtnHighlight);
    m_btnShadowClr = m_txtShadowClr = controls::fromTColor(controls::clBtnShadow);
    resize(75, 25);
    setFocusPolicy(Qt::StrongFocus);
    // Qt skips erasing the background, which holds only as long as paintEvent fills the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The colour setters pass their own member in by reference, so the equality test and the repaint
// are written once. An unchanged colour costs no repaint.
void TGradBtn::setAndRepaint(QColor& field, const QColor& c) {
    if (field == c) return;
    field = c;
    update();
}

void TGradBtn::setBtnFrameSize(int size) {
    // The limit uses the size at the moment of the call, and a later resize does not check again.
    // At 75 x 25 the bounds are 32 and 7, so 7 is accepted and 8 is ignored; a form should
    // therefore size the button before setting a thick frame.
    if (size > width() / 2 - 5 || size > height() / 2 - 5) return;
    if (size == m_btnFrameSize) return;
    m_btnFrameSize = size;
    update();
}

void TGradBtn::setGradientStyle(TGradientStyle s) {
    if (s == m_gradientStyle) return;
    m_gradientStyle = s;
    update();
}

void TGradBtn::setTextStyle(TTextStyle s) {
    if (s == m_textStyle) return;
    m_textStyle = s;
    update();
}

void TGradBtn::setTextShadeType(TShadeType s) {
    if (s == m_textShadeType) return;
    m_textShadeType = s;
    update();
}

void TGradBtn::paintGradient(QPainter& p) const {
    const int W = width(), H = height();
    using controls::gradBtnColor;
    switch (m_gradientStyle) {
    case TGradientStyle::gsHorizontal:
        for (const auto& b : controls::gradBtnStrips(W, m_beginColor, m_endColor))
            p.fillRect(QRect(b.from, 0, b.to - b.from, H), b.color);
        break;
    case TGradientStyle::gsVertical:
        for (const auto& b : controls::gradBtnStrips(H, m_beginColor, m_endColor))
            p.fillRect(QRect(0, b.from, W, b.to - b.from), b.color);
        break;
    case TGradientStyle::gsVertCenter:
        for (const auto& b : controls::gradBtnCentred(H, m_beginColor, m_endColor))
            p.fillRect(QRect(0, b.from, W, b.to - b.from), b.color);
        break;
    case TGradientStyle::gsHorizCenter:
        for (const auto& b : controls::gradBtnCentred(W, m_beginColor, m_endColor))
            p.fillRect(QRect(b.from, 0, b.to - b.from, H), b.color);
        break;
    case TGradientStyle::gsElliptic: {
        p.fillRect(rect(), m_beginColor);
        // The ellipses are painted from the largest inwards, each covering the middle of the one
        // before, so the order matters. The first box overhangs by about a quarter on each side,
        // because an ellipse of exactly the button's size would miss the corners. At width 75 the
        // truncated box runs from -18 to 97 on the first pass and from 37 to 41 on the last.
        double l = -W / 4.0, t = -H / 4.0, r = W + W / 4.0 + 4, b = H + H / 4.0 + 4;
        const double dx = (W / 4.0 + W / 2.0) / 155, dy = (H / 4.0 + H / 2.0) / 155;
        p.setPen(Qt::NoPen);
        for (int k = 0; k <= 155; ++k) {
            l += dx; r -= dx; t += dy; b -= dy;
            const int il = int(std::trunc(l)), it = int(std::trunc(t)), ir = int(std::trunc(r)), ib = int(std::trunc(b));
            p.setBrush(gradBtnColor(k, 155, m_beginColor, m_endColor));
            p.drawEllipse(QRect(il, it, ir - il, ib - it));
        }
        break;
    }
    case TGradientStyle::gsRectangle: {
        // Nested rectangles, again from the outside in. The edges move before the first fill, and
        // the extra 2 keeps the right and bottom sides covered: at width 75 the first rectangle is
        // 76 wide and the last spans 37 to 39. From width 510 on, the left edge starts at 1, and
        // column 0 shows the base fill made in paintEvent.
        double l = 0, t = 0, r = W + 2, b = H + 2;
        const double dx = W / 2.0 / 255, dy = H / 2.0 / 255;
        for (int k = 0; k <= 255; ++k) {
            l += dx; r -= dx; t += dy; b -= dy;
            const int il = int(std::trunc(l)), it = int(std::trunc(t)), ir = int(std::trunc(r)), ib = int(std::trunc(b));
            p.fillRect(QRect(il, it, ir - il, ib - it), gradBtnColor(k, 255, m_beginColor, m_endColor));
        }
        break;
    }
    }
}

void TGradBtn::paintEvent(QPaintEvent*) {
    const int W = width(), H = height();
    // The window's backing store already shows the face in one step, so it is drawn in place: a picture of
    // its own would only be made and copied on every paint.
    QPainter p(this);
    p.fillRect(rect(), m_beginColor);
    {
        paintGradient(p);

        // Exchanging the two bevel colours is what makes the frame look sunken during a press.
        const QColor topLeft = m_released ? m_btnHiliteClr : m_btnShadowClr;
        const QColor bottomRight = m_released ? m_btnShadowClr : m_btnHiliteClr;
        controls::drawBevel(p, rect(), m_btnFrameSize, topLeft, bottomRight);

        p.setFont(font());
        // Measured without the markers, because drawText below gets the raw caption and turns "&"
        // into an underline; counting the "&" would push the text off centre.
        const QString shown = controls::removeAccelerators(text());
        const QFontMetrics fm(font());
        const int tw = fm.horizontalAdvance(shown), th = fm.height();
        const int d = m_released ? 0 : 1;
        // A text 40 wide on a button 75 wide starts at 17, or at 18 while pressed.
        const int x = (W - tw) / 2 + d, y = (H - th) / 2 + d;
        const auto layer = [&](int dx, int dy, const QColor& c) {
            p.setPen(c);
            p.drawText(QRect(x + dx, y + dy, tw, th), Qt::AlignCenter | Qt::TextShowMnemonic, text());
        };
        const bool heavy = m_textShadeType == TShadeType::stHeavy;
        // The relief copies go down first, one pixel off, so that the real text drawn after them
        // stays on top. Raised text has its light copy at the upper left, inset text at the lower
        // right; the dark copy opposite appears only with stHeavy.
        switch (m_textStyle) {
        case TTextStyle::tsNormal: break;
        case TTextStyle::tsRaised:
            layer(-1, -1, m_txtHiliteClr);
            if (heavy) layer(1, 1, m_txtShadowClr);
            break;
        case TTextStyle::tsInset:
            if (heavy) layer(-1, -1, m_txtShadowClr);
            layer(1, 1, m_txtHiliteClr);
            break;
        }
        layer(0, 0, isEnabled() ? m_fontColor : controls::fromTColor(controls::clBtnShadow));

        if (m_showFocus && hasFocus()) {
            QPen pen(Qt::black, 1, Qt::DotLine);
            p.setPen(pen);
            // The elliptic gradient leaves its last brush in the painter, and drawRect would fill
            // the whole face with it.
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(2, 2), QPoint(W - 3, H - 3)));
        }
    }
}

bool TGradBtn::event(QEvent* e) {
    // The accelerator clicks at once (no animated press), and only an enabled button.
    if (e->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(e);
        if (se->key() == QKeySequence::mnemonic(text())) {
            if (isEnabled()) click();
            // Reported as handled even when the button is disabled, so the base class does not
            // answer the same key with its animated click. Shortcuts other than the caption's
            // letter still reach it.
            return true;
        }
    }
    return QAbstractButton::event(e);
}

void TGradBtn::mousePressEvent(QMouseEvent* e) {
    m_released = false;
    // The members themselves are exchanged, so beginColor() and endColor() also return the swapped
    // colours until the release.
    if (m_swapColors) std::swap(m_beginColor, m_endColor);
    update();
    QAbstractButton::mousePressEvent(e);
}

void TGradBtn::mouseReleaseEvent(QMouseEvent* e) {
    // Without this test, a release that follows no press would swap the colours and leave them
    // that way.
    if (!m_released) {
        if (m_swapColors) std::swap(m_beginColor, m_endColor);
        m_released = true;
        update();
    }
    // Called last because it can emit clicked(): a connected slot then already finds the colours
    // restored and isReleased() true.
    QAbstractButton::mouseReleaseEvent(e);
}

void TGradBtn::keyPressEvent(QKeyEvent* e) {
    // Return and Enter click directly, without the pressed look; other keys, Space among them,
    // keep the behaviour of QAbstractButton.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TGradBtn::focusInEvent(QFocusEvent* e) {
    QAbstractButton::focusInEvent(e);
    // The focus frame depends on hasFocus(), so gaining or losing the focus needs a new picture.
    update();
}

void TGradBtn::focusOutEvent(QFocusEvent* e) {
    QAbstractButton::focusOutEvent(e);
    update();
}

void TGradBtn::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    emit mouseEnter();
}

void TGradBtn::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    emit mouseLeave();
}
