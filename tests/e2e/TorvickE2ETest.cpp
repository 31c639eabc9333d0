// From a fresh install: the real tovanel, started offscreen on a detail sheet, seeds the duct prices; the spiral
// duct dialog, driven through its buttons in this process, sends each priced length with its checked accessory
// over the command socket; each line is in the sheet's work file, its amount recalculated, by the time the
// button returns.
#include "entry/torvick/Tftorvick.h"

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

class TorvickE2ETest : public ::testing::Test {
protected:
    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    testsupport::RunningTovanel tovanel{m_appData.path()};

    template <typename T>
    static T* find(Tftorvick& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(Tftorvick& form, const std::string& name) {
        if (auto* b = find<TGradBtn>(form, name.c_str())) QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(TorvickE2ETest, PricedSpiralDuctsAndTheirAccessoryLandInTheOpenSheet) {
    ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
    const QString db = DuctDatabaseFilePath();
    ASSERT_TRUE(QFileInfo::exists(db)) << db.toStdString();
    const std::vector<TItemRecord> before = tovanel.sheetRows();
    ASSERT_FALSE(before.empty());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTODOWN;")), platform::SendResult::Delivered);

    // As the 丸ダクト button of the estimate page starts it.
    Tftorvick form(entry::DialogArguments::parse(U("0;0;0;系統1;2;") + db + QLatin1Char(';')));
    form.show();
    auto* groups = find<QListWidget>(form, "ListBox1");
    ASSERT_TRUE(groups && groups->count() > 0);
    groups->setCurrentRow(0);
    const int grp = find<QListWidget>(form, "ListBox3")->item(0)->text().toInt();
    const QString size = find<TGradBtn>(form, "size3")->text();
    ASSERT_FALSE(size.isEmpty());
    auto* accessories = find<QListWidget>(form, "CheckListBox1");
    ASSERT_TRUE(accessories && accessories->count() > 0);
    const qint64 accessoryId = find<QListWidget>(form, "ListBox2")->item(0)->text().toLongLong();

    // 12 m of duct, then 2.5 m with the accessory ticked: a whole line, then a decimal line and its accessory.
    click(form, "size3");
    click(form, "KeyBtn1");
    click(form, "KeyBtn2");
    click(form, "GradBtn45");
    accessories->item(0)->setCheckState(Qt::Checked);
    for (const char* key : {"KeyBtn2", "KeyBtnDot", "KeyBtn5"}) click(form, key);
    click(form, "GradBtn45");
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(QStringLiteral(" / ")).toStdString();

    const std::vector<TItemRecord> rows = tovanel.sheetRows();
    ASSERT_EQ(rows.size(), before.size() + 3);
    const auto duct = FindPriceRow(db, 2, grp, size);
    const auto accessory = FindPriceRowById(db, accessoryId);
    ASSERT_TRUE(duct && accessory);
    struct Expected { const DactRow* price; const char* quantity; int rowType; };
    const Expected expected[] = {{&*duct, "12", 10}, {&*duct, "2.5", 20}, {&*accessory, "2.5", 20}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Expected& x = expected[i];
        const TItemRecord& r = rows[before.size() + i];
        EXPECT_EQ(r.Name, x.price->estname + QLatin1Char(';') + x.price->size);
        EXPECT_EQ(r.RowType, x.rowType);
        const Money q = Money::parseOr0(U(x.quantity));
        EXPECT_EQ(r.NetQuantity, q);
        EXPECT_EQ(r.PresentQuantity, q);
        EXPECT_EQ(r.NetPrice, x.price->Nseisaku);
        EXPECT_EQ(r.PresentPrice, x.price->Gseisaku);
        EXPECT_EQ(r.NetAmount, q * x.price->Nseisaku);
        EXPECT_EQ(r.PresentAmount, q * x.price->Gseisaku);
    }
}

}  // namespace
