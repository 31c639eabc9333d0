/*
 * Paints the widget as a run of colour bands that gradBoxBands works out for the current height or
 * width. A setter stores its value, schedules a repaint and then emits changed().
 */
#include "controls/TGradBox.h"

#include "controls/GradientBands.h"

#include <QPainter>

TGradBox::TGradBox(QWidget* parent) : QWidget(parent) {
    resize(128, 128);
    // Qt no longer erases the background first, so the bands have to cover the area themselves.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGradBox::setStartColor(const QColor& c) {
    m_startColor = c;
    update();
    emit changed();
}

void TGradBox::setEndColor(const QColor& c) {
    m_endColor = c;
    update();
    emit changed();
}

void TGradBox::setGradStep(int steps) {
    m_gradStep = std::clamp(steps, 0, 255);
    update();
    emit changed();
}

void TGradBox::setDirection(TGradDirection d) {
    if (d == m_direction) return;
    m_direction = d;
    update();
    emit changed();
}

void TGradBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool vertical = m_direction == TGradDirection::gdVertical;
    const int length = vertical ? height() : width();
    for (const controls::ColorBand& b : controls::gradBoxBands(length, m_gradStep, m_startColor, m_endColor)) {
        // b.to is exclusive: a band from 10 to 14 fills the four pixels 10 to 13.
        const QRect r = vertical ? QRect(0, b.from, width(), b.to - b.from) : QRect(b.from, 0, b.to - b.from, height());
        p.fillRect(r, b.color);
    }
}
