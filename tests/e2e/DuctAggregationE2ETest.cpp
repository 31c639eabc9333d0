// The duct aggregation of what the entry dialogs really send from the take-off page: quaddle's rectangular
// ducts, torvick's spiral ducts, gantrel's outlets and halvert's parts, priced from the seed duct database by
// the dialogs driven through their buttons, taken off as the take-off page takes them, then aggregated.
#include "entry/gantrel/Tfgantrel.h"
#include "entry/halvert/Tfnotregist.h"
#include "entry/quaddle/Ttquaddle.h"
#include "entry/torvick/Tftorvick.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "entry/EntryFrame.h"
#include "estimate/aggregation/DuctAggregation.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "support/SeededDuctDatabase.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace {

class DuctAggregationE2ETest : public testsupport::SeededDuctDatabase {
protected:
    void SetUp() override {
        SeededDuctDatabase::SetUp();
        m_oldSender = entry::SetLineSender([this](const QString& line) {
            m_lines.append(line);
            return platform::SendResult::Delivered;
        });
    }
    void TearDown() override { entry::SetLineSender(m_oldSender); }

    template <typename Form>
    static void click(Form& form, const char* name) {
        auto* b = form.template findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    template <typename Form>
    static void keys(Form& form, const char* figure) {
        for (const char* k = figure; *k; ++k) click(form, (std::string("KeyBtn") + *k).c_str());
    }
    template <typename Form>
    static void pick(Form& form, int row) {
        auto* list = form.template findChild<QListWidget*>(QStringLiteral("ListBox1"));
        ASSERT_TRUE(list && list->count() > row);
        list->setCurrentRow(row);
    }
    // The take-off page's records of the lines sent so far.
    std::vector<TPickupRecord> takeoff() const {
        std::vector<TPickupRecord> records;
        for (const QString& line : m_lines) {
            const auto key = TakeoffLineKey(line);
            EXPECT_TRUE(key.has_value()) << line.toStdString();
            TPickupRecord r;
            EXPECT_TRUE(FillPickupFromLine(r, line, key.value_or(Money()), true)) << line.toStdString();
            records.push_back(r);
        }
        return records;
    }

    entry::LineSender m_oldSender;
    QStringList m_lines;
};

TEST_F(DuctAggregationE2ETest, EveryDialogsTakeOffLinesBecomeOrderedSheetRowsWithTheirSumLines) {
    // As the category buttons of the take-off page start them, for system 1.
    {
        Ttquaddle quaddle(entry::DialogArguments::parse(U("1;15;0;系統1;1;;")));
        quaddle.show();
        pick(quaddle, 0);
        for (const char* length : {"10", "5"}) {   // the same duct twice: one line
            click(quaddle, "Size_bt_9");
            click(quaddle, "Size_bt_5");
            keys(quaddle, length);
            click(quaddle, "Button1");
        }
    }
    {
        Tftorvick torvick(entry::DialogArguments::parse(U("1;15;0;系統1;2;;")));
        torvick.show();
        pick(torvick, 0);
        click(torvick, "size3");
        keys(torvick, "12");
        click(torvick, "GradBtn45");
    }
    {
        Tfgantrel gantrel(entry::DialogArguments::parse(U("1;15;0;系統1;6;;")));
        gantrel.show();
        pick(gantrel, 0);
        click(gantrel, "Size_bt_5");
        click(gantrel, "Size_bt_9");
        keys(gantrel, "2");
        click(gantrel, "GradBtn45");
    }
    {
        Tfnotregist halvert(entry::DialogArguments::parse(U("1;15;0;系統1;18;;")));
        halvert.show();
        pick(halvert, 1);
        keys(halvert, "4");
        click(halvert, "GradBtn45");
    }
    ASSERT_EQ(m_lines.size(), 5) << m_prompt.texts().join(U(" / ")).toStdString();
    const std::vector<TPickupRecord> records = takeoff();
    for (const TPickupRecord& r : records) EXPECT_GE(r.RowType, 110) << r.Name.toStdString();

    const DuctAggregationSettings settings;
    const std::vector<TItemRecord> rows = AggregateDuctTakeoff({}, records, settings);

    // Every line of the take-off is in the sheet once, the two quaddle lines as one.
    std::map<QString, int> lineRows;
    for (const TItemRecord& r : rows)
        if (r.RowType != kDuctSumLineRowType) ++lineRows[r.Name];
    EXPECT_EQ(lineRows.size(), 4u);
    for (const TPickupRecord& t : records) EXPECT_EQ(lineRows[t.Name], 1) << t.Name.toStdString();
    const auto merged = std::find_if(rows.begin(), rows.end(), [&](const TItemRecord& r) { return r.Name == records[0].Name; });
    ASSERT_NE(merged, rows.end());
    EXPECT_EQ(merged->NetQuantity, records[0].NetQuantity + records[1].NetQuantity);

    // Rows come by category, each category's lines followed by its consumables and installation lines, whose
    // prices are the sums over its lines of the take-off's prices times the quantities.
    std::map<qint32, std::pair<Money, Money>> consumables, installation;   // net, submitted
    qint32 lastCategory = -1;
    for (const TItemRecord& r : rows) {
        const qint32 category = static_cast<qint32>(r.SortKey.truncToInt() / kDuctCategoryKeyBand);
        EXPECT_GE(category, lastCategory) << r.Name.toStdString();
        lastCategory = category;
        if (r.RowType == kDuctSumLineRowType) continue;
        const auto t = std::find_if(records.begin(), records.end(), [&](const TPickupRecord& p) { return p.Name == r.Name; });
        ASSERT_NE(t, records.end());
        EXPECT_EQ(category, t->Opt1) << r.Name.toStdString();
        consumables[category].first += t->AuxValue1 * r.NetQuantity;
        consumables[category].second += t->AuxValue2 * r.PresentQuantity;
        installation[category].first += t->AuxValue3 * r.NetQuantity;
        installation[category].second += t->AuxValue4 * r.PresentQuantity;
    }
    for (const auto& [category, sums] : installation) {
        SCOPED_TRACE(category);
        const auto line = [&](const char* name) {
            return std::find_if(rows.begin(), rows.end(), [&](const TItemRecord& r) {
                return r.RowType == kDuctSumLineRowType && r.Name == U(name) &&
                       r.SortKey.truncToInt() / kDuctCategoryKeyBand == category;
            });
        };
        const auto c = line("消耗品費;");
        if (consumables[category].first.isZero() && consumables[category].second.isZero()) {
            EXPECT_EQ(c, rows.end());
        } else {
            ASSERT_NE(c, rows.end());
            EXPECT_EQ(c->NetPrice, consumables[category].first);
            EXPECT_EQ(c->PresentPrice, consumables[category].second);
        }
        const auto i = line("取付費;");
        if (sums.first.isZero() && sums.second.isZero()) {
            EXPECT_EQ(i, rows.end());
        } else {
            ASSERT_NE(i, rows.end());
            EXPECT_EQ(i->NetPrice, sums.first);
            EXPECT_EQ(i->PresentPrice, sums.second);
            EXPECT_EQ(i->Opt2, Money::fromInt(1));
        }
    }
    // The three duct categories all priced something to install.
    for (const qint32 category : {1, 2, 6}) EXPECT_TRUE(installation.count(category)) << category;
}

}  // namespace
