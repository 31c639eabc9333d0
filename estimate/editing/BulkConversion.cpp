/*
 * Rewrites the selected detail rows of the sheet in memory: prices, quantities, names, units,
 * amount texts and the unlisted mark. A typical conversion first cuts its text or settles its
 * precision, then hands a per-row change to eachSelected, which clips the selection to the rows
 * that exist. The row's type decides whether its figures may change, and several conversions also
 * change that type, so the order in which they are run matters. Some pass their outcome through
 * closingA, which resets the current row, while the others leave it. GatherAsUnlisted is the one
 * that adds a row, and it moves the selection there.
 */
#include "estimate/editing/BulkConversion.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/Rounding.h"

#include <algorithm>

namespace {

// Japanese literals are stored as UTF-8 bytes, so they are decoded explicitly here.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QChar kFullBlank(0x3000);

// Runs `change` on every selected row that exists; Done when there was at least one.
template <typename F>
EditOutcome eachSelected(EstimateDataSet& ds, const SheetEditView& view, F change) {
    // Both ends are clipped, so a selection of rows 4 to 12 on a sheet of 9 rows changes 4 to 9.
    // When the clipped range is empty the loop does not run. The index is the row number itself,
    // counted from 1.
    const int last = std::min(view.bottom, LastSheetRow(ds));
    const int first = std::max(1, view.top);
    for (int r = first; r <= last; ++r) change(ds.Items[static_cast<size_t>(r)]);
    // A selection past the last row changes nothing but still ends with the closing steps.
    return EditOutcome::Done();
}

// The closing of most conversions: the current row back to the first row.
EditOutcome closingA(EditOutcome outcome, SheetEditView& view) {
    // A refused outcome passes through with the view untouched.
    if (outcome.done()) view.currentRow = 1;
    return outcome;
}

// Name holds both texts as "name;specification", and the parts are counted from 1.
QString namePart(const QString& name) { return GetDelimitedField(name, 1); }
QString specPart(const QString& name) { return GetDelimitedField(name, 2); }

// Control characters count as blanks too, so tabs and line breaks pasted into a text are trimmed
// from its ends.
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == kFullBlank || c.category() == QChar::Other_Control; }

QString trimBlanks(const QString& s) {
    int from = 0, to = static_cast<int>(s.size());
    while (from < to && isBlank(s.at(from))) ++from;
    while (to > from && isBlank(s.at(to - 1))) --to;
    return s.mid(from, to - from);
}

// Each of these types is exactly 10 above its whole-number twin (20 and 10, 22 and 12, 25 and 15).
// MakeQuantitiesWhole relies on that distance.
bool decimalQuantityRow(qint32 t) { return t == 20 || t == 21 || t == 22 || t == 25; }

// A take-off twin is its priced type plus 100: 110 counts because 10 is priced, while 150 does not
// because 50 is not.
bool quantityRow(qint32 t) { return IsPricedRowType(t) || (t > 100 && IsPricedRowType(t - 100)); }

}  // namespace

Money CutOfTag(int tag) {
    switch (tag) {
    case 1: return kCutRaise;
    case 2: return kCutDown;
    default: return kCutHalfUp;
    }
}

bool IsPricedRowType(qint32 t) {
    switch (t) {
    case 10: case 11: case 12: case 15: case 20: case 21: case 22: case 25: case 30: return true;
    default: return false;
    }
}

// Clips the selection itself instead of using eachSelected, which needs a data set it may change.
QString SelectedQuantitySumText(const EstimateDataSet& ds, const SheetEditView& view) {
    Money net, present;
    const int last = std::min(view.bottom, LastSheetRow(ds));
    for (int r = std::max(1, view.top); r <= last; ++r) {
        const TItemRecord& row = ds.Items[static_cast<size_t>(r)];
        if (!quantityRow(row.RowType)) continue;
        net += row.NetQuantity;
        present += row.PresentQuantity;
    }
    return S("■数量集計結果\r\n仕切数量:") + net.toPlainString() + QStringLiteral("\r\n") + S("提出数量:") +
           present.toPlainString();
}

// Digits outside 2 to 4 are clamped, not refused: 1 works as 2, and 6 as 4.
EditOutcome RoundPriceDigits(EstimateDataSet& ds, SheetEditView& view, int digits, Money cut) {
    // Modes 7, 8 and 9 of the rounding rule keep 2, 3 and 4 significant digits of the integer part, as the totals
    // engine counts them: 12345.67 to four digits is 12350, never 10000.
    const Money mode = Money::fromInt(5 + std::clamp(digits, 2, 4));
    return closingA(eachSelected(ds, view,
                                 [&](TItemRecord& r) {
                                     if (IsPricedRowType(r.RowType))
                                         r.PresentPrice = RoundByMode(r.PresentPrice, mode, cut);
                                 }),
                    view);
}

// The 0 from an unreadable text is an ordinary factor to ConvertByFactor, which does not test for
// it, so a caller that wants to reject such input has to do so first.
Money FactorOfText(const QString& text) { return Money::parseOr0(text.trimmed()); }

// The two "FromPresent" targets read the field they write, so repeated runs compound: a price of
// 1000 with factor 1.1 becomes 1100, then 1210. The "FromNet" targets start from the unchanged net
// figure and give the same result each time. The current row stays where it was.
EditOutcome ConvertByFactor(EstimateDataSet& ds, SheetEditView& view, FactorTarget target, Money factor, Money cut) {
    // The precision belongs to the sheet, not the row, so it is normalized once before the rows
    // are visited.
    const qint64 precision = NormalizeQuantityPrecision(ds.CalcSettings.QuantityPrecision).truncToInt();
    return eachSelected(ds, view, [&](TItemRecord& r) {
        if (!IsPricedRowType(r.RowType)) return;
        switch (target) {
        case FactorTarget::PresentPriceFromPresent:
            r.PresentPrice = rounding::TruncProduct(r.PresentPrice, factor, cut);
            break;
        case FactorTarget::PresentPriceFromNet:
            r.PresentPrice = rounding::TruncProduct(r.NetPrice, factor, cut);
            break;
        case FactorTarget::PresentQuantityFromPresent:
        case FactorTarget::PresentQuantityFromNet: {
            const Money source =
                target == FactorTarget::PresentQuantityFromNet ? r.NetQuantity : r.PresentQuantity;
            // Decimal quantities keep the sheet's decimals: 0.35 × 1.1 must not become 0.
            r.PresentQuantity = decimalQuantityRow(r.RowType)
                                    ? rounding::TruncToPrecision(source * factor, precision, cut)
                                    : rounding::TruncProduct(source, factor, cut);
            break;
        }
        }
    });
}

// Quantities and type have to change together, because ConvertByFactor picks its rounding by the
// type. With cut 0.5, a row of type 22 and quantity 2.6 goes through 3.1 to 3 and becomes type 12.
// A second run finds no decimal type and leaves it alone.
EditOutcome MakeQuantitiesWhole(EstimateDataSet& ds, SheetEditView& view, Money cut) {
    return closingA(eachSelected(ds, view,
                                 [&](TItemRecord& r) {
                                     if (!decimalQuantityRow(r.RowType)) return;
                                     r.NetQuantity = (r.NetQuantity + cut).truncated();
                                     r.PresentQuantity = (r.PresentQuantity + cut).truncated();
                                     r.RowType -= 10;
                                 }),
                    view);
}

EditOutcome SplitAtFirstBlank(EstimateDataSet& ds, SheetEditView& view) {
    return closingA(eachSelected(ds, view,
                                 [](TItemRecord& r) {
                                     if (r.Name.isEmpty()) return;
                                     QString joined = r.Name;
                                     // The old separator is dropped before the search, so the
                                     // split can fall inside either former part. "AB CD;EF" is
                                     // joined to "AB CDEF" and ends as "AB ;CDEF".
                                     if (joined.contains(QLatin1Char(';')))
                                         joined = CutToCapacity(namePart(r.Name), 80) +
                                                  CutToCapacity(specPart(r.Name), 80);
                                     // A full-width blank wins even when a half-width one stands
                                     // further left.
                                     qsizetype at = joined.indexOf(kFullBlank);
                                     if (at < 0) at = joined.indexOf(QLatin1Char(' '));
                                     if (at < 0) return;   // no blank: name and specification as they were
                                     // The blank itself stays at the end of the name;
                                     // TrimSpecification can remove it later.
                                     const QString name = CutToCapacity(joined.left(at + 1), 80);
                                     const QString spec = CutToCapacity(joined.mid(at + 1), 80);
                                     r.Name = CutToCapacity(name + QLatin1Char(';') + spec, 100);
                                 }),
                    view);
}

EditOutcome TrimSpecification(EstimateDataSet& ds, SheetEditView& view) {
    return closingA(eachSelected(ds, view,
                                 [](TItemRecord& r) {
                                     const QString n = CutToCapacity(namePart(r.Name), 80);
                                     QString s = CutToCapacity(specPart(r.Name), 80);
                                     // Widening full-width blanks to two half-width ones makes
                                     // mixed runs uniform, so they can be stripped and paired
                                     // again below. A specification of one half-width and one
                                     // full-width blank, then "A  B", becomes three blanks and "A
                                     // B", and ends as "A", one full-width blank, "B".
                                     s.replace(kFullBlank, QStringLiteral("  "));
                                     qsizetype lead = 0;
                                     while (lead < s.size() && (s.at(lead) == QLatin1Char(' ') || s.at(lead) == kFullBlank))
                                         ++lead;
                                     s = s.mid(lead);
                                     s.replace(QStringLiteral("  "), QString(kFullBlank));
                                     // The ";" is written even when the specification is empty, so
                                     // a plain name gains one.
                                     r.Name = CutToCapacity(trimBlanks(n) + QLatin1Char(';') + trimBlanks(s), 100);
                                 }),
                    view);
}

EditOutcome RemoveText(EstimateDataSet& ds, SheetEditView& view, const QString& text) {
    return closingA(eachSelected(ds, view,
                                 [&](TItemRecord& r) {
                                     // The search covers the whole Name, separator included:
                                     // removing ";" joins name and specification.
                                     if (!text.isEmpty()) r.Name.remove(text, Qt::CaseSensitive);
                                 }),
                    view);
}

EditOutcome PrefixNames(EstimateDataSet& ds, SheetEditView& view, const QString& text) {
    const QString t = FieldText(text);
    return eachSelected(ds, view, [&](TItemRecord& r) { r.Name = CutToCapacity(t + r.Name, 100); });
}

EditOutcome AppendToNames(EstimateDataSet& ds, SheetEditView& view, const QString& text) {
    const QString t = FieldText(text);
    return eachSelected(ds, view, [&](TItemRecord& r) { r.Name = CutToCapacity(r.Name + t, 100); });
}

// No row type is tested, so range and sum rows in the selection get the unit as well.
EditOutcome SetUnits(EstimateDataSet& ds, SheetEditView& view, const QString& unit) {
    const QString u = CutToCapacity(FieldText(unit), 4);
    return eachSelected(ds, view, [&](TItemRecord& r) { r.Unit = u; });
}

namespace {

// "A;B" becomes ";AB". The name part is then empty, so running it again changes nothing.
void nameToSpec(TItemRecord& r) { r.Name = CutToCapacity(QLatin1Char(';') + namePart(r.Name) + specPart(r.Name), 100); }
// "A;B" becomes "AB" without a separator, so the old boundary cannot be recovered from the row.
void specToName(TItemRecord& r) { r.Name = CutToCapacity(namePart(r.Name) + specPart(r.Name), 100); }

// The two modes differ past the last row: the single-row mode refuses, while the whole selection
// ends as done with nothing changed.
EditOutcome moveText(EstimateDataSet& ds, SheetEditView& view, bool cursorRowOnly, void (*move)(TItemRecord&)) {
    if (!cursorRowOnly) return eachSelected(ds, view, move);
    const int r = view.top;
    if (r < 1 || r > LastSheetRow(ds)) return EditOutcome::Refused();
    view.currentRow = r;
    move(ds.Items[static_cast<size_t>(r)]);
    return EditOutcome::Done();
}

}  // namespace

EditOutcome MoveNameToSpec(EstimateDataSet& ds, SheetEditView& view, bool cursorRowOnly) {
    return moveText(ds, view, cursorRowOnly, nameToSpec);
}

EditOutcome MoveSpecToName(EstimateDataSet& ds, SheetEditView& view, bool cursorRowOnly) {
    return moveText(ds, view, cursorRowOnly, specToName);
}

EditOutcome SetAmountText(EstimateDataSet& ds, SheetEditView& view, const QString& text) {
    const QString t = CutToCapacity(FieldText(text), 12);
    return closingA(eachSelected(ds, view,
                                 [&](TItemRecord& r) {
                                     // The new type stays in its own group of ten, so a decimal
                                     // row remains decimal. Types outside the cases, such as 11
                                     // and 21, return before Opt3 is written.
                                     switch (r.RowType) {
                                     case 10: case 12: r.RowType = 15; break;
                                     // 22 as 12: decimal quantities outside the expenses get their text row too.
                                     case 20: case 22: r.RowType = 25; break;
                                     case 15: case 25: case 30: break;
                                     default: return;
                                     }
                                     r.Opt3 = t;
                                 }),
                    view);
}

EditOutcome BlankQuantityAndAmount(EstimateDataSet& ds, SheetEditView& view, const QString& text, bool clearUnit) {
    const QString t = CutToCapacity(FieldText(text), 12);
    return closingA(eachSelected(ds, view,
                                 [&](TItemRecord& r) {
                                     if (r.RowType >= 50) return;
                                     // Only the type changes; the quantities and prices stay in
                                     // the record. Types 10 and 20 both end as 30, so the former
                                     // type cannot be told afterwards.
                                     r.RowType = 30;
                                     r.Opt3 = t;
                                     if (clearUnit) r.Unit.clear();
                                 }),
                    view);
}

QString GatherNameProposal(const EstimateDataSet& ds, const SheetEditView& view) {
    if (view.top < 1 || view.top > LastSheetRow(ds)) return QString();
    return namePart(ds.Items[static_cast<size_t>(view.top)].Name);
}

EditOutcome GatherAsUnlisted(EstimateDataSet& ds, SheetEditView& view, const QString& name) {
    const int t = view.top;
    const int last = LastSheetRow(ds);
    if (t < 1 || t > last) return EditOutcome::Refused();
    const int b = std::min(view.bottom, last);
    for (int r = t; r <= b; ++r) ds.Items[static_cast<size_t>(r)].RangeMark = kUnlistedMark;
    // Row b + 1 must exist and be free before it is filled. Gathering rows 3 to 5 of 8 inserts a
    // new row 6 and moves the old one to 7; with 5 rows in all, row 6 is appended.
    if (b < last) InsertEmptyItemRows(ds, b + 1, 1);
    else AppendEmptyItemRowsUpTo(ds, b + 1);
    // Taken only after the insertion, because until then this index held the row following the
    // selection, or none.
    TItemRecord& row = ds.Items[static_cast<size_t>(b + 1)];
    // SpareAmount is the one field that survives the reset of the record.
    const Money spare = row.SpareAmount;
    row = TItemRecord();
    row.SpareAmount = spare;
    row.Name = CutToCapacity(FieldText(name) + QLatin1Char(';'), 100);
    row.RowType = 50;
    row.Unit = S("式");
    row.NetPrice = row.PresentPrice = Money::fromInt(100);
    // In a row of type 50 the quantity fields hold the first and last row of the range, here 3 and
    // 5 for rows 3 to 5. The new row lies below them, so inserting it does not shift these
    // numbers.
    row.NetQuantity = Money::fromInt(t);
    row.PresentQuantity = Money::fromInt(b);
    view.selectRow(b + 1);
    return EditOutcome::Done();
}

EditOutcome RestoreUnlisted(EstimateDataSet& ds, SheetEditView& view) {
    if (view.top < 1 || view.top > LastSheetRow(ds)) return EditOutcome::Refused();
    return eachSelected(ds, view, [](TItemRecord& r) {
        // Rows carrying a different RangeMark keep it.
        if (IsUnlistedRow(r)) r.RangeMark = 0;
    });
}
