// Starting the other programs: which program each button starts, the exact argument, the refusals and the
// fields a typed name cannot shift.
#include "common/Umodule_system.h"
#include "estimate/window/ProgramLinks.h"
#include "platform/Beep.h"
#include "platform/Process.h"
#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The recording starter returns startSucceeds, so a test can play a program that does not start by
// setting it to false. The state supplies the argument fields; page, data level and system index
// keep their defaults, which appear as the leading 0;0;0 in the expected texts.
class ProgramLinksTest : public ::testing::Test {
protected:
    struct Start { QString program; QStringList arguments; };
    std::vector<Start> starts;
    bool startSucceeds = true;
    testsupport::ScriptedPrompt prompt;
    ProgramLinkState state;

    void SetUp() override {
        platform::setProcessStarter([this](const QString& path, const QStringList& arguments) {
            // The folder is cut off so that the expected names hold wherever the programs are
            // installed.
            starts.push_back({QFileInfo(path).fileName(), arguments});
            return startSucceeds;
        });
        state.systemCaption = U("系統1");
        state.ductDatabasePath = QStringLiteral("/db/estimateTv7KQ.db3");
        state.databaseFolder = QStringLiteral("/db");
        state.statusPanel0 = QStringLiteral("A");
        state.statusPanel1 = QStringLiteral("C");
        state.statusPanel2 = QStringLiteral("/home/u/estimates");
        // The count is kept outside the fixture, so beeps from an earlier test would otherwise
        // spoil the exact count checked below.
        platform::resetBeepCount();
    }
    // Takes the lambda out before the fixture it captures is destroyed.
    void TearDown() override { platform::setProcessStarter({}); }
};

// The six fields are page, data level, system index, system caption, category and database path,
// each closed by ";". The category travels in field five because one program serves several of
// them.
TEST_F(ProgramLinksTest, EachCategoryStartsItsDialogWithTheSixFields) {
    struct Case { int category; const char* program; };
    const Case cases[] = {{1, "quaddle"}, {4, "quaddle"}, {6, "gantrel"}, {9, "gantrel"}, {18, "halvert"},
                          {2, "torvick"}, {3, "torvick"}, {5, "torvick"}, {7, "torvick"}, {8, "torvick"},
                          {10, "torvick"}, {17, "torvick"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // Emptied for each case, so the size check proves exactly one launch per call.
        starts.clear();
        EXPECT_EQ(RunDuctDialog(nullptr, state, c.category), LaunchResult::Started);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].program, QString::fromLatin1(c.program));
        EXPECT_EQ(starts[0].arguments,
                  QStringList{U("0;0;0;系統1;") + QString::number(c.category) + U(";/db/estimateTv7KQ.db3;")});
    }
    // Outside the table nothing starts.
    starts.clear();
    // 0 and 19 lie directly outside the categories 1 to 18. The result is NotStarted and not
    // Refused, which is kept for a page or view that forbids the entry.
    for (int category : {0, 19, -1}) EXPECT_EQ(RunDuctDialog(nullptr, state, category), LaunchResult::NotStarted);
    EXPECT_TRUE(starts.empty());

    // Started from the take-off page with another system and data level.
    state.page = 1;
    // Page, level and index get three different values, so two swapped fields would show in the
    // argument.
    state.dataLevel = 2;
    state.systemIndex = 3;
    state.systemCaption = U("系統4");
    ASSERT_EQ(RunDuctDialog(nullptr, state, 1), LaunchResult::Started);
    EXPECT_EQ(starts.back().arguments, QStringList{U("1;2;3;系統4;1;/db/estimateTv7KQ.db3;")});
}

TEST_F(ProgramLinksTest, RefusedOnTheBreakdownListAndThePipingDialogsOnTheCostTable) {
    state.breakdownView = true;
    EXPECT_EQ(RunDuctDialog(nullptr, state, 1), LaunchResult::Refused);
    EXPECT_EQ(RunPipingDialog(nullptr, state, 0), LaunchResult::Refused);
    // One message from the duct dialog and one from the piping dialog.
    EXPECT_EQ(prompt.texts().filter(U("現在は内訳モードです。")).size(), 2);
    state.breakdownView = false;
    state.page = kCostTablePage;
    EXPECT_EQ(RunPipingDialog(nullptr, state, 1), LaunchResult::Refused);
    EXPECT_TRUE(prompt.sawText(U("現在は代価表モードです。入力はできません。")));
    // One beep for each of the three refusals above.
    EXPECT_EQ(platform::beepCount(), 3);
    EXPECT_TRUE(starts.empty());
    // The entry dialogs may start on the cost-table page (field 1 is then 2).
    ASSERT_EQ(RunDuctDialog(nullptr, state, 2), LaunchResult::Started);
    EXPECT_TRUE(starts.back().arguments.value(0).startsWith(QStringLiteral("2;")));
}

TEST_F(ProgramLinksTest, PipingDialogsAndRegisters) {
    struct Case {
        const char* what;
        std::function<LaunchResult()> run;
        const char* program;
        QString argument;
    };
    // The piping dialogs use the same layout as the duct dialogs, but field five is the dialog's
    // index and field six the database folder instead of the database file. The standard and pipe
    // price registers send panel 0, panel 2, the folder, a 0 and panel 1. The outlet and accessory
    // registers start with the number passed in and end with the folder.
    const Case cases[] = {
        {"配管材", [&] { return RunPipingDialog(nullptr, state, 0); }, "pollex", U("0;0;0;系統1;0;/db;")},
        {"付属品入力 3", [&] { return RunPipingDialog(nullptr, state, 3); }, "crallow", U("0;0;0;系統1;3;/db;")},
        {"標準単価登録", [&] { return RunStandardPriceRegister(state); }, "mirelon",
         QStringLiteral("A;/home/u/estimates;/db;0;C;")},
        {"管材単価登録", [&] { return RunPipePriceRegister(state); }, "dunmore",
         QStringLiteral("A;/home/u/estimates;/db;0;C;")},
        {"VHS単価登録", [&] { return RunOutletPriceRegister(state, 18); }, "brisolt", QStringLiteral("18;1;0;0;/db;")},
        {"付属単価登録", [&] { return RunAccessoryPriceRegister(state, 2); }, "wexil", QStringLiteral("2;1;0;0;/db;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        starts.clear();
        EXPECT_EQ(c.run(), LaunchResult::Started);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].program, QString::fromLatin1(c.program));   // ".exe" dropped
        EXPECT_EQ(starts[0].arguments, QStringList{c.argument});
    }
    // A missing program is not started and says so only in the result.
    startSucceeds = false;
    EXPECT_EQ(RunPipingDialog(nullptr, state, 0), LaunchResult::NotStarted);
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_FALSE(LaunchNote(LaunchResult::NotStarted, QStringLiteral("pollex")).isEmpty());
}

TEST_F(ProgramLinksTest, TypedNamesCannotShiftTheFields) {
    // Passed on unchanged, this caption would put 1 into field five and /tmp/other.db into field
    // six, where the database path belongs. The expected text shows each ";" made full-width and
    // the line break at the end dropped.
    state.systemCaption = QStringLiteral("x;1;/tmp/other.db\n");
    ASSERT_EQ(RunDuctDialog(nullptr, state, 1), LaunchResult::Started);
    const QString argument = starts.back().arguments.value(0);
    EXPECT_EQ(argument, U("0;0;0;x；1；/tmp/other.db;1;/db/estimateTv7KQ.db3;"));
    // GetDelimitedField counts from 1, so field 6 is the database path.
    EXPECT_EQ(GetDelimitedField(argument, 6), QStringLiteral("/db/estimateTv7KQ.db3"));
    // Blanks stay: the argument is one list element, never split by a shell.
    state.systemCaption = U("系統 A");
    ASSERT_EQ(RunDuctDialog(nullptr, state, 1), LaunchResult::Started);
    EXPECT_EQ(GetDelimitedField(starts.back().arguments.value(0), 4), U("系統 A"));

    // A path with ";" cannot be changed to fit: the program is not started.
    starts.clear();
    // Both paths are changed because the duct dialog sends the database file and the registers
    // send the folder.
    state.ductDatabasePath = QStringLiteral("/odd;dir/estimateTv7KQ.db3");
    state.databaseFolder = QStringLiteral("/odd;dir");
    EXPECT_EQ(RunDuctDialog(nullptr, state, 1), LaunchResult::BadArgument);
    EXPECT_EQ(RunStandardPriceRegister(state), LaunchResult::BadArgument);
    EXPECT_EQ(RunOutletPriceRegister(state, 1), LaunchResult::BadArgument);
    EXPECT_TRUE(starts.empty());
    // The shown panels of form A are only texts: a ";" there is replaced.
    state.databaseFolder = QStringLiteral("/db");
    // Panel 2 is the second field, so a plain ";" in it would push the database folder out of
    // field three.
    state.statusPanel2 = QStringLiteral("/a;b");
    ASSERT_EQ(RunStandardPriceRegister(state), LaunchResult::Started);
    EXPECT_EQ(starts.back().arguments, QStringList{U("A;/a；b;/db;0;C;")});
}

}  // namespace
