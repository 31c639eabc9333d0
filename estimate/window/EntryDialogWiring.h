#pragma once
// The calculation settings (TFPlan_Dlg), expense (TFKEIHI_Dlg) and statutory welfare (Tfhouteifukuri) dialogs,
// made once with the program block's dialogs and kept until the program ends, and the window side they are
// given at creation: the window's own line entry (Data_in and the breakdown refresh).

#include "estimate/dialogs/EstimateEntryWindow.h"

#include <functional>

class LineEntryTarget;
class TFESTIMATE;
class TFKEIHI_Dlg;
class TFPlan_Dlg;
class Tfhouteifukuri;

// The dialogs' window over a line-entry target (null while the window has none, before its first showing: the
// dialogs then write nothing).
class LineEntryDialogWindow : public EstimateEntryWindow {
public:
    explicit LineEntryDialogWindow(std::function<LineEntryTarget*()> target) : m_target(std::move(target)) {}

    EstimateDataSet& dataSet() override;
    bool breakdownView() const override;
    int selectionTop() const override;
    int selectionBottom() const override;
    bool dataIn(const QString& line) override;
    void DATADISP() override;
    bool Saveitem(const QString& kind) override;
    void ShowTotals(int a) override;
    void UCHIWAKE_DATADISP() override;
    void CursorDown() override;
    // The loaded sheet's rows in memory; any other sheet's work file.
    bool sheetHasRows(int row) const override;

private:
    std::function<LineEntryTarget*()> m_target;
    EstimateDataSet m_none;
};

// Creates the three dialogs (once) as children of the window.
void CreateEntryDialogs(TFESTIMATE& w);
// The window's openers of the three dialogs (ShowKEIHI_Dlg, ShowHouteifukuri, ShowPlan_Dlg): each writes the
// dialog's page parameter and shows it modally; a dialog not created shows nothing.
void InstallEntryDialogHooks();
TFPlan_Dlg* PlanDialogOf(TFESTIMATE& w);
TFKEIHI_Dlg* ExpenseDialogOf(TFESTIMATE& w);
Tfhouteifukuri* WelfareDialogOf(TFESTIMATE& w);
