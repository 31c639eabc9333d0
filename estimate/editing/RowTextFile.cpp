/*
 * Moves item rows between the sheet and a semicolon-delimited text. RowTextLine turns a row into a
 * line and rowOfLine turns it back; ParseRowText checks the version line and the numbers of all
 * lines before it hands any row on. The pastes meet in PutRows, which writes rows from memory into
 * ds.Items, either into places opened by EINSERT or over what stands there. The inserting pastes
 * collapse the selection first, because EINSERT opens as many rows as are selected.
 */
#include "estimate/editing/RowTextFile.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

namespace {

QString money(Money m) { return m.toPlainString(); }

// Fields count from 1. Field 1, the sheet, is not read, so SheetNo keeps its default. A number
// that does not convert shows only in strict.error, so the caller has to look there before it uses
// the row.
TItemRecord rowOfLine(const QString& line, StrictFieldReader& strict) {
    auto f = [&line](int n) { return GetDelimitedField(line, n); };
    TItemRecord r;
    // Name stores both parts, each closed by a semicolon: the fields abc and x10 become "abc;x10;"
    // before the cut to 100.
    r.Name = CutToCapacity(f(2) + QLatin1Char(';') + f(3) + QLatin1Char(';'), 100);
    r.Construction = strict.money(f(4));
    r.SortKey = strict.money(f(5));
    r.Unit = CutToCapacity(f(6), 4);
    r.RowType = strict.integer(f(7));
    r.NetQuantity = strict.money(f(8));
    r.PresentQuantity = strict.money(f(9));
    r.NetPrice = strict.money(f(10));
    r.PresentPrice = strict.money(f(11));
    r.SpareAmount = strict.money(f(12));
    r.NetAdditional = strict.money(f(13));
    r.PresentAdditional = strict.money(f(14));
    r.NetAmount = strict.money(f(15));
    r.PresentAmount = strict.money(f(16));
    r.Opt1 = strict.integer(f(17));
    r.RangeMark = strict.integer(f(18));
    r.Opt2 = strict.money(f(19));
    r.Opt3 = CutToCapacity(f(20), 12);
    r.Note = CutToCapacity(f(21), 40);
    r.PriceCode = CutToCapacity(f(22), 20);
    return r;
}

}  // namespace

QString RowTextVersionLine() { return QStringLiteral("[Version]=2.00"); }

QString RowTextLine(const TItemRecord& r) {
    // The order is tied to the field numbers in rowOfLine: the "0" here is its field 1 and
    // PriceCode its field 22. A field added or moved on one side only would shift the values of
    // all later fields.
    const QStringList fields = {
        QStringLiteral("0"),
        GetDelimitedField(r.Name, 1),
        GetDelimitedField(r.Name, 2),
        money(r.Construction),
        money(r.SortKey),
        r.Unit,
        QString::number(r.RowType),
        money(r.NetQuantity),
        money(r.PresentQuantity),
        money(r.NetPrice),
        money(r.PresentPrice),
        money(r.SpareAmount),
        money(r.NetAdditional),
        money(r.PresentAdditional),
        money(r.NetAmount),
        money(r.PresentAmount),
        QString::number(r.Opt1),
        QString::number(r.RangeMark),
        money(r.Opt2),
        r.Opt3,
        r.Note,
        r.PriceCode,
    };
    return JoinFields(fields);
}

QString CopyDataPath() { return platform::joinPath(WorkTempFolder(), QStringLiteral("copydata.tmp")); }
QString ClipDataPath() { return platform::joinPath(WorkTempFolder(), QStringLiteral("clipdata.tmp")); }

RowText ParseRowText(const QStringList& lines) {
    RowText out;
    if (lines.isEmpty() || lines.first() != RowTextVersionLine()) {
        out.state = RowText::State::NotRowText;
        return out;
    }
    StrictFieldReader strict;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        out.rows.push_back(rowOfLine(lines[i], strict));
        // Checked after each line, and the rows already read are dropped: a bad number in the
        // fourth row leaves none of the first three.
        if (!strict.error.isEmpty()) {
            out.state = RowText::State::Broken;
            out.error = strict.error;
            out.rows.clear();
            return out;
        }
    }
    // A text with the version line alone also ends as Read, with no rows; ReadRowsFromFile refuses
    // that case itself.
    out.state = RowText::State::Read;
    return out;
}

RowText ReadRowTextFile(const QString& path) {
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    if (!exists) return RowText{};
    return ParseRowText(lines);
}

bool WriteRowsToFile(const QString& path, EstimateDataSet& ds, const SheetEditView& view, QString* error) {
    QStringList lines{RowTextVersionLine()};
    const int bottom = std::min(view.bottom, LastSheetRow(ds));
    // Starting at 1 or later keeps the sentinel in element 0 out of the file. With top 3, bottom
    // 10 and five rows in the sheet, rows 3 to 5 are written.
    for (int r = std::max(1, view.top); r <= bottom; ++r) {
        TItemRecord& row = ds.Items[static_cast<size_t>(r)];
        row.SheetNo = 0;
        lines << RowTextLine(row);
    }
    return platform::writeLines(path, lines, error);
}

void PutRows(EstimateDataSet& ds, SheetEditView& view, const std::vector<TItemRecord>& rows, int mode) {
    view.currentRow = view.top;
    // Fills the gap only up to the row above the target; the loop appends the target itself. With
    // five rows and top 8, rows 6 and 7 are added here.
    if (view.currentRow > LastSheetRow(ds) + 1) AppendEmptyItemRowsUpTo(ds, view.currentRow - 1);
    for (const TItemRecord& row : rows) {
        // Rd 1 keeps the current row where the loop has brought it; Rd 0 would go back to the top
        // each time and reverse the order of the rows.
        if (mode == 1) EINSERT(ds, view, 1);
        // Past the last row EINSERT does nothing, so in both modes this line creates the place to
        // write to.
        if (view.currentRow > LastSheetRow(ds)) AppendEmptyItemRowsUpTo(ds, view.currentRow);
        // The reference is taken only now because inserting and appending can reallocate ds.Items.
        TItemRecord& target = ds.Items[static_cast<size_t>(view.currentRow)];
        const qint32 sheetNo = target.SheetNo;
        target = row;
        target.SheetNo = sheetNo;
        ++view.currentRow;
    }
}

EditOutcome ReadRowsFromFile(const QString& path, EstimateDataSet& ds, SheetEditView& view, int mode) {
    const RowText text = ReadRowTextFile(path);
    if (text.state == RowText::State::Broken) return EditOutcome::Refused(text.error);
    if (text.state != RowText::State::Read || text.rows.empty()) return EditOutcome::Refused();
    PutRows(ds, view, text.rows, mode);
    return EditOutcome::Done();
}

EditOutcome PasteInserting(const QString& path, EstimateDataSet& ds, SheetEditView& view) {
    view.currentRow = view.top;
    // With three rows still selected, EINSERT would open three places for each pasted row and
    // leave two of them empty.
    view.selectRow(view.top);
    return ReadRowsFromFile(path, ds, view, 1);
}

EditOutcome PasteOverwriting(const QString& path, EstimateDataSet& ds, SheetEditView& view) {
    return ReadRowsFromFile(path, ds, view, 0);
}

std::vector<TItemRecord> ClipboardRows(const QString& text) {
    std::vector<TItemRecord> rows;
    for (const QString& line : platform::splitLines(text)) {
        TItemRecord r;
        // The two semicolons close the name and an empty specification, the form RowTextLine
        // splits again: abc becomes "abc;;".
        r.Name = CutToCapacity(FieldText(line) + QStringLiteral(";;"), 100);
        r.RowType = 30;
        rows.push_back(std::move(r));
    }
    return rows;
}

EditOutcome PasteClipboardText(const QString& text, const QString& clipFile, EstimateDataSet& ds,
                               SheetEditView& view) {
    view.currentRow = view.top;
    view.selectRow(view.top);
    const std::vector<TItemRecord> rows = ClipboardRows(text);
    if (rows.empty()) return EditOutcome::Refused();
    if (!clipFile.isEmpty()) {
        QStringList lines{RowTextVersionLine()};
        for (const TItemRecord& r : rows) lines << RowTextLine(r);
        // Only a record of the paste: the rows go into the sheet from memory whatever happens to the file.
        platform::writeLines(clipFile, lines);
    }
    PutRows(ds, view, rows, 1);
    return EditOutcome::Done();
}
