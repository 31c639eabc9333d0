#pragma once
// Writes est2 text: the one text form of an estimate (the *.est2 file, the copy kept in the estimate database, the
// snapshots that tell unsaved changes, and the print data file for the viewer). CP932 with CR LF, no byte-order
// mark, sections <TITLE>, <ITEM>, <DATA>, <PICKUP>, <CONFIG>, <DAIKA> and a last line </EOF>.

#include "estimate/data/Est2Estimate.h"

#include "common/Money.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

#include <optional>

class QIODevice;
class EstimateDataSet;

// What the text is for. Only a print data file shows cost-table references in the remarks and leaves out the rows
// gathered as unlisted: those are what the printed quotation shows, while every other copy must keep the user's
// remarks and rows so that the estimate reopens as it was saved.
enum class Est2Target { EstimateFile, PrintData };

struct Est2WriteOptions {
    Est2Target target = Est2Target::EstimateFile;
    // Single-sheet mode (the print of the sheet on screen): the title carries sheet `sheet`'s totals and
    // "[ItemMax]=1", the breakdown section its one line and the detail section its rows only.
    bool singleSheet = false;
    int sheet = 0;
    // "[Items_Opt_1]": every sheet whose section has a name begins with a title row of RowType 100.
    bool sheetTitle = false;
    // Set after an aggregation that numbers the cost table: remarks of print data name the cost-table page.
    bool costTableReference = false;
    // Single-sheet mode: the sheet's net tax as the totals engine left it. Unset: taken from the sheet's tax row.
    std::optional<Money> sheetNetTax;
};

class Est2Writer {
public:
    explicit Est2Writer(Est2WriteOptions options = {}) : m_options(options) {}

    // The text, lines joined and ended by CR LF. Never fails.
    QString toText(const Est2Estimate& estimate) const;
    // The text in CP932 (a character CP932 lacks becomes "?").
    QByteArray toBytes(const Est2Estimate& estimate) const;

    // Writes to an open device. False on a short write; errorString() says why.
    bool write(const Est2Estimate& estimate, QIODevice* device);
    // Replaces the file at `path` atomically (platform::AtomicFile). False when it could not be written; the old
    // file then stays as it was.
    bool write(const Est2Estimate& estimate, const QString& path);

    QString errorString() const { return m_error; }

private:
    Est2WriteOptions m_options;
    QString m_error;
};

// Writes the estimate being edited: the head from temp/HEAD.WRK (keeping the data set's ALLGTOTAL), the data set's
// breakdown rows, switches, tax option and welfare totals, and every sheet's work files (WITEM<n>.WRK,
// WITEM<n>.PUP, DATASORT<n>.WRK). `singleSheet` writes sheet `sheet` alone. The data set's head is replaced by the
// one read from HEAD.WRK, nothing else changes. False when the file could not be written (`error` then says why);
// missing work files only contribute no lines.
bool ExportEst2(EstimateDataSet& dataSet, const QString& path, int sheet, bool singleSheet,
                Est2Target target = Est2Target::EstimateFile, QString* error = nullptr);

// The same estimate in memory, as ExportEst2 would write it (used by ExportEst2, the tests and the benchmark).
Est2Estimate CollectEst2Estimate(EstimateDataSet& dataSet);

// What an export from memory keeps of the sheets' work files between exports: each file's rows as last read,
// taken again only when the file has changed since. It keeps files up to kBudget bytes in all: the files of a
// small estimate are read once, those of a large one are read again at each export rather than held beside it.
class Est2FileCache {
public:
    static constexpr qsizetype kBudget = qsizetype(8) << 20;
    struct Entry {
        platform::FileIdentity identity;
        bool exists = false;
        QByteArray bytes;
    };
    // The bytes of the file at `path` (as found by `folder`, whatever the case of its name). Valid until the next
    // call.
    const Entry& file(const QString& path, platform::CaseInsensitiveFolder& folder);
    void clear() {
        m_entries.clear();
        m_held = 0;
    }
    // The bytes of the files it keeps.
    qsizetype heldBytes() const { return m_held; }

private:
    QHash<QString, Entry> m_entries;
    qsizetype m_held = 0;  // bytes of the entries kept
    Entry m_scratch;
};

// The est2 bytes ExportEst2 writes for the whole estimate right after the work state was recorded, built from
// memory: the head as HEAD.WRK holds it (from the data set), the loaded sheet's rows from `loadedSheetFile` (its
// work file's bytes), every other sheet from its files through `cache`. Replaces the data set's head as
// ExportEst2 does.
QByteArray Est2BytesFromMemory(EstimateDataSet& dataSet, qint32 loadedSheet, const QByteArray& loadedSheetFile,
                               Est2FileCache* cache);

// The same bytes handed to `put` in pieces of whole lines as they are made, one sheet's files read at a time: the
// text of an estimate of any size is never held whole. Stops at the first piece `put` refuses and returns false.
bool WriteEst2FromMemory(EstimateDataSet& dataSet, qint32 loadedSheet, const QByteArray& loadedSheetFile,
                         Est2FileCache* cache, const std::function<bool(const QByteArray& piece)>& put);
