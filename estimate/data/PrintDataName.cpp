#include "estimate/data/PrintDataName.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isRefused(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F) return true;
    switch (u) {
    case u'/': case u'\\': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        // Full-width look-alikes of the separators are ordinary characters on every file system we write to.
        return false;
    }
}

bool isReservedDeviceName(const QString& name) {
    // Windows refuses these as file names whatever the extension; files are copied back to Windows machines.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* n : kNames)
        if (stem == QLatin1StringView(n)) return true;
    if (stem.size() == 4 && (stem.startsWith(QLatin1StringView("COM")) || stem.startsWith(QLatin1StringView("LPT"))) &&
        stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9'))
        return true;
    return false;
}

const QString kFallback = QStringLiteral("estimate");

}  // namespace

QString PrintDataBaseName(const QString& estimateNumber) {
    QString name;
    name.reserve(estimateNumber.size());
    for (QChar c : estimateNumber) name += isRefused(c) ? QLatin1Char('_') : c;
    // ".." never survives, whatever surrounds it.
    while (name.contains(QLatin1StringView(".."))) name.replace(QLatin1StringView(".."), QLatin1StringView("_"));
    // Leading dots would hide the file from the viewer's listing; trailing dots and blanks Windows drops itself.
    qsizetype b = 0, e = name.size();
    auto strip = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QChar(0x3000); };
    while (b < e && strip(name.at(b))) ++b;
    while (e > b && strip(name.at(e - 1))) --e;
    name = name.mid(b, e - b);
    if (name.isEmpty() || name.count(QLatin1Char('_')) == name.size()) return kFallback;
    if (isReservedDeviceName(name)) name.prepend(QLatin1Char('_'));
    return name;
}

QString PrintDataFileName(const QString& estimateNumber) {
    return PrintDataBaseName(estimateNumber) + QStringLiteral(".dat");
}

QString PrintDataFilePath(const QString& printDataFolder, const QString& estimateNumber) {
    const QString folder = QDir::cleanPath(printDataFolder);
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + PrintDataFileName(estimateNumber));
    // The name holds no separator and no "..", so the file lies directly in the folder; checked all the same,
    // since a path outside it would overwrite another user file.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return folder + QLatin1Char('/') + kFallback + QStringLiteral(".dat");
    return path;
}

bool IsUsableEstimateNumber(const QString& number) {
    if (number == QLatin1String(".") || number == QLatin1String("..")) return false;
    for (const QChar c : number) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}
