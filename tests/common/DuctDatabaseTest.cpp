/*
 * Runs the price lookups and statements of the duct database against the seed databases made by
 * the build, so both the code and the seed data are checked. The DuctDatabaseTest cases work on a
 * private copy of the duct seed, which they may change, while a scripted prompt records the
 * messages the database layer shows. Later tests cover a missing database and the copying of the
 * templates into the data folder. The last one starts from an empty data folder, copies the
 * templates and then prices ducts the way the entry dialogs do, so there the copy has to come
 * before the lookups.
 */
#include "common/DuctDatabase.h"

#include "platform/Folders.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

using testsupport::ScriptedPrompt;

namespace {

// ESTIMATE_BIN_DIR must be a string literal, because it is joined with the rest of the path at
// compile time.
QString seedFile(const QString& name) { return QStringLiteral(ESTIMATE_BIN_DIR "/database/") + name; }

QStringList tableColumns(const QString& path, const QString& table) {
    QStringList columns;
    const SqliteResult r = DuctQuery(path, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    for (int i = 0; i < r.rowCount(); ++i) columns.append(r.text(i, 0));
    return columns;
}

// Gives each test its own writable copy of the duct seed, so inserts and deletes in one test
// cannot reach another test or the seed itself.
class DuctDatabaseTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(seedFile(DuctDatabaseFileName()))) << "build the seed_databases target";
        m_kq = m_appData.path() + QStringLiteral("/kq.db3");
        ASSERT_TRUE(QFile::copy(seedFile(DuctDatabaseFileName()), m_kq));
        // QFile::copy takes over the permissions of the source, so a read-only seed would
        // otherwise give a copy that rejects the inserts.
        QFile::setPermissions(m_kq, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Collects the messages instead of showing them; tests check both that an error was reported
    // and that none was.
    ScriptedPrompt m_prompt;
    QString m_kq;
};

// The lists are compared in order, so a column that moved fails just like one that is missing.
TEST_F(DuctDatabaseTest, SeedTablesHaveTheColumnsInSelectStarOrder) {
    EXPECT_EQ(tableColumns(m_kq, U("dact")), DactColumns());
    EXPECT_EQ(tableColumns(m_kq, U("vhsName")), VhsNameColumns());
    EXPECT_EQ(tableColumns(m_kq, U("vhsData")), VhsDataColumns());
    EXPECT_EQ(tableColumns(m_kq, U("config")), (QStringList{U("key"), U("conf")}));
    EXPECT_EQ(tableColumns(m_kq, U("vhs")), (QStringList{U("grp"), U("ukey"), U("no"), U("GOODS"), U("CI"), U("FLAG")}));
    EXPECT_EQ(tableColumns(m_kq, U("notRegistData")),
              (QStringList{U("ID"), U("category"), U("NAMAE"), U("CI"), U("NET"), U("GROSS"), U("N_TORITSUKE"),
                           U("G_TORITSUKE")}));
    const QString vhsDb = seedFile(OutletDatabaseFileName());
    EXPECT_EQ(tableColumns(vhsDb, U("vhsName")), VhsNameColumns());
    EXPECT_EQ(tableColumns(vhsDb, U("vhsData")), VhsDataColumns());
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(DuctDatabaseTest, QuotedNumbersReadBackAsPlainNumbersAndGaugeTextsStayText) {
    // The writers put numbers into statements as quoted texts; numeric affinity stores them as numbers.
    ASSERT_TRUE(DuctExec(m_kq, QStringLiteral(
        "INSERT INTO dact (category, grp, subkey, namae, estname, size, ci, Ttotal, GAVR, calcopt1, calcopt3) "
        "VALUES ('3', '99', '0', 'n', 'e', ?, 'm', ?, ?, '-1', '')"), {U("1.0mm"), U("3000"), U("92.5")}));
    ASSERT_TRUE(DuctExec(m_kq, QStringLiteral(
        "INSERT INTO dact (category, grp, size, Ttotal) VALUES (3, 99, ?, ?)"), {U("150"), U("1500.50")}));
    // Ordering by id keeps the order of insertion: row 0 is the "1.0mm" row, row 1 the "150" row.
    const SqliteResult r = DuctQuery(m_kq, QStringLiteral(
        "SELECT * FROM dact WHERE category = '3' AND grp = 99 ORDER BY id"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(0, U("size")), U("1.0mm"));
    EXPECT_EQ(r.text(0, U("Ttotal")), U("3000"));
    EXPECT_EQ(r.text(0, U("GAVR")), U("92.5"));
    EXPECT_EQ(r.text(0, U("calcopt3")), QString());
    EXPECT_EQ(r.text(1, U("size")), U("150"));
    // The final zero of "1500.50" is lost because the value is stored as a number, while "1.0mm"
    // cannot become one and keeps its exact text.
    EXPECT_EQ(r.text(1, U("Ttotal")), U("1500.5"));
    const DactRow row = DactRow::fromResult(r, 0);
    EXPECT_EQ(row.calcopt1, -1);
    EXPECT_EQ(row.calcopt3, 0);   // empty reads as the first tab
    EXPECT_EQ(row.Ttotal, Money::fromInt(3000));
    // Here the quotes are on the other column than in the query above: either form must find both
    // rows.
    EXPECT_EQ(DuctQuery(m_kq, QStringLiteral("SELECT id FROM dact WHERE category = 3 AND grp = '99'")).rowCount(), 2);
}

TEST_F(DuctDatabaseTest, SeedPricesEveryCategoryAndEveryRectangularGauge) {
    for (int category = 1; category <= 17; ++category) {
        SCOPED_TRACE(category);
        EXPECT_FALSE(DuctWorkCategoryName(category).isEmpty());
        const SqliteResult groups = DuctQuery(m_kq, QStringLiteral(
            "SELECT grp, count(*) FROM dact WHERE category = ? AND subkey = 0 GROUP BY grp ORDER BY grp"), {category});
        ASSERT_GE(groups.rowCount(), 1);
        // The groups of a category must be numbered from 1 in steps of one: three groups read 1,
        // 2, 3.
        for (int g = 0; g < groups.rowCount(); ++g) EXPECT_EQ(groups.text(g, 0).toInt(), g + 1);  // no gaps
    }
    EXPECT_EQ(DuctWorkCategoryName(0), QString());
    EXPECT_EQ(DuctWorkCategoryName(18), QString());

    // Every sheet gauge the low-pressure rule can give finds a price in the first rectangular group.
    for (const char* gauge : {"0.5mm", "0.6mm", "0.8mm", "1.0mm", "1.2mm"}) {
        SCOPED_TRACE(gauge);
        const auto row = FindPriceRow(m_kq, 1, 1, U(gauge));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->calcopt2, 0);
        // In each of the three price sets the stored total must equal the sum of its three parts,
        // so a change to one part in the seed needs its total changed as well.
        EXPECT_EQ(row->Ttotal, row->Tseisaku + row->Tsyoumou + row->Ttoritsuke);
        EXPECT_EQ(row->Gtotal, row->Gseisaku + row->Gsyoumou + row->Gtoritsuke);
        EXPECT_EQ(row->Ntotal, row->Nseisaku + row->Nsyoumou + row->Ntoritsuke);
        // Reading the row again by its id must give an equal row in every compared field.
        EXPECT_EQ(FindPriceRowById(m_kq, row->id), row);
        EXPECT_TRUE(FindPriceRow(m_kq, 4, 1, U(gauge)).has_value());
    }
    EXPECT_FALSE(FindPriceRow(m_kq, 1, 1, U("0.7mm")).has_value());
    // Exactly the five gauges of the loop above, which is also why 0.7mm finds nothing: there is
    // no fallback to a neighbouring gauge.
    EXPECT_EQ(ReadPriceGroup(m_kq, 1, 1).size(), 5u);
}

TEST_F(DuctDatabaseTest, EveryOutletItemHasItsPricesAndAnInstallationGroup) {
    const SqliteResult items = DuctQuery(m_kq, QStringLiteral("SELECT * FROM vhsName ORDER BY category, grp"));
    ASSERT_GT(items.rowCount(), 0);
    std::set<int> categories;
    for (int i = 0; i < items.rowCount(); ++i) {
        const VhsNameRow item = VhsNameRow::fromResult(items, i);
        SCOPED_TRACE(item.GOODS.toStdString());
        categories.insert(item.category);
        const SqliteResult sizes = DuctQuery(m_kq, QStringLiteral(
            "SELECT DISTINCT SIZE_W FROM vhsData WHERE category = ? AND grp = ? AND SIZE_W <> 0"), {item.category, item.grp});
        const qint64 n = sizes.rowCount();
        // Each pair of sides is stored once, whatever their order, and squares count too. With n
        // different widths that makes n * (n + 1) / 2 rows: the widths 100, 150 and 200 give 6.
        EXPECT_EQ(DuctQuery(m_kq, QStringLiteral("SELECT id FROM vhsData WHERE category = ? AND grp = ?"),
                            {item.category, item.grp}).rowCount(), n * (n + 1) / 2);
        // An outlet item names its installation prices by category and group in dact; a pair
        // without rows would leave the item without an installation price.
        EXPECT_FALSE(ReadPriceGroup(m_kq, item.toritsuke_category, item.toritsuke_group).empty());
    }
    EXPECT_EQ(categories, (std::set<int>{1, 2, 3, 4}));

    // The outlet dialog's items: two vhs rows per item, pointing at the same prices.
    const SqliteResult named = DuctQuery(m_kq, QStringLiteral("SELECT grp, no, FLAG FROM vhs WHERE ukey = 1"));
    ASSERT_GT(named.rowCount(), 0);
    for (int i = 0; i < named.rowCount(); ++i) {
        // The numbers run in blocks of 310 per item: 1 to 310 give item 0 and 311 gives item 1.
        // The lookup counts items from 1, hence item + 1 below.
        const int tab = named.text(i, 0).toInt(), item = (named.text(i, 1).toInt() - 1) / 310;
        EXPECT_TRUE(FindOutletPrice(m_kq, tab, item + 1, 300, 200).has_value());
    }
}

// The row is stored with the longer side as SIZE_W, so 300 x 500 and 500 x 300 must lead to the
// same id. A side that is not in the table, such as 310, finds nothing and is not rounded to the
// nearest size.
TEST_F(DuctDatabaseTest, OutletPriceIsFoundForEitherOrderOfTheSides) {
    const auto a = FindOutletPrice(m_kq, 1, 1, 300, 500);
    const auto b = FindOutletPrice(m_kq, 1, 1, 500, 300);
    ASSERT_TRUE(a.has_value());
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(a->id, b->id);
    EXPECT_EQ(a->SIZE_W, 500);
    EXPECT_EQ(a->SIZE_H, 300);
    EXPECT_FALSE(FindOutletPrice(m_kq, 1, 1, 310, 300).has_value());
}

struct InstallCase { const char* area; const char* size; };
constexpr InstallCase kInstall[] = {
    {"0.15", "0.1"},   // largest not above
    {"0.05", "0.1"},   // none below: smallest not below
    {"0.3", "0.3"},
    {"9", "0.3"},
};

TEST_F(DuctDatabaseTest, InstallationRowIsTheLargestSizeNotAboveTheAreaElseTheSmallestAbove) {
    // The last size is not a number. It must never be chosen, not even for the area 9, where 0.3
    // is expected.
    for (const char* size : {"0.1", "0.2", "0.3", "一式"}) {
        ASSERT_TRUE(DuctExec(m_kq, QStringLiteral("INSERT INTO dact (category, grp, size) VALUES (9, 50, ?)"), {U(size)}));
    }
    for (const auto& c : kInstall) {
        SCOPED_TRACE(c.area);
        const auto row = FindInstallationRow(m_kq, 9, 50, Money::parseOr0(U(c.area)));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->size, U(c.size));
    }
    // A group without rows gives no value, unlike an area below all sizes, which still gets the
    // smallest one.
    EXPECT_FALSE(FindInstallationRow(m_kq, 9, 51, Money::fromInt(1)).has_value());
}

TEST_F(DuctDatabaseTest, AMissingDatabaseIsReportedAndNeverCreated) {
    const QString missing = m_appData.path() + QStringLiteral("/none/estimateTv7KQ.db3");
    // The folder has to exist: without it SQLite could not create the file anyway, and the final
    // check that none appeared would prove nothing.
    QDir().mkpath(m_appData.path() + QStringLiteral("/none"));
    EXPECT_FALSE(FindPriceRow(missing, 1, 1, U("0.5mm")).has_value());
    EXPECT_FALSE(DuctExec(missing, QStringLiteral("UPDATE dact SET namae = ?"), {U("x")}));
    QString error;
    EXPECT_FALSE(DuctExecList(missing, {{QStringLiteral("DELETE FROM dact"), {}}}, &error));
    EXPECT_TRUE(error.contains(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Two messages for three failures: the lookup and DuctExec show theirs, while DuctExecList
    // hands its text to the caller through error.
    ASSERT_EQ(m_prompt.shown().size(), 2u);
    for (const auto& s : m_prompt.shown()) {
        EXPECT_EQ(s.kind, U("error"));
        EXPECT_TRUE(s.text.contains(missing));
    }
}

TEST_F(DuctDatabaseTest, TemplatesAreCopiedIntoTheFixedFolderOnlyWhenMissing) {
    const QString program = m_appData.path() + QStringLiteral("/program");
    QDir().mkpath(program + QStringLiteral("/database"));
    ASSERT_TRUE(QFile::copy(seedFile(DuctDatabaseFileName()), program + QStringLiteral("/database/estimateTv7KQ.db3")));
    ASSERT_TRUE(QFile::copy(seedFile(OutletDatabaseFileName()), program + QStringLiteral("/database/estimateTv7VHS.db3")));

    // A duct database already there under another spelling stays as it is.
    QDir().mkpath(DuctDatabaseFolder());
    // Differs from the template's name only in the case of one letter, so a plain comparison of
    // names would take the database as missing.
    const QString existing = DuctDatabaseFolder() + QStringLiteral("/estimateTv7Kq.db3");
    ASSERT_TRUE(QFile::copy(m_kq, existing));
    // Emptying the table marks this file: if the template replaced it, or were used in its place,
    // the price group read below would have rows again.
    ASSERT_TRUE(DuctExec(existing, QStringLiteral("DELETE FROM dact")));

    QString error;
    EXPECT_TRUE(CopyDuctDatabaseTemplates(program, &error)) << error.toStdString();
    EXPECT_EQ(DuctDatabaseFilePath(), existing);
    EXPECT_EQ(DuctDatabaseFilePath().section(QLatin1Char('/'), 0, -2), platform::defaultDatabaseFolder());
    EXPECT_TRUE(ReadPriceGroup(existing, 1, 1).empty());
    EXPECT_TRUE(QFileInfo::exists(OutletDatabaseFilePath()));
    EXPECT_GT(DuctQuery(OutletDatabaseFilePath(), QStringLiteral("SELECT id FROM vhsName")).rowCount(), 0);
}


// The sheet gauges each gauge rule of the rectangular dialog can give, band by band (widths up to 450, 750,
// 1200, 1500, 2200 and beyond); rule 5 decides on the short side.
struct GaugeRuleCase { int rule; const char* gauges[6]; };
// The test picks a row by its position, not by its rule field, so the rows must stay in the order
// 0 to 6. As an example, rule 0 at a width of 1000 falls in the third band, up to 1200, and gives
// 0.8mm.
constexpr GaugeRuleCase kGaugeRules[] = {
    {0, {"0.5mm", "0.6mm", "0.8mm", "0.8mm", "1.0mm", "1.2mm"}},
    {1, {"0.8mm", "1.0mm", "1.0mm", "1.2mm", "1.2mm", "1.2mm"}},
    {2, {"0.5mm", "0.6mm", "0.8mm", "0.8mm", "1.0mm", "1.2mm"}},
    {3, {"1.0mm", "1.0mm", "1.0mm", "1.0mm", "1.0mm", "1.2mm"}},
    {4, {"0.5mm", "0.6mm", "0.8mm", "0.8mm", "0.8mm", "0.8mm"}},
    {5, {"0.5mm", "0.6mm", "0.8mm", "0.8mm", "0.8mm", "0.8mm"}},
    {6, {"0.5mm", "0.6mm", "0.8mm", "0.8mm", "0.8mm", "0.8mm"}},
};

// A failed ASSERT leaves only this helper, not the test that called it, so callers must still
// check the row before they use it.
void expectPriced(const std::optional<DactRow>& row) {
    ASSERT_TRUE(row.has_value());
    EXPECT_FALSE(row->estname.isEmpty());
    EXPECT_FALSE(row->ci.isEmpty());
    EXPECT_TRUE(row->Gtotal > Money() && row->Ntotal > Money());
    EXPECT_TRUE(row->Gseisaku > Money() && row->Nseisaku > Money());
}

// A new user: nothing in the application-data folder yet. The entry dialogs find no duct database and say
// so without leaving an empty file behind; once the main program has copied the templates of the program
// folder, a rectangular duct and a spiral duct are priced from the seed data as quaddle and torvick look them up.
TEST(DuctDatabaseFreshInstall, TheCopiedSeedPricesRectangularAndSpiralDucts) {
    testsupport::TempAppData appData;
    ScriptedPrompt prompt;
    const QString kq = platform::joinPath(DuctDatabaseFolder(), DuctDatabaseFileName());
    EXPECT_FALSE(QFileInfo::exists(DuctDatabaseFilePath()));
    EXPECT_FALSE(FindPriceRow(DuctDatabaseFilePath(), 1, 1, U("0.5mm")).has_value());
    // Just one message, from the price lookup; asking for the path and whether the file exists
    // reports nothing.
    EXPECT_EQ(prompt.shown().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(kq));
    // Drops the expected message, so that the check at the end sees only what is reported after
    // the copy.
    prompt.clear();

    QString error;
    // The build folder stands in for the program folder, as its database subfolder holds the seed
    // files.
    ASSERT_TRUE(CopyDuctDatabaseTemplates(QStringLiteral(ESTIMATE_BIN_DIR), &error)) << error.toStdString();
    ASSERT_EQ(DuctDatabaseFilePath(), kq);
    ASSERT_TRUE(QFileInfo::exists(OutletDatabaseFilePath()));

    // quaddle: every main price group of the rectangular categories finds a row for every gauge its rule gives.
    int rectangularGroups = 0;
    for (int category : {1, 4}) {
        // calcopt2 holds the gauge rule of a group; max reduces the group's rows to one value.
        const SqliteResult groups = DuctQuery(kq, QStringLiteral(
            "SELECT grp, max(calcopt2) FROM dact WHERE category = ? AND subkey = 0 GROUP BY grp ORDER BY grp"),
            {category});
        for (int g = 0; g < groups.rowCount(); ++g) {
            const int grp = groups.text(g, 0).toInt(), rule = groups.text(g, 1).toInt();
            SCOPED_TRACE(testing::Message() << "category " << category << " group " << grp << " rule " << rule);
            // A group with a negative rule has no row in kGaugeRules and is left out, also from
            // the count.
            if (rule < 0) continue;
            ASSERT_LT(rule, 7);
            // Counts the groups really checked; without the minimum below, a seed with no such
            // groups would pass unnoticed.
            ++rectangularGroups;
            for (const char* gauge : kGaugeRules[rule].gauges) {
                SCOPED_TRACE(gauge);
                expectPriced(FindPriceRow(kq, category, grp, U(gauge)));
            }
        }
    }
    EXPECT_GE(rectangularGroups, 4);

    // torvick: a size button carries the size as read back, and the line is priced by that text.
    const std::vector<DactRow> spiral = ReadPriceGroup(kq, 2, 1);
    ASSERT_FALSE(spiral.empty());
    EXPECT_LE(spiral.size(), 20u);   // every size gets a button
    for (const DactRow& r : spiral) {
        SCOPED_TRACE(r.size.toStdString());
        // A size of "150" survives the way to int and back, while "150.0" would not parse as an
        // int and would come back as "0".
        EXPECT_EQ(r.size, QString::number(r.size.toInt()));   // plain digits, no ".0"
        const auto found = FindPriceRow(kq, 2, 1, r.size);
        expectPriced(found);
        if (found) {
            // Getting the same id back also shows that no two rows of the group share a size,
            // since the lookup returns only one of them.
            EXPECT_EQ(found->id, r.id);
        }
    }
    EXPECT_TRUE(prompt.shown().empty());
}

}  // namespace
