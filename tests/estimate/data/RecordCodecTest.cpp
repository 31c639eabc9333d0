#include "estimate/data/RecordCodec.h"

#include "platform/Cp932.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <variant>

namespace {

// Little-endian bytes built by hand, independent of the codec.
QByteArray le(quint64 v, int size) {
    QByteArray b;
    for (int i = 0; i < size; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
}

// "㈱テスト①～" in CP932: the characters where CP932 and plain Shift_JIS part ways.
const char* const kKabuTestHex = "878a836583588367874081" "60";
QString kabuTest() { return QString::fromUtf8("㈱テスト①～"); }

// Each string field gets one of four texts by its position in the table; the expected stored bytes follow.
struct StringCase {
    QString text;       // what is put into the record
    QByteArray stored;  // the CP932 bytes expected after the length byte
    QString readBack;   // what decoding gives
};
StringCase stringCase(int index, int capacity) {
    switch (index % 4) {
    case 0: {  // double-byte text, cut to the capacity where it is longer (capacities are even)
        QByteArray all = QByteArray::fromHex(kKabuTestHex);
        const int n = qMin<int>(all.size(), capacity);
        return {kabuTest(), all.left(n), kabuTest().left(n / 2)};
    }
    case 1: {  // "a" then double-byte characters past the capacity: the cut falls on a character boundary
        QString text = QStringLiteral("a");
        QByteArray stored("a");
        for (int i = 0; i < capacity; ++i) text += QString::fromUtf8("㈱");
        for (int i = 0; i < (capacity - 1) / 2; ++i) stored += QByteArray::fromHex("878a");
        return {text, stored, QStringLiteral("a") + QString(QString::fromUtf8("㈱")).repeated((capacity - 1) / 2)};
    }
    case 2:  // plain text past the capacity: exactly the first `capacity` bytes
        return {QString(capacity + 5, QLatin1Char('x')), QByteArray(capacity, 'x'), QString(capacity, QLatin1Char('x'))};
    default:
        return {QString(), QByteArray(), QString()};
    }
}

// One record's layout as a table of fields: offset, and a pointer to the member.
template <class R>
struct Layout {
    std::map<int, qint32 R::*> ints;
    std::map<int, Money R::*> moneys;
    std::map<int, std::pair<int, QString R::*>> strings;  // offset -> (capacity, member)
    std::vector<std::pair<int, int>> padding;             // (offset, size)
};

// Fills every field with a value that identifies it (negative Money, offset-derived integers, the four string
// cases), returns the expected bytes, and the record expected back from decoding.
template <class R>
QByteArray fillAndExpect(const Layout<R>& layout, R& record, R& readBack) {
    QByteArray expected(R::RecordSize, '\0');
    for (const auto& [offset, member] : layout.ints) {
        const qint32 v = offset % 3 == 0 ? -(offset + 1) : 1000 + offset;
        record.*member = v;
        readBack.*member = v;
        expected.replace(offset, 4, le(static_cast<quint32>(v), 4));
    }
    for (const auto& [offset, member] : layout.moneys) {
        const qint64 raw = -(static_cast<qint64>(offset) * 1000003 + 7);  // e.g. -22400.0679 at 224
        record.*member = Money::fromRaw(raw);
        readBack.*member = Money::fromRaw(raw);
        expected.replace(offset, 8, le(static_cast<quint64>(raw), 8));
    }
    int index = 0;
    for (const auto& [offset, spec] : layout.strings) {
        const auto [capacity, member] = spec;
        const StringCase c = stringCase(index++, capacity);
        record.*member = c.text;
        readBack.*member = c.readBack;
        expected[offset] = static_cast<char>(c.stored.size());
        expected.replace(offset + 1, c.stored.size(), c.stored);
    }
    return expected;
}

// The field table and the padding together cover every byte exactly once.
template <class R>
void expectLayoutCoversRecord(const Layout<R>& layout) {
    std::map<int, int> spans;  // offset -> size
    for (const auto& f : layout.ints) spans[f.first] = 4;
    for (const auto& f : layout.moneys) spans[f.first] = 8;
    for (const auto& f : layout.strings) spans[f.first] = f.second.first + 1;
    for (const auto& p : layout.padding) spans[p.first] = p.second;
    int next = 0;
    for (const auto& [offset, size] : spans) {
        EXPECT_EQ(offset, next) << "gap or overlap before offset " << offset;
        next = offset + size;
    }
    EXPECT_EQ(next, R::RecordSize);
    for (const auto& f : layout.ints) EXPECT_EQ(f.first % 4, 0) << f.first;
    for (const auto& f : layout.moneys) EXPECT_EQ(f.first % 8, 0) << f.first;
}

template <class R>
void expectGolden(const Layout<R>& layout) {
    expectLayoutCoversRecord(layout);
    R record;
    R readBack;
    const QByteArray expected = fillAndExpect(layout, record, readBack);
    const QByteArray bytes = RecordCodec::encode(record);
    ASSERT_EQ(bytes.size(), R::RecordSize);
    for (int i = 0; i < R::RecordSize; ++i) {
        if (bytes[i] != expected[i]) {
            ADD_FAILURE() << "first difference at byte " << i;
            break;
        }
    }
    R decoded;
    ASSERT_TRUE(RecordCodec::decode(bytes, decoded));
    EXPECT_TRUE(decoded == readBack);
    // Decoding then encoding again gives the same bytes.
    EXPECT_EQ(RecordCodec::encode(decoded), bytes);
    // An empty record is all zeros, padding included.
    EXPECT_EQ(RecordCodec::encode(R()), QByteArray(R::RecordSize, '\0'));
    // Fewer bytes than a record do not decode.
    R untouched;
    EXPECT_FALSE(RecordCodec::decode(QByteArrayView(bytes).first(R::RecordSize - 1), untouched));
    EXPECT_TRUE(untouched == R());
}

TEST(RecordCodec, HeadRecordGolden) {
    using R = THeadRecord;
    Layout<R> l;
    l.strings = {{0, {12, &R::NUMBER_ID}},   {13, {50, &R::ATESAKI_1}},  {64, {50, &R::ATESAKI_2}},
                 {115, {50, &R::CONSTRACT_1}}, {166, {50, &R::CONSTRACT_2}}, {256, {50, &R::WHERE}},
                 {307, {40, &R::MLIMIT}},    {348, {40, &R::ULIMIT}},    {389, {40, &R::TRADE}},
                 {430, {12, &R::NUMBER}},    {443, {12, &R::KEISYO}},    {456, {12, &R::GENGOU}},
                 {484, {20, &R::INTANTO}},   {505, {20, &R::OUTTANTO}},  {536, {80, &R::Opt1Str}},
                 {617, {80, &R::Opt2Str}},   {698, {80, &R::Opt3Str}},   {812, {8, &R::ZIPCODE}},
                 {821, {10, &R::AREA}},      {832, {50, &R::CITY}},      {883, {50, &R::LOCATION}},
                 {934, {50, &R::BUILDING}}};
    l.moneys = {{224, &R::ALLGTOTAL}, {232, &R::ALLNTOTAL}, {240, &R::TAXGTOTAL}, {248, &R::TAXNTOTAL},
                {800, &R::CUTLEVEL}};
    l.ints = {{472, &R::DY},      {476, &R::DM},      {480, &R::DD},      {528, &R::DATALEVEL},
              {532, &R::KEYCODE}, {780, &R::Opt1Int}, {784, &R::Opt2Int}, {788, &R::Opt3Int},
              {792, &R::KETA},    {808, &R::STATUS}};
    l.padding = {{217, 7}, {469, 3}, {526, 2}, {779, 1}, {796, 4}, {985, 7}};
    expectGolden(l);
}

TEST(RecordCodec, BreakdownRecordGolden) {
    using R = TBreakdownRecord;
    Layout<R> l;
    l.ints = {{0, &R::Kind}, {184, &R::Option}};
    l.strings = {{4, {100, &R::Name}}, {200, {40, &R::Note}}};
    l.moneys = {{112, &R::PresentTotal}, {120, &R::NetTotal},          {128, &R::PresentTax},
                {136, &R::NetTax},       {144, &R::AmountCut},         {152, &R::ExpenseCut},
                {160, &R::QuantityPrecision}, {168, &R::TotalDigitMode}, {176, &R::LabourCut},
                {192, &R::TotalCut}};
    l.padding = {{105, 7}, {188, 4}, {241, 7}};
    expectGolden(l);
}

Layout<TItemRecord> itemLayout() {
    using R = TItemRecord;
    Layout<R> l;
    l.ints = {{0, &R::SheetNo}, {136, &R::RowType}, {216, &R::Opt1}, {220, &R::RangeMark}};
    l.strings = {{4, {100, &R::Name}}, {128, {4, &R::Unit}}, {232, {12, &R::Opt3}}, {245, {40, &R::Note}},
                 {286, {20, &R::PriceCode}}};
    l.moneys = {{112, &R::Construction},  {120, &R::SortKey},       {144, &R::NetQuantity},
                {152, &R::PresentQuantity}, {160, &R::NetPrice},    {168, &R::PresentPrice},
                {176, &R::SpareAmount},   {184, &R::NetAdditional}, {192, &R::PresentAdditional},
                {200, &R::NetAmount},     {208, &R::PresentAmount}, {224, &R::Opt2}};
    l.padding = {{105, 7}, {133, 3}, {140, 4}, {307, 5}};
    return l;
}

TEST(RecordCodec, ItemRecordGolden) { expectGolden(itemLayout()); }

// A sheet's rows are encoded straight into the bytes of its file, which hold anything before: each record
// written there is exactly its encoding, padding included, and nothing around it is touched.
TEST(RecordCodec, AnItemRecordEncodedIntoABufferIsItsEncoding) {
    TItemRecord filled, readBack;
    fillAndExpect(itemLayout(), filled, readBack);
    TItemRecord few;
    few.Name = U("スパイラルダクト;φ150");
    few.RowType = 10;
    few.PresentQuantity = Money::fromParts(-3, 5);
    const TItemRecord records[] = {filled, TItemRecord(), few, readBack};
    constexpr qsizetype R = TItemRecord::RecordSize;
    for (const char dirt : {'\xA5', '\xFF', '\x01'}) {
        QByteArray buffer(R * qsizetype(std::size(records)) + 2, dirt);
        for (size_t i = 0; i < std::size(records); ++i) RecordCodec::encodeInto(buffer.data() + 1 + qsizetype(i) * R, records[i]);
        for (size_t i = 0; i < std::size(records); ++i)
            EXPECT_EQ(buffer.mid(1 + qsizetype(i) * R, R), RecordCodec::encode(records[i])) << "record " << i;
        EXPECT_EQ(buffer.front(), dirt);
        EXPECT_EQ(buffer.back(), dirt);
    }
}

TEST(RecordCodec, PickupRecordGolden) {
    using R = TPickupRecord;
    Layout<R> l;
    l.ints = {{0, &R::SheetNo},    {4, &R::Layout},     {8, &R::SystemNo},   {144, &R::RowType},
              {148, &R::Opt1},     {304, &R::AuxFlag1}, {308, &R::AuxFlag2}, {312, &R::AuxFlag3},
              {316, &R::AuxFlag4}, {320, &R::AuxFlag5}, {324, &R::AuxFlag6}, {328, &R::PipeLocation}};
    l.strings = {{12, {100, &R::Name}}, {136, {4, &R::Unit}}, {200, {40, &R::Note}}, {288, {12, &R::AuxCode}},
                 {416, {20, &R::PriceCode}}};
    l.moneys = {{120, &R::Construction}, {128, &R::SortKey},     {152, &R::NetQuantity}, {160, &R::PresentQuantity},
                {168, &R::NetPrice},     {176, &R::PresentPrice}, {184, &R::NetAmount},  {192, &R::PresentAmount},
                {248, &R::AuxRate},      {256, &R::AuxValue1},   {264, &R::AuxValue2},   {272, &R::AuxValue3},
                {280, &R::AuxValue4},    {336, &R::AuxAmount1},  {344, &R::AuxAmount2},  {352, &R::AuxAmount3},
                {360, &R::AuxAmount4},   {368, &R::AuxAmount5},  {376, &R::AuxAmount6},  {384, &R::AuxAmount7},
                {392, &R::AuxAmount8},   {400, &R::AuxAmount9},  {408, &R::AuxAmount10}};
    l.padding = {{113, 7}, {141, 3}, {241, 7}, {301, 3}, {332, 4}, {437, 3}};
    expectGolden(l);
}

TEST(RecordCodec, ReadsWhatOtherWritersLeaveInStrings) {
    struct Case {
        const char* name;
        QByteArray field;   // length byte and text bytes as found in a file
        QString expected;
    };
    const Case cases[] = {
        // A length above the capacity reads as the capacity.
        {"length over capacity", QByteArray("\xff") + QByteArray(100, 'y'), QString(100, QLatin1Char('y'))},
        // An older writer cut inside a double-byte character: the stray lead byte is dropped.
        {"split double-byte tail", QByteArray("\x04" "a\x87\x8a\x87", 5), U("a㈱")},
        {"split at the end", QByteArray("\x02" "a\x87", 3), QStringLiteral("a")},
        // Bytes after the length are not part of the text.
        {"garbage after length", QByteArray("\x01" "zGARBAGE"), QStringLiteral("z")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes(TBreakdownRecord::RecordSize, '\0');
        bytes.replace(4, c.field.size(), c.field);
        TBreakdownRecord r;
        ASSERT_TRUE(RecordCodec::decode(bytes, r));
        EXPECT_EQ(r.Name, c.expected);
    }
}

TEST(RecordCodec, FilesOfRecordsAreWholeRecordsOneAfterAnother) {
    std::vector<TItemRecord> rows(3);
    rows[0].Name = QStringLiteral("sentinel");
    rows[1].Name = U("配管;20A");
    rows[1].NetAmount = Money::fromParts(-5, 2500);
    rows[2].Unit = QStringLiteral("m");
    const QByteArray file = RecordCodec::encodeAll(rows, 1);
    ASSERT_EQ(file.size(), 2 * TItemRecord::RecordSize);
    EXPECT_EQ(file.first(TItemRecord::RecordSize), RecordCodec::encode(rows[1]));
    // A short tail is not a record.
    const auto back = RecordCodec::decodeAll<TItemRecord>(file + QByteArray(100, '\x01'));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0] == rows[1]);
    EXPECT_TRUE(back[1] == rows[2]);
}

// The string fields of an item record: offset of the length byte, capacity, member.
struct ItemText {
    int at;
    int capacity;
    QString TItemRecord::*member;
};
const std::array<ItemText, 5> kItemTexts = {{{4, 100, &TItemRecord::Name},
                                             {128, 4, &TItemRecord::Unit},
                                             {232, 12, &TItemRecord::Opt3},
                                             {245, 40, &TItemRecord::Note},
                                             {286, 20, &TItemRecord::PriceCode}}};

// A string field as found in a file: the length byte, then the bytes.
QByteArray field(const QByteArray& text) { return char(text.size()) + text; }
QByteArray field(const QString& text) { return field(platform::encodeCp932(text)); }

// An item record whose every byte is set (from `seed`), with the given string fields written over it: what
// follows a field's text up to its capacity stays set, as a file left by other writers can have it.
QByteArray itemRecord(int seed, const std::array<QByteArray, 5>& fields) {
    QByteArray bytes(TItemRecord::RecordSize, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 31 + seed * 7) & 0xFF);
    for (size_t k = 0; k < fields.size(); ++k)
        bytes.replace(kItemTexts[k].at, qMin<qsizetype>(fields[k].size(), kItemTexts[k].capacity + 1),
                      fields[k].first(qMin<qsizetype>(fields[k].size(), kItemTexts[k].capacity + 1)));
    return bytes;
}

// The sharing decoder reads each record as the plain decoder does, field by field.
::testing::AssertionResult sameAsPlainDecode(RecordCodec::ItemDecoder& decoder, const QByteArray& bytes) {
    TItemRecord plain;
    TItemRecord shared;
    if (!RecordCodec::decode(bytes, plain)) return ::testing::AssertionFailure() << "plain decode refused";
    if (!decoder.decode(bytes, shared)) return ::testing::AssertionFailure() << "sharing decode refused";
    for (const ItemText& t : kItemTexts) {
        if (shared.*t.member != plain.*t.member)
            return ::testing::AssertionFailure() << "field at " << t.at << ": \"" << (shared.*t.member).toStdString()
                                                 << "\" instead of \"" << (plain.*t.member).toStdString() << "\"";
    }
    if (!(shared == plain)) return ::testing::AssertionFailure() << "a field other than a text differs";
    return ::testing::AssertionSuccess();
}

TEST(RecordCodec, ItemDecoderReadsWhatDecodeReads) {
    const QByteArray kanji50 = platform::encodeCp932(QString(50, QChar(0x7BA1)));  // 管 x 50: 100 bytes
    struct Case {
        const char* name;
        std::array<QByteArray, 5> fields;  // Name, Unit, Opt3, Note, PriceCode
    };
    const Case cases[] = {
        {"ascii", {field(QByteArray("DUCT 300x200")), field(QByteArray("m")), field(QByteArray("A-1")),
                   field(QByteArray("note")), field(QByteArray("P000123"))}},
        {"kanji", {field(U("角ダクト;300x200")), field(U("個")), field(U("㈱①")), field(U("㈱テスト①～")),
                   field(U("ｺｰﾄﾞ"))}},
        {"empty, bytes after the length", {field(QByteArray()), field(QByteArray()), field(QByteArray()),
                                           field(QByteArray()), field(QByteArray())}},
        {"text filling the capacity", {field(kanji50), field(U("個数")), field(QByteArray(12, 'x')),
                                       field(kanji50.first(40)), field(QByteArray(20, 'z'))}},
        {"length above the capacity", {QByteArray("\xff"), QByteArray("\x05" "abcde"), QByteArray("\x0d"),
                                       QByteArray("\x80") + kanji50, QByteArray("\x15")}},
        {"bytes that are no character", {field(QByteArray("\x80\xa0\xfd\xfe\xff")), field(QByteArray("\x81\x20")),
                                         field(QByteArray("a\x87")), field(QByteArray("\x85\x40\xef\x40")),
                                         field(QByteArray("\xa0\x81"))}},
        {"same text in every field", {field(U("個")), field(U("個")), field(U("個")), field(U("個")), field(U("個"))}},
    };
    // One decoder for all, twice over: the second pass finds the texts of the first in its table.
    RecordCodec::ItemDecoder decoder;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].name);
            EXPECT_TRUE(sameAsPlainDecode(decoder, itemRecord(int(i), cases[i].fields)));
        }
    }
    // Fewer bytes than a record do not decode.
    TItemRecord untouched;
    EXPECT_FALSE(decoder.decode(QByteArray(TItemRecord::RecordSize - 1, 'a'), untouched));
    EXPECT_TRUE(untouched == TItemRecord());
}

// Far more distinct texts than the decoder keeps, all of one length: texts meet at one place of its table and
// replace each other, and a text found there again later must still be the text of the record's own bytes.
TEST(RecordCodec, ItemDecoderStaysExactWhenItsTableOverflows) {
    auto rowBytes = [](int i) {
        return itemRecord(i, {field(U("管%1").arg(i, 5, 10, QLatin1Char('0'))), field(QByteArray("m")),
                              field(QByteArray::number(i % 7919).rightJustified(6, '0')),
                              field(U("%1号").arg(i % 4999, 4, 10, QLatin1Char('0'))),
                              field(QByteArray::number(i * 7 % 10007).rightJustified(5, '0'))});
    };
    constexpr int kRows = 12000;
    RecordCodec::ItemDecoder decoder;
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < kRows; ++k) {
            const int i = pass == 0 ? k : kRows - 1 - k;  // then backwards, into places left by other texts
            const ::testing::AssertionResult same = sameAsPlainDecode(decoder, rowBytes(i));
            if (!same) {
                ADD_FAILURE() << "row " << i << " of pass " << pass << ": " << same.message();
                return;
            }
        }
    }
}

// Rows with equal text hold one string, not a copy each: that is what the decoder is for.
TEST(RecordCodec, ItemDecoderSharesEqualTexts) {
    RecordCodec::ItemDecoder decoder;
    struct Run {
        QString text;
        int fields;  // how many string fields carry it, the others empty
    };
    const Run runs[] = {{U("角ダクト;300x200"), 1}, {QStringLiteral("m"), 5}, {U("個"), 5}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.text.toStdString());
        std::array<QByteArray, 5> fields;
        for (size_t k = 0; k < fields.size(); ++k)
            fields[k] = field(int(k) < run.fields ? platform::encodeCp932(run.text) : QByteArray());
        std::vector<TItemRecord> rows(4);
        for (size_t r = 0; r < rows.size(); ++r) ASSERT_TRUE(decoder.decode(itemRecord(int(r), fields), rows[r]));
        const QChar* first = rows[0].Name.constData();
        for (const TItemRecord& row : rows) {
            for (int k = 0; k < run.fields; ++k) {
                EXPECT_EQ(row.*kItemTexts[k].member, run.text);
                EXPECT_EQ((row.*kItemTexts[k].member).constData(), first) << "field at " << kItemTexts[k].at;
            }
        }
    }
}

}  // namespace
