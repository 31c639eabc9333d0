#pragma once
// The row commands of the breakdown list (内訳一覧表): insertion and deletion of breakdown rows with their
// sheets' work files, reached through the row actions while the list is shown. Each asks its question first,
// runs the command of estimate/editing inside the breakdown undo frame (Saveitem "UND" before, the list
// recalculated and Saveitem "WRK" after), keeps the rows in memory with the sheet they belong to, and ends with
// the sheet tabs rebuilt, tab 0 selected and the list redrawn.
//
// Plain code over BreakdownRowWindow, so every command runs in tests on a data set and a work state without a
// window.
#include "estimate/editing/SheetRowEditing.h"

#include <QString>

#include <functional>

class QObject;
class WorkState;

// What the breakdown commands need of the main window.
class BreakdownRowWindow {
public:
    virtual ~BreakdownRowWindow();

    virtual EstimateDataSet& dataSet() = 0;
    virtual WorkState& workState() = 0;
    // The owner of the boxes shown.
    virtual QObject* owner() { return nullptr; }
    // The grid's selection (breakdown rows; it can reach past the last row).
    virtual SheetEditView view() const = 0;

    virtual void ShowTotals(int a) = 0;
    virtual void Tabdisp() = 0;
    virtual void setTabIndex(int index) = 0;
    virtual void UCHIWAKE_DATADISP() = 0;
};

class BreakdownRowCommands {
public:
    explicit BreakdownRowCommands(BreakdownRowWindow& window) : m_w(window) {}

    // The row action named by its object name ("ActionInsert", ...), while the breakdown list is shown.
    void rowAction(const QString& action);

    // An empty sheet row at the selection's top row (a = 0, asked first; a = 1 without asking) or below its
    // bottom row (a = 2, without asking); the rows from there move down with their files. Takes its own undo
    // snapshot and ends with the list refreshed. False when refused or declined.
    bool InsertBreakdownRow(int a);
    // The selection's top row goes, with its files, after the question. False when refused or declined.
    bool DeleteBreakdownRow();

private:
    // Runs `command` in the breakdown undo frame with the loaded sheet's number, then puts the rows in memory
    // where the command left them and refreshes the list. A refusal's message is shown.
    bool runFileCommand(const std::function<EditOutcome(EstimateDataSet&, qint32&)>& command);
    void refreshList();
    void confirm(const QString& text);
    bool askYesNo(const QString& question);

    BreakdownRowWindow& m_w;
};
