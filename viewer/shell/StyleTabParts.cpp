/*
 * Supplies the small building blocks of the style editor tabs, from ready-made boxes to an Enter
 * key handler and a cross of arrow buttons. The widgets belong to the parent passed in. The layout
 * from ArrowCross has no owner until the caller adds it to another layout or a widget.
 */
#include "viewer/shell/StyleTabParts.h"

#include "controls/TNumberEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

class EnterStep : public QObject {
public:
    EnterStep(QObject* parent, std::function<void()> step) : QObject(parent), m_step(std::move(step)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Key_Return is the main key and Key_Enter the one on the number pad.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_step();
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_step;
};

}  // namespace

// The filter is a child of the box, so it lives as long as the box and is deleted with it.
void StepOnEnter(QWidget* box, std::function<void()> step) { box->installEventFilter(new EnterStep(box, std::move(step))); }

TNumberEdit* StyleNumberBox(QWidget* parent, const QString& name, int maxWidth, int decimals) {
    auto* box = new TNumberEdit(parent);
    box->setObjectName(name);
    box->setMaximumWidth(maxWidth);
    // -1 leaves the box's own decimals alone; 0 is a real setting and means whole numbers.
    if (decimals >= 0) box->setFigure(decimals);
    box->setValue(0);
    return box;
}

QLabel* StyleStaticText(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(80);
    return label;
}

QGridLayout* ArrowCross(QWidget* parent, const ArrowNames& names, const std::function<void(int dx, int dy)>& move) {
    auto* arrows = new QGridLayout;
    const auto arrow = [&](const char* name, const char* caption, int r, int c, int dx, int dy) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(32);
        arrows->addWidget(b, r, c);
        // The function is copied into each connection, because the reference need not outlive this
        // call.
        QObject::connect(b, &QPushButton::clicked, parent, [move, dx, dy] { move(dx, dy); });
    };
    arrow(names.up, "↑", 0, 1, 0, -1);
    arrow(names.left, "←", 1, 0, -1, 0);
    arrow(names.right, "→", 1, 2, 1, 0);
    arrow(names.down, "↓", 2, 1, 0, 1);
    return arrows;
}
