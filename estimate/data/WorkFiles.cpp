#include "estimate/data/WorkFiles.h"

#include "estimate/data/WorkFileWrites.h"

#include "common/Umodule_system.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace {

// The path as it exists on disk when a file of that name exists in another letter case.
QString resolveOnDisk(const QString& path) {
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    return platform::findCaseInsensitive(info.path(), info.fileName());
}

bool existsOnDisk(const QString& path) { return QFileInfo::exists(resolveOnDisk(path)); }

// The entries of the temp folder, by name. Folders count too: anything under a work file's name would be taken
// for one.
QStringList entriesOf(const QDir& dir) {
    return dir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Those of `all` whose extension is `suffix` (any letter case).
QStringList withExtension(const QStringList& all, const QString& suffix) {
    QStringList names;
    for (const QString& name : all) {
        if (QFileInfo(name).suffix().compare(suffix, Qt::CaseInsensitive) == 0) names << name;
    }
    return names;
}

QStringList entriesWithSuffix(const QDir& dir, const QString& suffix) { return withExtension(entriesOf(dir), suffix); }

bool removeEntry(const QDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile::remove(path);
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

// Moves a previous estimate's file aside. When the move fails the file is deleted instead, so it cannot be read
// as part of the next estimate; false when it stays where it was.
bool moveAside(const QDir& dir, const QString& name, const QString& newName) {
    if (QFile::rename(dir.filePath(name), dir.filePath(newName))) return true;
    return removeEntry(dir, name);
}

QString withSuffix(const QString& name, const QString& suffix) {
    return QFileInfo(name).completeBaseName() + QLatin1Char('.') + suffix;
}

bool makeFolder(const QString& path) { return QDir().mkpath(path); }

void zeroRunningTotals(EstimateDataSet& ds) {
    ds.EstimatePresentTotal = Money();
    ds.EstimateNetTotal = Money();
    ds.SheetPresentTotal = Money();
    ds.SheetNetTotal = Money();
}

// Step 2 of a reset: the previous estimate's files become one generation of backups.
QStringList backUpPreviousEstimate() {
    const QDir dir(WorkTempFolder());
    if (!dir.exists()) return {};
    QStringList stuck;
    // One listing serves every step: the steps remove and rename only entries listed, and no step looks for
    // what an earlier one made (the names moved aside to were removed before the moves).
    const QStringList all = entriesOf(dir);
    auto removeAll = [&](const QString& suffix) {
        for (const QString& name : withExtension(all, suffix)) removeEntry(dir, name);
    };
    // Old undo snapshots and the previous generation of backups go; a failure there only keeps an old backup.
    removeAll(QStringLiteral("UND"));
    for (const QString& name : all) {
        if (name.compare(QStringLiteral("HEAD.bak"), Qt::CaseInsensitive) == 0) removeEntry(dir, name);
    }
    removeAll(QStringLiteral("bup"));
    removeAll(QStringLiteral("brk"));

    const QStringList work = withExtension(all, QStringLiteral("WRK"));
    for (const QString& name : work) {
        if (name.compare(QStringLiteral("HEAD.WRK"), Qt::CaseInsensitive) != 0) continue;
        if (!moveAside(dir, name, QStringLiteral("HEAD.bak"))) stuck << name;
    }
    for (const QString& name : withExtension(all, QStringLiteral("PUP"))) {
        if (!moveAside(dir, name, withSuffix(name, QStringLiteral("bup")))) stuck << name;
    }
    for (const QString& name : work) {
        // HEAD.WRK has been moved aside (or is stuck) already.
        if (name.compare(QStringLiteral("HEAD.WRK"), Qt::CaseInsensitive) == 0) continue;
        if (stuck.contains(name)) continue;
        if (!moveAside(dir, name, withSuffix(name, QStringLiteral("brk")))) stuck << name;
    }
    return stuck;
}

void reportStuckFiles(const QStringList& stuck) {
    if (stuck.isEmpty()) return;
    platform::prompt().message(
        platform::applicationTitle(),
        QString::fromUtf8("前の見積の作業ファイルを削除できませんでした。\n"
                          "新しい見積に前の見積のデータが混ざるおそれがあります。\n\n") +
            stuck.join(QLatin1Char('\n')),
        platform::PromptIcon::Warning, platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
}

// The held work files (HoldWorkFileWrites), in the order first written.
struct HeldFile {
    QString path;   // as cleaned
    QByteArray bytes;
};
struct HeldFiles {
    bool holding = false;
    std::vector<HeldFile> files;
};
HeldFiles& held() {
    static HeldFiles h;
    return h;
}

HeldFile* findHeld(const QString& path) {
    HeldFiles& h = held();
    if (h.files.empty()) return nullptr;
    const QString clean = QDir::cleanPath(path);
    for (HeldFile& f : h.files) {
        if (f.path.compare(clean, Qt::CaseInsensitive) == 0) return &f;
    }
    return nullptr;
}

}  // namespace

void HoldWorkFileWrites(bool hold) { held().holding = hold; }

namespace {

// Writes the held files, the hold lasting or not.
void writeHeldFilesNow() {
    HeldFiles& h = held();
    if (h.files.empty()) return;
    const bool holding = h.holding;
    const std::vector<HeldFile> files = std::move(h.files);
    h.files.clear();
    h.holding = false;
    for (const HeldFile& f : files) workfiles_detail::writeBytes(f.path, f.bytes, nullptr);
    h.holding = holding;
}

}  // namespace

void WriteHeldWorkFiles() {
    if (!held().holding) writeHeldFilesNow();
}

namespace workfiles_detail {

QByteArray readBytes(const QString& path, bool* exists) {
    if (const HeldFile* f = held().holding ? findHeld(path) : nullptr) {
        if (exists) *exists = true;
        return f->bytes;
    }
    WriteHeldWorkFiles();
    return platform::readAllBytes(resolveOnDisk(path), exists);
}

bool exists(const QString& path) {
    if (held().holding && findHeld(path)) return true;
    WriteHeldWorkFiles();
    return QFileInfo::exists(path);
}

bool writeBytes(const QString& path, const QByteArray& bytes, QString* errorString) {
    // The files under temp/ are the estimate's cache, set aside at the next start: replaced atomically so that a
    // killed program leaves whole files, but not synced one by one (the backup and saved files are).
    const QString temp = QDir::cleanPath(WorkTempFolder()) + QLatin1Char('/');
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(temp)) return platform::writeFileAtomically(path, bytes, errorString);
    if (held().holding) {
        if (HeldFile* f = findHeld(clean)) f->bytes = bytes;
        else held().files.push_back({clean, bytes});
        return true;
    }
    WriteHeldWorkFiles();
    if (!clean.endsWith(QStringLiteral(".WRK"), Qt::CaseInsensitive))
        return platform::replaceFileWithoutSync(path, bytes, errorString);
    // A line records the state twice (before it and after it) and changes a row or two: what the work file holds
    // already is not written again, and a change of a few records is written into the file.
    return writeWorkFile(path, bytes, errorString) != WorkFileWrite::Failed;
}

bool writeBytesHeldBy(const QString& path, const QByteArray& bytes, const QString& holder) {
    if (!held().holding) {
        WriteHeldWorkFiles();
        const QString temp = QDir::cleanPath(WorkTempFolder()) + QLatin1Char('/');
        const QString clean = QDir::cleanPath(path);
        // A .WRK is written in place; a file with a second name never is (the in-place write sees the count of
        // names and writes a new file instead), but a .WRK is not made one here.
        if (clean.startsWith(temp) && !clean.endsWith(QStringLiteral(".WRK"), Qt::CaseInsensitive)) {
            const QString onDisk = resolveOnDisk(holder);
            if (QFileInfo(onDisk).size() == bytes.size() && addSecondName(onDisk, path)) return true;
        }
    }
    return writeBytes(path, bytes, nullptr);
}

}  // namespace workfiles_detail

bool WorkFileExists(const QString& path) {
    if (held().holding && findHeld(path)) return true;
    WriteHeldWorkFiles();
    return existsOnDisk(path);
}

QStringList WorkFolderFiles() {
    WriteHeldWorkFiles();
    const QDir dir(WorkTempFolder());
    if (!dir.exists()) return {};
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QString WorkFolderOnDisk() {
    WriteHeldWorkFiles();
    return WorkTempFolder();
}

QString WorkTempFolder() { return platform::joinPath(DataFolderPath(), QStringLiteral("temp")); }

QString HeadWorkPath(const QString& extension) {
    return platform::joinPath(WorkTempFolder(), QStringLiteral("HEAD.") + extension);
}

QString ItemWorkPath(qint32 sheet, const QString& extension) {
    return platform::joinPath(WorkTempFolder(),
                              QStringLiteral("WITEM") + QString::number(sheet) + QLatin1Char('.') + extension);
}

QString PickupWorkPath(qint32 sheet) { return ItemWorkPath(sheet, QStringLiteral("PUP")); }

QString DataSortWorkPath(qint32 sheet) {
    return platform::joinPath(WorkTempFolder(), QStringLiteral("DATASORT") + QString::number(sheet) +
                                                    QStringLiteral(".WRK"));
}

QByteArray HeadFileBytes(const THeadRecord& head, const std::vector<TBreakdownRecord>& breakdown) {
    const qint32 count = breakdown.empty() ? 0 : static_cast<qint32>(breakdown.size() - 1);
    QByteArray bytes = RecordCodec::encode(head);
    char countBytes[4];
    qToLittleEndian<qint32>(count, countBytes);
    bytes.append(countBytes, 4);
    bytes += RecordCodec::encodeAll(breakdown, 1);
    return bytes;
}

bool WriteHeadFile(const QString& path, const THeadRecord& head, const std::vector<TBreakdownRecord>& breakdown,
                   QString* errorString) {
    return workfiles_detail::writeBytes(path, HeadFileBytes(head, breakdown), errorString);
}

QStringList ResetWorkArea(EstimateDataSet& ds, qint32 backup, const QDate& today) {
    // What is held goes where the files written at once would: aside or away with the others.
    writeHeldFilesNow();
    zeroRunningTotals(ds);
    QStringList stuck;
    if (backup == 1) stuck = backUpPreviousEstimate();

    ds.Items = {ItemSentinel(ds.CurrentSheet)};
    ds.Pickups = {PickupSentinel()};
    ds.WorkPickups = {PickupSentinel()};

    ds.Breakdown = {NewSheetBreakdownRecord(ds.CalcSettings), NewSheetBreakdownRecord(ds.CalcSettings)};
    ds.ItemMax = 1;

    ds.Head = THeadRecord();
    ds.Head.DY = today.year() - 1988;
    ds.Head.DM = today.month();
    ds.Head.DD = today.day();
    ds.Head.DATALEVEL = 15;
    ds.Head.KETA = 1;
    ds.Head.CUTLEVEL = Money::fromParts(0, 5000);

    reportStuckFiles(stuck);
    return stuck;
}

QStringList DeleteWorkFiles(EstimateDataSet& ds) {
    writeHeldFilesNow();
    zeroRunningTotals(ds);
    const QDir dir(WorkTempFolder());
    if (!dir.exists()) return {};
    QStringList stuck;
    // HEAD.WRK is one of the *.WRK files.
    for (const QString& suffix : {QStringLiteral("PUP"), QStringLiteral("WRK")}) {
        for (const QString& name : entriesWithSuffix(dir, suffix)) {
            if (!removeEntry(dir, name)) stuck << name;
        }
    }
    return stuck;
}

void LoadHeadWork(EstimateDataSet& ds, const QString& extension) {
    const TBreakdownRecord defaultRow = NewSheetBreakdownRecord(ds.CalcSettings);
    ds.Breakdown = {defaultRow};

    const QByteArray bytes = workfiles_detail::readBytes(HeadWorkPath(extension), nullptr);
    if (bytes.size() >= THeadRecord::RecordSize) {
        RecordCodec::decode(bytes, ds.Head);
        qint32 count = 0;
        if (bytes.size() >= THeadRecord::RecordSize + 4)
            count = qFromLittleEndian<qint32>(bytes.constData() + THeadRecord::RecordSize);
        // Never more rows than the file holds, whatever the count says.
        const QByteArrayView rows = QByteArrayView(bytes).sliced(qMin<qsizetype>(bytes.size(), THeadRecord::RecordSize + 4));
        const qsizetype available = rows.size() / TBreakdownRecord::RecordSize;
        const qsizetype n = qMax<qsizetype>(0, qMin<qsizetype>(count, available));
        for (qsizetype i = 0; i < n; ++i) {
            TBreakdownRecord r;
            RecordCodec::decode(rows.sliced(i * TBreakdownRecord::RecordSize), r);
            ds.Breakdown.push_back(std::move(r));
        }
    }
    if (ds.Breakdown.size() == 1) ds.Breakdown.push_back(defaultRow);
    ds.ItemMax = static_cast<qint32>(ds.Breakdown.size() - 1);
    ds.NameColumnSwitch = ds.Head.Opt1Int == 1;
}

int OpenSheet(EstimateDataSet& ds, qint32 sheet) {
    if (sheet > ds.ItemMax) {
        // A sheet beyond the end starts empty with the settings in force, which it then keeps.
        while (ds.ItemMax < sheet) {
            ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
            ds.ItemMax = static_cast<qint32>(ds.Breakdown.size() - 1);
        }
        ClearItemLists(ds);
    } else {
        ClearItemLists(ds);
        LoadSheetItems(ds, sheet);
    }
    if (sheet >= 0 && sheet < static_cast<qint32>(ds.Breakdown.size())) {
        // The engine adds the sheet's recalculated totals back.
        ds.EstimatePresentTotal -= ds.Breakdown[sheet].PresentTotal;
        ds.EstimateNetTotal -= ds.Breakdown[sheet].NetTotal;
    }
    return 0;
}

namespace {

void takeSheetSettings(EstimateDataSet& ds, qint32 sheet) {
    if (sheet >= 0 && sheet < static_cast<qint32>(ds.Breakdown.size())) {
        ds.CalcSettings = SheetCalcSettingsOf(ds.Breakdown[sheet]);
        // Stored back into the row by the next head write, which mends a sheet saved with an invalid precision.
        ds.CalcSettings.QuantityPrecision = NormalizeQuantityPrecision(ds.CalcSettings.QuantityPrecision);
    }
}

}  // namespace

int ReopenLoadedSheet(EstimateDataSet& ds, qint32 sheet) {
    if (sheet < 1 || sheet > ds.ItemMax || sheet >= static_cast<qint32>(ds.Breakdown.size()))
        return OpenSheet(ds, sheet);
    if (ds.Items.empty()) ds.Items = {ItemSentinel(1)};
    ds.Pickups = {PickupSentinel()};
    ds.WorkPickups = {PickupSentinel()};
    takeSheetSettings(ds, sheet);
    ds.EstimatePresentTotal -= ds.Breakdown[sheet].PresentTotal;
    ds.EstimateNetTotal -= ds.Breakdown[sheet].NetTotal;
    return 0;
}

namespace {

// Rows of a sheet above which its file is decoded by several threads.
constexpr qint64 kRowsDecodedTogether = 30000;

// Appends the `n` records at the start of the open file `fd` to `items`, each with SheetNo 0, decoded by as many
// threads as the machine runs at once, each its own stretch of the file into its own stretch of the list. Rows a
// stretch could not read (the file cut short since its size was taken) end the list at the first of them.
void decodeTogether(std::vector<TItemRecord>& items, int fd, qint64 n) {
    constexpr qsizetype R = TItemRecord::RecordSize;
    const size_t base = items.size();
    items.resize(base + size_t(n));
    const qint64 threads = std::clamp<qint64>(qint64(std::thread::hardware_concurrency()), 1, 8);
    std::vector<qint64> decoded(size_t(threads), 0);
    const auto decodeStretch = [&](qint64 t) {
        const qint64 from = n * t / threads, to = n * (t + 1) / threads;
        RecordCodec::ItemDecoder decoder;
        constexpr qint64 kPieceRows = 256;   // small: one piece per thread is held at once
        QByteArray piece(R * kPieceRows, Qt::Uninitialized);
        for (qint64 at = from; at < to;) {
            const qint64 want = std::min<qint64>(to - at, kPieceRows) * R;
            qint64 got = 0;
            while (got < want) {
                const ssize_t m = ::pread(fd, piece.data() + got, size_t(want - got), off_t(at * R + got));
                if (m < 0 && errno == EINTR) continue;
                if (m <= 0) break;
                got += m;
            }
            for (qint64 i = 0; i < got / R; ++i) {
                TItemRecord& r = items[base + size_t(at + i)];
                decoder.decode(QByteArrayView(piece.constData() + i * R, R), r);
                r.SheetNo = 0;
            }
            at += got / R;
            decoded[size_t(t)] = at - from;
            if (got < want) break;
        }
    };
    std::vector<std::thread> workers;
    for (qint64 t = 1; t < threads; ++t) workers.emplace_back(decodeStretch, t);
    decodeStretch(0);
    for (std::thread& w : workers) w.join();
    for (qint64 t = 0; t < threads; ++t) {
        const qint64 from = n * t / threads, to = n * (t + 1) / threads;
        if (from + decoded[size_t(t)] < to) {
            items.resize(base + size_t(from + decoded[size_t(t)]));
            break;
        }
    }
}

}  // namespace

int LoadSheetItems(EstimateDataSet& ds, qint32 sheet) {
    takeSheetSettings(ds, sheet);
    // Decoded straight into the list, which is sized once: a large sheet is never held twice as records, nor
    // beside its file's bytes, which are read a piece at a time.
    constexpr qsizetype R = TItemRecord::RecordSize;
    RecordCodec::ItemDecoder decoder;
    const auto decode = [&](QByteArrayView bytes) {
        const qsizetype n = bytes.size() / R;  // a short tail is ignored
        for (qsizetype i = 0; i < n; ++i) {
            TItemRecord& r = ds.Items.emplace_back();
            decoder.decode(bytes.sliced(i * R, R), r);
            r.SheetNo = 0;
        }
    };
    const QString path = ItemWorkPath(sheet);
    if (const HeldFile* f = held().holding ? findHeld(path) : nullptr) {
        ds.Items.reserve(ds.Items.size() + size_t(f->bytes.size() / R));
        decode(f->bytes);
        return 1;
    }
    WriteHeldWorkFiles();
    QFile file(resolveOnDisk(path));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) return 0;
    const qint64 size = file.size();
    ds.Items.reserve(ds.Items.size() + size_t(size / R));
    platform::adviseLargeBuffer(ds.Items.data() + ds.Items.size(),
                                (ds.Items.capacity() - ds.Items.size()) * sizeof(TItemRecord));
    if (size / R > kRowsDecodedTogether) {
        decodeTogether(ds.Items, file.handle(), size / R);
        return 1;
    }
    QByteArray piece(R * 2048, Qt::Uninitialized);
    for (qint64 left = size - size % R; left > 0;) {
        const qint64 got = file.read(piece.data(), std::min<qint64>(left, piece.size()));
        if (got <= 0) break;
        left -= got;
        // A piece that ends inside a record (a file still growing, a short read) is completed before decoding.
        qint64 whole = got;
        while (whole % R != 0) {
            const qint64 more = file.read(piece.data() + whole, R - whole % R);
            if (more <= 0) break;
            whole += more;
            left -= more;
        }
        decode(QByteArrayView(piece.constData(), whole));
        if (whole % R != 0) break;
    }
    return 1;
}

bool CopyFileIfExists(const QString& source, const QString& destination) {
    // A held work file is copied as it is held, and a copy onto one replaces what is held, which would otherwise
    // be written over the copy later.
    if (held().holding && (findHeld(source) || findHeld(destination))) {
        bool exists = false;
        const QByteArray bytes = workfiles_detail::readBytes(source, &exists);
        return !exists || workfiles_detail::writeBytes(destination, bytes, nullptr);
    }
    WriteHeldWorkFiles();
    QFile in(resolveOnDisk(source));
    if (!in.exists()) return true;
    if (!in.open(QIODevice::ReadOnly)) return false;
    platform::AtomicFile out(destination);
    if (!out.open()) return false;
    char block[4096];
    for (;;) {
        const qint64 n = in.read(block, sizeof block);
        if (n < 0) return false;
        if (n == 0) break;
        if (!out.write(block, n)) return false;
    }
    return out.commit();
}

void EnsureWzDataFiles(const QString& dataFolder, const QString& programFolder) {
    const QString wzData = platform::joinPath(dataFolder, QStringLiteral("wz_data"));
    makeFolder(wzData);
    makeFolder(platform::joinPath(dataFolder, QStringLiteral("conf")));
    const QString seedFolder = platform::joinPath(
        programFolder.isEmpty() ? ProgramFolderPath() : programFolder, QStringLiteral("wz_data"));
    for (const QString& name : {QStringLiteral("estimateTv7WZ.db3"), QStringLiteral("DataSort_wz.conf"),
                                QStringLiteral("keito_name.conf")}) {
        const QString target = platform::joinPath(wzData, name);
        if (existsOnDisk(target)) continue;
        CopyFileIfExists(platform::joinPath(seedFolder, name), target);
    }
}

bool CreatePupFileIfMissing(const QString& path) {
    // A held file counts as there (and one waiting to be written is written first).
    if (WorkFileExists(path)) return true;
    return workfiles_detail::writeBytes(path, QByteArray(), nullptr);
}
