/*
 * Exercises the stored texts that fill an estimate's cover, first through CoverDataPicker on real
 * SQLite files and then through the TFTITLEDATA form on the same two files. A picker works on one
 * mode at a time, so setMode comes before saving or reading; the address mode uses the address
 * database. The form tests use the picker to stock entries and to read back what the form stored.
 * pickText and pickAddress return only after the form closes, with nullopt when nothing was
 * picked.
 */
#include "estimate/dialogs/CoverDataPicker.h"
#include "estimate/dialogs/TFTITLEDATA.h"

#include "common/SqliteAccess.h"
#include "estimate/data/EstimateDatabase.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

// Both databases get their tables before setDatabases hands them to the picker, so the first query
// finds them.
class CoverDataPickerTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        estimateDb = m_appData.path() + U("/estimateTv7.db3");
        addressDb = m_appData.path() + U("/addressTv7.db3");
        ASSERT_TRUE(CreateEstimateTables(estimateDb));
        ASSERT_TRUE(CreateAddressTables(addressDb));
        picker.setDatabases(estimateDb, addressDb);
    }
    // Leaves the picker in the given mode, so a test that adds to several modes has to set the
    // mode again before reading. save fills in e.id, and the returned entry carries it for later
    // updates or deletes.
    CoverDataEntry add(const QString& mode, const char* name, const char* tag) {
        picker.setMode(mode);
        CoverDataEntry e;
        e.name = U(name);
        e.tag = U(tag);
        EXPECT_TRUE(picker.save(e));
        return e;
    }
    // An empty tag lists the whole mode, the same as すべて.
    QStringList names(const QString& tag) const {
        QStringList l;
        for (const CoverDataRow& r : picker.rows(tag)) l << r.name;
        return l;
    }
    testsupport::ScriptedPrompt prompt;
    QString estimateDb, addressDb;
    CoverDataPicker picker;
};

TEST_F(CoverDataPickerTest, EntriesAreKeptPerModeAndGroupedByTag) {
    add(U("3"), "月末", "支払");
    add(U("3"), "別途協議", "");
    add(U("3"), "翌月末", "支払");
    add(U("4"), "現金", "");
    // The 現金 entry of mode 4 must not show up here. Rows come back in the order they were saved.
    picker.setMode(U("3"));
    EXPECT_EQ(picker.tags(), (QStringList{U("すべて"), U("支払")}));   // an empty tag is listed under すべて only
    EXPECT_EQ(names(U("すべて")), (QStringList{U("月末"), U("別途協議"), U("翌月末")}));
    EXPECT_EQ(names(U("支払")), (QStringList{U("月末"), U("翌月末")}));
    picker.setMode(U("4"));
    EXPECT_EQ(names(QString()), QStringList{U("現金")});
}

TEST_F(CoverDataPickerTest, SavingAnExistingEntryUpdatesItAndDeletingTheLastOfATagDropsTheTag) {
    CoverDataEntry e = add(U("6"), "山田\r\n", "営業");
    ASSERT_FALSE(e.id.isEmpty());
    EXPECT_EQ(picker.entry(e.id)->name, U("山田"));   // CR and LF removed
    // e already has the id from its first save, so this save updates that row; without the id a
    // second entry would appear.
    e.name = U("山田 太郎");
    ASSERT_TRUE(picker.save(e));
    EXPECT_EQ(names(QString()), QStringList{U("山田 太郎")});
    EXPECT_EQ(picker.tags(), (QStringList{U("すべて"), U("営業")}));
    ASSERT_TRUE(picker.remove(e.id));
    // 営業 was carried only by the deleted entry, so it goes with it, while すべて stays even for an
    // empty mode.
    EXPECT_EQ(picker.tags(), QStringList{U("すべて")});
    EXPECT_FALSE(picker.entry(e.id));
}

TEST_F(CoverDataPickerTest, TheAddressBookKeepsTheCustomersNumbering) {
    picker.setMode(CoverDataPicker::addressMode());
    CoverDataEntry e;
    e.name = U("株式会社A");
    e.keisyo = U("御中");
    e.header = U("AB");
    e.keta = 8;
    e.initial = 100;
    e.zipcode = U("100-0001");
    e.area = U("東京都");
    e.tag = U("得意先");
    ASSERT_TRUE(picker.save(e));
    const std::optional<CoverDataEntry> back = picker.entry(e.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, e);
    // The columns hold other things than their names say: club has the header, class has keta and
    // sex has initial.
    EXPECT_EQ(SqlSelectFirstRow(addressDb, U("SELECT club || '/' || class || '/' || sex || '/' || KIND FROM address"),
                                {}, 0),
              U("AB/8/100/2"));
    // The drawn number comes from that row.
    EstimateNumbering n{estimateDb, addressDb, true};
    QString number;
    ASSERT_TRUE(NextEstimateNumber(n, e.id, number));
    // initial 100 makes the first number 101. It is padded with zeros until AB and the digits
    // together fill keta, 8 characters.
    EXPECT_EQ(number, U("AB000101"));
}

TEST_F(CoverDataPickerTest, CountsTheEstimatesThatNumberFromAnAddress) {
    picker.setMode(CoverDataPicker::addressMode());
    CoverDataEntry a;
    a.name = U("A");
    ASSERT_TRUE(picker.save(a));
    const QString other = a.id + U("5");   // "15" must not count as "1"
    int n = 0;
    // The id sits on its own [id]= line of the data text, so the count has to compare up to the
    // line end. Two estimates carry exactly a.id; the third has the same id with a 5 behind it.
    for (const QString& id : {a.id, a.id, other}) {
        ASSERT_TRUE(SqlExec(estimateDb, U("INSERT INTO estimate (estnumber, data) VALUES (?, ?)"),
                            {U("N%1").arg(++n), U("<TITLE>\r\n[id]=") + id + U("\r\n</TITLE>\r\n")}));
    }
    EXPECT_EQ(picker.estimatesUsingAddress(a.id), 2);
    EXPECT_EQ(picker.estimatesUsingAddress(U("999")), 0);
}

// ---- the form ----

class TFTITLEDATATest : public CoverDataPickerTest {
protected:
    // The base SetUp runs first because it creates the files the dialog is pointed at. Picker and
    // dialog share them, so an entry saved through one is visible to the other.
    void SetUp() override {
        CoverDataPickerTest::SetUp();
        dialog.setDatabases(estimateDb, addressDb);
    }
    QTableWidget* grid() { return dialog.findChild<QTableWidget*>(U("StrColGrid1")); }
    // The ASSERT leaves only this helper, not the test that called it.
    void click(const char* button) {
        auto* b = dialog.findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    // Runs `inside` once the picker is open.
    void whenOpen(std::function<void()> inside) { QTimer::singleShot(0, &dialog, std::move(inside)); }
    TFTITLEDATA dialog;
};

TEST_F(TFTITLEDATATest, PickingARowReturnsItsTextCutTo100Bytes) {
    add(U("2"), "本社ビル", "");
    // A kana counts as two bytes here, as in Shift_JIS: 51 of them make 102 bytes, so the cut to
    // 100 leaves 50 whole characters.
    const QString longName(51, QChar(0x3042));
    // An entry without a name is stored and takes a row too, which puts the long name in the third
    // row, index 2.
    add(U("2"), "", "");
    CoverDataEntry e;
    e.name = longName;
    picker.setMode(U("2"));
    ASSERT_TRUE(picker.save(e));
    whenOpen([&] {
        EXPECT_EQ(dialog.findChild<QLabel*>(U("DATAPL"))->text(), U("工事名称"));
        EXPECT_FALSE(dialog.findChild<QWidget*>(U("akesakipanel"))->isVisible());
        ASSERT_EQ(grid()->rowCount(), 3);
        // Button3 picks the current row, so the cell has to be set before the click.
        grid()->setCurrentCell(2, 1);
        click("Button3");
    });
    EXPECT_EQ(dialog.pickText(U("2"), U("工事名称"), U("前の現場")), QString(50, QChar(0x3042)));
    EXPECT_EQ(dialog.statusPanelText(1), U("2"));
}

TEST_F(TFTITLEDATATest, CancelClosingTheWindowAndAPickOnAnEmptyRowLeaveTheCallersText) {
    add(U("5"), "3ヶ月", "");
    whenOpen([&] { click("Button2"); });   // キャンセル
    // Returning nullopt and not "mine" lets the caller tell a cancel from a pick. tag() is 1 in
    // that case and 0 after a pick.
    EXPECT_EQ(dialog.pickText(U("5"), U("見積有効期限"), U("mine")), std::nullopt);
    EXPECT_EQ(dialog.tag(), 1);
    whenOpen([&] { dialog.close(); });     // the close box
    EXPECT_EQ(dialog.pickText(U("5"), U("見積有効期限"), U("mine")), std::nullopt);
    EXPECT_EQ(dialog.tag(), 1);
    // The new row has no text yet, so the pick is ignored and the form stays open until it is
    // closed explicitly.
    whenOpen([&] {
        click("Button4");   // 新規追加: an empty row, selected
        click("Button3");   // 選択入力 on it picks nothing
        EXPECT_TRUE(dialog.isVisible());
        dialog.close();
    });
    EXPECT_EQ(dialog.pickText(U("5"), U("見積有効期限"), U("mine")), std::nullopt);
}

TEST_F(TFTITLEDATATest, ASaveThatFailsKeepsWhatWasTypedForAnotherTry) {
    add(U("4"), "現金", "");
    // The database refuses every new entry, as a full disk or a locked file would.
    ASSERT_TRUE(SqlExec(estimateDb,
                        U("CREATE TRIGGER refuse BEFORE INSERT ON masteritems BEGIN SELECT RAISE(ABORT, 'full'); END")));
    // The trigger blocks inserts only, so the list still loads and shows 現金.
    whenOpen([&] {
        auto* name = dialog.findChild<QLineEdit*>(U("data1"));
        auto* tag = dialog.findChild<QLineEdit*>(U("tagEdit"));
        click("Button4");   // 新規追加: a second row, below the stored entry
        name->setText(U("手形"));
        tag->setText(U("支払"));
        click("Button5");   // 登録
        // The failure is reported once. The form must not reload the row afterwards, as that would
        // wipe the typed text.
        EXPECT_EQ(prompt.texts(), QStringList{U("ERROR")});
        EXPECT_EQ(name->text(), U("手形"));
        EXPECT_EQ(tag->text(), U("支払"));
        EXPECT_EQ(dialog.statusPanelText(2), QString());   // still a new entry
        // Once the database takes entries again, the same 登録 stores it.
        EXPECT_TRUE(SqlExec(estimateDb, U("DROP TRIGGER refuse")));
        // Panel 2 is still empty, so this click inserts again and does not try to update an id
        // that was never stored.
        click("Button5");
        dialog.close();
    });
    EXPECT_EQ(dialog.pickText(U("4"), U("取引条件"), QString()), std::nullopt);
    picker.setMode(U("4"));
    // A single 手形 shows that the failed try left no row behind.
    EXPECT_EQ(names(QString()), (QStringList{U("現金"), U("手形")}));
    EXPECT_EQ(names(U("支払")), QStringList{U("手形")});
}

TEST_F(TFTITLEDATATest, AfterADeleteTheFieldsShowTheRowTheListSelects) {
    const CoverDataEntry first = add(U("6"), "山田", "");
    add(U("6"), "鈴木", "");
    // The delete asks for confirmation inside the click, so the answer is queued before the form
    // opens.
    prompt.answerMessage(PromptAnswer::Yes);
    whenOpen([&] {
        // Changing the current cell is enough to load the fields; no click signal is needed.
        grid()->setCurrentCell(1, 1);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(U("data1"))->text(), U("鈴木"));
        click("Button1");   // 削除
        // With the last row gone the selection falls back to the first, and both the fields and
        // the id panel must follow. If they kept 鈴木, a later 登録 could act on the deleted entry.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(U("data1"))->text(), U("山田"));
        EXPECT_EQ(dialog.statusPanelText(2), first.id);
        dialog.close();
    });
    dialog.pickText(U("6"), U("御依頼者"), QString());
    picker.setMode(U("6"));
    EXPECT_EQ(names(QString()), QStringList{U("山田")});
}

TEST_F(TFTITLEDATATest, AnAddressPickCarriesTheShownFieldsAndTheId) {
    picker.setMode(CoverDataPicker::addressMode());
    CoverDataEntry e;
    e.name = U("株式会社B");
    e.keisyo = U("様");
    e.namae2 = U("工務部");
    e.city = U("大阪市");
    ASSERT_TRUE(picker.save(e));
    whenOpen([&] {
        EXPECT_TRUE(dialog.findChild<QWidget*>(U("akesakipanel"))->isVisible());
        // The first row is selected on opening, so its fields are filled without a click.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(U("data1"))->text(), U("株式会社B"));
        EXPECT_EQ(dialog.findChild<QComboBox*>(U("area"))->itemText(1), U("北海道"));
        // A double click picks and closes at once, without Button3.
        emit grid()->cellDoubleClicked(0, 1);
    });
    const std::optional<AddressPick> pick = dialog.pickAddress(U("宛先名称"), QString());
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->id, e.id);
    EXPECT_EQ(pick->name, U("株式会社B"));
    EXPECT_EQ(pick->keisyo, U("様"));
    EXPECT_EQ(pick->namae2, U("工務部"));
    EXPECT_EQ(pick->city, U("大阪市"));
    EXPECT_EQ(dialog.tag(), 0);
}

TEST_F(TFTITLEDATATest, DeletingAnAddressThatEstimatesNumberFromWarnsFirst) {
    picker.setMode(CoverDataPicker::addressMode());
    CoverDataEntry e;
    e.name = U("得意先C");
    ASSERT_TRUE(picker.save(e));
    // The title block has no closing tag here; an [id] line that ends in CR LF is enough to be
    // counted.
    ASSERT_TRUE(SqlExec(estimateDb, U("INSERT INTO estimate (estnumber, data) VALUES ('C1', ?)"),
                        {U("<TITLE>\r\n[id]=") + e.id + U("\r\n")}));
    prompt.answerMessage(PromptAnswer::No);
    whenOpen([&] {
        // The only address is already selected when the form opens, so the delete acts on it.
        click("Button1");
        dialog.close();
    });
    dialog.pickAddress(U("宛先名称"), QString());
    // back() needs a non-empty list, so a missing warning stops the test here.
    ASSERT_FALSE(prompt.shown().empty());
    EXPECT_TRUE(prompt.shown().back().text.contains(U("1件の見積で得意先として使われています")));
    EXPECT_TRUE(picker.entry(e.id));   // answered No: kept
}

}  // namespace
