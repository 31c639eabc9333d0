#pragma once
// What the calculated-line dialog (Tfcalctanka_Dlg) does without its widgets: its four modes, the row type and
// the line it sends, and its refusals. The library of calculated-line names is UnitPriceLibrary with GROUPID 20.

#include "common/Money.h"

#include <QString>
#include <QStringList>

#include <optional>

// 1 単価計算 (rates on the unit prices of the range), 2 歩掛計算 (labour prices), 3 付帯単価計算 (rates on the
// ancillary prices), 4 a calculated-line name used as a plain line.
struct CalcLineMode {
    int mode = 1;
    QString heading;   // Panel14
    QString panel0;
    QString panel1;    // the family: "50", "60", "70" or "0"
};
CalcLineMode CalcLineModeOf(int mode);
// Status panel 2 as a mode: text that is no mode 1..4 counts as 1.
int CalcLineModeOfText(const QString& panel2);
// The mode of a family text ("50", "60", "70"; anything else 4).
int CalcLineModeOfFamily(const QString& panel1);

// The inputs of the dialog.
struct CalcLineValues {
    QString X_Appellation, X_Specificaion, X_Ci, COMMENTin;
    Money X_Net_Price, X_Present_Price;
    Money X_Net_Number, X_Present_Number;       // 原数量, 提出数量 (mode 4)
    Money X_Net_Quantity, X_Present_Quantity;   // the range's first and last row (modes 1 to 3)
    int flag = 0;          // FLAG item (mode 4)
    int br1 = 0;           // rounding of the computed amount, 0 "有効:1円単位" .. 9 "有効4桁"
    bool allGroups = true; // 全グループ指定
    int group = 1;         // 計算対象グループ 1..6
    int x_opt2 = 0;        // unit-price kind

    bool operator==(const CalcLineValues&) const = default;
};

// The rounding choices of br1, index 0 to 9.
QStringList CalcRoundingTexts();

// The row type sent: 50, 60 or 70 + the group (0 for all groups) in modes 1 to 3; the FLAG's row type in mode 4.
qint32 CalcLineRowType(int mode, const CalcLineValues& v);
// The group choice a range row type gives (51 -> 1 .. 56 -> 6); none for all groups (50, 60, 70).
std::optional<int> CalcLineGroupOfRowType(qint32 rowType);

// The 22-field line: "WM_CALCDATA" in modes 1 to 3, "WM_DATAWRITE" in mode 4.
QString BuildCalcLine(int mode, const CalcLineValues& v, Money sortKey);

// The refusal of a text that would break the line, or empty.
QString CalcLineTextRefusal(const CalcLineValues& v);
// 積算転記 in modes 1 and 3: a rate above 500 % is refused with "%の値が大きすぎます。"; empty when it passes.
QString CalcRateRefusal(int mode, const CalcLineValues& v);
