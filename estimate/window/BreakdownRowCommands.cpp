#include "estimate/window/BreakdownRowCommands.h"

#include "common/Umodule_system.h"
#include "estimate/editing/BreakdownRows.h"
#include "estimate/window/EditCommand.h"
#include "estimate/window/WorkState.h"
#include "platform/Prompt.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

BreakdownRowWindow::~BreakdownRowWindow() = default;

void BreakdownRowCommands::confirm(const QString& text) { ShowConfirm(m_w.owner(), S("確認"), text); }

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

bool BreakdownRowCommands::runFileCommand(const std::function<EditOutcome(EstimateDataSet&, qint32&)>& command) {
    WorkState& ws = m_w.workState();
    EstimateDataSet& ds = m_w.dataSet();
    EditOutcome outcome;
    RunEditCommand(ws, EditCommandOptions::breakdown(), [&] {
        const qint32 before = ws.loadedSheet();
        qint32 loaded = before;
        outcome = command(ds, loaded);
        if (!outcome.done()) return false;
        // The rows in memory follow their section: reloaded under its new number (they equal its file while the
        // list is shown), or belonging to none once its row is gone.
        if (loaded < 1) ws.DetachSheet();
        else if (loaded != before) ws.LoadSheetRows(loaded);
        m_w.ShowTotals(1);
        return true;
    });
    if (outcome.done()) refreshList();
    else if (!outcome.message.isEmpty()) confirm(outcome.message);
    return outcome.done();
}

void BreakdownRowCommands::rowAction(const QString& action) {
    if (action == QLatin1String("ActionInsert")) InsertBreakdownRow(0);
    else if (action == QLatin1String("ActionDelete")) DeleteBreakdownRow();
}

bool BreakdownRowCommands::InsertBreakdownRow(int a) {
    EstimateDataSet& ds = m_w.dataSet();
    const int t = BreakdownInsertTarget(m_w.view(), a);
    if (t > ds.ItemMax) {
        confirm(S("ここに割込することはできません。"));
        return false;
    }
    if (a == 0 && !askYesNo(InsertBreakdownQuestion(ds, t))) return false;
    return runFileCommand([t](EstimateDataSet& d, qint32& loaded) { return InsertBreakdownRowAt(d, t, loaded); });
}

bool BreakdownRowCommands::DeleteBreakdownRow() {
    EstimateDataSet& ds = m_w.dataSet();
    const int r = std::max(1, m_w.view().top);
    if (const EditOutcome check = CheckDeleteBreakdownRow(ds, r); !check.done()) {
        confirm(check.message);
        return false;
    }
    if (!askYesNo(DeleteBreakdownQuestion(ds, r))) return false;
    return runFileCommand([r](EstimateDataSet& d, qint32& loaded) { return DeleteBreakdownRowAt(d, r, loaded); });
}
