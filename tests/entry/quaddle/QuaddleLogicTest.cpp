/*
 * Checks how duct and chamber entries become lines for the main window. A group is clicked first,
 * which sets the area formula and the gauge rule. Sending then puts the sides in order, works out
 * area and gauge, finds the price row in the database and sends the main line, followed by the
 * checked accessories. The entries are passed by reference and come back changed, and the outcome
 * carries the number of lines taken, the messages and whether the entries may be cleared. The
 * remaining tests cover refusals, a missing gauge, price kinds and the upkeep of groups.
 */
#include "entry/quaddle/QuaddleLogic.h"

#include "QuaddleTestSupport.h"
#include "common/Umodule_system.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace entry;

namespace {

// A figure that cannot be read does not slip through as zero.
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// The sender is replaced by a recorder, so a test can compare whole lines and choose the main
// window's answer.
class QuaddleLogicTest : public quaddletest::SeededAppData {
protected:
    void SetUp() override {
        SeededAppData::SetUp();
        m_oldSender = SetLineSender([this](const QString& line) {
            m_lines.append(line);
            return m_answer;
        });
    }
    void TearDown() override { SetLineSender(m_oldSender); }

    // A logic for `argument`, with group `grp` clicked.
    QuaddleLogic logicFor(const char* argument, int grp) {
        // The group has to be clicked before sending, because the click puts the formula and gauge
        // rule into the panels.
        QuaddleLogic logic(DialogArguments::parse(U(argument)));
        EXPECT_TRUE(logic.showGroupOptions(grp).has_value());
        return logic;
    }
    // The length is left alone: for a duct run it comes from the quantity, and a chamber test sets
    // it itself.
    QuaddleEntries entries(int grp, int w, int h, const char* n, const char* g) {
        QuaddleEntries e;
        e.grp = grp;
        e.w = Money::fromInt(w);
        e.h = Money::fromInt(h);
        e.netCount = M(n);
        e.submittedCount = M(g);
        return e;
    }
    // Price rows are numbered by the database, so the expected id is looked up and not written
    // into the tests. A missing row is reported and gives -1.
    qint64 idOf(int category, int grp, const char* size) {
        const auto row = FindPriceRow(m_db, category, grp, U(size));
        EXPECT_TRUE(row.has_value());
        return row ? row->id : -1;
    }

    LineSender m_oldSender;
    QStringList m_lines;
    // A SendOutcome and not just a SendResult, so that a test can add the code with which the main
    // window refused.
    SendOutcome m_answer = platform::SendResult::Delivered;
};

// The category is the fifth argument, here 1. Its four groups all lie on tab 0, so tab 1 is empty.
TEST_F(QuaddleLogicTest, ListsTheMainGroupsOfATabAndTheAccessoriesOfTheCategory) {
    QuaddleLogic logic(DialogArguments::parse(U("0;1;0;;1;;")));
    const auto groups = logic.loadGroupList(0);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].namae, U("低圧ダクト(アングルフランジ工法)"));
    EXPECT_EQ(groups[3].grp, 4);
    EXPECT_TRUE(logic.loadGroupList(1).empty());
    const auto accessories = logic.loadAccessories();
    ASSERT_EQ(accessories.size(), 3u);
    EXPECT_EQ(accessories[0].label, U("保温 グラスウール 25t"));
    EXPECT_EQ(accessories[2].label, U("ダクト用吊り金物 一式"));
    EXPECT_EQ(logic.loadAccessories().size(), 3u);  // reloading never doubles the list
}

// Before the click panel 6 shows the database path; the click replaces it with the gauge rule, 3,
// and writes the formula, 2, into panel 5. The tests that send rely on this step.
TEST_F(QuaddleLogicTest, TheClickedGroupSetsItsFormulaAndGaugeRuleIntoPanels5And6) {
    QuaddleLogic logic(DialogArguments::parse(U("0;1;0;;4;C:\\x.db3;")));
    EXPECT_EQ(logic.panels().value(4), U("4"));
    EXPECT_EQ(logic.panels().value(6), logic.databasePath());
    const auto options = logic.showGroupOptions(2);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->estname, U("組立チャンバー"));
    EXPECT_EQ(logic.panels().value(5), U("2"));
    EXPECT_EQ(logic.panels().value(6), U("3"));
    EXPECT_EQ(logic.calcLabelText(), U("面積計算:((W+H) × 2 × L)  + (W×H × 2)"));
    EXPECT_EQ(logic.judgeLabelText(), U("板厚判定:組立チャンバー"));
    EXPECT_TRUE(logic.heightVisible());
    EXPECT_EQ(logic.titleText(), U("ダクト設備工事・チャンバー"));
    // An unknown group gives an empty optional.
    EXPECT_FALSE(logic.showGroupOptions(99).has_value());
}

// The sides are swapped so that the longer comes first, 500×300. One metre of duct has (0.5 + 0.3)
// × 2 = 1.6 m², fields 33 and 34, and 10 m make the 16 m² in fields 9 and 10.
TEST_F(QuaddleLogicTest, ADuctRunOnTheEstimatePageMakesThe49FieldLine) {
    QuaddleLogic logic = logicFor("0;1;2;空調;1;;", 1);
    QuaddleEntries e = entries(1, 300, 500, "10", "10");  // entered the wrong way round
    const QuaddleSendOutcome out = logic.sendAllLines(e, {});
    EXPECT_EQ(out.linesSent, 1);
    EXPECT_TRUE(out.clearEntries);
    EXPECT_TRUE(out.messages.isEmpty());
    ASSERT_EQ(m_lines.size(), 1);
    // On this page field 11 repeats the submitted price of field 25, 4140, and field 12 the
    // submitted price of field 6, 5090.
    const QString expected =
        U("WM_DATAWRITE;角ダクト 低圧;0.6mm;㎡;4240;5090;0;0;16;16;4140;5090;10;%1;;1;0;0;2;3;;520;620;3450;4140;"
          "500;300;10;0;0;0;1;1.6;1.6;0;0;0;0;0;0;0;;0;;;;;;複合単価;")
            .arg(idOf(1, 1, "0.6mm"));
    EXPECT_EQ(m_lines[0], expected);
    EXPECT_EQ(e.w, Money::fromInt(500));
    EXPECT_EQ(e.h, Money::fromInt(300));
    EXPECT_EQ(e.l, Money::fromInt(10));  // the run length, carried in field 28
}

// The area per metre is rounded before it is multiplied: (0.725 + 0.41) × 2 = 2.27 becomes 2.3,
// and 7 × 2.3 = 16.1, where the unrounded value would give 15.89. Fields 11 and 12 hold the sums
// 4240 + 520 + 3450 = 8210 and 5090 + 620 + 4140 = 9850.
TEST_F(QuaddleLogicTest, OnTheTakeoffPageADecimalQuantityIsADecimalRowPlus100WithTheCompositePrices) {
    QuaddleLogic logic = logicFor("1;1;3;排気;1;;", 1);
    QuaddleEntries e = entries(1, 725, 410, "7", "7");
    e.amountColumn = true;
    e.amountColumnText = U("別途");
    logic.sendAllLines(e, {});
    ASSERT_EQ(m_lines.size(), 1);
    const QString expected =
        U("WM_DATAWRITE;角ダクト 低圧;0.6mm;㎡;4240;5090;0;0;16.1;16.1;8210;9850;125;%1;;1;0;0;3;3;別途;520;620;"
          "3450;4140;725;410;7;0;0;0;1;2.3;2.3;0;0;0;0;0;0;0;;0;;;;;;複合単価;")
            .arg(idOf(1, 1, "0.6mm"));
    EXPECT_EQ(m_lines[0], expected);
}

TEST_F(QuaddleLogicTest, AChamberPricedWholeWithMaterialAndLabourPrices) {
    QuaddleLogic logic = logicFor("0;1;0;;4;;", 1);
    QuaddleEntries e = entries(1, 1000, 500, "2", "2");
    // For a chamber the length is a third side in millimetres, not a run in metres.
    e.l = Money::fromInt(600);
    e.materialAndLabourPrices = true;
    // The rounding to tens reaches the submitted price alone; the net price keeps its 32844.
    e.priceEffective = 1;  // "10": tens of yen
    logic.sendAllLines(e, {});
    ASSERT_EQ(m_lines.size(), 1);
    // 2.8 m² x 11730 = 32844 net (whole yen); 2.8 x 14080 = 39424 submitted, to tens: 39420.
    const QString expected =
        U("WM_DATAWRITE;チャンバー 材工 0.8mm;1000×500×600;ケ;32844;39420;0;0;2;2;5260;7920;10;%1;;4;0;0;0;3;;750;"
          "900;4380;5260;1000;500;600;0;0;0;1;2.8;2.8;0;0;0;0;0;2;2;;0;;;;;;複合単価;")
            .arg(idOf(4, 1, "0.8mm"));
    EXPECT_EQ(m_lines[0], expected);

    // サイズをt表記: the gauge the name carries is written with "t" as well.
    QuaddleEntries t = entries(1, 1000, 500, "2", "2");
    t.l = Money::fromInt(600);
    t.gaugeAsT = true;
    logic.sendAllLines(t, {});
    ASSERT_EQ(m_lines.size(), 2);
    // 材工 is missing from the name because these entries do not ask for material and labour prices.
    EXPECT_EQ(GetDelimitedField(m_lines[1], 2), U("チャンバー 0.8t"));
    EXPECT_EQ(GetDelimitedField(m_lines[1], 3), U("1000×500×600"));
}

// An accessory takes over the main line's area, 16 m², as its quantity. Field 35 tells the two
// kinds apart, 1 for an accessory and 0 for the main line.
TEST_F(QuaddleLogicTest, CheckedAccessoriesFollowTheMainLineAsCorrectionLines) {
    QuaddleLogic logic = logicFor("0;1;0;;1;;", 1);
    QuaddleEntries e = entries(1, 500, 300, "10", "10");
    const qint64 insulation = idOf(1, 5, "25t");
    e.accessoryIds = {insulation};
    const QuaddleSendOutcome out = logic.sendAllLines(e, {});
    EXPECT_EQ(out.linesSent, 2);
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_EQ(GetDelimitedField(m_lines[1], 2), U("保温 GW"));
    EXPECT_EQ(GetDelimitedField(m_lines[1], 3), U("25t"));
    EXPECT_EQ(GetDelimitedField(m_lines[1], 9), U("16"));
    EXPECT_EQ(GetDelimitedField(m_lines[1], 14), QString::number(insulation));
    // The accessory's group is 5, so the field reads 5 + 99 = 104.
    EXPECT_EQ(GetDelimitedField(m_lines[1], 32), U("104"));  // its grp + 99
    EXPECT_EQ(GetDelimitedField(m_lines[1], 35), U("1"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 35), U("0"));
}

// An accessory is checked in each case, to show that it does not go out alone when the main line
// is refused.
TEST_F(QuaddleLogicTest, ARefusedMainLineSendsNothingAndKeepsTheEntries) {
    struct Case {
        const char* what;
        std::optional<int> grp;
        int w, h;
        const char* n;
        const char* g;
        QString message;
    };
    const Case cases[] = {
        {"no group", std::nullopt, 500, 300, "10", "10", U("材料をクリックして下さい")},
        {"no quantity", 1, 500, 300, "0", "0", U("数量を指定して下さい")},
        {"no width", 1, 0, 0, "10", "10", QuaddleLogic::SizeMissingText()},
        {"negative height", 1, 500, -300, "10", "10", QuaddleLogic::SizeMissingText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_lines.clear();
        QuaddleLogic logic = logicFor("0;1;0;;1;;", 1);
        QuaddleEntries e = entries(1, c.w, c.h, c.n, c.g);
        // The logic has group 1 clicked, but the group in the entries decides: without it the send
        // is refused.
        e.grp = c.grp;
        e.accessoryIds = {idOf(1, 5, "25t")};
        const QuaddleSendOutcome out = logic.sendAllLines(e, {});
        EXPECT_TRUE(m_lines.isEmpty());
        EXPECT_FALSE(out.clearEntries);
        EXPECT_EQ(out.messages, QStringList{c.message});
    }
}

// Two lines were due, yet there is a single message: after the main line fails the accessory does
// not add its own.
TEST_F(QuaddleLogicTest, WithoutTheMainWindowTheUserIsToldAndTheEntriesStay) {
    SetLineSender({});  // the real transport; nobody listens in this application-data folder
    QuaddleLogic logic = logicFor("0;1;0;;1;;", 1);
    QuaddleEntries e = entries(1, 500, 300, "10", "10");
    e.accessoryIds = {idOf(1, 5, "25t")};
    const QuaddleSendOutcome out = logic.sendAllLines(e, {});
    EXPECT_EQ(out.linesSent, 0);
    EXPECT_FALSE(out.clearEntries);
    EXPECT_EQ(out.messages, QStringList{NoMainWindowText()});
}

// The line was delivered but not accepted. The code in the answer selects the reason shown to the
// user, and a plain refusal shows the code itself, 4.
TEST_F(QuaddleLogicTest, ALineTheMainWindowDidNotTakeKeepsTheEntriesAndSaysWhy) {
    struct Case { const char* what; quint32 answer; const char* why; };
    const Case cases[] = {
        {"breakdown list shown", platform::CommandAnswer::BreakdownShown, "内訳一覧表を表示しています"},
        {"work state not written", platform::CommandAnswer::NotWritten, "作業データを書き込めませんでした"},
        {"page that takes no lines", platform::CommandAnswer::NotOnThisPage, "現在の画面では明細を受け付けられません"},
        {"refused", platform::CommandAnswer::Refused, "明細を受け付けませんでした (4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_lines.clear();
        // The recorder still stores the line before it gives this answer, so m_lines counts
        // attempts and linesSent counts accepted lines.
        m_answer = SendOutcome(platform::SendResult::NotTaken, c.answer);
        QuaddleLogic logic = logicFor("0;1;0;;1;;", 1);
        QuaddleEntries e = entries(1, 500, 300, "10", "10");
        e.accessoryIds = {idOf(1, 5, "25t")};
        const QuaddleSendOutcome out = logic.sendAllLines(e, {});
        // The main line went and was not taken: its accessories are not sent after it.
        EXPECT_EQ(m_lines.size(), 1);
        EXPECT_EQ(out.linesSent, 0);
        EXPECT_FALSE(out.clearEntries);
        ASSERT_EQ(out.messages.size(), 1);
        EXPECT_TRUE(out.messages[0].contains(U(c.why))) << out.messages[0].toStdString();
        EXPECT_TRUE(out.messages[0].endsWith(U("明細は転記されていません。")));
    }
}

// 500×300 calls for 0.6mm. With that row deleted, the send asks the caller to choose among the
// group's remaining sizes.
TEST_F(QuaddleLogicTest, AMissingGaugeOffersTheGroupsSizes) {
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM dact WHERE category = 1 AND grp = 1 AND size = '0.6mm'")));
    QuaddleLogic logic = logicFor("0;1;0;;1;;", 1);
    QStringList offered;
    QuaddleEntries e = entries(1, 500, 300, "1", "1");
    logic.sendAllLines(e, [&](const QStringList& sizes) {
        offered = sizes;
        // The answer is an index into the offered list counted from 0, so 1 means "0.8mm".
        return std::optional<int>(1);
    });
    EXPECT_EQ(offered, (QStringList{U("0.5mm"), U("0.8mm"), U("1.0mm"), U("1.2mm")}));
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_EQ(GetDelimitedField(m_lines[0], 3), U("0.8mm"));

    m_lines.clear();
    QuaddleEntries again = entries(1, 500, 300, "1", "1");
    // An empty optional means that no size was chosen. The send then ends with the message that no
    // price fits, and the entries stay.
    const QuaddleSendOutcome out = logic.sendAllLines(again, [](const QStringList&) { return std::optional<int>(); });
    EXPECT_TRUE(m_lines.isEmpty());
    EXPECT_EQ(out.messages, QStringList{U("該当する単価がありません")});
    EXPECT_FALSE(out.clearEntries);
}

// Installation sets fields 5 and 6 to zero, production sets fields 22 to 25 to zero. The amounts
// are dropped and not added to the others.
TEST_F(QuaddleLogicTest, PriceKindsSizeTextAndTNotation) {
    struct Case {
        const char* what;
        QuaddlePriceKind kind;
        bool sizeInName;
        bool asT;
        const char* name;
        const char* spec;
        const char* prices;     // fields 5, 6
        const char* extras;     // fields 22-25
    };
    constexpr Case cases[] = {
        {"installation only", QuaddlePriceKind::Installation, false, false, "角ダクト 低圧", "0.6mm", "0;0",
         "520;620;3450;4140"},
        {"production only", QuaddlePriceKind::Production, false, false, "角ダクト 低圧", "0.6mm", "4240;5090",
         "0;0;0;0"},
        {"size in the specification", QuaddlePriceKind::MaterialAndLabour, true, false, "角ダクト 低圧",
         "0.6mm 500×300", "4240;5090", "520;620;3450;4140"},
        {"gauge as t", QuaddlePriceKind::MaterialAndLabour, true, true, "角ダクト 低圧", "0.6t 500×300",
         "4240;5090", "520;620;3450;4140"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_lines.clear();
        QuaddleLogic logic = logicFor("0;1;0;;1;;", 1);
        QuaddleEntries e = entries(1, 500, 300, "1", "1");
        e.priceKind = c.kind;
        // Despite the flag's name the size goes behind the gauge in field 3, not into the name in
        // field 2. The t notation changes the gauge and leaves the size as it is.
        e.sizeInName = c.sizeInName;
        e.gaugeAsT = c.asT;
        logic.sendAllLines(e, {});
        ASSERT_EQ(m_lines.size(), 1);
        const QString& l = m_lines[0];
        EXPECT_EQ(GetDelimitedField(l, 2), U(c.name));
        EXPECT_EQ(GetDelimitedField(l, 3), U(c.spec));
        EXPECT_EQ(GetDelimitedField(l, 5) + U(";") + GetDelimitedField(l, 6), U(c.prices));
        QStringList extras;
        // The four extra prices are joined so that one comparison covers them all.
        for (int f = 22; f <= 25; ++f) extras << GetDelimitedField(l, f);
        EXPECT_EQ(extras.join(U(";")), U(c.extras));
    }
}

// Two logics on the same database, for categories 1 and 4, show that a change made through one
// does not reach the other.
TEST_F(QuaddleLogicTest, GroupMaintenanceWritesOnlyTheCategoryAndGroupAsked) {
    QuaddleLogic ducts(DialogArguments::parse(U("0;1;0;;1;;")));
    QuaddleLogic chambers(DialogArguments::parse(U("0;1;0;;4;;")));
    // Until names have been saved the result is an empty optional, which differs from a list of
    // blank names.
    EXPECT_FALSE(ducts.loadGroupNames().has_value());
    const QStringList captions{U("低圧"), U("排煙"), U("GROUP3"), U("GROUP4"), U("GROUP5")};
    ASSERT_TRUE(ducts.saveGroupNames(captions));
    EXPECT_EQ(ducts.loadGroupNames(), captions);
    // The quotes must stay part of the stored text and not become part of the statement. The
    // semicolon comes back as the full-width form.
    const QStringList renamed{U("低圧' OR '1'='1"), U("排煙;系"), U("GROUP3"), U("GROUP4"), U("GROUP5")};
    ASSERT_TRUE(ducts.saveGroupNames(renamed));
    const QStringList kept{U("低圧' OR '1'='1"), U("排煙；系"), U("GROUP3"), U("GROUP4"), U("GROUP5")};
    EXPECT_EQ(ducts.loadGroupNames(), kept);
    EXPECT_FALSE(chambers.loadGroupNames().has_value());

    // Moving changes the tab and not the number: group 3 leaves three groups on tab 0 and is still
    // group 3 on tab 1.
    ASSERT_TRUE(ducts.moveGroupToTab(3, 1));
    EXPECT_EQ(ducts.loadGroupList(0).size(), 3u);
    ASSERT_EQ(ducts.loadGroupList(1).size(), 1u);
    EXPECT_EQ(ducts.loadGroupList(1)[0].grp, 3);

    ASSERT_TRUE(ducts.renameGroup(2, U("共板ダクト")));
    ASSERT_TRUE(ducts.setEstimateName(2, U("角ダクト 共板工法")));
    for (const DactRow& r : ReadPriceGroup(m_db, 1, 2)) {
        EXPECT_EQ(r.namae, U("共板ダクト"));
        EXPECT_EQ(r.estname, U("角ダクト 共板工法"));
    }
    // Category 4 has a group 2 as well, so a rename that forgot the category would show here.
    EXPECT_EQ(ReadPriceGroup(m_db, 4, 2).front().namae, U("組立チャンバー"));
}

// With an empty argument the first four panels stay empty while the category falls back to 1. The
// missing system becomes 0 in field 19.
TEST_F(QuaddleLogicTest, WithoutArgumentsALineGoesToTheEstimatePageOfCategory1) {
    QuaddleLogic logic(DialogArguments::parse(QString()));
    EXPECT_EQ(logic.panels().mid(0, 5), (QStringList{QString(), QString(), QString(), QString(), U("1")}));
    ASSERT_TRUE(logic.showGroupOptions(1).has_value());
    QuaddleEntries e = entries(1, 500, 300, "10", "10");
    e.amountColumnText = U("別途");  // typed, but 金額欄文字列 is not ticked
    logic.sendAllLines(e, {});
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_EQ(GetDelimitedField(m_lines[0], 13), U("10"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 16), U("1"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 19), U("0"));
    // The amount column text travels only when amountColumn is set; typing it is not enough.
    EXPECT_EQ(GetDelimitedField(m_lines[0], 21), QString());
}

}  // namespace
