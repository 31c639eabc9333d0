/*
 * Lays buttons out from left to right and wraps to a new row when the width runs out, where a
 * plain box layout keeps one row. All placing is in arrange, which heightForWidth runs only to
 * measure and setGeometry runs to move the items. Both passes therefore break rows by the same
 * rule.
 */
#include "estimate/window/RibbonRowLayout.h"

#include <QWidget>

#include <algorithm>
#include <vector>

RibbonRowLayout::RibbonRowLayout(QWidget* page) : QHBoxLayout(page) {
    setContentsMargins(4, 2, 4, 2);
    setSpacing(2);
}

QSize RibbonRowLayout::minimumSize() const {
    // One button to a row at the narrowest; the height that takes is the page's business (it has a fixed one).
    int width = 0, height = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        // Hidden buttons must not widen the minimum, and arrange skips them too.
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint().expandedTo(item->minimumSize());
        width = std::max(width, s.width());
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

int RibbonRowLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return arrange(QRect(0, 0, width, 0), false) + m.top() + m.bottom();
}

void RibbonRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);   // the box layout's own placing would squeeze the buttons into one row
    arrange(contentsRect(), true);
}

// The first pass gives each item a row and an x and finds the row heights; tops can be set only
// after that, as centring needs the total.
int RibbonRowLayout::arrange(const QRect& rect, bool place) const {
    struct Placed {
        QLayoutItem* item;
        QSize size;
        int row;
        int x;
    };
    std::vector<Placed> placed;
    std::vector<int> rowHeights;
    const int gap = std::max(spacing(), 0);
    int x = rect.left();
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (item->isEmpty()) continue;   // hidden buttons and stretches
        const QSize s = item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
        const bool rowStarted = x > rect.left();
        // QRect::right() is left + width - 1, hence the + 1. With width 100, gap 2 and three items
        // of 40, the third would end at 124 and wraps. A row's first item stays even when too
        // wide.
        if (rowStarted && x + s.width() > rect.right() + 1) x = rect.left();
        if (x == rect.left()) rowHeights.push_back(0);
        placed.push_back({item, s, int(rowHeights.size()) - 1, x});
        rowHeights.back() = std::max(rowHeights.back(), s.height());
        x += s.width() + gap;
    }
    int total = 0;
    for (const int h : rowHeights) total += h;
    if (!rowHeights.empty()) total += gap * (int(rowHeights.size()) - 1);
    if (!place) return total;

    std::vector<int> rowTops(rowHeights.size());
    // Spare height is split above and below the rows; when they are too tall they start at the top
    // edge.
    int y = rect.top() + std::max(0, (rect.height() - total) / 2);
    for (std::size_t r = 0; r < rowHeights.size(); ++r) {
        rowTops[r] = y;
        y += rowHeights[r] + gap;
    }
    for (const Placed& p : placed) {
        const int top = rowTops[std::size_t(p.row)] + (rowHeights[std::size_t(p.row)] - p.size.height()) / 2;
        p.item->setGeometry(QRect(QPoint(p.x, top), p.size));
    }
    return total;
}
