/*
 * Edits the take-off records of one sheet in memory and mirrors them to its work file and numbered
 * undo snapshots. A changing command copies the present state with start(), turns grid rows into
 * list positions with positionAt(), changes m_ds.Pickups and ends in finish(), which saves the
 * result or puts the copy back. Undo and redo move m_level and replace the list with the snapshot
 * of that number. The list mixes the records of different systems and m_system chooses which have
 * a row, so a row number must not be used as a position. Open() comes first: it sets the sheet
 * number used in the file names.
 */
#include "estimate/takeoff/TakeoffWork.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/CostTableList.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/takeoff/PickupRowText.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

bool isWord(const QString& text, const char* word) {
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The path as it is on disk, whatever the case of its name; as given when nothing matches.
QString onDisk(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    return platform::findCaseInsensitive(info.path(), info.fileName());
}

}  // namespace

TakeoffWork::TakeoffWork(EstimateDataSet& ds) : m_ds(ds) {}

QString TakeoffWork::PupPath(qint32 sheet) { return PickupWorkPath(sheet); }

QString TakeoffWork::UndoPath(int level, qint32 sheet) {
    return platform::joinPath(WorkTempFolder(), QString::number(level) + QStringLiteral("WITEM") +
                                                    QString::number(sheet) + QStringLiteral(".PUND"));
}

// ---- rows -----------------------------------------------------------------------------------------------------

std::vector<int> TakeoffWork::positions() const {
    std::vector<int> out;
    // Starts at 1 because element 0 is the scratch record. With systems 0, 1, 0 at positions 1 to
    // 3 and system 0 shown, the result is {1, 3}.
    for (size_t p = 1; p < m_ds.Pickups.size(); ++p)
        if (m_ds.Pickups[p].SystemNo == m_system) out.push_back(int(p));
    return out;
}

// Counts matching records until the row is reached: in a list with systems 0, 1, 0 and system 0
// shown, row 2 gives 3 and row 3 gives 0. Callers must test for 0 before indexing, or they would
// touch the scratch record.
int TakeoffWork::positionAt(int row) const {
    if (row < 1) return 0;
    int seen = 0;
    for (size_t p = 1; p < m_ds.Pickups.size(); ++p)
        if (m_ds.Pickups[p].SystemNo == m_system && ++seen == row) return int(p);
    return 0;
}

int TakeoffWork::recordCount() const { return int(positions().size()); }

// ---- opening and undo -------------------------------------------------------------------------------------------

void TakeoffWork::ClearPickupLists() {
    // Resizing to at most one element keeps the scratch record as it is; an empty list gets a
    // sentinel, so that real records go on starting at position 1.
    m_ds.Pickups.resize(std::min<size_t>(m_ds.Pickups.size(), 1));
    if (m_ds.Pickups.empty()) m_ds.Pickups.push_back(PickupSentinel());
    m_ds.WorkPickups.resize(std::min<size_t>(m_ds.WorkPickups.size(), 1));
    if (m_ds.WorkPickups.empty()) m_ds.WorkPickups.push_back(PickupSentinel());
}

bool TakeoffWork::Open(qint32 sheet) {
    m_sheet = sheet < 1 ? 1 : sheet;
    ClearItemLists(m_ds);
    QDir().mkpath(WorkTempFolder());
    // The folder has to exist before this file, and this file before level 0 is copied from it.
    CreatePupFileIfMissing(PupPath(m_sheet));
    // Level 0 is the take-off as the sheet had it: undoing the first change must not lose the records the
    // sheet already held.
    const QString level0 = UndoPath(0, m_sheet);
    // A level 0 already there is kept, so opening the sheet again after changes does not move the
    // state that undo leads back to.
    if (!QFileInfo::exists(onDisk(level0))) CopyFileIfExists(onDisk(PupPath(m_sheet)), level0);
    return RestorePickupRecord(QStringLiteral("PUP")) == Restore::Loaded;
}

bool TakeoffWork::writeList(const QString& path) {
    // Stamps the records of all systems just before writing, so a command can insert blank records
    // without setting their sheet.
    for (size_t p = 1; p < m_ds.Pickups.size(); ++p) m_ds.Pickups[p].SheetNo = m_sheet;
    return WriteRecordFile(path, m_ds.Pickups, 1);
}

bool TakeoffWork::SavePickupRecord(int steps) {
    if (steps <= 0) return true;
    // A change after an undo continues from the state shown: the undone states are gone.
    m_level += steps;
    // After five changes and two undos the level is 3; the next change writes level 4 over the old
    // one and sets the count to 4, so the old level 5 can no longer be reached.
    m_count = m_level;
    const bool snapshot = writeList(UndoPath(m_level, m_sheet));
    // The work file is written even when the snapshot failed, because the call stands left of the
    // &&; either failure makes the result false.
    return writeList(PupPath(m_sheet)) && snapshot;
}

void TakeoffWork::loadRecords(const std::vector<TPickupRecord>& records) {
    ClearPickupLists();
    for (const TPickupRecord& r : records) {
        if (r.RowType > 900) continue;
        m_ds.Pickups.push_back(r);
        // The last record with layout 1 or 2 decides; a file without one leaves the earlier value.
        if (r.Layout == 1 || r.Layout == 2) m_blankLayout = r.Layout;
    }
}

TakeoffWork::Restore TakeoffWork::RestorePickupRecord(const QString& word) {
    QString path;
    if (isWord(word, "UND")) {
        // Returns before anything is touched, so the list and the work file stay as they are at
        // level 0.
        if (m_level < 1) return Restore::AtFirstLevel;
        --m_level;
        path = UndoPath(m_level, m_sheet);
    } else if (isWord(word, "REDO")) {
        if (m_level + 1 > m_count) return Restore::NotLoaded;
        ++m_level;
        path = UndoPath(m_level, m_sheet);
    } else {
        path = platform::joinPath(WorkTempFolder(), QStringLiteral("WITEM") + QString::number(m_sheet) +
                                                        QLatin1Char('.') + word);
    }
    // Tells a missing file from one without records: the latter is still loaded and gives an empty
    // list.
    bool exists = false;
    const std::vector<TPickupRecord> records = ReadRecordFile<TPickupRecord>(onDisk(path), &exists);
    if (!exists) {
        // Nothing to load: a redo stays where it was; an undo has moved down one step and stays there.
        if (isWord(word, "REDO")) --m_level;
        return Restore::NotLoaded;
    }
    loadRecords(records);
    // The restored state must reach the work file too, since the aggregation and the saved
    // estimate read that file and not the snapshots.
    writeList(PupPath(m_sheet));
    return Restore::Loaded;
}

void TakeoffWork::addCostLine(const QString& line) {
    // The comparison comes before the line is added, while the table still holds what it had under
    // that code.
    if (CostTableCodeClashes(m_ds.CostTable, line)) {
        const QString code = CostTableLineCode(line);
        if (!m_clashes.contains(code)) {
            m_clashes.append(code);
            m_clashes.sort();
        }
    }
    AddCostTableLine(m_ds.CostTable, line);
}

// ---- the take-off write -------------------------------------------------------------------------------------------

TakeoffWork::WriteResult TakeoffWork::PickupDataWrite(const QString& line, int cursorRow) {
    WriteResult out;
    // Copied before the cost table and the records change, since finish() can put back only what
    // is held here.
    const Start from = start();
    m_clashes.clear();
    const std::optional<Money> key = TakeoffLineKey(line);
    if (!key) {
        out.error = LineConversionErrorText(GetDelimitedField(line, 14), false);
        out.selectRow = cursorRow;
        return out;
    }
    addCostLine(CompositePriceLine(line, *key));

    // A line for another system never replaces a record of the shown one: it is added to its own system.
    const qint32 lineSystem = PickupInt(GetDelimitedField(line, 19));
    // This is 0 when the cursor stands below the last record; the line is then added even though
    // it is for the shown system.
    const int cursorPosition = positionAt(cursorRow);
    int position = 0;
    if (cursorPosition > 0 && lineSystem == m_system) {
        if (!FillPickupFromLine(m_ds.Pickups[size_t(cursorPosition)], line, *key, false, &out.error)) {
            out.selectRow = cursorRow;
            return out;
        }
        position = cursorPosition;
    } else {
        // Filled outside the list and appended only on success, so a line refused for its fields
        // 17 or 18 leaves no partly filled record behind.
        TPickupRecord r;
        if (!FillPickupFromLine(r, line, *key, true, &out.error)) {
            out.selectRow = cursorRow;
            return out;
        }
        m_ds.Pickups.push_back(r);
        position = int(m_ds.Pickups.size()) - 1;
    }
    out.written = true;
    const qint32 recordSystem = m_ds.Pickups[size_t(position)].SystemNo;
    if (recordSystem == m_system) {
        // The row that now shows the record, then one down.
        const std::vector<int> shown = positions();
        // With shown positions {1, 3, 4}, position 3 is row 2 and row 3 is selected. A record just
        // added is the last one, so the selection lands on the empty row below it and the next
        // line is added in turn.
        const int row = int(std::find(shown.begin(), shown.end(), position) - shown.begin()) + 1;
        out.selectRow = row + 1;
    } else if (recordSystem >= 0 && recordSystem <= 9) {
        m_system = recordSystem;
        out.systemChanged = true;
        // Counted after m_system has changed, so this is the row of the added record within its
        // own system.
        out.selectRow = std::max(1, recordCount());
    } else {
        out.selectRow = cursorRow;
    }
    if (!finish(from)) {
        // The sender, told the line was not written, keeps it.
        WriteResult failed;
        failed.notWritten = true;
        failed.selectRow = cursorRow;
        return failed;
    }
    return out;
}

// ---- editing commands -----------------------------------------------------------------------------------------------

TakeoffWork::Start TakeoffWork::start() {
    // Cleared even when the command then returns early, so the flag never carries over from an
    // earlier command.
    m_writeFailed = false;
    return {m_ds.Pickups, m_ds.CostTable, m_system, m_level};
}

// Goes back to the state of start(), not by one level: when the last write of a delete of several
// rows fails, all of its removals are put back.
bool TakeoffWork::finish(const Start& from) {
    if (SavePickupRecord(1)) return true;
    m_ds.Pickups = from.records;
    m_ds.CostTable = from.costTable;
    m_system = from.system;
    m_clashes.clear();
    m_level = m_count = from.level;   // the snapshots taken meanwhile may hold the change: no redo reaches them
    writeList(PupPath(m_sheet));       // as far as it can
    m_writeFailed = true;
    return false;
}

bool TakeoffWork::InsertRows(const TakeoffSelection& selection) {
    const Start from = start();
    const int p = positionAt(selection.top);
    if (p <= 0) return false;
    // Rows 3 to 5 give three blanks; a bottom above the top still gives one.
    const int m = std::max(1, selection.bottom - selection.top + 1);
    const TPickupRecord blank = BlankPickupRecord(m_system, m_blankLayout);
    m_ds.Pickups.insert(m_ds.Pickups.begin() + p, size_t(m), blank);
    return finish(from);
}

bool TakeoffWork::DeleteRows(const TakeoffSelection& selection) {
    const Start from = start();
    if (positionAt(selection.top) <= 0) return false;
    // The positions first, then the removals from the last one up: a removal moves every later record.
    std::vector<int> doomed;
    for (int row = selection.top; row <= selection.bottom; ++row)
        if (const int p = positionAt(row); p > 0) doomed.push_back(p);
    // Deleting two rows at level 4 stores the untouched list as level 5, the list without one
    // record as 6 and the final list as 7, so undo brings the rows back one at a time.
    SavePickupRecord(1);
    std::sort(doomed.begin(), doomed.end(), std::greater<int>());
    for (size_t i = 0; i < doomed.size(); ++i) {
        // With positions 2 and 5, erasing 5 first leaves 2 valid; the other way round, 5 would
        // name the record after the intended one.
        m_ds.Pickups.erase(m_ds.Pickups.begin() + doomed[i]);
        if (i + 1 < doomed.size()) SavePickupRecord(1);
    }
    return finish(from);
}

bool TakeoffWork::EraseRows(const TakeoffSelection& selection) {
    const Start from = start();
    const int first = positionAt(selection.top);
    if (first <= 0) return false;
    int last = first;
    for (int row = selection.top + 1; row <= selection.bottom; ++row) {
        const int p = positionAt(row);
        if (p <= 0) break;
        last = p;
    }
    SavePickupRecord(1);
    const TPickupRecord blank = BlankPickupRecord(m_system, m_blankLayout);
    // The span may hold records of other systems, hence the test: with systems 0, 1, 0 and rows 1
    // and 2 selected it runs from 1 to 3 and skips 2. Blanks replace records in place and keep the
    // shown system, so no row disappears.
    for (int p = first; p <= last; ++p)
        if (m_ds.Pickups[size_t(p)].SystemNo == m_system) m_ds.Pickups[size_t(p)] = blank;
    return finish(from);
}

int TakeoffWork::MoveUp(const TakeoffSelection& selection) {
    const Start from = start();
    if (selection.top <= 1) return 0;
    const int p = positionAt(selection.top);
    const int above = positionAt(selection.top - 1);
    if (p <= 0 || above <= 0) return 0;
    SavePickupRecord(1);
    // The two list positions may lie apart; records of other systems between them stay where they
    // are.
    std::swap(m_ds.Pickups[size_t(p)], m_ds.Pickups[size_t(above)]);
    return finish(from) ? selection.top - 1 : 0;
}

int TakeoffWork::MoveDown(const TakeoffSelection& selection) {
    const Start from = start();
    const int p = positionAt(selection.top);
    const int below = positionAt(selection.top + 1);
    if (p <= 0 || below <= 0) return 0;
    SavePickupRecord(1);
    std::swap(m_ds.Pickups[size_t(p)], m_ds.Pickups[size_t(below)]);
    return finish(from) ? selection.top + 1 : 0;
}

std::vector<TPickupRecord> TakeoffWork::SelectedRecords(const TakeoffSelection& selection) const {
    std::vector<TPickupRecord> out;
    for (int row = selection.top; row <= selection.bottom; ++row)
        if (const int p = positionAt(row); p > 0) out.push_back(m_ds.Pickups[size_t(p)]);
    return out;
}

TakeoffWork::FileOutcome TakeoffWork::WriteRowsToFile(const QString& path, const TakeoffSelection& selection,
                                                      QString* error) {
    if (positionAt(selection.top) <= 0) return FileOutcome::Nothing;
    return WritePickupRowText(path, SelectedRecords(selection), m_ds.CostTable, error) ? FileOutcome::Done
                                                                                        : FileOutcome::Failed;
}

TakeoffWork::FileOutcome TakeoffWork::ReadRowsFromFile(const QString& path, const TakeoffSelection& selection,
                                                       QString* error) {
    const Start from = start();
    m_clashes.clear();
    PickupRowText text = ReadPickupRowText(path);
    if (text.state == PickupRowText::State::Missing) return FileOutcome::Nothing;
    // Taken before the contents are judged, so a file that is no row text, or a broken one, also
    // uses up a level, which holds the unchanged list.
    SavePickupRecord(1);
    if (text.state == PickupRowText::State::NotRowText) return FileOutcome::Nothing;
    if (text.state == PickupRowText::State::Broken) {
        if (error) *error = text.error;
        return FileOutcome::Broken;
    }
    for (TPickupRecord& r : text.records) {
        r.SheetNo = m_sheet;
        r.SystemNo = m_system;
        // The key must agree with the system just set: 1198.5 read into system 3 becomes 1198.3.
        r.SortKey = SortKeyForSystem(r.SortKey, m_system);
    }
    const int p = positionAt(selection.top);
    if (p > 0)
        m_ds.Pickups.insert(m_ds.Pickups.begin() + p, text.records.begin(), text.records.end());
    else
        m_ds.Pickups.insert(m_ds.Pickups.end(), text.records.begin(), text.records.end());
    for (const QString& line : text.costLines) addCostLine(line);
    return finish(from) ? FileOutcome::Done : FileOutcome::Failed;
}

bool TakeoffWork::topRowIsPiping(const TakeoffSelection& selection) const {
    const int p = positionAt(selection.top);
    // Any layout other than 3 counts as piping, 0 included.
    return p > 0 && m_ds.Pickups[size_t(p)].Layout != PickupLayoutDuct;
}

bool TakeoffWork::SetBaseCosts(const TakeoffSelection& selection, Money net, Money present) {
    const Start from = start();
    if (!topRowIsPiping(selection)) return false;
    SavePickupRecord(1);
    for (int row = selection.top; row <= selection.bottom; ++row) {
        const int p = positionAt(row);
        // A mixed selection is allowed as long as its top row is piping; duct records and rows
        // without a record are passed over.
        if (p <= 0 || m_ds.Pickups[size_t(p)].Layout == PickupLayoutDuct) continue;
        m_ds.Pickups[size_t(p)].AuxValue1 = net;
        m_ds.Pickups[size_t(p)].AuxValue2 = present;
    }
    return finish(from);
}
