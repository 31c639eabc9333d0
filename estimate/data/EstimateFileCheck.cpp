#include "estimate/data/EstimateFileCheck.h"

#include "estimate/data/Est2Reader.h"
#include "estimate/data/Version1Import.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

EstimateFileCheck refused(EstimateFileCheck::Problem problem, const QString& path, const QString& why) {
    return {problem, QStringLiteral("%1\r\n%2\r\n見積データは読み込まれていません。").arg(path, why)};
}

// The whole file in one buffer sized once, with large pages asked for behind a large one.
QByteArray readWhole(QFile& file) {
    const qint64 size = file.size();
    if (size <= 0) return file.readAll();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    platform::adviseLargeBuffer(bytes.data(), size_t(size));
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(bytes.data() + got, size - got);
        if (n <= 0) break;
        got += n;
    }
    bytes.resize(qsizetype(got));
    if (got == size) bytes += file.readAll();   // grown since its size was asked
    return bytes;
}

// Where the first multi-byte UTF-8 sequence of `bytes` starts, when the bytes are UTF-8 text throughout (every
// sequence well formed, none overlong, no surrogate, nothing beyond U+10FFFF); -1 when they are not, or hold ASCII
// alone. Japanese CP932 text is almost never such text: most of its characters begin with a byte that UTF-8 only
// continues with, so the scan of a genuine file ends at one of its first characters.
qsizetype firstUtf8Sequence(const QByteArray& bytes) {
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype first = -1;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            for (quint64 word; i + 8 <= n; i += 8) {
                std::memcpy(&word, p + i, 8);
                if (word & 0x8080808080808080ULL) break;
            }
            continue;
        }
        int length;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return -1;
        }
        if (i + length > n || p[i + 1] < low || p[i + 1] > high) return -1;
        for (int k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return -1;
        if (first < 0) first = i;
        i += length;
    }
    return first;
}

// The line (from 1) that holds byte `at`, its lines ended as LineReader ends them: CR LF, CR or LF.
int lineOfByte(const QByteArray& bytes, qsizetype at) {
    const char* const p = bytes.constData();
    int line = 1;
    for (qsizetype i = 0; i < at; ++i) {
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= bytes.size() || p[i + 1] != '\n'))) ++line;
    }
    return line;
}

EstimateFileCheck checkEst2(const QString& path, const QByteArray& bytes) {
    static const QLatin1StringView kSectionTags[] = {
        QLatin1StringView("<TITLE>"),  QLatin1StringView("</TITLE>"), QLatin1StringView("<ITEM>"),
        QLatin1StringView("<DATA>"),   QLatin1StringView("<PICKUP>"), QLatin1StringView("<CONFIG>"),
        QLatin1StringView("<DAIKA>"),
    };
    bool anySection = false;
    bool closed = false;
    // The first line holding bytes that are no CP932 character (decoded as U+FFFD), from 1; 0 when none. Such a
    // file would open with "?" in their place, and the next save would keep them so.
    int unreadableLine = 0;
    if (platform::isCp932RoundTrip(bytes.constData(), bytes.size())) {
        // Every byte and pair reads as itself: nothing is unreadable, and the tag lines are found in the bytes
        // rather than in the whole file decoded, which cost a large file more than the rest of the check. They are
        // the same lines: CR and LF are never the second byte of a pair, and only ASCII bytes decode to ASCII.
        const char* const end = bytes.constData() + bytes.size();
        for (const char* p = bytes.constData(); p < end;) {
            const char* e = p;
            while (e < end && *e != '\r' && *e != '\n') ++e;
            // Every tag starts with "<": most lines are passed over at their first byte.
            if (e > p && *p == '<') {
                const QByteArrayView line(p, e - p);
                if (line == QByteArrayView("</EOF>")) closed = true;
                for (const QLatin1StringView tag : kSectionTags)
                    if (line == QByteArrayView(tag.data(), tag.size())) anySection = true;
            }
            p = e + 1;
        }
    } else {
        const QString text = platform::decodeCp932(bytes);
        const bool unreadable = text.contains(QChar(0xFFFD));
        platform::LineReader lines(text);
        for (int number = 1; !lines.atEnd(); ++number) {
            const QStringView line = lines.next();
            if (unreadable && unreadableLine == 0 && line.contains(QChar(0xFFFD))) unreadableLine = number;
            // Every tag starts with "<": most lines are passed over at their first character.
            if (line.isEmpty() || line.front() != QLatin1Char('<')) continue;
            if (line == QLatin1StringView("</EOF>")) closed = true;
            for (const QLatin1StringView tag : kSectionTags)
                if (line == tag) anySection = true;
        }
    }
    if (!anySection)
        return refused(EstimateFileCheck::Problem::NotAnEstimate, path,
                       QStringLiteral("見積データファイル (est2) ではありません。"));
    if (!closed)
        return refused(EstimateFileCheck::Problem::CutOff, path,
                       QStringLiteral("ファイルが途中で切れています (終わりの </EOF> がありません)。"));
    // UTF-8 whose bytes all happen to read as CP932 characters would open as other, garbled characters.
    if (unreadableLine == 0) {
        const qsizetype utf8 = firstUtf8Sequence(bytes);
        if (utf8 >= 0) unreadableLine = lineOfByte(bytes, utf8);
    }
    if (unreadableLine > 0)
        return refused(EstimateFileCheck::Problem::NotCp932, path,
                       QStringLiteral("%1 行目: Shift_JIS の文字として読めないバイトがあります "
                                      "(UTF-8 など別の文字コードで保存されたファイルは読み込めません)。")
                           .arg(unreadableLine));
    // The rows are only read, never kept: the check of a large file holds its text and no records.
    Est2Reader reader;
    Est2DroppedRows rows;
    if (!reader.read(bytes, rows)) return {EstimateFileCheck::Problem::BadContent, reader.errorString()};
    return {};
}

EstimateFileCheck checkVersion1(const QString& path, const QByteArray& bytes) {
    if (bytes.size() < Version1Reader::HeadSize)
        return refused(EstimateFileCheck::Problem::NotAnEstimate, path,
                       QStringLiteral("旧形式の見積ファイル (est) ではありません (%1 バイトしかありません)。")
                           .arg(bytes.size()));
    Version1Reader reader;
    if (!reader.read(QByteArrayView(bytes)))
        return {EstimateFileCheck::Problem::BadContent,
                QStringLiteral("旧形式の見積ファイルを読み込めませんでした。\r\n%1\r\n%2").arg(path, reader.errorString())};
    return {};
}

}  // namespace

bool IsVersion1EstimatePath(const QString& path) {
    return path.endsWith(QLatin1String(".EST")) || path.endsWith(QLatin1String(".est"));
}

EstimateFileCheck CheckEstimateFile(const QString& path, QByteArray* text) {
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return refused(EstimateFileCheck::Problem::Missing, path, QStringLiteral("ファイルが見つかりません。"));
    if (!info.isFile())
        return refused(EstimateFileCheck::Problem::NotAFile, path, QStringLiteral("ファイルではありません。"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(EstimateFileCheck::Problem::Unreadable, path,
                       QStringLiteral("ファイルを読み込めません (%1)。").arg(file.errorString()));
    const QByteArray bytes = readWhole(file);
    if (bytes.isEmpty())
        return refused(EstimateFileCheck::Problem::Empty, path, QStringLiteral("ファイルが空です。"));
    if (IsVersion1EstimatePath(path)) return checkVersion1(path, bytes);
    EstimateFileCheck check = checkEst2(path, bytes);
    if (text && check.ok()) *text = bytes;
    return check;
}
