#include "common/ui/WindowFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void FitWindowIntoScreen(QWidget& window) {
    const QScreen* s = window.screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    if (area.isEmpty()) return;
    const QSize size(std::min(window.width(), area.width()), std::min(window.height(), area.height()));
    if (size != window.size()) window.resize(size);
    // The minimum size may have kept the window larger than asked; place what it really is.
    const QSize placed = window.size();
    const int left = std::clamp(window.x(), area.left(), std::max(area.left(), area.right() + 1 - placed.width()));
    const int top = std::clamp(window.y(), area.top(), std::max(area.top(), area.bottom() + 1 - placed.height()));
    if (left != window.x() || top != window.y()) window.move(left, top);
}
