// The totals engine on a large estimate: a detail sheet of 10,000 mixed rows (every kind of row the engine
// computes, with ranges, expenses, tax and welfare) and a breakdown list of 1,000 rows. Each figure is the time
// per row of one whole recalculation; "allocs" counts heap allocations per run (only the welfare formula texts
// may allocate).
// Run: build-*/bench/totals_bench

#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcSheet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <vector>
#include <chrono>
#include <cstdlib>

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// Every heap allocation of the process, Qt's included (QString allocates through malloc, not operator new).
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

namespace {

Money M(qint64 whole) { return Money::fromInt(whole); }
Money Mr(qint64 raw) { return Money::fromRaw(raw); }

TItemRecord item(qint32 type, Money quantity, Money net, Money present) {
    TItemRecord r;
    r.RowType = type;
    r.NetQuantity = r.PresentQuantity = quantity;
    r.NetPrice = net;
    r.PresentPrice = present;
    return r;
}

TItemRecord range(qint32 type, int first, int last, Money netRate = Money(), Money presentRate = Money()) {
    TItemRecord r = item(type, Money(), netRate, presentRate);
    r.NetQuantity = M(first);
    r.PresentQuantity = M(last);
    return r;
}

// Blocks of 20 rows: quantity, reduction and take-off rows, then a range sum, range × rate, labour and
// ancillary ranges over them, a subtotal, a hidden-amount range and a name-row sum. The last 20 rows hold the
// expenses, the tax row and two welfare rows with their total.
void buildSheet(EstimateDataSet& ds, int rows) {
    ClearItemLists(ds);
    ds.Items.reserve(rows + 2);
    const int blocks = (rows - 20) / 20;
    for (int b = 0; b < blocks; ++b) {
        const int base = static_cast<int>(ds.Items.size());
        const qint64 k = b % 97;
        TItemRecord q = item(10, M(3 + k % 5), M(1200 + k), M(1500 + k));
        q.Construction = Mr(12345);
        q.NetAdditional = M(40);
        q.PresentAdditional = M(55);
        q.SortKey = M(b % 2 ? 11999 : 14999);
        q.Opt2 = M(b % 3 == 0 ? 1 : 0);
        ds.Items.push_back(q);                                            // 0
        ds.Items.push_back(item(20, Mr(12345 + k), M(980), M(1010)));     // 1
        ds.Items.push_back(item(11, M(1), M(300), M(350)));              // 2
        ds.Items.push_back(item(12, M(2), M(75), M(80)));                // 3
        ds.Items.push_back(item(22, Mr(5000), M(640), M(700)));          // 4
        ds.Items.push_back(item(30, Money(), Money(), Money()));         // 5
        ds.Items.push_back(item(110, Mr(25000), M(90), M(95)));          // 6
        ds.Items.push_back(item(120, Mr(17500), M(210), M(230)));        // 7
        ds.Items.push_back(item(140, M(8), M(15000), M(16000)));         // 8
        ds.Items.push_back(item(160, M(1), M(2500), M(2700)));           // 9
        ds.Items.push_back(item(180, M(150), M(333), M(347)));           // 10
        ds.Items.push_back(range(40, base, base + 10));                  // 11
        TItemRecord rate = range(50 + static_cast<qint32>(b % 3), base, base + 10, M(5), Mr(55000));
        rate.Construction = M(1);
        ds.Items.push_back(rate);                                         // 12
        ds.Items.push_back(range(60, base, base + 10, M(2800), M(3100)));  // 13
        ds.Items.push_back(range(70, base, base + 10, M(10), M(12)));    // 14
        ds.Items.push_back(item(95, Money(), Money(), Money()));         // 15
        ds.Items.push_back(item(10, M(2), M(450), M(520)));              // 16
        ds.Items.push_back(item(21, Mr(15000), M(100), M(110)));         // 17
        ds.Items.push_back(range(93 + static_cast<qint32>(b % 2), base + 16, base + 17));  // 18
        ds.Items.push_back(item(96, Money(), Money(), Money()));         // 19
    }
    auto rates = [](qint32 type, Money net, Money present) {
        TItemRecord r = item(type, net, Money(), Money());
        r.PresentQuantity = present;
        return r;
    };
    TItemRecord e81 = rates(81, M(8), M(9));
    e81.Construction = M(2);
    ds.Items.push_back(e81);
    TItemRecord e82 = rates(82, M(3), M(3));
    ds.Items.push_back(e82);
    ds.Items.push_back(rates(84, M(2), M(2)));
    ds.Items.push_back(rates(83, M(1), M(1)));
    ds.Items.push_back(item(95, Money(), Money(), Money()));
    ds.Items.push_back(item(96, Money(), Money(), Money()));
    while (static_cast<int>(ds.Items.size()) - 1 < rows - 6) ds.Items.push_back(item(10, M(1), M(100), M(110)));
    ds.Items.push_back(rates(90, M(10), M(10)));
    TItemRecord welfare = rates(97, M(15), M(20));
    welfare.PresentAdditional = M(100);
    welfare.Opt3 = QStringLiteral("False");
    ds.Items.push_back(welfare);
    welfare.Opt3.clear();
    welfare.Name = QStringLiteral("法定福利費;");
    ds.Items.push_back(welfare);
    ds.Items.push_back(item(98, Money(), Money(), Money()));
    ds.Items.push_back(item(30, Money(), Money(), Money()));
    ds.Items.push_back(item(10, M(1), M(100), M(100)));
}

void buildBreakdown(EstimateDataSet& ds, int rows) {
    ds.Breakdown.resize(1);
    ds.Breakdown.reserve(rows + 1);
    auto add = [&](qint32 kind, qint64 net, qint64 present) {
        TBreakdownRecord r = NewSheetBreakdownRecord(SheetCalcSettings());
        r.Kind = kind;
        r.NetTotal = M(net);
        r.PresentTotal = M(present);
        r.NetTax = M(net / 50);
        ds.Breakdown.push_back(r);
        return static_cast<int>(ds.Breakdown.size()) - 1;
    };
    const int blocks = (rows - 4) / 20;
    for (int b = 0; b < blocks; ++b) {
        const int root = add(20, 0, 0);
        ds.Breakdown[root].AmountCut = M(root + 1);
        ds.Breakdown[root].ExpenseCut = M(root + 6);
        for (int i = 0; i < 3; ++i) add(10, 100000 + 137 * b + i, 120000 + 151 * b + i);
        add(30, 50000 + b, 60000 + b);
        add(31, 25000 + b, 30000 + b);
        add(91, 1000, 1200);
        const int e81 = add(81, 0, 0);
        ds.Breakdown[e81].AmountCut = M(5);
        ds.Breakdown[e81].ExpenseCut = M(6);
        ds.Breakdown[e81].QuantityPrecision = M(2);
        const int e82 = add(82, 0, 0);
        ds.Breakdown[e82].AmountCut = ds.Breakdown[e82].ExpenseCut = M(2);
        const int e84 = add(84, 0, 0);
        ds.Breakdown[e84].AmountCut = ds.Breakdown[e84].ExpenseCut = M(1);
        const int e83 = add(83, 0, 0);
        ds.Breakdown[e83].AmountCut = ds.Breakdown[e83].ExpenseCut = M(1);
        const int sub = add(95, 0, 0);
        ds.Breakdown[sub].AmountCut = M(root);
        ds.Breakdown[sub].ExpenseCut = M(sub - 1);
        add(96, 0, 0);
        add(98, 0, 0);
        for (int i = 0; i < 5; ++i) add(10, 80000 + i, 90000 + i);
    }
    while (static_cast<int>(ds.Breakdown.size()) - 1 < rows - 4) add(10, 1000, 1100);
    for (int i = 0; i < 2; ++i) {
        const int w = add(101, 0, 0);
        ds.Breakdown[w].AmountCut = M(15);
        ds.Breakdown[w].ExpenseCut = M(20);
        ds.Breakdown[w].TotalCut = M(100);
    }
    add(102, 0, 0);
    const int tax = add(93, 0, 0);
    ds.Breakdown[tax].QuantityPrecision = M(10);
    ds.Breakdown[tax].AmountCut = M(1);
    ds.ItemMax = static_cast<qint32>(ds.Breakdown.size()) - 1;
    ds.Head.KETA = 1000;
    ds.Head.CUTLEVEL = Money::fromParts(0, 5000);
}

template <typename Run>
void measure(benchmark::State& state, int rows, Run run) {
    long long allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        run();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_per_row"] = elapsed / (runs * rows);
    state.counters["allocs"] = static_cast<double>(allocations) / runs;
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_RecalcSheet10000(benchmark::State& state) {
    constexpr int kRows = 10000;
    EstimateDataSet ds;
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.ItemMax = 1;
    ds.CurrentSheet = 1;
    ds.Breakdown[1].Name = QStringLiteral("空調設備工事");
    ds.CalcSettings.QuantityPrecision = M(100);
    ds.CalcSettings.TotalDigitMode = M(1000);
    buildSheet(ds, kRows);
    if (!RecalcSheet(ds)) state.SkipWithError("the bench sheet was refused");   // inserts the title row once
    measure(state, kRows, [&] { benchmark::DoNotOptimize(RecalcSheet(ds)); });
}
BENCHMARK(BM_RecalcSheet10000)->Unit(benchmark::kMicrosecond);

// The same recalculation against its floor, measured in the same run: a plain int64 sum over the same records
// (both amounts of every row). Medians of 51 interleaved rounds; "ratio" is recalculation / floor.
void BM_RecalcSheet10000VsFloor(benchmark::State& state) {
    constexpr int kRows = 10000;
    EstimateDataSet ds;
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.ItemMax = 1;
    ds.CurrentSheet = 1;
    ds.Breakdown[1].Name = QStringLiteral("空調設備工事");
    ds.CalcSettings.QuantityPrecision = M(100);
    ds.CalcSettings.TotalDigitMode = M(1000);
    buildSheet(ds, kRows);
    if (!RecalcSheet(ds)) state.SkipWithError("the bench sheet was refused");
    std::vector<double> recalc, floor;
    for (auto _ : state) {
        for (int round = 0; round < 51; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(RecalcSheet(ds));
            auto t1 = std::chrono::steady_clock::now();
            qint64 sum = 0;
            for (const TItemRecord& r : ds.Items) sum += r.NetAmount.raw() + r.PresentAmount.raw();
            benchmark::DoNotOptimize(sum);
            auto t2 = std::chrono::steady_clock::now();
            recalc.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kRows);
            floor.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kRows);
        }
    }
    std::sort(recalc.begin(), recalc.end());
    std::sort(floor.begin(), floor.end());
    const double r = recalc[recalc.size() / 2], f = floor[floor.size() / 2];
    state.counters["ns_per_row"] = r;
    state.counters["floor_ns_per_row"] = f;
    state.counters["ratio"] = f > 0 ? r / f : 0;
}
BENCHMARK(BM_RecalcSheet10000VsFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// Linearity: the mixed sheet with every 20th row (the last of a block, outside the block's ranges) made a range row over the whole sheet, of
// the kinds 51, 52, 60, 61, 70, 71 and 193 in turn: 5 % of the rows sum the whole sheet, so a recalculation that
// walks each range again grows with the square of the rows. Printed per row for 1,000, 10,000 and 100,000 rows:
// a linear engine keeps ns_per_row flat across the three sizes. The spanning rows stand in group 6, outside the
// groups they sum, so their amounts do not compound (each sum taking in all the sums before it would leave the
// range of the records within a few hundred rows); the hidden-amount sums take in everything above them.
void BM_RecalcSheetSpanningRanges(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    EstimateDataSet ds;
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.ItemMax = 1;
    ds.CurrentSheet = 1;
    ds.Breakdown[1].Name = QStringLiteral("空調設備工事");
    ds.CalcSettings.QuantityPrecision = M(100);
    ds.CalcSettings.TotalDigitMode = M(1000);
    buildSheet(ds, rows);
    static constexpr qint32 kSpanning[] = {51, 52, 60, 61, 70, 71, 193};
    const int n = static_cast<int>(ds.Items.size()) - 1;
    int spanning = 0;
    for (int r = 20; r <= n; r += 20) {
        if (ds.Items[r].RowType != 96) continue;   // the last row of a block
        TItemRecord span = range(kSpanning[spanning % 7], 1, n, M(5), M(6));
        span.SortKey = M(26999);
        ds.Items[r] = span;
        ++spanning;
    }
    if (!RecalcSheet(ds)) state.SkipWithError("the bench sheet was refused");   // inserts the title row once
    measure(state, rows, [&] { benchmark::DoNotOptimize(RecalcSheet(ds)); });
    state.counters["spanning_ranges"] = spanning;
}
BENCHMARK(BM_RecalcSheetSpanningRanges)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RecalcBreakdown1000(benchmark::State& state) {
    constexpr int kRows = 1000;
    EstimateDataSet ds;
    buildBreakdown(ds, kRows);
    RecalcBreakdown(ds);
    measure(state, kRows, [&] {
        RecalcBreakdown(ds);
        benchmark::DoNotOptimize(ds.Head.ALLGTOTAL);
    });
}
BENCHMARK(BM_RecalcBreakdown1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
