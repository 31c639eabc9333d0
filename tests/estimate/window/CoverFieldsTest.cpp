/*
 * Checks how the cover of an estimate travels between the edited fields, the stored head record,
 * the history lists and a template text. A typed date goes through ReadCoverDate into CoverFields,
 * CopyCoverIntoHead writes those into a THeadRecord, and CoverFieldsOfHead turns the record back
 * into fields. The head keeps the year as the Western year less 1988, and the era name always
 * follows from the whole date. Histories are loaded from a folder, take a push for each cover and
 * are saved to the same folder, here a temporary one. Most tests start from sampleFields and
 * change only what they are about.
 */
#include "estimate/window/CoverFields.h"

#include "common/HistoryList.h"
#include "platform/LineFile.h"

#include "support/TestPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// No two texts here are alike, so a copy that mixes up two fields is noticed. The same values also
// serve as the reference for fields that a call must leave alone.
CoverFields sampleFields() {
    CoverFields f;
    f.number = U("QZ0000012");
    f.gengou = U("令和");
    f.eraYear = 8;
    f.month = 4;
    f.day = 1;
    f.atesaki_1 = U("株式会社A");
    f.keisyo = U("御中");
    f.atesaki_2 = U("設備部");
    f.where = U("本社ビル");
    f.CONSTEDIT_1 = U("空調更新工事");
    f.CONSTEDIT_2 = U("2期");
    f.ULIMITEDIT = U("別途協議");
    f.TRADEEDIT = U("現金");
    f.MLIMITEDIT = U("3ヶ月");
    f.OUTTANTOEDIT = U("山田");
    f.INTANTOEDIT = U("鈴木");
    f.BL_headid = U("7");
    f.status = 2;
    f.tag1 = U("急ぎ");
    f.zipcode = U("100-0001");
    f.area = U("東京都");
    f.city = U("千代田区");
    f.location = U("1-1");
    f.building = U("Aビル");
    return f;
}

// The address differs from the sample in every part, which shows whether a copy replaced or kept
// it. The era name is one that does not exist and the level is not 0, since both must be
// overwritten by either kind of copy.
THeadRecord oldHead() {
    THeadRecord h;
    h.GENGOU = U("新元");
    h.DATALEVEL = 15;
    h.ZIPCODE = U("999-9999");
    h.AREA = U("北海道");
    h.CITY = U("札幌市");
    h.LOCATION = U("9");
    h.BUILDING = U("旧ビル");
    return h;
}

TEST(CopyCoverIntoHead, CoverChangeCopiesEverythingAndCoverWriteLeavesTheAddress) {
    for (const CoverCopy copy : {CoverCopy::Whole, CoverCopy::WithoutAddress}) {
        SCOPED_TRACE(copy == CoverCopy::Whole ? "coverChange" : "cover_write");
        THeadRecord h = oldHead();
        CopyCoverIntoHead(sampleFields(), h, copy);
        EXPECT_EQ(h.NUMBER, U("QZ0000012"));
        EXPECT_EQ(h.DY, 38);   // 令和8 is 2026, stored as 2026 - 1988
        EXPECT_EQ(h.DM, 4);
        EXPECT_EQ(h.DD, 1);
        EXPECT_EQ(h.GENGOU, U("令和"));   // the era of the date, whatever the head held
        EXPECT_EQ(h.ATESAKI_1, U("株式会社A"));
        EXPECT_EQ(h.KEISYO, U("御中"));
        EXPECT_EQ(h.ATESAKI_2, U("設備部"));
        EXPECT_EQ(h.WHERE, U("本社ビル"));
        EXPECT_EQ(h.CONSTRACT_1, U("空調更新工事"));
        EXPECT_EQ(h.CONSTRACT_2, U("2期"));
        EXPECT_EQ(h.ULIMIT, U("別途協議"));
        EXPECT_EQ(h.TRADE, U("現金"));
        EXPECT_EQ(h.MLIMIT, U("3ヶ月"));
        EXPECT_EQ(h.OUTTANTO, U("山田"));
        EXPECT_EQ(h.INTANTO, U("鈴木"));
        EXPECT_EQ(h.NUMBER_ID, U("7"));
        EXPECT_EQ(h.STATUS, 2);
        EXPECT_EQ(h.Opt1Str, U("急ぎ"));
        EXPECT_EQ(h.DATALEVEL, 0);   // every copy, also for an estimate read in with another level
        // The five address fields are the only ones that depend on the kind of copy. Without the
        // address, the head keeps what it held before.
        const bool whole = copy == CoverCopy::Whole;
        EXPECT_EQ(h.ZIPCODE, whole ? U("100-0001") : U("999-9999"));
        EXPECT_EQ(h.AREA, whole ? U("東京都") : U("北海道"));
        EXPECT_EQ(h.CITY, whole ? U("千代田区") : U("札幌市"));
        EXPECT_EQ(h.LOCATION, whole ? U("1-1") : U("9"));
        EXPECT_EQ(h.BUILDING, whole ? U("Aビル") : U("旧ビル"));
    }
}

TEST(CopyCoverIntoHead, ConvertsTheTypedEraYearAndNamesTheEraOfTheWholeDate) {
    struct Case {
        const char* era;
        int eraYear, month, day;
        int dy;
        const char* gengou;
    };
    // The year and the era name are worked out separately. 平成31 and 令和1 are both 2019 and give 31,
    // while the name changes on 1 May of that year. 昭和64 and 平成1 are both 1989 and give 1, with
    // the change on 8 January.
    constexpr Case kCases[] = {
        {"令和", 8, 1, 1, 38, "令和"},
        {"令和", 6, 6, 15, 36, "令和"},
        {"平成", 31, 4, 30, 31, "平成"},
        {"平成", 31, 5, 1, 31, "令和"},    // typed past the era's end: the era follows the date
        {"令和", 1, 4, 30, 31, "平成"},
        {"昭和", 64, 1, 7, 1, "昭和"},
        {"平成", 1, 1, 8, 1, "平成"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.era) + std::to_string(c.eraYear) + "/" + std::to_string(c.month) + "/" +
                     std::to_string(c.day));
        CoverFields f = sampleFields();
        f.gengou = U(c.era);
        f.eraYear = c.eraYear;
        f.month = c.month;
        f.day = c.day;
        THeadRecord h;
        CopyCoverIntoHead(f, h, CoverCopy::WithoutAddress);
        EXPECT_EQ(h.DY, c.dy);
        EXPECT_EQ(h.GENGOU, U(c.gengou));
    }
}

TEST(ReadCoverDate, TakesWholeNumbersAndOnlyYearsTheEraCanHave) {
    struct Case {
        const char *year, *month, *day;
        const char* problem;   // empty: read
        bool conversion;
    };
    // Two kinds of refusal are told apart: text that is no whole number sets conversion, a year
    // outside 1 to 99 does not. A Western year such as 2026 is thus refused instead of being taken
    // as an era year. 4294967296 is 2 to the 32nd and does not fit an int; it must be refused, not
    // wrapped round to 0 and then raised to day 1.
    const Case kCases[] = {
        {"8", "4", "1", "", false},
        {"99", "13", "0", "", false},   // month and day kept inside the calendar
        {"", "4", "1", "'' は有効な整数値ではありません", true},
        {"8", "", "1", "'' は有効な整数値ではありません", true},
        {"8", "4", "x", "'x' は有効な整数値ではありません", true},
        {"8", "4", "4294967296", "'4294967296' は有効な整数値ではありません", true},
        {"0", "4", "1", "年は元号（令和）の年で入力してください。", false},
        {"-1", "4", "1", "年は元号（令和）の年で入力してください。", false},
        {"100", "4", "1", "年は元号（令和）の年で入力してください。", false},
        {"2026", "4", "1", "年は元号（令和）の年で入力してください。", false},
        {"", "", "", "'' は有効な整数値ではありません", true},   // the year's problem first
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month + "/" + c.day);
        CoverFields f = sampleFields();
        const std::optional<CoverDateProblem> problem = ReadCoverDate({U(c.year), U(c.month), U(c.day)}, f);
        if (!*c.problem) {
            ASSERT_FALSE(problem);
            EXPECT_EQ(f.eraYear, QString::fromUtf8(c.year).toInt());
            // Month and day are never refused for their range but moved to the nearest limit:
            // month 13 becomes 12 and day 0 becomes 1.
            EXPECT_EQ(f.month, std::clamp(QString::fromUtf8(c.month).toInt(), 1, 12));
            EXPECT_EQ(f.day, std::clamp(QString::fromUtf8(c.day).toInt(), 1, 31));
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->text, U(c.problem));
        EXPECT_EQ(problem->conversion, c.conversion);
        // A refused date must leave the fields as they were before the call.
        EXPECT_EQ(f, sampleFields());
    }
}

TEST(CopyCoverIntoHead, AnEraICUDoesNotKnowKeepsTheStoredYear) {
    CoverFields f = sampleFields();
    f.gengou = U("新元");
    f.eraYear = 3;
    THeadRecord h;
    // An unknown era gives no Western year, so the typed 3 cannot be converted and the stored 36
    // stays. The era name is still taken from the resulting date: 1988 + 36 is 2024, which lies in
    // 令和.
    h.DY = 36;
    CopyCoverIntoHead(f, h, CoverCopy::Whole);
    EXPECT_EQ(h.DY, 36);
    EXPECT_EQ(h.GENGOU, U("令和"));
}

TEST(CopyCoverIntoHead, NoStatusCountsAsTheFirstAndTextsAreCutToTheirFields) {
    CoverFields f = sampleFields();
    // -1 stands for no choice made, as Qt's combo boxes report it, and is stored as 0.
    f.status = -1;
    f.atesaki_1 = QString(51, QChar(0x3042));   // 51 two-byte characters: 102 bytes
    f.number = U("QZ-2026-000123");            // 14 bytes
    f.INTANTOEDIT = U("あいうえおかきくけこさ");  // 22 bytes
    THeadRecord h;
    CopyCoverIntoHead(f, h, CoverCopy::Whole);
    EXPECT_EQ(h.STATUS, 0);
    // The limits count bytes, with two for each Japanese character. The addressee is cut to 50
    // bytes or 25 characters, the number to 12 bytes, and the name below to 20 bytes or 10
    // characters.
    EXPECT_EQ(h.ATESAKI_1, QString(25, QChar(0x3042)));
    EXPECT_EQ(h.NUMBER, U("QZ-2026-0001"));
    EXPECT_EQ(h.INTANTO, U("あいうえおかきくけこ"));
}

TEST(CoverFieldsOfHead, ShowsTheStoredDateAsAnEraDate) {
    THeadRecord h = oldHead();
    CopyCoverIntoHead(sampleFields(), h, CoverCopy::Whole);
    const CoverFields back = CoverFieldsOfHead(h);
    // Works only because the whole cover was copied: with the address left out, the old one would
    // come back from the head.
    EXPECT_EQ(back, sampleFields());

    THeadRecord sample;
    sample.DY = 7;   // 1995
    sample.DM = 4;
    sample.DD = 1;
    sample.GENGOU = U("令和");   // a label only: the date decides
    const CoverFields f = CoverFieldsOfHead(sample);
    EXPECT_EQ(f.gengou, U("平成"));
    EXPECT_EQ(f.eraYear, 7);
}

// Each test gets a new, empty folder, so a list exists there only if the test or the code under
// test wrote it.
class CoverHistoriesTest : public ::testing::Test {
protected:
    QString list(const char* name) const { return CoverHistoryPath(m_dir.path(), U(name)); }
    QTemporaryDir m_dir;
};

TEST_F(CoverHistoriesTest, SavingTwiceKeepsOneEntryAtTheTop) {
    CoverHistories h;
    h.load(m_dir.path());
    CoverFields f;
    f.atesaki_1 = U("株式会社A");
    h.push(f);
    ASSERT_TRUE(h.save(m_dir.path()));
    f.atesaki_1 = U("株式会社B");
    h.push(f);
    f.atesaki_1 = U("株式会社a");   // the same addressee, typed in another case
    // The match ignores case, so this push adds nothing: it moves the existing entry to the top
    // and writes the list's spelling back into f. That is why push needs fields it may change.
    h.push(f);
    EXPECT_EQ(f.atesaki_1, U("株式会社A"));   // shown as the list spells it
    ASSERT_TRUE(h.save(m_dir.path()));
    EXPECT_EQ(platform::readLines(list("atesaki_1")), (QStringList{U("株式会社A"), U("株式会社B")}));
    // Boxes without entries leave their files alone; none was written.
    for (const char* name : {"atesaki_2", "where", "tag1"}) EXPECT_FALSE(QFile::exists(list(name))) << name;
}

TEST_F(CoverHistoriesTest, AThirtyFirstEntryPushesTheOldestOut) {
    QStringList thirty;
    for (int i = 1; i <= 30; ++i) thirty << U("担当%1").arg(i);
    ASSERT_TRUE(platform::writeLines(list("INTANTOEDIT"), thirty));
    CoverHistories h;
    h.load(m_dir.path());
    // Entries are asked for by the number of the box, and 9 is the one whose file is INTANTOEDIT.
    EXPECT_EQ(h.entries(9), thirty);
    CoverFields f;
    f.INTANTOEDIT = U("新人");
    h.push(f);
    ASSERT_TRUE(h.save(m_dir.path()));
    const QStringList saved = platform::readLines(list("INTANTOEDIT"));
    ASSERT_EQ(saved.size(), 30);
    EXPECT_EQ(saved.first(), U("新人"));
    // The newest entry stands first, so the one dropped at the limit of 30 is the last line of the
    // file, 担当30.
    EXPECT_FALSE(saved.contains(U("担当30")));
}

TEST_F(CoverHistoriesTest, AnUnchangedListIsNotWrittenAgain) {
    ASSERT_TRUE(platform::writeLines(list("where"), {U("現場1")}));
    CoverHistories h;
    h.load(m_dir.path());
    CoverFields f;
    f.where = U("現場1");
    h.push(f);
    // The file is removed after loading so that any write by save would show as a new file. The
    // pushed text is already at the top, so nothing changed, and save still reports success.
    ASSERT_TRUE(QFile::remove(list("where")));
    ASSERT_TRUE(h.save(m_dir.path()));
    EXPECT_FALSE(QFile::exists(list("where")));
}

TEST(CoverTemplate, WritesTheTenTextsAndReadsThemBack) {
    // Ten texts are followed by a fixed price level line, which makes eleven lines.
    const QStringList lines = CoverTemplateLines(sampleFields());
    EXPECT_EQ(lines, (QStringList{U("[ATESAKI_1]=株式会社A"), U("[ATESAKI_2]=設備部"), U("[CONSTRACT_1]=空調更新工事"),
                                  U("[CONSTRACT_2]=2期"), U("[WHERE]=本社ビル"), U("[MLIMIT]=3ヶ月"),
                                  U("[ULIMIT]=別途協議"), U("[TRADE]=現金"), U("[INTANTO]=鈴木"), U("[OUTTANTO]=山田"),
                                  U("[TANKALEVEL]=0")}));
    CoverFields f;
    f.number = U("keep");
    // The extra lines test the reading rules: a repeated key takes its last value, while a key
    // that the template does not carry and a line without a key are passed over. The number
    // therefore stays as it was.
    ApplyCoverTemplate(lines + QStringList{U("[WHERE]=later wins"), U("[NUMBER]=ignored"), U("no key")}, f);
    EXPECT_EQ(f.atesaki_1, U("株式会社A"));
    EXPECT_EQ(f.where, U("later wins"));
    EXPECT_EQ(f.OUTTANTOEDIT, U("山田"));
    EXPECT_EQ(f.number, U("keep"));
    EXPECT_TRUE(f.tag1.isEmpty());
}

}  // namespace
