// The option refresh of the piping aggregation form and the elements its boxes show.
#include "estimate/aggregation/DataSortOptionStates.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {
// The names are numbered from 1 and the array from 0, so a caption expected at index 2 reads S3.
// Group names keep their defaults, which is where 給水 in the mode 3 case below comes from.
DataSortNames Names() {
    DataSortNames n;
    for (int i = 0; i < 10; ++i) n.systems[i] = QStringLiteral("S%1").arg(i + 1);
    return n;
}
}  // namespace

TEST(UpdateOptionStates, AFreshFormGetsItsSortOrderAndTheSystemNames) {
    DataSortSettings s;
    s.sort_opt = 0;
    DataSortView v;
    UpdateOptionStates(s, v, Names());
    // None checked: 系統分けなし, which すべて分ける does not allow: 系統分け+系統優先 instead.
    EXPECT_EQ(s.sort_opt, 3);
    EXPECT_FALSE(v.isEnabled(QStringLiteral("sort_opt1")));
    EXPECT_TRUE(v.isGrey(QStringLiteral("sort_opt1")));
    EXPECT_EQ(v.hKeitoCaptions[2], QStringLiteral("S3"));
    EXPECT_TRUE(v.tabSet1Enabled);
}

TEST(UpdateOptionStates, EachPipeLabourModeSetsItsControls) {
    struct Case { int mode; int sortBefore; int sortAfter; bool tab; bool boxes; bool cb3; bool cb4; const char* caption1; };
    // Sort order 1 does not survive modes 5 and 1 and becomes 3, while 2 and 3 are kept. The first
    // caption tells what the boxes stand for: a system in modes 5 and 1, a pipe group in mode 3,
    // and a plain heading over disabled boxes in mode 2.
    const Case cases[] = {
        {5, 1, 3, true, true, true, true, "S1"},
        {1, 1, 3, false, true, true, false, "S1"},
        {1, 2, 2, false, true, true, false, "S1"},
        {3, 2, 2, false, true, false, true, "給水"},
        {2, 3, 3, false, false, false, false, "工事費等設定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DataSortSettings s;
        s.calc_opt_labour = c.mode;
        s.sort_opt = c.sortBefore;
        s.CheckBox1 = s.CheckBox3 = s.CheckBox4 = true;
        DataSortView v;
        v.tabSet1 = 4;
        UpdateOptionStates(s, v, Names());
        EXPECT_EQ(s.sort_opt, c.sortAfter);
        EXPECT_EQ(v.tabSet1Enabled, c.tab);
        EXPECT_EQ(v.pipeBoxesEnabled, c.boxes);
        EXPECT_EQ(v.isEnabled(QStringLiteral("CheckBox3")), c.cb3);
        EXPECT_EQ(v.isEnabled(QStringLiteral("CheckBox4")), c.cb4);
        EXPECT_EQ(v.hKeitoCaptions[0], U(c.caption1));
        // The box was checked before the refresh, so a disabled control must also lose its check,
        // or the run would still see the option as on.
        if (!c.cb4) EXPECT_FALSE(s.CheckBox4);
    }
}

TEST(UpdateOptionStates, CompositePricesTieTheLabourModeToTheSortOrder) {
    DataSortSettings s;
    // With composite prices on, sort order 3 moves labour mode 5 to 1, and the checked CheckBox3
    // is cleared on the way.
    s.fukugo_check = 1;
    s.sort_opt = 3;
    s.calc_opt_labour = 5;
    s.CheckBox3 = true;
    DataSortView v;
    UpdateOptionStates(s, v, Names());
    EXPECT_EQ(s.calc_opt_labour, 1);
    EXPECT_FALSE(s.CheckBox3);
    for (const char* c : {"calc_opt_1", "calc_opt_2", "calc_opt_3", "calc_opt_5", "calc_opt_4", "calc_opt_10", "fz_opt7"})
        EXPECT_FALSE(v.isEnabled(QString::fromLatin1(c))) << c;
    EXPECT_TRUE(v.isEnabled(QStringLiteral("sort_opt1")));
    EXPECT_TRUE(v.isGrey(QStringLiteral("fz_opt2")));
}

TEST(UpdateOptionStates, AccessoryModesCaptionTheBoxesAndLimitTheNameOptions) {
    DataSortNames names = Names();
    DataSortSettings s;
    s.sort_opt = 3;
    s.f_sub_opt3 = s.f_sub_opt4 = true;
    DataSortView v;
    s.fz_opt = 2;
    UpdateOptionStates(s, v, names);
    EXPECT_EQ(v.kKeitoCaptions[0], U("取付費の設定"));
    EXPECT_EQ(v.kKeitoCaptions[9], U("未使用"));
    EXPECT_FALSE(s.f_sub_opt3 || s.f_sub_opt4);
    EXPECT_FALSE(v.accessoryBoxesEnabled);

    // The same settings and view go through all three modes, so each refresh must replace the
    // captions and flags the last one left.
    s.fz_opt = 4;
    s.f_sub_opt4 = true;
    UpdateOptionStates(s, v, names);
    EXPECT_EQ(v.kKeitoCaptions[4], U("特殊部品"));
    EXPECT_EQ(v.kKeitoCaptions[5], U("未使用"));
    EXPECT_FALSE(s.f_sub_opt4);
    EXPECT_TRUE(v.isEnabled(QStringLiteral("f_sub_opt3")));

    // The refresh before this one cleared f_sub_opt4, so finding it true below shows that mode 3
    // sets it by itself.
    s.fz_opt = 3;
    UpdateOptionStates(s, v, names);
    EXPECT_TRUE(s.f_sub_opt4);   // 系統別: the installation lines are named by system
    EXPECT_EQ(v.kKeitoCaptions[5], QStringLiteral("S6"));
}

TEST(BoxElements, FollowTheTabAndTheGathering) {
    DataSortSettings s;
    s.calc_opt_labour = 3;
    // In mode 3 the tab, 7 here, does not count: box 3 takes the first element of its own ten, (3
    // - 1) * 10 + 1 = 21.
    EXPECT_EQ(PipeBoxElement(3, 7, s), 21);
    s.calc_opt_labour = 5;
    // In mode 5 the tab, counted from 0, picks the ten and the box, counted from 1, the place in
    // it: 3 * 10 + 5 = 35.
    EXPECT_EQ(PipeBoxElement(5, 3, s), 35);
    s.fz_opt = 4;
    EXPECT_EQ(AccessoryBoxElement(2, 3, s), 11);
    // Only five boxes are in use when fz_opt is 4, so box 7 has no element and gives 0.
    EXPECT_EQ(AccessoryBoxElement(7, 0, s), 0);
    s.fz_opt = 1;
    EXPECT_EQ(AccessoryBoxElement(7, 2, s), 27);
}
