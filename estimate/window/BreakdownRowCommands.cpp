/*
 * Carries out the row commands of the breakdown list and the double click on a row. A command
 * takes its row from the top of the view, lets a check refuse it with a message, asks the user
 * where a question is due, and passes the edit to runFileCommand(), which keeps the sheet rows in
 * memory in step and redraws the list. Copy and cut fill m_clip, which a later paste reads.
 * Renaming takes a shorter way through rename(), since it changes the text of a row but not the
 * place of any.
 */
#include "estimate/window/BreakdownRowCommands.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/editing/BreakdownRows.h"
#include "estimate/window/EditCommand.h"
#include "estimate/window/WorkState.h"
#include "platform/Prompt.h"

#include <optional>

namespace {
// The literals are UTF-8, so the Japanese texts must pass through here rather than through a
// Latin-1 conversion.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

BreakdownRowWindow::~BreakdownRowWindow() = default;

void BreakdownRowCommands::confirm(const QString& text) { ShowConfirm(m_w.owner(), S("確認"), text); }

// Any answer other than Yes counts as a refusal.
bool BreakdownRowCommands::askYesNo(const QString& question) {
    return ShowTaskMessage(m_w.owner(), platform::applicationTitle(), S("確認"), question,
                           platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON) ==
           platform::TaskResult::Yes;
}

void BreakdownRowCommands::refreshList() {
    // The sheet tabs follow the new list; tab 0 straight after, or a tab of another sheet would be selected.
    m_w.Tabdisp();
    m_w.setTabIndex(0);
    m_w.UCHIWAKE_DATADISP();
}

bool BreakdownRowCommands::runFileCommand(
    const std::function<EditOutcome(EstimateDataSet&, qint32&, bool&)>& command) {
    // `command` receives the number of the loaded sheet and may change it, and sets `replaced`
    // when that sheet's files were exchanged. If 5 comes back as 6, the rows are loaded again
    // under 6; if it comes back as 0, the sheet is detached.
    WorkState& ws = m_w.workState();
    EstimateDataSet& ds = m_w.dataSet();
    EditOutcome outcome;
    RunEditCommand(ws, EditCommandOptions::breakdown(), [&] {
        const qint32 before = ws.loadedSheet();
        qint32 loaded = before;
        bool replaced = false;
        // Kept outside the lambda because the message is needed after the edit command has ended,
        // when the refusal is shown.
        outcome = command(ds, loaded, replaced);
        if (!outcome.done()) return false;
        // The rows in memory follow their section: reloaded under its new number (they equal its file while the
        // list is shown) or from the files that replaced it, or belonging to none once its row is gone.
        if (loaded < 1) ws.DetachSheet();
        else if (loaded != before || replaced) ws.LoadSheetRows(loaded);
        m_w.ShowTotals(1);
        return true;
    });
    // A refusal with an empty message is passed over without a dialog.
    if (outcome.done()) refreshList();
    else if (!outcome.message.isEmpty()) confirm(outcome.message);
    return outcome.done();
}

void BreakdownRowCommands::rowAction(const QString& action) {
    // Insert is called with 0, which makes it ask first; a name that matches none of these is
    // ignored.
    if (action == QLatin1String("ActionInsert")) InsertBreakdownRow(0);
    else if (action == QLatin1String("ActionDelete")) DeleteBreakdownRow();
    else if (action == QLatin1String("ActionCopy")) CopyBreakdownRow();
    else if (action == QLatin1String("ActionCut")) CutBreakdownRow();
    else if (action == QLatin1String("ActionPaste2")) PasteBreakdownRow();
}

bool BreakdownRowCommands::InsertBreakdownRow(int a) {
    EstimateDataSet& ds = m_w.dataSet();
    const int t = BreakdownInsertTarget(m_w.view(), a);
    // With ItemMax 5, target 6 is refused: a row can be inserted before an existing one, not
    // behind the last.
    if (t > ds.ItemMax) {
        confirm(S("ここに割込することはできません。"));
        return false;
    }
    if (a == 0 && !askYesNo(InsertBreakdownQuestion(ds, t))) return false;
    return runFileCommand(
        [t](EstimateDataSet& d, qint32& loaded, bool&) { return InsertBreakdownRowAt(d, t, loaded); });
}

bool BreakdownRowCommands::DeleteBreakdownRow() {
    EstimateDataSet& ds = m_w.dataSet();
    const int r = std::max(1, m_w.view().top);
    // Checked before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    if (const EditOutcome check = CheckDeleteBreakdownRow(ds, r); !check.done()) {
        confirm(check.message);
        return false;
    }
    if (!askYesNo(DeleteBreakdownQuestion(ds, r))) return false;
    return runFileCommand(
        [r](EstimateDataSet& d, qint32& loaded, bool&) { return DeleteBreakdownRowAt(d, r, loaded); });
}

// ---- copy, cut and paste ---------------------------------------------------------------------------------------

bool BreakdownRowCommands::copyRow(bool cut) {
    const EstimateDataSet& ds = m_w.dataSet();
    const int r = std::max(1, m_w.view().top);
    // `cut` affects just the check and the closing text; the row itself is removed by
    // CutBreakdownRow().
    if (const EditOutcome check = CheckCopyBreakdownRow(ds, r, cut); !check.done()) {
        confirm(check.message);
        return false;
    }
    QString error;
    if (!m_clip.capture(ds, r, &error)) {
        // A paste would otherwise bring nothing, and a cut would lose the section.
        confirm(S("コピーしたデータを書き込めませんでした。") + QStringLiteral("\r\n") + error);
        return false;
    }
    confirm(CopiedBreakdownRowText(m_clip.row(), cut));
    return true;
}

bool BreakdownRowCommands::CopyBreakdownRow() { return copyRow(false); }

bool BreakdownRowCommands::CutBreakdownRow() {
    // The row is deleted only once its copy is held in m_clip. The deletion still runs its own
    // check and question; a No there leaves the row in the list and the copy ready to paste.
    if (!copyRow(true)) return false;
    return DeleteBreakdownRow();
}

bool BreakdownRowCommands::PasteBreakdownRow() {
    const EstimateDataSet& ds = m_w.dataSet();
    const int t = std::max(1, m_w.view().top);
    if (const EditOutcome check = CheckPasteBreakdownRow(ds, m_clip, t); !check.done()) {
        if (!check.message.isEmpty()) confirm(check.message);
        return false;
    }
    if (!askYesNo(PasteBreakdownQuestion(ds, m_clip, t))) return false;
    // The sheet number alone cannot show that a paste exchanged the loaded sheet's files: it may
    // be 4 before and after. `replaced` makes runFileCommand() load the rows again in that case.
    return runFileCommand([this, t](EstimateDataSet& d, qint32& loaded, bool& replaced) {
        return PasteBreakdownRowAt(d, m_clip, t, loaded, &replaced);
    });
}

// ---- the double click ------------------------------------------------------------------------------------------

bool BreakdownRowCommands::rename(int r, const QString& label, const QString& initial,
                                  const std::function<void(TBreakdownRecord&, const QString&)>& store) {
    const std::optional<QString> typed = platform::prompt().input(platform::applicationTitle(), label, initial, false);
    // Cancelling ends here without an undo level; an empty text is not a cancel and goes on to
    // `store`.
    if (!typed) return false;
    // One undo level, and the list written at once: opening a sheet reloads the list from its work file.
    return RunEditCommand(m_w.workState(), EditCommandOptions::breakdown(), [&] {
        EstimateDataSet& ds = m_w.dataSet();
        // Tested again inside the command, right before the row is indexed: the valid rows run
        // from 1 to ItemMax.
        if (r < 1 || r > ds.ItemMax) return false;
        store(ds.Breakdown[size_t(r)], *typed);
        return true;
    });
}

void BreakdownRowCommands::EditBreakdownRow() {
    const EstimateDataSet& ds = m_w.dataSet();
    const int r = std::max(1, m_w.view().top);
    // With ItemMax 5, row 7 is refused because it would leave a gap, row 6 is taken as the next
    // new row, and rows 1 to 5 go on to the choice by kind.
    if (r > ds.ItemMax + 1) return confirm(S("内訳行を飛ばす事はできません"));
    if (r == ds.ItemMax + 1) return m_w.SelectUchiwake(r);

    const TBreakdownRecord& row = ds.Breakdown[size_t(r)];
    const qint32 kind = row.Kind;
    // The cut comes last, so the limit holds for the text as FieldText() returns it.
    auto storeName = [](TBreakdownRecord& b, const QString& text) { b.Name = CutToCapacity(FieldText(text), 100); };
    auto storeNote = [](TBreakdownRecord& b, const QString& text) { b.Note = CutToCapacity(FieldText(text), 40); };
    bool stored = false;
    if (kind >= BreakdownKind::RootFirst && kind <= BreakdownKind::RootLast) {
        stored = rename(r, S("階層元の名称を入力してください"), row.Name, storeName);
    } else if (kind >= BreakdownKind::ExpenseFirst && kind <= BreakdownKind::ExpenseLast) {
        stored = rename(r, S("諸経費の名称を入力してください"), row.Name, storeName);
    } else if (kind == BreakdownKind::Reduction || kind == BreakdownKind::Subtotal || kind == BreakdownKind::MidSum ||
               kind == BreakdownKind::Total) {
        stored = rename(r, S("名称を入力してください"), row.Name, storeName);
    } else if (kind == BreakdownKind::Tax) {
        return confirm(S("この項目は編集できません。"));
    } else if (kind == BreakdownKind::Note) {
        // Each box can be cancelled alone; the list is redrawn either way.
        const QString note = row.Note;
        // The note was copied before this first rename, so the second box does not depend on `row`
        // still being valid after an edit of the list.
        rename(r, S("コメントを入力してください"), row.Name, storeName);
        rename(r, S("金額欄摘要を入力してください"), note, storeNote);
        stored = true;
    } else if (kind == BreakdownKind::Welfare || kind == BreakdownKind::WelfareTotal) {
        // The box starts with the part of the name before its first semicolon: "A;B" offers "A",
        // and a name without one is offered whole.
        stored = rename(r, S("法定福利費の名称を入力してください"), row.Name.section(QLatin1Char(';'), 0, 0), storeName);
    } else {
        return m_w.SelectUchiwake(r);
    }
    // A cancelled rename changed nothing, so the list is not redrawn.
    if (stored) m_w.UCHIWAKE_DATADISP();
}
