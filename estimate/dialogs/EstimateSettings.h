#pragma once
// The main program's settings as the estimator sets them once: conf/Estimate.conf, conf/USER_DATA.conf,
// conf/Network_conf.conf and the numbering row 'ESTIMATE' of table estconf. One EstimateSettings value is the
// program's live store: the settings dialog edits it and every reader (totals engine, sheet grid, the other
// dialogs) queries it, so what it holds is in force whether registered or not. The files are what the next
// start reads.
//
// The calculation settings are kept in the totals engine's own model (EstimateCalcSettings), so the engine reads
// exactly what the dialog shows and what Estimate.conf says, through one mapping.
//
// QtCore only: reading, writing and mapping run without a window.

#include "common/Money.h"
#include "estimate/data/EstimateCalcSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

struct EstimateSettings {
    EstimateSettings();

    // ---- conf/Estimate.conf ---------------------------------------------------------------------------------
    QString TITLE1;                        // cover caption of the delivery-place fields
    QString TITLE2;                        // cover caption of the construction-name field
    std::array<QString, 4> KINGAKU_NAME;   // amount-column remark texts
    Money Tax_Value;                       // consumption-tax rate in percent
    bool FILE_OPT1 = false;
    // "[CALC_OPT1]" .. "[CALC_OPT4]", "[CALC_OPT6]", "[CALC_OPT7]", "[ACALC_OPT3]", "[ACALC_OPT4]",
    // "[ACALC_OPT7]", "[Tax_Opt1]" and "[Items_Opt_1]" (SheetTitle), in the engine's value form.
    EstimateCalcSettings Calc;
    bool CALC_OPT5 = false;                // reductions on the breakdown list take the net side too
    QString GENGAKU;                       // reduction mark
    int EDIT_OPT2 = 0;                     // 0: name and specification in separate columns; 1: one column
    int FILE_OPT2 = 0;                     // 0: the estimate list shows the addressee
    int EDIT_OPT10 = 1;                    // 1: alternating row colours; 0: horizontal grid lines
    QString Print_Dir;                     // print style file handed to the viewer
    bool EDIT_OPT4 = false;                // ask for the user password at start-up
    QString EDIT_OPT5;                     // the stored password (UserPassword.h), never the password itself
    std::array<bool, 4> EDIT_OPT6_9 = {true, true, true, true};
    bool status_bar = true;
    int Print_Space = 1;                   // between the addressee and "御中": none, half-width, full-width blank
    std::array<QString, 6> GROUP_NAME;     // data groups A to F
    std::array<QString, 9> CI;             // unit buttons "[CI_1]" .. "[CI_9]"
    QString SmallSumName;
    QString MidSumName;
    QString AllSumName;
    QString Gengou;                        // name of the new era
    // Lines of keys this program reads but never writes ("[Data_Dir]", "[Title_bar]"), kept as they were read so
    // a registration does not lose them.
    QStringList OtherLines;

    // ---- the estconf row 'ESTIMATE' ---------------------------------------------------------------------------
    QString NUMBER_OPT1;                   // header: prefix of issued numbers
    qint32 NUMBER_OPT2 = 7;                // keta: length of an issued number
    qint64 NUMBER_OPT3 = 0;                // number: the last number issued
    std::array<QString, 6> tankaBtnName;   // captions of the six unit-price buttons
    std::array<QString, 6> WZGROUP;        // accessory groups of the piping edition
    bool EDIT_OPT1 = true;                 // automatic estimate numbers
    bool NUMBER_OPT4 = false;              // numbers per customer
    bool NUMBER_OPT5 = false;              // offer a new number when an addressee is picked
    // The row was read: only then is it written back, so a failed read never puts the defaults over the row.
    bool NumberingLoaded = false;
    // NUMBER_OPT3 was changed by the user since the row was last read: only then is the counter written, so a
    // registration never hands out again the numbers drawn meanwhile.
    bool NumberChanged = false;

    // ---- conf/USER_DATA.conf ----------------------------------------------------------------------------------
    std::array<QString, 10> EDATA;        // company data printed on quotations

    // ---- conf/Network_conf.conf ---------------------------------------------------------------------------------
    QString NetworkFolder;                 // the database folder; empty: the default one

    bool operator==(const EstimateSettings&) const = default;
};

// ---- Choice <-> value -----------------------------------------------------------------------------------------
// The radio groups of the calculation settings, in the engine's value form behind them.
enum class CalcChoiceKey { CALC_OPT1, CALC_OPT2, CALC_OPT3, CALC_OPT4, CALC_OPT6, CALC_OPT7,
                           ACALC_OPT3, ACALC_OPT4, ACALC_OPT7, Tax_Opt1 };
// The item index a radio group shows for the value held (quantity 10/100/1000 -> 0/1/2; cut 0.5/0.9/0 ->
// 0/1/2; digit mode 1 .. 1000000, 7, 8, 9 -> 0..9); -1 when the value is none of the group's.
int CalcChoice(const EstimateSettings& s, CalcChoiceKey key);
// Sets the value of item `index`; an index outside the group changes nothing and gives false.
bool SetCalcChoice(EstimateSettings& s, CalcChoiceKey key, int index);
// Number of items of each group.
int CalcChoiceCount(CalcChoiceKey key);

// ---- Estimate.conf ---------------------------------------------------------------------------------------------
// The keys this program writes, in the written order, with their stored forms (switches "TRUE"/"FALSE", choices
// as item indexes, money in plain decimal text with "." whatever the locale).
QList<std::pair<QString, QString>> EstimateConfValues(const EstimateSettings& s);
// What a registration writes: those lines, then OtherLines. Every key appears once.
QStringList EstimateConfLines(const EstimateSettings& s);
// Applies lines as read: a later line of a key wins; a line whose value is not of the key's form (a rate that
// is no number, a choice outside its group, a switch other than "TRUE"/"FALSE" in capitals, "[Tax_Opt1]" other
// than "0.5", "0.9", "0") is skipped and reading goes on. Lines of other keys go to OtherLines (the last of
// each key); lines without a key are dropped.
void ApplyEstimateConfLines(EstimateSettings& s, const QStringList& lines);

// ---- USER_DATA.conf ----------------------------------------------------------------------------------------------
QStringList UserDataLines(const EstimateSettings& s);
// The lines a missing file is created with: each key, a sample value, then the current value.
QStringList SampleUserDataLines(const EstimateSettings& s);
// "[OFFICE_NAME1]" keeps its value unchanged, the other nine lose leading and trailing blanks; a later line
// of a key wins; other lines are ignored.
void ApplyUserDataLines(EstimateSettings& s, const QStringList& lines);

// ---- the estconf row ------------------------------------------------------------------------------------------------
// The notes text: "[tankaBtnName1]=" .. "[WZGROUP6]=", "[EDIT_OPT1]=", "[NUMBER_OPT4]=", "[NUMBER_OPT5]=", each
// line ended by CR LF.
QString EstconfNotes(const EstimateSettings& s);
void ApplyEstconfNotes(EstimateSettings& s, const QString& notes);

// ---- Network_conf.conf ---------------------------------------------------------------------------------------------
// A folder as the folder box keeps it: "/" separators, no trailing "/", except the root "/" itself.
QString NormalizeChosenFolder(const QString& folder);

// ---- Texts that become fields of other lines ---------------------------------------------------------------------
// The message refusing `text` for the text setting of the label `labelName`, or nullopt when it is accepted.
// The unit captions (ci1 .. ci9) and amount-column names (KINGAKU_NAME1 .. 4) become ";"-terminated fields of
// transfer lines and refuse ";"; no text may hold a line break, which a conf line cannot store.
std::optional<QString> RefuseTextSetting(const QString& labelName, const QString& text);
// The message refusing a print style path, or nullopt. The path becomes a quoted field of the viewer's
// ";"-terminated argument, so ";" and '"' are refused.
std::optional<QString> RefusePrintStylePath(const QString& path);

// The text setting shown by the boxed label `labelName` (title1, KINGAKU_NAME1, ci3, EDATA7, WZGroup2, ...),
// or nullptr for any other name (the password label EDIT_OPT5 included).
QString* TextSettingOfLabel(EstimateSettings& s, const QString& labelName);
// The names of those labels, in the order of the dialog.
const QStringList& TextSettingLabelNames();
