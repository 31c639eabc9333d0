#pragma once
// Controls a hidden page makes when it is first needed, after the window's other controls were made: they take
// the place in the tab order they had when they were made with their neighbours, and show at once on a page
// that is shown already.

#include <QWidget>

#include <algorithm>

// The last control that can take the focus at or before `from` in its window's tab order.
inline QWidget* FocusableAtOrBefore(QWidget* from) {
    if (!from) return nullptr;
    QWidget* w = from;
    do {
        if (!w->isWindow() && w->focusPolicy() != Qt::NoFocus) return w;
        w = w->previousInFocusChain();
    } while (w != from);
    return nullptr;
}

// The last control inside `container` that can take the focus, in the tab order; null when there is none.
inline QWidget* LastFocusableIn(QWidget* container) {
    QWidget* window = container->window();
    QWidget* last = nullptr;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (container->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus) last = w;
    return last;
}

// The focusable controls inside `container`, in their order, to follow `after` in the tab order.
inline void PlaceInTabOrder(QWidget* after, QWidget* container) {
    if (!after || !container) return;
    QWidget* window = container->window();
    QWidgetList controls;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (!container->isAncestorOf(w) || w->focusPolicy() == Qt::NoFocus) continue;
        // A control's own parts go with it.
        if (std::any_of(controls.begin(), controls.end(), [w](QWidget* c) { return c->isAncestorOf(w); })) continue;
        controls << w;
    }
    for (QWidget* w : controls) {
        QWidget::setTabOrder(after, w);
        after = w;
    }
}

// Controls just made into a page that is shown: shown now, as they would have been shown with the page.
inline void ShowMadeControls(QWidget* page) {
    if (!page->isVisible()) return;
    for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && !(c->isHidden() && c->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            c->setVisible(true);
}
