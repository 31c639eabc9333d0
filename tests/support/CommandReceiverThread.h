#pragma once
// A command receiver listening where the main window would, on its own thread, so a dialog's blocking send
// gets its answer. Each frame is recorded as "<data value>:<text>".

#include "platform/CommandTransport.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

namespace testsupport {

class CommandReceiverThread {
public:
    CommandReceiverThread() {
        m_server = new platform::CommandServer;
        m_server->setHandler([this](quint32 value, const QString& text) {
            QMutexLocker lock(&m_mutex);
            m_frames.append(QStringLiteral("%1:").arg(value) + text);
            return quint32(platform::CommandAnswer::Taken);
        });
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(m_server, [this] { m_listening = m_server->listen(); }, Qt::BlockingQueuedConnection);
    }
    ~CommandReceiverThread() {
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool isListening() const { return m_listening; }
    QStringList frames() {
        QMutexLocker lock(&m_mutex);
        return m_frames;
    }

private:
    QThread m_thread;
    platform::CommandServer* m_server = nullptr;
    bool m_listening = false;
    QMutex m_mutex;
    QStringList m_frames;
};

}  // namespace testsupport
