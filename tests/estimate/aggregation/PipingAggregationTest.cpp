// The piping aggregation run: sort keys, rounding, the merge, the derived lines worked by hand, the kept rows,
// the order options and the subtotals.
#include "PipingTestRecords.h"

#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace pipingtest;

namespace {

PipingRunInput Input(std::vector<TPickupRecord> takeoff, const DataSortSettings& s = DefaultRunSettings()) {
    PipingRunInput in;
    in.takeoff = std::move(takeoff);
    in.settings = s;
    in.sheet = 3;
    return in;
}

TItemRecord HandRow(const char* name, const char* key = "0") {
    TItemRecord r;
    r.Name = U(name);
    r.RowType = 10;
    r.SortKey = M(key);
    r.NetQuantity = r.PresentQuantity = M("1");
    return r;
}

TItemRecord GeneratedRow(const char* name, const char* key) {
    TItemRecord r = HandRow(name, key);
    r.RowType = 110;
    return r;
}

}  // namespace

TEST(PipeSortKey, FollowsGroupAndSystemOfTheElement) {
    struct Case { int element; int labour; const char* key; };
    const Case cases[] = {
        {1, 5, "1198"}, {2, 5, "1198.1"}, {10, 5, "1198.9"}, {11, 5, "2398"}, {100, 5, "11998.9"},
        {0, 5, "-2"}, {101, 5, "-2"},
        {12, 1, "11998.1"},                 // 系統でまとめる keeps the system
        {1, 2, "11998"}, {57, 2, "11998"},  // すべてまとめる: one key for all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        DataSortSettings s;
        s.calc_opt_labour = c.labour;
        EXPECT_EQ(PipeSortKey(c.element, s), M(c.key));
    }
    EXPECT_EQ(AccessoryBaseKey(1), M("14999"));
    EXPECT_EQ(AccessoryBaseKey(20), M("17999.9"));
    EXPECT_EQ(AccessoryBaseKey(50), M("26999.9"));
}

TEST(PipingRounding, RoundsToTheChosenDecimalsWithTheChosenCut) {
    DataSortSettings s;
    s.Many_Effective_B = 1;   // 整数
    s.Many_Process_B = 1;     // 四捨五入
    EXPECT_EQ(RoundTallyQuantity(M("2.5"), s), M("3"));
    s.Many_Process_B = 3;     // 切り捨て
    EXPECT_EQ(RoundTallyQuantity(M("2.5"), s), M("2"));
    s.Many_Process_B = 2;     // 切り上げ raises fractions of at least 0.1
    EXPECT_EQ(RoundTallyQuantity(M("2.1"), s), M("3"));
    EXPECT_EQ(RoundTallyQuantity(M("2.09"), s), M("2"));
    s.Many_Effective_B = 3;   // 小数第2位
    s.Many_Process_B = 0;     // none checked: 四捨五入
    EXPECT_EQ(RoundTallyQuantity(M("1.235"), s), M("1.24"));
    s.Many_Effective_A = 6;   // 小数第1位
    s.Many_Process_A = 4;
    EXPECT_EQ(RoundTallyLabour(M("1.56"), s), M("1.6"));

    DataSortDigits d;
    d.quantity = 2;
    d.amountCut = 6;          // 切り捨て
    d.labourCut = 7;          // 四捨五入
    EXPECT_EQ(RoundSheetQuantity(M("3.456"), d), M("3.45"));
    EXPECT_EQ(RoundLabourQuantity(M("3.456"), d), M("3.46"));
    EXPECT_EQ(RoundYen(M("99.9"), d), M("99"));
    d.quantity = 0;           // none checked: one decimal
    EXPECT_EQ(RoundLabourQuantity(M("3.456"), d), M("3.5"));
}

TEST(ExchangeSort, LeavesShortListsAndOrdersEqualKeysAsTheProcedureDoes) {
    struct R { int key; char tag; };
    std::vector<R> one = {{0, '0'}, {5, 'a'}};
    ExchangeSort(one, [](const R& r) { return r.key; });
    EXPECT_EQ(one[1].tag, 'a');
    // a=1: 2>1 swap -> [1b,2a,1c]; b=3: 1b>1c no. a=2: 2a>1c swap -> [1b,1c,2a].
    std::vector<R> list = {{0, '0'}, {2, 'a'}, {1, 'b'}, {1, 'c'}};
    ExchangeSort(list, [](const R& r) { return r.key; });
    EXPECT_EQ((std::string{list[1].tag, list[2].tag, list[3].tag}), "bca");
    // Equal keys after a larger one: [3a,1b,1c] -> a=1: swap with b -> [1b,3a,1c]; a=2: swap -> [1b,1c,3a].
    std::vector<R> later = {{0, '0'}, {3, 'a'}, {1, 'b'}, {1, 'c'}};
    ExchangeSort(later, [](const R& r) { return r.key; });
    EXPECT_EQ(later[1].tag, 'b');
    EXPECT_EQ(later[2].tag, 'c');
}

// Plain prices: a header, two pipe materials of one element with their surcharge, the fittings and supports
// rate lines, the labour line, one accessory with its installation line, kept rows, and the 配管材計 subtotals.
// Every number below is worked by hand in the comments.
TEST(PipingAggregation, PlainPricesGoldenCase) {
    DataSortSettings s = DefaultRunSettings();
    s.CheckBox1 = true;       // 系統名を明細書に1行追加
    s.kanzai_opt1 = 2;        // 管種計を使用する(金額表示)
    s.Keito_NET_Opt1[1] = s.Keito_GROSS_Opt1[1] = M("10");   // 数量割増 10 %
    s.Keito_NET_Opt2[1] = M("15");                          // 継手類
    s.Keito_GROSS_Opt2[1] = M("20");
    s.Keito_NET_Opt3[1] = s.Keito_GROSS_Opt3[1] = M("5");    // 支持金物
    s.Keito_NET_Opt4[1] = M("20000");                       // 工事費
    s.Keito_GROSS_Opt4[1] = M("25000");
    s.Kigu_Opt1[1] = U("器具取付費");
    s.Kigu_Opt2[1] = U("人");
    s.Kigu_Opt3[1] = M("18000");
    s.Kigu_Opt4[1] = M("22000");

    TPickupRecord sgp20 = Takeoff("SGP;20A", "105", "25", "400", "500");
    sgp20.Construction = M("0.1");
    TPickupRecord sgp25 = Takeoff("SGP;25A", "106", "12", "600", "700");
    sgp25.Construction = M("0.12");
    TPickupRecord valve = Takeoff("GV;20A", "12001", "3", "2000", "2500");
    valve.Construction = M("0.5");
    PipingRunInput in = Input({sgp20, sgp25, valve}, s);
    in.names.systems[0] = U("1F");
    // The sheet as the last run left it: A above everything, generated X, then B and C written after X.
    in.previousRows = {HandRow("A;"), GeneratedRow("X;", "105.1"), HandRow("B;"), HandRow("C;")};

    // SGP20A: 25 + Round(2.5) = 28 (整数, 四捨五入); labour 0.1 × 28 = 2.8; material 400 × 28 = 11200 / 14000.
    // SGP25A: 12 + Round(1.2) = 13; labour 0.12 × 13 = 1.56 -> 1.6; material 7800 / 9100.
    // Element 1: material 19000 / 23100, labour units 4.4. Valve: labour 0.5 × 3 = 1.5.
    // Final keys (すべて分ける, 系統分け+系統優先): pipe keys gain 0.1 and keep their decimals below the first;
    // accessory keys of system 1 stay. Kept rows: A after nothing (0.0001), B and C after X (105.1 + steps).
    // The subtotals stand before the first row after each run of pipe lines, copying that row.
    const QStringList expected = {
        U("A;||10|0.0001|1/1|0/0|0|0"),
        U("■1F;||130|0.1|0/0|0/0|15|0"),
        U("SGP;20A||110|105.1|28/28|400/500|10|0"),
        U("管材小計;|式|194|105.1001|3/3|0/0|0|0"),
        U("B;||10|105.1001|1/1|0/0|0|0"),
        U("C;||10|105.1002|1/1|0/0|0|0"),
        U("SGP;25A||110|106.1|13/13|600/700|10|0"),
        U("管材小計;|式|194|1198.11|7/7|19000/23100|0|0"),
        U("同上継手類;|式|140|1198.11|15/20|19000/23100|0|0"),
        U("同上支持金物;|式|140|1198.13|5/5|19000/23100|0|0"),
        U("配管工事費;|式|150|1199.16|4.4/4.4|20000/25000|0|1"),
        U("GV;20A||110|12001|3/3|2000/2500|0|0"),
        U("器具取付費;|人|150|14999.04|1.5/1.5|18000/22000|0|1"),
    };
    EXPECT_EQ(Lines(RunPipingAggregation(in)), expected);

    for (const TItemRecord& r : RunPipingAggregation(in)) EXPECT_EQ(r.SheetNo, 3);
}

TEST(PipingAggregation, ReRunOfItsOwnSheetGivesTheSameSheet) {
    DataSortSettings s = DefaultRunSettings();
    s.CheckBox1 = true;
    s.kanzai_opt1 = 1;
    s.Keito_NET_Opt2[1] = M("15");
    TPickupRecord a = Takeoff("SGP;20A", "105", "25", "400", "500");
    a.Construction = M("0.1");
    TPickupRecord b = Takeoff("SGP;25A", "106", "12", "600", "700", 2);
    PipingRunInput in = Input({a, Takeoff("SGP;25A", "106.2", "12", "600", "700", 2), b}, s);
    in.previousRows = {HandRow("A;"), HandRow("A2;"), GeneratedRow("X;", "105.1"), HandRow("B;"), HandRow("C;"),
                       HandRow("D;")};
    const std::vector<TItemRecord> first = RunPipingAggregation(in);
    in.previousRows = first;
    const std::vector<TItemRecord> second = RunPipingAggregation(in);
    EXPECT_EQ(Lines(second), Lines(first));
    // The four kept rows after X stay together and in order.
    const QStringList lines = Lines(first);
    qsizetype at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("B;"))) at = i;
    ASSERT_GT(at, 0);
    EXPECT_TRUE(lines[at + 1].startsWith(QStringLiteral("C;")));
    EXPECT_TRUE(lines[at + 2].startsWith(QStringLiteral("D;")));
}

TEST(PipingAggregation, KeepsTheSheetsTitleRowAndTheHandMadeRowsAfterTheirLines) {
    // The sheet as a run and the sheet's recalculation left it: the breakdown-name title (100) on row 1, then
    // the lines with a row typed after the 20A pipe.
    DataSortSettings s = DefaultRunSettings();
    TItemRecord title;
    title.Name = U("1階 給水設備");
    title.RowType = 100;
    title.SortKey = M("11999");
    const TPickupRecord sgp20 = Takeoff("SGP;20A", "105", "25", "400", "500");
    const TPickupRecord sgp25 = Takeoff("SGP;25A", "106", "12", "600", "700");
    const TPickupRecord sgp15 = Takeoff("SGP;15A", "104", "8", "300", "400");
    PipingRunInput in = Input({sgp20, sgp25}, s);
    in.previousRows = {title};
    const std::vector<TItemRecord> first = RunPipingAggregation(in);
    in.previousRows.clear();
    for (const TItemRecord& r : first) {
        in.previousRows.push_back(r);
        if (r.Name == U("SGP;20A")) in.previousRows.push_back(HandRow("手入力;"));
    }
    auto names = [](const std::vector<TItemRecord>& rows) {
        QStringList out;
        for (const TItemRecord& r : rows) out << r.Name + QLatin1Char('|') + QString::number(r.RowType);
        return out;
    };
    struct Case { const char* what; std::vector<TPickupRecord> takeoff; QStringList sheet; };
    const std::vector<Case> cases = {
        {"the same take-off", {sgp20, sgp25},
         {U("1階 給水設備|100"), U("SGP;20A|110"), U("手入力;|10"), U("SGP;25A|110")}},
        {"a smaller pipe", {sgp20, sgp25, sgp15},
         {U("1階 給水設備|100"), U("SGP;15A|110"), U("SGP;20A|110"), U("手入力;|10"), U("SGP;25A|110")}},
        {"the pipe after the typed row gone", {sgp20},
         {U("1階 給水設備|100"), U("SGP;20A|110"), U("手入力;|10")}},
        {"the typed row's own pipe gone", {sgp25, sgp15},
         {U("1階 給水設備|100"), U("SGP;15A|110"), U("手入力;|10"), U("SGP;25A|110")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        in.takeoff = c.takeoff;
        const std::vector<TItemRecord> rows = RunPipingAggregation(in);
        EXPECT_EQ(names(rows), c.sheet);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().SheetNo, 3);
    }
}

// 複合単価の各項目を展開: the take-off rates split the composite price; every derived line is a lump line.
TEST(PipingAggregation, ExpandedCompositeGoldenCase) {
    DataSortSettings s = DefaultRunSettings();
    s.fukugo_check = 2;
    s.kfukugo_check = 2;
    TPickupRecord pipe = Takeoff("VP;50A", "105", "10", "1000", "1200");
    pipe.Construction = M("0.2");
    pipe.AuxValue1 = M("3000");   // 基礎工費
    pipe.AuxValue2 = M("3500");
    pipe.AuxAmount5 = M("0.6");   // 管
    pipe.AuxAmount6 = M("0.2");   // 継手
    pipe.AuxAmount7 = M("0.1");   // 接合材
    pipe.AuxAmount8 = M("0.1");   // 支持金物
    pipe.AuxAmount9 = M("0.05");  // はつり補修
    pipe.AuxAmount10 = M("0.02"); // その他
    TPickupRecord acc = Takeoff("GV;20A", "12001", "4", "5000", "6000");
    acc.Construction = M("0.3");
    acc.AuxValue1 = M("2000");
    acc.AuxValue2 = M("2500");
    acc.AuxFlag4 = 1;             // 資材乗算
    acc.AuxAmount6 = M("0.1");    // 付帯単価1
    acc.AuxFlag5 = 2;             // （資材＋付帯１）乗算
    acc.AuxAmount7 = M("0.05");   // 付帯単価2
    acc.AuxAmount10 = M("0.01");  // その他

    // Pipe: unit prices 1000 × 0.6 = 600, 1200 × 0.6 = 720; fittings 10 × 200 / 10 × 240; joining 10 × 100 /
    // 10 × 120; supports 10 × 100 / 10 × 120; base labour 0.2 × 3000 = 600 -> 6000 / 0.2 × 3500 = 700 -> 7000;
    // chipping Trunc(0.05 × 600) = 30 -> 300 / 0.05 × 700 = 35 -> 350; others (その他1) 0.02 × (600 + 30) × 10 =
    // 126 / 10 × Round(735 × 0.02 = 14.7) = 150.
    // Accessory: ancillary 1 4 × 500 = 2000 / 4 × 600; ancillary 2 0.05 × (500 + 5000) × 4 = 1100 /
    // 4 × Round(6600 × 0.05) = 1320; installation 4 × 0.3 × 2000 = 2400 / 4 × 750; others 0.01 × (600 + 5000) × 4
    // = 224 / 4 × Round(6750 × 0.01 = 67.5) = 272.
    const QStringList expected = {
        U("VP;50A||110|105.1|10/10|600/720|10|0"),
        U("同上継手類;|式|160|1198.11|1/1|2000/2400|0|0"),
        U("同上接合材;|式|160|1198.12|1/1|1000/1200|0|0"),
        U("同上支持金物;|式|160|1198.13|1/1|1000/1200|0|0"),
        U("同上はつり補修;|式|160|1198.14|1/1|300/350|0|0"),
        U("同上その他;|式|160|1198.15|1/1|126/150|0|0"),
        U("配管工事費;|式|150|1199.16|1/1|6000/7000|0|1"),
        U("GV;20A||110|12001|4/4|5000/6000|0|0"),
        U("同上付帯単価1;|式|160|14999.01|1/1|2000/2400|0|0"),
        U("同上付帯単価2;|式|160|14999.02|1/1|1100/1320|0|0"),
        U("その他;|式|160|14999.03|1/1|224/272|0|0"),
        U("器具取付費;|式|160|14999.05|1/1|2400/3000|0|1"),
    };
    EXPECT_EQ(Lines(RunPipingAggregation(Input({pipe, acc}, s))), expected);
}

TEST(PipingAggregation, MergesOnlyRecordsThatAgreeInEverythingTheUserSets) {
    TPickupRecord a = Takeoff("SGP;20A", "105", "10", "400", "500");
    TPickupRecord b = Takeoff("SGP;20A", "105", "5", "400", "500");
    b.Note = U("別の備考");
    a.Note = U("備考");
    DataSortSettings s = DefaultRunSettings();
    // Same line with other remarks: one line, the first record's remarks, summed quantities.
    std::vector<TItemRecord> rows = RunPipingAggregation(Input({a, b}, s));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].NetQuantity, M("15"));
    EXPECT_EQ(rows[0].Note, U("備考"));

    struct Change { const char* what; void (*apply)(TPickupRecord&); };
    const Change changes[] = {
        {"labour factor", [](TPickupRecord& r) { r.Construction = M("0.2"); }},
        {"base cost", [](TPickupRecord& r) { r.AuxValue1 = M("1000"); }},
        {"a rate", [](TPickupRecord& r) { r.AuxAmount8 = M("0.1"); }},
        {"location", [](TPickupRecord& r) { r.PipeLocation = 1; }},
        {"pipe mode", [](TPickupRecord& r) { r.AuxFlag6 = 1; }},
        {"accessory mode", [](TPickupRecord& r) { r.AuxFlag4 = 1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        TPickupRecord other = b;
        c.apply(other);
        int materials = 0;
        for (const TItemRecord& r : RunPipingAggregation(Input({a, other}, s))) materials += r.RowType == 110;
        EXPECT_EQ(materials, 2);
    }
}

TEST(PipingAggregation, WithoutSystemsRecordsOfTwoSystemsBecomeOneLine) {
    const TPickupRecord sys1 = Takeoff("SGP;20A", "105", "10", "400", "500", 0);
    const TPickupRecord sys3 = Takeoff("SGP;20A", "105.2", "4", "400", "500", 2);
    DataSortSettings s = DefaultRunSettings();
    s.sort_opt = 1;
    std::vector<TItemRecord> rows = RunPipingAggregation(Input({sys1, sys3}, s));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].NetQuantity, M("14"));
    EXPECT_EQ(rows[0].SortKey, M("105.1"));   // key 105, then the final 0.1
    for (int order : {2, 3}) {
        s.sort_opt = order;
        EXPECT_EQ(RunPipingAggregation(Input({sys1, sys3}, s)).size(), 2u) << order;
    }
}

TEST(PipingAggregation, CompositePricesReachOnlyTheirBand) {
    DataSortSettings s = DefaultRunSettings();
    s.fukugo_check = 1;
    s.kfukugo_check = 0;
    s.fz_opt7 = true;   // no installation lines, to see the records alone
    auto withComposite = [](TPickupRecord r) {
        r.NetAmount = M("9000");
        r.PresentAmount = M("9900");
        return r;
    };
    const TPickupRecord pipe = withComposite(Takeoff("P;", "105", "1", "100", "110"));
    const TPickupRecord border = withComposite(Takeoff("B;", "12000", "1", "200", "220"));
    const TPickupRecord acc = withComposite(Takeoff("A;", "12001", "1", "300", "330"));
    PipingRunInput in = Input({pipe, border, acc}, s);
    const QStringList prices = [&] {
        QStringList out;
        for (const TItemRecord& r : RunPipingAggregation(in))
            out << r.Name + QLatin1Char('=') + r.NetPrice.toPlainString() + QLatin1Char('/') + r.PresentPrice.toPlainString();
        return out;
    }();
    EXPECT_EQ(prices, (QStringList{U("P;=9000/9900"), U("B;=200/220"), U("A;=300/330")}));
    // The run's input, and so the take-off page's list, keeps its own unit prices.
    EXPECT_EQ(in.takeoff[0].NetPrice, M("100"));
}

// 冷媒: supports grow linearly with the quantity, from the record's own fittings and joining per unit.
TEST(PipingAggregation, RefrigerantSupportsGrowWithTheQuantityAndKeepTheChipping) {
    DataSortSettings s = DefaultRunSettings();
    s.fukugo_check = 2;
    auto record = [](const char* key, qint32 mode) {
        TPickupRecord r = Takeoff("CU;", key, "10", "1000", "1000");
        r.AuxAmount5 = M("1");
        r.AuxAmount6 = M("0.2");
        r.AuxAmount7 = M("0.1");
        r.AuxAmount8 = M("0.1");
        r.AuxFlag6 = mode;
        return r;
    };
    // Two 冷媒 records: per unit Trunc((200 + 100) × 0.1) = 30, so 10 × 30 twice = 600.
    std::vector<TItemRecord> rows = RunPipingAggregation(Input({record("105", 1), record("106", 1)}, s));
    auto priceOf = [&](const char* name) {
        for (const TItemRecord& r : rows)
            if (r.Name == U(name)) return r.NetPrice;
        return M("-1");
    };
    EXPECT_EQ(priceOf("同上支持金物;"), M("600"));

    // A 配管 record with chipping, then a 冷媒 record of the same element: the chipping stays.
    TPickupRecord piping = record("105", 0);
    piping.Construction = M("1");
    piping.AuxValue1 = piping.AuxValue2 = M("100");
    piping.AuxAmount9 = M("0.5");   // Trunc(0.5 × 100) = 50 per unit -> 500
    rows = RunPipingAggregation(Input({piping, record("106", 1)}, s));
    EXPECT_EQ(priceOf("同上はつり補修;"), M("500"));
}

// 単価加算: each record adds its own ancillary amounts.
TEST(PipingAggregation, UnitPriceAdditionAddsEveryRecord) {
    DataSortSettings s = DefaultRunSettings();
    s.kfukugo_check = 2;
    auto acc = [](const char* key, const char* qty) {
        TPickupRecord r = Takeoff("GV;", key, qty, "100", "100");
        r.AuxAmount6 = M("50");   // 付帯単価1 per unit
        r.AuxAmount7 = M("20");   // 付帯単価2 per unit
        return r;
    };
    const std::vector<TItemRecord> rows = RunPipingAggregation(Input({acc("12001", "2"), acc("12002", "3")}, s));
    QStringList got;
    for (const TItemRecord& r : rows)
        if (r.RowType == 160) got << r.Name + QLatin1Char('=') + r.NetPrice.toPlainString();
    EXPECT_EQ(got, (QStringList{U("同上付帯単価1;=250"), U("同上付帯単価2;=100")}));
}

TEST(PipingAggregation, AccessoryGroupsFollowTheKey) {
    DataSortSettings s = DefaultRunSettings();
    for (int j : {1, 10}) {
        s.Kigu_Opt1[j] = QStringLiteral("E%1").arg(j);
        s.Kigu_Opt3[j] = M("1000");
    }
    auto acc = [](const char* key) {
        TPickupRecord r = Takeoff("GV;", key, "1", "100", "100");
        r.Construction = M("1");
        return r;
    };
    QStringList names;
    for (const TItemRecord& r : RunPipingAggregation(Input({acc("12000.3"), acc("15000.9")}, s)))
        if (r.RowType == 150) names << r.Name;
    // 12000.3 belongs to no group; 15000.9 is group 1, system 10.
    EXPECT_EQ(names, QStringList{U("E10;")});
}

TEST(PipingAggregation, SingleLabourLineAppearsWhenEitherSideHasLabour) {
    DataSortSettings s = DefaultRunSettings();
    s.calc_opt_labour = 2;   // すべてまとめる
    s.sort_opt = 1;
    s.Keito_NET_Opt4[1] = M("20000");
    TPickupRecord a = Takeoff("SGP;", "105", "10", "400", "500");
    a.Construction = M("0.1");
    a.PresentQuantity = Money();   // net labour only
    TPickupRecord b = Takeoff("SGP;", "2505.3", "5", "400", "500");
    b.Construction = M("0.1");
    b.PresentQuantity = Money();
    QStringList labour;
    for (const TItemRecord& r : RunPipingAggregation(Input({a, b}, s)))
        if (r.RowType == 150) labour << Line(r);
    EXPECT_EQ(labour, QStringList{U("配管工事費;|式|150|11999.1|1.5/0|20000/0|0|1")});
}

TEST(PipingAggregation, CompositeQuantitiesUseAValidSheetPrecision) {
    DataSortSettings s = DefaultRunSettings();
    s.fukugo_check = 1;
    s.Keito_GROSS_Opt1[1] = M("10");
    struct Case { const char* precision; const char* qty; const char* net; const char* submitted; };
    const Case cases[] = {
        {"10", "12.34", "12.3", "13.3"},        // 12.3 + Int(1.23 + 0.005)
        {"100", "12.345", "12.35", "13.35"},
        {"0.5", "12.345", "12.35", "13.35"},    // not a precision: two decimals, as the sheet reads it
        {"0", "7.25", "7.25", "7.25"},
    };
    DataSortDigits d;
    d.quantity = 3;   // the output keeps what the composite step made
    for (const Case& c : cases) {
        SCOPED_TRACE(c.precision);
        PipingRunInput in = Input({Takeoff("P;", "105", c.qty, "1", "1")}, s);
        in.quantityPrecision = M(c.precision);
        in.digits = d;
        const std::vector<TItemRecord> rows = RunPipingAggregation(in);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].NetQuantity, M(c.net));
        EXPECT_EQ(rows[0].PresentQuantity, M(c.submitted));
    }
}

TEST(PipingAggregation, GatheringPricesWithTheTargetElementAndItsKeys) {
    // 系統でまとめる: 排水 system 2 (element 12) is priced with element 2; fittings key 11998.11, labour 11999.16.
    DataSortSettings s = DefaultRunSettings();
    s.calc_opt_labour = 1;
    s.sort_opt = 3;
    s.Keito_NET_Opt2[2] = M("10");
    s.Keito_NET_Opt4[2] = M("15000");
    TPickupRecord r = Takeoff("VP;", "1205.1", "10", "100", "100", 1);
    r.Construction = M("1");
    PipingRunInput in = Input({r}, s);
    QStringList got;
    for (const TItemRecord& row : RunPipingAggregation(in)) got << Line(row);
    // Final keys under 系統でまとめる: the decimals move up by a million, then 0.1 and the part below the first
    // decimal come back.
    EXPECT_EQ(got, (QStringList{U("VP;||110|101205.1|10/10|100/100|10|0"),
                                U("同上継手類;|式|140|121998.11|10/0|1000/1000|0|0"),
                                U("配管工事費;|式|150|171999.16|10/10|15000/0|0|1")}));
}

TEST(PipingAggregation, LocationGoesBeforeOrAfterTheSize) {
    TPickupRecord r = Takeoff("SGP;20A", "105", "1", "1", "1");
    r.PipeLocation = 1;
    DataSortSettings s = DefaultRunSettings();
    const struct { int opt; const char* name; } cases[] = {
        {1, "SGP;20A"}, {2, "SGP;機械室 20A"}, {3, "SGP;20A 機械室"}};
    for (const auto& c : cases) {
        s.data_opt = c.opt;
        EXPECT_EQ(RunPipingAggregation(Input({r}, s)).at(0).Name, U(c.name)) << c.opt;
    }
    // A third field (the appended system name's end) is dropped.
    s.data_opt = 1;
    s.CheckBox2 = true;
    PipingRunInput in = Input({r}, s);
    in.names.systems[0] = U("1F");
    EXPECT_EQ(RunPipingAggregation(in).at(0).Name, U("SGP;20A [1F]"));
}

TEST(PipingAggregation, HeadersOnlyForSystemsPresent) {
    DataSortSettings s = DefaultRunSettings();
    s.CheckBox1 = true;
    PipingRunInput in = Input({Takeoff("A;", "105.2", "1", "1", "1", 2), Takeoff("B;", "105", "1", "1", "1", 0)}, s);
    in.names.systems[0] = U("一");
    in.names.systems[2] = U("三");
    QStringList headers;
    for (const TItemRecord& r : RunPipingAggregation(in))
        if (r.RowType == 130) headers << r.Name + QLatin1Char('@') + r.SortKey.toPlainString();
    // The header of system s heads its block at 100000(s-1).
    EXPECT_EQ(headers, (QStringList{U("■一;@0.1"), U("■三;@200000.1")}));
}

class SortExeucuteFiles : public testsupport::TempAppDataTest {};

TEST_F(SortExeucuteFiles, WritesTheSheetAndItsSettingsAndLeavesTheTakeoffAlone) {
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    TPickupRecord r = Takeoff("SGP;20A", "105", "10", "400", "500");
    r.NetAmount = M("999");
    ASSERT_TRUE(WriteRecordFile(PickupWorkPath(2), std::vector<TPickupRecord>{PickupSentinel(), r}));
    const QByteArray before = platform::readAllBytes(PickupWorkPath(2));
    DataSortSettings s = DefaultRunSettings();
    s.fukugo_check = 1;
    QString error;
    ASSERT_TRUE(SortExeucute(2, s, DataSortDigits(), DataSortNames(), M("10"), &error)) << error.toStdString();
    EXPECT_EQ(platform::readAllBytes(PickupWorkPath(2)), before);
    const std::vector<TItemRecord> rows = ReadRecordFile<TItemRecord>(ItemWorkPath(2));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].SheetNo, 2);
    EXPECT_EQ(rows[0].NetPrice, M("999"));
    DataSortSettings back;
    ASSERT_TRUE(ReadSortSettings(DataSortWorkPath(2), back));
    EXPECT_EQ(back.fukugo_check, 1);
}

TEST_F(SortExeucuteFiles, MissingTakeoffKeepsOnlyTheHandMadeRows) {
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    TItemRecord hand = HandRow("手入力;");
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), std::vector<TItemRecord>{TItemRecord(), hand,
                                                                           GeneratedRow("old;", "105.1")}));
    ASSERT_TRUE(SortExeucute(1, DefaultRunSettings(), DataSortDigits(), DataSortNames(), M("10")));
    const std::vector<TItemRecord> rows = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, U("手入力;"));
}
