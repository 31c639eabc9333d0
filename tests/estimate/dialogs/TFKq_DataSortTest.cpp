// The duct aggregation form: preparing a breakdown row, its settings files, renaming, the way it was closed,
// and the run it hands to the aggregation.
#include "estimate/dialogs/TFKq_DataSort.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "estimate/aggregation/DuctAggregation.h"
#include "estimate/data/WorkFiles.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Builds a take-off record whose net and present values are equal. The name and specification come
// as one text parted by a semicolon, as in "角ダクト;0.5mm", and the category goes into Opt1. The
// other fields are the same for every record, so records differ only in what the caller passes.
TPickupRecord takeoff(const char* nameSpec, qint32 category, qint64 price, qint64 quantity) {
    TPickupRecord r;
    r.Name = U(nameSpec);
    r.Unit = U("m");
    r.Opt1 = category;
    r.NetPrice = r.PresentPrice = Money::fromInt(price);
    r.NetQuantity = r.PresentQuantity = Money::fromInt(quantity);
    r.RowType = 110;
    r.SortKey = Money::fromInt(100);
    r.AuxValue1 = r.AuxValue2 = Money::fromInt(10);
    r.AuxValue3 = r.AuxValue4 = Money::fromInt(20);
    return r;
}

class TFKq_DataSortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(WorkTempFolder()));
        ASSERT_TRUE(QDir().mkpath(DataFolderPath() + U("/kq_data")));
    }

    template <typename T>
    T* find(const QString& name) {
        // A missing control is reported here, but the null pointer still goes back to the caller.
        T* w = form.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The assertion inside leaves only this helper when writing fails; the calling test goes on.
    void putTakeoff(qint32 sheet, const std::vector<TPickupRecord>& records) {
        ASSERT_TRUE(WriteRecordFile(PickupWorkPath(sheet), records, 0));
    }
    // Runs `inside` once the event loop turns, that is, while ShowModal is waiting. It has to be
    // called before ShowModal, which blocks. With the form as context, the call is dropped if the
    // form is destroyed first.
    void whenOpen(std::function<void()> inside) { QTimer::singleShot(0, &form, std::move(inside)); }

    // The order of these members matters: the temporary data folder and the prompt are built
    // before the form and destroyed after it, so the form has both for its whole life.
    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    qint32 m_row = 2;
    // The callback reads m_row each time, so a test picks the row by assigning it before
    // Form_Show.
    TFKq_DataSort form{[this] { return m_row; }};
};

// Touches an option, a caption, a unit, a number and a check box, on different rows, so a kind of
// control that is not saved or loaded breaks the comparison with this value.
DuctAggregationSettings someSettings() {
    DuctAggregationSettings s;
    s.dact_opt_01 = 0;
    s.dact_calcopt_03 = 2;
    s.dact_calcopt_05 = 6;
    s.row(2).TN = U("丸ダクト消耗品");
    s.row(2).tc = U("ｍ・ケ");
    // The second part counts ten-thousandths: 2 and 5000 make 2.5, the text expected in the box
    // adnum5.
    s.row(5).adnum = Money::fromParts(2, 5000);
    s.row(9).cuttn = true;
    return s;
}

TEST_F(TFKq_DataSortTest, PreparesTheRowWithItsTakeOffAndItsOwnSettings) {
    putTakeoff(2, {takeoff("角ダクト;0.5mm", 1, 100, 2), takeoff("丸ダクト;φ100", 2, 50, 3),
                   takeoff("フレキ;φ150", 3, 10, 1)});
    // The row's own settings file lies ready before Form_Show, so it is used and not the defaults.
    ASSERT_TRUE(WriteDuctSettingsFile(DataSortWorkPath(2), someSettings()));
    form.Form_Show();
    EXPECT_EQ(form.windowTitle(), U("数量調書集計"));
    EXPECT_EQ(form.statusPanelText(0), U("内訳番号=2"));
    EXPECT_EQ(form.statusPanelText(1), U("拾出DATA=3"));
    EXPECT_EQ(form.statusPanelText(2), DataFolderPath());
    EXPECT_EQ(form.sheet(), 2);
    EXPECT_EQ(form.takeoffRecords().size(), 3u);
    EXPECT_EQ(form.settings(), someSettings());
    // The controls show them.
    EXPECT_EQ(find<QLabel>(U("TN2"))->text(), U("丸ダクト消耗品"));
    EXPECT_EQ(find<QComboBox>(U("tc2"))->currentText(), U("ｍ・ケ"));
    EXPECT_EQ(find<TNumberEdit>(U("adnum5"))->text(), U("2.5"));
    EXPECT_TRUE(find<QCheckBox>(U("cuttn9"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(U("dact_calcopt_05_6"))->isChecked());
    // A complete preparation asks and reports nothing.
    EXPECT_TRUE(m_prompt.shown().empty());
}

TEST_F(TFKq_DataSortTest, RowZeroIsShownAsZeroAndWorksOnRowOne) {
    m_row = 0;
    putTakeoff(1, {takeoff("角ダクト;0.5mm", 1, 100, 2)});
    form.Form_Show();
    EXPECT_EQ(form.statusPanelText(0), U("内訳番号=0"));
    // The 0 is only displayed; the files used are those of sheet 1, whose single record is counted
    // next.
    EXPECT_EQ(form.sheet(), 1);
    EXPECT_EQ(form.takeoffRecords().size(), 1u);
}

TEST_F(TFKq_DataSortTest, WithoutTakeOffItSaysSoAndReadsNoSettings) {
    // Row 1 is loaded first so that the form holds a record. Only then does the later check prove
    // that a row without take-off empties the list instead of keeping the old one.
    putTakeoff(1, {takeoff("角ダクト;0.5mm", 1, 100, 2)});
    m_row = 1;
    form.Form_Show();
    ASSERT_EQ(form.takeoffRecords().size(), 1u);
    EXPECT_TRUE(form.hasTakeoff());
    m_row = 4;
    // This file exists and differs from the defaults, so finding the defaults afterwards shows
    // that it was not read.
    ASSERT_TRUE(WriteDuctSettingsFile(DataSortWorkPath(4), someSettings()));
    form.Form_Show();
    EXPECT_FALSE(form.hasTakeoff());
    EXPECT_TRUE(form.takeoffRecords().empty());
    EXPECT_EQ(form.settings(), DuctAggregationSettings());
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].instruction, U("確認"));
    EXPECT_EQ(m_prompt.shown()[0].text, U("集計するデータがありません。"));
}

TEST_F(TFKq_DataSortTest, ARowWithoutSettingsTakesTheDefaultsAndTheSharedFolderGetsItsFolder) {
    // A network folder that exists but holds no defaults: the data folder's defaults are read.
    const QString network = m_appData.path() + U("/network");
    ASSERT_TRUE(QDir().mkpath(network));
    // The configuration line points the form to the shared folder, which so far exists but is
    // empty.
    ASSERT_TRUE(platform::writeLines(DataFolderPath() + U("/conf/Network_conf.conf"), {U("[Network_Dir]=") + network}));
    ASSERT_TRUE(WriteDuctSettingsFile(DuctDefaultsPath(DataFolderPath()), someSettings()));
    putTakeoff(2, {takeoff("角ダクト;0.5mm", 1, 100, 2)});
    form.Form_Show();
    EXPECT_EQ(form.settings(), someSettings());
    EXPECT_TRUE(QDir(network + U("/kq_data")).exists());
    // Preparing the row creates the shared kq_data folder but copies no defaults into it. The next
    // step writes into that new folder.
    EXPECT_TRUE(QDir(network + U("/kq_data")).isEmpty());

    // Defaults in the shared folder win over the data folder's.
    DuctAggregationSettings shared;
    shared.row(14).NN = U("共有の取付費");
    // Both places now hold defaults, and row 2 still has no settings file, so the result tells
    // which of the two is asked first.
    ASSERT_TRUE(WriteDuctSettingsFile(DuctDefaultsPath(network), shared));
    form.Form_Show();
    EXPECT_EQ(form.settings().row(14).NN, U("共有の取付費"));
}

TEST_F(TFKq_DataSortTest, SavedDefaultsComeBackAfterAChange) {
    form.setSettings(someSettings());
    QTest::mouseClick(find<TGradBtn>(U("GradBtn2")), Qt::LeftButton);
    EXPECT_TRUE(m_prompt.sawText(U("初期設定として保存しました。")));
    // Compares the file line by line, so the save is proved apart from the form's own way of
    // reading it back.
    EXPECT_EQ(platform::readLines(DuctDefaultsPath(DataFolderPath())), DuctSettingsLines(someSettings()));

    // One control of each kind is changed: check box, option, unit list and number.
    find<QCheckBox>(U("cuttn9"))->setChecked(false);
    find<QRadioButton>(U("dact_opt_01_1"))->setChecked(true);
    find<QComboBox>(U("NI3"))->setCurrentText(U("ｹ"));
    find<TNumberEdit>(U("adtanka7"))->setText(U("15"));
    // Makes sure that the changes reached the settings; without this the comparison after
    // reloading would pass even if GradBtn1 did nothing.
    ASSERT_NE(form.settings(), someSettings());
    QTest::mouseClick(find<TGradBtn>(U("GradBtn1")), Qt::LeftButton);
    EXPECT_EQ(form.settings(), someSettings());
}

TEST_F(TFKq_DataSortTest, DefaultsThatCannotBeSavedAreNotSaidToBeSaved) {
    // The defaults file's name is taken by a folder.
    ASSERT_TRUE(QDir().mkpath(DuctDefaultsPath(DataFolderPath())));
    QTest::mouseClick(find<TGradBtn>(U("GradBtn2")), Qt::LeftButton);
    EXPECT_FALSE(m_prompt.sawText(U("初期設定として保存しました。")));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].kind, U("error"));
}

TEST_F(TFKq_DataSortTest, NameLabelsAreRenamedByClickingThem) {
    auto* tn = find<QLabel>(U("TN4"));
    m_prompt.answerInput(U("ボックス消耗品"));
    QTest::mouseClick(tn, Qt::LeftButton);
    EXPECT_EQ(tn->text(), U("ボックス消耗品"));
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].title, U("トヴァネル"));
    EXPECT_EQ(m_prompt.shown()[0].text, U("ESTIMATE"));

    auto* nn = find<QLabel>(U("NN4"));
    // An empty optional is a cancelled input, which differs from an empty text that was confirmed.
    m_prompt.answerInput(std::nullopt);   // cancel keeps the caption
    QTest::mouseClick(nn, Qt::LeftButton);
    EXPECT_EQ(nn->text(), U("取付費"));
    // The renamed caption is part of the settings, so it would be saved with them.
    EXPECT_EQ(form.settings().row(4).TN, U("ボックス消耗品"));
}

TEST_F(TFKq_DataSortTest, OnlyTransferAnswersTransfer) {
    putTakeoff(2, {takeoff("角ダクト;0.5mm", 1, 100, 2)});
    struct Case {
        const char* how;
        std::function<void(TFKq_DataSort&)> close;
        KqDataSortResult result;
    };
    // Transfer comes first on purpose of the check: all cases share one form, so an answer left
    // over from an earlier showing would make the cancelled cases fail.
    const Case kCases[] = {
        {"積算転記", [](TFKq_DataSort& f) { QTest::mouseClick(f.findChild<TGradBtn*>(U("Button11")), Qt::LeftButton); },
         KqDataSortResult::Transfer},
        {"キャンセル", [](TFKq_DataSort& f) { QTest::mouseClick(f.findChild<TGradBtn*>(U("Button12")), Qt::LeftButton); },
         KqDataSortResult::Cancelled},
        {"終了", [](TFKq_DataSort& f) { f.findChild<QAction*>(U("N1"))->trigger(); }, KqDataSortResult::Cancelled},
        {"close box", [](TFKq_DataSort& f) { f.close(); }, KqDataSortResult::Cancelled},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.how);
        // Queued in each round before ShowModal, and run inside it. Capturing the case by
        // reference is fine because ShowModal returns within the same round.
        whenOpen([&] {
            // The show event has prepared the row.
            EXPECT_EQ(form.statusPanelText(1), U("拾出DATA=1"));
            c.close(form);
        });
        EXPECT_EQ(form.ShowModal(), c.result);
    }
    EXPECT_EQ(find<QAction>(U("N1"))->shortcut(), QKeySequence(Qt::Key_End));
}

TEST_F(TFKq_DataSortTest, TheRunWritesTheSheetAndTheSettingsOfTheControls) {
    TItemRecord hand;
    hand.Name = U("手入力;");
    hand.RowType = 10;
    // A row entered by hand stands in the sheet beforehand; the run must add its rows after it and
    // leave it in place.
    ASSERT_TRUE(WriteRecordFile(ItemWorkPath(2), std::vector<TItemRecord>{hand}, 0));
    // Two records alike in name, category and price, differing only in quantity, so that the run
    // has something to combine.
    putTakeoff(2, {takeoff("角ダクト;0.5mm", 1, 100, 2), takeoff("角ダクト;0.5mm", 1, 100, 3)});
    form.Form_Show();
    find<QCheckBox>(U("cutcb1"))->click();   // no consumables line
    ASSERT_TRUE(form.SortExeucute());
    EXPECT_FALSE(form.isVisible());

    const auto rows = ReadRecordFile<TItemRecord>(ItemWorkPath(2));
    // One row by hand, one for both ducts with 2 + 3 = 5, and one for the fitting cost. The
    // consumables line is missing because its box was ticked.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Name, U("手入力;"));
    EXPECT_EQ(rows[1].NetQuantity, Money::fromInt(5));
    EXPECT_EQ(rows[2].Name, U("取付費;"));
    EXPECT_EQ(rows[2].NetPrice, Money::fromInt(100));
    DuctAggregationSettings written;
    // The run saves the settings under the row's own file, so the tick made just before is found
    // there and not only in the form.
    ASSERT_TRUE(ReadDuctSettingsFile(DataSortWorkPath(2), written));
    EXPECT_TRUE(written.row(1).cutcb);
    EXPECT_EQ(written, form.settings());
}

TEST_F(TFKq_DataSortTest, ARunThatCannotWriteTheSheetSaysSo) {
    putTakeoff(2, {takeoff("角ダクト;0.5mm", 1, 100, 2)});
    // A folder takes the place of the item file, so the take-off can be read but the result cannot
    // be written.
    ASSERT_TRUE(QDir().mkpath(ItemWorkPath(2)));
    form.Form_Show();
    // The failure shows twice: in the returned false and in a single error message.
    EXPECT_FALSE(form.SortExeucute());
    ASSERT_EQ(m_prompt.shown().size(), 1u);
    EXPECT_EQ(m_prompt.shown()[0].kind, U("error"));
}

TEST_F(TFKq_DataSortTest, TheGridHasTheFourteenCategoriesWithTheirDefaults) {
    const char* captions[] = {"長方形(矩形)ダクト類", "丸ダクト類", "フレキ類", "チャンバー・ボックス類", "点検口",
                              "ダンパー取付", "たわみ継手", "機器類取付", "器具類取付", "付帯工事", "鋼材",
                              "場内小運搬", "割増費", "雑作業・補正"};
    // The control names count from 1 and the captions array from 0, hence k - 1 below.
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(find<QLabel>(QStringLiteral("CategoryLabel%1").arg(k))->text(), U(captions[k - 1]));
        EXPECT_EQ(find<QComboBox>(QStringLiteral("tc%1").arg(k))->count(), 10);
        EXPECT_EQ(find<QCheckBox>(QStringLiteral("cutcb%1").arg(k))->text(), U("不要"));
    }
    EXPECT_EQ(form.findChild<QLabel*>(U("TN15")), nullptr);
    // Form_Show was not called, so this compares the controls as they are built: their starting
    // state must read back as default settings.
    EXPECT_EQ(form.settings(), DuctAggregationSettings());
    EXPECT_EQ(form.size(), QSize(1330, 673));
}

}  // namespace
