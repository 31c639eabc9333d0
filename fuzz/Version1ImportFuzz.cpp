// Fuzzes the reader of first-version estimate files (*.est): any bytes must give either an estimate whose sheet
// numbers all name breakdown rows, or an error text, never a crash, a hang or an oversized allocation.
#include "estimate/data/RecordCodec.h"
#include "estimate/data/Version1Import.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Version1Reader reader;
    const auto e = reader.read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!e) {
        FUZZ_CHECK(!reader.errorString().isEmpty());
        return 0;
    }
    const qint64 lastSheet = std::max<qint64>(qint64(e->breakdown.size()), 1);
    auto sheetsNameRows = [&](const auto& bySheet) {
        for (const auto& [sheet, rows] : bySheet)
            FUZZ_CHECK(sheet >= 1 && sheet <= lastSheet);
    };
    sheetsNameRows(e->sheets);
    sheetsNameRows(e->takeoffs);
    sheetsNameRows(e->sortSettings);
    // What the work files would receive.
    volatile qsizetype written = RecordCodec::encode(e->head).size() + RecordCodec::encodeAll(e->breakdown).size();
    for (const auto& [sheet, rows] : e->sheets) written = written + RecordCodec::encodeAll(rows).size();
    for (const auto& [sheet, rows] : e->takeoffs) written = written + RecordCodec::encodeAll(rows).size();
    (void)written;
    return 0;
}
