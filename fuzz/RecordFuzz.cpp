// libFuzzer target for the record decoders: any bytes read as a head, breakdown, item or take-off record, as a
// file of records, or as HEAD.WRK must decode without a crash or an unbounded allocation. A decoded record must
// encode to exactly its record size, and one save later the bytes must stop changing (no field may shift or grow
// from one save to the next).

#include "common/Umodule_system.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/RecordCodec.h"
#include "estimate/data/WorkFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"

namespace {

template <class Record>
void oneRecord(QByteArrayView bytes) {
    Record r;
    const bool read = RecordCodec::decode(bytes, r);
    FUZZ_CHECK(read == (bytes.size() >= Record::RecordSize));
    if (!read) return;
    const QByteArray once = RecordCodec::encode(r);
    FUZZ_CHECK(once.size() == Record::RecordSize);
    Record again;
    FUZZ_CHECK(RecordCodec::decode(once, again));
    const QByteArray twice = RecordCodec::encode(again);
    FUZZ_CHECK(twice == once);
    Record third;
    FUZZ_CHECK(RecordCodec::decode(twice, third) && third == again);

    const std::vector<Record> rows = RecordCodec::decodeAll<Record>(bytes);
    FUZZ_CHECK(rows.size() == size_t(bytes.size() / Record::RecordSize));
    if (!rows.empty()) FUZZ_CHECK(rows.front() == r);
}

const QString& dataFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        SetDataFolderPath(dir.path());
        return dir.path();
    }();
    return folder;
}

// HEAD.WRK as the work area loads it: whatever the count says, the rows read follow the file.
void headFile(const QByteArray& bytes) {
    dataFolder();
    QFile f(HeadWorkPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    f.write(bytes);
    f.close();
    EstimateDataSet ds;
    LoadHeadWork(ds);
    FUZZ_CHECK(ds.ItemMax >= 1);
    FUZZ_CHECK(ds.ItemMax == qint32(ds.Breakdown.size()) - 1);
    const qsizetype rowsInFile =
        bytes.size() < THeadRecord::RecordSize + 4 ? 0 : (bytes.size() - THeadRecord::RecordSize - 4) / TBreakdownRecord::RecordSize;
    FUZZ_CHECK(ds.ItemMax <= qMax<qsizetype>(rowsInFile, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    oneRecord<THeadRecord>(bytes);
    oneRecord<TBreakdownRecord>(bytes);
    oneRecord<TItemRecord>(bytes);
    oneRecord<TPickupRecord>(bytes);
    headFile(bytes);
    return 0;
}
