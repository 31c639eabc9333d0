#pragma once
// The work files under the data folder's temp folder, which hold the estimate being edited: HEAD.WRK (head,
// Int32 row count n, breakdown rows 1..n), WITEM<n>.WRK (rows of sheet n), WITEM<n>.PUP (take-off rows of
// sheet n), DATASORT<n>.WRK (aggregation settings of sheet n, text) and, after a reset, the previous
// estimate's copies under .bak, .brk and .bup. Undo snapshots use the same layouts under other names.
//
// Every write replaces its file atomically, so a crash leaves either the old file or the new one; a .WRK file that
// changes in a few records gets them written in place in one step a kill cannot cut (WorkFileWrites.h). Names
// this program builds use one spelling; names found on disk are matched without regard to case.

#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/RecordCodec.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// <data folder>/temp (the data folder settled at start-up, DataFolderPath)
QString WorkTempFolder();
// temp/HEAD.<extension> ("WRK", "UND", "bak", ...)
QString HeadWorkPath(const QString& extension = QStringLiteral("WRK"));
// temp/WITEM<sheet>.<extension>
QString ItemWorkPath(qint32 sheet, const QString& extension = QStringLiteral("WRK"));
// temp/WITEM<sheet>.PUP
QString PickupWorkPath(qint32 sheet);
// temp/DATASORT<sheet>.WRK
QString DataSortWorkPath(qint32 sheet);

// Reads a file of records of one kind (a short tail is ignored). Missing file: no records, `exists` false.
template <class Record>
std::vector<Record> ReadRecordFile(const QString& path, bool* exists = nullptr);
// Writes list[first..] as a file of records, atomically. List element 0 is the sentinel, hence first = 1.
template <class Record>
bool WriteRecordFile(const QString& path, const std::vector<Record>& list, size_t first = 1,
                     QString* errorString = nullptr);

// The bytes of a HEAD file: the head, the row count (list size - 1) and breakdown rows 1..n of `breakdown`.
QByteArray HeadFileBytes(const THeadRecord& head, const std::vector<TBreakdownRecord>& breakdown);
// Writes those bytes as a HEAD file, atomically.
bool WriteHeadFile(const QString& path, const THeadRecord& head, const std::vector<TBreakdownRecord>& breakdown,
                   QString* errorString = nullptr);

// Starts an empty estimate: zeroes the running totals, and with backup 1 moves the previous estimate's work
// files aside (deletes *.UND, HEAD.bak, *.bup, *.brk; HEAD.WRK -> HEAD.bak, *.PUP -> *.bup, *.WRK -> *.brk).
// A leftover that cannot be moved aside is deleted, so it can never be taken for part of the new estimate;
// the ones that cannot be deleted either are shown to the user in one warning and returned. Then builds fresh
// lists (one sheet row carrying the current settings) and a new head dated `today`. Writes no work file.
QStringList ResetWorkArea(EstimateDataSet& ds, qint32 backup, const QDate& today = QDate::currentDate());

// Removes HEAD.WRK, every *.PUP and every *.WRK before an estimate file is imported; zeroes the running
// totals. Undo snapshots and backups stay. Returns the files that could not be removed.
QStringList DeleteWorkFiles(EstimateDataSet& ds);

// Loads the head and the breakdown list from temp/HEAD.<extension>. Reads as many whole rows as the count and
// the file allow; when none can be read the list gets one sheet row with the current settings. The row count
// follows the rows read, and the name-column switch follows the head's Opt1Int. A missing or short file leaves
// the head as it was.
void LoadHeadWork(EstimateDataSet& ds, const QString& extension = QStringLiteral("WRK"));

// Makes breakdown row `sheet` exist (appending sheet rows with the current settings) and loads its sheet; takes
// the row's stored totals out of the estimate's running totals. Does not change CurrentSheet. Returns 0.
int OpenSheet(EstimateDataSet& ds, qint32 sheet);

// OpenSheet for the sheet whose rows the item list holds already, as loaded from its file (and recalculated since,
// nothing else): the rows are kept rather than read again; the settings, the other lists and the running totals
// are those OpenSheet gives. Returns 0.
int ReopenLoadedSheet(EstimateDataSet& ds, qint32 sheet);

// Copies the settings of breakdown row `sheet` into the current settings (with a valid quantity precision) and
// appends the rows of WITEM<sheet>.WRK to the item list, each with SheetNo 0. 1 when the file exists, else 0.
int LoadSheetItems(EstimateDataSet& ds, qint32 sheet);

// Copies `source` over `destination` (atomically) when the source exists. False only when a copy was due and
// failed; the destination is then left as it was.
bool CopyFileIfExists(const QString& source, const QString& destination);

// Makes <dataFolder>/wz_data and <dataFolder>/conf exist and seeds estimateTv7WZ.db3, DataSort_wz.conf and
// keito_name.conf into wz_data from the program folder's wz_data when missing; never overwrites one.
// `programFolder` defaults to the folder of the running program.
void EnsureWzDataFiles(const QString& dataFolder, const QString& programFolder = QString());

// Creates an empty take-off file at `path` when none exists; an existing file is left alone.
bool CreatePupFileIfMissing(const QString& path);

// ---- the first work files of a start, held ----
// An empty start's first work files are not needed to paint its first screen: from HoldWorkFileWrites(true) to
// HoldWorkFileWrites(false) what is written under temp/ through this file's writers is kept in memory (the last
// bytes of each file) and read back from there; after that it is written, in the order it was first written, by
// WriteHeldWorkFiles() or before any later write, read, existence check, listing or removal through these
// functions (a removal or reset writes them first even while the hold lasts, so they go aside or away with the
// others). A program killed before that leaves temp/ as the reset left it (the previous estimate's files set
// aside), which the next start takes as it takes any other. A held file's write cannot fail while held: a failure
// when it is written leaves the file missing, as a failed write at once would have.
void HoldWorkFileWrites(bool hold);
// Writes the held files, unless the hold lasts.
void WriteHeldWorkFiles();

// ---- the work folder for code that goes to its files itself ----
// Each of these writes the held files first (unless the hold lasts), as the readers above do, so that what is
// found on disk is what they would read.
// Whether the work file exists in any letter case, held files counted.
bool WorkFileExists(const QString& path);
// The names of the files in the work folder (hidden and system ones too); none when there is no folder. While the
// hold lasts the held files are not among them yet.
QStringList WorkFolderFiles();
// The work folder (WorkTempFolder), for a reader that opens its files itself, a thread of its own included (the
// est2 export and its read-ahead): asked once before it starts, it needs nothing more while it reads.
QString WorkFolderOnDisk();

// ---- templates ----

namespace workfiles_detail {
QByteArray readBytes(const QString& path, bool* exists);
bool writeBytes(const QString& path, const QByteArray& bytes, QString* errorString);
// writeBytes for a file of the work folder other than a .WRK whose bytes the file `holder` holds as they are: it
// becomes a second name of that file, nothing written, where the file system allows (writeBytes otherwise).
bool writeBytesHeldBy(const QString& path, const QByteArray& bytes, const QString& holder);
// Whether the work file exists, held files counted.
bool exists(const QString& path);
}  // namespace workfiles_detail

template <class Record>
std::vector<Record> ReadRecordFile(const QString& path, bool* exists) {
    return RecordCodec::decodeAll<Record>(workfiles_detail::readBytes(path, exists));
}

template <class Record>
bool WriteRecordFile(const QString& path, const std::vector<Record>& list, size_t first, QString* errorString) {
    return workfiles_detail::writeBytes(path, RecordCodec::encodeAll(list, first), errorString);
}
