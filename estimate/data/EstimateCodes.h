#pragma once
// The code tables that give the records' integer fields their meaning: the estimate status of the head, the
// row types of detail and take-off rows with the FLAG index of the entry dialogs and unit-price tables, and the
// kinds of breakdown rows.

#include "common/Umodule_system.h"  // EstimateStatusTexts, EstimateStatusText: the status texts by code

#include <QString>
#include <QStringList>
#include <QtGlobal>

// STATUS of the head and the status column of the estimate table.
namespace EstimateStatus {
constexpr qint32 Draft = 0;       // 下書き
constexpr qint32 Submitted = 1;   // 提出済
constexpr qint32 Won = 2;         // 成約
constexpr qint32 Lost = 3;        // 不成約
constexpr qint32 Invoiced = 4;    // 請求書
constexpr qint32 Issued = 5;      // 発行済
constexpr qint32 Received = 6;    // 領収済
constexpr qint32 Count = 7;
}  // namespace EstimateStatus

// RowType of detail rows (TItemRecord) and take-off rows (TPickupRecord). Values above 100 mark rows made from
// the take-off.
namespace RowType {
constexpr qint32 Quantity = 10;                 // whole quantity
constexpr qint32 Reduction = 11;
constexpr qint32 QuantityNoExpense = 12;        // left out of expenses
constexpr qint32 RemarkQuantity = 15;           // amount-column remark, whole quantity
constexpr qint32 DecimalQuantity = 20;
constexpr qint32 DecimalReduction = 21;
constexpr qint32 DecimalNoExpense = 22;
constexpr qint32 RemarkDecimal = 25;
constexpr qint32 RemarkNoQuantity = 30;
constexpr qint32 RangeSum = 40;
constexpr qint32 ExpenseFirst = 81;
constexpr qint32 ExpenseLast = 84;
constexpr qint32 Tax = 90;
constexpr qint32 RangeSumHidden = 93;
constexpr qint32 RangeSumShown = 94;
constexpr qint32 Sum = 95;
constexpr qint32 NameRow = 96;
constexpr qint32 Welfare = 97;
constexpr qint32 MidTotal = 98;
constexpr qint32 Total = 99;
constexpr qint32 Title = 100;
}  // namespace RowType

// Row types whose quantities carry decimals: 20 to 22, 25 to 28, 120, 125 to 128, 140, 145 and 150.
bool IsDecimalQuantityRowType(qint32 rowType);

// FLAG index of the entry dialogs and unit-price tables (0..8) and its row kinds' texts.
const QStringList& FlagTexts();
// FLAG 1 -> 20, 2 -> 11, 3 -> 21, 4 -> 15, 5 -> 25, 6 -> 30, 7 -> 12, 8 -> 22; 0 and anything else -> 10.
qint32 FlagToRowType(qint32 flag);
// The inverse: 11 -> 2, 12 -> 7, 15 -> 4, 20 -> 1, 21 -> 3, 22 -> 8, 25 -> 5, 30 -> 6; any other row type -> 0.
qint32 RowTypeToFlag(qint32 rowType);

// Kind of breakdown rows (TBreakdownRecord).
namespace BreakdownKind {
constexpr qint32 Sheet = 10;             // detail sheet
constexpr qint32 RootFirst = 20;         // hierarchy roots 20..29
constexpr qint32 RootLast = 29;
constexpr qint32 LevelFirst = 30;        // hierarchy levels 30..39
constexpr qint32 LevelLast = 39;
constexpr qint32 ExpenseFirst = 81;      // expense sections 81..84
constexpr qint32 ExpenseLast = 84;
constexpr qint32 Reduction = 91;
constexpr qint32 Tax = 93;
constexpr qint32 Subtotal = 95;
constexpr qint32 Note = 96;
constexpr qint32 MidSum = 98;
constexpr qint32 Total = 99;
constexpr qint32 Welfare = 101;
constexpr qint32 WelfareTotal = 102;
}  // namespace BreakdownKind

// True for the kinds without a detail sheet of their own (20..29, 81..84, 91, 93, 95, 96, 99): no item rows
// are written for them.
bool BreakdownKindHasNoSheet(qint32 kind);
