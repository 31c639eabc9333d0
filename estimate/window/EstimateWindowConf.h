#pragma once
// The main window's options read at start-up and after the settings change: the calculation settings of
// conf/Estimate.conf (which new sheets and the breakdown totals use), the column layout of the sheet, the
// reduction mark, the group names, the status-bar choice, and the numbering options and piping accessory
// captions kept in the estimate database's estconf row "ESTIMATE".
#include "estimate/data/EstimateCalcSettings.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class EstimateDataSet;

struct EstimateWindowSettings {
    EstimateCalcSettings calc;
    bool nameColumnSwitch = true;         // name and specification in separate columns (10 columns)
    int columnCount = 10;
    QString reductionMark = QString::fromUtf8("△");   // "[GENGAKU]": printed before reduced values
    std::array<QString, 6> groupNames;    // "[GROUP_NAME1]" .. "[GROUP_NAME6]": data groups A to F
    std::optional<bool> statusBar;        // "[status_bar]=TRUE" / "=FALSE"; unset when no line says
    // estconf row "ESTIMATE"
    bool autoNumbering = false;           // "[EDIT_OPT1]"
    bool numberPerCustomer = false;       // "[NUMBER_OPT4]"
    bool numberOpt5 = false;              // "[NUMBER_OPT5]"
    std::array<QString, 6> wzGroups;      // "[WZGROUP1]" .. "[WZGROUP6]": captions of the piping accessory buttons
    bool estconfRowFound = false;
};

// Step one of the reading: the six sheet defaults, the name-column switch and the title switch go back to their
// defaults; the tax cut and the three breakdown settings keep what `settings` holds.
void ResetEstimateConfDefaults(EstimateWindowSettings& settings);

// Applies the lines of Estimate.conf: whole-line settings (a later line wins), "[GENGAKU]" and
// "[GROUP_NAME1..6]" by key, and the column layout from the last "[EDIT_OPT2]=0/1" line.
void ApplyEstimateConfLines(EstimateWindowSettings& settings, const QStringList& lines);

// Applies the lines of the estconf row's notes.
void ApplyEstconfLines(EstimateWindowSettings& settings, const QStringList& lines);

// The whole reading: defaults, Estimate.conf at `confPath` (missing: defaults stand), the estconf row
// "ESTIMATE" of the estimate database at `estimateDbPath` (no row: its options stay as they were).
void ReadEstimateConfFiles(EstimateWindowSettings& settings, const QString& confPath,
                           const QString& estimateDbPath);

// Puts the settings into the data set: sheet defaults, head KETA and CUTLEVEL, expense and tax cuts, title
// switch, and the name-column switch with the head's Opt1Int.
void ApplyEstimateWindowSettings(EstimateDataSet& ds, const EstimateWindowSettings& settings);
