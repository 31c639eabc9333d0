#include "estimate/window/DuctAggregationWiring.h"

#include "estimate/data/RecalcSheet.h"
#include "estimate/dialogs/TFKq_DataSort.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WindowHooks.h"
#include "platform/Prompt.h"

#include <QPointer>

#include <algorithm>

namespace {

// Owned by the main window, so it goes with it at the end of the program.
QPointer<TFKq_DataSort> ductForm;

}  // namespace

TFKq_DataSort* DuctAggregationForm() { return ductForm.data(); }

void InstallDuctAggregationHooks() {
    EstimateWindowHooks& h = windowHooks();
    h.CreateDuctAggregation = [](TFESTIMATE& w) {
        if (ductForm) return;
        ductForm = new TFKq_DataSort([&w] { return w.dataSet().CurrentSheet; }, &w);
    };
    // 集計ｵﾌﾟｼｮﾝ shows the settings first and aggregates only after 積算転記; 見積書作成 prepares the form and
    // aggregates at once. A row without a take-off file is not aggregated: its sheet stays as it is.
    h.RunDuctAggregation = [](TFESTIMATE& w, const TakeoffHandOff& handOff) {
        // A hand-off before the start-up has created the form creates it.
        if (!ductForm && windowHooks().CreateDuctAggregation) windowHooks().CreateDuctAggregation(w);
        if (!ductForm) return false;
        if (handOff.showSettings) {
            if (ductForm->ShowModal() != KqDataSortResult::Transfer) return false;
        } else {
            ductForm->Form_Show();
        }
        if (!ductForm->hasTakeoff()) return false;
        // Rows the sheet, or the estimate with its new total, cannot compute would stand outside the totals: the
        // sheet keeps its rows and settings instead, as a line beyond the range leaves them.
        QString refusal;
        const bool written = RewriteSheetFileIfComputable(
            w.dataSet(), std::max<qint32>(1, w.dataSet().CurrentSheet), [] { return ductForm->SortExeucute(); },
            &refusal);
        if (!refusal.isEmpty())
            platform::prompt().message(platform::applicationTitle(), refusal, platform::PromptIcon::Warning,
                                       platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
        return written;
    };
    h.ReadDuctAggregationSettings = [](TFESTIMATE& w, const QString& path) {
        if (!ductForm && windowHooks().CreateDuctAggregation) windowHooks().CreateDuctAggregation(w);
        if (ductForm) ductForm->Data_Read(path);
    };
}
