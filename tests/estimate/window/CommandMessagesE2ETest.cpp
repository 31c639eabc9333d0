// The real tovanel on the offscreen platform receives priced lines from this process over the command socket:
// each line is in the sheet's work file by the time the send returns, and a frame over the size limit is
// refused without touching the estimate.
#include "estimate/data/RecordCodec.h"
#include "platform/CommandTransport.h"
#include "support/LocalClient.h"
#include "support/RunningTovanel.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>
#include <csignal>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Sheet rows as readable text for the failure messages: name, row type and the two amounts.
QStringList rowTexts(const std::vector<TItemRecord>& rows) {
    QStringList out;
    for (const TItemRecord& r : rows)
        out << QStringLiteral("%1 [%2] %3 / %4")
                   .arg(r.Name)
                   .arg(r.RowType)
                   .arg(r.NetAmount.toPlainString(), r.PresentAmount.toPlainString());
    return out;
}

// Name (without the specification, which a priced row such as the legal welfare row rewrites with its base)
// and row type of each row: what stays when the sheet is recalculated.
QStringList rowKinds(const std::vector<TItemRecord>& rows) {
    QStringList out;
    for (const TItemRecord& r : rows)
        out << r.Name.section(QLatin1Char(';'), 0, 0) + QStringLiteral(" [%1]").arg(r.RowType);
    return out;
}

class CommandMessagesE2ETest : public testsupport::TempAppDataTest {
protected:
    testsupport::RunningTovanel tovanel{m_appData.path()};

    bool start() { return tovanel.start(); }
    std::vector<TItemRecord> sheetRows() const { return tovanel.sheetRows(); }
    static QString line(const QString& name, const QString& quantity) {
        return QStringLiteral("WM_DATAWRITE;") + name + QStringLiteral(";400x200;m2;1000;1200;0;0;") + quantity +
               QLatin1Char(';') + quantity + QStringLiteral(";0;0;20;11999;;0;0;0;0;0;;;");
    }
};

TEST_F(CommandMessagesE2ETest, EachLineIsInTheWorkFileWhenTheSendReturns) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    const std::vector<TItemRecord> before = sheetRows();
    ASSERT_FALSE(before.empty());
    // The cursor goes below the file's rows, so the lines are appended after them.
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTODOWN;")), platform::SendResult::Delivered);

    struct Step { QString name; QString quantity; };
    const Step steps[] = {{U("角ダクト"), QStringLiteral("2.5")}, {U("丸ダクト"), QStringLiteral("3")},
                          {U("チャンバー"), QStringLiteral("1")}};
    // The legal welfare row is priced from the sheet's amounts: it grows with every line the sheet takes.
    const auto welfareOf = [](const std::vector<TItemRecord>& rows) {
        const auto w = std::find_if(rows.begin(), rows.end(), [](const TItemRecord& r) { return r.RowType == 97; });
        return w == rows.end() ? Money() : w->PresentAmount;
    };
    Money welfare = welfareOf(before);
    ASSERT_NE(welfare, Money());
    size_t firstRow = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(platform::SendCommandMessage(1, line(steps[i].name, steps[i].quantity)),
                  platform::SendResult::Delivered);
        const std::vector<TItemRecord> rows = sheetRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const TItemRecord& r) {
            return r.Name == steps[i].name + QStringLiteral(";400x200");
        });
        ASSERT_NE(found, rows.end()) << rowTexts(rows).join(QLatin1Char('\n')).toStdString();
        const size_t at = static_cast<size_t>(found - rows.begin());
        if (i == 0) {
            firstRow = at;
            // Appended below the file's rows, none of them overwritten (rows priced from the sheet total,
            // such as the legal welfare row, are recalculated with the new line).
            EXPECT_EQ(rowKinds(std::vector<TItemRecord>(rows.begin(), rows.begin() + static_cast<long>(at))),
                      rowKinds(before));
        }
        // One below the other, recalculated before it was written.
        EXPECT_EQ(at, firstRow + i);
        EXPECT_EQ(found->NetAmount, Money::parseOr0(steps[i].quantity) * Money::fromInt(1000));
        EXPECT_EQ(found->PresentAmount, Money::parseOr0(steps[i].quantity) * Money::fromInt(1200));
        EXPECT_GT(welfareOf(rows), welfare);
        welfare = welfareOf(rows);
    }

    // A frame over the limit closes the connection unhandled: the sender learns it, the sheet stays.
    const std::vector<TItemRecord> settled = sheetRows();
    const QString huge = line(QString(600 * 1024, QLatin1Char('x')), QStringLiteral("1"));
    EXPECT_NE(platform::SendCommandMessage(1, huge), platform::SendResult::Delivered);
    EXPECT_EQ(sheetRows(), settled);
    // The window still answers afterwards.
    EXPECT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_DATADISP;")), platform::SendResult::Delivered);
}

// Lines sent back to back, each as soon as the one before is answered, while the window still has the earlier
// lines' repaints and layout to do: every line lands on the row the cursor stood on, both below the file's rows
// (the grid growing as they come) and over rows already there.
TEST_F(CommandMessagesE2ETest, LinesSentBackToBackLandRowByRow) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    const std::vector<TItemRecord> before = sheetRows();
    ASSERT_FALSE(before.empty());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTODOWN;")), platform::SendResult::Delivered);

    const auto name = [](const char* what, int i) { return U(what) + QString::number(i); };
    constexpr int kAppended = 45, kBack = 30, kOver = 12;
    for (int i = 0; i < kAppended; ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, line(name("角ダクト", i), QStringLiteral("1"))),
                  platform::SendResult::Delivered)
            << i;
    // Back up the cursor and overwrite rows of the burst, again back to back.
    for (int i = 0; i < kBack; ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTOUP;")), platform::SendResult::Delivered);
    for (int i = 0; i < kOver; ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, line(name("丸ダクト", i), QStringLiteral("2"))),
                  platform::SendResult::Delivered)
            << i;

    QStringList expected = rowKinds(before);
    for (int i = 0; i < kAppended; ++i) {
        const int over = i - (kAppended - kBack);
        expected << (over >= 0 && over < kOver ? name("丸ダクト", over) : name("角ダクト", i)) +
                        QStringLiteral(" [20]");
    }
    const std::vector<TItemRecord> rows = sheetRows();
    EXPECT_EQ(rowKinds(rows), expected) << rowTexts(rows).join(QLatin1Char('\n')).toStdString();
}

// Sends one frame and returns the answer code; `result` gets the send's result.
quint32 answerTo(const QString& text, platform::SendResult* result = nullptr, quint32 dataValue = 1) {
    quint32 answer = 0xffffffffu;
    const platform::SendResult r = platform::SendCommandMessage(dataValue, text, 60000, QString(), &answer);
    if (result) *result = r;
    return answer;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(CommandMessagesE2ETest, TheAnswerSaysWhetherTheLineWasTaken) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    const QString sheetFile = tovanel.workFilePath(QStringLiteral("WITEM1.WRK"));

    platform::SendResult result = platform::SendResult::Failed;
    EXPECT_EQ(answerTo(line(U("角ダクト"), QStringLiteral("1")), &result), platform::CommandAnswer::Taken);
    EXPECT_EQ(result, platform::SendResult::Delivered);
    const QByteArray written = fileBytes(sheetFile);

    struct Case { const char* what; QString text; quint32 dataValue; quint32 answer; };
    const QString notAnEstimate = m_appData.path() + QStringLiteral("/notes.est2");
    {
        QFile f(notAnEstimate);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello;world;\r\n");
    }
    const Case cases[] = {
        {"another data value", line(U("丸ダクト"), QStringLiteral("1")), 2, platform::CommandAnswer::NotACommandLine},
        {"an unknown word", QStringLiteral("WM_NO_SUCH_WORD;"), 1, platform::CommandAnswer::NotOnThisPage},
        {"a file that is no estimate", QStringLiteral("WM_FILESELECT;") + notAnEstimate + QStringLiteral(";"), 1,
         platform::CommandAnswer::Refused},
        {"a save asked from outside", QStringLiteral("WM_SAVECOMP;") + m_appData.path() + QStringLiteral("/x.est2;"),
         1, platform::CommandAnswer::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(answerTo(c.text, &result, c.dataValue), c.answer);
        EXPECT_EQ(result, platform::SendResult::NotTaken);
        EXPECT_EQ(fileBytes(sheetFile), written);
    }

    // The breakdown list shown: a priced line is dropped and said to be.
    ASSERT_EQ(answerTo(QStringLiteral("WM_ITEM_DATADISP;")), platform::CommandAnswer::Taken);
    EXPECT_EQ(answerTo(line(U("チャンバー"), QStringLiteral("1")), &result), platform::CommandAnswer::BreakdownShown);
    EXPECT_EQ(result, platform::SendResult::NotTaken);
    EXPECT_EQ(fileBytes(sheetFile), written);
}

// A line whose amounts the sheet cannot compute is answered "refused", over a cursor row as beyond the end: the
// work file keeps its bytes, and a line sent after it reaches the totals.
TEST_F(CommandMessagesE2ETest, ALineBeyondTheRangeOfAmountsIsRefusedAndTheNextOneIsTaken) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    const QString sheetFile = tovanel.workFilePath(QStringLiteral("WITEM1.WRK"));
    const QByteArray before = fileBytes(sheetFile);
    const QString huge = QStringLiteral("WM_DATAWRITE;huge;;m;99999999999;99999999999;0;0;999999999999;999999999999;"
                                        "0;0;10;11999;;0;0;0;0;0;;;");
    EXPECT_EQ(answerTo(huge), platform::CommandAnswer::Refused);   // the cursor stands on row 1
    EXPECT_EQ(fileBytes(sheetFile), before);
    for (size_t i = 0; i < sheetRows().size(); ++i) ASSERT_EQ(answerTo(QStringLiteral("WM_AUTODOWN;")), 0u);
    EXPECT_EQ(answerTo(huge), platform::CommandAnswer::Refused);   // beyond the end
    EXPECT_EQ(fileBytes(sheetFile), before);

    EXPECT_EQ(answerTo(line(U("角ダクト"), QStringLiteral("2"))), platform::CommandAnswer::Taken);
    const std::vector<TItemRecord> after = sheetRows();
    const auto duct = std::find_if(after.begin(), after.end(),
                                   [](const TItemRecord& r) { return r.Name.startsWith(U("角ダクト;")); });
    ASSERT_NE(duct, after.end()) << rowTexts(after).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(duct->NetAmount, Money::fromInt(2000));
}

TEST_F(CommandMessagesE2ETest, ALineWhoseWorkStateCannotBeWrittenIsNotTakenAndCanBeSentAgain) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    const std::vector<TItemRecord> before = sheetRows();
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(answerTo(QStringLiteral("WM_AUTODOWN;")), 0u);
    // Every snapshot the next levels could take is a folder: the work state cannot be written.
    QStringList blocked;
    for (int level = 1; level <= 200; ++level) {
        const QString path = tovanel.workFilePath(QStringLiteral("%1WITEM1.UND").arg(level));
        if (QFileInfo::exists(path)) continue;
        ASSERT_TRUE(QDir().mkpath(path));
        blocked << path;
    }
    const QString duct = line(U("角ダクト"), QStringLiteral("2"));
    EXPECT_EQ(answerTo(duct), platform::CommandAnswer::NotWritten);
    EXPECT_EQ(rowKinds(sheetRows()), rowKinds(before));

    for (const QString& path : blocked) QDir(path).removeRecursively();
    EXPECT_EQ(answerTo(duct), platform::CommandAnswer::Taken);
    const std::vector<TItemRecord> after = sheetRows();
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const TItemRecord& r) { return r.Name.startsWith(U("角ダクト;")); }),
              1);
    EXPECT_EQ(after.size(), before.size() + 1);
}

TEST_F(CommandMessagesE2ETest, TheSocketAnswersAfterMoreConnectionsThanItHoldsAndAfterAStuckOne) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    // A program that opens connections and never uses them, one of them stopping in the middle of a frame.
    std::vector<std::unique_ptr<testsupport::LocalClient>> idle;
    for (int i = 0; i < platform::kMaxCommandConnections + 16; ++i) {
        auto s = std::make_unique<testsupport::LocalClient>();
        ASSERT_TRUE(s->connectTo(platform::commandServerPath(), 10000)) << i;
        if (i == 0) {
            ASSERT_TRUE(s->write(QByteArray("\x01\x00\x00\x00\x40\x00", 6)));
        }
        idle.push_back(std::move(s));
    }
    platform::SendResult result = platform::SendResult::Failed;
    EXPECT_EQ(answerTo(QStringLiteral("WM_DATADISP;"), &result), platform::CommandAnswer::Taken);
    EXPECT_EQ(result, platform::SendResult::Delivered);
    // The stuck connection is closed in its time; the socket keeps answering.
    ASSERT_TRUE(idle.front()->waitForClosed(platform::kCommandFrameTimeoutMs * 4));
    EXPECT_EQ(answerTo(QStringLiteral("WM_DATADISP;")), platform::CommandAnswer::Taken);
}

TEST_F(CommandMessagesE2ETest, ATerminationSignalEndsLikeACloseWithoutTheQuestion) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
        const QString head = tovanel.workFilePath(QStringLiteral("HEAD.WRK"));
        ASSERT_TRUE(QFile::remove(head));
        ASSERT_TRUE(tovanel.endWithSignal(signal)) << tovanel.errorOutput().toStdString();
        // The work state written, the socket and the lock gone, as after a close.
        EXPECT_TRUE(QFileInfo::exists(head));
        EXPECT_FALSE(QFileInfo::exists(platform::commandServerPath()));
        EXPECT_FALSE(QFileInfo::exists(platform::instanceLockPath()));
        EXPECT_FALSE(tovanel.errorOutput().contains(U("編集中のデータを保存しますか？")));
    }
}

}  // namespace
