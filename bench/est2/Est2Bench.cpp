// est2 export and import of a large estimate: 200 detail sheets of 100 rows (20,000 detail rows), each sheet with
// 10 take-off rows and a few settings lines, and a cost table of 300 lines. Prints MB/s (bytes of est2 text) and
// rows/s (detail rows). In memory (text only) and through the work files under a temporary data folder.
//
// Est2Linearity writes estimates of the same mix with 200, 1,000 and 4,000 sheets (about 2.5, 12.7 and 51 MB) and
// runs each step in a fresh process of this program (`--child <step> <data folder> <file>`), so that the peak
// memory it prints (VmHWM) is that of the step alone.

#include "estimate/data/Est2Reader.h"
#include "estimate/data/EstimateFileCheck.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/WorkFiles.h"

#include "common/Umodule_system.h"
#include "bench/IconvFloor.h"
#include "bench/SheetRow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSheets = 200;
constexpr int kRowsPerSheet = 100;
constexpr int kRows = kSheets * kRowsPerSheet;

// 300 lines, already in the order an import keeps them.
QStringList costTable() {
    QStringList lines;
    for (int k = 0; k < 300; ++k)
        lines.append(QStringLiteral("複合単価:%1;D-%2;角ダクト;500x300;").arg(k + 1, 7, 10, QLatin1Char('0')).arg(k, 4, 10, QLatin1Char('0')));
    return lines;
}

Est2Estimate bigEstimate(int sheets = kSheets) {
    Est2Estimate e;
    e.head.ATESAKI_1 = QStringLiteral("株式会社テスト設備");
    e.head.KEISYO = QStringLiteral("御中");
    e.head.WHERE = QStringLiteral("本社ビル空調設備更新工事");
    e.head.NUMBER = QStringLiteral("R07-0001");
    e.head.GENGOU = QStringLiteral("令和");
    e.head.CUTLEVEL = Money::fromParts(0, 5000);
    e.taxOption = Money();
    for (int s = 1; s <= sheets; ++s) {
        TBreakdownRecord b = benchSheetRow(s);
        b.PresentTotal = Money::fromInt(1234567 + s);
        b.NetTotal = Money::fromInt(1000000 + s);
        e.breakdown.append(b);
        QList<TItemRecord>& rows = e.sheets[s];
        rows.reserve(kRowsPerSheet);
        for (int i = 0; i < kRowsPerSheet; ++i) {
            TItemRecord r;
            r.Name = QStringLiteral("スパイラルダクト;φ%1 亜鉛鉄板").arg(100 + i);
            r.Construction = Money::fromParts(0, 1200);
            r.SortKey = Money::fromInt(11999);
            r.Unit = QStringLiteral("m");
            r.RowType = i % 3 == 0 ? 20 : 10;
            r.NetQuantity = r.PresentQuantity = Money::fromParts(12, 2500);
            r.NetPrice = Money::fromInt(1800 + i);
            r.PresentPrice = Money::fromInt(2400 + i);
            r.NetAmount = Money::fromInt(22500 + i);
            r.PresentAmount = Money::fromInt(30000 + i);
            r.Note = QStringLiteral("天井内");
            r.PriceCode = QStringLiteral("D-%1").arg(i, 4, 10, QLatin1Char('0'));
            rows.append(r);
        }
        QList<TPickupRecord>& pickups = e.takeoffs[s];
        for (int i = 0; i < 10; ++i) {
            TPickupRecord p;
            p.Layout = 3;
            p.SystemNo = 1;
            p.Name = QStringLiteral("角ダクト;500x300");
            p.Construction = Money::fromParts(0, 1500);
            p.SortKey = Money::fromInt(11999);
            p.RowType = 110;
            p.NetQuantity = p.PresentQuantity = Money::fromParts(12, 5000);
            p.AuxAmount1 = Money::fromInt(500);
            pickups.append(p);
        }
        e.sortSettings[s] = {QStringLiteral("[dact_opt1]=1"), QStringLiteral("[dact_opt2]=TRUE")};
    }
    e.costTable = costTable();
    return e;
}

const Est2Estimate& estimate() {
    static const Est2Estimate e = bigEstimate();
    return e;
}

void report(benchmark::State& state, qsizetype bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
    // Shown as "MB=<n>/s" and "rows=<n>/s".
    state.counters["rows"] = benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Est2WriteText(benchmark::State& state) {
    const Est2Writer writer;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray out = writer.toBytes(estimate());
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    report(state, bytes);
}

void Est2ReadText(benchmark::State& state) {
    const QByteArray text = Est2Writer().toBytes(estimate());
    Est2Reader reader;
    for (auto _ : state) {
        auto e = reader.read(text);
        if (!e) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(e);
    }
    report(state, text.size());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Through the work files, as opening and saving an estimate do.
class WorkFolder {
public:
    WorkFolder() {
        SetDataFolderPath(m_dir.path());
        QDir().mkpath(WorkTempFolder());
    }
    QString file(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // Writes `bytes` as the file `name` in the folder and returns its path.
    QString write(const char* name, const QByteArray& bytes) const {
        const QString path = file(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

void Est2ImportToWorkFiles(benchmark::State& state) {
    WorkFolder folder;
    const QByteArray text = Est2Writer().toBytes(estimate());
    const QString path = folder.write("big.est2", text);
    EstimateDataSet ds;
    for (auto _ : state) {
        state.PauseTiming();
        DeleteWorkFiles(ds);
        state.ResumeTiming();
        if (!ImportEst2(ds, path)) state.SkipWithError("import failed");
    }
    report(state, text.size());
}

void Est2ExportFromWorkFiles(benchmark::State& state) {
    WorkFolder folder;
    const QByteArray text = Est2Writer().toBytes(estimate());
    const QString in = folder.write("big.est2", text);
    EstimateDataSet ds;
    DeleteWorkFiles(ds);
    if (!ImportEst2(ds, in)) state.SkipWithError("import failed");
    LoadHeadWork(ds);
    const QString out = folder.file("out.est2");
    for (auto _ : state) {
        if (!ExportEst2(ds, out, 0, false)) state.SkipWithError("export failed");
    }
    report(state, QFileInfo(out).size());
}

// The line: import and export of the same estimate (into the work files and back out to a file)
// against its floor measured in the same run, `iconv -f CP932 -t UTF-8` over the same file as a process.
// Medians of 7 interleaved rounds; "ratio" is import+export / iconv.
void Est2ImportExportVsIconv(benchmark::State& state) {
    WorkFolder folder;
    const QByteArray text = Est2Writer().toBytes(estimate());
    const QString in = folder.write("big.est2", text);
    const QString out = folder.file("out.est2");
    EstimateDataSet ds;
    std::vector<double> ours, imports, floor;
    for (auto _ : state) {
        for (int round = 0; round < 7; ++round) {
            DeleteWorkFiles(ds);
            QElapsedTimer t;
            t.start();
            if (!ImportEst2(ds, in)) state.SkipWithError("import failed");
            imports.push_back(double(t.nsecsElapsed()) / 1e6);
            LoadHeadWork(ds);
            if (!ExportEst2(ds, out, 0, false)) state.SkipWithError("export failed");
            ours.push_back(double(t.nsecsElapsed()) / 1e6);
            QProcess iconv;
            iconv.setStandardOutputFile(QProcess::nullDevice());
            t.restart();
            iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                                  QStringLiteral("UTF-8"), in});
            if (!iconv.waitForFinished(60000) || iconv.exitCode() != 0) state.SkipWithError("iconv failed");
            floor.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(floor.begin(), floor.end());
    const double o = ours[ours.size() / 2], f = floor[floor.size() / 2];
    state.counters["import_export_ms"] = o;
    state.counters["import_ms"] = median(imports);  // of the import alone; the export is the rest
    state.counters["iconv_ms"] = f;
    state.counters["ratio"] = f > 0 ? o / f : 0;
    state.counters["MB"] = double(text.size()) / 1e6;
}

// ---- linearity: one process per step and size ----

// The peak resident memory of this process image in kB ("VmHWM"). Not getrusage's ru_maxrss: Linux carries that
// over an exec from the process forked, which holds the parent's large estimate.
long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The child's part: one step over `file` with the data folder `folder`; prints "<ms> <peak kB>".
int runChild(const char* step, const char* folder, const char* file) {
    SetDataFolderPath(QString::fromLocal8Bit(folder));
    QDir().mkpath(WorkTempFolder());
    const QString path = QString::fromLocal8Bit(file);
    EstimateDataSet ds;
    bool ok = true;
    QElapsedTimer t;
    if (std::strcmp(step, "import") == 0) {
        DeleteWorkFiles(ds);
        t.start();
        ok = ImportEst2(ds, path);
    } else if (std::strcmp(step, "export") == 0) {
        // Without title rows added, the export gives back the very bytes imported.
        // The cost table is the data set's, not a work file's: the import child's is gone with it.
        ds.SheetTitleSwitch = false;
        ds.CostTable = costTable();
        t.start();
        LoadHeadWork(ds);
        ok = ExportEst2(ds, path, 0, false);
    } else if (std::strcmp(step, "check") == 0) {
        t.start();
        ok = CheckEstimateFile(path).ok();
    } else if (std::strncmp(step, "generate", 8) == 0) {
        // "generate<sheets>": writes the estimate of that many sheets to `file` (for profiling a step by hand).
        t.start();
        const QByteArray text = Est2Writer().toBytes(bigEstimate(std::atoi(step + 8)));
        QFile f(path);
        ok = f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    } else {
        t.start();  // "idle": what the process holds without any step
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.3f %ld\n", ms, peakKb());
    return ok ? 0 : 1;
}

struct ChildResult {
    double ms = 0;
    long peakKb = 0;
    bool ok = false;
};

ChildResult child(const char* step, const QString& folder, const QString& file) {
    QProcess p;
    p.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--child"), QString::fromLatin1(step), folder, file});
    ChildResult r;
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return r;
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2) return r;
    r.ms = parts[0].toDouble();
    r.peakKb = parts[1].toLong();
    r.ok = true;
    return r;
}


// Import, export and the opening check of 2.5, 12.7 and 51 MB of est2, each step in its own process: ms per MB
// and peak memory against the file's size, medians of 3 rounds. Linear means the same ms/MB at every size and a
// peak that grows by a fixed multiple of the file.
void Est2Linearity(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString out = dir.filePath(QStringLiteral("out.est2"));
    const long idleKb = child("idle", folder, out).peakKb;
    std::printf("\nidle process: %ld kB peak\n", idleKb);
    std::printf("%7s %8s %8s | %9s %9s %9s | %8s %8s %8s | %9s %9s %9s | %7s\n", "sheets", "rows", "MB",
                "imp ms/MB", "exp ms/MB", "chk ms/MB", "imp peak", "exp peak", "chk peak", "imp pk/MB", "exp pk/MB",
                "chk pk/MB", "iconv");
    for (auto _ : state) {
        for (const int sheets : {200, 1000, 4000}) {
            const QString in = dir.filePath(QStringLiteral("in%1.est2").arg(sheets));
            qsizetype bytes = 0;
            {
                const QByteArray text = Est2Writer().toBytes(bigEstimate(sheets));
                bytes = text.size();
                QFile f(in);
                if (!f.open(QIODevice::WriteOnly) || f.write(text) != bytes) state.SkipWithError("write failed");
            }
            const double mb = double(bytes) / 1e6;
            std::vector<double> imp, exp, chk, floor;
            long impKb = 0, expKb = 0, chkKb = 0;
            for (int round = 0; round < 3; ++round) {
                const ChildResult i = child("import", folder, in);
                const ChildResult e = child("export", folder, out);
                const ChildResult c = child("check", folder, in);
                if (!i.ok || !e.ok || !c.ok) state.SkipWithError("a step failed");
                imp.push_back(i.ms);
                exp.push_back(e.ms);
                chk.push_back(c.ms);
                floor.push_back(iconvMs(in));
                impKb = std::max(impKb, i.peakKb);
                expKb = std::max(expKb, e.peakKb);
                chkKb = std::max(chkKb, c.peakKb);
            }
            {
                QFile a(in), b(out);
                if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
                    state.SkipWithError("the export differs from the file imported");
            }
            auto perMb = [mb](long kb, long idle) { return double(kb - idle) / 1e3 / mb; };
            std::printf("%7d %8d %8.2f | %9.1f %9.1f %9.1f | %5ld MB %5ld MB %5ld MB | %9.2f %9.2f %9.2f | %4.1f ms/MB\n",
                        sheets, sheets * (kRowsPerSheet + 10), mb, median(imp) / mb, median(exp) / mb,
                        median(chk) / mb, impKb / 1000, expKb / 1000, chkKb / 1000, perMb(impKb, idleKb),
                        perMb(expKb, idleKb), perMb(chkKb, idleKb), median(floor) / mb);
            std::fflush(stdout);
            QFile::remove(in);
            state.counters[QStringLiteral("imp_ms_per_MB_%1").arg(sheets).toStdString()] = median(imp) / mb;
            state.counters[QStringLiteral("exp_ms_per_MB_%1").arg(sheets).toStdString()] = median(exp) / mb;
        }
    }
    std::printf("(peaks in MB of the whole process; pk/MB: peak above the idle process per MB of file)\n\n");
}

}  // namespace

BENCHMARK(Est2Linearity)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2ImportExportVsIconv)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2WriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2ImportToWorkFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2ExportFromWorkFiles)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return runChild(argv[2], argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
