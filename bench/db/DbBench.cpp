// The estimate database at the size of a busy office: 100,000 saved estimates. Measures the estimate list's
// page query (filter on a text column, sort, one page of 100 rows) and the save of one large estimate.
// Run: build-*/bench/db_bench  (figures in ms per operation)

#include "common/SqliteAccess.h"
#include "common/SqliteConnection.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/list/EstimateList.h"

#include <QDir>

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kEstimates = 100000;
constexpr int kLargeEstimateRows = 20000;

const QStringList& addressees() {
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < 400; ++i) list.append(QStringLiteral("株式会社サンプル設備%1").arg(i));
        return list;
    }();
    return names;
}

// An est2 text of `rows` detail lines, about the size the main program writes.
QString est2Text(int rows, int seed) {
    QString text = QStringLiteral("<TITLE>\r\n[ATESAKI_1]=%1\r\n[ItemMax]=1\r\n</TITLE>\r\n<ITEM>\r\n"
                                  "10;空調ダクト工事;100000;80000;;;;;;;;;\r\n</ITEM>\r\n<DATA>\r\n")
                       .arg(addressees()[seed % addressees().size()]);
    for (int r = 0; r < rows; ++r) {
        text += QStringLiteral("1;角ダクト 低圧;0.5mm %1×%2;;;㎡;10;12.5;12.5;9140;10150;;;;114250;126875;;;;;;備考;\r\n")
                    .arg(300 + r % 900)
                    .arg(200 + r % 500);
    }
    return text + QStringLiteral("</DATA>\r\n</EOF>\r\n");
}

EstimateRowValues rowFor(int i, const QString& data) {
    EstimateRowValues r;
    r.estnumber = r.NUMBER = FormatEstimateNumber(QStringLiteral("QZ"), 8, i + 1);
    r.ATESAKI_1 = addressees()[i % addressees().size()];
    r.CONSTRACT_1 = QStringLiteral("空調設備改修工事 第%1期").arg(i % 50);
    r.NWHERE = QStringLiteral("サンプル市 %1丁目").arg(i % 30);
    r.ALLGTOTAL = Money::fromInt(100000 + (qint64(i) * 7919) % 9000000);
    // 64-bit: i * 104729 leaves the int range from i = 20,506 on.
    r.ALLNTOTAL = Money::fromInt(80000 + (qint64(i) * 104729) % 7000000);
    r.OUTTANTO = QStringLiteral("担当%1").arg(i % 20);
    r.created = EstimateCreatedText(30 + i % 7, 1 + i % 12, 1 + i % 28);
    r.modified = r.created;
    r.tag1str = QStringLiteral("タグ%1").arg(i % 10);
    r.status = i % 7;
    r.data = data;
    return r;
}

// Builds the database once per run, in one transaction (a save per estimate would measure the disk).
const QString& database() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.path() + QStringLiteral("/estimateTv7.db3");
        CreateEstimateTables(p);
        SqliteConnection db;
        db.open(p);
        db.begin();
        for (int i = 0; i < kEstimates; ++i) {
            const EstimateRowValues r = rowFor(i, est2Text(3, i));
            db.exec(QStringLiteral("INSERT INTO estimate (estnumber, NUMBER, ATESAKI_1, CONSTRACT_1, NWHERE, "
                                   "ALLGTOTAL, ALLNTOTAL, OUTTANTO, created, modified, tag1str, status, data) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {r.estnumber, r.NUMBER, r.ATESAKI_1, r.CONSTRACT_1, r.NWHERE, QVariant::fromValue(r.ALLGTOTAL),
                     QVariant::fromValue(r.ALLNTOTAL), r.OUTTANTO, r.created, r.modified, r.tag1str,
                     QString::number(r.status), r.data});
        }
        if (!db.commit()) std::fprintf(stderr, "building the database failed: %s\n", qPrintable(db.errorString()));
        return p;
    }();
    return path;
}

const QString kListColumns = QStringLiteral(
    "SELECT estnumber, status, atesaki_1, nwhere, CONSTRACT_1, ALLGTOTAL, OUTTANTO, created FROM estimate ");

// The list filtered by an addressee, newest first, one page.
void BM_EstimateListPageByAddressee(benchmark::State& state) {
    const QString& db = database();
    int page = 0;
    for (auto _ : state) {
        const SqliteResult r = SqlQuery(db, kListColumns + QStringLiteral("WHERE atesaki_1 = ? ORDER BY created DESC "
                                                                          "LIMIT 100 OFFSET ?"),
                                        {addressees()[7], (page++ % 2) * 100});
        benchmark::DoNotOptimize(r.rowCount());
    }
}
BENCHMARK(BM_EstimateListPageByAddressee)->Unit(benchmark::kMillisecond);

// The list's search text: LIKE over the stored est2 text of every estimate.
void BM_EstimateListPageBySearchText(benchmark::State& state) {
    const QString& db = database();
    for (auto _ : state) {
        const SqliteResult r = SqlQuery(db, kListColumns + QStringLiteral("WHERE data LIKE ? ORDER BY estnumber DESC "
                                                                          "LIMIT 100"),
                                        {QStringLiteral("%サンプル設備12%")});
        benchmark::DoNotOptimize(r.rowCount());
    }
}
BENCHMARK(BM_EstimateListPageBySearchText)->Unit(benchmark::kMillisecond);

// The count the list shows beside its pages.
void BM_EstimateListCount(benchmark::State& state) {
    const QString& db = database();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SqlSelectFirstRow(db, QStringLiteral("SELECT count(estnumber) FROM estimate WHERE "
                                                                      "tag1str = ?"),
                                                   {QStringLiteral("タグ3")}, 0));
    }
}
BENCHMARK(BM_EstimateListCount)->Unit(benchmark::kMillisecond);

// The list's own queries, with the indexes the list adds at set-up: a page by addressee sorted by date, the
// last page of the whole list sorted by status (the number breaks ties), and the count beside the pages.
const QString& indexedDatabase() {
    static const bool indexed = EnsureEstimateListIndexes(database());
    (void)indexed;
    return database();
}

void BM_ListQueryPageByAddressee(benchmark::State& state) {
    const QString& db = indexedDatabase();
    EstimateListFilter filter;
    filter.addressee = addressees()[7];
    for (auto _ : state) benchmark::DoNotOptimize(ReadEstimateListRows(db, filter, 12, 100, 100));
}
BENCHMARK(BM_ListQueryPageByAddressee)->Unit(benchmark::kMillisecond);

void BM_ListQueryLastPageByStatus(benchmark::State& state) {
    const QString& db = indexedDatabase();
    for (auto _ : state) benchmark::DoNotOptimize(ReadEstimateListRows(db, {}, 21, 100, kEstimates - 100));
}
BENCHMARK(BM_ListQueryLastPageByStatus)->Unit(benchmark::kMillisecond);

void BM_ListQueryCountByTagAndStatus(benchmark::State& state) {
    const QString& db = indexedDatabase();
    EstimateListFilter filter;
    filter.tag = QStringLiteral("タグ3");
    filter.status = 2;
    for (auto _ : state) benchmark::DoNotOptimize(CountEstimates(db, filter));
}
BENCHMARK(BM_ListQueryCountByTagAndStatus)->Unit(benchmark::kMillisecond);

// Saving one estimate of 20,000 detail rows (about 2 MB of est2 text) over its existing row.
void BM_SaveLargeEstimate(benchmark::State& state) {
    const QString& db = database();
    const EstimateRowValues row = rowFor(4242, est2Text(kLargeEstimateRows, 4242));
    state.counters["est2_bytes"] = double(row.data.toUtf8().size());
    for (auto _ : state) {
        if (!SaveEstimateRow(db, row)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveLargeEstimate)->Unit(benchmark::kMillisecond);

// The whole save of the estimate being edited: est2 export of 20,000 detail rows from the work files to
// temp/dbsavefile.est2, read back, and the row written.
void BM_SaveEstimateToDb(benchmark::State& state) {
    const QString& db = database();
    static QTemporaryDir appData;
    qputenv("ESTIMATE_APPDATA", appData.path().toLocal8Bit());
    QDir().mkpath(WorkTempFolder());
    EstimateDataSet ds;
    ResetWorkArea(ds, 0, QDate(2024, 5, 1));
    ds.Head.NUMBER = QStringLiteral("QZ00004243");
    ds.Head.ATESAKI_1 = addressees()[3];
    ds.Items.resize(1);
    for (int r = 0; r < kLargeEstimateRows; ++r) {
        TItemRecord item;
        item.SheetNo = 1;
        item.Name = QStringLiteral("角ダクト 低圧;0.5mm %1×%2").arg(300 + r % 900).arg(200 + r % 500);
        item.Unit = QStringLiteral("㎡");
        item.RowType = 10;
        item.NetQuantity = item.PresentQuantity = Money::fromParts(12, 5000);
        item.NetPrice = Money::fromInt(9140);
        item.PresentPrice = Money::fromInt(10150);
        item.NetAmount = Money::fromInt(114250);
        item.PresentAmount = Money::fromInt(126875);
        item.Note = QStringLiteral("備考");
        ds.Items.push_back(item);
    }
    if (!WriteHeadFile(HeadWorkPath(), ds.Head, ds.Breakdown) || !WriteRecordFile(ItemWorkPath(1), ds.Items)) {
        state.SkipWithError("work files could not be written");
        return;
    }
    for (auto _ : state) {
        if (!SaveEstimateToDb(ds, db)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveEstimateToDb)->Unit(benchmark::kMillisecond);

// Drawing an estimate number: one immediate transaction on the counter row.
void BM_NextEstimateNumber(benchmark::State& state) {
    EstimateNumbering numbering;
    numbering.estimateDatabase = database();
    for (auto _ : state) {
        QString number;
        benchmark::DoNotOptimize(NextEstimateNumber(numbering, QString(), number));
    }
}
BENCHMARK(BM_NextEstimateNumber)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
