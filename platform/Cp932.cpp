#include "platform/Cp932.h"

#include <iconv.h>

#include <cerrno>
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
    Converter& c = decoder();
    std::lock_guard<std::mutex> guard(c.lock);
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(size);
    char* in = const_cast<char*>(data);
    size_t inLeft = static_cast<size_t>(size);
    char16_t buf[1024];
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(buf);
        size_t outLeft = sizeof(buf);
        size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
        out.append(reinterpret_cast<const QChar*>(buf), (sizeof(buf) - outLeft) / 2);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            if (errno == EINVAL) {  // cut inside a double-byte character at the end: drop it
                break;
            }
            // EILSEQ: an invalid byte (or pair). Replace one byte and go on.
            const auto b = static_cast<unsigned char>(*in);
            out.append(QChar(0xFFFD));
            size_t skip = 1;
            if (isLeadByte(b) && inLeft >= 2) {
                const auto t = static_cast<unsigned char>(in[1]);
                if (t >= 0x40 && t <= 0xFC && t != 0x7F) skip = 2;  // a well-formed but unmapped pair
            }
            in += skip;
            inLeft -= skip;
        }
    }
    return out;
}

QString decodeCp932(const QByteArray& bytes) { return decodeCp932(bytes.constData(), bytes.size()); }

namespace {

// Encodes one UTF-16 unit sequence (a character, possibly a surrogate pair); returns false when CP932 lacks it.
bool encodeOne(Converter& c, const QChar* ch, int units, QByteArray& out) {
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(ch));
    size_t inLeft = static_cast<size_t>(units) * 2;
    char buf[8];
    char* outp = buf;
    size_t outLeft = sizeof(buf);
    size_t r = iconv(c.cd, &in, &inLeft, &outp, &outLeft);
    if (r == static_cast<size_t>(-1) || r > 0) {  // r > 0: irreversible (substituted) conversion
        iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    out.append(buf, static_cast<qsizetype>(sizeof(buf) - outLeft));
    return true;
}

QByteArray encode(const QString& text, int capacity, bool* ok) {
    QByteArray out;
    bool all = true;
    Converter& c = encoder();
    std::lock_guard<std::mutex> guard(c.lock);
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(text.size() * 2);
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        int units = (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate()) ? 2 : 1;
        QByteArray one;
        const ushort u = p[i].unicode();
        if (units == 1 && u < 0x80) {
            one.append(static_cast<char>(u));
        } else if (!encodeOne(c, p + i, units, one)) {
            all = false;
            one = QByteArrayLiteral("?");
        }
        if (capacity >= 0 && out.size() + one.size() > capacity) break;
        out.append(one);
        i += units;
    }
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
