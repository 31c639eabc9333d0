/*
 * Works out from the chosen modes which options are enabled, greyed, captioned or corrected, and
 * which setting element a box shows. UpdateOptionStates runs in numbered steps whose order
 * matters: it resets, applies the accessory mode, then either composite prices or the labour
 * option, and finally the sort order. Later steps overwrite earlier ones and read settings that
 * earlier steps may have corrected. The two element functions depend on the same modes, so they
 * should be called after a refresh, when captions and settings agree.
 */
#include "estimate/aggregation/DataSortOptionStates.h"

namespace {

QString n(const char* name) { return QString::fromLatin1(name); }

// insert replaces an existing entry, so the last call for a name within a refresh decides its
// state.
void setEnabled(DataSortView& v, const char* name, bool on) { v.enabled.insert(n(name), on); }
void setGrey(DataSortView& v, const char* name, bool on) { v.greyed.insert(n(name), on); }

}  // namespace

void ShowSystemNames(DataSortView& view, const DataSortNames& names) {
    view.hKeitoCaptions = names.systems;
    view.kKeitoCaptions = names.systems;
}

void UpdateOptionStates(DataSortSettings& s, DataSortView& v, const DataSortNames& names) {
    // 1. reset
    for (const char* c : {"f_sub_opt2", "f_sub_opt3", "f_sub_opt4", "fz_opt7", "CheckBox3", "CheckBox4", "sort_opt1",
                          "sort_opt2", "calc_opt_1", "calc_opt_2", "calc_opt_3", "calc_opt_5", "calc_opt_4",
                          "calc_opt_10"})
        setEnabled(v, c, true);
    // The captions of fz_opt1 to fz_opt4 are reset here only in colour, as the steps below grey
    // these options but never disable them.
    for (const char* c : {"fz_opt7", "f_sub_opt3", "fz_opt1", "fz_opt2", "fz_opt3", "fz_opt4", "CheckBox3",
                          "CheckBox4", "sort_opt1", "sort_opt2", "calc_opt_1", "calc_opt_2", "calc_opt_3",
                          "calc_opt_4", "calc_opt_5", "calc_opt_10"})
        setGrey(v, c, false);
    // 2.
    if (s.sort_opt == 0) s.sort_opt = 1;
    // 3.
    const bool kComposite = s.kfukugo_check == 1;
    // Composite accessory prices switch f_sub_opt3 and f_sub_opt4 off. The mode cases below test
    // kComposite again so that they do not turn them back on.
    if (kComposite) {
        s.f_sub_opt3 = s.f_sub_opt4 = false;
        setEnabled(v, "f_sub_opt3", false);
        setEnabled(v, "f_sub_opt4", false);
    } else {
        setEnabled(v, "f_sub_opt3", true);
        setEnabled(v, "f_sub_opt4", true);
    }
    // 4. accessory mode
    switch (s.fz_opt) {
    // This mode writes no accessory captions, so after mode 2 or 4 the system names return only
    // through ShowSystemNames.
    case 1:
        v.tabSet2Enabled = true;
        v.accessoryBoxesEnabled = true;
        setEnabled(v, "f_sub_opt2", true);
        setEnabled(v, "f_sub_opt3", !kComposite);
        setEnabled(v, "f_sub_opt4", !kComposite);
        // The sort order tested is the one before step 6 may change it, and a 0 has already become
        // 1 by now.
        if (s.sort_opt != 1) v.tabSet2 = 0;   // ShowAccessorySettings (0)
        break;
    case 2:
        // Only the first box has a meaning in this mode; the others are captioned as unused and
        // the page is held on its first tab.
        v.kKeitoCaptions[0] = QString::fromUtf8("取付費の設定");
        for (int i = 1; i < datasort::kSystems; ++i) v.kKeitoCaptions[i] = QString::fromUtf8("未使用");
        v.tabSet2Enabled = false;
        v.tabSet2 = 0;
        v.accessoryBoxesEnabled = false;
        s.f_sub_opt3 = s.f_sub_opt4 = false;
        setEnabled(v, "f_sub_opt3", false);
        setEnabled(v, "f_sub_opt4", false);
        setEnabled(v, "f_sub_opt2", true);
        break;
    case 3:
        v.accessoryBoxesEnabled = true;
        v.tabSet2Enabled = false;
        s.f_sub_opt3 = false;
        setEnabled(v, "f_sub_opt3", false);
        setEnabled(v, "f_sub_opt2", true);
        // This mode forces f_sub_opt4 on, except under composite prices, where step 3 has switched
        // it off.
        if (!kComposite) s.f_sub_opt4 = true;
        v.kKeitoCaptions = names.systems;
        // The pipe captions set here last only under composite prices; otherwise step 6 writes its
        // own.
        v.hKeitoCaptions = names.systems;
        v.tabSet2 = 0;
        break;
    case 4:
        // One box per accessory group, the rest marked unused. This has to match
        // AccessoryBoxElement, which gives the surplus boxes no element.
        for (int i = 0; i < datasort::kAccessoryGroups; ++i) v.kKeitoCaptions[i] = names.accessoryGroups[i];
        for (int i = datasort::kAccessoryGroups; i < datasort::kSystems; ++i)
            v.kKeitoCaptions[i] = QString::fromUtf8("未使用");
        v.tabSet2Enabled = false;
        v.accessoryBoxesEnabled = true;
        s.f_sub_opt4 = false;
        setEnabled(v, "f_sub_opt4", false);
        setEnabled(v, "f_sub_opt2", true);
        setEnabled(v, "f_sub_opt3", !kComposite);
        v.tabSet2 = 0;
        break;
    default: break;
    }

    if (s.fukugo_check == 1) {
        // 5. composite prices: the pipe labour options do not apply.
        for (const char* c : {"calc_opt_1", "calc_opt_2", "calc_opt_3", "calc_opt_5", "calc_opt_4", "calc_opt_10"}) {
            setGrey(v, c, true);
            setEnabled(v, c, false);
        }
        // The labour option is disabled here but still steers PipeBoxElement and step 7, so it
        // follows the sort order: 3 gives 1, 2 gives 3, and 1 leaves it as it was.
        if (s.sort_opt == 3) s.calc_opt_labour = 1;
        if (s.sort_opt == 2) s.calc_opt_labour = 3;
        for (const char* c : {"fz_opt1", "fz_opt2", "fz_opt3", "fz_opt4"}) setGrey(v, c, true);
        for (const char* c : {"sort_opt1", "sort_opt2"}) {
            setGrey(v, c, false);
            setEnabled(v, c, true);
        }
        s.CheckBox3 = s.CheckBox4 = false;
        for (const char* c : {"CheckBox3", "CheckBox4"}) {
            setGrey(v, c, true);
            setEnabled(v, c, false);
        }
        setGrey(v, "fz_opt7", true);
        setEnabled(v, "fz_opt7", false);
    } else {
        // 6.
        if (s.calc_opt_labour != 1 && s.calc_opt_labour != 2 && s.calc_opt_labour != 3 && s.calc_opt_labour != 5)
            s.calc_opt_labour = 1;
        // Any other value, such as 4 or 10, has just been turned into 1, so one of the four cases
        // always applies.
        switch (s.calc_opt_labour) {
        case 5:
            // Option 5 is the only one that lets the user change the pipe tab.
            v.tabSet1Enabled = true;
            v.hKeitoCaptions = names.systems;
            v.pipeBoxesEnabled = true;
            setEnabled(v, "CheckBox3", true);
            setEnabled(v, "CheckBox4", true);
            setGrey(v, "sort_opt1", true);
            setEnabled(v, "sort_opt1", false);
            // sort_opt1 has just been disabled, so a choice of 1 moves to 3.
            if (s.sort_opt == 1) s.sort_opt = 3;
            break;
        case 1:
            v.tabSet1Enabled = false;
            v.hKeitoCaptions = names.systems;
            v.tabSet1 = 0;   // ShowPipeSettings (0)
            v.pipeBoxesEnabled = true;
            setEnabled(v, "CheckBox3", true);
            s.CheckBox4 = false;
            setEnabled(v, "CheckBox4", false);
            setGrey(v, "sort_opt1", true);
            setGrey(v, "sort_opt2", true);
            setEnabled(v, "sort_opt1", false);
            // A sort order of 1 goes to 0 here and to 3 two lines on, while 2 is kept. Step 7
            // therefore sees only 2 or 3 under this option.
            if (s.sort_opt == 1) s.sort_opt = 0;
            setEnabled(v, "sort_opt3", true);
            if (s.sort_opt != 2) s.sort_opt = 3;
            break;
        case 3:
            v.tabSet1Enabled = false;
            // The boxes now stand for pipe groups instead of systems, in step with PipeBoxElement,
            // which picks system 1 of each group.
            for (int i = 0; i < datasort::kSystems; ++i) v.hKeitoCaptions[i] = names.pipeGroups[i];
            v.pipeBoxesEnabled = true;
            setEnabled(v, "CheckBox3", false);
            s.CheckBox3 = false;
            setEnabled(v, "CheckBox4", true);
            s.CheckBox1 = false;
            setEnabled(v, "CheckBox1", false);
            break;
        case 2:
            v.pipeBoxesEnabled = false;
            v.hKeitoCaptions[0] = QString::fromUtf8("工事費等設定");
            for (int i = 1; i < datasort::kSystems; ++i) v.hKeitoCaptions[i].clear();
            v.tabSet1Enabled = false;
            v.tabSet1 = 0;
            s.CheckBox3 = s.CheckBox4 = false;
            setEnabled(v, "CheckBox3", false);
            setEnabled(v, "CheckBox4", false);
            break;
        default: break;
        }
    }

    // 7. by the sort order
    if (s.sort_opt == 1) {
        // Step 7 reads the sort order as corrected above, so 1 arrives here only with labour
        // options 2 and 3 or with composite prices.
        s.CheckBox1 = s.CheckBox2 = s.CheckBox3 = false;
        for (const char* c : {"CheckBox1", "CheckBox2", "CheckBox3"}) setEnabled(v, c, false);
    } else if (s.sort_opt == 2) {
        setEnabled(v, "CheckBox2", true);
        s.CheckBox1 = false;
        setEnabled(v, "CheckBox1", false);
    } else if (s.sort_opt == 3) {
        setEnabled(v, "CheckBox2", true);
        // Labour option 3 has disabled CheckBox1 in step 6, and the test keeps it that way.
        if (s.calc_opt_labour != 3) setEnabled(v, "CheckBox1", true);
    }
}

int PipeBoxElement(int box, int tab, const DataSortSettings& s) {
    // With option 3 the tab plays no part: box 4 shows element 31 on any tab. Otherwise tab 2, box
    // 4 gives 24, and box 10 of tab 0 gives 10, just before 11 on tab 1.
    if (s.calc_opt_labour == 3) return 10 * (box - 1) + 1;
    return 10 * tab + box;
}

int AccessoryBoxElement(int box, int tab, const DataSortSettings& s) {
    // In mode 4 box 3 gives 21 and box 6 gives 0. Elements count from 1, so callers must check for
    // 0 before they look up a setting.
    if (s.fz_opt == 4) return box <= datasort::kAccessoryGroups ? 10 * (box - 1) + 1 : 0;
    return 10 * tab + box;
}
