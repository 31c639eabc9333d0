/*
 * Runs the bulk conversions of the sheet's selected rows. Each converting handler wraps one
 * editing function in a callable and passes it to run, which executes it through RunEditCommand on
 * a local copy of the window's selection. Only a conversion that is done hands that selection back
 * to the window and redraws the grid. Handlers that need a text or factor ask for it through the
 * platform prompt, and a Cancel ends them without changing the sheet. The two flags given to run
 * decide whether a snapshot is taken beforehand and whether the totals are recalculated.
 */
#include "estimate/window/BulkConversionCommands.h"

#include "common/Umodule_system.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/window/EditCommand.h"
#include "estimate/window/WorkState.h"
#include "platform/Prompt.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// The callable's result tells RunEditCommand whether the sheet changed. `outcome` and `overflowed`
// live outside it because the message and the redraw come only after the undo frame has closed.
void BulkConversionCommands::run(bool snapshotBefore, bool recalculate, const Command& command) {
    EstimateDataSet& ds = m_w.dataSet();
    SheetEditView view = m_w.view();
    EditOutcome outcome;
    const EditCommandOptions options =
        snapshotBefore ? EditCommandOptions::sheet() : EditCommandOptions::withoutSnapshotBefore();
    bool overflowed = false;
    RunEditCommand(m_w.workState(), options, [&] {
        // The guard must be built before the command touches the data set, since putBack relies on
        // what it holds from that moment. The totals are then recalculated before overflowed() is
        // asked.
        SheetChangeGuard guard(ds);
        outcome = command(ds, view);
        if (outcome.done() && recalculate) m_w.ShowTotals(0);
        if (outcome.done() && guard.overflowed()) {
            // A conversion whose amounts the sheet cannot compute would leave rows outside the totals.
            guard.putBack();
            // The totals shown so far came from the converted rows, so they are computed again
            // from the restored ones, even for a command that asked for no recalculation.
            m_w.ShowTotals(0);
            // Turning the outcome into a refusal makes the callable return false and also stops
            // the function at the done() test below, so the view is left alone.
            outcome = EditOutcome::Refused(guard.RefusalText());
            overflowed = true;
        }
        return outcome.done();
    });
    // Shown after RunEditCommand has returned, so no box is open inside the frame. Only the
    // overflow refusal made here gets this box.
    if (overflowed)
        platform::prompt().message(platform::applicationTitle(), outcome.message, platform::PromptIcon::Warning,
                                   platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
    if (!outcome.done()) return;
    // The command received the view by reference and may have moved the selection, so it is set
    // before the redraw.
    m_w.setView(view);
    m_w.DATADISP();
}

// An empty optional means Cancel, while an accepted empty text is still a value. Callers therefore
// test the optional and not the string, which lets prompts marked 空白可 take a blank. An empty title
// falls back to the application title.
std::optional<QString> BulkConversionCommands::ask(const QString& title, const QString& label,
                                                   const QString& initial) {
    return platform::prompt().input(title.isEmpty() ? platform::applicationTitle() : title, label, initial, false);
}

// Only reads the data set and the selection, so it needs neither the undo frame nor a redraw.
void BulkConversionCommands::N47Click() {
    ShowConfirm(m_w.owner(), S("確認"), SelectedQuantitySumText(m_w.dataSet(), m_w.view()));
}

// The literal is the number of significant digits kept: 4 here, 3 in N26Click and 2 in N27Click.
// CutOfTag turns the menu item's tag into the rounding mode.
void BulkConversionCommands::Sf1Click(int tag) {
    run(true, true, [tag](EstimateDataSet& ds, SheetEditView& v) { return RoundPriceDigits(ds, v, 4, CutOfTag(tag)); });
}

void BulkConversionCommands::N26Click(int tag) {
    run(true, true, [tag](EstimateDataSet& ds, SheetEditView& v) { return RoundPriceDigits(ds, v, 3, CutOfTag(tag)); });
}

void BulkConversionCommands::N27Click(int tag) {
    run(true, true, [tag](EstimateDataSet& ds, SheetEditView& v) { return RoundPriceDigits(ds, v, 2, CutOfTag(tag)); });
}

// Both orders end in the same ConvertByFactor call; they differ in what a Cancel leaves behind.
// The box starts at "0", so the user has to type the factor wanted.
void BulkConversionCommands::byFactor(FactorTarget target, int tag, const QString& label, bool snapshotBeforeInput) {
    const Money cut = CutOfTag(tag);
    if (snapshotBeforeInput) {
        // The snapshot is taken before the box; a Cancel leaves it in place and changes nothing.
        run(true, true, [this, target, cut, &label](EstimateDataSet& ds, SheetEditView& v) {
            const std::optional<QString> text = ask(QString(), label, QStringLiteral("0"));
            // Cancelled is not done, so run skips the recalculation, the new view and the redraw.
            if (!text) return EditOutcome::Cancelled();
            return ConvertByFactor(ds, v, target, FactorOfText(*text), cut);
        });
        return;
    }
    const std::optional<QString> text = ask(QString(), label, QStringLiteral("0"));
    // Here a Cancel returns before run is entered, so no snapshot is taken either.
    if (!text) return;
    const Money factor = FactorOfText(*text);
    run(true, true, [target, factor, cut](EstimateDataSet& ds, SheetEditView& v) {
        return ConvertByFactor(ds, v, target, factor, cut);
    });
}

void BulkConversionCommands::N92Click(int tag) {
    byFactor(FactorTarget::PresentPriceFromPresent, tag, S("提出単価=提出単価×入力値"), true);
}

// The only one of the four factor handlers that asks before the undo frame starts.
void BulkConversionCommands::N96Click(int tag) {
    byFactor(FactorTarget::PresentPriceFromNet, tag, S("提出単価=仕切単価×入力値"), false);
}

void BulkConversionCommands::N93Click(int tag) {
    byFactor(FactorTarget::PresentQuantityFromPresent, tag, S("提出数量=提出数量×入力値"), true);
}

void BulkConversionCommands::N95Click(int tag) {
    byFactor(FactorTarget::PresentQuantityFromNet, tag, S("提出数量=仕切数量×入力値"), true);
}

void BulkConversionCommands::N25Click(int tag) {
    run(true, true, [tag](EstimateDataSet& ds, SheetEditView& v) { return MakeQuantitiesWhole(ds, v, CutOfTag(tag)); });
}

// SplitAtFirstBlank already has the signature of Command, so it is passed without a lambda;
// TrimSpecification and RestoreUnlisted are passed the same way.
void BulkConversionCommands::N9Click() { run(true, true, SplitAtFirstBlank); }

void BulkConversionCommands::N10Click() { run(true, true, TrimSpecification); }

void BulkConversionCommands::N11Click() {
    const std::optional<QString> text = ask(S("特定文字除去"), S("削除文字指定"));
    if (!text) return;
    // The first false asks for no snapshot ahead of the change. N185Click, N186Click, N187Click,
    // N191Click and N192Click do the same.
    run(false, true, [&text](EstimateDataSet& ds, SheetEditView& v) { return RemoveText(ds, v, *text); });
}

void BulkConversionCommands::N185Click() {
    const std::optional<QString> text = ask(S("金額欄文字列"), S("金額欄文字列入力"));
    if (!text) return;
    run(false, true, [&text](EstimateDataSet& ds, SheetEditView& v) { return SetAmountText(ds, v, *text); });
}

void BulkConversionCommands::N186Click() {
    const std::optional<QString> text = ask(S("金額欄文字列"), S("金額欄文字列入力(空白可)"));
    if (!text) return;
    run(false, true,
        [&text](EstimateDataSet& ds, SheetEditView& v) { return BlankQuantityAndAmount(ds, v, *text, false); });
}

// Differs from N186Click only in the last argument: true blanks the unit as well as the quantity
// and amount.
void BulkConversionCommands::N187Click() {
    const std::optional<QString> text = ask(S("金額欄文字列"), S("金額欄文字列入力(空白可)"));
    if (!text) return;
    run(false, true,
        [&text](EstimateDataSet& ds, SheetEditView& v) { return BlankQuantityAndAmount(ds, v, *text, true); });
}

void BulkConversionCommands::N74Click() {
    const std::optional<QString> text =
        ask(S("選択中の品名の前に同一文字を入力する"), S("追加する文字を入力して下さい"));
    if (!text) return;
    // The second flag is false from here through N59Click: these handlers move or edit names,
    // specifications and units, and skip the ShowTotals call.
    run(true, false, [&text](EstimateDataSet& ds, SheetEditView& v) { return PrefixNames(ds, v, *text); });
}

void BulkConversionCommands::N76Click() {
    const std::optional<QString> text =
        ask(S("選択中の仕様の末尾に同一文字を入力"), S("追加する文字を入力して下さい"));
    if (!text) return;
    run(true, false, [&text](EstimateDataSet& ds, SheetEditView& v) { return AppendToNames(ds, v, *text); });
}

void BulkConversionCommands::N75Click() {
    const std::optional<QString> text = ask(S("選択中の単位を同一単位に変更"), S("単位を入力して下さい"));
    if (!text) return;
    run(true, false, [&text](EstimateDataSet& ds, SheetEditView& v) { return SetUnits(ds, v, *text); });
}

// The final false applies the move to the selected rows; N58Click and N59Click pass true for the
// cursor row alone.
void BulkConversionCommands::N70Click() {
    run(true, false, [](EstimateDataSet& ds, SheetEditView& v) { return MoveNameToSpec(ds, v, false); });
}

void BulkConversionCommands::N71Click() {
    run(true, false, [](EstimateDataSet& ds, SheetEditView& v) { return MoveSpecToName(ds, v, false); });
}

// The cursor-row moves write the work state too: a change left only in memory would be lost when another sheet
// tab is clicked.
void BulkConversionCommands::N58Click() {
    run(true, false, [](EstimateDataSet& ds, SheetEditView& v) { return MoveNameToSpec(ds, v, true); });
}

void BulkConversionCommands::N59Click() {
    run(true, false, [](EstimateDataSet& ds, SheetEditView& v) { return MoveSpecToName(ds, v, true); });
}

void BulkConversionCommands::N191Click() {
    const EstimateDataSet& ds = m_w.dataSet();
    const SheetEditView view = m_w.view();
    // The selection can start below the last row, and then there is nothing to propose a name
    // from. With 10 rows in the sheet, a top of 11 returns before any box appears, and an empty
    // sheet returns for every top.
    if (view.top < 1 || view.top > LastSheetRow(ds)) return;
    const std::optional<QString> name =
        ask(computed_text::ProductTitle(), computed_text::NamePrompt(), GatherNameProposal(ds, view));
    if (!name) return;
    run(false, true, [&name](EstimateDataSet& d, SheetEditView& v) { return GatherAsUnlisted(d, v, *name); });
}

void BulkConversionCommands::N192Click() { run(false, true, RestoreUnlisted); }
