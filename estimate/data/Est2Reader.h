#pragma once
// Reads est2 text (see Est2Writer.h) into an Est2Estimate in memory. est2 files come from outside: they are
// mailed between offices and stored on shared folders, so any byte sequence must give either an estimate or an
// error, never a crash.
//
// The reader is lenient where the files always were (a number that does not parse reads as 0, a breakdown kind
// as 1, a missing section is empty) and strict where the old files were too: a title value of an integer or
// money key, a take-off line's sheet number, labour factor or sort key, and a settings line's sheet number must
// be numbers. The first such error ends the read; no half-read estimate is handed back.

#include "estimate/data/Est2Estimate.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

class QIODevice;
class EstimateDataSet;

// The sections whose rows grow with the estimate.
enum class Est2Section { Data, Pickup, Config };

// Takes the rows of the detail, take-off and settings sections as they are read, instead of the estimate read
// (which then holds none of them), so that a large file need not be held whole as records: ImportEst2 writes
// them out sheet by sheet, the opening check only reads. The calls come in the order of the text.
class Est2RowSink {
public:
    virtual ~Est2RowSink() = default;
    // The breakdown section is read: `count` rows. The detail rows follow.
    virtual void breakdownRead(int count) { (void)count; }
    // The rows that follow belong to sheet `sheet` of `section`. Each section starts with sheet 1, rows or none;
    // a sheet named again after another one continues its list.
    virtual void startSheet(Est2Section section, int sheet) = 0;
    virtual void item(TItemRecord&& row) = 0;
    virtual void pickup(TPickupRecord&& row) = 0;
    virtual void setting(QString&& line) = 0;
    // A sink that writes the rows out as records may take them as the record bytes RecordCodec would encode
    // (TItemRecord::RecordSize and TPickupRecord::RecordSize bytes), built straight from the text; item() and
    // pickup() are then not called.
    virtual bool takesRecords() const { return false; }
    virtual void itemRecord(const char* record) { (void)record; }
    virtual void pickupRecord(const char* record) { (void)record; }
};

// Takes the rows and keeps none, for a read that wants the rest of the file, or only whether it reads. They are
// taken as the import takes them, straight into record bytes, so such a read finds what would stop the import.
class Est2DroppedRows final : public Est2RowSink {
public:
    void startSheet(Est2Section, int) override {}
    void item(TItemRecord&&) override {}
    void pickup(TPickupRecord&&) override {}
    void setting(QString&&) override {}
    bool takesRecords() const override { return true; }
};

class Est2Reader {
public:
    // Title keys missing from the text keep this head's values (the caller passes its current head, so an
    // est2 text without, say, "[WHERE]" leaves the site name as it was).
    void setBaseHead(const THeadRecord& head) { m_baseHead = head; }

    std::optional<Est2Estimate> read(const QByteArray& bytes);
    std::optional<Est2Estimate> read(QIODevice* device);
    // A missing file is not an error: it gives the empty estimate (base head unchanged, empty sheet 1) and
    // isFileMissing() is true. An unreadable or broken file gives nullopt and an error.
    std::optional<Est2Estimate> read(const QString& path);
    // The same reads with the rows of the detail, take-off and settings sections handed to `sink` as they are
    // read; the estimate returned holds none of them. The sink may have had rows of a text that then fails.
    std::optional<Est2Estimate> read(const QByteArray& bytes, Est2RowSink& sink);
    std::optional<Est2Estimate> read(const QString& path, Est2RowSink& sink);
    // read(path, sink) of a file already read: `bytes` are its text (errors name the path as read(path) does).
    std::optional<Est2Estimate> readAs(const QString& path, const QByteArray& bytes, Est2RowSink& sink);

    bool isFileMissing() const { return m_missing; }
    // Why the last read failed, in the user's language, with the line number ("12 行目: ..."); empty after success.
    QString errorString() const { return m_error; }
    // Line (from 1) of the first error; 0 when none or when the error is not tied to a line.
    int errorLine() const { return m_errorLine; }

private:
    std::optional<Est2Estimate> parse(QByteArray bytes, Est2RowSink& sink);
    std::optional<Est2Estimate> readFile(const QString& path, Est2RowSink* sink);

    THeadRecord m_baseHead;
    bool m_missing = false;
    QString m_error;
    int m_errorLine = 0;
};

// How many fields after its specification a detail line's name spilled into: a name holding more than one ";"
// was written by earlier builds with all of it after the first ";" as the specification. 0 for every line written
// now; the reader takes such fields back into the name.
int Est2SpecSpill(QStringView line);

// Reads the est2 file at `path` into the work files under temp/ (HEAD.WRK, WITEM<n>.WRK, WITEM<n>.PUP,
// DATASORT<n>.WRK) and into the data set's head and cost-table list (and tax option when the file has one).
// The whole file is read first; only when it reads cleanly are the work files put in place, so a broken file
// leaves the work files and the data set exactly as they were (after the caller's DeleteWorkFiles: an empty
// estimate). The rows go out to the files as they are read, on a thread of its own, so memory stays a few times
// the file's size whatever the number of rows: into a folder without HEAD.WRK straight under the names of the
// work files not there, otherwise beside the work files and renamed over them at the end; HEAD.WRK comes last.
// A broken file or a failed write removes every file written and puts back the ones the renames replaced.
// HEAD.WRK's row count is the number of breakdown lines read; only sheets 1 to that count (1 at least) get
// work files, rows naming any other sheet are passed over. A missing file writes only the empty WITEM1.WRK,
// WITEM1.PUP and DATASORT1.WRK and keeps the head. False on a conversion error or a failed write; `error` says why.
bool ImportEst2(EstimateDataSet& dataSet, const QString& path, QString* error = nullptr);
// The same import of the file at `path` as `text`, its bytes as just read (by CheckEstimateFile).
bool ImportEst2(EstimateDataSet& dataSet, const QString& path, const QByteArray& text, QString* error = nullptr);
