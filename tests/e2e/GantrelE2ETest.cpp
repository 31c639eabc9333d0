// From a fresh install: the real tovanel, started offscreen on a detail sheet, seeds the duct database; the
// outlet dialog, driven through its buttons in this process, prices an outlet from the outlet tables and its
// installation group and sends the line over the command socket; the line is in the sheet's work file, its
// amounts recalculated, by the time the send button returns.
#include "entry/gantrel/Tfgantrel.h"

#include "common/DuctDatabase.h"
#include "controls/TGradBtn.h"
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

class GantrelE2ETest : public ::testing::Test {
protected:
    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    testsupport::RunningTovanel tovanel{m_appData.path()};

    static void click(Tfgantrel& form, const char* name) {
        auto* b = form.findChild<TGradBtn*>(QString::fromUtf8(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(GantrelE2ETest, APricedOutletLandsInTheOpenSheetWithItsAmountsRecalculated) {
    ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
    const QString db = DuctDatabaseFilePath();
    ASSERT_TRUE(QFileInfo::exists(db)) << db.toStdString();

    const std::vector<TItemRecord> before = tovanel.sheetRows();
    ASSERT_FALSE(before.empty());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTODOWN;")), platform::SendResult::Delivered);

    // As the 器具類取付 button of the estimate page starts it.
    Tfgantrel form(entry::DialogArguments::parse(U("0;0;0;系統1;9;") + db + QLatin1Char(';')));
    form.show();
    auto* items = form.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    ASSERT_TRUE(items && items->count() > 0);
    items->setCurrentRow(0);
    const auto item = form.logic().findItem(1, 1);
    ASSERT_TRUE(item.has_value());
    ASSERT_EQ(items->item(0)->text(), item->GOODS);

    click(form, "Size_bt_9");   // W 500
    click(form, "Size_bt_5");   // H 300
    click(form, "KeyBtn3");
    click(form, "GradBtn45");   // 仕切=提出: both quantities, then the line
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(QStringLiteral(" / ")).toStdString();

    const std::vector<TItemRecord> rows = tovanel.sheetRows();
    ASSERT_EQ(rows.size(), before.size() + 1);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(rows[i].RowType, before[i].RowType);

    const auto price = FindOutletPrice(db, item->category, item->grp, 500, 300);
    const auto installation = FindInstallationRow(db, item->toritsukeCategory, item->toritsukeGroup, Money::fromParts(0, 1500));
    ASSERT_TRUE(price && installation);
    const TItemRecord& r = rows.back();
    EXPECT_EQ(r.Name, installation->namae + U(";500×300"));
    EXPECT_EQ(r.Unit, item->ci);
    EXPECT_EQ(r.RowType, 10);
    EXPECT_EQ(r.NetQuantity, Money::fromInt(3));
    EXPECT_EQ(r.PresentQuantity, Money::fromInt(3));
    EXPECT_EQ(r.NetPrice, price->NET);
    EXPECT_EQ(r.PresentPrice, price->GROSS);
    EXPECT_EQ(r.NetAmount, price->NET * 3);
    EXPECT_EQ(r.PresentAmount, price->GROSS * 3);
}

}  // namespace
