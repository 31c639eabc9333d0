/*
 * Gives the numbers for copied estimates and the checks around them. CopyOptionsRefusal tests the
 * typed text alone, before a number exists, while FitsEstimateNumberField measures a finished
 * number from CopyNumberFor. None of them calls another, so the caller combines them.
 */
#include "estimate/dialogs/EstimateCopyOptions.h"

#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/PrintDataName.h"
#include "platform/Cp932.h"
#include "platform/Folders.h"

std::optional<QString> CopyNumberFor(const EstimateCopyOptions& o, const QString& original, int runningIndex) {
    switch (o.numbering) {
    case CopyNumbering::Automatic: return std::nullopt;
    case CopyNumbering::Prefix: return o.addText + original;
    case CopyNumbering::Suffix: return original + o.addText;
    // With defnumber 5 the third copy, runningIndex 2, gets the running number 7.
    case CopyNumbering::Running: return FormatEstimateNumber(o.header, o.keta, o.defnumber + runningIndex);
    }
    return std::nullopt;
}

// Counts bytes, not characters: a kanji takes two in CP932, so 12 ASCII characters fit but only 6
// kanji.
bool FitsEstimateNumberField(const QString& number) { return platform::encodeCp932(number).size() <= 12; }

QString CopyOptionsRefusal(const EstimateCopyOptions& o) {
    const bool adds = o.numbering == CopyNumbering::Prefix || o.numbering == CopyNumbering::Suffix;
    // Only the text that the chosen numbering uses is tested, so leftovers in the other field do
    // not block the run.
    const QString text = adds ? o.addText : o.numbering == CopyNumbering::Running ? o.header : QString();
    // "." alone is a fine prefix ("." + "QZ01"); only the characters themselves are checked here.
    QString chars = text;
    chars.remove(QLatin1Char('.'));
    if (!IsUsableEstimateNumber(chars)) return QString::fromUtf8("見積番号に使用できない文字が含まれています。");
    return {};
}

QString CopyHistoryPath(const QString& dataFolder, int k) {
    return platform::joinPath(dataFolder, QStringLiteral("temp/copy%1.lst").arg(k));
}
