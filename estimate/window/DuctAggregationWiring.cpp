#include "estimate/window/DuctAggregationWiring.h"

#include "estimate/dialogs/TFKq_DataSort.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WindowHooks.h"

#include <QPointer>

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
        return ductForm->SortExeucute();
    };
    h.ReadDuctAggregationSettings = [](TFESTIMATE& w, const QString& path) {
        if (!ductForm && windowHooks().CreateDuctAggregation) windowHooks().CreateDuctAggregation(w);
        if (ductForm) ductForm->Data_Read(path);
    };
}
