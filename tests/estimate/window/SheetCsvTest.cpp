/*
 * Checks the CSV export of a sheet from the single field up to the finished file. CsvField quotes
 * one value, SheetCsvLines makes the lines from the records, and ActionCsvOutExecute asks for a
 * file name, writes the lines and returns whether that worked. The file tests queue the name in
 * the scripted prompt before the call.
 */
#include "estimate/window/SheetCsv.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Fills just the submitted figures, which are the ones the expected lines contain.
TItemRecord item(const char* name, qint32 rowType, Money qty = Money(), Money price = Money(), Money amount = Money()) {
    TItemRecord r;
    r.Name = U(name);
    r.RowType = rowType;
    r.Unit = U("m");
    r.PresentQuantity = qty;
    r.PresentPrice = price;
    r.PresentAmount = amount;
    return r;
}

TEST(SheetCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case { const char* text; const char* expected; };
    // A comma, a quote or a line break brings the quotes on, and a quote inside is doubled: 12"φ
    // becomes "12""φ". Empty text stays empty.
    constexpr Case cases[] = {
        {"ダクト", "ダクト"},
        {"", ""},
        {"A,B", "\"A,B\""},
        {"12\"φ", "\"12\"\"φ\""},
        {"two\r\nlines", "\"two\r\nlines\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(U(c.text)), U(c.expected));
    }
}

TEST(SheetCsv, OneLinePerRowLeavingOutEmptyRowsAndTheTotalLine) {
    // The second argument of fromParts counts ten-thousandths, so (1500, 5000) is 1500.5 and (2,
    // 2500) is 2.25.
    const std::vector<TItemRecord> items = {
        TItemRecord(),                                                     // sentinel
        item("スパイラルダクト;150φ", 10, Money::fromInt(12), Money::fromParts(1500, 5000), Money::fromInt(18006)),
        item("", 0),                                                       // empty row
        item("名称だけ", 20, Money::fromParts(2, 2500)),
        item("A,B;x;y", 95, Money(), Money(), Money::fromInt(-300)),       // comma in the name, second ";" kept
        item("合計", 99, Money(), Money(), Money::fromInt(1)),
    };
    // The name is split at its first ";", and a missing specification leaves an empty field so the
    // columns stay aligned. Numbers have no thousands separators, and zero is written as 0.
    EXPECT_EQ(SheetCsvLines(items),
              (QStringList{U("スパイラルダクト,150φ,m,12,1500.5,18006"), U("名称だけ,,m,2.25,0,0"),
                           U("\"A,B\",x;y,m,0,0,-300")}));
}

class SheetCsvFileTest : public testsupport::TempAppDataTest {
protected:
    testsupport::ScriptedPrompt prompt;
    std::vector<TItemRecord> items{TItemRecord(), item("配管,継手;SGP", 10, Money::fromInt(1))};
};

TEST_F(SheetCsvFileTest, WritesCp932WithCrLfAndSaysSo) {
    // Given without an extension; the file is then expected under the same name with .csv added.
    const QString path = m_appData.path() + QStringLiteral("/sheet");
    prompt.answerFile(path);
    EXPECT_TRUE(ActionCsvOutExecute(items));
    QFile f(path + QStringLiteral(".csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as bytes, which pins the encoding and the CR LF after the last line.
    EXPECT_EQ(f.readAll(), platform::encodeCp932(U("\"配管,継手\",SGP,m,1,0,0\r\n")));
    EXPECT_TRUE(prompt.sawText(U("CSVファイルへ出力しました。")));
}

TEST_F(SheetCsvFileTest, AFailedWriteIsReportedNotAnnouncedAsDone) {
    QFile blocker(m_appData.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent of this path is a plain file, so out.csv cannot be created there.
    prompt.answerFile(blocker.fileName() + QStringLiteral("/out.csv"));
    EXPECT_FALSE(ActionCsvOutExecute(items));
    EXPECT_FALSE(prompt.sawText(U("CSVファイルへ出力しました。")));
    EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("CSVファイルへ出力できませんでした。")));
}

TEST_F(SheetCsvFileTest, CancellingTheFileDialogWritesNothing) {
    // With no file name queued, the prompt answers like a cancelled dialog.
    EXPECT_FALSE(ActionCsvOutExecute(items));
    EXPECT_FALSE(prompt.sawText(U("CSVファイルへ出力しました。")));
}

}  // namespace
