#include "platform/ui/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include <sys/resource.h>

namespace platform {

namespace {

// The processor time the process has used so far, all its threads, user and system.
double processorMilliseconds() {
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Watches the application's events, since the window itself gets no paint event when its children cover it.
class FirstPaintFilter : public QObject {
public:
    explicit FirstPaintFilter(QWidget* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType()) return false;
        if (static_cast<QWidget*>(watched)->window() != m_window) return false;
        m_seen = true;
        // The window's widgets are painted in one pass and then flushed to the screen; a zero timer runs once
        // that pass has returned to the event loop.
        QTimer::singleShot(0, this, [this] {
            qApp->removeEventFilter(this);
            const QSize size = m_window ? m_window->size() : QSize();
            std::printf("first paint %dx%d cpu %.1f ms\n", size.width(), size.height(), processorMilliseconds());
            std::fflush(stdout);
        });
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_seen = false;
};

}  // namespace

void ReportFirstPaintWhenAsked(QWidget* window) {
    if (window == nullptr || qEnvironmentVariableIsEmpty("TOVANEL_REPORT_FIRST_PAINT")) return;
    qApp->installEventFilter(new FirstPaintFilter(window));
}

}  // namespace platform
