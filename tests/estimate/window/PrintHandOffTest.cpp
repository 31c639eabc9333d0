/*
 * Runs PrintSheet against a data set with scripted answers and checks the returned outcome, the
 * .dat file under printdata and the command for the viewer. SetUp swaps in a process starter that
 * records each launch, so a launch shows up as an entry in started and no viewer opens. Questions
 * and messages go to the scripted prompt, so a test queues its answer before the call that asks.
 * The refusals cover a rejected cover date, a missing number, a field that cannot be passed on and
 * a failed write.
 */
#include "estimate/window/PrintHandOff.h"

#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/window/WorkState.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Process.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using platform::PromptAnswer;

// Path and arguments are kept apart, so a test can tell one argument that holds blanks from
// several arguments.
struct StartedProgram {
    QString path;
    QStringList arguments;
};

class PrintHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The call hands back the starter that was in place, and TearDown needs it. The lambda
        // captures this, so it must not stay installed longer than the fixture lives.
        m_previous = platform::setProcessStarter([this](const QString& path, const QStringList& arguments) {
            started.push_back({path, arguments});
            // true reports a successful launch; the tests that expect Started depend on it.
            return true;
        });
        QDir().mkpath(WorkTempFolder());
        ResetWorkArea(ds, 0);
        ws.ResetEditState();
        // Has to be set before printStyle, which is built from it.
        settings.dataFolder = DataFolderPathForTest();
        settings.reductionMark = U("減 額");
        // The style path, the reduction mark and the version text all hold a blank, so an argument
        // split at blanks would fail the comparison in the viewer test.
        settings.printStyle = settings.dataFolder + U("/style/A4縦 STYLE.sle");
        settings.versionText = QStringLiteral("Release Version 7.0.1");
    }
    // Without this the next launch would call a lambda whose fixture has been destroyed.
    void TearDown() override { platform::setProcessStarter(m_previous); }

    static QString DataFolderPathForTest() { return platform::dataFolder(); }
    QString printFolder() const { return settings.dataFolder + QStringLiteral("/printdata"); }

    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    EstimateDataSet ds;
    WorkStateWindow window;
    // Built from ds and window. Members are initialised in the order they are declared, so both
    // must stay above this line.
    WorkState ws{ds, window};
    PrintHandOffSettings settings;
    std::vector<StartedProgram> started;
    platform::ProcessStarter m_previous;
};

TEST_F(PrintHandOffTest, ACoverDateTheHeadCannotTakeWritesNothing) {
    struct RefusingCover : WorkStateWindow {
        bool coverChange() override { return false; }
    } refusing;
    // The fixture's own ws is tied to a window that lets the cover change pass, so the refusal
    // needs a second WorkState over the same data set. The number is filled in, which rules out a
    // missing number as the cause.
    WorkState refused{ds, refusing};
    ds.Head.NUMBER = QStringLiteral("R06-0012");
    EXPECT_EQ(PrintSheet(refused, settings, 0), PrintOutcome::CoverRefused);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(QFileInfo::exists(printFolder() + QStringLiteral("/R06-0012.dat")));
}

TEST_F(PrintHandOffTest, WritesThePrintDataAndStartsTheViewerWithOneArgument) {
    ds.Head.NUMBER = QStringLiteral("R06-0012");
    // This total has to turn up in Head.ALLGTOTAL once PrintSheet returns, as the last check
    // shows.
    ds.EstimatePresentTotal = Money::fromInt(1200);
    ASSERT_EQ(PrintSheet(ws, settings, 0), PrintOutcome::Started);

    EXPECT_TRUE(QFileInfo::exists(printFolder() + QStringLiteral("/R06-0012.dat")));
    const QStringList lines = platform::readLines(printFolder() + QStringLiteral("/R06-0012.dat"));
    EXPECT_TRUE(lines.contains(QStringLiteral("[NUMBER]=R06-0012")));
    ASSERT_EQ(started.size(), 1u);
    // Just the file name is compared, so the test does not depend on the folder the program is
    // looked up in.
    EXPECT_EQ(QFileInfo(started[0].path).fileName(), QStringLiteral("orbisk"));
    // Blanks stay inside their fields: the whole argument is one element, nothing quoted.
    EXPECT_EQ(started[0].arguments,
              QStringList{U("減 額;") + settings.dataFolder + U(";") + settings.dataFolder + U(";") +
                          settings.printStyle + U(";Release Version 7.0.1;")});
    EXPECT_EQ(ds.Head.ALLGTOTAL, Money::fromInt(1200));
}

TEST_F(PrintHandOffTest, ANumberThatIsAPathStaysInsidePrintdata) {
    // Taken literally, printdata/../../x.dat would land one level above the data folder, which is
    // the path the last check looks at. The file name chosen instead is left open: one file in
    // printdata that ends in .dat is enough.
    ds.Head.NUMBER = QStringLiteral("../../x");
    ASSERT_EQ(PrintSheet(ws, settings, 1), PrintOutcome::Started);
    const QStringList written = QDir(printFolder()).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(".dat")));
    EXPECT_FALSE(QFileInfo::exists(settings.dataFolder + QStringLiteral("/../x.dat")));
}

TEST_F(PrintHandOffTest, WithoutANumberNothingIsWrittenOrStarted) {
    struct Case { bool autoNumbering; PromptAnswer answer; const char* message; };
    // With numbering off the user is merely told that a number is needed. With it on the user is
    // asked whether to fetch one, and No ends in the same outcome.
    const Case cases[] = {
        {false, PromptAnswer::Ok, "印刷には見積番号が必要です。見積番号を入力してください。"},
        {true, PromptAnswer::No, "印刷には見積番号が必要です。見積番号を取得しますか？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prompt.clear();
        settings.autoNumbering = c.autoNumbering;
        prompt.answerMessage(c.answer);
        EXPECT_EQ(PrintSheet(ws, settings, 0), PrintOutcome::NoNumber);
        EXPECT_TRUE(prompt.sawText(U(c.message)));
        // entryList also gives an empty list for a folder that does not exist, so this holds
        // whether or not printdata was created.
        EXPECT_TRUE(QDir(printFolder()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(started.empty());
    }
}

TEST_F(PrintHandOffTest, AutomaticNumberingIssuesANumberBeforePrinting) {
    const QString db = appData.path() + QStringLiteral("/estimateTv7.db3");
    // The tables must exist before printing, because the new number is issued from this database.
    ASSERT_TRUE(CreateEstimateTables(db));
    settings.autoNumbering = true;
    settings.numbering.estimateDatabase = db;
    prompt.answerMessage(PromptAnswer::Yes);
    ASSERT_EQ(PrintSheet(ws, settings, 0), PrintOutcome::Started);
    EXPECT_EQ(ds.Head.NUMBER, QStringLiteral("QZ00001"));
    EXPECT_TRUE(QFileInfo::exists(printFolder() + QStringLiteral("/QZ00001.dat")));

    // Per customer without an addressee: told, nothing issued.
    ds.Head.NUMBER.clear();
    // The number issued above has just been cleared, so this call has to ask for one again.
    settings.numbering.perCustomer = true;
    prompt.answerMessage(PromptAnswer::Yes);
    EXPECT_EQ(PrintSheet(ws, settings, 0), PrintOutcome::NoNumber);
    EXPECT_TRUE(prompt.sawText(U("宛先が選択されていません。")));
}

TEST_F(PrintHandOffTest, ASemicolonCannotShiftTheViewersFields) {
    ds.Head.NUMBER = QStringLiteral("N2");
    // In the reduction mark and the version text it is replaced; the viewer still reads five fields.
    settings.reductionMark = U("減;額");
    settings.versionText = U("Release Version 7;0");
    ASSERT_EQ(PrintSheet(ws, settings, 0), PrintOutcome::Started);
    ASSERT_EQ(started.size(), 1u);
    // The five fields are the mark, the data folder twice, the style path and the version text,
    // each closed by ";". The typed ";" comes out as the full-width "；", so 減;額 arrives as 減；額 and
    // still fills one field.
    EXPECT_EQ(started[0].arguments,
              QStringList{U("減；額;") + settings.dataFolder + U(";") + settings.dataFolder + U(";") +
                          settings.printStyle + U(";Release Version 7；0;")});

    // A style path with one cannot be changed to fit: told, nothing written, nothing started.
    started.clear();
    // The print above left its file here; without removing it the check for an empty folder would
    // fail.
    QDir(printFolder()).removeRecursively();
    // A path with a replaced character would name a different file, so this field is refused where
    // the mark and the version text are adjusted.
    settings.printStyle = settings.dataFolder + U("/style/a;b.sle");
    EXPECT_EQ(PrintSheet(ws, settings, 0), PrintOutcome::BadArgument);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(QDir(printFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("「;」が含まれているため印刷できません。")));
}

TEST_F(PrintHandOffTest, AFailedWriteIsReportedAndTheViewerNotStarted) {
    ds.Head.NUMBER = QStringLiteral("N1");
    // printdata is a file, so nothing can be written inside it.
    QDir().mkpath(settings.dataFolder);
    ASSERT_TRUE(platform::writeFileAtomically(printFolder(), QByteArray("x")));
    EXPECT_EQ(PrintSheet(ws, settings, 0), PrintOutcome::WriteFailed);
    // The print data must be written before the launch, or the viewer would start with nothing to
    // read.
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(prompt.texts().join(QLatin1Char('\n')).contains(U("印刷データを書き込めませんでした。")));
}

}  // namespace
