// The outlet price tool's matrix, rates, change check, item store, backups and Excel sheets.

#include "registration/brisolt/BrisoltLogic.h"

#include "common/XlsxWorkbook.h"
#include "registration/brisolt/BrisoltTestSupport.h"
#include "support/TestPrinters.h"
#include "support/XlsxReadBack.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace brisolt;

namespace {
// The parse result is dereferenced unchecked, so the literal has to be a valid amount.
Money M(const char* s) { return *Money::parse(QString::fromLatin1(s)); }
// The index is the position of the radio button: 0 rounds up, 1 rounds down, 2 rounds to the
// nearest with a half going up, as 1250 to hundreds gives 1300.
const Money kUp = CutOfChoice(0), kDown = CutOfChoice(1), kHalf = CutOfChoice(2);

// Only the half with i <= j is written, because a pair of sides has no order and (j, i) reads the
// same triple. NET and GROSS stay zero. For sizes 100, 200, 300 the pair 200/300 has i = 1 and j =
// 2, so its TEIKA is 2003, which lets a test recognise the pair after it has moved.
OutletMatrix matrixOf(const QList<int>& sizes) {
    OutletMatrix m(sizes);
    // Each pair gets a TEIKA that names it: 1000 × (i + 1) + (j + 1) for i <= j.
    for (int i = 0; i < m.count(); ++i)
        for (int j = i; j < m.count(); ++j) m.set(i, j, {Money(), Money(), Money::fromInt(1000 * (i + 1) + j + 1)});
    return m;
}
}  // namespace

// Choice 0 leaves the value alone, and 1 to 3 round at a fixed place: tens, hundreds, thousands.
// Choices 4 and 5 keep the first three or four digits of the whole part, so the place moves with
// the value: under choice 4, 12345 is cut at the hundreds, 1234 at the tens and 980 not at all.
TEST(BrisoltRounding, RoundByDigitsTable) {
    const struct {
        const char* value;
        int choice;  // RadioGroup1 index
        Money cut;
        const char* expected;
    } cases[] = {
        {"12345", 4, kHalf, "12300"},  {"12345", 4, kUp, "12400"},   {"11850", 3, kUp, "12000"},
        {"980", 4, kDown, "980"},      {"1234", 4, kDown, "1230"},   {"1234", 0, kUp, "1234"},
        {"12345", 5, kDown, "12340"},  {"1249", 2, kHalf, "1200"},   {"1250", 2, kHalf, "1300"},
        {"1201", 1, kUp, "1210"},      {"1200", 1, kUp, "1200"},     {"0", 4, kUp, "0"},
        // The whole part's digits count, not the characters of "1234.5".
        {"1234.5", 4, kDown, "1230"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundByDigits(M(c.value), DigitsOfChoice(c.choice), c.cut), M(c.expected))
            << c.value << " choice " << c.choice;
}

// A typed TEIKA sets the other sides by their rates: 15,800 × 75% = 11,850, which rounding up to
// thousands makes 12,000. A rate of zero means "leave this side", not "make it zero".
TEST(BrisoltRounding, TypedPriceFollowsTheRatesOfItsPair) {
    OutletMatrix m = matrixOf({150, 200, 250});
    const Money oldNet = M("77");
    // A net price other than zero has to be there first, or a side left alone could not be told
    // from one overwritten with zero.
    m.setPrice(2, 0, PriceKind::Net, oldNet);
    // 仕切率 0, 提出率 75, "1000", 切り上げ: 15,800 → 12,000 submitted, the net side as it was.
    SetTypedPrice(m, 2, 0, PriceKind::Teika, M("15800"), Money(), M("75"), {1000, kUp});
    EXPECT_EQ(m.at(2, 0).TEIKA, M("15800"));
    EXPECT_EQ(m.at(2, 0).GROSS, M("12000"));
    EXPECT_EQ(m.at(2, 0).NET, oldNet);
    // Typed below the diagonal: the mirror holds the same triple.
    EXPECT_EQ(m.at(0, 2), m.at(2, 0));
}

TEST(BrisoltRounding, ApplyRatesLeavesASideWithRateZero) {
    OutletMatrix m = matrixOf({100, 150});
    // The 5 marks the gross side, so that a rate of zero writing to it would show.
    m.setPrice(0, 1, PriceKind::Gross, M("5"));
    // The fraction is dropped before the cut is applied. With a unit of 1 there is then nothing
    // left to round, so even rounding up gives 450 and not 451.
    ApplyOutletRates(m, M("45"), Money(), {1, kUp});
    // TEIKA 1002 × 45% = 450.9 → trunc 450.
    EXPECT_EQ(m.at(0, 1).NET, M("450"));
    EXPECT_EQ(m.at(1, 0).NET, M("450"));
    EXPECT_EQ(m.at(0, 1).GROSS, M("5"));
    EXPECT_EQ(m.at(1, 1).NET, M("900"));  // 2002 × 45% = 900.9
}

TEST(BrisoltMatrix, SizeCommandsKeepPricesWithTheirPairs) {
    OutletMatrix m = matrixOf({100, 200, 300});
    // Copies, taken before the commands below shift the indices. They hold 2003 for 200/300 and
    // 3003 for 300/300.
    const PriceTriple p23 = m.at(1, 2), p33 = m.at(2, 2);
    // Without 100 the remaining sizes move down one index, so the pair 200/300 goes from (1, 2) to
    // (0, 1) and has to take its prices with it.
    m.removeSize(0);
    ASSERT_EQ(m.sizes(), (QList<int>{200, 300}));
    EXPECT_EQ(m.at(0, 1), p23);
    EXPECT_EQ(m.at(1, 1), p33);

    // The new size goes in at index 1 with blank prices, and 300 moves up to index 2, so the pair
    // 200/300 is now found at (0, 2).
    m.insertSize(1, 250);
    EXPECT_EQ(m.sizes(), (QList<int>{200, 250, 300}));
    EXPECT_EQ(m.at(0, 2), p23);
    EXPECT_EQ(m.at(1, 1), PriceTriple{});

    // A size changed past its neighbour takes its prices along and the order is kept.
    m.setSize(0, 400);
    // 200 became 400 and was sorted to the end, so the old pair 200/300 is now 400/300 at indices
    // 2 and 1. Asking with the larger index first also covers the mirrored read.
    EXPECT_EQ(m.sizes(), (QList<int>{250, 300, 400}));
    EXPECT_EQ(m.at(2, 1), p23);
}

// The column counts from 1, as in the grid whose column 0 holds headings, so column c shows the
// size at index c - 1. A new size has to lie strictly between that size and the next one. Column 1
// also takes a size below the first, such as 50, but not the 100 that is already there.
TEST(BrisoltMatrix, InsertedSizeChecks) {
    const OutletMatrix m = matrixOf({100, 200, 300});
    const struct {
        int column;
        const char* text;
        SizeCheck expected;
    } cases[] = {
        {1, "150", SizeCheck::Ok},         {1, "50", SizeCheck::Ok},
        {1, "100", SizeCheck::OutOfRange}, {1, "200", SizeCheck::OutOfRange},
        {2, "250", SizeCheck::Ok},         {2, "200", SizeCheck::OutOfRange},
        {2, "300", SizeCheck::OutOfRange}, {2, "150", SizeCheck::OutOfRange},
        {3, "350", SizeCheck::OutOfRange},  // no upper neighbour
        {2, "abc", SizeCheck::NotANumber}, {2, "0", SizeCheck::NotANumber},
        {2, "250.5", SizeCheck::NotANumber},
        {1, "-50", SizeCheck::NotPositive},  // below every size, but no size at all
        {2, "-250", SizeCheck::NotPositive},
    };
    // The caller may pass nullptr when it needs only the verdict and not the parsed size.
    for (const auto& c : cases)
        EXPECT_EQ(CheckInsertedSize(m, c.column, QString::fromLatin1(c.text), nullptr), c.expected)
            << c.column << " " << c.text;
    // The prompt for column 1 names only the upper limit, since a size below the first is accepted
    // there; from column 2 on both neighbours are named.
    EXPECT_EQ(InsertSizePrompt(m, 1), QStringLiteral("200より小さい値を入力してください"));
    EXPECT_EQ(InsertSizePrompt(m, 2), QStringLiteral("200より大きく300より小さい値を入力してください"));
}

// The position is an index from 0, unlike the column of the insert check. Typing the present size
// again gives NotANumber, the same answer as for text, so an unchanged size is not applied. Zero
// gives NotANumber as well, while a negative number gives NotPositive.
TEST(BrisoltMatrix, ChangedSizeChecks) {
    const OutletMatrix m = matrixOf({100, 200, 300});
    const struct {
        int position;
        const char* text;
        SizeCheck expected;
    } cases[] = {
        {1, "250", SizeCheck::Ok},          {1, "200", SizeCheck::NotANumber},   // unchanged
        {1, "abc", SizeCheck::NotANumber},  {1, "0", SizeCheck::NotANumber},
        {1, "300", SizeCheck::Taken},       {0, "-100", SizeCheck::NotPositive},
        {2, "-5", SizeCheck::NotPositive},
    };
    for (const auto& c : cases) {
        int size = 0;
        EXPECT_EQ(CheckChangedSize(m, c.position, QString::fromLatin1(c.text), &size), c.expected)
            << c.position << " " << c.text;
        // The parsed size is compared only for Ok; the refused cases make no claim about what the
        // out parameter holds.
        if (c.expected == SizeCheck::Ok) {
            EXPECT_EQ(size, QString::fromLatin1(c.text).toInt());
        }
    }
}

TEST(BrisoltMatrix, PasteOfAnotherDimensionTakesTheClipboardSizes) {
    const OutletMatrix clip = matrixOf({100, 150, 200});
    // Both matrices have three sizes, so the target keeps its own 110, 160, 210 and takes the
    // prices by position.
    const OutletMatrix same = PastedMatrix(matrixOf({110, 160, 210}), clip);
    EXPECT_EQ(same.sizes(), (QList<int>{110, 160, 210}));
    EXPECT_EQ(same.at(1, 2), clip.at(1, 2));
    // Two sizes against three cannot be matched by position, so the clipboard replaces the target
    // whole, sizes included.
    const OutletMatrix larger = PastedMatrix(matrixOf({100, 200}), clip);
    EXPECT_EQ(larger, clip);
    // The third column must bring its size from the clipboard and not be filled in as size 0.
    EXPECT_FALSE(larger.sizes().contains(0));
}

// One code is returned even when several things differ. The installation name outranks the goods
// name, 13 over 6, though both changed in that case. Among the prices, the pair met last decides:
// gross differs at (0, 0) and net at (1, 1), and the answer is net's 3.
TEST(BrisoltMatrix, DifferenceCodes) {
    OutletItem saved;
    saved.GOODS = QStringLiteral("A");
    saved.matrix = matrixOf({100, 200});
    const struct {
        const char* what;
        std::function<void(OutletItem&)> change;
        int code;
    } cases[] = {
        {"none", [](OutletItem&) {}, 0},
        {"installation name", [](OutletItem& i) { i.toritsukeName = QStringLiteral("x"); i.GOODS = QStringLiteral("B"); }, 13},
        {"group", [](OutletItem& i) { i.toritsukeGroup = 2; }, 12},
        {"category", [](OutletItem& i) { i.toritsukeCategory = 6; }, 11},
        {"gross rate", [](OutletItem& i) { i.GAVR = M("1"); }, 10},
        {"net rate", [](OutletItem& i) { i.NAVR = M("1"); }, 9},
        {"unit", [](OutletItem& i) { i.ci = QStringLiteral("本"); }, 8},
        {"maker", [](OutletItem& i) { i.KIND = QStringLiteral("m"); }, 7},
        {"name", [](OutletItem& i) { i.GOODS = QStringLiteral("B"); }, 6},
        {"teika", [](OutletItem& i) { i.matrix.setPrice(0, 1, PriceKind::Teika, M("1")); }, 5},
        {"gross then net: the last element wins",
         [](OutletItem& i) { i.matrix.setPrice(0, 0, PriceKind::Gross, M("1")); i.matrix.setPrice(1, 1, PriceKind::Net, M("1")); }, 3},
        {"size", [](OutletItem& i) { i.matrix.setSize(1, 250); }, 2},
        {"dimension", [](OutletItem& i) { i.matrix.insertSize(2, 300); }, 1},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy of the saved item, so changes do not add up from one
        // row of the table to the next.
        OutletItem cur = saved;
        c.change(cur);
        EXPECT_EQ(OutletDifferenceCode(cur, saved), c.code) << c.what;
    }
}

// ---- Store --------------------------------------------------------------------------------------------------

class BrisoltStore : public brisolttest::SeededOutletDatabases {};

// A save is checked three ways: by the row counts in the master, by loading the item again, and by
// comparing the rows of both files. Changing the name and the whole matrix makes it touch both
// tables.
TEST_F(BrisoltStore, SaveReachesBothFilesAndIsReadBack) {
    OutletStore store(m_db, m_copy);
    auto item = store.loadItem(1, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GOODS, QStringLiteral("ユニバーサル吹出口 VHS"));
    EXPECT_EQ(item->toritsukeName, QStringLiteral("吹出口取付費"));
    ASSERT_GT(item->matrix.count(), 1);
    item->GOODS = QStringLiteral("改名");
    item->matrix = DefaultOutletMatrix();
    // Indices 3 and 5 of the default sizes are the sides 250 and 350 that the look-up at the end
    // asks for.
    item->matrix.setPrice(3, 5, PriceKind::Teika, M("1234.5"));
    const WriteResult r = store.saveItem(1, 1, *item);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // An empty name means the copy took the write too; ok alone speaks only for the master.
    EXPECT_TRUE(r.laggingFile.isEmpty());
    // 24 sizes give 300 rows, each with the larger side as SIZE_W.
    EXPECT_EQ(DuctQuery(m_db, QStringLiteral("SELECT COUNT(*) FROM vhsData WHERE category=1 AND grp=1")).text(0, 0),
              QStringLiteral("300"));
    // This count has no category filter, so it holds the rule that SIZE_W is the larger side for
    // the seeded rows as well as for those just saved.
    EXPECT_EQ(DuctQuery(m_db, QStringLiteral("SELECT COUNT(*) FROM vhsData WHERE SIZE_W < SIZE_H")).text(0, 0),
              QStringLiteral("0"));
    // The two optional items are compared as a whole, so a field lost on the way to the database
    // or back would show here.
    EXPECT_EQ(store.loadItem(1, 1), item);
    EXPECT_EQ(allRows(m_copy), allRows(m_db));
    // gantrel's look-up finds the saved price in either order of the sides.
    const auto price = FindOutletPrice(m_db, 1, 1, 250, 350);
    ASSERT_TRUE(price);
    EXPECT_EQ(price->TEIKA, M("1234.5"));
}

TEST_F(BrisoltStore, FailedMasterWriteChangesNeitherFile) {
    OutletStore store(m_db, m_copy);
    const QStringList before = allRows(m_db);
    // Only inserts into vhsData are refused. The name is free to change in vhsName, so the rows
    // stay equal only if the save undoes its work in both tables.
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vhsData BEGIN "
                                              "SELECT RAISE(ABORT, 'refused'); END")));
    auto item = store.loadItem(1, 2);
    item->GOODS = QStringLiteral("x");
    const WriteResult r = store.saveItem(1, 2, *item);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(allRows(m_db), before);
    // The copy is held against rows read from the master, which works because both files start
    // with the same rows.
    EXPECT_EQ(allRows(m_copy), before);
}

TEST_F(BrisoltStore, LaggingCopyIsNamedAndCaughtUpLater) {
    OutletStore store(m_db, m_copy);
    // The trigger is in the copy alone, so the master accepts the save and only the second write
    // fails.
    ASSERT_TRUE(DuctExec(m_copy, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vhsData BEGIN "
                                                "SELECT RAISE(ABORT, 'refused'); END")));
    auto item = store.loadItem(2, 1);
    item->KIND = QStringLiteral("新メーカー");
    const WriteResult r = store.saveItem(2, 1, *item);
    // The save counts as done once the master has it. The copy that fell behind is reported by its
    // file name, which the message for the user has to carry too.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.laggingFile, QStringLiteral("estimateTv7VHS.db3"));
    EXPECT_TRUE(WriteFailureText(r).contains(QStringLiteral("estimateTv7VHS.db3")));
    EXPECT_EQ(store.loadItem(2, 1)->KIND, QStringLiteral("新メーカー"));
    EXPECT_NE(allRows(m_copy), allRows(m_db));
    ASSERT_TRUE(DuctExec(m_copy, QStringLiteral("DROP TRIGGER refuse")));
    // No item is saved again here: the sync takes what the copy missed from the master.
    EXPECT_TRUE(store.syncCopy());
    EXPECT_EQ(allRows(m_copy), allRows(m_db));
}

TEST_F(BrisoltStore, ItemCommandsRenumberBothTablesTogether) {
    OutletStore store(m_db, m_copy);
    // Category 1 holds items 1..3; make a fourth so deleting item 2 of 4 can be checked.
    ASSERT_TRUE(store.addItem(1).ok);
    ASSERT_EQ(store.listItems(1).size(), 4u);
    const auto item4 = store.loadItem(1, 4);
    EXPECT_EQ(item4->GOODS, QStringLiteral("新規データ"));
    EXPECT_EQ(item4->matrix, DefaultOutletMatrix());
    const auto item3 = store.loadItem(1, 3);

    // With item 2 gone, 3 becomes 2 and 4 becomes 3. Comparing whole items shows that the names
    // and the price rows were renumbered alike.
    ASSERT_TRUE(store.deleteItem(1, 2).ok);
    const auto list = store.listItems(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(ItemListText(list[1]), QStringLiteral("2:線状吹出口 2スロット"));
    EXPECT_EQ(store.loadItem(1, 2), item3);
    EXPECT_EQ(store.loadItem(1, 3), item4);
    // Price rows left under the old number 4 would belong to no item and would turn up in the next
    // one added.
    EXPECT_EQ(DuctQuery(m_db, QStringLiteral("SELECT COUNT(*) FROM vhsData WHERE category=1 AND grp NOT IN (1,2,3)"))
                  .text(0, 0),
              QStringLiteral("0"));

    const auto first = store.loadItem(1, 1);
    // The second argument is the upper item of two neighbours, so this exchanges items 1 and 2.
    ASSERT_TRUE(store.swapItems(1, 1).ok);
    EXPECT_EQ(store.loadItem(1, 1), item3);
    EXPECT_EQ(store.loadItem(1, 2), first);

    // The blank item takes number 2, and those from there on move up by one: the old 2 becomes 3
    // and the old 3 becomes 4.
    ASSERT_TRUE(store.insertItem(1, 2).ok);
    EXPECT_EQ(store.loadItem(1, 2)->GOODS, QStringLiteral("新規データ"));
    EXPECT_EQ(store.loadItem(1, 3), first);
    EXPECT_EQ(store.loadItem(1, 4), item4);
    // Other categories are untouched, and the copy follows.
    EXPECT_EQ(store.listItems(2).size(), 2u);
    EXPECT_EQ(allRows(m_copy), allRows(m_db));
}

TEST_F(BrisoltStore, RenumberingIsOneTransaction) {
    OutletStore store(m_db, m_copy);
    const QStringList before = allRows(m_db);
    // vhsData refuses the move, so vhsName must not move either.
    ASSERT_TRUE(DuctExec(m_db, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON vhsData BEGIN "
                                              "SELECT RAISE(ABORT, 'refused'); END")));
    // Swapping gives rows new numbers by UPDATE, which the trigger stops. Deleting item 1 meets
    // the same trigger when items 2 and 3 move up, so its removed rows have to come back as well.
    EXPECT_FALSE(store.swapItems(1, 1).ok);
    EXPECT_FALSE(store.deleteItem(1, 1).ok);
    EXPECT_EQ(allRows(m_db), before);
}

TEST_F(BrisoltStore, ApplyUnitAndMakerToTheCategory) {
    OutletStore store(m_db, m_copy);
    ASSERT_TRUE(store.applyUnitToCategory(1, QStringLiteral("台")).ok);
    ASSERT_TRUE(store.applyMakerToCategory(1, QStringLiteral("M社")).ok);
    for (const VhsNameRow& r : store.listItems(1)) {
        EXPECT_EQ(r.ci, QStringLiteral("台"));
        EXPECT_EQ(r.KIND, QStringLiteral("M社"));
    }
    // Category 2 keeps its own unit, which shows the change was limited to the category given.
    EXPECT_EQ(store.listItems(2).front().ci, QStringLiteral("ケ"));
}

TEST_F(BrisoltStore, InstallationGroupsOnePerGroup) {
    OutletStore store(m_db, m_copy);
    const auto groups = store.installationGroups();
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].category, 6);
    EXPECT_EQ(groups[4].name, QStringLiteral("ガラリ取付費"));
}

// ---- Backups -------------------------------------------------------------------------------------------------

TEST_F(BrisoltStore, BackupRoundTripGivesTheSameRows) {
    OutletStore store(m_db, m_copy);
    auto item = store.loadItem(1, 1);
    // A quote, semicolons and comment dashes in a name have to pass through the backup as plain
    // data, without ending the literal or the statement.
    item->GOODS = QStringLiteral("O'Brien; DROP TABLE vhsData; --");
    ASSERT_TRUE(store.saveItem(1, 1, *item).ok);
    const QStringList before = allRows(m_db);
    const QStringList lines = store.backupLines().value();
    // The backup clears each table before it fills it, so a restore replaces the rows instead of
    // adding to them.
    EXPECT_EQ(lines.first(), QStringLiteral("Delete from vhsName;"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Delete from vhsData;")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("insert into vhsName(category,grp,GOODS,KIND,YOSAN,ci,FLAG,NAVR,GAVR,"
                                                   "toritsuke_category,toritsuke_group) values('1','1','O''Brien;")));

    // One item is removed and one is added in another category, so the restore has to bring back a
    // lost row and also take away a new one.
    ASSERT_TRUE(store.deleteItem(1, 2).ok);
    ASSERT_TRUE(store.addItem(3).ok);
    ASSERT_NE(allRows(m_db), before);
    // Parsing comes first and by itself; restore is given only statements whose form was accepted.
    const auto parsed = ParseVsql(lines);
    ASSERT_TRUE(parsed);
    ASSERT_TRUE(store.restore(*parsed).ok);
    EXPECT_EQ(allRows(m_db), before);
    EXPECT_EQ(allRows(m_copy), before);
}

// A backup is a CP932 text with one statement per line, so a character outside that set or a line
// break inside a value could not be read back. The output is refused with the table, row and field
// of the value, so that the user can find it.
TEST_F(BrisoltStore, ABackupThatCouldNotBeReadBackIsRefused) {
    OutletStore store(m_db, m_copy);
    const struct {
        const char* what;
        QString goods;
        const char* error;
    } cases[] = {
        {"a character CP932 lacks", QStringLiteral("吹出口 \U00020BB7"), "吹出口 \U00020BB7 (vhsName の 1 行目の GOODS)"},
        {"a line break", QStringLiteral("吹出口\n2段"), "(vhsName の 1 行目の GOODS)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = store.loadItem(1, 1);
        item->GOODS = c.goods;
        // Such a name may still be saved to the database; only the backup refuses it. The second
        // case overwrites the first, so one bad value is present at a time.
        ASSERT_TRUE(store.saveItem(1, 1, *item).ok);
        QString error;
        EXPECT_FALSE(store.backupLines(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("改行または保存できない文字を含む値があるため出力できません: "))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.error))) << error.toStdString();
    }
}

TEST(BrisoltBackup, ParseRefusesEveryOtherShape) {
    const QString name = QStringLiteral("insert into vhsName(") + VhsNameBackupColumns() + QStringLiteral(") values(");
    const QString data = QStringLiteral("insert into vhsData(") + VhsDataBackupColumns() + QStringLiteral(") values(");
    const QString okData = data + QStringLiteral("'1','1','100','100','1','2','3');");
    // Proves the well-formed line is accepted, and an empty line after it too, so each refusal
    // below comes from the bad line alone.
    ASSERT_TRUE(ParseVsql({QStringLiteral("Delete from vhsData;"), okData, QString()}));
    const QString bad[] = {
        QStringLiteral("DROP TABLE vhsData;"),
        QStringLiteral("Delete from dact;"),
        QStringLiteral("Delete from vhsData where 1;"),
        data + QStringLiteral("'1','1','100','100','1','2');"),                  // too few values
        data + QStringLiteral("'1','1','100','100','1','2','3','4');"),          // too many
        data + QStringLiteral("'1','1','100','100','1','2',3);"),                // bare literal
        data + QStringLiteral("'1','1','100','100','1','2','3'); DELETE FROM dact;"),
        data + QStringLiteral("'1','1','100','100','1','2','3'"),                // unterminated
        data + QStringLiteral("'1','1','100','100','1','2','3);"),               // open quote
        name + QStringLiteral("'1','1','a','b','0','c','0','0','0','0');"),      // 10 of 11
        QStringLiteral("insert into vhsData(category,grp) values('1','1');"),
        QStringLiteral("insert into dact(category,grp,SIZE_W,SIZE_H,NET,GROSS,TEIKA) values('1','1','1','1','1','1','1');"),
    };
    for (const QString& line : bad) {
        QString error;
        // The bad line comes second, after a good one, so the error has to give the line number 2
        // and one bad line refuses the whole backup.
        EXPECT_FALSE(ParseVsql({okData, line}, &error)) << line.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("2行目"))) << error.toStdString();
    }
    // A doubled quote inside a literal is one quote, bound as a value.
    const auto p = ParseVsql({name + QStringLiteral("'1','1','a''b;c','','0','ケ','0','45','60','9','1');")});
    ASSERT_TRUE(p);
    // Index 2 is GOODS, the third column after category and grp.
    EXPECT_EQ(p->first().params.at(2).toString(), QStringLiteral("a'b;c"));
    // The statement text must not hold the value, which travels only as a bound parameter.
    EXPECT_FALSE(p->first().sql.contains(QStringLiteral("a'b")));
}

// The ending is compared without regard to case and added only when it is missing, so ".Vsql" is
// kept as typed.
TEST(BrisoltBackup, FileNameGetsItsExtension) {
    EXPECT_EQ(VsqlFileName(QStringLiteral("/d/x")), QStringLiteral("/d/x.vsql"));
    EXPECT_EQ(VsqlFileName(QStringLiteral("/d/x.vsql")), QStringLiteral("/d/x.vsql"));
    EXPECT_EQ(VsqlFileName(QStringLiteral("/d/x.Vsql")), QStringLiteral("/d/x.Vsql"));
}

// ---- Excel ---------------------------------------------------------------------------------------------------

TEST(BrisoltExcel, SheetNamesAreMadeAcceptable) {
    // One workbook serves all the cases, so their order matters: a name counts as taken once an
    // earlier case has added it. Sheet names hold at most 31 characters, so a long name is
    // shortened to make room for its number: 27 + 4 for " (2)".
    XlsxWorkbook book;
    const struct {
        QString item;
        QString expected;
    } cases[] = {
        {QString(), QStringLiteral("新規データ")},
        {QStringLiteral("新規データ"), QStringLiteral("新規データ (2)")},
        {QStringLiteral("新規データ"), QStringLiteral("新規データ (3)")},
        {QStringLiteral("A[1]:B*?/\\"), QStringLiteral("A_1__B____")},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {QString(40, QLatin1Char('x')), QString(31, QLatin1Char('x'))},
        {QString(40, QLatin1Char('x')), QString(27, QLatin1Char('x')) + QStringLiteral(" (2)")},
    };
    for (const auto& c : cases) {
        const QString name = SafeSheetName(book, c.item);
        EXPECT_EQ(name, c.expected) << c.item.toStdString();
        // Adding the sheet proves the workbook accepts the name and makes it taken for the cases
        // that follow.
        EXPECT_GE(book.addSheet(name), 0) << name.toStdString();
    }
}

TEST(BrisoltExcel, SheetHoldsSizesAndDecimalPricesAsNumbers) {
    OutletItem item;
    item.GOODS = QStringLiteral("吹出口");
    item.KIND = QStringLiteral("メーカー");
    item.ci = QStringLiteral("ケ");
    item.toritsukeName = QStringLiteral("吹出口取付費");
    item.matrix = OutletMatrix({100, 150});
    // The triple is net, gross, TEIKA. Three different values show which of them the sheet was
    // given.
    item.matrix.set(0, 1, {M("1"), M("1234.5"), M("3")});
    XlsxWorkbook book;
    ASSERT_EQ(WriteOutletSheet(book, item, PriceKind::Gross), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("o.xlsx"));
    ASSERT_TRUE(book.save(path)) << book.errorString().toStdString();
    const auto sheets = ReadXlsxFile(path);
    ASSERT_TRUE(sheets);
    const XlsxReadSheet& s = sheets->first();
    EXPECT_EQ(s.name, QStringLiteral("吹出口"));
    EXPECT_EQ(s.rowText(1), QStringLiteral("A=部材名称|B=吹出口|G=メーカー名|H=メーカー"));
    EXPECT_EQ(s.rowText(2), QStringLiteral("A=取付単価|B=吹出口取付費|G=単位|H=ケ"));
    EXPECT_EQ(s.rowText(3), QStringLiteral("A=0|B=100|C=150"));
    // The pair was set once, as (0, 1), but appears on both sides of the diagonal. Pairs without a
    // price are written as 0.
    EXPECT_EQ(s.rowText(4), QStringLiteral("A=100|B=0|C=1234.5"));
    EXPECT_EQ(s.rowText(5), QStringLiteral("A=150|B=1234.5|C=0"));
    // The row text looks the same for text and numbers, so the cell type is checked apart: C4 is
    // the 1234.5, which has to be usable in formulas.
    EXPECT_TRUE(s.cells.value(QStringLiteral("C4")).isNumber);
}
