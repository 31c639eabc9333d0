#include "estimate/data/SheetRanges.h"

#include "support/ScriptedPrompt.h"
#include "MoneyLiteral.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

using datatest::M;

TItemRecord row(qint32 type, qint64 first = 0, qint64 last = 0) {
    TItemRecord r;
    r.RowType = type;
    r.NetQuantity = Money::fromInt(first);
    r.PresentQuantity = Money::fromInt(last);
    return r;
}

EstimateDataSet sheetOf(std::initializer_list<TItemRecord> rows) {
    EstimateDataSet ds;
    for (const TItemRecord& r : rows) ds.Items.push_back(r);
    return ds;
}

TEST(FindRangeStart, StartsAfterTheLastRangeCalculationAbove) {
    const EstimateDataSet ds = sheetOf({row(10), row(10), row(55, 1, 2), row(60, 1, 3), row(10), row(10)});
    EXPECT_EQ(FindRangeStart(ds, 5), 5);
    EXPECT_EQ(FindRangeStart(ds, 4), 4);
    EXPECT_EQ(FindRangeStart(ds, 3), 1);
    EXPECT_EQ(FindRangeStart(ds, 1), 1);
    EXPECT_EQ(FindRangeStart(ds, 99), 5);  // past the last row: every row above counts
    // range sums (40, 93, 94) and expenses do not start a new range
    const EstimateDataSet sums = sheetOf({row(10), row(40, 1, 1), row(93, 1, 1), row(81), row(79, 1, 1), row(10)});
    EXPECT_EQ(FindRangeStart(sums, 5), 1);
    EXPECT_EQ(FindRangeStart(sums, 6), 6);
}

TEST(RowInHiddenRangeSum, ReportsEachHiddenRangeThatHoldsTheRow) {
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    ds.Items.resize(21);
    ds.Items[10] = row(93, 2, 9);
    ds.Items[16] = row(93, 12, 15);
    ds.Items[17] = row(94, 1, 20);  // shown amounts: no objection
    EXPECT_TRUE(RowInHiddenRangeSum(ds, 7));
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(prompt.texts().at(0),
              QStringLiteral("範囲計(金額非表示)に計算項目を含める事はできません。\r\nno:10"));
    prompt.clear();
    EXPECT_FALSE(RowInHiddenRangeSum(ds, 11));
    EXPECT_TRUE(prompt.texts().isEmpty());
    ds.Items[16] = row(93, 5, 15);
    EXPECT_TRUE(RowInHiddenRangeSum(ds, 9));
    EXPECT_EQ(prompt.texts().size(), 2);
    prompt.clear();
    EXPECT_TRUE(RowInHiddenRangeSum(ds, 2));  // bounds are inclusive
    EXPECT_FALSE(RowInHiddenRangeSum(ds, 16));
}

TEST(RenumberRangesAfterInsert, MovesRangesBelowAndGrowsRangesAround) {
    EstimateDataSet ds = sheetOf({row(10), row(40, 1, 2), row(50, 3, 4), row(93, 1, 1), row(194, 0, 0),
                                  row(10, 1, 2)});
    RenumberRangesAfterInsert(ds.Items, 1);
    EXPECT_EQ(ds.Items[2].NetQuantity, M("2"));
    EXPECT_EQ(ds.Items[2].PresentQuantity, M("3"));
    EXPECT_EQ(ds.Items[3].NetQuantity, M("4"));
    EXPECT_EQ(ds.Items[4].PresentQuantity, M("2"));
    EXPECT_EQ(ds.Items[5].NetQuantity, M("0"));        // an unset range only grows at its end
    EXPECT_EQ(ds.Items[5].PresentQuantity, M("1"));
    EXPECT_EQ(ds.Items[6].NetQuantity, M("1"));        // not a range row: quantities stay
    RenumberRangesAfterInsert(ds.Items, 4);
    EXPECT_EQ(ds.Items[2].NetQuantity, M("2"));        // ends just above: grows
    EXPECT_EQ(ds.Items[2].PresentQuantity, M("4"));
    EXPECT_EQ(ds.Items[3].NetQuantity, M("5"));        // starts at the new row: moves
    EXPECT_EQ(ds.Items[3].PresentQuantity, M("6"));
    EXPECT_EQ(ds.Items[4].PresentQuantity, M("2"));    // ends well above: stays
}

// Rows inserted together renumber every range as the same number of single insertions would, at every
// position of the insertion against every range.
TEST(RenumberRangesAfterInsert, SeveralRowsAtOnceEqualOneAtATime) {
    std::vector<TItemRecord> rows;
    for (int first = -1; first <= 7; ++first)
        for (int last = -1; last <= 7; ++last) rows.push_back(row(first % 2 ? 40 : 194, first, last));
    rows.push_back(row(10, 3, 4));
    const EstimateDataSet base = sheetOf({});
    for (int at = 1; at <= 6; ++at) {
        for (int count = 1; count <= 4; ++count) {
            SCOPED_TRACE(std::to_string(count) + " rows at " + std::to_string(at));
            std::vector<TItemRecord> once = base.Items, single = base.Items;
            once.insert(once.end(), rows.begin(), rows.end());
            single = once;
            RenumberRangesAfterInsert(once, at, count);
            for (int i = 0; i < count; ++i) RenumberRangesAfterInsert(single, at);
            EXPECT_EQ(once, single);
        }
    }
}

// Rows removed together renumber every range as the same number of single removals would, at every position of
// the removal against every range, fractional bounds included.
TEST(RenumberRangesAfterRemoval, SeveralRowsAtOnceEqualOneAtATime) {
    std::vector<TItemRecord> rows;
    for (int first = -1; first <= 9; ++first)
        for (int last = -1; last <= 9; ++last) rows.push_back(row(first % 2 ? 40 : 194, first, last));
    for (const char* bound : {"2.5", "4.25", "6.9999", "-0.5"}) {
        TItemRecord r = row(93, 0, 0);
        r.NetQuantity = M(bound);
        r.PresentQuantity = M("7.5");
        rows.push_back(r);
        r.NetQuantity = M("3");
        r.PresentQuantity = M(bound);
        rows.push_back(r);
    }
    rows.push_back(row(10, 3, 4));
    const EstimateDataSet base = sheetOf({});
    for (int at = 1; at <= 8; ++at) {
        for (int count = 1; count <= 6; ++count) {
            SCOPED_TRACE(std::to_string(count) + " rows at " + std::to_string(at));
            std::vector<TItemRecord> once = base.Items;
            once.insert(once.end(), rows.begin(), rows.end());
            std::vector<TItemRecord> single = once;
            RenumberRangesAfterRemoval(once, at, count);
            for (int i = 0; i < count; ++i) RenumberRangesAfterRemoval(single, at);
            EXPECT_EQ(once, single);
        }
    }
}

// A range row covering rows 5 to 9: inserting or removing one row at r, the range it then covers.
TEST(RenumberRanges, InsertionAndRemovalAroundARangeOfRowsFiveToNine) {
    struct Case { bool insert; int r; qint64 first, last; };
    const Case cases[] = {
        {true, 5, 6, 10},   // inserted at its first row: the whole range moves down
        {true, 3, 6, 10},
        {true, 7, 5, 10},   // inside: grows
        {true, 10, 5, 10},  // just below its last row: grows to take in the new row
        {true, 11, 5, 9},   // further below: stays
        {false, 5, 5, 8},   // its first row removed: shrinks at its end
        {false, 3, 4, 8},   // above it: moves up
        {false, 9, 5, 8},
        {false, 10, 5, 9},  // below it: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.insert ? "insert at " : "remove ") << c.r);
        for (qint32 type : {40, 50, 66, 79, 93, 94, 193}) {
            EstimateDataSet ds = sheetOf({row(type, 5, 9), row(10, 5, 9), row(81, 5, 9)});
            if (c.insert) RenumberRangesAfterInsert(ds.Items, c.r);
            else RenumberRangesAfterRemoval(ds.Items, c.r);
            EXPECT_EQ(ds.Items[1].NetQuantity, Money::fromInt(c.first)) << type;
            EXPECT_EQ(ds.Items[1].PresentQuantity, Money::fromInt(c.last)) << type;
            // quantities of other rows are quantities, never row numbers
            EXPECT_EQ(ds.Items[2].NetQuantity, M("5"));
            EXPECT_EQ(ds.Items[3].PresentQuantity, M("9"));
        }
    }
    // a range of one row loses it and then ends before it starts
    EstimateDataSet single = sheetOf({row(10), row(10), row(50, 2, 2)});
    RenumberRangesAfterRemoval(single.Items, 2);
    EXPECT_EQ(single.Items[3].NetQuantity, M("2"));
    EXPECT_EQ(single.Items[3].PresentQuantity, M("1"));
}

TEST(RangeBound, IsAWholeRowNumberOrNothing) {
    EXPECT_EQ(RangeBound(M("12")), 12);
    EXPECT_EQ(RangeBound(M("-3")), -3);
    EXPECT_FALSE(RangeBound(M("2.5")).has_value());
    EXPECT_FALSE(RangeBound(M("3000000000")).has_value());
    EXPECT_EQ(RangeBoundErrorText(M("2.5")), QStringLiteral("'2.5' は有効な整数値ではありません。"));
    EXPECT_TRUE(IsRangeRowType(40));
    EXPECT_TRUE(IsRangeRowType(79));
    EXPECT_TRUE(IsRangeRowType(193));
    EXPECT_FALSE(IsRangeRowType(81));
    EXPECT_FALSE(IsRangeRowType(95));
}

}  // namespace
