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

// The rows are only read, never kept: the check of a large file holds its text and no records.
class RowsReadOnly final : public Est2RowSink {
public:
    void startSheet(Est2Section, int) override {}
    void item(TItemRecord&&) override {}
    void pickup(TPickupRecord&&) override {}
    void setting(QString&&) override {}
};

EstimateFileCheck checkEst2(const QString& path, const QByteArray& bytes) {
    static const QByteArrayView kSectionTags[] = {
        QByteArrayView("<TITLE>"),  QByteArrayView("</TITLE>"), QByteArrayView("<ITEM>"),
        QByteArrayView("<DATA>"),   QByteArrayView("<PICKUP>"), QByteArrayView("<CONFIG>"),
        QByteArrayView("<DAIKA>"),
    };
    bool anySection = false;
    bool closed = false;
    // The tags are looked for in the bytes: the text of a large file decoded whole only to find a few ASCII lines
    // cost more than the read that follows. A tag line is the same in the bytes and in the text: CR and LF are
    // never part of a double-byte character (a lead byte before one decodes alone), so the lines are the same,
    // and no byte of another character decodes to ASCII.
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; p < end;) {
        const char* e = p;
        while (e < end && *e != '\r' && *e != '\n') ++e;
        // Every tag starts with "<": most lines are passed over at their first byte.
        if (e > p && *p == '<') {
            const QByteArrayView line(p, e - p);
            if (line == QByteArrayView("</EOF>")) closed = true;
            for (const QByteArrayView tag : kSectionTags)
                if (line == tag) anySection = true;
        }
        p = e + 1;
    }
    if (!anySection)
        return refused(EstimateFileCheck::Problem::NotAnEstimate, path,
                       QStringLiteral("見積データファイル (est2) ではありません。"));
    if (!closed)
        return refused(EstimateFileCheck::Problem::CutOff, path,
                       QStringLiteral("ファイルが途中で切れています (終わりの </EOF> がありません)。"));
    Est2Reader reader;
    RowsReadOnly rows;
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

EstimateFileCheck CheckEstimateFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return refused(EstimateFileCheck::Problem::Missing, path, QStringLiteral("ファイルが見つかりません。"));
    if (!info.isFile())
        return refused(EstimateFileCheck::Problem::NotAFile, path, QStringLiteral("ファイルではありません。"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(EstimateFileCheck::Problem::Unreadable, path,
                       QStringLiteral("ファイルを読み込めません (%1)。").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return refused(EstimateFileCheck::Problem::Empty, path, QStringLiteral("ファイルが空です。"));
    return IsVersion1EstimatePath(path) ? checkVersion1(path, bytes) : checkEst2(path, bytes);
}
