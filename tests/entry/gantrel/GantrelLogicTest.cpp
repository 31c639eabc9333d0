/*
 * Follows an outlet, inlet or damper from the item list to the transfer line. GantrelLogic reads
 * the items from the database; sendOutletLine checks the clicked item, prices it by its sides,
 * finds the installation row by face area and sends one line of 42 fields, while the panels keep
 * the figures of the last try. The fixture swaps the line sender for one that records lines in
 * m_lines and replies with m_answer. Items have to be read after a change to vhsName, because they
 * carry its keys and installation group with them.
 */
#include "entry/gantrel/GantrelLogic.h"

#include "common/Umodule_system.h"
#include "support/SeededDuctDatabase.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace entry;

namespace {

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

class GantrelLogicTest : public testsupport::SeededDuctDatabase {
protected:
    void SetUp() override {
        SeededDuctDatabase::SetUp();
        // The lambda holds this, so TearDown has to put the old sender back before the fixture is
        // destroyed.
        m_oldSender = SetLineSender([this](const QString& line) {
            m_lines.append(line);
            return m_answer;
        });
    }
    void TearDown() override { SetLineSender(m_oldSender); }

    // The item at `position` of tab `tab`, as the list shows it.
    GantrelItem itemAt(const GantrelLogic& logic, int tab, int position) {
        const auto items = logic.loadItemList(tab);
        EXPECT_LT(size_t(position), items.size());
        return position < int(items.size()) ? items[size_t(position)] : GantrelItem{};
    }
    // The position is passed next to the item because the record number is built from the place in
    // the list, not from the item's key.
    GantrelEntries entries(const GantrelItem& item, int position, const char* w, const char* h, const char* n,
                           const char* g) {
        GantrelEntries e;
        e.item = item;
        e.itemPosition = position;
        e.w = M(w);
        e.h = M(h);
        e.netQuantity = M(n);
        e.submittedQuantity = M(g);
        return e;
    }
    // Looks the id up so that the tests need not fix row ids; exactly one row may match.
    qint64 installationId(int category, int grp, const char* size) {
        const SqliteResult r = DuctQuery(m_db, QStringLiteral("SELECT id FROM dact WHERE category = ? AND grp = ? AND size = ?"),
                                         {category, grp, U(size)});
        EXPECT_EQ(r.rowCount(), 1);
        return r.text(0, 0).toLongLong();
    }
    // The ASSERT leaves only this helper: a failed statement marks the test as failed, but the
    // calling test runs on.
    void exec(const char* sql, const SqlParams& params = {}) {
        ASSERT_TRUE(DuctExec(m_db, QString::fromUtf8(sql), params)) << sql;
    }

    LineSender m_oldSender;
    QStringList m_lines;
    platform::SendResult m_answer = platform::SendResult::Delivered;
};

TEST_F(GantrelLogicTest, EachTabListsTheItemsOfItsCategoryByItemNumber) {
    GantrelLogic logic(DialogArguments::parse(U("0;0;0;;9;;")));
    EXPECT_EQ(GantrelLogic::TabCaptions(), (QStringList{U("吹出口"), U("吸込口"), U("ダンパー")}));

    const auto outlets = logic.loadItemList(0);
    ASSERT_EQ(outlets.size(), 3u);
    // The members are category, item number, name, unit, then the installation category and group.
    // Tab 0 lists category 1, and this outlet is installed by group 1 of category 9; the first
    // damper of tab 2 points to category 6.
    EXPECT_EQ(outlets[0], (GantrelItem{1, 1, U("ユニバーサル吹出口 VHS"), U("ケ"), 9, 1}));
    EXPECT_EQ(outlets[2], (GantrelItem{1, 3, U("線状吹出口 2スロット"), U("本"), 9, 1}));
    const auto inlets = logic.loadItemList(1);
    ASSERT_EQ(inlets.size(), 2u);
    EXPECT_EQ(inlets[1].GOODS, U("吸込口 GS(グリル)"));
    EXPECT_EQ(inlets[1].toritsukeGroup, 2);
    const auto dampers = logic.loadItemList(2);
    ASSERT_EQ(dampers.size(), 2u);
    EXPECT_EQ(dampers[0], (GantrelItem{3, 1, U("角型風量調節ダンパー VD"), U("ケ"), 6, 1}));

    // Rows stored out of order are listed by their item number.
    exec("UPDATE vhsName SET grp = 9 WHERE category = 3 AND grp = 1");
    const auto reordered = logic.loadItemList(2);
    ASSERT_EQ(reordered.size(), 2u);
    EXPECT_EQ(reordered[0].GOODS, U("角型防火ダンパー FD"));
    EXPECT_EQ(reordered[1].grp, 9);
    EXPECT_EQ(logic.findItem(3, 9)->GOODS, U("角型風量調節ダンパー VD"));
    // findItem goes by the key the table holds now, so the old number 1 finds nothing although the
    // logic object listed it before.
    EXPECT_FALSE(logic.findItem(3, 1).has_value());
}

struct SizeClassCase { qint64 mm; int sizeClass; };
// Each upper edge belongs to its own class: 125 is class 2 and 126 class 3. Above 200 the class is
// the side divided by 50, rounded up: 1151 / 50 = 23.02 gives 24. A side of 0 still has class 1;
// class 0 means none.
constexpr SizeClassCase kSizeClasses[] = {
    {-1, 0}, {0, 1}, {100, 1}, {101, 2}, {125, 2}, {126, 3}, {150, 3}, {151, 4}, {200, 4}, {201, 5},
    {250, 5}, {251, 6}, {300, 6}, {500, 10}, {1150, 23}, {1151, 24}, {1200, 24}, {1201, 0}, {1250, 0},
};

TEST(GantrelSizeClass, IsOneClassPer50MmAbove200AndNoneAbove1200) {
    for (const auto& c : kSizeClasses) {
        SCOPED_TRACE(c.mm);
        EXPECT_EQ(GantrelLogic::VhsSizeClassOf(c.mm), c.sizeClass);
    }
}

struct RecordCase { int classW, classH, position; qint64 record; };
// The number of rows summed is the H class less one, starting at 22 and falling by one, so class
// 24 sums 23 rows down to 0. With both classes 0 there is nothing to sum, and 0 + 0 + 0 - 1 leaves
// -1.
constexpr RecordCase kRecords[] = {
    {1, 1, 0, 1},         // nothing to sum below the first H class
    {6, 10, 0, 177},      // 22 + 21 + ... + 14 = 162, + 6 + 10 - 1
    {6, 10, 2, 797},      // + 310 per list position
    {0, 0, 0, -1},        // sides above 1200
    {24, 24, 1, 610},     // 22 + ... + 0 = 253, + 48 + 310 - 1
};

TEST(GantrelRecordNumber, SumsTheRowsBeforeTheHClassThenAddsTheClassesAndTheItem) {
    for (const auto& c : kRecords) {
        SCOPED_TRACE(testing::Message() << c.classW << "/" << c.classH << "/" << c.position);
        EXPECT_EQ(GantrelLogic::OutletRecordNumber(c.classW, c.classH, c.position), c.record);
    }
}

TEST_F(GantrelLogicTest, AnOutletOnTheEstimatePageMakesThe42FieldLine) {
    GantrelLogic logic(DialogArguments::parse(U("0;1;2;空調;9;C:\\db\\estimateTv7KQ.db3;")));
    const GantrelItem vhs = itemAt(logic, 0, 0);
    // The sides 300 and 500 have size classes 6 and 10, which with list position 0 make the record
    // number 177 in the panels. The system index 2 of the arguments becomes field 19 of the line.
    const GantrelSendOutcome out = logic.sendOutletLine(entries(vhs, 0, "300", "500", "2", "2"));
    EXPECT_TRUE(out.message.isEmpty()) << out.message.toStdString();
    EXPECT_TRUE(out.isDelivered());
    ASSERT_EQ(m_lines.size(), 1);
    // The price of 500 x 300; the installation row of 0.15 m² in the outlet installation group (9, 1); the
    // line is named after that group; list price in field 18; the area twice in 33 and 34.
    const QString expected =
        U("WM_DATAWRITE;吹出口取付費;300×500;ケ;5270;7020;0;0;2;2;0;0;10;%1;;6;0;11700;2;3;;220;260;2160;2590;"
          "300;500;0;0;0;0;0;0.15;0.15;0;0;0;0;0;0;0;0;")
            .arg(installationId(9, 1, "0.15"));
    EXPECT_EQ(m_lines[0], expected);
    EXPECT_EQ(GetDelimitedField(m_lines[0], 42), U("0"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 43), QString());

    // The panels: the arguments with category 6, the size classes of W and H, the record number, the area.
    EXPECT_EQ(logic.panels(), (QStringList{U("0"), U("6"), U("10"), U("177"), U("6"),
                                           U("C:\\db\\estimateTv7KQ.db3"), U("0.15")}));
}

TEST_F(GantrelLogicTest, OnTheTakeoffPageADecimalQuantityIsADecimalRowPlus100) {
    GantrelLogic logic(DialogArguments::parse(U("1;0;4;排気;6;;")));
    const GantrelItem damper = itemAt(logic, 2, 1);   // 角型防火ダンパー FD, installation group (6, 2)
    // The net 1.5 is enough to make the row decimal although the submitted 2 is whole. With the
    // amount column text and the take-off page, field 13 becomes 20 + 5 + 100 = 125.
    GantrelEntries e = entries(damper, 1, "400", "400", "1.5", "2");
    e.amountColumn = true;
    e.amountColumnText = U("別途");
    logic.sendOutletLine(e);
    ASSERT_EQ(m_lines.size(), 1);
    const auto price = FindOutletPrice(m_db, 3, 2, 400, 400);
    ASSERT_TRUE(price.has_value());
    // 0.16 m²: the largest installation size not above it is 0.1.
    const QString expected =
        U("WM_DATAWRITE;防火ダンパー取付費;400×400;ケ;%1;%2;0;0;1.5;2;0;0;125;%3;;6;0;%4;4;3;別途;340;410;3990;4790;"
          "400;400;0;0;0;0;0;0.16;0.16;0;0;0;0;0;0;0;0;")
            .arg(price->NET.toPlainString(), price->GROSS.toPlainString())
            .arg(installationId(6, 2, "0.1"))
            .arg(price->TEIKA.toPlainString());
    // QString::arg fills the lowest placeholder left, so the calls above have to keep the order of
    // %1 to %4: NET and GROSS, the installation id, then TEIKA.
    EXPECT_EQ(m_lines[0], expected);
}

TEST_F(GantrelLogicTest, MaterialAndLabourPricesAddTheInstallationPartsAndMarkTheName) {
    GantrelLogic logic(DialogArguments::parse(U("0;0;0;;9;;")));
    GantrelEntries e = entries(itemAt(logic, 0, 0), 0, "500", "300", "1", "1");
    // This flag adds the consumables and installation parts to both unit prices and appends 材工 to
    // the name. Without it the same outlet goes out at 5270 and 7020, as on the estimate page
    // above.
    e.materialAndLabourPrices = true;
    logic.sendOutletLine(e);
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_EQ(GetDelimitedField(m_lines[0], 2), U("吹出口取付費 材工"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 3), U("500×300"));   // the typed order
    EXPECT_EQ(GetDelimitedField(m_lines[0], 5), U("7650"));        // 5270 + 220 + 2160
    EXPECT_EQ(GetDelimitedField(m_lines[0], 6), U("9870"));        // 7020 + 260 + 2590
    EXPECT_EQ(GetDelimitedField(m_lines[0], 24), U("2160"));       // the parts still travel on their own
}

struct AreaCase { const char* w; const char* h; const char* installSize; const char* area; const char* panel6; };
// installSize is the row chosen from 0.1, 0.2 and 0.3. An area of 0.05 has no size at or below it
// and takes the smallest one above. In the last case 0.3005 × 0.5 = 0.15025 shows in panel 6 as
// 0.1502, while the line carries 0.3 × 0.5 = 0.15.
constexpr AreaCase kAreas[] = {
    {"300", "500", "0.1", "0.15", "0.15"},       // the largest size not above the area
    {"200", "250", "0.1", "0.05", "0.05"},       // none below: the smallest size not below
    {"600", "500", "0.3", "0.3", "0.3"},         // equal counts as not above
    {"300.5", "500", "0.1", "0.15", "0.1502"},   // priced by whole mm, installed by the area as entered
};

TEST_F(GantrelLogicTest, TheInstallationRowIsFoundByFaceAreaAmongNumericSizesOnly) {
    // An installation group of three numeric sizes and one written as text, which takes no part; its parts
    // carry decimals.
    for (const char* size : {"0.3", "一式", "0.1", "0.2"}) {
        // The rows go in unsorted, so insertion order does not give the right one by chance. Cast
        // to a number in SQLite, 一式 would be 0 and would win for an area of 0.05.
        exec("INSERT INTO dact (category, grp, subkey, namae, estname, size, ci, Nsyoumou, Ntoritsuke) "
             "VALUES (9, 50, 0, '試験取付', '試験取付', ?, 'ケ', '10.5', '100.4')", {U(size)});
    }
    exec("UPDATE vhsName SET toritsuke_category = 9, toritsuke_group = 50 WHERE category = 1 AND grp = 1");
    GantrelLogic logic(DialogArguments::parse(U("0;0;0;;9;;")));
    const GantrelItem item = itemAt(logic, 0, 0);
    for (const auto& c : kAreas) {
        SCOPED_TRACE(std::string(c.w) + "x" + c.h);
        m_lines.clear();
        const GantrelSendOutcome out = logic.sendOutletLine(entries(item, 0, c.w, c.h, "1", "1"));
        ASSERT_TRUE(out.message.isEmpty()) << out.message.toStdString();
        ASSERT_EQ(m_lines.size(), 1);
        EXPECT_EQ(GetDelimitedField(m_lines[0], 14).toLongLong(), installationId(9, 50, c.installSize));
        EXPECT_EQ(GetDelimitedField(m_lines[0], 33), U(c.area));
        EXPECT_EQ(logic.panels().value(6), U(c.panel6));
        // The take-off record keeps the consumables and installation prices in whole yen only.
        EXPECT_EQ(GetDelimitedField(m_lines[0], 22), U("11"));
        // The 100.4 loses its fraction here, while the 10.5 of the consumables above goes up to
        // 11.
        EXPECT_EQ(GetDelimitedField(m_lines[0], 24), U("100"));
    }

    // A group whose sizes are all texts has no installation row, whatever the area.
    exec("DELETE FROM dact WHERE category = 9 AND grp = 50 AND size <> '一式'");
    m_lines.clear();
    const GantrelSendOutcome none = logic.sendOutletLine(entries(item, 0, "300", "500", "1", "1"));
    EXPECT_EQ(none.message, U("該当する取付費がありません"));
    EXPECT_FALSE(none.sendResult.has_value());
    EXPECT_TRUE(m_lines.isEmpty());
}

TEST_F(GantrelLogicTest, NothingIsSentWithoutAPriceOrAnInstallationGroup) {
    GantrelLogic logic(DialogArguments::parse(U("0;0;0;;9;;")));
    const GantrelItem vhs = itemAt(logic, 0, 0);

    exec("UPDATE vhsName SET toritsuke_category = 0, toritsuke_group = 0 WHERE category = 1 AND grp = 2");
    const GantrelItem noInstallation = itemAt(logic, 0, 1);

    struct Case {
        const char* what;
        std::optional<GantrelItem> item;
        const char* w;
        const char* h;
        const char* message;
        const char* panel6;   // the area of the sides tried
    };
    const Case cases[] = {
        {"no item clicked", std::nullopt, "300", "500", "該当する単価がありません", "0.15"},
        {"a size outside the matrix", vhs, "310", "300", "該当する単価がありません", "0.093"},
        {"no sides", vhs, "0", "0", "該当する単価がありません", "0"},
        // 2^32 + 300 must not be read as the 300 the matrix has.
        {"a side beyond 32 bits", vhs, "4294967596", "200", "該当する単価がありません", "858993.5192"},
        {"no installation group", noInstallation, "300", "500", "該当する取付費がありません", "0.15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GantrelEntries e = entries(vhs, 0, c.w, c.h, "1", "1");
        e.item = c.item;
        const GantrelSendOutcome out = logic.sendOutletLine(e);
        EXPECT_EQ(out.message, U(c.message));
        EXPECT_FALSE(out.itemChanged);
        EXPECT_FALSE(out.sendResult.has_value());
        // The area is set even when the send is refused: 310 × 300 gives 0.093 although the matrix
        // has no such size.
        EXPECT_EQ(logic.panels().value(6), U(c.panel6));
    }
    EXPECT_TRUE(m_lines.isEmpty());
}

TEST_F(GantrelLogicTest, PricesFollowTheItemsKeyWhenTheOutletToolRenumbersItsItems) {
    GantrelLogic logic(DialogArguments::parse(U("0;0;0;;9;;")));
    const GantrelItem vhs = itemAt(logic, 0, 0);
    const GantrelItem vs = itemAt(logic, 0, 1);
    const auto vsPrice = FindOutletPrice(m_db, 1, 2, 500, 300);
    const auto vhsPrice = FindOutletPrice(m_db, 1, 1, 500, 300);
    ASSERT_TRUE(vsPrice && vhsPrice);
    // With equal prices the checks at the end could not tell the two items apart.
    ASSERT_NE(vsPrice->NET, vhsPrice->NET);

    // The outlet tool deletes item 1 and moves the items above it down by one, in both tables.
    exec("DELETE FROM vhsName WHERE category = 1 AND grp = 1");
    exec("DELETE FROM vhsData WHERE category = 1 AND grp = 1");
    // The deletes have to come first, or two items would share number 1 after the shift. Both
    // tables shift alike; otherwise an item would get its neighbour's prices.
    exec("UPDATE vhsName SET grp = grp - 1 WHERE category = 1 AND grp > 1");
    exec("UPDATE vhsData SET grp = grp - 1 WHERE category = 1 AND grp > 1");

    // The items clicked before the change are no longer under their keys: nothing goes out under their names.
    for (const GantrelItem& stale : {vhs, vs}) {
        SCOPED_TRACE(stale.GOODS.toStdString());
        // The old keys still exist but hold other goods: number 1 is now VS and number 2 the slot
        // outlet. Finding the key is therefore not enough; the clicked item has to match what the
        // table holds now.
        const GantrelSendOutcome out = logic.sendOutletLine(entries(stale, 0, "500", "300", "1", "1"));
        EXPECT_TRUE(out.itemChanged);
        EXPECT_EQ(out.message, U("材料をクリックして下さい"));
        EXPECT_FALSE(out.sendResult.has_value());
    }
    EXPECT_TRUE(m_lines.isEmpty());

    // The list read again puts VS first, and it is priced with its own prices.
    const GantrelItem first = itemAt(logic, 0, 0);
    EXPECT_EQ(first.GOODS, vs.GOODS);
    EXPECT_EQ(first.grp, 1);
    logic.sendOutletLine(entries(first, 0, "500", "300", "1", "1"));
    ASSERT_EQ(m_lines.size(), 1);
    // vsPrice was read under number 2 before the shift and must equal the price now found under
    // number 1.
    EXPECT_EQ(GetDelimitedField(m_lines[0], 5), vsPrice->NET.toPlainString());
    EXPECT_EQ(GetDelimitedField(m_lines[0], 6), vsPrice->GROSS.toPlainString());
    EXPECT_EQ(GetDelimitedField(m_lines[0], 18), vsPrice->TEIKA.toPlainString());
}

TEST_F(GantrelLogicTest, ALineTheMainWindowDidNotTakeIsReportedAsNotDelivered) {
    GantrelLogic logic(DialogArguments::parse(U("0;0;0;;9;;")));
    m_answer = platform::SendResult::NoWindow;
    const GantrelSendOutcome out = logic.sendOutletLine(entries(itemAt(logic, 0, 0), 0, "300", "500", "1", "1"));
    // message is for refusals before sending. Here the line was built and tried, so it is empty
    // and the failure shows in sendResult; the line is recorded once, without a second try.
    EXPECT_TRUE(out.message.isEmpty());
    ASSERT_TRUE(out.sendResult.has_value());
    EXPECT_EQ(out.sendResult->result, platform::SendResult::NoWindow);
    EXPECT_FALSE(out.isDelivered());
    EXPECT_EQ(m_lines.size(), 1);
}

TEST_F(GantrelLogicTest, ASecondSendWithoutNewQuantitiesSendsQuantitiesZero) {
    GantrelLogic logic(DialogArguments::parse(U("0;0;0;;9;;")));
    // Zero quantities are no reason to refuse a line. They come with the entries of each call, and
    // as whole numbers they give row type 10.
    logic.sendOutletLine(entries(itemAt(logic, 0, 0), 0, "300", "500", "0", "0"));
    ASSERT_EQ(m_lines.size(), 1);
    EXPECT_EQ(GetDelimitedField(m_lines[0], 9), U("0"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 10), U("0"));
    EXPECT_EQ(GetDelimitedField(m_lines[0], 13), U("10"));
}

}  // namespace
