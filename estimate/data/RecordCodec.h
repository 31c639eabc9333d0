#pragma once
// Byte layouts of the four estimate records. Each record is written and read field by field at its fixed
// offset: Int32 and Money little-endian, short strings as a length byte followed by the capacity in CP932 bytes.
// Text longer than a field's capacity is cut on a character boundary; padding and the bytes after a string's
// length are written as zeros and ignored when read. A length byte above the capacity reads as the capacity.

#include "estimate/data/TBreakdownRecord.h"
#include "estimate/data/THeadRecord.h"
#include "estimate/data/TItemRecord.h"
#include "estimate/data/TPickupRecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace RecordCodec {

// Exactly RecordSize bytes.
QByteArray encode(const THeadRecord& r);
QByteArray encode(const TBreakdownRecord& r);
QByteArray encode(const TItemRecord& r);
QByteArray encode(const TPickupRecord& r);

// Appends the same RecordSize bytes to `out`.
void appendEncoded(QByteArray& out, const THeadRecord& r);
void appendEncoded(QByteArray& out, const TBreakdownRecord& r);
void appendEncoded(QByteArray& out, const TItemRecord& r);
void appendEncoded(QByteArray& out, const TPickupRecord& r);

// Writes the same RecordSize bytes at `out`.
void encodeInto(char* out, const TItemRecord& r);

// Reads one record from the first RecordSize bytes of `bytes`. False (and `out` untouched) when fewer bytes
// are given.
bool decode(QByteArrayView bytes, THeadRecord& out);
bool decode(QByteArrayView bytes, TBreakdownRecord& out);
bool decode(QByteArrayView bytes, TItemRecord& out);
bool decode(QByteArrayView bytes, TPickupRecord& out);

// Reads item records one after another, the rows of one sheet: equal text in their string fields (a sheet
// repeats its names, units and codes) is decoded once and shared by the rows, which a large sheet's memory feels.
// Bounded: it remembers a few thousand texts, the last seen at each place of its table.
class ItemDecoder {
public:
    ItemDecoder();
    ~ItemDecoder();
    ItemDecoder(const ItemDecoder&) = delete;
    ItemDecoder& operator=(const ItemDecoder&) = delete;
    // As decode(bytes, out).
    bool decode(QByteArrayView bytes, TItemRecord& out);
    // The text of a string field's bytes (without its length byte).
    QString text(const char* bytes, int length);

private:
    struct Slot;
    std::vector<Slot> m_slots;
};

// A file of records: plain records one after another, no header. A short tail (less than one record) is ignored.
template <class Record>
std::vector<Record> decodeAll(QByteArrayView bytes) {
    std::vector<Record> rows;
    const qsizetype count = bytes.size() / Record::RecordSize;
    rows.reserve(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        Record r;
        decode(bytes.sliced(i * Record::RecordSize, Record::RecordSize), r);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Encodes rows[first..] one after another.
template <class Record>
QByteArray encodeAll(const std::vector<Record>& rows, size_t first = 0) {
    QByteArray out;
    if (first < rows.size()) out.reserve(static_cast<qsizetype>((rows.size() - first) * Record::RecordSize));
    for (size_t i = first; i < rows.size(); ++i) appendEncoded(out, rows[i]);
    return out;
}

}  // namespace RecordCodec
