// The piping aggregation settings file, digit.temp and the group names.
#include "estimate/aggregation/DataSortSettings.h"

#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "platform/LineFile.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// Every setting away from its default.
DataSortSettings Changed() {
    DataSortSettings s;
    // Within one element the eight values differ, so a value read into the wrong array shows up in
    // the comparison. Elements count from 1; index 0 is left at its default because no line
    // carries it.
    for (int i = 1; i <= 100; ++i) {
        s.Keito_NET_Opt1[i] = Money::fromRaw(i * 25000);
        s.Keito_NET_Opt2[i] = Money::fromInt(i);
        s.Keito_NET_Opt3[i] = Money::fromInt(i + 1);
        s.Keito_NET_Opt4[i] = Money::fromInt(1000 * i);
        s.Keito_GROSS_Opt1[i] = Money::fromInt(i + 2);
        s.Keito_GROSS_Opt2[i] = Money::fromInt(i + 3);
        s.Keito_GROSS_Opt3[i] = Money::fromInt(i + 4);
        s.Keito_GROSS_Opt4[i] = Money::fromRaw(i * 12345);
    }
    for (int j = 1; j <= 50; ++j) {
        s.Kigu_Opt1[j] = QStringLiteral("取付%1").arg(j);
        s.Kigu_Opt2[j] = U("台");
        s.Kigu_Opt3[j] = Money::fromInt(100 * j);
        s.Kigu_Opt4[j] = Money::fromRaw(15 * j);
    }
    // Each choice has to be one the reader accepts for its key. A number outside the list, such as
    // 3 for fukugo_check, would be skipped on reading and the round trip would fail.
    s.fukugo_check = 2;
    s.kfukugo_check = 1;
    s.sort_opt = 2;
    s.data_opt = 3;
    s.calc_opt_labour = 3;
    s.calc_opt_fittings = 8;
    s.fz_opt = 4;
    // These members hold the number of the chosen button, not the figure in the file: 3 here is
    // written as 100.
    s.Many_Effective_B = 3;
    s.Many_Process_B = 2;
    s.Many_Effective_A = 8;
    s.Many_Process_A = 6;
    s.Fitem_Process = 3;
    s.FTANKA_Process = 2;
    s.FITEM_Effective_1 = 7;
    s.FTANKA_Effective_1 = 9;
    s.kanzai_opt1 = 1;
    s.CheckBox1 = s.CheckBox2 = s.CheckBox3 = s.CheckBox4 = s.CheckBox5 = true;
    s.calc_opt_4 = s.calc_opt_10 = s.calc_opt_11 = s.calc_opt_12 = s.calc_opt_13 = s.calc_opt_14 = true;
    s.calc_opt_20 = s.calc_opt_21 = s.calc_opt_22 = s.calc_opt_23 = true;
    s.fz_opt7 = s.f_sub_opt2 = s.f_sub_opt3 = s.f_sub_opt4 = true;
    // Only these indices have [HN..] and [HC..] lines. A name set at another index would not come
    // back from the file.
    for (int n : {1, 2, 3, 4, 5, 6, 20, 21, 22, 23}) {
        s.hn[n] = QStringLiteral("名%1").arg(n);
        s.hc[n] = QStringLiteral("単%1").arg(n);
    }
    s.kanzai_opt2 = U("管計");
    s.kanzai_opt3 = U("組");
    return s;
}
}  // namespace

TEST(DataSortSettings, WrittenLinesReadBackToTheSameSettings) {
    const DataSortSettings written = Changed();
    DataSortSettings read;
    ApplySortSettingLines(SortSettingLines(written), read);
    EXPECT_TRUE(read == written);
    // And the defaults too. A group with no line written keeps its choice (none of 並び順 is checked on a fresh
    // form), and 付帯単価1不要 .. その他不要 keep their state: those start as the defaults here.
    DataSortSettings defaults, back = Changed();
    back.calc_opt_20 = back.calc_opt_21 = back.calc_opt_22 = back.calc_opt_23 = false;
    back.sort_opt = 0;
    // Reading over changed settings makes the lines overwrite each value. Over a fresh object, a
    // line that was never written or read would go unnoticed.
    ApplySortSettingLines(SortSettingLines(defaults), back);
    EXPECT_TRUE(back == defaults);
}

TEST(DataSortSettings, LinesStandInTheFileOrder) {
    DataSortSettings s;
    s.Keito_NET_Opt1[1] = M("2.5");
    s.Kigu_Opt1[1] = U("器具");
    const QStringList lines = SortSettingLines(s);
    // Stops the test here if lines are lacking, since the checks below index the list directly.
    ASSERT_GE(lines.size(), 20);
    EXPECT_TRUE(lines[0].startsWith(U("[HAIKAN1]=2.5;0;0;0;0;0;0;0;0;")));
    // Ten elements of eight values, the four net ones before the four gross ones, each closed by a
    // semicolon, the last included: 10 * 8 = 80. Ten such lines cover the 100 elements.
    EXPECT_EQ(lines[0].count(QLatin1Char(';')), 80);
    EXPECT_TRUE(lines[10].startsWith(U("[KIGU1]=器具;;0;0;;;0;0;")));
    // Ten entries of name, unit, net and gross price: 10 * 4 = 40. Five of these lines hold the 50
    // entries, so the single options start at index 10 + 5 = 15.
    EXPECT_EQ(lines[10].count(QLatin1Char(';')), 40);
    // Switches that are off and a sort order of 0 write no line, so the tail names just the active
    // choices, then the names, units and rounding. The key [kanzai_Opt_1] stands twice, first with
    // the choice and then with the caption; the reader has to tell them apart.
    const QStringList tail = lines.mid(15);
    const QStringList expected = {
        U("[FUKUGO]=0"), U("[KFUKUGO]=0"), U("[DATA_OPT1]=TRUE"), U("[CALC_OPT5]=TRUE"), U("[CALC_OPT6]=TRUE"),
        U("[HN1]=配管工事費"), U("[HN2]=同上継手類"), U("[HN3]=同上支持金物"), U("[HN4]=同上接合材"),
        U("[HN5]=同上はつり補修"), U("[HN6]=同上その他"), U("[HN20]=同上付帯単価1"), U("[HN21]=同上付帯単価2"),
        U("[HN22]=器具取付費"), U("[HN23]=その他"), U("[HC1]=式"), U("[HC2]=式"), U("[HC3]=式"), U("[HC4]=式"),
        U("[HC5]=式"), U("[HC6]=式"), U("[HC20]=式"), U("[HC21]=式"), U("[HC22]=式"), U("[HC23]=式"),
        U("[FZ_OPT1]=TRUE"), U("[Many_Effective_A]=10"), U("[Many_Process_A]=0.5"), U("[Many_Effective_B]=1"),
        U("[Many_Process_B]=0.5"), U("[Fitem_Process_A]=0.5"), U("[FITEM_Effective_1]=0"),
        U("[FTANKA_Effective_1]=0"), U("[FTANKA_Process_A]=0.5"), U("[kanzai_Opt_1]=0"), U("[kanzai_Opt_1]=配管材計"),
        U("[kanzai_Opt_2]=管材小計"), U("[kanzai_Opt_3]=式"),
    };
    EXPECT_EQ(tail, expected);
}

TEST(DataSortSettings, ShortPipeGroupLineFillsWhatItHoldsAndZeroesTheRest) {
    DataSortSettings s = Changed();
    QString value;
    // Twenty values fill two elements of eight and the four net values of a third: 21 gets 1 to 8,
    // 22 gets 9 to 16, and 23 gets 17 to 20.
    for (int f = 1; f <= 20; ++f) value += QString::number(f) + QLatin1Char(';');
    ApplySortSettingLines({U("[HAIKAN3]=") + value}, s);
    // Pipe group 3 is elements 21..30.
    EXPECT_EQ(s.Keito_NET_Opt1[21], M("1"));
    EXPECT_EQ(s.Keito_GROSS_Opt4[21], M("8"));
    EXPECT_EQ(s.Keito_GROSS_Opt4[22], M("16"));
    EXPECT_EQ(s.Keito_NET_Opt4[23], M("20"));
    // From the 21st value on the line is empty, and those fields become zero instead of keeping
    // what was set: this one held 23 + 2 = 25 before.
    EXPECT_EQ(s.Keito_GROSS_Opt1[23], Money());
    EXPECT_EQ(s.Keito_NET_Opt1[30], Money());
    EXPECT_EQ(s.Keito_NET_Opt1[20], Changed().Keito_NET_Opt1[20]);   // group 2 untouched
}

TEST(DataSortSettings, OnlyWholeLinesOfTheListedValuesSwitch) {
    // The member pointer lets one loop check different settings. Where a line is not accepted, the
    // expected number is the starting value, for example 1 for Many_Effective_B after the unlisted
    // 5.
    struct Case { const char* line; int DataSortSettings::* member; int expected; };
    const Case cases[] = {
        {"[SORT_OPT2]=true", &DataSortSettings::sort_opt, 0},
        {"[SORT_OPT2]=TRUE ", &DataSortSettings::sort_opt, 0},
        {"[SORT_OPT2]=TRUE", &DataSortSettings::sort_opt, 2},
        {"[FUKUGO]=2", &DataSortSettings::fukugo_check, 2},
        {"[FUKUGO]=3", &DataSortSettings::fukugo_check, 0},
        {"[Many_Effective_B]=100", &DataSortSettings::Many_Effective_B, 3},
        {"[Many_Effective_B]=5", &DataSortSettings::Many_Effective_B, 1},
        {"[Many_Process_A]=0", &DataSortSettings::Many_Process_A, 6},
        {"[FITEM_Effective_1]=8", &DataSortSettings::FITEM_Effective_1, 8},
        {"[FITEM_Effective_1]=x", &DataSortSettings::FITEM_Effective_1, 0},
        {"[kanzai_Opt_1]=2", &DataSortSettings::kanzai_opt1, 2},
        {"[kanzai_Opt1]=2", &DataSortSettings::kanzai_opt1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DataSortSettings s;
        // Cleared so that a 2 can only come from the line. Lower case or a trailing blank must
        // leave it at 0.
        s.sort_opt = 0;
        ApplySortSettingLines({U(c.line)}, s);
        EXPECT_EQ(s.*(c.member), c.expected);
    }
}

TEST(DataSortSettings, TheSubtotalCaptionLineDoesNotResetTheChoice) {
    DataSortSettings s;
    // The lines stand as the writer puts them out. The second one has the key of the choice but a
    // caption as its value, so it must not turn the 2 back to 0.
    ApplySortSettingLines({U("[kanzai_Opt_1]=2"), U("[kanzai_Opt_1]=配管材計"), U("[kanzai_Opt_2]=小計"),
                           U("[kanzai_Opt_3]=組")},
                          s);
    EXPECT_EQ(s.kanzai_opt1, 2);
    EXPECT_EQ(s.kanzai_opt2, U("小計"));
    EXPECT_EQ(s.kanzai_opt3, U("組"));
}

TEST(DataSortSettings, ReadingResetsTheSwitchesTheFileSetsExceptTheAncillaryOnes) {
    DataSortSettings s = Changed();
    // An empty list is a file without any known key. An unchecked box has no line of its own, so
    // reading must first switch the boxes off, or one unchecked before saving would come back
    // checked.
    ApplySortSettingLines({}, s);
    EXPECT_EQ(s.fukugo_check, 0);
    EXPECT_EQ(s.kfukugo_check, 0);
    EXPECT_FALSE(s.CheckBox1 || s.CheckBox5 || s.calc_opt_4 || s.calc_opt_10 || s.calc_opt_14 || s.fz_opt7 ||
                 s.f_sub_opt2 || s.f_sub_opt4);
    EXPECT_TRUE(s.calc_opt_20 && s.calc_opt_23);
    EXPECT_EQ(s.sort_opt, 2);   // a radio group without a line keeps its choice
    // Group values change only through their own [HAIKAN..] line, so element 5 keeps its 5.
    EXPECT_EQ(s.Keito_NET_Opt2[5], M("5"));
}

TEST(DataSortSettings, ANameWithASemicolonShiftsTheGroupOnReading) {
    DataSortSettings s;
    s.Kigu_Opt1[1] = U("A;B");
    s.Kigu_Opt2[2] = U("台");
    DataSortSettings back;
    // Names are written as they are, so the line begins A;B;;0;0;;台;0;0; and each field after A
    // moves one place on. The second entry then reads 0 as its name and an empty unit, and 台 falls
    // into its net price field.
    ApplySortSettingLines(SortSettingLines(s), back);
    EXPECT_EQ(back.Kigu_Opt1[1], U("A"));
    EXPECT_EQ(back.Kigu_Opt2[1], U("B"));
    EXPECT_NE(back.Kigu_Opt2[2], U("台"));
}

// GoogleTest wants one fixture class per suite, so the tests that need the temporary folder have a
// suite name apart from the plain DataSortSettings tests.
class DataSortFiles : public testsupport::TempAppDataTest {};

TEST_F(DataSortFiles, MissingFilesChangeNothing) {
    DataSortSettings s = Changed();
    // A file that cannot be read returns false before anything is reset, unlike an empty list of
    // lines, which switches the boxes off.
    EXPECT_FALSE(ReadSortSettings(m_appData.path() + QStringLiteral("/none.conf"), s));
    EXPECT_TRUE(s == Changed());
    DataSortDigits d;
    d.quantity = 3;
    EXPECT_FALSE(ReadDigitSettings(m_appData.path() + QStringLiteral("/digit.temp"), d));
    EXPECT_EQ(d.quantity, 3);
}

TEST_F(DataSortFiles, WriteThenReadAFile) {
    const QString path = m_appData.path() + QStringLiteral("/DATASORT1.WRK");
    ASSERT_TRUE(WriteSortSettings(path, Changed()));
    DataSortSettings back;
    ASSERT_TRUE(ReadSortSettings(path, back));
    EXPECT_TRUE(back == Changed());
}

TEST_F(DataSortFiles, DigitTempChecksTheMatchingButtons) {
    const QString path = m_appData.path() + QStringLiteral("/digit.temp");
    ASSERT_TRUE(platform::writeLines(path, {U("[CUTLEVEL1]=0"), U("[CUTLEVEL2]=0.5"), U("[CUTLEVEL3]=1000"),
                                            U("[CUTLEVEL4]=1"), U("[CUTLEVEL5]=0.9"), U("[CUTLEVEL6]=0")}));
    DataSortDigits d;
    ASSERT_TRUE(ReadDigitSettings(path, d));
    // The members hold button numbers, not figures from the file: none of the six lines contains a
    // 3, 6 or 8.
    EXPECT_EQ(d.quantity, 3);
    EXPECT_EQ(d.amountCut, 6);
    EXPECT_EQ(d.labourCut, 8);
}

TEST(DataSortNames, GroupNamesFromTheirLines) {
    DataSortNames n;
    // Line number n goes to index n - 1, so 2 renames the second group. Number 11 and the line
    // without a key are passed over, and the first group keeps its default.
    ApplyPipeGroupNameLines({U("[GROUP_NAME2]=雑排水"), U("[GROUP_NAME11]=x"), U("junk")}, n);
    EXPECT_EQ(n.pipeGroups[0], U("給水"));
    EXPECT_EQ(n.pipeGroups[1], U("雑排水"));
    // Accessory numbers are shifted by two: 2 goes to index 0 and 6 to index 4. Number 1 has no
    // place under that shift and is ignored, and index 1 keeps its default because no line names
    // it.
    ApplyAccessoryGroupNameLines({U("[WZGROUP2]=バルブ"), U("[WZGROUP6]=特殊"), U("[WZGROUP1]=x")}, n);
    EXPECT_EQ(n.accessoryGroups[0], U("バルブ"));
    EXPECT_EQ(n.accessoryGroups[4], U("特殊"));
    EXPECT_EQ(n.accessoryGroups[1], U("弁類2"));
}

TEST(DataSortSettings, ShippedDefaultsReadAsTheFormsStartingSettings) {
    DataSortSettings s;
    // Starts from no choice, so the 3 expected below must come from the file.
    s.sort_opt = 0;
    // ESTIMATE_BIN_DIR must be a string literal for this joining to compile, and wz_data has to
    // lie in that folder when the test runs.
    ASSERT_TRUE(ReadSortSettings(QStringLiteral(ESTIMATE_BIN_DIR "/wz_data/DataSort_wz.conf"), s));
    EXPECT_EQ(s.sort_opt, 3);
    EXPECT_EQ(s.calc_opt_labour, 5);
    EXPECT_EQ(s.fz_opt, 1);
    EXPECT_EQ(s.Kigu_Opt1[50], U("器具、機器取付費"));
    EXPECT_EQ(s.Kigu_Opt2[1], U("式"));
    // Besides the sort order and the fifty names and units, the shipped file must equal the
    // defaults of DataSortSettings. Changing a default there or a value in the file means changing
    // both, or this comparison fails.
    DataSortSettings fresh;
    fresh.sort_opt = 3;
    for (int j = 1; j <= 50; ++j) {
        fresh.Kigu_Opt1[j] = U("器具、機器取付費");
        fresh.Kigu_Opt2[j] = U("式");
    }
    EXPECT_TRUE(s == fresh);
}
