/*
 * Turns the four estimate records into fixed-size byte blocks and back. One field-list template
 * per record names every field with its offset, and running it with a Writer encodes while running
 * it with a Reader decodes. The functions stamped out by RECORD_CODEC wrap these lists with the
 * buffer handling: growing a zeroed block before writing, checking the length before reading.
 * ItemDecoder runs the item list with a third visitor, SharingReader, which sends each string
 * through a table of texts kept between calls.
 */
#include "estimate/data/RecordCodec.h"

#include "estimate/data/RecordLayout.h"
#include "platform/Cp932.h"

#include <QtEndian>

#include <cstring>

namespace RecordCodec {
namespace {

// Writes fields into a zeroed buffer of the record's size.
class Writer {
public:
    explicit Writer(char* out) : m_out(out) {}

    void i32(int offset, qint32 v) { qToLittleEndian<qint32>(v, m_out + offset); }
    // Money travels as its raw count of ten-thousandths, so 1.5 is stored as the integer 15000 and
    // comes back without rounding.
    void money(int offset, Money v) { qToLittleEndian<qint64>(v.raw(), m_out + offset); }
    void str(int offset, int capacity, const QString& v) {
        // An empty string writes nothing and relies on the zeroed buffer for its length byte of 0.
        if (v.isEmpty()) return;
        const qsizetype n = platform::encodeCp932Into(v, m_out + offset + 1, capacity);
        // The largest capacity in the field lists is 100, so the encoded length fits the single
        // length byte.
        m_out[offset] = static_cast<char>(static_cast<unsigned char>(n));
    }
    void str(RecordLayout::Str f, const QString& v) { str(f.at, f.capacity, v); }

private:
    char* m_out;
};

// Reads fields from a buffer known to hold the whole record.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_data(bytes.data()) {}

    void i32(int offset, qint32& v) const { v = qFromLittleEndian<qint32>(m_data + offset); }
    void money(int offset, Money& v) const { v = Money::fromRaw(qFromLittleEndian<qint64>(m_data + offset)); }
    void str(int offset, int capacity, QString& v) const {
        // The byte is taken as unsigned first, since 200 held in a signed char would become -56.
        // The clamp then keeps the read inside the field: with a capacity of 4, a length byte of
        // 200 reads 4 bytes.
        const int length = qMin(static_cast<int>(static_cast<unsigned char>(m_data[offset])), capacity);
        v = platform::decodeCp932(m_data + offset + 1, length);
    }
    void str(RecordLayout::Str f, QString& v) const { str(f.at, f.capacity, v); }

private:
    const char* m_data;
};

// One field list per record, shared by the writer and the reader so the two can never disagree on an offset.
template <class R, class V>
void headFields(R& r, V& v) {
    // R is a const record when writing and a mutable one when reading, which lets one list serve
    // both. The offsets alone place a field, so the order of the calls has no effect on the bytes.
    v.str(0, 12, r.NUMBER_ID);
    v.str(13, 50, r.ATESAKI_1);
    v.str(64, 50, r.ATESAKI_2);
    v.str(115, 50, r.CONSTRACT_1);
    v.str(166, 50, r.CONSTRACT_2);
    // The string before it ends at 166 + 1 + 50 = 217. Bytes 217 to 223 belong to no field and
    // keep the zeros of the buffer.
    v.money(224, r.ALLGTOTAL);
    v.money(232, r.ALLNTOTAL);
    v.money(240, r.TAXGTOTAL);
    v.money(248, r.TAXNTOTAL);
    v.str(256, 50, r.WHERE);
    v.str(307, 40, r.MLIMIT);
    v.str(348, 40, r.ULIMIT);
    v.str(389, 40, r.TRADE);
    v.str(430, 12, r.NUMBER);
    v.str(443, 12, r.KEISYO);
    v.str(456, 12, r.GENGOU);
    v.i32(472, r.DY);
    v.i32(476, r.DM);
    v.i32(480, r.DD);
    v.str(484, 20, r.INTANTO);
    v.str(505, 20, r.OUTTANTO);
    v.i32(528, r.DATALEVEL);
    v.i32(532, r.KEYCODE);
    v.str(536, 80, r.Opt1Str);
    v.str(617, 80, r.Opt2Str);
    v.str(698, 80, r.Opt3Str);
    v.i32(780, r.Opt1Int);
    v.i32(784, r.Opt2Int);
    v.i32(788, r.Opt3Int);
    v.i32(792, r.KETA);
    v.money(800, r.CUTLEVEL);
    v.i32(808, r.STATUS);
    v.str(812, 8, r.ZIPCODE);
    v.str(821, 10, r.AREA);
    v.str(832, 50, r.CITY);
    v.str(883, 50, r.LOCATION);
    v.str(934, 50, r.BUILDING);
}

template <class R, class V>
void breakdownFields(R& r, V& v) {
    v.i32(0, r.Kind);
    v.str(4, 100, r.Name);
    v.money(112, r.PresentTotal);
    v.money(120, r.NetTotal);
    v.money(128, r.PresentTax);
    v.money(136, r.NetTax);
    v.money(144, r.AmountCut);
    v.money(152, r.ExpenseCut);
    v.money(160, r.QuantityPrecision);
    v.money(168, r.TotalDigitMode);
    v.money(176, r.LabourCut);
    v.i32(184, r.Option);
    v.money(192, r.TotalCut);
    v.str(200, 40, r.Note);
}

template <class R, class V>
void itemFields(R& r, V& v) {
    using namespace RecordLayout::Item;
    // The bare names are offsets from RecordLayout::Item, and the same names after r. are the
    // record's members.
    v.i32(SheetNo, r.SheetNo);
    v.str(Name, r.Name);
    v.money(Construction, r.Construction);
    v.money(SortKey, r.SortKey);
    v.str(Unit, r.Unit);
    v.i32(RowType, r.RowType);
    v.money(NetQuantity, r.NetQuantity);
    v.money(PresentQuantity, r.PresentQuantity);
    v.money(NetPrice, r.NetPrice);
    v.money(PresentPrice, r.PresentPrice);
    v.money(SpareAmount, r.SpareAmount);
    v.money(NetAdditional, r.NetAdditional);
    v.money(PresentAdditional, r.PresentAdditional);
    v.money(NetAmount, r.NetAmount);
    v.money(PresentAmount, r.PresentAmount);
    v.i32(Opt1, r.Opt1);
    v.i32(RangeMark, r.RangeMark);
    v.money(Opt2, r.Opt2);
    v.str(Opt3, r.Opt3);
    v.str(Note, r.Note);
    v.str(PriceCode, r.PriceCode);
}

template <class R, class V>
void pickupFields(R& r, V& v) {
    using namespace RecordLayout::Pickup;
    // Many names also exist in the item layout with other offsets, such as NetQuantity at 152 here
    // and 144 there, so the using directive has to stay inside the function.
    v.i32(SheetNo, r.SheetNo);
    v.i32(Layout, r.Layout);
    v.i32(SystemNo, r.SystemNo);
    v.str(Name, r.Name);
    v.money(Construction, r.Construction);
    v.money(SortKey, r.SortKey);
    v.str(Unit, r.Unit);
    v.i32(RowType, r.RowType);
    v.i32(Opt1, r.Opt1);
    v.money(NetQuantity, r.NetQuantity);
    v.money(PresentQuantity, r.PresentQuantity);
    v.money(NetPrice, r.NetPrice);
    v.money(PresentPrice, r.PresentPrice);
    v.money(NetAmount, r.NetAmount);
    v.money(PresentAmount, r.PresentAmount);
    v.str(Note, r.Note);
    v.money(AuxRate, r.AuxRate);
    v.money(AuxValue1, r.AuxValue1);
    v.money(AuxValue2, r.AuxValue2);
    v.money(AuxValue3, r.AuxValue3);
    v.money(AuxValue4, r.AuxValue4);
    v.str(AuxCode, r.AuxCode);
    v.i32(AuxFlag1, r.AuxFlag1);
    v.i32(AuxFlag2, r.AuxFlag2);
    v.i32(AuxFlag3, r.AuxFlag3);
    v.i32(AuxFlag4, r.AuxFlag4);
    v.i32(AuxFlag5, r.AuxFlag5);
    v.i32(AuxFlag6, r.AuxFlag6);
    v.i32(PipeLocation, r.PipeLocation);
    v.money(AuxAmount1, r.AuxAmount1);
    v.money(AuxAmount2, r.AuxAmount2);
    v.money(AuxAmount3, r.AuxAmount3);
    v.money(AuxAmount4, r.AuxAmount4);
    v.money(AuxAmount5, r.AuxAmount5);
    v.money(AuxAmount6, r.AuxAmount6);
    v.money(AuxAmount7, r.AuxAmount7);
    v.money(AuxAmount8, r.AuxAmount8);
    v.money(AuxAmount9, r.AuxAmount9);
    v.money(AuxAmount10, r.AuxAmount10);
    v.str(PriceCode, r.PriceCode);
}

template <class Record, class Fields>
void appendWith(QByteArray& out, const Record& r, Fields fields) {
    const qsizetype at = out.size();
    out.append(Record::RecordSize, '\0');
    // The pointer is taken only after the append, which may move the array's storage.
    Writer w(out.data() + at);
    fields(r, w);
}

template <class Record, class Fields>
bool decodeWith(QByteArrayView bytes, Record& out, Fields fields) {
    if (bytes.size() < Record::RecordSize) return false;
    const Reader reader(bytes);
    // Decoding into a fresh record and moving it over replaces the whole of the caller's record,
    // so nothing of its former content survives.
    Record r;
    fields(r, reader);
    out = std::move(r);
    return true;
}

}  // namespace

// The field lists are templates and cannot be passed as plain arguments, so each is wrapped in a
// lambda that fixes the record and visitor types. A new record type needs its field list, a
// RECORD_CODEC line and the declarations in the header.
#define RECORD_CODEC(Record, fieldList)                                                                  \
    void appendEncoded(QByteArray& out, const Record& r) {                                               \
        appendWith(out, r, [](const Record& rec, Writer& w) { fieldList(rec, w); });                     \
    }                                                                                                    \
    QByteArray encode(const Record& r) {                                                                 \
        QByteArray out;                                                                                  \
        appendEncoded(out, r);                                                                           \
        return out;                                                                                      \
    }                                                                                                    \
    bool decode(QByteArrayView bytes, Record& out) {                                                     \
        return decodeWith(bytes, out, [](Record& rec, const Reader& rd) { fieldList(rec, rd); });        \
    }

RECORD_CODEC(THeadRecord, headFields)
RECORD_CODEC(TBreakdownRecord, breakdownFields)
RECORD_CODEC(TItemRecord, itemFields)
RECORD_CODEC(TPickupRecord, pickupFields)

#undef RECORD_CODEC

void encodeInto(char* out, const TItemRecord& r) {
    // The caller's memory may hold an older record. Without the clearing, an empty string would
    // leave the old length byte and text in place.
    std::memset(out, 0, TItemRecord::RecordSize);
    Writer w(out);
    itemFields(r, w);
}

namespace {

// A Reader whose strings come from an ItemDecoder.
class SharingReader {
public:
    // Holds only a pointer and a reference and checks no size, so the bytes and the decoder must
    // outlive it and the caller checks the length first.
    SharingReader(QByteArrayView bytes, ItemDecoder& texts) : m_data(bytes.data()), m_texts(texts) {}

    void i32(int offset, qint32& v) const { v = qFromLittleEndian<qint32>(m_data + offset); }
    void money(int offset, Money& v) const { v = Money::fromRaw(qFromLittleEndian<qint64>(m_data + offset)); }
    // Only the Str form exists here, which is enough for itemFields; a list giving offset and
    // capacity as two numbers would not compile with this reader.
    void str(RecordLayout::Str f, QString& v) const {
        const int length = qMin(static_cast<int>(static_cast<unsigned char>(m_data[f.at])), f.capacity);
        v = m_texts.text(m_data + f.at + 1, length);
    }

private:
    const char* m_data;
    ItemDecoder& m_texts;
};

// The slot index is formed with a mask: 4096 - 1 = 4095 keeps the low 12 bits of the hash, which
// covers every slot only for a power of two.
constexpr size_t kSharedTexts = 4096;   // a power of two

}  // namespace

struct ItemDecoder::Slot {
    // An owned copy of the key, because the buffer it was read from may be gone by the next call.
    QByteArray bytes;
    QString text;
    bool used = false;
};

ItemDecoder::ItemDecoder() : m_slots(kSharedTexts) {}
// Defined here because the header only declares Slot, and destroying the vector needs the complete
// type.
ItemDecoder::~ItemDecoder() = default;

QString ItemDecoder::text(const char* bytes, int length) {
    if (length <= 0) return QString();
    const QByteArrayView key(bytes, length);
    Slot& slot = m_slots[qHash(key) & (kSharedTexts - 1)];
    // Different texts can fall on the same slot, so the full bytes are compared and a mismatch
    // overwrites the older entry. Strings already handed out keep their text, as QString shares
    // its data and separates on change.
    if (!slot.used || slot.bytes != key) {
        slot.bytes = key.toByteArray();
        slot.text = platform::decodeCp932(bytes, length);
        slot.used = true;
    }
    return slot.text;
}

// Each call may rewrite slots, so one decoder must not be used from two threads at once.
bool ItemDecoder::decode(QByteArrayView bytes, TItemRecord& out) {
    if (bytes.size() < TItemRecord::RecordSize) return false;
    const SharingReader reader(bytes, *this);
    TItemRecord r;
    itemFields(r, reader);
    out = std::move(r);
    return true;
}

}  // namespace RecordCodec
