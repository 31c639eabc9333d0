/*
 * Decides from a row's RowType what entering or editing it should open, and prepares the texts and
 * values for that. NewDataAction and EditRowAction only choose an action and change nothing;
 * CalcEntryFor fills the request for a calculation row out of the stored record. Renamed texts
 * pass through FieldText so that a typed semicolon cannot split the stored name. RemoveWelfareRows
 * is the one function here that changes the sheet, using the row list from WelfareRows.
 */
#include "estimate/editing/SheetRowEntry.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

bool isTakeoffRow(qint32 t) { return t >= 101 && t <= 200; }

}  // namespace

SheetEntryAction NewDataAction(const EstimateDataSet& ds, int row, bool breakdownView) {
    if (breakdownView) return SheetEntryAction::BreakdownMode;
    // A row that does not exist means a new line; this test also keeps the index below within
    // ds.Items.
    if (row < 1 || row > LastSheetRow(ds)) return SheetEntryAction::LineEntry;
    const qint32 t = ds.Items[static_cast<size_t>(row)].RowType;
    if (t == 90) return SheetEntryAction::TaxRow;
    if (t == 100) return SheetEntryAction::RenameSheet;
    if (isTakeoffRow(t)) return SheetEntryAction::TakeoffRow;
    return SheetEntryAction::LineEntry;
}

SheetEntryAction EditRowAction(const EstimateDataSet& ds, int row) {
    if (row < 1 || row > LastSheetRow(ds)) return SheetEntryAction::LineEntry;
    const qint32 t = ds.Items[static_cast<size_t>(row)].RowType;
    // The RowType ranges tested here do not overlap, so each type has one answer. Types in the
    // gaps, such as 57 or 92, fall through to the line entry.
    if (CalcModeOfRowType(t) != 0) return SheetEntryAction::CalcEntry;
    if (t == 90) return SheetEntryAction::TaxRow;
    if ((t >= 93 && t <= 96) || t == 99) return SheetEntryAction::RenameRow;
    if (t == 97 || t == 98) return SheetEntryAction::WelfareReentry;
    if (t == 100) return SheetEntryAction::RenameSheet;
    if (isTakeoffRow(t)) return SheetEntryAction::TakeoffRow;
    return SheetEntryAction::LineEntry;
}

QString BreakdownModeText() { return S("現在は内訳モードです。"); }
QString TaxRowText() { return S("このデータはここでは修正できません"); }
QString TakeoffRowQuestion() {
    return S("数量調書からのデータです。編集すると積算データとなります。\r\n編集しますか？");
}
QString RenameRowLabel() { return S("名称を入力してください"); }
QString RenameSheetLabel() { return S("内訳名入力"); }

QString WelfareReentryQuestion() { return S("法定福利費を再入力しますか？"); }

int CalcModeOfRowType(qint32 t) {
    if (t >= 50 && t <= 56) return 1;
    if (t >= 60 && t <= 66) return 2;
    if (t >= 70 && t <= 76) return 3;
    return 0;
}

CalcEntryRequest CalcEntryFor(const EstimateDataSet& ds, int row) {
    CalcEntryRequest q;
    q.row = row;
    // For a row outside the sheet only the row number is set; mode stays 1 and panel1 empty. Row 0
    // takes this way and gives the request for a new calculated line.
    if (row < 1 || row > LastSheetRow(ds)) return q;
    const TItemRecord& r = ds.Items[static_cast<size_t>(row)];
    q.mode = CalcModeOfRowType(r.RowType);
    // Modes 1, 2 and 3 give 50, 60 and 70. A row that is no range calculation has mode 0, so
    // callers should first have CalcEntry from EditRowAction.
    q.panel1 = QString::number(40 + 10 * q.mode);
    q.X_Appellation = GetDelimitedField(r.Name, 1);
    q.X_Specificaion = GetDelimitedField(r.Name, 2);
    q.X_Ci = r.Unit;
    q.COMMENTin = r.Note;
    q.X_Net_Price = r.NetPrice;
    q.X_Present_Price = r.PresentPrice;
    q.X_Net_Number = r.NetAmount;
    q.X_Present_Number = r.PresentAmount;
    q.x_opt2 = r.Opt2.truncToInt();
    q.X_Net_Quantity = r.NetQuantity;
    q.X_Present_Quantity = r.PresentQuantity;
    return q;
}

QString NamePart(const QString& name) { return GetDelimitedField(name, 1); }

// The closing semicolon is added after FieldText, or it would be replaced as well. Typing abc
// stores "abc;", which drops any former specification.
QString RenamedRowName(const QString& typed) { return CutToCapacity(FieldText(typed) + QLatin1Char(';'), 100); }

QString RenamedSheetName(const QString& typed) { return CutToCapacity(FieldText(typed), 100); }

// The ascending order matters: RemoveWelfareRows walks the list backwards and takes its front as
// the topmost row.
std::vector<int> WelfareRows(const EstimateDataSet& ds) {
    std::vector<int> rows;
    for (int r = 1; r <= LastSheetRow(ds); ++r) {
        const qint32 t = ds.Items[static_cast<size_t>(r)].RowType;
        if (t == 97 || t == 98) rows.push_back(r);
    }
    return rows;
}

EditOutcome RemoveWelfareRows(EstimateDataSet& ds, SheetEditView& view) {
    const std::vector<int> rows = WelfareRows(ds);
    if (rows.empty()) return EditOutcome::Refused();
    // Bottom up, so the rows still to go keep their numbers.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) RemoveItemRows(ds, *it, 1);
    // The topmost number is still valid because nothing above it was removed. With welfare rows 4
    // and 7, row 7 goes first, then 4, and the selection lands on 4, where the former row 5 now
    // stands.
    view.currentRow = rows.front();
    view.selectRow(rows.front());
    return EditOutcome::Done();
}
