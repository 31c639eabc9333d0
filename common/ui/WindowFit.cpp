#include "common/ui/WindowFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

void fitNow(QWidget& window) {
    const QScreen* s = window.screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    if (area.isEmpty()) return;
    // The frame the window system draws around the window: known once the window exists on screen.
    const QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    const QSize room = area.size().shrunkBy(frame);
    const QSize size(std::min(window.width(), room.width()), std::min(window.height(), room.height()));
    if (size != window.size()) window.resize(size);
    // The minimum size may have kept the window larger than asked; place what it really is. A window's
    // position is its frame's.
    const QSize placed = window.size().grownBy(frame);
    const int left = std::clamp(window.x(), area.left(), std::max(area.left(), area.right() + 1 - placed.width()));
    const int top = std::clamp(window.y(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height()));
    if (left != window.x() || top != window.y()) window.move(left, top);
}

// Fits the window again when it is shown, unless it was given another size since it was last fitted.
class FitOnShow : public QObject {
public:
    explicit FitOnShow(QWidget* window) : QObject(window) { setObjectName(QStringLiteral("FitWindowIntoScreen")); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->size() == fitted) {
                fitNow(*window);
                fitted = window->size();
            }
        }
        return false;
    }
    QSize fitted;
};

}  // namespace

void FitWindowIntoScreen(QWidget& window) {
    fitNow(window);
    auto* onShow = static_cast<FitOnShow*>(
        window.findChild<QObject*>(QStringLiteral("FitWindowIntoScreen"), Qt::FindDirectChildrenOnly));
    if (!onShow) {
        onShow = new FitOnShow(&window);
        window.installEventFilter(onShow);
    }
    onShow->fitted = window.size();
}
