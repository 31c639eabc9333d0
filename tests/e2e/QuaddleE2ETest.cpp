// From a fresh install: the real tovanel, started offscreen on a detail sheet, seeds the duct prices; the
// rectangular duct dialog, driven through its buttons in this process, prices ducts from them and sends each
// line over the command socket; each line is in the sheet's work file, its amounts recalculated, by the time
// the send button returns.
#include "entry/quaddle/Ttquaddle.h"

#include "common/DuctDatabase.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/RecordCodec.h"
#include "platform/CommandTransport.h"
#include "support/RunningTovanel.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class QuaddleE2ETest : public ::testing::Test {
protected:
    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    testsupport::RunningTovanel tovanel{m_appData.path()};

    bool start() { return tovanel.start(); }
    std::vector<TItemRecord> sheetRows() const { return tovanel.sheetRows(); }

    template <typename T>
    static T* find(Ttquaddle& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(Ttquaddle& form, const char* name) {
        if (auto* b = find<TGradBtn>(form, name)) QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(QuaddleE2ETest, PricedDuctsLandInTheOpenSheetWithTheirAmountsRecalculated) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    // The main program's start has put the duct prices where the dialogs open them.
    const QString db = DuctDatabaseFilePath();
    ASSERT_TRUE(QFileInfo::exists(db)) << db.toStdString();

    const std::vector<TItemRecord> before = sheetRows();
    ASSERT_FALSE(before.empty());
    // The cursor goes below the sheet's rows, so the lines are added after them.
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTODOWN;")), platform::SendResult::Delivered);

    // As the category button of the estimate page starts it.
    Ttquaddle form(entry::DialogArguments::parse(U("0;0;0;系統1;1;") + db + QLatin1Char(';')));
    form.show();
    auto* groups = find<QListWidget>(form, "ListBox1");
    ASSERT_TRUE(groups && groups->count() > 0);
    groups->setCurrentRow(0);
    ASSERT_EQ(form.logic().areaFormula(), 0) << "the first group is no straight run";
    const int grp = find<QListWidget>(form, "ListBox3")->item(0)->text().toInt();

    struct Step {
        const char* w;       // size keypad buttons
        const char* h;
        const char* keys;    // quantity keypad: the run length in metres
        const char* gauge;
        const char* quantity;  // perimeter x length
        int rowType;
    };
    // 500 x 300: perimeter 1.6 m, 10 m -> 16 m², a whole quantity. 750 x 400: 2.3 m, 7 m -> 16.1 m², a decimal
    // line the sheet keeps with its decimal.
    const Step steps[] = {{"Size_bt_9", "Size_bt_5", "10", "0.6mm", "16", 10},
                          {"Size_bt_14", "Size_bt_7", "7", "0.6mm", "16.1", 20}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.quantity);
        click(form, s.w);
        click(form, s.h);
        for (const char* k = s.keys; *k; ++k) click(form, (std::string("KeyBtn") + *k).c_str());
        click(form, "Button1");  // 原数量=提出: both quantities, then the send
        EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(QStringLiteral(" / ")).toStdString();
        m_prompt.clear();
        // Sent: the dialog is ready for the next duct.
        EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(form, "nmanyin")->text()), Money());
    }

    const std::vector<TItemRecord> rows = sheetRows();
    ASSERT_EQ(rows.size(), before.size() + std::size(steps));
    // Added below the sheet's rows, none of them overwritten (rows priced from the sheet's total, such as the
    // legal welfare row, are recalculated with the new lines).
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(rows[i].Name.section(QLatin1Char(';'), 0, 0), before[i].Name.section(QLatin1Char(';'), 0, 0));
        EXPECT_EQ(rows[i].RowType, before[i].RowType);
    }
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.quantity);
        const auto price = FindPriceRow(db, 1, grp, U(s.gauge));
        ASSERT_TRUE(price.has_value());
        const TItemRecord& r = rows[before.size() + i];
        EXPECT_EQ(r.Name, price->estname + QLatin1Char(';') + price->size);
        EXPECT_EQ(r.RowType, s.rowType);
        const Money q = Money::parseOr0(U(s.quantity));
        EXPECT_EQ(r.NetQuantity, q);
        EXPECT_EQ(r.PresentQuantity, q);
        EXPECT_EQ(r.NetPrice, price->Nseisaku);
        EXPECT_EQ(r.PresentPrice, price->Gseisaku);
        // The line carried composite prices in the amount fields; the sheet wrote quantity x unit price.
        EXPECT_EQ(r.NetAmount, q * price->Nseisaku);
        EXPECT_EQ(r.PresentAmount, q * price->Gseisaku);
    }
}

TEST_F(QuaddleE2ETest, ALineTheMainProgramDoesNotTakeKeepsTheEntriesAndSaysWhy) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    const QString db = DuctDatabaseFilePath();
    // The breakdown list is shown: the main program drops priced lines there.
    ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_ITEM_DATADISP;")), platform::SendResult::Delivered);
    const std::vector<TItemRecord> before = sheetRows();

    Ttquaddle form(entry::DialogArguments::parse(U("0;0;0;系統1;1;") + db + QLatin1Char(';')));
    form.show();
    auto* groups = find<QListWidget>(form, "ListBox1");
    ASSERT_TRUE(groups && groups->count() > 0);
    groups->setCurrentRow(0);
    click(form, "Size_bt_9");
    click(form, "Size_bt_5");
    click(form, "KeyBtn1");
    click(form, "KeyBtn0");
    click(form, "Button1");  // 原数量=提出, then the send

    EXPECT_TRUE(m_prompt.texts().join(QStringLiteral(" / ")).contains(U("内訳一覧表を表示しています")))
        << m_prompt.texts().join(QStringLiteral(" / ")).toStdString();
    // The entries stay for another try, and nothing reached the sheet.
    EXPECT_EQ(Money::parseOr0(find<TNumberEdit>(form, "nmanyin")->text()), Money::fromInt(10));
    EXPECT_EQ(sheetRows(), before);
}

}  // namespace
