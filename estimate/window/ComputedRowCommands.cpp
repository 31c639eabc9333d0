/*
 * Turns each menu or button command into a run of view test, refusal check, questions and data
 * change. Changes to a detail sheet go through runSheet and changes to the breakdown list through
 * runBreakdown; both hand a transform to RunEditCommand, recalculate inside that frame and redraw
 * after it. The transform works on a local copy of the view, which goes back to the window when
 * the outcome is done. Commands that open a dialog bypass both runners and do what recalculation
 * and work-state writing they need themselves. Refusals end in refuse, while a cancelled question
 * ends without a box.
 */
#include "estimate/window/ComputedRowCommands.h"

#include "common/Umodule_system.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/SheetRanges.h"
#include "estimate/window/EditCommand.h"
#include "estimate/window/WorkState.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// Declared without a body in the header, so the derived windows need this definition to link.
ComputedRowWindow::~ComputedRowWindow() = default;

void ComputedRowCommands::refuse(const EditOutcome& outcome) {
    // Done and cancelled outcomes pass through silently, so the runners can hand over their
    // outcome untested. A refusal without a message shows nothing either.
    if (outcome.status == EditOutcome::Status::Refused && !outcome.message.isEmpty())
        ShowConfirm(m_w.owner(), S("確認"), outcome.message);
}

bool ComputedRowCommands::askYesNo(const QString& question) {
    // Whatever result the box gives other than Yes counts as no.
    return ShowTaskMessage(m_w.owner(), platform::applicationTitle(), S("確認"), question,
                           platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON) ==
           platform::TaskResult::Yes;
}

std::optional<QString> ComputedRowCommands::askText(const QString& title, const QString& label,
                                                   const QString& initial) {
    // An empty optional means the user cancelled. An empty string is still an answer and goes on
    // to the transform.
    return platform::prompt().input(title, label, initial, false);
}

EditOutcome ComputedRowCommands::runSheet(
    const std::function<EditOutcome(EstimateDataSet&, SheetEditView&)>& command) {
    EstimateDataSet& ds = m_w.dataSet();
    // The command moves this copy, so a refused or cancelled change leaves the window's selection
    // where it was.
    SheetEditView view = m_w.view();
    EditOutcome outcome;
    RunEditCommand(m_w.workState(), EditCommandOptions::sheet(), [&] {
        // The guard must exist before the command runs, since putBack returns the sheet to the
        // state the guard started from.
        SheetChangeGuard guard(ds);
        outcome = command(ds, view);
        // Recalculating comes before the overflow test, because the test is about the amounts the
        // change has just produced.
        if (outcome.done()) m_w.ShowTotals(0);
        if (outcome.done() && guard.overflowed()) {
            // A computed row whose amounts the sheet cannot compute would stand outside the totals. (The view
            // the command moved is only shown for a change that is done.)
            guard.putBack();
            // The first recalculation ran over the rows now taken back, so the totals are computed
            // again from the restored ones.
            m_w.ShowTotals(0);
            outcome = EditOutcome::Refused(guard.RefusalText());
        }
        // After an overflow the outcome has become a refusal, so the frame gets false here just as
        // it does when the command itself refused.
        return outcome.done();
    });
    // Redrawing waits until the frame has finished and takes place for a done change alone.
    if (outcome.done()) {
        m_w.setView(view);
        m_w.DATADISP();
    }
    refuse(outcome);
    return outcome;
}

bool ComputedRowCommands::runBreakdown(
    const EditCommandOptions& options,
    const std::function<EditOutcome(EstimateDataSet&, SheetEditView&, qint32& loadedSheet)>& command) {
    WorkState& ws = m_w.workState();
    EstimateDataSet& ds = m_w.dataSet();
    SheetEditView view = m_w.view();
    EditOutcome outcome;
    RunEditCommand(ws, options, [&] {
        const qint32 before = ws.loadedSheet();
        // Passed by reference: a transform that inserts rows reports here which sheet number the
        // loaded rows now belong to. With 3 before and 4 after, LoadSheetRows(4) runs; a value
        // below 1 detaches the sheet.
        qint32 loaded = before;
        outcome = command(ds, view, loaded);
        // Leaving here skips the reload and the totals, and the false tells the frame that nothing
        // was changed.
        if (!outcome.done()) return false;
        // Rows inserted into the list move the sheets below, the loaded one too: its rows follow it.
        if (loaded < 1) ws.DetachSheet();
        else if (loaded != before) ws.LoadSheetRows(loaded);
        // The list totals are computed after the loaded rows have been matched to their sheet and
        // before the frame does its work-state write.
        m_w.ShowTotals(1);
        return true;
    });
    if (outcome.done()) {
        m_w.Tabdisp();
        m_w.setTabIndex(0);
        m_w.UCHIWAKE_DATADISP();
        // The view goes last, so the selection is set on the rebuilt tabs and the redrawn list.
        m_w.setView(view);
    }
    refuse(outcome);
    return outcome.done();
}

// ---- detail sheet ------------------------------------------------------------------------------------------------

void ComputedRowCommands::Rangesum(qint32 Rd) {
    if (m_w.breakdownView()) return;
    runSheet([this, Rd](EstimateDataSet& ds, SheetEditView& view) {
        // The range is checked before the name is asked for, so a range that cannot be summed
        // costs the user no typing. Returning the check's outcome lets runSheet show its message.
        if (EditOutcome check = CheckRangeSum(ds, view, Rd); !check.done()) return check;
        const std::optional<QString> name =
            askText(computed_text::ProductTitle(), computed_text::NamePrompt(), QString());
        // A cancel leaves through the same path as a refusal but brings up no box.
        if (!name) return EditOutcome::Cancelled();
        return InsertRangeSum(ds, view, Rd, *name);
    });
}

void ComputedRowCommands::ActionSmallSumExecute() {
    if (m_w.breakdownView()) return;
    // A bottom row inside a hidden range sum ends the command without a message; the mid sum, the
    // total line and the sheet's expenses do the same.
    if (RowInHiddenRangeSum(m_w.dataSet(), m_w.view().bottom)) return;
    const QString name = m_w.sumRowNames().SmallSumName;
    runSheet([&name](EstimateDataSet& ds, SheetEditView& view) { return InsertSubtotal(ds, view, name); });
}

void ComputedRowCommands::ActionMidSUmExecute() {
    if (m_w.breakdownView()) return;
    if (RowInHiddenRangeSum(m_w.dataSet(), m_w.view().bottom)) return;
    const QString name = m_w.sumRowNames().MidSumName;
    runSheet([&name](EstimateDataSet& ds, SheetEditView& view) { return InsertMidSum(ds, view, name); });
}

void ComputedRowCommands::ActionPropertyExecute() {
    if (m_w.breakdownView()) return;
    const int top = m_w.view().top;
    // Describes the top row of the selection, while the sum commands test the bottom one. An empty
    // text means there is nothing to show for that row.
    const QString text = RowPropertyText(m_w.dataSet(), top, m_w.rowCaption(top));
    if (text.isEmpty()) return;
    ShowConfirm(m_w.owner(), S("確認"), text);
}

void ComputedRowCommands::sheetTotalLine() {
    // The view is not tested here: ActionSumlineExecute calls this for a detail sheet alone.
    if (RowInHiddenRangeSum(m_w.dataSet(), m_w.view().bottom)) return;
    const QString name = m_w.sumRowNames().AllSumName;
    runSheet([&name](EstimateDataSet& ds, SheetEditView& view) { return WriteTotalLine(ds, view, name); });
}

void ComputedRowCommands::sheetTax() {
    if (EditOutcome check = CheckSheetTax(m_w.dataSet()); !check.done()) return refuse(check);
    runSheet([this](EstimateDataSet& ds, SheetEditView& view) {
        // Both answers carry on; the reply just decides the flag handed to WriteSheetTax.
        const bool netToo = askYesNo(computed_text::NetTaxQuestion());
        return WriteSheetTax(ds, view, TaxValueText(), netToo);
    });
}

// ---- both views ----------------------------------------------------------------------------------------------------

void ComputedRowCommands::ActionSumlineExecute() {
    if (!m_w.breakdownView()) return sheetTotalLine();
    breakdownTotalLine();
}

void ComputedRowCommands::ActionTaxExecute() {
    if (!m_w.breakdownView()) return sheetTax();
    breakdownTax();
}

void ComputedRowCommands::ActionKeihiExecute() {
    const SheetEditView view = m_w.view();
    if (!m_w.breakdownView()) {
        if (RowInHiddenRangeSum(m_w.dataSet(), view.bottom)) return;
        return m_w.showKEIHI_Dlg(false);
    }
    if (EditOutcome check = CheckBreakdownExpense(m_w.dataSet(), view); !check.done()) return refuse(check);
    // Tested before the write below, so a missing dialog leaves the work state untouched.
    if (!m_w.hasKEIHI_Dlg()) return;
    // The dialog writes its rows itself, outside runBreakdown, so this record has to be saved
    // before it opens.
    m_w.workState().Saveitem(QStringLiteral("UND"));
    m_w.showKEIHI_Dlg(true);
}

void ComputedRowCommands::ActionhouteiExecute() {
    if (!m_w.breakdownView()) {
        if (SheetHasWelfare(m_w.dataSet())) return refuse(EditOutcome::Refused(computed_text::WelfareExistsRefusal()));
        return m_w.showHouteifukuri();
    }
    if (EditOutcome check = CheckBreakdownWelfare(m_w.dataSet(), m_w.view()); !check.done()) return refuse(check);
    // Without the dialog the command must stop here, or the lines below would recalculate, write
    // and move the cursor for nothing.
    if (!m_w.hasHouteifukuri()) return;
    m_w.showHouteifukuri();
    // Totals come before the WRK write, so the saved record holds the recalculated amounts.
    m_w.ShowTotals(1);
    m_w.workState().Saveitem(QStringLiteral("WRK"));
    m_w.CursorDown();
}

void ComputedRowCommands::ActionKetainExecute() {
    // Covers both views: with no dialog there is no recalculation, redraw or write.
    if (!m_w.hasPlan_Dlg()) return;
    if (!m_w.breakdownView()) {
        m_w.showPlan_Dlg(false);
        m_w.ShowTotals(0);
        m_w.DATADISP();
        m_w.workState().SAVERECORD(QStringLiteral("WRK"));
        return;
    }
    // The dialog leaves the breakdown total cut and digit mode in the head record (KETA, CUTLEVEL).
    m_w.showPlan_Dlg(true);
    // Recalculated with the settings the dialog has just left in the head record, and before the
    // write that saves the result.
    m_w.ShowTotals(1);
    m_w.workState().Saveitem(QStringLiteral("WRK"));
    m_w.Tabdisp();
    m_w.setTabIndex(0);
    m_w.UCHIWAKE_DATADISP();
}

void ComputedRowCommands::CalcTankaDialog(int mode) {
    const SheetEditView view = m_w.view();
    if (EditOutcome check = CheckCalcLine(m_w.breakdownView(), view); !check.done()) {
        platform::beep();
        return refuse(check);
    }
    CalcEntryRequest request;
    request.row = 0;
    request.mode = mode;
    // The two quantity fields carry row numbers here: the first row of the range and the row above
    // the selection's bottom. With a range start of 5 and a bottom of 12, the request covers rows
    // 5 to 11.
    request.X_Net_Quantity = Money::fromInt(FindRangeStart(m_w.dataSet(), view.bottom));
    request.X_Present_Quantity = Money::fromInt(view.bottom - 1);
    m_w.openCalcEntry(request);
}

void ComputedRowCommands::ActioncalcTankaExecute() {
    if (m_w.breakdownView()) {
        platform::beep();
        return refuse(EditOutcome::Refused(computed_text::BreakdownModeRefusal()));
    }
    CalcTankaDialog(1);
}

void ComputedRowCommands::ActionCommentExecute() {
    // This command and ActionItemcommentExecute pass on to each other, but on opposite answers of
    // breakdownView, so one hand-over settles it.
    if (m_w.breakdownView()) return ActionItemcommentExecute();
    m_w.selectNote();
}

void ComputedRowCommands::ActionItemnameExecute() {
    QString current = m_w.sheetCaption();
    if (m_w.breakdownView()) {
        const EstimateDataSet& ds = m_w.dataSet();
        const int top = m_w.view().top;
        // Breakdown rows count from 1 to ItemMax. The range is tested before the cast to size_t,
        // and a row outside it, such as 0, gives an empty name.
        current = top >= 1 && top <= ds.ItemMax ? ds.Breakdown[static_cast<size_t>(top)].Name : QString();
    }
    m_w.selectName(current);
}

void ComputedRowCommands::ActionItemNameInExecute() {
    if (m_w.breakdownView()) return;
    m_w.renameSheet();
}

// ---- breakdown list ------------------------------------------------------------------------------------------------

void ComputedRowCommands::ActionItemcommentExecute() {
    if (!m_w.breakdownView()) return ActionCommentExecute();
    if (EditOutcome check = CheckBreakdownNote(m_w.dataSet(), m_w.view()); !check.done()) return refuse(check);
    m_w.selectNote();
}

void ComputedRowCommands::breakdownTotalLine() {
    EstimateDataSet& ds = m_w.dataSet();
    const SheetEditView target = BreakdownSumTarget(ds, m_w.view());
    // The target row is shown before the check and the questions, so the selection stays on it
    // even when the user cancels.
    m_w.setView(target);
    if (EditOutcome check = CheckBreakdownTotal(ds, target); !check.done()) return refuse(check);
    if (!askYesNo(computed_text::TotalQuestion())) return;
    const std::optional<QString> name =
        askText(computed_text::ProductTitle(), computed_text::NamePrompt(), m_w.sumRowNames().AllSumName);
    if (!name) return;
    // An undo level first, as every command that replaces a breakdown row takes.
    runBreakdown(EditCommandOptions::breakdown(), [&](EstimateDataSet& d, SheetEditView&, qint32&) {
        // Uses the target found earlier, the row the user was asked about, and leaves the runner's
        // own view copy unused.
        return WriteBreakdownTotal(d, target, *name);
    });
}

void ComputedRowCommands::breakdownTax() {
    EstimateDataSet& ds = m_w.dataSet();
    const SheetEditView view = m_w.view();
    if (EditOutcome check = CheckBreakdownTax(ds, view); !check.done()) return refuse(check);
    if (!askYesNo(computed_text::TaxQuestion())) return;
    // The rate is read before anything changes: a rate that is no number leaves the row as it was.
    Money rate;
    if (EditOutcome parsed = ParseBreakdownTaxRate(TaxValueText(), &rate); !parsed.done()) return refuse(parsed);
    runBreakdown(EditCommandOptions::breakdown(), [&](EstimateDataSet& d, SheetEditView& v, qint32&) {
        // The row check, the first question and the rate are settled by now, so a no here still
        // writes the tax, with the flag false.
        const bool netToo = askYesNo(computed_text::NetTaxQuestion());
        return WriteBreakdownTax(d, v, rate, netToo);
    });
}

void ComputedRowCommands::ActionGengaguExecute() {
    if (!m_w.breakdownView()) return;
    const SheetEditView view = m_w.view();
    if (EditOutcome check = CheckReduction(m_w.dataSet(), view); !check.done()) return refuse(check);
    if (!askYesNo(computed_text::ReductionQuestion())) return;
    const std::optional<QString> name =
        askText(computed_text::ProductTitle(), computed_text::NamePrompt(), computed_text::ReductionDefaultName());
    if (!name) return;
    const std::optional<QString> amountText =
        askText(computed_text::ProductTitle(), computed_text::ReductionAmountPrompt(), QStringLiteral("0"));
    if (!amountText) return;
    Money amount;
    // Parsed before the undo frame opens, so a text that is no amount is refused with the row
    // unchanged.
    if (EditOutcome parsed = ParseReductionAmount(*amountText, &amount); !parsed.done()) return refuse(parsed);
    // Taken from ReductionLowersNet instead of a question, unlike the tax command.
    const bool netToo = ReductionLowersNet();
    runBreakdown(EditCommandOptions::breakdown(), [&](EstimateDataSet& d, SheetEditView& v, qint32&) {
        return WriteReduction(d, v, *name, amount, netToo);
    });
}

void ComputedRowCommands::ActionBikouExecute() {
    if (!m_w.breakdownView()) return;
    const SheetEditView view = m_w.view();
    EstimateDataSet& ds = m_w.dataSet();
    if (EditOutcome check = CheckRemarks(ds, view); !check.done()) return refuse(check);
    const std::optional<QString> text =
        askText(computed_text::ProductTitle(), computed_text::RemarksPrompt(), CurrentRemarks(ds, view));
    if (!text) return;
    // The other breakdown commands here take a snapshot first; remarks run with options that leave
    // it out.
    runBreakdown(EditCommandOptions::withoutSnapshotBefore(EditView::Breakdown),
                 [&](EstimateDataSet& d, SheetEditView& v, qint32&) { return WriteRemarks(d, v, *text); });
}

void ComputedRowCommands::ActionStructureExecute() {
    if (!m_w.breakdownView()) return;
    // A starting value that CheckHierarchy can replace through the pointer; the result goes on to
    // MakeHierarchy.
    qint32 rootKind = 20;
    if (EditOutcome check = CheckHierarchy(m_w.dataSet(), m_w.view(), &rootKind); !check.done()) return refuse(check);
    if (!askYesNo(computed_text::HierarchyQuestion())) return;
    const std::optional<QString> name =
        askText(platform::applicationTitle(), computed_text::HierarchyNamePrompt(), QString());
    if (!name) return;
    runBreakdown(EditCommandOptions::breakdown(), [&](EstimateDataSet& d, SheetEditView& v, qint32& loaded) {
        return MakeHierarchy(d, v, *name, rootKind, loaded);
    });
}

void ComputedRowCommands::ActionSeparateItemExecute() {
    if (!m_w.breakdownView()) return;
    if (!askYesNo(computed_text::SubtotalQuestion())) return;
    const std::optional<QString> name =
        askText(m_w.caption(), computed_text::NamePrompt(), m_w.sumRowNames().SmallSumName);
    if (!name) return;
    runBreakdown(EditCommandOptions::breakdown(), [&](EstimateDataSet& d, SheetEditView& v, qint32& loaded) {
        // No check comes before the questions, so a refusal comes from this transform and is shown
        // by runBreakdown.
        return MakeBreakdownSubtotal(d, v, *name, loaded);
    });
}

void ComputedRowCommands::ActionItemMidsumExecute() {
    if (!m_w.breakdownView()) return;
    const SheetEditView target = BreakdownSumTarget(m_w.dataSet(), m_w.view());
    m_w.setView(target);
    if (!askYesNo(computed_text::MidSumQuestion())) return;
    const std::optional<QString> name =
        askText(computed_text::ProductTitle(), computed_text::NamePrompt(), m_w.sumRowNames().MidSumName);
    if (!name) return;
    runBreakdown(EditCommandOptions::breakdown(), [&](EstimateDataSet& d, SheetEditView&, qint32& loaded) {
        // Works on the target shown before the question, and passes the loaded sheet number on
        // because the list may shift.
        return MakeBreakdownMidSum(d, target, *name, loaded);
    });
}
