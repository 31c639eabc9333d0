#pragma once
// Estimate files of the first program generation (*.est): a binary file, little-endian, CP932 short strings
// (a length byte and the text, in a fixed space), read into the work files of this program.
//
// Layout, in order:
//   head, 464 bytes; Int32 n, the breakdown row count; n breakdown rows of 140 bytes;
//   detail records of 228 bytes up to an end record (row type 999) or the end of the file;
//   take-off records of 216 bytes up to an end record or the end of the file. Take-off records of row type
//   901..910 are the sheet's piping aggregation settings; the record 910 closes them and gives the lines of
//   the sheet's DATASORT<n>.WRK.
//
// These files come from outside (old customer folders, mail): every length, count, offset and sheet number is
// checked before it is used. The whole file is read into memory and checked first; only a file that reads
// cleanly reaches the work files, so a truncated or broken file changes nothing.

#include "estimate/data/TBreakdownRecord.h"
#include "estimate/data/THeadRecord.h"
#include "estimate/data/TItemRecord.h"
#include "estimate/data/TPickupRecord.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class EstimateDataSet;

// A first-version estimate read whole, in the form the work files take.
struct Version1Estimate {
    THeadRecord head;
    // Breakdown rows 1..n (no header element).
    std::vector<TBreakdownRecord> breakdown;
    // Per sheet number: rows of WITEM<s>.WRK, rows of WITEM<s>.PUP, lines of DATASORT<s>.WRK. Sheet 1 is always
    // there, empty when the file has nothing for it.
    std::map<qint32, std::vector<TItemRecord>> sheets;
    std::map<qint32, std::vector<TPickupRecord>> takeoffs;
    std::map<qint32, QStringList> sortSettings;
};

class Version1Reader {
public:
    static constexpr int HeadSize = 464;
    static constexpr int BreakdownSize = 140;
    static constexpr int DetailSize = 228;
    static constexpr int TakeoffSize = 216;
    static constexpr qint32 EndRowType = 999;
    // No first-version estimate comes near this; a larger file is refused rather than held in memory.
    static constexpr qint64 MaxFileSize = 64LL * 1024 * 1024;

    // The head fields a first-version file does not carry keep this head's values (the caller's empty estimate).
    void setBaseHead(const THeadRecord& head) { m_baseHead = head; }

    // nullopt when the bytes are not a whole first-version estimate; errorString() then says why.
    std::optional<Version1Estimate> read(QByteArrayView bytes);
    std::optional<Version1Estimate> read(const QString& path);

    // Why the last read failed, in the user's language; empty after success.
    QString errorString() const { return m_error; }

private:
    THeadRecord m_baseHead;
    QString m_error;
};

// The lines of DATASORT<n>.WRK from the ten setting records of one sheet (index 0 = row type 901). A record
// that never arrived counts as all zeros.
QStringList Version1SortSettingLines(const std::vector<QByteArray>& settingRecords);

// Converts the first-version file at `path` into the work files: HEAD.WRK, WITEM<s>.WRK, WITEM<s>.PUP and
// DATASORT<s>.WRK, and sets the data set's head and breakdown list (the caller reloads them with LoadHeadWork
// and opens the first sheet). The caller has removed the old work files (DeleteWorkFiles).
// A file that cannot be read whole, or work files that cannot be written, are told to the user in one message;
// then no work file is changed (files written before a failed write are put back) and the result is false,
// `error` saying why.
bool ImportVersion1Est(EstimateDataSet& dataSet, const QString& path, QString* error = nullptr);
