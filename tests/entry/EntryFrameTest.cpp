/*
 * Checks the common parts of the entry dialogs along the path of one entry: the start argument is
 * split into fields, the keypad yields quantities, these decide the row type, and a semicolon line
 * is built and sent to the main program. The list of amount column texts and the start of the
 * registration tool are tested beside that path. The process starter and the line sender are
 * program-wide hooks, so a test that swaps one puts the old one back before its captured locals
 * end.
 */
#include "entry/EntryFrame.h"

#include "common/Umodule_system.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Process.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>

using namespace entry;

namespace {

Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

TEST(DialogArguments, AreTheSixFieldsOfTheArgument) {
    const DialogArguments a = DialogArguments::parse(U("1;3;2;空調系統;4;C:\\db\\estimateTv7KQ.db3;"));
    EXPECT_EQ(a.page, U("1"));
    EXPECT_EQ(a.dataLevel, U("3"));
    EXPECT_EQ(a.systemIndex, U("2"));
    EXPECT_EQ(a.systemCaption, U("空調系統"));
    EXPECT_EQ(a.category, U("4"));
    EXPECT_EQ(a.databasePath, U("C:\\db\\estimateTv7KQ.db3"));

    const DialogArguments none = DialogArguments::parse(QString());
    EXPECT_TRUE(none.page.isEmpty() && none.systemCaption.isEmpty() && none.category.isEmpty());
}

// The second parameter is the value to fall back on. Surrounding blanks are dropped, so " 18 "
// counts, while an empty text, 0, 19 and -4 lie outside the range and give 1.
TEST(DialogArguments, TheCategoryIsANumberFrom1To18OrTheProgramsDefault) {
    struct Case { const char* text; int expected; };
    constexpr Case cases[] = {{"4", 4}, {" 18 ", 18}, {"", 1}, {"0", 1}, {"19", 1}, {"1 OR 1=1", 1}, {"-4", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CategoryFromArgument(U(c.text), 1), c.expected);
    }
    EXPECT_EQ(SystemIndexFromArgument(U("3")), 3);
    EXPECT_EQ(SystemIndexFromArgument(U("x")), 0);
}

// The type is a sum: 10 when both quantities are whole or 20 when either has decimals, plus 5 for
// an amount column text, plus 100 for the take-off page. So 3.25 and 3 with both flags give 20 + 5
// + 100 = 125.
TEST(LineRowType, FollowsTheQuantitiesAsSent) {
    struct Case { const char* net; const char* submitted; bool text; bool takeoff; int expected; };
    constexpr Case cases[] = {
        {"16", "16", false, false, 10},
        {"16.1", "16.1", false, false, 20},   // a computed area quantity with decimals
        {"16", "16.5", false, false, 20},
        {"16.5", "16", false, false, 20},
        {"0", "0", true, false, 15},
        {"2.5", "2.5", true, false, 25},
        {"3", "3", false, true, 110},
        {"3.25", "3", true, true, 125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.net) + "/" + c.submitted);
        EXPECT_EQ(LineRowType(M(c.net), M(c.submitted), c.text, c.takeoff), c.expected);
    }
}

TEST(TransferLine, EndsEveryFieldWithASemicolonAndStartsWithTheCommandWord) {
    // The size counts the command word as field 1, so 5 leaves fields 2 to 5 to set. Field 4 is
    // not set at first and still takes its empty place.
    TransferLine line(5);
    line.set(2, U("角ダクト"));
    // The second part counts ten-thousandths: 12 and 5000 make 12.5.
    line.set(3, Money::fromParts(12, 5000));
    line.setInt(5, 110);
    line.set(6, U("ignored: beyond the line"));
    EXPECT_EQ(line.text(), U("WM_DATAWRITE;角ダクト;12.5;;110;"));
    EXPECT_EQ(line.fieldCount(), 5);

    // A typed ";" would end its field early and push every later field one place on.
    line.set(4, U("別途;支給"));
    EXPECT_EQ(line.text(), U("WM_DATAWRITE;角ダクト;12.5;別途；支給;110;"));
    EXPECT_EQ(GetDelimitedField(line.text(), 5), U("110"));
}

TEST(WholeYen, RoundsHalfAYenAwayFromZero) {
    struct Case { const char* value; const char* expected; };
    constexpr Case cases[] = {{"3450", "3450"}, {"3450.4999", "3450"}, {"3450.5", "3451"}, {"0.5", "1"},
                              {"-2.5", "-3"}, {"-2.4", "-2"}, {"0", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(WholeYen(M(c.value)), M(c.expected));
    }
}

TEST(QuantityKeypad, FillsTheQuantitiesFromTheFigure) {
    // Keys only append to the figure; a quantity changes when toNet, toSubmitted or toBoth takes
    // the figure over. After toNet the figure is empty, so the next number starts afresh.
    QuantityKeypad k;
    k.press(U("1"));
    k.press(U("2"));
    k.press(U("."));
    k.press(U("5"));
    EXPECT_EQ(k.figure(), U("12.5"));
    EXPECT_EQ(k.toNet(), QuantityKeypad::Result::Ok);
    EXPECT_EQ(k.netQuantity(), M("12.5"));
    EXPECT_TRUE(k.figure().isEmpty());

    EXPECT_EQ(k.toSubmitted(), QuantityKeypad::Result::EmptyFigure);
    k.press(U("3"));
    EXPECT_EQ(k.toSubmitted(), QuantityKeypad::Result::Ok);
    EXPECT_EQ(k.submittedQuantity(), M("3"));

    // Two "." keys: no number; the quantities and the figure stay.
    k.press(U("1"));
    k.press(U("."));
    k.press(U("."));
    EXPECT_EQ(k.toBoth(), QuantityKeypad::Result::NotANumber);
    EXPECT_EQ(k.figure(), U("1.."));
    EXPECT_EQ(k.netQuantity(), M("12.5"));

    // Needed because the failed takeover left "1.." standing; without it the 7 would be appended
    // to that text and fail again.
    k.clearFigure();
    k.press(U("7"));
    EXPECT_EQ(k.toBoth(), QuantityKeypad::Result::Ok);
    EXPECT_EQ(k.netQuantity(), M("7"));
    EXPECT_EQ(k.submittedQuantity(), M("7"));

    k.press(U("9"));
    k.clearAll();
    EXPECT_TRUE(k.figure().isEmpty());
    EXPECT_TRUE(k.netQuantity().isZero() && k.submittedQuantity().isZero());
}

class EntryFilesTest : public testsupport::TempAppDataTest {};

TEST_F(EntryFilesTest, TheAmountColumnListStartsWithTheFourNamesAndSavesOnlyTheTexts) {
    const QString conf = platform::dataFolder() + QStringLiteral("/conf");
    ASSERT_TRUE(QDir().mkpath(conf));
    ASSERT_TRUE(platform::writeLines(conf + QStringLiteral("/Estimate.conf"),
                                     {U("[KINGAKU_NAME1]=別途"), U("[KINGAKU_NAME3]=支給品"), U("[KINGAKU_NAME1]=二番目")}));
    ASSERT_TRUE(platform::writeLines(conf + QStringLiteral("/comment.DAT"), {U("見込"), U("参考")}));

    const QStringList list = LoadAmountColumnList();
    // The first [KINGAKU_NAME1] wins over the later one, and names 2 and 4, absent from the conf,
    // keep their places as empty texts. The lines of comment.DAT follow from the fifth entry on.
    EXPECT_EQ(list, (QStringList{U("別途"), QString(), U("支給品"), QString(), U("見込"), U("参考")}));

    // Saving skips the four leading names by position, so only entries from the fifth on reach
    // comment.DAT and 新規 becomes its third line.
    SaveAmountColumnList(list + QStringList{U("新規")});
    EXPECT_EQ(platform::readLines(conf + QStringLiteral("/comment.DAT")),
              (QStringList{U("見込"), U("参考"), U("新規")}));
}

TEST_F(EntryFilesTest, WithoutFilesTheListHoldsFourEmptyNamesAndNothingIsWritten) {
    const QStringList list = LoadAmountColumnList();
    EXPECT_EQ(list, (QStringList{QString(), QString(), QString(), QString()}));
    SaveAmountColumnList(list);
    // Starts as true so that the false below can only have come from readLines.
    bool exists = true;
    platform::readLines(CommentListPath(), &exists);
    EXPECT_FALSE(exists);
}

TEST(RegistrationTool, StartsWithPanels0_2_3_0_1AsOneArgumentWithoutAShell) {
    QString startedPath;
    QStringList startedArgs;
    // The lambda captures locals by reference and answers true without starting anything, so the
    // old starter has to be back before the test returns.
    const auto old = platform::setProcessStarter([&](const QString& p, const QStringList& a) {
        startedPath = p;
        startedArgs = a;
        return true;
    });
    const QStringList panels{U("1"), U("2"), U("3"), U("系統 A; rm -rf"), U("1")};
    EXPECT_TRUE(StartRegistrationTool(U("mirelon"), panels));
    platform::setProcessStarter(old);
    EXPECT_TRUE(startedPath.endsWith(U("/mirelon")));
    // The argument is made of panels 0, 2 and 3, a fixed 0, and panel 1. Panel 0 holds 1, so the 0
    // after the system name is not that panel repeated. All of it is a single list element, spaces
    // included.
    EXPECT_EQ(startedArgs, QStringList{U("1;3;系統 A; rm -rf;0;2;")});
}

TEST(SendTransferLine, WithoutTheMainWindowTheUserIsToldAndNothingArrives) {
    testsupport::TempAppData appData;
    testsupport::ScriptedPrompt prompt;
    const SendOutcome r = SendTransferLine(U("WM_DATAWRITE;x;"));
    EXPECT_EQ(r.result, platform::SendResult::NoWindow);
    EXPECT_FALSE(ReportSendResult(nullptr, r));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_TRUE(prompt.texts().join(QString()).contains(U("積算プログラムが起動していません")));
}

TEST(SendTransferLine, EveryEndButATakenLineIsSaidAndSaysTheLineWasNotSent) {
    struct Case { const char* what; SendOutcome outcome; const char* text; };
    const Case cases[] = {
        {"taken", {platform::SendResult::Delivered, 0}, ""},
        {"no main program", {platform::SendResult::NoWindow, 0}, "積算プログラムが起動していません"},
        {"no answer", {platform::SendResult::Failed, 0}, "積算プログラムが応答しません"},
        {"breakdown list", {platform::SendResult::NotTaken, platform::CommandAnswer::BreakdownShown}, "内訳一覧表"},
        {"not written", {platform::SendResult::NotTaken, platform::CommandAnswer::NotWritten}, "書き込めませんでした"},
        {"an answer this program does not know", {platform::SendResult::NotTaken, 77}, "(77)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = SendFailureText(c.outcome);
        // An empty text marks the delivered case: success has no message, so the two checks below
        // do not apply to it.
        if (*c.text == 0) {
            EXPECT_TRUE(text.isEmpty());
            continue;
        }
        EXPECT_TRUE(text.contains(U(c.text))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(U("明細は転記されていません。")));
    }
}

// A main line and two accessories, each either refused before sending, sent and taken, or not taken: what is
// sent, what is said and whether the entries go follow from the order of the three.
TEST(SendLineSeries, AMainLineThatFailsSendsNoAccessoryAndOnlyAWholeSeriesClearsTheEntries) {
    testsupport::TempAppData appData;
    enum Fate { Refused, Taken, NotTaken };
    struct Case {
        const char* what;
        Fate main, first, second;
        QStringList sent;
        // Counts lines taken, not lines tried: a main line that is not taken appears in sent but
        // leaves this at 0.
        int linesSent;
        int messages;
        // Stays true when an accessory was refused, since that skips only the one accessory. A
        // failed main line, or an accessory not taken, ends the series and keeps the entries.
        bool cleared;
    };
    const Case cases[] = {
        {"all taken", Taken, Taken, Taken, {U("main"), U("1"), U("2")}, 3, 0, true},
        {"main refused", Refused, Taken, Taken, {}, 0, 1, false},
        {"main not taken", NotTaken, Taken, Taken, {U("main")}, 0, 1, false},
        {"a refused accessory is passed over", Taken, Refused, Taken, {U("main"), U("2")}, 2, 1, true},
        {"an accessory not taken stops the rest", Taken, NotTaken, Taken, {U("main"), U("1")}, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList sent;
        Fate fate = Taken;
        // The stub answers from fate, which the callback below sets just before each send; a
        // refused line never gets here.
        const LineSender old = SetLineSender([&](const QString& line) {
            sent.append(line);
            return fate == Taken ? SendOutcome(platform::SendResult::Delivered)
                                 : SendOutcome(platform::SendResult::NotTaken, platform::CommandAnswer::NotWritten);
        });
        LineSeriesOutcome outcome;
        // The callback runs first without a value for the main line, then with each accessory
        // number in turn for as long as the series goes on.
        SendLineSeries({1, 2}, [&](std::optional<qint64> accessory) {
            fate = !accessory ? c.main : *accessory == 1 ? c.first : c.second;
            if (fate == Refused) return RefuseLine(outcome, NoPriceText());
            return SendSeriesLine(accessory ? QString::number(*accessory) : U("main"), outcome);
        }, outcome);
        SetLineSender(old);
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(outcome.linesSent, c.linesSent);
        EXPECT_EQ(outcome.messages.size(), c.messages);
        EXPECT_EQ(outcome.clearEntries, c.cleared);
    }
}

}  // namespace
