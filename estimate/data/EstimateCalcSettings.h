#pragma once
// The calculation settings of the whole program, as conf/Estimate.conf keeps them: the six settings a new
// detail sheet starts with, the breakdown's digit mode and cut (copied into the head's KETA and CUTLEVEL), the
// breakdown expense cut, the tax cut and the title-row switch. The totals engine reads them from the data set;
// this model turns the file's lines into values and values back into lines for the dialogs that edit them.
//
// Each conf line is matched as a whole ("[CALC_OPT2]=1"): a line with any other value, or with blanks around
// it, changes nothing. The last matching line of a key wins; a key without a matching line keeps its default.

#include "common/Money.h"
#include "estimate/data/EstimateDataSet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The consumption-tax rate in percent ("[Tax_Value]") of an installation whose Estimate.conf does not name one:
// the rate in force since 1 October 2019. An Estimate.conf that names a rate keeps it.
inline Money DefaultTaxRate() { return Money::fromInt(10); }

struct EstimateCalcSettings {
    SheetCalcSettings Sheet;      // "[CALC_OPT1]" .. "[CALC_OPT7]" (no OPT5: that key belongs to the reductions)
    qint32 KETA = 0;              // "[ACALC_OPT3]", value form; 0 when missing, which the breakdown takes as 1
    Money CUTLEVEL;               // "[ACALC_OPT7]"
    Money BreakdownExpenseCut;    // "[ACALC_OPT4]"
    Money TaxOpt;                 // "[Tax_Opt1]"
    bool SheetTitle = true;       // "[Items_Opt_1]"

    bool operator==(const EstimateCalcSettings&) const = default;
};

// Sets the values that the lines of Estimate.conf name; everything else keeps its value (at start-up the tax
// cut and the three breakdown settings keep what they had when no line names them).
void ApplyEstimateCalcConfLines(EstimateCalcSettings& settings, const QStringList& confLines);
// The settings that the lines give, starting from the defaults.
EstimateCalcSettings ParseEstimateCalcSettings(const QStringList& confLines);
// The same from the file; a missing file gives the defaults.
EstimateCalcSettings ReadEstimateCalcSettings(const QString& estimateConfPath);

// The key/value pairs of these settings as Estimate.conf writes them ("[CALC_OPT1]", "0"), in the order of
// the table of keys. A value the file cannot express (a cut other than 0.5, 0.9 or 0; an unknown digit mode or
// precision) gives the key's default choice.
QList<std::pair<QString, QString>> EstimateCalcConfValues(const EstimateCalcSettings& settings);

// Start-up: the current sheet settings, the head's KETA and CUTLEVEL, the breakdown expense cut, the tax cut and
// the title-row switch of the data set take these values.
void ApplyEstimateCalcSettings(EstimateDataSet& ds, const EstimateCalcSettings& settings);
// What the data set holds now, in the same shape (what the calculation settings dialog shows).
EstimateCalcSettings CurrentEstimateCalcSettings(const EstimateDataSet& ds);

// The three cut levels in the order the settings offer them ("四捨五入", "切り上げ", "切り捨て"): choice 0, 1, 2.
Money CutLevelOfChoice(int choice);
// The choice of a cut level, or -1 when it is not one of the three.
int ChoiceOfCutLevel(Money cut);
// The ten digit choices "1" .. "1000000", "有効2桁", "有効3桁", "有効4桁" (position 0..9) in value form:
// 1, 10 .. 1000000, 7, 8, 9; Money() outside 0..9.
Money DigitValueOfChoice(int choice);
// The position of a value-form digit mode, or -1.
int ChoiceOfDigitValue(Money value);
// Texts of the ten digit choices, as both the calculation settings and the expense dialog list them.
const QStringList& DigitChoiceTexts();
