// est2 export and import of a large estimate: 200 detail sheets of 100 rows (20,000 detail rows), each sheet with
// 10 take-off rows and a few settings lines, and a cost table of 300 lines. Prints MB/s (bytes of est2 text) and
// rows/s (detail rows). In memory (text only) and through the work files under a temporary data folder.

#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/WorkFiles.h"

#include "common/Umodule_system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kSheets = 200;
constexpr int kRowsPerSheet = 100;
constexpr int kRows = kSheets * kRowsPerSheet;

Est2Estimate bigEstimate() {
    Est2Estimate e;
    e.head.ATESAKI_1 = QStringLiteral("株式会社テスト設備");
    e.head.KEISYO = QStringLiteral("御中");
    e.head.WHERE = QStringLiteral("本社ビル空調設備更新工事");
    e.head.NUMBER = QStringLiteral("R07-0001");
    e.head.GENGOU = QStringLiteral("令和");
    e.head.CUTLEVEL = Money::fromParts(0, 5000);
    e.taxOption = Money();
    for (int s = 1; s <= kSheets; ++s) {
        TBreakdownRecord b;
        b.Kind = 10;
        b.Name = QStringLiteral("系統%1 ダクト工事").arg(s);
        b.PresentTotal = Money::fromInt(1234567 + s);
        b.NetTotal = Money::fromInt(1000000 + s);
        b.AmountCut = b.ExpenseCut = b.LabourCut = Money::fromParts(0, 5000);
        b.QuantityPrecision = Money::fromInt(100);
        b.TotalDigitMode = Money::fromInt(1);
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
    for (int k = 0; k < 300; ++k)
        e.costTable.append(QStringLiteral("複合単価:%1;D-%2;角ダクト;500x300;").arg(k + 1, 7, 10, QLatin1Char('0')).arg(k, 4, 10, QLatin1Char('0')));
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
    std::vector<double> ours, floor;
    for (auto _ : state) {
        for (int round = 0; round < 7; ++round) {
            DeleteWorkFiles(ds);
            QElapsedTimer t;
            t.start();
            if (!ImportEst2(ds, in)) state.SkipWithError("import failed");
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
    state.counters["iconv_ms"] = f;
    state.counters["ratio"] = f > 0 ? o / f : 0;
    state.counters["MB"] = double(text.size()) / 1e6;
}

}  // namespace

BENCHMARK(Est2ImportExportVsIconv)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2WriteText)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2ReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2ImportToWorkFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(Est2ExportFromWorkFiles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
