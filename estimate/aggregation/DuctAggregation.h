#pragma once
// The duct aggregation: the take-off records of one breakdown row become the rows of its detail sheet. Equal
// take-off records merge into one line, submitted quantities and unit prices get the category's surcharges and
// roundings, the lines are ordered by category, group and size, each category gets its consumables and
// installation line, and the hand-made rows of the sheet keep their places between the regenerated lines.
//
// Each step is a plain function over the records, so every rule can be checked without a window or a file;
// RunDuctAggregation puts them together over the work files of the row.
//
// Record fields by the transfer-line field that fills them: name;spec 2/3 (Name), unit 4, prices 5/6, quantities
// 9/10, row type 13, sort key 14, category 16 (Opt1), labour factor 17, field 18 (AuxRate), system 19, field 21
// (AuxCode), consumables prices 22/23 (AuxValue1/2), installation prices 24/25 (AuxValue3/4), field 30
// (AuxFlag5), group 32 (PipeLocation), field 41 (AuxAmount9), the composite price key (PriceCode).

#include "estimate/aggregation/DuctAggregationSettings.h"
#include "estimate/data/TItemRecord.h"
#include "estimate/data/TPickupRecord.h"

#include <QString>

#include <vector>

// Row type of the consumables and installation lines.
inline constexpr qint32 kDuctSumLineRowType = 160;
// Rows of the take-off are 101 and above; the rest (the breakdown-name title 100 included) are the sheet's own.
inline constexpr qint32 kGeneratedRowTypeFrom = 101;
// Each category orders its lines inside its own band of sort keys: category × 1,000,000 and up.
inline constexpr qint64 kDuctCategoryKeyBand = 1000000;
// A hand-made row kept after a line takes the line's key and this much more; the rows kept after one line share
// that key and keep their order. Lines' keys lie at least 0.001 apart (but for more than ten lines of one place,
// which share the last key), so no other line comes between.
inline const Money kDuctHandRowStep = Money::fromRaw(1);

// ---- the rules ----

// Size class of a round duct: 0..50 → 1, bands of 25 up to 400 (→ 15), bands of 50 up to 1000 (→ 27),
// anything else → 30.
int SizeClassOf(qint64 size);
// Trunc(q × 10^d + cut) / 10^d toward zero, d = decimals item 0..3, cut by the 処理方法 item.
Money RoundDuctQuantity(Money q, int decimalsItem, int cutItem);
// 集計途中 and 集計後.
Money RoundPartQuantity(Money q, const DuctAggregationSettings& s);
Money RoundSumQuantity(Money q, const DuctAggregationSettings& s);
// value + value × percent / 100, kept to four decimals.
Money AddPercent(Money value, Money percent);
// The submitted unit price of a merged line: the category's 単価割増 added, then rounded by 単価有効桁 and 金額処理.
Money SurchargedDuctPrice(Money price, qint32 category, const DuctAggregationSettings& s);
// The digits of the specification (the text after the first ";" of name;spec), everything but 0-9 removed.
QString DuctSpecDigits(const QString& nameSpec);

// ---- the sort keys ----
//
// A line's key depends on the line alone, never on the other lines of the take-off, so the hand-made rows kept
// after it find it again whatever lines are added or removed: category × 1,000,000 + 1 + place / 100 + tie / 1000.
// The place (0 .. 99,999,499) keeps the order of group and size: the group (0 .. 99; more counts as 99) before
// six digits of the size: its number of digits less one, then its first five digits (a size of 0 is 0). Lines
// of the same place follow one another by their tie (0 .. 9) in the order of the line sort. The category's
// consumables and installation lines close its band, at 999,998 and 999,999.

qint64 DuctLinePlace(qint64 group, qint64 size);
Money DuctLineKey(qint64 category, qint64 place, int tie);
Money DuctConsumablesKey(qint64 category);

// ---- the steps, in the order a run takes them ----

// The sheet's rows a run keeps: rows below type 101 (made by hand, and the breakdown-name title), in order, each
// with the key of the generated row it followed plus kDuctHandRowStep (0 + the step before any), so that it stays
// after that line, or where that line stood when the line is gone.
std::vector<TItemRecord> KeepHandMadeLines(const std::vector<TItemRecord>& sheetRows);

// Take-off records equal in sort key, system, fields 41 and 21, name;spec, row type and both unit prices become
// one line with the summed quantities. Each record's submitted quantity is raised by its category's 数量割増 and
// rounded 集計途中 as it joins its line; then each line's submitted quantity is rounded 集計後 and its
// submitted unit price gets the category's 単価割増 and the unit-price rounding. Net sides stay as taken off.
std::vector<TPickupRecord> MergeDuctRecords(const std::vector<TPickupRecord>& takeoff,
                                            const DuctAggregationSettings& s);

// Orders the lines by category, group (field 32; none for round ducts), size (round ducts: the size class of the
// specification's digits, a specification without digits counting as size 0; others: the digits as a whole
// number, 0 when they are none or too many) and the old sort key, equal ones by submitted unit price; then gives
// each line its key inside its category's band (see DuctLineKey).
void RekeyDuctRecords(std::vector<TPickupRecord>& lines);

// newWdataAdd: appends a consumables line and an installation line per category (or one pair for all under
// すべてまとめる, after the last category: the fourteenth or a higher one a line has) from the lines' consumables
// and installation prices times their quantities, keyed at the end of the category's band (DuctConsumablesKey),
// unless its sums are 0 or its 不要 box is checked.
void newWdataAdd(std::vector<TPickupRecord>& lines, const DuctAggregationSettings& s);

// The detail row of a line: zero prices and quantities on all four make none.
std::vector<TItemRecord> ConvertDuctRecords(const std::vector<TPickupRecord>& lines);

// Orders rows by sort key; rows of equal keys keep their order.
void OrderDuctItems(std::vector<TItemRecord>& rows);

// The whole pipeline on records: the sheet's new rows.
std::vector<TItemRecord> AggregateDuctTakeoff(const std::vector<TItemRecord>& sheetRows,
                                              const std::vector<TPickupRecord>& takeoff,
                                              const DuctAggregationSettings& s);

// ---- over the work files ----

// Aggregates `takeoff` into sheet `sheet`: keeps the hand-made rows of temp/WITEM<sheet>.WRK, rewrites that
// file with the new rows (sheet number `sheet` in each) and temp/DATASORT<sheet>.WRK with `s`. False, with
// `errorString` set, when a file could not be written; the sheet's file is then as it was.
bool RunDuctAggregation(qint32 sheet, const std::vector<TPickupRecord>& takeoff, const DuctAggregationSettings& s,
                        QString* errorString = nullptr);
