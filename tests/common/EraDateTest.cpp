#include "common/EraDate.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    int year, month, day;
    const char* era;
    int eraYear;
};

TEST(EraDateOf, TakesTheEraFromTheWholeDate) {
    constexpr DateCase kCases[] = {
        {2019, 4, 30, "平成", 31},  // the last day of 平成
        {2019, 5, 1, "令和", 1},    // the first day of 令和
        {1989, 1, 7, "昭和", 64},   // the last day of 昭和
        {1989, 1, 8, "平成", 1},    // the first day of 平成
        {2024, 6, 15, "令和", 6},
        {2026, 1, 1, "令和", 8},    // a new estimate of 2026: 令和8, not "38"
        {2023, 2, 31, "令和", 5},   // a day past the month's end counts as its last day
        {2019, 13, 1, "令和", 1},   // a month past 12 counts as December
        {2019, 0, 1, "平成", 31},   // a month below 1 counts as January
    };
    for (const DateCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        EXPECT_EQ(EraDateOf(c.year, c.month, c.day), (EraDate{U(c.era), c.eraYear}));
    }
}

TEST(EraDateOfStored, AddsTheBaseYearBack) {
    EXPECT_EQ(EraDateOfStored(38, 1, 1), (EraDate{U("令和"), 8}));
    EXPECT_EQ(EraDateOfStored(31, 4, 30), (EraDate{U("平成"), 31}));
    EXPECT_EQ(EraDateOfStored(31, 5, 1), (EraDate{U("令和"), 1}));
    EXPECT_EQ(EraDateOfStored(1, 1, 8), (EraDate{U("平成"), 1}));
    EXPECT_EQ(EraDateOfStored(0, 12, 31), (EraDate{U("昭和"), 63}));
    EXPECT_EQ(EraDateOf(QDate()), EraDate{});
}

TEST(GregorianYearOf, ConvertsATypedEraYearBack) {
    struct Case {
        const char* era;
        int eraYear;
        std::optional<int> year;
    };
    const Case kCases[] = {
        {"令和", 1, 2019}, {"令和", 8, 2026}, {"平成", 31, 2019}, {"平成", 1, 1989},
        {"昭和", 64, 1989}, {"昭和", 1, 1926}, {"新元", 1, std::nullopt},   // an era ICU does not know
        {"", 8, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.era) + std::to_string(c.eraYear));
        EXPECT_EQ(GregorianYearOf(U(c.era), c.eraYear), c.year);
    }
}

TEST(GregorianYearOf, RoundTripsEveryDayAroundTheEraChanges) {
    for (const QDate start : {QDate(1988, 12, 1), QDate(2019, 3, 1)}) {
        for (QDate d = start; d < start.addMonths(4); d = d.addDays(1)) {
            const EraDate e = EraDateOf(d);
            SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(GregorianYearOf(e.era, e.year), d.year());
        }
    }
}

TEST(IsEraYear, OneOrTwoDigitsOnly) {
    for (const int year : {1, 8, 31, 64, 99}) EXPECT_TRUE(IsEraYear(year)) << year;
    for (const int year : {0, -1, 100, 2026, 1988}) EXPECT_FALSE(IsEraYear(year)) << year;
}

TEST(ModernEraNames, RunFromMeijiToTheNewestEra) {
    const QStringList names = ModernEraNames();
    ASSERT_GE(names.size(), 5);
    EXPECT_EQ(names.mid(0, 5), (QStringList{U("明治"), U("大正"), U("昭和"), U("平成"), U("令和")}));
}

// The modern eras come from a table; ICU's Japanese calendar is the authority. Every day the table answers for a
// span of years around each era change and for the whole of the last two centuries, the edges of the table's
// years, and the half-typed months and days that are clamped, must give what the calendar gives.
TEST(EraDateTable, GivesTheCalendarsAnswerForEveryDay) {
    int compared = 0;
    for (QDate d(1872, 1, 1); d <= QDate(2101, 12, 31); d = d.addDays(1)) {
        const EraDate fromCalendar = CalendarEraDateOf(d.year(), d.month(), d.day());
        ASSERT_EQ(EraDateOf(d), fromCalendar) << d.toString(Qt::ISODate).toStdString();
        ASSERT_FALSE(fromCalendar.era.isEmpty());
        ++compared;
    }
    EXPECT_GT(compared, 80000);
    struct Edge {
        int year, month, day;
    };
    const Edge kEdges[] = {
        {1867, 6, 1},  {1868, 9, 7},  {1868, 9, 8},  {1872, 12, 31}, {1873, 1, 1}, {9999, 12, 31}, {10000, 1, 1},
        {12000, 5, 1}, {1, 1, 1},     {2019, 0, 1},  {2019, 13, 5},  {2019, 4, 31}, {2024, 2, 30}, {2023, 2, 29},
        {1989, 1, 0},  {1926, 12, 99}, {1912, 7, -4},
    };
    for (const Edge& e : kEdges) {
        SCOPED_TRACE(std::to_string(e.year) + "-" + std::to_string(e.month) + "-" + std::to_string(e.day));
        EXPECT_EQ(EraDateOf(e.year, e.month, e.day), CalendarEraDateOf(e.year, e.month, e.day));
    }
}

TEST(EraDateTable, ConvertsEraYearsBackAsTheCalendarDoes) {
    QStringList eras = CalendarModernEraNames();
    eras << U("慶応") << U("元治") << U("新元") << QString();   // older eras and unknown ones go to the calendar
    for (const QString& era : eras) {
        for (int eraYear : {-9999, -100, -1, 0, 1, 2, 15, 31, 45, 64, 100, 150, 1000, 9999, 10000, 20000}) {
            SCOPED_TRACE(era.toStdString() + std::to_string(eraYear));
            EXPECT_EQ(GregorianYearOf(era, eraYear), CalendarGregorianYearOf(era, eraYear));
        }
    }
}

TEST(EraDateTable, KnowsEveryModernEraTheCalendarKnows) {
    EXPECT_EQ(ModernEraNames(), CalendarModernEraNames());
}

}  // namespace
