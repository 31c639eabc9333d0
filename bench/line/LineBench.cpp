// One "WM_DATAWRITE" line into the open sheet of a real tovanel (offscreen), from the send to the answer, on a
// generated estimate whose first sheet has 1,000 rows: once with that one sheet, once with 19 more sheets of
// 100 rows. A client sends 200 lines; the figures are the median (p50) and p95 of the round trips. The floor is
// the same frames sent to a bare command server of this process's own (the same socket code answering at once),
// measured in the same run; "ratio" is p50 / floor p50. Each is measured back to back and paced (100 ms between
// lines).
// Run: build/bench/line_bench (needs build/bin/tovanel beside it, as the build puts it)

#include "bench/SheetRow.h"
#include "estimate/data/Est2Writer.h"
#include "platform/CommandTransport.h"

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
#include <vector>

namespace {

constexpr int kLines = 200;

QString line(int i) {
    return QStringLiteral("WM_DATAWRITE;角ダクト %1;500x300;m2;1500;1800;0;0;%2;%2;0;0;10;11999;bench;0;0;0;0;0;;;")
        .arg(i)
        .arg(1 + i % 7);
}

Est2Estimate estimate(int sheets) {
    Est2Estimate e;
    e.head.NUMBER = QStringLiteral("B-0001");
    e.head.CUTLEVEL = Money::fromParts(0, 5000);
    for (int s = 1; s <= sheets; ++s) {
        e.breakdown.append(benchSheetRow(s));
        QList<TItemRecord>& rows = e.sheets[s];
        const int n = s == 1 ? 1000 : 100;
        for (int i = 0; i < n; ++i) {
            TItemRecord r;
            r.Name = QStringLiteral("スパイラルダクト;φ%1").arg(100 + i % 400);
            r.SortKey = Money::fromInt(11999);
            r.Unit = QStringLiteral("m");
            r.RowType = 10;
            r.NetQuantity = r.PresentQuantity = Money::fromInt(1 + i % 9);
            r.NetPrice = Money::fromInt(1800 + i);
            r.PresentPrice = Money::fromInt(2400 + i);
            rows.append(r);
        }
    }
    return e;
}

struct Figures {
    double p50 = 0, p95 = 0;   // milliseconds
};

Figures percentiles(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

bool waitForAnswer(const QString& socket, QProcess& process) {
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        if (QFileInfo::exists(socket) &&
            platform::SendCommandMessage(1, QStringLiteral("WM_DATADISP;"), 30000, socket) ==
                platform::SendResult::Delivered)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// 200 lines to the server at `socket`, each timed from the send to the answer. Back to back, a line also waits
// for whatever the main program does after answering the one before (the window's repaint); paced, each line
// finds the program idle and its figure is the line's own cost.
std::vector<double> sendLines(const QString& socket, int pauseMs = 0) {
    std::vector<double> ms;
    for (int i = 0; i < kLines; ++i) {
        if (pauseMs > 0) QThread::msleep(pauseMs);
        QElapsedTimer t;
        t.start();
        if (platform::SendCommandMessage(1, line(i), 60000, socket) != platform::SendResult::Delivered) return {};
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

// The floor: this program started again as a bare command server that answers every frame at once.
Figures floorFigures(int pauseMs) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("echo"));
    QProcess echo;
    echo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--echo"), socket});
    if (!echo.waitForStarted() || !waitForAnswer(socket, echo)) return {};
    const Figures f = percentiles(sendLines(socket, pauseMs));
    echo.kill();
    echo.waitForFinished();
    return f;
}

Figures tovanelFigures(int sheets, int pauseMs, QString* error) {
    QTemporaryDir appData;
    const QByteArray oldAppData = qgetenv("ESTIMATE_APPDATA");
    qputenv("ESTIMATE_APPDATA", appData.path().toLocal8Bit());
    const QString file = appData.filePath(QStringLiteral("bench.est2"));
    Est2Writer writer;
    if (!writer.write(estimate(sheets), file)) {
        *error = writer.errorString();
        return {};
    }
    QProcess tovanel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TOVANEL_PROMPT"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("TOVANEL_PROMPT_ANSWERS"), QStringLiteral("no,no,no"));
    tovanel.setProcessEnvironment(env);
    tovanel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/tovanel"));
    tovanel.start(program, {file});
    const QString socket = platform::commandServerPath();
    Figures f;
    if (!tovanel.waitForStarted() || !waitForAnswer(socket, tovanel)) {
        *error = QStringLiteral("tovanel did not answer: ") + program;
    } else {
        const std::vector<double> ms = sendLines(socket, pauseMs);
        if (ms.size() != size_t(kLines)) *error = QStringLiteral("a line was not answered");
        f = percentiles(ms);
        platform::SendCommandMessage(1, QStringLiteral("WM_CLOSE;"), 30000, socket);
    }
    if (!tovanel.waitForFinished(60000)) {
        tovanel.kill();
        tovanel.waitForFinished();
    }
    qputenv("ESTIMATE_APPDATA", oldAppData);
    return f;
}

void LineIntoSheet(benchmark::State& state) {
    const int sheets = int(state.range(0));
    const int pauseMs = int(state.range(1));
    Figures f, floor;
    QString error;
    for (auto _ : state) {
        // Interleaved: the floor right before and after the figure, the better of the two kept.
        const Figures before = floorFigures(pauseMs);
        f = tovanelFigures(sheets, pauseMs, &error);
        const Figures after = floorFigures(pauseMs);
        floor = before.p50 > 0 && (after.p50 <= 0 || before.p50 < after.p50) ? before : after;
        state.SetIterationTime(f.p50 / 1000);
    }
    if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
    state.counters["p50_ms"] = f.p50;
    state.counters["p95_ms"] = f.p95;
    state.counters["floor_p50_ms"] = floor.p50;
    state.counters["ratio"] = floor.p50 > 0 ? f.p50 / floor.p50 : 0;
}
// Arguments: sheets, pause between lines in ms (0: back to back).
BENCHMARK(LineIntoSheet)
    ->Args({1, 0})
    ->Args({20, 0})
    ->Args({1, 100})
    ->Args({20, 100})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--echo") {
        platform::CommandServer server;
        server.setHandler([](quint32, const QString&) { return quint32(platform::CommandAnswer::Taken); });
        if (!server.listen(QString::fromLocal8Bit(argv[2]))) return 1;
        return app.exec();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
