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
}
