#pragma once
// Japanese era dates (和暦). Every date of an estimate is stored as the Gregorian year minus 1988 (`DY`), month
// and day; wherever a date is shown, typed or printed it reads as an era and a year of that era. ICU's Japanese
// calendar is the authority on eras; the modern ones (明治 to 令和) are kept in a table of our own that gives
// the calendar's answers for every date from 1873 on without the cost of making the calendar, and the tests
// compare the two, so a new era in ICU shows up as a failing test until the table has it too.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What is stored in the head, the est2 files and the database: the Gregorian year minus this.
constexpr int kEstimateYearBase = 1988;

struct EraDate {
    QString era;    // "令和", "平成", "昭和" ...; empty when the date could not be converted
    int year = 0;   // year within the era, from 1
    bool operator==(const EraDate&) const = default;
};

// The era and era year of a Gregorian date. A month outside 1..12 is taken as the nearest month and a day past
// the end of its month as the month's last day, so a half-typed date still names a sensible era.
EraDate EraDateOf(int gregorianYear, int month, int day);
EraDate EraDateOf(const QDate& date);
// The same for a stored date: DY (Gregorian year - 1988), month and day.
EraDate EraDateOfStored(qint32 dy, qint32 dm, qint32 dd);

// The Gregorian year of `eraYear` in `era`: a typed era year converted back. The era's years count from the
// Gregorian year it began in, whatever the month (令和1 is 2019, 平成31 is 2019 too). nullopt when ICU does not
// know the era.
std::optional<int> GregorianYearOf(const QString& era, int eraYear);

// Whether `eraYear` can be a year of an era as the date boxes take it: 1 to 99. No era has lasted a hundred years,
// so 0, a negative year or a longer number (a Western year such as 2026 typed beside the era's name) is none.
bool IsEraYear(int eraYear);

// The eras of modern dates, oldest first: 明治 to the newest era.
QStringList ModernEraNames();

// The same three asked of ICU's Japanese calendar itself, which the functions above use for what their table
// does not cover (dates before 1873, unknown eras).
EraDate CalendarEraDateOf(int gregorianYear, int month, int day);
std::optional<int> CalendarGregorianYearOf(const QString& era, int eraYear);
QStringList CalendarModernEraNames();
