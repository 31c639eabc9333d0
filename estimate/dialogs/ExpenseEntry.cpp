/*
 * Turns expenses, typed singly or taken from a pattern file, into rows of the estimate, and keeps
 * the small ";"-separated files behind them. EnterExpense and EnterExpensePattern are the entry
 * points: they run the refusal tests first and change the estimate only when these pass. On a
 * detail sheet the expense travels as a text line through the window's dataIn; on the breakdown
 * list it is written straight into the data set between two Saveitem calls. The remaining
 * functions build those lines, decide whether the target rows may be overwritten, or read and
 * write the files, whose fields are counted from 1.
 */
#include "estimate/dialogs/ExpenseEntry.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/data/SheetRanges.h"
#include "estimate/dialogs/EstimateEntryWindow.h"
#include "estimate/editing/BreakdownRows.h"
#include "estimate/editing/ComputedRows.h"
#include "estimate/editing/SheetRowEditing.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QFileInfo>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A zero rate becomes empty text, which Money::parseOr0 turns back into 0 on reading, so saving
// and loading a pattern leaves the rate unchanged.
QString rateText(Money rate) { return rate.isZero() ? QString() : rate.toPlainString(); }

// The clamp keeps the kind within 81..84 even when the target comes unchecked from the names file:
// target 2 gives "83", target 9 gives "84".
QString kindText(int target) { return QString::number(81 + std::clamp(target, 0, 3)); }

}  // namespace

// ---- expense names ---------------------------------------------------------------------------------------------

ExpenseNames DefaultExpenseNames() {
    ExpenseNames names;
    const char* first[] = {"消耗品雑材料", "運搬交通費", "現場管理費", "現場調査費"};
    for (size_t i = 0; i < names.size(); ++i) names[i] = {i < 4 ? S(first[i]) : S("諸 経 費"), 0};
    return names;
}

QString ExpenseNamesPath(const QString& dataFolder) {
    const QString folder = platform::joinPath(dataFolder, QStringLiteral("data"));
    const QString found = platform::findCaseInsensitive(folder, QStringLiteral("KEIHI_name.DAT"));
    // An existing file wins whatever its spelling. WriteExpenseNames takes its path from here too,
    // so on a case-sensitive disk it overwrites that file instead of leaving a second one beside
    // it.
    if (QFileInfo::exists(found)) return found;
    return platform::joinPath(folder, QStringLiteral("keihi_name.dat"));
}

void ReadExpenseNames(const QString& dataFolder, ExpenseNames& names) {
    bool exists = false;
    const QStringList lines = platform::readLines(ExpenseNamesPath(dataFolder), &exists);
    if (!exists) return;
    // Stops at the shorter of file and array, so extra lines are ignored and a short file leaves
    // the later names untouched.
    for (int i = 0; i < lines.size() && i < int(names.size()); ++i) {
        bool ok = false;
        const int target = GetDelimitedField(lines[i], 2).toInt(&ok);
        // The target is stored as read, without a range check; kindText, ExpenseSheetLine and
        // WriteBreakdownExpense clamp it when it is used.
        names[size_t(i)] = {GetDelimitedField(lines[i], 1), ok ? target : 0};
    }
}

bool WriteExpenseNames(const QString& dataFolder, const ExpenseNames& names, QString* error) {
    QStringList lines;
    for (const ExpenseName& n : names) lines << JoinFields({n.caption, QString::number(n.target)});
    const QString path = ExpenseNamesPath(dataFolder);
    QString why;
    if (platform::writeLines(path, lines, &why)) return true;
    if (error) *error = path + QStringLiteral("\r\n") + why;
    return false;
}

// A ";" would shift the fields after it, and a line break would split one record into two, moving
// the following lines to the wrong button or pattern row.
QString ExpenseTextRefusal(const QString& text) {
    if (text.contains(QLatin1Char(';'))) return S("名称に\";\"は使用できません。");
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) return S("名称に改行は使用できません。");
    return {};
}

// ---- one expense -------------------------------------------------------------------------------------------------

int ExpenseUnitCode(const QString& unit) { return unit == S("％") ? 1 : 2; }

QString ExpenseRateRefusal(const ExpenseChoice& e) {
    // Both rates are required: a net rate of 10 with an empty submitted rate is still refused.
    if (e.netRate.isZero() || e.presentRate.isZero()) return S("掛け率が入力されていません。");
    return {};
}

// The position of each field is its meaning, so the empty and "0" places must stay. Target 2 gives
// kind 83 in field 13 and sort key 99995 in field 14; the four empty fields after it bring the
// digit choice to field 19.
QString ExpenseSheetLine(const ExpenseChoice& e) {
    const QString zero = QStringLiteral("0");
    return JoinFields({QStringLiteral("WM_DATAWRITE"), FieldText(e.name), QString(), FieldText(e.unit), zero, zero,
                       zero, zero, e.netRate.toPlainString(), e.presentRate.toPlainString(), zero, zero,
                       kindText(e.target), QString::number(99993 + std::clamp(e.target, 0, 3)), QString(), QString(),
                       QString(), QString(), QString::number(e.cut)});
}

void WriteBreakdownExpense(EstimateDataSet& ds, int row, const ExpenseChoice& e) {
    // The row may lie beyond the present end of the list; it has to exist before the reference
    // below is taken, since appending can move the records in memory.
    AppendSheetRowsUpTo(ds, row, ds.CalcSettings);
    TBreakdownRecord& r = ds.Breakdown[size_t(row)];
    r.Kind = 81 + std::clamp(e.target, 0, 3);
    r.Name = CutToCapacity(FieldText(e.name), 100);
    r.Note.clear();
    r.PresentTotal = Money();
    r.NetTotal = Money();
    r.PresentTax = Money();
    r.NetTax = Money();
    // An expense row has no amounts of its own, so its figures are kept in fields named for other
    // things: net rate in AmountCut, submitted rate in ExpenseCut, digit choice in
    // QuantityPrecision and unit code in TotalDigitMode. Code reading these fields has to look at
    // Kind first.
    r.AmountCut = e.netRate;
    r.ExpenseCut = e.presentRate;
    r.QuantityPrecision = Money::fromInt(e.cut);
    r.TotalDigitMode = Money::fromInt(ExpenseUnitCode(e.unit));
    r.LabourCut = Money();
    r.TotalCut = ds.BreakdownExpenseCut;
}

// ---- the rows an entry writes ------------------------------------------------------------------------------------

QString BreakdownEntryRefusal(const EstimateDataSet& ds, const EstimateEntryWindow& w, int top, int first, int count,
                              const QString& firstRowText) {
    // Tests the top of the selection, not the row to be written: with rows 1 to 4 selected the
    // entry is refused although it would go to row 4.
    if (top <= 1) return firstRowText;
    // Rows past ItemMax do not exist yet and so hold nothing to lose; the bound also keeps the
    // index inside the list.
    for (int j = first; j < first + count && j <= ds.ItemMax; ++j) {
        if (BreakdownRowHoldsData(ds, j, IsExpenseOrReductionKind) ||
            (!BreakdownKindHasNoSheet(ds.Breakdown[size_t(j)].Kind) && w.sheetHasRows(j)))
            return computed_text::ExpenseDataRefusal();
    }
    return {};
}

bool ItemRowHoldsData(const TItemRecord& r) {
    // Name holds the name and the specification separated by ";", so a row with both empty can
    // still contain the separator. It is removed before the test, and a name of ";" or blanks
    // counts as empty.
    QString name = r.Name;
    name.remove(QLatin1Char(';'));
    return r.RowType != 0 || !name.trimmed().isEmpty() || !r.Unit.trimmed().isEmpty() || !r.Note.isEmpty() ||
           !r.Opt3.isEmpty() || !r.NetQuantity.isZero() || !r.PresentQuantity.isZero() || !r.NetPrice.isZero() ||
           !r.PresentPrice.isZero() || !r.NetAdditional.isZero() || !r.PresentAdditional.isZero() ||
           !r.NetAmount.isZero() || !r.PresentAmount.isZero();
}

bool SheetRowsMayBeWritten(const EstimateDataSet& ds, int first, int count) {
    // Rows below the end of the sheet need no test: with 20 rows, first 18 and count 5, rows 18 to
    // 20 are looked at.
    const int last = std::min(LastSheetRow(ds), first + count - 1);
    bool holdsData = false;
    for (int j = first; j <= last; ++j) {
        // The loop runs through the whole range even after data was found, so a row inside a
        // hidden range sum refuses the entry before the user is asked anything.
        if (RowInHiddenRangeSum(ds, j)) return false;
        holdsData = holdsData || ItemRowHoldsData(ds.Items[size_t(j)]);
    }
    if (!holdsData) return true;
    // No is the preset answer, so confirming without reading keeps the existing rows.
    return platform::prompt().message(platform::applicationTitle(),
                                      S("書き込み先の行にデータがあります。\r\n上書きしますか？"),
                                      platform::PromptIcon::Question, platform::PromptButtons::YesNo,
                                      platform::PromptAnswer::No) == platform::PromptAnswer::Yes;
}

bool WriteSheetLines(EstimateEntryWindow& w, const QStringList& lines) {
    bool all = true;
    for (const QString& line : lines) {
        if (!w.dataIn(line)) {
            all = false;
            break;
        }
    }
    // Redraws after a failure as well, because the lines before the failed one are already on the
    // sheet and are not taken back.
    w.DATADISP();
    return all;
}

// ---- expense patterns --------------------------------------------------------------------------------------------

QString ExpensePatternPath(const QString& dataFolder, int n) {
    return platform::joinPath(platform::joinPath(dataFolder, QStringLiteral("data")),
                              QStringLiteral("keihi_0%1.dat").arg(n));
}

// Rows without a file line keep the defaults, including the unit "式"; a line whose third field is
// empty gives an empty unit instead.
std::array<ExpensePatternRow, kExpensePatternRows> ReadExpensePattern(const QString& path) {
    std::array<ExpensePatternRow, kExpensePatternRows> rows{};
    const QStringList lines = platform::readLines(path);
    for (int i = 0; i < lines.size() && i < kExpensePatternRows; ++i) {
        const QString& line = lines[i];
        ExpensePatternRow& r = rows[size_t(i)];
        r.name = GetDelimitedField(line, 1);
        r.shortName = GetDelimitedField(line, 2);
        r.unit = GetDelimitedField(line, 3);
        r.netRate = Money::parseOr0(GetDelimitedField(line, 4));
        r.presentRate = Money::parseOr0(GetDelimitedField(line, 5));
        bool ok = false;
        const int kind = GetDelimitedField(line, 6).toInt(&ok);
        // An empty, unreadable or out-of-range kind such as "85" falls back to 81, so the editor
        // gets one of the four kinds it can show.
        r.kind = ok && kind >= 81 && kind <= 84 ? kind : 81;
    }
    return rows;
}

QStringList ExpensePatternLines(const std::array<ExpensePatternRow, kExpensePatternRows>& rows) {
    QStringList lines;
    for (const ExpensePatternRow& r : rows)
        lines << JoinFields({r.name, r.shortName, r.unit, rateText(r.netRate), rateText(r.presentRate),
                             QString::number(r.kind)});
    return lines;
}

bool WriteExpensePattern(const QString& path, const std::array<ExpensePatternRow, kExpensePatternRows>& rows,
                         QString* error) {
    QString why;
    if (platform::writeLines(path, ExpensePatternLines(rows), &why)) return true;
    if (error) *error = path + QStringLiteral("\r\n") + why;
    return false;
}

QString ExpensePatternRefusal(const std::array<ExpensePatternRow, kExpensePatternRows>& rows) {
    for (const ExpensePatternRow& r : rows)
        for (const QString& text : {r.name, r.shortName, r.unit})
            if (QString refusal = ExpenseTextRefusal(text); !refusal.isEmpty()) return refusal;
    return {};
}

// The rate is copied as text, not parsed, so a line with short name "A" and fifth field "12.50"
// shows "A(12.50%) ".
QString ExpensePatternCaption(const QString& path) {
    QString caption;
    for (const QString& line : platform::readLines(path)) {
        const QString shortName = GetDelimitedField(line, 2);
        if (!shortName.isEmpty())
            caption += shortName + QLatin1Char('(') + GetDelimitedField(line, 5) + QStringLiteral("%) ");
    }
    return caption;
}

QStringList ExpensePatternSheetLines(const QString& path) {
    bool exists = false;
    const QStringList fileLines = platform::readLines(path, &exists);
    if (!exists) return {};
    const QString zero = QStringLiteral("0");
    QStringList lines;
    for (const QString& line : fileLines) {
        // The submitted rate alone decides. Unused pattern rows are saved with an empty rate and
        // drop out here, but so does a line that has just a net rate.
        if (Money::parseOr0(GetDelimitedField(line, 5)).isZero()) continue;
        lines << JoinFields({QStringLiteral("WM_MULTIWRITE"), FieldText(GetDelimitedField(line, 1)), QString(),
                             FieldText(GetDelimitedField(line, 3)), zero, zero, zero, zero, GetDelimitedField(line, 4),
                             GetDelimitedField(line, 5), zero, zero, GetDelimitedField(line, 6),
                             QStringLiteral("99994"), QString()});
    }
    // The total row is added even when no line above qualified, so an existing file gives at least
    // one line and an empty result means the file is missing.
    lines << JoinFields({QStringLiteral("WM_DATAWRITE"), S("【合　　計】"), QString(), QString(), zero, zero, zero,
                         zero, QString(), QString(), zero, zero, QStringLiteral("99"), QStringLiteral("99993"),
                         QString()});
    return lines;
}

// ---- the commands ------------------------------------------------------------------------------------------------

bool EnterExpense(EstimateEntryWindow& w, const ExpenseChoice& e) {
    if (const QString refusal = ExpenseRateRefusal(e); !refusal.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), refusal);
        return false;
    }
    EstimateDataSet& ds = w.dataSet();
    const int top = std::max(1, w.selectionTop());
    // A selection of rows 3 to 5 writes row 5. The lower bound of 1 keeps the row valid when the
    // window reports no selection.
    const int row = std::max(top, w.selectionBottom());
    if (!w.breakdownView()) {
        // RowInHiddenRangeSum has already told the user why, so no further message is shown here.
        if (RowInHiddenRangeSum(ds, row)) return false;
        if (!w.dataIn(ExpenseSheetLine(e))) return false;
        w.DATADISP();
        return true;
    }
    if (const QString refusal = BreakdownEntryRefusal(ds, w, top, row, 1, computed_text::ExpenseFirstRowRefusal());
        !refusal.isEmpty()) {
        ShowConfirm(nullptr, S("確認"), refusal);
        return false;
    }
    // The "UND" snapshot must be taken before the row changes, or undo would bring back the
    // expense itself. "WRK" is saved after ShowTotals so that it includes the recalculated totals.
    w.Saveitem(QStringLiteral("UND"));
    WriteBreakdownExpense(ds, row, e);
    w.ShowTotals(1);
    w.Saveitem(QStringLiteral("WRK"));
    w.UCHIWAKE_DATADISP();
    w.CursorDown();
    return true;
}

bool EnterExpensePattern(EstimateEntryWindow& w, const QString& path) {
    if (w.breakdownView()) return false;
    const QStringList lines = ExpensePatternSheetLines(path);
    if (lines.isEmpty()) return false;
    const int first = std::max(1, w.selectionBottom());
    // The count includes the total row: a pattern with three rated lines needs four rows, and all
    // four are checked before the first is written.
    if (!SheetRowsMayBeWritten(w.dataSet(), first, int(lines.size()))) return false;
    return WriteSheetLines(w, lines);
}
