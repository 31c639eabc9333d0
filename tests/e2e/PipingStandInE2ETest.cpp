// The pollex and crallow stand-ins, started as the main window starts the outside piping programs (one argument
// of six fields), send their sample lines over the command socket as take-off lines with the piping fields.
#include "PipingStandIn.h"

#include "common/Umodule_system.h"
#include "estimate/data/TPickupRecord.h"
#include "support/CommandReceiverThread.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

class PipingStandInE2ETest : public testsupport::TempAppDataTest {
protected:
    int run(const char* program, const QString& argument, const QString& script) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ESTIMATE_APPDATA"), m_appData.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ESTIMATE_STANDIN_SEND"), script);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PIPING_STANDIN_DIR "/") + QString::fromLatin1(program), {argument});
        if (!p.waitForFinished(60000)) return -1;
        return p.exitCode();
    }
};

}  // namespace

TEST_F(PipingStandInE2ETest, PollexSendsTakeoffLinesOfTheSystemItWasStartedFor) {
    testsupport::CommandReceiverThread receiver;
    ASSERT_TRUE(receiver.isListening());
    // The take-off page (page 1), system 3 (index 2), the pipe material button (group 0), the database folder.
    ASSERT_EQ(run("pollex", U("1;15;2;3F;0;/db;"), QStringLiteral("0:25,3:4.5")), 0);
    const QStringList frames = receiver.frames();
    ASSERT_EQ(frames.size(), 2);
    const QString line = frames[0].mid(2);
    EXPECT_TRUE(frames[0].startsWith(QStringLiteral("1:WM_DATAWRITE;")));
    EXPECT_EQ(GetDelimitedField(line, 2), U("配管用炭素鋼鋼管(白)"));
    EXPECT_EQ(GetDelimitedField(line, 3), U("20A"));
    EXPECT_EQ(GetDelimitedField(line, 9), U("25"));
    EXPECT_EQ(GetDelimitedField(line, 13), U("110"));
    EXPECT_EQ(GetDelimitedField(line, 14), U("105.2"));   // the system in the key's first decimal
    EXPECT_EQ(GetDelimitedField(line, 19), U("2"));
    EXPECT_EQ(GetDelimitedField(line, 22), U("3000"));    // base labour, whole yen
    EXPECT_EQ(GetDelimitedField(line, 37), U("0.6"));     // 管
    const QString refrigerant = frames[1].mid(2);
    EXPECT_EQ(GetDelimitedField(refrigerant, 31), U("1"));   // 冷媒モード
    EXPECT_EQ(GetDelimitedField(refrigerant, 10), U("4.5"));
}

TEST_F(PipingStandInE2ETest, CrallowKeysFollowTheAccessoryGroupAndTheEstimatePageGetsPlainRows) {
    testsupport::CommandReceiverThread receiver;
    ASSERT_TRUE(receiver.isListening());
    ASSERT_EQ(run("crallow", U("0;15;0;1F;3;/db;"), QStringLiteral("1:2")), 0);
    const QStringList frames = receiver.frames();
    ASSERT_EQ(frames.size(), 1);
    const QString line = frames[0].mid(2);
    EXPECT_EQ(GetDelimitedField(line, 13), U("10"));
    EXPECT_EQ(GetDelimitedField(line, 14), U("18012"));   // group 3: 12001 + 6000, the second sample
    EXPECT_EQ(GetDelimitedField(line, 29), U("1"));
}

TEST_F(PipingStandInE2ETest, AnUnknownSampleEndsWithFailure) {
    testsupport::CommandReceiverThread receiver;
    EXPECT_EQ(run("pollex", U("1;15;0;1F;0;/db;"), QStringLiteral("9:1")), 1);
    EXPECT_TRUE(receiver.frames().isEmpty());
}
