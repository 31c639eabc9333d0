#pragma once
// What the save dialog does, without its widgets: the cover data it shows, the estimate number it issues or
// takes, the overwrite question and the save itself. The form (Tfsave_Dlg) maps its labels and buttons onto it;
// tests drive it directly.
//
// The answer is a SaveResult kept here, never a shared reply text: a command message that arrives while the
// dialog is open cannot turn a cancelled or failed save into a successful one, nor name a file to write.

#include "estimate/data/EstimateDatabase.h"
#include "estimate/dialogs/SaveResult.h"

#include <QString>

#include <functional>

class EstimateDataSet;

struct SaveDialogSettings {
    QString estimateDatabase;        // the estimate database in force
    EstimateNumbering numbering;     // counters and numbers per customer
    bool autoNumbering = false;      // "[EDIT_OPT1]": numbers are issued, not typed
};

// The value labels of the form, by control name.
struct SaveDialogLabels {
    QString DATA7;    // estimate number
    QString DATA5;    // date: era and era year "/" month "/" day
    QString DATA1;    // addressee lines 1 and 2
    QString DATA2;    // CONSTRACT_1, CONSTRACT_2
    QString DATA3;    // WHERE
    QString DATA6;    // ULIMIT
    QString DATA4;    // TRADE
    QString DATA8;    // MLIMIT
    QString DATA9;    // OUTTANTO
    QString DATA10;   // INTANTO
    QString tag1;     // Opt1Str
};

class Tfsave_DlgLogic {
public:
    // `headWrite` is the main window's HeadWrite, run after the estimate number changes.
    Tfsave_DlgLogic(EstimateDataSet& ds, std::function<void()> headWrite);

    void setSettings(const SaveDialogSettings& settings) { m_settings = settings; }
    const SaveDialogSettings& settings() const { return m_settings; }

    // Showing: the head reloaded from temp/HEAD.WRK when it exists, the labels filled from it, the result
    // reset to Cancelled and 新規見積番号取得 enabled again.
    void show();
    const SaveDialogLabels& labels() const { return m_labels; }
    bool newNumberEnabled() const { return m_newNumberEnabled; }
    // The place captions: [TITLE1] and [TITLE2] of Estimate.conf, empty when missing.
    QString title1() const { return m_title1; }
    QString title2() const { return m_title2; }

    // 新規見積番号取得. True when a number was issued.
    bool issueNumber();
    // 任意の見積番号を設定, once the input box was confirmed. A number that could not name a print data file
    // (a path separator, a control character, "." or "..") is refused with a message. True when taken.
    bool takeTypedNumber(const QString& typed);
    // 保　存. True when the dialog closes: the estimate was stored (Saved) or the save was tried and failed
    // (Failed, already reported). False: the dialog stays open (a number is missing, the user kept the stored
    // estimate, or the count query failed).
    bool save();
    // キャンセル, the close box and the "WM_CLOSE" command.
    void cancel() { m_result = SaveResult::Cancelled; }

    SaveResult result() const { return m_result; }

private:
    void fillLabels();
    bool issueNumberUnchecked();
    void setNumber(const QString& number);

    EstimateDataSet& m_ds;
    std::function<void()> m_headWrite;
    SaveDialogSettings m_settings;
    SaveDialogLabels m_labels;
    QString m_title1;
    QString m_title2;
    bool m_newNumberEnabled = true;
    SaveResult m_result = SaveResult::Cancelled;
};
