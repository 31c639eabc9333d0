#include "platform/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>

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

QString decodeCp932(const char* data, qsizetype size) {
    QString out;
    if (size <= 0) return out;
    // ASCII is the same in CP932: no conversion needed for a text without a byte above 0x7F.
    qsizetype ascii = 0;
    while (ascii < size && static_cast<unsigned char>(data[ascii]) < 0x80) ++ascii;
    if (ascii == size) return QString::fromLatin1(data, size);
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

QString decodeCp932(const QByteArray& bytes) { return decodeCp932(bytes.constData(), bytes.size()); }

namespace {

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

}  // namespace

QByteArray encodeCp932(const QString& text, bool* ok) { return encode(text, -1, ok); }

QByteArray encodeCp932Cut(const QString& text, int capacity) { return encode(text, capacity < 0 ? 0 : capacity, nullptr); }

bool isCp932Representable(const QString& text) {
    bool ok = true;
    encode(text, -1, &ok);
    return ok;
}

}  // namespace platform
