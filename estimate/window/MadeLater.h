#pragma once
// Controls a hidden page makes when it is first needed, after the window's other controls were made: they take
// the place in the tab order they had when they were made with their neighbours, and show at once on a page
// that is shown already.

#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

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

// Where controls made later go in the tab order: after the control that was the last to take the focus where
// they would have been made, and after the controls made later still that were due before them there.
struct TabOrderPlace {
    QPointer<QWidget> after;
    quint64 due = 0;
};

// The place of controls that would be made now in `window`.
inline TabOrderPlace TabOrderPlaceHere(QWidget* window) {
    static quint64 count = 0;
    return {FocusableAtOrBefore(window->previousInFocusChain()), ++count};
}

// The controls that can take the focus made in `window` since `tail` was the last of its tab order, in their
// order, moved to `place`.
inline void PlaceMadeSince(QWidget* window, QWidget* tail, const TabOrderPlace& place) {
    if (!window || !tail || !place.after) return;
    const char* const due = "tabOrderDue";
    QWidget* after = place.after;
    for (QWidget* w = after->nextInFocusChain(); w != tail->nextInFocusChain() && w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() == Qt::NoFocus) continue;
        const QVariant madeLater = w->property(due);
        if (!madeLater.isValid() || madeLater.toULongLong() > place.due) break;
        after = w;
    }
    QWidgetList controls;
    for (QWidget* w = tail->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus) controls << w;
    // A control's own parts (a tab bar's scroll buttons) are moved one by one too, unless they came with it.
    for (QWidget* w : controls) {
        w->setProperty(due, place.due);
        if (after->nextInFocusChain() != w) QWidget::setTabOrder(after, w);
        after = w;
    }
}

// Runs `run` once, when `page` is first shown: the page's controls are made then, before it is painted.
// A page shown while its window is hidden is shown only with the window; one made the current page before the
// window's first showing is made then, so that the window's first layout already holds its controls.
class WhenFirstShown : public QObject {
public:
    WhenFirstShown(QWidget* page, std::function<void()> run) : QObject(page), m_run(std::move(run)) {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_run && (event->type() == QEvent::Show || (event->type() == QEvent::ShowToParent && shownWithWindow()))) {
            watched->removeEventFilter(this);
            const std::function<void()> run = std::exchange(m_run, nullptr);
            deleteLater();
            run();
        }
        return false;
    }

private:
    bool shownWithWindow() const {
        auto* page = static_cast<QWidget*>(parent());
        QWidget* window = page->window();
        return !window->isVisible() && !window->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
               page->isVisibleTo(window);
    }
    std::function<void()> m_run;
};

inline void MakeWaitingControls(QWidget* page);

// A page not on the first screen whose controls wait until it is first shown, the start-up finishes, or a
// command reaches into it (MakeWaitingControls), whichever comes first. Whoever adds controls to it hands over
// a maker (AddPageControls): the makers run in the order they were handed over, and the controls they make take
// the place in the tab order they would have taken if made at once.
class WaitingControls : public QObject {
public:
    explicit WaitingControls(QWidget* page) : QObject(page), m_page(page) {
        setObjectName(QStringLiteral("WaitingControls"));
        new WhenFirstShown(page, [page] { MakeWaitingControls(page); });
    }

    static WaitingControls* of(QWidget* page) {
        return page ? page->findChild<WaitingControls*>(QStringLiteral("WaitingControls"), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }

    void add(std::function<void(QWidget& page)> make) {
        m_makers.push_back({TabOrderPlaceHere(m_page->window()), std::move(make)});
    }

    // Runs the makers; gone after.
    void run() {
        QWidget* window = m_page->window();
        // Taken first: a maker that reaches into the page again finds nothing waiting.
        const std::vector<Maker> makers = std::exchange(m_makers, {});
        setParent(nullptr);
        for (const Maker& m : makers) {
            QWidget* tail = window->previousInFocusChain();
            m.make(*m_page);
            PlaceMadeSince(window, tail, m.place);
        }
        ShowMadeControls(m_page);
        delete this;
    }

private:
    struct Maker {
        TabOrderPlace place;
        std::function<void(QWidget&)> make;
    };
    QWidget* m_page;
    std::vector<Maker> m_makers;
};

// From now on the controls added to `page` wait (see WaitingControls).
inline void WaitForControls(QWidget* page) {
    if (page && !WaitingControls::of(page)) new WaitingControls(page);
}

// Makes the controls waiting for `page`; nothing when none wait.
inline void MakeWaitingControls(QWidget* page) {
    if (WaitingControls* waiting = WaitingControls::of(page)) waiting->run();
}

// Adds controls to `page` through `make`: at once, or when the page's waiting controls are made.
inline void AddPageControls(QWidget* page, std::function<void(QWidget& page)> make) {
    if (!page) return;
    if (WaitingControls* waiting = WaitingControls::of(page)) waiting->add(std::move(make));
    else make(*page);
}
