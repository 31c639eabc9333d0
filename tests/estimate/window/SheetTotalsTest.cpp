/*
 * Checks the figures and tabs shown around the estimate grid, without opening a window. The money
 * tests feed amounts in and compare the finished texts, with thousands separators and percent
 * signs. The tab test builds a breakdown in memory and follows it to captions, row numbers and the
 * index of the current tab.
 */
#include "estimate/window/SheetTotals.h"

#include "estimate/data/EstimateDataSet.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parseOr0(QString::fromLatin1(text)); }

// The percentage is (present - net) / present. A fraction goes up in these cases: 79999 of 100000
// leaves 20.001, shown as 21%. A present amount of zero gives a padded 0% instead of a division.
TEST(ProfitPercentTest, ExactIntegerArithmetic) {
    struct Case { const char* present; const char* net; const char* text; } cases[] = {
        {"100000", "80000", "20%"},
        {"100000", "79999", "21%"},
        {"100000", "57000", "43%"},   // 57000/100000*100 is 56.999... in binary floating point
        {"0", "5000", "  0%"},
        {"100", "0", "100%"},
        {"100000", "120000", "-20%"},
        {"-1000", "500", "150%"},
        {"3", "1", "67%"},
        {"0.5", "0.25", "50%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present);
        EXPECT_EQ(ProfitPercentText(M(c.present), M(c.net)), U(c.text));
    }
}

TEST(TotalsFiguresTest, SheetBoxesFilledOnlyOnSheets) {
    EstimateDataSet ds;
    ds.SheetNetTotal = M("80000");
    ds.SheetPresentTotal = M("100000");
    ds.EstimateNetTotal = M("160000");
    ds.EstimatePresentTotal = M("200000");
    ds.EstimateLabourTotal = M("12345");

    const TotalsTexts sheet = TotalsFigures(ds, 0);
    EXPECT_EQ(sheet.SUBNBOX, U("80,000"));
    EXPECT_EQ(sheet.SUBGBOX, U("100,000"));
    EXPECT_EQ(sheet.Gsagaku, U("20,000"));
    EXPECT_EQ(sheet.allesttotal, U("100,000"));
    EXPECT_EQ(sheet.allitemtotal, U("80,000"));
    EXPECT_EQ(sheet.NTOTALBOX, U("160,000"));
    EXPECT_EQ(sheet.GTOTALBOX, U("200,000"));
    EXPECT_EQ(sheet.Nsagaku, U("40,000"));
    EXPECT_EQ(sheet.GworktotalBOX, U("12,345"));
    EXPECT_EQ(sheet.AV1PL, U("20%"));
    EXPECT_EQ(sheet.AV2PL, U("20%"));

    // Same data, but mode 1 is the breakdown list: the sheet boxes go empty while the estimate
    // totals stay.
    const TotalsTexts list = TotalsFigures(ds, 1);
    EXPECT_TRUE(list.SUBNBOX.isEmpty());
    EXPECT_TRUE(list.SUBGBOX.isEmpty());
    EXPECT_TRUE(list.Gsagaku.isEmpty());
    EXPECT_TRUE(list.allesttotal.isEmpty());
    EXPECT_TRUE(list.allitemtotal.isEmpty());
    EXPECT_EQ(list.GTOTALBOX, U("200,000"));
    EXPECT_EQ(list.AV1PL, U("20%"));   // still filled on the breakdown list
}

TEST(TabMapTest, SheetTabsForSectionsAndTheCurrentSheet) {
    EstimateDataSet ds;
    auto row = [](qint32 kind, const char* name) {
        TBreakdownRecord r;
        r.Kind = kind;
        r.Name = U(name);
        return r;
    };
    ds.Breakdown = {TBreakdownRecord(), row(10, "空調"), row(95, "小計"), row(30, "衛生;詳細"), row(99, "合計")};
    ds.ItemMax = 4;
    ds.CurrentSheet = 3;
    TabMap m = BuildTabMap(ds);
    // The first caption is the breakdown list itself, so captions has one entry more than rows.
    // Kinds 95 and 99 get no tab.
    EXPECT_EQ(m.captions, (QStringList{U("内訳表"), U("空調"), U("衛生;詳細")}));
    EXPECT_EQ(m.rows, (QStringList{U("1"), U("3")}));
    // CurrentSheet 3 is rows[1], which is tab 2 after the list's own tab.
    EXPECT_EQ(m.index, 2);

    ds.CurrentSheet = 2;   // a subtotal row: the tab of the sheet before it
    EXPECT_EQ(BuildTabMap(ds).index, 1);
}

}  // namespace
