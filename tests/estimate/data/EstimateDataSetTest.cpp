/*
 * Covers the helpers that keep an EstimateDataSet in shape. Its item and pickup lists reserve
 * index 0 for a sentinel, so real rows start at 1, and both clearing and inserting must respect
 * that. The other tests cover the rule for quantity precision and the breakdown row built from a
 * set of sheet settings, which applies that same rule.
 */
#include "estimate/data/EstimateDataSet.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(EstimateDataSet, ClearItemListsLeavesOnlySentinels) {
    EstimateDataSet ds;
    // Sizes count the sentinel, so four entries here mean three item rows.
    ds.Items.resize(4);
    ds.Pickups.resize(3);
    ds.WorkPickups.resize(2);
    ds.Breakdown.resize(3);
    ds.ItemMax = 2;
    ds.EstimateNetTotal = Money::fromInt(500);
    ClearItemLists(ds);
    ASSERT_EQ(ds.Items.size(), 1u);
    EXPECT_TRUE(ds.Items[0] == ItemSentinel(1));
    EXPECT_EQ(ds.Items[0].Name, QStringLiteral("Estimate"));
    EXPECT_EQ(ds.Items[0].SheetNo, 1);
    ASSERT_EQ(ds.Pickups.size(), 1u);
    ASSERT_EQ(ds.WorkPickups.size(), 1u);
    // The pickup sentinel is an otherwise default record with sheet number 1, and both pickup
    // lists use the same one.
    TPickupRecord sentinel;
    sentinel.SheetNo = 1;
    EXPECT_TRUE(ds.Pickups[0] == sentinel);
    EXPECT_TRUE(ds.WorkPickups[0] == sentinel);
    // The breakdown list and totals are not the item lists' business.
    EXPECT_EQ(ds.Breakdown.size(), 3u);
    EXPECT_EQ(ds.EstimateNetTotal, Money::fromInt(500));
}

// Inserting has to work with no rows as well as with several, and must shift the existing rows
// without changing their order.
TEST(EstimateDataSet, InsertItemRowPutsAnEmptyRowFirst) {
    struct Case { int rows; };
    for (const Case c : {Case{0}, Case{3}}) {
        SCOPED_TRACE(c.rows);
        EstimateDataSet ds;
        // Marks the entry at index 0, which must stay in front of the inserted row.
        ds.Items[0].Note = QStringLiteral("scratch");
        for (int i = 0; i < c.rows; ++i) {
            TItemRecord r;
            r.Name = QString(QLatin1Char(char('A' + i)));
            r.NetAmount = Money::fromInt(i + 1);
            ds.Items.push_back(r);
        }
        InsertItemRow(ds);
        // The sentinel and the new row come on top of the existing ones: 3 rows give 5 entries,
        // and the old first row moves from index 1 to 2.
        ASSERT_EQ(ds.Items.size(), static_cast<size_t>(c.rows + 2));
        EXPECT_EQ(ds.Items[0].Note, QStringLiteral("scratch"));
        EXPECT_TRUE(ds.Items[1] == TItemRecord());
        for (int i = 0; i < c.rows; ++i) EXPECT_EQ(ds.Items[i + 2].Name, QString(QLatin1Char(char('A' + i))));
    }
}

TEST(EstimateDataSet, QuantityPrecisionNormalisesToOneRule) {
    struct Case { Money in; Money out; int decimals; };
    // Only 10, 100 and 1000 are accepted, giving 1, 2 and 3 decimals. Anything else becomes 100,
    // even 10.0001 or the next power of ten.
    const Case cases[] = {
        {Money::fromInt(10), Money::fromInt(10), 1},
        {Money::fromInt(100), Money::fromInt(100), 2},
        {Money::fromInt(1000), Money::fromInt(1000), 3},
        {Money::fromParts(0, 5000), Money::fromInt(100), 2},   // the old default of appended rows
        {Money(), Money::fromInt(100), 2},
        {Money::fromInt(-10), Money::fromInt(100), 2},
        {Money::fromParts(10, 1), Money::fromInt(100), 2},
        {Money::fromInt(10000), Money::fromInt(100), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toPlainString().toStdString());
        EXPECT_EQ(NormalizeQuantityPrecision(c.in), c.out);
        EXPECT_EQ(QuantityDecimals(c.in), c.decimals);
    }
}

TEST(EstimateDataSet, NewSheetRowCarriesTheGivenSettings) {
    SheetCalcSettings s;
    s.AmountCut = Money::fromParts(0, 9000);
    s.ExpenseCut = Money();
    s.QuantityPrecision = Money::fromInt(1000);
    s.TotalDigitMode = Money::fromInt(100);
    s.LabourCut = Money();
    s.TotalCut = Money::fromParts(0, 5000);
    // The settings are copied into the row's own fields, and SheetCalcSettingsOf reads them back
    // from there.
    TBreakdownRecord row = NewSheetBreakdownRecord(s);
    EXPECT_EQ(row.Kind, 10);
    EXPECT_TRUE(SheetCalcSettingsOf(row) == s);
    EXPECT_TRUE(row.Name.isEmpty());
    EXPECT_EQ(row.PresentTotal, Money());
    // An unusable precision of 0.5 is replaced by 100 while the row is built, so a new row does
    // not carry it further.
    s.QuantityPrecision = Money::fromParts(0, 5000);
    EXPECT_EQ(NewSheetBreakdownRecord(s).QuantityPrecision, Money::fromInt(100));
}

}  // namespace
