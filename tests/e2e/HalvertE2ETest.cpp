// From a fresh install: the real tovanel, started offscreen on a detail sheet, seeds the duct database; the
// non-standard parts dialog, driven through its controls in this process, sends a part from its list and a typed
// one over the command socket; each line is in the sheet's work file, its amount recalculated, by the time the
// button returns.
#include "entry/halvert/Tfnotregist.h"

#include "common/DuctDatabase.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/RecordCodec.h"
#include "platform/CommandTransport.h"
#include "support/RunningTovanel.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HalvertE2ETest : public ::testing::Test {
protected:
    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    testsupport::RunningTovanel tovanel{m_appData.path()};

    template <typename T>
    static T* find(Tfnotregist& form, const char* name) {
        T* w = form.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(Tfnotregist& form, const char* name) {
        if (auto* b = find<QAbstractButton>(form, name)) QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(HalvertE2ETest, ListedAndTypedPartsLandInTheOpenSheet) {
    ASSERT_TRUE(tovanel.start()) << tovanel.errorOutput().toStdString();
    ASSERT_TRUE(QFileInfo::exists(DuctDatabaseFilePath()));
    const std::vector<TItemRecord> before = tovanel.sheetRows();
    ASSERT_FALSE(before.empty());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTODOWN;")), platform::SendResult::Delivered);

    // As the 登録外品 button of the estimate page starts it.
    Tfnotregist form(entry::DialogArguments::parse(U("0;0;0;系統1;18;") + DuctDatabaseFilePath() + QLatin1Char(';')));
    form.show();
    auto* list = find<QListWidget>(form, "ListBox1");
    ASSERT_TRUE(list && list->count() > 0);
    list->setCurrentRow(0);
    const QString listedName = find<QLineEdit>(form, "namae")->text();
    const Money listedNet = Money::parseOr0(find<TNumberEdit>(form, "net")->text());
    const Money listedGross = Money::parseOr0(find<TNumberEdit>(form, "gross")->text());
    click(form, "KeyBtn3");
    click(form, "GradBtn45");

    // A typed part with its installation price in the unit price (材工), 1.5 of it.
    find<QLineEdit>(form, "namae")->setText(U("防振架台(特注)"));
    find<QComboBox>(form, "ci")->setEditText(U("台"));
    find<TNumberEdit>(form, "net")->setText(U("12000"));
    find<TNumberEdit>(form, "gross")->setText(U("15000"));
    find<TNumberEdit>(form, "N_toritsuke")->setText(U("3000"));
    find<TNumberEdit>(form, "G_toritsuke")->setText(U("4000"));
    find<QRadioButton>(form, "RadioGroup1_1")->setChecked(true);
    for (const char* key : {"KeyBtn1", "KeyBtnDot", "KeyBtn5"}) click(form, key);
    click(form, "GradBtn45");
    EXPECT_TRUE(m_prompt.shown().empty()) << m_prompt.texts().join(QStringLiteral(" / ")).toStdString();

    const std::vector<TItemRecord> rows = tovanel.sheetRows();
    ASSERT_EQ(rows.size(), before.size() + 2);
    struct Expected { QString name; const char* unit; Money net, gross; const char* quantity; int rowType; };
    const Expected expected[] = {
        {listedName + QLatin1Char(';'), "ケ", listedNet, listedGross, "3", 10},
        {U("防振架台(特注) 材工;"), "台", Money::fromInt(15000), Money::fromInt(19000), "1.5", 20},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const Expected& x = expected[i];
        const TItemRecord& r = rows[before.size() + i];
        EXPECT_EQ(r.Name, x.name);
        EXPECT_EQ(r.Unit, U(x.unit));
        EXPECT_EQ(r.RowType, x.rowType);
        const Money q = Money::parseOr0(U(x.quantity));
        EXPECT_EQ(r.NetQuantity, q);
        EXPECT_EQ(r.PresentQuantity, q);
        EXPECT_EQ(r.NetPrice, x.net);
        EXPECT_EQ(r.PresentPrice, x.gross);
        EXPECT_EQ(r.NetAmount, q * x.net);
        EXPECT_EQ(r.PresentAmount, q * x.gross);
        EXPECT_EQ(r.Opt1, 1);  // the first tab: category 1
    }
}

}  // namespace
