#pragma once
// 法定福利費 (Tfhouteifukuri) without its widgets: conf/houteifukuri.conf, the figures of the status bar and of
// 比率取得, and the rows each of its commands writes (積算転記, 福利費を展開して転記, 式形式で転記) on a detail
// sheet (transfer lines through Data_in) and on the breakdown list (breakdown rows written directly).
//
// The cost is labour ratio × rate × applied-worker ratio of a total; the totals engines work it out from the
// ratios these rows carry.

#include "common/Money.h"
#include "estimate/data/EstimateDataSet.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class EstimateEntryWindow;

struct WelfareSettings {
    WelfareSettings();

    QString name;                           // ComboBox1: the name of the single welfare row
    std::array<QString, 6> itemName;        // itemname1 .. itemname6 (the five insurances, 適用労働者率)
    QString sumName;                        // sumname
    Money labourRatio;                      // fukuri1 (労務費率), percent
    std::array<Money, 6> itemValue;         // itemValue1 .. itemValue5 the rates, itemValue6 the applied ratio
    bool formulaInSpecification = false;    // CheckBox1 "計算式を仕様に記載"

    // valuesum: the sum of the five rates.
    Money rateSum() const;
    Money appliedRatio() const { return itemValue[5]; }

    bool operator==(const WelfareSettings&) const = default;
};

// conf/houteifukuri.conf.
QString WelfareSettingsPath(const QString& dataFolder);
// Reads the captions, ratios and the switch ("[NAME_OPT1]=TRUE" checks it, any other value leaves it); the name
// ("[NAMAE]") is not read back. A missing file leaves everything. A ratio that is not a number: false with the
// conversion error in `error`, the values before it read.
bool ReadWelfareSettings(const QString& path, WelfareSettings& s, QString* error = nullptr);
// "[NAMAE]", "[ITEMNAME1]".."[ITEMNAME6]", "[SUMNAME]", "[NAVR]", "[ITEMVALUE1]".."[ITEMVALUE6]", "[NAME_OPT1]".
bool WriteWelfareSettings(const QString& path, const WelfareSettings& s);

// The name box stands in the ";"-separated row of the estimate: the refusal text for ";" or a line break.
QString WelfareNameRefusal(const QString& name);
// "掛け率が入力されていません。" when the labour ratio is empty (0) or the rate sum is 0.
QString WelfareRateRefusal(const WelfareSettings& s);

// The status bar's figures, the same on both pages.
struct WelfareFigures {
    Money labourTotal;     // 労務費: the sheets' labour totals
    Money pretaxTotal;     // 税抜計: the submitted grand total less the tax
    Money tax;             // 消費税: the breakdown list's tax row
};
WelfareFigures WelfareFiguresOf(const EstimateDataSet& ds);
// 比率取得: labour total ÷ pre-tax total × 100 to the nearest 0.01 (half up); 0 when either is 0.
Money WelfareLabourRatio(const WelfareFigures& f);

// The names of the rows (the insurances' labels and sumname) come from conf/houteifukuri.conf as well as from the
// dialog, and the file may hold a ";" nothing refused: every name is written as FieldText makes it, on a sheet
// and on the breakdown list alike, so it never shifts the fields of its line or of the est2 row.

// ---- detail sheet ------------------------------------------------------------------------------------------------
// The welfare row (row type 97, sort key 99999): the name, "式", the applied ratio, labour ratio and rate in
// fields 8 to 10, and "True"/"False" (formula into the specification or the remarks) in field 21.
QString WelfareSheetLine(const WelfareSettings& s, const QString& name, Money rate);
// 積算転記: the one welfare row named by the name box with the rate sum.
QStringList WelfareSingleSheetLines(const WelfareSettings& s);
// 福利費を展開して転記: a row per insurance whose rate is above 0, then the mid-total row (98) named `sumName`.
QStringList WelfareExpandedSheetLines(const WelfareSettings& s);
// 式形式で転記: note 1, the welfare row (name + "(A)"), notes 3 to 6 and note 7 when the applied ratio is not 100.
QStringList WelfareFormulaSheetLines(const WelfareSettings& s);

// ---- breakdown list ----------------------------------------------------------------------------------------------
// The rows written from row r down (r is needed by the welfare total of the expanded form).
std::vector<TBreakdownRecord> WelfareSingleBreakdownRows(const WelfareSettings& s);
std::vector<TBreakdownRecord> WelfareExpandedBreakdownRows(const WelfareSettings& s, int r);
std::vector<TBreakdownRecord> WelfareFormulaBreakdownRows(const WelfareSettings& s);

// ---- the commands ------------------------------------------------------------------------------------------------
enum class WelfareForm { Single, Expanded, Formula };
// One command on the page shown now: the validation, the refusals tested on every row about to be written (on a
// sheet a second welfare row, rows holding data unless the user agrees to overwrite them; on the breakdown list
// the first row, rows holding amounts or detail rows), then the rows. True when they were written (the dialog
// then closes).
bool EnterWelfare(EstimateEntryWindow& w, const WelfareSettings& s, WelfareForm form);
