#include "estimate/window/DeferredStartup.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

DeferredStartup::DeferredStartup(QWidget& window, std::function<void()> run)
    : QObject(&window), m_window(&window), m_run(std::move(run)) {
    qApp->installEventFilter(this);
}

DeferredStartup::~DeferredStartup() {
    if (qApp) qApp->removeEventFilter(this);
}

void DeferredStartup::runNow() {
    if (m_done) return;
    m_done = true;
    qApp->removeEventFilter(this);
    if (m_run) m_run();
}

void DeferredStartup::customEvent(QEvent* event) {
    if (event->type() == QEvent::User) runNow();
}

bool DeferredStartup::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        // The window's widgets paint in one pass, which is then flushed to the screen; an event posted now is
        // handled once that pass is back in the event loop. The window itself gets no paint event where
        // children cover it.
        if (!m_painted && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window) {
            m_painted = true;
            // Posted behind whatever the paint itself has queued.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
        runNow();
        break;
    default:
        break;
    }
    return false;
}
