// The check an est2 file passes before it is opened: text in another encoding than CP932 is turned away with
// the first line that cannot be read, instead of opening with "?" in place of its characters.
#include "estimate/data/EstimateFileCheck.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A small est2 text: the Japanese of its title and its detail row is what another encoding spoils.
QString est2Text() {
    return U("<TITLE>\r\n[id]=\r\n[ATESAKI_1]=株式会社サンプル設備\r\n[CONSTRACT_1]=①号棟 空調設備工事\r\n"
             "[GENGOU]=令和\r\n</TITLE>\r\n<ITEM>\r\n10;空調設備;0;0;0;0;100;0;0;0;0;;0;0;\r\n</ITEM>\r\n"
             "<DATA>\r\n1;スパイラルダクト;φ150～200;0;2000301;m;110;12;12;2100;2500;0;0;0;0;0;0;0;0;;;;\r\n"
             "</DATA>\r\n<PICKUP>\r\n</PICKUP>\r\n<CONFIG>\r\n</CONFIG>\r\n<DAIKA>\r\n</DAIKA>\r\n</EOF>\r\n");
}

// An est2 text in ASCII but for `title` (a line of its title section, line 3) and `row` (the name of its detail
// row, line 10).
QString est2With(const char* title, const char* row) {
    return U("<TITLE>\r\n[id]=\r\n") + U(title) + U("\r\n[GENGOU]=R\r\n</TITLE>\r\n<ITEM>\r\n"
             "10;section;0;0;0;0;100;0;0;0;0;;0;0;\r\n</ITEM>\r\n<DATA>\r\n1;") +
           U(row) + U(";150;0;2000301;m;110;12;12;2100;2500;0;0;0;0;0;0;0;0;;;;\r\n</DATA>\r\n<PICKUP>\r\n</PICKUP>\r\n"
                      "<CONFIG>\r\n</CONFIG>\r\n<DAIKA>\r\n</DAIKA>\r\n</EOF>\r\n");
}

QByteArray fileBytes(const char* path) {
    const QByteArray bytes = platform::readAllBytes(QString::fromUtf8(path));
    EXPECT_FALSE(bytes.isEmpty()) << path;
    return bytes;
}

class EstimateFileCheckTest : public testsupport::TempAppDataTest {
protected:
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = m_appData.path() + QLatin1Char('/') + QString::fromUtf8(name);
        EXPECT_TRUE(platform::writeFileAtomically(path, bytes));
        return path;
    }
};

TEST_F(EstimateFileCheckTest, TextInAnotherEncodingIsRefusedWithItsFirstUnreadableLine) {
    const QByteArray cp932 = platform::encodeCp932(est2Text());
    QByteArray oneBadByte = cp932;
    // A byte no CP932 character starts with, in the detail row (line 11).
    oneBadByte.insert(oneBadByte.indexOf(platform::encodeCp932(U("スパイラル"))), '\xFF');
    struct Case {
        const char* what;
        QByteArray bytes;
        int line;   // 0: opens
        // UTF-8 whose every byte reads as part of a CP932 character: refused as UTF-8, not as unreadable bytes.
        bool readsAsCp932 = false;
    };
    const std::vector<Case> cases = {
        {"CP932, with the characters only CP932 has (①, ～)", cp932, 0},
        {"the same text saved as UTF-8", est2Text().toUtf8(), 3},
        {"one byte that starts no character", oneBadByte, 11},
        // A site name "東京" reads as "譚ｱ莠ｬ".
        {"UTF-8 that reads as CP932: a site name", est2With("[WHERE]=東京", "duct").toUtf8(), 3, true},
        {"UTF-8 that reads as CP932: a row name", est2With("[WHERE]=", "配管").toUtf8(), 10, true},
        {"UTF-8 that reads as CP932: both", est2With("[ATESAKI_1]=株式会社", "保温").toUtf8(), 3, true},
        {"ASCII alone", est2With("[WHERE]=site", "duct").toUtf8(), 0},
        {"CP932 names that UTF-8 would read", platform::encodeCp932(est2With("[WHERE]=東京", "配管")), 0},
        {"CP932 half-width katakana", platform::encodeCp932(est2With("[WHERE]=ｻﾝﾌﾟﾙ", "ﾀﾞｸﾄ")), 0},
        {"the sample estimate of the program folder", fileBytes(ESTIMATE_BIN_DIR "/style/newstyle.est2"), 0},
        {"the test estimate of two sheets",
         fileBytes(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2"), 0},
        {"a sheet's print data", fileBytes(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/sheet2-print.est2"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readsAsCp932) {
            ASSERT_FALSE(platform::decodeCp932(c.bytes).contains(QChar(0xFFFD)));
        }
        const QString path = file("file.est2", c.bytes);
        const EstimateFileCheck check = CheckEstimateFile(path);
        if (c.line == 0) {
            EXPECT_TRUE(check.ok()) << check.message.toStdString();
            continue;
        }
        EXPECT_EQ(check.problem, EstimateFileCheck::Problem::NotCp932);
        // Said as the other refusals are: the file, why, and that nothing was read.
        EXPECT_EQ(check.message, path + U("\r\n") + QString::number(c.line) +
                                     U(" 行目: Shift_JIS の文字として読めないバイトがあります (UTF-8 など別の文字"
                                       "コードで保存されたファイルは読み込めません)。\r\n見積データは読み込まれていません。"));
    }
}

TEST_F(EstimateFileCheckTest, AFileWithoutSectionsOrEndIsSaidSoBeforeItsEncoding) {
    // UTF-8 text that is no estimate at all, and an estimate in UTF-8 cut short: the plainer fault is said.
    EXPECT_EQ(CheckEstimateFile(file("notes.est2", U("メモ;です\r\n").toUtf8())).problem,
              EstimateFileCheck::Problem::NotAnEstimate);
    const QByteArray utf8 = est2Text().toUtf8();
    EXPECT_EQ(CheckEstimateFile(file("cut.est2", utf8.left(utf8.size() / 2))).problem,
              EstimateFileCheck::Problem::CutOff);
}

// The bytes of a file that passed are handed on for its import, which then reads the file no second time; a file
// refused hands on nothing.
TEST_F(EstimateFileCheckTest, TheBytesOfAnEst2ThatPassedAreHandedOnAndThoseOfARefusedFileAreNot) {
    const QByteArray good = platform::encodeCp932(est2Text());
    QByteArray badValue = good;
    badValue.replace(QByteArray("[GENGOU]="), QByteArray("[DY]=x\r\n[GENGOU]="));
    const QString folder = m_appData.path() + QStringLiteral("/folder.est2");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* what;
        QString path;
        bool passes;
    };
    const Case cases[] = {
        {"a good file", file("good.est2", good), true},
        {"the text saved as UTF-8", file("utf8.est2", est2Text().toUtf8()), false},
        {"a value that cannot be read", file("value.est2", badValue), false},
        {"cut short", file("cut.est2", good.left(good.size() / 2)), false},
        {"no file", m_appData.path() + QStringLiteral("/none.est2"), false},
        {"a folder", folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray text;
        const EstimateFileCheck check = CheckEstimateFile(c.path, &text);
        EXPECT_EQ(check.ok(), c.passes) << check.message.toStdString();
        EXPECT_EQ(text, c.passes ? platform::readAllBytes(c.path) : QByteArray());
        // Without the bytes asked for, the same answer.
        EXPECT_EQ(CheckEstimateFile(c.path).message, check.message);
    }
}

}  // namespace
