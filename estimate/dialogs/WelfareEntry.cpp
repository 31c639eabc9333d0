/*
 * Turns one set of welfare-cost settings into estimate rows and hands them to the page on show.
 * The settings travel to and from a conf file of keyed lines; the cost itself is not worked out
 * here, the rows just carry the ratios. EnterWelfare is the entry point: it turns down unusable
 * settings, then the page's own function builds the complete row set in the chosen form, runs its
 * refusals and only then writes. Detail sheets get field-joined transfer lines, while the
 * breakdown list gets records stored straight into the data set, with a save on either side of the
 * change.
 */
#include "estimate/dialogs/WelfareEntry.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/dialogs/EstimateEntryWindow.h"
#include "estimate/dialogs/ExpenseEntry.h"
#include "estimate/editing/RowTextFile.h"
#include "estimate/editing/BreakdownRows.h"
#include "estimate/editing/ComputedRows.h"
#include "estimate/editing/SheetRowEditing.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString flagText(const WelfareSettings& s) { return s.formulaInSpecification ? QStringLiteral("True") : QStringLiteral("False"); }

// At 100 percent the factor Ｒ multiplies by one, so it is left out. The formula and its legend
// both ask here, which keeps them from disagreeing about Ｒ.
bool appliedRatioShown(const WelfareSettings& s) { return s.appliedRatio() != Money::fromInt(100); }

// The notes that spell out the formula, in order (3 .. 7 of the formula form; note 1 stands above the row).
QStringList formulaNotes(const WelfareSettings& s) {
    // Gives four notes when the applied ratio is 100 and five otherwise; callers size their row
    // span from the finished list, so a note added here also widens the rows that get written.
    QStringList notes;
    notes << (appliedRatioShown(s) ? S("Ａ(法定福利費)=Ｙ×Ｕ×Ｚ×Ｒ") : S("Ａ(法定福利費)=Ｙ×Ｕ×Ｚ"));
    notes << S("Ｙ：合計");
    notes << S("Ｕ：労務比率(") + s.labourRatio.toPlainString() + S("%)");
    notes << S("Ｚ：法定福利費事業主負担率(") + s.rateSum().toPlainString() + S("%)");
    if (appliedRatioShown(s)) notes << S("Ｒ：適用労働者率(") + s.appliedRatio().toPlainString() + S("%)");
    return notes;
}

QString sheetNoteLine(const QString& text) {
    const QString zero = QStringLiteral("0");
    // The 21 fields are read by position, so the empty and zero ones must stay. The text goes in
    // as it is, because the callers build it from fixed wording and plain numbers.
    return JoinFields({QStringLiteral("WM_DATAWRITE"), text, QString(), QString(), zero, zero, zero, zero, zero, zero,
                       zero, zero, QStringLiteral("30"), QStringLiteral("99999"), QString(), QString(), QString(),
                       QString(), zero, zero, QString()});
}

// The welfare kind reuses the general cut fields: AmountCut holds the labour ratio, ExpenseCut the
// rate and TotalCut the applied ratio, all in percent.
TBreakdownRecord welfareRow(const WelfareSettings& s, const QString& name, Money rate) {
    TBreakdownRecord r;
    r.Kind = BreakdownKind::Welfare;
    // The cut comes last so that the limit holds for the text as it is stored, whatever FieldText
    // made of it.
    r.Name = CutToCapacity(FieldText(name), 100);
    r.AmountCut = s.labourRatio;
    r.ExpenseCut = rate;
    r.Option = s.formulaInSpecification ? 1 : 0;
    r.TotalCut = s.appliedRatio();
    return r;
}

// AmountCut and ExpenseCut stay at their defaults here; the formula form fills them in for its
// opening note.
TBreakdownRecord noteRow(const WelfareSettings& s, const QString& text) {
    TBreakdownRecord r;
    r.Kind = BreakdownKind::Note;
    r.Name = CutToCapacity(text, 100);
    r.Option = s.formulaInSpecification ? 1 : 0;
    r.TotalCut = s.appliedRatio();
    return r;
}

// Position i in both key tables belongs to itemName[i] and itemValue[i], for reading and writing
// alike, so the order ties a caption to its ratio.
const char* const kItemNameKeys[6] = {"[ITEMNAME1]", "[ITEMNAME2]", "[ITEMNAME3]",
                                      "[ITEMNAME4]", "[ITEMNAME5]", "[ITEMNAME6]"};
const char* const kItemValueKeys[6] = {"[ITEMVALUE1]", "[ITEMVALUE2]", "[ITEMVALUE3]",
                                       "[ITEMVALUE4]", "[ITEMVALUE5]", "[ITEMVALUE6]"};

}  // namespace

// The rates and the labour ratio start at zero, so WelfareRateRefusal turns fresh settings down
// until a labour ratio and a rate have been filled in. The applied ratio starts at 100, which
// leaves the product unchanged.
WelfareSettings::WelfareSettings()
    : name(S("【法定福利費相当額】")),
      itemName{S("健康保険"), S("厚生年金保険 "), S("介護保険"), S("雇用保険"), S("厚生年金基金"), S("適用労働者率")},
      sumName(S("法定福利費事業主負担")),
      itemValue{Money(), Money(), Money(), Money(), Money(), Money::fromInt(100)} {}

Money WelfareSettings::rateSum() const {
    Money sum;
    // Stops before the sixth value, which is the applied ratio: a factor, not a rate. Rates of 5,
    // 9 and 1 give 15, not 115.
    for (int i = 0; i < 5; ++i) sum += itemValue[size_t(i)];
    return sum;
}

QString WelfareSettingsPath(const QString& dataFolder) {
    return platform::joinPath(platform::joinPath(dataFolder, QStringLiteral("conf")), QStringLiteral("houteifukuri.conf"));
}

bool ReadWelfareSettings(const QString& path, WelfareSettings& s, QString* error) {
    const QStringList lines = platform::readLines(path);
    // Stores the number only after a successful parse, so a bad ratio leaves the field's previous
    // value. Blanks around the number are ignored, but the error text quotes the value untrimmed.
    auto number = [&](const QString& text, Money& into) {
        const std::optional<Money> m = Money::parse(text.trimmed());
        if (!m) {
            if (error) *error = LineConversionErrorText(text, false);
            return false;
        }
        into = *m;
        return true;
    };
    for (const QString& line : lines) {
        // Compared as a whole line before any splitting, so the match is exact, case and spaces
        // included.
        if (line == QLatin1String("[NAME_OPT1]=TRUE")) {
            s.formulaInSpecification = true;
            continue;
        }
        const ConfLine c = SplitConfLine(line);
        // Each line is tried against all keys. One that matches none, such as the name line,
        // passes without effect, and a key that occurs twice ends with its later value.
        for (int i = 0; i < 6; ++i) {
            if (c.key == QLatin1String(kItemNameKeys[i])) s.itemName[size_t(i)] = c.value;
            if (c.key == QLatin1String(kItemValueKeys[i]) && !number(c.value, s.itemValue[size_t(i)])) return false;
        }
        if (c.key == QLatin1String("[SUMNAME]")) s.sumName = c.value;
        if (c.key == QLatin1String("[NAVR]") && !number(c.value, s.labourRatio)) return false;
    }
    return true;
}

bool WriteWelfareSettings(const QString& path, const WelfareSettings& s) {
    QList<std::pair<QString, QString>> values;
    values.append({QStringLiteral("[NAMAE]"), FieldText(s.name)});
    // A line break inside a caption would end its line in the file and leave the rest to be read
    // as a line of its own.
    for (int i = 0; i < 6; ++i) values.append({QLatin1String(kItemNameKeys[i]), RemoveCrLf(s.itemName[size_t(i)])});
    values.append({QStringLiteral("[SUMNAME]"), RemoveCrLf(s.sumName)});
    values.append({QStringLiteral("[NAVR]"), s.labourRatio.toPlainString()});
    for (int i = 0; i < 6; ++i) values.append({QLatin1String(kItemValueKeys[i]), s.itemValue[size_t(i)].toPlainString()});
    values.append({QStringLiteral("[NAME_OPT1]"), s.formulaInSpecification ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
    return WriteConfValues(path, values);
}

QString WelfareNameRefusal(const QString& name) { return ExpenseTextRefusal(name); }

QString WelfareRateRefusal(const WelfareSettings& s) {
    // Both values are factors of the cost, so a zero in either would make the whole amount zero.
    if (s.labourRatio.isZero() || s.rateSum().isZero()) return S("掛け率が入力されていません。");
    return {};
}

WelfareFigures WelfareFiguresOf(const EstimateDataSet& ds) {
    return {ds.EstimateLabourTotal, ds.EstimatePresentTotal - ds.EstimatePresentTax, ds.EstimatePresentTax};
}

Money WelfareLabourRatio(const WelfareFigures& f) {
    // Also keeps the division below from a zero divisor.
    if (f.labourTotal.isZero() || f.pretaxTotal.isZero()) return Money();
    // Hundredths of a percent: labour × 100 × 100 / pre-tax, half up on the exact quotient.
    __int128 n = static_cast<__int128>(f.labourTotal.raw()) * 10000;
    // Raw values count ten-thousandths, and the scale cancels in the quotient. The 128-bit type
    // leaves room for the factor 10000, which could overflow 64 bits on a large total.
    __int128 d = f.pretaxTotal.raw();
    // The sign is moved to the numerator and then taken off, because integer division truncates
    // toward zero and the rounding below works on non-negative values. A negative half is
    // therefore rounded away from zero.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    if (negative) n = -n;
    // Adding half the divisor before dividing, with both sides doubled to stay in whole numbers.
    // Labour 1 over pre-tax 3 gives n = 100000000 and d = 30000, so 200030000 / 60000 = 3333,
    // meaning 33.33 percent.
    const __int128 hundredths = (2 * n + d) / (2 * d);
    // One hundredth is 100 raw units: 3333 becomes 333300, which is 33.33.
    return Money::fromRaw(static_cast<qint64>(negative ? -hundredths : hundredths) * 100);
}

// ---- detail sheet ------------------------------------------------------------------------------------------------

QString WelfareSheetLine(const WelfareSettings& s, const QString& name, Money rate) {
    const QString zero = QStringLiteral("0");
    return JoinFields({QStringLiteral("WM_DATAWRITE"), FieldText(name), QString(), S("式"), zero, zero, zero,
                       s.appliedRatio().toPlainString(), s.labourRatio.toPlainString(), rate.toPlainString(), zero,
                       zero, QStringLiteral("97"), QStringLiteral("99999"), QString(), QString(), QString(), QString(),
                       zero, zero, flagText(s)});
}

QStringList WelfareSingleSheetLines(const WelfareSettings& s) { return {WelfareSheetLine(s, s.name, s.rateSum())}; }

QStringList WelfareExpandedSheetLines(const WelfareSettings& s) {
    QStringList lines;
    // Insurances at zero are skipped on a sheet, whereas the breakdown form writes all five
    // because its total counts on a fixed number of rows.
    for (int i = 0; i < 5; ++i)
        if (s.itemValue[size_t(i)] > Money()) lines << WelfareSheetLine(s, s.itemName[size_t(i)], s.itemValue[size_t(i)]);
    const QString zero = QStringLiteral("0");
    // The total row has zeros where a welfare row has its three ratios, and unlike its breakdown
    // counterpart it names no row range.
    lines << JoinFields({QStringLiteral("WM_DATAWRITE"), FieldText(s.sumName), QString(), S("式"), zero, zero, zero,
                         zero, zero, zero, zero, zero, QStringLiteral("98"), QStringLiteral("99999"), QString(),
                         QString(), QString(), QString(), zero, zero, flagText(s)});
    return lines;
}

QStringList WelfareFormulaSheetLines(const WelfareSettings& s) {
    QStringList lines;
    lines << sheetNoteLine(S("上記の金額には以下の法定福利費相当額を含んでいます。"));
    // The suffix ties this row to the Ａ on the left side of the formula note that follows.
    lines << WelfareSheetLine(s, s.name + QStringLiteral("(A)"), s.rateSum());
    for (const QString& note : formulaNotes(s)) lines << sheetNoteLine(note);
    return lines;
}

// ---- breakdown list ----------------------------------------------------------------------------------------------

std::vector<TBreakdownRecord> WelfareSingleBreakdownRows(const WelfareSettings& s) {
    return {welfareRow(s, s.name, s.rateSum())};
}

std::vector<TBreakdownRecord> WelfareExpandedBreakdownRows(const WelfareSettings& s, int r) {
    std::vector<TBreakdownRecord> rows;
    // All five are written, zero rates too, so that the total always lands on row r + 5.
    for (int i = 0; i < 5; ++i) rows.push_back(welfareRow(s, s.itemName[size_t(i)], s.itemValue[size_t(i)]));
    TBreakdownRecord total;
    total.Kind = BreakdownKind::WelfareTotal;
    total.Name = CutToCapacity(FieldText(s.sumName), 100);
    // With r = 12 the insurances take rows 12 to 16 and the total row 17; it stores 12 and 17, the
    // second being its own row.
    total.AmountCut = Money::fromInt(r);
    total.ExpenseCut = Money::fromInt(r + 5);
    total.Option = s.formulaInSpecification ? 1 : 0;
    rows.push_back(total);
    return rows;
}

std::vector<TBreakdownRecord> WelfareFormulaBreakdownRows(const WelfareSettings& s) {
    std::vector<TBreakdownRecord> rows;
    TBreakdownRecord first = noteRow(s, S("上記の金額には以下の法定福利費相当額を含んでいます"));
    first.AmountCut = s.labourRatio;
    first.ExpenseCut = s.itemValue[0];
    rows.push_back(first);
    // The row takes its name from sumName here, while the sheet version of this form uses the name
    // box.
    rows.push_back(welfareRow(s, s.sumName + QStringLiteral("(A)"), s.rateSum()));
    for (const QString& note : formulaNotes(s)) rows.push_back(noteRow(s, note));
    return rows;
}

// ---- the commands ------------------------------------------------------------------------------------------------

namespace {

bool enterOnSheet(EstimateEntryWindow& w, const WelfareSettings& s, WelfareForm form) {
    EstimateDataSet& ds = w.dataSet();
    // Tested before anything is built, so a sheet that already has a welfare row is left
    // untouched.
    if (SheetHasWelfare(ds)) {
        ShowConfirm(nullptr, S("確認"), computed_text::WelfareExistsRefusal());
        return false;
    }
    const QStringList lines = form == WelfareForm::Single     ? WelfareSingleSheetLines(s)
                              : form == WelfareForm::Expanded ? WelfareExpandedSheetLines(s)
                                                              : WelfareFormulaSheetLines(s);
    const int first = std::max(1, w.selectionBottom());
    // The forms with several rows are tested over their whole span. The formula form needs six
    // lines at an applied ratio of 100 and seven otherwise.
    if (form != WelfareForm::Single && !SheetRowsMayBeWritten(ds, first, int(lines.size()))) return false;
    return WriteSheetLines(w, lines);
}

bool enterOnBreakdown(EstimateEntryWindow& w, const WelfareSettings& s, WelfareForm form) {
    EstimateDataSet& ds = w.dataSet();
    // The rows go in from the bottom of the selection: with rows 4 to 6 selected, writing starts
    // at 6. The lower bound of 1 keeps entry 0 of the list, which is not a row, out of reach.
    const int top = std::max(1, w.selectionTop());
    const int r = std::max(top, w.selectionBottom());
    const std::vector<TBreakdownRecord> rows = form == WelfareForm::Single     ? WelfareSingleBreakdownRows(s)
                                               : form == WelfareForm::Expanded ? WelfareExpandedBreakdownRows(s, r)
                                                                               : WelfareFormulaBreakdownRows(s);
    // The refusal is given the number of rows, so it has to follow the building of them and come
    // before the first change.
    if (const QString refusal = BreakdownEntryRefusal(ds, w, top, r, int(rows.size()),
                                                      computed_text::WelfareFirstRowRefusal());
        !refusal.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), refusal);
        return false;
    }
    // This save must precede the append, or it would already contain the new rows; its WRK
    // counterpart follows once rows and totals are in place.
    w.Saveitem(QStringLiteral("UND"));
    // The loop below indexes the list directly, so the last target row has to exist. Six rows from
    // r = 9 need the list to reach row 14.
    AppendSheetRowsUpTo(ds, r + int(rows.size()) - 1, ds.CalcSettings);
    for (size_t i = 0; i < rows.size(); ++i) ds.Breakdown[size_t(r) + i] = rows[i];
    w.ShowTotals(1);
    w.Saveitem(QStringLiteral("WRK"));
    w.UCHIWAKE_DATADISP();
    // The cursor follows the rows down to the last one written; the opener moves it past that one.
    for (size_t i = 1; i < rows.size(); ++i) w.CursorDown();
    return true;
}

}  // namespace

bool EnterWelfare(EstimateEntryWindow& w, const WelfareSettings& s, WelfareForm form) {
    if (const QString refusal = WelfareRateRefusal(s); !refusal.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), refusal);
        return false;
    }
    // The name is tested in all three forms, including the expanded one, whose rows do not use it.
    if (const QString refusal = WelfareNameRefusal(s.name); !refusal.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), refusal);
        return false;
    }
    return w.breakdownView() ? enterOnBreakdown(w, s, form) : enterOnSheet(w, s, form);
}
