#include "common/EraDate.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

QString fromUnicode(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// The Japanese calendar and its era names, made once: building a calendar from a locale is slow, and these
// are asked at every cover copy. Times are kept in GMT so no time zone moves a date across midnight.
struct JapaneseCalendar {
    std::unique_ptr<icu::Calendar> calendar;
    std::vector<QString> eras;   // by ICU era number
    int meiji = 0;               // ICU's number of 明治

    JapaneseCalendar() {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale("ja_JP@calendar=japanese");
        calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
        if (U_FAILURE(status)) calendar.reset();
        status = U_ZERO_ERROR;
        icu::SimpleDateFormat format(icu::UnicodeString(u"G"), locale, status);
        if (U_FAILURE(status)) return;
        int32_t count = 0;
        const icu::UnicodeString* names = format.getDateFormatSymbols()->getEras(count);
        for (int32_t i = 0; i < count; ++i) eras.push_back(fromUnicode(names[i]));
        const auto m = std::find(eras.begin(), eras.end(), QString::fromUtf8("明治"));
        meiji = m == eras.end() ? 0 : int(m - eras.begin());
    }
};

// ICU calendars are not safe to share between threads; the programs ask from their GUI thread only, the lock
// keeps a test runner with threads honest too.
std::mutex& calendarLock() {
    static std::mutex m;
    return m;
}

JapaneseCalendar& japanese() {
    static JapaneseCalendar c;
    return c;
}

int lastDay(int year, int month) {
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 28;
}

// The modern eras and the days they began, as ICU's Japanese calendar has them. Dates from 1873 on (the year the
// Gregorian calendar came into use, 明治6) are answered from this table: making the calendar and reading its era
// names costs several milliseconds, which every start spent on the date the cover sheet shows. Earlier and far
// later dates still go to the calendar. The tests compare the two day by day; a new era needs its line here.
struct ModernEra {
    int year, month, day;
    const char* name;
};
constexpr ModernEra kModernEras[] = {
    {1868, 9, 8, "明治"}, {1912, 7, 30, "大正"}, {1926, 12, 25, "昭和"}, {1989, 1, 8, "平成"}, {2019, 5, 1, "令和"},
};
constexpr int kTableFirstYear = 1873;
constexpr int kTableLastYear = 9999;

}  // namespace

EraDate CalendarEraDateOf(int gregorianYear, int month, int day) {
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, lastDay(gregorianYear, month));
    std::lock_guard<std::mutex> lock(calendarLock());
    JapaneseCalendar& j = japanese();
    if (!j.calendar) return {};
    icu::Calendar& c = *j.calendar;
    UErrorCode status = U_ZERO_ERROR;
    c.clear();
    c.set(UCAL_EXTENDED_YEAR, gregorianYear);
    c.set(UCAL_MONTH, month - 1);
    c.set(UCAL_DATE, day);
    const int era = c.get(UCAL_ERA, status);
    const int year = c.get(UCAL_YEAR, status);
    if (U_FAILURE(status) || era < 0 || era >= int(j.eras.size())) return {};
    return {j.eras[size_t(era)], year};
}

EraDate EraDateOf(int gregorianYear, int month, int day) {
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, lastDay(gregorianYear, month));
    if (gregorianYear < kTableFirstYear || gregorianYear > kTableLastYear)
        return CalendarEraDateOf(gregorianYear, month, day);
    const ModernEra* era = &kModernEras[0];
    for (const ModernEra& e : kModernEras)
        if (std::tuple(gregorianYear, month, day) >= std::tuple(e.year, e.month, e.day)) era = &e;
    return {QString::fromUtf8(era->name), gregorianYear - era->year + 1};
}

EraDate EraDateOf(const QDate& date) {
    if (!date.isValid()) return {};
    return EraDateOf(date.year(), date.month(), date.day());
}

EraDate EraDateOfStored(qint32 dy, qint32 dm, qint32 dd) {
    return EraDateOf(dy + kEstimateYearBase, dm, dd);
}

std::optional<int> CalendarGregorianYearOf(const QString& era, int eraYear) {
    std::lock_guard<std::mutex> lock(calendarLock());
    JapaneseCalendar& j = japanese();
    if (!j.calendar || era.isEmpty()) return std::nullopt;
    const auto it = std::find(j.eras.begin(), j.eras.end(), era);
    if (it == j.eras.end()) return std::nullopt;
    icu::Calendar& c = *j.calendar;
    UErrorCode status = U_ZERO_ERROR;
    c.clear();
    c.set(UCAL_ERA, int(it - j.eras.begin()));
    c.set(UCAL_YEAR, eraYear);
    c.set(UCAL_MONTH, UCAL_DECEMBER);
    c.set(UCAL_DATE, 31);
    const int year = c.get(UCAL_EXTENDED_YEAR, status);
    if (U_FAILURE(status)) return std::nullopt;
    return year;
}

std::optional<int> GregorianYearOf(const QString& era, int eraYear) {
    if (eraYear >= -kTableLastYear && eraYear <= kTableLastYear)
        for (const ModernEra& e : kModernEras)
            if (era == QString::fromUtf8(e.name)) return e.year + eraYear - 1;
    return CalendarGregorianYearOf(era, eraYear);
}

bool IsEraYear(int eraYear) { return eraYear >= 1 && eraYear <= 99; }

QStringList ModernEraNames() {
    QStringList names;
    for (const ModernEra& e : kModernEras) names << QString::fromUtf8(e.name);
    return names;
}

QStringList CalendarModernEraNames() {
    std::lock_guard<std::mutex> lock(calendarLock());
    JapaneseCalendar& j = japanese();
    QStringList names;
    for (size_t i = size_t(j.meiji); i < j.eras.size(); ++i) names << j.eras[i];
    return names;
}
