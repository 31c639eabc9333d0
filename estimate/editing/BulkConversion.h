#pragma once
// The conversions of many detail rows at once (各種変換＆計算): unit prices rounded to significant digits, prices
// and quantities multiplied by a factor, decimal quantities made whole, the name and specification texts
// rearranged, units and amount-column texts set, and rows gathered under one unlisted line.
//
// Transforms over the data set and the sheet's view state, as the row commands: the selected rows are those from
// the selection's top row to its bottom row that exist; rows past the last row are skipped silently. They neither
// ask, recalculate, save nor redraw; every text they take has been typed already.

#include "estimate/editing/SheetRowEditing.h"

#include <QString>

// The cut of a menu item by its Tag: 0 四捨五入 (0.5), 1 切上げ (0.9), 2 切捨て (0); any other Tag 0.5.
Money CutOfTag(int tag);

// The row types whose prices and quantities the conversions touch: 10, 11, 12, 15, 20, 21, 22, 25 and 30.
bool IsPricedRowType(qint32 rowType);

// ---- figures -----------------------------------------------------------------------------------------------------
// 選択中の数量の合計を表示: the message with the sums of the net and submitted quantities of the selected quantity
// rows (priced rows and their take-off twins; range, expense, tax and sum rows keep row numbers and rates in those
// fields, which are no quantities).
QString SelectedQuantitySumText(const EstimateDataSet& ds, const SheetEditView& view);

// ---- prices and quantities ---------------------------------------------------------------------------------------
// 単価を有効N桁にする: the submitted unit price of every selected priced row keeps `digits` (2, 3 or 4) significant
// digits of its integer part, rounded with `cut`; a price with fewer integer digits stays. NetPrice never changes.
EditOutcome RoundPriceDigits(EstimateDataSet& ds, SheetEditView& view, int digits, Money cut);

enum class FactorTarget {
    PresentPriceFromPresent,      // 提出単価=提出単価×入力値
    PresentPriceFromNet,          // 提出単価=仕切単価×入力値
    PresentQuantityFromPresent,   // 提出数量=提出数量×入力値
    PresentQuantityFromNet,       // 提出数量=仕切数量×入力値
};
// The factor read from its box: a text that is not a number reads as 0.
Money FactorOfText(const QString& text);
// The target of every selected priced row := source × factor with `cut`: whole yen for prices; for quantities
// whole units, except on the decimal-quantity rows (20, 21, 22, 25), which keep the sheet's quantity precision.
EditOutcome ConvertByFactor(EstimateDataSet& ds, SheetEditView& view, FactorTarget target, Money factor, Money cut);

// 数量を実数に変換する: rows 20, 21, 22 and 25 get whole quantities (rounded with `cut`) and the matching
// whole-number type 10, 11, 12 or 15. Rows of type 30 (an amount text without quantity) stay as they are.
EditOutcome MakeQuantitiesWhole(EstimateDataSet& ds, SheetEditView& view, Money cut);

// ---- names and specifications ------------------------------------------------------------------------------------
// 左から１つ目の空白から仕様＆型番にする: name and specification joined, then split after the first full-width
// blank, else after the first half-width one; a text without blanks keeps its name and specification.
EditOutcome SplitAtFirstBlank(EstimateDataSet& ds, SheetEditView& view);
// 仕様＆型番の左にある空白を除去する: leading blanks of the specification removed, inner pairs of half-width
// blanks made one full-width blank, both parts trimmed.
EditOutcome TrimSpecification(EstimateDataSet& ds, SheetEditView& view);
// 特定文字除去: every occurrence of `text` removed from the names (case-sensitive; an empty text removes nothing).
EditOutcome RemoveText(EstimateDataSet& ds, SheetEditView& view, const QString& text);
// 選択中の名称の前に同一文字を入力する / 仕様の末尾に…: `text` put before or after the whole Name.
EditOutcome PrefixNames(EstimateDataSet& ds, SheetEditView& view, const QString& text);
EditOutcome AppendToNames(EstimateDataSet& ds, SheetEditView& view, const QString& text);
// 選択中の単位を同一単位に変更する.
EditOutcome SetUnits(EstimateDataSet& ds, SheetEditView& view, const QString& unit);
// The name moved to the front of the specification, or the specification joined to the name; on every
// selected row, or (cursorRowOnly) on the selection's top row, which becomes the current row.
EditOutcome MoveNameToSpec(EstimateDataSet& ds, SheetEditView& view, bool cursorRowOnly);
EditOutcome MoveSpecToName(EstimateDataSet& ds, SheetEditView& view, bool cursorRowOnly);

// ---- amount-column texts -----------------------------------------------------------------------------------------
// 金額欄を文字列にする: rows 10 and 12 become 15, rows 20 and 22 become 25, with `text` in Opt3; rows 15, 25 and
// 30 get the text; any other row stays.
EditOutcome SetAmountText(EstimateDataSet& ds, SheetEditView& view, const QString& text);
// 数量・金額欄を空白にする: every selected row below type 50 becomes an amount-text row (30) with `text`; with
// `clearUnit` its unit goes too.
EditOutcome BlankQuantityAndAmount(EstimateDataSet& ds, SheetEditView& view, const QString& text, bool clearUnit);

// ---- unlisted rows -----------------------------------------------------------------------------------------------
// 選択中のデータを非掲載にしてまとめる: the selected rows are marked unlisted and a range row (type 50, 100 % on
// both sides) named `name` is put below them, summing them; the selection becomes that row. Refused silently when
// the selection's top row lies past the last row.
EditOutcome GatherAsUnlisted(EstimateDataSet& ds, SheetEditView& view, const QString& name);
// The name part of the selection's top row (what the name box starts with); empty past the last row.
QString GatherNameProposal(const EstimateDataSet& ds, const SheetEditView& view);
// 選択中の非掲載データを通常データに戻す: the unlisted mark removed from the selected rows (the range row stays).
EditOutcome RestoreUnlisted(EstimateDataSet& ds, SheetEditView& view);
