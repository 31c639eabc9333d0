#include "estimate/window/WorkState.h"

#include "common/Umodule_system.h"
#include "common/master_estimate.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateCalcSettings.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/EstimateFileCheck.h"
#include "estimate/data/EstimateSnapshot.h"
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/RecordCodec.h"
#include "estimate/data/SnapshotStore.h"
#include "estimate/data/Version1Import.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/editing/BreakdownUndoFiles.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

bool isWord(const QString& text, const char* word) {
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

void makeFolder(const QString& path) { QDir().mkpath(path); }

// Whether a file outside the work folder (the backups) exists, whatever the case of its name. Work files are
// asked about through WorkFileExists.
bool existsAnyCase(const QString& path) {
    if (QFileInfo::exists(path)) return true;
    const QFileInfo info(path);
    return QFileInfo::exists(platform::findCaseInsensitive(info.path(), info.fileName()));
}

// The kinds Direct_read passes over when it looks for the first sheet to show.
bool isOpenableSheetKind(qint32 kind) {
    if (kind >= 20 && kind <= 29) return false;
    if (kind >= 81 && kind <= 84) return false;
    return kind != 91 && kind != 93 && kind != 95 && kind != 96 && kind != 101;
}

int askSaveQuestion(int buttons) {
    return ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), S("編集中のデータを保存しますか？"),
                           buttons, TD_QUESTION_ICON);
}

}  // namespace

WorkStateWindow::~WorkStateWindow() = default;

WorkState::WorkState(EstimateDataSet& ds, WorkStateWindow& window) : m_ds(ds), m_window(window) {
    m_backupTimer.setSingleShot(true);
    m_backupTimer.callOnTimeout([this] { flushBackup(); });
}

WorkState::~WorkState() {
    // The end of the estimate's window: work files still waiting (a window closed before its start-up finished)
    // are written now, as nothing after this would ask for them.
    WriteHeldWorkFiles();
    flushBackup();
}

// ---- paths ----------------------------------------------------------------------------------------------------

QString WorkState::BackupFilePath() {
    return platform::joinPath(DataFolderPath(), QStringLiteral("backup/backup.est2"));
}

QString WorkState::PreviousBackupFilePath() {
    return platform::joinPath(DataFolderPath(), QStringLiteral("backup/backup.prev.est2"));
}

QString WorkState::BackupPendingMarkPath() {
    return platform::joinPath(DataFolderPath(), QStringLiteral("backup/backup.pending"));
}

QString WorkState::HeadSnapshotPath(int level) {
    const QString number = level > 0 ? QString::number(level) : QString();
    return platform::joinPath(WorkTempFolder(), number + QStringLiteral("HEAD.UND"));
}

QString WorkState::ItemSnapshotPath(int level, qint32 sheet) {
    const QString number = level > 0 ? QString::number(level) : QString();
    return platform::joinPath(WorkTempFolder(),
                              number + QStringLiteral("WITEM") + QString::number(sheet) + QStringLiteral(".UND"));
}

void WorkState::DeleteUndoFiles() {
    QDir dir(WorkTempFolder());
    for (const QString& name : WorkFolderFiles()) {
        const QString suffix = QFileInfo(name).suffix();
        if (isWord(suffix, "UND") || isWord(suffix, "PUND")) dir.remove(name);
    }
}

bool WorkState::KindKeepsSheetTotals(qint32 kind) {
    // Expense, welfare, tax and sum rows keep rates, ranges and computed sums in the same fields; a sheet's
    // totals and settings copied over them would silently change every total of the estimate.
    if (BreakdownKindHasNoSheet(kind)) return false;
    return kind != BreakdownKind::MidSum && kind != BreakdownKind::Welfare && kind != BreakdownKind::WelfareTotal;
}

// ---- a sheet replaced from the breakdown list -------------------------------------------------------------------

void WorkState::DropKeptSheetFiles() { ::DropKeptSheetFiles(); }

bool WorkState::KeepSheetFilesForUndo(qint32 sheet) {
    ::DropKeptSheetFiles();
    return ::KeepSheetFilesForUndo({sheet});
}

// ---- writers --------------------------------------------------------------------------------------------------

void WorkState::refreshHeadForSheet() {
    m_ds.Head.ALLGTOTAL = m_ds.EstimatePresentTotal;
    m_ds.Head.ALLNTOTAL = m_ds.EstimateNetTotal;
    ApplyEstimateTaxToHead(m_ds);
    m_ds.Head.Opt2Str = QStringLiteral(",,,");
    m_ds.Head.Opt1Int = m_ds.NameColumnSwitch ? 1 : 0;
}

namespace {

const SnapshotStore::Layout kHeadLayout{THeadRecord::RecordSize + 4, TBreakdownRecord::RecordSize};
// Rows a sheet may have for its last encoded rows to be kept beside it (about 7 MB of records).
constexpr qsizetype kComparedRowsMax = 30000;
const SnapshotStore::Layout kItemLayout{0, TItemRecord::RecordSize};

}  // namespace

QByteArray WorkState::loadedSheetBytes() {
    // While the take-off page is shown the sheet's rows stay in their work file, not in memory: what is written
    // for the sheet then is the file as it stands, never the empty list.
    if (m_window.shownPage() == WorkStateWindow::Page::Takeoff && m_ds.Items.size() <= 1) {
        bool exists = false;
        const QByteArray onFile = workfiles_detail::readBytes(ItemWorkPath(m_loadedSheet), &exists);
        if (exists) return onFile;
    }
    // Rows 1..last, each stamped with the sheet they belong to (the first field of the record). A row equal to
    // one encoded last time (at its place, or shifted by the rows inserted or removed) takes its bytes from
    // then: a line changes a row or two, not the sheet.
    const qsizetype R = TItemRecord::RecordSize;
    const std::vector<TItemRecord>& items = m_ds.Items;
    const qsizetype n = items.empty() ? 0 : qsizetype(items.size()) - 1;
    // Inside an open nothing changed the rows since they were last encoded: those bytes are the rows.
    if (m_opening && m_rowsAsEncoded && m_encodedBytes.size() == n * R) return m_encodedBytes;
    const qsizetype before = qsizetype(m_encodedRows.size());
    const qsizetype shift = n - before;
    // Without rows kept to compare with, the bytes encoded last time serve nothing here.
    if (before == 0) m_encodedBytes = QByteArray();
    QByteArray bytes(n * R, Qt::Uninitialized);
    char* out = bytes.data();
    platform::adviseLargeBuffer(out, size_t(bytes.size()));
    // Whether every row kept its place (rows changed, appended or dropped from the end), and the rows changed.
    bool inPlace = true;
    std::vector<qsizetype> changed;
    if (before == 0 && n > kComparedRowsMax) {
        // Nothing to take from the last encoding: a large sheet's rows are encoded by as many threads as the
        // machine runs at once, each its own stretch of rows.
        const qint32 sheet = m_loadedSheet;
        const auto encodeRows = [&items, out, sheet](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                RecordCodec::encodeInto(out + i * R, items[size_t(i + 1)]);
                qToLittleEndian<qint32>(sheet, out + i * R);
            }
        };
        const qsizetype threads = std::clamp<qsizetype>(qsizetype(std::thread::hardware_concurrency()), 1, 8);
        std::vector<std::thread> workers;
        for (qsizetype t = 1; t < threads; ++t) workers.emplace_back(encodeRows, n * t / threads, n * (t + 1) / threads);
        encodeRows(0, n / threads);
        for (std::thread& w : workers) w.join();
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            const TItemRecord& r = items[size_t(i + 1)];
            const char* from = nullptr;
            if (i < before && m_encodedRows[size_t(i)] == r) {
                from = m_encodedBytes.constData() + i * R;
            } else if (const qsizetype j = i - shift; shift != 0 && j >= 0 && j < before && m_encodedRows[size_t(j)] == r) {
                from = m_encodedBytes.constData() + j * R;
                inPlace = false;
            } else if (i < before) {
                changed.push_back(i);
            }
            if (from) {
                std::memcpy(out + i * R, from, size_t(R));
            } else {
                const QByteArray one = RecordCodec::encode(r);
                std::memcpy(out + i * R, one.constData(), size_t(R));
            }
            qToLittleEndian<qint32>(m_loadedSheet, out + i * R);
        }
    }
    // The rows kept for the next comparison follow the sheet: one by one when the rows kept their places, so a line
    // copies the rows it changed, not the sheet. A sheet too large to be held twice is encoded whole each time,
    // which its file's write costs anyway.
    if (n > kComparedRowsMax) {
        std::vector<TItemRecord>().swap(m_encodedRows);
        // The same bytes as the work file's last time: those are taken, so the work file's, the snapshot's and the
        // backup's copies stay one.
        if (bytes == m_lastItemBytes) bytes = m_lastItemBytes;
    } else if (inPlace) {
        for (const qsizetype i : changed) m_encodedRows[size_t(i)] = items[size_t(i + 1)];
        if (n < before) m_encodedRows.erase(m_encodedRows.begin() + n, m_encodedRows.end());
        for (qsizetype i = before; i < n; ++i) m_encodedRows.push_back(items[size_t(i + 1)]);
    } else {
        m_encodedRows.assign(items.begin() + (items.empty() ? 0 : 1), items.end());
    }
    m_encodedBytes = bytes;
    return bytes;
}

void WorkState::setBackupDelay(int ms) {
    m_backupDelayMs = ms;
    if (ms <= 0) flushBackup();
}

void WorkState::flushBackup() {
    m_backupTimer.stop();
    if (!m_backupPending) return;
    m_backupPending = false;
    writeBackupNow();
}

bool WorkState::writeStateFiles(const QString& number, const QString& extension) {
    refreshHeadForSheet();
    return writeStateFiles(number, extension, HeadFileBytes(m_ds.Head, m_ds.Breakdown), loadedSheetBytes());
}

bool WorkState::writeStateFiles(const QString& number, const QString& extension, const QByteArray& head,
                                const QByteArray& items) {
    const QString temp = WorkTempFolder();
    const QString headPath = platform::joinPath(temp, number + QStringLiteral("HEAD.") + extension);
    // The rows go to the file of the sheet they were loaded from.
    const QString itemPath = platform::joinPath(temp, number + QStringLiteral("WITEM") +
                                                          QString::number(m_loadedSheet) + QLatin1Char('.') + extension);
    const QString workPath = platform::joinPath(
        temp, QStringLiteral("WITEM") + QString::number(m_loadedSheet) + QStringLiteral(".WRK"));
    if (isWord(extension, "UND") && !number.isEmpty()) {
        // Numbered snapshots keep only what changed since the one before.
        const bool headWritten = m_snapshots.write(headPath, head, kHeadLayout);
        // A large sheet's snapshot of the rows its work file holds as just written is that file under a second
        // name: the sheet is not written twice.
        const bool asWorkFile = items.size() > kComparedRowsMax * TItemRecord::RecordSize &&
                                m_lastItemFile.size == items.size() &&
                                (items.constData() == m_lastItemBytes.constData() || items == m_lastItemBytes) &&
                                platform::fileIdentity(workPath) == m_lastItemFile;
        // Without a loaded sheet (its row was deleted) the empty list in memory is nobody's rows.
        return (m_loadedSheet < 1 || m_snapshots.write(itemPath, items, kItemLayout, asWorkFile ? workPath : QString())) &&
               headWritten;
    }
    const bool headWritten = workfiles_detail::writeBytes(headPath, head, nullptr);
    const bool itemsWritten = m_loadedSheet < 1 || workfiles_detail::writeBytes(itemPath, items, nullptr);
    if (isWord(extension, "WRK")) {
        m_lastItemBytes = items;
        m_lastItemFile = m_loadedSheet >= 1 && itemsWritten ? platform::fileIdentity(workPath) : platform::FileIdentity{};
    }
    return headWritten && itemsWritten;
}

void WorkState::writeBackup() {
    if (m_backupDelayMs <= 0) {
        writeBackupNow();
        return;
    }
    // Coalesced: the steps of a burst share one synced write, at most the delay after the first of them.
    m_backupPending = true;
    if (m_notAStep == 0) markBackupPending();
    if (!m_backupTimer.isActive()) m_backupTimer.start(m_backupDelayMs);
}

void WorkState::markBackupPending() {
    if (m_pendingMarked) return;
    // Made after the step's work files and before the step is answered: a kill from here on leaves the mark
    // beside every line answered.
    makeFolder(QFileInfo(BackupPendingMarkPath()).path());
    QFile mark(BackupPendingMarkPath());
    m_pendingMarked = mark.open(QIODevice::WriteOnly);
}

void WorkState::writeBackupNow() {
    if (!m_backupRotated) {
        // The previous run's last state would otherwise be replaced by this run's first snapshot before the
        // user could ask for it back.
        m_backupRotated = true;
        makeFolder(QFileInfo(BackupFilePath()).path());
        if (existsAnyCase(BackupFilePath())) CopyFileIfExists(BackupFilePath(), PreviousBackupFilePath());
    }
    makeFolder(QFileInfo(BackupFilePath()).path());
    // From memory: the head and the loaded sheet as just written, the other sheets' files as they are on disk
    // (kept while small, else read again). The text is compared piece by piece with the backup as last written
    // while it is made, and written only from the first piece that differs, with the equal bytes before it copied
    // from that file: an unchanged backup is neither replaced nor synced, and no copy of the text is held whole.
    const QString path = BackupFilePath();
    QFile last(path);
    bool comparing = m_lastBackupIdentity.size >= 0 && m_lastBackupIdentity == platform::fileIdentity(path) &&
                     last.open(QIODevice::ReadOnly);
    qint64 equalBytes = 0;
    QByteArray before;
    std::unique_ptr<platform::AtomicFile> out;
    auto startWriting = [&] {
        out = std::make_unique<platform::AtomicFile>(path);
        if (!out->open()) return false;
        if (equalBytes == 0) return true;
        if (!last.seek(0)) return false;
        for (qint64 left = equalBytes; left > 0;) {
            before.resize(qsizetype(std::min<qint64>(left, qint64(1) << 20)));
            if (last.read(before.data(), before.size()) != before.size()) return false;
            if (!out->write(before)) return false;
            left -= before.size();
        }
        return true;
    };
    const bool made =
        WriteEst2FromMemory(m_ds, m_loadedSheet, m_lastItemBytes, &m_est2Files, [&](const QByteArray& piece) {
            if (comparing) {
                before.resize(piece.size());
                if (last.read(before.data(), before.size()) == before.size() && before == piece) {
                    equalBytes += piece.size();
                    return true;
                }
                comparing = false;
            }
            if (!out && !startWriting()) return false;
            return out->write(piece);
        });
    // Every piece equal and nothing after them: the backup is the one last written.
    if (!(made && comparing && last.atEnd())) {
        const bool written = made && (out || startWriting());
        last.close();
        if (!written || !out->commit()) {
            // Still behind: the mark stays, so the next start writes the backup from the work files.
            if (out) out->cancel();
            m_lastBackupIdentity = {};
            return;
        }
        m_lastBackupIdentity = platform::fileIdentity(path);
    }
    if (m_pendingMarked) {
        QFile::remove(BackupPendingMarkPath());
        m_pendingMarked = false;
    }
}

namespace {

// Whether the work files the est2 export reads are all there to read and whole: HEAD.WRK with as many breakdown
// rows as it counts (one at least), every sheet's rows and take-off rows in whole records. `newestNs` becomes the
// time the newest of them was last written.
bool workFilesWhole(qint64& newestNs) {
    newestNs = 0;
    const QDir dir(WorkFolderOnDisk());
    static const QRegularExpression sheetFile(QStringLiteral("^(WITEM\\d+\\.(WRK|PUP)|DATASORT\\d+\\.WRK)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    bool headSeen = false;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = info.fileName();
        const bool head = isWord(name, "HEAD.WRK");
        if (!head && !sheetFile.match(name).hasMatch()) continue;
        if (!info.isReadable()) return false;
        const qint64 size = info.size();
        if (head) {
            if (headSeen) return false;   // two spellings: which one the export would take is not sure
            headSeen = true;
            QFile f(info.filePath());
            if (!f.open(QIODevice::ReadOnly)) return false;
            const QByteArray start = f.read(THeadRecord::RecordSize + 4);
            if (start.size() < THeadRecord::RecordSize + 4) return false;
            const qint32 count = qFromLittleEndian<qint32>(start.constData() + THeadRecord::RecordSize);
            if (count < 1 || size != THeadRecord::RecordSize + 4 + qint64(count) * TBreakdownRecord::RecordSize)
                return false;
        } else if (name.endsWith(QLatin1String(".PUP"), Qt::CaseInsensitive)) {
            if (size % TPickupRecord::RecordSize != 0) return false;
        } else if (name.startsWith(QLatin1String("WITEM"), Qt::CaseInsensitive)) {
            if (size % TItemRecord::RecordSize != 0) return false;
        }
        newestNs = qMax(newestNs, platform::fileIdentity(info.filePath()).modifiedNs);
    }
    return headSeen;
}

}  // namespace

bool WorkState::BringBackupUpToDate() {
    const QString mark = BackupPendingMarkPath();
    if (!QFileInfo::exists(mark)) return false;
    const QString path = BackupFilePath();
    qint64 newestNs = 0;
    bool written = false;
    // A backup written after the last work file holds it already; work files cut short, or no head at all, would
    // make a backup worse than the one there.
    const platform::FileIdentity backup = platform::fileIdentity(path);
    if (workFilesWhole(newestNs) && (backup.size <= 0 || newestNs >= backup.modifiedNs)) {
        EstimateDataSet ds;
        ApplyEstimateCalcSettings(ds, ReadEstimateCalcSettings(EstimateConfPath()));
        // The cost table and the tax cut live in the running program's memory only: the backup's stand.
        Est2DroppedRows rows;   // what is wanted of the backup is the rest
        Est2Reader reader;
        const std::optional<Est2Estimate> previous = reader.read(path, rows);
        if (previous && !reader.isFileMissing()) {
            ds.CostTable = previous->costTable;
            if (previous->taxOption) ds.TaxOpt = *previous->taxOption;
            if (previous->netWelfare) ds.EstimateNetWelfare = *previous->netWelfare;
            if (previous->presentWelfare) ds.EstimatePresentWelfare = *previous->presentWelfare;
        }
        LoadHeadWork(ds, QStringLiteral("WRK"));
        makeFolder(QFileInfo(path).path());
        written = ExportEst2(ds, path, 0, false, Est2Target::EstimateFile);
    }
    // The work files are set aside next: the mark belongs to them and goes with them.
    QFile::remove(mark);
    return written;
}

bool WorkState::SAVERECORD(const QString& GJ) {
    makeFolder(WorkTempFolder());
    m_selectedUnchanged = 0;
    m_window.saveCoverLists();
    m_window.coverIntoHead(false);
    bool ok = HeadWrite();
    const bool newLevel = isWord(GJ, "WRK");
    if (newLevel) {
        ++m_count;
        m_level = m_count;
    }
    // One encoding of the state for the work files and the snapshot.
    refreshHeadForSheet();
    const QByteArray head = HeadFileBytes(m_ds.Head, m_ds.Breakdown);
    const QByteArray items = loadedSheetBytes();
    m_rowsAsEncoded = m_opening;
    ok = writeStateFiles(QString(), QStringLiteral("WRK"), head, items) && ok;
    ok = writeStateFiles(QString::number(m_level), QStringLiteral("UND"), head, items) && ok;
    // The backup is a recovery copy, written later in a burst: it decides nothing here.
    writeBackup();
    if (newLevel) {
        if (ok) {
            ++m_workStateWrites;
        } else {
            // A level whose snapshot is not on disk could never be undone to: the history stays where it was.
            --m_count;
            m_level = m_count;
        }
    }
    m_window.showUndoState(m_level, m_count);
    return ok;
}

bool WorkState::WriteWorkFiles() {
    makeFolder(WorkTempFolder());
    m_window.saveCoverLists();
    m_window.coverIntoHead(false);
    bool ok = HeadWrite();
    ok = writeStateFiles(QString(), QStringLiteral("WRK")) && ok;
    writeBackup();
    return ok;
}

bool WorkState::Saveitem(const QString& GJ) {
    makeFolder(WorkTempFolder());
    // A new breakdown snapshot: files kept for the previous one no longer go with it.
    if (isWord(GJ, "UND")) ::DropKeptSheetFiles();
    m_ds.Head.ALLGTOTAL = m_ds.EstimatePresentTotal;
    m_ds.Head.ALLNTOTAL = m_ds.EstimateNetTotal;
    ApplyEstimateTaxToHead(m_ds);
    const bool ok = WriteHeadFile(HeadWorkPath(GJ), m_ds.Head, m_ds.Breakdown);
    if (ok && isWord(GJ, "WRK")) ++m_workStateWrites;
    return ok;
}

bool WorkState::HeadWrite() {
    makeFolder(WorkTempFolder());
    const QString titlePath = platform::joinPath(WorkTempFolder(), QStringLiteral("HEAD_TITLE.WRK"));
    const QByteArray title = RecordCodec::encode(m_ds.Head);
    const bool titleWritten = workfiles_detail::writeBytes(titlePath, title, nullptr);
    if (titleWritten) {
        // What the file now holds, without reading it back.
        RecordCodec::decode(title, m_ds.Head);
    } else {
        bool exists = false;
        const QByteArray back = platform::readAllBytes(titlePath, &exists);
        if (exists && back.size() >= THeadRecord::RecordSize) RecordCodec::decode(back, m_ds.Head);
    }

    refreshHeadForSheet();
    const qint32 s = m_loadedSheet;
    if (s >= 1 && s < static_cast<qint32>(m_ds.Breakdown.size()) && KindKeepsSheetTotals(m_ds.Breakdown[s].Kind)) {
        TBreakdownRecord& row = m_ds.Breakdown[s];
        row.PresentTotal = m_ds.SheetPresentTotal;
        row.NetTotal = m_ds.SheetNetTotal;
        StoreSheetCalcSettings(row, m_ds.CalcSettings);
    }
    const bool headWritten = WriteHeadFile(HeadWorkPath(), m_ds.Head, m_ds.Breakdown);
    if (m_ds.Head.DATALEVEL < 0) m_ds.Head.DATALEVEL = 0;
    m_window.showEstimateNumber(m_ds.Head.NUMBER);
    return titleWritten && headWritten;
}

// ---- undo and redo --------------------------------------------------------------------------------------------

bool WorkState::RestoreRecord(const QString& word) {
    const qint32 s = m_loadedSheet;
    QString path;
    const bool undo = isWord(word, "UND");
    const bool redo = isWord(word, "REDO");
    if (undo) {
        if (m_level <= 1) {
            ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), S("これ以上は戻れません"),
                            platform::TaskButton::Yes, TD_INFORMATION_ICON);
            return false;
        }
        --m_level;
        path = ItemSnapshotPath(m_level, s);
    } else if (redo) {
        ++m_level;
        path = ItemSnapshotPath(m_level, s);
    } else {
        path = ItemWorkPath(s, word);
    }
    m_window.showUndoState(m_level, m_count);
    m_rowsAsEncoded = false;

    bool exists = false;
    std::vector<TItemRecord> rows;
    if (undo || redo) {
        const std::optional<QByteArray> bytes = m_snapshots.read(path, kItemLayout);
        exists = bytes.has_value();
        if (exists) rows = RecordCodec::decodeAll<TItemRecord>(*bytes);
    } else {
        rows = ReadRecordFile<TItemRecord>(path, &exists);
    }
    if (!exists) {
        // Nothing was loaded: a redo past the last snapshot ends where it started; an undo onto a missing
        // snapshot has moved down one step and stays there.
        if (redo) --m_level;
        m_window.showUndoState(m_level, m_count);
        return false;
    }
    std::vector<TItemRecord> list;
    list.reserve(rows.size() + 1);
    list.push_back(TItemRecord());
    for (TItemRecord& r : rows) {
        r.SheetNo = 0;
        r.NetAmount = Money();
        r.PresentAmount = Money();
        // The recalculation sets the range marks again, but not the mark of rows gathered as unlisted: that one
        // is the user's and must come back with its level, or the gathered rows would be counted twice.
        if (!IsUnlistedRow(r)) r.RangeMark = 0;
        list.push_back(std::move(r));
    }
    m_ds.Items = std::move(list);
    return true;
}

void WorkState::UndoExecute(const QString& S) {
    switch (m_window.shownPage()) {
    case WorkStateWindow::Page::Takeoff:
        m_window.takeoffUndo(S);
        return;
    case WorkStateWindow::Page::Sheet:
        if (!RestoreRecord(S)) return;
        m_window.ShowTotals(0);
        m_window.DATADISP();
        SAVERECORD(S);
        return;
    case WorkStateWindow::Page::Breakdown:
        // The breakdown list keeps one level, taken before its last edit; nothing is ever written for a redo,
        // and loading a missing snapshot would replace the list by one empty row.
        if (!isWord(S, "UND") || !WorkFileExists(HeadWorkPath(QStringLiteral("UND")))) return;
        LoadHeadWork(m_ds, QStringLiteral("UND"));
        RecalcBreakdown(m_ds);
        // The sheets whose files the undone command moved, replaced or deleted get them back. The rows in memory
        // go back to the sheet they belonged to before it (reloaded from its restored file, which they equal
        // while the list is shown), or, when their own files were put back, are reloaded from them: else the
        // next work-state write would put the command's rows back over the restored ones.
        const RestoredSheetFiles restored = RestoreKeptSheetFiles();
        qint32 reload = restored.loadedSheet;
        if (reload < 1 && m_loadedSheet >= 1 && restored.sheets.contains(m_loadedSheet)) reload = m_loadedSheet;
        if (reload >= 1 && reload <= m_ds.ItemMax) {
            LoadSheetRows(reload);
            m_window.ShowTotals(0);
        } else {
            m_window.ShowTotals(1);
        }
        Saveitem(QStringLiteral("WRK"));
        m_window.Tabdisp();
        m_window.selectTab(0);
        m_window.UCHIWAKE_DATADISP();
        return;
    }
}

void WorkState::dropHistory() {
    DeleteUndoFiles();
    m_snapshots.forget();
    m_level = 0;
    m_count = 0;
    m_window.resetTakeoffUndo(true);
}

void WorkState::StartNewSheetHistory() {
    QDir dir(WorkTempFolder());
    for (const QString& name : WorkFolderFiles()) {
        // Numbered snapshots only: the breakdown list's own one (HEAD.UND) and what it keeps stay.
        if (isWord(QFileInfo(name).suffix(), "UND") && !name.isEmpty() && name.at(0).isDigit()) dir.remove(name);
    }
    m_snapshots.forget();
    m_level = 0;
    m_count = 0;
}

void WorkState::startNewHistory() {
    m_level = 0;
    m_count = 0;
    SAVERECORD(QStringLiteral("WRK"));
}

// ---- sheets ---------------------------------------------------------------------------------------------------

void WorkState::OpenSheet(qint32 sheet) {
    m_rowsAsEncoded = false;
    ::OpenSheet(m_ds, sheet);
    m_loadedSheet = sheet;
}

void WorkState::LoadSheetRows(qint32 sheet) {
    m_rowsAsEncoded = false;
    m_ds.Items = {ItemSentinel(sheet)};
    LoadSheetItems(m_ds, sheet);
    m_loadedSheet = sheet;
    // What the backup takes for this sheet until the next write: its file as it is now.
    m_lastItemBytes = workfiles_detail::readBytes(ItemWorkPath(sheet), nullptr);
    m_lastItemFile = {};
}

void WorkState::DetachSheet() {
    m_rowsAsEncoded = false;
    m_ds.Items = {ItemSentinel(0)};
    m_loadedSheet = 0;
    m_lastItemBytes.clear();
    m_lastItemFile = {};
}

void WorkState::SelectUchiwake(qint32 sheet) {
    // The open selects its first sheet more than once (the tabs made, the single sheet shown, the start-up's
    // tab 1): again with nothing changed since, it would load, show and record the same rows again.
    if (m_opening && sheet == m_selectedUnchanged && sheet == m_loadedSheet) {
        m_ds.CurrentSheet = sheet;
        return;
    }
    dropHistory();
    LoadHeadWork(m_ds, QStringLiteral("WRK"));
    m_ds.CurrentSheet = sheet;
    if (sheet == m_rowsLoadedAtOpen && sheet == m_loadedSheet) {
        m_rowsAsEncoded = false;
        ReopenLoadedSheet(m_ds, sheet);
    } else {
        OpenSheet(sheet);
    }
    m_rowsLoadedAtOpen = 0;
    m_window.ShowSheetTitle();
    m_window.Tabdisp();
    m_window.LoadSheetColWidths();
    m_window.ShowTotals(0);
    m_window.DATADISP();
    // Snapshot 1 is the sheet as loaded, so the first edit on it can be undone.
    startNewHistory();
    if (m_opening) m_selectedUnchanged = sheet;
}

// ---- estimates ------------------------------------------------------------------------------------------------

void WorkState::ResetEditState() {
    m_window.resetEditView();
    m_window.ShowTotals(0);
    m_window.DATADISP();
    m_window.ReadKeitoNames();
    m_window.resetTakeoffUndo(false);
    startNewHistory();
}

void WorkState::InitializeEstimate() {
    m_window.forgetCommandLineFile();
    m_window.setStatusPanelText(3, QString());
    m_window.clearTotalsBoxes();
    ResetWorkArea(m_ds, 1);   // takes every undo snapshot away
    m_snapshots.forget();
    m_window.ReadEstimateConf();
    m_window.LoadSheetColWidths();
    m_ds.CurrentSheet = 1;
    m_loadedSheet = 1;
    const QDate today = QDate::currentDate();
    m_ds.Head.DY = today.year() - 1988;
    m_ds.Head.DM = today.month();
    m_ds.Head.DD = today.day();
    m_ds.Head.DATALEVEL = 0;
    m_ds.Head.STATUS = -1;
    m_window.showEmptyEstimateControls();
    if (!m_ds.Head.NUMBER_ID.isEmpty()) m_window.setStatusPanelText(3, m_ds.Head.NUMBER_ID);
    m_window.ShowTotals(0);
    m_window.DATADISP();
}

void WorkState::NewEstimate() {
    resetToNewEstimate();
    // The empty estimate counts as saved.
    m_startSnapshot.reset();
    makeFolder(WorkTempFolder());
    ExportEst2(m_ds, DbSaveFilePath(), 0, false);
}

void WorkState::NewEstimateAtStart() {
    // The previous estimate's files are set aside at once; the new one's first files are held (until the window's
    // first showing is done, see HoldWorkFileWrites) and written with the saved copy.
    HoldWorkFileWrites(true);
    resetToNewEstimate();
    makeFolder(WorkTempFolder());
    m_startSnapshotReplaces = platform::fileIdentity(DbSaveFilePath());
    // What ExportEst2 would write now: the head from memory, the sheet's rows as just written to its work file.
    m_startSnapshot = Est2BytesFromMemory(m_ds, m_loadedSheet, m_lastItemBytes, &m_est2Files);
}

void WorkState::WriteStartSnapshot() {
    // The end of the start-up: the first work files are written with the saved copy, whether or not anything has
    // asked for them since.
    HoldWorkFileWrites(false);
    WriteHeldWorkFiles();
    if (!m_startSnapshot) return;
    const QByteArray bytes = *m_startSnapshot;
    m_startSnapshot.reset();
    const QString path = DbSaveFilePath();
    if (platform::fileIdentity(path) != m_startSnapshotReplaces) return;
    makeFolder(WorkTempFolder());
    platform::writeFileAtomically(path, bytes);
}

namespace {

// Marks a reset or an open: what it records is no step of the user's, so it leaves no pending mark.
class NotAStep {
public:
    explicit NotAStep(int& depth) : m_depth(depth) { ++m_depth; }
    ~NotAStep() { --m_depth; }
    NotAStep(const NotAStep&) = delete;
    NotAStep& operator=(const NotAStep&) = delete;

private:
    int& m_depth;
};

}  // namespace

void WorkState::resetToNewEstimate() {
    flushBackup();
    const NotAStep notAStep(m_notAStep);
    dropHistory();
    m_ds.CostTableRefSwitch = false;
    InitializeEstimate();
    ResetEditState();
    m_window.ShowSheetTitle();
    Saveitem(QStringLiteral("UND"));
    Saveitem(QStringLiteral("WRK"));
    m_window.Tabdisp();
    m_window.selectTab(1);
    m_window.afterNewEstimate();
    m_window.coverRead();
    m_window.coverChange();
}

bool WorkState::refuseUnreadableFile(const QString& Fs, QByteArray* text) {
    const EstimateFileCheck check = CheckEstimateFile(Fs, text);
    if (check.ok()) return false;
    ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), check.message, platform::TaskButton::Ok,
                    TD_WARNING_ICON);
    return true;
}

bool WorkState::Direct_read(const QString& Fs, const std::optional<QString>& status, int copykey) {
    // The backup holds the last step before anything is replaced (the file opened may be the backup itself).
    flushBackup();
    const NotAStep notAStep(m_notAStep);
    // Checked whole before the open estimate's work files are emptied: a file that is no estimate leaves
    // the user where they were.
    QByteArray text;   // an est2's bytes as checked, which the import reads
    if (refuseUnreadableFile(Fs, &text)) return false;
    InitializeEstimate();
    m_window.enableEstimateMenus();
    DeleteWorkFiles(m_ds);
    m_window.setStatusPanelText(3, Fs);
    // The opened estimate starts its own history, as a new one does: snapshots of the previous estimate
    // must never be restored into it.
    dropHistory();

    makeFolder(WorkTempFolder());
    if (IsVersion1EstimatePath(Fs)) {
        ImportVersion1Est(m_ds, Fs);   // tells the user itself
    } else {
        QString error;
        if (!(text.isEmpty() ? ImportEst2(m_ds, Fs, &error) : ImportEst2(m_ds, Fs, text, &error))) {
            ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), error, platform::TaskButton::Ok,
                            TD_WARNING_ICON);
        }
        text = QByteArray();
    }
    LoadHeadWork(m_ds, QStringLiteral("WRK"));
    if (status) {
        bool ok = false;
        const int value = status->trimmed().toInt(&ok);
        m_ds.Head.STATUS = ok ? value : 0;
    }

    qint32 first = 1;
    for (qint32 i = 1; i <= m_ds.ItemMax; ++i) {
        if (isOpenableSheetKind(m_ds.Breakdown[i].Kind)) {
            first = i;
            break;
        }
    }
    m_ds.CurrentSheet = first;
    OpenSheet(first);
    // Until the open ends, a selection of this sheet takes the rows just loaded (nothing changes them before).
    m_rowsLoadedAtOpen = first;
    struct ForgetLoadedRows {
        qint32& sheet;
        ~ForgetLoadedRows() { sheet = 0; }
    } forgetLoadedRows{m_rowsLoadedAtOpen};
    m_window.ShowSheetTitle();

    Saveitem(QStringLiteral("UND"));
    Saveitem(QStringLiteral("WRK"));
    RecalcBreakdown(m_ds);
    m_window.ShowTotals(0);
    if (copykey == 1) return true;

    m_window.Tabdisp();
    m_window.coverRead();
    const bool single = m_ds.Breakdown.size() < 3;
    if (single) m_ds.CurrentSheet = 1;
    m_window.afterDirectRead(single);
    // Snapshot 1 of the opened estimate, recorded once the cover shows its head (recording copies the cover
    // controls into the head).
    if (m_count == 0) startNewHistory();
    return true;
}

bool WorkState::OpenAtStart(const QString& Fs, const std::function<void()>& showFirstSheet) {
    m_opening = true;
    m_selectedUnchanged = 0;
    m_rowsAsEncoded = false;
    const bool opened = Direct_read(Fs);
    if (opened) {
        if (showFirstSheet) showFirstSheet();
        SAVERECORD(QStringLiteral("UND"));
        SAVERECORD(QStringLiteral("WRK"));
    }
    m_opening = false;
    m_selectedUnchanged = 0;
    m_rowsAsEncoded = false;
    return opened;
}

QString WorkState::SavedText() const {
    const QString saved = S("データを保存しました。");
    // An estimate written before amounts were checked can hold a sheet whose totals the engine refuses to
    // form, or sheets whose sum the estimate cannot form: the totals are stored as they were last computed, and
    // the user must not take them for the rows' sum.
    const qint32 row = FirstBreakdownRowBeyondRange(m_ds, m_loadedSheet);
    if (row == 0) return saved;
    return saved + QStringLiteral("\r\n") +
           S("ただし、金額が計算できる範囲を超えている内訳があるため、合計は計算できていません。") +
           QStringLiteral("\r\n") + S("内訳 no:") + QString::number(row);
}

bool WorkState::SaveEstimateDialog(bool databaseMode) {
    Q_UNUSED(databaseMode);   // every caller saves into the database; the file mode is never used
    // A cover date the head cannot take ends the save (the user was told): the estimate would be stored with
    // another date than the one shown.
    if (!m_window.coverChange()) return false;
    SAVERECORD(QStringLiteral("WRK"));
    flushBackup();
    const SaveResult result = m_window.showSaveDialog(m_window.statusPanelText(3));
    if (result != SaveResult::Saved) return false;
    makeFolder(WorkTempFolder());
    ExportEst2(m_ds, DbSaveFilePath(), 0, false);
    ShowConfirm(nullptr, S("確認"), SavedText());
    return true;
}

// ---- commands -------------------------------------------------------------------------------------------------

bool WorkState::IsModified() {
    WriteStartSnapshot();
    return IsEstimateModified(m_ds, [this] { m_window.coverChange(); }) != 0;
}

void WorkState::ActionNewEstimateExecute() {
    if (!IsModified()) {
        NewEstimate();
        return;
    }
    const int answer = askSaveQuestion(platform::TaskButton::Yes | platform::TaskButton::No |
                                       platform::TaskButton::Cancel);
    if (answer == platform::TaskResult::Yes) {
        // The estimate is replaced only once it is safely stored: a cancelled or failed save keeps it.
        if (!SaveEstimateDialog(true)) return;
        NewEstimate();
    } else if (answer == platform::TaskResult::No) {
        NewEstimate();
    }
}

bool WorkState::askToSaveFirst(bool withCancel, bool* cancelled) {
    if (cancelled) *cancelled = false;
    if (!IsModified()) return true;
    int buttons = platform::TaskButton::Yes | platform::TaskButton::No;
    if (withCancel) buttons |= platform::TaskButton::Cancel;
    const int answer = askSaveQuestion(buttons);
    if (answer == platform::TaskResult::Yes) return SaveEstimateDialog(true);
    if (answer == platform::TaskResult::No) return true;
    if (cancelled) *cancelled = true;
    return false;
}

bool WorkState::ActionFileSaveExecute() {
    // A cover date the head cannot take ends the save, as it ends 保存.
    if (!m_window.coverIntoHead(true)) return false;
    SAVERECORD(QStringLiteral("WRK"));
    flushBackup();
    const QFileInfo remembered(m_rememberedFile);
    const QString folder = m_rememberedFile.isEmpty() ? m_window.statusPanelText(2) : remembered.path();
    std::optional<QString> chosen = platform::prompt().saveFile(S("ファイルに保存"), folder, remembered.fileName(),
                                                                S("トヴァネルデータファイル (*.est2)"));
    if (!chosen || chosen->isEmpty()) return false;
    QString path = *chosen;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".est2");
    QString error;
    if (!ExportEst2(m_ds, path, 0, false, Est2Target::EstimateFile, &error)) {
        ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"),
                        S("データを保存できませんでした。") + QStringLiteral("\r\n") + (error.isEmpty() ? path : error),
                        platform::TaskButton::Ok, TD_ERROR_ICON);
        return false;
    }
    // Neither the database nor its snapshot is touched: the estimate still counts as changed.
    ShowConfirm(nullptr, S("確認"), SavedText());
    return true;
}

void WorkState::ActionFileOpenExecute() {
    if (!askToSaveFirst(false, nullptr)) return;
    const QString folder =
        m_rememberedFile.isEmpty() ? m_window.statusPanelText(2) : QFileInfo(m_rememberedFile).path();
    std::optional<QString> chosen =
        platform::prompt().openFile(S("直接ファイルを開く"), folder, S("トヴァネルファイル(est2) (*.est2)"));
    if (!chosen || chosen->isEmpty()) return;
    if (!Direct_read(*chosen, std::nullopt, 0)) return;
    m_rememberedFile = *chosen;
    m_window.afterFileOpen();
}

bool WorkState::OpenEstimateFile(const QString& path) {
    // A file that cannot be opened is refused before the save question: answering it would change nothing.
    if (refuseUnreadableFile(path)) return false;
    if (!askToSaveFirst(false, nullptr)) return false;
    if (!Direct_read(path, std::nullopt, 0)) return false;
    m_rememberedFile = path;
    m_window.afterFileOpen();
    return true;
}

void WorkState::N42Click() {
    flushBackup();
    QString path = BackupFilePath();
    // With neither backup there is nothing to read: say so before the save question.
    if (!existsAnyCase(path) && !existsAnyCase(PreviousBackupFilePath()) && refuseUnreadableFile(path)) return;
    if (!askToSaveFirst(false, nullptr)) return;
    if (existsAnyCase(PreviousBackupFilePath())) {
        // The previous run's last state is kept apart from this run's, so a crashed run can be recovered.
        const int answer = ShowTaskMessage(
            nullptr, platform::applicationTitle(), S("確認"),
            S("前回起動時のバックアップファイルを読み込みますか？\r\n(いいえ: 現在のバックアップファイル)"),
            platform::TaskButton::Yes | platform::TaskButton::No | platform::TaskButton::Cancel, TD_QUESTION_ICON);
        if (answer == platform::TaskResult::Yes) path = PreviousBackupFilePath();
        else if (answer != platform::TaskResult::No) return;
    }
    // The file is read whole before anything is written, so reading the backup itself is safe even though
    // the first recording afterwards rewrites it.
    Direct_read(path, std::nullopt, 0);
}
