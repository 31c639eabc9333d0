// A real tovanel (offscreen) opening a large est2 named on its command line: the time from the start of its
// process until it answers a first line on its command socket, and its peak memory (VmHWM) once it has settled
// (a second line answered after the delayed backup write), above that of the same program started without a file.
// Two generated estimates of about 50 MB: 500 sheets of 1,200 rows, and the same kind of rows all on one sheet.
// The floor is `iconv -f CP932 -t UTF-8` over the same file, run by this process in the same rounds; the figures
// are medians of 3 interleaved rounds (iconv, tovanel without a file, tovanel opening the file). Targets: many
// sheets at most 10x iconv and 4x the file above the idle program; one sheet at most 20x and 8x.
// Run: build/bench/open_bench (needs build/bin/tovanel beside it, as the build puts it; OPEN_BENCH_TOVANEL=<path>
//      measures another build's tovanel instead)
//      build/bench/open_bench --generate <sheets> <rows per sheet> <file>   writes such an estimate (for profiling)

#include "estimate/data/Est2Writer.h"
#include "platform/CommandTransport.h"
#include "bench/IconvFloor.h"
#include "bench/SheetRow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Rows of the mix the entry dialogs write: a duct or pipe with its size, quantities, prices and a price code; a
// third of them decimal-quantity rows. About 83 bytes of est2 each.
Est2Estimate estimate(int sheets, int rowsPerSheet) {
    Est2Estimate e;
    e.head.ATESAKI_1 = QStringLiteral("株式会社テスト設備");
    e.head.KEISYO = QStringLiteral("御中");
    e.head.WHERE = QStringLiteral("本社ビル空調設備更新工事");
    e.head.NUMBER = QStringLiteral("B-0001");
    e.head.CUTLEVEL = Money::fromParts(0, 5000);
    for (int s = 1; s <= sheets; ++s) {
        e.breakdown.append(benchSheetRow(s));
        QList<TItemRecord>& rows = e.sheets[s];
        rows.reserve(rowsPerSheet);
        for (int i = 0; i < rowsPerSheet; ++i) {
            TItemRecord r;
            r.Name = QStringLiteral("スパイラルダクト;φ%1").arg(100 + i % 400);
            r.SortKey = Money::fromInt(11999);
            r.Unit = QStringLiteral("m");
            r.RowType = i % 3 == 0 ? 20 : 10;
            r.NetQuantity = r.PresentQuantity = r.RowType == 20 ? Money::fromParts(1 + i % 9, 2500) : Money::fromInt(1 + i % 9);
            r.NetPrice = Money::fromInt(1800 + i % 1000);
            r.PresentPrice = Money::fromInt(2400 + i % 1000);
            r.PriceCode = QStringLiteral("D-%1").arg(i % 1000, 4, 10, QLatin1Char('0'));
            rows.append(r);
        }
        e.takeoffs[s];   // an empty take-off file, as a sheet made by the entry dialogs has
    }
    return e;
}

bool writeEstimate(int sheets, int rowsPerSheet, const QString& path, QString* error) {
    const QByteArray text = Est2Writer().toBytes(estimate(sheets, rowsPerSheet));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        *error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// VmHWM of a running process in kB, -1 when it cannot be read.
long peakKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

struct Start {
    double answerMs = 0;   // from the process start to the first line's answer
    long peakKb = 0;       // VmHWM once settled
    bool ok = false;
};

// tovanel started on the data folder `appData` (opening `file` when not empty), timed until it answers a line,
// then left to settle: a second line after the backup's delay, and its peak memory read before it is closed.
Start startTovanel(const QString& appData, const QString& file, QString* error) {
    QProcess tovanel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ESTIMATE_APPDATA"), appData);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVANEL_PROMPT"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("TOVANEL_PROMPT_ANSWERS"), QStringLiteral("no,no,no"));
    tovanel.setProcessEnvironment(env);
    tovanel.setStandardOutputFile(QProcess::nullDevice());
    tovanel.setStandardErrorFile(QProcess::nullDevice());
    // The socket's name is the data folder's: asked with this process's own setting of it.
    const QByteArray oldAppData = qgetenv("ESTIMATE_APPDATA");
    qputenv("ESTIMATE_APPDATA", QFile::encodeName(appData));
    const QString socket = platform::commandServerPath();
    qputenv("ESTIMATE_APPDATA", oldAppData);
    // Another build's tovanel may be named for a comparison; by default the one built beside this program.
    const QString other = QString::fromLocal8Bit(qgetenv("OPEN_BENCH_TOVANEL"));
    const QString program = !other.isEmpty()
                                ? other
                                : QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tovanel"));
    Start r;
    QElapsedTimer t;
    t.start();
    tovanel.start(program, file.isEmpty() ? QStringList() : QStringList{file});
    if (!tovanel.waitForStarted()) {
        *error = QStringLiteral("cannot start ") + program;
        return r;
    }
    const QDeadlineTimer deadline(600000);
    bool answered = false;
    while (!answered && !deadline.hasExpired() && tovanel.state() == QProcess::Running) {
        if (QFileInfo::exists(socket) &&
            platform::SendCommandMessage(1, QStringLiteral("WM_DATADISP;"), 600000, socket) ==
                platform::SendResult::Delivered) {
            answered = true;
        } else {
            QThread::msleep(2);
        }
    }
    r.answerMs = double(t.nsecsElapsed()) / 1e6;
    if (!answered) {
        *error = QStringLiteral("tovanel did not answer");
    } else {
        QThread::msleep(1500);
        platform::SendCommandMessage(1, QStringLiteral("WM_DATADISP;"), 600000, socket);
        r.peakKb = peakKb(tovanel.processId());
        r.ok = r.peakKb > 0;
        platform::SendCommandMessage(1, QStringLiteral("WM_CLOSE;"), 60000, socket);
    }
    if (!tovanel.waitForFinished(120000)) {
        tovanel.kill();
        tovanel.waitForFinished();
    }
    return r;
}

void OpenLargeEstimate(benchmark::State& state) {
    const int sheets = int(state.range(0));
    const int rowsPerSheet = int(state.range(1));
    const double timeTarget = sheets > 1 ? 10 : 20;
    const double memoryTarget = sheets > 1 ? 4 : 8;
    QTemporaryDir dir;
    const QString appData = dir.filePath(QStringLiteral("appdata"));
    const QString file = dir.filePath(QStringLiteral("large.est2"));
    QString error;
    if (!writeEstimate(sheets, rowsPerSheet, file, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const double mb = double(QFileInfo(file).size()) / 1e6;
    // A first start settles the data folder (folders seeded, databases copied), as on a user's machine.
    startTovanel(appData, QString(), &error);
    std::vector<double> floor, ms, idleMb, peakMb;
    for (auto _ : state) {
        for (int round = 0; round < 3 && error.isEmpty(); ++round) {
            floor.push_back(iconvMs(file));
            const Start idle = startTovanel(appData, QString(), &error);
            const Start open = startTovanel(appData, file, &error);
            if (!idle.ok || !open.ok) break;
            idleMb.push_back(double(idle.peakKb) / 1e3);
            peakMb.push_back(double(open.peakKb) / 1e3);
            ms.push_back(open.answerMs);
            std::printf("  round %d: iconv %.1f ms, answered after %.1f ms, peak %.1f MB (idle %.1f MB)\n", round + 1,
                        floor.back(), ms.back(), peakMb.back(), idleMb.back());
            std::fflush(stdout);
        }
        state.SetIterationTime(median(ms) / 1000);
    }
    if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
    const double f = median(floor), o = median(ms), above = median(peakMb) - median(idleMb);
    state.counters["MB"] = mb;
    state.counters["answer_ms"] = o;
    state.counters["iconv_ms"] = f;
    state.counters["time_ratio"] = f > 0 ? o / f : 0;
    state.counters["peak_above_idle_MB"] = above;
    state.counters["memory_ratio"] = above / mb;
    std::printf("%d sheets of %d rows, %.1f MB: answered after %.0f ms = %.1fx iconv (%.1f ms; target %.0fx), "
                "peak %.0f MB above idle = %.2fx the file (target %.0fx)\n",
                sheets, rowsPerSheet, mb, o, f > 0 ? o / f : 0, f, timeTarget, above, above / mb, memoryTarget);
    std::fflush(stdout);
}
// Arguments: sheets, rows per sheet (about 50 MB each).
BENCHMARK(OpenLargeEstimate)
    ->Args({500, 1200})
    ->Args({1, 615000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--generate") == 0) {
        QString error;
        if (!writeEstimate(std::atoi(argv[2]), std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
