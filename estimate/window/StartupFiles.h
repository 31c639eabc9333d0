#pragma once
// What the main program settles before its window shows an estimate: the editions installed beside it, the
// folders of the data folder, the database files, and the texts of the small utility commands.
#include <QString>

struct Editions {
    bool piping = false;   // the pipe material program (pollex) is installed beside this one
    bool duct = false;     // the rectangular duct program (quaddle) is installed
};

// The editions present in `programFolder`.
Editions DetectEditions(const QString& programFolder);

// The application title of the editions: the duct title wins when both are installed.
QString EditionTitle(const Editions& editions);
QString BaseApplicationTitle();   // "積算・見積ソフト「トヴァネル」"

// Creates temp, backup, printdata, conf and estimate_data (and the data folder itself), seeds style, part, data,
// part/見積定型 and part/特記事項 from the program folder, and the edition folders (wz_data and wz_style with
// their files; kq_data and kq_style). Returns the folders of the first group that could not be created (none
// when all exist): without them no work file, setting or print file can be written, so the caller tells the
// user. A seed copy that fails is shown by SeedDataFolder itself.
QStringList SettleDataFolders(const QString& dataFolder, const Editions& editions);

// What the suite's writers leave beside a file while they replace it, should they be killed first: a passing name
// "<name>.tmp-<pid>-<run>-<n>" (platform::temporaryNameFor; earlier builds' "<name>.tmp-<pid>-<n>"). Removes from
// the data folder's own folders (temp with its subfolders, backup, conf, printdata, wz_data, kq_data) those of a
// process that no longer runs, and those carrying this program's own process id that another run wrote before this
// one began; never one whose process still runs, nor any other file, whatever its name. Returns the paths removed.
QStringList RemoveLeftTemporaryFiles(const QString& dataFolder);

// The start's part before the work files are set aside (the single-instance lock is held): removes the left
// temporary files and brings the backup up to date from the work files of a run that ended before its backup
// did (WorkState::BringBackupUpToDate).
void SettlePreviousRun(const QString& dataFolder);

// The message for folders that could not be created: "フォルダーを作成できませんでした。" and the folders, one a line.
QString FoldersNotCreatedText(const QStringList& folders);

struct DatabasePaths {
    QString estimate;   // estimateTv7.db3
    QString wz;         // estimateTv7WZ.db3 (piping edition)
    QString kq;         // estimateTv7KQ.db3 (duct edition)
    QString vhs;        // estimateTv7VHS.db3 (outlet and inlet prices)
    QString address;    // addressTv7.db3
};
DatabasePaths BuildDatabasePaths(const QString& databaseFolder);

// Copies the estimate and the address database from <program folder>/database when missing; then creates
// each one that still does not exist with its tables, each on its own (an existing estimate database does not
// stop a missing address database from being made).
void SettleMainDatabases(const DatabasePaths& paths, const QString& programFolder);

// The edition databases copied when missing (piping: WZ; duct: KQ and VHS).
void SettleEditionDatabases(const DatabasePaths& paths, const QString& programFolder, const Editions& editions);

// The utility menu's texts.
QString InstallFolderText(const QString& programFolder);
QString ScreenResolutionText(int width, int height);
QString MemoryReportText(qint64 freeBytes, qint64 totalBytes);
// Available and total physical memory in bytes, from /proc/meminfo (0 when unknown).
void PhysicalMemory(qint64& freeBytes, qint64& totalBytes);
