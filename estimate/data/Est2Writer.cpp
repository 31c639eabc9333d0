#include "estimate/data/Est2Writer.h"

#include "estimate/data/CostTableList.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/RecordCodec.h"
#include "estimate/data/RecordLayout.h"
#include "estimate/data/WorkFiles.h"

#include "common/Umodule_system.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"

#include <QHash>
#include <QIODevice>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <ctime>
#include <functional>

namespace {

const QString kSep = QStringLiteral(";");
const QString kCrLf = QStringLiteral("\r\n");

QString money(Money m) { return m.toPlainString(); }

// Money::toPlainString's text (sign, whole units, then the decimals without trailing zeros) and a ";" at `p`;
// returns the end. Room for 32 bytes.
char* moneyField(char* p, Money m) {
    const qint64 raw = m.raw();
    const unsigned long long a =
        raw < 0 ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    if (raw < 0) *p++ = '-';
    p = std::to_chars(p, p + 24, a / Money::kScale).ptr;
    unsigned long long frac = a % Money::kScale;
    if (frac != 0) {
        char digits[4];
        for (int k = 3; k >= 0; --k) {
            digits[k] = char('0' + frac % 10);
            frac /= 10;
        }
        int n = 4;
        while (digits[n - 1] == '0') --n;
        *p++ = '.';
        for (int k = 0; k < n; ++k) *p++ = digits[k];
    }
    *p++ = ';';
    return p;
}
// quantityText's text of a decimal-quantity row type (the quantity cut to `decimals` and written with exactly that
// many) and a ";" at `p`; returns the end. Room for 32 bytes.
char* fixedField(char* p, Money q, int decimals) {
    const int d = std::clamp(decimals, 0, 4);
    unsigned long long unit = 1, div = 1;
    for (int k = d; k < 4; ++k) unit *= 10;
    for (int k = 0; k < d; ++k) div *= 10;
    const qint64 raw = q.raw();
    const unsigned long long a =
        raw < 0 ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    const unsigned long long scaled = a / unit;  // cut toward zero
    if (raw < 0 && scaled != 0) *p++ = '-';
    p = std::to_chars(p, p + 24, scaled / div).ptr;
    if (d > 0) {
        unsigned long long frac = scaled % div;
        *p++ = '.';
        for (int k = d - 1; k >= 0; --k) {
            p[k] = char('0' + frac % 10);
            frac /= 10;
        }
        p += d;
    }
    *p++ = ';';
    return p;
}
char* int32Field(char* p, qint32 v) {
    p = std::to_chars(p, p + 12, v).ptr;
    *p++ = ';';
    return p;
}

// The fields of a line appended in place, each followed by ";": the same texts as money(), int32() and the
// field itself, without a temporary string per field.
class LineFields {
public:
    explicit LineFields(QString& line) : m_line(line) {}
    void money(Money m) {
        char buf[48];
        m_line.append(QLatin1StringView(buf, moneyField(buf, m) - buf));
    }
    void int32(qint32 v) {
        char buf[16];
        m_line.append(QLatin1StringView(buf, int32Field(buf, v) - buf));
    }
    void text(QStringView t) {
        m_line += t;
        m_line += QLatin1Char(';');
    }

private:
    QString& m_line;
};

// The same fields as CP932 bytes, taken straight from a work file's record: its strings are CP932 already, and
// bytes that decode and encode back to themselves go in as they are. Any other string is decoded and encoded as
// the text path does, so the line's bytes are those of the text line encoded. A line of a record never comes near
// the room it is built in (its strings are at most 100 bytes, twice that encoded again); one that would not fit
// says so, and its row takes the text path.
class ByteFields {
public:
    void money(Money m) {
        if (room(32)) m_n = moneyField(m_buf + m_n, m) - m_buf;
    }
    void fixed(Money m, int decimals) {
        if (room(32)) m_n = fixedField(m_buf + m_n, m, decimals) - m_buf;
    }
    void int32(qint32 v) {
        if (room(16)) m_n = int32Field(m_buf + m_n, v) - m_buf;
    }
    void ascii(QByteArrayView t) {
        if (!room(t.size() + 1)) return;
        std::memcpy(m_buf + m_n, t.data(), size_t(t.size()));
        m_n += t.size();
        m_buf[m_n++] = ';';
    }
    void text(QStringView t) { ascii(platform::encodeCp932(t.toString())); }
    // A string of the record, as the record's decoding gives it.
    void bytes(QByteArrayView b) {
        if (platform::isCp932RoundTrip(b.data(), b.size())) {
            ascii(b);
        } else {
            text(platform::decodeCp932(b.data(), b.size()));
        }
    }
    bool fits() const { return !m_full; }
    QByteArrayView line() const { return QByteArrayView(m_buf, m_n); }

private:
    bool room(qsizetype n) {
        if (m_n + n > qsizetype(sizeof m_buf)) m_full = true;
        return !m_full;
    }
    char m_buf[4096];
    qsizetype m_n = 0;
    bool m_full = false;
};

QString int32(qint32 v) { return QString::number(v); }

// A field holding a line break would split its line and shift every later line's meaning, so no line we write
// carries one (the cost-table block, written as lines on purpose, is the exception).
bool hasLineBreak(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() == u'\r' || c.unicode() == u'\n') return true;
    return false;
}
QString withoutCrLf(QString text) {
    if (hasLineBreak(text)) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
    }
    return text;
}

// A row's name is its first ";"-separated field and its specification the second, as the sheet shows them. Many
// rows keep more separators: a pasted or parts-file row "name;spec;", a clipboard row "text;;", a welfare row
// "name ;formula;". Whatever follows the second field is never shown, and written into the line it would end the
// specification's field early and shift every later field of the row.
qsizetype semicolonIn(QStringView text) { return text.indexOf(QLatin1Char(';')); }
qsizetype semicolonIn(QByteArrayView bytes) { return bytes.indexOf(';'); }
template <class View>
View namePartOf(View name) {
    const qsizetype i = semicolonIn(name);
    return i < 0 ? name : name.first(i);
}
template <class View>
View specPartOf(View name) {
    const qsizetype i = semicolonIn(name);
    if (i < 0) return View();
    const View rest = name.sliced(i + 1);
    const qsizetype j = semicolonIn(rest);
    return j < 0 ? rest : rest.first(j);
}
QStringView namePart(const QString& name) { return namePartOf(QStringView(name)); }
QStringView specPart(const QString& name) { return specPartOf(QStringView(name)); }

// Decimal-quantity row types the sheet recalculation cuts to the sheet's quantity precision.
bool isTruncatedDecimalType(qint32 t) { return (t >= 20 && t <= 22) || (t >= 25 && t <= 28); }
QString quantityText(qint32 rowType, Money q, int decimals) {
    if (isTruncatedDecimalType(rowType)) return q.truncatedTo(decimals).toFixed(decimals);
    // Every other type is written exactly as stored. The take-off decimal types (120, 125..128, 140, 145, 150)
    // are not cut by the recalculation, so rounding them here would change their amounts after reopening.
    return q.toPlainString();
}

// Takes the bytes as they are written, in pieces of whole lines (CP932 encodes a piece of whole lines as it
// encodes them within the whole text, so the bytes are the same however the text is cut).
using ByteSpill = std::function<void(const QByteArray& bytes)>;

// Text written beyond this many characters (or bytes) is handed to the spill, when there is one.
constexpr qsizetype kSpillChars = qsizetype(1) << 20;

// The text of the file: lines of text, and lines built straight in CP932 bytes. The text before a line of bytes is
// encoded when the line begins, so the bytes are those of the whole text encoded.
class TextBuilder {
public:
    TextBuilder(qsizetype reserve, ByteSpill spill) : m_spill(std::move(spill)) {
        m_text.reserve(m_spill ? kSpillChars + 4096 : reserve);
        if (m_spill) m_bytes.reserve(kSpillChars + 4096);
    }
    void line(const QString& l) {
        m_text += l;
        m_text += kCrLf;
        spill();
    }
    void key(const char* key, const QString& value) {
        m_text += QLatin1String(key);
        m_text += withoutCrLf(value);
        m_text += kCrLf;
        spill();
    }
    // A line built in place: begin() gives the text to append its fields to, end() takes any line break out of
    // what was appended (as withoutCrLf does to a line) and ends the line.
    QString& begin() {
        m_lineStart = m_text.size();
        return m_text;
    }
    void end() {
        const qsizetype n = m_text.size();
        const char16_t* p = reinterpret_cast<const char16_t*>(m_text.constData());
        qsizetype i = m_lineStart;
        while (i < n && p[i] != u'\r' && p[i] != u'\n') ++i;
        if (i < n) {
            char16_t* q = reinterpret_cast<char16_t*>(m_text.data());
            qsizetype o = i;
            for (; i < n; ++i)
                if (q[i] != u'\r' && q[i] != u'\n') q[o++] = q[i];
            m_text.truncate(o);
        }
        m_text += kCrLf;
        spill();
    }
    // A line of CP932 bytes, after the text before it (encoded). A line break in it is taken out as end() takes it
    // out of a text line: CR and LF are never part of a double-byte character, so the bytes are those of the text
    // line encoded.
    void line(QByteArrayView l) {
        encodeText();
        const char* p = l.data();
        const qsizetype n = l.size();
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + n + 2);
        char* o = m_bytes.data() + at;
        for (qsizetype i = 0; i < n; ++i)
            if (p[i] != '\r' && p[i] != '\n') *o++ = p[i];
        *o++ = '\r';
        *o++ = '\n';
        m_bytes.truncate(o - m_bytes.constData());
        spill();
    }
    // The text written (when no line was written as bytes).
    QString take() { return std::move(m_text); }
    // The bytes written and not yet spilled.
    QByteArray takeBytes() {
        encodeText();
        return std::move(m_bytes);
    }

private:
    void encodeText() {
        if (m_text.isEmpty()) return;
        m_bytes += platform::encodeCp932(m_text);
        m_text.truncate(0);  // the room stays for the next lines
    }
    void spill() {
        if (!m_spill || m_text.size() + m_bytes.size() < kSpillChars) return;
        encodeText();
        m_spill(m_bytes);
        m_bytes.truncate(0);
    }
    QString m_text;
    QByteArray m_bytes;
    ByteSpill m_spill;
    qsizetype m_lineStart = 0;
};

// Where the writer takes the rows of the sections that grow with the estimate: from an estimate in memory, or
// from the work files one sheet at a time. Null when the sheet has no such rows (no file).
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual const QList<TItemRecord>* items(int sheet) = 0;
    virtual const QList<TPickupRecord>* pickups(int sheet) = 0;
    virtual const QStringList* settings(int sheet) = 0;
    // The same rows as the bytes of their work file (records one after another), when the source reads files:
    // the writer then builds their lines from the bytes. Null when the source has none (or no such file).
    virtual const QByteArray* itemBytes(int sheet) { (void)sheet; return nullptr; }
    virtual const QByteArray* pickupBytes(int sheet) { (void)sheet; return nullptr; }
};

class EstimateRowSource final : public RowSource {
public:
    explicit EstimateRowSource(const Est2Estimate& e) : m_e(e) {}
    const QList<TItemRecord>* items(int sheet) override { return find(m_e.sheets, sheet); }
    const QList<TPickupRecord>* pickups(int sheet) override { return find(m_e.takeoffs, sheet); }
    const QStringList* settings(int sheet) override { return find(m_e.sortSettings, sheet); }

private:
    template <class Map>
    static const typename Map::mapped_type* find(const Map& map, int sheet) {
        const auto it = map.find(sheet);
        return it == map.end() ? nullptr : &it->second;
    }
    const Est2Estimate& m_e;
};

class Writer {
public:
    Writer(const Est2WriteOptions& o, const Est2Estimate& e, RowSource& rows, ByteSpill spill = {})
        : m_o(o), m_e(e), m_rows(rows), m_out(spill ? 0 : estimateSize(e), std::move(spill)) {}

    // The whole text; with a spill, what is left of it after the spill took its pieces.
    void run() {
        writeTitle();
        writeItems();
        writeData();
        writePickup();
        writeConfig();
        writeDaika();
        m_out.line(QStringLiteral("</EOF>"));
    }
    QString text() { return m_out.take(); }
    QByteArray bytes() { return m_out.takeBytes(); }

private:
    static qsizetype estimateSize(const Est2Estimate& e) {
        qsizetype rows = 0;
        for (const auto& [s, list] : e.sheets) rows += list.size();
        for (const auto& [s, list] : e.takeoffs) rows += 2 * list.size();
        return 4096 + e.breakdown.size() * 160 + rows * 200 + e.costTable.size() * 200;
    }

    int rowCount() const { return int(m_e.breakdown.size()); }
    const TBreakdownRecord* row(int s) const {
        return s >= 1 && s <= rowCount() ? &m_e.breakdown.at(s - 1) : nullptr;
    }
    const QList<TItemRecord>* sheetRows(int s) const { return m_rows.items(s); }

    void writeTitle();
    void writeItems();
    void writeData();
    void writeSheet(int s, const TBreakdownRecord& section, const QList<TItemRecord>& rows);
    void writeSheet(int s, const TBreakdownRecord& section, const QByteArray& file);
    void writeSheetTitle(const QString& sheetNo, const TBreakdownRecord& section, qint32 firstRowType);
    void writeRow(const QString& sheetNo, const TBreakdownRecord& section, int decimals, const TItemRecord& r);
    void writePickupRow(const QString& sheetNo, const TPickupRecord& r);
    void writePickups(int s, const QByteArray& file);
    QString remarkOf(const TItemRecord& r);
    void writePickup();
    void writeConfig();
    void writeDaika();

    const Est2WriteOptions& m_o;
    const Est2Estimate& m_e;
    RowSource& m_rows;
    TextBuilder m_out;
    QHash<QString, int> m_costTableIndex;  // price code -> first cost-table line naming it (-1: none)
};

void Writer::writeTitle() {
    const THeadRecord& h = m_e.head;
    m_out.line(QStringLiteral("<TITLE>"));
    m_out.key("[NUMBER_ID]=", h.NUMBER_ID);
    m_out.key("[id]=", h.NUMBER_ID);
    m_out.key("[ATESAKI_1]=", h.ATESAKI_1);
    m_out.key("[ATESAKI_2]=", h.ATESAKI_2);
    m_out.key("[CONSTRACT_1]=", h.CONSTRACT_1);
    m_out.key("[CONSTRACT_2]=", h.CONSTRACT_2);
    if (!m_o.singleSheet) {
        m_out.key("[ALLGTOTAL]=", money(h.ALLGTOTAL));
        m_out.key("[ALLNTOTAL]=", money(h.ALLNTOTAL));
        m_out.key("[TAXGTOTAL]=", money(h.TAXGTOTAL));
        m_out.key("[TAXNTOTAL]=", money(h.TAXNTOTAL));
        m_out.key("[NHOTEITOTAL]=", money(m_e.netWelfare.value_or(Money())));
        m_out.key("[GHOTEITOTAL]=", money(m_e.presentWelfare.value_or(Money())));
    } else {
        // The sheet's own totals. The net tax is the sheet's tax: the breakdown row's NetTax holds the sheet's
        // labour total, which printed as tax would be wrong.
        const TBreakdownRecord* r = row(m_o.sheet);
        const QList<TItemRecord>* rows = sheetRows(m_o.sheet);
        Money netTax;
        if (m_o.sheetNetTax) {
            netTax = *m_o.sheetNetTax;
        } else if (rows) {
            for (const TItemRecord& it : *rows) {
                if (it.RowType == 90) {
                    netTax = it.NetAmount;
                    break;
                }
            }
        }
        m_out.key("[ALLGTOTAL]=", money(r ? r->PresentTotal : Money()));
        m_out.key("[ALLNTOTAL]=", money(r ? r->NetTotal : Money()));
        m_out.key("[TAXGTOTAL]=", money(r ? r->PresentTax : Money()));
        m_out.key("[TAXNTOTAL]=", money(netTax));
        if (rows) {
            // Both welfare sums: the viewer subtracts the net one.
            Money net, present;
            for (const TItemRecord& it : *rows) {
                if (it.RowType == 97) {
                    net += it.NetAmount;
                    present += it.PresentAmount;
                }
            }
            m_out.key("[NHOTEITOTAL]=", money(net));
            m_out.key("[GHOTEITOTAL]=", money(present));
        }
    }
    m_out.key("[WHERE]=", h.WHERE);
    m_out.key("[MLIMIT]=", h.MLIMIT);
    m_out.key("[ULIMIT]=", h.ULIMIT);
    m_out.key("[TRADE]=", h.TRADE);
    m_out.key("[NUMBER]=", h.NUMBER);
    m_out.key("[KEISYO]=", h.KEISYO);
    m_out.key("[GENGOU]=", h.GENGOU);
    m_out.key("[DY]=", int32(h.DY));
    m_out.key("[DM]=", int32(h.DM));
    m_out.key("[DD]=", int32(h.DD));
    m_out.key("[INTANTO]=", h.INTANTO);
    m_out.key("[OUTTANTO]=", h.OUTTANTO);
    m_out.key("[DATALEVEL]=", int32(h.DATALEVEL));
    m_out.key("[KEYCODE]=", int32(h.KEYCODE));
    m_out.key("[Opt1Str]=", h.Opt1Str);
    m_out.key("[Opt2Str]=", h.Opt2Str);
    m_out.key("[Opt3Str]=", h.Opt3Str);
    m_out.key("[Opt1Int]=", int32(h.Opt1Int));
    m_out.key("[Opt2Int]=", int32(h.Opt2Int));
    m_out.key("[Opt3Int]=", int32(h.Opt3Int));
    m_out.key("[KETA]=", int32(h.KETA));
    m_out.key("[CUTLEVEL]=", money(h.CUTLEVEL));
    m_out.key("[STATUS]=", int32(h.STATUS));
    m_out.key("[ItemMax]=", int32(m_o.singleSheet ? 1 : rowCount()));
    m_out.key("[Tax_opt_1]=", money(m_e.taxOption.value_or(Money())));
    m_out.key("[ZIPCODE]=", h.ZIPCODE);
    m_out.key("[AREA]=", h.AREA);
    m_out.key("[CITY]=", h.CITY);
    m_out.key("[LOCATION]=", h.LOCATION);
    m_out.key("[BUILDING]=", h.BUILDING);
    m_out.line(QStringLiteral("</TITLE>"));
}

void Writer::writeItems() {
    m_out.line(QStringLiteral("<ITEM>"));
    for (int s = 1; s <= rowCount(); ++s) {
        if (m_o.singleSheet && s != m_o.sheet) continue;
        const TBreakdownRecord& r = m_e.breakdown.at(s - 1);
        const QString line = int32(r.Kind) + kSep + r.Name + kSep + money(r.PresentTotal) + kSep +
                             money(r.NetTotal) + kSep + money(r.AmountCut) + kSep + money(r.ExpenseCut) + kSep +
                             money(r.QuantityPrecision) + kSep + money(r.TotalDigitMode) + kSep +
                             money(r.LabourCut) + kSep + int32(r.Option) + kSep + money(r.TotalCut) + kSep +
                             r.Note + kSep + money(r.PresentTax) + kSep + money(r.NetTax) + kSep;
        m_out.line(withoutCrLf(line));
    }
    m_out.line(QStringLiteral("</ITEM>"));
}

void Writer::writeData() {
    m_out.line(QStringLiteral("<DATA>"));
    for (int s = 1; s <= rowCount(); ++s) {
        if (m_o.singleSheet && s != m_o.sheet) continue;
        const TBreakdownRecord& section = m_e.breakdown.at(s - 1);
        if (est2KindHasNoSheet(section.Kind)) continue;
        if (const QByteArray* file = m_rows.itemBytes(s))
            writeSheet(s, section, *file);
        else if (const QList<TItemRecord>* rows = sheetRows(s))
            writeSheet(s, section, *rows);
    }
    m_out.line(QStringLiteral("</DATA>"));
}

void Writer::writeSheetTitle(const QString& sheetNo, const TBreakdownRecord& section, qint32 firstRowType) {
    // The recalculation stores the title row in the sheet itself; a second one written here would come back as
    // one more title row after every save and reopen.
    if (m_o.sheetTitle && !section.Name.isEmpty() && firstRowType != 100) {
        // 22 fields like every detail line, so that the row read back from it is written the same way.
        m_out.line(withoutCrLf(sheetNo + kSep + section.Name + kSep +
                               QStringLiteral(";0;11999;;100;0;0;0;0;0;0;0;0;0;0;0;0;;;;")));
    }
}

void Writer::writeSheet(int s, const TBreakdownRecord& section, const QList<TItemRecord>& rows) {
    const QString sheetNo = int32(s);
    writeSheetTitle(sheetNo, section, rows.isEmpty() ? 0 : rows.first().RowType);
    // The decimals the recalculation keeps on this sheet; a value cut the same way reads back unchanged.
    const int decimals = QuantityDecimals(section.QuantityPrecision);
    const bool print = m_o.target == Est2Target::PrintData;
    for (const TItemRecord& r : rows) {
        // Rows gathered as unlisted are left out of the printed quotation only; every stored copy keeps them.
        // On an expense row the same mark is the expense digit choice, and the row prints.
        if (print && IsUnlistedRow(r)) continue;
        writeRow(sheetNo, section, decimals, r);
    }
}

namespace {
// The fields of a work file's record, where RecordLayout puts them.
qint32 i32At(const char* p) { return qFromLittleEndian<qint32>(p); }
Money moneyAt(const char* p) { return Money::fromRaw(qFromLittleEndian<qint64>(p)); }
QByteArrayView strAt(const char* record, RecordLayout::Str f) {
    return QByteArrayView(record + f.at + 1, qMin(int(static_cast<unsigned char>(record[f.at])), f.capacity));
}
// The name and specification parts of a record's name (see namePart and specPart), as bytes. ";" is never part
// of a double-byte character, so its first byte is its first character.
void nameFields(ByteFields& f, QByteArrayView name) {
    if (platform::isCp932RoundTrip(name.data(), name.size())) {
        f.ascii(namePartOf(name));
        f.ascii(specPartOf(name));
    } else {
        const QString decoded = platform::decodeCp932(name.data(), name.size());
        f.text(namePart(decoded));
        f.text(specPart(decoded));
    }
}
}  // namespace

// The same lines from the bytes of the sheet's work file, built as CP932 bytes; a row the text path treats apart
// (a total row, any row of print data) is decoded and written as above.
void Writer::writeSheet(int s, const TBreakdownRecord& section, const QByteArray& file) {
    constexpr int kSize = TItemRecord::RecordSize;
    const qsizetype n = file.size() / kSize;  // a short tail is passed over, as everywhere the files are read
    const char* const base = file.constData();
    const QString sheetNo = int32(s);
    const QByteArray sheetNoBytes = sheetNo.toLatin1();
    writeSheetTitle(sheetNo, section, n == 0 ? 0 : i32At(base + RecordLayout::Item::RowType));
    const int decimals = QuantityDecimals(section.QuantityPrecision);
    const bool print = m_o.target == Est2Target::PrintData;
    for (qsizetype k = 0; k < n; ++k) {
        const char* rec = base + k * kSize;
        const qint32 rowType = i32At(rec + RecordLayout::Item::RowType);
        if (print || rowType == 99) {
            TItemRecord r;
            RecordCodec::decode(QByteArrayView(rec, kSize), r);
            if (print && IsUnlistedRow(r)) continue;
            writeRow(sheetNo, section, decimals, r);
            continue;
        }
        namespace I = RecordLayout::Item;
        ByteFields f;
        f.ascii(sheetNoBytes);
        nameFields(f, strAt(rec, I::Name));
        f.money(moneyAt(rec + I::Construction));
        f.money(moneyAt(rec + I::SortKey));
        f.bytes(strAt(rec, I::Unit));
        f.int32(rowType);
        if (isTruncatedDecimalType(rowType)) {
            f.fixed(moneyAt(rec + I::NetQuantity), decimals);
            f.fixed(moneyAt(rec + I::PresentQuantity), decimals);
        } else {
            f.money(moneyAt(rec + I::NetQuantity));
            f.money(moneyAt(rec + I::PresentQuantity));
        }
        for (int at = I::NetPrice; at <= I::PresentAmount; at += 8) f.money(moneyAt(rec + at));
        f.int32(i32At(rec + I::Opt1));
        f.int32(i32At(rec + I::RangeMark));
        f.money(moneyAt(rec + I::Opt2));
        f.bytes(strAt(rec, I::Opt3));
        f.bytes(strAt(rec, I::Note));  // the remark of a stored copy
        f.bytes(strAt(rec, I::PriceCode));
        if (f.fits()) {
            m_out.line(f.line());
        } else {
            TItemRecord r;
            RecordCodec::decode(QByteArrayView(rec, kSize), r);
            writeRow(sheetNo, section, decimals, r);
        }
    }
}

void Writer::writeRow(const QString& sheetNo, const TBreakdownRecord& section, int decimals, const TItemRecord& r) {
    const bool total = r.RowType == 99;
    LineFields f(m_out.begin());
    f.text(sheetNo);
    f.text(namePart(r.Name));
    f.text(specPart(r.Name));
    f.money(r.Construction);
    f.money(r.SortKey);
    f.text(r.Unit);
    f.int32(r.RowType);
    if (isTruncatedDecimalType(r.RowType)) {
        f.text(quantityText(r.RowType, r.NetQuantity, decimals));
        f.text(quantityText(r.RowType, r.PresentQuantity, decimals));
    } else {
        f.money(r.NetQuantity);
        f.money(r.PresentQuantity);
    }
    f.money(r.NetPrice);
    f.money(r.PresentPrice);
    f.money(r.SpareAmount);
    f.money(r.NetAdditional);
    f.money(r.PresentAdditional);
    f.money(total ? section.NetTotal : r.NetAmount);
    f.money(total ? section.PresentTotal : r.PresentAmount);
    f.int32(r.Opt1);
    f.int32(r.RangeMark);
    f.money(r.Opt2);
    f.text(r.Opt3);
    f.text(remarkOf(r));
    f.text(r.PriceCode);
    m_out.end();
}

// The remark of a row: its note, or in print data with the cost-table switch on, the page and number of the
// first cost-table line that names the row's price code (15 lines to a page).
QString Writer::remarkOf(const TItemRecord& r) {
    if (m_o.target != Est2Target::PrintData || !m_o.costTableReference || r.PriceCode.isEmpty()) return r.Note;
    auto it = m_costTableIndex.constFind(r.PriceCode);
    if (it == m_costTableIndex.cend())
        it = m_costTableIndex.insert(r.PriceCode, CostTableLineIndex(m_e.costTable, r.PriceCode));
    const int k = it.value();
    if (k < 0) return r.Note;
    return CostTableReference(k);
}

void Writer::writePickup() {
    m_out.line(QStringLiteral("<PICKUP>"));
    // Every sheet's take-off rows, in single-sheet mode too: the viewer's take-off pages need them all.
    for (int s = 1; s <= rowCount(); ++s) {
        if (const QByteArray* file = m_rows.pickupBytes(s)) {
            writePickups(s, *file);
            continue;
        }
        const QList<TPickupRecord>* rows = m_rows.pickups(s);
        if (!rows) continue;
        const QString sheetNo = int32(s);
        for (const TPickupRecord& r : *rows) writePickupRow(sheetNo, r);
    }
    m_out.line(QStringLiteral("</PICKUP>"));
}

void Writer::writePickupRow(const QString& sheetNo, const TPickupRecord& r) {
    LineFields f(m_out.begin());
    f.text(sheetNo);
    f.int32(r.Layout);
    f.int32(r.SystemNo);
    f.text(namePart(r.Name));
    f.text(specPart(r.Name));
    f.money(r.Construction);
    f.money(r.SortKey);
    f.text(r.Unit);
    f.int32(r.RowType);
    f.int32(r.Opt1);
    f.money(r.NetQuantity);
    f.money(r.PresentQuantity);
    f.money(r.NetPrice);
    f.money(r.PresentPrice);
    f.money(r.NetAmount);
    f.money(r.PresentAmount);
    f.text(r.Note);
    f.money(r.AuxRate);
    for (const Money& v : {r.AuxValue1, r.AuxValue2, r.AuxValue3, r.AuxValue4}) f.money(v);
    f.text(r.AuxCode);
    for (qint32 flag : {r.AuxFlag1, r.AuxFlag2, r.AuxFlag3, r.AuxFlag4, r.AuxFlag5, r.AuxFlag6}) f.int32(flag);
    f.int32(r.PipeLocation);
    for (const Money& a : {r.AuxAmount1, r.AuxAmount2, r.AuxAmount3, r.AuxAmount4, r.AuxAmount5, r.AuxAmount6,
                           r.AuxAmount7, r.AuxAmount8, r.AuxAmount9, r.AuxAmount10})
        f.money(a);
    f.text(r.PriceCode);
    m_out.end();
}

// The same lines from the bytes of the sheet's take-off file (see writeSheet).
void Writer::writePickups(int s, const QByteArray& file) {
    constexpr int kSize = TPickupRecord::RecordSize;
    const qsizetype n = file.size() / kSize;
    const QByteArray sheetNo = QByteArray::number(s);
    for (qsizetype k = 0; k < n; ++k) {
        const char* rec = file.constData() + k * kSize;
        namespace P = RecordLayout::Pickup;
        ByteFields f;
        f.ascii(sheetNo);
        f.int32(i32At(rec + P::Layout));
        f.int32(i32At(rec + P::SystemNo));
        nameFields(f, strAt(rec, P::Name));
        f.money(moneyAt(rec + P::Construction));
        f.money(moneyAt(rec + P::SortKey));
        f.bytes(strAt(rec, P::Unit));
        f.int32(i32At(rec + P::RowType));
        f.int32(i32At(rec + P::Opt1));
        for (int at = P::NetQuantity; at <= P::PresentAmount; at += 8) f.money(moneyAt(rec + at));
        f.bytes(strAt(rec, P::Note));
        for (int at = P::AuxRate; at <= P::AuxValue4; at += 8) f.money(moneyAt(rec + at));
        f.bytes(strAt(rec, P::AuxCode));
        for (int at = P::AuxFlag1; at <= P::PipeLocation; at += 4) f.int32(i32At(rec + at));
        for (int at = P::AuxAmount1; at <= P::AuxAmount10; at += 8) f.money(moneyAt(rec + at));
        f.bytes(strAt(rec, P::PriceCode));
        if (f.fits()) {
            m_out.line(f.line());
        } else {
            TPickupRecord r;
            RecordCodec::decode(QByteArrayView(rec, kSize), r);
            writePickupRow(QString::fromLatin1(sheetNo), r);
        }
    }
}

void Writer::writeConfig() {
    m_out.line(QStringLiteral("<CONFIG>"));
    for (int s = 1; s <= rowCount(); ++s) {
        const QStringList* lines = m_rows.settings(s);
        if (!lines) continue;
        const QString prefix = int32(s) + kSep;
        for (const QString& l : *lines) m_out.line(prefix + withoutCrLf(l));
    }
    m_out.line(QStringLiteral("</CONFIG>"));
}

// The cost table goes out as one block: its lines joined, the block trimmed of blanks and line breaks at both
// ends, then one line end (an empty table gives one empty line).
void Writer::writeDaika() {
    m_out.line(QStringLiteral("<DAIKA>"));
    QString block = m_e.costTable.join(kCrLf);
    qsizetype b = 0, e = block.size();
    while (b < e && block.at(b).unicode() <= 0x20) ++b;
    while (e > b && block.at(e - 1).unicode() <= 0x20) --e;
    m_out.line(block.mid(b, e - b));
    m_out.line(QStringLiteral("</DAIKA>"));
}

}  // namespace

namespace {

// Writes the text to `device` in pieces of whole lines as it is made, so that the bytes are never held whole
// beside the text. False on a short write; `error` then says why.
bool writeTo(QIODevice* device, const Est2WriteOptions& o, const Est2Estimate& e, RowSource& rows, QString* error) {
    if (!device || !device->isWritable()) {
        *error = QStringLiteral("書き込み先を開けません。");
        return false;
    }
    bool ok = true;
    auto put = [&](const QByteArray& bytes) {
        if (!ok || bytes.isEmpty()) return;
        if (device->write(bytes) == bytes.size()) return;
        ok = false;
        *error = device->errorString();
        if (error->isEmpty()) *error = QStringLiteral("書き込みに失敗しました。");
    };
    Writer writer(o, e, rows, put);
    writer.run();
    put(writer.bytes());
    return ok;
}

// The same into the file at `path`, replaced atomically (platform::AtomicFile): the old file stays when anything
// fails.
bool writeFile(const QString& path, const Est2WriteOptions& o, const Est2Estimate& e, RowSource& rows,
               QString* error) {
    platform::AtomicFile file(path);
    if (!file.open()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (!writeTo(file.device(), o, e, rows, error)) {
        file.cancel();
        *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace

QString Est2Writer::toText(const Est2Estimate& estimate) const {
    EstimateRowSource rows(estimate);
    Writer writer(m_options, estimate, rows);
    writer.run();
    return writer.text();
}

QByteArray Est2Writer::toBytes(const Est2Estimate& estimate) const {
    return platform::encodeCp932(toText(estimate));
}

bool Est2Writer::write(const Est2Estimate& estimate, QIODevice* device) {
    m_error.clear();
    EstimateRowSource rows(estimate);
    return writeTo(device, m_options, estimate, rows, &m_error);
}

bool Est2Writer::write(const Est2Estimate& estimate, const QString& path) {
    m_error.clear();
    EstimateRowSource rows(estimate);
    return writeFile(path, m_options, estimate, rows, &m_error);
}

namespace {

// The estimate being edited without the rows of its sheets: the head as HEAD.WRK last held it (but the submitted
// total as the data set holds it now; the data set's head is replaced by it) and the data set's breakdown rows,
// cost table, tax option and welfare totals.
Est2Estimate estimateWithoutRows(EstimateDataSet& dataSet) {
    Est2Estimate e;
    const QByteArray headBytes = workfiles_detail::readBytes(HeadWorkPath(), nullptr);
    THeadRecord head = dataSet.Head;
    if (RecordCodec::decode(headBytes, head)) {
        head.ALLGTOTAL = dataSet.Head.ALLGTOTAL;
        dataSet.Head = head;
    }
    e.head = dataSet.Head;
    e.breakdown.reserve(qsizetype(dataSet.Breakdown.size()));
    for (size_t i = 1; i < dataSet.Breakdown.size(); ++i) e.breakdown.append(dataSet.Breakdown[i]);
    e.costTable = dataSet.CostTable;
    e.taxOption = dataSet.TaxOpt;
    e.netWelfare = dataSet.EstimateNetWelfare;
    e.presentWelfare = dataSet.EstimatePresentWelfare;
    return e;
}

// The bytes of the regular file at `path` into `buffer` (its size taken from the file): one open, one status
// and the reads. False when there is no such file or it cannot be opened.
bool readFileInto(const char* path, QByteArray& buffer) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    buffer.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // shorter than it was, or unreadable from here: what was read
        got += n;
    }
    ::close(fd);
    buffer.truncate(got);
    return true;
}

// What one work file holds for the export: its bytes (records are decoded only when asked for: the writer builds
// their lines from the bytes) or its lines, and whether it was there.
struct SheetFile {
    enum Kind { Items, Pickups, Settings };
    bool exists = false;
    QStringList lines;
    QByteArray bytes;  // read buffer, kept for the next file

    // Reads the regular file at `path` as a file of `kind`. False when there is none (or it cannot be opened).
    bool load(const char* path, Kind kind) {
        m_items.clear();
        m_pickups.clear();
        m_decoded = false;
        lines.clear();
        exists = readFileInto(path, bytes);
        if (!exists) return false;
        if (kind == Settings) lines = platform::splitLines(platform::decodeCp932(bytes));
        return true;
    }
    const QList<TItemRecord>& items() {
        if (!m_decoded) decodeRecords(m_items);
        return m_items;
    }
    const QList<TPickupRecord>& pickups() {
        if (!m_decoded) decodeRecords(m_pickups);
        return m_pickups;
    }

private:
    template <class Record>
    void decodeRecords(QList<Record>& rows) {
        // A short tail (less than one record) is passed over, as everywhere the files are read.
        const qsizetype n = bytes.size() / Record::RecordSize;
        rows.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            Record r;
            RecordCodec::decode(QByteArrayView(bytes).sliced(i * Record::RecordSize, Record::RecordSize), r);
            rows.append(std::move(r));
        }
        m_decoded = true;
    }
    QList<TItemRecord> m_items;
    QList<TPickupRecord> m_pickups;
    bool m_decoded = false;
};

// Reads the files an export is going to ask for, in the order it asks for them, on a thread of its own a few
// files ahead of the writing: hundreds of small files are read for one export, and their opening and reading then
// take no time from the text. Nothing writes the work files while an export runs.
class ReadAhead {
public:
    struct Wanted {
        QByteArray path;
        SheetFile::Kind kind;
    };
    explicit ReadAhead(std::vector<Wanted> files) : m_files(std::move(files)) {
        if (m_files.size() > 1) m_thread = std::thread([this] { run(); });
    }
    ~ReadAhead() {
        if (!m_thread.joinable()) return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_room.notify_all();
        m_thread.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // True when `path` is the next file read ahead: `file` then holds it (and hands its lists back for a later
    // file). False for any other path, which the caller reads itself.
    bool take(const QByteArray& path, SheetFile& file) {
        if (!m_thread.joinable() || m_next >= m_files.size() || m_files[m_next].path != path) return false;
        SheetFile& slot = m_slots[m_next % kSlots];
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [&] { return m_read > m_next; });
            m_held -= slot.bytes.size();
            std::swap(file, slot);
            ++m_next;
            // The reader waits for half the slots at a time, so that it is not woken for every file.
            if (!m_readerWaiting || m_next + kSlots < m_waitedFor) return true;
        }
        m_room.notify_one();
        return true;
    }

private:
    static constexpr size_t kSlots = 16;
    static constexpr qsizetype kMaxHeld = 2 << 20;

    void run() {
        for (size_t i = 0; i < m_files.size(); ++i) {
            SheetFile& slot = m_slots[i % kSlots];
            {
                std::unique_lock lock(m_mutex);
                // The slot is free once file i - kSlots was taken; one file is always read, however large.
                auto free = [&] { return i < m_next + kSlots && (i == m_next || m_held <= kMaxHeld); };
                if (!m_stop && !free()) {
                    m_waitedFor = i + kSlots / 2;
                    m_readerWaiting = true;
                    m_room.wait(lock, [&] { return m_stop || (m_next + kSlots >= m_waitedFor && free()); });
                    m_readerWaiting = false;
                }
                if (m_stop) return;
            }
            slot.load(m_files[i].path.constData(), m_files[i].kind);
            {
                std::lock_guard lock(m_mutex);
                m_held += slot.bytes.size();
                m_read = i + 1;
            }
            m_ready.notify_one();
        }
    }

    const std::vector<Wanted> m_files;
    SheetFile m_slots[kSlots];
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_room;
    size_t m_next = 0;  // the next file to take
    size_t m_read = 0;  // files read so far
    qsizetype m_held = 0;
    bool m_readerWaiting = false;
    size_t m_waitedFor = 0;  // a waiting reader goes on once m_next + kSlots reaches this
    bool m_stop = false;
};

// The rows of the work files, one sheet's at a time: an estimate of any size is written holding one sheet.
// A name missing as spelled is looked for in any letter case, the folder listed at most once for all of them.
// The files are read from disk, the read-ahead's on a thread of its own: the folder is taken from
// WorkFolderOnDisk once, before any of them is read.
class WorkFileRowSource final : public RowSource {
public:
    explicit WorkFileRowSource(const QList<TBreakdownRecord>& breakdown)
        : m_breakdown(breakdown), m_folder(WorkFolderOnDisk()) {}

    // Reads ahead the files the writer with these options asks for, in its order: the detail rows of every sheet
    // that has them (or of the one sheet), then every sheet's take-off rows, then every sheet's settings.
    void readAhead(const Est2WriteOptions& o) {
        std::vector<ReadAhead::Wanted> files;
        const int n = int(m_breakdown.size());
        files.reserve(size_t(3 * n));
        for (int s = 1; s <= n; ++s) {
            if ((o.singleSheet && s != o.sheet) || est2KindHasNoSheet(m_breakdown.at(s - 1).Kind)) continue;
            files.push_back({QFile::encodeName(ItemWorkPath(s)), SheetFile::Items});
        }
        for (int s = 1; s <= n; ++s) files.push_back({QFile::encodeName(PickupWorkPath(s)), SheetFile::Pickups});
        for (int s = 1; s <= n; ++s) files.push_back({QFile::encodeName(DataSortWorkPath(s)), SheetFile::Settings});
        m_ahead.emplace(std::move(files));
    }

    const QList<TItemRecord>* items(int sheet) override {
        // A kind without a sheet of its own has no rows, whatever file lies under its number.
        if (sheet < 1 || sheet > m_breakdown.size() || est2KindHasNoSheet(m_breakdown.at(sheet - 1).Kind))
            return nullptr;
        return get(m_items, sheet, ItemWorkPath(sheet), SheetFile::Items) ? &m_items.file.items() : nullptr;
    }
    const QList<TPickupRecord>* pickups(int sheet) override {
        return get(m_pickups, sheet, PickupWorkPath(sheet), SheetFile::Pickups) ? &m_pickups.file.pickups() : nullptr;
    }
    const QByteArray* itemBytes(int sheet) override {
        if (sheet < 1 || sheet > m_breakdown.size() || est2KindHasNoSheet(m_breakdown.at(sheet - 1).Kind))
            return nullptr;
        return get(m_items, sheet, ItemWorkPath(sheet), SheetFile::Items) ? &m_items.file.bytes : nullptr;
    }
    const QByteArray* pickupBytes(int sheet) override {
        return get(m_pickups, sheet, PickupWorkPath(sheet), SheetFile::Pickups) ? &m_pickups.file.bytes : nullptr;
    }
    const QStringList* settings(int sheet) override {
        return get(m_settings, sheet, DataSortWorkPath(sheet), SheetFile::Settings) ? &m_settings.file.lines
                                                                                     : nullptr;
    }

private:
    // The file of the last sheet asked for, of one kind.
    struct Last {
        int sheet = 0;
        SheetFile file;
    };

    // The file at `path` (or of the same name in another letter case) for `sheet`. False when there is no such
    // file or it cannot be read.
    bool get(Last& last, int sheet, const QString& path, SheetFile::Kind kind) {
        if (last.sheet == sheet) return last.file.exists;
        last.sheet = sheet;
        const QByteArray encoded = QFile::encodeName(path);
        if (m_ahead && m_ahead->take(encoded, last.file)) {
            if (last.file.exists) return true;
        } else if (last.file.load(encoded.constData(), kind)) {
            return true;
        }
        const QString onDisk = m_folder.find(QFileInfo(path).fileName());
        return onDisk != path && last.file.load(QFile::encodeName(onDisk).constData(), kind);
    }

    const QList<TBreakdownRecord>& m_breakdown;
    platform::CaseInsensitiveFolder m_folder;
    std::optional<ReadAhead> m_ahead;
    Last m_items, m_pickups, m_settings;
};

}  // namespace

Est2Estimate CollectEst2Estimate(EstimateDataSet& dataSet) {
    Est2Estimate e = estimateWithoutRows(dataSet);
    WorkFileRowSource files(e.breakdown);
    for (int s = 1; s <= int(e.breakdown.size()); ++s) {
        if (const QList<TItemRecord>* rows = files.items(s)) e.sheets[s] = *rows;
        if (const QList<TPickupRecord>* rows = files.pickups(s)) e.takeoffs[s] = *rows;
        if (const QStringList* lines = files.settings(s)) e.sortSettings[s] = *lines;
    }
    return e;
}

const Est2FileCache::Entry& Est2FileCache::file(const QString& path, platform::CaseInsensitiveFolder& folder) {
    const QString name = QFileInfo(path).fileName();
    QString onDisk = path;
    const qint64 statAt = platform::realTimeNs();
    platform::FileIdentity id = platform::fileIdentity(path);
    if (id.size < 0) {
        onDisk = folder.find(name);
        if (onDisk != path) id = platform::fileIdentity(onDisk);
    }
    auto it = m_entries.find(path);
    if (it != m_entries.end() && it->identity == id && (id.size >= 0) == it->exists) return *it;
    if (it != m_entries.end()) {
        m_held -= it->bytes.size();
        m_entries.erase(it);
    }
    Entry e;
    e.identity = id;
    if (id.size >= 0) e.bytes = platform::readAllBytes(onDisk, &e.exists);
    // Kept only once settled (a later change must show in its identity) and while the budget allows; a missing
    // file is cheap to ask about again.
    if (!e.exists || m_held + e.bytes.size() > kBudget || !platform::identitySettled(id, statAt) ||
        platform::fileIdentity(onDisk) != id || !platform::onLocalFileSystem(onDisk)) {
        m_scratch = std::move(e);
        return m_scratch;
    }
    m_held += e.bytes.size();
    return *m_entries.insert(path, std::move(e));
}

namespace {

// The rows of the estimate being edited as an export from memory takes them: the loaded sheet's from the bytes
// just written to its work file, every other sheet's from its files through the cache; always as the files' bytes,
// from which the writer builds the lines without decoding the records.
class MemoryRowSource final : public RowSource {
public:
    MemoryRowSource(const QList<TBreakdownRecord>& breakdown, qint32 loadedSheet, const QByteArray& loadedSheetFile,
                    Est2FileCache& files)
        : m_breakdown(breakdown), m_loadedSheet(loadedSheet), m_loadedSheetFile(loadedSheetFile), m_files(files),
          m_folder(WorkFolderOnDisk()) {}

    const QList<TItemRecord>* items(int) override { return nullptr; }
    const QList<TPickupRecord>* pickups(int) override { return nullptr; }
    const QByteArray* itemBytes(int sheet) override {
        if (sheet < 1 || sheet > m_breakdown.size() || est2KindHasNoSheet(m_breakdown.at(sheet - 1).Kind))
            return nullptr;
        if (sheet == m_loadedSheet) return &m_loadedSheetFile;
        return bytesOf(ItemWorkPath(sheet));
    }
    const QByteArray* pickupBytes(int sheet) override { return bytesOf(PickupWorkPath(sheet)); }
    const QStringList* settings(int sheet) override {
        const QByteArray* bytes = bytesOf(DataSortWorkPath(sheet));
        if (!bytes) return nullptr;
        m_lines = platform::splitLines(platform::decodeCp932(*bytes));
        return &m_lines;
    }

private:
    const QByteArray* bytesOf(const QString& path) {
        const Est2FileCache::Entry& f = m_files.file(path, m_folder);
        return f.exists ? &f.bytes : nullptr;
    }

    const QList<TBreakdownRecord>& m_breakdown;
    const qint32 m_loadedSheet;
    const QByteArray& m_loadedSheetFile;
    Est2FileCache& m_files;
    platform::CaseInsensitiveFolder m_folder;
    QStringList m_lines;
};

// The estimate without its rows as an export from memory writes it: the head as HEAD.WRK holds it (what its record
// keeps of each text), the submitted total as the data set holds it.
Est2Estimate estimateFromMemory(EstimateDataSet& dataSet) {
    Est2Estimate e;
    THeadRecord head = dataSet.Head;
    if (RecordCodec::decode(RecordCodec::encode(dataSet.Head), head)) {
        head.ALLGTOTAL = dataSet.Head.ALLGTOTAL;
        dataSet.Head = head;
    }
    e.head = dataSet.Head;
    e.breakdown.reserve(qsizetype(dataSet.Breakdown.size()));
    for (size_t i = 1; i < dataSet.Breakdown.size(); ++i) e.breakdown.append(dataSet.Breakdown[i]);
    e.costTable = dataSet.CostTable;
    e.taxOption = dataSet.TaxOpt;
    e.netWelfare = dataSet.EstimateNetWelfare;
    e.presentWelfare = dataSet.EstimatePresentWelfare;
    return e;
}

Est2WriteOptions optionsFromMemory(const EstimateDataSet& dataSet) {
    Est2WriteOptions o;
    o.sheetTitle = dataSet.SheetTitleSwitch;
    o.costTableReference = dataSet.CostTableRefSwitch;
    return o;
}

}  // namespace

QByteArray Est2BytesFromMemory(EstimateDataSet& dataSet, qint32 loadedSheet, const QByteArray& loadedSheetFile,
                               Est2FileCache* cache) {
    Est2FileCache local;
    const Est2Estimate e = estimateFromMemory(dataSet);
    const Est2WriteOptions o = optionsFromMemory(dataSet);
    MemoryRowSource rows(e.breakdown, loadedSheet, loadedSheetFile, cache ? *cache : local);
    Writer writer(o, e, rows);
    writer.run();
    return writer.bytes();
}

bool WriteEst2FromMemory(EstimateDataSet& dataSet, qint32 loadedSheet, const QByteArray& loadedSheetFile,
                         Est2FileCache* cache, const std::function<bool(const QByteArray& piece)>& put) {
    Est2FileCache local;
    const Est2Estimate e = estimateFromMemory(dataSet);
    const Est2WriteOptions o = optionsFromMemory(dataSet);
    MemoryRowSource rows(e.breakdown, loadedSheet, loadedSheetFile, cache ? *cache : local);
    bool ok = true;
    auto spill = [&](const QByteArray& piece) {
        if (ok && !piece.isEmpty()) ok = put(piece);
    };
    Writer writer(o, e, rows, spill);
    writer.run();
    spill(writer.bytes());
    return ok;
}

bool ExportEst2(EstimateDataSet& dataSet, const QString& path, int sheet, bool singleSheet, Est2Target target,
                QString* error) {
    const Est2Estimate e = estimateWithoutRows(dataSet);
    Est2WriteOptions o;
    o.target = target;
    o.singleSheet = singleSheet;
    o.sheet = sheet;
    o.sheetTitle = dataSet.SheetTitleSwitch;
    o.costTableReference = dataSet.CostTableRefSwitch;
    // The engine's tax of the sheet on screen; another sheet's comes from its tax row.
    if (singleSheet && sheet == dataSet.CurrentSheet) o.sheetNetTax = dataSet.SheetNetTax;
    // The rows straight from the work files into the file, a sheet at a time.
    WorkFileRowSource rows(e.breakdown);
    rows.readAhead(o);
    QString why;
    if (writeFile(path, o, e, rows, &why)) return true;
    if (error) *error = why;
    return false;
}
