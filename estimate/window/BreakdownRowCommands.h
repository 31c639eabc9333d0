#pragma once
// The row commands of the breakdown list (内訳一覧表): copy, cut, paste, insertion and deletion of breakdown
// rows with their sheets' work files, reached through the row actions while the list is shown, and the double
// click that renames a computed row or opens a section's sheet. Each asks its question first,
// runs the command of estimate/editing inside the breakdown undo frame (Saveitem "UND" before, the list
// recalculated and Saveitem "WRK" after), keeps the rows in memory with the sheet they belong to, and ends with
// the sheet tabs rebuilt, tab 0 selected and the list redrawn.
//
// Plain code over BreakdownRowWindow, so every command runs in tests on a data set and a work state without a
// window.
#include "estimate/editing/BreakdownClip.h"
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
    // Opens the detail sheet of breakdown row `sheet` (a row just below the list becomes a new section).
    virtual void SelectUchiwake(int sheet) = 0;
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
    // Copy and cut: the selection's top row and its sheet's files are captured for the paste; cut then deletes
    // the row (with its question).
    bool CopyBreakdownRow();
    bool CutBreakdownRow();
    // The captured row and its files at the selection's top row, after the question; rows past the end are
    // appended. One undo level, so undo brings back what the paste replaced.
    bool PasteBreakdownRow();
    // The double click: renames a hierarchy root, expense, reduction, subtotal, mid total, total, note or welfare
    // row (one undo level each, the list written at once), refuses the tax line, opens any other row's sheet.
    void EditBreakdownRow();
    // Forgets the captured row (the first showing of the window).
    void ClearBreakdownCopy() { m_clip.clear(); }
    const BreakdownClip& clip() const { return m_clip; }

private:
    // Runs `command` in the breakdown undo frame with the loaded sheet's number, then puts the rows in memory
    // where the command left them and refreshes the list. A refusal's message is shown.
    bool runFileCommand(const std::function<EditOutcome(EstimateDataSet&, qint32&, bool&)>& command);
    bool copyRow(bool cut);
    // Asks for a new text of row r's field through an input box; stores it in one undo level.
    bool rename(int r, const QString& label, const QString& initial,
                const std::function<void(TBreakdownRecord&, const QString&)>& store);
    void refreshList();
    void confirm(const QString& text);
    bool askYesNo(const QString& question);

    BreakdownRowWindow& m_w;
    BreakdownClip m_clip;
};
