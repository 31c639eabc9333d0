// The start-up tables made on their own thread: the window asking for them meanwhile gets the same answers as
// without the thread (it waits for what is being made, never sees half of it).
#include "estimate/window/StartupWarmUp.h"

#include "common/EraDate.h"
#include "platform/Cp932.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

TEST(StartupWarmUp, AsksMeanwhileGetTheSameAnswers) {
    std::jthread warmUp = WarmUpStartupTables();
    // Asked at once, while the thread may be making them.
    const QStringList eras = ModernEraNames();
    const EraDate reiwa = EraDateOf(2024, 5, 1);
    const QString text = platform::decodeCp932(QByteArray("\x8c\xa9\x90\xcf", 4));
    warmUp.join();
    ASSERT_GE(eras.size(), 5);
    EXPECT_EQ(eras.first(), QString::fromUtf8("明治"));
    EXPECT_EQ(eras.at(4), QString::fromUtf8("令和"));
    EXPECT_EQ(reiwa.era, QString::fromUtf8("令和"));
    EXPECT_EQ(reiwa.year, 6);
    EXPECT_EQ(text, QString::fromUtf8("見積"));
    EXPECT_EQ(ModernEraNames(), eras);
}

}  // namespace
