#pragma once
// What copy and cut of a breakdown row hand to the paste: the row itself and copies of its sheet's work files
// (detail rows, take-off rows, aggregation settings), taken when the row is copied. A paste therefore brings
// exactly the section that was copied, whatever rows were inserted, deleted or cut since, and a cut row's
// section survives its deletion.
//
// The copies live in temp/clip/ (WITEM.WRK, WITEM.PUP, DATASORT.WRK); the row is held here.

#include "estimate/data/EstimateDataSet.h"
#include "estimate/editing/SheetRowEditing.h"

#include <QString>

#include <optional>

class BreakdownClip {
public:
    // temp/clip
    static QString folder();

    bool isEmpty() const { return !m_row.has_value(); }
    // The captured row; only while not empty.
    const TBreakdownRecord& row() const { return *m_row; }

    // Captures breakdown row r with copies of its files, replacing the previous capture. False, with `error`
    // set, when the copies could not be made: the clip is empty then (a paste must never bring a half capture).
    bool capture(const EstimateDataSet& ds, int r, QString* error = nullptr);
    // Forgets the capture and removes its copies.
    void clear();

    // Writes the captured section as sheet t's files: its detail and take-off rows renumbered to t (an empty
    // file when the section had none), its aggregation settings or none. Each file is replaced atomically.
    // False, with `error` set, when a file could not be written.
    bool writeSheetFiles(qint32 t, QString* error = nullptr) const;

private:
    std::optional<TBreakdownRecord> m_row;
};

// ---- copy, cut and paste of breakdown rows ----------------------------------------------------------------------
// The refusals of copy (cut false) and cut (cut true) of row r; Done when the row can be taken.
EditOutcome CheckCopyBreakdownRow(const EstimateDataSet& ds, int r, bool cut);
// "工 種 :" + name + "を複写しました。" (copy) or "を切り取りました。" (cut).
QString CopiedBreakdownRowText(const TBreakdownRecord& row, bool cut);

// The refusals of the paste at row t: nothing copied yet, or a hierarchy root (kind 20) at t.
EditOutcome CheckPasteBreakdownRow(const EstimateDataSet& ds, const BreakdownClip& clip, int t);
// The question: the copied row's name + " を" + (row t's name, or t in decimal past the last row) + ":に貼付ますか？".
QString PasteBreakdownQuestion(const EstimateDataSet& ds, const BreakdownClip& clip, int t);
// Row t takes every field of the captured row and its sheet files the captured section's (the files t had are
// kept for undo first). Past the last row, empty sheet rows are appended up to t, and a range that ended on the
// former last row stretches to t. The current sheet number becomes t. `loadedReplaced` is set when t is the sheet
// in memory (its rows must be reloaded from the new files).
EditOutcome PasteBreakdownRowAt(EstimateDataSet& ds, const BreakdownClip& clip, int t, qint32 loadedSheet,
                                bool* loadedReplaced);
