#pragma once
// The start-up work that the first screen does not need runs once that screen is painted: `run` is called
// once, from the event loop, just after the first paint of `window` has reached the screen. Should the user
// reach the program before that (a key, a click, a close), `run` is called at once, before that event is
// handled, so no command ever finds the work undone.
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class DeferredStartup : public QObject {
public:
    // Watches the application's events until `run` has been called; owned by `window`.
    DeferredStartup(QWidget& window, std::function<void()> run);
    ~DeferredStartup() override;

    // Calls `run` now unless it ran already.
    void runNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_run;
    bool m_painted = false;
    bool m_done = false;
};
