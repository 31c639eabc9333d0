// The rules and steps of the duct aggregation, one at a time.
#include "estimate/aggregation/DuctAggregation.h"

#include "DuctTakeoffLines.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

TPickupRecord line(const char* name, qint32 category, const char* netPrice, const char* submittedPrice,
                   const char* quantity, qint64 key = 100) {
    TPickupRecord r;
    r.Name = U(name);
    r.Unit = U("m");
    r.Opt1 = category;
    r.NetPrice = M(netPrice);
    r.PresentPrice = M(submittedPrice);
    r.NetQuantity = M(quantity);
    r.PresentQuantity = M(quantity);
    r.RowType = 110;
    r.SortKey = Money::fromInt(key);
    return r;
}

TEST(DuctAggregationRules, SizeClassesOfRoundDucts) {
    struct Case {
        qint64 size;
        int cls;
    };
    constexpr Case kCases[] = {{0, 1},     {50, 1},    {51, 2},    {75, 2},   {76, 3},   {100, 3},
                               {300, 11},  {375, 14},  {376, 15},  {400, 15}, {401, 16}, {450, 16},
                               {451, 17},  {951, 27},  {1000, 27}, {1001, 30}, {1200, 30}, {-1, 30}};
    for (const Case& c : kCases) EXPECT_EQ(SizeClassOf(c.size), c.cls) << c.size;
}

TEST(DuctAggregationRules, QuantitiesAreCutToTheirDecimalsTowardZero) {
    struct Case {
        const char* q;
        int decimals;
        int mode;   // 0 四捨五入, 1 切り上げ, 2 切り捨て
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"2.34", 1, 0, "2.3"},    {"2.35", 1, 0, "2.4"},   {"2.31", 1, 1, "2.4"},
        {"2.301", 1, 1, "2.3"},   // 切り上げ raises only a fraction of at least a tenth of the unit
        {"2.999", 0, 2, "2"},     {"1.2345", 3, 0, "1.235"}, {"16.8", 0, 0, "17"},
        {"7.5", 0, 0, "8"},       {"-2.5", 0, 0, "-2"},    // the cut is added whatever the sign
        {"26.5", 0, 2, "26"},     {"0.05", 2, 1, "0.05"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.q) + " d" + std::to_string(c.decimals) + " m" + std::to_string(c.mode));
        EXPECT_EQ(RoundDuctQuantity(M(c.q), c.decimals, c.mode), M(c.expected));
    }
}

TEST(DuctAggregationRules, SubmittedPricesTakeTheSurchargeThenTheUnitPriceRounding) {
    struct Case {
        const char* price;
        const char* percent;
        int digits;   // item of 単価有効桁
        int mode;     // item of 金額処理
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"1271.5", "0", 0, 0, "1272"},     // "1" is whole yen, not tens
        {"1271.05", "0", 0, 1, "1271"},    // 切り上げ needs a tenth
        {"1271.1", "0", 0, 1, "1272"},
        {"1271.5", "0", 1, 0, "1270"},     // "10"
        {"1271.5", "0", 2, 1, "1300"},     // "100", raised
        {"1271.02", "0", 5, 0, "1300"},    // 有効2桁 counts the digits of the whole yen only
        {"1271.02", "0", 6, 2, "1270"},    // 有効3桁
        {"98765", "0", 7, 0, "98770"},     // 有効4桁
        {"6000", "10", 0, 0, "6600"},
        {"1100", "3", 1, 1, "1140"},       // 1133 raised to tens
        {"999", "2.5", 0, 0, "1024"},      // 1023.975
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.price) + " +" + c.percent + "% item " + std::to_string(c.digits));
        DuctAggregationSettings s;
        s.dact_calcopt_05 = c.digits;
        s.dact_calcopt_06 = c.mode;
        s.row(3).adtanka = M(c.percent);
        EXPECT_EQ(SurchargedDuctPrice(M(c.price), 3, s), M(c.expected));
    }
    // A category without a settings row takes no surcharge.
    DuctAggregationSettings s;
    s.row(1).adtanka = Money::fromInt(50);
    EXPECT_EQ(SurchargedDuctPrice(Money::fromInt(1000), 15, s), Money::fromInt(1000));
}

TEST(DuctAggregationRules, SpecificationDigitsComeFromTheSecondFieldOnly) {
    EXPECT_EQ(DuctSpecDigits(U("亜鉛鉄板ダクト 2;0.5mm 500×300")), U("05500300"));
    EXPECT_EQ(DuctSpecDigits(U("名称のみ;")), QString());
    EXPECT_EQ(DuctSpecDigits(U("名称3")), QString());
    EXPECT_EQ(DuctSpecDigits(U("a;φ300;x9")), U("300"));
}

TEST(DuctAggregationSteps, HandMadeRowsKeepTheirPlacesAfterTheLineTheyFollowed) {
    auto row = [](qint32 type, qint64 key) {
        TItemRecord r;
        r.RowType = type;
        r.SortKey = Money::fromInt(key);
        return r;
    };
    // title, hand, generated 1000100, generated 1000200, hand, hand, generated 1000300 (consumables), hand. The
    // breakdown-name title (100) is the sheet's own, not a line of the take-off.
    const std::vector<TItemRecord> kept = KeepHandMadeLines(
        {row(100, 9), row(30, 9), row(110, 1000100), row(101, 1000200), row(15, 0), row(10, 0), row(160, 1000300),
         row(96, 5)});
    ASSERT_EQ(kept.size(), 5u);
    // Each takes the key of the generated row above it and a ten-thousandth more; the rows after one line share
    // it and keep their order when the rows are ordered.
    const char* keys[] = {"0.0001", "0.0001", "1000200.0001", "1000200.0001", "1000300.0001"};
    const qint32 types[] = {100, 30, 15, 10, 96};
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].SortKey, M(keys[i])) << i;
        EXPECT_EQ(kept[i].RowType, types[i]) << i;
    }
    EXPECT_TRUE(KeepHandMadeLines({}).empty());
}

TEST(DuctAggregationSteps, RecordsEqualButForTheQuantityMergeIntoOneLine) {
    DuctAggregationSettings s;
    s.dact_calcopt_03 = 2;   // keep two decimals after
    TPickupRecord a = line("角ダクト;0.5mm", 1, "4800", "5300", "3.25");
    TPickupRecord b = a;
    b.NetQuantity = M("1.5");
    b.PresentQuantity = M("1.5");
    b.Note = U("備考は比べない");
    const auto lines = MergeDuctRecords({a, b}, s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].NetQuantity, M("4.75"));
    // Submitted quantities are rounded 集計途中 (whole, 四捨五入) as they join: 3 + 2.
    EXPECT_EQ(lines[0].PresentQuantity, M("5"));

    // Each compared field keeps lines apart.
    std::vector<std::function<void(TPickupRecord&)>> changes = {
        [](TPickupRecord& r) { r.SortKey = Money::fromInt(101); },
        [](TPickupRecord& r) { r.SystemNo = 1; },
        [](TPickupRecord& r) { r.AuxAmount9 = Money::fromInt(2); },
        [](TPickupRecord& r) { r.AuxCode = U("x"); },
        [](TPickupRecord& r) { r.Name = U("角ダクト;0.6mm"); },
        [](TPickupRecord& r) { r.RowType = 115; },
        [](TPickupRecord& r) { r.NetPrice = M("4801"); },
        [](TPickupRecord& r) { r.PresentPrice = M("5299"); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        TPickupRecord c = a;
        changes[i](c);
        EXPECT_EQ(MergeDuctRecords({a, c}, s).size(), 2u) << i;
    }
    // Fields outside the comparison do not.
    TPickupRecord d = a;
    d.PipeLocation = 7;
    d.AuxValue1 = M("99");
    EXPECT_EQ(MergeDuctRecords({a, d}, s).size(), 1u);
}

TEST(DuctAggregationSteps, QuantitySurchargeRaisesEachSubmittedQuantityAndNeverTheNetSide) {
    DuctAggregationSettings s;
    s.dact_calcopt_01 = 2;   // during: two decimals
    s.dact_calcopt_03 = 1;   // after: one decimal
    s.row(4).adnum = Money::fromInt(10);
    s.row(4).adtanka = Money::fromInt(20);
    TPickupRecord a = line("チャンバー;600×600", 4, "10000", "12000", "1.25");
    TPickupRecord b = a;
    b.NetQuantity = b.PresentQuantity = M("2");
    const auto lines = MergeDuctRecords({a, b}, s);
    ASSERT_EQ(lines.size(), 1u);
    // 1.25 × 1.1 = 1.375 → 1.38; 2 × 1.1 = 2.2; 3.58 → 3.6.
    EXPECT_EQ(lines[0].PresentQuantity, M("3.6"));
    EXPECT_EQ(lines[0].NetQuantity, M("3.25"));
    EXPECT_EQ(lines[0].PresentPrice, M("14400"));
    EXPECT_EQ(lines[0].NetPrice, M("10000"));
}

TEST(DuctAggregationSteps, LinesDifferingOnlyInSubmittedPriceStayTwoWithTheCheaperFirst) {
    DuctAggregationSettings s;
    const TPickupRecord dear = line("スパイラルダクト;φ200", 2, "1500", "1900", "4");
    const TPickupRecord cheap = line("スパイラルダクト;φ200", 2, "1500", "1800", "6");
    auto lines = MergeDuctRecords({dear, cheap}, s);
    ASSERT_EQ(lines.size(), 2u);
    RekeyDuctRecords(lines);
    EXPECT_EQ(lines[0].PresentPrice, M("1800"));
    EXPECT_EQ(lines[1].PresentPrice, M("1900"));
    EXPECT_LT(lines[0].SortKey, lines[1].SortKey);
}

TEST(DuctAggregationSteps, KeysStayInsideTheirCategoryWhateverTheSizeDigits) {
    // A straight run whose size digits read as a number far above the band (formula 2 with three sizes), a
    // gauge written before the size, a size too long for a whole number, and a round duct of 1200 (class 30).
    std::vector<TPickupRecord> lines = {
        line("角ダクト;1000×500×600", 1, "1", "1", "1", 5),
        line("角ダクト;0.5mm 500×300", 1, "1", "1", "1", 6),
        line("角ダクト;12345678901234567890", 1, "1", "1", "1", 7),
        line("角ダクト;100×100", 1, "1", "1", "1", 900000),
        line("丸ダクト;φ1200", 2, "1", "1", "1", 3),
        line("丸ダクト;φ100", 2, "1", "1", "1", 999999),
        line("フレキ;φ150", 3, "1", "1", "1", 1),
    };
    lines[0].PipeLocation = 2;
    lines[1].PipeLocation = 2;
    lines[2].PipeLocation = 2;
    lines[3].PipeLocation = 2;
    RekeyDuctRecords(lines);
    ASSERT_EQ(lines.size(), 7u);
    const char* order[] = {"角ダクト;12345678901234567890", "角ダクト;100×100", "角ダクト;0.5mm 500×300",
                           "角ダクト;1000×500×600", "丸ダクト;φ100", "丸ダクト;φ1200", "フレキ;φ150"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].Name, U(order[i])) << i;
        const qint64 band = lines[i].Opt1 * kDuctCategoryKeyBand;
        EXPECT_GT(lines[i].SortKey, Money::fromInt(band)) << i;
        EXPECT_LT(lines[i].SortKey, Money::fromInt(band + kDuctCategoryKeyBand)) << i;
        if (i > 0) {
            EXPECT_LT(lines[i - 1].SortKey, lines[i].SortKey) << i;
        }
    }
}

TEST(DuctAggregationSteps, GroupComesBeforeSizeAndTheOldKeyLast) {
    std::vector<TPickupRecord> lines = {
        line("角ダクト;0.8mm", 1, "1", "1", "1", 10), line("角ダクト;0.5mm", 1, "1", "1", "1", 20),
        line("角ダクト;0.5mm", 1, "2", "2", "1", 15), line("角ダクト;0.5mm", 1, "3", "3", "1", 30),
    };
    lines[0].PipeLocation = 1;
    lines[1].PipeLocation = 2;
    lines[2].PipeLocation = 2;
    lines[3].PipeLocation = 101;   // an accessory of group 2 (group + 99)
    RekeyDuctRecords(lines);
    const char* netPrices[] = {"1", "2", "1", "3"};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].NetPrice, M(netPrices[i])) << i;
}

TEST(DuctAggregationSteps, ConsumablesAndInstallationLinesFollowTheirCategory) {
    DuctAggregationSettings s;
    s.row(3).NN = U("フレキ取付費");
    s.row(3).NI = U("ｍ");
    std::vector<TPickupRecord> lines = {line("角ダクト;0.5mm", 1, "100", "100", "2"),
                                        line("フレキ;φ150", 3, "100", "100", "3"),
                                        line("共通費;", 17, "100", "100", "1")};
    for (TPickupRecord& r : lines) {
        r.AuxValue1 = M("10");
        r.AuxValue2 = M("12");
        r.AuxValue3 = M("20");
        r.AuxValue4 = M("24");
    }
    RekeyDuctRecords(lines);

    {
        auto per = lines;
        newWdataAdd(per, s);
        // Category 17 has no settings row and adds to no sum.
        ASSERT_EQ(per.size(), 7u);
        EXPECT_EQ(per[3].Name, U("消耗品費;"));
        EXPECT_EQ(per[3].NetPrice, M("20"));
        // The pair closes the category's band, after every line the category can have.
        EXPECT_EQ(per[3].SortKey, Money::fromInt(1999998));
        EXPECT_EQ(per[4].Name, U("取付費;"));
        EXPECT_EQ(per[4].SortKey, Money::fromInt(1999999));
        EXPECT_EQ(per[6].SortKey, Money::fromInt(3999999));
        EXPECT_EQ(per[4].AuxFlag5, 1);
        EXPECT_EQ(per[6].Name, U("フレキ取付費;"));
        EXPECT_EQ(per[6].Unit, U("ｍ"));
        EXPECT_EQ(per[6].NetPrice, M("60"));
        EXPECT_EQ(per[6].PresentPrice, M("72"));
        for (size_t i = 3; i < per.size(); ++i) {
            EXPECT_EQ(per[i].RowType, kDuctSumLineRowType);
            EXPECT_EQ(per[i].NetQuantity, Money::fromInt(1));
            EXPECT_EQ(per[i].PresentQuantity, Money::fromInt(1));
            EXPECT_EQ(per[i].Layout, 1);
        }
    }
    {
        // 不要 boxes: category 1 gets no consumables line, category 3 no installation line.
        auto per = lines;
        s.row(1).cutcb = true;
        s.row(3).cuttn = true;
        newWdataAdd(per, s);
        ASSERT_EQ(per.size(), 5u);
        EXPECT_EQ(per[3].Name, U("取付費;"));
        EXPECT_EQ(per[4].Name, U("消耗品費;"));
        EXPECT_EQ(per[4].SortKey, Money::fromInt(3999998));
    }
    {
        // すべてまとめる: every line counts, category 17 too, with row 1's switches; keyed after the last line.
        auto all = lines;
        s.dact_opt_01 = 0;
        s.row(1).cutcb = false;
        s.row(1).cuttn = false;
        newWdataAdd(all, s);
        ASSERT_EQ(all.size(), 5u);
        EXPECT_EQ(all[3].NetPrice, M("60"));    // 10 × (2 + 3 + 1)
        EXPECT_EQ(all[4].PresentPrice, M("144"));
        // After the last category that has a line: here 17, past the fourteen.
        EXPECT_EQ(all[3].SortKey, Money::fromInt(17999998));
        EXPECT_EQ(all[4].SortKey, Money::fromInt(17999999));
        EXPECT_EQ(all[4].Name, U("取付費;"));
    }
    {
        // Sums of 0 make no line.
        std::vector<TPickupRecord> bare = {line("角ダクト;0.5mm", 1, "100", "100", "2")};
        newWdataAdd(bare, DuctAggregationSettings());
        EXPECT_EQ(bare.size(), 1u);
    }
}

TEST(DuctAggregationSteps, ALineWithNothingToPriceMakesNoRow) {
    TPickupRecord empty = line("角ダクト;0.5mm", 1, "0", "0", "0");
    TPickupRecord priceOnly = empty;
    priceOnly.PresentPrice = M("1");
    TPickupRecord quantityOnly = empty;
    quantityOnly.NetQuantity = M("0.01");
    const auto rows = ConvertDuctRecords({empty, priceOnly, quantityOnly});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].PresentPrice, M("1"));
    EXPECT_EQ(rows[1].NetQuantity, M("0.01"));
}

TEST(DuctAggregationSteps, OrderingExchangesOnlyGreaterKeys) {
    auto row = [](const char* name, qint64 key) {
        TItemRecord r;
        r.Name = U(name);
        r.SortKey = Money::fromInt(key);
        return r;
    };
    std::vector<TItemRecord> rows = {row("c", 3), row("a1", 1), row("b", 2), row("a2", 1)};
    OrderDuctItems(rows);
    QStringList names;
    for (const auto& r : rows) names << r.Name;
    EXPECT_EQ(names, QStringList({U("a1"), U("a2"), U("b"), U("c")}));
}

class DuctAggregationRunTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(WorkTempFolder())); }
};

TEST_F(DuctAggregationRunTest, RewritesTheSheetAndItsSettingsFile) {
    TItemRecord hand;
    hand.Name = U("手入力;");
    hand.RowType = 10;
    hand.SheetNo = 3;
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(3), std::vector<TItemRecord>{hand}, 0));

    DuctAggregationSettings s;
    s.row(1).tc = U("ｍ・ケ");   // 6 bytes in CP932: the record keeps "ｍ・"
    s.row(1).NI = U("m･ｹ");     // 3 bytes: kept whole
    TPickupRecord t = line("角ダクト;0.5mm", 1, "100", "110", "2");
    t.AuxValue1 = M("5");
    t.AuxValue3 = M("7");
    ASSERT_TRUE(RunDuctAggregation(3, {t}, s));

    const auto rows = ReadRecordFile<TItemRecord>(ItemWorkPath(3));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Name, U("手入力;"));
    EXPECT_EQ(rows[1].Name, U("角ダクト;0.5mm"));
    EXPECT_EQ(rows[2].Unit, U("ｍ・"));
    EXPECT_EQ(rows[3].Unit, U("m･ｹ"));
    for (const auto& r : rows) EXPECT_EQ(r.SheetNo, 3);

    const QStringList settings = platform::readLines(DataSortWorkPath(3));
    EXPECT_EQ(settings, DuctSettingsLines(s));

    // A second run with the same take-off gives the same sheet: the generated rows are replaced, the hand-made
    // one kept once.
    ASSERT_TRUE(RunDuctAggregation(3, {t}, s));
    EXPECT_EQ(ReadRecordFile<TItemRecord>(ItemWorkPath(3)), rows);
}

TEST_F(DuctAggregationRunTest, WithoutTakeOffOnlyTheHandMadeRowsRemain) {
    TItemRecord hand;
    hand.Name = U("手入力;");
    hand.RowType = 10;
    TItemRecord generated;
    generated.RowType = 110;
    generated.SortKey = Money::fromInt(1000100);
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(1), std::vector<TItemRecord>{generated, hand}, 0));
    ASSERT_TRUE(RunDuctAggregation(1, {}, DuctAggregationSettings()));
    const auto rows = ReadRecordFile<TItemRecord>(ItemWorkPath(1));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].SortKey, M("1000100.0001"));
}

TEST_F(DuctAggregationRunTest, AnUnwritableSheetIsReportedAndLeftAsItWas) {
    // The sheet's file name is taken by a folder: nothing can be written in its place.
    ASSERT_TRUE(QDir().mkpath(ItemWorkPath(2)));
    QString error;
    EXPECT_FALSE(RunDuctAggregation(2, {line("角ダクト;0.5mm", 1, "1", "1", "1")}, DuctAggregationSettings(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(DataSortWorkPath(2)));
}

}  // namespace
