/*
 * Checks how the window's settings are read from a text file of [KEY]=value lines and from a row
 * of the estimate database, and how they reach the data set. Each test writes its own file, and
 * where needed its own database, into a temporary folder and reads them over a given starting
 * value. The sheet's calculation settings are set back to their defaults before the lines are
 * applied, while the breakdown settings keep their starting value unless a line names them. A file
 * or database that does not exist is a normal case, not an error.
 */
#include "estimate/window/EstimateWindowConf.h"

#include "common/SqliteAccess.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/Rounding.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using testsupport::TempAppDataTest;

class ReadEstimateConfTest : public TempAppDataTest {
protected:
    QString confPath() const { return m_appData.path() + QStringLiteral("/Estimate.conf"); }
    QString dbPath() const { return m_appData.path() + QStringLiteral("/estimateTv7.db3"); }
    // The start value is a copy, so the caller's settings stay as they were. An empty list still
    // writes a file, which is a different case from having no file at all.
    EstimateWindowSettings read(const QStringList& lines, EstimateWindowSettings start = {}) {
        platform::writeLines(confPath(), lines);
        ReadEstimateConfFiles(start, confPath(), dbPath());
        return start;
    }
};

TEST_F(ReadEstimateConfTest, MissingFileGivesDefaultsAndTenColumns) {
    EstimateWindowSettings s;
    // Cleared beforehand, so that the comparison with fresh settings shows whether the read puts
    // the sheet defaults back.
    s.calc.Sheet.AmountCut = Money();
    ReadEstimateConfFiles(s, confPath(), dbPath());
    EXPECT_EQ(s.calc.Sheet, SheetCalcSettings{});
    EXPECT_EQ(s.columnCount, 10);
    EXPECT_TRUE(s.nameColumnSwitch);
    EXPECT_FALSE(QFile::exists(dbPath()));   // a missing database is not created by asking it
}

TEST_F(ReadEstimateConfTest, WholeLinesSetValuesAndLaterLinesWin) {
    // A line counts only if it matches as a whole: the value 2 is unknown and leaves the earlier 1
    // in force, and the trailing blank in the last case makes the line count for nothing. Among
    // lines that match, the later one wins, in both directions.
    struct Case { QStringList lines; Money totalCut; int columns; } cases[] = {
        {{U("[CALC_OPT7]=0")}, kCutHalfUp, 10},
        {{}, Money(), 10},
        {{U("[EDIT_OPT2]=1")}, Money(), 9},
        {{U("[EDIT_OPT2]=1"), U("[EDIT_OPT2]=0")}, Money(), 10},
        {{U("[EDIT_OPT2]=0"), U("[EDIT_OPT2]=1")}, Money(), 9},
        {{U("[EDIT_OPT2]=1"), U("[EDIT_OPT2]=2")}, Money(), 9},
        {{U("[CALC_OPT7]=1 ")}, Money(), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(QLatin1Char(0x7C)).toStdString());
        const EstimateWindowSettings s = read(c.lines);
        EXPECT_EQ(s.calc.Sheet.TotalCut, c.totalCut);
        EXPECT_EQ(s.columnCount, c.columns);
        // The name column switch is on exactly when there are ten columns; [EDIT_OPT2]=1 turns it
        // off and takes one column away.
        EXPECT_EQ(s.nameColumnSwitch, c.columns == 10);
    }
}

TEST_F(ReadEstimateConfTest, KeyedValuesAndKeptBreakdownSettings) {
    EstimateWindowSettings start;
    start.calc.TaxOpt = kCutRaise;
    start.calc.KETA = 100;
    start.calc.Sheet.QuantityPrecision = Money::fromInt(1000);
    const EstimateWindowSettings s =
        read({U("[GENGAKU]=▲"), U("[GROUP_NAME1]=ダクト=本体"), U("[GROUP_NAME6]=雑"), U("[status_bar]=FALSE"),
              U("[CALC_OPT2]=1"), U("[Items_Opt_1]=FALSE")},
             start);
    EXPECT_EQ(s.reductionMark, U("▲"));
    // The value is everything after the first equals sign, so a caption may contain one itself.
    // Keys count from 1 and the array from 0.
    EXPECT_EQ(s.groupNames[0], U("ダクト=本体"));
    EXPECT_EQ(s.groupNames[5], U("雑"));
    EXPECT_EQ(s.statusBar, false);
    EXPECT_EQ(s.calc.Sheet.AmountCut, kCutRaise);
    EXPECT_FALSE(s.calc.SheetTitle);
    EXPECT_EQ(s.calc.TaxOpt, kCutRaise);                           // kept: no line names it
    EXPECT_EQ(s.calc.KETA, 100);                                   // kept
    EXPECT_EQ(s.calc.Sheet.QuantityPrecision, Money::fromInt(10)); // sheet defaults reset

    // The second half of the way: breakdown settings go to the head and sheet settings to
    // CalcSettings.
    EstimateDataSet ds;
    ApplyEstimateWindowSettings(ds, s);
    EXPECT_EQ(ds.Head.KETA, 100);
    EXPECT_EQ(ds.CalcSettings.AmountCut, kCutRaise);
    EXPECT_EQ(ds.Head.Opt1Int, 1);
}

TEST_F(ReadEstimateConfTest, EstconfRowGivesNumberingAndPipingCaptions) {
    testsupport::ScriptedPrompt prompt;
    // The tables have to come first, and with them the ESTIMATE row: the UPDATE below changes an
    // existing row and would add none.
    ASSERT_TRUE(CreateEstimateTables(dbPath()));
    ASSERT_TRUE(SqlExec(dbPath(), QStringLiteral("UPDATE estconf SET notes = ? WHERE conf = 'ESTIMATE'"),
                        {U("[EDIT_OPT1]=TRUE\r\n[NUMBER_OPT4]=TRUE\r\n[WZGROUP2]=保温\r\n")}));
    // The file is empty here, so whatever is set below comes from the database row. Its notes
    // column holds several settings in one text, a line for each.
    const EstimateWindowSettings s = read({});
    EXPECT_TRUE(s.estconfRowFound);
    EXPECT_TRUE(s.autoNumbering);
    EXPECT_TRUE(s.numberPerCustomer);
    // No line names this option, so it stays off although its neighbour is on.
    EXPECT_FALSE(s.numberOpt5);
    EXPECT_EQ(s.wzGroups[1], U("保温"));
}

}  // namespace
