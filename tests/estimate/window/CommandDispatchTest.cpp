// The command receiver: each word on each page and view, the refusals, the path checks and the text of a
// message.
#include "FakeLineEntryTarget.h"

#include "common/Umodule_system.h"
#include "estimate/window/CommandDispatch.h"
#include "platform/Beep.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A complete priced line with the given command word and the name "x", for tests where only the
// word matters.
QString line(const char* word) { return PricedLine(QString::fromLatin1(word), QStringLiteral("x")); }

TEST(CommandDispatchTest, TextEndsAtNulAndOtherDataValuesAreNotOurs) {
    EXPECT_EQ(CommandTextOf(QStringLiteral("WM_AUTODOWN;") + QChar(u'\0') + QStringLiteral("junk")),
              QStringLiteral("WM_AUTODOWN;"));
    // The data value 2 marks a message of another sort: it is turned away before its text can
    // write a row, although the text is a valid command.
    FakeLineEntryTarget t;
    EXPECT_EQ(WMCopyData(t, line("WM_DATAWRITE"), 2), CommandOutcome::NotForUs);
    EXPECT_EQ(t.rowCount(), 0);
    // A NUL inside the text cuts the line there: the fields after it are not read.
    ASSERT_EQ(WMCopyData(t, QStringLiteral("WM_DATAWRITE;a;b;m;100;100;0;0;1") + QChar(u'\0') + QStringLiteral("9;9;"), 1),
              CommandOutcome::Done);
    // The quantity would have been 9 had the text after the NUL been read. It stays at its default
    // instead.
    EXPECT_EQ(t.ds.Items[1].PresentQuantity, Money());
}

// What each word does on the estimate page, in each view: the window calls it makes.
TEST(CommandDispatchTest, EveryWordOnTheEstimatePage) {
    // The calls are compared as a whole list, so a missing, extra or reordered step fails the
    // case.
    struct Case {
        const char* word;
        bool breakdown;
        CommandOutcome outcome;
        QStringList calls;
    };
    // UND is the snapshot taken before a change and WRK the work state written after it.
    // WM_DATAWRITE does both, around the change. WM_DATAWRITE_DISP and WM_MULTIWRITE take the
    // snapshot but leave WRK unwritten, and WM_CALCDATA adds a redraw at the end. "select 2-2" is
    // the cursor moving on after the line went into row 1.
    const QString und = QStringLiteral("SAVERECORD UND"), wrk = QStringLiteral("SAVERECORD WRK");
    const Case cases[] = {
        {"WM_DATADISP", false, CommandOutcome::Done, {QStringLiteral("ShowTotals 0"), QStringLiteral("DATADISP")}},
        {"WM_DATADISP", true, CommandOutcome::Done, {QStringLiteral("ShowTotals 1"), QStringLiteral("UCHIWAKE_DATADISP")}},
        {"WM_DATAWRITE", false, CommandOutcome::Done, {und, QStringLiteral("ShowTotals 0"), QStringLiteral("select 2-2"), wrk}},
        {"WM_DATAWRITE", true, CommandOutcome::BreakdownShown, {}},
        {"WM_DATAWRITE_DISP", false, CommandOutcome::Done, {und, QStringLiteral("ShowTotals 0"), QStringLiteral("select 2-2")}},
        {"WM_MULTIWRITE", false, CommandOutcome::Done, {und, QStringLiteral("ShowTotals 0"), QStringLiteral("select 2-2")}},
        {"WM_CALCDATA", false, CommandOutcome::Done,
         {und, QStringLiteral("ShowTotals 0"), QStringLiteral("select 2-2"), wrk, QStringLiteral("DATADISP")}},
        {"WM_CALCDATA", true, CommandOutcome::BreakdownShown, {}},
        {"WM_UNDOWRITE", false, CommandOutcome::Done, {und}},
        {"WM_UNDORECORD", true, CommandOutcome::Done, {und}},
        {"WM_SAVERECORD", false, CommandOutcome::Done, {wrk}},
        {"WM_ITEM_UNDO_SAVE", true, CommandOutcome::Done, {QStringLiteral("Saveitem UND")}},
        {"WM_AUTOUP", false, CommandOutcome::Done, {QStringLiteral("CursorUp")}},
        {"WM_AUTODOWN", false, CommandOutcome::Done, {QStringLiteral("CursorDown")}},
        {"WM_ITEM_DATADISP", false, CommandOutcome::Done,
         {QStringLiteral("ShowTotals 1"), QStringLiteral("Saveitem WRK"), QStringLiteral("Tabdisp"),
          QStringLiteral("tab 0"), QStringLiteral("UCHIWAKE_DATADISP")}},
        {"WM_ITEMNOTE", false, CommandOutcome::Refused, {}},
        {"WM_FILEADD", false, CommandOutcome::Refused, {}},
        {"WM_UNKNOWN", false, CommandOutcome::Ignored, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.word << (c.breakdown ? " breakdown" : " sheet"));
        FakeLineEntryTarget t;
        t.breakdown = c.breakdown;
        EXPECT_EQ(WMCopyData(t, line(c.word), 1), c.outcome);
        EXPECT_EQ(t.calls, c.calls);
        const QByteArray word(c.word);
        // Only the four writing words may add a row, and only when they are carried out. With the
        // breakdown list shown the same words must leave the sheet empty.
        const bool writesRow = c.outcome == CommandOutcome::Done &&
                               (word == "WM_DATAWRITE" || word == "WM_DATAWRITE_DISP" || word == "WM_MULTIWRITE" ||
                                word == "WM_CALCDATA");
        EXPECT_EQ(t.rowCount(), writesRow ? 1 : 0);
    }
}

TEST(CommandDispatchTest, OtherPages) {
    // Take-off page: only "WM_DATAWRITE", handed to the take-off page with its take-off mark.
    FakeLineEntryTarget t;
    // The last argument of the line arrives in field 13 as the take-off mark: 20 is handed on as
    // 120, while 110 is handed on unchanged.
    t.shownPage = kTakeoffPage;
    EXPECT_EQ(WMCopyData(t, PricedLine(QStringLiteral("WM_DATAWRITE"), QStringLiteral("p"), QStringLiteral("1"), 20), 1),
              CommandOutcome::Done);
    ASSERT_EQ(t.pickupLines.size(), 1);
    EXPECT_EQ(GetDelimitedField(t.pickupLines[0], 13), QStringLiteral("120"));
    EXPECT_EQ(WMCopyData(t, PricedLine(QStringLiteral("WM_DATAWRITE"), QStringLiteral("p"), QStringLiteral("1"), 110), 1),
              CommandOutcome::Done);
    EXPECT_EQ(GetDelimitedField(t.pickupLines[1], 13), QStringLiteral("110"));
    // Words that work on the estimate page, closing included, have no effect here. The counts
    // below prove that nothing was handed on, closed or written.
    for (const char* word : {"WM_MULTIWRITE", "WM_CLOSE", "WM_INITIALIZE", "WM_SAVERECORD"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(WMCopyData(t, line(word), 1), CommandOutcome::Ignored);
    }
    EXPECT_EQ(t.pickupLines.size(), 2);
    EXPECT_EQ(t.closes + t.newEstimates, 0);
    EXPECT_TRUE(t.calls.isEmpty());
    EXPECT_EQ(t.rowCount(), 0);

    // Cost table and estimate list: everything is ignored.
    for (int page : {2, 3}) {
        SCOPED_TRACE(page);
        // A fresh target for each page, so the empty records below cannot be hiding calls made for
        // the other one.
        FakeLineEntryTarget o;
        o.shownPage = page;
        for (const char* word : {"WM_DATAWRITE", "WM_CLOSE", "WM_SAVERECORD"})
            EXPECT_EQ(WMCopyData(o, line(word), 1), CommandOutcome::Ignored);
        EXPECT_TRUE(o.calls.isEmpty());
        EXPECT_TRUE(o.pickupLines.isEmpty());
        EXPECT_EQ(o.closes, 0);
    }
}

// The receiver only passes the request to the window, once each. The window can then ask about
// unsaved work before anything is lost.
TEST(CommandDispatchTest, CloseAndInitializeGoThroughTheWindowsOwnQuestions) {
    FakeLineEntryTarget t;
    EXPECT_EQ(WMCopyData(t, QStringLiteral("WM_CLOSE;"), 1), CommandOutcome::Done);
    EXPECT_EQ(t.closes, 1);
    EXPECT_EQ(WMCopyData(t, QStringLiteral("WM_INITIALIZE;"), 1), CommandOutcome::Done);
    EXPECT_EQ(t.newEstimates, 1);
    EXPECT_TRUE(t.calls.isEmpty());   // no reset behind the window's back
}

// These numbers are the reply to the sender: 0 means taken, and each other outcome has its own
// value, so the sender can tell a wrong page from a refusal or a failed write.
TEST(CommandDispatchTest, TheAnswerSaysWhetherTheLineWasTaken) {
    struct Case { const char* what; CommandOutcome outcome; quint32 answer; };
    const Case cases[] = {
        {"taken", CommandOutcome::Done, 0},
        {"not a command line", CommandOutcome::NotForUs, 1},
        {"not on this page", CommandOutcome::Ignored, 2},
        {"breakdown list shown", CommandOutcome::BreakdownShown, 3},
        {"refused", CommandOutcome::Refused, 4},
        {"work state not written", CommandOutcome::NotWritten, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CommandAnswerOf(c.outcome), c.answer);
    }
}

TEST(CommandDispatchTest, AFailedWorkStateWriteLeavesTheSheetAsItWasAndSaysSo) {
    // failFrom is the number of the first write that fails. With 1 the snapshot itself fails. With
    // 2 the snapshot succeeds and the write of WRK after the line fails.
    struct Case { const char* what; const char* word; int failFrom; QStringList calls; };
    const QString und = QStringLiteral("SAVERECORD UND"), wrk = QStringLiteral("SAVERECORD WRK");
    const Case cases[] = {
        // The snapshot before the line cannot be written: nothing is changed at all.
        {"snapshot", "WM_DATAWRITE", 1, {und}},
        // The line is written and the work state after it cannot be: the sheet goes back to its snapshot.
        {"work state", "WM_DATAWRITE", 2,
         {und, QStringLiteral("ShowTotals 0"), QStringLiteral("select 2-2"), wrk, QStringLiteral("ShowTotals 0"),
          QStringLiteral("select 1-1"), und}},
        {"work state of WM_CALCDATA", "WM_CALCDATA", 2,
         {und, QStringLiteral("ShowTotals 0"), QStringLiteral("select 2-2"), wrk, QStringLiteral("ShowTotals 0"),
          QStringLiteral("select 1-1"), und}},
        {"WM_SAVERECORD", "WM_SAVERECORD", 1, {wrk}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLineEntryTarget t;
        // Row 1 is filled beforehand and is also the row the line would go into. Finding "kept"
        // there afterwards proves that the old content was put back, not merely that the row count
        // is right.
        t.ds.Items.push_back(TItemRecord());
        t.ds.Items[1].Name = QStringLiteral("kept");
        const quint64 writes = t.writes;
        t.failWritesFrom = c.failFrom;
        EXPECT_EQ(WMCopyData(t, line(c.word), 1), CommandOutcome::NotWritten);
        EXPECT_EQ(t.calls, c.calls);
        ASSERT_EQ(t.rowCount(), 1);
        EXPECT_EQ(t.ds.Items[1].Name, QStringLiteral("kept"));
        // Each failure is reported once, and the write counter ends where it began, so a line that
        // was rolled back does not count as a change.
        EXPECT_EQ(t.notes.size(), 1);
        EXPECT_EQ(t.writes, writes);
    }
}

// The word is valid on this page, but the page itself turns the line down. The outcome must be
// Ignored, which is answered with 2, because Done would tell the sender that the line was stored.
TEST(CommandDispatchTest, ALineTheTakeoffPageCannotTakeIsNotAnsweredAsTaken) {
    FakeLineEntryTarget t;
    t.shownPage = kTakeoffPage;
    t.pickupTakes = false;
    EXPECT_EQ(WMCopyData(t, line("WM_DATAWRITE"), 1), CommandOutcome::Ignored);
}

// This word renames section 1 of the breakdown, not a row of the sheet, so unlike WM_DATAWRITE it
// is not stopped when the list is shown.
TEST(CommandDispatchTest, KeitoActsInEitherView) {
    for (bool breakdown : {false, true}) {
        SCOPED_TRACE(breakdown);
        FakeLineEntryTarget t;
        t.breakdown = breakdown;
        EXPECT_EQ(WMCopyData(t, U("WM_KEITO;新しい名前;"), 1), CommandOutcome::Done);
        EXPECT_EQ(t.ds.Breakdown[1].Name, U("新しい名前"));
    }
}

class CommandPathTest : public testsupport::TempAppDataTest {
protected:
    // The file holds a single "x" and is no real estimate. That is enough here, since the fake
    // target only records the path it is asked to open.
    QString make(const QString& name) {
        const QString p = m_appData.path() + QLatin1Char('/') + name;
        platform::writeLines(p, {QStringLiteral("x")});
        return p;
    }
};

// A path must lead to an existing regular file with an estimate extension, in upper or lower case.
// The directory and the missing file have the right extension and still fail, and so does the
// empty path.
TEST_F(CommandPathTest, FileSelectOpensOnlyEstimateFilesThroughTheWindow) {
    const QString est2 = make(QStringLiteral("a.est2"));
    const QString est = make(QStringLiteral("old.EST"));
    const QString other = make(QStringLiteral("passwd"));
    QDir().mkpath(m_appData.path() + QStringLiteral("/dir.est2"));
    // The link is named like an estimate but leads to a file without that extension, so a check of
    // the link's own name alone would accept it.
    QFile::link(other, m_appData.path() + QStringLiteral("/link.est2"));
    struct Case { QString path; bool accepted; };
    const Case cases[] = {
        {est2, true}, {est, true}, {other, false}, {m_appData.path() + QStringLiteral("/dir.est2"), false},
        {m_appData.path() + QStringLiteral("/missing.est2"), false}, {QString(), false},
        // A link is judged by what it points at.
        {m_appData.path() + QStringLiteral("/link.est2"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        FakeLineEntryTarget t;
        platform::resetBeepCount();
        const CommandOutcome o = WMCopyData(t, QStringLiteral("WM_FILESELECT;") + c.path + QStringLiteral(";"), 1);
        EXPECT_EQ(o, c.accepted ? CommandOutcome::Done : CommandOutcome::Refused);
        // A refused path must not reach the window at all, and the user hears one beep for it.
        EXPECT_EQ(t.opened.size(), c.accepted ? 1 : 0);
        EXPECT_EQ(platform::beepCount(), c.accepted ? 0 : 1);
    }
}

// Here the path passes the checks and the window is asked once. Its own refusal must still reach
// the sender, so Done depends on the result of opening and not just on the path.
TEST_F(CommandPathTest, AFileTheWindowDoesNotOpenIsAnsweredAsRefused) {
    FakeLineEntryTarget t;
    t.openAnswer = false;   // a file that is no estimate, or the save question not passed
    EXPECT_EQ(WMCopyData(t, QStringLiteral("WM_FILESELECT;") + make(QStringLiteral("b.est2")) + QStringLiteral(";"), 1),
              CommandOutcome::Refused);
    EXPECT_EQ(t.opened.size(), 1);
}

// The same path is refused without a source argument and accepted as InProcess, so the source
// decides before the path does. The refusal leaves one note for the user.
TEST_F(CommandPathTest, SaveCompNeverWritesFromTheSocket) {
    const QString target = m_appData.path() + QStringLiteral("/out.est2");
    FakeLineEntryTarget t;
    EXPECT_EQ(WMCopyData(t, QStringLiteral("WM_SAVECOMP;") + target + QStringLiteral(";"), 1), CommandOutcome::Refused);
    EXPECT_TRUE(t.savedTo.isEmpty());
    EXPECT_EQ(t.notes.size(), 1);

    // In-process: an est2 file in an existing folder.
    EXPECT_EQ(WMCopyData(t, QStringLiteral("WM_SAVECOMP;") + target + QStringLiteral(";"), 1, CommandSource::InProcess),
              CommandOutcome::Done);
    EXPECT_EQ(t.savedTo, QStringList{target});
    // In-process calls still have their path checked: a wrong extension, a folder that does not
    // exist and an empty path are refused. The target file itself need not exist, as the accepted
    // call above shows.
    for (const QString& bad : {m_appData.path() + QStringLiteral("/out.txt"),
                               m_appData.path() + QStringLiteral("/nofolder/out.est2"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(WMCopyData(t, QStringLiteral("WM_SAVECOMP;") + bad + QStringLiteral(";"), 1, CommandSource::InProcess),
                  CommandOutcome::Refused);
    }
    // Still the one save from the accepted call: none of the three bad paths reached the window.
    EXPECT_EQ(t.savedTo.size(), 1);
}

}  // namespace
