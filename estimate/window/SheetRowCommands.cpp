/*
 * Turns menu actions and double clicks on the sheet into edits of the data set. A row action first
 * lets the take-off page or the breakdown list take it over or swallow it; an editing action then
 * passes its command to runSheetCommand, which recalculates, rejects overflowing results and shows
 * the rows. Copy, cut and paste meet in one file, the path CopyDataPath() gives. Row entry resets
 * the entry mode, moves the current row to the top of the selection and picks a dialog by the
 * row's content. renameSheet keeps undo and save steps of its own.
 */
#include "estimate/window/SheetRowCommands.h"

#include "common/Umodule_system.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/window/EditCommand.h"
#include "estimate/window/WorkState.h"
#include "platform/Clipboard.h"
#include "platform/Prompt.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Drawing resumes however the command ends.
class DrawingSuspended {
public:
    // With `on` false the guard does nothing, so a command that leaves drawing alone can declare
    // it all the same.
    DrawingSuspended(SheetRowWindow& w, bool on) : m_w(w), m_on(on) {
        if (m_on) m_w.setDrawingSuspended(true);
    }
    ~DrawingSuspended() {
        if (m_on) m_w.setDrawingSuspended(false);
    }
    // A copy would resume the drawing when it went away, while the command is still running.
    DrawingSuspended(const DrawingSuspended&) = delete;
    DrawingSuspended& operator=(const DrawingSuspended&) = delete;

private:
    SheetRowWindow& m_w;
    bool m_on;
};

void confirm(SheetRowWindow& w, const QString& text) { ShowConfirm(w.owner(), S("確認"), text); }

// Only the Yes button counts as consent; every other result, a cancelled box included, answers
// false.
bool askYesNo(SheetRowWindow& w, const QString& question) {
    return ShowTaskMessage(w.owner(), platform::applicationTitle(), S("確認"), question,
                           platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON) ==
           platform::TaskResult::Yes;
}

}  // namespace

SheetRowWindow::~SheetRowWindow() = default;

EditOutcome SheetRowCommands::runSheetCommand(
    const std::function<EditOutcome(EstimateDataSet&, SheetEditView&)>& command, bool suspendDrawing) {
    const DrawingSuspended guard(m_w, suspendDrawing);
    EstimateDataSet& ds = m_w.dataSet();
    // The command works on this copy, so the window's selection stays as it was until setView
    // below.
    SheetEditView view = m_w.view();
    EditOutcome outcome;
    RunEditCommand(m_w.workState(), EditCommandOptions::sheet(), [&] {
        // Made before the command runs, because putBack needs the rows as they were.
        SheetChangeGuard guard(ds);
        const SheetEditView viewBefore = view;
        outcome = command(ds, view);
        // The totals and the range sums follow the rows before the work state is written, so the work files
        // and a following save never carry the totals of the rows as they were.
        if (outcome.done()) m_w.ShowTotals(0);
        if (outcome.done() && guard.overflowed()) {
            // Rows the sheet cannot compute would stand outside its totals: the change is not taken.
            guard.putBack();
            // The totals still stem from the rejected rows; a second pass brings them back in line
            // with the restored ones.
            m_w.ShowTotals(0);
            view = viewBefore;
            // Replacing the outcome makes the lambda answer false, skips DATADISP and sends the
            // guard's text to the error box.
            outcome = EditOutcome::Refused(guard.RefusalText());
        }
        return outcome.done();
    });
    if (outcome.done()) m_w.DATADISP();
    // Runs after a refusal too: the window then gets the view the command left, or viewBefore when
    // an overflow was put back.
    m_w.setView(view);
    // A refusal without a text, such as the one in renameRow, ends silently.
    if (outcome.status == EditOutcome::Status::Refused && !outcome.message.isEmpty())
        platform::prompt().errorBox(outcome.message);
    return outcome;
}

// Only reads the sheet, so it needs no undo frame. Neither this nor LoadRowsFile looks at the page
// or the view; the caller has to.
bool SheetRowCommands::SaveRowsFile(const QString& path, QString* error) {
    return WriteRowsToFile(path, m_w.dataSet(), m_w.view(), error);
}

EditOutcome SheetRowCommands::LoadRowsFile(const QString& path) {
    return runSheetCommand(
        [&path](EstimateDataSet& ds, SheetEditView& v) {
            // Shrinks the selection before the file is read: rows 5 to 8 with current row 7 become
            // row 5 alone with current row 5, and the insertion starts from there.
            v.selectRow(v.top);
            v.currentRow = v.top;
            return ReadRowsFromFile(path, ds, v, 1);
        },
        true);
}

// ---- row actions ------------------------------------------------------------------------------------------------

void SheetRowCommands::ActionInsertExecute() {
    // The page is asked before the tab, so the take-off page wins when both answer true. The other
    // handovers keep this order.
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("ActionInsert"));
    if (m_w.breakdownView()) return m_w.breakdownRowAction(QStringLiteral("ActionInsert"));
    runSheetCommand(InsertRows);
}

void SheetRowCommands::ActionDeleteExecute() {
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("ActionDelete"));
    if (m_w.breakdownView()) return m_w.breakdownRowAction(QStringLiteral("ActionDelete"));
    runSheetCommand(DeleteRows);
}

void SheetRowCommands::ActionEraseExecute() {
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("ActionErase"));
    // Nothing is handed over for the breakdown list, so the key has no effect there; moving rows
    // and the inserting paste end the same way.
    if (m_w.breakdownView()) return;
    runSheetCommand(EraseRows);
}

void SheetRowCommands::ActionMoveUpExecute() {
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("ActionMoveUp"));
    if (m_w.breakdownView()) return;
    runSheetCommand(MoveRowUp);
}

void SheetRowCommands::ActionMoveDownExecute() {
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("ActionMoveDown"));
    if (m_w.breakdownView()) return;
    runSheetCommand(MoveRowDown);
}

// Writes the selected rows to the file both paste actions read. ActionCopyExecute ignores the
// answer, but ActionCutExecute deletes only on true, so false has to mean that the rows were not
// stored.
bool SheetRowCommands::copySelection() {
    QString error;
    if (WriteRowsToFile(CopyDataPath(), m_w.dataSet(), m_w.view(), &error)) return true;
    // A paste would otherwise bring back whatever an earlier copy left, and a cut would lose its rows.
    confirm(m_w, S("コピーしたデータを書き込めませんでした。") + QStringLiteral("\r\n") + error);
    return false;
}

void SheetRowCommands::ActionCopyExecute() {
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("ActionCopy"));
    if (m_w.breakdownView()) return m_w.breakdownRowAction(QStringLiteral("ActionCopy"));
    copySelection();
}

void SheetRowCommands::ActionCutExecute() {
    if (m_w.takeoffPage()) return;
    if (m_w.breakdownView()) return m_w.breakdownRowAction(QStringLiteral("ActionCut"));
    if (!copySelection()) return;
    // The copy is already on disk when the undo frame opens, so the frame covers the deletion
    // alone.
    runSheetCommand(DeleteRows);
}

void SheetRowCommands::Actionpaste1Execute() {
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("Actionpaste1"));
    if (m_w.breakdownView()) return;
    runSheetCommand([](EstimateDataSet& ds, SheetEditView& v) { return PasteInserting(CopyDataPath(), ds, v); },
                    true);
}

void SheetRowCommands::ActionPaste2Execute() {
    if (m_w.takeoffPage()) return m_w.takeoffRowAction(QStringLiteral("ActionPaste2"));
    if (m_w.breakdownView()) return m_w.breakdownRowAction(QStringLiteral("ActionPaste2"));
    runSheetCommand([](EstimateDataSet& ds, SheetEditView& v) { return PasteOverwriting(CopyDataPath(), ds, v); },
                    true);
}

void SheetRowCommands::ActionFromClipboardExecute() {
    // On the take-off page the clipboard goes into the current detail sheet all the same.
    if (m_w.breakdownView()) return;
    const QString text = platform::clipboardText();
    runSheetCommand(
        [&text](EstimateDataSet& ds, SheetEditView& v) { return PasteClipboardText(text, ClipDataPath(), ds, v); },
        true);
}

void SheetRowCommands::ActionChangeGroupExecute() {
    if (m_w.takeoffPage() || m_w.breakdownView()) return;
    const std::optional<int> group =
        platform::prompt().choose(m_w.owner(), GroupQuestionTitle(), GroupChoiceTexts(m_w.groupNames()), 0);
    // Tests whether there is an answer, not its value: a chosen 0 goes on, only a cancelled
    // question stops.
    if (!group) return;
    runSheetCommand([group](EstimateDataSet& ds, SheetEditView& v) { return ChangeGroup(ds, v, group); });
}

// ---- row entry ---------------------------------------------------------------------------------------------------

void SheetRowCommands::openLineEntry(int row) {
    // Both callers set m_entryMode to 0 first, so the request carries that mode.
    m_w.openLineEntry(LineEntryRequest{m_w.dataSet().CurrentSheet, row, m_entryMode});
}

bool SheetRowCommands::askTakeoffRow() { return askYesNo(m_w, TakeoffRowQuestion()); }

void SheetRowCommands::Act_newdataExecute() {
    EstimateDataSet& ds = m_w.dataSet();
    SheetEditView view = m_w.view();
    // Judged by the top selected row, before anything is changed: the breakdown case leaves with
    // the entry mode and the current row untouched.
    const SheetEntryAction action = NewDataAction(ds, view.top, m_w.breakdownView());
    if (action == SheetEntryAction::BreakdownMode) return confirm(m_w, BreakdownModeText());
    m_entryMode = 0;
    // With rows 4 to 6 selected and current row 2, the current row becomes 4. The window has to
    // know this before a dialog opens, and it stays so if the user then declines.
    view.currentRow = view.top;
    m_w.setView(view);
    switch (action) {
    case SheetEntryAction::TaxRow: return confirm(m_w, TaxRowText());
    case SheetEntryAction::RenameSheet: return renameSheet();
    // A yes breaks out of the switch to the line entry below, as the default case does; the other
    // cases return.
    case SheetEntryAction::TakeoffRow:
        if (!askTakeoffRow()) return;
        break;
    default: break;
    }
    openLineEntry(view.currentRow);
}

void SheetRowCommands::StrColGrid1DblClick() {
    if (m_w.breakdownView()) return m_w.editBreakdownRow();
    EditSheetRow();
}

// Edits the top selected row with the dialog that suits its content; a row EditRowAction does not
// single out goes to the line entry. The entry mode and current row are set before the choice, so
// each branch finds them in place.
void SheetRowCommands::EditSheetRow() {
    m_entryMode = 0;
    SheetEditView view = m_w.view();
    view.currentRow = view.top;
    m_w.setView(view);
    const int row = view.currentRow;
    switch (EditRowAction(m_w.dataSet(), row)) {
    case SheetEntryAction::CalcEntry: {
        // The dialog corrects this row in place: it writes its line where the selection stands.
        view.selectRow(row);
        m_w.setView(view);
        return m_w.openCalcEntry(CalcEntryFor(m_w.dataSet(), row));
    }
    case SheetEntryAction::TaxRow: return confirm(m_w, TaxRowText());
    case SheetEntryAction::RenameRow: return renameRow(row);
    case SheetEntryAction::WelfareReentry: return reenterWelfare();
    case SheetEntryAction::RenameSheet: return renameSheet();
    case SheetEntryAction::TakeoffRow:
        if (askTakeoffRow()) openLineEntry(row);
        return;
    default: return openLineEntry(row);
    }
}

void SheetRowCommands::renameRow(int row) {
    EstimateDataSet& ds = m_w.dataSet();
    const std::optional<QString> typed = platform::prompt().input(
        platform::applicationTitle(), RenameRowLabel(), NamePart(ds.Items[static_cast<size_t>(row)].Name), false);
    // A cancelled box leaves before an undo level is made; an empty text is still an answer and
    // goes on.
    if (!typed) return;
    // An undo level of its own and the work state written, so the name survives a switch of sheets.
    runSheetCommand([&typed, row](EstimateDataSet& d, SheetEditView&) {
        // Sheet rows count from 1 to LastSheetRow; outside that range nothing is written and no
        // box appears.
        if (row < 1 || row > LastSheetRow(d)) return EditOutcome::Refused();
        d.Items[static_cast<size_t>(row)].Name = RenamedRowName(*typed);
        return EditOutcome::Done();
    });
}

void SheetRowCommands::renameSheet() {
    EstimateDataSet& ds = m_w.dataSet();
    const int sheet = ds.CurrentSheet;
    // Sheets count from 1 to ItemMax, so with current sheet 0 there is no name to change and no
    // question is asked.
    if (sheet < 1 || sheet > ds.ItemMax) return;
    const std::optional<QString> typed = platform::prompt().input(
        platform::applicationTitle(), RenameSheetLabel(), ds.Breakdown[static_cast<size_t>(sheet)].Name, false);
    if (!typed) return;
    WorkState& ws = m_w.workState();
    // The undo snapshot has to come before the name changes, or it would already hold the new one.
    ws.Saveitem(QStringLiteral("UND"));
    const QString name = RenamedSheetName(*typed);
    ds.Breakdown[static_cast<size_t>(sheet)].Name = name;
    m_w.showSheetName(name);
    // The recalculation puts the new name into the title row.
    m_w.ShowTotals(0);
    m_w.DATADISP();
    // Written after the recalculation, so the work record carries the new title row as well as the
    // new name.
    ws.SAVERECORD(QStringLiteral("WRK"));
    // The tabs are captioned with the breakdown names and would otherwise go on showing the old
    // one.
    m_w.Tabdisp();
}

void SheetRowCommands::reenterWelfare() {
    const std::vector<int> rows = WelfareRows(m_w.dataSet());
    if (rows.empty()) return;
    SheetEditView view = m_w.view();
    // The selection spans from the first welfare row to the last: rows 12 and 15 select 12 to 15.
    // It is shown before the question, so the user sees which part of the sheet is meant.
    view.top = rows.front();
    view.bottom = rows.back();
    m_w.setView(view);
    if (!askYesNo(m_w, WelfareReentryQuestion())) return;
    // Only the welfare line and its total go; rows that stand between them are the estimator's and stay.
    if (!runSheetCommand(RemoveWelfareRows).done()) return;
    m_w.startWelfareEntry();
}
