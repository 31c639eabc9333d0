/*
 * Runs the round-duct logic without a form and checks the lines it would send to the main window.
 * A test builds the logic from a start text, loads a group's size buttons, chooses a size by
 * button number and then calls sendAllLines with the entries. That order matters, because loading
 * another group drops the chosen size. The fixture swaps the global line sender for one that
 * collects the lines in m_lines, while prices and ids come from the seeded database. Fields of a
 * line are counted from 1, with the message name as the first.
 */
#include "entry/torvick/TorvickLogic.h"

#include "common/Umodule_system.h"
#include "support/SeededDuctDatabase.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace entry;

namespace {

// A mistyped literal fails at value() and does not slip through as a zero amount.
Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

class TorvickLogicTest : public testsupport::SeededDuctDatabase {
protected:
    void SetUp() override {
        SeededDuctDatabase::SetUp();
        // The base set-up runs first so that the database exists. The sender captures this fixture
        // and is global, so TearDown has to put the old one back; otherwise later sends would call
        // into a destroyed object.
        m_oldSender = SetLineSender([this](const QString& line) {
            m_lines.append(line);
            return m_answer;
        });
    }
    void TearDown() override { SetLineSender(m_oldSender); }

    // A logic for `argument` with group `grp` clicked and the size button captioned `size` pressed.
    TorvickLogic logicWithSize(const char* argument, int grp, const char* size) {
        TorvickLogic logic(DialogArguments::parse(U(argument)));
        const TorvickLogic::SizeButtons b = logic.loadSizeButtons(grp);
        // Button numbers start at 1. The caption "150" at index 2 gives number 3, and a caption
        // that is not found gives -1 + 1 = 0, which the next line reports.
        const int tag = int(b.captions.indexOf(U(size))) + 1;
        EXPECT_GT(tag, 0) << size;
        logic.chooseSize(tag, U(size));
        return logic;
    }
    // The net quantity comes first and the submitted one second. Options not set here keep their
    // defaults, and tests change them on the returned copy.
    static TorvickEntries entries(int grp, const char* n, const char* g) {
        TorvickEntries e;
        e.grp = grp;
        e.netQuantity = M(n);
        e.submittedQuantity = M(g);
        return e;
    }
    qint64 idOf(int category, int grp, const char* size) {
        const auto row = FindPriceRow(m_db, category, grp, U(size));
        EXPECT_TRUE(row.has_value()) << size;
        // An unknown row has already been reported, and -1 lets the test go on without matching a
        // real id.
        return row ? row->id : -1;
    }
    // The new row has calcopt1 at -1, meaning no area formula, and its price columns at 1. Tests
    // use it for its name, size and position.
    qint64 insertRow(int category, int grp, int subkey, const char* namae, const char* size) {
        EXPECT_TRUE(DuctExec(m_db,
                             U("INSERT INTO dact (category, grp, subkey, namae, estname, size, ci, Ntotal, Nseisaku, "
                               "Gtotal, Gseisaku, calcopt1, calcopt2, calcopt3) VALUES (?, ?, ?, ?, ?, ?, 'm', 1, 1, "
                               "1, 1, -1, -1, 0)"),
                             {category, grp, subkey, U(namae), U(namae), U(size)}));
        // The row just added has the highest id, because nothing else writes to the test's
        // database in between.
        return DuctQuery(m_db, U("SELECT MAX(id) FROM dact")).text(0, 0).toLongLong();
    }

    LineSender m_oldSender;
    QStringList m_lines;
    platform::SendResult m_answer = platform::SendResult::Delivered;
};

TEST_F(TorvickLogicTest, TheCategoryNamesTheTitleAndDefaultsTo2) {
    struct Case { const char* argument; const char* panel4; const char* title; };
    // The cases cover a known category, a missing one, one outside the range and one with text
    // after the number. "18" stays in the panel although it has no title of its own, while the
    // last case is cut down to its leading 2.
    const Case cases[] = {
        {"0;1;0;;2;;", "2", "ダクト設備工事・丸ダクト類"},
        {"0;1;0;;5;;", "5", "ダクト設備工事・点検口"},
        {"0;1;0;;17;;", "17", "ダクト設備工事・共通費"},
        {"", "2", "ダクト設備工事・丸ダクト類"},                // started without arguments
        {"0;1;0;;18;;", "18", "ダクト設備工事・"},              // outside 1..17: the prefix alone
        {"0;1;0;;2 OR 1=1;;", "2", "ダクト設備工事・丸ダクト類"},  // never reaches SQL as text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        TorvickLogic logic(DialogArguments::parse(U(c.argument)));
        EXPECT_EQ(logic.panels().value(4), U(c.panel4));
        EXPECT_EQ(logic.titleText(), U(c.title));
        EXPECT_EQ(logic.panels().size(), 8);
    }
    TorvickLogic logic(DialogArguments::parse(U("1;3;2;排気;2;C:\\x.db3;")));
    EXPECT_EQ(logic.panels().mid(0, 4), (QStringList{U("1"), U("3"), U("2"), U("排気")}));
    // The same panel later shows the formula number of the loaded group, so the path is there just
    // at the start.
    EXPECT_EQ(logic.panels().value(5), logic.databasePath());  // until a group is clicked
}

TEST_F(TorvickLogicTest, ListsTheGroupsOfATabAndOneEntryPerAccessoryGroup) {
    TorvickLogic logic(DialogArguments::parse(U("0;1;0;;2;;")));
    const auto groups = logic.loadGroupList(0);
    // Group 4 holds the accessory and is not listed among the groups to pick.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].namae, U("スパイラルダクト"));
    EXPECT_EQ(groups[2].grp, 3);
    EXPECT_TRUE(logic.loadGroupList(1).empty());

    const qint64 first = idOf(2, 4, "25t");
    // A second row of the accessory group, stored after the first: the entry still stands for the first one.
    insertRow(2, 4, 1, "丸ダクト保温 グラスウール50t", "50t");
    const auto accessories = logic.loadAccessories();
    ASSERT_EQ(accessories.size(), 1u);
    // The label is the row's name, a space and its size. The size text appears twice because the
    // seeded name already ends in it.
    EXPECT_EQ(accessories[0].label, U("丸ダクト保温 グラスウール25t 25t"));
    EXPECT_EQ(accessories[0].id, first);
}

TEST_F(TorvickLogicTest, TheSizeButtonsShowTheGroupsSizesInIdOrderUpTo20) {
    TorvickLogic logic(DialogArguments::parse(U("0;1;0;;2;;")));
    TorvickLogic::SizeButtons b = logic.loadSizeButtons(1);
    ASSERT_EQ(b.captions.size(), 20);
    EXPECT_TRUE(b.found);
    // The group has 12 sizes. The list is still 20 long, with empty captions for the buttons left
    // over.
    EXPECT_EQ(b.captions.mid(0, 13), (QStringList{U("100"), U("125"), U("150"), U("175"), U("200"), U("250"),
                                                  U("300"), U("350"), U("400"), U("450"), U("500"), U("600"),
                                                  QString()}));
    EXPECT_EQ(b.estname, U("スパイラルダクト"));
    // Panel 5 takes the group's calcopt1. With -1 there is no formula label; setting it to 1 below
    // brings up the W and H formula.
    EXPECT_EQ(logic.panels().value(5), U("-1"));
    EXPECT_EQ(logic.calcLabelText(), QString());

    // 13 more sizes make 25: the first 20 are shown. A row without a size leaves its button empty.
    for (int d = 700; d <= 1900; d += 100) insertRow(2, 1, 0, "スパイラルダクト", std::to_string(d).c_str());
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET size = '' WHERE category = 2 AND grp = 1 AND size = 125")));
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET calcopt1 = 1 WHERE category = 2 AND grp = 1")));
    b = logic.loadSizeButtons(1);
    EXPECT_EQ(b.captions.value(0), U("100"));
    // The emptied size keeps its place, so the buttons after it keep their numbers and still match
    // their rows.
    EXPECT_EQ(b.captions.value(1), QString());
    EXPECT_EQ(b.captions.value(12), U("700"));
    // The 12 seeded sizes leave room for eight more, 700 to 1400, so index 19 is 1400 and the
    // sizes from 1500 to 1900 are not shown.
    EXPECT_EQ(b.captions.value(19), U("1400"));
    EXPECT_EQ(logic.panels().value(5), U("1"));
    EXPECT_EQ(logic.calcLabelText(), U("(W+H) × 2 × L"));

    EXPECT_FALSE(logic.loadSizeButtons(99).found);
}

TEST_F(TorvickLogicTest, ASpiralDuctOnTheEstimatePageMakesThe42FieldLine) {
    TorvickLogic logic = logicWithSize("0;1;2;空調;2;;", 1, "150");
    EXPECT_EQ(logic.panels().value(6), U("150"));
    EXPECT_EQ(logic.panels().value(7), U("3"));
    const TorvickSendOutcome out = logic.sendAllLines(entries(1, "10", "10"));
    EXPECT_EQ(out.linesSent, 1);
    EXPECT_TRUE(out.clearEntries);
    EXPECT_TRUE(out.messages.isEmpty());
    ASSERT_EQ(m_lines.size(), 1);
    // Field 13 is the row kind 10, field 14 the price row's id, field 16 the category and field 32
    // the group. Field 19 repeats the third start field. The line ends with a separator after its
    // 42nd field.
    EXPECT_EQ(m_lines[0], U("WM_DATAWRITE;スパイラルダクト;150;m;1370;1650;0;0;10;10;2920;3520;10;%1;;2;0;0;2;3;;110;140;"
                            "1440;1730;;0;0;0;0;0;1;0;0;0;0;0;0;0;-1;-1;0;")
                              .arg(idOf(2, 1, "150")));
}

TEST_F(TorvickLogicTest, TwoButtonsOfTheSameSizeTextEachPriceTheirOwnRow) {
    const qint64 first = idOf(2, 1, "150");
    const qint64 second = insertRow(2, 1, 0, "スパイラルダクト 亜鉛鉄板", "150");
    TorvickLogic logic(DialogArguments::parse(U("0;1;0;;2;;")));
    const TorvickLogic::SizeButtons b = logic.loadSizeButtons(1);
    // The first search finds button 3. The last one finds button 13, where the row added after the
    // 12 seeded sizes appears.
    const int firstTag = int(b.captions.indexOf(U("150"))) + 1;
    const int secondTag = int(b.captions.lastIndexOf(U("150"))) + 1;
    ASSERT_NE(firstTag, secondTag);
    const struct {
        int tag;
        qint64 id;
        const char* name;
    } presses[] = {{secondTag, second, "スパイラルダクト 亜鉛鉄板"}, {firstTag, first, "スパイラルダクト"}};
    // The later row is pressed first. A lookup by size text would give the same row both times, so
    // differing ids show that the button number decides.
    for (const auto& p : presses) {
        SCOPED_TRACE(p.tag);
        m_lines.clear();
        logic.chooseSize(p.tag, U("150"));
        logic.sendAllLines(entries(1, "1", "1"));
        ASSERT_EQ(m_lines.size(), 1);
        EXPECT_EQ(GetDelimitedField(m_lines[0], 14), QString::number(p.id));
        EXPECT_EQ(GetDelimitedField(m_lines[0], 2), U(p.name));
    }
}

TEST_F(TorvickLogicTest, OnTheTakeoffPageADecimalLengthWithAnAmountTextIsRow125) {
    TorvickLogic logic = logicWithSize("1;1;3;排気;2;;", 1, "150");
    // The length 2.5 has to reach the line with its decimal part intact, in fields 9 and 10.
    TorvickEntries e = entries(1, "2.5", "2.5");
    e.amountColumn = true;
    e.amountColumnText = U("別途");
    e.materialAndLabourPrices = true;  // only offered on the estimate page; ignored here
    logic.sendAllLines(e);
    ASSERT_EQ(m_lines.size(), 1);
    // Compared with the estimate line, field 13 is 125 where that had 10, and field 21 carries the
    // amount text. The name has no 材工 suffix, which shows that the material-and-labour switch had
    // no effect.
    EXPECT_EQ(m_lines[0], U("WM_DATAWRITE;スパイラルダクト;150;m;1370;1650;0;0;2.5;2.5;2920;3520;125;%1;;2;0;0;3;3;別途;"
                            "110;140;1440;1730;;0;0;0;0;0;1;0;0;0;0;0;0;0;-1;-1;0;")
                              .arg(idOf(2, 1, "150")));
}

TEST_F(TorvickLogicTest, MaterialAndLabourPricesAndTheCheckedAccessory) {
    TorvickLogic logic = logicWithSize("0;1;0;;2;;", 2, "100");
    TorvickEntries e = entries(2, "3", "4");
    e.materialAndLabourPrices = true;
    // The accessory is passed by the id of its price row. It gets a line of its own after the main
    // one, so one send makes two lines.
    e.accessoryIds = {idOf(2, 4, "25t")};
    const TorvickSendOutcome out = logic.sendAllLines(e);
    EXPECT_EQ(out.linesSent, 2);
    ASSERT_EQ(m_lines.size(), 2);
    // The accessory line takes its name, unit and prices from its own row, but the quantities 3
    // and 4 and the group number 2 from the main entry. Its own group is 4.
    struct Field { int n; const char* main; const char* accessory; };
    constexpr Field fields[] = {
        {2, "スパイラルエルボ 材工", "丸ダクト保温 材工"},
        {3, "100", "25t"},
        {4, "ケ", "m"},
        {5, "2740", "1840"},   // Ntotal
        {6, "3290", "2210"},   // Gtotal
        {9, "3", "3"},
        {10, "4", "4"},
        {32, "2", "2"},        // the main group's number on both
        {35, "0", "1"},        // the accessory mark
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.n);
        EXPECT_EQ(GetDelimitedField(m_lines[0], f.n), U(f.main));
        EXPECT_EQ(GetDelimitedField(m_lines[1], f.n), U(f.accessory));
    }
    EXPECT_EQ(GetDelimitedField(m_lines[1], 14), QString::number(idOf(2, 4, "25t")));
}

TEST_F(TorvickLogicTest, ZeroQuantitiesAreSentAsEnteredOnARow10) {
    TorvickLogic logic = logicWithSize("0;1;0;;5;;", 1, "450×450");
    logic.sendAllLines(entries(1, "0", "0"));
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_EQ(GetDelimitedField(m_lines[0], 2), U("ダクト点検口"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 3), U("450×450"));
    // Zero is a valid quantity here: the line is sent and not refused, and both fields read 0.
    EXPECT_EQ(GetDelimitedField(m_lines[0], 9) + U("/") + GetDelimitedField(m_lines[0], 10), U("0/0"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 13), U("10"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 16), U("5"));
}

TEST_F(TorvickLogicTest, AnotherGroupForgetsTheChosenSizeAndWaitsForOneOfItsOwn) {
    TorvickLogic logic = logicWithSize("0;1;0;;2;;", 1, "150");
    logic.loadSizeButtons(1);  // the same group again keeps the size
    EXPECT_TRUE(logic.hasChosenSize());
    logic.loadSizeButtons(2);  // the elbows have a size 150 too, which the user never chose for them
    EXPECT_FALSE(logic.hasChosenSize());
    EXPECT_EQ(logic.panels().value(6), QString());
    // Group 2 does have a 150 row, so a size left over from group 1 would have been priced as an
    // elbow. Dropping it makes the send stop with the message about the missing size.
    const TorvickSendOutcome out = logic.sendAllLines(entries(2, "1", "1"));
    EXPECT_TRUE(m_lines.isEmpty());
    EXPECT_FALSE(out.clearEntries);
    EXPECT_EQ(out.messages, QStringList{TorvickLogic::SizeMissingText()});
}

TEST_F(TorvickLogicTest, ARefusedMainLineSendsNothingAndKeepsTheQuantities) {
    struct Case {
        const char* what;
        std::optional<int> grp;
        int tag;
        const char* size;
        QString message;
    };
    // Button 15 lies beyond the 12 sizes of group 1, so its caption is empty. The last case
    // presses an existing button number with a text that matches no size of group 3.
    const Case cases[] = {
        {"no group", std::nullopt, 3, "150", U("材料をクリックして下さい")},
        {"an empty size button", 1, 15, "", U("該当する単価がありません")},
        {"a size the group lacks", 3, 3, "999", U("該当する単価がありません")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_lines.clear();
        TorvickLogic logic(DialogArguments::parse(U("0;1;0;;2;;")));
        if (c.grp) logic.loadSizeButtons(*c.grp);
        logic.chooseSize(c.tag, U(c.size));
        TorvickEntries e = entries(c.grp.value_or(0), "1", "1");
        e.grp = c.grp;
        // The accessory is valid in each case, yet it must not go out alone when the main line is
        // refused.
        e.accessoryIds = {idOf(2, 4, "25t")};
        const TorvickSendOutcome out = logic.sendAllLines(e);
        EXPECT_TRUE(m_lines.isEmpty());
        EXPECT_FALSE(out.clearEntries);
        EXPECT_EQ(out.messages, QStringList{c.message});
    }
}

TEST_F(TorvickLogicTest, WithoutTheMainWindowTheUserIsToldAndTheQuantitiesStay) {
    // An empty sender selects the real transport. TearDown still restores the sender saved in
    // SetUp.
    SetLineSender({});  // the real transport; nobody listens in this application-data folder
    TorvickLogic logic = logicWithSize("0;1;0;;2;;", 1, "150");
    TorvickEntries e = entries(1, "10", "10");
    e.accessoryIds = {idOf(2, 4, "25t")};
    const TorvickSendOutcome out = logic.sendAllLines(e);
    EXPECT_EQ(out.linesSent, 0);
    EXPECT_FALSE(out.clearEntries);
    // Two lines were due, the main one and the accessory, but the user gets a single message.
    EXPECT_EQ(out.messages, QStringList{NoMainWindowText()});
}

TEST_F(TorvickLogicTest, GroupCaptionsAndTabsAreKeptPerCategory) {
    TorvickLogic spiral(DialogArguments::parse(U("0;1;0;;2;;")));
    TorvickLogic flexible(DialogArguments::parse(U("0;1;0;;3;;")));
    const QStringList captions{U("スパイラル"), U("継手"), U("GROUP3"), U("GROUP4"), U("GROUP5")};
    ASSERT_TRUE(spiral.saveGroupNames(captions));
    EXPECT_EQ(spiral.loadGroupNames(), captions);
    // Captions are stored under the category, so category 3 has none of its own and the result is
    // empty, not a list of defaults.
    EXPECT_FALSE(flexible.loadGroupNames().has_value());
    // The tab index counts from 0. Group 2 moves to the second tab, which takes the first tab from
    // three groups to two.
    ASSERT_TRUE(spiral.moveGroupToTab(2, 1));
    EXPECT_EQ(spiral.loadGroupList(0).size(), 2u);
    ASSERT_EQ(spiral.loadGroupList(1).size(), 1u);
    ASSERT_TRUE(spiral.setEstimateName(2, U("SDエルボ")));
    EXPECT_EQ(spiral.loadSizeButtons(2).estname, U("SDエルボ"));
    // Category 3 has a group 2 as well. Its first tab still lists two groups, so the move was
    // limited to category 2.
    EXPECT_EQ(flexible.loadGroupList(0).size(), 2u);
}

}  // namespace
