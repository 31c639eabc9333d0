/*
 * Covers the arithmetic and the database work behind maintaining dact price groups. Rates and
 * rounding derive prices from base prices, a recalculation applies them to the columns of a grid,
 * and a grid is loaded from and saved to the rows that share a category and group number. Adding,
 * deleting and moving groups changes those numbers, and vhsName refers to them, so both tables
 * have to stay in step. The arithmetic tests need no database; the others start from seeded rows
 * and use SQL directly to set up special states.
 */
#include "registration/mirelon/MirelonLogic.h"

#include "MirelonTestSupport.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace mirelon;


namespace {

TEST(MirelonRates, PriceAtRateCutsToTheYenThenRoundsToTheUnit) {
    // `cut` is applied to the yen and `unitCut` to the unit: 0 raises, 1 cuts, 2 rounds to the
    // nearest. `unit` is a power of ten, so 1 means tens and 4 means 10,000 yen. The order
    // matters: 1234 at 80.5 % is 993.37, which becomes 993 yen first and only then 9.93 hundreds.
    // A rate that is empty, negative or not a number gives 0.
    struct Case { qint64 part; const char* rate; int cut, unit, unitCut; qint64 expected; };
    const Case cases[] = {
        {1234, "80", 0, 1, 1, 980},        // 987.2 → 988 (切り上げ) → 98.8 → 980 (有効桁10, 切り捨て)
        {100, "80", 0, 1, 1, 80},
        {650, "90", 0, 0, 0, 585},         // exact yen stay as they are
        {650, "90", 0, 1, 0, 590},         // 58.5 raised to 59 tens
        {1234, "80.5", 1, 0, 1, 993},      // 993.37 cut
        {1234, "80.5", 2, 2, 2, 1000},     // 993.37 → 993 → 9.93 hundreds rounded → 10
        {1001, "10", 0, 0, 0, 101},        // 100.1: a fraction of a tenth is raised (100.1 + 0.9 = 101.0)
        {1009, "1", 0, 0, 0, 10},          // 10.09: a fraction below a tenth is not
        {12345, "100", 1, 4, 2, 10000},    // 有効3桁: a unit of 10,000 yen
        {12345, "100", 1, 5, 0, 100000},   // 有効4桁: the next unit, 100,000 yen
        {1, "99.9999", 1, 0, 1, 0},
        {1234, "0", 0, 0, 0, 0},
        {1234, "", 0, 0, 0, 0},
        {1234, "abc", 0, 0, 0, 0},
        {1234, "-5", 0, 0, 0, 0},
        {-1000, "50", 1, 0, 1, -500},      // trunc cuts toward zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.part) + " @ " + c.rate);
        EXPECT_EQ(PriceAtRate(c.part, U(c.rate), Rounding{c.cut, c.unit, c.unitCut}), c.expected);
    }
}

TEST(MirelonRates, PricesAreWholeNumbersOrZero) {
    struct Case { const char* text; qint64 value; };
    // Blanks at the ends and a sign are accepted; a fraction, a comma or an exponent makes the
    // whole text count as 0 rather than as its leading digits.
    const Case cases[] = {{"1200", 1200}, {" 1200 ", 1200}, {"1200.5", 0}, {"1,200", 0}, {"", 0}, {"abc", 0},
                          {"-30", -30}, {"+7", 7}, {"1e3", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WholePrice(U(c.text)), c.value);
    }
    EXPECT_EQ(RoundingUnit(0), 1);
    EXPECT_EQ(RoundingUnit(3), 1000);
    EXPECT_EQ(RoundingUnit(4), 10000);
    EXPECT_EQ(RoundingUnit(5), 100000);
    EXPECT_EQ(UnitItems().size(), 6);
}

// Grid rows count from 1 and columns from 0, so the cells filled here are found again in
// g.rows[0].
PriceGrid rowGrid(const QStringList& row1) {
    PriceGrid g;
    for (int c = 0; c < row1.size(); ++c) g.setCell(1, c, row1[c]);
    return g;
}

TEST(MirelonRecalc, DerivesThePartsOfEachSideWithARateAndSumsTheTotals) {
    struct Case {
        const char* name;
        // Column 0 is the id and 1 the size. Three blocks follow, each a total and its three
        // parts: 2 to 5, 6 to 9 with the rate in 10, and 11 to 14 with the rate in 15. The first
        // block is the base from which the other two are derived.
        QStringList row;       // columns 0..15 of grid row 1
        QStringList expected;  // the same after the recalculation
    };
    // Raises to the yen, then cuts to tens. At 80 %, 1234, 100 and 0 give 980, 80 and 0, and the
    // total is 1060, the sum of the rounded parts rather than 80 % of 1334. At 50 %, 10, 20 and 30
    // give 0, 10 and 10.
    const Rounding partExample{0, 1, 1};
    const Case cases[] = {
        {"submitted side at 80 %",
         {U("7"), U("0.5mm"), U(""), U("1234"), U("100"), U("0"), U(""), U("1"), U("2"), U("3"), U("80"), U(""), U("11"), U("22"), U("33"), U("")},
         {U("7"), U("0.5mm"), U("1334"), U("1234"), U("100"), U("0"), U("1060"), U("980"), U("80"), U("0"), U("80"), U("66"), U("11"), U("22"), U("33"), U("")}},
        {"rate 0 leaves the parts as typed",
         {U("7"), U("1"), U("9"), U("10"), U("20"), U("30"), U(""), U("11"), U("22"), U("33"), U("0"), U(""), U("5"), U("5"), U("5"), U("50")},
         {U("7"), U("1"), U("60"), U("10"), U("20"), U("30"), U("66"), U("11"), U("22"), U("33"), U("0"), U("20"), U("0"), U("10"), U("10"), U("50")}},
        {"a price with decimals counts 0",
         {U(""), U("150"), U(""), U("1200.5"), U("100"), U(""), U(""), U(""), U(""), U(""), U("90"), U(""), U(""), U(""), U(""), U("")},
         {U(""), U("150"), U("100"), U("1200.5"), U("100"), U(""), U("90"), U("0"), U("90"), U("0"), U("90"), U("0"), U(""), U(""), U(""), U("")}},
        {"a row without size has no totals",
         {U(""), U(""), U("5"), U("100"), U(""), U(""), U("5"), U(""), U(""), U(""), U(""), U("5"), U(""), U(""), U(""), U("")},
         {U(""), U(""), U(""), U("100"), U(""), U(""), U(""), U(""), U(""), U(""), U(""), U(""), U(""), U(""), U(""), U("")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PriceGrid g = rowGrid(c.row);
        // An empty or 0 rate leaves the three parts of its side as they are but still sums them.
        // Without a size the totals are cleared, while a typed part such as 100 stays.
        RecalcPriceGroup(g, partExample);
        EXPECT_EQ(g.rows[0], c.expected);
    }
}

TEST(MirelonRecalc, ShiftEnterCopiesTheCellDownToEveryRowWithASize) {
    PriceGrid g;
    for (int r = 1; r <= 4; ++r) g.setCell(r, colSize, QString::number(r));
    g.setCell(3, colSize, QString());  // a gap
    g.setCell(1, colTseisaku, U("1"));
    g.setCell(2, colTseisaku, U("1,200"));
    // Copies from row 2 downwards. The source cell is rewritten as well, so 1,200 loses its comma
    // there too.
    CopyDownColumn(g, colTseisaku, 2);
    EXPECT_EQ(g.cell(1, colTseisaku), U("1"));      // above the current row
    EXPECT_EQ(g.cell(2, colTseisaku), U("1200"));   // commas removed
    EXPECT_EQ(g.cell(3, colTseisaku), QString());   // no size
    EXPECT_EQ(g.cell(4, colTseisaku), U("1200"));
    EXPECT_EQ(g.cell(5, colTseisaku), QString());
    g.setCell(2, colGAVR, QString());
    CopyDownColumn(g, colGAVR, 2);
    EXPECT_EQ(g.cell(4, colGAVR), U("0"));          // an empty cell copies as "0"
    CopyDownColumn(g, colSize, 1);                   // never the size column
    EXPECT_EQ(g.cell(3, colSize), QString());
    EXPECT_FALSE(FillsEmptyWithZero(colId));
    EXPECT_FALSE(FillsEmptyWithZero(colSize));
    EXPECT_TRUE(FillsEmptyWithZero(colTseisaku));
}

class MirelonDatabaseTest : public mirelontest::SeededDuctDatabase {};

TEST_F(MirelonDatabaseTest, AGroupLoadsWithItsFieldsAndCountsAsUnchanged) {
    // A group the entry dialogs put on a tab keeps counting as unchanged: calcopt3 is not the tool's field.
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET calcopt3 = 3 WHERE category = 1 AND grp = 2")));
    const auto g = LoadPriceGroup(m_db, 1, 2);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->fields.namae, U("低圧ダクト(共板フランジ工法)"));
    EXPECT_EQ(g->fields.calcopt2, 6);
    EXPECT_EQ(g->storedRows, 5);
    EXPECT_EQ(g->grid.cell(1, colSize), U("0.5mm"));
    EXPECT_EQ(g->grid.cell(1, colTtotal), U("9200"));
    EXPECT_EQ(g->grid.cell(6, colId), QString());
    EXPECT_EQ(SnapshotGrid(g->grid, g->fields), g->snapshot);
    EXPECT_FALSE(HasNewRows(g->grid));
    // A new row is one with a size but no id, wherever it stands; rows 6 to 8 stay empty here.
    PriceGrid typed = g->grid;
    typed.setCell(9, colSize, U("2.0mm"));  // below a gap
    EXPECT_TRUE(HasNewRows(typed));
    // The snapshot covers the fields as well as the grid, so a new name alone counts as a change.
    GroupFields renamed = g->fields;
    renamed.namae = U("x");
    EXPECT_NE(SnapshotGrid(g->grid, renamed), g->snapshot);
}

TEST_F(MirelonDatabaseTest, SavingWritesInsertsUpdatesAndDeletesWithBoundValues) {
    auto g = LoadPriceGroup(m_db, 1, 1);
    ASSERT_TRUE(g.has_value());
    const int before = count();
    GroupFields f = g->fields;
    f.namae = U("O'Neil; 低圧");  // a quote and a ";" reach the database unchanged
    f.calcopt1 = -1;
    g->grid.setCell(1, colSize, QString());          // row 1 is never deleted, but takes the new name
    g->grid.setCell(3, colSize, QString());          // row 3 is deleted
    g->grid.setCell(2, colTseisaku, U("7777"));
    g->grid.setCell(8, colSize, U("1.6mm"));         // typed below a gap: a new row
    g->grid.setCell(8, colTseisaku, U("100"));
    // Read before saving, because the row is looked up by this id afterwards to show that it is
    // gone.
    const QString row3 = g->grid.cell(3, colId);
    ASSERT_TRUE(DuctExecList(m_db, SaveStatements(g->grid, f, 1, 1)));
    EXPECT_EQ(count(), before);  // one deleted, one inserted
    EXPECT_EQ(count(U("WHERE id = ?"), {row3}), 0);
    // Five rows again: the original five minus row 3 plus the new one. They all carry the new
    // name, since the group's fields are written to its rows along with the prices.
    EXPECT_EQ(count(U("WHERE category = 1 AND grp = 1 AND namae = ?"), {f.namae}), 5);
    EXPECT_EQ(count(U("WHERE category = 1 AND grp = 1 AND calcopt1 = -1")), 5);
    EXPECT_EQ(count(U("WHERE category = 1 AND grp = 1 AND size = '0.5mm'")), 1);  // row 1 kept its size
    EXPECT_EQ(count(U("WHERE category = 1 AND grp = 1 AND Tseisaku = 7777")), 1);
    EXPECT_EQ(count(U("WHERE category = 1 AND grp = 1 AND size = '1.6mm' AND Tseisaku = 100")), 1);
    EXPECT_EQ(count(U("WHERE category = 1 AND grp = 2 AND namae = ?"), {f.namae}), 0);

    // Saved again after reloading: the new row has its id now and is not inserted twice.
    auto reloaded = LoadPriceGroup(m_db, 1, 1);
    ASSERT_TRUE(reloaded.has_value());
    EXPECT_FALSE(HasNewRows(reloaded->grid));
    ASSERT_TRUE(DuctExecList(m_db, SaveStatements(reloaded->grid, reloaded->fields, 1, 1)));
    EXPECT_EQ(count(), before);
}

TEST_F(MirelonDatabaseTest, AnIdOfAnotherGroupIsNeitherUpdatedNorDeleted) {
    const QString foreign = DuctQuery(m_db, U("SELECT id FROM dact WHERE category = 2 ORDER BY id LIMIT 1")).text(0, 0);
    const QStringList before = table();
    // Both rows carry the id of a row in category 2 while the save is for category 1, group 1. The
    // table stays the same only if the update and the delete depend on category and group as well
    // as on the id.
    PriceGrid g;
    g.setCell(1, colId, foreign);
    g.setCell(1, colSize, U("999"));
    g.setCell(2, colId, foreign);  // row 2 without size would delete
    ASSERT_TRUE(DuctExecList(m_db, SaveStatements(g, GroupFields{U("x"), U("y"), U("m"), 0, 0, 0}, 1, 1)));
    EXPECT_EQ(table(), before);
}

TEST_F(MirelonDatabaseTest, TheTreeListsNamedGroupsUnderTheirRealNumbers) {
    // An empty name keeps a group out of the tree. The others are listed under their stored
    // numbers, so 2 is missing and the renumbered group comes last as 9.
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET namae = '' WHERE category = 1 AND grp = 2")));
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET grp = 9 WHERE category = 1 AND grp = 4")));  // a gap, as a restore may leave
    const QList<TreeNode> nodes = ReadGroupTree(m_db);
    QStringList category1;
    int categories = 0;
    for (const TreeNode& n : nodes) {
        if (!n.isGroup()) ++categories;
        if (n.category == 1 && n.isGroup()) category1 << QStringLiteral("%1:%2").arg(n.grp).arg(n.text);
    }
    EXPECT_EQ(categories, 16);  // 共通費 (17) is not maintained here
    EXPECT_EQ(category1, (QStringList{U("1:低圧ダクト(アングルフランジ工法)"), U("3:排煙ダクト(アングルフランジ工法)"),
                                      U("5:保温 グラスウール"), U("6:ダクト用吊り金物"), U("9:低圧ダクト(長さ指定)")}));
    const QStringList outline = TreeOutline(nodes);
    EXPECT_EQ(outline.value(0), U("長方形(矩形)ダクト類"));
    EXPECT_EQ(outline.value(1), U("\t低圧ダクト(アングルフランジ工法)"));
}

TEST_F(MirelonDatabaseTest, NewGroupsGoAfterTheLargestNumber) {
    // Category 1 has groups up to 6, so the new one is 7. With no group left in a category the
    // largest is 0 and numbering starts at 1.
    EXPECT_EQ(LargestGroup(m_db, 1), 6);
    EXPECT_EQ(AddPriceGroup(m_db, 1), 7);
    const auto g = LoadPriceGroup(m_db, 1, 7);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->fields.namae, U("新規登録"));
    EXPECT_EQ(g->fields.estname, U("新規登録"));
    EXPECT_EQ(g->fields.ci, U("㎡"));
    EXPECT_EQ(g->grid.cell(1, colSize), U("サイズ"));
    EXPECT_EQ(g->grid.cell(1, colGAVR), U("0"));
    EXPECT_EQ(g->grid.cell(1, colNtotal), QString());
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM dact WHERE category = 12")));
    EXPECT_EQ(LargestGroup(m_db, 12), 0);
    EXPECT_EQ(AddPriceGroup(m_db, 12), 1);
}

TEST_F(MirelonDatabaseTest, DeletingAGroupMovesTheGroupsAboveItDown) {
    const int before = count();
    // Group 2 holds five rows. Groups 3 to 6 become 2 to 5, so the numbering has no gap.
    ASSERT_TRUE(DeletePriceGroup(m_db, 1, 2));
    EXPECT_EQ(count(), before - 5);
    EXPECT_EQ(groups(1), (QStringList{U("1:低圧ダクト(アングルフランジ工法)"), U("2:排煙ダクト(アングルフランジ工法)"),
                                      U("3:低圧ダクト(長さ指定)"), U("4:保温 グラスウール"), U("5:ダクト用吊り金物")}));
    EXPECT_EQ(groups(2).size(), 4);
}

TEST_F(MirelonDatabaseTest, MovingAGroupRenumbersTheGroupsBetween) {
    const QStringList original = groups(4);  // 1 チャンバー, 2 組立チャンバー, 3 ボックス, ...
    auto name = [&](int old) { return original[old - 1].section(QLatin1Char(':'), 1); };
    // Moving 1 to 3 shifts groups 2 and 3 down by one; moving 3 to 1 shifts 1 and 2 up by one.
    ASSERT_TRUE(MovePriceGroup(m_db, 4, 1, 3));
    EXPECT_EQ(groups(4).mid(0, 3), (QStringList{U("1:") + name(2), U("2:") + name(3), U("3:") + name(1)}));
    ASSERT_TRUE(MovePriceGroup(m_db, 4, 3, 1));  // back
    EXPECT_EQ(groups(4), original);
    ASSERT_TRUE(MovePriceGroup(m_db, 4, 3, 1));
    EXPECT_EQ(groups(4).mid(0, 3), (QStringList{U("1:") + name(3), U("2:") + name(1), U("3:") + name(2)}));
    EXPECT_EQ(count(U("WHERE grp = -1")), 0);

    // `shown` is a group's number before the move and `after` its number once the move is done.
    // With 1 to 3, group 2 becomes 1, while 4 lies outside the range and stays.
    struct Case { int shown, from, to, after; };
    const Case cases[] = {{1, 1, 3, 3}, {2, 1, 3, 1}, {3, 1, 3, 2}, {4, 1, 3, 4},
                          {3, 3, 1, 1}, {1, 3, 1, 2}, {2, 3, 1, 3}, {4, 3, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2→%3").arg(c.shown).arg(c.from).arg(c.to).toStdString());
        EXPECT_EQ(GroupAfterMove(c.shown, c.from, c.to), c.after);
    }
}

TEST_F(MirelonDatabaseTest, OutletsKeepTheirInstallationPriceWhenItsGroupsAreMovedOrDeleted) {
    // Each outlet item with the name of the installation group it is priced with, as gantrel finds it.
    const auto installations = [&] {
        // vhsName refers to an installation price by category and group number. The subquery
        // resolves that reference to a name, so a renumbering that left vhsName behind would show
        // up as a different name. MIN reduces the rows of a group to one value.
        return DuctQuery(m_db, U("SELECT v.GOODS, v.toritsuke_category, (SELECT MIN(d.namae) FROM dact d WHERE "
                                 "d.category = v.toritsuke_category AND d.grp = v.toritsuke_group) FROM vhsName v "
                                 "ORDER BY v.id"))
            .rowTexts();
    };
    const QStringList original = installations();
    ASSERT_EQ(groups(9), (QStringList{U("1:吹出口取付費"), U("2:吸込口取付費"), U("3:ガラリ取付費")}));

    // Moves either way within category 9, and one in category 6.
    ASSERT_TRUE(MovePriceGroup(m_db, 9, 3, 1));
    EXPECT_EQ(groups(9), (QStringList{U("1:ガラリ取付費"), U("2:吹出口取付費"), U("3:吸込口取付費")}));
    EXPECT_EQ(installations(), original);
    ASSERT_TRUE(MovePriceGroup(m_db, 9, 1, 2));
    EXPECT_EQ(installations(), original);
    // Group numbers repeat between categories, so a move in category 6 must not disturb references
    // into category 9.
    ASSERT_TRUE(MovePriceGroup(m_db, 6, 1, 2));
    EXPECT_EQ(installations(), original);
    EXPECT_EQ(DuctQuery(m_db, U("SELECT count(*) FROM vhsName WHERE toritsuke_group = -1")).text(0, 0), U("0"));

    // A deleted group takes its outlets' installation price with it; the others keep theirs.
    const int inletGroup = DuctIntValue(
        DuctQuery(m_db, U("SELECT grp FROM dact WHERE category = 9 AND namae = '吸込口取付費' LIMIT 1")).text(0, 0));
    ASSERT_TRUE(DeletePriceGroup(m_db, 9, inletGroup));
    const QStringList after = installations();
    ASSERT_EQ(after.size(), original.size());
    for (int i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(original[i].toStdString());
        // Each column of a row text ends with a ";". An affected row keeps its GOODS, and its
        // category becomes 0, for which no name is found.
        if (original[i].endsWith(U(";吸込口取付費;")))
            EXPECT_EQ(after[i], original[i].section(QLatin1Char(';'), 0, 0) + U(";0;;"));
        else
            EXPECT_EQ(after[i], original[i]);
    }
}

TEST_F(MirelonDatabaseTest, ClearingAnOptionTouchesOneCategoryOnly) {
    // These counts cover what must stay the same: option 2 in the other categories and option 1 in
    // category 1. Clearing an option means setting it to -1.
    const int otherBefore = count(U("WHERE category <> 1 AND calcopt2 = -1"));
    const int option1Before = count(U("WHERE category = 1 AND calcopt1 = -1"));
    ASSERT_TRUE(ClearCalcOption(m_db, 1, 2));
    EXPECT_EQ(count(U("WHERE category = 1 AND calcopt2 <> -1")), 0);
    EXPECT_EQ(count(U("WHERE category = 1 AND calcopt1 = -1")), option1Before);
    EXPECT_EQ(count(U("WHERE category <> 1 AND calcopt2 = -1")), otherBefore);
}

}  // namespace
