/*
 * Inserts and deletes breakdown rows while keeping three things in step: the list, the work files
 * named by row number, and the row ranges held in hierarchy and subtotal rows. Entry 0 of the list
 * is not a row, so ItemMax is one less than the list's size. Both edits follow one path: check the
 * row, keep the affected files for undo, move the files, change the list and its ranges, then
 * correct the number of the sheet in memory. The undo copy must come first, as the moves overwrite
 * files.
 */
#include "estimate/editing/BreakdownRows.h"

#include "estimate/data/EstimateCodes.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/editing/BreakdownUndoFiles.h"
#include "platform/Folders.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString onDisk(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    return platform::findCaseInsensitive(info.path(), info.fileName());
}

void removeFile(const QString& path) {
    const QString existing = onDisk(path);
    if (QFileInfo::exists(existing)) QFile::remove(existing);
}

// One work file of sheet `from` takes the name of sheet `to`'s; a sheet without the file leaves none at `to`.
// The rename replaces the target in one step, so a crash never leaves a sheet with half of another's files.
void moveFile(const QString& from, const QString& to) {
    const QString source = onDisk(from);
    const QString target = onDisk(to);
    if (!QFileInfo::exists(source)) {
        // Without this the target sheet would go on showing data of the row that used to have its
        // number.
        if (QFileInfo::exists(target)) QFile::remove(target);
        return;
    }
    // Another spelling of the target's name would otherwise stay beside it.
    if (target != to && QFileInfo::exists(target)) QFile::remove(target);
    std::rename(QFile::encodeName(source).constData(), QFile::encodeName(to).constData());
}

void moveSheetFiles(qint32 from, qint32 to) {
    moveFile(ItemWorkPath(from), ItemWorkPath(to));
    moveFile(PickupWorkPath(from), PickupWorkPath(to));
    moveFile(DataSortWorkPath(from), DataSortWorkPath(to));
}

void deleteSheetFiles(qint32 sheet) {
    removeFile(ItemWorkPath(sheet));
    removeFile(PickupWorkPath(sheet));
    removeFile(DataSortWorkPath(sheet));
}

// A range is stored in two fields that hold ratios in other kinds of row, so callers test
// IsBreakdownRangeKind before using them as row numbers.
qint64 rangeFirst(const TBreakdownRecord& r) { return r.AmountCut.truncToInt(); }
qint64 rangeLast(const TBreakdownRecord& r) { return r.ExpenseCut.truncToInt(); }
void setRange(TBreakdownRecord& r, qint64 first, qint64 last) {
    // Only an end that moved is written; the other keeps its stored value as it is.
    if (first != rangeFirst(r)) r.AmountCut = Money::fromInt(first);
    if (last != rangeLast(r)) r.ExpenseCut = Money::fromInt(last);
}

EditOutcome keepRefused() {
    return EditOutcome::Refused(S("元に戻すための作業ファイルを保存できませんでした。"));
}

}  // namespace

SheetCalcSettings DefaultBreakdownSheetSettings() {
    const Money half = Money::fromParts(0, 5000);
    return SheetCalcSettings{half, half, NormalizeQuantityPrecision(half), Money::fromInt(1), half, Money()};
}

void AppendSheetRowsUpTo(EstimateDataSet& ds, int row, const SheetCalcSettings& settings) {
    // Does nothing when the row already exists, and existing rows are left unchanged.
    while (ds.ItemMax < row) {
        ds.Breakdown.push_back(NewSheetBreakdownRecord(settings));
        ds.ItemMax = static_cast<qint32>(ds.Breakdown.size() - 1);
    }
}

bool IsBreakdownRangeKind(qint32 kind) {
    return (kind >= BreakdownKind::RootFirst && kind <= BreakdownKind::RootLast) || kind == BreakdownKind::Subtotal;
}

void RenumberBreakdownRangesAfterInsert(std::vector<TBreakdownRecord>& rows, int t) {
    for (size_t i = 1; i < rows.size(); ++i) {
        TBreakdownRecord& r = rows[i];
        if (!IsBreakdownRangeKind(r.Kind)) continue;
        qint64 first = rangeFirst(r), last = rangeLast(r);
        // For t = 5, a range 6 to 9 lies below the new row and becomes 7 to 10, while 3 to 8
        // contains it and becomes 3 to 9. A range starting at 5 keeps its start and so takes the
        // new row in.
        if (first > t) {
            ++first;
            ++last;
        } else if (last > t) {
            ++last;
        }
        // A range that ended on the row pushed down still has to include it: 3 to 5 becomes 3 to
        // 6. Ends raised above are already past t, so none is raised twice.
        if (last == t) ++last;
        setRange(r, first, last);
    }
}

void RenumberBreakdownRangesAfterRemoval(std::vector<TBreakdownRecord>& rows, int r) {
    for (size_t i = 1; i < rows.size(); ++i) {
        TBreakdownRecord& row = rows[i];
        if (!IsBreakdownRangeKind(row.Kind)) continue;
        qint64 first = rangeFirst(row), last = rangeLast(row);
        // For r = 5, a range 6 to 9 becomes 5 to 8, and 3 to 5 becomes 3 to 4. A range of row 5
        // alone becomes 5 to 4, its end before its start.
        if (first > r) {
            --first;
            --last;
        } else if (last >= r) {
            --last;
        }
        setRange(row, first, last);
    }
}

QList<qint32> SheetRange(int from, int to) {
    QList<qint32> out;
    for (int s = std::max(1, from); s <= to; ++s) out << s;
    return out;
}

// ---- insertion -------------------------------------------------------------------------------------------------

int BreakdownInsertTarget(const SheetEditView& view, int a) {
    const int top = std::max(1, view.top);
    // With rows 4 to 6 selected, a = 2 gives 7, just below the selection, and other values give 4.
    // Below the last row the result is one past the list, which InsertBreakdownRowAt refuses.
    return a == 2 ? std::max(top, view.bottom) + 1 : top;
}

QString InsertBreakdownQuestion(const EstimateDataSet& ds, int t) {
    const QString name = t >= 1 && t <= ds.ItemMax ? ds.Breakdown[size_t(t)].Name : QString();
    // Shows the name only up to its first semicolon.
    return name.section(QLatin1Char(';'), 0, 0) + S("以降１つずらしますか？");
}

EditOutcome InsertBreakdownRowAt(EstimateDataSet& ds, int t, qint32& loadedSheet) {
    const int m = ds.ItemMax;
    if (t < 1 || t > m) return EditOutcome::Refused(S("ここに割込することはできません。"));
    // Rows t..m move to t+1..m+1: every one of those sheets' files changes.
    if (!KeepSheetFilesForUndo(SheetRange(t, m + 1), loadedSheet)) return keepRefused();

    // Works from the last row upward so that each target name has already been vacated. For t = 2
    // and m = 4 the order is 4 to 5, 3 to 4, 2 to 3; the other way round, sheet 3 would be
    // overwritten before it moved.
    for (int k = m; k >= t; --k) moveSheetFiles(k, k + 1);
    deleteSheetFiles(t);
    // The new section's take-off starts as an empty file, as every section's does.
    CreatePupFileIfMissing(PickupWorkPath(t));

    TBreakdownRecord empty;
    empty.Kind = BreakdownKind::Sheet;
    ds.Breakdown.insert(ds.Breakdown.begin() + t, empty);
    ds.ItemMax = static_cast<qint32>(ds.Breakdown.size() - 1);
    RenumberBreakdownRangesAfterInsert(ds.Breakdown, t);

    // The sheet in memory moved down with its row, so its number has to follow.
    if (loadedSheet >= t) ++loadedSheet;
    ds.CurrentSheet = t;
    return EditOutcome::Done();
}

// ---- deletion --------------------------------------------------------------------------------------------------

EditOutcome CheckDeleteBreakdownRow(const EstimateDataSet& ds, int r) {
    if (r < 1 || r > ds.ItemMax) return EditOutcome::Refused(S("ここには削除する工種がありません。"));
    return EditOutcome::Done();
}

QString DeleteBreakdownQuestion(const EstimateDataSet& ds, int r) {
    const QString name = r >= 1 && r <= ds.ItemMax ? ds.Breakdown[size_t(r)].Name : QString();
    return name + S(" を削除しますか？");
}

EditOutcome DeleteBreakdownRowAt(EstimateDataSet& ds, int r, qint32& loadedSheet) {
    if (EditOutcome check = CheckDeleteBreakdownRow(ds, r); !check.done()) return check;
    const int m = ds.ItemMax;
    // Row r's files go, rows r+1..m take the names of the row above.
    if (!KeepSheetFilesForUndo(SheetRange(r, m), loadedSheet)) return keepRefused();

    // Deleting the sole row first adds an empty one, so the list never ends up without rows. m
    // stays 1, so no files are moved for the added row.
    if (m == 1) AppendSheetRowsUpTo(ds, 2, DefaultBreakdownSheetSettings());
    const TBreakdownRecord deleted = ds.Breakdown[size_t(r)];
    if (deleted.Kind >= BreakdownKind::RootFirst && deleted.Kind <= BreakdownKind::RootLast) {
        // Only the hierarchy loses a level: sheets, notes, totals and welfare lines that stand in the range
        // keep their kinds (lowering them would turn them into other kinds of rows).
        const qint64 first = std::max<qint64>(1, rangeFirst(deleted));
        const qint64 last = std::min<qint64>(ds.ItemMax, rangeLast(deleted));
        for (qint64 i = first; i <= last; ++i) {
            if (i == r) continue;
            qint32& kind = ds.Breakdown[size_t(i)].Kind;
            if (kind >= BreakdownKind::RootFirst && kind <= BreakdownKind::LevelLast) {
                --kind;
                // A row already at the first kind of its group has no level left to lose and
                // becomes an ordinary sheet row.
                if (kind == BreakdownKind::RootFirst - 1 || kind == BreakdownKind::LevelFirst - 1)
                    kind = BreakdownKind::Sheet;
            }
        }
    }

    deleteSheetFiles(r);
    // Works downward, the reverse of insertion: r's files are gone, so r + 1 can take the name,
    // which frees its own for r + 2.
    for (int k = r + 1; k <= m; ++k) moveSheetFiles(k, k - 1);
    RenumberBreakdownRangesAfterRemoval(ds.Breakdown, r);
    ds.Breakdown.erase(ds.Breakdown.begin() + r);
    ds.ItemMax = static_cast<qint32>(ds.Breakdown.size() - 1);

    // Rows start at 1, so 0 matches none of them once the sheet in memory has been deleted.
    if (loadedSheet == r) loadedSheet = 0;
    else if (loadedSheet > r) --loadedSheet;
    // The number stays on the row that moved up; after deleting row 4 of 4 it falls back to 3.
    ds.CurrentSheet = std::min(r, ds.ItemMax);
    return EditOutcome::Done();
}
