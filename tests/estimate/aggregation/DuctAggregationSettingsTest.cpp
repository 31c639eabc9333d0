// The duct aggregation's settings file: its layout, the round trip, and reading files that are partly bad.
#include "estimate/aggregation/DuctAggregationSettings.h"

#include "common/Umodule_system.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Row values depend on the row number, so a row read into the wrong place shows up in a
// comparison. The two flags follow different periods: cutcb is set in rows 3, 6, 9 and 12, cuttn
// in rows 4, 8 and 12, so only row 12 has both.
DuctAggregationSettings changedSettings() {
    DuctAggregationSettings s;
    s.dact_opt_01 = 0;
    s.dact_calcopt_01 = 3;
    s.dact_calcopt_02 = 2;
    s.dact_calcopt_03 = 1;
    s.dact_calcopt_04 = 1;
    s.dact_calcopt_05 = 7;
    s.dact_calcopt_06 = 2;
    for (int k = 1; k <= kDuctCategoryRows; ++k) {
        DuctCategorySettings& r = s.row(k);
        r.TN = U("副材料費") + QString::number(k);
        r.tc = k % 2 ? U("ｍ・ケ") : U("%");
        r.NN = U("据付=費") + QString::number(k);   // an "=" in the value stays in the value
        r.NI = U("ケ");
        // The second argument counts ten-thousandths: row 3 gets 3 + 2500/10000 = 3.25.
        r.adnum = Money::fromParts(k, 2500);
        r.adtanka = Money::fromInt(-k);
        r.cutcb = k % 3 == 0;
        r.cuttn = k % 4 == 0;
    }
    return s;
}

TEST(DuctAggregationSettings, DefaultsAreTheFormsDefaults) {
    const DuctAggregationSettings s;
    EXPECT_EQ(s.dact_opt_01, 1);
    for (int k = 1; k <= kDuctCategoryRows; ++k) {
        EXPECT_EQ(s.row(k).TN, U("消耗品費"));
        EXPECT_EQ(s.row(k).tc, U("式"));
        EXPECT_EQ(s.row(k).NN, U("取付費"));
        EXPECT_EQ(s.row(k).NI, U("式"));
        EXPECT_FALSE(s.row(k).cutcb);
    }
}

TEST(DuctAggregationSettings, FileLinesAreOptionsThenEightLinesPerCategory) {
    const QStringList lines = DuctSettingsLines(changedSettings());
    // Seven options and fourteen rows of eight lines make 119. The assertion stops the test here
    // because the slices below rely on that length.
    ASSERT_EQ(lines.size(), 7 + 14 * 8);
    EXPECT_EQ(lines.mid(0, 7), QStringList({U("[dact_opt_01]=0"), U("[dact_calcopt_01]=3"), U("[dact_calcopt_02]=2"),
                                            U("[dact_calcopt_03]=1"), U("[dact_calcopt_04]=1"),
                                            U("[dact_calcopt_05]=7"), U("[dact_calcopt_06]=2")}));
    // Rows count from 1, so row 3 starts after the options and two blocks of eight, at index 23. A
    // set flag is written as -1 and a cleared one as 0; 3 divides by three but not by four, hence
    // the last two lines.
    EXPECT_EQ(lines.mid(7 + 2 * 8, 8),
              QStringList({U("[dact_tn_3]=副材料費3"), U("[dact_tc_3]=ｍ・ケ"), U("[dact_nn_3]=据付=費3"), U("[dact_ni_3]=ケ"),
                           U("[dact_adnum_3]=3.25"), U("[dact_adtanka_3]=-3"), U("[dact_cutcb_3]=-1"),
                           U("[dact_cuttn_3]=0")}));
    EXPECT_EQ(lines.last(), U("[dact_cuttn_14]=0"));
}

TEST(DuctAggregationSettings, ReadingBackRestoresEverySetting) {
    DuctAggregationSettings back;
    EXPECT_EQ(ApplyDuctSettingsLines(back, DuctSettingsLines(changedSettings())), 0);
    EXPECT_EQ(back, changedSettings());
}

TEST(DuctAggregationSettings, BadLinesAreSkippedAndTheRestIsRead) {
    DuctAggregationSettings s;
    // These two flags start set because a fresh row has them clear, and the lines that clear them
    // would otherwise prove nothing.
    s.row(3).cutcb = true;
    s.row(5).cuttn = true;
    const QStringList lines = {
        U("[dact_cutcb_1]=yes"),       // no boolean text: skipped, reading goes on
        U("[dact_cutcb_3]=0"),          // unchecks
        U("[dact_cuttn_2]=True"),
        U("[dact_cutcb_4]=1"),
        U("[dact_cuttn_4]=-1"),
        U("[dact_cuttn_5]=false"),
        U("[dact_opt_01]=2"),           // outside the group: skipped
        U("[dact_calcopt_05]=x"),       // skipped
        U("[dact_calcopt_06]=1"),
        U("[dact_adnum_6]=abc"),        // skipped
        U("[dact_adtanka_6]=12.5"),
        U("[dact_tn_15]=十五"),          // no row 15: ignored
        U("[dact_tn_1 ]=空白入り"),      // keys compare exactly
        U("[DACT_TN_2]=大文字"),
        U("no key here"),
        U("[dact_tn_2]=二番"),
    };
    // The result counts known keys with unusable values: cutcb_1, opt_01, calcopt_05 and adnum_6.
    // Lines whose key matches no setting are passed over without being counted.
    EXPECT_EQ(ApplyDuctSettingsLines(s, lines), 4);
    EXPECT_FALSE(s.row(1).cutcb);
    EXPECT_FALSE(s.row(3).cutcb);
    EXPECT_TRUE(s.row(2).cuttn);
    EXPECT_TRUE(s.row(4).cutcb);
    EXPECT_TRUE(s.row(4).cuttn);
    EXPECT_FALSE(s.row(5).cuttn);
    // A skipped line leaves the setting at the value it had before.
    EXPECT_EQ(s.dact_opt_01, 1);
    EXPECT_EQ(s.dact_calcopt_05, 0);
    EXPECT_EQ(s.dact_calcopt_06, 1);
    EXPECT_EQ(s.row(6).adnum, Money());
    EXPECT_EQ(s.row(6).adtanka, Money::fromParts(12, 5000));
    EXPECT_EQ(s.row(1).TN, U("消耗品費"));
    EXPECT_EQ(s.row(2).TN, U("二番"));
}

TEST(DuctAggregationSettings, PriceDigitItemsAndCutLevels) {
    // Items 5 to 7 give 7, 8 and 9, which are mode numbers and not powers of ten like the four
    // before them.
    const qint64 modes[] = {0, 10, 100, 1000, 10000, 7, 8, 9};   // "1" is whole yen: mode 0
    for (int i = 0; i < 8; ++i) EXPECT_EQ(DuctPriceDigitMode(i), Money::fromInt(modes[i])) << i;
    // The level is the share of a unit added before the fraction is cut off. With 0.9, 1271.1
    // becomes 1272.0 and gives 1272, while 1271.05 becomes 1271.95 and stays 1271.
    EXPECT_EQ(DuctCutLevel(0), Money::fromParts(0, 5000));
    EXPECT_EQ(DuctCutLevel(1), Money::fromParts(0, 9000));
    EXPECT_EQ(DuctCutLevel(2), Money());
}

class DuctSettingsFileTest : public testsupport::TempAppDataTest {
protected:
    QString data() const { return DataFolderPath(); }
};

TEST_F(DuctSettingsFileTest, RoundTripThroughAFileInCp932) {
    const QString path = data() + U("/temp/DATASORT2.WRK");
    ASSERT_TRUE(WriteDuctSettingsFile(path, changedSettings()));
    DuctAggregationSettings back;
    ASSERT_TRUE(ReadDuctSettingsFile(path, back));
    EXPECT_EQ(back, changedSettings());
    // A missing file changes nothing.
    DuctAggregationSettings untouched = changedSettings();
    EXPECT_FALSE(ReadDuctSettingsFile(path + U("x"), untouched));
    EXPECT_EQ(untouched, changedSettings());
}

TEST_F(DuctSettingsFileTest, AMissingFileFallsBackToTheDataFoldersDefaults) {
    DuctAggregationSettings s;
    // An empty result means neither file was read; otherwise the result is the path of the file
    // that was used.
    EXPECT_TRUE(ReadDuctSettingsWithFallback(data() + U("/temp/DATASORT9.WRK"), data(), s).isEmpty());
    EXPECT_EQ(s, DuctAggregationSettings());

    ASSERT_TRUE(WriteDuctSettingsFile(DuctDefaultsPath(data()), changedSettings()));
    EXPECT_EQ(ReadDuctSettingsWithFallback(data() + U("/temp/DATASORT9.WRK"), data(), s), DuctDefaultsPath(data()));
    EXPECT_EQ(s, changedSettings());
}

TEST_F(DuctSettingsFileTest, TheSharedFolderIsTheNetworkFolderOnlyWhenItExists) {
    EXPECT_EQ(DuctSharedFolder(data()), data());
    const QString network = m_appData.path() + U("/network");
    ASSERT_TRUE(platform::writeLines(data() + U("/conf/Network_conf.conf"),
                                     {U("[Network_Dir]=") + network}));
    // The configuration already names the folder, but it has not been created yet, so the data
    // folder is still the answer. Creating it earlier would lose this case.
    EXPECT_EQ(DuctSharedFolder(data()), data());
    ASSERT_TRUE(QDir().mkpath(network));
    // Only the folder has changed since the previous call, so its existence has to be checked on
    // each call and not remembered.
    EXPECT_EQ(DuctSharedFolder(data()), network);
}

}  // namespace
