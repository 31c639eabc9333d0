/*
 * Carries a breakdown row together with its sheet's work files from a copy or cut to a later
 * paste. A capture copies the files into a folder of its own and stores the row last, so a stored
 * row stands for a complete capture. The paste repeats its checks, keeps the target's files for
 * undo, writes the captured ones under the target's number and changes the list only after that.
 * The check and text functions change nothing and can be called before the user is asked.
 */
#include "estimate/editing/BreakdownClip.h"

#include "estimate/data/EstimateCodes.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/editing/BreakdownRows.h"
#include "estimate/editing/BreakdownUndoFiles.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString clipItemPath() { return platform::joinPath(BreakdownClip::folder(), QStringLiteral("WITEM.WRK")); }
QString clipPickupPath() { return platform::joinPath(BreakdownClip::folder(), QStringLiteral("WITEM.PUP")); }
QString clipSortPath() { return platform::joinPath(BreakdownClip::folder(), QStringLiteral("DATASORT.WRK")); }

// Finds a work file whose name differs only in letter case, which matters on case-sensitive file
// systems. The exact spelling wins when both exist.
QString onDisk(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    return platform::findCaseInsensitive(info.path(), info.fileName());
}

QString notWritten(const QString& path) { return S("作業ファイルを書き込めませんでした。") + QLatin1Char('\n') + path; }

}  // namespace

QString BreakdownClip::folder() { return platform::joinPath(WorkTempFolder(), QStringLiteral("clip")); }

void BreakdownClip::clear() {
    // The row goes first, so the clip counts as empty even if some file in the folder cannot be
    // removed.
    m_row.reset();
    QDir(folder()).removeRecursively();
}

bool BreakdownClip::capture(const EstimateDataSet& ds, int r, QString* error) {
    // The old capture is dropped before the range test, so a call with an invalid row also empties
    // the clip; that case returns false without an error text.
    clear();
    if (r < 1 || r > ds.ItemMax) return false;
    QDir().mkpath(folder());
    const std::pair<QString, QString> files[] = {{ItemWorkPath(r), clipItemPath()},
                                                 {PickupWorkPath(r), clipPickupPath()},
                                                 {DataSortWorkPath(r), clipSortPath()}};
    for (const auto& [from, to] : files) {
        if (!CopyFileIfExists(onDisk(from), to)) {
            clear();
            if (error) *error = notWritten(to);
            return false;
        }
    }
    // Set only after all three copies succeeded, because this is what isEmpty looks at.
    m_row = ds.Breakdown[size_t(r)];
    return true;
}

bool BreakdownClip::writeSheetFiles(qint32 t, QString* error) const {
    // A sentinel takes index 0, so the captured records start at index 1.
    std::vector<TItemRecord> items{ItemSentinel(t)};
    for (TItemRecord& it : ReadRecordFile<TItemRecord>(clipItemPath())) {
        // The copies still carry the number of the sheet they came from: rows taken from sheet 3
        // and pasted at 8 must say 8.
        it.SheetNo = t;
        items.push_back(std::move(it));
    }
    std::vector<TPickupRecord> pickups{PickupSentinel()};
    for (TPickupRecord& p : ReadRecordFile<TPickupRecord>(clipPickupPath())) {
        p.SheetNo = t;
        pickups.push_back(std::move(p));
    }
    if (!WriteRecordFile(ItemWorkPath(t), items, 1, error)) return false;
    if (!WriteRecordFile(PickupWorkPath(t), pickups, 1, error)) return false;
    // The aggregation settings belong to the section's take-off: they travel with it, or the target keeps none.
    const QString sort = onDisk(DataSortWorkPath(t));
    if (QFileInfo::exists(clipSortPath())) {
        // A differently cased file would otherwise remain beside the new one.
        if (sort != DataSortWorkPath(t) && QFileInfo::exists(sort)) QFile::remove(sort);
        if (!CopyFileIfExists(clipSortPath(), DataSortWorkPath(t))) {
            if (error) *error = notWritten(DataSortWorkPath(t));
            return false;
        }
    } else if (QFileInfo::exists(sort)) {
        QFile::remove(sort);
    }
    return true;
}

EditOutcome CheckCopyBreakdownRow(const EstimateDataSet& ds, int r, bool cut) {
    if (r < 1 || r > ds.ItemMax)
        return EditOutcome::Refused(cut ? S("ここには切り取るデータがありません。") : S("ここには複写するデータがありません。"));
    // Only the first root kind is barred; other hierarchy rows can be taken.
    if (ds.Breakdown[size_t(r)].Kind == BreakdownKind::RootFirst)
        return EditOutcome::Refused(cut ? S("階層元は切り取りできません") : S("階層元はコピーできません"));
    return EditOutcome::Done();
}

QString CopiedBreakdownRowText(const TBreakdownRecord& row, bool cut) {
    return S("工 種 :") + row.Name + (cut ? S("を切り取りました。") : S("を複写しました。"));
}

EditOutcome CheckPasteBreakdownRow(const EstimateDataSet& ds, const BreakdownClip& clip, int t) {
    // An empty clip is reported first. A target past the last row is allowed, since the paste
    // appends rows up to it, while one below 1 is refused without a text.
    if (clip.isEmpty()) return EditOutcome::Refused(S("貼り付ける工種がありません。先に工種をコピーするか切り取ってください。"));
    if (t >= 1 && t <= ds.ItemMax && ds.Breakdown[size_t(t)].Kind == BreakdownKind::RootFirst)
        return EditOutcome::Refused(S("階層元に貼り付ける事はできません"));
    if (t < 1) return EditOutcome::Refused();
    return EditOutcome::Done();
}

QString PasteBreakdownQuestion(const EstimateDataSet& ds, const BreakdownClip& clip, int t) {
    const QString name = clip.isEmpty() ? QString() : clip.row().Name;
    // Below the end of the list t is used as an index, so it must have passed
    // CheckPasteBreakdownRow first.
    const QString target = t > ds.ItemMax ? QString::number(t) : ds.Breakdown[size_t(t)].Name;
    return name + S(" を") + target + S(":に貼付ますか？");
}

EditOutcome PasteBreakdownRowAt(EstimateDataSet& ds, const BreakdownClip& clip, int t, qint32 loadedSheet,
                                bool* loadedReplaced) {
    // Cleared up front so that each refusal below leaves it false.
    if (loadedReplaced) *loadedReplaced = false;
    if (EditOutcome check = CheckPasteBreakdownRow(ds, clip, t); !check.done()) return check;
    if (!KeepSheetFilesForUndo({t}, loadedSheet))
        return EditOutcome::Refused(S("元に戻すための作業ファイルを保存できませんでした。"));
    // The files first: a section that cannot be written leaves the list as it was.
    QString error;
    if (!clip.writeSheetFiles(t, &error)) {
        // The files are written one after another, so the detail rows may already be replaced when
        // a later file fails.
        RestoreKeptSheetFiles();
        return EditOutcome::Refused(error);
    }

    const int m = ds.ItemMax;
    if (t > m) {
        AppendSheetRowsUpTo(ds, t, DefaultBreakdownSheetSettings());
        // A range that ended on the former last row stretches to the pasted row.
        const qint64 added = t - m;
        // The test amounts to "ended on row m". With m = 10 and t = 13, added is 3: a range ending
        // at 10 now ends at 13, and one ending at 9 is left alone. The loop stops at m and runs
        // before the pasted row is stored, so that row keeps its captured range numbers.
        for (size_t i = 1; i <= size_t(m); ++i) {
            TBreakdownRecord& r = ds.Breakdown[i];
            if (IsBreakdownRangeKind(r.Kind) && r.ExpenseCut.truncToInt() + added == t)
                r.ExpenseCut = Money::fromInt(t);
        }
    }
    ds.Breakdown[size_t(t)] = clip.row();
    ds.CurrentSheet = t;
    if (loadedReplaced) *loadedReplaced = loadedSheet == t;
    return EditOutcome::Done();
}
