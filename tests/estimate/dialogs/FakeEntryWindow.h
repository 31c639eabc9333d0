/*
 * Lets dialog code run without a real window. A test sets the public fields, the dialog reads them
 * through the overrides, and dataIn and CursorDown move the selection so that successive entries
 * land on successive rows. ShowTotals really recalculates ds, whereas saving and redrawing leave
 * just a trace in calls.
 */
#pragma once
// The dialogs' window for dialog tests: a real data set, the lines handed to Data_in recorded (not written),
// the window's calls recorded in order.
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/dialogs/EstimateEntryWindow.h"

#include <QStringList>

#include <set>

class FakeEntryWindow : public EstimateEntryWindow {
public:
    FakeEntryWindow() {
        ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
        ds.ItemMax = 1;
    }

    EstimateDataSet ds;
    bool breakdown = false;
    int top = 1, bottom = 1;
    QStringList lines, calls;
    std::set<int> rowsWithItems;

    EstimateDataSet& dataSet() override { return ds; }
    bool breakdownView() const override { return breakdown; }
    int selectionTop() const override { return top; }
    int selectionBottom() const override { return bottom; }
    // The selection shrinks to the row below its bottom. The line does not reach ds.Items, so a
    // later entry will not find it as existing data.
    bool dataIn(const QString& line) override {
        lines << line;
        top = bottom = bottom + 1;
        return true;
    }
    void DATADISP() override { calls << QStringLiteral("DATADISP"); }
    bool Saveitem(const QString& kind) override {
        calls << QStringLiteral("Saveitem ") + kind;
        return true;
    }
    void ShowTotals(int a) override {
        RecalcBreakdown(ds);
        calls << QStringLiteral("ShowTotals %1").arg(a);
    }
    void UCHIWAKE_DATADISP() override { calls << QStringLiteral("UCHIWAKE_DATADISP"); }
    void CursorDown() override {
        top = bottom = top + 1;
        calls << QStringLiteral("CursorDown");
    }
    bool sheetHasRows(int row) const override { return rowsWithItems.count(row) > 0; }
};
