#pragma once
// The row text file: how copy, cut and the pastes move detail rows (temp/copydata.tmp), and the parts files
// (*.prt). CP932, CR LF; the first line is "[Version]=2.00", every further line one row of 22 fields, each
// followed by ";": 0 (the sheet), name, specification, Construction, SortKey, Unit, RowType, NetQuantity,
// PresentQuantity, NetPrice, PresentPrice, SpareAmount, NetAdditional, PresentAdditional, NetAmount,
// PresentAmount, Opt1, RangeMark, Opt2, Opt3, Note, PriceCode. Texts are written as stored (they are made
// ";"-safe where they are typed); numbers in the plain decimal form. Every number is read strictly: a text
// that is not a number, the empty text included, spoils the whole file.
//
// Also the clipboard paste, whose lines become remark rows.

#include "common/module_string.h"   // LineConversionErrorText
#include "estimate/editing/SheetRowEditing.h"

#include <QStringList>

#include <vector>

// The first line of every row text file.
QString RowTextVersionLine();
// The line of one row (its sheet written as 0).
QString RowTextLine(const TItemRecord& row);

// temp/copydata.tmp (copy, cut and both pastes) and temp/clipdata.tmp (the clipboard paste).
QString CopyDataPath();
QString ClipDataPath();


struct RowText {
    enum class State {
        Missing,      // no such file: nothing to paste, nothing said
        NotRowText,   // the first line is not exactly "[Version]=2.00": nothing to paste, nothing said
        Broken,       // a number does not convert: nothing is pasted, `error` says which
        Read,
    };
    State state = State::Missing;
    // The rows of the file, in order; SheetNo 0, which the reader never puts into a row.
    std::vector<TItemRecord> rows;
    QString error;
};

// Reads and checks every line before any row is handed back.
RowText ParseRowText(const QStringList& lines);
RowText ReadRowTextFile(const QString& path);

// Writes the selected rows up to the last row (each row's SheetNo becomes 0 first, as the written line says),
// replacing the file. False, with `error` set, when the file could not be written.
bool WriteRowsToFile(const QString& path, EstimateDataSet& ds, const SheetEditView& view, QString* error = nullptr);

// Puts `rows` into the sheet from the selection's top row on: mode 1 inserts each row (EINSERT with 1), mode 0
// overwrites; rows past the end are appended, and when the top row lies more than one row past the last row,
// empty rows fill the gap. An overwritten row keeps its SheetNo. The current row ends below the last row put.
void PutRows(EstimateDataSet& ds, SheetEditView& view, const std::vector<TItemRecord>& rows, int mode);

// ReadRowsFromFile: the whole file is read and checked first, then all of its rows are put (PutRows) or none.
// Done when rows were put; Refused with the conversion error for a broken file; Refused silently for a missing
// file, one that is not a row text file or one without rows.
EditOutcome ReadRowsFromFile(const QString& path, EstimateDataSet& ds, SheetEditView& view, int mode);

// 貼付(割込): the selection collapses to its top row, which becomes the current row, and every row of the file
// is inserted there. 貼付(上書): the rows overwrite the sheet from the top row down.
EditOutcome PasteInserting(const QString& path, EstimateDataSet& ds, SheetEditView& view);
EditOutcome PasteOverwriting(const QString& path, EstimateDataSet& ds, SheetEditView& view);

// The remark rows (RowType 30, every number 0) that clipboard text becomes: one per line (a CR, an LF or a CR LF
// ends a line), each named by its whole line, tabs included, with an empty specification. A ";" in the text
// becomes "；", so no text can reach another field.
std::vector<TItemRecord> ClipboardRows(const QString& text);

// クリップボードから貼付: the selection collapses to its top row and the clipboard's lines are inserted there as
// remark rows. `clipFile`, when not empty, receives them as a row text file. Refused silently without a line.
EditOutcome PasteClipboardText(const QString& text, const QString& clipFile, EstimateDataSet& ds,
                               SheetEditView& view);
