#pragma once
// The rows whose amounts the totals engine computes, written by command: on a detail sheet range sums, subtotals,
// mid sums, the total line and the consumption tax; on the breakdown list total lines, the consumption tax,
// reductions, remarks, hierarchies, subtotals and mid sums. Also the tests the window makes before it opens the
// dialogs that write such rows themselves (expenses, statutory welfare, calculated lines, notes), and the text of
// the property box.
//
// Transforms over the data set and the sheet's view state, as the row commands of SheetRowEditing.h: they neither
// ask, recalculate, save nor redraw. The window asks its questions first, hands the answers in, and runs each
// transform inside its undo frame.

#include "estimate/editing/SheetRowEditing.h"

#include <QString>

#include <optional>

// The names the settings dialog offers for new sum rows.
struct SumRowNames {
    QString SmallSumName = QString::fromUtf8("［小　計］");
    QString MidSumName = QString::fromUtf8("【中　計】");
    QString AllSumName = QString::fromUtf8("【合　計】");
};

// ---- texts ---------------------------------------------------------------------------------------------------
namespace computed_text {
QString ProductTitle();            // "見積・見積ソフト「トヴァネル」", the title of the name boxes
QString NamePrompt();              // "名称を入力して下さい"
QString HiddenRangeRefusal();      // "範囲計(金額非表示)に計算項目を含める事はできません。"
QString TakeoffRowRefusal();       // "ここへは入力できません"
QString SheetTaxRefusal();         // "内訳表紙にすでに消費税が入っています。"
QString NetTaxQuestion();          // "仕切に提出金額と同金額の消費税分を加算しますか？"
QString BreakdownTaxRefusal();     // "明細に既に消費税が入っていますので重複となります"
QString TaxDataRefusal();          // "すでに積算データが存在しますので消費税にはできません"
QString TaxQuestion();             // "ここに消費税を作成しますか?"
QString TotalDataRefusal();        // "すでに積算データが存在しますので合計にはできません"
QString TotalQuestion();           // "合計を作成しますか?"
QString ExpenseFirstRowRefusal();  // "先頭行に諸経費を入れる事はできません。"
QString WelfareFirstRowRefusal();  // "先頭行に法定福利費を入れる事はできません。"
QString ExpenseDataRefusal();      // "すでに積算データが存在しますので経費にはできません"
QString WelfareExistsRefusal();    // "すでに法定福利費が入力されています"
QString ReductionDataRefusal();    // "すでに積算データが存在しますので減額にはできません"
QString ReductionQuestion();       // "ここに減額を作成しますか?"
QString ReductionDefaultName();    // "減   額"
QString ReductionAmountPrompt();   // "金額を－抜きで入力して下さい"
QString RemarksNoteRefusal();      // "特記事項が存在しますのでコメントにはできません"
QString RemarksPrompt();           // "備考を入力して下さい"
QString NoteFirstRowRefusal();     // "先頭行にコメントを入れる事はできません。"
QString NoteDataRefusal();         // "すでに積算データが存在しますの;でコメントにはできません"
QString BreakdownModeRefusal();    // "現在は内訳モードです。"
QString CalcFirstRowRefusal();     // "計算単価は先頭行に入力することはできません。"
QString HierarchyUnnamedRefusal(); // "まだ名称の決まっていない項目があります。"
QString HierarchyKindRefusal();    // "合計、小計、諸経費、減額等は階層に含める事はできません"
QString HierarchyDepthRefusal();   // "これ以上階層を深くする事はできません"
QString HierarchyQuestion();       // "ここに階層を作成しますか?"
QString HierarchyNamePrompt();     // "階層元の名称を入力してください"
QString SubtotalQuestion();        // "選択範囲の小計を作成しますか?"
QString MidSumQuestion();          // "中計を作成しますか?"
QString SheetNamePrompt();         // "内訳名入力"
}  // namespace computed_text

// A name or remark typed into an input box, made fit for the ';'-separated files: a ";" becomes "；" and line
// breaks and other control characters go, so no later field of the row's line shifts; then cut to `capacity`
// bytes on a character boundary.
QString TypedFieldText(const QString& typed, int capacity);

// The consumption-tax rate of "[Tax_Value]" as typed in Estimate.conf (the default rate when the key is missing).
QString TaxValueText();
// "[CALC_OPT5]" is "TRUE": a reduction lowers the net side too.
bool ReductionLowersNet();

// An amount typed by the user: thousands separators and full-width digits, signs and points are accepted.
std::optional<Money> ParseTypedAmount(const QString& text);

// ---- detail sheet ----------------------------------------------------------------------------------------------
// Each answers Done with the view on the row below the new row (selection and current row), ready for the
// window's recalculation, work-state write and redraw.

// Rangesum 93: refused when an existing row of the selection is not a plain quantity row (RowType 0, 10, 11, 20,
// 21, 110, 120, 145 or 150); the message is HiddenRangeRefusal().
EditOutcome CheckRangeSum(const EstimateDataSet& ds, const SheetEditView& view, qint32 rangeType);
// The range sum row (93 or 94) below the selection, covering it: inserted at bottom + 1, or appended there.
EditOutcome InsertRangeSum(EstimateDataSet& ds, SheetEditView& view, qint32 rangeType, const QString& name);
// 小計: a subtotal row (95) at the selection: empty rows for the selection inserted at its top and the first of
// them becomes the subtotal; beyond the last row it is appended at the bottom row. Refused at a row generated from
// the take-off.
EditOutcome InsertSubtotal(EstimateDataSet& ds, SheetEditView& view, const QString& name);
// 中計: a mid-sum row (96) inserted at bottom + 1 (below the whole selection), or appended there.
EditOutcome InsertMidSum(EstimateDataSet& ds, SheetEditView& view, const QString& name);
// 合計線: the row at the selection's top becomes the total line (99), or it is appended there.
EditOutcome WriteTotalLine(EstimateDataSet& ds, SheetEditView& view, const QString& name);
// The detail tax is refused while the breakdown list holds a tax line the breakdown engine reaches (the
// estimate would be taxed twice) or the head says so (Opt2Int 2, from a file).
EditOutcome CheckSheetTax(const EstimateDataSet& ds);
// 消費税: the row at the selection's top becomes the tax row (90), whatever it holds, or it is appended there.
// `rateText` that does not parse gives a rate of 0. `netToo`: the net side carries the same tax.
EditOutcome WriteSheetTax(EstimateDataSet& ds, SheetEditView& view, const QString& rateText, bool netToo);

// The rows of type 97 (statutory welfare) of the current sheet exist.
bool SheetHasWelfare(const EstimateDataSet& ds);

// ---- breakdown list --------------------------------------------------------------------------------------------
// The selected breakdown row is the selection's bottom row. Rows missing up to a target beyond the list are
// appended as empty sheets without loading any sheet: the rows in memory stay those of the loaded sheet.

// A breakdown row that exists and holds amounts (NetTotal or PresentTotal not 0) while it is not of one of the
// kinds `allowed` accepts.
bool BreakdownRowHoldsData(const EstimateDataSet& ds, int row, bool (*allowed)(qint32 kind));
bool IsReductionKind(qint32 kind);
bool IsExpenseOrReductionKind(qint32 kind);

// Expenses and statutory welfare on the breakdown list: refused on row 1 and on a selected row with data.
EditOutcome CheckBreakdownExpense(const EstimateDataSet& ds, const SheetEditView& view);
EditOutcome CheckBreakdownWelfare(const EstimateDataSet& ds, const SheetEditView& view);
// A note line on the breakdown list (特記事項): refused on row 1 and on a row with data.
EditOutcome CheckBreakdownNote(const EstimateDataSet& ds, const SheetEditView& view);
// Calculated lines: refused on the breakdown list and when the selection's bottom row is row 1.
EditOutcome CheckCalcLine(bool breakdownView, const SheetEditView& view);

// The row the breakdown total line and mid sum are made at: a selection of several rows moves to the first row
// after the list.
SheetEditView BreakdownSumTarget(const EstimateDataSet& ds, const SheetEditView& view);
// 合計: refused on a row that holds data, as the tax command refuses (no priced section is replaced).
EditOutcome CheckBreakdownTotal(const EstimateDataSet& ds, const SheetEditView& view);
// The row at the selection's top becomes a total line (99) with every total, setting, Option and Note cleared.
EditOutcome WriteBreakdownTotal(EstimateDataSet& ds, const SheetEditView& view, const QString& name);
// 消費税: Opt2Int 1 (the estimate already carries tax) and a selected row with data refuse.
EditOutcome CheckBreakdownTax(const EstimateDataSet& ds, const SheetEditView& view);
// The rate parsed before anything changes: a text that is not a number refuses with the conversion message.
EditOutcome ParseBreakdownTaxRate(const QString& rateText, Money* rate);
// The selected row becomes the tax line (93) with `rate`; AmountCut 1 when the net side carries tax too.
EditOutcome WriteBreakdownTax(EstimateDataSet& ds, const SheetEditView& view, Money rate, bool netToo);
// 減額: a selected row with data refuses.
EditOutcome CheckReduction(const EstimateDataSet& ds, const SheetEditView& view);
// The amount parsed before anything changes (thousands separators and full-width digits accepted); a text that
// is no amount refuses with the conversion message.
EditOutcome ParseReductionAmount(const QString& amountText, Money* amount);
// The selected row becomes a reduction (91) of `amount` on the submitted side, and on the net side too when
// `netToo`.
EditOutcome WriteReduction(EstimateDataSet& ds, const SheetEditView& view, const QString& name, Money amount,
                           bool netToo);
// 備考入力: refused on a note line (96). The remark's current text (empty beyond the list).
EditOutcome CheckRemarks(const EstimateDataSet& ds, const SheetEditView& view);
QString CurrentRemarks(const EstimateDataSet& ds, const SheetEditView& view);
// The remark of the selection's top row (rows missing up to it appended).
EditOutcome WriteRemarks(EstimateDataSet& ds, const SheetEditView& view, const QString& remarks);

// 階層: every selected row must exist and be no total, subtotal, expense, reduction or tax row; the root's kind
// follows the top row's (a plain row: 20; a level 30..38: one root deeper, 21..29; a root 21..28 stays), and a
// top row already at the deepest level (29, 39) refuses. The root's kind in `rootKind`.
EditOutcome CheckHierarchy(const EstimateDataSet& ds, const SheetEditView& view, qint32* rootKind);
// An empty row inserted at the top (the rows and their files move down) becomes the root named `name` over the
// selected rows, which go one level down: kind 10 becomes a level of the root, levels and roots grow by one. The
// view selects the members. `loadedSheet` follows the rows in memory.
EditOutcome MakeHierarchy(EstimateDataSet& ds, SheetEditView& view, const QString& name, qint32 rootKind,
                          qint32& loadedSheet);
// 小計 (breakdown): a subtotal line (95) over the selection, below it (inserted, or appended after the list).
EditOutcome MakeBreakdownSubtotal(EstimateDataSet& ds, const SheetEditView& view, const QString& name,
                                  qint32& loadedSheet);
// 中計 (breakdown): a mid sum (98) below the selection; a selection beyond the list gets it at its own row, so no
// empty section is left before it.
EditOutcome MakeBreakdownMidSum(EstimateDataSet& ds, const SheetEditView& view, const QString& name,
                                qint32& loadedSheet);

// ---- property box ----------------------------------------------------------------------------------------------
// The lines of the property box of item row `row` (joined by CR LF); empty beyond the item list. `rowCaption` is
// the text of the grid's column 0 for that row.
QString RowPropertyText(const EstimateDataSet& ds, int row, const QString& rowCaption);
