// From the take-off page of the main window: the rectangular duct dialog, started as the page starts it
// (page 1, the shown system), prices a duct from the seed duct database and sends its line; the line arrives
// through the main window's command receiver and becomes a take-off record of that system in the sheet's
// take-off work file, with its composite price line in the cost table.
#include "entry/quaddle/Ttquaddle.h"

#include "common/DuctDatabase.h"
#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/TakeoffPage.h"
#include "estimate/window/TakeoffWiring.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TakeoffE2ETest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        window = std::make_unique<TFESTIMATE>(QStringList{});
        window->show();
        // The duct prices where the dialogs open them.
        const QString db = DuctDatabaseFilePath();
        QDir().mkpath(QFileInfo(db).path());
        QFile::remove(db);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ESTIMATE_BIN_DIR "/database/estimateTv7KQ.db3"), db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        // The dialog's sends reach this process's main window as a socket line would.
        entry::SetLineSender([this](const QString& line) {
            const CommandOutcome o = window->commandReceiver()->handleInProcess(line);
            return entry::SendOutcome(platform::SendResult::Delivered, CommandAnswerOf(o));
        });
    }
    void TearDown() override {
        entry::SetLineSender({});
        window.reset();
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
    }

    testsupport::ScriptedPrompt prompt;
    std::unique_ptr<TFESTIMATE> window;
};

TEST_F(TakeoffE2ETest, ADuctPricedOnTheTakeoffPageBecomesARecordOfTheShownSystemWithItsCostLine) {
    ActionPickupShowExecute(*window);
    TakeoffPage* page = TakeoffPageOf(*window);
    ASSERT_NE(page, nullptr);
    page->systemTabs()->setCurrentIndex(2);   // 系統3
    const qint32 sheet = window->dataSet().CurrentSheet;

    Ttquaddle form(entry::DialogArguments::parse(U("1;0;2;系統3;1;") + DuctDatabaseFilePath() + QLatin1Char(';')));
    form.show();
    auto* groups = form.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    ASSERT_TRUE(groups && groups->count() > 0);
    groups->setCurrentRow(0);
    for (const char* name : {"Size_bt_9", "Size_bt_5", "KeyBtn1", "KeyBtn0", "Button1"}) {
        auto* b = form.findChild<TGradBtn*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    EXPECT_TRUE(prompt.shown().empty()) << prompt.texts().join(QStringLiteral(" / ")).toStdString();

    const std::vector<TPickupRecord> onFile = ReadRecordFile<TPickupRecord>(PickupWorkPath(sheet));
    ASSERT_EQ(onFile.size(), 1u);
    const TPickupRecord& r = onFile.front();
    EXPECT_EQ(r.SystemNo, 2);
    EXPECT_EQ(r.Layout, PickupLayoutDuct);
    EXPECT_EQ(r.AuxFlag1, 500);
    EXPECT_EQ(r.AuxFlag2, 300);
    EXPECT_GT(r.RowType, 100);   // the take-off mark
    EXPECT_FALSE(r.PriceCode.isEmpty());
    // Shown in the duct layout on the system's tab, and its composite price line in the cost table.
    EXPECT_EQ(page->systemTabs()->currentIndex(), 2);
    EXPECT_EQ(page->headingLayout(), PickupHeading::Duct);
    ASSERT_NE(page->grid()->item(0, 1), nullptr);
    EXPECT_EQ(page->grid()->item(0, 1)->text(), PickupNamePart(r));
    ASSERT_EQ(window->dataSet().CostTable.size(), 1);
    EXPECT_TRUE(window->dataSet().CostTable.first().startsWith(r.PriceCode + QLatin1Char(';')));
}

}  // namespace
