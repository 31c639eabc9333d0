/*
 * Checks the history of entered texts, a list with the newest entry first. PushHistoryEntry
 * changes the list in memory and returns the text to show, and ReadHistoryList and
 * WriteHistoryList carry the list to and from a file. The file tests use a temporary folder, and a
 * scripted prompt records the message of a failed write.
 */
#include "common/HistoryList.h"

#include "platform/LineFile.h"

#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// numbered(3) gives entry1, entry2, entry3; entry1 is the newest and the last one the first to be
// dropped.
QStringList numbered(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << U("entry%1").arg(i);
    return l;
}

TEST(PushHistoryEntry, MovesAKnownTextToTheTopAndInsertsANewOne) {
    struct Case {
        const char* name;
        QStringList before;
        const char* text;
        QStringList after;
        const char* shown;
    };
    const Case kCases[] = {
        {"new text goes first", {U("a"), U("b")}, "c", {U("c"), U("a"), U("b")}, "c"},
        {"third entry moves up", {U("a"), U("b"), U("c")}, "c", {U("c"), U("a"), U("b")}, "c"},
        {"first entry stays", {U("a"), U("b")}, "a", {U("a"), U("b")}, "a"},
        {"case is ignored, the list's spelling shown", {U("Abc"), U("x")}, "aBC", {U("Abc"), U("x")}, "Abc"},
        {"empty text changes nothing", {U("a")}, "", {U("a")}, ""},
        {"into an empty list", {}, "z", {U("z")}, "z"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QStringList entries = c.before;
        // The list is changed in place, so both the returned text and the list are checked.
        EXPECT_EQ(PushHistoryEntry(entries, U(c.text), 30), U(c.shown));
        EXPECT_EQ(entries, c.after);
    }
}

TEST(PushHistoryEntry, KeepsAtMostTheLimitDroppingTheOldest) {
    QStringList entries = numbered(30);
    // The new text makes 31 entries, one over the limit, so the last is cut.
    PushHistoryEntry(entries, U("new"), 30);
    ASSERT_EQ(entries.size(), 30);
    EXPECT_EQ(entries.first(), U("new"));
    EXPECT_EQ(entries.last(), U("entry29"));   // the 31st, entry30, is gone
    // A known text does not grow the list.
    PushHistoryEntry(entries, U("entry15"), 30);
    // The known text leaves its old place before it goes to the top, so the count stays 30 and
    // nothing is dropped.
    EXPECT_EQ(entries.size(), 30);
    EXPECT_EQ(entries.first(), U("entry15"));
}

TEST(HistoryListFile, RoundTripsAndTreatsAMissingFileAsEmpty) {
    QTemporaryDir dir;
    // The temp folder does not exist yet; the write has to create it.
    const QString path = dir.path() + U("/temp/copy1.lst");
    EXPECT_TRUE(ReadHistoryList(path).isEmpty());
    const QStringList entries = {U("御支給品"), U("～①㈱"), U("A;B")};
    ASSERT_TRUE(WriteHistoryList(path, entries));
    EXPECT_EQ(ReadHistoryList(path), entries);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last line needs its line end too, which reading the list back would not show.
    EXPECT_TRUE(f.readAll().endsWith("\r\n"));
}

TEST(HistoryListFile, AWriteThatFailsIsReported) {
    testsupport::ScriptedPrompt prompt;
    QTemporaryDir dir;
    // A file where the folder should be: nothing can be written below it.
    QFile blocker(dir.path() + U("/temp"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(WriteHistoryList(dir.path() + U("/temp/copy1.lst"), {U("a")}));
    // The failure is reported once, besides the false result, so a caller need not show it again.
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, U("error"));
}

}  // namespace
