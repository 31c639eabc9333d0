#include "estimate/data/Est2Reader.h"

#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/RecordLayout.h"
#include "estimate/data/WorkFiles.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringView>
#include <QtEndian>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cerrno>
#include <cstring>
#include <limits>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Capacities in CP932 bytes of the text fields of the records.
constexpr int kCapId = 12, kCap50 = 50, kCap40 = 40, kCap20 = 20, kCap80 = 80, kCapZip = 8, kCapArea = 10;
// The section record's name and note; the detail and take-off records' fields are in RecordLayout.
constexpr int kCapName = 100, kCapNote = 40;
// Detail and take-off rows share the joined name's capacity.
constexpr int kCapJoinedName = RecordLayout::Item::Name.capacity;
static_assert(RecordLayout::Pickup::Name.capacity == kCapJoinedName);

// Cuts a text to the byte capacity of its record field, on a character boundary.
QString cut(QStringView text, int capacity) {
    // A UTF-16 unit never takes more than two CP932 bytes, so most texts need no encoding at all.
    if (text.size() * 2 <= capacity) return text.toString();
    const QString s = text.toString();
    const QByteArray full = platform::encodeCp932(s);
    if (full.size() <= capacity) return s;
    return platform::decodeCp932(platform::encodeCp932Cut(s, capacity));
}

// Trim as the files were always trimmed: control characters and half-width blanks at both ends.
QString trimmed(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20) ++b;
    while (e > b && text[e - 1].unicode() <= 0x20) --e;
    return text.mid(b, e - b).toString();
}

// A unit of a text or a byte of CP932 text, as a number: a byte above 0x7F (a part of a character that is not
// ASCII) is no digit, sign or blank, as the character it belongs to is none.
inline char16_t unitOf(char16_t c) { return c; }
inline char16_t unitOf(char c) { return static_cast<unsigned char>(c); }

template <class C>
std::optional<qint32> parseInt32(const C* text, qsizetype n, bool* outOfRange = nullptr) {
    if (outOfRange) *outOfRange = false;
    qsizetype i = 0;
    while (i < n && (unitOf(text[i]) == u' ' || unitOf(text[i]) == u'\t')) ++i;
    while (n > i && (unitOf(text[n - 1]) == u' ' || unitOf(text[n - 1]) == u'\t')) --n;
    if (i >= n) return std::nullopt;
    bool neg = false;
    if (unitOf(text[i]) == u'+' || unitOf(text[i]) == u'-') {
        neg = unitOf(text[i]) == u'-';
        ++i;
    }
    if (i >= n) return std::nullopt;
    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = unitOf(text[i]);
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > qint64(std::numeric_limits<qint32>::max()) + 1) {
            // Still a number if only digits follow: too large rather than no number.
            while (++i < n && unitOf(text[i]) >= u'0' && unitOf(text[i]) <= u'9') {}
            if (outOfRange && i == n) *outOfRange = true;
            return std::nullopt;
        }
    }
    if (neg) v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    }
    return qint32(v);
}
std::optional<qint32> parseInt32(QStringView text, bool* outOfRange = nullptr) {
    return parseInt32(text.utf16(), text.size(), outOfRange);
}
std::optional<qint32> parseInt32(QByteArrayView text, bool* outOfRange = nullptr) {
    return parseInt32(text.data(), text.size(), outOfRange);
}

// The common form of a number in the files ("-1234.5", at most 14 whole digits and 4 decimals) read straight into
// `out`; false for any other text (blanks, an exponent, more decimals, more digits, no number), which
// Money::parse then reads as it always has. Gives what Money::parse gives for the texts it takes.
template <class C>
bool quickMoney(const C* p, qsizetype n, Money& out) {
    qsizetype i = 0;
    bool neg = false;
    if (i < n && (unitOf(p[i]) == u'-' || unitOf(p[i]) == u'+')) neg = unitOf(p[i++]) == u'-';
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < n && unitOf(p[i]) >= u'0' && unitOf(p[i]) <= u'9'; ++i, ++wholeDigits)
        whole = whole * 10 + (unitOf(p[i]) - u'0');
    qint64 frac = 0;
    int fracDigits = 0;
    if (i < n && unitOf(p[i]) == u'.') {
        for (++i; i < n && unitOf(p[i]) >= u'0' && unitOf(p[i]) <= u'9'; ++i, ++fracDigits) {
            if (fracDigits == 4) return false;
            frac = frac * 10 + (unitOf(p[i]) - u'0');
        }
    }
    if (i != n || wholeDigits + fracDigits == 0 || wholeDigits > 14) return false;
    for (int k = fracDigits; k < 4; ++k) frac *= 10;
    const qint64 raw = whole * Money::kScale + frac;
    out = Money::fromRaw(neg ? -raw : raw);
    return true;
}
bool quickMoney(QStringView text, Money& out) { return quickMoney(text.utf16(), text.size(), out); }
bool quickMoney(QByteArrayView text, Money& out) { return quickMoney(text.data(), text.size(), out); }

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// True when the bytes end in a lead byte whose trail byte is cut off.
bool endsInCutPair(QByteArrayView b) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        if (!isLeadByte(p[i])) {
            ++i;
        } else if (i + 1 == n) {
            return true;
        } else {
            i += isTrailByte(p[i + 1]) ? 2 : 1;
        }
    }
    return false;
}

// Where CP932 bytes that hold only whole characters are cut to at most `capacity` bytes (fewer than them), on a
// character boundary.
qsizetype cutPoint(QByteArrayView b, int capacity) {
    qsizetype i = 0;
    for (;;) {
        const qsizetype len = isLeadByte(static_cast<unsigned char>(b[i])) ? 2 : 1;
        if (i + len > capacity) return i;
        i += len;
    }
}

// Name and specification share one record field, joined by ";".
QString joinedName(QStringView name, QStringView spec) {
    QString joined;
    joined.reserve(name.size() + spec.size() + 1);
    joined.append(name).append(QLatin1Char(';')).append(spec);
    return cut(joined, kCapJoinedName);
}


QString invalidIntegerText(QStringView text) {
    return QStringLiteral("'%1' は有効な整数値ではありません。").arg(text.toString());
}
QString invalidNumberText(QStringView text) {
    return QStringLiteral("'%1' は有効な数値ではありません。").arg(text.toString());
}
QString outOfRangeText(QStringView text) {
    return QStringLiteral("'%1' は扱える範囲を超える値です。").arg(text.toString());
}

// Takes the fields of one line in order, each ended by ";"; a field past the end of the line is empty.
class Fields {
public:
    explicit Fields(QStringView line) : m_rest(line) {}
    QStringView next() {
        const qsizetype i = m_rest.indexOf(QLatin1Char(';'));
        QStringView f;
        if (i < 0) {
            f = m_rest;
            m_rest = {};
        } else {
            f = m_rest.left(i);
            m_rest = m_rest.mid(i + 1);
        }
        return f;
    }
    QStringView rest() const { return m_rest; }
    bool atEnd() const { return m_rest.isEmpty(); }

private:
    QStringView m_rest;
};

// The same over CP932 bytes: a line or a field of the file. ";", CR and LF are never part of a double-byte
// character, so the bytes split where the decoded text splits.
class ByteFields {
public:
    explicit ByteFields(QByteArrayView line) : m_rest(line) {}
    QByteArrayView next() {
        // Fields are a few bytes long: a plain loop finds the end sooner than a search call.
        const char* p = m_rest.data();
        const qsizetype n = m_rest.size();
        qsizetype i = 0;
        while (i < n && p[i] != ';') ++i;
        if (i == n) i = -1;
        QByteArrayView f;
        if (i < 0) {
            f = m_rest;
            m_rest = {};
        } else {
            f = m_rest.first(i);
            m_rest = m_rest.sliced(i + 1);
        }
        return f;
    }
    bool atEnd() const { return m_rest.isEmpty(); }

private:
    QByteArrayView m_rest;
};

// The lines platform::LineReader gives of the decoded text (CR LF, LF or CR ends), as views into the bytes.
class ByteLines {
public:
    explicit ByteLines(QByteArrayView text) : m_text(text) {}
    bool atEnd() const { return m_start >= m_text.size(); }
    QByteArrayView next() {
        if (atEnd()) return {};
        const qsizetype n = m_text.size();
        const char* p = m_text.data();
        qsizetype i = m_start;
        while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
        const QByteArrayView line = m_text.sliced(m_start, i - m_start);
        if (i < n && p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        m_start = i + 1;
        return line;
    }

private:
    QByteArrayView m_text;
    qsizetype m_start = 0;
};

// The last honorific of an addressee line, moved into KEISYO only when it trails the name after a blank, so
// that "株式会社みずほ銀行" keeps its name and "山田　太郎　様" keeps the blank inside the name.
bool takeTrailingHonorific(QString& addressee, QString& honorific) {
    static const QString kHonorifics[] = {QStringLiteral("御中"), QStringLiteral("様"), QStringLiteral("行"),
                                          QStringLiteral("係")};
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); };
    for (const QString& h : kHonorifics) {
        if (!addressee.endsWith(h)) continue;
        qsizetype end = addressee.size() - h.size();
        if (end == 0 || !isBlank(addressee.at(end - 1))) continue;
        while (end > 0 && isBlank(addressee.at(end - 1))) --end;
        honorific = h;
        addressee = trimmed(QStringView(addressee).left(end));
        return true;
    }
    return false;
}

// Earlier builds wrote a name holding more than one ";" (a pasted row's "name;spec;", a clipboard row's "text;;")
// with all of it after the first ";" as the specification, so each further ";" moved the row's later fields one
// place on: "1;吹出口取付費;200×200;;0;0.0001;ケ;10;...". Such a line has more fields than a detail row, and its
// labour factor, which every writer writes as a number, is none: the fields beyond the row's own are the rest of
// the name. How many they are, from the fields `f` holds after the specification (0 for any other line, a line
// whose remark holds a ";" for one).
template <class FieldReader, class IsNumber>
int specSpill(FieldReader f, IsNumber isNumber) {
    constexpr int kFieldsAfterSpec = 19;   // Construction .. PriceCode
    FieldReader peek = f;
    if (isNumber(peek.next())) return 0;
    int fields = 0;
    for (; !f.atEnd(); f.next()) ++fields;
    return std::max(0, fields - kFieldsAfterSpec);
}

// The rows read into the estimate itself (Est2Reader::read without a sink of the caller's).
class EstimateRows final : public Est2RowSink {
public:
    explicit EstimateRows(Est2Estimate& e) : m_e(e) {}
    void startSheet(Est2Section section, int sheet) override {
        switch (section) {
        case Est2Section::Data: m_items = &m_e.sheets[sheet]; break;
        case Est2Section::Pickup: m_pickups = &m_e.takeoffs[sheet]; break;
        case Est2Section::Config: m_settings = &m_e.sortSettings[sheet]; break;
        }
    }
    void item(TItemRecord&& row) override { m_items->append(std::move(row)); }
    void pickup(TPickupRecord&& row) override { m_pickups->append(std::move(row)); }
    void setting(QString&& line) override { m_settings->append(std::move(line)); }

private:
    Est2Estimate& m_e;
    QList<TItemRecord>* m_items = nullptr;
    QList<TPickupRecord>* m_pickups = nullptr;
    QStringList* m_settings = nullptr;
};

// Reads the text line by line (views into its CP932 bytes, never a copy of every line) and hands the rows to
// the sink. The detail and take-off rows, nearly all of the text, are read from the bytes: numbers straight from
// them, strings whose bytes decode and encode back to themselves cut as bytes; every other line and string is
// decoded on its own, as it reads within the whole text decoded.
class Parser {
public:
    Parser(QByteArrayView text, const THeadRecord& base, Est2RowSink& sink)
        : m_lines(text), m_end(text.data() + text.size()), m_sink(sink) {
        m_e.head = base;
    }

    std::optional<Est2Estimate> run() {
        if (!readTitle() || !readItems() || !readData() || !readPickup() || !readConfig() || !readDaika())
            return std::nullopt;
        return std::move(m_e);
    }

    QString error() const { return m_error; }
    int errorLine() const { return m_errorLine; }

private:
    bool atEnd() const { return m_lines.atEnd(); }
    QByteArrayView take() {
        ++m_pos;
        return m_lines.next();
    }
    // Skips lines up to and including `tag`; false when the text ends first (the section is then empty).
    bool skipTo(QLatin1StringView tag) {
        while (!atEnd()) {
            if (take() == QByteArrayView(tag.data(), tag.size())) return true;
        }
        return false;
    }
    // Next line of a section, or nothing at its closing tag (consumed) or at the end of the text.
    bool nextLine(QLatin1StringView closeTag, QByteArrayView& line) {
        if (atEnd()) return false;
        line = take();
        return line != QByteArrayView(closeTag.data(), closeTag.size());
    }
    // The text of a line or a field, as it reads within the whole text decoded: a lead byte cut off by the end of
    // the piece is an invalid byte there (U+FFFD), and dropped only at the very end of the text.
    QString decode(QByteArrayView b) const {
        QString text = platform::decodeCp932(b.data(), b.size());
        if (b.data() + b.size() != m_end && endsInCutPair(b)) text.append(QChar(0xFFFD));
        return text;
    }
    // A string field cut to its record's capacity (see cut()).
    QString cutField(QByteArrayView b, int capacity) const {
        if (!platform::isCp932RoundTrip(b.data(), b.size())) return cut(decode(b), capacity);
        // The bytes are the text's encoding: cut as they are.
        if (b.size() > capacity) b = b.first(cutPoint(b, capacity));
        return platform::decodeCp932(b.data(), b.size());
    }
    // The name and the specification joined (see joinedName()); in the line they lie one after the other.
    QString joinedField(QByteArrayView name, QByteArrayView spec) const {
        if (name.data() && spec.data() == name.data() + name.size() + 1)
            return cutField(QByteArrayView(name.data(), spec.data() + spec.size()), kCapJoinedName);
        return joinedName(decode(name), decode(spec));
    }
    // The same strings put into a record at `at` as RecordCodec writes them: a length byte, then the bytes. Bytes
    // that decode and encode back to themselves are the encoding of the text cutField gives, cut as bytes.
    void putField(char* record, RecordLayout::Str field, QByteArrayView b) const {
        const int at = field.at, capacity = field.capacity;
        qsizetype n = 0;
        if (platform::isCp932RoundTrip(b.data(), b.size())) {
            n = b.size() > capacity ? cutPoint(b, capacity) : b.size();
            if (n > 0) std::memcpy(record + at + 1, b.data(), size_t(n));
        } else {
            n = platform::encodeCp932Into(cut(decode(b), capacity), record + at + 1, capacity);
        }
        record[at] = char(static_cast<unsigned char>(n));
    }
    void putJoined(char* record, RecordLayout::Str field, QByteArrayView name, QByteArrayView spec) const {
        if (name.data() && spec.data() == name.data() + name.size() + 1) {
            putField(record, field, QByteArrayView(name.data(), spec.data() + spec.size()));
        } else {
            const qsizetype n = platform::encodeCp932Into(joinedName(decode(name), decode(spec)),
                                                          record + field.at + 1, field.capacity);
            record[field.at] = char(static_cast<unsigned char>(n));
        }
    }
    static void putInt32(char* record, int at, qint32 v) { qToLittleEndian<qint32>(v, record + at); }
    static void putMoney(char* record, int at, Money v) { qToLittleEndian<qint64>(v.raw(), record + at); }
    bool fail(const QString& message) {
        m_errorLine = int(m_pos);  // m_pos already points past the failing line: it is its 1-based number
        m_error = QStringLiteral("%1 行目: %2").arg(m_errorLine).arg(message);
        return false;
    }
    bool strictInt(QStringView text, qint32& out) {
        bool outOfRange = false;
        const auto v = parseInt32(text, &outOfRange);
        if (!v) return fail(outOfRange ? outOfRangeText(text) : invalidIntegerText(text));
        out = *v;
        return true;
    }
    bool strictInt(QByteArrayView text, qint32& out) {
        if (const auto v = parseInt32(text)) {
            out = *v;
            return true;
        }
        return strictInt(decode(text), out);
    }
    bool strictMoney(QByteArrayView text, Money& out) {
        return quickMoney(text, out) || strictMoney(decode(text), out);
    }
    qint32 int32Or(QByteArrayView text, qint32 fallback) {
        bool outOfRange = false;
        const auto v = parseInt32(text, &outOfRange);
        if (outOfRange && m_outOfRange.isNull()) m_outOfRange = decode(text);
        return v.value_or(fallback);
    }
    Money moneyOr0(QByteArrayView text) {
        Money quick;
        if (quickMoney(text, quick)) return quick;
        return moneyOr0(decode(text));
    }
    bool strictMoney(QStringView text, Money& out) {
        if (quickMoney(text, out)) return true;
        bool outOfRange = false;
        const auto v = Money::parse(text, &outOfRange);
        if (!v) return fail(outOfRange ? outOfRangeText(text) : invalidNumberText(text));
        out = *v;
        return true;
    }
    // Lenient fields: text that is no number reads as the fallback, as it always has; a number beyond what the
    // record holds is refused (the first one of a line), since any value kept for it would be wrong.
    qint32 int32Or(QStringView text, qint32 fallback) {
        bool outOfRange = false;
        const auto v = parseInt32(text, &outOfRange);
        if (outOfRange && m_outOfRange.isNull()) m_outOfRange = text.toString();
        return v.value_or(fallback);
    }
    Money moneyOr0(QStringView text) {
        Money quick;
        if (quickMoney(text, quick)) return quick;
        bool outOfRange = false;
        const auto v = Money::parse(text, &outOfRange);
        if (outOfRange && m_outOfRange.isNull()) m_outOfRange = text.toString();
        return v.value_or(Money());
    }
    // Fails the line just read when one of its lenient fields was out of range.
    bool lineInRange() {
        if (m_outOfRange.isNull()) return true;
        return fail(outOfRangeText(m_outOfRange));
    }

    bool readTitle();
    bool readTitleValue(QStringView key, QStringView value);
    void applyHeadDefaults();
    bool readItems();
    bool readData();
    QByteArrayView specWithSpill(ByteFields& f, QByteArrayView spec) const;
    void readDetailRow(ByteFields& f, TItemRecord& r);
    void readDetailRecord(ByteFields& f, char* record);
    bool readPickup();
    bool readPickupRow(ByteFields& f, TPickupRecord& r);
    bool readPickupRecord(ByteFields& f, char* record);
    bool readConfig();
    bool readDaika();

    ByteLines m_lines;
    const char* m_end;  // the end of the text
    Est2RowSink& m_sink;
    qsizetype m_pos = 0;  // lines taken
    Est2Estimate m_e;
    QString m_error;
    int m_errorLine = 0;
    QString m_outOfRange;
};

bool Parser::readTitle() {
    // The breakdown settings default here, so that a file without them gets digit 0 and cut 0.5.
    m_e.head.KETA = 0;
    m_e.head.CUTLEVEL = Money::fromRaw(5000);
    QByteArrayView bytes;
    while (nextLine(QLatin1StringView("</TITLE>"), bytes)) {
        const QString text = decode(bytes);
        const QStringView line = text;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (!readTitleValue(line.left(eq), line.mid(eq + 1))) return false;
    }
    applyHeadDefaults();
    return true;
}

bool Parser::readTitleValue(QStringView key, QStringView value) {
    THeadRecord& h = m_e.head;
    struct TextKey { const char* key; QString THeadRecord::*field; int capacity; bool trim; };
    static const TextKey kTexts[] = {
        {"[id]", &THeadRecord::NUMBER_ID, kCapId, false},
        {"[ATESAKI_1]", &THeadRecord::ATESAKI_1, kCap50, true},
        {"[ATESAKI_2]", &THeadRecord::ATESAKI_2, kCap50, true},
        {"[CONSTRACT_1]", &THeadRecord::CONSTRACT_1, kCap50, false},
        {"[CONSTRACT_2]", &THeadRecord::CONSTRACT_2, kCap50, false},
        {"[WHERE]", &THeadRecord::WHERE, kCap50, false},
        {"[MLIMIT]", &THeadRecord::MLIMIT, kCap40, false},
        {"[ULIMIT]", &THeadRecord::ULIMIT, kCap40, false},
        {"[TRADE]", &THeadRecord::TRADE, kCap40, false},
        {"[NUMBER]", &THeadRecord::NUMBER, kCapId, false},
        {"[KEISYO]", &THeadRecord::KEISYO, kCapId, false},
        {"[GENGOU]", &THeadRecord::GENGOU, kCapId, false},
        {"[INTANTO]", &THeadRecord::INTANTO, kCap20, false},
        {"[OUTTANTO]", &THeadRecord::OUTTANTO, kCap20, false},
        {"[Opt1Str]", &THeadRecord::Opt1Str, kCap80, false},
        {"[Opt2Str]", &THeadRecord::Opt2Str, kCap80, false},
        {"[Opt3Str]", &THeadRecord::Opt3Str, kCap80, false},
        {"[ZIPCODE]", &THeadRecord::ZIPCODE, kCapZip, true},
        {"[AREA]", &THeadRecord::AREA, kCapArea, true},
        {"[CITY]", &THeadRecord::CITY, kCap50, true},
        {"[LOCATION]", &THeadRecord::LOCATION, kCap50, true},
        {"[BUILDING]", &THeadRecord::BUILDING, kCap50, true},
    };
    struct IntKey { const char* key; qint32 THeadRecord::*field; };
    static const IntKey kInts[] = {
        {"[DY]", &THeadRecord::DY},           {"[DM]", &THeadRecord::DM},
        {"[DD]", &THeadRecord::DD},           {"[DATALEVEL]", &THeadRecord::DATALEVEL},
        {"[KEYCODE]", &THeadRecord::KEYCODE}, {"[Opt1Int]", &THeadRecord::Opt1Int},
        {"[Opt2Int]", &THeadRecord::Opt2Int}, {"[Opt3Int]", &THeadRecord::Opt3Int},
        {"[KETA]", &THeadRecord::KETA},
    };
    struct MoneyKey { const char* key; Money THeadRecord::*field; };
    static const MoneyKey kMoneys[] = {
        {"[ALLGTOTAL]", &THeadRecord::ALLGTOTAL},
        {"[ALLTOTAL]", &THeadRecord::ALLGTOTAL},  // the older name of the same total
        {"[ALLNTOTAL]", &THeadRecord::ALLNTOTAL},
        {"[TAXGTOTAL]", &THeadRecord::TAXGTOTAL},
        {"[TAXNTOTAL]", &THeadRecord::TAXNTOTAL},
        {"[CUTLEVEL]", &THeadRecord::CUTLEVEL},
    };

    for (const TextKey& k : kTexts) {
        if (key == QLatin1StringView(k.key)) {
            // Trimmed again after the cut, which can leave blanks at the new end; a second read then
            // gives the same text.
            h.*k.field = k.trim ? trimmed(cut(trimmed(value), k.capacity)) : cut(value, k.capacity);
            return true;
        }
    }
    for (const IntKey& k : kInts) {
        if (key == QLatin1StringView(k.key)) return strictInt(value, h.*k.field);
    }
    for (const MoneyKey& k : kMoneys) {
        if (key == QLatin1StringView(k.key)) return strictMoney(value, h.*k.field);
    }
    if (key == QLatin1StringView("[STATUS]")) {
        h.STATUS = int32Or(value, 0);
        if (!lineInRange()) return false;
    } else if (key == QLatin1StringView("[ItemMax]")) {
        qint32 n = 0;
        if (!strictInt(value, n)) return false;
        m_e.itemMax = n;
    } else if (key == QLatin1StringView("[Tax_opt_1]")) {
        Money m;
        if (!strictMoney(value, m)) return false;
        m_e.taxOption = m;
    } else if (key == QLatin1StringView("[NHOTEITOTAL]")) {
        // Kept for the viewer's eyes only; never taken into the estimate.
        if (const auto m = Money::parse(value)) m_e.netWelfare = *m;
    } else if (key == QLatin1StringView("[GHOTEITOTAL]")) {
        if (const auto m = Money::parse(value)) m_e.presentWelfare = *m;
    }
    // "[NUMBER_ID]" (the reader takes the id from "[id]") and unknown keys are ignored.
    return true;
}

void Parser::applyHeadDefaults() {
    THeadRecord& h = m_e.head;
    if (h.GENGOU.isEmpty()) h.GENGOU = QStringLiteral("平成");
    if (h.CUTLEVEL > Money::fromInt(1)) h.CUTLEVEL = Money::fromRaw(5000);
    if (h.KEISYO.isEmpty() && !takeTrailingHonorific(h.ATESAKI_1, h.KEISYO))
        takeTrailingHonorific(h.ATESAKI_2, h.KEISYO);
}

bool Parser::readItems() {
    skipTo(QLatin1StringView("<ITEM>"));
    QByteArrayView bytes;
    while (nextLine(QLatin1StringView("</ITEM>"), bytes)) {
        const QString line = decode(bytes);
        Fields f(line);
        TBreakdownRecord r;
        r.Kind = int32Or(f.next(), 1);
        r.Name = cut(f.next(), kCapName);
        r.PresentTotal = moneyOr0(f.next());
        r.NetTotal = moneyOr0(f.next());
        r.AmountCut = moneyOr0(f.next());
        r.ExpenseCut = moneyOr0(f.next());
        r.QuantityPrecision = moneyOr0(f.next());
        r.TotalDigitMode = moneyOr0(f.next());
        r.LabourCut = moneyOr0(f.next());
        r.Option = int32Or(f.next(), 0);
        // Written as money; a sheet total cut of 0.5 or 0.9 must come back as such, not as 0. Files that hold a
        // whole number read the same.
        r.TotalCut = moneyOr0(f.next());
        r.Note = cut(f.next(), kCapNote);
        r.PresentTax = moneyOr0(f.next());
        r.NetTax = moneyOr0(f.next());
        if (!lineInRange()) return false;
        m_e.breakdown.append(std::move(r));
    }
    m_sink.breakdownRead(int(m_e.breakdown.size()));
    return true;
}

bool Parser::readData() {
    skipTo(QLatin1StringView("<DATA>"));
    const bool records = m_sink.takesRecords();
    int current = 1;
    m_sink.startSheet(Est2Section::Data, current);
    QByteArrayView line;
    while (nextLine(QLatin1StringView("</DATA>"), line)) {
        ByteFields f(line);
        const auto s = parseInt32(f.next());
        if (!s) {
            // A line that names no sheet ends the rows; the rest of the section is passed over.
            skipTo(QLatin1StringView("</DATA>"));
            break;
        }
        if (*s != current) {
            current = *s;
            m_sink.startSheet(Est2Section::Data, current);
        }
        if (records) {
            char record[TItemRecord::RecordSize] = {};
            putInt32(record, RecordLayout::Item::SheetNo, current);
            readDetailRecord(f, record);
            if (!lineInRange()) return false;
            m_sink.itemRecord(record);
            continue;
        }
        TItemRecord r;
        r.SheetNo = current;
        readDetailRow(f, r);
        if (!lineInRange()) return false;
        m_sink.item(std::move(r));
    }
    return true;
}

// Takes the fields of the specification that a name holding more than one ";" spilled into (see specSpill).
QByteArrayView Parser::specWithSpill(ByteFields& f, QByteArrayView spec) const {
    const int spill = specSpill(f, [this](QByteArrayView field) {
        Money number;
        return quickMoney(field, number) || Money::parse(decode(field)).has_value();
    });
    if (spill == 0 || !spec.data()) return spec;
    QByteArrayView last;
    for (int k = spill; k > 0; --k) last = f.next();
    return QByteArrayView(spec.data(), last.data() + last.size());
}

void Parser::readDetailRow(ByteFields& f, TItemRecord& r) {
    namespace I = RecordLayout::Item;
    const QByteArrayView name = f.next();
    const QByteArrayView spec = specWithSpill(f, f.next());
    r.Name = joinedField(name, spec);
    r.Construction = moneyOr0(f.next());
    r.SortKey = moneyOr0(f.next());
    r.Unit = cutField(f.next(), I::Unit.capacity);
    r.RowType = int32Or(f.next(), 0);
    r.NetQuantity = moneyOr0(f.next());
    r.PresentQuantity = moneyOr0(f.next());
    r.NetPrice = moneyOr0(f.next());
    r.PresentPrice = moneyOr0(f.next());
    r.SpareAmount = moneyOr0(f.next());
    r.NetAdditional = moneyOr0(f.next());
    r.PresentAdditional = moneyOr0(f.next());
    r.NetAmount = moneyOr0(f.next());
    r.PresentAmount = moneyOr0(f.next());
    r.Opt1 = int32Or(f.next(), 0);
    r.RangeMark = int32Or(f.next(), 0);
    r.Opt2 = moneyOr0(f.next());
    r.Opt3 = cutField(f.next(), I::Opt3.capacity);
    r.Note = cutField(f.next(), I::Note.capacity);
    r.PriceCode = cutField(f.next(), I::PriceCode.capacity);
}

// The same fields into the bytes of the record, where RecordLayout puts them.
void Parser::readDetailRecord(ByteFields& f, char* record) {
    namespace I = RecordLayout::Item;
    const QByteArrayView name = f.next();
    const QByteArrayView spec = specWithSpill(f, f.next());
    putJoined(record, I::Name, name, spec);
    putMoney(record, I::Construction, moneyOr0(f.next()));
    putMoney(record, I::SortKey, moneyOr0(f.next()));
    putField(record, I::Unit, f.next());
    putInt32(record, I::RowType, int32Or(f.next(), 0));
    for (int at = I::NetQuantity; at <= I::PresentAmount; at += 8) putMoney(record, at, moneyOr0(f.next()));
    putInt32(record, I::Opt1, int32Or(f.next(), 0));
    putInt32(record, I::RangeMark, int32Or(f.next(), 0));
    putMoney(record, I::Opt2, moneyOr0(f.next()));
    putField(record, I::Opt3, f.next());
    putField(record, I::Note, f.next());
    putField(record, I::PriceCode, f.next());
}

bool Parser::readPickup() {
    skipTo(QLatin1StringView("<PICKUP>"));
    const bool records = m_sink.takesRecords();
    int current = 1;
    m_sink.startSheet(Est2Section::Pickup, current);
    QByteArrayView line;
    while (nextLine(QLatin1StringView("</PICKUP>"), line)) {
        ByteFields f(line);
        qint32 s = 0;
        if (!strictInt(f.next(), s)) return false;
        if (s != current) {
            current = s;
            m_sink.startSheet(Est2Section::Pickup, current);
        }
        if (records) {
            char record[TPickupRecord::RecordSize] = {};
            putInt32(record, RecordLayout::Pickup::SheetNo, s);
            if (!readPickupRecord(f, record) || !lineInRange()) return false;
            m_sink.pickupRecord(record);
            continue;
        }
        TPickupRecord r;
        r.SheetNo = s;
        if (!readPickupRow(f, r) || !lineInRange()) return false;
        m_sink.pickup(std::move(r));
    }
    return true;
}

bool Parser::readPickupRow(ByteFields& f, TPickupRecord& r) {
    namespace P = RecordLayout::Pickup;
    r.Layout = int32Or(f.next(), 0);
    r.SystemNo = int32Or(f.next(), 0);
    const QByteArrayView name = f.next();
    const QByteArrayView spec = f.next();
    r.Name = joinedField(name, spec);
    if (!strictMoney(f.next(), r.Construction) || !strictMoney(f.next(), r.SortKey)) return false;
    r.Unit = cutField(f.next(), P::Unit.capacity);
    r.RowType = int32Or(f.next(), 0);
    r.Opt1 = int32Or(f.next(), 0);
    r.NetQuantity = moneyOr0(f.next());
    r.PresentQuantity = moneyOr0(f.next());
    r.NetPrice = moneyOr0(f.next());
    r.PresentPrice = moneyOr0(f.next());
    r.NetAmount = moneyOr0(f.next());
    r.PresentAmount = moneyOr0(f.next());
    r.Note = cutField(f.next(), P::Note.capacity);
    r.AuxRate = moneyOr0(f.next());
    // Written as money like the rest; read as money so that nothing written comes back different.
    for (Money* v : {&r.AuxValue1, &r.AuxValue2, &r.AuxValue3, &r.AuxValue4}) *v = moneyOr0(f.next());
    r.AuxCode = cutField(f.next(), P::AuxCode.capacity);
    for (qint32* v : {&r.AuxFlag1, &r.AuxFlag2, &r.AuxFlag3, &r.AuxFlag4, &r.AuxFlag5, &r.AuxFlag6})
        *v = int32Or(f.next(), 0);
    r.PipeLocation = int32Or(f.next(), 0);
    for (Money* a : {&r.AuxAmount1, &r.AuxAmount2, &r.AuxAmount3, &r.AuxAmount4, &r.AuxAmount5, &r.AuxAmount6,
                     &r.AuxAmount7, &r.AuxAmount8, &r.AuxAmount9, &r.AuxAmount10})
        *a = moneyOr0(f.next());
    r.PriceCode = cutField(f.next(), P::PriceCode.capacity);
    return true;
}

bool Parser::readPickupRecord(ByteFields& f, char* record) {
    namespace P = RecordLayout::Pickup;
    putInt32(record, P::Layout, int32Or(f.next(), 0));
    putInt32(record, P::SystemNo, int32Or(f.next(), 0));
    const QByteArrayView name = f.next();
    const QByteArrayView spec = f.next();
    putJoined(record, P::Name, name, spec);
    Money construction, sortKey;
    if (!strictMoney(f.next(), construction) || !strictMoney(f.next(), sortKey)) return false;
    putMoney(record, P::Construction, construction);
    putMoney(record, P::SortKey, sortKey);
    putField(record, P::Unit, f.next());
    putInt32(record, P::RowType, int32Or(f.next(), 0));
    putInt32(record, P::Opt1, int32Or(f.next(), 0));
    for (int at = P::NetQuantity; at <= P::PresentAmount; at += 8) putMoney(record, at, moneyOr0(f.next()));
    putField(record, P::Note, f.next());
    for (int at = P::AuxRate; at <= P::AuxValue4; at += 8) putMoney(record, at, moneyOr0(f.next()));
    putField(record, P::AuxCode, f.next());
    for (int at = P::AuxFlag1; at <= P::PipeLocation; at += 4) putInt32(record, at, int32Or(f.next(), 0));
    for (int at = P::AuxAmount1; at <= P::AuxAmount10; at += 8) putMoney(record, at, moneyOr0(f.next()));
    putField(record, P::PriceCode, f.next());
    return true;
}

bool Parser::readConfig() {
    skipTo(QLatin1StringView("<CONFIG>"));
    int current = 1;
    m_sink.startSheet(Est2Section::Config, current);
    QByteArrayView bytes;
    while (nextLine(QLatin1StringView("</CONFIG>"), bytes)) {
        const QString line = decode(bytes);
        Fields f(line);
        qint32 s = 0;
        if (!strictInt(f.next(), s)) return false;
        if (s != current) {
            current = s;
            m_sink.startSheet(Est2Section::Config, current);
        }
        m_sink.setting(f.rest().toString());
    }
    return true;
}

bool Parser::readDaika() {
    skipTo(QLatin1StringView("<DAIKA>"));
    m_e.costTable.clear();
    QByteArrayView line;
    while (nextLine(QLatin1StringView("</DAIKA>"), line)) {
        if (!line.isEmpty()) m_e.costTable.append(decode(line));
    }
    return true;
}

}  // namespace

std::optional<Est2Estimate> Est2Reader::parse(QByteArray bytes, Est2RowSink& sink) {
    m_missing = false;
    m_error.clear();
    m_errorLine = 0;
    Parser parser(bytes, m_baseHead, sink);
    auto result = parser.run();
    if (!result) {
        m_error = parser.error();
        m_errorLine = parser.errorLine();
    }
    return result;
}

std::optional<Est2Estimate> Est2Reader::read(const QByteArray& bytes) {
    Est2Estimate rows;
    EstimateRows sink(rows);
    auto result = parse(bytes, sink);
    if (result) {
        result->sheets = std::move(rows.sheets);
        result->takeoffs = std::move(rows.takeoffs);
        result->sortSettings = std::move(rows.sortSettings);
    }
    return result;
}

std::optional<Est2Estimate> Est2Reader::read(const QByteArray& bytes, Est2RowSink& sink) { return parse(bytes, sink); }

std::optional<Est2Estimate> Est2Reader::read(QIODevice* device) {
    if (!device || !device->isReadable()) {
        m_missing = false;
        m_error = QStringLiteral("ファイルを読み込めません。");
        m_errorLine = 0;
        return std::nullopt;
    }
    return read(device->readAll());
}

std::optional<Est2Estimate> Est2Reader::read(const QString& path) { return readFile(path, nullptr); }

std::optional<Est2Estimate> Est2Reader::read(const QString& path, Est2RowSink& sink) { return readFile(path, &sink); }

std::optional<Est2Estimate> Est2Reader::readAs(const QString& path, const QByteArray& bytes, Est2RowSink& sink) {
    std::optional<Est2Estimate> result = parse(bytes, sink);
    if (!result && m_errorLine == 0) m_error = QStringLiteral("%1: %2").arg(path, m_error);
    return result;
}

std::optional<Est2Estimate> Est2Reader::readFile(const QString& path, Est2RowSink* sink) {
    if (!QFileInfo::exists(path)) {
        m_error.clear();
        m_errorLine = 0;
        m_missing = true;
        Est2Estimate empty;
        empty.head = m_baseHead;
        if (sink) {
            for (const Est2Section s : {Est2Section::Data, Est2Section::Pickup, Est2Section::Config})
                sink->startSheet(s, 1);
        } else {
            empty.sheets[1];
            empty.takeoffs[1];
            empty.sortSettings[1];
        }
        return empty;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_missing = false;
        m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
        m_errorLine = 0;
        return std::nullopt;
    }
    std::optional<Est2Estimate> result;
    if (sink) {
        QByteArray bytes = file.readAll();
        file.close();
        result = parse(std::move(bytes), *sink);
    } else {
        result = read(&file);
    }
    if (!result && m_errorLine == 0) m_error = QStringLiteral("%1: %2").arg(path, m_error);
    return result;
}

namespace {

// Writes the rows of an estimate out as they are read, sheet by sheet, on two threads of their own so that the
// files are made while the text is still being read: one of them at a time makes the files (a new file costs tens
// of microseconds here, most of it under the folder's lock), and otherwise they append the rows to them, each
// file's pieces in order, one thread at a time per file.
//
// Every file is written whole beside its work file under a passing name (platform::temporaryNameFor) before it
// takes the work file's name, so a killed import never leaves part of a file under a work file's name. When the
// folder holds no HEAD.WRK (the callers empty it first), a file whose work file is not there takes its name as
// soon as the text moves past its section, on the writers' threads while the text is still read: nothing takes it
// for part of an estimate before HEAD.WRK, written last, names its sheet, and a broken text or a failed write
// removes it again (a section the text names again goes back under a passing name for its further rows). Every
// other file (all of them when a HEAD.WRK is there, so that no file of this estimate ever stands beside another
// estimate's head) takes its name only once the whole text has read cleanly, so a failed import leaves the folder
// as it was. The file each one replaces is kept under another name until HEAD.WRK is written: a rename or the
// head's write that fails after some files have taken their names puts every file replaced back (the old HEAD.WRK
// names their sheets) and takes the ones that were not there away.
// Work files are caches of the estimate: written without a sync.
//
// A sheet's take-off and settings files are made as soon as its detail rows begin, while the text of those rows
// is read, rather than all at the end of the text where their sections come; the ones the text then names no rows
// for are removed again before HEAD.WRK is written.
class WorkFileStream final : public Est2RowSink {
public:
    WorkFileStream() {
        const QString head = HeadWorkPath();
        m_early = !QFileInfo::exists(head) &&
                  !QFileInfo::exists(platform::findCaseInsensitive(WorkTempFolder(), QFileInfo(head).fileName()));
    }
    WorkFileStream(const WorkFileStream&) = delete;
    WorkFileStream& operator=(const WorkFileStream&) = delete;
    ~WorkFileStream() override {
        stopThreads();
        discard();
    }

    void breakdownRead(int count) override { m_lastSheet = std::max(1, count); }
    void startSheet(Est2Section section, int sheet) override {
        finishCurrent();
        // Only the sheets of the breakdown rows read (sheet 1 at least: an estimate without rows gets one) get
        // work files. A file for any other number would lie unseen until a row added later took it over as its
        // sheet, and a hostile file naming thousands of sheets must not fill the temp folder.
        if (sheet < 1 || sheet > m_lastSheet) return;
        m_section = section;
        Entry& f = entry(section, sheet);
        f.named = true;
        if (section == Est2Section::Data)
            make({&f, &entry(Est2Section::Pickup, sheet), &entry(Est2Section::Config, sheet)});
        else
            make({&f});
        m_current = &f;
        // Named again after the text moved past it: its further rows go to it under its passing name.
        if (f.placeAsked) {
            f.placeAsked = false;
            hand(f, Step::Unplace);
        }
    }
    void item(TItemRecord&& row) override {
        if (!m_current) return;
        RecordCodec::appendEncoded(m_bytes, row);
        if (m_bytes.size() >= kChunk) flush();
    }
    void pickup(TPickupRecord&& row) override {
        if (!m_current) return;
        RecordCodec::appendEncoded(m_bytes, row);
        if (m_bytes.size() >= kChunk) flush();
    }
    bool takesRecords() const override { return true; }
    void itemRecord(const char* record) override { appendRecord(record, TItemRecord::RecordSize); }
    void pickupRecord(const char* record) override { appendRecord(record, TPickupRecord::RecordSize); }
    void setting(QString&& line) override {
        if (!m_current) return;
        m_text += line;
        m_text += QLatin1String("\r\n");
        if (m_text.size() >= kChunk) flush();
    }

    // Puts the files in place: every sheet's files, then HEAD.WRK when `e` is given (the head and breakdown
    // rows read). False when a write failed; nothing of this estimate is then left in the folder, and the files
    // it replaced are back.
    bool commit(const Est2Estimate* e, QString* error) {
        finishCurrent();
        stopThreads();
        bool ok = m_error.isEmpty();
        // The files made ahead for rows the text did not have go again; a file the text named that could not
        // be made fails the import.
        for (auto it = m_files.begin(); it != m_files.end();) {
            File& f = it->second.file;
            if (!it->second.named) {
                if (!f.path.isEmpty()) ::unlink(f.path.constData());
                it = m_files.erase(it);
                continue;
            }
            if (ok && !f.failure.isEmpty()) {
                m_error = f.failure;
                ok = false;
            }
            ++it;
        }
        for (auto it = m_files.begin(); ok && it != m_files.end(); ++it) {
            File& f = it->second.file;
            if (f.placed || f.path.isEmpty()) continue;
            if (!place(f)) {
                m_error = failure(f, errno);
                ok = false;
                break;
            }
        }
        if (ok && e) {
            std::vector<TBreakdownRecord> list;
            list.reserve(size_t(e->breakdown.size()) + 1);
            list.push_back(TBreakdownRecord());  // element 0 holds no row and is not stored
            list.insert(list.end(), e->breakdown.begin(), e->breakdown.end());
            // The count is that of the breakdown lines read, whatever "[ItemMax]" said.
            QString why;
            ok = WriteHeadFile(HeadWorkPath(), e->head, list, &why);
            if (!ok) m_error = QStringLiteral("%1: %2").arg(HeadWorkPath(), why);
        }
        if (ok) {
            for (auto& [key, f] : m_files)
                if (!f.file.replaced.isEmpty()) ::unlink(f.file.replaced.constData());
            m_files.clear();
            return true;
        }
        discard();
        if (error) *error = m_error;
        return false;
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    // Bytes handed to the writer and not yet written: the reading waits beyond this, so memory stays bounded
    // whatever the size of the file.
    static constexpr qsizetype kMaxPending = 2 << 20;

    struct File {
        QByteArray target;  // the work file (encoded name)
        // Set by the thread that makes the file, read by the others once `made` says so (under the mutex).
        QByteArray path;    // the file made: the work file itself or one beside it; empty when it could not be
        bool placed = false;  // under its own name (placeIfFree() or place())
        QByteArray replaced;  // where the file it took the name of is kept, when there was one
        QString failure;      // why it could not be made
        bool made = false;
        bool busy = false;    // a piece is being appended to it
    };
    struct Entry {
        File file;
        bool requested = false;  // handed to the thread that makes the files
        bool named = false;      // the text has a section of this sheet: the file stays
        bool placeAsked = false;  // handed to the writers to take its name now
    };
    // What a writer does with a file, in the order handed over for that file.
    enum class Step { Append, Place, Unplace };
    struct Piece {
        File* file;
        QByteArray bytes;
        Step step = Step::Append;
    };

    static QString targetPath(Est2Section section, int sheet) {
        switch (section) {
        case Est2Section::Data: return ItemWorkPath(sheet);
        case Est2Section::Pickup: return PickupWorkPath(sheet);
        case Est2Section::Config: break;
        }
        return DataSortWorkPath(sheet);
    }

    Entry& entry(Est2Section section, int sheet) {
        Entry& f = m_files[{int(section), sheet}];
        if (f.file.target.isEmpty()) f.file.target = QFile::encodeName(targetPath(section, sheet));
        return f;
    }

    void appendRecord(const char* record, qsizetype size) {
        if (!m_current) return;
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + size);
        std::memcpy(m_bytes.data() + at, record, size_t(size));
        if (m_bytes.size() >= kChunk) flush();
    }

    // Hands the files to the workers to make, each once.
    void make(std::initializer_list<Entry*> files) {
        if (m_failed.load(std::memory_order_relaxed)) return;
        if (!m_folderMade) m_folderMade = QDir().mkpath(WorkTempFolder());
        startThreads();
        std::unique_lock lock(m_mutex);
        for (Entry* f : files) {
            if (f->requested) continue;
            f->requested = true;
            m_toMake.push_back(&f->file);
        }
        wake(lock);
    }
    // Wakes a worker for the work just handed over, when one is waiting (one is enough: each takes any work).
    void wake(std::unique_lock<std::mutex>& lock) {
        const bool idle = m_idle > 0;
        lock.unlock();
        if (idle) m_work.notify_one();
    }

    // Ends the current file's section: what is pending goes to the writers, and, when files take their names
    // early, the file after it.
    void finishCurrent() {
        flush();
        if (m_current && m_early && !m_failed.load(std::memory_order_relaxed)) {
            m_current->placeAsked = true;
            hand(*m_current, Step::Place);
        }
        m_current = nullptr;
    }
    void hand(Entry& f, Step step) {
        std::unique_lock lock(m_mutex);
        m_queue.push_back(Piece{&f.file, QByteArray(), step});
        wake(lock);
    }

    // Hands what is pending to the writer for the current sheet's file.
    void flush() {
        if (!m_current || m_failed.load(std::memory_order_relaxed)) {
            m_bytes.clear();
            m_text.clear();
            return;
        }
        if (m_section == Est2Section::Config && !m_text.isEmpty()) {
            m_bytes = platform::encodeCp932(m_text);
            m_text.clear();
        }
        if (m_bytes.isEmpty()) return;
        QByteArray bytes = std::move(m_bytes);
        m_bytes = QByteArray();
        m_bytes.reserve(bytes.capacity());
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_pending <= kMaxPending || m_failed.load(); });
        m_pending += bytes.size();
        m_queue.push_back(Piece{&m_current->file, std::move(bytes)});
        wake(lock);
    }

    void startThreads() {
        if (m_workers[0].joinable()) return;
        for (std::thread& t : m_workers) t = std::thread([this] { workLoop(); });
    }

    // Each worker's thread: makes the next file asked for when no other thread is making one, otherwise appends
    // the first piece whose file is made and not being written to (the first of its file's pieces).
    void workLoop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_toMake.empty() && !m_making) {
                File* f = m_toMake.front();
                m_toMake.pop_front();
                m_making = true;
                const bool skip = m_failed.load();
                lock.unlock();
                if (!skip) makeFile(*f);
                lock.lock();
                f->made = true;
                m_making = false;
                m_work.notify_all();
                continue;
            }
            auto it = m_queue.begin();
            while (it != m_queue.end() && (!it->file->made || it->file->busy)) ++it;
            if (it != m_queue.end()) {
                Piece piece = std::move(*it);
                m_queue.erase(it);
                File& f = *piece.file;
                f.busy = true;
                lock.unlock();
                QString error;
                if (m_failed.load() || f.path.isEmpty()) {
                    if (!m_failed.load() && piece.step == Step::Append) error = f.failure;
                } else if (piece.step == Step::Append) {
                    error = append(f, piece.bytes);
                } else if (piece.step == Step::Place) {
                    placeIfFree(f);
                } else {
                    error = unplace(f);
                }
                const qsizetype size = piece.bytes.size();
                piece.bytes = QByteArray();
                lock.lock();
                f.busy = false;
                m_pending -= size;
                if (!error.isEmpty() && !m_failed.load()) {
                    m_error = error;
                    m_failed.store(true);
                }
                m_room.notify_all();
                m_work.notify_all();
                continue;
            }
            if (m_stop && m_toMake.empty() && m_queue.empty()) return;
            ++m_idle;
            m_work.wait(lock);
            --m_idle;
        }
    }
    // Lets the threads finish what they were handed and ends them.
    void stopThreads() {
        if (!m_workers[0].joinable()) return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& t : m_workers) t.join();
        m_stop = false;
    }

    // On a worker's thread: makes the file, empty, beside its work file.
    static void makeFile(File& f) {
        const QByteArray temp = platform::temporaryNameFor(f.target);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) f.path = temp;
        if (fd < 0 || ::close(fd) != 0) f.failure = failure(f, errno);
    }
    // On a worker's thread: appends a piece to its file. The error, if any.
    static QString append(const File& f, const QByteArray& bytes) {
        const int fd = ::open(f.path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return failure(f, errno);
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                ::close(fd);
                return failure(f, err);
            }
            p += n;
            left -= n;
        }
        if (::close(fd) != 0) return failure(f, errno);
        return {};
    }
    // On a worker's thread: gives the file its work file's name when no file stands there (one that does is left to
    // commit(), which keeps it for discard() to put back).
    static void placeIfFree(File& f) {
        if (f.placed) return;
        struct stat st {};
        if (::lstat(f.target.constData(), &st) == 0 || errno != ENOENT) return;
        if (::rename(f.path.constData(), f.target.constData()) != 0) return;
        f.path = f.target;
        f.placed = true;
    }
    // On a worker's thread: puts a file placed early back under a passing name, for more rows. The error, if any.
    static QString unplace(File& f) {
        if (!f.placed) return {};
        const QByteArray temp = platform::temporaryNameFor(f.target);
        if (::rename(f.target.constData(), temp.constData()) != 0) return failure(f, errno);
        f.path = temp;
        f.placed = false;
        return {};
    }
    // Gives a file made beside its work file the work file's name. A file there already is kept under the passing
    // name (the two names exchanged, when the file system can) or beside it, for discard() to put back. False,
    // with errno, when it stays where it was.
    static bool place(File& f) {
        const char* target = f.target.constData();
        struct stat st {};
        if (::lstat(target, &st) != 0) {
            if (errno != ENOENT || ::rename(f.path.constData(), target) != 0) return false;
        } else if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;  // what the rename over it says
            return false;
#ifdef RENAME_EXCHANGE
        } else if (::renameat2(AT_FDCWD, f.path.constData(), AT_FDCWD, target, RENAME_EXCHANGE) == 0) {
            f.replaced = f.path;
#endif
        } else {
            const QByteArray aside = platform::temporaryNameFor(f.target);
            if (::rename(target, aside.constData()) != 0) return false;
            if (::rename(f.path.constData(), target) != 0) {
                const int err = errno;
                (void)::rename(aside.constData(), target);
                errno = err;
                return false;
            }
            f.replaced = aside;
        }
        f.path = f.target;
        f.placed = true;
        return true;
    }
    static QString failure(const File& f, int err) {
        return QStringLiteral("%1: %2").arg(QFile::decodeName(f.target), QString::fromLocal8Bit(std::strerror(err)));
    }

    // Removes every file made: the ones beside a work file, and the ones placed under a work file's name, where the
    // file they replaced comes back. Only once the threads have stopped.
    void discard() {
        for (auto& [key, e] : m_files) {
            const File& f = e.file;
            if (!f.replaced.isEmpty() && ::rename(f.replaced.constData(), f.target.constData()) == 0) continue;
            if (!f.path.isEmpty()) ::unlink(f.path.constData());
        }
        m_files.clear();
        m_current = nullptr;
    }

    int m_lastSheet = 1;
    Est2Section m_section = Est2Section::Data;
    std::map<std::pair<int, int>, Entry> m_files;  // by section and sheet
    Entry* m_current = nullptr;
    QByteArray m_bytes;
    QString m_text;
    bool m_folderMade = false;
    bool m_early = false;  // no HEAD.WRK in the folder: files take their names as their sections end

    // Shared with the workers' threads.
    std::thread m_workers[2];
    std::mutex m_mutex;
    std::condition_variable m_work, m_room;
    std::deque<File*> m_toMake;
    bool m_making = false;
    int m_idle = 0;  // workers waiting for work
    std::deque<Piece> m_queue;
    qsizetype m_pending = 0;
    bool m_stop = false;
    std::atomic<bool> m_failed{false};
    QString m_error;  // written by the workers under the mutex, read once they have stopped
};

}  // namespace

namespace {

bool importEst2(EstimateDataSet& dataSet, QString* error,
                const std::function<std::optional<Est2Estimate>(Est2Reader&, Est2RowSink&)>& read) {
    Est2Reader reader;
    reader.setBaseHead(dataSet.Head);
    WorkFileStream rows;
    const std::optional<Est2Estimate> e = read(reader, rows);
    if (!e) {
        if (error) *error = reader.errorString();
        return false;
    }
    if (reader.isFileMissing()) return rows.commit(nullptr, error);
    if (!rows.commit(&*e, error)) return false;
    dataSet.Head = e->head;
    // The list is kept sorted and free of duplicates.
    QStringList costTable = e->costTable;
    costTable.sort();
    costTable.removeDuplicates();
    dataSet.CostTable = costTable;
    if (e->taxOption) dataSet.TaxOpt = *e->taxOption;
    return true;
}

}  // namespace

bool ImportEst2(EstimateDataSet& dataSet, const QString& path, QString* error) {
    return importEst2(dataSet, error, [&](Est2Reader& reader, Est2RowSink& rows) { return reader.read(path, rows); });
}

bool ImportEst2(EstimateDataSet& dataSet, const QString& path, const QByteArray& text, QString* error) {
    return importEst2(dataSet, error,
                      [&](Est2Reader& reader, Est2RowSink& rows) { return reader.readAs(path, text, rows); });
}

int Est2SpecSpill(QStringView line) {
    Fields f(line);
    for (int n = 0; n < 3; ++n) f.next();   // sheet, name, specification
    return specSpill(f, [](QStringView field) { return Money::parse(field).has_value(); });
}
