// What the start-up leaves until the first screen is painted: the duct edition's aggregation form and the
// program's dialogs (finishingStartup) come once, after that paint, or at once when the user or a hand-off
// reaches the program before it.
#include "estimate/dialogs/TFKq_DataSort.h"
#include "estimate/dialogs/Tfpickupedit.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/DuctAggregationWiring.h"
#include "estimate/window/TakeoffWiring.h"
#include "support/OpenEstimateWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

class DeferredStartupTest : public testsupport::OpenEstimateWindowTest {
protected:
    void SetUp() override {
        m_savedHooks = windowHooks();
        InstallDuctAggregationHooks();
        // The duct edition: quaddle stands in the program folder.
        SetProgramFolderPath(QStringLiteral(ESTIMATE_BIN_DIR));
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        window = std::make_unique<TFESTIMATE>(arguments());
        finishing = std::make_unique<QSignalSpy>(window.get(), &TFESTIMATE::finishingStartup);
        // show() runs the first showing; no event has been handled yet, so nothing is painted.
        window->show();
    }
    void TearDown() override {
        finishing.reset();
        OpenEstimateWindowTest::TearDown();
        SetProgramFolderPath(QString());
        windowHooks() = m_savedHooks;
    }
    int formCount() const { return int(window->findChildren<TFKq_DataSort*>().size()); }

    std::unique_ptr<QSignalSpy> finishing;
    EstimateWindowHooks m_savedHooks;
};

TEST_F(DeferredStartupTest, TheFormAndTheDialogsComeOnceJustAfterTheFirstPaint) {
    ASSERT_TRUE(window->editions().duct);
    EXPECT_EQ(formCount(), 0);
    EXPECT_EQ(finishing->count(), 0);

    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(formCount(), 1);
    EXPECT_EQ(DuctAggregationForm(), window->findChild<TFKq_DataSort*>());

    // Later paints, a later showing and a second call change nothing.
    window->repaint();
    window->hide();
    window->show();
    QTest::qWait(50);
    window->FinishStartup();
    EXPECT_EQ(finishing->count(), 1);
    EXPECT_EQ(formCount(), 1);
}

TEST_F(DeferredStartupTest, TheUserReachingTheWindowBeforeThePaintFinishesTheStartUpFirst) {
    const std::pair<const char*, std::function<void(QWidget*)>> inputs[] = {
        {"key", [](QWidget* w) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &key);
         }},
        {"click", [](QWidget* w) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &press);
         }},
    };
    for (const auto& [name, send] : inputs) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        ASSERT_EQ(finishing->count(), 0);
        // Sent straight to a widget of the window, before the event loop has run once.
        send(window->grid());
        EXPECT_EQ(finishing->count(), 1);
        EXPECT_EQ(formCount(), 1);
        QTest::qWait(50);
        EXPECT_EQ(finishing->count(), 1);
    }
}

TEST_F(DeferredStartupTest, AHandOffBeforeTheStartUpFinishedMakesTheOneForm) {
    ASSERT_EQ(formCount(), 0);
    // The take-off page opening reads the sheet's aggregation settings into the form.
    windowHooks().ReadDuctAggregationSettings(*window, DataSortWorkPath(1));
    EXPECT_EQ(formCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(formCount(), 1);
}

TEST_F(DeferredStartupTest, TheBaseCostFormComesAfterThePaintOrWithTheFirstTakeoffPage) {
    const auto forms = [this] { return int(window->findChildren<Tfpickupedit*>().size()); };
    EXPECT_EQ(forms(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(forms(), 1);

    // The take-off page shown before the paint makes it, once.
    TearDown();
    SetUp();
    ASSERT_EQ(forms(), 0);
    ActionPickupShowExecute(*window);
    EXPECT_EQ(forms(), 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return finishing->count() > 0; }, 30000));
    EXPECT_EQ(forms(), 1);
    EXPECT_NE(window->findChild<QDialog*>(QStringLiteral("fpickupedit")), nullptr);
}

}  // namespace
