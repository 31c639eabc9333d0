#pragma once
// A main window for line-entry tests: a real data set and the real totals engine, the window's calls recorded
// in order, and the undo history kept in memory the way the work state keeps it on disk (the snapshot of the
// current level rewritten by "UND", a new level for each "WRK", undo stepping one level down).
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/DataIn.h"

#include <QStringList>

#include <map>

class FakeLineEntryTarget : public LineEntryTarget {
public:
    FakeLineEntryTarget() {
        ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
        ds.ItemMax = 1;
        ds.CurrentSheet = 1;
        // The state as loaded is snapshot 1.
        SAVERECORD(QStringLiteral("WRK"));
        calls.clear();
    }

    EstimateDataSet ds;
    int shownPage = 0;
    bool breakdown = false;
    int top = 1, bottom = 1;
    int tab = 1;
    QStringList calls;
    QStringList notes, confirmations, pickupLines, opened;
    int newEstimates = 0, closes = 0;
    QStringList savedTo;
    QString sheetName;

    // The undo history.
    int level = 0, count = 0;
    quint64 writes = 0;
    std::map<int, std::vector<TItemRecord>> snapshots;

    void undo() {
        if (level <= 1) return;
        --level;
        ds.Items = snapshots[level];
    }

    EstimateDataSet& dataSet() override { return ds; }
    int page() const override { return shownPage; }
    bool breakdownView() const override { return breakdown; }
    int selectionTop() const override { return top; }
    int selectionBottom() const override { return bottom; }
    void selectRows(int t, int b) override {
        top = t;
        bottom = b;
        calls << QStringLiteral("select %1-%2").arg(t).arg(b);
    }
    void setTabIndex(int index) override {
        tab = index;
        calls << QStringLiteral("tab %1").arg(index);
    }
    int tabIndex() const override { return tab; }
    void ShowTotals(int a) override {
        if (a == 0) RecalcSheet(ds);
        RecalcBreakdown(ds);
        calls << QStringLiteral("ShowTotals %1").arg(a);
    }
    void DATADISP() override {
        breakdown = false;
        calls << QStringLiteral("DATADISP");
    }
    void UCHIWAKE_DATADISP() override {
        breakdown = true;
        calls << QStringLiteral("UCHIWAKE_DATADISP");
    }
    void Tabdisp() override { calls << QStringLiteral("Tabdisp"); }
    void CursorDown() override {
        top = bottom = top + 1;
        calls << QStringLiteral("CursorDown");
    }
    void CursorUp() override {
        if (top > 1) top = bottom = top - 1;
        calls << QStringLiteral("CursorUp");
    }
    void showSheetName(const QString& name) override { sheetName = name; }
    // The work-state writes from the n-th one on fail (0: none fails), as on a full disk.
    int failWritesFrom = 0;
    int writeAttempts = 0;
    bool writeFails() { return failWritesFrom > 0 && ++writeAttempts >= failWritesFrom; }

    bool SAVERECORD(const QString& kind) override {
        calls << QStringLiteral("SAVERECORD ") + kind;
        if (writeFails()) return false;
        if (kind == QLatin1String("WRK")) {
            ++writes;
            level = ++count;
        }
        snapshots[level] = ds.Items;
        return true;
    }
    bool Saveitem(const QString& kind) override {
        calls << QStringLiteral("Saveitem ") + kind;
        if (writeFails()) return false;
        if (kind == QLatin1String("WRK")) ++writes;
        return true;
    }
    quint64 workStateWrites() const override { return writes; }
    qint32 loadedSheet() const override { return loaded; }
    void reloadSheet(qint32 sheet) override {
        loaded = sheet;
        ClearItemLists(ds);
        LoadSheetItems(ds, sheet);
        calls << QStringLiteral("reload %1").arg(sheet);
    }
    qint32 loaded = 1;
    bool openEstimateFile(const QString& path) override {
        opened << path;
        return openAnswer;
    }
    bool openAnswer = true;
    void newEstimate() override { ++newEstimates; }
    void closeWindow() override { ++closes; }
    void saveCompReceived(const QString& path) override { savedTo << path; }
    PickupWriteOutcome pickupDataWrite(const QString& line) override {
        if (!pickupTakes) return PickupWriteOutcome::Refused;
        pickupLines << line;
        return PickupWriteOutcome::Taken;
    }
    bool pickupTakes = true;
    void statusNote(const QString& text) override { notes << text; }
    void confirm(const QString& text) override { confirmations << text; }

    // Detail rows 1..n (without the sentinel).
    int rowCount() const { return static_cast<int>(ds.Items.size()) - 1; }
};

// A "WM_DATAWRITE"-style line: name, unit, prices, quantities, amounts, row type, sort key; the rest empty.
inline QString PricedLine(const QString& word, const QString& name, const QString& quantity = QStringLiteral("2"),
                          int rowType = 10, const QString& amounts = QStringLiteral("0;0")) {
    return word + QStringLiteral(";") + name + QStringLiteral(";spec;m;100;120;0;0;") + quantity +
           QLatin1Char(';') + quantity + QLatin1Char(';') + amounts + QLatin1Char(';') + QString::number(rowType) +
           QStringLiteral(";11999;note;0;0;0;0;0;;;");
}
