/*
 * Checks the logic behind the part dialog without a form: the parts kept per tab in the duct
 * database, the semicolon-separated line made from the entries, and the remembered lists of units
 * and amount column texts. The fixture seeds a database and replaces the line sender, so a sent
 * line lands in a list and is compared field by field or as a whole. Sending goes through
 * building: a test about prices calls the builder directly, while tests about refusal and delivery
 * call the send and look at its outcome. The two remember functions work on plain lists and need
 * no fixture.
 */
#include "entry/halvert/HalvertLogic.h"

#include "common/DuctDatabase.h"
#include "common/Umodule_system.h"
#include "platform/LineFile.h"
#include "support/SeededDuctDatabase.h"
#include "support/TestPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace entry;

namespace {

// value() does not let a mistyped figure in a test pass as zero.
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// Lines are recorded in m_lines and answered with m_answer, unless a test installs another sender
// itself.
class HalvertLogicTest : public testsupport::SeededDuctDatabase {
protected:
    void SetUp() override {
        SeededDuctDatabase::SetUp();
        m_oldSender = SetLineSender([this](const QString& line) {
            m_lines.append(line);
            return m_answer;
        });
    }
    // The recorder refers to this fixture, so the earlier sender must be back before the fixture
    // is destroyed.
    void TearDown() override { SetLineSender(m_oldSender); }

    // The four prices go in pairs, net before gross: first the part's own, then its installation.
    // Price kind and amount column keep their defaults until a test sets them.
    static HalvertEntries entries(int tab, const char* name, const char* ci, const char* net, const char* gross,
                                  const char* nInstallation, const char* gInstallation, const char* n, const char* g) {
        HalvertEntries e;
        e.tab = tab;
        e.part = {U(name), U(ci), M(net), M(gross), M(nInstallation), M(gInstallation)};
        e.netQuantity = M(n);
        e.submittedQuantity = M(g);
        return e;
    }

    LineSender m_oldSender;
    QStringList m_lines;
    platform::SendResult m_answer = platform::SendResult::Delivered;
};

// The trailing semicolon of the argument ends the sixth value and does not open a seventh panel.
TEST_F(HalvertLogicTest, ThePanelsHoldTheSixArgumentsAndTheTabsTheSeventeenCategories) {
    HalvertLogic logic(DialogArguments::parse(U("1;3;2;排気;18;C:\\x.db3;")));
    EXPECT_EQ(logic.panels(), (QStringList{U("1"), U("3"), U("2"), U("排気"), U("18"), U("C:\\x.db3")}));
    const QStringList tabs = HalvertLogic::TabCaptions();
    ASSERT_EQ(tabs.size(), 17);
    EXPECT_EQ(tabs.first(), U("長方形(矩形)ダクト類"));
    EXPECT_EQ(tabs.value(4), U("点検口"));
    EXPECT_EQ(tabs.last(), U("共通費"));
}

// Runs one part through its life on the last tab, index 16 of 17, and looks at tab 0 in between:
// its two seeded parts must remain whatever happens to the other tab.
TEST_F(HalvertLogicTest, PartsAreListedPerTabAndRegisteredChangedAndDeletedByTheirId) {
    HalvertLogic logic(DialogArguments::parse(U("0;1;0;;18;;")));
    const auto ducts = logic.loadPartList(0);
    ASSERT_EQ(ducts.size(), 2u);
    EXPECT_EQ(ducts[0].namae, U("ダクト支持金物(特注)"));
    EXPECT_EQ(logic.loadPart(ducts[0].id),
              (HalvertPart{U("ダクト支持金物(特注)"), U("ケ"), M("1800"), M("2400"), M("900"), M("1200")}));
    EXPECT_TRUE(logic.loadPartList(16).empty());

    // A name that would end a quoted text, and prices with decimals.
    const HalvertPart typed{U("O'Brien 継手"), U("個"), M("1234.5"), M("1500"), M("300.25"), M("0")};
    ASSERT_TRUE(logic.registerPart(16, typed));
    const auto common = logic.loadPartList(16);
    ASSERT_EQ(common.size(), 1u);
    EXPECT_EQ(logic.loadPart(common[0].id), typed);
    EXPECT_EQ(logic.loadPartList(0).size(), 2u);

    const HalvertPart changed{U("継手 改"), U("ケ"), M("1300"), M("1600"), M("0"), M("10")};
    ASSERT_TRUE(logic.changePart(common[0].id, changed));
    EXPECT_EQ(logic.loadPart(common[0].id), changed);
    ASSERT_TRUE(logic.deletePart(common[0].id));
    EXPECT_TRUE(logic.loadPartList(16).empty());
    // An id that no longer exists gives an empty optional, not a part with blank fields.
    EXPECT_FALSE(logic.loadPart(common[0].id).has_value());
    EXPECT_EQ(logic.loadPartList(0).size(), 2u);
}

// Field 16 is the tab index plus one, here 0 + 1 = 1, and field 19 is the third argument, 2. The
// installation prices 900 and 1200 stand apart from the prices in fields 24 and 25.
TEST_F(HalvertLogicTest, ATypedPartOnTheEstimatePageMakesThe42FieldLine) {
    HalvertLogic logic(DialogArguments::parse(U("0;1;2;空調;18;;")));
    const HalvertSendOutcome out = logic.sendPartLine(entries(0, "ダクト支持金物(特注)", "ケ", "1800", "2400", "900",
                                                              "1200", "5", "5"));
    EXPECT_TRUE(out.sent);
    EXPECT_TRUE(out.message.isEmpty());
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_EQ(m_lines[0], U("WM_DATAWRITE;ダクト支持金物(特注);;ケ;1800;2400;0;0;5;5;0;0;10;0;;1;0;0;2;3;;0;0;900;1200;0;0;"
                            "0;0;0;0;999;99;0;0;0;0;0;0;0;0;0;"));
}

// For material and labour and for production the installation price is added, 1000 + 300 = 1300
// and 1400 + 400 = 1800, and its own fields become zero so that it is not counted twice. For
// installation the part's price becomes zero instead.
TEST_F(HalvertLogicTest, PriceKindsMoveOrDropTheInstallationPrice) {
    struct Case {
        const char* what;
        HalvertPriceKind kind;
        const char* name;     // field 2
        const char* prices;   // fields 5, 6
        const char* installation;  // fields 24, 25
    };
    constexpr Case cases[] = {
        {"normal", HalvertPriceKind::Normal, "消音エルボ", "1000;1400", "300;400"},
        {"material and labour", HalvertPriceKind::MaterialAndLabour, "消音エルボ 材工", "1300;1800", "0;0"},
        {"installation", HalvertPriceKind::Installation, "消音エルボ 取付", "0;0", "300;400"},
        {"production", HalvertPriceKind::Production, "消音エルボ 製作", "1300;1800", "0;0"},
    };
    HalvertLogic logic(DialogArguments::parse(U("0;1;0;;18;;")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HalvertEntries e = entries(1, "消音エルボ", "ケ", "1000", "1400", "300", "400", "1", "1");
        e.priceKind = c.kind;
        // buildLine only returns the text, so nothing reaches the sender in this test.
        const QString l = logic.buildLine(e);
        EXPECT_EQ(GetDelimitedField(l, 2), U(c.name));
        EXPECT_EQ(GetDelimitedField(l, 5) + U(";") + GetDelimitedField(l, 6), U(c.prices));
        EXPECT_EQ(GetDelimitedField(l, 24) + U(";") + GetDelimitedField(l, 25), U(c.installation));
    }
}

// The installation prices are rounded to whole yen, 1200.5 to 1201 and 1500.4 to 1500, while the
// part's net price keeps its 5000.5. Field 13 is 125 here, against 10 for the whole quantities on
// the estimate page.
TEST_F(HalvertLogicTest, OnTheTakeoffPageInstallationPricesTravelAsWholeYen) {
    HalvertLogic logic(DialogArguments::parse(U("1;1;3;排気;18;;")));
    HalvertEntries e = entries(4, "点検口 特注", "ケ", "5000.5", "6000", "1200.5", "1500.4", "2.5", "3");
    e.amountColumn = true;
    e.amountColumnText = U("支給品");
    logic.sendPartLine(e);
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_EQ(m_lines[0], U("WM_DATAWRITE;点検口 特注;;ケ;5000.5;6000;0;0;2.5;3;0;0;125;0;;5;0;0;3;3;支給品;0;0;1201;1500;"
                            "0;0;0;0;0;0;999;99;0;0;0;0;0;0;0;0;0;"));
}

TEST_F(HalvertLogicTest, ALineNeedsANameAndAMainWindow) {
    HalvertLogic logic(DialogArguments::parse(U("0;1;0;;18;;")));
    HalvertSendOutcome out = logic.sendPartLine(entries(0, "", "ケ", "1", "1", "0", "0", "1", "1"));
    EXPECT_FALSE(out.sent);
    // The name is checked before the sender is called, which is why m_lines stays empty.
    EXPECT_EQ(out.message, U("名称を入力してください"));
    EXPECT_TRUE(m_lines.isEmpty());

    SetLineSender({});  // the real transport; nobody listens in this application-data folder
    // The name and the quantities are filled in this time, so delivery is what is left to fail.
    out = logic.sendPartLine(entries(0, "支持金物", "ケ", "1", "1", "0", "0", "1", "1"));
    EXPECT_FALSE(out.sent);
    EXPECT_EQ(out.message, NoMainWindowText());
}

// Both ends are included: numbered("u", 1, 3) gives u1, u2 and u3.
QStringList numbered(const char* prefix, int from, int to) {
    QStringList l;
    for (int i = from; i <= to; ++i) l.append(U(prefix) + QString::number(i));
    return l;
}

// A unit already in the list is moved and not added again. With u1 to u20 present, "new" makes 21
// entries and u20 drops out; a list of 25 is cut to twenty even when the unit was already in it.
TEST(RememberUnit, MovesTheUnitToTheTopAndKeepsTwenty) {
    struct Case {
        const char* what;
        QStringList units;
        const char* unit;
        QStringList expected;
    };
    const Case cases[] = {
        {"a new unit goes on top", {U("m"), U("ケ")}, "個", {U("個"), U("m"), U("ケ")}},
        {"a used unit moves up", {U("m"), U("ケ"), U("個")}, "個", {U("個"), U("m"), U("ケ")}},
        {"trimmed", {U("m")}, " ケ ", {U("ケ"), U("m")}},
        {"an empty unit changes nothing", {U("m")}, "  ", {U("m")}},
        {"the list's spelling is kept", {U("m"), U("Kg")}, "kg", {U("Kg"), U("m")}},
        {"the 21st drops out", numbered("u", 1, 20), "new", QStringList{U("new")} + numbered("u", 1, 19)},
        {"a longer list is cut to twenty", numbered("u", 1, 25), "u3",
         QStringList{U("u3"), U("u1"), U("u2")} + numbered("u", 4, 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // RememberUnit changes the list it is given, so it works on a copy of the case's list.
        QStringList units = c.units;
        const QString shown = RememberUnit(units, U(c.unit));
        EXPECT_EQ(units, c.expected);
        // The returned text is the entry now on top, in the list's spelling: "kg" gives back "Kg".
        // A blank unit gives an empty text.
        EXPECT_EQ(shown, U(c.unit).trimmed().isEmpty() ? QString() : c.expected.first());
    }
}

// The first four entries are the names and never move, even when some are blank. The limit of
// twenty counts the texts below them, so a full list has 4 + 20 = 24 entries.
TEST(RememberAmountColumnText, KeepsTheNamesOnTopAndTheTwentyLatestTexts) {
    const QStringList names{U("別途"), U("支給"), U(""), U("")};
    struct Case {
        const char* what;
        QStringList entries;
        const char* text;
        QStringList expected;
    };
    const Case cases[] = {
        {"a new text goes right below the names", names + QStringList{U("a"), U("b")}, "c",
         names + QStringList{U("c"), U("a"), U("b")}},
        {"a used text moves up", names + QStringList{U("a"), U("b")}, "b", names + QStringList{U("b"), U("a")}},
        {"a name stays a name", names + QStringList{U("a")}, "支給", names + QStringList{U("a")}},
        {"an empty text changes nothing", names + QStringList{U("a")}, "", names + QStringList{U("a")}},
        // Sixteen texts and the four names fill twenty entries: the new text is kept all the same.
        {"a full list keeps the new text", names + numbered("t", 1, 16), "new",
         names + QStringList{U("new")} + numbered("t", 1, 16)},
        {"the oldest of twenty texts drops out", names + numbered("t", 1, 20), "new",
         names + QStringList{U("new")} + numbered("t", 1, 19)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList entries = c.entries;
        RememberAmountColumnText(entries, U(c.text));
        EXPECT_EQ(entries, c.expected);
    }
    // Used again and again, a list read from comment.DAT keeps its texts.
    QStringList list = names + numbered("t", 1, 20);
    // Moving a text must not push another out. If the limit were applied before the old copy is
    // removed, each round would lose the last text.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RememberAmountColumnText(list, U("t7")), U("t7"));
    EXPECT_EQ(list.size(), 24);
    // Index 4 is the first place below the four names.
    EXPECT_EQ(list.value(4), U("t7"));
}

// A missing file reads as an empty list, and saving an empty list creates no file.
TEST_F(HalvertLogicTest, TheUnitListIsKeptInCilistLst) {
    EXPECT_TRUE(LoadUnitList().isEmpty());
    SaveUnitList({});
    EXPECT_FALSE(QFile::exists(UnitListPath()));
    SaveUnitList({U("ケ"), U("㎡"), U("m")});
    EXPECT_TRUE(UnitListPath().endsWith(U("/conf/cilist.lst")));
    EXPECT_EQ(LoadUnitList(), (QStringList{U("ケ"), U("㎡"), U("m")}));
}

}  // namespace
