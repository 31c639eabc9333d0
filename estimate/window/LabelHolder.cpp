#include "estimate/window/LabelHolder.h"

#include <QEvent>
#include <QLabel>
#include <QLayoutItem>

LabelHolder::LabelHolder(QLabel* label, QWidget* parent) : QWidget(parent), m_label(label) {
    setObjectName(label->objectName() + QStringLiteral("Holder"));
    label->setParent(this);
    label->move(0, 0);
    wearLabelSizes();
}

LabelHolder::LabelHolder(QWidget* parent) : QWidget(parent), m_label(new QLabel(this)) {}

void LabelHolder::wearLabelSizes() {
    if (objectName().isEmpty()) setObjectName(m_label->objectName() + QStringLiteral("Holder"));
    // The hints wait for the first showing (or the label's first request): they measure the text.
    setMinimumSize(m_label->minimumSize());
    setMaximumSize(m_label->maximumSize());
    setSizePolicy(m_label->sizePolicy());
}

LabelHolder::Hints LabelHolder::labelHints() const {
    const QWidgetItem item(m_label);
    return {item.sizeHint(),        item.minimumSize(),     item.maximumSize(),
            m_label->minimumSize(), m_label->maximumSize(), m_label->sizePolicy()};
}

QSize LabelHolder::sizeHint() const { return m_label->sizeHint(); }
QSize LabelHolder::minimumSizeHint() const { return m_label->minimumSizeHint(); }

void LabelHolder::passOnChangedHints() {
    const Hints h = labelHints();
    if (m_told && *m_told == h) return;
    m_told = h;
    // Changing these tells the layout by itself; the hints alone need the request.
    setMinimumSize(h.minimum);
    setMaximumSize(h.maximum);
    setSizePolicy(h.policy);
    updateGeometry();
}

bool LabelHolder::event(QEvent* event) {
    switch (event->type()) {
    // The label asks for a layout (a new text, font or style): only a change of its hints goes further up.
    case QEvent::LayoutRequest:
        passOnChangedHints();
        return true;
    // While hidden the label's requests do not reach the holder: its hints are looked at again when shown.
    case QEvent::Show:
        passOnChangedHints();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void LabelHolder::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_label->setGeometry(rect());
}
