#pragma once
// The floor the est2 benchmarks compare with: `iconv -f CP932 -t UTF-8` over the same file, as a process.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

// Milliseconds iconv takes over `file`, or -1 when it could not run.
inline double iconvMs(const QString& file) {
    QProcess iconv;
    iconv.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"), QStringLiteral("UTF-8"), file});
    if (!iconv.waitForFinished(600000) || iconv.exitCode() != 0) return -1;
    return double(t.nsecsElapsed()) / 1e6;
}
