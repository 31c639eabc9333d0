// Golden cases of the duct aggregation: take-off lines as the four duct entry dialogs send them from the
// take-off page (quaddle's rectangular ducts, torvick's spiral ducts, gantrel's outlets, halvert's
// non-standard part on the round-duct tab), the sheet rows that come out, every figure worked by hand in the
// comments.
#include "estimate/aggregation/DuctAggregation.h"

#include "DuctTakeoffLines.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using aggregationtest::takeoffRecord;

// quaddle, 長方形(矩形)ダクト類 (category 1), group 2: 0.6mm, 16 m²; formula 0, so the specification is the gauge.
constexpr const char* kRect06 =
    "WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;5400;6000;0;0;16;16;7300;8100;110;1201;;1;0;0;0;3;;500;600;1500;1800;"
    "500;300;10;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;";
// torvick, 丸ダクト類 (category 2), group 4: 300, 12 m.
constexpr const char* kSpiral300 =
    "WM_DATAWRITE;スパイラルダクト;300;m;2100;2500;0;0;12;12;3000;3570;110;3305;;2;0;0;0;3;;100;120;800;950;;"
    "0;0;0;0;0;4;0;0;0;0;0;0;0;-1;-1;0;";
// quaddle again, the same duct: 10.5 m², a decimal quantity (row type 120 on the line, kept as 110).
constexpr const char* kRect06More =
    "WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;5400;6000;0;0;10.5;10.5;7300;8100;120;1201;;1;0;0;0;3;;500;600;1500;1800;"
    "500;300;7;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;";
// gantrel, ダンパー取付 (category 6 for every outlet): 300×300, 4 pieces, list price 12000 in field 18.
constexpr const char* kOutlet =
    "WM_DATAWRITE;ユニバーサル吹出口 VHS;300×300;ケ;8200;9500;0;0;4;4;0;0;110;42;;6;0;12000;0;3;;0;0;2500;3000;"
    "300;300;0;0;0;0;0;0.09;0.09;0;0;0;0;0;0;0;0;";
// torvick: 100, 7 m.
constexpr const char* kSpiral100 =
    "WM_DATAWRITE;スパイラルダクト;100;m;900;1100;0;0;7;7;1300;1580;110;3301;;2;0;0;0;3;;50;60;400;480;;"
    "0;0;0;0;0;4;0;0;0;0;0;0;0;-1;-1;0;";
// halvert, a part registered on the 丸ダクト類 tab: no specification, key 0, group 999.
constexpr const char* kHalvertRound =
    "WM_DATAWRITE;特注レジューサー 材工;;ケ;3000;3600;0;0;2;2;0;0;110;0;;2;0;0;0;3;;0;0;700;840;"
    "0;0;0;0;0;0;999;99;0;0;0;0;0;0;0;0;0;";
// quaddle: 0.5mm, 8.25 m².
constexpr const char* kRect05 =
    "WM_DATAWRITE;亜鉛鉄板ダクト;0.5mm;㎡;4800;5300;0;0;8.25;8.25;6650;7540;120;1200;;1;0;0;0;3;;450;540;1400;1700;"
    "300;250;7.5;0;0;0;2;1.1;1.1;0;0;0;0;0;0;0;;0;;;;;;複合単価;";

std::vector<TPickupRecord> goldenTakeoff() {
    std::vector<TPickupRecord> t;
    for (const char* line : {kRect06, kSpiral300, kRect06More, kOutlet, kSpiral100, kHalvertRound, kRect05})
        t.push_back(takeoffRecord(line));
    return t;
}

struct Row {
    const char* name;
    const char* unit;
    qint32 rowType;
    const char* netQuantity;
    const char* submittedQuantity;
    const char* netPrice;
    const char* submittedPrice;
    const char* netAdditional;
    const char* submittedAdditional;
    const char* sortKey;
};

void expectRows(const std::vector<TItemRecord>& rows, const std::vector<Row>& expected) {
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& e = expected[i];
        const TItemRecord& r = rows[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        EXPECT_EQ(r.Name, U(e.name));
        EXPECT_EQ(r.Unit, U(e.unit));
        EXPECT_EQ(r.RowType, e.rowType);
        EXPECT_EQ(r.NetQuantity, Money::parseOr0(U(e.netQuantity)));
        EXPECT_EQ(r.PresentQuantity, Money::parseOr0(U(e.submittedQuantity)));
        EXPECT_EQ(r.NetPrice, Money::parseOr0(U(e.netPrice)));
        EXPECT_EQ(r.PresentPrice, Money::parseOr0(U(e.submittedPrice)));
        EXPECT_EQ(r.NetAdditional, Money::parseOr0(U(e.netAdditional)));
        EXPECT_EQ(r.PresentAdditional, Money::parseOr0(U(e.submittedAdditional)));
        EXPECT_EQ(r.SortKey, Money::parseOr0(U(e.sortKey)));
    }
}

TEST(DuctAggregationGolden, PerCategoryWithSurchargesBetweenHandMadeRows) {
    DuctAggregationSettings s;   // カテゴリーごと, whole quantities 四捨五入, unit prices to the yen 四捨五入
    s.row(1).adnum = Money::fromInt(5);
    s.row(1).adtanka = Money::fromInt(10);

    // The sheet as the previous run left it: a hand-made heading first, a hand-made note after the first
    // generated line (the 0.5mm duct, key 1,020,501), and generated rows that the run replaces.
    TItemRecord heading;
    heading.Name = U("ダクト工事;");
    heading.RowType = 30;
    TItemRecord oldLine;
    oldLine.Name = U("古い行;");
    oldLine.RowType = 110;
    oldLine.SortKey = Money::fromInt(1020501);
    TItemRecord note;
    note.Name = U("特記事項;");
    note.RowType = 10;
    TItemRecord oldRound = oldLine;
    oldRound.SortKey = Money::fromInt(2001111);
    const std::vector<TItemRecord> sheet = {heading, oldLine, note, oldRound};

    const std::vector<TItemRecord> rows = AggregateDuctTakeoff(sheet, goldenTakeoff(), s);

    // Merged 0.6mm line: net 16 + 10.5 = 26.5; submitted 16 × 1.05 = 16.8 → 17 and 10.5 × 1.05 = 11.025 → 11,
    // 28 in all; price 6000 × 1.1 = 6600. 0.5mm: 8.25 × 1.05 = 8.6625 → 9; 5300 × 1.1 = 5830.
    // Order in category 1 by gauge digits (05 before 06); in category 2 by size class: the part without a size
    // (class 1), 100 (class 3), 300 (class 11). Keys: category × 1,000,000 + 1 + place / 100, the place being
    // the group × 1,000,000 and the size's digit count less one × 100,000 and its first five digits: 0.5mm in
    // group 2 2,050,000; class 11 111,000; 300×300 (300300) 530,030. The consumables and installation lines
    // close their category's band; the note keeps the key of the line it followed and a ten-thousandth more.
    // Category 1 sums: consumables 450 × 8.25 + 500 × 26.5 = 16962.5 net, 540 × 9 + 600 × 28 = 21660 submitted;
    // installation 1400 × 8.25 + 1500 × 26.5 = 51300, 1700 × 9 + 1800 × 28 = 65700.
    // Category 2: consumables 50 × 7 + 100 × 12 = 1550, 60 × 7 + 120 × 12 = 1860; installation
    // 700 × 2 + 400 × 7 + 800 × 12 = 13800, 840 × 2 + 480 × 7 + 950 × 12 = 16440.
    // Category 6: no consumables; installation 2500 × 4 = 10000, 3000 × 4 = 12000.
    expectRows(rows, {
        {"ダクト工事;", "", 30, "0", "0", "0", "0", "0", "0", "0.0001"},
        {"亜鉛鉄板ダクト;0.5mm", "㎡", 110, "8.25", "9", "4800", "5830", "450", "540", "1020501"},
        {"特記事項;", "", 10, "0", "0", "0", "0", "0", "0", "1020501.0001"},
        {"亜鉛鉄板ダクト;0.6mm", "㎡", 110, "26.5", "28", "5400", "6600", "500", "600", "1020601"},
        {"消耗品費;", "式", 160, "1", "1", "16962.5", "21660", "0", "0", "1999998"},
        {"取付費;", "式", 160, "1", "1", "51300", "65700", "0", "0", "1999999"},
        {"特注レジューサー 材工;", "ケ", 110, "2", "2", "3000", "3600", "0", "0", "2000101"},
        {"スパイラルダクト;100", "m", 110, "7", "7", "900", "1100", "50", "60", "2000301"},
        {"スパイラルダクト;300", "m", 110, "12", "12", "2100", "2500", "100", "120", "2001111"},
        {"消耗品費;", "式", 160, "1", "1", "1550", "1860", "0", "0", "2999998"},
        {"取付費;", "式", 160, "1", "1", "13800", "16440", "0", "0", "2999999"},
        {"ユニバーサル吹出口 VHS;300×300", "ケ", 110, "4", "4", "8200", "9500", "0", "0", "6005301.3"},
        {"取付費;", "式", 160, "1", "1", "10000", "12000", "0", "0", "6999999"},
    });

    // What else each row carries: the composite price key and field 18 of its take-off line, the
    // installation lines' labour kind; the amounts are left to the sheet's recalculation.
    EXPECT_EQ(rows[3].PriceCode, U("複合単価:0001201"));
    EXPECT_EQ(rows[11].SpareAmount, Money::fromInt(12000));
    EXPECT_EQ(rows[6].PriceCode, U("複合単価:0000000"));
    for (const size_t i : {5u, 10u, 12u}) EXPECT_EQ(rows[i].Opt2, Money::fromInt(1)) << i;
    for (const size_t i : {1u, 4u, 11u}) EXPECT_EQ(rows[i].Opt2, Money()) << i;
    for (const TItemRecord& r : rows) {
        EXPECT_EQ(r.NetAmount, Money());
        EXPECT_EQ(r.PresentAmount, Money());
        EXPECT_EQ(r.Opt1, 0);
        EXPECT_EQ(r.SheetNo, 0);
    }
}

TEST(DuctAggregationGolden, AllTogetherWithDecimalRoundingAndTensOfYen) {
    DuctAggregationSettings s;
    s.dact_opt_01 = 0;       // すべてまとめる
    s.dact_calcopt_01 = 1;   // during: one decimal
    s.dact_calcopt_02 = 1;   // 切り上げ
    s.dact_calcopt_03 = 0;   // after: whole
    s.dact_calcopt_04 = 2;   // 切り捨て
    s.dact_calcopt_05 = 1;   // unit prices to "10"
    s.dact_calcopt_06 = 1;   // 切り上げ
    s.row(1).TN = U("副材料費");
    s.row(1).tc = U("ｍ・ケ");
    s.row(1).cuttn = true;   // no installation line
    s.row(2).adtanka = Money::fromInt(3);
    // Row 2's own names never show under すべてまとめる.
    s.row(2).TN = U("使われない名称");

    const std::vector<TItemRecord> rows = AggregateDuctTakeoff({}, goldenTakeoff(), s);

    // 0.6mm: 16 → 16.0 and 10.5 → 10.5 (one decimal, raised), 26.5 after → 26 (cut); 6000 stays 6000.
    // 0.5mm: 8.25 → 8.3, after → 8. Round ducts get 3 %: 2500 → 2575 → 2580, 1100 → 1133 → 1140,
    // 3600 → 3708 → 3710 (tens, raised). The outlet: 9500.
    // One consumables line for all, closing the band of the last category, 14: net 450 × 8.25 + 500 × 26.5 + 50 × 7
    // + 100 × 12 = 18512.5; submitted 540 × 8 + 600 × 26 + 60 × 7 + 120 × 12 = 21780.
    expectRows(rows, {
        {"亜鉛鉄板ダクト;0.5mm", "㎡", 110, "8.25", "8", "4800", "5300", "450", "540", "1020501"},
        {"亜鉛鉄板ダクト;0.6mm", "㎡", 110, "26.5", "26", "5400", "6000", "500", "600", "1020601"},
        {"特注レジューサー 材工;", "ケ", 110, "2", "2", "3000", "3710", "0", "0", "2000101"},
        {"スパイラルダクト;100", "m", 110, "7", "7", "900", "1140", "50", "60", "2000301"},
        {"スパイラルダクト;300", "m", 110, "12", "12", "2100", "2580", "100", "120", "2001111"},
        {"ユニバーサル吹出口 VHS;300×300", "ケ", 110, "4", "4", "8200", "9500", "0", "0", "6005301.3"},
        {"副材料費;", "ｍ・ケ", 160, "1", "1", "18512.5", "21780", "0", "0", "14999998"},
    });
}

// A take-off line of kRect06 with another gauge and price-list key.
TPickupRecord rectGauge(const char* gauge, const char* key) {
    std::string line = kRect06;
    line.replace(line.find("0.6mm"), 5, gauge);
    line.replace(line.find(";1201;"), 6, std::string(";") + key + ";");
    return takeoffRecord(line.c_str());
}

// What the sheet shows, a row a word: the lines by their specification, the consumables and installation lines
// with their category, the hand-made rows by their name.
QStringList sheetWords(const std::vector<TItemRecord>& rows) {
    QStringList words;
    for (const TItemRecord& r : rows) {
        const QString name = r.Name.section(QLatin1Char(';'), 0, 0);
        const QString spec = r.Name.section(QLatin1Char(';'), 1, 1);
        if (r.RowType == kDuctSumLineRowType)
            words << name + QString::number(r.SortKey.truncToInt() / kDuctCategoryKeyBand);
        else if (r.RowType >= kGeneratedRowTypeFrom)
            words << spec;
        else
            words << name;
    }
    return words;
}

TEST(DuctAggregationGolden, HandMadeRowsStayAfterTheirLineWhateverLinesTheTakeoffGainsOrLoses) {
    const DuctAggregationSettings s;
    const TPickupRecord r05 = takeoffRecord(kRect05), r06 = takeoffRecord(kRect06), r08 = rectGauge("0.8mm", "1202"),
                        r10 = rectGauge("1.0mm", "1203"), s100 = takeoffRecord(kSpiral100),
                        s300 = takeoffRecord(kSpiral300);
    const std::vector<TPickupRecord> base = {r06, s300, r08};

    // The sheet of the first run with rows typed by hand: H0 above everything, Ha below the 0.6mm line, Hb below
    // the installation line of category 1, Hc below the 300 spiral duct.
    std::vector<TItemRecord> sheet = AggregateDuctTakeoff({}, base, s);
    auto typeBelow = [&sheet](const char* word, const char* name) {
        TItemRecord hand;
        hand.Name = U(name) + QLatin1Char(';');
        hand.RowType = 10;
        if (!*word) {
            sheet.insert(sheet.begin(), hand);
            return;
        }
        const QStringList words = sheetWords(sheet);
        const qsizetype at = words.indexOf(U(word));
        ASSERT_GE(at, 0) << word;
        sheet.insert(sheet.begin() + at + 1, hand);
    };
    typeBelow("0.6mm", "Ha");
    typeBelow("取付費1", "Hb");
    typeBelow("300", "Hc");
    typeBelow("", "H0");
    const QStringList typed = {U("H0"), U("0.6mm"), U("Ha"), U("0.8mm"), U("消耗品費1"), U("取付費1"), U("Hb"),
                               U("300"), U("Hc"), U("消耗品費2"), U("取付費2")};
    ASSERT_EQ(sheetWords(sheet), typed);

    struct Case {
        const char* what;
        std::vector<TPickupRecord> takeoff;
        QStringList sheet;
        // Whether Ha still follows its own line, so that going back to the first take-off gives the typed sheet
        // (else Ha follows the line it stood after in between).
        bool ownLineKept = true;
    };
    const std::vector<Case> cases = {
        {"the same take-off", base, typed},
        {"a thinner duct of the same category", {r06, s300, r08, r05},
         {U("H0"), U("0.5mm"), U("0.6mm"), U("Ha"), U("0.8mm"), U("消耗品費1"), U("取付費1"), U("Hb"), U("300"),
          U("Hc"), U("消耗品費2"), U("取付費2")}},
        {"a thicker duct, now the category's last line", {r10, r06, s300, r08},
         {U("H0"), U("0.6mm"), U("Ha"), U("0.8mm"), U("1.0mm"), U("消耗品費1"), U("取付費1"), U("Hb"), U("300"),
          U("Hc"), U("消耗品費2"), U("取付費2")}},
        {"a smaller spiral duct", {r06, s300, s100, r08},
         {U("H0"), U("0.6mm"), U("Ha"), U("0.8mm"), U("消耗品費1"), U("取付費1"), U("Hb"), U("100"), U("300"),
          U("Hc"), U("消耗品費2"), U("取付費2")}},
        {"the line after Ha gone", {r06, s300},
         {U("H0"), U("0.6mm"), U("Ha"), U("消耗品費1"), U("取付費1"), U("Hb"), U("300"), U("Hc"), U("消耗品費2"),
          U("取付費2")}},
        // Ha's own line gone: Ha stays between the lines that stood around it.
        {"the line Ha followed gone", {r05, s300, r08},
         {U("H0"), U("0.5mm"), U("Ha"), U("0.8mm"), U("消耗品費1"), U("取付費1"), U("Hb"), U("300"), U("Hc"),
          U("消耗品費2"), U("取付費2")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TItemRecord> rows = AggregateDuctTakeoff(sheet, c.takeoff, s);
        EXPECT_EQ(sheetWords(rows), c.sheet);
        // Back to the first take-off from there: every hand-made row is where it was typed.
        if (c.ownLineKept) {
            EXPECT_EQ(sheetWords(AggregateDuctTakeoff(rows, base, s)), typed);
        }
        // Each line's key is its own: the same line has the same key in every run.
        for (const TItemRecord& r : rows) {
            if (r.RowType < kGeneratedRowTypeFrom) continue;
            auto category = [](const TItemRecord& row) { return row.SortKey.truncToInt() / kDuctCategoryKeyBand; };
            const auto same = std::find_if(sheet.begin(), sheet.end(), [&](const TItemRecord& o) {
                return o.Name == r.Name && o.RowType == r.RowType && category(o) == category(r);
            });
            if (same != sheet.end()) {
                EXPECT_EQ(r.SortKey, same->SortKey) << r.Name.toStdString();
            }
        }
    }
}

}  // namespace
