#pragma once
// Reading and registering the settings files and the numbering row. The settings dialog runs these; they
// never look at a widget, and report through the program's prompt only where the database layer does.

#include "estimate/dialogs/EstimateSettings.h"

#include <QString>
#include <QStringList>

// Where the settings live.
struct SettingsPaths {
    QString dataFolder;          // conf/ below it holds the three files
    QString estimateDatabase;    // estimateTv7.db3 of the database folder in force

    QString estimateConf() const;
    QString userDataConf() const;
    QString networkConf() const;
};
// The paths the main window settled at start-up.
SettingsPaths CurrentSettingsPaths();

// USER_DATA.conf: creates the file with the sample lines when it is missing, then reads it.
void LoadUserData(EstimateSettings& s, const SettingsPaths& paths);

// What reading Estimate.conf and the numbering row found.
struct DataReadResult {
    bool estimateConfCreated = false;   // first start: the file was missing and has been written with the defaults
    QString writeError;                 // that write failed
    bool numberingRowFound = false;     // the row 'ESTIMATE' was read
};
// Estimate.conf, then the numbering row. A missing Estimate.conf is written from the settings held (the
// defaults at first start, with the cover captions "受渡場所" and "物件名称") and nothing else is written: the
// numbering row and Network_conf.conf are left as they are, and the row is read as on any start. A failed query has shown the default error box and
// leaves the row's settings as they were (NumberingLoaded stays false).
DataReadResult LoadEstimateSettings(EstimateSettings& s, const SettingsPaths& paths);

// Reads the numbering row: header, keta, number and the notes' switches and captions, by column (a caption
// holding ";" stays whole). Sets NumberingLoaded and clears NumberChanged when the row was read.
bool LoadNumberingRow(EstimateSettings& s, const QString& estimateDatabase);
// When the dialog is shown: the counter is read again, since numbers have been drawn since start-up; the rest
// of the row keeps what the dialog holds. A row never read is read whole.
bool ReloadNumberCounter(EstimateSettings& s, const QString& estimateDatabase);
// Writes header, keta and notes to the row, and the counter only when NumberChanged; nothing when the row was
// never read. True when the update was committed (a failure has shown "ERROR"). Clears NumberChanged.
bool SaveNumberingRow(EstimateSettings& s, const QString& estimateDatabase);

// Writes Estimate.conf (hashing a legacy plain password first), atomically, owner-only.
bool WriteEstimateConf(EstimateSettings& s, const SettingsPaths& paths, QString* errorString = nullptr);
bool WriteUserData(const EstimateSettings& s, const SettingsPaths& paths, QString* errorString = nullptr);
bool WriteNetworkConf(const EstimateSettings& s, const SettingsPaths& paths, QString* errorString = nullptr);

// 登録: USER_DATA.conf, the numbering row, Estimate.conf, Network_conf.conf, in that order; each runs whatever
// the others gave. `errors` names every file that could not be written.
struct RegisterResult {
    bool numberingRowSaved = false;
    QStringList errors;
    bool ok() const { return errors.isEmpty(); }
};
RegisterResult RegisterSettings(EstimateSettings& s, const SettingsPaths& paths);
