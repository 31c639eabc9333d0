#pragma once
// The option refresh of the piping aggregation form (UpdateOptionStates) and which setting element each box of
// the form shows. Plain logic over the settings and a small view state, so the rules run without a window: the
// form copies the view state onto its controls afterwards.

#include "estimate/aggregation/DataSortSettings.h"

#include <QHash>
#include <QString>

#include <array>

// What the refresh decides about the controls besides the settings themselves.
struct DataSortView {
    // Controls by designer name: disabled when in `disabled`, drawn grey when in `grey` (the font colour of the
    // option captions). Names not mentioned keep their state between refreshes, as the controls do.
    QHash<QString, bool> enabled;
    QHash<QString, bool> greyed;
    bool tabSet1Enabled = true;   // TabSet1 (silver when disabled)
    bool tabSet2Enabled = true;
    int tabSet1 = 0;              // the selected tabs
    int tabSet2 = 0;
    bool pipeBoxesEnabled = true;        // the boxes of systems 2..10 of the pipe page
    bool accessoryBoxesEnabled = true;   // the unit and price boxes of systems 2..10 of the accessory page
    std::array<QString, datasort::kSystems> hKeitoCaptions;   // h_keito_1..10
    std::array<QString, datasort::kSystems> kKeitoCaptions;   // k_keito_1..10

    bool isEnabled(const QString& name) const { return enabled.value(name, true); }
    bool isGrey(const QString& name) const { return greyed.value(name, false); }
};

// ShowSystemNames: the group boxes of both pages captioned with the system names.
void ShowSystemNames(DataSortView& view, const DataSortNames& names);

// UpdateOptionStates: enables, greys, checks and unchecks options as the chosen modes allow, and captions the
// group boxes. Changes only the switches and choices the rules name.
void UpdateOptionStates(DataSortSettings& settings, DataSortView& view, const DataSortNames& names);

// The pipe element a box of system column `box` (1..10) shows on pipe tab `tab` (0..9): system 1 of pipe group
// `box` under 管種でまとめる, else system `box` of the tab's group.
int PipeBoxElement(int box, int tab, const DataSortSettings& settings);
// The accessory element of box `box` on accessory tab `tab`; under グループ別にまとめる boxes 1..5 show system 1
// of groups 1..5 and boxes 6..10 show none (0).
int AccessoryBoxElement(int box, int tab, const DataSortSettings& settings);
