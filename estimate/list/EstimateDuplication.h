#pragma once
// Duplication of saved estimates under new numbers: every copy is made from the stored row and its stored est2
// text; the estimate open in the window takes no part. The numbering row "ESTCOPY" of table estconf keeps the
// running prefix, length and next number between runs.

#include "estimate/data/EstimateDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The numbering row "ESTCOPY".
struct CopyNumberingRow {
    QString header = QStringLiteral("MA");
    int keta = 7;
    qint64 number = 1;
};
// Reads the row, creating it with "MA", 7, 1 when it is missing. nullopt when it could not be read.
std::optional<CopyNumberingRow> ReadCopyNumberingRow(const QString& databasePath);
bool WriteCopyNumberingRow(const QString& databasePath, const CopyNumberingRow& row);

// How the copies are numbered and what of them is rewritten.
struct EstimateDuplication {
    // The new number of the copy of an estimate whose NUMBER is the first argument, the second being the index
    // of the copy among those made (0 for the first). nullopt: the automatic number of the settings.
    std::function<std::optional<QString>(const QString& sourceNumber, int index)> numberFor;
    bool running = false;     // the running mode: the counter goes up by one per copy
    std::optional<QString> ulimit, mlimit, tag;   // rewritten when set
    std::optional<QDate> date;                    // the copies' date; today when not set
};

// A new number the check before copying stops at, and why, as the user is told.
struct CopyNumberConflict {
    QString number;
    QString reason;   // "番号が重複しています" for a number already stored, else what `refusal` answered
    bool operator==(const CopyNumberConflict&) const = default;
};
// The check before copying: the numbers the copies of `sources` would get (automatic ones are not known yet
// and are not checked). Answers the first number that `refusal` gives a reason against (a non-empty text), or
// that is already in table estimate; nullopt when all can be used.
std::optional<CopyNumberConflict> FirstConflictingCopyNumber(
    const QString& databasePath, const QStringList& sources, const EstimateDuplication& how,
    const std::function<QString(const QString&)>& refusal = {});

// Rewrites the lines of the est2 <TITLE> section whose key (the text before the first "=") is one of the keys
// rewritten: [NUMBER] always, [ULIMIT], [MLIMIT], [Opt1Str], [DY] (Gregorian year - 1988), [DM], [DD] when
// asked. Lines outside that section are never touched, whatever they hold.
QStringList RewriteCopiedEst2(const QStringList& lines, const QString& newNumber, const EstimateDuplication& how);

struct DuplicationResult {
    QStringList newNumbers;   // the numbers of the copies inserted, in order
    int runningUsed = 0;      // the copies that took a running number
};
// Copies each estimate of `sources` in order. A source no longer stored is skipped; a failing insertion is
// reported by the access layer ("ERROR") and the others still go. `now` gives the modified column, and the date
// when `how.date` is not set.
DuplicationResult DuplicateEstimates(const QString& databasePath, const EstimateNumbering& numbering,
                                     const QStringList& sources, const EstimateDuplication& how,
                                     const QDateTime& now);
