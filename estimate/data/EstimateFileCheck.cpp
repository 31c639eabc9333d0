#include "estimate/data/EstimateFileCheck.h"

#include "estimate/data/Est2Reader.h"
#include "estimate/data/Version1Import.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"

#include <QFile>
#include <QFileInfo>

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
