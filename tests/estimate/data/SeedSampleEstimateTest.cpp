// The sample estimate shipped in the program's style folder: the quotation a new print style is laid out
// with, and the first estimate a new user opens. Its stored totals must be the ones the totals engine gives,
// or the sheet, the breakdown list and the printed quotation disagree as soon as it is opened.
#include "estimate/data/Est2Reader.h"
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/WorkFiles.h"

#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class SeedSampleEstimateTest : public testsupport::TempAppDataTest {};

TEST_F(SeedSampleEstimateTest, StoredTotalsAreTheEnginesAndTheTaxCutIsACutLevel) {
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    EstimateDataSet ds;
    ResetWorkArea(ds, 0);
    DeleteWorkFiles(ds);
    QString error;
    ASSERT_TRUE(ImportEst2(ds, QStringLiteral(ESTIMATE_BIN_DIR "/style/newstyle.est2"), &error)) << error.toStdString();
    LoadHeadWork(ds);

    // The tax cut is added before the tax is truncated: anything but a cut level shifts every tax amount.
    EXPECT_TRUE(ds.TaxOpt == Money() || ds.TaxOpt == Money::parseOr0(QStringLiteral("0.5")) ||
                ds.TaxOpt == Money::parseOr0(QStringLiteral("0.9")))
        << ds.TaxOpt.toPlainString().toStdString();

    const THeadRecord stored = ds.Head;
    const std::vector<TBreakdownRecord> storedRows = ds.Breakdown;
    RecalcBreakdown(ds);
    EXPECT_EQ(ds.Head.ALLGTOTAL, stored.ALLGTOTAL);
    EXPECT_EQ(ds.Head.ALLNTOTAL, stored.ALLNTOTAL);
    EXPECT_EQ(ds.Head.TAXGTOTAL, stored.TAXGTOTAL);
    EXPECT_EQ(ds.Head.TAXNTOTAL, stored.TAXNTOTAL);
    for (int r = 1; r <= ds.ItemMax; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ds.Breakdown[r].PresentTotal, storedRows[r].PresentTotal);
        EXPECT_EQ(ds.Breakdown[r].NetTotal, storedRows[r].NetTotal);
    }
}

}  // namespace
