// Sheets made by the piping and the duct aggregation, saved as est2 and opened again: every row the
// aggregations make comes back as it was, so the next aggregation finds its own rows and the rows typed by hand.
#include "DuctTakeoffLines.h"
#include "PipingTestRecords.h"

#include "estimate/aggregation/DuctAggregation.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/WorkFiles.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using pipingtest::M;
using pipingtest::Takeoff;

TItemRecord titleRow(const char* name) {
    TItemRecord r;
    r.Name = U(name);
    r.RowType = 100;
    r.SortKey = M("11999");
    return r;
}

TItemRecord handRow(const char* name) {
    TItemRecord r;
    r.Name = U(name);
    r.RowType = 10;
    r.NetQuantity = r.PresentQuantity = M("2");
    r.NetPrice = r.PresentPrice = M("1500");
    return r;
}

// A piping sheet with every line the run makes from plain prices: the system header, pipe materials, the
// fittings and supports rate lines, the labour line, an accessory with its installation line and the pipe-type
// subtotals of 配管材計 (`subtotal` 1: amount hidden, 2: shown); the title and a typed row kept.
std::vector<TItemRecord> pipingSheet(int subtotal) {
    DataSortSettings s = pipingtest::DefaultRunSettings();
    s.CheckBox1 = true;
    s.kanzai_opt1 = subtotal;
    s.Keito_NET_Opt1[1] = s.Keito_GROSS_Opt1[1] = M("10");
    s.Keito_NET_Opt2[1] = M("15");
    s.Keito_GROSS_Opt2[1] = M("20");
    s.Keito_NET_Opt3[1] = s.Keito_GROSS_Opt3[1] = M("5");
    s.Keito_NET_Opt4[1] = M("20000");
    s.Keito_GROSS_Opt4[1] = M("25000");
    s.Kigu_Opt1[1] = U("器具取付費");
    s.Kigu_Opt2[1] = U("人");
    s.Kigu_Opt3[1] = M("18000");
    s.Kigu_Opt4[1] = M("22000");
    TPickupRecord sgp20 = Takeoff("SGP;20A", "105", "25", "400", "500");
    sgp20.Construction = M("0.1");
    TPickupRecord sgp25 = Takeoff("SGP;25A", "106", "12.5", "600", "700");
    sgp25.Construction = M("0.12");
    sgp25.RowType = 120;
    TPickupRecord valve = Takeoff("GV;20A", "12001", "3", "2000", "2500");
    valve.Construction = M("0.5");
    valve.Note = U("別途支給");

    PipingRunInput in;
    in.takeoff = {sgp20, sgp25, valve};
    in.settings = s;
    in.names.systems[0] = U("1F");
    in.previousRows = {titleRow("給水設備"), handRow("スリーブ;100φ")};
    in.sheet = 1;
    return RunPipingAggregation(in);
}

// A duct sheet from the entry dialogs' lines: lines of three categories with their consumables and installation
// lines; the title and a typed row kept.
std::vector<TItemRecord> ductSheet() {
    using aggregationtest::takeoffRecord;
    const std::vector<TPickupRecord> takeoff = {
        takeoffRecord("WM_DATAWRITE;亜鉛鉄板ダクト;0.6mm;㎡;5400;6000;0;0;16;16;7300;8100;110;1201;;1;0;0;0;3;;500;600;"
                      "1500;1800;500;300;10;0;0;0;2;1.6;1.6;0;0;0;0;0;1;0;;0;;;;;;複合単価;"),
        takeoffRecord("WM_DATAWRITE;亜鉛鉄板ダクト;0.5mm;㎡;4800;5300;0;0;8.25;8.25;6650;7540;120;1200;;1;0;0;0;3;;450;"
                      "540;1400;1700;300;250;7.5;0;0;0;2;1.1;1.1;0;0;0;0;0;0;0;;0;;;;;;複合単価;"),
        takeoffRecord("WM_DATAWRITE;スパイラルダクト;300;m;2100;2500;0;0;12;12;3000;3570;110;3305;;2;0;0;0;3;;100;120;"
                      "800;950;;0;0;0;0;0;4;0;0;0;0;0;0;0;-1;-1;0;"),
        takeoffRecord("WM_DATAWRITE;ユニバーサル吹出口 VHS;300×300;ケ;8200;9500;0;0;4;4;0;0;110;42;;6;0;12000;0;3;;0;0;"
                      "2500;3000;300;300;0;0;0;0;0;0.09;0.09;0;0;0;0;0;0;0;0;"),
    };
    return AggregateDuctTakeoff({titleRow("ダクト設備"), handRow("搬入費;")}, takeoff, DuctAggregationSettings());
}

TBreakdownRecord section(const char* name) {
    TBreakdownRecord b;
    b.Kind = 10;
    b.Name = U(name);
    b.QuantityPrecision = M("100");
    return b;
}

class AggregatedSheetEst2Test : public testsupport::TempAppDataTest {};

TEST_F(AggregatedSheetEst2Test, SavedAndOpenedAgainEveryRowComesBackAsItWas) {
    ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
    std::map<int, std::vector<TItemRecord>> sheets = {
        {1, pipingSheet(2)}, {2, pipingSheet(1)}, {3, ductSheet()}};
    // The sheets hold every kind of row the two aggregations make.
    std::set<qint32> kinds;
    for (auto& [s, rows] : sheets) {
        for (TItemRecord& r : rows) {
            r.SheetNo = s;
            kinds.insert(r.RowType);
        }
    }
    for (const qint32 kind : {10, 100, 110, 120, 130, 140, 150, 160, 193, 194})
        EXPECT_TRUE(kinds.count(kind)) << "no row of type " << kind;

    EstimateDataSet ds;
    ResetWorkArea(ds, 0);
    DeleteWorkFiles(ds);
    const std::vector<TBreakdownRecord> breakdown = {TBreakdownRecord(), section("給水設備"), section("給湯設備"),
                                                     section("ダクト設備")};
    ASSERT_TRUE(WriteHeadFile(HeadWorkPath(), THeadRecord(), breakdown));
    for (const auto& [s, rows] : sheets) ASSERT_TRUE(WriteRecordFile(ItemWorkPath(s), rows, 0));
    LoadHeadWork(ds);
    ds.SheetTitleSwitch = true;

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("aggregated.est2"));
    QString error;
    ASSERT_TRUE(ExportEst2(ds, path, 0, false, Est2Target::EstimateFile, &error)) << error.toStdString();

    DeleteWorkFiles(ds);
    ASSERT_TRUE(ImportEst2(ds, path, &error)) << error.toStdString();
    for (const auto& [s, rows] : sheets) {
        SCOPED_TRACE(s);
        const std::vector<TItemRecord> read = ReadRecordFile<TItemRecord>(ItemWorkPath(s));
        ASSERT_EQ(read.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i + 1));
            TItemRecord expected = rows[i];
            // The title row is the sheet's own: its name is the section's, which the recalculation puts back
            // into it, and the file carries it as a name without a specification.
            if (expected.RowType == 100) expected.Name += QLatin1Char(';');
            EXPECT_EQ(pipingtest::Line(read[i]), pipingtest::Line(expected));
            EXPECT_TRUE(read[i] == expected);
        }
    }
}

}  // namespace
