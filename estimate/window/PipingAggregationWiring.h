#pragma once
// The piping aggregation form of the main window: created at the first showing when the piping edition is
// present, released with the window, and run by the take-off page's hand-off.

#include <QString>

#include <array>

class TFDataSort;
class TFESTIMATE;

// Sets CreatePipingAggregation, ReleasePipingAggregation, RunPipingAggregation and PipingCostTableReference of
// the window hooks.
void InstallPipingAggregationHooks();
// The form, or null when the piping edition is not present (or the form is not created yet).
TFDataSort* PipingAggregationForm();

// What the hand-off of a breakdown row to the piping aggregation came to.
struct PipingHandOff {
    bool ran = false;           // the aggregation rewrote the row's item work file
    bool closed = false;        // the settings form was closed without 集計実行, so nothing ran
    bool referencePages = false;   // 備考に代価表参照ページを追加
    QString error;              // why a work file could not be written (ran is false then)
};

// The hand-off of the current breakdown row: with `showForm` the form is shown modally and the aggregation runs
// only after 集計実行; otherwise the form is prepared without showing and the aggregation runs. The window
// reloads, recomputes, redraws and saves afterwards.
PipingHandOff HandOffToPipingAggregation(TFESTIMATE& window, bool showForm);

// The ten take-off system names as keito_name.conf of the piping edition holds them (empty when missing).
std::array<QString, 10> PipingSystemNames();
