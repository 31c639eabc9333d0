// tovanel from its start to the first paint of its main window (offscreen), against the floor: a minimal Qt
// Widgets program showing a main window with a table (start_floor, beside this program), started the same way.
// Each is timed from just before the process is started to the "first paint" line it writes when started with
// $TOVANEL_REPORT_FIRST_PAINT; then it is ended (SIGTERM: tovanel ends its session as a log-out would). The rounds
// interleave the programs and alternate which goes first. Two kinds of tovanel start:
//   warm  - a data folder that an earlier start has already settled (folders seeded, databases copied), no file;
//   first - an empty application-data folder each round, so the start seeds the folders and copies the databases.
// The floor's window takes the size tovanel's window reports. Printed per kind: the median and the fastest round,
// the floor's, and the ratio of the medians; then the same for the processor time each process reports it had
// used until its first paint (all threads, user and system), which a machine shared with other work changes less
// than the elapsed time.
// Run: build/bench/start_bench [rounds [another tovanel]]   (21 rounds by default; needs build/bin/tovanel as the
// build puts it). Another tovanel (e.g. an earlier build copied into build/bin) is measured in the same rounds.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Program {
    QString path;
    QStringList arguments;
};

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll().split(' ').value(0));
}

struct Start {
    double ms = -1;      // from the start of the process to its "first paint" line; -1 when it never came
    double cpuMs = -1;   // the processor time the process reported with that line
    QString size;        // the window's size as it reported it, "<width>x<height>"
};

// Starts `program`, waits for its first paint and ends it. Its error output is kept and shown only when the
// paint never came, so the reason shows.
Start timeToFirstPaint(const Program& program, const QString& appData) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ESTIMATE_APPDATA"), appData);
    env.insert(QStringLiteral("TOVANEL_PROMPT"), QStringLiteral("stderr"));
    env.insert(QStringLiteral("TOVANEL_PROMPT_ANSWERS"), QStringLiteral("no,no,no"));
    env.insert(QStringLiteral("TOVANEL_REPORT_FIRST_PAINT"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(program.path, program.arguments);
    Start start;
    QByteArray out;
    while (process.waitForReadyRead(60000)) {
        out += process.readAllStandardOutput();
        const qsizetype at = out.indexOf("first paint ");
        const qsizetype end = at < 0 ? -1 : out.indexOf('\n', at);
        if (end >= 0) {
            start.ms = double(timer.nsecsElapsed()) / 1e6;
            // "first paint <width>x<height> cpu <milliseconds> ms"
            const QList<QByteArray> words = out.mid(at, end - at).split(' ');
            start.size = QString::fromLatin1(words.value(2));
            start.cpuMs = words.value(4).toDouble();
            break;
        }
    }
    if (process.state() == QProcess::Running) {
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    if (start.ms < 0)
        std::fprintf(stderr, "%s did not report its first paint:\n%s\n", qPrintable(program.path),
                     process.readAllStandardError().constData());
    return start;
}

struct Figures {
    double median = 0, fastest = 0;
};

Figures figures(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front()};
}

// One tovanel build: its warm data folder and its figures.
struct Kind {
    QString name;
    Program program;
    QTemporaryDir warmData;
    std::vector<Start> warm, first;
};

Figures figures(const std::vector<Start>& starts, double Start::*figure) {
    std::vector<double> ms;
    for (const Start& s : starts) ms.push_back(s.*figure);
    return figures(ms);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 21;
    const QString benchDir = QCoreApplication::applicationDirPath();
    // The build's tovanel, and another build of it to compare with (a copy of an earlier build placed in the
    // same bin folder, so it finds the same seed files), when one is named.
    std::vector<Kind> kinds;
    kinds.push_back({QStringLiteral("tovanel"), {QDir::cleanPath(benchDir + QStringLiteral("/../bin/tovanel")), {}}});
    if (argc > 2) kinds.push_back({QString::fromLocal8Bit(argv[2]), {QString::fromLocal8Bit(argv[2]), {}}});

    // A first start settles each warm data folder and tells the size of tovanel's window, which the floor's
    // window then takes, so both paint as many pixels.
    QTemporaryDir floorData;
    QString windowSize;
    for (Kind& k : kinds) {
        const Start settle = timeToFirstPaint(k.program, k.warmData.path());
        if (settle.ms < 0 || settle.size.split(QLatin1Char('x')).size() != 2) return 1;
        if (windowSize.isEmpty()) windowSize = settle.size;
    }
    const Program floor{benchDir + QStringLiteral("/start_floor"), windowSize.split(QLatin1Char('x'))};
    const QString loadBefore = loadAverage();

    std::vector<Start> floorStarts;
    const auto add = [](std::vector<Start>& list, const Start& s) {
        if (s.ms < 0) std::exit(1);
        list.push_back(s);
    };
    for (int round = 0; round < rounds; ++round) {
        const auto runFloor = [&] { add(floorStarts, timeToFirstPaint(floor, floorData.path())); };
        const auto runTovanel = [&] {
            for (Kind& k : kinds) {
                QTemporaryDir firstData;
                add(k.warm, timeToFirstPaint(k.program, k.warmData.path()));
                add(k.first, timeToFirstPaint(k.program, firstData.path()));
            }
        };
        if (round % 2 == 0) {
            runFloor();
            runTovanel();
        } else {
            runTovanel();
            runFloor();
        }
    }

    std::printf("start to first paint (window %s), %d rounds, load average %s before and %s after\n",
                qPrintable(windowSize), rounds, qPrintable(loadBefore), qPrintable(loadAverage()));
    const auto table = [&](const char* title, double Start::*figure) {
        const Figures f = figures(floorStarts, figure);
        std::printf("%-44s %10s %10s %8s\n", title, "median ms", "fastest", "ratio");
        std::printf("%-44s %10.1f %10.1f %8s\n", "floor: start_floor (QTableWidget)", f.median, f.fastest, "1.00x");
        for (const Kind& k : kinds) {
            const Figures w = figures(k.warm, figure);
            const Figures s = figures(k.first, figure);
            std::printf("%-44s %10.1f %10.1f %7.2fx\n", qPrintable(k.name + QStringLiteral(", warm data folder")),
                        w.median, w.fastest, w.median / f.median);
            std::printf("%-44s %10.1f %10.1f %7.2fx\n", qPrintable(k.name + QStringLiteral(", first start")),
                        s.median, s.fastest, s.median / f.median);
        }
    };
    table("elapsed", &Start::ms);
    table("processor time", &Start::cpuMs);
    return 0;
}
