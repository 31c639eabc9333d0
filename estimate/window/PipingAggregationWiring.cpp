/*
 * Connects the piping aggregation form to the main window through the window hooks. One form is
 * shared by the whole file and made when first needed; a run stores its request in handOff,
 * prepares the form, then lets it rewrite the sheet. The form reads its sheet and system names
 * through callbacks, so the request must be in place before the form prepares.
 */
#include "estimate/window/PipingAggregationWiring.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/dialogs/TFDataSort.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WindowHooks.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include "platform/Prompt.h"

#include <QPointer>

#include <algorithm>
#include <optional>

namespace {

// Turns null by itself when the form is deleted, so the null checks below hold and a later request
// can make a new one.
QPointer<TFDataSort> form;
// The sheet and system names of the hand-off being run; the form asks for them while it prepares.
std::optional<TakeoffHandOff> handOff;

}  // namespace

std::array<QString, 10> PipingSystemNames() {
    std::array<QString, 10> names;
    const QStringList lines =
        platform::readLines(platform::joinPath(DataFolderPath(), QStringLiteral("wz_data/keito_name.conf")));
    for (const QString& line : lines) {
        const ConfLine cl = SplitConfLine(line);
        // "[KEITO_NAME3]" fills names[2]. A later line for the same number wins, and a system
        // without a line stays empty.
        for (int i = 1; i <= 10; ++i)
            if (cl.key == QStringLiteral("[KEITO_NAME%1]").arg(i)) names[i - 1] = CutToCapacity(cl.value, 20);
    }
    return names;
}

TFDataSort* PipingAggregationForm() { return form.data(); }

void InstallPipingAggregationHooks() {
    EstimateWindowHooks& h = windowHooks();
    h.CreatePipingAggregation = [](TFESTIMATE& w) {
        if (form) return;
        DataSortContext c;
        // Asked at each call, not stored: the same form serves a hand-off's sheet during a run and
        // the current sheet otherwise.
        c.currentRow = [&w] { return handOff ? qint32(handOff->sheet) : w.dataSet().CurrentSheet; };
        c.systemNames = [] { return handOff ? handOff->systemNames : PipingSystemNames(); };
        c.quantityPrecision = [&w] { return w.dataSet().CalcSettings.QuantityPrecision; };
        c.wzDatabase = w.databasePaths().wz;
        c.estimateDatabase = w.databasePaths().estimate;
        form = new TFDataSort(std::move(c), &w);
    };
    h.ReleasePipingAggregation = [](TFESTIMATE&) { delete form.data(); };
    h.RunPipingAggregation = [](TFESTIMATE& w, const TakeoffHandOff& request) {
        handOff = request;
        const PipingHandOff out = HandOffToPipingAggregation(w, request.showSettings);
        // Cleared once the run is over, so that the form's callbacks go back to the window's
        // current sheet and the names in the file.
        handOff.reset();
        // A sheet that could not be written is never reported as aggregated.
        if (!out.error.isEmpty())
            platform::prompt().errorBox(QString::fromUtf8("明細を書き込めませんでした。\n") + out.error);
        return out.ran;
    };
    h.PipingCostTableReference = [](TFESTIMATE&) { return form && form->isCheckBox5Checked(); };
}

PipingHandOff HandOffToPipingAggregation(TFESTIMATE& window, bool showForm) {
    PipingHandOff result;
    if (!form && windowHooks().CreatePipingAggregation) windowHooks().CreatePipingAggregation(window);
    if (!form) return result;
    if (showForm) {
        // Closing the settings ends here, before the sheet is touched; the check box is still
        // reported.
        if (form->showForSettings() == DataSortAnswer::Closed) {
            result.closed = true;
            result.referencePages = form->isCheckBox5Checked();
            return result;
        }
    } else {
        form->Form_Show();
    }
    result.referencePages = form->isCheckBox5Checked();
    // Rows the sheet, or the estimate with its new total, cannot compute would stand outside the totals: the sheet
    // keeps its rows and settings instead, as a line beyond the range leaves them.
    QString refusal;
    // Without a hand-off the sheet is at least 1, so a current sheet of 0 becomes 1.
    const qint32 sheet = handOff ? qint32(handOff->sheet) : std::max<qint32>(1, window.dataSet().CurrentSheet);
    // Two separate failures: the form's own error goes back to the caller in result.error, while a
    // refusal is shown here.
    result.ran = RewriteSheetFileIfComputable(
        window.dataSet(), sheet, [&result] { return form->SortExeucute(&result.error); }, &refusal);
    if (!refusal.isEmpty())
        platform::prompt().message(platform::applicationTitle(), refusal, platform::PromptIcon::Warning,
                                   platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
    return result;
}
