// libFuzzer target for the est2 reader: any bytes must give an estimate or an error, never a crash, a hang or
// unbounded memory. Whatever reads cleanly must also write out as text that reads back, and writing that again
// must give the same bytes (no field may shift or grow from one save to the next).
//
// Seeds: tests/estimate/data/est2/*.est2.

#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "fuzz/FuzzSupport.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    Est2Reader reader;
    const auto first = reader.read(bytes);
    if (!first) {
        FUZZ_CHECK(!reader.errorString().isEmpty() && reader.errorLine() >= 1);
        return 0;
    }
    Est2WriteOptions options;
    options.sheetTitle = size % 2 == 0;
    const Est2Writer writer(options);
    const QByteArray once = writer.toBytes(*first);
    const auto second = reader.read(once);
    FUZZ_CHECK(second);
    FUZZ_CHECK(writer.toBytes(*second) == once);
    return 0;
}
