#include "platform/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <new>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// iconv descriptors are not thread-safe; the programs are single-threaded, but tests may not be.
struct Converter {
    iconv_t cd;
    std::mutex lock;
    Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Converter() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

Converter& decoder() {
    static Converter c("UTF-16LE", "CP932");
    return c;
}
Converter& encoder() {
    static Converter c("CP932", "UTF-16LE");
    return c;
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

namespace {

QString decodeThroughIconv(const char* data, qsizetype size) {
    QString out;
    // Every CP932 character (one or two bytes) gives one UTF-16 unit, and a replaced byte gives one too, so
    // `size` units always hold the text: one iconv call converts it, resumed only after an invalid byte.
    out.resize(size);
    char* const begin = reinterpret_cast<char*>(out.data());
    char* outp = begin;
    size_t outLeft = static_cast<size_t>(size) * 2;
    auto put = [&](char16_t unit) {
        std::memcpy(outp, &unit, 2);
        outp += 2;
        outLeft -= 2;
    };
    Converter& c = decoder();
    std::lock_guard<std::mutex> guard(c.lock);
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(data);
    size_t inLeft = static_cast<size_t>(size);
    while (inLeft > 0) {
        const size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == EINVAL) break;  // cut inside a double-byte character at the end: drop it
        if (errno != EILSEQ) break;  // E2BIG cannot happen (see above); anything else ends the text
        // An invalid byte (or pair): one replacement character, then go on after it.
        const auto b = static_cast<unsigned char>(*in);
        put(u'\uFFFD');
        size_t skip = 1;
        if (isLeadByte(b) && inLeft >= 2) {
            const auto t = static_cast<unsigned char>(in[1]);
            if (t >= 0x40 && t <= 0xFC && t != 0x7F) skip = 2;  // a well-formed but unmapped pair
        }
        in += skip;
        inLeft -= skip;
    }
    out.resize((outp - begin) / 2);
    return out;
}


// Units of the character starting at p[i]: a surrogate pair is one character.
int unitsAt(const QChar* p, qsizetype i, qsizetype n) {
    return (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Encodes text[from, to) character by character: the slow path, used only for a stretch in which iconv reported
// an irreversible conversion, to find which characters it substituted.
void encodeEach(Converter& c, const QChar* p, qsizetype from, qsizetype to, QByteArray& out, bool& all) {
    for (qsizetype i = from; i < to;) {
        const int units = unitsAt(p, i, to);
        char* in = reinterpret_cast<char*>(const_cast<QChar*>(p + i));
        size_t inLeft = static_cast<size_t>(units) * 2;
        char buf[8];
        char* outp = buf;
        size_t outLeft = sizeof(buf);
        const size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
        if (r == static_cast<size_t>(-1) || r > 0) {  // r > 0: irreversible (substituted) conversion
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
            all = false;
            out.append('?');
        } else {
            out.append(buf, static_cast<qsizetype>(sizeof(buf) - outLeft));
        }
        i += units;
    }
}

// Cuts CP932 bytes to at most `capacity` bytes on a character boundary.
void cutToCapacity(QByteArray& bytes, int capacity) {
    if (bytes.size() <= capacity) return;
    qsizetype i = 0;
    for (;;) {
        const qsizetype len = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + len > capacity) break;
        i += len;
    }
    bytes.truncate(i);
}

// The whole text through one iconv call; a character CP932 lacks becomes "?" and the call resumes after it.
QByteArray encode(const QString& text, int capacity, bool* ok) {
    bool all = true;
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    QByteArray out;
    qsizetype ascii = 0;
    while (ascii < n && p[ascii].unicode() < 0x80) ++ascii;
    if (ascii == n) {
        out = text.toLatin1();
    } else {
        // Two bytes per unit at most (a surrogate pair gives one "?").
        out.resize(n * 2);
        char* const begin = out.data();
        char* outp = begin;
        size_t outLeft = static_cast<size_t>(n) * 2;
        Converter& c = encoder();
        std::lock_guard<std::mutex> guard(c.lock);
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        qsizetype i = 0;
        while (i < n) {
            char* in = reinterpret_cast<char*>(const_cast<QChar*>(p + i));
            size_t inLeft = static_cast<size_t>(n - i) * 2;
            char* const stretchOut = outp;
            const size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
            const qsizetype done = n - static_cast<qsizetype>(inLeft / 2);
            if (r != static_cast<size_t>(-1) && r > 0) {
                // Some character of this stretch was substituted: redo the stretch one character at a time.
                iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
                QByteArray slow;
                encodeEach(c, p, i, done, slow, all);
                const qsizetype at = stretchOut - begin;
                out.truncate(at);
                out.append(slow);
                out.resize(at + slow.size() + (n - done) * 2);
                outp = out.data() + at + slow.size();
                outLeft = static_cast<size_t>(n - done) * 2;
                i = done;
                continue;
            }
            i = done;
            if (r != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                // Not expected (two bytes per unit always suffice); grow rather than trust that.
                const qsizetype at = outp - out.data();
                out.resize(out.size() + (n - i) * 2 + 16);
                outp = out.data() + at;
                outLeft += static_cast<size_t>(n - i) * 2 + 16;
                continue;
            }
            // EILSEQ (a character CP932 lacks, or a lone surrogate) or EINVAL (a high surrogate at the end).
            iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
            all = false;
            if (outLeft == 0) {
                const qsizetype at = outp - out.data();
                out.resize(out.size() + 16);
                outp = out.data() + at;
                outLeft += 16;
            }
            *outp++ = '?';
            --outLeft;
            i += unitsAt(p, i, n);
        }
        out.truncate(outp - out.data());
    }
    if (capacity >= 0) cutToCapacity(out, capacity);
    if (ok) *ok = all;
    return out;
}


// ---- tables ----
//
// iconv converts a few tens of megabytes a second, one call per text or not. The tables below hold what it gives
// for every byte, every pair of a lead and a trail byte and every character it encodes back to the pair it came
// from, learnt from iconv itself; a text converts through them at memory speed. Whatever the tables do not hold
// (a pair or a character iconv treats otherwise, a surrogate) sends the whole text through iconv as before, so the
// result is always iconv's. The build learns them (platform/tools/Cp932TablesTool.cpp) and compiles them in:
// learning them at the first conversion took about a millisecond of every start, on its way to the first screen.

constexpr char16_t kAskIconv = 0xFFFF;  // a noncharacter: no CP932 byte sequence decodes to it

bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Allocated zeroed (calloc: fresh pages, touched only where learnt); only the rows of lead bytes are filled.
// 16-bit units throughout, without padding: the build hands them over as runs of units.
struct Tables {
    char16_t single[256];            // a byte that starts no pair
    char16_t pair[256][256];         // a lead byte and a trail byte (U+FFFD for a pair that maps to nothing)
    quint16 encoded[65536];          // a character at or above U+0080: its byte, or lead << 8 | trail; 0: ask iconv
};
static_assert(sizeof(Tables) == sizeof(quint16) * (256 + 256 * 256 + 65536));

// Every pair of lead bytes' rows set to "ask iconv".
void forgetPairs(Tables& t) {
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        if (isLeadByte(uchar(lead))) std::fill(t.pair[lead], t.pair[lead] + 256, kAskIconv);
}

Tables* buildTables() {
    static_assert(std::is_trivially_copyable_v<Tables>);
    auto* t = static_cast<Tables*>(std::calloc(1, sizeof(Tables)));
    if (!t) throw std::bad_alloc();
    forgetPairs(*t);
    // Every byte that starts no pair, each followed by a line end, through one iconv call; one at a time when
    // iconv reads them otherwise (an invalid byte reads as U+FFFD either way).
    QByteArray probe(512, Qt::Uninitialized);
    char* o = probe.data();
    for (int b = 0; b < 256; ++b) {
        t->single[b] = kAskIconv;
        if (isLeadByte(uchar(b))) continue;
        *o++ = char(b);
        *o++ = '\n';
    }
    probe.truncate(o - probe.constData());
    const QString singles = decodeThroughIconv(probe.constData(), probe.size());
    bool inStep = singles.size() == probe.size();
    for (qsizetype i = 0; inStep && i < probe.size(); i += 2) inStep = singles[i + 1] == QLatin1Char('\n');
    for (qsizetype i = 0; i < probe.size(); i += 2) {
        const auto b = uchar(probe[i]);
        const QString u = inStep ? QString(singles[i]) : decodeThroughIconv(probe.constData() + i, 1);
        if (u.size() == 1 && u[0].unicode() != kAskIconv) t->single[b] = u[0].unicode();
    }
    // Every pair at once, each followed by a line end: one iconv call for all of them.
    probe.resize(64 * 189 * 3);
    o = probe.data();
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(uchar(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isTrailByte(uchar(trail))) continue;
            *o++ = char(lead);
            *o++ = char(trail);
            *o++ = '\n';
        }
    }
    probe.truncate(o - probe.constData());
    const QString pairs = decodeThroughIconv(probe.constData(), probe.size());
    qsizetype at = 0;
    bool aligned = true;
    for (qsizetype i = 0; aligned && i < probe.size(); i += 3) {
        // One character and the line end, or iconv read the pair otherwise: then the tables stay out of it.
        if (at + 1 >= pairs.size() || pairs[at + 1] != QLatin1Char('\n') || pairs[at].unicode() == kAskIconv) {
            aligned = false;
            break;
        }
        t->pair[uchar(probe[i])][uchar(probe[i + 1])] = pairs[at].unicode();
        at += 2;
    }
    if (!aligned) forgetPairs(*t);
    // Back: every character decoded from a byte or pair, each followed by a line end, through one iconv call.
    // A character kept only when iconv encodes it to exactly the bytes of one pair or byte.
    QString chars(2 * (256 + 64 * 189), Qt::Uninitialized);
    char16_t* c = reinterpret_cast<char16_t*>(chars.data());
    for (int b = 0x80; b < 256; ++b) {
        if (t->single[b] != kAskIconv && t->single[b] != 0xFFFD && t->single[b] >= 0x80) {
            *c++ = t->single[b];
            *c++ = u'\n';
        }
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!isLeadByte(uchar(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char16_t u = t->pair[lead][trail];
            if (u != kAskIconv && u != 0xFFFD && u >= 0x80 && !QChar::isSurrogate(u)) {
                *c++ = u;
                *c++ = u'\n';
            }
        }
    }
    chars.truncate(c - reinterpret_cast<const char16_t*>(chars.constData()));
    bool all = true;
    const QByteArray bytes = encode(chars, -1, &all);
    qsizetype k = 0;
    for (qsizetype i = 0; i < chars.size(); i += 2) {
        const char16_t u = chars[i].unicode();
        if (k >= bytes.size()) break;
        const auto b0 = uchar(bytes[k]);
        const int len = isLeadByte(b0) ? 2 : 1;
        if (k + len >= bytes.size() || bytes[k + len] != '\n') break;  // out of step: keep what was learnt
        quint16 code = len == 2 ? quint16(b0 << 8 | uchar(bytes[k + 1])) : quint16(b0);
        // "?" is what iconv puts for a character it cannot hold; such a character always goes to iconv.
        if (code == '?' || code == 0) code = 0;
        // Kept only when the bytes decode back to the character: a one-way mapping goes to iconv.
        if (code != 0) {
            const char16_t back = len == 2 ? t->pair[b0][uchar(bytes[k + 1])] : t->single[b0];
            if (back != u) code = 0;
        }
        t->encoded[u] = code;
        k += len + 1;
    }
    return t;
}

#ifndef CP932_LEARN_TABLES
#include "platform/Cp932Tables.inc"   // kLearntRuns, kLearntValues: the tables' nonzero stretches

// The tables as the build learnt them: its runs of nonzero values laid into zeroed memory.
Tables* tablesFromBuild() {
    auto* t = static_cast<Tables*>(std::calloc(1, sizeof(Tables)));
    if (!t) throw std::bad_alloc();
    auto* units = reinterpret_cast<quint16*>(t);
    const quint16* value = kLearntValues;
    for (const auto& [start, length] : kLearntRuns) {
        std::memcpy(units + start, value, length * sizeof(quint16));
        value += length;
    }
    return t;
}
#endif

const Tables& tables() {
#ifdef CP932_LEARN_TABLES
    static const Tables* const t = buildTables();
#else
    static const Tables* const t = tablesFromBuild();
#endif
    return *t;
}

QString decodeThroughTables(const char* data, qsizetype size) {
    const Tables& t = tables();
    QString out(size, Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = begin;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = t.single[b];
            ++i;
        } else if (isLeadByte(b)) {
            if (i + 1 == size) break;  // cut inside a double-byte character at the end: dropped
            const unsigned char trail = p[i + 1];
            if (isTrailByte(trail)) {
                *o++ = t.pair[b][trail];
                i += 2;
            } else {
                *o++ = u'\uFFFD';  // a lead byte without its trail: the next byte is read on its own
                ++i;
            }
        } else {
            *o++ = t.single[b];
            ++i;
        }
        if (o[-1] == kAskIconv) return decodeThroughIconv(data, size);
    }
    out.resize(o - begin);
    return out;
}

}  // namespace

QString decodeCp932(const char* data, qsizetype size) {
    if (size <= 0) return QString();
    // ASCII is the same in CP932: no conversion needed for a text without a byte above 0x7F.
    qsizetype ascii = 0;
    while (ascii < size && static_cast<unsigned char>(data[ascii]) < 0x80) ++ascii;
    if (ascii == size) return QString::fromLatin1(data, size);
    return decodeThroughTables(data, size);
}

QString decodeCp932(const QByteArray& bytes) { return decodeCp932(bytes.constData(), bytes.size()); }

namespace {

QByteArray encodeThroughTables(const QString& text, int capacity, bool* ok) {
    const qsizetype n = text.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype ascii = 0;
    while (ascii < n && p[ascii] < 0x80) ++ascii;
    QByteArray out;
    if (ascii == n) {
        out = text.toLatin1();
    } else {
        const Tables& t = tables();
        out.resize(n * 2);
        char* o = out.data();
        for (qsizetype i = 0; i < ascii; ++i) *o++ = char(p[i]);
        for (qsizetype i = ascii; i < n; ++i) {
            const char16_t u = p[i];
            if (u < 0x80) {
                *o++ = char(u);
                continue;
            }
            const quint16 code = t.encoded[u];
            if (code == 0) return encode(text, capacity, ok);  // a character the tables do not hold
            if (code > 0xFF) *o++ = char(code >> 8);
            *o++ = char(code & 0xFF);
        }
        out.truncate(o - out.data());
    }
    if (capacity >= 0) cutToCapacity(out, capacity);
    if (ok) *ok = true;
    return out;
}

}  // namespace

namespace detail {
QByteArray learnCp932Tables() {
    Tables* t = buildTables();
    const QByteArray bytes(reinterpret_cast<const char*>(t), sizeof(Tables));
    std::free(t);
    return bytes;
}
QByteArray cp932Tables() { return QByteArray(reinterpret_cast<const char*>(&tables()), sizeof(Tables)); }
QString decodeCp932ThroughIconv(const QByteArray& bytes) { return decodeThroughIconv(bytes.constData(), bytes.size()); }
QByteArray encodeCp932ThroughIconv(const QString& text, bool* ok) { return encode(text, -1, ok); }
}  // namespace detail

QByteArray encodeCp932(const QString& text, bool* ok) { return encodeThroughTables(text, -1, ok); }

QByteArray encodeCp932Cut(const QString& text, int capacity) {
    return encodeThroughTables(text, capacity < 0 ? 0 : capacity, nullptr);
}

qsizetype encodeCp932Into(QStringView text, char* out, int capacity) {
    if (capacity <= 0) return 0;
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    const Tables* t = nullptr;
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (u < 0x80) {
            if (o + 1 > capacity) return o;
            out[o++] = char(u);
            continue;
        }
        if (!t) t = &tables();
        const quint16 code = t->encoded[u];
        if (code == 0) {
            // A character the tables do not hold: the whole text as encodeCp932Cut converts it.
            const QByteArray bytes = encodeThroughTables(text.toString(), capacity, nullptr);
            std::memcpy(out, bytes.constData(), size_t(bytes.size()));
            return bytes.size();
        }
        // Cut before a character that does not fit whole, as cutting the whole text's bytes does.
        const int len = code > 0xFF ? 2 : 1;
        if (o + len > capacity) return o;
        if (len == 2) out[o++] = char(code >> 8);
        out[o++] = char(code & 0xFF);
    }
    return o;
}

bool isCp932RoundTrip(const char* data, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size && p[i] < 0x80) ++i;
    if (i == size) return true;  // ASCII reads and writes as itself
    const Tables& t = tables();
    // Whether every ASCII byte reads as itself, so runs of them can be passed over a word at a time.
    static const bool asciiAsItself = [&t] {
        for (int b = 0; b < 0x80; ++b)
            if (t.single[b] != b) return false;
        return true;
    }();
    while (i < size) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            if (t.single[b] != b) return false;
            ++i;
            if (asciiAsItself) {
                for (quint64 word; i + 8 <= size; i += 8) {
                    std::memcpy(&word, p + i, 8);
                    if (word & 0x8080808080808080ULL) break;
                }
            }
            continue;
        }
        char16_t u;
        quint16 code;
        if (isLeadByte(b)) {
            if (i + 1 == size || !isTrailByte(p[i + 1])) return false;
            u = t.pair[b][p[i + 1]];
            code = quint16(b << 8 | p[i + 1]);
            i += 2;
        } else {
            u = t.single[b];
            code = b;
            ++i;
        }
        // A replaced pair, one for iconv, or a second form of a character (its own form is another): not as is.
        if (u < 0x80 || u == kAskIconv || u == 0xFFFD || t.encoded[u] != code) return false;
    }
    return true;
}

bool isCp932Representable(const QString& text) {
    bool ok = true;
    encodeThroughTables(text, -1, &ok);
    return ok;
}

}  // namespace platform
