/*
 * Writes total, subtotal, tax and reduction rows, plus hierarchies and remarks, straight into the
 * estimate data set, and composes the property text of an item row. The detail-sheet half works on
 * Items and finishes by moving the view below the new row; the breakdown half works on Breakdown,
 * where the list ends at ItemMax. The Check functions change no data and the Write, Insert and
 * Make functions do not call them, so a caller has to run the check first and stop on a refusal.
 * Sum rows and hierarchy roots have no range fields of their own: they keep first and last row
 * numbers in fields that other rows use for quantities or settings.
 */
#include "estimate/editing/ComputedRows.h"

#include "common/master_estimate.h"
#include "common/module_string.h"
#include "estimate/data/EstimateCalcSettings.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/data/SheetRanges.h"
#include "estimate/editing/BreakdownRows.h"
#include "estimate/editing/RowTextFile.h"

#include <algorithm>

namespace {

// The literals hold Japanese text, so they are decoded as UTF-8 explicitly and do not depend on
// the platform's local encoding.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Row numbers index Items directly and count from 1, so slot 0 is not a sheet row. There is no
// range check here: the row must exist, or have been appended, before the call.
TItemRecord& itemAt(EstimateDataSet& ds, int row) { return ds.Items[static_cast<size_t>(row)]; }
const TItemRecord& itemAt(const EstimateDataSet& ds, int row) { return ds.Items[static_cast<size_t>(row)]; }

// A fresh row in the place of `row`, keeping the position's SpareAmount (it belongs to the place, not the row).
TItemRecord& freshRowAt(EstimateDataSet& ds, int row) {
    // The reference stays valid through the reset below, because the record is assigned in place
    // and not replaced in the container.
    TItemRecord& r = itemAt(ds, row);
    const Money spare = r.SpareAmount;
    r = TItemRecord();
    r.SpareAmount = spare;
    return r;
}

// The row to write `t` into, when rows have to be appended for it (placement beyond the last row).
bool beyondSheet(const EstimateDataSet& ds, int t) { return t > LastSheetRow(ds); }

// Types above 100 mark the generated rows, so 110 answers true and 99 false. A row outside the
// sheet answers false, which lets callers pass a target that does not exist.
bool generatedFromTakeoff(const EstimateDataSet& ds, int row) {
    return row >= 1 && row <= LastSheetRow(ds) && itemAt(ds, row).RowType > 100;
}

// The common end of a detail command: the row below the new one alone, and current.
EditOutcome doneBelow(SheetEditView& view, int newRow) {
    // When the new row is the last one, this selects the place just after it, where the next
    // command appends.
    view.selectRow(newRow + 1);
    view.currentRow = newRow + 1;
    return EditOutcome::Done();
}

// Everything not listed refuses a hidden range sum, including comments (30) and the quantity rows
// excluded from expenses (12).
bool plainQuantityRow(qint32 type) {
    switch (type) {
    // 0 too: the empty rows that appending leaves are summed as nothing, as the engine takes them.
    case 0: case 10: case 11: case 20: case 21: case 110: case 120: case 145: case 150: return true;
    default: return false;
    }
}

QChar fullWidthToAscii(QChar c) {
    const char16_t u = c.unicode();
    // The full-width digits are contiguous, so the offset carries over: U+FF13 is 3 past U+FF10
    // and becomes '3'.
    if (u >= 0xFF10 && u <= 0xFF19) return QChar(u'0' + (u - 0xFF10));
    switch (u) {
    case 0xFF0C: return QLatin1Char(',');   // ，
    case 0xFF0E: return QLatin1Char('.');   // ．
    case 0xFF0D: case 0x2212: return QLatin1Char('-');   // －, −
    case 0xFF0B: return QLatin1Char('+');   // ＋
    case 0x3000: return QLatin1Char(' ');
    // Other characters pass unchanged, so letters typed into an amount still reach the parser and
    // are not silently dropped.
    default: return c;
    }
}

}  // namespace

// ---- texts ---------------------------------------------------------------------------------------------------

namespace computed_text {
QString ProductTitle() { return S("見積・見積ソフト「トヴァネル」"); }
QString NamePrompt() { return S("名称を入力して下さい"); }
QString HiddenRangeRefusal() { return S("範囲計(金額非表示)に計算項目を含める事はできません。"); }
// Shared by the subtotal, the mid sum and the total line.
QString TakeoffRowRefusal() { return S("ここへは入力できません"); }
QString SheetTaxRefusal() { return S("内訳表紙にすでに消費税が入っています。"); }
QString NetTaxQuestion() { return S("仕切に提出金額と同金額の消費税分を加算しますか？"); }
QString BreakdownTaxRefusal() { return S("明細に既に消費税が入っていますので重複となります"); }
QString TaxDataRefusal() { return S("すでに積算データが存在しますので消費税にはできません"); }
QString TaxQuestion() { return S("ここに消費税を作成しますか?"); }
QString TotalDataRefusal() { return S("すでに積算データが存在しますので合計にはできません"); }
QString TotalQuestion() { return S("合計を作成しますか?"); }
QString ExpenseFirstRowRefusal() { return S("先頭行に諸経費を入れる事はできません。"); }
QString WelfareFirstRowRefusal() { return S("先頭行に法定福利費を入れる事はできません。"); }
// Used for expenses and for statutory welfare alike; only their first-row refusals differ.
QString ExpenseDataRefusal() { return S("すでに積算データが存在しますので経費にはできません"); }
QString WelfareExistsRefusal() { return S("すでに法定福利費が入力されています"); }
QString ReductionDataRefusal() { return S("すでに積算データが存在しますので減額にはできません"); }
QString ReductionQuestion() { return S("ここに減額を作成しますか?"); }
QString ReductionDefaultName() { return S("減   額"); }
QString ReductionAmountPrompt() { return S("金額を－抜きで入力して下さい"); }
QString RemarksNoteRefusal() { return S("特記事項が存在しますのでコメントにはできません"); }
QString RemarksPrompt() { return S("備考を入力して下さい"); }
QString NoteFirstRowRefusal() { return S("先頭行にコメントを入れる事はできません。"); }
QString NoteDataRefusal() { return S("すでに積算データが存在しますの;でコメントにはできません"); }
QString BreakdownModeRefusal() { return S("現在は内訳モードです。"); }
QString CalcFirstRowRefusal() { return S("計算単価は先頭行に入力することはできません。"); }
QString HierarchyUnnamedRefusal() { return S("まだ名称の決まっていない項目があります。"); }
QString HierarchyKindRefusal() { return S("合計、小計、諸経費、減額等は階層に含める事はできません"); }
QString HierarchyDepthRefusal() { return S("これ以上階層を深くする事はできません"); }
QString HierarchyQuestion() { return S("ここに階層を作成しますか?"); }
QString HierarchyNamePrompt() { return S("階層元の名称を入力してください"); }
QString SubtotalQuestion() { return S("選択範囲の小計を作成しますか?"); }
QString MidSumQuestion() { return S("中計を作成しますか?"); }
QString SheetNamePrompt() { return S("内訳名入力"); }
}  // namespace computed_text

// The cut has to come last: replacing a ";" by its full-width form makes the text longer in bytes,
// so a name cut first could outgrow the capacity again.
QString TypedFieldText(const QString& typed, int capacity) { return CutToCapacity(FieldText(typed), capacity); }

QString TaxValueText() {
    // The default is put in before the lookup and survives when the key is missing, so callers
    // need no separate test.
    QString value = DefaultTaxRate().toPlainString();
    GetEstimateConfValue(QStringLiteral("[Tax_Value]"), value);
    return value;
}

bool ReductionLowersNet() {
    QString value;
    GetEstimateConfValue(QStringLiteral("[CALC_OPT5]"), value);
    // The comparison is exact: a missing key leaves the string empty and counts as off, and so
    // does "true" in lower case.
    return value == QLatin1String("TRUE");
}

// Folds the text to ASCII, drops the commas and leaves the number syntax to Money. "１，２３４．５"
// becomes "1234.5". Commas go wherever they stand, so "1,2" is read as 12. An empty optional means
// the text is no amount, which is different from a valid 0.
std::optional<Money> ParseTypedAmount(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        const QChar a = fullWidthToAscii(c);
        if (a == QLatin1Char(',')) continue;   // thousands separators
        plain += a;
    }
    return Money::parse(plain.trimmed());
}

// ---- detail sheet ----------------------------------------------------------------------------------------------

EditOutcome CheckRangeSum(const EstimateDataSet& ds, const SheetEditView& view, qint32 rangeType) {
    // Only the sum that hides its amounts restricts its members; a 94 passes whatever it covers.
    if (rangeType != 93) return EditOutcome::Done();
    // The selection is clipped to existing rows, so the part beyond the sheet is not tested and a
    // selection wholly beyond it passes.
    const int last = std::min(view.bottom, LastSheetRow(ds));
    for (int r = std::max(1, view.top); r <= last; ++r)
        if (!plainQuantityRow(itemAt(ds, r).RowType)) return EditOutcome::Refused(computed_text::HiddenRangeRefusal());
    return EditOutcome::Done();
}

EditOutcome InsertRangeSum(EstimateDataSet& ds, SheetEditView& view, qint32 rangeType, const QString& name) {
    // The bounds are taken before the insertion. The new row goes below them, so the summed rows
    // keep their numbers: a selection of 3 to 7 gives a sum at row 8 that stores 3 and 7.
    const int first = view.top;
    const int last = view.bottom;
    const int t = view.bottom + 1;
    if (beyondSheet(ds, t)) {
        AppendEmptyItemRowsUpTo(ds, t);
    } else {
        // EINSERT works from a view's selection, so it gets a copy narrowed to row t. The caller's
        // view still shows the summed rows until doneBelow moves it.
        SheetEditView at = view;
        at.selectRow(t);
        at.currentRow = t;
        EINSERT(ds, at, 1);
    }
    TItemRecord& r = freshRowAt(ds, t);
    r.Name = CutToCapacity(FieldText(name) + QLatin1Char(';'), 100);
    r.Unit = S("式");
    // On a sum row the quantity fields hold row numbers: the net one the first row of the range,
    // the present one the last.
    r.NetQuantity = Money::fromInt(first);
    r.PresentQuantity = Money::fromInt(last);
    r.SortKey = Money::fromInt(99999);
    r.RowType = rangeType;
    return doneBelow(view, t);
}

namespace {

// The range sum's neighbours, the subtotal and the mid sum, share their fields.
void writeSumRow(TItemRecord& r, qint32 type, const QString& name, int first, int last) {
    // Only these five fields are set, so the row must be blank beforehand; both callers take it
    // from freshRowAt. Otherwise a unit or price of the former row would show through.
    r.Name = TypedFieldText(name, 100);
    r.RowType = type;
    r.NetQuantity = Money::fromInt(first);
    r.PresentQuantity = Money::fromInt(last);
    r.SortKey = Money::fromInt(99999);
}

}  // namespace

EditOutcome InsertSubtotal(EstimateDataSet& ds, SheetEditView& view, const QString& name) {
    const int t = view.bottom;
    int newRow = t;
    if (beyondSheet(ds, t)) {
        AppendEmptyItemRowsUpTo(ds, t);
    } else {
        // Tested before anything is inserted, so a refusal leaves the sheet and the view as they
        // were. Only the bottom row of the selection is looked at.
        if (generatedFromTakeoff(ds, t)) return EditOutcome::Refused(computed_text::TakeoffRowRefusal());
        EINSERT(ds, view, 0);
        // EINSERT inserts at the top of the selection and not at t, so the row is read back from
        // the view. With rows 3 to 5 selected, t is 5 but the subtotal goes to row 3.
        newRow = view.currentRow;
    }
    TItemRecord& r = freshRowAt(ds, newRow);
    writeSumRow(r, 95, name, view.top, view.bottom);
    return doneBelow(view, newRow);
}

EditOutcome InsertMidSum(EstimateDataSet& ds, SheetEditView& view, const QString& name) {
    // Below the whole selection: with several rows selected the mid sum must not land among them.
    const int t = view.bottom + 1;
    if (beyondSheet(ds, t)) {
        AppendEmptyItemRowsUpTo(ds, t);
    } else {
        // Row t is the one that would be pushed down. The test comes before the insertion, so a
        // refusal changes nothing.
        if (generatedFromTakeoff(ds, t)) return EditOutcome::Refused(computed_text::TakeoffRowRefusal());
        // This insertion takes an explicit row and leaves the view alone, so view.top and
        // view.bottom still name the summed rows: 2 to 4 selected gives a mid sum at row 5 storing
        // 2 and 4.
        InsertEmptyItemRows(ds, t, 1);
    }
    TItemRecord& r = freshRowAt(ds, t);
    writeSumRow(r, 96, name, view.top, view.bottom);
    return doneBelow(view, t);
}

EditOutcome WriteTotalLine(EstimateDataSet& ds, SheetEditView& view, const QString& name) {
    const int t = view.top;
    if (beyondSheet(ds, t)) {
        AppendEmptyItemRowsUpTo(ds, t);
    } else if (generatedFromTakeoff(ds, t)) {
        return EditOutcome::Refused(computed_text::TakeoffRowRefusal());
    }
    // Overwritten in place: the labour factor, option code, price code and SpareAmount of the row stay.
    TItemRecord& r = itemAt(ds, t);
    r.Name = TypedFieldText(name, 100);
    r.RowType = 99;
    r.SortKey = Money::fromInt(99999);
    // Both sides are zeroed, so that no quantity, price or amount of the row that stood here is
    // left on the total line.
    r.NetQuantity = r.PresentQuantity = Money();
    r.NetPrice = r.PresentPrice = Money();
    r.NetAdditional = r.PresentAdditional = Money();
    r.NetAmount = r.PresentAmount = Money();
    r.Unit.clear();
    r.Note.clear();
    r.Opt3.clear();
    r.RangeMark = 0;
    r.Opt2 = Money();
    return doneBelow(view, t);
}

// The counterpart of CheckBreakdownTax: Opt2Int 2 blocks the detail tax here, Opt2Int 1 blocks the
// breakdown tax there.
EditOutcome CheckSheetTax(const EstimateDataSet& ds) {
    if (ds.Head.Opt2Int == 2) return EditOutcome::Refused(computed_text::SheetTaxRefusal());
    // A tax line of the breakdown list taxes the whole estimate as far as the breakdown engine's pass reaches it
    // (it stops at the first tax line or total line).
    for (size_t i = 1; i < ds.Breakdown.size(); ++i) {
        const qint32 kind = ds.Breakdown[i].Kind;
        // Order decides: kinds 10, 93, 99 refuse, while 10, 99, 93 pass, because the loop ends at
        // the total line before it meets the tax line.
        if (kind == 93) return EditOutcome::Refused(computed_text::SheetTaxRefusal());
        if (kind == 99) break;
    }
    return EditOutcome::Done();
}

EditOutcome WriteSheetTax(EstimateDataSet& ds, SheetEditView& view, const QString& rateText, bool netToo) {
    const int t = view.top;
    if (beyondSheet(ds, t)) AppendEmptyItemRowsUpTo(ds, t);
    // Unlike the breakdown tax, which refuses a bad rate, this one always writes the row. The text
    // goes to Money as typed, without the full-width folding of ParseTypedAmount.
    const Money rate = Money::parseOr0(rateText.trimmed());
    TItemRecord& r = itemAt(ds, t);
    r = TItemRecord();
    r.Name = S("消  費  税");
    r.Unit = S("％");
    // The rate sits in the quantity fields, one per side. A rate of 10 without net tax gives a
    // present quantity of 10 and a net quantity of 0.
    r.PresentQuantity = rate;
    r.NetQuantity = netToo ? rate : Money();
    r.RowType = 90;
    return doneBelow(view, t);
}

bool SheetHasWelfare(const EstimateDataSet& ds) {
    // The welfare total, type 98, does not count.
    for (int r = 1; r <= LastSheetRow(ds); ++r)
        if (itemAt(ds, r).RowType == 97) return true;
    return false;
}

// ---- breakdown list: tests of the openers ----------------------------------------------------------------------

bool IsReductionKind(qint32 kind) { return kind == BreakdownKind::Reduction; }

// Has the signature BreakdownRowHoldsData expects, so it can be passed as the exemption test. Both
// ends of the expense range are included.
bool IsExpenseOrReductionKind(qint32 kind) {
    return kind == BreakdownKind::Reduction || (kind >= BreakdownKind::ExpenseFirst && kind <= BreakdownKind::ExpenseLast);
}

// Protects priced rows from being overwritten. A row outside the list holds nothing, so commands
// that append pass. A null `allowed` exempts no kind; an exempted kind answers false even with
// amounts. With IsReductionKind, a reduction of 5000 may be replaced, but a sheet totalling 5000
// may not.
bool BreakdownRowHoldsData(const EstimateDataSet& ds, int row, bool (*allowed)(qint32 kind)) {
    if (row < 1 || row > ds.ItemMax) return false;
    const TBreakdownRecord& r = ds.Breakdown[static_cast<size_t>(row)];
    if (allowed && allowed(r.Kind)) return false;
    return !r.NetTotal.isZero() || !r.PresentTotal.isZero();
}

EditOutcome CheckBreakdownExpense(const EstimateDataSet& ds, const SheetEditView& view) {
    // The first-row rule looks at the top of the selection, the data rule at its bottom: with rows
    // 2 to 4 selected, only row 4 is tested for amounts.
    if (view.top == 1) return EditOutcome::Refused(computed_text::ExpenseFirstRowRefusal());
    if (BreakdownRowHoldsData(ds, view.bottom, IsExpenseOrReductionKind))
        return EditOutcome::Refused(computed_text::ExpenseDataRefusal());
    return EditOutcome::Done();
}

EditOutcome CheckBreakdownWelfare(const EstimateDataSet& ds, const SheetEditView& view) {
    if (view.top == 1) return EditOutcome::Refused(computed_text::WelfareFirstRowRefusal());
    if (BreakdownRowHoldsData(ds, view.bottom, IsExpenseOrReductionKind))
        return EditOutcome::Refused(computed_text::ExpenseDataRefusal());
    return EditOutcome::Done();
}

EditOutcome CheckBreakdownNote(const EstimateDataSet& ds, const SheetEditView& view) {
    if (view.top == 1) return EditOutcome::Refused(computed_text::NoteFirstRowRefusal());
    // Tests the top row, unlike the expense check, and exempts reductions only, so an expense line
    // with amounts refuses here.
    if (BreakdownRowHoldsData(ds, view.top, IsReductionKind))
        return EditOutcome::Refused(computed_text::NoteDataRefusal());
    return EditOutcome::Done();
}

EditOutcome CheckCalcLine(bool breakdownView, const SheetEditView& view) {
    // The mode is tested first, so on the breakdown list the user gets that message whichever row
    // is selected.
    if (breakdownView) return EditOutcome::Refused(computed_text::BreakdownModeRefusal());
    if (view.bottom == 1) return EditOutcome::Refused(computed_text::CalcFirstRowRefusal());
    return EditOutcome::Done();
}

// ---- breakdown list: the rows written here -----------------------------------------------------------------------

namespace {

TBreakdownRecord& breakdownRow(EstimateDataSet& ds, int row) {
    // Rows missing up to it are appended as empty sheets; no sheet is loaded, so the rows in memory keep
    // belonging to the sheet they came from.
    AppendSheetRowsUpTo(ds, row, DefaultBreakdownSheetSettings());
    // Looked up after the append, which may move the records in memory. For the same reason the
    // reference must not be kept across a later append or insertion.
    return ds.Breakdown[static_cast<size_t>(row)];
}

void clearTotals(TBreakdownRecord& r) {
    r.PresentTotal = r.NetTotal = r.PresentTax = r.NetTax = Money();
}

// These fields change meaning with the row's kind: a tax line keeps its rate in QuantityPrecision
// and its net mark in AmountCut, a subtotal its range in AmountCut and ExpenseCut. A row that
// changes kind has to drop them, or old numbers would be read in the new sense.
void clearSettings(TBreakdownRecord& r) {
    r.AmountCut = r.ExpenseCut = r.QuantityPrecision = r.TotalDigitMode = r.LabourCut = r.TotalCut = Money();
}

EditOutcome parsedOr(const QString& text, Money* value) {
    const std::optional<Money> m = ParseTypedAmount(text);
    // On failure *value is left untouched, and the message is built from the text as typed, before
    // any folding.
    if (!m) return EditOutcome::Refused(LineConversionErrorText(text, false));
    *value = *m;
    return EditOutcome::Done();
}

// An empty row at `row`: inserted with its files moving down, or appended after the list.
EditOutcome emptyBreakdownRowAt(EstimateDataSet& ds, int row, qint32& loadedSheet) {
    // Appending moves no existing row, so loadedSheet stays as it is. An insertion shifts the rows
    // below, and loadedSheet is passed on so that it can follow.
    if (row > ds.ItemMax) {
        breakdownRow(ds, row);
        return EditOutcome::Done();
    }
    return InsertBreakdownRowAt(ds, row, loadedSheet);
}

// Note lines and mid sums are not named here, so they do not block a hierarchy by themselves.
bool excludedFromHierarchy(qint32 k) {
    return (k >= BreakdownKind::ExpenseFirst && k <= BreakdownKind::ExpenseLast) || k == BreakdownKind::Reduction ||
           k == BreakdownKind::Tax || k == BreakdownKind::Subtotal || k == BreakdownKind::Total;
}

}  // namespace

SheetEditView BreakdownSumTarget(const EstimateDataSet& ds, const SheetEditView& view) {
    // A single row is used where it stands. Several rows send the line after the list: with 12
    // rows and 3 to 5 selected, the target is row 13. The caller's own view is not changed.
    if (view.top == view.bottom) return view;
    SheetEditView v = view;
    v.selectRow(ds.ItemMax + 1);
    return v;
}

EditOutcome CheckBreakdownTotal(const EstimateDataSet& ds, const SheetEditView& view) {
    // A target after the list passes, because a row that does not exist holds no data.
    if (BreakdownRowHoldsData(ds, view.top, IsReductionKind))
        return EditOutcome::Refused(computed_text::TotalDataRefusal());
    return EditOutcome::Done();
}

EditOutcome WriteBreakdownTotal(EstimateDataSet& ds, const SheetEditView& view, const QString& name) {
    // The row may have been a tax line, a subtotal or a reduction, so everything those kinds store
    // is cleared below.
    TBreakdownRecord& r = breakdownRow(ds, view.top);
    r.Name = TypedFieldText(name, 100);
    r.Kind = BreakdownKind::Total;
    clearTotals(r);
    clearSettings(r);
    r.Option = 0;
    r.Note.clear();
    return EditOutcome::Done();
}

EditOutcome CheckBreakdownTax(const EstimateDataSet& ds, const SheetEditView& view) {
    // Tested before the row's data, because tax already in the detail rules out a tax line on any
    // row.
    if (ds.Head.Opt2Int == 1) return EditOutcome::Refused(computed_text::BreakdownTaxRefusal());
    if (BreakdownRowHoldsData(ds, view.bottom, IsReductionKind))
        return EditOutcome::Refused(computed_text::TaxDataRefusal());
    return EditOutcome::Done();
}

EditOutcome ParseBreakdownTaxRate(const QString& rateText, Money* rate) { return parsedOr(rateText, rate); }

EditOutcome WriteBreakdownTax(EstimateDataSet& ds, const SheetEditView& view, Money rate, bool netToo) {
    TBreakdownRecord& r = breakdownRow(ds, view.bottom);
    r.Name = S("消 費 税");
    // The tax line has no rate field of its own: the rate is kept here, and AmountCut is 1 or 0
    // for net tax or none.
    r.QuantityPrecision = rate;
    r.Kind = BreakdownKind::Tax;
    r.AmountCut = netToo ? Money::fromInt(1) : Money();
    r.ExpenseCut = Money();
    r.LabourCut = Money();
    return EditOutcome::Done();
}

EditOutcome CheckReduction(const EstimateDataSet& ds, const SheetEditView& view) {
    if (BreakdownRowHoldsData(ds, view.bottom, IsReductionKind))
        return EditOutcome::Refused(computed_text::ReductionDataRefusal());
    return EditOutcome::Done();
}

EditOutcome ParseReductionAmount(const QString& amountText, Money* amount) { return parsedOr(amountText, amount); }

EditOutcome WriteReduction(EstimateDataSet& ds, const SheetEditView& view, const QString& name, Money amount,
                           bool netToo) {
    TBreakdownRecord& r = breakdownRow(ds, view.bottom);
    r.Name = TypedFieldText(name, 100);
    r.Kind = BreakdownKind::Reduction;
    // Cleared before the amount is set, so that rewriting an older reduction without the net side
    // leaves no earlier net amount. For 5000 and netToo false, PresentTotal is 5000 and NetTotal
    // 0. The amount is stored as given, with no sign added.
    clearTotals(r);
    r.PresentTotal = amount;
    if (netToo) r.NetTotal = amount;
    return EditOutcome::Done();
}

EditOutcome CheckRemarks(const EstimateDataSet& ds, const SheetEditView& view) {
    // The range is tested before the record is read, so a selection beyond the list is accepted
    // and WriteRemarks can append the row.
    if (view.top >= 1 && view.top <= ds.ItemMax && ds.Breakdown[static_cast<size_t>(view.top)].Kind == BreakdownKind::Note)
        return EditOutcome::Refused(computed_text::RemarksNoteRefusal());
    return EditOutcome::Done();
}

QString CurrentRemarks(const EstimateDataSet& ds, const SheetEditView& view) {
    if (view.top < 1 || view.top > ds.ItemMax) return QString();
    return ds.Breakdown[static_cast<size_t>(view.top)].Note;
}

EditOutcome WriteRemarks(EstimateDataSet& ds, const SheetEditView& view, const QString& remarks) {
    // A remark is cut at 40 bytes, where names may take 100. The rest of the row is kept, so a
    // remark can be added to a priced sheet.
    breakdownRow(ds, view.top).Note = TypedFieldText(remarks, 40);
    return EditOutcome::Done();
}

EditOutcome CheckHierarchy(const EstimateDataSet& ds, const SheetEditView& view, qint32* rootKind) {
    for (int r = view.top; r <= view.bottom; ++r) {
        // Must come before the kind test, which reads the record. Once the loop has passed, the
        // top row is known to exist and can be read below.
        if (r > ds.ItemMax) return EditOutcome::Refused(computed_text::HierarchyUnnamedRefusal());
        if (excludedFromHierarchy(ds.Breakdown[static_cast<size_t>(r)].Kind))
            return EditOutcome::Refused(computed_text::HierarchyKindRefusal());
    }
    const qint32 k = ds.Breakdown[static_cast<size_t>(view.top)].Kind;
    // Only the top row's depth is tested, since it alone decides the root's kind. A refusal leaves
    // *rootKind unset.
    if (k == 29 || k == 39) return EditOutcome::Refused(computed_text::HierarchyDepthRefusal());
    if (k >= 21 && k <= 28) *rootKind = k;
    else if (k >= 30 && k <= 38) *rootKind = k - 9;
    else *rootKind = 20;
    return EditOutcome::Done();
}

EditOutcome MakeHierarchy(EstimateDataSet& ds, SheetEditView& view, const QString& name, qint32 rootKind,
                          qint32& loadedSheet) {
    // rootKind must come from CheckHierarchy for the same selection. The bounds are copied because
    // every selected row moves down by one: 4 to 6 gives a root at 4 with members at 5 to 7.
    const int top = view.top;
    const int bottom = view.bottom;
    // On failure nothing has been renamed or regrouped yet, so the outcome can be returned as it
    // is.
    if (EditOutcome inserted = InsertBreakdownRowAt(ds, top, loadedSheet); !inserted.done()) return inserted;
    // Taken after the insertion, which may move the records; nothing below inserts again, so it
    // stays valid to the end.
    TBreakdownRecord& root = ds.Breakdown[static_cast<size_t>(top)];
    root.Name = TypedFieldText(name, 100);
    root.Kind = rootKind;
    // The root stores its members' rows as they are after the shift, 5 and 7 in the example of 4
    // to 6.
    root.AmountCut = Money::fromInt(top + 1);
    root.ExpenseCut = Money::fromInt(bottom + 1);
    root.PresentTax = root.NetTax = Money();
    for (int r = top + 1; r <= bottom + 1; ++r) {
        qint32& k = ds.Breakdown[static_cast<size_t>(r)].Kind;
        if (k == BreakdownKind::Sheet) k = rootKind + 10;
        else if ((k >= 20 && k <= 28) || (k >= 30 && k <= 38)) k += 1;
    }
    view.top = top + 1;
    view.bottom = bottom + 1;
    return EditOutcome::Done();
}

EditOutcome MakeBreakdownSubtotal(EstimateDataSet& ds, const SheetEditView& view, const QString& name,
                                  qint32& loadedSheet) {
    // Below the selection, so the summed rows keep their numbers: 3 to 5 selected gives a line at
    // row 6 that stores 3 and 5.
    const int r = view.bottom + 1;
    if (EditOutcome made = emptyBreakdownRowAt(ds, r, loadedSheet); !made.done()) return made;
    TBreakdownRecord& row = ds.Breakdown[static_cast<size_t>(r)];
    row.Name = TypedFieldText(name, 100);
    row.Kind = BreakdownKind::Subtotal;
    row.AmountCut = Money::fromInt(view.top);
    row.ExpenseCut = Money::fromInt(view.bottom);
    row.PresentTax = row.NetTax = Money();
    return EditOutcome::Done();
}

EditOutcome MakeBreakdownMidSum(EstimateDataSet& ds, const SheetEditView& view, const QString& name,
                                qint32& loadedSheet) {
    // With 8 rows in the list, a selection at row 9 gets the mid sum at 9 and not at 10, while 3
    // to 4 gets it at 5.
    const int r = view.top > ds.ItemMax ? view.top : view.bottom + 1;
    if (EditOutcome made = emptyBreakdownRowAt(ds, r, loadedSheet); !made.done()) return made;
    TBreakdownRecord& row = ds.Breakdown[static_cast<size_t>(r)];
    row.Name = TypedFieldText(name, 100);
    row.Kind = BreakdownKind::MidSum;
    clearTotals(row);
    // Unlike the subtotal, a mid sum stores no range: AmountCut and ExpenseCut are left at 0.
    clearSettings(row);
    row.Option = 0;
    row.Note.clear();
    return EditOutcome::Done();
}

// ---- property box ----------------------------------------------------------------------------------------------

namespace {

// Types without a text, such as 0, 22, 90 and 93 to 96, give an empty string, which leaves a blank
// line in the box. The ranges 15 to 18 and 25 to 28 append the row's own Opt3.
QString typeDescription(const TItemRecord& r) {
    const qint32 t = r.RowType;
    if (t == 10) return S("数量実数 通常単価  経費対象");
    if (t == 11) return S("数量実数 減    額");
    if (t == 12) return S("数量実数 通常単価  経費対象外");
    if (t >= 15 && t <= 18) return S("数量実数 金額欄") + r.Opt3;
    if (t == 20) return S("数量小数 通常単価  経費対象");
    if (t == 21) return S("数量小数 減    額");
    if (t >= 25 && t <= 28) return S("数量小数 金額欄") + r.Opt3;
    if (t == 30) return S("コメント");
    if (t == 50) return S("指定範囲単価合計×掛率");
    if (t >= 51 && t <= 56) return S("指定範囲内単価合計×掛率");
    if (t == 60) return S("指定範囲歩掛×単価");
    if (t >= 61 && t <= 66) return S("指定範囲内指定範囲歩掛×単価");
    if (t == 70) return S("指定範囲付帯単価合計×掛率");
    if (t >= 71 && t <= 76) return S("指定範囲内付帯単価合計×掛率");
    if (t == 81) return S("諸経費  見積金額＋他の諸経費×掛率  丸込処理無");
    if (t == 82) return S("諸経費  諸経費計算の際、計算外となります");
    if (t == 83) return S("諸経費  見積金額＋他の諸経費×掛率  丸込処理有");
    if (t == 84) return S("諸経費  見積金額＋諸経費外と指定のある諸経費を含まない×掛率") + QStringLiteral("\r\n") +
                        S("丸込処理有丸込処理有");
    if (t == 97) return S("法定福利費");
    if (t == 98) return S("法定福利計");
    if (t == 99) return S("合計線  印刷時ここに合計が印刷されます");
    if (t == 130) return S("(拾出)コメント");
    return QString();
}

QString num(Money m) { return m.toPlainString(); }

}  // namespace

QString RowPropertyText(const EstimateDataSet& ds, int row, const QString& rowCaption) {
    // Must precede itemAt, which does not check the row.
    if (row < 1 || row > LastSheetRow(ds)) return QString();
    const TItemRecord& r = itemAt(ds, row);
    const QString submitted = S("----------------------------------[提 出]---");
    const QString net = S("----------------------------------[仕 切]---");
    QStringList lines;
    lines << S("No : ") + rowCaption + S(" データのプロパティ");
    lines << S("============================================");
    lines << S("名       称  =  ") + r.Name;
    lines << QString();
    lines << ((r.RowType == 12 || r.RowType == 22) ? S("経 費 計 算 = 対 象 外") : S("経 費 計 算 = 対    象"));
    lines << typeDescription(r);
    // Types 50 to 76 keep the ends of their calculation range in the quantity fields, so these are
    // printed as a range: 3 and 8 give "3～8". Within them, 60 to 66 are labelled with a unit price
    // instead of a rate.
    if (r.RowType >= 50 && r.RowType <= 76) {
        const bool price = r.RowType >= 60 && r.RowType <= 66;
        const QString rateLabel = price ? S("単    価  =  ") : S("掛 け 率  =  ");
        lines << S("計算対象範囲  =  ") + num(r.NetQuantity) + S("～") + num(r.PresentQuantity);
        lines << submitted;
        lines << rateLabel + num(r.PresentPrice) + QStringLiteral("%");
        lines << S("金    額  =  ") + num(r.PresentAmount);
        lines << S("付 帯 単 価  =  ") + num(r.PresentAdditional);
        lines << net;
        lines << rateLabel + num(r.NetPrice) + QStringLiteral("%");
        lines << S("金    額  =  ") + num(r.NetAmount);
    } else {
        lines << submitted;
        lines << S("歩    掛     =  ") + num(r.Construction);
        lines << S("提 出 数 量  =  ") + num(r.PresentQuantity);
        lines << S("提 出 単 価  =  ") + num(r.PresentPrice);
        lines << S("提 出 金 額  =  ") + num(r.PresentAmount);
        lines << S("付 帯 単 価  =  ") + num(r.PresentAdditional);
        lines << net;
        lines << S("数 量 仕 切  =  ") + num(r.NetQuantity);
        lines << S("仕 切 単 価  =  ") + num(r.NetPrice);
        lines << S("仕 切 金 額  =  ") + num(r.NetAmount);
    }
    lines << S("単価番号 = ") + r.PriceCode;
    lines << S("--------------------------------------------");
    lines << S("sort = ") + num(r.SortKey);
    // The raw type number is shown too, which identifies the row when typeDescription has no text
    // for it.
    lines << S("FLAG = ") + QString::number(r.RowType);
    lines << S("OPT1 = ") + QString::number(r.RangeMark);
    lines << S("============================================");
    return lines.join(QStringLiteral("\r\n"));
}
