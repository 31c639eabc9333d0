#pragma once
// The real tovanel of the program folder, started offscreen for an end-to-end test on a one-sheet estimate in
// the test's own application-data folder, and closed through its command socket afterwards. Header only: the
// suites that use it link estimatedata, platform and Qt Test themselves.

#include "estimate/data/RecordCodec.h"
#include "platform/CommandTransport.h"
#include "platform/LineFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <csignal>
#include <functional>
#include <vector>

namespace testsupport {

class RunningTovanel {
public:
    explicit RunningTovanel(QString appData) : m_appData(std::move(appData)) {}
    ~RunningTovanel() { stop(); }

    // Starts tovanel on a one-sheet estimate (it opens on that detail sheet) and waits, bounded, until its
    // command socket answers a first harmless frame. `beforeItRuns`, when given, is called with the process id
    // the program is going to run under before the program starts (a shell that waits, then becomes the program),
    // so that a test can lay out what a killed run of the same id would have left.
    bool start(const std::function<void(qint64 pid)>& beforeItRuns = {}) {
        const QString file = oneSheetFile();
        if (file.isEmpty()) return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ESTIMATE_APPDATA"), m_appData);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TOVANEL_PROMPT"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("TOVANEL_PROMPT_ANSWERS"), QStringLiteral("no,no,no"));
        m_process.setProcessEnvironment(env);
        const QString folder = platform::commandFolder();
        const QString socket = platform::commandServerPath();
        if (folder.isEmpty() || socket.isEmpty()) return false;
        QFileSystemWatcher watcher({folder});
        QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
        // A socket file there already is one a killed run left: the program replaces it when it listens.
        const platform::FileIdentity left = platform::fileIdentity(socket);
        const QString program = QStringLiteral(ESTIMATE_BIN_DIR "/tovanel");
        if (beforeItRuns) {
            m_process.start(QStringLiteral("/bin/sh"),
                            {QStringLiteral("-c"), QStringLiteral("read -r go && exec \"$0\" \"$@\""), program, file});
            if (!m_process.waitForStarted(30000)) return false;
            beforeItRuns(m_process.processId());
            m_process.write("go\n");
            if (!m_process.waitForBytesWritten(30000)) return false;
            m_process.closeWriteChannel();
        } else {
            m_process.start(program, {file});
            if (!m_process.waitForStarted(30000)) return false;
        }
        const QDeadlineTimer deadline(60000);
        while (!QFileInfo::exists(socket) || (left.inode != 0 && platform::fileIdentity(socket) == left)) {
            if (m_process.state() != QProcess::Running || deadline.hasExpired()) return false;
            changed.wait(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
        return platform::SendCommandMessage(1, QStringLiteral("WM_DATADISP;")) == platform::SendResult::Delivered;
    }

    // Closes the window through its socket (the save question answered No), else ends the process.
    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        platform::SendCommandMessage(1, QStringLiteral("WM_CLOSE;"), 30000);
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString errorOutput() { return QString::fromUtf8(m_process.readAllStandardError()); }

    qint64 processId() const { return m_process.processId(); }
    // Waits until the process has ended by other means (a kill from the test).
    void waitUntilEnded() { m_process.waitForFinished(60000); }
    // Sends `signal` to the program and waits, bounded, for it to end; true when it ended by itself (not killed
    // by the signal) with exit code 0.
    bool endWithSignal(int signal) {
        if (m_process.state() != QProcess::Running) return false;
        ::kill(static_cast<pid_t>(m_process.processId()), signal);
        if (!m_process.waitForFinished(60000)) return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    QString workFilePath(const QString& name) const {
        return m_appData + QStringLiteral("/sorvane/estimate_tv7/temp/") + name;
    }

    // The rows of the open sheet's work file, as written after the last handled line.
    std::vector<TItemRecord> sheetRows() const {
        QFile f(m_appData + QStringLiteral("/sorvane/estimate_tv7/temp/WITEM1.WRK"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return RecordCodec::decodeAll<TItemRecord>(f.readAll());
    }

private:
    // The first sheet of the whole-estimate sample as an estimate of its own: its one breakdown row and that
    // sheet's rows, less the sheet's total line (rows below it are outside the calculation, and the lines are
    // added below the last row). A file of one sheet opens on that sheet.
    QString oneSheetFile() const {
        QFile in(QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2"));
        if (!in.open(QIODevice::ReadOnly)) return QString();
        QByteArray out;
        QByteArray section;
        bool firstBreakdownLine = true;
        for (const QByteArray& raw : in.readAll().split('\n')) {
            const QByteArray l = raw.trimmed();
            if (l.startsWith('<')) {
                section = l;
            } else if (section == "<ITEM>") {
                if (!firstBreakdownLine) continue;
                firstBreakdownLine = false;
            } else if (section == "<DATA>" || section == "<PICKUP>" || section == "<CONFIG>") {
                if (!l.startsWith("1;")) continue;
                if (section == "<DATA>" && l.split(';').value(6) == "99") continue;
            }
            out += raw + '\n';
        }
        const QString path = m_appData + QStringLiteral("/one-sheet.est2");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) return QString();
        return path;
    }

    QString m_appData;
    QProcess m_process;
};

}  // namespace testsupport
