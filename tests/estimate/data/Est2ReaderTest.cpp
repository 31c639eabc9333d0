#include "estimate/data/Est2Reader.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/RecordCodec.h"

#include "Est2TestData.h"
#include "platform/Cp932.h"
#include "support/TestPrinters.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace est2test;

namespace {

// An est2 text from UTF-8 lines, as CP932 with CR LF.
QByteArray est2(std::initializer_list<const char*> lines) {
    QString text;
    for (const char* l : lines) text += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return platform::encodeCp932(text);
}

const char* const kPickupLine =
    "1;3;1;角ダクト;500x300;0.15;11999;㎡;110;0;12.5;12.5;5000;5600;62500;70000;系統1;0;2;0;0;0;K-01;1;0;0;0;0;0;0;"
    "500;300;1200;0;0;0;0;0;0;0;D-0100;";

}  // namespace

TEST(Est2Reader, ReadsEverySectionOfTheGoldenEstimate) {
    Est2Reader reader;
    const auto e = reader.read(goldenBytes("whole.est2"));
    ASSERT_TRUE(e) << reader.errorString().toStdString();
    const Est2Estimate g = goldenEstimate();
    EXPECT_EQ(e->head, g.head);
    EXPECT_EQ(e->breakdown, g.breakdown);  // the sheet total cuts 0.5 and 0.9 among them
    EXPECT_EQ(e->itemMax, 4);
    EXPECT_EQ(e->taxOption, Money());
    EXPECT_EQ(e->netWelfare, M("26500"));
    EXPECT_EQ(e->presentWelfare, M("33000"));
    EXPECT_EQ(e->costTable, g.costTable);
    EXPECT_EQ(e->sortSettings, g.sortSettings);

    ASSERT_EQ(e->sheets.size(), 2u);  // the expense row's sheet is not in the file
    const QList<TItemRecord>& s1 = e->sheets.at(1);
    ASSERT_EQ(s1.size(), g.sheets.at(1).size());
    for (qsizetype i = 0; i < s1.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s1[i].SheetNo, 1);
        EXPECT_EQ(s1[i].RowType, g.sheets.at(1)[i].RowType);
        EXPECT_EQ(s1[i].NetQuantity, g.sheets.at(1)[i].NetQuantity);
        EXPECT_EQ(s1[i].Note, g.sheets.at(1)[i].Note);
        EXPECT_EQ(s1[i].PriceCode, g.sheets.at(1)[i].PriceCode);
    }
    EXPECT_EQ(s1[1].Name, U("スパイラルダクト;φ150"));
    EXPECT_EQ(s1[3].Name, U("ダクト付属品;"));
    EXPECT_EQ(s1[5].Name, U("法定福利費 ;800,000×15%×20%"));
    EXPECT_EQ(s1[5].RowType, 97);
    EXPECT_EQ(s1[6].NetAmount, M("650000"));  // the total line comes back with its section's totals

    // Sheet 2's title line is read as an ordinary row of type 100 at its top.
    const QList<TItemRecord>& s2 = e->sheets.at(2);
    ASSERT_EQ(s2.size(), g.sheets.at(2).size() + 1);
    EXPECT_EQ(s2[0].RowType, 100);
    EXPECT_EQ(s2[0].Name, U("衛生配管工事;"));
    EXPECT_EQ(s2[0].SortKey, M("11999"));
    EXPECT_EQ(s2[2].RangeMark, 1);
    EXPECT_EQ(s2[3].NetQuantity, M("3.333"));

    ASSERT_EQ(e->takeoffs.size(), 2u);
    for (const auto& [s, rows] : g.takeoffs) {
        ASSERT_EQ(e->takeoffs.at(s).size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            TPickupRecord expected = rows[i];
            expected.SheetNo = s;
            EXPECT_EQ(e->takeoffs.at(s)[i], expected);
        }
    }
}

TEST(Est2Reader, RoundTripsTheGoldenFilesByteForByte) {
    const QByteArray golden = goldenBytes("whole.est2");
    Est2Reader reader;
    auto e = reader.read(golden);
    ASSERT_TRUE(e);
    Est2WriteOptions o;
    o.sheetTitle = true;
    const QByteArray once = Est2Writer(o).toBytes(*e);
    EXPECT_EQ(once, golden);
    // The stored title row stops the writer from adding another one on every save.
    auto again = reader.read(once);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sheets.at(2).size(), e->sheets.at(2).size());
    EXPECT_EQ(Est2Writer(o).toBytes(*again), golden);
}

TEST(Est2Reader, DefaultsOfTheBreakdownSettingsAndTheEra) {
    struct Case { const char* what; const char* line; qint32 keta; const char* cut; };
    const Case cases[] = {
        {"neither key", "[WHERE]=x", 0, "0.5"},
        {"digit given", "[KETA]=1000", 1000, "0.5"},
        {"cut above one", "[CUTLEVEL]=1.5", 0, "0.5"},
        {"cut of 0.9", "[CUTLEVEL]=0.9", 0, "0.9"},
        {"cut of 0", "[CUTLEVEL]=0", 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Est2Reader reader;
        THeadRecord base;
        base.KETA = 7;
        base.CUTLEVEL = M("0.9");
        base.MLIMIT = U("前の値");
        reader.setBaseHead(base);
        const auto e = reader.read(est2({"<TITLE>", c.line, "</TITLE>"}));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->head.KETA, c.keta);
        EXPECT_EQ(e->head.CUTLEVEL, M(c.cut));
        EXPECT_EQ(e->head.GENGOU, U("平成"));
        EXPECT_EQ(e->head.MLIMIT, U("前の値"));  // keys the file lacks keep the head's values
    }
}

TEST(Est2Reader, TakesTheOlderTotalKeyAsTheSubmittedTotal) {
    Est2Reader reader;
    auto e = reader.read(est2({"<TITLE>", "[ALLTOTAL]=98765.4", "[ALLNTOTAL]=5", "</TITLE>"}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->head.ALLGTOTAL, M("98765.4"));
    EXPECT_EQ(e->head.ALLNTOTAL, M("5"));
}

TEST(Est2Reader, MovesOnlyATrailingHonorificAfterABlankIntoKeisyo) {
    struct Case { const char* a1; const char* a2; const char* keisyo; const char* out1; const char* out2; };
    const Case cases[] = {
        {"株式会社ABC　御中", "", "御中", "株式会社ABC", ""},
        {"株式会社みずほ銀行", "", "", "株式会社みずほ銀行", ""},
        {"山田　太郎　様", "", "様", "山田　太郎", ""},
        {"東西商事 行", "", "行", "東西商事", ""},
        {"総務係", "", "", "総務係", ""},
        {"経理 係", "", "係", "経理", ""},
        {"株式会社ABC", "工事部 御中", "御中", "株式会社ABC", "工事部"},
        {"様", "", "", "様", ""},  // nothing before it: not an honorific after a name
        {"A社 様 ", "B 御中", "様", "A社", "B 御中"},  // the first line wins; trailing blanks were trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a1);
        const QByteArray text = est2({"<TITLE>"}) +
                                platform::encodeCp932(U("[ATESAKI_1]=%1\r\n[ATESAKI_2]=%2\r\n</TITLE>\r\n")
                                                          .arg(U(c.a1), U(c.a2)));
        Est2Reader reader;
        const auto e = reader.read(text);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->head.KEISYO, U(c.keisyo));
        EXPECT_EQ(e->head.ATESAKI_1, U(c.out1));
        EXPECT_EQ(e->head.ATESAKI_2, U(c.out2));
    }
    // An honorific already given is kept and the addressee is left whole.
    Est2Reader reader;
    const auto e = reader.read(est2({"<TITLE>", "[ATESAKI_1]=山田 様", "[KEISYO]=殿", "</TITLE>"}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->head.KEISYO, U("殿"));
    EXPECT_EQ(e->head.ATESAKI_1, U("山田 様"));
}

TEST(Est2Reader, StrictFieldsEndTheReadWithAConversionErrorAndItsLine) {
    struct Case { const char* what; std::initializer_list<const char*> lines; int line; const char* bad; };
    const Case cases[] = {
        {"integer title key", {"<TITLE>", "[DM]=1", "[DY]=x", "</TITLE>"}, 3, "'x'"},
        {"empty integer", {"<TITLE>", "[DATALEVEL]=", "</TITLE>"}, 2, "''"},
        {"integer out of range", {"<TITLE>", "[KETA]=99999999999", "</TITLE>"}, 2, "99999999999"},
        {"fraction as row count", {"<TITLE>", "[ItemMax]=3.5", "</TITLE>"}, 2, "3.5"},
        {"money title key", {"<TITLE>", "[CUTLEVEL]=abc", "</TITLE>"}, 2, "abc"},
        {"older total key", {"<TITLE>", "[ALLTOTAL]=1,000", "</TITLE>"}, 2, "1,000"},
        {"tax option", {"<TITLE>", "[Tax_opt_1]=", "</TITLE>"}, 2, "''"},
        {"take-off sheet number", {"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", "</DATA>", "<PICKUP>", "x;3;1;a;b;0;11999;", "</PICKUP>"}, 7, "'x'"},
        {"take-off labour factor", {"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", "</DATA>", "<PICKUP>", "1;3;1;a;b;;11999;", "</PICKUP>"}, 7, "''"},
        {"take-off sort key", {"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", "</DATA>", "<PICKUP>", kPickupLine, "1;3;1;a;b;0;1a;", "</PICKUP>"}, 8, "1a"},
        {"settings sheet number", {"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", "</DATA>", "<PICKUP>", "</PICKUP>", "<CONFIG>", "1;[a]=1", "s;[b]=2", "</CONFIG>"}, 10, "'s'"},
        {"settings line without number", {"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", "</DATA>", "<PICKUP>", "</PICKUP>", "<CONFIG>", "", "</CONFIG>"}, 9, "''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        for (const char* l : c.lines) text += QString::fromUtf8(l) + QStringLiteral("\r\n");
        Est2Reader reader;
        EXPECT_FALSE(reader.read(platform::encodeCp932(text)));
        EXPECT_EQ(reader.errorLine(), c.line);
        EXPECT_TRUE(reader.errorString().startsWith(QStringLiteral("%1 行目: ").arg(c.line)))
            << reader.errorString().toStdString();
        EXPECT_TRUE(reader.errorString().contains(U(c.bad))) << reader.errorString().toStdString();
    }
}

TEST(Est2Reader, EverywhereElseANumberThatDoesNotParseReadsAsZero) {
    Est2Reader reader;
    const auto e = reader.read(est2({
        "<TITLE>", "[STATUS]=x", "</TITLE>",
        "<ITEM>",
        ";名前;abc;;;;;;;x;0.5;;;;",  // kind empty: 1; total cut written as money
        "10;旧;1;2;0.5;0.5;100;1;0.5;0;3;;0;0;",  // a whole-number total cut from older files
        "</ITEM>",
        "<DATA>",
        "1;a;b;x;11999;m;q;1.5;y;100;;;;;;;z;w;v;;;;",
        "</DATA>",
        "<PICKUP>",
        "1;x;y;a;b;0;11999;m;r;o;1;1;1;1;1;1;;k;2.5;;;;c;f;;;;;;p;;;;;;;;;;;;",
        "</PICKUP>",
    }));
    ASSERT_TRUE(e) << reader.errorString().toStdString();
    EXPECT_EQ(e->head.STATUS, 0);
    ASSERT_EQ(e->breakdown.size(), 2);
    EXPECT_EQ(e->breakdown[0].Kind, 1);
    EXPECT_EQ(e->breakdown[0].PresentTotal, Money());
    EXPECT_EQ(e->breakdown[0].TotalCut, M("0.5"));
    EXPECT_EQ(e->breakdown[1].TotalCut, M("3"));
    const TItemRecord& r = e->sheets.at(1).at(0);
    EXPECT_EQ(r.Construction, Money());
    EXPECT_EQ(r.RowType, 0);
    EXPECT_EQ(r.NetQuantity, M("1.5"));
    EXPECT_EQ(r.PresentQuantity, Money());
    EXPECT_EQ(r.Opt1, 0);
    const TPickupRecord& p = e->takeoffs.at(1).at(0);
    EXPECT_EQ(p.Layout, 0);
    EXPECT_EQ(p.AuxRate, Money());
    EXPECT_EQ(p.AuxValue1, M("2.5"));  // written as money, read as money
}

TEST(Est2Reader, ALineThatNamesNoSheetEndsTheDetailRows) {
    Est2Reader reader;
    const auto e = reader.read(est2({"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", "1;a;;0;0;;10;1;1;1;1;0;0;0;1;1;0;0;0;;;;",
                                     "合計;b;;0;0;;10;", "1;c;;0;0;;10;", "</DATA>", "<PICKUP>", kPickupLine,
                                     "</PICKUP>"}));
    ASSERT_TRUE(e);
    ASSERT_EQ(e->sheets.at(1).size(), 1);
    EXPECT_EQ(e->sheets.at(1)[0].Name, U("a;"));
    EXPECT_EQ(e->takeoffs.at(1).size(), 1);  // the next section is read as usual
}

TEST(Est2Reader, RowsOfOneSheetInTwoRunsAreAllKept) {
    Est2Reader reader;
    const auto e = reader.read(est2({"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", "1;a;;", "2;b;;", "1;c;;", "</DATA>"}));
    ASSERT_TRUE(e);
    ASSERT_EQ(e->sheets.at(1).size(), 2);
    EXPECT_EQ(e->sheets.at(1)[1].Name, U("c;"));
    EXPECT_EQ(e->sheets.at(2).size(), 1);
}

TEST(Est2Reader, MissingSectionsReadAsEmpty) {
    struct Case { const char* what; QByteArray text; };
    const Case cases[] = {
        {"title only", est2({"<TITLE>", "[WHERE]=現場", "</TITLE>"})},
        {"no closing title tag", est2({"<TITLE>", "[WHERE]=現場", "<ITEM>", "10;a;"})},
        {"empty text", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Est2Reader reader;
        const auto e = reader.read(c.text);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->breakdown.isEmpty());
        // The first sheet's files exist, empty, as the import always creates them.
        ASSERT_EQ(e->sheets.size(), 1u);
        EXPECT_TRUE(e->sheets.at(1).isEmpty());
        ASSERT_EQ(e->takeoffs.size(), 1u);
        ASSERT_EQ(e->sortSettings.size(), 1u);
        EXPECT_TRUE(e->costTable.isEmpty());
        EXPECT_FALSE(e->itemMax.has_value());
    }
}

TEST(Est2Reader, TextsAreCutToTheirFieldsOnACharacterBoundary) {
    const QString longName = QString(60, QChar(0x3042));  // 120 CP932 bytes
    const QByteArray text = est2({"<TITLE>"}) +
                            platform::encodeCp932(U("[WHERE]=%1\r\n[NUMBER]=ABCDEFGHIJKLMNOP\r\n</TITLE>\r\n<ITEM>\r\n</ITEM>\r\n<DATA>\r\n"
                                                    "1;%1;x;0;0;単位単位;10;\r\n</DATA>\r\n")
                                                      .arg(longName));
    Est2Reader reader;
    const auto e = reader.read(text);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->head.WHERE, QString(25, QChar(0x3042)));
    EXPECT_EQ(e->head.NUMBER, U("ABCDEFGHIJKL"));
    EXPECT_EQ(e->sheets.at(1)[0].Name, QString(50, QChar(0x3042)));
    EXPECT_EQ(e->sheets.at(1)[0].Unit, U("単位"));

    // A trimmed field cut just after a blank is trimmed again, so reading it back gives the same text.
    const auto t = reader.read(est2({"<TITLE>"}) + platform::encodeCp932(U("[ATESAKI_1]=%1  xxxx\r\n</TITLE>\r\n")
                                                                           .arg(QString(24, QChar(0x3042)))));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->head.ATESAKI_1, QString(24, QChar(0x3042)));
}

TEST(Est2Reader, AMissingFileIsNotAnErrorAndABrokenOneIsNeverHandedBack) {
    QTemporaryDir dir;
    Est2Reader reader;
    THeadRecord base;
    base.WHERE = U("前の現場");
    reader.setBaseHead(base);
    auto e = reader.read(dir.filePath(QStringLiteral("none.est2")));
    ASSERT_TRUE(e);
    EXPECT_TRUE(reader.isFileMissing());
    EXPECT_TRUE(reader.errorString().isEmpty());
    EXPECT_EQ(e->head, base);

    const QString path = dir.filePath(QStringLiteral("bad.est2"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(est2({"<TITLE>", "[DD]=十五", "</TITLE>"}));
    f.close();
    EXPECT_FALSE(reader.read(path));
    EXPECT_FALSE(reader.isFileMissing());
    EXPECT_EQ(reader.errorLine(), 2);

    QBuffer buffer;
    buffer.setData(goldenBytes("whole.est2"));
    buffer.open(QIODevice::ReadOnly);
    e = reader.read(&buffer);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->head.NUMBER, U("R07-0012"));
    EXPECT_TRUE(reader.errorString().isEmpty());
}

// A number beyond what its record field holds is refused with its line, wherever it stands; the ends of each
// range are read exactly, and text that is no number still reads as zero.
TEST(Est2Reader, ValuesBeyondTheRecordRangeAreRefusedWithTheirLine) {
    const char* const head[] = {"<TITLE>", "</TITLE>", "<ITEM>", "1;sheet;0;0;0.5;0.5;100;1;0.5;0;0;;0;0;", "</ITEM>", "<DATA>"};
    auto text = [&](const QString& dataLine) {
        QString t;
        for (const char* l : head) t += QString::fromUtf8(l) + QStringLiteral("\r\n");
        t += QStringLiteral("1;a;;0;11999;;10;1;1;1;1;0;0;0;1;1;0;0;0;;;;\r\n");
        t += dataLine + QStringLiteral("\r\n</DATA>\r\n</EOF>\r\n");
        return platform::encodeCp932(t);
    };
    // A detail line with `value` as its quantity (field 8), its amount (field 15) or its option code (field 17).
    auto quantity = [](const char* v) { return QStringLiteral("1;b;;0;11999;;10;%1;1;1;1;0;0;0;1;1;0;0;0;;;;").arg(QLatin1String(v)); };
    auto amount = [](const char* v) { return QStringLiteral("1;b;;0;11999;;10;1;1;1;1;0;0;0;%1;1;0;0;0;;;;").arg(QLatin1String(v)); };
    auto option = [](const char* v) { return QStringLiteral("1;b;;0;11999;;10;1;1;1;1;0;0;0;1;1;%1;0;0;;;;").arg(QLatin1String(v)); };
    struct Case { const char* what; QString line; bool refused; };
    const Case cases[] = {
        {"largest quantity", quantity("922337203685477.5807"), false},
        {"smallest quantity", quantity("-922337203685477.5808"), false},
        {"quantity one step beyond", quantity("922337203685477.5808"), true},
        {"quantity below", quantity("-922337203685477.5809"), true},
        {"amount in exponent form beyond", amount("1e15"), true},
        {"amount far beyond", amount("99999999999999999999999999999999999"), true},
        {"largest option code", option("2147483647"), false},
        {"smallest option code", option("-2147483648"), false},
        {"option code beyond", option("2147483648"), true},
        {"option code below", option("-2147483649"), true},
        {"no number at all", quantity("12x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Est2Reader reader;
        const auto e = reader.read(text(c.line));
        if (!c.refused) {
            ASSERT_TRUE(e) << reader.errorString().toStdString();
            EXPECT_EQ(e->sheets.at(1).size(), 2);
            continue;
        }
        EXPECT_FALSE(e);
        EXPECT_EQ(reader.errorLine(), 8);
        EXPECT_TRUE(reader.errorString().startsWith(QStringLiteral("8 行目: '"))) << reader.errorString().toStdString();
        EXPECT_TRUE(reader.errorString().endsWith(U("は扱える範囲を超える値です。"))) << reader.errorString().toStdString();
    }
    Est2Reader reader;
    const auto e = reader.read(text(quantity("922337203685477.5807")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->sheets.at(1).at(1).NetQuantity, Money::fromRaw(std::numeric_limits<qint64>::max()));
}

namespace {

TEST(Est2Reader, EveryFormOfANumberReadsAsMoneyParseReadsIt) {
    // The plain forms and the ones around them: signs, a bare point at either end, leading zeros, the 4th and 5th
    // decimal, 14 and 15 whole digits, blanks, exponents, nothing, no digit.
    const char* const texts[] = {
        "0",     "-0",       "+5",        "12.",        ".5",       "-.25",        "00012.5000",
        "1.2345", "1.23456", "-1.00005",  "99999999999999.9999",    "100000000000000", "922337203685477.5807",
        "922337203685477.5808", "-922337203685477.5808", " 7 ",     "1e2",         "1.5E-1", "",
        ".",     "-",        "1.2.3",     "1,000",      "１２",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The text as a detail row's net price (lenient) and as a take-off row's labour factor (strict).
        QString price = QStringLiteral("1;a;;0;0;;10;1;1;%1;0;0;0;0;0;0;0;0;0;;;;").arg(QString::fromUtf8(text));
        QString factor = QStringLiteral("1;0;0;x;;%1;0;;10;0;0;0;0;0;0;0;;0;0;0;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;;")
                             .arg(QString::fromUtf8(text));
        Est2Reader reader;
        const auto e = reader.read(platform::encodeCp932(
            QStringLiteral("<TITLE>\r\n</TITLE>\r\n<ITEM>\r\n</ITEM>\r\n<DATA>\r\n") + price +
            QStringLiteral("\r\n</DATA>\r\n<PICKUP>\r\n") + factor + QStringLiteral("\r\n</PICKUP>\r\n")));
        bool outOfRange = false;
        const std::optional<Money> expected = Money::parse(QString::fromUtf8(text), &outOfRange);
        if (!expected) {
            // Refused: the lenient field too when the number is out of range, else the strict one only.
            ASSERT_FALSE(e);
            EXPECT_EQ(reader.errorLine(), outOfRange ? 6 : 9);
            continue;
        }
        ASSERT_TRUE(e) << reader.errorString().toStdString();
        EXPECT_EQ(e->sheets.at(1).at(0).NetPrice, *expected);
        EXPECT_EQ(e->takeoffs.at(1).at(0).Construction, *expected);
    }
}

}  // namespace

namespace {

// What cutting a text to a record field gives (at most `capacity` CP932 bytes, whole characters).
QString cutTo(const QString& text, int capacity) {
    if (platform::encodeCp932(text).size() <= capacity) return text;
    return platform::decodeCp932(platform::encodeCp932Cut(text, capacity));
}

}  // namespace

namespace {

// Detail and take-off rows whose string fields hold every kind of odd bytes, one after another.
QByteArray oddFieldsText() {
    const QByteArray odd[] = {"ab\x83", "\x83", "\x85\x40x", "\xEE\xF9", "\xB1\xB2", "\x83\x65\x83", "x\x80y", "\xFD\xA0",
                              "plain", "", QByteArray(30, 'a') + "\x8a\x70\x8a\x70", platform::encodeCp932(U("角ダクト①～－")),
                              "a" + QByteArray("\x8a\x70").repeated(30)};  // cut inside a pair at 40 and at 100
    const QByteArray head = platform::encodeCp932(U("<TITLE>\r\n</TITLE>\r\n<ITEM>\r\n10;系統1;\r\n</ITEM>\r\n<DATA>\r\n"));
    QByteArray text = head;
    for (const QByteArray& a : odd) {
        for (const QByteArray& b : odd) {
            text += "1;" + a + ";" + b + ";0;11999;" + b.left(2) + ";10;1.5;1.5;100;120;0;0;0;150;180;0;0;0;" + a.left(6) +
                    ";" + b + ";" + a.left(10) + "\r\n";
        }
    }
    text += "</DATA>\r\n<PICKUP>\r\n";
    for (const QByteArray& a : odd)
        text += "1;3;1;" + a + ";" + a + a + ";0.15;11999;" + a.left(3) + ";110;0;1;1;0;0;0;0;" + a + ";0;0;0;0;0;" + a +
                ";1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;" + a + "\r\n";
    // The last line, of the cost table, ends in a lead byte cut by the end of the text: dropped there.
    text += "</PICKUP>\r\n<CONFIG>\r\n</CONFIG>\r\n<DAIKA>\r\n1;x\x83";

    return text;
}

}  // namespace

TEST(Est2Reader, TheRowsReadFromTheBytesAreThoseOfTheWholeTextDecoded) {
    // The detail and take-off rows are read from the file's bytes, field by field; whatever the bytes of a field
    // (a pair cut by ";" or by the line end, an unmapped pair, a second form of a character, a byte iconv alone
    // reads, long names cut on a double-byte character), the rows are those of the whole text decoded first.
    const QByteArray text = oddFieldsText();
    Est2Reader reader;
    const auto e = reader.read(text);
    ASSERT_TRUE(e) << reader.errorString().toStdString();
    const QStringList lines = platform::splitLines(platform::decodeCp932(text));
    const QList<TItemRecord>& rows = e->sheets.at(1);
    const QList<TPickupRecord>& pickups = e->takeoffs.at(1);
    qsizetype row = 0, pickup = 0;
    bool inPickup = false;
    for (const QString& line : lines) {
        if (line == QLatin1String("<PICKUP>")) inPickup = true;
        const QStringList f = line.split(QLatin1Char(';'));
        if (f.size() < 20) continue;
        SCOPED_TRACE(line.toStdString());
        if (!inPickup) {
            ASSERT_LT(row, rows.size());
            const TItemRecord& r = rows[row++];
            EXPECT_EQ(r.Name, cutTo(f[1] + QLatin1Char(';') + f[2], 100));
            EXPECT_EQ(r.Unit, cutTo(f[5], 4));
            EXPECT_EQ(r.Opt3, cutTo(f[19], 12));
            EXPECT_EQ(r.Note, cutTo(f[20], 40));
            EXPECT_EQ(r.PriceCode, cutTo(f[21], 20));
            EXPECT_EQ(r.NetAmount, Money::fromInt(150));
        } else {
            ASSERT_LT(pickup, pickups.size());
            const TPickupRecord& p = pickups[pickup++];
            EXPECT_EQ(p.Name, cutTo(f[3] + QLatin1Char(';') + f[4], 100));
            EXPECT_EQ(p.Unit, cutTo(f[7], 4));
            EXPECT_EQ(p.Note, cutTo(f[16], 40));
            EXPECT_EQ(p.AuxCode, cutTo(f[22], 12));
            EXPECT_EQ(p.PriceCode, cutTo(f[40], 20));
        }
    }
    EXPECT_EQ(row, rows.size());
    EXPECT_EQ(pickup, pickups.size());
    EXPECT_EQ(row, qsizetype(13 * 13));
    EXPECT_EQ(e->costTable, QStringList{QStringLiteral("1;x")});
}

namespace {

// Takes the rows as record bytes, as the import's work files do.
class RecordBytes final : public Est2RowSink {
public:
    void startSheet(Est2Section, int) override {}
    void item(TItemRecord&&) override { ADD_FAILURE() << "a row handed as a record"; }
    void pickup(TPickupRecord&&) override { ADD_FAILURE() << "a row handed as a record"; }
    void setting(QString&&) override {}
    bool takesRecords() const override { return true; }
    void itemRecord(const char* record) override { items.append(record, TItemRecord::RecordSize); }
    void pickupRecord(const char* record) override { pickups.append(record, TPickupRecord::RecordSize); }
    QByteArray items, pickups;
};

}  // namespace

TEST(Est2Reader, RowsTakenAsRecordsAreTheRecordsOfTheRowsRead) {
    for (const QByteArray& text : {oddFieldsText(), goldenBytes("whole.est2")}) {
        Est2Reader reader;
        const auto e = reader.read(text);
        ASSERT_TRUE(e) << reader.errorString().toStdString();
        QByteArray items, pickups;
        for (const auto& [sheet, rows] : e->sheets)
            for (const TItemRecord& r : rows) items += RecordCodec::encode(r);
        for (const auto& [sheet, rows] : e->takeoffs)
            for (const TPickupRecord& r : rows) pickups += RecordCodec::encode(r);
        RecordBytes records;
        ASSERT_TRUE(Est2Reader().read(text, records));
        EXPECT_GT(items.size(), 0);
        EXPECT_TRUE(records.items == items);
        EXPECT_TRUE(records.pickups == pickups);
    }
}

TEST(Est2Reader, RowsWhoseNameMovedTheLaterFieldsOnComeBackAsTheyWere) {
    // Earlier builds wrote all of a name after its first ";" as the specification, so a name holding more
    // separators moved every later field of its line on. Such a row comes back whole, its name as it was; a line
    // of the usual 22 fields reads as always, also when it has more because a remark holds a ";".
    struct Case {
        const char* line;
        const char* name;
        const char* construction;
        const char* sortKey;
        qint32 rowType;
        const char* unit;
        const char* presentAmount;
        const char* note;
        const char* priceCode;
    };
    const Case kCases[] = {
        // a pasted or parts-file row, "name;spec;"
        {"1;吹出口取付費;200×200;;0;11999;ケ;10;10;10;20000;20235;0;0;0;200000;202350;0;0;0;;現場;K-1;",
         "吹出口取付費;200×200;", "0", "11999", 10, "ケ", "202350", "現場", "K-1"},
        // a clipboard row, "text;;"
        {"1;搬入費;;;0;0;;30;0;0;0;0;0;0;0;0;0;0;0;0;;;;", "搬入費;;", "0", "0", 30, "", "0", "", ""},
        // three separators more, and one with text after the specification
        {"1;配管工事費;;;;;0.5;11999;人;150;2;2;20000;25000;0;0;0;40000;50000;0;0;1;;;;", "配管工事費;;;;", "0.5", "11999", 150,
         "人", "50000", "", ""},
        {"1;SGP;20A; [1F];;0.1;11999;m;110;25;25;400;500;0;0;0;10000;12500;0;0;0;;;;", "SGP;20A; [1F];", "0.1", "11999", 110,
         "m", "12500", "", ""},
        // lines as every build writes them
        {"1;角ダクト;500x300;0.25;14999;m2;20;3.5;4;1500.5;1800;0;10;12;5252;7200;7;0;1;;備考;CODE-1;",
         "角ダクト;500x300", "0.25", "14999", 20, "m2", "7200", "備考", "CODE-1"},
        {"1;a;b;0;11999;m;10;1;1;1;1;0;0;0;1;1;0;0;0;;x;y;z;", "a;b", "0", "11999", 10, "m", "1", "x", "y"},
        {"1;a;;;11999;m;10;1;1;1;1;0;0;0;1;1;0;0;0;;;;", "a;", "0", "11999", 10, "m", "1", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const QByteArray text = est2({"</TITLE>", "<ITEM>", "</ITEM>", "<DATA>", c.line, "</DATA>"});
        Est2Reader reader;
        const auto e = reader.read(text);
        ASSERT_TRUE(e) << reader.errorString().toStdString();
        ASSERT_EQ(e->sheets.at(1).size(), 1);
        const TItemRecord& r = e->sheets.at(1)[0];
        EXPECT_EQ(r.Name, U(c.name));
        EXPECT_EQ(r.Construction, M(c.construction));
        EXPECT_EQ(r.SortKey, M(c.sortKey));
        EXPECT_EQ(r.RowType, c.rowType);
        EXPECT_EQ(r.Unit, U(c.unit));
        EXPECT_EQ(r.PresentAmount, M(c.presentAmount));
        EXPECT_EQ(r.Note, U(c.note));
        EXPECT_EQ(r.PriceCode, U(c.priceCode));
        // The import takes the same row as record bytes.
        RecordBytes records;
        ASSERT_TRUE(Est2Reader().read(text, records));
        EXPECT_TRUE(records.items == RecordCodec::encode(r));
    }
}
