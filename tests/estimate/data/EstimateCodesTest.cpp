/*
 * Pins the fixed code tables of an estimate: flags against row types, status codes against their
 * texts, and the two tests that sort row types and breakdown kinds. Known codes are checked in
 * both directions, and unknown ones must fall back to a fixed result.
 */
#include "estimate/data/EstimateCodes.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(EstimateCodes, FlagAndRowTypeMapBothWays) {
    struct Case { qint32 flag; qint32 rowType; };
    // The pairs follow no formula, so each one is listed.
    const Case pairs[] = {{1, 20}, {2, 11}, {3, 21}, {4, 15}, {5, 25}, {6, 30}, {7, 12}, {8, 22}};
    for (const Case& c : pairs) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(FlagToRowType(c.flag), c.rowType);
        EXPECT_EQ(RowTypeToFlag(c.rowType), c.flag);
        EXPECT_EQ(RowTypeToFlag(FlagToRowType(c.flag)), c.flag);
    }
    // Unknown flags fall back to row type 10, which itself maps back to flag 0.
    for (qint32 flag : {0, -1, 9, 100}) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(FlagToRowType(flag), 10);
    }
    for (qint32 rowType : {10, 100, 93, 0, 120, -20}) {
        SCOPED_TRACE(rowType);
        EXPECT_EQ(RowTypeToFlag(rowType), 0);
    }
    // Nine texts, because index 0 belongs to the fallback and 1 to 8 to the paired flags.
    ASSERT_EQ(FlagTexts().size(), 9);
    EXPECT_EQ(FlagTexts().at(2), U("減   額(数量実数)"));
    EXPECT_EQ(FlagTexts().at(8), U("数量小数+経費対象外"));
}

TEST(EstimateCodes, StatusCodesIndexTheStatusTexts) {
    const QStringList expected = {U("下書き"), U("提出済"), U("成約"), U("不成約"),
                                  U("請求書"), U("発行済"), U("領収済")};
    ASSERT_EQ(EstimateStatusTexts.size(), EstimateStatus::Count);
    EXPECT_EQ(EstimateStatusText(EstimateStatus::Draft), expected[0]);
    EXPECT_EQ(EstimateStatusText(EstimateStatus::Lost), expected[3]);
    EXPECT_EQ(EstimateStatusText(EstimateStatus::Received), expected[6]);
}

TEST(EstimateCodes, DecimalRowTypesAndSheetlessKinds) {
    for (qint32 t : {20, 21, 22, 25, 26, 27, 28, 120, 125, 128, 140, 145, 150}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(IsDecimalQuantityRowType(t));
    }
    // Neighbours of accepted codes are listed on purpose: 120 is accepted but 121 is not, so a
    // range check would fail.
    for (qint32 t : {10, 11, 12, 15, 23, 24, 29, 30, 110, 121, 130, 141, 160}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(IsDecimalQuantityRowType(t));
    }
    for (qint32 k : {20, 29, 81, 84, 91, 93, 95, 96, 99}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(BreakdownKindHasNoSheet(k));
    }
    for (qint32 k : {10, 30, 39, 98, 101, 102, 80, 85}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(BreakdownKindHasNoSheet(k));
    }
}

}  // namespace
