/*
 * Exercises a price library stored in one SQLite table, where a group number separates several
 * libraries that share the same rows and columns. The TankaLines tests build delimited text from
 * an entry and need no database. The fixture tests create the tables in a temporary file, add
 * entries through a UnitPriceLibrary bound to one TankaGroup, and read them back through that
 * library or with plain SQL. The tests near the end leave the database alone: they check grid
 * widths and remembered amount texts, and those that write to the conf folder have to create it
 * first.
 */
#include "estimate/dialogs/UnitPriceLibrary.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "estimate/data/EstimateDatabase.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

Money M(const char* text) { return Money::parseOr0(QString::fromUtf8(text)); }

// Gives almost every price and text its own value, so that a column or field written in the wrong
// place shows up in a comparison. ID and OPT2 keep their defaults; tests that need them set them
// afterwards.
TankaEntry sampleEntry() {
    TankaEntry e;
    e.CATEGORY = U("配管");
    e.ITEMNAME = U("白ガス管");
    e.ITEMSIZE = U("25A");
    e.CI = U("ｍ");
    e.OPT3 = U("別途工事");
    e.Construction = M("0.12");
    e.NET_Price = M("1200");
    e.Price1 = M("1500.5");
    e.Fixed_Price = M("2000");
    e.Net_Construction = M("30");
    e.Present_Construction1 = M("40");
    e.FLAG = 21;
    return e;
}

// The two lines order the same entry differently. The prefill has 3 in field 12 for an entry whose
// FLAG is 21, while the transfer line carries 21 itself in field 13. CATEGORY and Fixed_Price
// (2000) appear in neither line.
TEST(TankaLines, BuildThePrefillAndTheTransferLineOfAnEntry) {
    const TankaEntry e = sampleEntry();
    EXPECT_EQ(TankaPrefillLine(e), U("[code];白ガス管;25A;ｍ;1200;1500.5;0;0;30;40;0.12;3;別途工事;"));
    // The two amounts land in fields 9 and 10, and the last argument, "2", in field 18.
    EXPECT_EQ(TankaTransferLine(e, M("3"), M("3"), U("2")),
              U("WM_DATAWRITE;白ガス管;25A;ｍ;1200;1500.5;30;40;3;3;0;0;21;0;;0;0.12;2;0;0;別途工事;"));
}

// The semicolon is the field separator, so one inside a stored text is written as its full-width
// form. Left as it was, the one in "A;B" would push FLAG from field 13 to 14 and OPT3 from 21 to
// 22. Field numbers count from 1, with the command word as field 1.
TEST(TankaLines, ASemicolonStoredInAnEntryCannotShiftTheFieldsAfterIt) {
    TankaEntry e = sampleEntry();
    e.ITEMNAME = U("A;B");
    e.OPT3 = U("x;y");
    const QString line = TankaTransferLine(e, M("1"), M("1"), U("1"));
    EXPECT_EQ(GetDelimitedField(line, 2), U("A；B"));
    EXPECT_EQ(GetDelimitedField(line, 13), U("21"));
    EXPECT_EQ(GetDelimitedField(line, 21), U("x；y"));
    EXPECT_EQ(GetDelimitedField(TankaPrefillLine(e), 12), U("3"));
}

class UnitPriceLibraryTest : public testsupport::TempAppDataTest {
protected:
    // Runs before every test, so each starts with empty tables. A fatal failure here keeps the
    // test body from running against a database without tables.
    void SetUp() override {
        db = m_appData.path() + U("/estimateTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(db));
    }
    // Returns the new row's ID as text. MAX(ID) finds it because the tests add one entry at a time
    // and nothing else writes to the table. The result of add is checked with EXPECT since gtest's
    // ASSERT macros cannot be used in a function that returns a value.
    QString addEntry(const UnitPriceLibrary& lib, const QString& category, const QString& name, const QString& size) {
        TankaEntry e = sampleEntry();
        e.CATEGORY = category;
        e.ITEMNAME = name;
        e.ITEMSIZE = size;
        EXPECT_TRUE(lib.add(e));
        return SqlSelectFirstRow(db, U("SELECT MAX(ID) FROM tanka"), {}, 0);
    }
    // Joins name and size per row, so one list comparison checks the content, the number of rows
    // and their order.
    static QStringList names(const std::vector<TankaListRow>& rows) {
        QStringList l;
        for (const TankaListRow& r : rows) l << r.ITEMNAME + U("/") + r.ITEMSIZE;
        return l;
    }
    testsupport::ScriptedPrompt prompt;
    QString db;
};

TEST_F(UnitPriceLibraryTest, AnAddedEntryReadsBackAsEntered) {
    const UnitPriceLibrary lib(TankaGroup::Registered, db);
    TankaEntry e = sampleEntry();
    // The line break is dropped on the way through the library: the expected entry below has the
    // name in one piece, without a space in its place.
    e.ITEMNAME = U("白ガス\r\n管");
    ASSERT_TRUE(lib.add(e, QDateTime(QDate(2026, 12, 17), QTime(10, 0))));
    const QString id = SqlSelectFirstRow(db, U("SELECT ID FROM tanka"), {}, 0);
    const std::optional<TankaEntry> back = lib.entry(id);
    ASSERT_TRUE(back);
    TankaEntry expected = sampleEntry();
    expected.ID = id;
    EXPECT_EQ(*back, expected);
    // Column -1 returns the whole row with its columns run together, hence "1" for the group
    // directly followed by the two timestamps. A new entry gets the same time as created and
    // modified.
    EXPECT_EQ(SqlSelectFirstRow(db, U("SELECT GROUPID, created, modefied FROM tanka"), {}, -1),
              U("12026-12-17 10:00:002026-12-17 10:00:00"));
    // Another library does not see it.
    EXPECT_FALSE(UnitPriceLibrary(TankaGroup::Specification, db).entry(id));
    // An empty ID finds nothing, even though the table holds a row.
    EXPECT_FALSE(lib.entry(QString()));
}

// Entries of the CalcLine group come back with fewer fields than they were given. OPT2 and the two
// prices survive, while FLAG 21, Construction 0.12 and Net_Construction 30 read back as zero.
TEST_F(UnitPriceLibraryTest, TheCalculatedLineLibraryKeepsOnlyItsOwnColumns) {
    const UnitPriceLibrary lib(TankaGroup::CalcLine, db);
    TankaEntry e = sampleEntry();
    e.OPT2 = 1;
    ASSERT_TRUE(lib.add(e));
    const std::optional<TankaEntry> back = lib.entry(SqlSelectFirstRow(db, U("SELECT ID FROM tanka"), {}, 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->OPT2, 1);
    EXPECT_EQ(back->NET_Price, M("1200"));
    EXPECT_EQ(back->Price1, M("1500.5"));
    EXPECT_EQ(back->FLAG, 0);
    EXPECT_EQ(back->Construction, Money());
    EXPECT_EQ(back->Net_Construction, Money());
}

TEST_F(UnitPriceLibraryTest, CategoriesAndSearchesAreContainmentTests) {
    const UnitPriceLibrary lib(TankaGroup::Registered, db);
    addEntry(lib, U("配管"), U("白ガス管"), U("25A"));
    addEntry(lib, U("配管材"), U("継手"), U("白ガス管用"));
    addEntry(lib, U("ダクト"), U("角ダクト"), U("0.5t"));
    addEntry(lib, QString(), U("無分類"), U("x"));
    // The entry without a category is left out, so the list has three names for four entries.
    EXPECT_EQ(lib.categories(), (QStringList{U("ダクト"), U("配管"), U("配管材")}));

    TankaFilter f;
    f.category = U("配管");
    // Category 配管 also brings the row filed under 配管材, because the filter looks for the text
    // anywhere in the category.
    EXPECT_EQ(names(lib.rows(f)), (QStringList{U("白ガス管/25A"), U("継手/白ガス管用")}));
    f = TankaFilter{};
    f.text = U("白ガス");
    // The free text is looked up in both name and size: the second row matches through its size,
    // 白ガス管用.
    EXPECT_EQ(names(lib.rows(f)), (QStringList{U("白ガス管/25A"), U("継手/白ガス管用")}));
    // Category and text must both match. Each finds something alone, but no ダクト entry contains
    // 白ガス.
    f.category = U("ダクト");
    EXPECT_TRUE(lib.rows(f).empty());
}

// Percent and underscore are wildcards in SQL LIKE and have to be escaped. Unescaped, "1%" would
// also find 勾配10 and "a_b" would also find axb, so each search would return two rows instead of
// one.
TEST_F(UnitPriceLibraryTest, PercentAndUnderscoreInASearchMatchThemselves) {
    const UnitPriceLibrary lib(TankaGroup::Registered, db);
    addEntry(lib, U("A"), U("勾配1%"), U("a_b"));
    addEntry(lib, U("A"), U("勾配10"), U("axb"));
    TankaFilter f;
    f.text = U("1%");
    EXPECT_EQ(names(lib.rows(f)), QStringList{U("勾配1%/a_b")});
    f.text = U("a_b");
    EXPECT_EQ(names(lib.rows(f)), QStringList{U("勾配1%/a_b")});
}

TEST_F(UnitPriceLibraryTest, TheSpecificationBrowseNarrowsByNameAndSizeAndItemName) {
    const UnitPriceLibrary lib(TankaGroup::Specification, db);
    addEntry(lib, U("配管"), U("白ガス管"), U("25A"));
    addEntry(lib, U("配管"), U("白ガス管"), U("32A"));
    addEntry(lib, U("配管"), U("銅管"), U("25A"));
    addEntry(lib, U("保温"), U("白ガス管保温"), U("25A"));

    TankaFilter f;
    f.item = U("白ガス");
    f.size = U("25");
    // Both boxes: the name contains the first text and the specification the second.
    EXPECT_EQ(names(lib.rows(f)), (QStringList{U("白ガス管/25A"), U("白ガス管保温/25A")}));
    // The category list follows the search: it names just the categories that still have a
    // matching row.
    EXPECT_EQ(lib.categories(f), (QStringList{U("保温"), U("配管")}));
    // A search lists the item names that match in every category, even with a category chosen.
    f.category = U("配管");
    EXPECT_EQ(lib.itemNames(f), (QStringList{U("白ガス管"), U("白ガス管保温")}));

    // Without a search: the item names of the chosen category, and the item name narrows the grid.
    TankaFilter g;
    g.category = U("配管");
    // 白ガス管 is stored in two sizes but listed once.
    EXPECT_EQ(lib.itemNames(g), (QStringList{U("白ガス管"), U("銅管")}));
    g.itemName = U("銅管");
    EXPECT_EQ(names(lib.rows(g)), QStringList{U("銅管/25A")});
}

// The limit cuts in the order of insertion. The last row has to be "99": sorting the names as text
// would put "100" to "104" near the front and end the first hundred at "94".
TEST_F(UnitPriceLibraryTest, TheGridShowsTheFirstHundredEntries) {
    const UnitPriceLibrary lib(TankaGroup::Registered, db);
    QList<SqlStatement> inserts;
    for (int i = 0; i < 105; ++i)
        inserts.append({U("INSERT INTO tanka (GROUPID, CATEGORY, ITEMNAME) VALUES (1, 'c', ?)"), {i}});
    ASSERT_TRUE(SqlExecList(db, inserts));
    const std::vector<TankaListRow> rows = lib.rows({});
    ASSERT_EQ(rows.size(), size_t(kTankaGridRows));
    EXPECT_EQ(rows.front().ITEMNAME, U("0"));
    EXPECT_EQ(rows.back().ITEMNAME, U("99"));
}

// A true result from update or remove means the statement ran, not that a row was changed. Both
// limit themselves to their own group, so a foreign ID succeeds without any effect, and a caller
// who must know whether the entry exists has to look it up.
TEST_F(UnitPriceLibraryTest, UpdateAndRemoveTouchOnlyTheNamedEntryOfTheirLibrary) {
    const UnitPriceLibrary registered(TankaGroup::Registered, db);
    const UnitPriceLibrary specification(TankaGroup::Specification, db);
    const QString a = addEntry(registered, U("配管"), U("A"), U("1"));
    const QString b = addEntry(specification, U("配管"), U("B"), U("2"));

    TankaEntry changed = sampleEntry();
    changed.ID = b;
    changed.ITEMNAME = U("変更");
    // The specification entry's ID given to the registered library changes nothing.
    EXPECT_TRUE(registered.update(changed));
    EXPECT_EQ(specification.entry(b)->ITEMNAME, U("B"));
    changed.ID = a;
    changed.FLAG = 22;
    EXPECT_TRUE(registered.update(changed));
    EXPECT_EQ(registered.entry(a)->ITEMNAME, U("変更"));
    EXPECT_EQ(registered.entry(a)->FLAG, 22);
    // Without an ID there is no row to address, and this is reported as a failure, unlike an ID
    // that merely belongs to another library.
    changed.ID.clear();
    EXPECT_FALSE(registered.update(changed));

    EXPECT_TRUE(registered.remove(b));
    EXPECT_TRUE(specification.entry(b));
    EXPECT_TRUE(registered.remove(a));
    EXPECT_FALSE(registered.entry(a));
    // With its last entry gone the library has no categories left, since the list is drawn from
    // the entries.
    EXPECT_TRUE(registered.categories().isEmpty());
}

// Both libraries keep 共通 in the same table, so the rename has to test the group as well as the old
// name.
TEST_F(UnitPriceLibraryTest, ACategoryRenameStaysInsideItsLibrary) {
    const UnitPriceLibrary calc(TankaGroup::CalcLine, db);
    const UnitPriceLibrary registered(TankaGroup::Registered, db);
    addEntry(calc, U("共通"), U("運搬費"), QString());
    addEntry(registered, U("共通"), U("白ガス管"), QString());
    ASSERT_TRUE(calc.renameCategory(U("共通"), U("諸経費")));
    EXPECT_EQ(calc.categories(), QStringList{U("諸経費")});
    EXPECT_EQ(registered.categories(), QStringList{U("共通")});
}

TEST_F(UnitPriceLibraryTest, GridWidthsRoundTripThroughTheSharedFile) {
    ASSERT_TRUE(QDir().mkpath(DataFolderPath() + U("/conf")));
    SaveTankaGridWidths({11, 22, 33});
    EXPECT_EQ(platform::readLines(DialogConfPath(U("grid_code.ini"))),
              (QStringList{U("[Version]=2.00"), U("[StrColGrid1_Colwidths[0]]=11"), U("[StrColGrid1_Colwidths[1]]=22"),
                           U("[StrColGrid1_Colwidths[2]]=33")}));
    platform::writeLines(DialogConfPath(U("grid_code.ini")),
                         {U("[StrColGrid1_Colwidths[1]]=abc"), U("[StrColGrid1_Colwidths[2]]=70"), U("[Other]=5")});
    // The list is preset so that three outcomes can be told apart. Indexes 0 and 3 have no line in
    // the file and keep 1 and 4, the unreadable "abc" becomes 50, and index 2 takes 70 from the
    // file. The unrelated key is ignored.
    QList<int> widths{1, 2, 3, 4};
    LoadTankaGridWidths(widths);
    EXPECT_EQ(widths, (QList<int>{1, 50, 70, 4}));
}

TEST_F(UnitPriceLibraryTest, AmountTextsWriteOnlyWhatTheUsersTyped) {
    ASSERT_TRUE(QDir().mkpath(DataFolderPath() + U("/conf")));
    const QString file = DialogConfPath(U("comment.DAT"));
    platform::writeLines(file, {U("既設流用")});
    // The configured texts include an empty one, which keeps its place in the list shown. items()
    // returns these four followed by the user's own texts, whereas entries() holds just the
    // user's.
    const QStringList configured{U("御支給品"), U("別途工事"), QString(), U("撤去")};

    AmountTextHistory h;
    h.load(configured);
    EXPECT_EQ(h.items(), configured + QStringList{U("既設流用")});
    h.pushToTop(U("新規"));
    h.save();
    // Showing again and saving again: the configured names never pile up in the file.
    AmountTextHistory again;
    again.load(configured);
    again.save();
    EXPECT_EQ(platform::readLines(file), (QStringList{U("新規"), U("既設流用")}));

    // Each push goes to the front and the oldest texts fall off the end, so after 40 pushes the
    // newest, "39", comes first and the size stays at the maximum.
    for (int i = 0; i < 40; ++i) again.pushToTop(QString::number(i));
    EXPECT_EQ(again.entries().size(), kTankaHistoryMax);
    EXPECT_EQ(again.entries().front(), U("39"));
}

// The limit of 20 counts the configured texts too: 4 configured plus 16 appended fill the list.
// appendIfNew then refuses a new text, where pushToTop would drop an old one to make room.
TEST_F(UnitPriceLibraryTest, TheLineEntryListTakesNoNewTextWhenFull) {
    AmountTextHistory h;
    h.load({U("a"), U("b"), U("c"), U("d")});
    for (int i = 0; i < 16; ++i) h.appendIfNew(QString::number(i));
    ASSERT_EQ(h.items().size(), 20);
    h.appendIfNew(U("new"));
    EXPECT_EQ(h.items().size(), 20);
    EXPECT_FALSE(h.items().contains(U("new")));
    h.appendIfNew(U("3"));   // already there: nothing moves
    EXPECT_EQ(h.entries().at(3), U("3"));
}

}  // namespace
